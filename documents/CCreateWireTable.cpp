#include "documents/CCreateWireTable.h"

#include "connections/pathparams.h"
#include "connections/records.h"
#include "connections/usableroutes.h"
#include "documents/WireRows.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/PropertyPanels.h"
#include "frame/SafeFiles.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "journal/storages.h"
#include "routing/cordlisting.h"
#include "routing/unroutedconnections.h"

#include <qxapi/specification.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>

#include <unordered_map>

using namespace qxapi;

namespace {

const wchar_t* const processCaption = L"Создать таблицу проводов";
const wchar_t* const headings[] = {L"Начало", L"Конец", L"Провод", L"Длина, м", L"Жгут"};
enum GridColumn : int { columnBegin, columnEnd, columnWire, columnLength, columnHarness, columnCount };
const wchar_t* const layoutName = L"eCAD_gr.lyt";
// A template larger than this is no template.
constexpr qint64 maxTemplateBytes = 16 * 1024 * 1024;

void ShowWireTableMessage(const wchar_t* text, const QString& file)
{
    if (!quorixApp)
        return;
    const QString message = QString::fromStdWString(translateTextToWString(text)).arg(QDir::toNativeSeparators(file));
    quorixApp->MessageBox(message.toStdWString(), captionMessage.toStdWString(), qxMessageError, qxButtonSetOk, 1);
}

struct TargetProblem {
    const wchar_t* text = nullptr;
    QString file;
};

// Why target cannot take the new wire table; no text when it can. The table only ever replaces a
// regular file of its own: never the assembly, a link (whose target could be anything) or a folder,
// and not a file the user made read-only (its mode bits decide, as they do for any user).
TargetProblem WireTableTargetProblem(const QString& assembly, const QString& target)
{
    const QFileInfo info(target);
    if (!target.isEmpty() && info.isSymLink())
        return {L"Таблица проводов не создана: «%1» — символическая ссылка", target};
    const QFileInfo assemblyInfo(assembly);
    if (target.isEmpty() || info.absoluteFilePath() == assemblyInfo.absoluteFilePath() ||
        (info.exists() && info == assemblyInfo))
        return {L"Таблица проводов не создана: файл сборки «%1» не имеет расширения .qxa", assembly};
    if (info.exists() && !info.isFile())
        return {L"Таблица проводов не создана: «%1» — не файл", target};
    const QFileDevice::Permissions writable = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (info.exists() && (!(info.permissions() & writable) || !info.isWritable()))
        return {L"Таблица проводов не создана: файл «%1» только для чтения", target};
    return {};
}

// The texts of one wire row in the table's columns, by keyword.
struct RowTexts {
    QString harness, begin, end, length, chain, type, data;
};

// A column keyword, translated once per table, and the member of RowTexts it writes.
struct Keyword {
    QString word;
    Qt::CaseSensitivity sensitivity;
    QString RowTexts::*text;
};

// Later keywords win in a column that matches several.
std::vector<Keyword> ColumnKeywords()
{
    const auto word = [](const wchar_t* text) { return QString::fromStdWString(translateTextToWString(text)); };
    return {
        {word(L"Жгут"), Qt::CaseInsensitive, &RowTexts::harness},
        {word(L"Откуда"), Qt::CaseSensitive, &RowTexts::begin},
        {word(L"Куда"), Qt::CaseSensitive, &RowTexts::end},
        {word(L"Длина"), Qt::CaseInsensitive, &RowTexts::length},
        {word(L"Маркировка"), Qt::CaseInsensitive, &RowTexts::chain},
        {word(L"Тип"), Qt::CaseInsensitive, &RowTexts::type},
        {word(L"Данные"), Qt::CaseInsensitive, &RowTexts::data},
    };
}

// The keywords a column name matches, in keyword order; the template's columns repeat on every row,
// so each name is matched once per table.
using KeywordMatches = std::unordered_map<std::wstring, std::vector<const Keyword*>>;

const std::vector<const Keyword*>& MatchingKeywords(const std::wstring& columnName, const std::vector<Keyword>& keywords,
                                                    KeywordMatches* matches)
{
    const auto [it, fresh] = matches->try_emplace(columnName);
    if (fresh) {
        const QString name = QString::fromStdWString(columnName);
        for (const Keyword& keyword : keywords)
            if (name.contains(keyword.word, keyword.sensitivity))
                it->second.push_back(&keyword);
    }
    return it->second;
}

void WriteColumns(const ISpecificationBaseObjectPtr& row, const std::vector<Keyword>& keywords, const RowTexts& texts,
                  KeywordMatches* matches)
{
    const ISpecificationColumnsPtr columns = row->GetColumns();
    const int count = columns ? columns->GetCount() : 0;
    for (int c = 0; c < count; ++c) {
        const ISpecificationColumnPtr column = columns->GetItem(c);
        if (!column)
            continue;
        for (const Keyword* keyword : MatchingKeywords(column->GetName(), keywords, matches)) {
            const ISpecificationColumnItemsPtr items = column->GetItems();
            const int itemCount = items ? items->GetCount() : 0;
            for (int i = 0; i < itemCount; ++i)
                if (const ISpecificationColumnItemPtr item = items->GetItem(i))
                    item->SetValue(PropertyValue((texts.*keyword->text).toStdWString()));
        }
    }
}

} // namespace

CCreateWireTable::CCreateWireTable() : CProcessPanel(L"CCreateWireTable")
{
    if (!PrepareProcess(processCaption, pnEscHelp))
        return;
    const IPropertyTabsPtr tabs = PanelTabs();
    const IPropertyTabPtr tab = tabs ? tabs->AddTab(processCaption) : IPropertyTabPtr();
    const IPropertyControlsPtr controls = tab ? tab->GetControls() : IPropertyControlsPtr();
    listConnencts = AddControl<IPropertyGrid>(controls, qxControlGrid, L"", gridId);
    if (!listConnencts)
        return;
    listConnencts->SetColumnCount(columnCount);
    listConnencts->SetGridOptions(1, 1);
    // The table is written from these cells: a wire typed over its route's would be written as one.
    listConnencts->SetReadOnly(true);
    listConnencts->SetRowCount(1);
    for (int c = 0; c < columnCount; ++c)
        listConnencts->SetCellText(0, c, headings[c]);
    listConnencts->SetColumnOption(0, 10);
    listConnencts->Refresh();
    idCables.push_back(-1);
    namesignals.push_back(QString());
    countCables.push_back(0);
    numberWire.push_back(QString());
    cableCores.push_back(false);
    butCreateWireTable = AddControl<IPropertyTextButton>(controls, qxControlTextButton, processCaption, createButtonId);

    // The headings and captions are the library's texts; the wire rows are the model's and stay as
    // they are, so they come after the translation.
    TranslatePropertyTab({}, process, processParam, tab);
    GetConnections();
    tab->SetVisible(true);
    m_parent = quorixApp ? quorixApp->GetActiveDocument().get() : nullptr;
    SubscribeCallbacks(this);
    process->SetParams(processParam);
    process->Run(1, 1);
}

CCreateWireTable::~CCreateWireTable() = default;

bool CCreateWireTable::SelectPart(const IQuorixAPIObjectPtr&) { return true; }

bool CCreateWireTable::OnEndProcess()
{
    EndProcess();
    return true;
}

bool CCreateWireTable::OnStopProcess() { return true; }

bool CCreateWireTable::ExecuteCommand(int) { return true; }

bool CCreateWireTable::SelectObjects(const IQuorixAPIObjectPtr& object) { return static_cast<bool>(object); }

void CCreateWireTable::ChangeControlValue(const IPropertyControlPtr&) {}

bool CCreateWireTable::ControlCommand(const IPropertyControlPtr& control, int)
{
    if (!control || control->GetId() != createButtonId)
        return false;
    CreateWireTable();
    if (doc)
        doc->Activate();
    OnEndProcess();
    if (docSpec) {
        // The table holds the wires of the routes: the user learns which connections it lacks.
        ReportNumberFaults(badNumberConnections);
        ReportMarkConflicts(markConflictConnections);
        ReportUnroutedConnections(unroutedConnections);
        docSpec->Activate();
    }
    return false;
}

bool CCreateWireTable::ButtonClick(int) { return true; }

void CCreateWireTable::CheckItemControl(const IPropertyControlPtr&, int, bool) {}

void CCreateWireTable::GetConnections()
{
    if (!listConnencts)
        return;
    const std::vector<ConnectionRecord> table =
        doc ? ParseConnectionRecords(GetStoragesData(doc, ConnectionTableStorage())) : std::vector<ConnectionRecord>();
    unroutedConnections.clear();
    badNumberConnections.clear();
    markConflictConnections.clear();
    int row = 1;
    for (const auto& [harness, name] : GetCords(QString(), nullptr)) {
        const IModelContainerPtr container = harness ? harness->GetModelContainer() : IModelContainerPtr();
        if (!container)
            continue;
        // Each contour's set is read once: the counts of the harness's cable ids come from the same
        // reads. A jumper is a wire of route length 0, after the routes. A route its record cannot
        // use is no route: its wire is left out and its row named.
        struct Wire {
            std::vector<QString> params;
            IModelObjectPtr contour;
        };
        std::vector<Wire> wires;
        QMap<int, int> counts;
        QSet<int> routed;
        UsableRoutes usable(harness, table);
        // Routes no record stands for, left out for their own numbers: named by their rows.
        QStringList unrecorded;
        for (const IModelObjectPtr& object : container->GetObjects(qx3d_Contour3D)) {
            std::vector<QString> params = GetConnectionPathParams(IContour3DPtr(object));
            if (params.size() < pathParamCount)
                continue;
            if (const UsableRoutes::Verdict verdict = usable.ask(object, params); verdict.fault != UsableRoutes::Fault::none) {
                if (!verdict.recorded)
                    unrecorded << RouteRowLine(params);
                continue;
            }
            CountPathCableIds(params[pathCables], &counts);
            if (!params[pathId].isEmpty())
                routed.insert(ConnectionIdValue(params[pathId]));
            wires.push_back({std::move(params), object});
        }
        for (std::vector<QString>& params : JumperPathParams(table, name)) {
            CountPathCableIds(params[pathCables], &counts);
            wires.push_back({std::move(params), IModelObjectPtr()});
        }
        if (!name.isEmpty()) {
            QStringList badNumbers, markConflicts;
            unroutedConnections.emplace_back(name, UnroutedConnections(table, name, routed, &badNumbers, &markConflicts) + unrecorded);
            badNumberConnections.emplace_back(name, badNumbers);
            markConflictConnections.emplace_back(name, markConflicts);
        }
        // A core's number comes from the harness's records, routed or not: it does not change with
        // the routes there are.
        const QHash<QString, QString> cores = RecordCoreNumbers(table, name);
        for (const Wire& wire : wires) {
            const std::vector<QString>& p = wire.params;
            const IMathCurve3DPtr curve = wire.contour ? wire.contour->GetMathCurve() : IMathCurve3DPtr();
            if (wire.contour && !curve)
                continue;
            const WireEntries entries = ReadWireEntries(p[pathCables]);
            const QString texts[columnCount] = {
                p[pathCordBeginField].isEmpty() ? p[pathBeginField] : p[pathCordBeginField],
                p[pathCordEndField].isEmpty() ? p[pathEndField] : p[pathCordEndField],
                entries.marks,
                CutLengthText(curve ? curve->GetLength(qxLUnM) : 0.0, p[pathMountAllowance], p[pathSagAllowanceMetres],
                              p[pathSagAllowancePercent]),
                p[pathCord],
            };
            listConnencts->SetRowCount(row + 1);
            for (int c = 0; c < columnCount; ++c)
                listConnencts->SetCellText(row, c, texts[c].toStdWString());
            listConnencts->Refresh();
            idCables.push_back(entries.cableId);
            namesignals.push_back(p[pathChain]);
            countCables.push_back(counts.value(entries.cableId, 0));
            const auto core = cores.constFind(p[pathId]);
            numberWire.push_back(core != cores.cend() ? *core : entries.coreNumber);
            cableCores.push_back(core != cores.cend());
            ++row;
        }
    }
    NumberCores(idCables, countCables, numberWire);
}

void CCreateWireTable::CreateWireTable()
{
    if (!doc || !quorixApp || !listConnencts)
        return;
    const QString assembly = QString::fromStdWString(IQuorixDocumentPtr(doc)->GetFilePath());
    const QString target = WireTablePath(assembly);
    if (const TargetProblem problem = WireTableTargetProblem(assembly, target); problem.text) {
        ShowWireTableMessage(problem.text, problem.file);
        return;
    }
    const QString templatePath = ownDir + QStringLiteral("/Pattern.qxs");
    const RegularFileContent pattern = ReadRegularFile(templatePath, maxTemplateBytes);
    if (!pattern.read) {
        ShowWireTableMessage(L"Таблица проводов не создана: нет шаблона «%1»", templatePath);
        return;
    }
    // The new table is made whole under a name of its own beside the target and only then moved
    // over it: whenever the work stops, the target is the earlier table or the complete new one.
    FileBuiltBeside fresh(target);
    if (!fresh.write(pattern.bytes)) {
        ShowWireTableMessage(L"Таблица проводов не создана: нельзя записать файл «%1»", target);
        return;
    }
    const IDocumentsPtr documents = quorixApp->GetDocuments();
    const IQuorixDocumentPtr made = documents ? documents->Open(fresh.path().toStdWString(), false, false) : IQuorixDocumentPtr();
    const bool filled = made && FillWireTable(made);
    const bool saved = filled && made->Save();
    if (made)
        made->Close(qxCloseDiscard);
    if (!saved) {
        ShowWireTableMessage(filled ? L"Таблица проводов не создана: нельзя записать файл «%1»"
                                    : L"Таблица проводов не создана: нельзя открыть файл «%1»",
                             target);
        return;
    }

    // An earlier wire table open in the host is regenerated: its unsaved edits are dropped.
    for (int i = documents->GetCount() - 1; i >= 0; --i)
        if (const IQuorixDocumentPtr open = documents->GetItem(i);
            open && QString::fromStdWString(open->GetFilePath()) == target)
            open->Close(qxCloseDiscard);
    if (!fresh.moveOver()) {
        ShowWireTableMessage(L"Таблица проводов не создана: нельзя записать файл «%1»", target);
        return;
    }
    docSpec = documents->Open(target.toStdWString(), true, false);
    if (!docSpec)
        ShowWireTableMessage(L"Таблица проводов не создана: нельзя открыть файл «%1»", target);
}

bool CCreateWireTable::FillWireTable(const IQuorixDocumentPtr& table)
{
    const ISpecificationDescriptionsPtr descriptions = GetSpecificationDescriptions(table);
    if (!descriptions)
        return false;
    ISpecificationDescriptionPtr description;
    for (int i = 0, n = descriptions->GetCount(); i < n && !description; ++i)
        if (ISpecificationDescriptionPtr d = descriptions->GetItem(i); d && d->GetLayoutLibraryName() == layoutName)
            description = d;
    if (!description) {
        description = descriptions->Add(layoutName, 1, L"");
        if (description)
            description->SetFlag(true);
    }
    const ISpecificationBaseObjectsPtr rows = description ? description->GetBaseObjects() : ISpecificationBaseObjectsPtr();
    if (!rows)
        return false;
    const std::vector<Keyword> keywords = ColumnKeywords();
    KeywordMatches matches;
    const int gridRows = listConnencts->GetRowCount();
    for (int r = 1; r < gridRows; ++r) {
        const auto cell = [this, r](int column) { return QString::fromStdWString(listConnencts->GetCellText(r, column)); };
        const std::size_t i = static_cast<std::size_t>(r);
        // A wire of its own, unless it is a core of a multi-core cable, however many of the cable's
        // cores the harness holds; a wire without a cable id (count 0) shares no cable either.
        const bool oneEntry = i < countCables.size() && countCables[i] < 2 && !(i < cableCores.size() && cableCores[i]);
        RowTexts texts{cell(columnHarness), cell(columnBegin), cell(columnEnd), cell(columnLength),
                       i < namesignals.size() ? namesignals[i] : QString(),
                       oneEntry ? QString() : cell(columnWire),
                       oneEntry ? cell(columnWire) : (i < numberWire.size() ? numberWire[i] : QString())};
        const ISpecificationBaseObjectPtr row = rows->Add(1, 0);
        if (!row)
            return false;
        row->SetFirstOption(1);
        row->SetSecondOption(0);
        WriteColumns(row, keywords, texts, &matches);
        row->Commit();
    }
    return true;
}
