#include "frame/globals.h"

#include "frame/AdviseAppEvent.h"

// All long-lived state is defined here, in one translation unit, so that it is built once and in
// this order when the library is loaded (and destroyed in the reverse order).
qxapi::IApplication* quorixApp = nullptr;
bool flRunCommandLibrary = false;
QStringList dataConfig;
QString settingsDir;
QString ownDir;
qxapi::IQuorixDictionaryPtr dictionary;
const wchar_t* const captionMessageText = L"Вельтрон";
QString captionMessage = QString::fromWCharArray(captionMessageText);
QStringList titlesDialog;
bool flStartNoModalDlg = false;
bool isDlgPosDesignationsAndSelect = false;
qxapi::IQuorixDocument3DPtr activeDocumentForDialog;
std::vector<qxapi::IModelObjectPtr> vecPath;
qxapi::ISelectionManagerPtr selForPath;
QVector<QString> tableElements;

// The event subscribers subscribe nothing while they are built here: the host is not known yet.
CAdviseAppEvent adviseAppEvent;
qxapi::IApplicationEventsPtr appEvents;
qxapi::IQuorixDocumentEventsPtr eventsDoc;
qxapi::IQuorixDocument3DEventsPtr eventsDoc3D;
qxapi::IModelObjectEventsPtr eventsModels;
qxapi::ISelectionManagerEventsPtr eventsSelection;
qxapi::IQuorixDocumentPtr documentNew;
CAdviseDocEvents adviseDocEvents;
qxapi::IQuorixDocument3DPtr docAssembly;
QString RefDesCord;

namespace {

QStringList emptyColumns(int count) { return QStringList(count, QString()); }

} // namespace

const QStringList listTitleColBoxes{"ID_Box", "Alias", "Group", "Name", "GOST", "DocumentName", "DocumentFormat", "Type",
                                    "OKP", "Supplier", "Path3DModel"};
const QStringList listTitleColSurfaces{"ID_Surf", "ID_Box", "Alias", "Group", "Name", "GOST", "DocumentName",
                                       "DocumentFormat", "Type", "OKP", "Supplier", "Path3DModel", "xPoint", "yPoint"};
// Apparatus rows carry no alias.
const QStringList listTitleColApparatus{"BCO apparatus", "ID_Surf", "ID_Box", "Group", "Name", "GOST",
                                        "DocumentName", "DocumentFormat", "Type", "OKP", "Supplier",
                                        "Flag isRelatedProduct", "DRAVON_ID", "Path3DModel", "xPoint", "yPoint"};
const QStringList listTitleColLugs = emptyColumns(20);
const QStringList listTitleColOthers = emptyColumns(20);
const QStringList listTitleColConnections{"Number PU", "ID Connection", "From", "To", "NumberCord", "NumberCable",
                                          "CableType", "OKP", "Supplier", "ID_Lug From", "ID_Lug To",
                                          "Cable_DRAVON_ID", "DiameterCable", "Massa", "NumberWire",
                                          "DiameterWireExt", "Color", "LengthWire"};
const QStringList listTitleColMaterials = emptyColumns(20);

qxapi::IQuorixDocument3DPtr ActiveDocument3D()
{
    return quorixApp ? qxapi::IQuorixDocument3DPtr(quorixApp->GetActiveDocument()) : qxapi::IQuorixDocument3DPtr();
}

qxapi::IOpenDocumentParamPtr NewOpenDocumentParam()
{
    qxapi::IDocumentsPtr documents = quorixApp ? quorixApp->GetDocuments() : qxapi::IDocumentsPtr();
    return documents ? documents->CreateOpenDocumentParam() : qxapi::IOpenDocumentParamPtr();
}
