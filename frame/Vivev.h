// The command handler that the host calls with a command number, and the protocol of the
// library's modeless windows.
#pragma once

#include "journal/Written.h"

#include <qxapi/qxapi.h>

#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QWidget;

// The reference tables of the settings that the subsystems below them pick rows from.
enum class ReferenceTable { CablesAndWires, TipsAndClamps, HarnessMaterials };

// A row to pick from a reference table: the materials' table stays on top of the host's windows
// and opens with its filter preset; the others open on parent.
struct ReferencePickRequest {
    ReferenceTable table = ReferenceTable::CablesAndWires;
    QWidget* parent = nullptr;
    // The settings folder holding the table's files.
    QString folder;
    // The favourites instead of the full list.
    bool favourites = false;
    // The materials' inner size to filter by; empty for no filter.
    QString filter;
};

// What the reference table handed back.
struct ReferencePick {
    bool accepted = false;
    // The chosen row, name first.
    QStringList row;
    // The file name of the table's favourites, in the settings folder.
    QString favouritesFile;
    // The table files the pick could not save; the caller tells them with the favourites it writes.
    QStringList notSaved;
};

// What the library's top layer hands the frame at load: the command table and the event hooks
// that reach into the subsystems. A frame without them runs only the preamble and the closing
// sequence of each command.
struct LibraryHooks {
    // Commands that run before the active document is checked again (the settings dialog); true
    // when the command read the configuration anew, whose entry 11 then outlives the command.
    std::function<bool(unsigned int commandId)> runEarlyCommand;
    // The command table: runs the entry of commandId; ids without one do nothing.
    std::function<void(unsigned int commandId, const qxapi::IQuorixDocument3DPtr& docActive)> runCommand;
    // A harness document has closed: assembly (the active document) re-applies the harness's
    // designation to its copy of the harness. False, the user told, when the host refused it: the
    // copy keeps its earlier tables.
    std::function<Written(const qxapi::IQuorixDocument3DPtr& assembly, const QString& designation)> harnessDocumentClosed;
    // The selection changed while the information window is open: dialog (the registered window)
    // reports on object, the first object of the selection.
    std::function<void(QDialog* dialog, const qxapi::IQuorixAPIObjectPtr& object)> reportSelection;
    // The library is being unloaded: the subsystems close their open panels and let go of the host
    // objects they hold, while the application object is still there.
    std::function<void()> libraryUnloading;
    // A harness has been formed: its local parts are brought up to date.
    std::function<void(const qxapi::IPartPtr& harness)> harnessFormed;
    // The active document, visible and no harness, is about to close: the specification objects
    // of its harnesses may be brought up to date first. Returns when that is done or declined.
    std::function<void()> documentClosing;
    // Runs a reference-table dialog of the settings; the subsystems below the settings reach those
    // dialogs only through this.
    std::function<ReferencePick(const ReferencePickRequest& request)> pickReference;
    // Runs the colour table on the colours file: the name of the colour chosen at "ОК", empty when
    // none was.
    std::function<QString(const QString& coloursFile)> pickColour;
};

// The hooks in force; empty until the library's top layer hands them over.
const LibraryHooks& libraryHooks();
void SetLibraryHooks(LibraryHooks hooks);
// The hooks' reference-table and colour picks; without hooks nothing is picked.
ReferencePick PickFromReferenceTable(const ReferencePickRequest& request);
QString PickColour(const QString& coloursFile);

// Runs one command: first-use set-up, guards on the host's state, tidying of other open harness
// documents, dispatch to the command's dialog or process, closing sequence. mode is not used.
void RunCommand(unsigned int commandId, qxapi::qxRunCommandModeEnum mode);

// Sets the library up for a host that has just loaded it (the work of LoadQuorixLibrary).
bool InitLibrary(qxapi::IApplication& app, qxapi::IQuorixLibraryActions& libaryActions, LibraryHooks hooks = {});
// Detaches the library from the host before it is unloaded: closes its open windows, removes
// every handler it registered and releases the host objects it holds.
void ReleaseLibrary();

// Shows a modeless library window built on the heap without parent: locks the host's windows
// when asked, lists the window's title once in titlesDialog, deletes it on close, blocks further
// commands until it closes, and shows it without waiting.
void ShowModelessDialog(QWidget* dialog, bool lockHost = true);
// What every modeless window does when it closes: forgets its title, lets commands run again
// and, when asked, unlocks the host's windows.
void ModelessDialogClosed(const QString& title, bool unlockHost = true);
