#include "connection_table/TableConnectRules.h"

#include "connection_table/ConnectionEditing.h"
#include "connection_table/ConnectionRows.h"
#include "connection_table/ConnectionTable.h"
#include "connections/records.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/funcReadColoursFile.h"
#include "frame/sortStringList.h"

#include <QSet>

namespace {

void appendOnce(QStringList& list, QSet<QString>& seen, const QString& text)
{
    if (!seen.contains(text)) {
        seen.insert(text);
        list.append(text);
    }
}

} // namespace

QString ShownConnectionType(const QString& storedType)
{
    return storedType.isEmpty() ? blockConnectionType.toString() : storedType;
}

TableContents TableContentsOf(const std::vector<ConnectionRecord>& records, const QStringList& colourRows)
{
    TableContents contents;
    // The sets only answer "seen already"; the lists keep the order.
    QSet<QString> seenCables;
    QSet<QString> seenChains;
    QSet<QString> seenHarnesses;
    for (const ConnectionRecord& record : records) {
        if (record.isEmpty())
            continue;
        const QStringList cached = CachedConnectionRow(record, colourRows);
        for (const QString& name : cached.at(cachedMarks).split(QStringLiteral("; "), Qt::SkipEmptyParts))
            appendOnce(contents.cables, seenCables, name);
        appendOnce(contents.chains, seenChains, cached.at(cachedChain));
        const QString harness = cached.at(cachedHarness);
        appendOnce(contents.harnesses, seenHarnesses, harness);
        contents.cachedRows[harness].append(cached);
    }
    sortStringList(contents.harnesses);
    return contents;
}

QStringList HarnessesOfRecords(const std::vector<ConnectionRecord>& records)
{
    QStringList harnesses;
    for (const ConnectionRecord& record : records) {
        const QString harness = CordOfAddress(record.cordEndAddress).toString();
        if (!harnesses.contains(harness))
            harnesses.append(harness);
    }
    return harnesses;
}

ChangeRequest ChangeRequestOf(const QList<SelectedConnection>& rows, qsizetype selectedCount,
                              const std::vector<ConnectionRecord>& records)
{
    ChangeRequest request;
    QList<int> taken;
    for (const SelectedConnection& row : rows) {
        const QString earlier = request.type;
        request.type = row.type;
        if (!earlier.isEmpty() && earlier != row.type)
            return {ChangeRequest::DifferentTypes, {}, {}};
        // An empty id never names a record.
        const int at = row.id.isEmpty() ? -1 : FindConnectionRecord(records, row.id);
        if (at < 0)
            return {ChangeRequest::Refused, {}, {}};
        const ConnectionRecord& record = records[static_cast<std::size_t>(at)];
        if (row.type == blockConnectionType) {
            request.records.push_back(record);
        } else if (row.type == contactConnectionType) {
            // Every contact record of the same wire or cable goes to the dialog once.
            for (int i : ContactRecordsOfWire(records, SingleCableWireId(record), &taken))
                request.records.push_back(records[static_cast<std::size_t>(i)]);
        } else {
            return {ChangeRequest::Refused, {}, {}};
        }
    }
    if (selectedCount > 1 && request.type == blockConnectionType)
        return {ChangeRequest::OneBlockOnly, {}, {}};
    return request;
}

QString ColourWrittenBack(const QStringList& colourRows, const ConnectionRecord& record)
{
    bool ok = false;
    const int code = record.color.toInt(&ok);
    const QString name = ok ? getColorNameByCode(colourRows, code) : QString();
    return name.isEmpty() ? QStringLiteral("0") : getColorCodeByName(colourRows, name);
}

ConnectionRecord RecordWithColour(ConnectionRecord record, const QString& code)
{
    if (record.holds(RecordFieldOf(prmColor)))
        record.color = code;
    return record;
}

QString RecordStartHarness(const ConnectionRecord& record) { return CordOfAddress(record.cordBeginAddress).toString(); }

QString RowsNotMovedText(const QString& target, const QStringList& rows)
{
    // A message box holds a few; the rest are counted.
    constexpr qsizetype named = 10;
    QString text = translateTextToQString(L"Соединения не перемещены: в жгуте %1 нет их соединителей:").arg(target);
    for (const QString& row : rows.mid(0, named))
        text += u'\n' + row;
    if (rows.size() > named)
        text += u'\n' + translateTextToQString(L"и ещё %1").arg(rows.size() - named);
    return text;
}

QList<int> LugColumns(TipEnd ends)
{
    switch (ends) {
    case TipEnd::Start:
        return {cachedStartLug};
    case TipEnd::End:
        return {cachedEndLug};
    case TipEnd::Both:
        break;
    }
    return {cachedStartLug, cachedEndLug};
}

int LugColumnOfCount(int column)
{
    if (column == cachedStartLugCount)
        return cachedStartLug;
    if (column == cachedEndLugCount)
        return cachedEndLug;
    return -1;
}

QString LinkLineName(const std::vector<QString>& adress)
{
    const auto field = [&adress](int i) { return std::size_t(i) < adress.size() ? adress[std::size_t(i)] : QString(); };
    const QString from = field(adrCordBeginField).isEmpty() ? field(adrBeginField) : field(adrCordBeginField);
    const QString to = field(adrCordEndField).isEmpty() ? field(adrEndField) : field(adrCordEndField);
    return QStringLiteral("%1_%2_%3").arg(QStringLiteral("Связь"), from, to);
}
