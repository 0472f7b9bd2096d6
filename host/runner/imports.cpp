#include "host/runner/imports.h"

#include "host/document.h"
#include "host/runner/components.h"

#include <QSet>

#include <algorithm>

namespace qxhost {

namespace {

std::vector<std::wstring> storageOf(const DefinitionPtr& def, const std::wstring& name)
{
    for (const auto& collection : def->collections)
        for (const auto& s : collection ? collection->storages : std::vector<StoragePtr>())
            if (s->name == name && !s->removed)
                return s->values;
    return {};
}

// The harness ends of a record: its fields 1 and 3.
QString endsOf(const std::wstring& record)
{
    const QString text = QString::fromStdWString(record);
    return text.section(u'#', 1, 1) + u'#' + text.section(u'#', 3, 3);
}

} // namespace

ImportSnapshot snapshotImport(Document& doc)
{
    ImportSnapshot s;
    const DefinitionPtr def = doc.definition();
    if (!def)
        return s;
    s.elementList = storageOf(def, L"Перечень_элементов");
    s.connections = storageOf(def, L"Таблица соединений");
    for (const auto& [key, tables] : def->occurrenceTables) {
        if (tables.empty() || !tables.front() || tables.front()->deleted)
            continue;
        const TablePtr& own = tables.front();
        QString designation = rowValue(own, L"refdes_2");
        if (designation.isEmpty())
            designation = rowValue(own, L"cord_name");
        if (designation.isEmpty())
            designation = rowValue(own, L"refdes_1");
        // A harness is a child of the top part: its key is one index.
        if (!rowValue(own, L"cord_name").isEmpty() && std::count(key.begin(), key.end(), L'#') == 1)
            s.harnesses << rowValue(own, L"cord_name");
        for (std::size_t t = 1; t < tables.size(); ++t)
            if (tables[t] && !tables[t]->deleted && tables[t]->keyValue(L"maksId"))
                s.materials[designation].emplace_back(static_cast<int>(t), tables[t]->setCellCalls);
    }
    return s;
}

QString describeImport(const QString& file, const ImportSnapshot& before, const ImportSnapshot& after)
{
    QStringList parts;
    QStringList listed;
    for (const std::wstring& row : after.elementList)
        if (std::find(before.elementList.begin(), before.elementList.end(), row) == before.elementList.end())
            listed << QString::fromStdWString(row).section(u'#', 2, 2);
    listed.sort();
    if (!listed.isEmpty())
        parts << "element list " + listed.join(", ");
    for (const QString& h : after.harnesses)
        if (!before.harnesses.contains(h))
            parts << "harness " + h + " created";

    QSet<QString> endsBefore;
    for (const std::wstring& record : before.connections)
        endsBefore.insert(endsOf(record));
    int added = 0;
    int replaced = 0;
    for (const std::wstring& record : after.connections) {
        if (std::find(before.connections.begin(), before.connections.end(), record) != before.connections.end())
            continue;
        ++(endsBefore.contains(endsOf(record)) ? replaced : added);
    }
    if (replaced > 0)
        parts << plural(replaced, "connection", "connections") + " replaced, " + QString::number(added) + " added";
    else if (added > 0)
        parts << plural(added, "connection", "connections") + " added";

    int rewritten = 0;
    for (auto it = after.materials.cbegin(); it != after.materials.cend(); ++it) {
        const auto& was = before.materials.value(it.key());
        int fresh = 0;
        for (const auto& [index, writes] : it.value()) {
            const auto old = std::find_if(was.begin(), was.end(), [index = index](const auto& t) { return t.first == index; });
            if (old == was.end())
                ++fresh;
            else if (old->second != writes)
                ++rewritten;
        }
        if (fresh > 0)
            parts << plural(fresh, "material table", "material tables") + " on " + it.key();
    }
    if (rewritten > 0)
        parts << plural(rewritten, "material table", "material tables") + " rewritten";
    return parts.isEmpty() ? QString() : "import into " + file + ": " + parts.join("; ");
}

} // namespace qxhost
