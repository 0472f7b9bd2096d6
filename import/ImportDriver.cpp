#include "import/ImportDriver.h"

#include "components/DlgPosDesignationsAndContacts.h"
#include "components/ElementRows.h"
#include "components/HarnessSubassembly.h"
#include "components/UpdateContentBlock.h"
#include "connections/contacts.h"
#include "connections/records.h"
#include "connections/routeupkeep.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "journal/Journal.h"
#include "frame/MaterialTables.h"
#include "frame/ReferenceTableFiles.h"
#include "frame/SafeFiles.h"
#include "journal/attributes.h"
#include "frame/globals.h"
#include "frame/pickedobjects.h"
#include "frame/partsearch.h"
#include "journal/storages.h"
#include "import/CImportFromXMLParams.h"
#include "import/HarnessElementsImport.h"
#include "import/ImportPlacement.h"
#include "import/ImportRecords.h"
#include "import/ImportSteps.h"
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
#include <utility>

using namespace qxapi;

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

QString Quoted(const wchar_t* words, const QString& value) { return NumberFaultText(translateTextToQString(words), value); }

QString RowPlace(const QString& table, int row) { return translateTextToQString(L"%1, строка %2").arg(table).arg(qint64(row) + 1); }

QString RowLine(const QString& table, int row, const QString& told)
{
    return translateTextToQString(L"%1, строка %2: %3").arg(table).arg(qint64(row) + 1).arg(told);
}

bool NumbersRefused(const QString& table, int row, const QStringList& faults, ImportCounts& counts)
{
    if (faults.isEmpty())
        return false;
    counts.numbersRefused << RowLine(table, row, faults.join(QStringLiteral(", ")));
    return true;
}

void RowSkipped(const QString& table, int row, const QString& reason, ImportCounts& counts)
{
    counts.rowsSkipped << RowLine(table, row, reason);
}

QString RowsText(const QString& table, const QList<int>& rows)
{
    // A line names a few rows; the rest are counted.
    constexpr qsizetype named = 10;
    QStringList numbers;
    for (qsizetype i = 0; i < rows.size() && i < named; ++i)
        numbers << QString::number(qint64(rows[i]) + 1);
    return translateTextToQString(L"%1, %2 %3")
               .arg(table, translateTextToQString(rows.size() == 1 ? L"строка" : L"строки"), numbers.join(QStringLiteral(", "))) +
           (rows.size() > named ? u' ' + translateTextToQString(L"и ещё %1").arg(rows.size() - named) : QString());
}

QString RefusedDesignationReason(const QString& designation) { return Quoted(L"недопустимые символы в обозначении", designation); }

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

void StoreKeepingRoutesTrue(const IQuorixDocument3DPtr& doc, const std::vector<QString>& table,
                            const std::function<RoutesKept()>& keep, ImportCounts& counts, const QStringList& refusalNotes)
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

namespace {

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
    for (const auto& [name, rows] : colours)
        lines << translateTextToQString(L"%1 не найден в таблице цветов: %2")
                     .arg(Quoted(L"Цвет", name), RowsText(QStringLiteral("Connections"), rows));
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
           ListedText(L"Строки пропущены:", counts.rowsSkipped) +
           ListedText(L"Строки взяты, но не войдут в документы:", counts.cablesLeftOut) +
           ListedText(nullptr, ColoursNotFoundLines(counts.coloursNotFound)) + ListedText(nullptr, counts.recordsNotInFile) +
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
    // One designation, one element: planned before anything changes.
    ImportCounts counts;
    ElementListPlan plan;
    if (params.importPe || params.importTable)
        plan = PlanImportedElementList(tables, params.importPe, params.importTable, counts);
    if (!plan.refusal.isEmpty()) {
        removeTaken();
        Message(translateTextToQString(L"Импорт не выполнен: ") + plan.refusal, qxMessageWarning);
        return;
    }

    {
        // Told once, in the final message.
        const NotSavedFiles notSaved;
        const ImportKept kept;
        // The plan goes with the element list it writes: nothing after it holds it.
        if (params.importPe)
            ImportPEFromXML(dialog, tables, std::exchange(plan, {}), counts);
        else
            plan = {};
        if (params.importTable)
            ImportTableConnectFromXML(tables, params.isPlacement, counts);
        if (params.importMaterial)
            ImportMaterialsFromXML(tables, counts);
        kept.tellRefreshesRefused();
        NameMissingComponents(tables, params);
        dialog.FilesKeptByImport(kept.documents());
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
