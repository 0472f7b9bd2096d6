#include "frame/ProcessPanel.h"

#include "frame/PropertyPanels.h"
#include "frame/globals.h"

using namespace qxapi;

CProcessPanel::CProcessPanel(const std::wstring& className) : handlerOwner(L"Vivev" + className) {}

CProcessPanel::~CProcessPanel()
{
    // A free-standing panel still open would call handlers that capture this object.
    if (propertyMng)
        CloseFreePanel();
}

bool CProcessPanel::TakeActiveDocument()
{
    if (!quorixApp)
        return false;
    // Events of an earlier run's document are no source of this one's.
    frameSource = {};
    selectionSource = {};
    doc = IQuorixDocument3DPtr(quorixApp->GetActiveDocument());
    if (!doc)
        return false;
    select = doc->GetSelectionManager();
    choose = doc->GetChooseManager();
    return true;
}

bool CProcessPanel::PrepareProcess(const std::wstring& caption, int toolBar)
{
    if (!quorixApp)
        return false;
    processParam = quorixApp->CreateProcessParam();
    if (processParam) {
        processParam->SetToolBar(toolBar);
        processParam->SetOption(0);
        processParam->SetCaption(caption);
    }
    if (!TakeActiveDocument())
        return false;
    process = doc->CreateProcess(qxProcess3DPlacementAndEntity);
    process3D = IProcess3DPtr(process);
    if (process)
        process->SetCaption(caption);
    return processParam && process3D;
}

bool CProcessPanel::PrepareFreePanel(const std::wstring& caption)
{
    if (quorixApp && TakeActiveDocument())
        propertyMng = quorixApp->GetPropertyManager(0);
    if (!propertyMng) {
        m_stop = 1;
        return false;
    }
    propertyMng->SetLayout(pmAlignRight);
    propertyMng->SetCaption(caption);
    propertyMng->SetToolBar(pnEscHelp);
    return true;
}

IQuorixDocument3DPtr CProcessPanel::BeginEditPart(const IPartPtr& part)
{
    return part ? part->BeginEdit(NewOpenDocumentParam()) : IQuorixDocument3DPtr();
}

IPropertyTabsPtr CProcessPanel::PanelTabs() const
{
    if (propertyMng)
        return propertyMng->GetTabs();
    return processParam ? processParam->GetTabs() : IPropertyTabsPtr();
}

IPropertiesManagerEventsPtr CProcessPanel::PanelEvents() const
{
    if (propertyMng)
        return propertyMng->GetEvents();
    return processParam ? processParam->GetEvents() : IPropertiesManagerEventsPtr();
}

IProcess3DEventsPtr CProcessPanel::ProcessEvents() const
{
    return process3D ? process3D->GetEvents() : IProcess3DEventsPtr();
}

IDocumentFrameEventsPtr CProcessPanel::FrameEvents() const
{
    if (!frameSource && doc)
        if (const IDocumentFramePtr frame = doc->GetDocumentFrame())
            frameSource = frame->GetEvents();
    return frameSource;
}

ISelectionManagerEventsPtr CProcessPanel::SelectionEvents() const
{
    if (!selectionSource && select)
        selectionSource = select->GetEvents();
    return selectionSource;
}

void CProcessPanel::RunProcess(const IPropertyTabPtr& tab)
{
    if (process && processParam) {
        TranslatePropertyTab({}, process, processParam, tab);
        process->SetParams(processParam);
        process->Run(1, 1);
    }
    ProcessRunEnded();
    LetGo();
}

void CProcessPanel::ShowFreePanel(const IPropertyTabPtr& tab)
{
    if (!propertyMng)
        return;
    TranslatePropertyTab(propertyMng, {}, {}, tab);
    propertyMng->Show();
    m_stop = 0;
}

void CProcessPanel::Unsubscribe()
{
    if (IProcess3DEventsPtr events = ProcessEvents())
        events->RemoveHandlers(handlerOwner);
    if (IPropertiesManagerEventsPtr events = PanelEvents())
        events->RemoveHandlers(handlerOwner);
    // Only the sources this run took: none is asked of the document here.
    if (frameSource)
        frameSource->RemoveHandlers(handlerOwner);
    if (selectionSource)
        selectionSource->RemoveHandlers(handlerOwner);
}

void CProcessPanel::LetGo()
{
    frameSource = {};
    selectionSource = {};
    process3D = {};
    process = {};
    choose = {};
    select = {};
    doc = {};
}

void CProcessPanel::EndProcess()
{
    Unsubscribe();
    if (choose)
        choose->UnchooseAll();
    if (select)
        select->UnselectAll();
    if (process)
        process->Stop();
}

void CProcessPanel::ClearPicked()
{
    if (!doc)
        return;
    if (IChooseManagerPtr highlight = doc->GetChooseManager())
        highlight->UnchooseAll();
    select = doc->GetSelectionManager();
    if (select)
        select->UnselectAll();
    if (IChooseManagerPtr highlight = doc->GetChooseManager())
        highlight->UnchooseAll();
}

void CProcessPanel::CloseFreePanel()
{
    if (m_stop == 1 && !propertyMng)
        return;
    Unsubscribe();
    if (doc) {
        if (IChooseManagerPtr highlight = doc->GetChooseManager())
            highlight->UnchooseAll();
        if (ISelectionManagerPtr selection = doc->GetSelectionManager())
            selection->UnselectAll();
    }
    if (propertyMng) {
        if (IPropertyTabsPtr tabs = propertyMng->GetTabs())
            tabs->RemoveTab(0);
        propertyMng->Hide();
        propertyMng->Close();
        propertyMng = {};
    }
    LetGo();
    m_stop = 1;
}
