// The library's subscribers to the host's application and document events. They keep the
// library's open windows in step with the document the user works in, refuse to let a document
// close while such a window is open, and pass selection changes to the information window.
#pragma once

#include <qxapi/qxapi.h>

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

#include <string>
#include <vector>

class QWidget;

// Subscribes to the application when built with the host known, and renews the document
// subscriber for the active document. Handlers keep no state in the object, so a temporary does.
class CAdviseAppEvent {
public:
    CAdviseAppEvent();
    virtual ~CAdviseAppEvent() = default;
    CAdviseAppEvent(const CAdviseAppEvent&) = default;
    // Takes over the owner name only; the subscriptions stay where they were made.
    CAdviseAppEvent& operator=(const CAdviseAppEvent& other);

    void ApplicationDestroyHandler();
    bool BeginOpenDocumentHandler(std::wstring& path);
    void OpenDocumentHandler(const qxapi::IQuorixDocumentPtr& document);
    // Selection changed: the information window reports on the first object; every library window
    // comes to the front.
    static void ViewParams(const std::vector<qxapi::IQuorixAPIObjectPtr>& objects);

    // The open information window; empties itself when the window is destroyed.
    static QPointer<QDialog> m_dialog;
    // Registers the open information window (none: forgets it).
    static void setDialog(QDialog* dialog);

private:
    std::wstring handlerOwner;
};

// Subscribes to the active 3D document when it is shown to the user. Each handler works on the
// document it was registered on.
class CAdviseDocEvents {
public:
    CAdviseDocEvents();
    CAdviseDocEvents(const CAdviseDocEvents&) = delete;
    CAdviseDocEvents& operator=(const CAdviseDocEvents&) = delete;
    CAdviseDocEvents(CAdviseDocEvents&&) noexcept = default;
    CAdviseDocEvents& operator=(CAdviseDocEvents&&) noexcept = default;

    bool DocumentActivate();
    void DocumentDeactivate();
    bool BeginDocumentClose(const qxapi::IQuorixDocument3DPtr& document);
    bool DocumentClose(const qxapi::IQuorixDocument3DPtr& document);
    bool RebuildDocument();
    void ObjectSlection(const std::vector<qxapi::IQuorixAPIObjectPtr>& objects);
    bool BeginEditObject(int objectType, const qxapi::IModelObjectPtr& object);
    void EndEditObject(int objectType);
    void UpdateObject(const qxapi::IModelObjectPtr& object);
    // Lets go of the selection manager of the document subscribed to (the library is unloading).
    void LetGoSelection() { select = nullptr; }

private:
    void FindAssemblyOfHarness(const QString& harnessFile);

    std::wstring handlerOwner;
    qxapi::ISelectionManagerPtr select;
};

// Closes, discarding, a document the library opened only to read it (the file the user chose found
// to be no unfolding): no user closed it, so the assembly that shows its harness refreshes nothing
// from it and no closing panel runs. False when the host kept it open.
bool CloseDocumentOpenedToRead(const qxapi::IQuorixDocumentPtr& document);

// How many closed harnesses' copies in their assemblies the host refused to refresh so far.
int HarnessRefreshesRefused();

// The library's open windows: top-level widgets whose title is listed in titlesDialog, in order.
QList<QWidget*> findWindowByTitle();

// Removes every handler the subscribers registered, on every document, ends the model-event
// delivery and lets go of the event objects (the library is about to be unloaded).
void UnsubscribeHostEvents();

// The subscribers and the event objects they hold (built when the library is loaded).
extern CAdviseAppEvent adviseAppEvent;
extern qxapi::IApplicationEventsPtr appEvents;
extern qxapi::IQuorixDocumentEventsPtr eventsDoc;
extern qxapi::IQuorixDocument3DEventsPtr eventsDoc3D;
extern qxapi::IModelObjectEventsPtr eventsModels;
extern qxapi::ISelectionManagerEventsPtr eventsSelection;
// The document most recently opened.
extern qxapi::IQuorixDocumentPtr documentNew;
extern CAdviseDocEvents adviseDocEvents;
// The assembly that holds the harness whose document is closing.
extern qxapi::IQuorixDocument3DPtr docAssembly;
// The name of the harness whose document is closing; "" otherwise.
extern QString RefDesCord;
