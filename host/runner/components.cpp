#include "host/runner/components.h"

#include "host/document.h"
#include "host/references.h"

#include <QFileInfo>

#include <qxapi/enums.h>

#include <QFileInfo>

namespace qxhost {

namespace {

const QString elementList = QStringLiteral("Перечень_элементов");

// "N rows", and the distinct chains (field 3) of the rows in their order when any is set.
QString contactRowsText(const std::vector<std::wstring>& values)
{
    QStringList chains;
    for (const std::wstring& v : values) {
        const QString chain = QString::fromStdWString(v).section(u'#', 3, 3);
        if (!chain.isEmpty() && !chains.contains(chain))
            chains << chain;
    }
    QString text = plural(static_cast<int>(values.size()), "row", "rows");
    if (!chains.isEmpty())
        text += ", chains " + chains.join(", ");
    return text;
}

} // namespace

QString plural(int n, const QString& one, const QString& many) { return QString::number(n) + ' ' + (n == 1 ? one : many); }

QString rowValue(const TablePtr& table, const wchar_t* key)
{
    const std::wstring* value = table->keyValue(key);
    return value ? QString::fromStdWString(*value) : QString();
}

void forEachTopHarness(Document& doc,
                       const std::function<void(const std::wstring& key, const std::vector<int>& path, const QString& cord,
                                                const Definition& harness)>& visit)
{
    const DefinitionPtr def = doc.definition();
    if (!def || doc.closed())
        return;
    for (const auto& [key, tables] : def->occurrenceTables) {
        const std::vector<int> path = pathFromKey(QString::fromStdWString(key));
        if (path.size() != 1 || tables.empty() || !tables.front() || tables.front()->deleted)
            continue;
        const QString cord = rowValue(tables.front(), L"cord_name");
        const Definition* harness = doc.definitionAt(path);
        if (!cord.isEmpty() && harness)
            visit(key, path, cord, *harness);
    }
}

ComponentsSnapshot snapshotComponents(Document& doc)
{
    ComponentsSnapshot s;
    const DefinitionPtr def = doc.definition();
    if (!def || doc.closed())
        return s;
    for (const auto& [key, tables] : def->occurrenceTables) {
        if (tables.empty() || !tables.front() || tables.front()->deleted)
            continue;
        const QString refdes1 = rowValue(tables.front(), L"refdes_1");
        const QString refdes2 = rowValue(tables.front(), L"refdes_2");
        const QString cord = rowValue(tables.front(), L"cord_name");
        const QString owner = refdes2.isEmpty() ? refdes1 : refdes1 + '*' + refdes2;
        if (!owner.isEmpty() && tables.size() > 1) {
            QStringList& materials = s.materials[owner];
            for (std::size_t t = 1; t < tables.size(); ++t)
                if (tables[t] && !tables[t]->deleted)
                    materials << rowValue(tables[t], L"name") + ", count " + rowValue(tables[t], L"count");
        }
        if (!cord.isEmpty()) {
            s.harnesses << cord;
            // A harness of the top part's children: its file and whether it holds anything.
            const std::vector<int> path = pathFromKey(QString::fromStdWString(key));
            if (path.size() == 1 && path.front() < static_cast<int>(def->children.size())) {
                const ChildData& child = def->children[static_cast<std::size_t>(path.front())];
                s.harnessFiles.insert(cord, QFileInfo(QString::fromStdWString(child.externalPath)).fileName());
                const Definition* own = doc.definitionAt(path);
                s.harnessEmpty.insert(cord, own && own->children.empty() && own->objects.empty());
                s.harnessPositions.insert(cord, path.front());
                QStringList lines;
                // The harness's own objects, read where they are: a copy would cost the whole harness.
                static const std::vector<ObjectData> none;
                for (const ObjectData& o : own ? own->objects : none) {
                    if (o.tables.empty() || !o.tables.front() || o.tables.front()->deleted)
                        continue;
                    if (o.kind == qxapi::qx3d_spline && rowValue(o.tables.front(), L"connect line") == QLatin1String("1"))
                        lines << QString::fromStdWString(o.name);
                    // Material tubes carry the material's id and radii in their table.
                    if (o.kind == qxapi::qx3d_PipeElement && !rowValue(o.tables.front(), L"rmax").isEmpty())
                        ++s.materialTubes[cord][rowValue(o.tables.front(), L"id")];
                }
                s.linkLines.insert(cord, lines);
            }
        }
        else if (!refdes2.isEmpty())
            s.blocks[refdes1] << refdes2;
        else if (!refdes1.isEmpty()) {
            s.blocks[refdes1];
            if (!s.blockPaths.contains(refdes1)) {
                s.blockPaths.insert(refdes1, key);
                std::vector<int> path;
                for (const QString& i : QString::fromStdWString(key).split(u'#', Qt::SkipEmptyParts))
                    path.push_back(i.toInt());
                std::wstring file;
                const Definition* model = path.empty() ? nullptr : doc.definitionAt(path, &file);
                if (model && !file.empty())
                    s.blockFiles.insert(refdes1, QFileInfo(QString::fromStdWString(file)).fileName());
                if (path.size() == 1)
                    s.blockPositions.insert(refdes1, path.front());
                if (model && !model->children.empty()) {
                    QStringList pins;
                    for (const ObjectData& o : model->objects)
                        if (o.kind == qxapi::qx3d_conjunctivePoint || o.kind == qxapi::qx3d_controlPoint)
                            pins << QString::fromStdWString(o.name);
                    if (!pins.isEmpty())
                        s.kitPins.insert(refdes1, pins);
                }
            }
        }
    }
    s.children = static_cast<int>(def->children.size());
    for (const ObjectData& o : def->objects) {
        if (o.kind != qxapi::qx3d_leader3D)
            continue;
        const QString name = QString::fromStdWString(o.name);
        s.leaders[name.section(u'*', 0, 0)] += 1;
    }
    for (const auto& collection : def->collections)
        for (const auto& storage : collection ? collection->storages : std::vector<StoragePtr>()) {
            const QString name = QString::fromStdWString(storage->name);
            if (!storage->removed && (name.startsWith(QLatin1String("Contact")) || name == elementList))
                s.storages[name] = storage->values;
        }
    return s;
}

QStringList describeComponentChanges(const ComponentsSnapshot& before, const ComponentsSnapshot& after,
                                     const QString& file)
{
    QStringList lines;
    // A designation gone and a new one at the same block's place: the block was renamed.
    QMap<QString, QString> renamedFrom;
    for (auto it = after.blockPaths.cbegin(); it != after.blockPaths.cend(); ++it) {
        if (before.blocks.contains(it.key()))
            continue;
        for (auto old = before.blockPaths.cbegin(); old != before.blockPaths.cend(); ++old)
            if (old.value() == it.value() && !after.blocks.contains(old.key()))
                renamedFrom.insert(it.key(), old.key());
    }
    for (auto it = after.blocks.cbegin(); it != after.blocks.cend(); ++it) {
        const QString& designation = it.key();
        const int leaders = after.leaders.value(designation);
        if (renamedFrom.contains(designation)) {
            QString line = renamedFrom.value(designation) + " renamed " + designation + ": " +
                           plural(static_cast<int>(it.value().size()), "connector", "connectors");
            if (!it.value().isEmpty())
                line += " (" + it.value().join(", ") + ")";
            lines << (leaders > 0 ? line + ", " + plural(leaders, "leader", "leaders") : line);
            continue;
        }
        if (before.blocks.contains(designation) && before.blocks.value(designation) == it.value() &&
            before.leaders.value(designation) == leaders)
            continue;
        const QString connectors = plural(static_cast<int>(it.value().size()), "connector", "connectors") +
                                   (it.value().isEmpty() ? QString() : " (" + it.value().join(", ") + ")");
        if (!before.blocks.contains(designation) && after.kitPins.contains(designation)) {
            lines << "terminal-block kit " + designation + " formed: " + after.blockFiles.value(designation) +
                         ", pins " + after.kitPins.value(designation).join(", ");
            continue;
        }
        // A row of the element list that had no block before now has one: it was linked, or its
        // model was placed as a new component.
        bool listed = false;
        bool catalogue = false;
        for (const std::wstring& row : before.storages.value(elementList)) {
            const QString text = QString::fromStdWString(row);
            if (text.section(u'#', 2, 2) != designation)
                continue;
            listed = true;
            catalogue = catalogue || text.section(u'#', 3, 3).contains(QLatin1String("BOSimple"));
        }
        if (listed && !before.blocks.contains(designation) &&
            after.blockPositions.value(designation, -1) >= before.children) {
            const QString from = catalogue ? QStringLiteral("the catalogue") : after.blockFiles.value(designation);
            lines << designation + " placed from " + from + ": " + connectors +
                         (leaders > 0 ? ", " + plural(leaders, "leader", "leaders") : QString());
            continue;
        }
        QString line = designation +
                       (listed && !before.blocks.contains(designation) && after.blockFiles.contains(designation)
                            ? " linked to " + after.blockFiles.value(designation) + " and marked: "
                            : QStringLiteral(" marked: ")) +
                       plural(static_cast<int>(it.value().size()), "connector", "connectors");
        if (!it.value().isEmpty())
            line += " (" + it.value().join(", ") + ")";
        lines << (leaders > 0 ? line + ", " + plural(leaders, "leader", "leaders") : line);
    }
    const QStringList renamed = renamedFrom.values();
    for (auto it = before.blocks.cbegin(); it != before.blocks.cend(); ++it)
        if (!after.blocks.contains(it.key()) && !renamed.contains(it.key()) &&
            !(after.harnesses.contains(it.key()) && !before.harnesses.contains(it.key())))
            lines << it.key() + " unmarked";
    for (const QString& h : after.harnesses) {
        if (before.harnesses.contains(h))
            continue;
        const QString harnessFile = after.harnessFiles.value(h);
        if (after.harnessPositions.value(h, -1) >= before.children)
            lines << "harness " + h + " created: " + (harnessFile.isEmpty() ? QStringLiteral("embedded") : harnessFile) +
                         (after.harnessEmpty.value(h) ? ", empty" : ", copied");
        else
            lines << "harness " + h + " marked" + (harnessFile.isEmpty() ? QString() : " (" + harnessFile + ")");
    }
    for (const QString& h : before.harnesses)
        if (!after.harnesses.contains(h))
            lines << h + " no longer a harness";
    for (auto it = after.linkLines.cbegin(); it != after.linkLines.cend(); ++it)
        if (before.harnesses.contains(it.key()) && before.linkLines.value(it.key()) != it.value())
            lines << "link lines in " + it.key() + ": " + QString::number(it.value().size()) +
                         (it.value().isEmpty() ? QString() : " (" + it.value().join(", ") + ")");
    // Leaders of designations that are no marked block (any more).
    QStringList labelled = after.leaders.keys() + before.leaders.keys();
    labelled.removeDuplicates();
    for (const QString& d : labelled)
        if (!after.blocks.contains(d) && before.leaders.value(d) != after.leaders.value(d))
            lines << "leaders of " + d + ": " + QString::number(after.leaders.value(d));
    for (auto it = after.materialTubes.cbegin(); it != after.materialTubes.cend(); ++it)
        for (auto tube = it.value().cbegin(); tube != it.value().cend(); ++tube)
            if (before.materialTubes.value(it.key()).value(tube.key()) != tube.value())
                lines << "tubes of material " + tube.key() + " in " + it.key() + ": " + QString::number(tube.value());
    for (auto it = before.materialTubes.cbegin(); it != before.materialTubes.cend(); ++it)
        for (auto tube = it.value().cbegin(); tube != it.value().cend(); ++tube)
            if (!after.materialTubes.value(it.key()).contains(tube.key()))
                lines << "tubes of material " + tube.key() + " in " + it.key() + ": 0";
    QStringList owners = after.materials.keys() + before.materials.keys();
    owners.removeDuplicates();
    owners.sort();
    for (const QString& owner : owners) {
        const QStringList now = after.materials.value(owner);
        if (now != before.materials.value(owner))
            lines << "materials of " + owner + ": " + QString::number(now.size()) +
                         (now.isEmpty() ? QString() : " (" + now.join("; ") + ")");
    }
    for (auto it = after.storages.cbegin(); it != after.storages.cend(); ++it) {
        if (before.storages.contains(it.key()) && before.storages.value(it.key()) == it.value())
            continue;
        const int rows = static_cast<int>(it.value().size());
        if (it.key() == elementList)
            lines << "element list saved: " + plural(rows, "row", "rows");
        else if (!file.isEmpty())
            lines << (it.key().size() > 7 ? "contacts of " + it.key().mid(7) : QStringLiteral("contacts of the component")) +
                         " saved in " + file + ": " + contactRowsText(it.value());
        else
            lines << (it.key().size() > 7 ? "contacts of " + it.key().mid(7) : QStringLiteral("contacts of the component")) +
                         " saved: " + plural(rows, "row", "rows");
    }
    return lines;
}

QStringList describeSavedComponentFile(const std::vector<Document*>& openDocuments, const std::wstring& path)
{
    QStringList lines;
    const DefinitionPtr saved = readDocumentFile(QString::fromStdWString(path), nullptr);
    if (!saved)
        return lines;
    const QString file = QFileInfo(QString::fromStdWString(path)).fileName();
    const QString canonical = QFileInfo(QString::fromStdWString(path)).canonicalFilePath();
    // The block designation of the first occurrence inserted from this file.
    QString block;
    for (Document* doc : openDocuments) {
        const DefinitionPtr def = doc && !doc->closed() ? doc->definition() : DefinitionPtr();
        if (!def)
            continue;
        for (std::size_t i = 0; i < def->children.size() && block.isEmpty(); ++i) {
            const std::wstring& linked = def->children[i].externalPath;
            if (linked.empty() || QFileInfo(QString::fromStdWString(linked)).canonicalFilePath() != canonical)
                continue;
            auto tables = def->occurrenceTables.find(pathKey({static_cast<int>(i)}));
            if (tables != def->occurrenceTables.end() && !tables->second.empty() && tables->second.front())
                block = rowValue(tables->second.front(), L"refdes_1");
        }
    }
    for (const auto& collection : saved->collections)
        for (const auto& storage : collection ? collection->storages : std::vector<StoragePtr>()) {
            const QString name = QString::fromStdWString(storage->name);
            if (storage->removed || !name.startsWith(QLatin1String("Contact")))
                continue;
            const QString own = name.mid(7);
            const QString who = own.isEmpty() ? (block.isEmpty() ? QStringLiteral("the component") : block)
                                              : (block.isEmpty() ? own : block + '*' + own);
            lines << "contacts of " + who + " saved in " + file + ": " + contactRowsText(storage->values);
        }
    return lines;
}

} // namespace qxhost
