#include "frame/Vivev.h"

#include "frame/AdviseAppEvent.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/CopyWorkingFiles.h"
#include "frame/ReplaceNotes.h"
#include "frame/SafeFiles.h"
#include "journal/attributes.h"
#include "frame/funcAppConfig.h"
#include "frame/globals.h"
#include "frame/pickedobjects.h"

#include <QPointer>
#include <QWidget>

using namespace qxapi;

namespace {

// The setting to rebuild the harness data after commands reads "0" while a command runs; every way
// out of the command handler puts the saved value back.
class RebuildCordsOff {
public:
    RebuildCordsOff() : saved_(dataConfig.value(cfgRebuildCords))
    {
        if (dataConfig.size() > cfgRebuildCords)
            dataConfig[cfgRebuildCords] = QStringLiteral("0");
    }
    ~RebuildCordsOff() { restore(); }
    RebuildCordsOff(const RebuildCordsOff&) = delete;
    RebuildCordsOff& operator=(const RebuildCordsOff&) = delete;

    // The value that the closing sequence restores (command 10 keeps the one it has just read).
    void keep(const QString& value) { saved_ = value; }
    void restore()
    {
        if (dataConfig.size() > cfgRebuildCords)
            dataConfig[cfgRebuildCords] = saved_;
    }

private:
    QString saved_;
};

// The harness name carried by a document's top part ("" for any other document).
QString harnessNameOf(const IQuorixDocument3DPtr& doc)
{
    QString name;
    ReadRowAttributeForDocument(doc, IQuorixAPIObjectPtr(doc->GetTopPart()), 0, QStringLiteral("cord_name"), &name);
    return name;
}

// Harness documents open beside the active one are finished and closed (saved), so that the
// command works on the assembly with their latest state. False, after the message naming each file
// that could not be written or each harness whose copy in its assembly the host did not let
// refresh, when any could not: the command would work on an older state.
bool CloseOtherHarnessDocuments(const IQuorixDocument3DPtr& docActive)
{
    IDocumentsPtr documents = quorixApp->GetDocuments();
    if (!documents)
        return true;
    const int refreshesRefused = HarnessRefreshesRefused();
    bool saved = true;
    for (int i = documents->GetCount() - 1; i >= 0; --i) {
        IQuorixDocument3DPtr doc(documents->GetItem(i));
        if (!doc || SameObject(doc, docActive))
            continue;
        if (harnessNameOf(doc).isEmpty())
            continue;
        doc->Finish();
        saved = CloseSavingDocument(IQuorixDocumentPtr(doc)) && saved;
        docActive->Activate();
        adviseAppEvent = CAdviseAppEvent();
    }
    return saved && HarnessRefreshesRefused() == refreshesRefused;
}

// Command 800: the one call on the library's own host entry.
void SetLibraryFlag()
{
    ILibraryManagerPtr manager = quorixApp->GetLibraryManager();
    IProceduresLibraryPtr library = manager ? manager->GetCurrentLibrary() : IProceduresLibraryPtr();
    if (library)
        library->SetLibraryFlag(true);
}

LibraryHooks& hooksInForce()
{
    static LibraryHooks hooks;
    return hooks;
}

void CloseSequence(RebuildCordsOff& rebuildCords, const IQuorixDocument3DPtr& docActive)
{
    rebuildCords.restore();
    docActive->Finish();
    if (IQuorixErrorPtr error = quorixApp->GetError())
        error->Clear();
}

} // namespace

void RunCommand(unsigned int commandId, qxRunCommandModeEnum mode)
{
    (void)mode;
    if (!quorixApp)
        return;
    if (dataConfig.isEmpty() || WorkingFilesPending()) {
        const QStringList notWritten = CopyWorkingFiles();
        // Without settings no command can work; the next command tries again, and so it does while
        // the setup could not write its files.
        if (dataConfig.isEmpty())
            return;
        captionMessage = translateTextToQString(captionMessageText);
        ShowNotSaved(notWritten);
    }
    RebuildCordsOff rebuildCords;
    isDlgPosDesignationsAndSelect = false;

    if (commandId == 800)
        SetLibraryFlag();
    if (flStartNoModalDlg)
        return;

    IQuorixDocument3DPtr docActive = ActiveDocument3D();
    if (!docActive)
        return;
    if (!SameOrBothEmpty(docActive->GetPartInEdit(), docActive->GetTopPart()))
        return;

    if (!CloseOtherHarnessDocuments(docActive)) {
        docActive->Activate();
        CloseSequence(rebuildCords, docActive);
        return;
    }
    docActive->Activate();
    flRunCommandLibrary = true;
    // Whatever the command opens, the library listens to the host from here on: an open library
    // window then refuses a document close. The renewal replaces the earlier handlers.
    adviseAppEvent = CAdviseAppEvent();

    if (libraryHooks().runEarlyCommand && libraryHooks().runEarlyCommand(commandId)) {
        // The freshly read value survives the closing sequence.
        rebuildCords.keep(dataConfig.value(cfgRebuildCords));
    }
    if (!ActiveDocument3D())
        return;
    if (libraryHooks().runCommand)
        libraryHooks().runCommand(commandId, docActive);
    CloseSequence(rebuildCords, docActive);
}

const LibraryHooks& libraryHooks() { return hooksInForce(); }

void SetLibraryHooks(LibraryHooks hooks) { hooksInForce() = std::move(hooks); }

ReferencePick PickFromReferenceTable(const ReferencePickRequest& request)
{
    return libraryHooks().pickReference ? libraryHooks().pickReference(request) : ReferencePick();
}

QString PickColour(const QString& coloursFile)
{
    return libraryHooks().pickColour ? libraryHooks().pickColour(coloursFile) : QString();
}

bool InitLibrary(IApplication& app, IQuorixLibraryActions& libaryActions, LibraryHooks hooks)
{
    // A load without hooks keeps those a test fixture has installed.
    if (hooks.runEarlyCommand || hooks.runCommand || hooks.harnessDocumentClosed || hooks.reportSelection
        || hooks.libraryUnloading || hooks.documentClosing || hooks.pickReference || hooks.pickColour)
        SetLibraryHooks(std::move(hooks));
    libaryActions.SetCommandHandler(&RunCommand);
    StartFileSession();
    // The first command's set-up names the folder of this session's notes, and finishes what the
    // notes of a session killed before it name: the load touches nothing of the host.
    NoteReplacesIn(QString());
    quorixApp = &app;
    flRunCommandLibrary = false;
    ownDir.clear();
    settingsDir.clear();
    dataConfig.clear();
    return true;
}

void ReleaseLibrary()
{
    if (libraryHooks().libraryUnloading && quorixApp)
        libraryHooks().libraryUnloading();
    // Windows of the library must not outlive its code; closing one may close another.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : findWindowByTitle())
        windows.append(w);
    for (const QPointer<QWidget>& w : windows) {
        if (w)
            w->close();
        delete w.data();
    }
    titlesDialog.clear();
    flStartNoModalDlg = false;
    UnsubscribeHostEvents();
    dictionary = {};
    activeDocumentForDialog = {};
    vecPath.clear();
    selForPath = {};
    flRunCommandLibrary = false;
    NoteReplacesIn(QString());
    quorixApp = nullptr;
}

void ShowModelessDialog(QWidget* dialog, bool lockHost)
{
    if (lockHost && quorixApp)
        quorixApp->SetInterfaceEnabled(false);
    if (!titlesDialog.contains(dialog->windowTitle()))
        titlesDialog.append(dialog->windowTitle());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    flStartNoModalDlg = true;
    dialog->show();
}

void ModelessDialogClosed(const QString& title, bool unlockHost)
{
    titlesDialog.removeAll(title);
    flStartNoModalDlg = false;
    if (unlockHost && quorixApp)
        quorixApp->SetInterfaceEnabled(true);
}
