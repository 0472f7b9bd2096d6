#include "import/ImportDriver.h"

#include "components/DlgPosDesignationsAndContacts.h"
#include "components/ElementRows.h"
#include "components/HarnessSubassembly.h"
#include "components/UpdateContentBlock.h"
#include "connections/contacts.h"
#include "connections/records.h"
#include "connections/routeupkeep.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/Journal.h"
#include "frame/MaterialTables.h"
#include "frame/ReferenceTableFiles.h"
#include "frame/SafeFiles.h"
#include "frame/attributes.h"
#include "frame/globals.h"
#include "frame/pickedobjects.h"
#include "frame/partsearch.h"
#include "frame/storages.h"
#include "import/CImportFromXMLParams.h"
#include "import/HarnessElementsImport.h"
#include "import/ImportPlacement.h"
#include "import/ImportRecords.h"
#include "import/ImportSanitize.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <iterator>

using namespace qxapi;

const std::array<ImportMaterialColumn, 14> importMaterialColumns{{
    {"mark", "mark", "Mark"},
    {"doc", "document", "DocumentName"},
    {"value", "value", "Quantity"},
    {"count", "count", "Count"},
    {"unit", "unit of measurement", "Unit"},
    {"massa_u", "linear mass", "Massa"},
    {"number", "number", "Number"},
    {"name", "name", "Name"},
    {"razdel", "specification section", "Specification"},
    {"ID_Material", "ID Material", "DRAVON_ID"},
    {"id", "номер материала в жгуте", nullptr},
    {"parentId", "ParentId", "ParentId"},
    {"maksId", "MaksId", "MaksId"},
    {"componentKind", "ComponentKind", "ComponentKind"},
}};

namespace {

const wchar_t* const otherLibraryName = L"САПР «Макс»";

void Message(const QString& text, int type = qxMessageInformation)
{
    if (quorixApp)
        quorixApp->MessageBox(text.toStdWString(), captionMessage.toStdWString(), type, qxButtonSetOk, 1);
}

// A file of a folder as last seen: when it was written and how long it was.
struct FileState {
    QDateTime written;
    qint64 size = -1;
    bool operator==(const FileState& other) const { return written == other.written && size == other.size; }
};

// The ".xml" files of a folder that are files of their own (no links), by path.
QMap<QString, FileState> XmlFilesOf(const QString& dir)
{
    QMap<QString, FileState> files;
    for (const QFileInfo& info :
         QDir(dir).entryInfoList({QStringLiteral("*.xml")}, QDir::Files | QDir::NoSymLinks))
        files.insert(info.absoluteFilePath(), {info.lastModified(), info.size()});
    return files;
}

} // namespace

OtherLibraryFile FileFromOtherLibrary(ExchangeTables* tables, int waitMs)
{
    OtherLibraryFile file;
    const ILibraryManagerPtr manager = quorixApp ? quorixApp->GetLibraryManager() : ILibraryManagerPtr();
    const IProceduresLibraryPtr library = manager ? manager->FindLibrary(otherLibraryName) : IProceduresLibraryPtr();
    if (!library) {
        file.reason = translateTextToQString(L"Не найдена библиотека «САПР «Макс»»");
        return file;
    }
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Files there before the command are not its answer, nor files seen not to be one.
    QMap<QString, FileState> passed = XmlFilesOf(dir);
    const auto take = [&]() {
        const QMap<QString, FileState> now = XmlFilesOf(dir);
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            if (const auto seen = passed.constFind(it.key()); seen != passed.cend() && *seen == it.value())
                continue;
            ExchangeReadResult result = ExchangeReadResult::Unreadable;
            QString reason;
            ExchangeTables read;
            const bool ok = ReadImportFile(it.key(), &read, &reason, &result, false);
            // An exchange file the import refuses for what it holds is still the answer, refused.
            if (ok || result == ExchangeReadResult::ValueTooLong || result == ExchangeReadResult::TooManyAttributes ||
                result == ExchangeReadResult::TableRepeated) {
                file = {it.key(), ok, reason};
                *tables = std::move(read);
                return true;
            }
            passed.insert(it.key(), it.value());
        }
        return false;
    };
    library->RunCommand(1, 0);
    if (!take()) {
        QEventLoop loop;
        QTimer poll;
        QElapsedTimer clock;
        clock.start();
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (take() || clock.elapsed() >= waitMs)
                loop.quit();
        });
        poll.start(50);
        loop.exec();
    }
    if (file.path.isEmpty())
        file.reason = translateTextToQString(L"САПР «Макс» не записал файл обмена за 6 с");
    return file;
}

namespace {

// What is told of a value from the file: its text quoted after words, as far as a message line holds it.
QString Quoted(const wchar_t* words, const QString& value) { return NumberFaultText(translateTextToQString(words), value); }

// A row of a table of the exchange file (counted from 1) and what is told of it.
QString RowLine(const QString& table, int row, const QString& told)
{
    return translateTextToQString(L"%1, строка %2: %3").arg(table).arg(qint64(row) + 1).arg(told);
}

// Notes the numbers of a row that are refused, with the table and the row they stand in; true when
// there are any.
bool NumbersRefused(const QString& table, int row, const QStringList& faults, ImportCounts& counts)
{
    if (faults.isEmpty())
        return false;
    counts.numbersRefused << RowLine(table, row, faults.join(QStringLiteral(", ")));
    return true;
}

// Notes a row not taken, and why.
void RowSkipped(const QString& table, int row, const QString& reason, ImportCounts& counts)
{
    counts.rowsSkipped << RowLine(table, row, reason);
}

QString RefusedDesignationReason(const QString& designation) { return Quoted(L"недопустимые символы в обозначении", designation); }

// The part of the active assembly designated refdes, a harness first; null when none.
IPartPtr DesignatedPart(const QString& refdes)
{
    if (refdes.isEmpty())
        return {};
    int index = -1;
    const PartList cords = GetCords(refdes, &index);
    if (index != -1 && !cords.empty())
        return cords.front().first;
    const PartList parts = FindParts(IPartPtr(), refdes, QString(), false);
    return parts.empty() ? IPartPtr() : parts.front().first;
}

// The routes of the changed records kept true by keep, then table stored as the table of
// connections, in one journal: the routes take their new names before the table is stored, since
// what follows the table reads them. A table the host refuses takes the routes' names back, so that
// they name the records left stored; a harness whose routes did not take theirs is named, and ends
// the import "not completed". The harnesses that lost a route join rerouted, those whose routes took
// new names renamed. refusalNotes tell, with a table refused, what stays as it is of the harnesses
// the import changed before.
void StoreKeepingRoutesTrue(const IQuorixDocument3DPtr& doc, const std::vector<QString>& table,
                            const std::function<RoutesKept()>& keep, ImportCounts& counts, const QStringList& refusalNotes = {})
{
    Journal routes;
    const RoutesKept kept = keep();
    for (const QString& harness : kept.rerouted)
        if (!counts.rerouted.contains(harness))
            counts.rerouted.append(harness);
    if (!SaveStoragesData(doc, ConnectionTableStorage(), table)) {
        routes.fail((QStringList{StoragesNotSavedMessage(doc, StoredList::Connections)} + refusalNotes).join(u'\n'));
        return;
    }
    const QString document = WrittenDocumentName(IQuorixDocumentPtr(doc));
    ImportKept::note(document, translateTextToQString(L"таблица соединений"));
    for (const QString& harness : kept.renamed) {
        if (!counts.routesRenamed.contains(harness))
            counts.routesRenamed.append(harness);
        if (const IPartPtr part = DesignatedPart(harness))
            ImportKept::note(ModelDocumentName(IQuorixDocumentPtr(doc), part), translateTextToQString(L"трассы жгута %1").arg(harness));
    }
    for (const QString& harness : kept.rerouted)
        if (const IPartPtr part = DesignatedPart(harness))
            ImportKept::note(ModelDocumentName(IQuorixDocumentPtr(doc), part), translateTextToQString(L"трассы жгута %1").arg(harness));
    QStringList notRenamed;
    for (const QString& harness : kept.notRenamed)
        notRenamed.append(RoutesNotRenamedText(harness));
    routes.commit(notRenamed.join(u'\n'));
}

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
        contacts.giveUp("a write refused: taken back whole, the caller tells it");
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

// The import writes into the files of the harnesses it takes rows, connections or materials of (their
// components, routes, mates and materials): one another harness occurrence of the assembly shows too
// is refused before anything changes, as every command writing into a harness file refuses it. True,
// told, when refused.
bool RefuseSharedHarnessFiles(const ExchangeTables& tables, const ImportChoices& params)
{
    QStringList names;
    if (params.importPe)
        for (const ImportTable* table : {&tables.harnesses, &tables.apparatus, &tables.terminals})
            for (const ImportRecord& record : *table)
                names << GetHarness(record);
    if (params.importTable)
        for (const ImportRecord& record : tables.connections)
            names << GetHarness(record);
    if (params.importMaterial)
        for (const ImportRecord& material : tables.materials)
            names << material.value(QStringLiteral("BCO apparatus"));
    names.removeDuplicates();
    names.removeAll(QString());
    return std::any_of(names.cbegin(), names.cend(), [](const QString& name) { return RefuseSharedHarnessFile(name); });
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
    }
}

// Each harness of the file the assembly has whose components named by the file (its rows, its
// connections) it lacks, told with the import's message: the import is not complete.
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

// The refusal of an import that would rename an element onto a designation another element already
// carries, naming both; empty when there is none. Nothing is written.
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

} // namespace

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

namespace {

// The record with the id of each cable entry that ids gives another id for replaced by that id.
QString WithCableIds(const QString& record, const QHash<QString, QString>& ids)
{
    if (ids.isEmpty())
        return record;
    return FormatConnectionRecord(WithCableEntries(ParseConnectionRecord(record), [&ids](CableEntry& entry) {
        if (entry.holds(cabId))
            if (const auto id = ids.constFind(entry.id); id != ids.cend())
                entry.id = *id;
    }));
}

// The id of a record's first cable entry; empty when it has none.
QString FirstCableId(const QString& record)
{
    const QList<CableEntry> cables = CableEntriesOf(ParseConnectionRecord(record).cables);
    return cables.isEmpty() ? QString() : cables.front().id;
}

} // namespace

std::vector<QString> ConnectionRecordsFromRows(const ImportTable& connections, const ImportTable& apparatusTable,
                                               const ImportTable& lugsTable, std::vector<QString>& stored, ImportCounts& counts,
                                               std::vector<ReplacedRecord>* replaced)
{
    // The stored records are read once: their ends and ids, and the highest ids.
    ConnectionEndIndex storedEnds(stored);
    int maxConnection = storedEnds.highestConnectionId();
    int maxCable = storedEnds.highestCableId();
    const QList<ImportRecord> apparatusRows = apparatusTable.values();
    const ApparatusIndex apparatus(apparatusRows);
    const QList<ImportRecord> lugRows = lugsTable.values();
    const LugIndex lugs(lugRows);
    QMap<QString, QString> numberCables;
    // The colours file does not change during an import: it is read once.
    const QStringList colours = ImportColours();
    std::vector<QString> added;
    added.reserve(static_cast<std::size_t>(connections.size()));
    // The cable ids this import gave that take over a stored record's, and the stored ids taken: a
    // stored cable is taken over by one given id only.
    QHash<QString, QString> keptCableIds;
    QSet<QString> takenCableIds;
    // The stored record each replacement replaces, by its position in added.
    std::vector<std::pair<int, std::size_t>> replacements;
    const QString table = QStringLiteral("Connections");
    // The colour names not found, by name, at their place in counts.
    QHash<QString, std::size_t> colourAt;
    for (auto row = connections.cbegin(); row != connections.cend(); ++row) {
        const ImportRecord& connection = row.value();
        const QString from = connection.value(QStringLiteral("From"));
        const QString to = connection.value(QStringLiteral("To"));
        // A cable's shield to its drain, or a row half written: no wire to make of it.
        QString missing = GetHarness(connection).isEmpty() ? translateTextToQString(L"у соединения нет жгута") : QString();
        if (missing.isEmpty() && (from.isEmpty() || to.isEmpty()))
            missing = from.isEmpty() && to.isEmpty()
                          ? translateTextToQString(L"у соединения нет концов")
                          : Quoted(L"у соединения один конец", from.isEmpty() ? to : from);
        if (!missing.isEmpty()) {
            ++counts.connectionsSkipped;
            RowSkipped(table, row.key(), missing, counts);
            continue;
        }
        const QStringList adress = GetCordCounterPart(connection, apparatus);
        if (const QString refused = RefusedCounterPartDesignation(adress); !refused.isEmpty()) {
            ++counts.connectionsSkipped;
            RowSkipped(table, row.key(), RefusedDesignationReason(refused), counts);
            continue;
        }
        // Checked before any id is given: a row not taken uses none.
        if (NumbersRefused(table, row.key(), ConnectionNumberFaults(connection), counts)) {
            ++counts.connectionsSkipped;
            continue;
        }
        QStringList params = GetParamsConnection(connection, adress, &maxConnection, colours);
        // Stored without a colour, as the colours table gives none; named.
        if (const QString colour = connection.value(QStringLiteral("Color")); params[wpColor].isEmpty() && !colour.isEmpty()) {
            const auto at = colourAt.constFind(colour);
            if (at == colourAt.cend()) {
                colourAt.insert(colour, counts.coloursNotFound.size());
                counts.coloursNotFound.push_back({colour, {row.key()}});
            } else {
                counts.coloursNotFound[*at].second.append(row.key());
            }
        }
        const QString lug = GetParamsLugs(connection, lugs);
        const QString cable = GetParamsCable(connection, &maxCable, numberCables);
        const int found = storedEnds.take(adress);
        if (found >= 0) {
            params[wpId] = storedEnds.id(found);
            ++counts.connectionsReplaced;
            const QString given = GetCableParams(cable).id;
            const QString storedId = FirstCableId(stored[static_cast<std::size_t>(found)]);
            if (!storedId.isEmpty() && !keptCableIds.contains(given) && !takenCableIds.contains(storedId)) {
                keptCableIds.insert(given, storedId);
                takenCableIds.insert(storedId);
            }
            replacements.emplace_back(found, added.size());
        } else {
            ++counts.connectionsAdded;
        }
        added.push_back(CreateConnectionString(
            {adress[cpFromBlock], adress[cpFromCounterPart], adress[cpToBlock], adress[cpToCounterPart], adress[cpHarness],
             adress[cpFrom], adress[cpTo], GetCableParams(cable).mark, params[wpColor], params[wpId], cable,
             params[wpMaksId] + u'$' + params[wpParentId], params[wpType], params[wpChain], lug}));
    }
    for (QString& record : added)
        record = WithCableIds(record, keptCableIds);
    // A replaced record keeps its row, so that the rows of a cable the file leaves as it was stay
    // where they stood; the new ones follow the last row in the file's order.
    std::vector<bool> replacing(added.size(), false);
    if (replaced)
        replaced->reserve(replaced->size() + replacements.size());
    for (const auto& [found, at] : replacements) {
        QString& row = stored[static_cast<std::size_t>(found)];
        // The record replaced is kept once, parsed; what replaces it stays text in its row.
        if (replaced)
            replaced->push_back({ParseConnectionRecord(row), static_cast<std::size_t>(found)});
        row = added[at];
        replacing[at] = true;
    }
    for (std::size_t at = 0; at < added.size(); ++at)
        if (!replacing[at])
            stored.push_back(added[at]);
    return added;
}

void ImportTableConnectFromXML(const ExchangeTables& tables, bool placement, ImportCounts& counts)
{
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    if (!doc)
        return;
    std::vector<QString> stored = GetStoragesData(doc, ConnectionTableStorage());
    std::vector<ReplacedRecord> replaced;
    const std::vector<QString> added =
        ConnectionRecordsFromRows(tables.connections, tables.apparatus, tables.lugs, stored, counts, &replaced);
    if (!added.empty()) {
        // Routes renamed by the import's renames stay so, with the table stored by them.
        QStringList renamedBefore;
        for (const QString& harness : counts.routesRenamed)
            renamedBefore.append(translateTextToQString(L"Трассы жгута %1 переименованы.").arg(harness));
        StoreKeepingRoutesTrue(doc, stored, [&replaced, &stored] {
            RoutesKept kept = KeepRoutesTrue(replaced, stored);
            replaced = {};
            return kept;
        }, counts, renamedBefore);
    }
    if (placement) {
        counts.placement = ImportTableConnectFromXML_SetPlacement(ParseConnectionRecords(added));
        counts.placed = true;
    }
}

namespace {

// A material table stored on a part, with what a row of the file is matched by.
struct StoredMaterial {
    int table = 0;
    QString maksId;
    QString mark;
    QString name;
    QString number;
    bool rewritten = false; // by this import
};

// The material tables of one part as this import found and left them.
struct MaterialOwner {
    IQuorixAPIObjectPtr object;
    std::vector<StoredMaterial> materials;
    int largestNumber = 0;
};

MaterialOwner MaterialsOf(const IQuorixAPIObjectPtr& object)
{
    MaterialOwner owner{object, {}, 0};
    // The part's own table 0 first; materials start at 1. The count tells whether it came.
    if (GetCountAttributes(object) == 0)
        (void)CreateAttribute(object);
    const int count = GetCountAttributes(object);
    for (int t = 1; t < count; ++t) {
        StoredMaterial material;
        material.table = t;
        QString number;
        if (ReadRowAttribute(object, t, QStringLiteral("id"), &number))
            owner.largestNumber = std::max(owner.largestNumber, number.toInt());
        ReadRowAttribute(object, t, QStringLiteral("maksId"), &material.maksId);
        ReadRowAttribute(object, t, QStringLiteral("mark"), &material.mark);
        ReadRowAttribute(object, t, QStringLiteral("name"), &material.name);
        ReadRowAttribute(object, t, QStringLiteral("number"), &material.number);
        owner.materials.push_back(material);
    }
    return owner;
}

QString materialValue(const ImportRecord& material, const char* column)
{
    return SanitizeImportValue(material.value(QLatin1String(column)), ImportValueFormat::MaterialField, false);
}

// The stored material a row of the file rewrites; null when it is new.
StoredMaterial* MatchingMaterial(MaterialOwner& owner, const ImportRecord& row)
{
    const QString maksId = materialValue(row, "MaksId");
    if (!maksId.isEmpty()) {
        StoredMaterial* last = nullptr;
        for (StoredMaterial& stored : owner.materials)
            if (stored.maksId == maksId)
                last = &stored;
        return last;
    }
    const QString mark = materialValue(row, "Mark");
    const QString name = materialValue(row, "Name");
    const QString number = materialValue(row, "Number");
    if (mark.isEmpty() && name.isEmpty() && number.isEmpty())
        return nullptr;
    for (StoredMaterial& stored : owner.materials)
        if (!stored.rewritten && stored.maksId.isEmpty() && stored.mark == mark && stored.name == name &&
            stored.number == number)
            return &stored;
    return nullptr;
}

// The material tables stand on the part in the assembly: its document is named with the harness's
// materials.
QString MaterialsNotSavedIn(const QString& designation, const IQuorixAPIObjectPtr& object)
{
    return MaterialsNotSavedMessage(designation) + u'\n' + NotWrittenMessage(WrittenDocumentName(IQuorixDocumentPtr(ActiveDocument3D()), object));
}

} // namespace

void ImportMaterialsFromXML(const ExchangeTables& tables, ImportCounts& counts)
{
    // Each part's tables are read once, when its first material comes.
    QHash<QString, MaterialOwner> owners;
    for (auto row = tables.materials.cbegin(); row != tables.materials.cend(); ++row) {
        const ImportRecord& material = row.value();
        if (NumbersRefused(QStringLiteral("Materials"), row.key(), MaterialNumberFaults(material), counts)) {
            ++counts.materialsSkipped;
            continue;
        }
        const QString designation = material.value(QStringLiteral("BCO apparatus"));
        auto owner = owners.find(designation);
        if (owner == owners.end()) {
            const IQuorixAPIObjectPtr object(DesignatedPart(designation));
            owner = owners.insert(designation, object ? MaterialsOf(object) : MaterialOwner());
        }
        if (!owner->object) {
            ++counts.materialsSkipped;
            RowSkipped(QStringLiteral("Materials"), row.key(), Quoted(L"в сборке нет компонента", designation), counts);
            continue;
        }
        const IQuorixAPIObjectPtr& object = owner->object;
        StoredMaterial* stored = MatchingMaterial(*owner, material);
        QString number;
        // A material the host does not take whole is left as it was: a new table goes again, a
        // rewritten one gets its rows back.
        // One journal per material: what the host refused is taken back, and what it does not let
        // back is named with the message.
        Journal journal;
        const bool fresh = !stored;
        if (stored) {
            ReadRowAttribute(object, stored->table, QStringLiteral("id"), &number);
            ++counts.materialsRewritten;
        } else {
            const int before = GetCountAttributes(object);
            if (before < 1) {
                ++counts.materialsSkipped;
                journal.giveUp("an owner without its own table takes no material");
                continue;
            }
            // A table the host refused is a material not stored, told as one.
            if (!CreateAttribute(object) || GetCountAttributes(object) != before + 1) {
                ++counts.materialsSkipped;
                journal.fail(MaterialsNotSavedIn(designation, object));
                continue;
            }
            number = QString::number(++owner->largestNumber);
            owner->materials.push_back({before, {}, {}, {}, {}, false});
            stored = &owner->materials.back();
            ++counts.materialsAdded;
        }
        bool whole = true;
        bool changed = fresh;
        for (const ImportMaterialColumn& column : importMaterialColumns) {
            const QString value = column.column ? SanitizeImportValue(material.value(QLatin1String(column.column)),
                                                                      ImportValueFormat::MaterialField)
                                                : number;
            // A rewritten material's value it holds already is not written again.
            if (QString held; !fresh && ReadRowAttribute(object, stored->table, QLatin1String(column.key), &held) && held == value)
                continue;
            changed = true;
            whole = whole && AddRowAttribute(object, stored->table, QLatin1String(column.key), value,
                                             QString::fromUtf8(column.description));
        }
        if (!whole) {
            if (fresh) {
                owner->materials.pop_back();
                --owner->largestNumber;
                --counts.materialsAdded;
            } else {
                --counts.materialsRewritten;
            }
            ++counts.materialsSkipped;
            // A new table goes again, a rewritten one gets its rows back; a short table or rows the
            // host keeps are named.
            journal.fail(MaterialsNotSavedIn(designation, object));
            continue;
        }
        journal.commit();
        if (changed)
            ImportKept::note(WrittenDocumentName(IQuorixDocumentPtr(ActiveDocument3D()), object),
                         translateTextToQString(L"атрибуты «%1»").arg(JournalObjectTitle(object)));
        stored->maksId = materialValue(material, "MaksId");
        stored->mark = materialValue(material, "Mark");
        stored->name = materialValue(material, "Name");
        stored->number = materialValue(material, "Number");
        stored->rewritten = true;
    }
}

namespace {

// The heading and the lines under it, each ending in a line break; the first ones only when there
// are many, so that the message stays readable; nothing without lines.
QString ListedText(const wchar_t* heading, const QStringList& lines)
{
    constexpr qsizetype named = 10;
    if (lines.isEmpty())
        return {};
    QString text = heading ? translateTextToQString(heading) + u'\n' : QString();
    for (qsizetype i = 0; i < lines.size() && i < named; ++i)
        text += lines[i] + u'\n';
    if (lines.size() > named)
        text += translateTextToQString(L"и ещё строк: %1").arg(lines.size() - named) + u'\n';
    return text;
}

// Each colour name not found with the rows that give it.
QStringList ColoursNotFoundLines(const std::vector<std::pair<QString, QList<int>>>& colours)
{
    QStringList lines;
    for (const auto& [name, rows] : colours) {
        QStringList numbers;
        for (const int row : rows)
            numbers << QString::number(qint64(row) + 1);
        lines << translateTextToQString(L"%1 не найден в таблице цветов: Connections, %2 %3")
                     .arg(Quoted(L"Цвет", name),
                          translateTextToQString(rows.size() == 1 ? L"строка" : L"строки"), numbers.join(QStringLiteral(", ")));
    }
    return lines;
}

} // namespace

QString ImportSummary(const ImportCounts& counts)
{
    const int added = counts.rowsAdded + counts.connectionsAdded + counts.materialsAdded;
    const int replaced = counts.rowsReplaced + counts.connectionsReplaced + counts.materialsRewritten;
    const int skipped =
        counts.elementsSkipped + counts.harnessesSkipped + counts.connectionsSkipped + counts.materialsSkipped;
    const bool whole = counts.notSaved.isEmpty() && counts.notStored.isEmpty();
    QString head = translateTextToQString(whole ? L"Импорт завершён" : L"Импорт не завершён");
    for (const QString& file : counts.notSaved)
        head += u'\n' + NotSavedMessage(file);
    for (const QString& message : counts.notStored)
        head += u'\n' + message;
    return head + u'\n' +
           translateTextToQString(L"Записей добавлено: %1, заменено: %2").arg(added).arg(replaced) + u'\n' +
           translateTextToQString(L"Строк пропущено: %1").arg(skipped) + u'\n' +
           ListedText(L"Недопустимые числа, строки не взяты:", counts.numbersRefused) +
           ListedText(L"Строки пропущены:", counts.rowsSkipped) + ListedText(nullptr, ColoursNotFoundLines(counts.coloursNotFound)) +
           translateTextToQString(L"Значений изменено: %1").arg(counts.valuesAltered) +
           (counts.elementsRenamed > 0
                ? u'\n' + translateTextToQString(L"Элементов переименовано: %1").arg(counts.elementsRenamed)
                : QString()) +
           (counts.placed ? u'\n' + translateTextToQString(L"Пар соединителей сопряжено: %1, концов не размещено: %2")
                                        .arg(counts.placement.pairsMated)
                                        .arg(counts.placement.endsNotPlaced)
                          : QString()) +
           (counts.rerouted.isEmpty() ? QString()
                                      : u'\n' + RoutesDroppedText() + u'\n' + counts.rerouted.join(QStringLiteral(", ")));
}

void ImportDatasFromXML(DlgPosDesignationsAndContacts& dialog, int source)
{
    CImportFromXMLParams panel(source);
    panel.CreatePanel();
    const ImportChoices& params = panel.Result();
    if (!params.any())
        return;

    // Designations altered are counted as the file is read.
    ResetSanitizedImportValueCount();
    ExchangeTables tables;
    QString path;
    QString reason;
    bool read = false;
    if (params.isProjectSM) {
        const OtherLibraryFile file = FileFromOtherLibrary(&tables);
        path = file.path;
        read = file.read;
        reason = file.reason;
    } else {
        path = QFileDialog::getOpenFileName(nullptr, translateTextToQString(L"Открыть файл"), QString(),
                                            QStringLiteral("*.xml"));
        if (path.isEmpty())
            return;
        read = ReadImportFile(path, &tables, &reason);
    }
    // Only the other library's own file, once read, is deleted, refused or not.
    const auto removeTaken = [&] {
        if (params.isProjectSM && !path.isEmpty())
            QFile::remove(path);
    };
    if (!read) {
        removeTaken();
        Message(translateTextToQString(L"Импорт не выполнен: ") + reason, qxMessageWarning);
        return;
    }

    if (RefuseSharedHarnessFiles(tables, params)) {
        removeTaken();
        return;
    }
    if (const QString clash = params.importPe ? RenameOntoTakenDesignation(tables) : QString(); !clash.isEmpty()) {
        removeTaken();
        Message(translateTextToQString(L"Импорт не выполнен: ") + clash, qxMessageWarning);
        return;
    }

    ImportCounts counts;
    {
        // Told once, in the final message.
        const NotSavedFiles notSaved;
        const ImportKept kept;
        if (params.importPe)
            ImportPEFromXML(dialog, tables, counts);
        if (params.importTable)
            ImportTableConnectFromXML(tables, params.isPlacement, counts);
        if (params.importMaterial)
            ImportMaterialsFromXML(tables, counts);
        kept.tellRefreshesRefused();
        NameMissingComponents(tables, params);
        counts.notSaved = notSaved.files();
        counts.notStored = notSaved.notStored();
        // An import that does not complete names what it keeps of its work.
        if (!counts.notSaved.isEmpty() || !counts.notStored.isEmpty())
            counts.notStored += kept.messages(QStringList{NotSavedMessage(counts.notSaved)} + counts.notStored);
    }
    counts.valuesAltered = SanitizedImportValueCount();
    removeTaken();
    if (params.importPe)
        dialog.ElementListImported(counts.rowsRewritten);
    // An import that did not complete is no report of success.
    const bool whole = counts.notSaved.isEmpty() && counts.notStored.isEmpty();
    Message(ImportSummary(counts), whole ? qxMessageInformation : qxMessageWarning);
}
