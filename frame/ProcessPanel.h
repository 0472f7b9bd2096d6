// What every panel process of the library shares: the panel (a modal process's parameters or the
// application's free-standing panel), its controls, the owner name its handlers live under, and
// the end sequence that takes them all away again.
#pragma once

#include <qxapi/qxapi.h>

#include <atomic>
#include <string>

class CProcessPanel {
public:
    virtual ~CProcessPanel();
    CProcessPanel(const CProcessPanel&) = delete;
    CProcessPanel& operator=(const CProcessPanel&) = delete;

    // The active 3D document with its selection and highlighting, as a run takes them; false when
    // there is none (or no application object). A caller that answers a callback outside a run
    // takes them so.
    bool TakeActiveDocument();
    // The document of the run, empty once the run has let go of it; its highlighting.
    const qxapi::IQuorixDocument3DPtr& Document() const { return doc; }
    const qxapi::IChooseManagerPtr& Highlighting() const { return choose; }
    // Whether a modal process was made to run.
    bool HasProcess() const { return static_cast<bool>(process); }
    // A free-standing panel's state: 0 while open, 1 once ended or never started; a caller waits on
    // it with waitForStopFlag.
    const std::atomic<int>& StopFlag() const { return m_stop; }

protected:
    explicit CProcessPanel(const std::wstring& className);

    // "Vivev" followed by the class name: ending one process never unhooks another one's handlers.
    const std::wstring handlerOwner;

    // The document the process works in and its selection and highlighting.
    qxapi::IQuorixDocument3DPtr doc;
    qxapi::ISelectionManagerPtr select;
    qxapi::IChooseManagerPtr choose;

    // A modal process: its parameters (the panel) and the process in both of its forms.
    qxapi::IProcessParamPtr processParam;
    qxapi::IProcessPtr process;
    qxapi::IProcess3DPtr process3D;

    // A free-standing panel.
    qxapi::IPropertyManagerPtr propertyMng;

    // 0 while a free-standing panel is open, 1 once it has ended or could not start; a caller waits
    // on it with waitForStopFlag.
    std::atomic<int> m_stop{0};

    // Process parameters with the tool bar (SpecPropertyToolBarEnum), option 0 and the caption, the
    // active 3D document, and a new pick process in it with the same caption. False when any of it
    // is missing; the process is then not to be run.
    bool PrepareProcess(const std::wstring& caption, int toolBar);
    // The application's free-standing panel, on the right, with the caption and the Esc/Help tool
    // bar, over the active 3D document. False (and m_stop = 1) when any of it is missing.
    bool PrepareFreePanel(const std::wstring& caption);

    // The tabs and panel events of whichever panel was prepared.
    qxapi::IPropertyTabsPtr PanelTabs() const;
    qxapi::IPropertiesManagerEventsPtr PanelEvents() const;
    qxapi::IProcess3DEventsPtr ProcessEvents() const;
    // The document's frame and selection events, taken once per run and held until LetGo, so that
    // taking the handlers away never has to ask a document that may have closed meanwhile.
    qxapi::IDocumentFrameEventsPtr FrameEvents() const;
    qxapi::ISelectionManagerEventsPtr SelectionEvents() const;

    // A control of the kind (ControlTypeEnum) with its caption (none when empty) and id, held as
    // interface I; the handle is empty when the host refuses that interface.
    template <class I>
    qxapi::SmartPtr<I> AddControl(const qxapi::IPropertyControlsPtr& controls, int kind, const std::wstring& caption,
                                  int id)
    {
        if (!controls)
            return {};
        qxapi::IPropertyControlPtr control = controls->AddControl(kind);
        if (!control)
            return {};
        if (!caption.empty())
            control->SetCaption(caption);
        control->SetId(id);
        return qxapi::SmartPtr<I>(control);
    }

    // Hooks the events of the prepared process and panel, under this owner, to the callbacks of
    // the same names on the process object p.
    template <class P>
    void SubscribeCallbacks(P* p)
    {
        using qxapi::IPropertyControlPtr;
        using qxapi::IQuorixAPIObjectPtr;
        if (qxapi::IProcess3DEventsPtr events = ProcessEvents()) {
            events->AddEndHandler(handlerOwner, [p] { return p->OnEndProcess(); });
            events->AddStopHandler(handlerOwner, [p] { return p->OnStopProcess(); });
            events->AddPrePickHandler(handlerOwner, [p](const IQuorixAPIObjectPtr& o) { return p->SelectPart(o); });
            events->AddCommandHandler(handlerOwner, [p](int command) { return p->ExecuteCommand(command); });
            events->AddObjectPickedHandler(handlerOwner,
                                           [p](const IQuorixAPIObjectPtr& o) { return p->SelectObjects(o); });
        }
        SubscribePanelCallbacks(p);
    }
    // Hooks the panel's events alone, under this owner, to the callbacks of the same names on p.
    template <class P>
    void SubscribePanelCallbacks(P* p)
    {
        using qxapi::IPropertyControlPtr;
        if (qxapi::IPropertiesManagerEventsPtr panel = PanelEvents()) {
            panel->AddButtonClickHandler(handlerOwner, [p](int button) { return p->ButtonClick(button); });
            panel->AddValueChangedHandler(handlerOwner, [p](const IPropertyControlPtr& c) { p->ChangeControlValue(c); });
            panel->AddControlCommandHandler(handlerOwner,
                                            [p](const IPropertyControlPtr& c, int code) { p->ControlCommand(c, code); });
            panel->AddCheckItemHandler(handlerOwner,
                                       [p](const IPropertyControlPtr& c, int k, bool on) { p->CheckItemControl(c, k, on); });
        }
    }
    // Hooks the paint and mouse events of the document's frame, under this owner, to the callbacks
    // of the same names on p; Unsubscribe takes them away with the rest.
    template <class P>
    void SubscribeFrameCallbacks(P* p)
    {
        using qxapi::IOpenGLObjectPtr;
        using qxapi::IPressedKeysPtr;
        qxapi::IDocumentFrameEventsPtr frame = FrameEvents();
        if (!frame)
            return;
        frame->AddBeginPaintHandler(handlerOwner, [p](unsigned int n, const IOpenGLObjectPtr& gl) { return p->OnBeginPaintGl(n, gl); });
        frame->AddEndPaintHandler(handlerOwner, [p](unsigned int n, const IOpenGLObjectPtr& gl) { p->OnClosePaintGl(n, gl); });
        frame->AddMouseMoveHandler(handlerOwner,
                                   [p](const IPressedKeysPtr& keys, int x, int y) { return p->OnMouseMoveHandler(keys, x, y); });
        frame->AddMouseDownHandler(handlerOwner,
                                   [p](const IPressedKeysPtr& keys, int x, int y) { return p->OnMouseDownHandler(keys, x, y); });
    }
    // Opens the part for editing in place; the document when it could be opened.
    static qxapi::IQuorixDocument3DPtr BeginEditPart(const qxapi::IPartPtr& part);
    // Translates the panel's texts, binds the parameters and runs the process modally; returns
    // when it has ended, ProcessRunEnded has run and the object has let go of the document.
    void RunProcess(const qxapi::IPropertyTabPtr& tab);
    // What a process still does with its document once its modal run has returned.
    virtual void ProcessRunEnded() {}
    // Translates the free-standing panel's texts, shows it and marks it open (m_stop = 0).
    void ShowFreePanel(const qxapi::IPropertyTabPtr& tab);

    // Removes this owner's handlers from every event source the object may have subscribed to.
    void Unsubscribe();
    // The end of a modal process: handlers, highlighting, selection, then the stop. May run twice.
    void EndProcess();
    // The highlighting cleared, the selection manager taken afresh and the selection cleared, then
    // the highlighting cleared once more, as a process leaves the document when it ends.
    void ClearPicked();
    // The end of a free-standing panel: handlers, highlighting, selection, the panel closed, m_stop
    // = 1, and the document let go. May run twice.
    void CloseFreePanel();
    // Lets go of the document and of everything taken from it (selection, highlighting, frame
    // events, the process), calling nothing on them: once a run is over the document may close,
    // and an object that outlives it (the library's long-lived ones) must not reach into it.
    void LetGo();

private:
    mutable qxapi::IDocumentFrameEventsPtr frameSource;
    mutable qxapi::ISelectionManagerEventsPtr selectionSource;
};
