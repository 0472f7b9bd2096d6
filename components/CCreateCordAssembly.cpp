#include "components/CCreateCordAssembly.h"

#include "components/DesignationCarriers.h"

#include "components/HarnessSubassembly.h"
#include "components/SetAsCord.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "journal/storages.h"

#include <QFileDialog>

#include <utility>

using namespace qxapi;

namespace {

const wchar_t* const cordAssemblyCaption = L"Создать подсборку жгута";

} // namespace

CCreateCordAssembly::CCreateCordAssembly(CordAssemblyTexts preset)
    : CProcessPanel(L"CCreateCordAssembly"), result{{}, std::move(preset)}
{
}

CCreateCordAssembly::~CCreateCordAssembly() = default;

void CCreateCordAssembly::CreatePanel()
{
    if (!PrepareProcess(cordAssemblyCaption, pnEscHelp))
        return;
    const IPropertyTabsPtr tabs = PanelTabs();
    const IPropertyTabPtr tab = tabs ? tabs->AddTab(cordAssemblyCaption) : IPropertyTabPtr();
    pControls = tab ? tab->GetControls() : IPropertyControlsPtr();
    if (!pControls)
        return;

    refCord = AddControl<IPropertyEdit>(pControls, qxControlEditStr, L"БЦО Жгута", refdesId);
    markCord = AddControl<IPropertyEdit>(pControls, qxControlEditStr, L"Обозначение", markId);
    nameCord = AddControl<IPropertyEdit>(pControls, qxControlEditStr, L"Наименование", nameId);
    // A designation given by the caller fixes the harness; its other texts are then fixed when given.
    const CordAssemblyTexts& given = result.texts;
    if (!given.refdes.isEmpty() && refCord && markCord && nameCord) {
        refCord->SetText(given.refdes.toStdWString());
        refCord->SetReadOnly(true);
        nameCord->SetText(given.name.toStdWString());
        nameCord->SetReadOnly(!given.name.isEmpty());
        markCord->SetText(given.mark.toStdWString());
        markCord->SetReadOnly(!given.mark.isEmpty());
    }

    checkCopy = AddControl<IPropertyCheckBox>(pControls, qxControlCheckBox, L"Копировать состав жгута", copyId);
    if (checkCopy)
        checkCopy->SetChecked(false);
    fromCord = AddControl<IPropertyList>(pControls, qxControlListStr, L"", sourceId);
    partCords = GetCords(QString(), nullptr);
    if (fromCord) {
        fromCord->SetReadOnly(true);
        for (const auto& cord : partCords)
            fromCord->AddItem(cord.second.toStdWString());
        if (fromCord->GetCount() > 0) {
            fromCord->SetListOption(1);
            fromCord->SetCurrent(0);
        }
    }
    butCreateCordAssembly = AddControl<IPropertyTextButton>(pControls, qxControlTextButton, cordAssemblyCaption, createButtonId);
    tab->SetVisible(true);
    m_parent = quorixApp ? quorixApp->GetActiveDocument().get() : nullptr;

    SubscribeCallbacks(this);
    RunProcess(tab);
}

bool CCreateCordAssembly::SelectPart(const IQuorixAPIObjectPtr&) { return true; }

bool CCreateCordAssembly::OnEndProcess()
{
    EndProcess();
    return true;
}

bool CCreateCordAssembly::OnStopProcess() { return true; }

bool CCreateCordAssembly::ExecuteCommand(int) { return true; }

bool CCreateCordAssembly::SelectObjects(const IQuorixAPIObjectPtr& object) { return static_cast<bool>(object); }

void CCreateCordAssembly::ChangeControlValue(const IPropertyControlPtr& control)
{
    if (control)
        control->GetId();
}

bool CCreateCordAssembly::ControlCommand(const IPropertyControlPtr& control, int)
{
    if (!control || control->GetId() != createButtonId)
        return false;
    CreateCordAssembly();
    if (doc)
        doc->Activate();
    return false;
}

bool CCreateCordAssembly::ButtonClick(int) { return true; }

void CCreateCordAssembly::CheckItemControl(const IPropertyControlPtr&, int, bool) {}

bool CCreateCordAssembly::CreateCordAssembly()
{
    if (!nameCord || !markCord || !refCord || !doc)
        return false;
    CordAssemblyTexts& texts = result.texts;
    texts.name = QString::fromStdWString(nameCord->GetText());
    texts.mark = QString::fromStdWString(markCord->GetText());
    texts.refdes = QString::fromStdWString(refCord->GetText());
    if (const QString problem = HarnessTextsProblem(texts.name, texts.mark, texts.refdes); !problem.isEmpty()) {
        ShowHarnessError(problem);
        return false;
    }
    // A new harness of a designation another element carries (listed, or in the model) would be
    // found where the other is looked for: the panel stays open to type another.
    {
        DesignationCarriers carriers = DesignationCarriers::OfModel(doc->GetTopPart());
        carriers.addListRows(GetStoragesData(doc, ElementListStorage()));
        const DesignatedElement harness{PartKind::Harness, {}, {}, {}, nullptr, true, -1, texts.name, {}};
        if (const DesignatedElement* other = OtherCarrier(carriers, texts.refdes, harness)) {
            ShowHarnessError(DuplicateDesignationText(texts.refdes, harness, *other));
            return false;
        }
    }

    const QString documentPath = QString::fromStdWString(IQuorixDocumentPtr(doc)->GetFilePath());
    const QString fileName =
        QFileDialog::getSaveFileName(nullptr, translateTextToQString(L"Сохранить файл"),
                                     HarnessDefaultPath(documentPath, texts.mark, texts.name), "(*.qxa)");
    if (fileName.isEmpty() || fileName == "*.qxa")
        return false;

    // The source of a copy, and the file, are settled while the panel is still open to choose again.
    IPartPtr source;
    QString sourceFile;
    if (checkCopy && checkCopy->IsChecked()) {
        const QString sourceName = fromCord ? QString::fromStdWString(fromCord->GetCurrentText()) : QString();
        partCords = GetCords(sourceName, nullptr);
        if (sourceName.isEmpty() || partCords.empty() || partCords.front().second.isEmpty()) {
            ShowHarnessError(QStringLiteral("В сборке нет жгута для копирования"));
            return false;
        }
        source = partCords.front().first;
        sourceFile = QString::fromStdWString(source->GetSourceFileName());
    }
    if (const QString problem = HarnessTargetProblem(fileName, sourceFile); !problem.isEmpty()) {
        ShowHarnessError(problem);
        return false;
    }

    OnEndProcess();
    const IPartPtr partNew = MakeHarnessSubassembly(doc, fileName, texts.refdes, texts.name, texts.mark, source);
    if (!partNew) {
        result.notMade = fileName;
        return false;
    }
    result.createdCord = partNew;
    return true;
}
