#include "connection_table/ConnectionTips.h"

#include "connections/records.h"
#include "frame/Separators.h"

namespace {

constexpr int lugField = 11;

} // namespace

QString TipName(const QStringList& tip) { return ReplaceSeparators(tip.value(0), recordSeparators); }

QString LugTextOfTip(const QStringList& tip, const QString& section)
{
    const QStringList values = {tip.value(0), tip.value(1), tip.value(4), section, tip.value(5), QStringLiteral("1")};
    QStringList lug;
    for (const QString& value : values)
        lug.append(ReplaceSeparators(value, recordSeparators));
    return lug.join(u'$');
}

QString SetLugInRecord(const QString& record, int end, const QString& lug)
{
    QStringList fields = record.split(u'#');
    while (fields.size() < recordFieldCount)
        fields.append(QString());
    QStringList lugs = fields.at(lugField).split(u'&');
    lugs.resize(2);
    lugs[end == 0 ? 0 : 1] = lug;
    fields[lugField] = lugs.join(u'&');
    return fields.join(u'#');
}
