#include "materials/CompositionData.h"

#include "frame/MaterialRecord.h"
#include "frame/MaterialTables.h"
#include "journal/attributes.h"
#include "frame/sortStringList.h"

#include <QHash>

using namespace qxapi;

namespace {

// The sorted designations of parts, each once, with the first part found for each.
PartList sortedOnce(const PartList& parts, const QStringList& wanted)
{
    QHash<QString, IPartPtr> first;
    for (const auto& [part, designation] : parts)
        if (!first.contains(designation))
            first.insert(designation, part);
    QStringList names = wanted;
    names.removeDuplicates();
    sortStringList(names);
    PartList out;
    for (const QString& name : names) {
        const auto it = first.constFind(name);
        if (it != first.cend())
            out.emplace_back(it.value(), name);
    }
    return out;
}

void appendRows(CompositionRows* rows, const IPartPtr& part, bool harness)
{
    for (const MaterialRecord& record : GetParamsMaterialsPart(part))
        rows->append(transferDataForTable(record, harness));
}

PartMaterials materialsOf(const IPartPtr& part, const CompositionRows& rows)
{
    std::vector<MaterialRecord> records;
    records.reserve(static_cast<std::size_t>(rows.size()));
    for (const QStringList& row : rows)
        records.push_back(transferDataFromTable(row));
    return {part, std::move(records)};
}

} // namespace

CompositionTree ReadCompositionTree(const IPartPtr& topPart, bool* contextCord)
{
    CompositionTree tree;
    if (!topPart)
        return tree;
    QString documentCord;
    if (ReadRowAttribute(IQuorixAPIObjectPtr(topPart), 0, QStringLiteral("cord_name"), &documentCord))
        *contextCord = true;
    const PartList found = FindParts(topPart, QString(), QString(), true);
    QStringList names;
    if (*contextCord) {
        names.append(documentCord);
    } else {
        QString cordName;
        for (const auto& [part, designation] : found)
            if (ReadRowAttribute(IQuorixAPIObjectPtr(part), 0, QStringLiteral("cord_name"), &cordName))
                names.append(designation);
    }
    for (const auto& harness : sortedOnce(found, names)) {
        PartList entry{harness};
        const PartList connectors = GetPartsForBlock(harness);
        QStringList designations;
        for (const auto& connector : connectors)
            designations.append(connector.second);
        for (const auto& connector : sortedOnce(connectors, designations))
            entry.push_back(connector);
        tree.push_back(std::move(entry));
    }
    return tree;
}

PartList GetPartsForBlock(const std::pair<IPartPtr, QString>& block)
{
    return FindParts(block.first, block.second, QString(), true);
}

CompositionMap ReadCompositionMaterials(const CompositionTree& tree)
{
    CompositionMap map;
    for (const PartList& entry : tree) {
        const QString harness = entry.front().second;
        CompositionRows rows;
        appendRows(&rows, entry.front().first, true);
        if (!rows.isEmpty())
            map[{harness, QString()}] += rows;
        for (std::size_t i = 1; i < entry.size(); ++i) {
            CompositionRows connectorRows;
            appendRows(&connectorRows, entry[i].first, false);
            if (!connectorRows.isEmpty())
                map[{harness, entry[i].second}] += connectorRows;
        }
    }
    return map;
}

Written SaveCompositionMaterials(const CompositionTree& tree, const CompositionMap& map, QString* harness)
{
    std::vector<PartMaterials> parts;
    std::vector<QString> harnessOf;
    for (const PartList& entry : tree) {
        const QString name = entry.front().second;
        parts.push_back(materialsOf(entry.front().first, map.value({name, QString()})));
        harnessOf.push_back(name);
        for (std::size_t i = 1; i < entry.size(); ++i) {
            parts.push_back(materialsOf(entry[i].first, map.value({name, entry[i].second})));
            harnessOf.push_back(name);
        }
    }
    std::size_t failed = 0;
    if (ReplaceParamsMaterialsParts(parts, &failed))
        return true;
    if (harness)
        *harness = harnessOf.at(failed);
    return false;
}
