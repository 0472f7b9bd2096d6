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
        contacts.giveUp("a write refused: taken back whole, the caller tells it");
        ShowNotSaved(QString::fromStdWString(IQuorixDocumentPtr(doc)->GetFilePath()));
    }
    // The assembly's list and table of connections take the new designations all the same, and the
    // harness's copy there is refreshed from its file: a harness that did not take its own is named
    // by its file, the assembly holding what the import meant.
    for (const QString& harness : harnesses)
        (void)RenameHarnessComponents(harness, components.value(harness), rowsOf);

    std::vector<QString> records = GetStoragesData(doc, ConnectionTableStorage());
    const std::vector<ConnectionRecord> stored = ParseConnectionRecords(records);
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
    // The model took the new designations: the records left under the old ones are named, as a
    // rename in the designations dialog names them.
    QStringList from;
    for (const ElementRename& rename : ordered)
        from.append(rename.from);
    if (const QStringList left = RecordsLeftBehind(from, stored); !left.isEmpty())
        notRenamed.append(translateTextToQString(L"Записи таблицы соединений остались под прежним БЦО:") + u'\n' + left.join(u'\n'));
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
struct Claim {
    DesignatedElement shown;
    const DesignatedElement* assembly = nullptr;
    int row = -1;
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
    // Each designation the file gives, by the element it gives it to; the assembly's elements a row
    // of the file is.
    QHash<QString, Claim> claims;
    QSet<const DesignatedElement*> taken;
    // True, with the refusal planned, when given may not carry designation: another element of the
    // assembly carries it, or an earlier one of the file takes it. is: the assembly's element given
    // is; renamed onto designation, only that element itself may carry it.
    const auto refused = [&](const QString& designation, const DesignatedElement& given, const DesignatedElement* is) {
        const DesignatedElement* other = nullptr;
        if (is && is->designation != designation) {
            other = OtherCarrier(assembly, designation, *is);
        } else {
            for (const DesignatedElement* carrier : assembly.carrying(designation))
                if (!SameElement(*carrier, given)) {
                    other = carrier;
                    break;
                }
        }
        if (other) {
            plan.refusal = TwoCarriersText(designation, given, *other);
            return true;
        }
        const auto claim = claims.constFind(designation);
        if (claim == claims.cend())
            return false;
        // A row of the element another row of the file gave the designation to: that element again.
        const bool same = claim->assembly && is ? claim->assembly == is
                                                : SameElement(claim->assembly ? *claim->assembly : claim->shown, given);
        if (!same)
            plan.refusal = TwoCarriersText(designation, claim->shown, given);
        return !same;
    };

    const std::pair<const char*, const ImportTable*> elementTables[] = {
        {"Harnesses", &tables.harnesses}, {"Apparatus", &tables.apparatus}, {"Terminals", &tables.terminals}};
    for (const auto& [tableName, table] : elementTables) {
        if (!elements)
            break;
        for (auto it = table->cbegin(); it != table->cend(); ++it) {
            const ImportRecord& record = it.value();
            const QString row = CreateElementString(record);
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
            DesignatedElement given{RowKind(record), designation, {}, ElementRowMaksId(row), nullptr, false, -1, {},
                                    RowPlace(QString::fromLatin1(tableName), it.key())};
            if (given.kind == PartKind::Connector)
                given.harness = harness;
            // The element the assembly has: by its "MaksId" (under another designation when the file
            // renames it), else the one its designation names.
            const DesignatedElement* is = assembly.withMaksId(given.maksId);
            if (is && (taken.contains(is) || !SameElement(*is, given)))
                is = nullptr;
            if (is) {
                // Named as the assembly knows it.
                given.designation = is->designation;
            } else {
                for (const DesignatedElement* carrier : assembly.carrying(designation))
                    if (!taken.contains(carrier) && SameElement(*carrier, given) && (!is || (is->listRow < 0 && carrier->listRow >= 0)))
                        is = carrier;
            }
            if (refused(designation, given, is))
                return plan;
            Claim& claim = claims[designation];
            if (claim.row >= 0) {
                // The same element again: its row as the last one gives it.
                rewrite(claim.row, row);
                ++counts.rowsReplaced;
                continue;
            }
            claim.shown = given;
            claim.assembly = is;
            if (is)
                taken.insert(is);
            if (is && is->listRow >= 0 && is->designation == designation) {
                claim.row = is->listRow;
                rewrite(claim.row, row);
                ++counts.rowsReplaced;
            } else if (is && is->listRow >= 0) {
                // Stored under another designation: the element was renamed in the electrical design.
                const QString& from = is->designation;
                plan.renames.push_back({from, designation, harness == designation ? QString() : harness});
                plan.rowsOf.insert(designation, row);
                if (firstRows.value(from, -1) == is->listRow)
                    firstRows.remove(from);
                firstRows.insert(designation, is->listRow);
                claim.row = is->listRow;
                rewrite(claim.row, row);
                ++counts.elementsRenamed;
            } else {
                claim.row = static_cast<int>(stored.size());
                firstRows.insert(designation, claim.row);
                stored.push_back(row);
                ++counts.rowsAdded;
            }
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
            if (harness.isEmpty() || !ImportedDesignationAllowed(harness) ||
                claims.value(harness).shown.kind == PartKind::Harness)
                continue;
            const DesignatedElement given{PartKind::Harness, harness, {}, {}, nullptr, false, -1, {},
                                          RowPlace(QString::fromLatin1(tableName), it.key())};
            if (refused(harness, given, nullptr))
                return plan;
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
    if (!SaveStoragesData(ActiveDocument3D(), ElementListStorage(), plan.stored))
        ShowStoragesNotSaved(ActiveDocument3D(), StoredList::ElementList);
    else
        ImportKept::note(WrittenDocumentName(IQuorixDocumentPtr(ActiveDocument3D())), translateTextToQString(L"перечень элементов"));
}
