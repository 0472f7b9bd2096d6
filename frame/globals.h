// The library's long-lived state, live from loading until unloading.
#pragma once

#include <qxapi/qxapi.h>

#include <QString>
#include <QStringList>

// The host application, kept from loading on.
extern qxapi::IApplication* quorixApp;
// The dictionary of this library's host entry (from the first command on).
extern qxapi::IQuorixDictionaryPtr dictionary;
// The folder of the library file, and the per-user settings folder.
extern QString ownDir;
extern QString settingsDir;
// The configuration list read from the settings file.
extern QStringList dataConfig;

// The application's active document as a 3D document; empty when there is none.
qxapi::IQuorixDocument3DPtr ActiveDocument3D();
