#include "host/runner/mates.h"

#include "host/document.h"
#include "host/references.h"
#include "host/runner/components.h"

#include <utility>
#include <vector>

namespace qxhost {

namespace {

// The designation of the occurrence at path: the connector's alone, or with its block's before a
// "*"; the part's name when it has none.
QString designationAt(Document& doc, const std::vector<int>& path, bool withBlock)
{
    QString block, connector;
    const auto& tables = doc.definition()->occurrenceTables;
    if (auto it = tables.find(pathKey(path)); it != tables.end() && !it->second.empty() && it->second.front() &&
                                              !it->second.front()->deleted) {
        block = rowValue(it->second.front(), L"refdes_1");
        connector = rowValue(it->second.front(), L"refdes_2");
    }
    if (!connector.isEmpty())
        return withBlock ? block + "*" + connector : connector;
    if (!block.isEmpty())
        return block;
    const Definition* def = doc.definitionAt(path);
    return def ? QString::fromStdWString(def->name) : QStringLiteral("?");
}

} // namespace

MatesSnapshot snapshotMates(Document& doc)
{
    MatesSnapshot s;
    if (doc.closed() || !doc.definition())
        return s;
    for (const MateData& m : doc.definition()->mates)
        s.ids.insert(m.id);
    return s;
}

QStringList describeMateChanges(const MatesSnapshot& before, Document& doc)
{
    if (doc.closed() || !doc.definition())
        return {};
    std::vector<std::pair<QString, QStringList>> mated;
    for (const MateData& m : doc.definition()->mates) {
        if (before.ids.count(m.id))
            continue;
        const std::optional<Target> first = resolveRelative(doc, {}, m.first);
        const std::optional<Target> second = resolveRelative(doc, {}, m.second);
        const ObjectData* object = first ? doc.definitionAt(first->path)->object(first->id) : nullptr;
        const ObjectData* copy = second ? doc.definitionAt(second->path)->object(second->id) : nullptr;
        if (!object || !copy)
            continue;
        // The counterpart: the part whose point the second object stands on.
        std::optional<Target> base;
        if (copy->extra.contains("base"))
            base = resolveRelative(doc, second->path, copy->extra.value("base").toObject());
        const QString pair = designationAt(doc, first->path, false) + " mated to " +
                             designationAt(doc, base ? base->path : second->path, true);
        QString what = QString::fromStdWString(object->name);
        if (m.alignment == qxapi::qxMCAlignmentOpposite)
            what += " opposite";
        else if (m.alignment == qxapi::qxMCAlignmentCooriented)
            what += " co-oriented";
        if (mated.empty() || mated.back().first != pair)
            mated.emplace_back(pair, QStringList());
        mated.back().second << what;
    }
    QStringList lines;
    for (const auto& [pair, whats] : mated)
        lines << pair + ": " + whats.join(", ");
    return lines;
}

} // namespace qxhost
