// The library's long-lived state, live from loading until unloading. The event subscribers and
// their event objects are declared in frame/AdviseAppEvent.h.
#pragma once

#include <qxapi/qxapi.h>

#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

// The host application, kept from loading on.
extern qxapi::IApplication* quorixApp;
// True once a command has passed the command handler's guards; false at load and unload.
extern bool flRunCommandLibrary;
// The configuration list read from the settings file; empty until the first command.
extern QStringList dataConfig;
// The per-user settings folder, and the folder of the library file.
extern QString settingsDir;
extern QString ownDir;
// The dictionary of this library's host entry (from the first command on).
extern qxapi::IQuorixDictionaryPtr dictionary;
// Caption of every message box of the library; translated at the first command, always from the
// untranslated text, so a second reading of the settings never translates it twice.
extern const wchar_t* const captionMessageText;
extern QString captionMessage;
// Window titles of the library's open modeless windows, each once.
extern QStringList titlesDialog;
// True while a modeless library window is open: no command runs then.
extern bool flStartNoModalDlg;
// Set by the positions dialog while it picks; cleared at every command.
extern bool isDlgPosDesignationsAndSelect;
// The 3D document the open library window works on.
extern qxapi::IQuorixDocument3DPtr activeDocumentForDialog;
// The chain of route curves found by the route search, and the selection it works with.
extern std::vector<qxapi::IModelObjectPtr> vecPath;
extern qxapi::ISelectionManagerPtr selForPath;
// Rows of the element list while the positions dialog and its import work on them.
extern QVector<QString> tableElements;

// Column names, in order, of the tables of an exchange file: boxes, surfaces, apparatus, lugs,
// other items, connections and materials. The lists of lugs, other items and materials hold 20
// empty names each; a column past the end of a list is no column.
extern const QStringList listTitleColBoxes;
extern const QStringList listTitleColSurfaces;
extern const QStringList listTitleColApparatus;
extern const QStringList listTitleColLugs;
extern const QStringList listTitleColOthers;
extern const QStringList listTitleColConnections;
extern const QStringList listTitleColMaterials;

// The application's active document as a 3D document; empty when there is none.
qxapi::IQuorixDocument3DPtr ActiveDocument3D();
// Default parameters for opening a document (or a part in place); empty without an application.
qxapi::IOpenDocumentParamPtr NewOpenDocumentParam();
