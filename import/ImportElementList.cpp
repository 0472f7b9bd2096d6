// The import's element list: the rows of the file planned against the list as stored, renamed
// elements moved, missing harnesses created and filled, and the list stored once.
#include "import/ImportDriver.h"

#include "components/DesignationCarriers.h"
#include "components/DesignationRules.h"
#include "components/DlgPosDesignationsAndContacts.h"
#include "components/ElementRows.h"
#include "components/HarnessSubassembly.h"
#include "components/UpdateContentBlock.h"
#include "connections/contacts.h"
#include "connections/records.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "journal/Journal.h"
#include "frame/MaterialTables.h"
#include "frame/PlantedFaults.h"
#include "journal/attributes.h"
#include "frame/globals.h"
#include "frame/pickedobjects.h"
#include "frame/partsearch.h"
#include "journal/storages.h"
#include "import/HarnessElementsImport.h"
#include "import/ImportRecords.h"
#include "import/ImportSanitize.h"
#include "import/ImportSteps.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <iterator>

using namespace qxapi;

namespace {

// A record through renamed elements with every new designation, all at once: blocks and harnesses
// first, then the components of each harness (named by their harness's new designation). Each passes
// through a name no designation has, so that a swap or a chain of renames gives no record two.
ConnectionRecord RenamedRecord(ConnectionRecord record, const std::vector<ElementRename>& ordered)
{
    const auto passing = [](std::size_t i) { return u'\x1f' + QString::number(i); };
    for (const bool components : {false, true}) {
        for (std::size_t i = 0; i < ordered.size(); ++i)
            if (ordered[i].harness.isEmpty() != components)
                record = RenameInConnectionRecord(std::move(record), ordered[i].harness, ordered[i].from, passing(i));
        for (std::size_t i = 0; i < ordered.size(); ++i)
            if (ordered[i].harness.isEmpty() != components)
                record = RenameInConnectionRecord(std::move(record), ordered[i].harness, passing(i), ordered[i].to);
    }
    return record;
}

// The renamed elements moved in the model and in the table of connections: blocks and harnesses of
// the assembly first (a harness's own file with it), so that a component's harness is found under its
// new designation, then the components of each harness in its own document; then every record
// through an old designation. Each part is found by its old designation before any moves, so that
// designations may swap or pass along. Counts the elements whose part (when they have one) took the
// new designation.
void RenameImportedElements(const std::vector<ElementRename>& renames, const QHash<QString, QString>& rowsOf,
                             ImportCounts& counts)
{
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    if (renames.empty() || !doc)
        return;
    // In that order everywhere: the records of a component name its harness by the new designation.
    std::vector<ElementRename> ordered;
    std::copy_if(renames.begin(), renames.end(), std::back_inserter(ordered),
                 [](const ElementRename& rename) { return rename.harness.isEmpty(); });
    std::copy_if(renames.begin(), renames.end(), std::back_inserter(ordered),
                 [](const ElementRename& rename) { return !rename.harness.isEmpty(); });
    QStringList harnesses;
    QHash<QString, std::vector<std::pair<QString, QString>>> components;
    std::vector<std::pair<QString, QString>> blocks;
    std::vector<IPartPtr> parts;
    for (const ElementRename& rename : ordered) {
        if (rename.harness.isEmpty()) {
            parts.push_back(DesignatedPart(rename.from));
            blocks.emplace_back(rename.from, rename.to);
            continue;
        }
        if (!components.contains(rename.harness))
            harnesses << rename.harness;
        components[rename.harness].emplace_back(rename.from, rename.to);
    }
    int took = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const QString& from = blocks[i].first;
        const QString& to = blocks[i].second;
        // The import goes on with the element's earlier tables, and tells.
        const bool marked = !parts[i] || WriteMaterialsOrTell(from, [&] { return RedesignatePart(parts[i], from, to, doc); });
        // A harness's own file follows it; one the host refuses is named by its file.
        if (marked && parts[i] && !ReadPartMark(parts[i], keyCordName).isEmpty() && !RenameHarnessFile(parts[i], from, to))
            continue;
        took += marked ? 1 : 0;
    }
    if (!parts.empty())
        doc->Rebuild();
    // A block's own contacts are stored in the assembly under its designation; what the host would
    // not let back of them is told beside the file.
    if (Journal contacts; RenameContactStorages(doc, blocks)) {
        contacts.commit();
    } else {
        contacts.giveUp("a write refused: taken back whole, the caller tells it");
        ShowNotSaved(QString::fromStdWString(IQuorixDocumentPtr(doc)->GetFilePath()));
    }
    // The assembly's list and table of connections take the new designations all the same, and the
    // harness's copy there is refreshed from its file: a harness that did not take its own is named
    // by its file, the assembly holding what the import meant.
    for (const QString& harness : harnesses) {
        const std::vector<std::pair<QString, QString>>& ofHarness = components.value(harness);
        if (RenameHarnessComponents(harness, ofHarness, rowsOf))
            took += static_cast<int>(ofHarness.size());
    }
    counts.elementsRenamed = took;

    std::vector<QString> records = GetStoragesData(doc, ConnectionTableStorage());
    std::vector<RecordEdit> edits;
    for (QString& record : records) {
        ConnectionRecord before = ParseConnectionRecord(record);
        ConnectionRecord renamed = RenamedRecord(before, ordered);
        if (renamed == before)
            continue;
        record = FormatConnectionRecord(renamed);
        edits.push_back({std::move(before), std::move(renamed)});
    }
    if (edits.empty())
        return;
    // A table refused leaves the routes, and the records, of the harnesses whose files already carry
    // the new designations under the old ones.
    QStringList notRenamed;
    for (const QString& harness : harnesses)
        notRenamed.append(RoutesNotRenamedText(harness));
    // The model took the new designations: the records left under the old ones are named, as a
    // rename in the designations dialog names them.
    QStringList from;
    for (const ElementRename& rename : ordered)
        from.append(rename.from);
    std::vector<ConnectionRecord> left;
    left.reserve(edits.size());
    for (const RecordEdit& edit : edits)
        left.push_back(edit.before);
    if (const QStringList named = RecordsLeftBehind(from, left); !named.isEmpty())
        notRenamed.append(translateTextToQString(L"Записи таблицы соединений остались под прежним БЦО:") + u'\n' + named.join(u'\n'));
    StoreKeepingRoutesTrue(doc, records, [&edits] { return KeepRoutesTrue(edits); }, counts, notRenamed);
}

// The harnesses of the rows and of the connections, each once, in the file's order, with the
// first harness record of each in *records (null for a harness only connections name).
QStringList ImportedHarnesses(const ExchangeTables& tables, QHash<QString, const ImportRecord*>* records)
{
    QStringList harnesses;
    QHash<QString, const ImportRecord*>& harnessRecords = *records;
    const auto note = [&](const QString& designation, const ImportRecord* record) {
        if (designation.isEmpty() || !ImportedDesignationAllowed(designation))
            return;
        const auto at = harnessRecords.find(designation);
        if (at == harnessRecords.end()) {
            harnessRecords.insert(designation, record);
            harnesses << designation;
        } else if (!*at && record) {
            *at = record;
        }
    };
    for (const ImportRecord& record : tables.harnesses)
        note(GetHarness(record), &record);
    for (const ImportRecord& record : tables.connections)
        note(GetHarness(record), nullptr);

    return harnesses;
}

// Harness harness, which the assembly lacks, created through the dialog with the name and marking
// of its record, its properties from its stored row and its elements of harnessRows; a harness row
// the panel listed joins stored.
void CreateImportedHarness(DlgPosDesignationsAndContacts& dialog, const QString& harness, const ImportRecord* record,
                           const QHash<QString, QVector<QString>>& harnessRows, QHash<QString, int>& firstRows,
                           std::vector<QString>& stored, ImportCounts& counts)
{
    QString name;
    QString mark;
    if (record) {
        name = SanitizeImportValue(record->value(QStringLiteral("Name")), ImportValueFormat::ElementField, false);
        mark = SanitizeImportValue(record->value(QStringLiteral("DocumentName")), ImportValueFormat::ElementField, false);
    }
    const qsizetype rowsBefore = tableElements.size();
    // The assembly the harness goes into; the harness's own file becomes the active one meanwhile.
    const IQuorixDocument3DPtr assembly = ActiveDocument3D();
    QString notMade;
    IPartPtr part;
    QStringList notSaved;
    QStringList notStored;
    {
        const NotSavedFiles gathered;
        Journal making;
        // The harness's row joins the element list the import stores at its end, which tells its
        // own refusal: the panel does not store it.
        part = dialog.CreateSelectOfCableOrWisp(harness, name, mark, &notMade, false);
        making.commit();
        notSaved = gathered.files();
        notStored = gathered.notStored();
    }
    if (!notSaved.isEmpty())
        ShowNotSaved(notSaved);
    for (const QString& message : std::as_const(notStored))
        ShowNotStored(message);
    if (!part) {
        // A harness file the host refused is no skipped row: the import is not completed, and the
        // assembly that lists the harness is left without it.
        // Either way the harness is named: its row and its connectors' rows stay listed.
        const QString unmade = translateTextToQString(L"%1 не создан").arg(Quoted(L"жгут", harness));
        if (!notMade.isEmpty()) {
            ShowNotSaved(notMade);
            ShowNotWritten(assembly);
            ShowNotStored(unmade);
        } else {
            ++counts.harnessesSkipped;
            counts.rowsSkipped << unmade;
        }
        return;
    }
    ImportKept::note(WrittenDocumentName(IQuorixDocumentPtr(assembly)),
                     translateTextToQString(L"объект «%1»").arg(JournalObjectTitle(IQuorixAPIObjectPtr(part))));
    // The panel lists the new harness with a row of its own; the file's row stays the one.
    if (tableElements.size() > rowsBefore && !firstRows.contains(harness) && ElementRowDesignation(tableElements.last()) == harness) {
        firstRows.insert(harness, static_cast<int>(stored.size()));
        stored.push_back(tableElements.last());
    }
    if (const auto row = firstRows.constFind(harness); row != firstRows.cend()) {
        // The import goes on; a property the host refuses ends it "not completed", named by the
        // journal with the harness file, whose own it is.
        (void)DlgPosDesignationsAndContacts::SetPropertiesPart(part, stored[static_cast<std::size_t>(*row)]);
    } else {
        counts.listed << harness;
    }
    // A harness whose file is not written is the assembly's too.
    if (!ImportHarnessElements(harnessRows.value(harness), harness))
        ShowNotWritten(assembly);
    counts.harnessesCreated << harness;
}

// The harnesses of the file and the components of each its rows name, by choice its connections
// too (the connector of each end), each once, in the file's order.
std::vector<std::pair<QString, QStringList>> HarnessComponentsNamed(const ExchangeTables& tables, bool rows, bool connections)
{
    QHash<QString, const ImportRecord*> records;
    std::vector<std::pair<QString, QStringList>> named;
    QHash<QString, std::size_t> at;
    for (const QString& harness : ImportedHarnesses(tables, &records)) {
        at.insert(harness, named.size());
        named.push_back({harness, {}});
    }
    // Each harness's designations met so far, for a file of thousands of connections.
    std::vector<QSet<QString>> met(named.size());
    const auto add = [&](const QString& harness, const QString& designation) {
        if (const auto it = at.constFind(harness); it != at.cend() && !designation.isEmpty() && !met[*it].contains(designation)) {
            met[*it].insert(designation);
            named[*it].second << designation;
        }
    };
    if (rows)
        for (const auto& [harness, harnessRows] : HarnessElementRowsByHarness(tables.apparatus, tables.terminals).asKeyValueRange())
            for (const QString& row : harnessRows)
                add(harness, ElementRowDesignation(row));
    if (connections)
        for (const ImportRecord& connection : tables.connections)
            for (const char* end : {"From", "To"})
                if (const QString connector = connection.value(QLatin1String(end)).section(u':', 0, 0); ImportedDesignationAllowed(connector))
                    add(GetHarness(connection), SanitizeImportValue(connector, ImportValueFormat::Designation, false));
    return named;
}

// What an earlier import of the file left undone, one the host refused part-way: the components of
// each harness of the file the assembly had before (this import made none of it) that its rows
// name and the harness lacks, put in as a first import puts them.
void CompleteImportedHarnesses(const ExchangeTables& tables, const QStringList& created)
{
    QHash<QString, QVector<QString>> harnessRows;
    for (const auto& [harness, designations] : HarnessComponentsNamed(tables, true, false)) {
        if (created.contains(harness))
            continue;
        const QStringList missing = MissingHarnessComponents(harness, designations);
        int index = -1;
        GetCords(harness, &index);
        if (missing.isEmpty() || index == -1)
            continue;
        if (harnessRows.isEmpty())
            harnessRows = HarnessElementRowsByHarness(tables.apparatus, tables.terminals);
        // What the host refuses again is named with the import's message, as in a first fill.
        Journal writes;
        (void)ImportHarnessElements(harnessRows.value(harness), harness, &missing);
        writes.commit();
    }
}

} // namespace

void NameMissingComponents(const ExchangeTables& tables, const ImportChoices& params)
{
    for (const auto& [harness, designations] : HarnessComponentsNamed(tables, params.importPe, params.importTable)) {
        int index = -1;
        GetCords(harness, &index);
        if (index == -1)
            continue;
        if (const QStringList missing = MissingHarnessComponents(harness, designations); !missing.isEmpty())
            ShowNotStored(MissingComponentsMessage(harness, missing));
    }
}

namespace {

// Each imported harness the assembly lacks created (CreateImportedHarness).
void CreateImportedHarnesses(DlgPosDesignationsAndContacts& dialog, const ExchangeTables& tables,
                             QHash<QString, int>& firstRows, std::vector<QString>& stored, ImportCounts& counts)
{
    QHash<QString, const ImportRecord*> harnessRecords;
    const QStringList harnesses = ImportedHarnesses(tables, &harnessRecords);
    QHash<QString, QVector<QString>> harnessRows;
    bool harnessRowsMade = false;
    for (const QString& harness : harnesses) {
        int index = -1;
        GetCords(harness, &index);
        if (index != -1)
            continue;
        if (!harnessRowsMade) {
            harnessRows = HarnessElementRowsByHarness(tables.apparatus, tables.terminals);
            harnessRowsMade = true;
        }
        // One journal across the harness's making, its properties and its components: a harness is
        // kept as far as it was made, and what the host refused, or would not let back (a half-made
        // part it keeps), is named with the import's message.
        Journal writes;
        CreateImportedHarness(dialog, harness, harnessRecords.value(harness), harnessRows, firstRows, stored, counts);
        writes.commit();
    }
}

} // namespace

namespace {

// The element of the assembly, or of the file, that one row of the file or one harness it names
// took a designation for; the row of the plan's list it wrote (-1 for a harness only named).
// One row of the file that gives an element, as the plan weighs it.
struct FileRow {
    // As the file gives it: kind, designation, a connector's harness, "MaksId"; placed only when named.
    DesignatedElement given;
    QString row;
    const char* table = nullptr;
    int key = 0;
    // The element of the assembly it is; null for a new one.
    const DesignatedElement* is = nullptr;
};

// The element as a refusal names it: placed by the row of the file that gives it, when one does.
DesignatedElement Placed(DesignatedElement element, const FileRow* file)
{
    if (file)
        element.place = RowPlace(QString::fromLatin1(file->table), file->key);
    return element;
}

struct Claim {
    DesignatedElement shown;
    const DesignatedElement* assembly = nullptr;
    int row = -1;
    const FileRow* file = nullptr;
    DesignatedElement placed() const { return Placed(shown, file); }
};

// The kind of element a row of the file gives: the component form names a component (of a harness,
// or a block), the harness form a harness.
PartKind RowKind(const ImportRecord& record)
{
    const bool component = !record.value(QStringLiteral("BCO apparatus")).isEmpty() ||
                           !record.value(QStringLiteral("BCO terminal")).isEmpty();
    if (!component)
        return PartKind::Harness;
    return GetHarness(record).isEmpty() ? PartKind::Block : PartKind::Connector;
}

// One element under two designations: the refusal naming both.
QString TwoDesignationsText(const DesignatedElement& first, const DesignatedElement& second)
{
    const QString maksId = first.maksId.isEmpty() ? second.maksId : first.maksId;
    return translateTextToQString(L"один элемент был бы под двумя БЦО, %1 и %2 (MaksId %3): %4 и %5")
        .arg(first.designation, second.designation, maksId, ElementText(first), ElementText(second));
}

// Two elements under one designation: the refusal naming both, and why, when they are connectors of
// two harnesses, they may not share it.
QString TwoElementsText(const QString& designation, const DesignatedElement& given, const DesignatedElement& carrier,
                        bool twoHarnesses)
{
    QString text = TwoCarriersText(designation, given, carrier);
    if (twoHarnesses)
        text += translateTextToQString(L"; перечень элементов у сборки один, без жгутов: соединители разных жгутов "
                                       L"не могут носить одно БЦО");
    return text;
}

} // namespace

ElementListPlan PlanImportedElementList(const ExchangeTables& tables, bool elements, bool connections, ImportCounts& counts)
{
    ElementListPlan plan;
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    if (!doc)
        return plan;
    // The list as stored: what the open dialog deleted, added or linked is its own to apply at OK or
    // take back at Cancel.
    std::vector<QString>& stored = plan.stored;
    stored = GetStoragesData(doc, ElementListStorage());
    DesignationCarriers assembly = DesignationCarriers::OfModel(doc->GetTopPart(), false);
    assembly.addListRows(stored, true);
    // The first row of each designation, kept as rows are appended: one lookup per record.
    QHash<QString, int>& firstRows = plan.firstRows;
    firstRows.reserve(static_cast<qsizetype>(stored.size()));
    for (int i = static_cast<int>(stored.size()) - 1; i >= 0; --i)
        firstRows.insert(ElementRowDesignation(stored[static_cast<std::size_t>(i)]), i);
    const auto rewrite = [&](int at, const QString& row) {
        QString& target = stored[static_cast<std::size_t>(at)];
        if (target != row)
            counts.rowsRewritten.emplace_back(target, row);
        target = row;
    };

    // The rows of the file that give elements, in the file's order.
    std::vector<FileRow> rows;
    const std::pair<const char*, const ImportTable*> elementTables[] = {
        {"Harnesses", &tables.harnesses}, {"Apparatus", &tables.apparatus}, {"Terminals", &tables.terminals}};
    for (const auto& [tableName, table] : elementTables) {
        if (!elements)
            break;
        for (auto it = table->cbegin(); it != table->cend(); ++it) {
            const ImportRecord& record = it.value();
            QString row = CreateElementString(record);
            if (row.isEmpty())
                continue;
            const QString designation = ElementRowDesignation(row);
            const QString harness = GetHarness(record);
            // What the designations dialog would refuse is not taken, nor its connections.
            const QString refusedCharacters = !ImportedDesignationAllowed(designation) ? designation
                                              : !ImportedDesignationAllowed(harness)   ? harness
                                                                                       : QString();
            if (!refusedCharacters.isEmpty()) {
                ++counts.elementsSkipped;
                RowSkipped(QString::fromLatin1(tableName), it.key(), RefusedDesignationReason(refusedCharacters), counts);
                continue;
            }
            counts.listed << designation;
            DesignatedElement given{RowKind(record), designation, {}, ElementRowMaksId(row), nullptr, false, -1, {}, {}};
            if (given.kind == PartKind::Connector)
                given.harness = harness;
            rows.push_back({std::move(given), std::move(row), tableName, it.key(), nullptr});
        }
    }

    // One element, one designation, both ways: an element (its "MaksId") the file gives under two
    // designations is refused, whichever row comes first.
    QHash<QString, std::size_t> fileMaksIds;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const DesignatedElement& given = rows[i].given;
        if (given.maksId.isEmpty())
            continue;
        const auto first = fileMaksIds.constFind(given.maksId);
        if (first == fileMaksIds.cend()) {
            fileMaksIds.insert(given.maksId, i);
        } else if (rows[*first].given.designation != given.designation && !PlantedFault("maksIdOneWay")) {
            plan.refusal = TwoDesignationsText(Placed(rows[*first].given, &rows[*first]), Placed(given, &rows[i]));
            return plan;
        }
    }

    // What each row is of the assembly: by its "MaksId", else by its designation; an element of the
    // assembly is the element of one designation of the file, the designation the file gives it.
    QHash<const DesignatedElement*, QString> claimed;
    // The harnesses of the file by the designation the assembly knows each under; a new one under a
    // name no element of the assembly carries.
    QHash<QString, QString> harnessOf;
    const auto probe = [&harnessOf](const DesignatedElement& given) {
        DesignatedElement known = given;
        if (known.kind == PartKind::Connector)
            known.harness = harnessOf.value(given.harness, u'\x1f' + given.harness);
        return known;
    };
    // Two connectors of two harnesses, each harness as the assembly knows it (an element of the file
    // has neither part nor row of the list).
    const auto twoElements = [&harnessOf](const QString& designation, const DesignatedElement& a, const DesignatedElement& b) {
        const auto harness = [&harnessOf](const DesignatedElement& e) {
            return e.part || e.listRow >= 0 ? e.harness : harnessOf.value(e.harness, u'\x1f' + e.harness);
        };
        return TwoElementsText(designation, a, b,
                               a.kind == PartKind::Connector && b.kind == PartKind::Connector && harness(a) != harness(b));
    };
    const auto byMaksId = [&](FileRow& file) {
        const DesignatedElement* is = assembly.withMaksId(file.given.maksId);
        if (!is || (claimed.contains(is) && claimed.value(is) != file.given.designation) || !SameElement(*is, probe(file.given)))
            return;
        file.is = is;
        claimed.insert(is, file.given.designation);
    };
    const auto byDesignation = [&](FileRow& file) {
        if (file.is)
            return;
        const DesignatedElement given = probe(file.given);
        const DesignatedElement* is = nullptr;
        for (const DesignatedElement* carrier : assembly.carrying(given.designation)) {
            // One the file gives another designation, or whose "MaksId" another row of it has, is
            // not this one.
            if (claimed.contains(carrier) ? claimed.value(carrier) != given.designation
                                          : !carrier->maksId.isEmpty() && carrier->maksId != given.maksId &&
                                                fileMaksIds.contains(carrier->maksId))
                continue;
            if (SameElement(*carrier, given) && (!is || (is->listRow < 0 && carrier->listRow >= 0)))
                is = carrier;
        }
        if (is) {
            file.is = is;
            claimed.insert(is, given.designation);
        }
    };
    // The harnesses first, by "MaksId" before designations: the connectors are matched through the
    // harness the assembly knows.
    for (const bool harnesses : {true, false}) {
        for (FileRow& file : rows)
            if ((file.given.kind == PartKind::Harness) == harnesses)
                byMaksId(file);
        for (FileRow& file : rows)
            if ((file.given.kind == PartKind::Harness) == harnesses)
                byDesignation(file);
        if (!harnesses)
            break;
        for (const FileRow& file : rows)
            if (file.given.kind == PartKind::Harness)
                harnessOf.insert(file.given.designation, file.is ? file.is->designation : u'\x1f' + file.given.designation);
        // A harness only named: the harness of the assembly so designated, unless the file renames it.
        std::vector<std::pair<const char*, const ImportTable*>> naming;
        if (elements)
            naming.insert(naming.end(), {{"Apparatus", &tables.apparatus}, {"Terminals", &tables.terminals}});
        if (elements || connections)
            naming.emplace_back("Connections", &tables.connections);
        // A harness the file renames whose old designation rows still name: each such row, by table.
        QString renamedHarness;
        const DesignatedElement* renamed = nullptr;
        std::vector<std::pair<QString, QList<int>>> stillNaming;
        for (const auto& [tableName, table] : naming)
            for (auto it = table->cbegin(); it != table->cend(); ++it) {
                const QString harness = GetHarness(it.value());
                if (harness.isEmpty() || harnessOf.contains(harness) || !ImportedDesignationAllowed(harness))
                    continue;
                const DesignatedElement* known = nullptr;
                for (const DesignatedElement* carrier : assembly.carrying(harness))
                    if (carrier->kind == PartKind::Harness) {
                        known = carrier;
                        break;
                    }
                if (!known || !claimed.contains(known) || claimed.value(known) == harness) {
                    harnessOf.insert(harness, known && !claimed.contains(known) ? harness : u'\x1f' + harness);
                    continue;
                }
                if (!renamed) {
                    renamedHarness = harness;
                    renamed = known;
                }
                if (harness != renamedHarness)
                    continue;
                if (stillNaming.empty() || stillNaming.back().first != QLatin1String(tableName))
                    stillNaming.push_back({QString::fromLatin1(tableName), {}});
                stillNaming.back().second.append(it.key());
            }
        if (renamed) {
            QString place;
            for (const FileRow& file : rows)
                if (file.is == renamed)
                    place = RowPlace(QString::fromLatin1(file.table), file.key);
            QStringList named;
            for (const auto& [table, numbers] : stillNaming)
                named << RowsText(table, numbers);
            plan.refusal = translateTextToQString(L"%1 переименован в файле в %2 (%3), но строки файла называют его прежним БЦО %4: %5")
                               .arg(ElementText(*renamed), claimed.value(renamed), place, renamedHarness, named.join(QStringLiteral("; ")));
            return plan;
        }
    }

    // The list as the file leaves it, checked against the assembly as the file leaves it: each
    // designation of the file carried by its element alone, in the file's order.
    QHash<QString, Claim> claims;
    for (FileRow& file : rows) {
        const QString& designation = file.given.designation;
        const DesignatedElement* is = file.is;
        // Named as the assembly knows it.
        DesignatedElement given = file.given;
        if (is)
            given.designation = is->designation;
        const auto shown = [&] { return Placed(given, &file); };
        if (const auto claim = claims.constFind(designation); claim != claims.cend()) {
            // A row of the element another row of the file gave the designation to: that element again,
            // its row as the last one gives it.
            const bool same = claim->assembly && is ? claim->assembly == is
                                                    : claim->assembly ? SameElement(*claim->assembly, probe(file.given))
                                                                      : SameElement(claim->shown, given);
            if (!same) {
                // An element of the assembly that keeps the designation is named as the assembly knows it.
                const DesignatedElement* keeps = claim->assembly && claim->assembly->designation == designation ? claim->assembly : nullptr;
                plan.refusal = keeps ? twoElements(designation, shown(), *keeps) : twoElements(designation, claim->placed(), shown());
                return plan;
            }
            if (claim->row >= 0) {
                rewrite(claim->row, file.row);
                ++counts.rowsReplaced;
            }
            continue;
        }
        // Another element of the assembly that carries the designation once the file is in: one the
        // file leaves where it is, or gives the same designation.
        const bool renamed = is && is->designation != designation;
        for (const DesignatedElement* carrier : assembly.carrying(designation)) {
            if (carrier == is || (claimed.contains(carrier) && claimed.value(carrier) != designation))
                continue;
            if (claimed.contains(carrier) || !is || (renamed ? !SameElement(*carrier, *is) : !SameElement(*carrier, probe(file.given)))) {
                plan.refusal = twoElements(designation, shown(), *carrier);
                return plan;
            }
        }
        // A new element whose "MaksId" an element of the assembly keeps under its own designation.
        if (!is && !given.maksId.isEmpty() && !PlantedFault("maksIdOneWay"))
            if (const DesignatedElement* same = assembly.withMaksId(given.maksId); same && !claimed.contains(same)) {
                plan.refusal = TwoDesignationsText(*same, shown());
                return plan;
            }
        Claim& claim = claims[designation];
        claim.shown = given;
        claim.assembly = is;
        claim.file = &file;
        if (is && is->listRow >= 0 && !renamed) {
            claim.row = is->listRow;
            rewrite(claim.row, file.row);
            ++counts.rowsReplaced;
        } else if (is && is->listRow >= 0) {
            // Stored under another designation: the element was renamed in the electrical design.
            const QString& from = is->designation;
            const QString harness = given.kind == PartKind::Connector ? given.harness : QString();
            plan.renames.push_back({from, designation, harness});
            plan.rowsOf.insert(designation, file.row);
            if (firstRows.value(from, -1) == is->listRow)
                firstRows.remove(from);
            firstRows.insert(designation, is->listRow);
            claim.row = is->listRow;
            rewrite(claim.row, file.row);
            ++counts.elementsRenamed;
        } else {
            claim.row = static_cast<int>(stored.size());
            firstRows.insert(designation, claim.row);
            stored.push_back(file.row);
            ++counts.rowsAdded;
        }
    }

    // The harnesses the file names without a row of its own: the harness of each of its components,
    // of each connection.
    std::vector<std::pair<const char*, const ImportTable*>> naming;
    if (elements)
        naming.insert(naming.end(), {{"Apparatus", &tables.apparatus}, {"Terminals", &tables.terminals}});
    if (elements || connections)
        naming.emplace_back("Connections", &tables.connections);
    for (const auto& [tableName, table] : naming)
        for (auto it = table->cbegin(); it != table->cend(); ++it) {
            const QString harness = GetHarness(it.value());
            const auto claim = claims.constFind(harness);
            if (harness.isEmpty() || (claim != claims.cend() && claim->shown.kind == PartKind::Harness) ||
                !ImportedDesignationAllowed(harness))
                continue;
            const DesignatedElement given{PartKind::Harness, harness, {}, {}, nullptr, false, -1, {},
                                          RowPlace(QString::fromLatin1(tableName), it.key())};
            if (claim != claims.cend()) {
                plan.refusal = twoElements(harness, claim->placed(), given);
                return plan;
            }
            for (const DesignatedElement* carrier : assembly.carrying(harness))
                if (!claimed.contains(carrier) && !SameElement(*carrier, given)) {
                    plan.refusal = twoElements(harness, given, *carrier);
                    return plan;
                }
            claims.insert(harness, {given, nullptr, -1});
        }
    return plan;
}

void ImportPEFromXML(DlgPosDesignationsAndContacts& dialog, const ExchangeTables& tables, ElementListPlan plan,
                     ImportCounts& counts)
{
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    if (!doc || !plan.refusal.isEmpty())
        return;
    RenameImportedElements(plan.renames, plan.rowsOf, counts);

    CreateImportedHarnesses(dialog, tables, plan.firstRows, plan.stored, counts);
    CompleteImportedHarnesses(tables, counts.harnessesCreated);
    if (!SaveStoragesData(ActiveDocument3D(), ElementListStorage(), plan.stored)) {
        ShowStoragesNotSaved(ActiveDocument3D(), StoredList::ElementList);
        // No element is renamed whose row kept its earlier designation.
        counts.elementsRenamed = 0;
    } else {
        ImportKept::note(WrittenDocumentName(IQuorixDocumentPtr(ActiveDocument3D())), translateTextToQString(L"перечень элементов"));
    }
}
