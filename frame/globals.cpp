#include "frame/globals.h"

// All long-lived state is defined here, in one translation unit, so that it is built once and in
// this order when the library is loaded (and destroyed in the reverse order).
qxapi::IApplication* quorixApp = nullptr;
bool flRunCommandLibrary = false;
QStringList dataConfig;
QString settingsDir;
QString ownDir;
qxapi::IQuorixDictionaryPtr dictionary;
QString captionMessage = QStringLiteral("Вельтрон");
QStringList titlesDialog;
bool flStartNoModalDlg = false;
bool isDlgPosDesignationsAndSelect = false;
qxapi::IQuorixDocument3DPtr activeDocumentForDialog;
double delta = 0.001;
std::vector<qxapi::IModelObjectPtr> vecPath;
QVector<QString> tableElements;
