#include "frame/AdviseAppEvent.h"
#include "frame/Vivev.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "journal/attributes.h"
#include "frame/globals.h"
#include "frame/partsearch.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

using namespace qxapi;

QPointer<QDialog> CAdviseAppEvent::m_dialog;

namespace {

// While the library closes a document it opened only to read (CloseDocumentOpenedToRead).
bool closingOpenedToRead = false;

// Owner names of their own, so that ending one subscriber never unhooks another's handlers.
// Plain constant arrays: the subscribers built at load (in another file) read them whatever the
// order in which the library's files are initialised.
constexpr wchar_t appOwner[] = L"VivevCAdviseAppEvent";
constexpr wchar_t docOwner[] = L"VivevCAdviseDocEvents";

// The event objects of one subscribed document, kept until the document closes or the library
// is unloaded, so that every handler can be removed again.
struct DocumentSubscription {
    IQuorixDocument3DPtr document;
    IQuorixDocumentEventsPtr events;
    IQuorixDocument3DEventsPtr events3D;
    IModelObjectEventsPtr models;
    ISelectionManagerEventsPtr selection;

    void removeHandlers() const
    {
        if (events)
            events->RemoveHandlers(docOwner);
        if (events3D)
            events3D->RemoveHandlers(docOwner);
        if (selection)
            selection->RemoveHandlers(docOwner);
        if (models) {
            models->Stop();
            models->RemoveHandlers(docOwner);
        }
    }
};

std::vector<DocumentSubscription>& subscriptions()
{
    static std::vector<DocumentSubscription> all;
    return all;
}

DocumentSubscription* subscriptionOf(const IQuorixDocument3DPtr& document)
{
    for (auto& s : subscriptions())
        if (SameObject(s.document, document))
            return &s;
    return nullptr;
}

void forgetSubscription(const IQuorixDocument3DPtr& document)
{
    auto& all = subscriptions();
    std::erase_if(all, [&document](const DocumentSubscription& s) { return SameObject(s.document, document); });
}

// A window's document is current when the document it works on is the one the user is in.
bool windowDocumentIsCurrent(const IQuorixDocument3DPtr& active)
{
    if (!activeDocumentForDialog)
        return false;
    return SameOrBothEmpty(activeDocumentForDialog->GetTopPart(), active ? active->GetPartInEdit() : IPartPtr());
}

} // namespace

QList<QWidget*> findWindowByTitle()
{
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (titlesDialog.contains(w->windowTitle()))
            windows.append(w);
    return windows;
}

// ---------------------------------------------------------------- application

CAdviseAppEvent::CAdviseAppEvent() : handlerOwner(appOwner)
{
    if (!quorixApp)
        return;
    appEvents = quorixApp->GetEvents();
    if (appEvents) {
        appEvents->RemoveHandlers(handlerOwner);
        appEvents->AddDestroyHandler(handlerOwner, [] { adviseAppEvent.ApplicationDestroyHandler(); });
        appEvents->AddBeginOpenDocumentHandler(handlerOwner,
                                               [](std::wstring& path) { return adviseAppEvent.BeginOpenDocumentHandler(path); });
        appEvents->AddOpenDocumentHandler(handlerOwner,
                                          [](const IQuorixDocumentPtr& doc) { adviseAppEvent.OpenDocumentHandler(doc); });
    }
    if (ActiveDocument3D())
        adviseDocEvents = CAdviseDocEvents();
}

CAdviseAppEvent& CAdviseAppEvent::operator=(const CAdviseAppEvent& other)
{
    handlerOwner = other.handlerOwner;
    return *this;
}

void CAdviseAppEvent::ApplicationDestroyHandler()
{
    if (quorixApp && appEvents)
        appEvents->RemoveHandlers(handlerOwner);
}

bool CAdviseAppEvent::BeginOpenDocumentHandler(std::wstring&) { return true; }

void CAdviseAppEvent::OpenDocumentHandler(const IQuorixDocumentPtr& document)
{
    documentNew = document;
    // Documents the library opens unseen get no subscriber.
    if (documentNew && documentNew->IsVisible())
        adviseDocEvents = CAdviseDocEvents();
}

void CAdviseAppEvent::setDialog(QDialog* dialog) { m_dialog = dialog; }

void CAdviseAppEvent::ViewParams(const std::vector<IQuorixAPIObjectPtr>& objects)
{
    // A selection the report makes itself, echoed back by the host, starts no second report.
    static bool reporting = false;
    if (reporting)
        return;
    if (m_dialog) {
        const QString title = m_dialog->windowTitle();
        bool shown = false;
        for (QWidget* w : findWindowByTitle())
            shown = shown || w->windowTitle() == title;
        if (shown && !objects.empty() && libraryHooks().reportSelection) {
            reporting = true;
            libraryHooks().reportSelection(m_dialog, objects.front());
            reporting = false;
        }
        // A registered window that is no longer among the open ones is forgotten alone; the other
        // windows stay listed, so that they keep guarding their documents.
        if (!shown) {
            titlesDialog.removeAll(title);
            m_dialog = nullptr;
        }
    }
    for (QWidget* w : findWindowByTitle()) {
        w->raise();
        w->activateWindow();
    }
}

// ---------------------------------------------------------------- document

CAdviseDocEvents::CAdviseDocEvents() : handlerOwner(docOwner)
{
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    if (!doc || !doc->IsVisible())
        return;
    DocumentSubscription s;
    s.document = doc;
    s.events = doc->GetEvents();
    s.events3D = doc->GetDocument3DEvents();
    s.models = doc->GetModelObjectEvents(handlerOwner);
    eventsDoc = s.events;
    eventsDoc3D = s.events3D;
    eventsModels = s.models;
    if (eventsModels)
        eventsModels->SetTypes({qx3d_part});
    // Each renewal replaces this subscriber's earlier handlers on the document.
    if (eventsDoc) {
        eventsDoc->RemoveHandlers(handlerOwner);
        eventsDoc->AddActivateHandler(handlerOwner, [] { return adviseDocEvents.DocumentActivate(); });
        eventsDoc->AddDeactivateHandler(handlerOwner, [] { adviseDocEvents.DocumentDeactivate(); });
        eventsDoc->AddBeginCloseHandler(handlerOwner, [doc] { return adviseDocEvents.BeginDocumentClose(doc); });
        eventsDoc->AddCloseHandler(handlerOwner, [doc] { adviseDocEvents.DocumentClose(doc); });
    }
    if (eventsDoc3D) {
        eventsDoc3D->RemoveHandlers(handlerOwner);
        eventsDoc3D->AddRebuildHandler(handlerOwner, [] { return adviseDocEvents.RebuildDocument(); });
    }
    select = doc->GetSelectionManager();
    s.selection = select ? select->GetEvents() : ISelectionManagerEventsPtr();
    eventsSelection = s.selection;
    if (eventsSelection) {
        eventsSelection->RemoveHandlers(handlerOwner);
        eventsSelection->AddSelectionChangedHandler(
            handlerOwner, [](const std::vector<IQuorixAPIObjectPtr>& objects) { adviseDocEvents.ObjectSlection(objects); });
    }
    if (eventsModels) {
        eventsModels->RemoveHandlers(handlerOwner);
        eventsModels->AddBeginEditObjectHandler(
            [](int type, const IModelObjectPtr& object) { return adviseDocEvents.BeginEditObject(type, object); });
        eventsModels->AddUpdateObjectHandler([](const IModelObjectPtr& object) { adviseDocEvents.UpdateObject(object); });
        eventsModels->AddEndEditObjectHandler([](int type) { adviseDocEvents.EndEditObject(type); });
    }
    if (DocumentSubscription* known = subscriptionOf(doc))
        *known = std::move(s);
    else
        subscriptions().push_back(std::move(s));
}

bool CAdviseDocEvents::DocumentActivate()
{
    // Renews the event objects for the document that is now active.
    { CAdviseDocEvents renewed; }
    const IQuorixDocument3DPtr active = ActiveDocument3D();
    for (QWidget* w : findWindowByTitle())
        if (activeDocumentForDialog)
            w->setEnabled(windowDocumentIsCurrent(active));
    return true;
}

void CAdviseDocEvents::DocumentDeactivate()
{
    const IQuorixDocument3DPtr active = ActiveDocument3D();
    for (QWidget* w : findWindowByTitle()) {
        w->setEnabled(false);
        if (active && activeDocumentForDialog && windowDocumentIsCurrent(active))
            w->setEnabled(true);
    }
}

bool CAdviseDocEvents::BeginDocumentClose(const IQuorixDocument3DPtr& document)
{
    if (!findWindowByTitle().isEmpty()) {
        if (quorixApp)
            quorixApp->MessageBox(translateTextToWString(L"Необходимо завершить текущую операцию"),
                                  captionMessage.toStdWString(), qxMessageInformation, qxButtonSetOk, 1);
        return false;
    }
    if (!document || !document->IsVisible())
        return true;
    // The model and selection notifications of the closing document end here.
    if (DocumentSubscription* s = subscriptionOf(document)) {
        if (s->models)
            s->models->Stop();
        if (s->selection)
            s->selection->RemoveHandlers(handlerOwner);
    }
    RefDesCord.clear();
    // No user closed it: the assembly that shows the harness has nothing to take from it, and no
    // panel is shown about it.
    if (closingOpenedToRead)
        return true;
    ReadRowAttributeForDocument(document, IQuorixAPIObjectPtr(document->GetTopPart()), 0, QStringLiteral("cord_name"),
                                &RefDesCord);
    if (!RefDesCord.isEmpty())
        FindAssemblyOfHarness(QFileInfo(QString::fromStdWString(IQuorixDocumentPtr(document)->GetFilePath())).canonicalFilePath());
    // Only the document the user is in: a document the library closes behind another one, or one
    // closing from the background, gets no panel about the active assembly.
    else if (SameObject(ActiveDocument3D(), document) && libraryHooks().documentClosing)
        libraryHooks().documentClosing();
    return true;
}

// The closing document is the harness named RefDesCord: the open assembly that holds it is found
// by making each open document active in turn; it stays active and becomes docAssembly. Only an
// assembly whose harness shows that very file: a copy of the harness's file (an unfolding being
// built from it) is no harness of the assembly, and its rows would overwrite the assembly's.
void CAdviseDocEvents::FindAssemblyOfHarness(const QString& harnessFile)
{
    IDocumentsPtr documents = quorixApp ? quorixApp->GetDocuments() : IDocumentsPtr();
    for (int i = 0; documents && i < documents->GetCount() && !harnessFile.isEmpty(); ++i) {
        IQuorixDocumentPtr doc = documents->GetItem(i);
        if (!doc)
            continue;
        doc->Activate();
        int index = -1;
        const PartList cords = GetCords(RefDesCord, &index);
        const QString shown = index >= 0 ? QString::fromStdWString(cords.front().first->GetSourceFileName()) : QString();
        if (!shown.isEmpty() && QFileInfo(shown).canonicalFilePath() == harnessFile) {
            doc->Activate();
            docAssembly = IQuorixDocument3DPtr(doc);
            return;
        }
    }
}

namespace {
// The subscriber is built anew with every renewal: the count outlives it.
int harnessRefreshesRefused = 0;
} // namespace

int HarnessRefreshesRefused() { return harnessRefreshesRefused; }

bool CAdviseDocEvents::DocumentClose(const IQuorixDocument3DPtr& document)
{
    // The dialogs' document goes with its document: a closed document answers nothing, and the
    // windows follow no document until a dialog sets another.
    if (activeDocumentForDialog && SameObject(activeDocumentForDialog, document))
        activeDocumentForDialog = nullptr;
    if (DocumentSubscription* s = subscriptionOf(document)) {
        if (s->events)
            s->events->RemoveHandlers(handlerOwner);
        if (s->events3D)
            s->events3D->RemoveHandlers(handlerOwner);
        // The globals let go of the closed document's event objects.
        if (eventsDoc == s->events)
            eventsDoc = nullptr;
        if (eventsDoc3D == s->events3D)
            eventsDoc3D = nullptr;
        if (eventsModels == s->models)
            eventsModels = nullptr;
        if (eventsSelection == s->selection)
            eventsSelection = nullptr;
        if (SameObject(adviseDocEvents.select, document->GetSelectionManager()))
            adviseDocEvents.select = nullptr;
        forgetSubscription(document);
    }
    // The assembly that holds the closed harness refreshes its copy of it.
    if (!RefDesCord.isEmpty() && docAssembly && libraryHooks().harnessDocumentClosed) {
        const QString designation = RefDesCord;
        const IQuorixDocument3DPtr assembly = docAssembly;
        if (!libraryHooks().harnessDocumentClosed(assembly, designation))
            ++harnessRefreshesRefused;
    }
    RefDesCord.clear();
    docAssembly = nullptr;
    return true;
}

bool CAdviseDocEvents::RebuildDocument() { return true; }

void CAdviseDocEvents::ObjectSlection(const std::vector<IQuorixAPIObjectPtr>& objects) { CAdviseAppEvent::ViewParams(objects); }

bool CAdviseDocEvents::BeginEditObject(int, const IModelObjectPtr&) { return true; }

void CAdviseDocEvents::EndEditObject(int) {}

void CAdviseDocEvents::UpdateObject(const IModelObjectPtr&) {}

bool CloseDocumentOpenedToRead(const IQuorixDocumentPtr& document)
{
    if (!document)
        return false;
    const bool outer = closingOpenedToRead;
    closingOpenedToRead = true;
    const bool closed = document->Close(qxCloseDiscard);
    closingOpenedToRead = outer;
    return closed;
}

// ---------------------------------------------------------------- unloading

void UnsubscribeHostEvents()
{
    if (appEvents)
        appEvents->RemoveHandlers(appOwner);
    for (const DocumentSubscription& s : subscriptions())
        s.removeHandlers();
    subscriptions().clear();
    appEvents = nullptr;
    eventsDoc = nullptr;
    eventsDoc3D = nullptr;
    eventsModels = nullptr;
    eventsSelection = nullptr;
    documentNew = nullptr;
    docAssembly = nullptr;
    adviseDocEvents.LetGoSelection();
    RefDesCord.clear();
    CAdviseAppEvent::m_dialog = nullptr;
}
