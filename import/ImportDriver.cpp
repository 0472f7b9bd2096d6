#include "import/ImportDriver.h"

#include "components/DlgPosDesignationsAndContacts.h"
#include "components/ElementRows.h"
#include "connections/records.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/SafeFiles.h"
#include "frame/attributes.h"
#include "frame/globals.h"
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
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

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

QString ReasonText(ExchangeReadResult reason)
{
    switch (reason) {
    case ExchangeReadResult::Unreadable:
        return translateTextToQString(L"файл не найден или не читается");
    case ExchangeReadResult::TooLarge:
        return translateTextToQString(L"файл больше 64 МБ");
    case ExchangeReadResult::NotWellFormed:
        return translateTextToQString(L"файл не является правильным XML");
    case ExchangeReadResult::DocumentType:
        return translateTextToQString(L"файл объявляет тип документа");
    case ExchangeReadResult::TooDeep:
        return translateTextToQString(L"слишком глубокая вложенность элементов");
    case ExchangeReadResult::WrongRoot:
        return translateTextToQString(L"файл не является файлом обмена");
    case ExchangeReadResult::NoTables:
        return translateTextToQString(L"в файле нет таблиц");
    default:
        return {};
    }
}

std::wstring elementListName() { return translateTextToWString(L"Перечень_элементов"); }
std::wstring connectionTableName() { return translateTextToWString(L"Таблица соединений"); }

// A designation from the file as it is stored, for looking it up (counted where it is stored).
QString lookupDesignation(const QString& value) { return SanitizeImportValue(value, ImportValueFormat::Designation, false); }

// The ".xml" files of a folder with their time of writing.
QHash<QString, QDateTime> XmlFilesOf(const QString& dir)
{
    QHash<QString, QDateTime> files;
    for (const QFileInfo& info : QDir(dir).entryInfoList({QStringLiteral("*.xml")}, QDir::Files))
        files.insert(info.absoluteFilePath(), info.lastModified());
    return files;
}

// Runs command 1 of the other library and waits for the exchange file it writes; "" with the
// reason when there is none.
QString FileFromOtherLibrary(QString* reason)
{
    const ILibraryManagerPtr manager = quorixApp ? quorixApp->GetLibraryManager() : ILibraryManagerPtr();
    const IProceduresLibraryPtr library = manager ? manager->FindLibrary(otherLibraryName) : IProceduresLibraryPtr();
    if (!library) {
        *reason = translateTextToQString(L"Не найдена библиотека «САПР «Макс»»");
        return {};
    }
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Files there before the command are not its answer.
    const QHash<QString, QDateTime> before = XmlFilesOf(dir);
    const auto written = [&]() -> QString {
        const QHash<QString, QDateTime> now = XmlFilesOf(dir);
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            if (!before.contains(it.key()) || before.value(it.key()) != it.value())
                return it.key();
        return {};
    };
    library->RunCommand(1, 0);
    QString path = written();
    if (path.isEmpty()) {
        QEventLoop loop;
        QTimer poll;
        QElapsedTimer clock;
        clock.start();
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            path = written();
            if (!path.isEmpty() || clock.elapsed() >= otherLibraryWaitMs)
                loop.quit();
        });
        poll.start(50);
        loop.exec();
    }
    if (path.isEmpty())
        *reason = translateTextToQString(L"САПР «Макс» не записал файл обмена за 6 с");
    return path;
}

QList<ImportRecord> Records(const ImportTable& table) { return table.values(); }

// The first element-list row designated designation; -1 when none.
int RowOf(const QVector<QString>& rows, const QString& designation)
{
    for (int i = 0; i < rows.size(); ++i)
        if (ElementRowDesignation(rows.at(i)) == designation)
            return i;
    return -1;
}

// The harness or connector part of the active assembly designated refdes; null when none.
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

} // namespace

bool ReadImportFile(const QString& path, ExchangeTables* tables, QString* reason)
{
    const RegularFileContent file = ReadRegularFile(path, maxExchangeFileBytes);
    if (!file.read) {
        const QFileInfo info(path);
        const bool tooLarge = file.exists && info.isFile() && info.size() > maxExchangeFileBytes;
        *reason = ReasonText(tooLarge ? ExchangeReadResult::TooLarge : ExchangeReadResult::Unreadable);
        return false;
    }
    const QStringList names{QStringLiteral("Harnesses"), QStringLiteral("Apparatus"), QStringLiteral("Terminals"),
                            QStringLiteral("Connections"), QStringLiteral("Lugs"), QStringLiteral("Materials")};
    QList<ImportTable> read;
    QList<ExchangeReadResult> reasons;
    ReadExchangeTables(file.bytes, names, read, &reasons);
    for (ExchangeReadResult r : reasons)
        if (r != ExchangeReadResult::Read && r != ExchangeReadResult::NoSuchTable) {
            *reason = ReasonText(r);
            return false;
        }
    ImportTable* into[] = {&tables->harnesses, &tables->apparatus, &tables->terminals,
                           &tables->connections, &tables->lugs, &tables->materials};
    for (int i = 0; i < names.size(); ++i)
        *into[i] = read.value(i);
    return true;
}

void ImportPEFromXML(DlgPosDesignationsAndContacts& dialog, const QString& path, const ExchangeTables& tables,
                     ImportCounts& counts)
{
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    if (!doc)
        return;
    for (const ImportTable* table : {&tables.harnesses, &tables.apparatus, &tables.terminals})
        for (const ImportRecord& record : *table) {
            const QString row = CreateElementString(record);
            if (row.isEmpty())
                continue;
            const QString designation = ElementRowDesignation(row);
            const int at = RowOf(tableElements, designation);
            if (at >= 0) {
                tableElements[at] = row;
                ++counts.rowsReplaced;
            } else {
                tableElements.append(row);
                ++counts.rowsAdded;
            }
            counts.listed << designation;
        }

    // The harnesses of the rows and of the connections, each once, in the file's order.
    QStringList harnesses;
    const auto note = [&](const QString& designation) {
        if (!designation.isEmpty() && !harnesses.contains(designation))
            harnesses << designation;
    };
    for (const ImportRecord& record : tables.harnesses)
        note(lookupDesignation(GetHarness(record)));
    for (const ImportRecord& record : tables.connections)
        note(lookupDesignation(GetHarness(record)));

    for (const QString& harness : harnesses) {
        int index = -1;
        GetCords(harness, &index);
        if (index != -1)
            continue;
        QString name;
        QString mark;
        for (const ImportRecord& record : tables.harnesses)
            if (lookupDesignation(GetHarness(record)) == harness) {
                name = SanitizeImportValue(record.value(QStringLiteral("Name")), ImportValueFormat::ElementField, false);
                mark = SanitizeImportValue(record.value(QStringLiteral("DocumentName")), ImportValueFormat::ElementField, false);
                break;
            }
        const qsizetype rowsBefore = tableElements.size();
        if (!dialog.CreateSelectOfCableOrWisp(harness, name, mark) || dialog.listParts.empty()) {
            ++counts.harnessesSkipped;
            continue;
        }
        // The panel lists the new harness with a row of its own; the file's row stays the one.
        if (tableElements.size() > rowsBefore && RowOf(tableElements, harness) < rowsBefore)
            tableElements.removeLast();
        const IPartPtr part = dialog.listParts.back().first;
        const int row = RowOf(tableElements, harness);
        if (row >= 0)
            DlgPosDesignationsAndContacts::SetPropertiesPart(part, tableElements.at(row));
        else
            counts.listed << harness;
        ImportPEForCableFromXML(path, harness);
        counts.harnessesCreated << harness;
    }
    SaveStoragesData(ActiveDocument3D(), elementListName(), tableElements);
}

std::vector<QString> ConnectionRecordsFromRows(const ImportTable& connections, const ImportTable& apparatusTable,
                                               const ImportTable& lugsTable, std::vector<QString>& stored, ImportCounts& counts)
{
    int maxConnection = 0;
    int maxCable = 0;
    GetMaxIdConnectAndCable(stored, &maxConnection, &maxCable);
    const QList<ImportRecord> apparatusRows = Records(apparatusTable);
    const ApparatusIndex apparatus(apparatusRows);
    const QList<ImportRecord> lugs = Records(lugsTable);
    QMap<QString, QString> numberCables;
    std::vector<QString> added;
    added.reserve(static_cast<std::size_t>(connections.size()));
    for (const ImportRecord& connection : connections) {
        if (GetHarness(connection).isEmpty() || connection.value(QStringLiteral("From")).isEmpty() ||
            connection.value(QStringLiteral("To")).isEmpty()) {
            ++counts.connectionsSkipped;
            continue;
        }
        const QStringList adress = GetCordCounterPart(connection, apparatus);
        QStringList params = GetParamsConnection(connection, adress, &maxConnection);
        const QString lug = GetParamsLugs(connection, lugs);
        const QString cable = GetParamsCable(connection, &maxCable, numberCables);
        int found = -1;
        const QString id = LookupAddressInConnectionTable(stored, adress, &found);
        if (found >= 0) {
            params[wpId] = id;
            stored.erase(stored.begin() + found);
            ++counts.connectionsReplaced;
        } else {
            ++counts.connectionsAdded;
        }
        added.push_back(CreateConnectionString(
            {adress[cpFromBlock], adress[cpFromCounterPart], adress[cpToBlock], adress[cpToCounterPart], adress[cpHarness],
             adress[cpFrom], adress[cpTo], cable.section(u'$', 0, 0), params[wpColor], params[wpId], cable,
             params[wpMaksId] + u'$' + params[wpParentId], params[wpType], params[wpChain], lug}));
    }
    return added;
}

void ImportTableConnectFromXML(const ExchangeTables& tables, bool placement, ImportCounts& counts)
{
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    if (!doc)
        return;
    std::vector<QString> stored = GetStoragesData(doc, connectionTableName());
    const std::vector<QString> added = ConnectionRecordsFromRows(tables.connections, tables.apparatus, tables.lugs, stored, counts);
    if (!added.empty()) {
        stored.insert(stored.end(), added.begin(), added.end());
        SaveStoragesData(doc, connectionTableName(), stored);
    }
    if (placement) {
        counts.placement = ImportTableConnectFromXML_SetPlacement(added);
        counts.placed = true;
    }
}

void ImportMaterialsFromXML(const ExchangeTables& tables, ImportCounts& counts)
{
    for (const ImportRecord& material : tables.materials) {
        const IQuorixAPIObjectPtr object(DesignatedPart(lookupDesignation(material.value(QStringLiteral("BCO apparatus")))));
        if (!object) {
            ++counts.materialsSkipped;
            continue;
        }
        const QString maksId = SanitizeImportValue(material.value(QStringLiteral("MaksId")), ImportValueFormat::MaterialField, false);
        // The part's own table 0 first; materials start at 1.
        if (GetCountAttributes(object) == 0)
            CreateAttribute(object);
        int table = -1;
        int largestNumber = 0;
        QString number;
        for (int t = 1; t < GetCountAttributes(object); ++t) {
            QString value;
            if (ReadRowAttribute(object, t, QStringLiteral("id"), &value))
                largestNumber = std::max(largestNumber, value.toInt());
            value.clear();
            if (!maksId.isEmpty() && ReadRowAttribute(object, t, QStringLiteral("maksId"), &value) && value == maksId) {
                table = t;
                ReadRowAttribute(object, t, QStringLiteral("id"), &number);
            }
        }
        if (table < 0) {
            const int before = GetCountAttributes(object);
            CreateAttribute(object);
            if (GetCountAttributes(object) != before + 1 || before < 1) {
                ++counts.materialsSkipped;
                continue;
            }
            table = before;
            number = QString::number(largestNumber + 1);
            ++counts.materialsAdded;
        } else {
            ++counts.materialsRewritten;
        }
        for (const ImportMaterialColumn& column : importMaterialColumns) {
            const QString value = column.column ? SanitizeImportValue(material.value(QLatin1String(column.column)),
                                                                      ImportValueFormat::MaterialField)
                                                : number;
            AddRowAttribute(object, table, QLatin1String(column.key), value, QString::fromUtf8(column.description));
        }
    }
}

QString ImportSummary(const ImportCounts& counts)
{
    const int added = counts.rowsAdded + counts.connectionsAdded + counts.materialsAdded;
    const int replaced = counts.rowsReplaced + counts.connectionsReplaced + counts.materialsRewritten;
    const int skipped = counts.harnessesSkipped + counts.connectionsSkipped + counts.materialsSkipped;
    return translateTextToQString(L"Импорт завершён") + u'\n' +
           translateTextToQString(L"Записей добавлено: %1, заменено: %2").arg(added).arg(replaced) + u'\n' +
           translateTextToQString(L"Строк пропущено: %1").arg(skipped) + u'\n' +
           translateTextToQString(L"Значений изменено: %1").arg(counts.valuesAltered) +
           (counts.placed ? u'\n' + translateTextToQString(L"Пар соединителей сопряжено: %1, концов не размещено: %2")
                                        .arg(counts.placement.pairsMated)
                                        .arg(counts.placement.endsNotPlaced)
                          : QString());
}

void ImportDatasFromXML(DlgPosDesignationsAndContacts& dialog, int source)
{
    CImportFromXMLParams params;
    params.dataType = source;
    params.CreatePanel();
    if (!params.importPe && !params.importTable && !params.importMaterial)
        return;

    QString path;
    QString reason;
    if (params.isProjectSM) {
        path = FileFromOtherLibrary(&reason);
    } else {
        path = QFileDialog::getOpenFileName(nullptr, translateTextToQString(L"Открыть файл"), QString(),
                                            QStringLiteral("*.xml"));
        if (path.isEmpty())
            return;
    }
    ExchangeTables tables;
    const bool read = !path.isEmpty() && ReadImportFile(path, &tables, &reason);
    if (!read) {
        if (params.isProjectSM && !path.isEmpty())
            QFile::remove(path);
        Message(translateTextToQString(L"Импорт не выполнен: ") + reason, qxMessageWarning);
        return;
    }

    ResetSanitizedImportValueCount();
    ImportCounts counts;
    if (params.importPe)
        ImportPEFromXML(dialog, path, tables, counts);
    if (params.importTable)
        ImportTableConnectFromXML(tables, params.isPlacement, counts);
    if (params.importMaterial)
        ImportMaterialsFromXML(tables, counts);
    counts.valuesAltered = SanitizedImportValueCount();
    if (params.isProjectSM)
        QFile::remove(path);
    if (params.importPe)
        dialog.ElementListImported();
    Message(ImportSummary(counts));
}
