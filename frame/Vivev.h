// The command handler that the host calls with a command number, and the protocol of the
// library's modeless windows.
#pragma once

#include <qxapi/qxapi.h>

#include <QString>

class QWidget;

// Runs one command: first-use set-up, guards on the host's state, tidying of other open harness
// documents, dispatch to the command's dialog or process, closing sequence. mode is not used.
void RunCommand(unsigned int commandId, qxapi::qxRunCommandModeEnum mode);

// Sets the library up for a host that has just loaded it (the work of LoadQuorixLibrary).
bool InitLibrary(qxapi::IApplication& app, qxapi::IQuorixLibraryActions& libaryActions);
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
