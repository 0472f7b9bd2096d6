// The import's element list: the rows of the file planned against the list as stored, renamed
// elements moved, missing harnesses created and filled, and the list stored once.
#include "import/ImportDriver.h"

#include "components/DlgPosDesignationsAndContacts.h"
#include "components/ElementRows.h"
#include "components/HarnessSubassembly.h"
#include "components/UpdateContentBlock.h"
#include "connections/contacts.h"
#include "connections/records.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/Journal.h"
#include "frame/MaterialTables.h"
#include "frame/attributes.h"
#include "frame/globals.h"
#include "frame/pickedobjects.h"
#include "frame/partsearch.h"
#include "frame/storages.h"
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

// An element the file gives under another designation than its stored row, by its "MaksId".
struct ElementRename {
    QString from;
    QString to;
    // The harness the element is a component of; empty for a block or a harness of the assembly.
    QString harness;
};

// The "MaksId" of an element-list row; empty when it has none.
QString ElementRowMaksId(const QString& row)
{
    for (const auto& [key, value] : SplitElementExtras(ElementRowField(SplitElementRow(row), ElementExtras)))
        if (key == QLatin1String("MaksId"))
            return value;
    return {};
}

// The renamed elements moved in the model and in the table of connections: blocks and harnesses of
// the assembly first, so that a component's harness is found under its new designation, then the
// components of each harness in its own document; then every record through an old designation.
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
    for (const ElementRename& rename : ordered) {
        if (rename.harness.isEmpty()) {
            // The import goes on with the element's earlier tables, and tells.
            (void)WriteMaterialsOrTell(rename.from, [&] { return UpdateContentBlock(doc, rename.from, rename.to); });
            blocks.emplace_back(rename.from, rename.to);
            continue;
        }
        if (!components.contains(rename.harness))
            harnesses << rename.harness;
        components[rename.harness].emplace_back(rename.from, rename.to);
    }
    // A block's own contacts are stored in the assembly under its designation; what the host would
    // not let back of them is told beside the file.
    if (Journal contacts; RenameContactStorages(doc, blocks)) {
        contacts.commit();
    } else {
        contacts.handBack();
        ShowNotSaved(QString::fromStdWString(IQuorixDocumentPtr(doc)->GetFilePath()));
    }
    // The assembly's list and table of connections take the new designations all the same, and the
    // harness's copy there is refreshed from its file: a harness that did not take its own is named
    // by its file, the assembly holding what the import meant.
    for (const QString& harness : harnesses)
        (void)RenameHarnessComponents(harness, components.value(harness), rowsOf);

    std::vector<QString> records = GetStoragesData(doc, ConnectionTableStorage());
    std::vector<RecordEdit> edits;
    for (QString& record : records) {
        const ConnectionRecord before = ParseConnectionRecord(record);
        ConnectionRecord renamed = before;
        for (const ElementRename& rename : ordered)
            renamed = RenameInConnectionRecord(std::move(renamed), rename.harness, rename.from, rename.to);
        if (renamed == before)
            continue;
        record = FormatConnectionRecord(renamed);
        edits.push_back({before, std::move(renamed)});
    }
    if (edits.empty())
        return;
    // A table refused leaves the routes, and the records, of the harnesses whose files already carry
    // the new designations under the old ones.
    QStringList notRenamed;
    for (const QString& harness : harnesses)
        notRenamed.append(RoutesNotRenamedText(harness));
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
        part = dialog.CreateSelectOfCableOrWisp(harness, name, mark, &notMade);
        notSaved = gathered.files();
        notStored = gathered.notStored();
        // The harness's row joins the element list the import stores at its end, which tells its
        // own refusal: the panel's store of it refused alone loses nothing (the panel names the
        // harness file it keeps after it; the import names that itself).
        if (part && notSaved.isEmpty() && notStored.size() == 1 &&
            notStored.front().section(u'\n', 0, 0) == StoragesNotSavedMessage(assembly, StoredList::ElementList)) {
            notStored.clear();
            making.tellNotUndone();
        }
        making.commit();
    }
    if (!notSaved.isEmpty())
        ShowNotSaved(notSaved);
    for (const QString& message : std::as_const(notStored))
        ShowNotStored(message);
    if (!part) {
        // A harness file the host refused is no skipped row: the import is not completed, and the
        // assembly that lists the harness is left without it.
        if (!notMade.isEmpty()) {
            ShowNotSaved(notMade);
            ShowNotWritten(assembly);
        } else {
            ++counts.harnessesSkipped;
            counts.rowsSkipped << translateTextToQString(L"%1 не создан").arg(Quoted(L"жгут", harness));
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
        writes.tell();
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
        writes.tell();
    }
}

} // namespace

namespace {

// The element list as the rows of the file leave it, before anything is written.
struct ElementListPlan {
    std::vector<QString> stored;
    // The first row of each designation.
    QHash<QString, int> firstRows;
    std::vector<ElementRename> renames;
    // The rows of the renamed elements by their new designation.
    QHash<QString, QString> rowsOf;
};

// The rows of the file merged into stored, the list as stored; counts get what the rows come to.
ElementListPlan PlanElementList(std::vector<QString> stored, const ExchangeTables& tables, ImportCounts& counts)
{
    // The first row of each designation and of each "MaksId", kept as rows are appended: one lookup
    // per record.
    QHash<QString, int> firstRows;
    QHash<QString, int> maksIdRows;
    firstRows.reserve(static_cast<qsizetype>(stored.size()));
    for (int i = static_cast<int>(stored.size()) - 1; i >= 0; --i) {
        firstRows.insert(ElementRowDesignation(stored[static_cast<std::size_t>(i)]), i);
        if (const QString maksId = ElementRowMaksId(stored[static_cast<std::size_t>(i)]); !maksId.isEmpty())
            maksIdRows.insert(maksId, i);
    }
    // The rows this import wrote; a row found by "MaksId" must not be one of them.
    std::vector<bool> rewritten(stored.size(), false);
    std::vector<ElementRename> renames;
    QHash<QString, QString> rowsOf;
    const auto rewrite = [&](int at, const QString& row) {
        QString& target = stored[static_cast<std::size_t>(at)];
        if (target != row)
            counts.rowsRewritten.emplace_back(target, row);
        target = row;
        rewritten[static_cast<std::size_t>(at)] = true;
    };
    const std::pair<const char*, const ImportTable*> elementTables[] = {
        {"Harnesses", &tables.harnesses}, {"Apparatus", &tables.apparatus}, {"Terminals", &tables.terminals}};
    for (const auto& [tableName, table] : elementTables)
        for (auto it = table->cbegin(); it != table->cend(); ++it) {
            const ImportRecord& record = it.value();
            const QString row = CreateElementString(record);
            if (row.isEmpty())
                continue;
            const QString designation = ElementRowDesignation(row);
            // What the designations dialog would refuse is not taken, nor its connections.
            const QString refused = !ImportedDesignationAllowed(designation) ? designation
                                    : !ImportedDesignationAllowed(GetHarness(record)) ? GetHarness(record)
                                                                                       : QString();
            if (!refused.isEmpty()) {
                ++counts.elementsSkipped;
                RowSkipped(QString::fromLatin1(tableName), it.key(), RefusedDesignationReason(refused), counts);
                continue;
            }
            counts.listed << designation;
            if (const auto at = firstRows.constFind(designation); at != firstRows.cend()) {
                rewrite(*at, row);
                ++counts.rowsReplaced;
                continue;
            }
            // Stored under another designation: the element was renamed in the electrical design.
            const QString maksId = ElementRowMaksId(row);
            const auto was = maksId.isEmpty() ? maksIdRows.cend() : maksIdRows.constFind(maksId);
            if (was != maksIdRows.cend() && !rewritten[static_cast<std::size_t>(*was)]) {
                const int at = *was;
                const QString from = ElementRowDesignation(stored[static_cast<std::size_t>(at)]);
                if (!from.isEmpty()) {
                    const QString harness = GetHarness(record);
                    renames.push_back({from, designation, harness == designation ? QString() : harness});
                    rowsOf.insert(designation, row);
                    if (firstRows.value(from, -1) == at)
                        firstRows.remove(from);
                    firstRows.insert(designation, at);
                    rewrite(at, row);
                    ++counts.elementsRenamed;
                    continue;
                }
            }
            firstRows.insert(designation, static_cast<int>(stored.size()));
            stored.push_back(row);
            rewritten.push_back(true);
            ++counts.rowsAdded;
        }
    return {std::move(stored), std::move(firstRows), std::move(renames), std::move(rowsOf)};
}

// Whether another element than the renamed one carries designation to where it goes: a block or a
// harness of the assembly, or a component of its harness.
bool DesignationTaken(const ElementRename& rename)
{
    if (rename.harness.isEmpty()) {
        int index = -1;
        GetCords(rename.to, &index);
        return index != -1 || !FindParts(IPartPtr(), rename.to, QString(), false).empty();
    }
    int index = -1;
    const PartList cords = GetCords(rename.harness, &index);
    return index != -1 && !cords.empty() && !FindParts(cords.front().first, rename.harness, rename.to, false).empty();
}

} // namespace

QString RenameOntoTakenDesignation(const ExchangeTables& tables)
{
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    if (!doc)
        return {};
    ImportCounts scratch;
    for (const ElementRename& rename : PlanElementList(GetStoragesData(doc, ElementListStorage()), tables, scratch).renames)
        if (DesignationTaken(rename))
            return rename.harness.isEmpty()
                       ? translateTextToQString(L"%1 нельзя переименовать в %2: в сборке уже есть %2").arg(rename.from, rename.to)
                       : translateTextToQString(L"%1 нельзя переименовать в %2: в жгуте %3 уже есть %2")
                             .arg(rename.from, rename.to, rename.harness);
    return {};
}

void ImportPEFromXML(DlgPosDesignationsAndContacts& dialog, const ExchangeTables& tables, ImportCounts& counts)
{
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    if (!doc)
        return;
    // The list as stored: what the open dialog deleted, added or linked is its own to apply at OK or
    // take back at Cancel.
    ElementListPlan plan = PlanElementList(GetStoragesData(doc, ElementListStorage()), tables, counts);
    RenameImportedElements(plan.renames, plan.rowsOf, counts);

    CreateImportedHarnesses(dialog, tables, plan.firstRows, plan.stored, counts);
    CompleteImportedHarnesses(tables, counts.harnessesCreated);
    if (!SaveStoragesData(ActiveDocument3D(), ElementListStorage(), plan.stored))
        ShowStoragesNotSaved(ActiveDocument3D(), StoredList::ElementList);
    else
        ImportKept::note(WrittenDocumentName(IQuorixDocumentPtr(ActiveDocument3D())), translateTextToQString(L"перечень элементов"));
}
