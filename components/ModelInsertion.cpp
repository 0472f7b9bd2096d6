#include "components/ModelInsertion.h"

#include "components/ElementRows.h"
#include "components/MarkBlock.h"

#include "frame/CatalogueConnection.h"
#include "frame/funcAppConfig.h"
#include "journal/Journal.h"
#include "frame/globals.h"
#include "frame/partsearch.h"

#include <qxapi/application.h>
#include <qxapi/dialogs.h>
#include <qxapi/document.h>
#include <qxapi/geometry.h>
#include <qxequip/equipment.h>

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace {


// The new part's origin goes to the far corner of the top part's box, measured with the part in it.
void PlaceAtFarCorner(const qxapi::IPartPtr& top, const qxapi::IPartPtr& part)
{
    if (!top || !part)
        return;
    double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
    top->GetOverallBox(true, true, x1, y1, z1, x2, y2, z2);
    if (const qxapi::IPlacement3DPtr placement = part->GetPlacement())
        placement->SetOrigin(std::max(x1, x2), std::max(y1, y2), std::max(z1, z2));
    part->ApplyPlacement(true);
}

// The model file of the first placed block with this name and marking, "" when that file is gone.
QString IdenticalBlockFile(const QString& name, const QString& marking, const qxapi::IPartPtr& replaced)
{
    for (const auto& [block, designation] : FindParts({}, {}, {}, false)) {
        if (!block || (replaced && qxapi::SameObject(block, replaced)) ||
            QString::fromStdWString(block->GetName()) != name ||
            QString::fromStdWString(block->GetMarking()) != marking)
            continue;
        const QString file = QString::fromStdWString(block->GetSourceFileName());
        return QFileInfo(file).isFile() ? file : QString();
    }
    return {};
}

// A model part inserted into doc through the journal's maker: the undo gives the model file the
// name and marking it had before the part took a row's, then deletes the part, its marking with it.
// Its refusal is the caller's to tell.
qxapi::IPartPtr MakeModelPart(const qxapi::IQuorixDocument3DPtr& doc, const std::function<qxapi::IPartPtr()>& insert)
{
    const auto before = std::make_shared<ModelNames>();
    MadeObject how;
    how.unnoted = true;
    how.deleteIt = [doc, before](const qxapi::IQuorixAPIObjectPtr& object) -> Written {
        GiveBackModelNames(qxapi::IPartPtr(object), *before);
        return DeleteModelObjects(doc, {object});
    };
    const qxapi::IPartPtr part = MakeObject(doc, insert, how);
    if (part)
        *before = {part->GetName(), part->GetMarking()};
    return part;
}

} // namespace

QString SearchFile(const QString& dir, const QString& fileName)
{
    if (dir.isEmpty() || fileName.isEmpty())
        return {};
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileName() == fileName)
            return it.fileInfo().absoluteFilePath();
    }
    return {};
}

qxapi::IPartPtr InsertModelFromPath(QString nameModel, QString name, QString marking, qxapi::IPartPtr replaced,
                                    bool* refused)
{
    const qxapi::IQuorixDocument3DPtr doc = ActiveDocument3D();
    if (!doc)
        return {};
    const QString modelsFolder = dataConfig.value(cfgPath3DModel);
    QString path = SearchFile(modelsFolder, nameModel);
    if (path.isEmpty())
        path = IdenticalBlockFile(name, marking, replaced);
    if (path.isEmpty()) {
        const qxapi::IApplicationDialogsPtr dialogs = quorixApp->GetApplicationDialogs();
        if (dialogs) {
            const QString suggested = modelsFolder + "/" + QString(name).replace('/', ' ') + ".qxa";
            path = QString::fromStdWString(dialogs->OpenFile(quorixApp->GetMainWindow(), L".qxa", L"*.qxa||*.qxp",
                                                             suggested.toStdWString(), 6, 1));
        }
    }
    doc->Activate();
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile())
        return {};
    const qxapi::IPartPtr top = doc->GetTopPart();
    const qxapi::IPartsPtr parts = top ? top->GetParts() : qxapi::IPartsPtr{};
    if (!parts)
        return {};
    const qxapi::IPartPtr part = MakeModelPart(doc, [&] { return parts->AddFromFile(file.absoluteFilePath().toStdWString(), true, true); });
    if (!part) {
        if (refused)
            *refused = true;
        return {};
    }
    if (dataConfig.isEmpty())
        dataConfig.append(QString());
    dataConfig[cfgPath3DModel] = file.absolutePath();
    PlaceAtFarCorner(top, part);
    return part;
}

qxapi::IPartPtr InsertModelFromLibrary(QString loc, QString /*name*/, QString /*marking*/, bool* refused)
{
    const qxapi::IQuorixDocument3DPtr doc = ActiveDocument3D();
    if (!doc)
        return {};
    const qxapi::IPartPtr top = doc->GetTopPart();
    const qxapi::IPartsPtr parts = top ? top->GetParts() : qxapi::IPartsPtr{};
    const int countBefore = parts ? parts->GetCount() : 0;
    qxapi::IPartPtr part;
    DRSessionHolder& holder = Singleton<DRSessionHolder>::Instance();
    if (const std::shared_ptr<BaseDRIntegrator> integrator = holder.GetIntegrator()) {
        const CatalogueLogIn logIn = GetCatalogueLogIn();
        integrator->Connect(GetConnectionString().toStdWString(), logIn.integrated, logIn.user.toStdWString(),
                            logIn.password.toStdWString());
        part = MakeModelPart(doc, [&] {
            const qxapi::IPartPtr inserted = integrator->InsertObjectModel(L"", loc.toStdWString(), InsertOptions{}, qxapi::IPlacement3DPtr{}, 0);
            return !inserted && parts && parts->GetCount() > countBefore ? parts->GetItem(parts->GetCount() - 1) : inserted;
        });
        if (!part && refused)
            *refused = true;
    }
    holder.Reset();
    PlaceAtFarCorner(top, part);
    return part;
}

void GiveBackModelNames(const qxapi::IPartPtr& part, const ModelNames& names)
{
    if (!part)
        return;
    part->SetName(names.name);
    part->SetMarking(names.marking);
}

qxapi::IPartPtr InsertModelToAssembly(QString refdes, qxapi::IPartPtr replaced, bool* refused, qxapi::IPartPtr* kept, ModelNames* given)
{
    if (refdes.isEmpty())
        return {};
    const qsizetype at = ElementRowOfDesignation(tableElements, refdes);
    if (at < 0)
        return {};
    const QStringList fields = SplitElementRow(tableElements.at(at));
    const QString name = ElementRowField(fields, ElementName);
    const QString marking = ElementRowField(fields, ElementMarking);
    const QString reference = ElementRowField(fields, ElementModel);
    const qxapi::IPartPtr part = reference.contains("BOSimple")
                                     ? InsertModelFromLibrary(reference, name, marking, refused)
                                     : InsertModelFromPath(reference, name, marking, replaced, refused);
    if (part) {
        // The name and marking are the model file's own: a part that goes again gives them back. It
        // was made in the open journal before it is marked: its tables go with it.
        const ModelNames before{part->GetName(), part->GetMarking()};
        if (given)
            *given = before;
        part->SetPartFlag(true);
        part->SetName(name.toStdWString());
        part->SetMarking(marking.toStdWString());
        // A part the host does not let mark whole goes again: an insertion is made whole or not at all.
        if (!part->Update() || !DesignBlockAsElectricalComponent(part, refdes, {})) {
            GiveBackModelNames(part, before);
            // Refused either way; a part the host keeps is named by the open journal.
            if (const qxapi::IQuorixDocument3DPtr doc = ActiveDocument3D();
                doc && !DeleteModelObjects(doc, {qxapi::IQuorixAPIObjectPtr(part)}) && kept)
                *kept = part;
            if (refused)
                *refused = true;
            return {};
        }
    }
    return part;
}
