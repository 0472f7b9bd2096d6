#include "frame/globals.h"

qxapi::IApplication* quorixApp = nullptr;
qxapi::IQuorixDictionaryPtr dictionary;
QString ownDir;
QString settingsDir;
QStringList dataConfig;

qxapi::IQuorixDocument3DPtr ActiveDocument3D()
{
    return quorixApp ? qxapi::IQuorixDocument3DPtr(quorixApp->GetActiveDocument()) : qxapi::IQuorixDocument3DPtr();
}
