#include "frame/PropertyList.h"

#include "journal/Journal.h"
#include "frame/globals.h"

#include <qxapi/application.h>
#include <qxapi/document.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString PropertyLibraryRoot(const QString& appDir)
{
    return QFileInfo(QDir::cleanPath(appDir)).path() + "/";
}

namespace {

void AppendFrom(const qxapi::IPropertyMngPtr& mng, QList<QString>& names, QList<qxapi::IPropertyPtr>& properties)
{
    if (!mng)
        return;
    for (int i = 0; i < mng->GetCount(); ++i) {
        const qxapi::IPropertyPtr property = mng->GetItem(i);
        if (!property)
            continue;
        const QString name = QString::fromStdWString(property->GetName());
        if (names.contains(name))
            continue;
        names.append(name);
        properties.append(property);
    }
}

} // namespace

void GetPropertyes(QList<QString>& namePropertyes, QList<qxapi::IPropertyPtr>& propertyes)
{
    if (!quorixApp)
        return;
    const QString libPath = PropertyLibraryRoot(QCoreApplication::applicationDirPath());
    if (const qxapi::IQuorixDocument3DPtr doc = ActiveDocument3D())
        AppendFrom(doc->GetPropertyMng(), namePropertyes, propertyes);
    for (const char* file : {"ecad.lpt", "PDM_data.lpt"})
        AppendFrom(quorixApp->GetPropertyMng((libPath + "Sys" + "/" + file).toStdWString()), namePropertyes,
                   propertyes);
}

Written WriteProperty(const qxapi::IPropertyKeeperPtr& keeper, const qxapi::IPropertyPtr& property, const QString& text,
                      const qxapi::IQuorixDocumentPtr& doc, bool inModelFile)
{
    if (!keeper || !property)
        return false;
    // The value as it was, for the journal to bring back: a part without one gets an empty value.
    qxapi::PropertyValue before;
    if (Journal::recording()) {
        bool fromSource = false;
        keeper->GetValue(property, before, true, fromSource);
    }
    const bool taken = keeper->SetValue(property, qxapi::PropertyValue(text.toStdWString()), true);
    property->Update();
    const qxapi::IQuorixAPIObjectPtr object(keeper);
    const QString name = QString::fromStdWString(property->GetName());
    if (!taken) {
        Journal::noteRefusedProperty(doc, object, name);
        return false;
    }
    const JournalSubject subject{JournalSubject::Property, object, name, Identity(object).get(), true};
    const auto undo = [keeper, property, before]() -> Written {
        const bool back = keeper->SetValue(property, before, true);
        property->Update();
        return back;
    };
    // A part made in the open journal takes what is written on it along, not what its file holds.
    const bool madeHere = inModelFile && Journal::recording() && !Journal::recordingFor(object);
    Journal::record(doc, subject, undo);
    if (const qxapi::IPartPtr part{object}; madeHere && part)
        Journal::record(ModelDocumentName(doc, part), subject, undo);
    return true;
}
