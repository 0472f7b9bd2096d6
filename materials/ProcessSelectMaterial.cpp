#include "materials/ProcessSelectMaterial.h"

#include "frame/CatalogueReaders.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/MaterialNumbers.h"
#include "journal/Journal.h"
#include "frame/MaterialTube.h"
#include "frame/PropertyPanels.h"
#include "frame/ReferenceTableFiles.h"
#include "frame/Separators.h"
#include "frame/Vivev.h"
#include "journal/attributes.h"
#include "frame/funcAppConfig.h"
#include "frame/globals.h"
#include "frame/pickedobjects.h"
#include "materials/MaterialMeasure.h"

#include <QDialog>

#include <algorithm>
#include <optional>

using namespace qxapi;

namespace {

const std::wstring selectMaterialCaption = L"Выбор материалов";
// Display mode of the document while segments are picked.
constexpr int selectMaterialDrawMode = 0;

void showSelectMaterialControl(const IPropertyControlPtr& control, bool shown)
{
    if (control)
        control->SetVisible(shown);
}

// A row of the materials table or the catalogue with its eight fields, however many it came with.
MaterialRow tableRow(MaterialRow row)
{
    row.beyond.clear();
    row.fieldCount = materialRowSize;
    return row;
}

} // namespace

CProcessSelectMaterial::CProcessSelectMaterial(const MaterialPickInput& input)
    : CProcessPanel(L"CProcessSelectMaterial"), partCord(input.harness), maxIdMaterial(input.largestId)
{
}

CProcessSelectMaterial::~CProcessSelectMaterial() = default;

QString CProcessSelectMaterial::EditText(const IPropertyEditPtr& edit)
{
    return edit ? QString::fromStdWString(edit->GetText()) : QString();
}

void CProcessSelectMaterial::SetEditText(const IPropertyEditPtr& edit, const QString& text)
{
    if (edit)
        edit->SetText(text.toStdWString());
}

int CProcessSelectMaterial::CurrentIndex(const IPropertyListPtr& list)
{
    return list ? list->IndexOf(list->GetCurrentText()) : -1;
}

void CProcessSelectMaterial::CreatePanel()
{
    if (!partCord || !PrepareProcess(selectMaterialCaption, pnEnter))
        return;
    drawMode = doc->GetDrawMode();
    const IPropertyTabsPtr tabs = PanelTabs();
    const IPropertyTabPtr tab = tabs ? tabs->AddTab(selectMaterialCaption) : IPropertyTabPtr();
    pControls = tab ? tab->GetControls() : IPropertyControlsPtr();
    if (!pControls)
        return;
    processParam->Prepare();
    processParam->SetHint((translateTextToQString(L"Внимание") + u'\n' + translateTextToQString(L"Значение длины вводить в М") +
                           u'\n' + translateTextToQString(L"Значение площади вводить в КВ.М") + u'\n' +
                           translateTextToQString(L"Значение массы вводить в КГ"))
                              .toStdWString());

    auto edit = [this](const std::wstring& caption, int id) {
        const IPropertyEditPtr box = AddControl<IPropertyEdit>(pControls, qxControlEditStr, caption, id);
        if (box) {
            box->SetEditOption(1);
            box->SetVisible(false);
        }
        return box;
    };
    auto list = [this](const std::wstring& caption, int id, const std::vector<std::wstring>& items, bool shown) {
        const IPropertyListPtr box = AddControl<IPropertyList>(pControls, qxControlListStr, caption, id);
        if (box) {
            box->SetListOption(1);
            box->AddItems(items);
            box->SetCurrent(0);
            box->SetVisible(shown);
        }
        return box;
    };
    butFromModel = AddControl<IPropertyCheckBox>(pControls, qxControlCheckBox, L"Подобрать по модели", idFromModel);
    if (butFromModel)
        butFromModel->SetChecked(false);
    diametrBox = edit(L"Диаметр, мм", idDiameter);
    listParams = list(L"Параметр", idParameter, {L"Длина", L"Площадь"}, false);
    lengthBox = edit(L"Длина, м", idLength);
    squareBox = edit(L"Площадь, кв. м", idArea);
    spinBox = AddControl<IPropertySpinEdit>(pControls, qxControlSpinEdit, L"Количество слоев", idLayers);
    if (spinBox) {
        spinBox->SetRange(1.0, 1000.0);
        spinBox->SetValue(1);
        spinBox->SetVisible(false);
    }
    butInModel = AddControl<IPropertyCheckBox>(pControls, qxControlCheckBox, L"Отобразить в модели", idInModel);
    if (butInModel) {
        butInModel->SetChecked(false);
        butInModel->SetVisible(false);
    }
    colorBox = AddControl<IPropertyColor>(pControls, qxControlColor, L"Цвет", idColour);
    if (colorBox) {
        colorBox->SetColorOption(0);
        colorBox->SetVisible(false);
    }
    listSource = list(L"Источник", idSource, {L"Текстовый файл", L"Избранное", L"Справочник"}, true);
    buttonSelectMaterial = AddControl<IPropertyTextButton>(pControls, qxControlTextButton, L"Выбрать", idSelect);
    gridMaterials = AddControl<IPropertyGrid>(pControls, qxControlGrid, {}, idGrid);
    if (gridMaterials) {
        gridMaterials->SetColumnCount(4);
        gridMaterials->SetRowCount(2);
        gridMaterials->SetGridOptions(1, 1);
        const wchar_t* titles[] = {L"Наименование", L"Значение", L"Количество", L"Ед. изм."};
        for (int c = 0; c < 4; ++c)
            gridMaterials->SetCellText(0, c, titles[c]);
        gridMaterials->Refresh();
    }
    buttonClose = AddControl<IPropertyTextButton>(pControls, qxControlTextButton, L"Завершить", idFinish);
    // Created for the panel's layout only; never shown.
    noteBox1 = edit({}, qxNoControlId);
    noteBox2 = edit({}, qxNoControlId);
    noteBox3 = edit({}, qxNoControlId);
    tab->SetVisible(true);

    SubscribeCallbacks(this);
    RunProcess(tab);
}

bool CProcessSelectMaterial::OnEndProcess()
{
    Unsubscribe();
    if (choose)
        choose->UnchooseAll();
    if (doc) {
        select = doc->GetSelectionManager();
        if (select)
            select->UnselectAll();
    }
    if (choose)
        choose->UnchooseAll();
    // The edit that measuring opened is closed once, whichever way the process ends.
    if (partEdited && partCord)
        partCord->EndEdit(true);
    partEdited = false;
    measuring = false;
    if (process)
        process->Stop();
    if (doc)
        doc->SetDrawMode(drawMode);
    // Only "Завершить" (or Enter) hands materials back: any other ending takes back what this run
    // drew, so that no tube is left with an id that no material carries.
    if (!completed) {
        // Tubes the host keeps are named: their ids are no material's.
        Journal journal;
        (void)DeleteMaterialTubes(partCord, added.ids); // what the host keeps is told
        journal.commit();
        added.materials.clear();
        added.ids.clear();
        modelMeasures.clear();
    }
    return true;
}

bool CProcessSelectMaterial::OnStopProcess() { return OnEndProcess(); }

bool CProcessSelectMaterial::ButtonClick(int button)
{
    if (button == pbEnter)
        FinishSelection();
    else if (button == pbEsc)
        OnEndProcess();
    return true;
}

void CProcessSelectMaterial::ShowParameterControls()
{
    const bool length = CurrentIndex(listParams) == 0;
    showSelectMaterialControl(lengthBox, length);
    showSelectMaterialControl(squareBox, !length);
    showSelectMaterialControl(spinBox, !length);
}

void CProcessSelectMaterial::SetMeasuring(bool on)
{
    for (const IPropertyControlPtr& control : {IPropertyControlPtr(diametrBox), IPropertyControlPtr(listParams),
                                               IPropertyControlPtr(lengthBox), IPropertyControlPtr(squareBox),
                                               IPropertyControlPtr(spinBox), IPropertyControlPtr(butInModel)})
        showSelectMaterialControl(control, on);
    showSelectMaterialControl(colorBox, on && IsPanelBoxChecked(butInModel));
    if (on) {
        ShowParameterControls();
        if (measuring)
            return;
        if (!partEdited && partCord) {
            // A harness the host does not open for editing is not measured in: nothing of it
            // changes, the box is cleared again, and the user is told.
            if (!BeginEditPart(partCord)) {
                if (butFromModel)
                    butFromModel->SetChecked(false);
                ShowNotWritten(IQuorixDocumentPtr(doc), partCord);
                return;
            }
            partEdited = true;
        }
        measuring = true;
        // Segments are picked, not the contours over them.
        HiddenModels(partCord, {qx3d_Contour3D}, true);
        HiddenModels(partCord, {qx3d_spline}, false);
        if (select)
            select->UnselectAll();
        if (doc) {
            drawMode = doc->GetDrawMode();
            doc->SetDrawMode(selectMaterialDrawMode);
        }
        return;
    }
    if (!measuring)
        return;
    measuring = false;
    if (partEdited && partCord)
        partCord->EndEdit(true);
    partEdited = false;
    if (doc)
        doc->SetDrawMode(drawMode);
}

void CProcessSelectMaterial::ChangeControlValue(const IPropertyControlPtr& control)
{
    switch (control ? control->GetId() : qxNoControlId) {
    case idFromModel:
        SetMeasuring(IsPanelBoxChecked(butFromModel));
        break;
    case idParameter:
        ShowParameterControls();
        break;
    case idInModel:
        if (selectedEdges.empty() && butInModel)
            butInModel->SetChecked(false);
        showSelectMaterialControl(colorBox, IsPanelBoxChecked(butInModel));
        break;
    default:
        break;
    }
}

bool CProcessSelectMaterial::ControlCommand(const IPropertyControlPtr& control, int)
{
    switch (control ? control->GetId() : qxNoControlId) {
    case idSelect:
        SelectMaterial();
        break;
    case idFinish:
        FinishSelection();
        break;
    default:
        break;
    }
    return false;
}

void CProcessSelectMaterial::SelectMaterial()
{
    const bool byLength = CurrentIndex(listParams) == 0;
    const QString filter = IsPanelBoxChecked(butFromModel) && byLength ? EditText(diametrBox) : QString();
    std::optional<MaterialRow> chosen;
    switch (CurrentIndex(listSource)) {
    case 0:
        chosen = GetMaterialFromTextFile(false, filter);
        break;
    case 1:
        chosen = GetMaterialFromTextFile(true, filter);
        break;
    case 2:
        chosen = GetMaterialFromLibrary(QString());
        break;
    default:
        break;
    }
    if (chosen) {
        MaterialPick material{.row = tableRow(*chosen)};
        // A '$' would split the stored material: the tube and the material both get its look-alike.
        for (QString MaterialRow::* field : materialRowFields)
            material.row.*field = ReplaceSeparators(material.row.*field, materialSeparators);
        const QString value = byLength ? EditText(lengthBox)
                                       : QuantityText(MaterialNumber(EditText(squareBox)) * (spinBox ? spinBox->GetValue() : 1.0));
        // Only a length measured and left as measured, with a tube along each measured segment to
        // show where, can be measured again when the curves change.
        const bool measured = byLength && IsPanelBoxChecked(butFromModel) && !measuredLength.isEmpty() && value == measuredLength;
        ++maxIdMaterial;
        int tubes = 0;
        if (IsPanelBoxChecked(butInModel)) {
            const QString diameter = EditText(diametrBox);
            double rmin = MaterialNumber(diameter) * 0.5;
            // A material without an outer size is drawn as a thin skin over the bundle; the record
            // keeps the size it came with.
            QString outer = material.row.outerSize;
            if (MaterialNumber(outer) < 0.01) {
                outer = diameter;
                rmin -= 0.01;
            }
            // A material shown only in part would be stored as if it were shown: none is added, and
            // the panel keeps the picks and values for another try. The tubes are the harness
            // file's: it is named, with any tube the host keeps. The material itself reaches the
            // harness part's tables only at the composition's OK, which this writes nothing of.
            Journal journal;
            if (!CreateMaterialTube(partCord, selectedEdges, material.row.name, std::max(rmin, 0.0), MaterialNumber(outer) * 0.5,
                                    colorBox ? static_cast<long>(colorBox->GetColor()) : 0L, &tubes)) {
                --maxIdMaterial;
                journal.fail(journal.refused() ? QString() : NotWrittenMessage(ModelDocumentName(IQuorixDocumentPtr(doc), partCord)));
                return;
            }
            journal.commit();
        }
        if (gridMaterials) {
            const int row = gridMaterials->GetRowCount() - 1;
            gridMaterials->SetCellText(row, 0, material.row.name.toStdWString());
            gridMaterials->SetCellText(row, 1, value.toStdWString());
            gridMaterials->SetCellText(row, 2, L"1");
            gridMaterials->SetCellText(row, 3, material.row.unit.toStdWString());
            gridMaterials->SetRowCount(row + 2);
            gridMaterials->Refresh();
        }
        added.materials.push_back(material);
        added.ids.push_back(QString::number(maxIdMaterial));
        const bool traced = tubes > 0 && tubes == static_cast<int>(selectedEdges.size());
        modelMeasures.push_back(measured && traced ? ModelMeasureMark(value) : QString());
    }
    if (select)
        select->UnselectAll();
    SetEditText(lengthBox, {});
    SetEditText(squareBox, {});
    SetEditText(diametrBox, {});
    if (spinBox)
        spinBox->SetValue(1);
    selectedEdges.clear();
    measuredLength.clear();
}

void CProcessSelectMaterial::FinishSelection()
{
    SetEditText(lengthBox, {});
    SetEditText(squareBox, {});
    SetEditText(diametrBox, {});
    const int rows = gridMaterials ? gridMaterials->GetRowCount() : 0;
    for (int i = 1; i <= rows - 2 && i - 1 < static_cast<int>(added.materials.size()); ++i) {
        const std::size_t k = static_cast<std::size_t>(i - 1);
        MaterialPick& material = added.materials[k];
        material.value = QString::fromStdWString(gridMaterials->GetCellText(i, 1));
        material.count = QString::fromStdWString(gridMaterials->GetCellText(i, 2));
        material.row.unit = QString::fromStdWString(gridMaterials->GetCellText(i, 3));
        material.id = k < added.ids.size() ? added.ids[k] : QString();
        material.measure = k < modelMeasures.size() ? modelMeasures[k] : QString();
    }
    completed = true;
    OnEndProcess();
}

std::optional<MaterialRow> CProcessSelectMaterial::GetMaterialFromTextFile(bool fromSelect, QString sFilterSearch)
{
    if (quorixApp)
        quorixApp->SetInterfaceEnabled(false);
    const ReferencePick picked =
        PickFromReferenceTable({ReferenceTable::HarnessMaterials, nullptr, settingsDir, fromSelect, sFilterSearch});
    std::optional<MaterialRow> result;
    if (picked.accepted && !picked.row.isEmpty())
        result = tableRow(ParseMaterialRow(picked.row));
    // The favourites keep the stored fields; the name is made from mark and document when read.
    if (!fromSelect && result && !settingsDir.isEmpty())
        AddPickToFavourites(settingsDir + u'/' + QLatin1String(materialsFavouritesFileName), StoredMaterialFields(*result));
    if (quorixApp)
        quorixApp->SetInterfaceEnabled(true);
    return result;
}

Written CProcessSelectMaterial::CreateMaterialTube(IPartPtr part, std::vector<ISpline3DPtr> pathObject, QString name, double rmin,
                                                   double rmax, long color, int* laid)
{
    return BuildMaterialTubes(part, pathObject, name, rmin, rmax, color, maxIdMaterial, laid);
}

bool CProcessSelectMaterial::SelectObjects(const IQuorixAPIObjectPtr& picked)
{
    if (!picked)
        return true;
    IQuorixAPIObjectPtr object = picked;
    if (object->GetAPIObjectType() == qxObjectVertex) {
        if (const IVertexPtr vertex = IVertexPtr(object)) {
            double x = 0, y = 0, z = 0;
            vertex->GetPoint(x, y, z);
            if (const IModelObjectPtr spline = SplineAtPoint(partCord, x, y, z))
                object = ApiObject(spline);
        }
    }
    if (object->GetAPIObjectType() == qxObjectSpline3D && IsPanelBoxChecked(butFromModel) && select) {
        if (select->IsSelected(object))
            select->Unselect({object});
        else
            select->Select({object});
        MeasureSelection();
    }
    if (selectedEdges.empty() && butInModel)
        butInModel->SetChecked(false);
    return true;
}

void CProcessSelectMaterial::MeasureSelection()
{
    const double kd = static_cast<double>(dataConfig.value(cfgKd).toFloat());
    auto keep = [](double d, double inForce) {
        if (!quorixApp)
            return true;
        const QString text = translateTextToQString(L"Диаметр указанного участка ") + MeasuredText(d) + QStringLiteral(" > ") +
                             MeasuredText(inForce) + u' ' + translateTextToQString(L"Оставить меньшее значение?");
        return quorixApp->MessageBox(text.toStdWString(), captionMessage.toStdWString(), qxMessageInformation, qxButtonSetYesNo,
                                     1) == qxAnswerYes;
    };
    const SegmentsMeasure m = MeasureSegments(select->GetSelectedObjects(), EditText(diametrBox), kd, keep);
    if (!m.detached.empty())
        select->Unselect(m.detached);
    selectedEdges = m.edges;
    if (!m.edges.empty()) {
        measuredLength = MeasuredText(m.length / 1000.0);
        SetEditText(lengthBox, measuredLength);
        SetEditText(squareBox, MeasuredText(m.area));
        SetEditText(diametrBox, MeasuredText(m.diameter));
    }
}
