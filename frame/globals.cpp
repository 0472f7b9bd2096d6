#include "frame/globals.h"

qxapi::IApplication* quorixApp = nullptr;
qxapi::IQuorixDictionaryPtr dictionary;
QString ownDir;
QString settingsDir;
QStringList dataConfig;
