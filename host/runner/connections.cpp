#include "host/runner/connections.h"

#include "host/document.h"

namespace qxhost {

namespace {

const std::wstring storageName = L"Таблица соединений";

// Cable entries of an earlier format: fewer than 13 fields, or a wire id (field 9) that is no number.
int oldEntries(const std::vector<std::wstring>& records)
{
    int count = 0;
    for (const std::wstring& record : records) {
        const QString cables = QString::fromStdWString(record).section(u'#', 7, 7);
        for (const QString& entry : cables.split(u'&', Qt::SkipEmptyParts)) {
            const QStringList fields = entry.split(u'$');
            bool number = false;
            if (fields.size() >= 13)
                fields.at(9).toInt(&number);
            count += number ? 0 : 1;
        }
    }
    return count;
}

QString records(std::size_t n) { return QString::number(n) + (n == 1 ? " record" : " records"); }

} // namespace

std::optional<std::vector<std::wstring>> snapshotConnections(Document& doc)
{
    const DefinitionPtr def = doc.definition();
    if (!def || doc.closed())
        return std::nullopt;
    for (const auto& collection : def->collections)
        for (const auto& storage : collection ? collection->storages : std::vector<StoragePtr>())
            if (!storage->removed && storage->name == storageName)
                return storage->values;
    return std::nullopt;
}

QStringList describeConnectionChanges(const QString& file, const std::optional<std::vector<std::wstring>>& before,
                                      const std::optional<std::vector<std::wstring>>& after)
{
    if (!after || before == after)
        return {};
    const QString what = "table of connections of " + file;
    if (before && before->size() == after->size() && oldEntries(*before) > 0 && oldEntries(*after) == 0)
        return {what + " upgraded: " + records(after->size()) + ", wire ids renumbered"};
    return {what + " saved: " + records(after->size())};
}

} // namespace qxhost
