#include "connection_table/ConnectionTips.h"

#include "connections/records.h"
#include "frame/Separators.h"

QString TipName(const LugRow& tip) { return ReplaceSeparators(tip.typeSize, recordSeparators); }

QString LugTextOfTip(const LugRow& tip, const QString& section)
{
    QStringList lug(lugFieldCount);
    lug[lugName] = tip.typeSize;
    lug[lugSize] = tip.document;
    lug[lugMass] = tip.mass;
    lug[lugSection] = section;
    lug[lugCatalogueId] = tip.extra;
    lug[lugCount] = QStringLiteral("1");
    for (QString& value : lug)
        value = ReplaceSeparators(value, recordSeparators);
    return lug.join(u'$');
}

ConnectionRecord SetLugInRecord(ConnectionRecord fields, int end, const QString& lug)
{
    fields.reach(RecordFieldOf(prmLugs));
    QStringList lugs = fields.lugs.split(u'&');
    lugs.resize(2);
    lugs[end == 0 ? 0 : 1] = lug;
    fields.lugs = lugs.join(u'&');
    return fields;
}
