#include "frame/pickedobjects.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "journal/Journal.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "frame/pins.h"

#include <QDir>

using namespace qxapi;

namespace {

// The marking rows of a part's table 0; absent rows read as empty.
struct Marks {
    QString refdes1;
    QString refdes2;
    QString cordName;
};

Marks marksOf(const IPartPtr& part)
{
    Marks m;
    m.refdes2 = ReadPartMark(part, "refdes_2");
    m.refdes1 = ReadPartMark(part, "refdes_1");
    m.cordName = ReadPartMark(part, "cord_name");
    return m;
}

} // namespace

IPartPtr GetSelectedPart(IModelObjectPtr selectedObject)
{
    if (!selectedObject)
        return {};
    IPartPtr candidate;
    for (IPartPtr current = selectedObject->GetPart(); current; current = current->GetParentPart()) {
        candidate = current;
        const Marks m = marksOf(current);
        if (!m.refdes2.isEmpty() || !m.refdes1.isEmpty() || !m.cordName.isEmpty())
            return current;
        if (GetContactPoint(current, QString()))
            return current;
    }
    return candidate;
}

void GetBlockCordAndPart(IQuorixAPIObjectPtr object, FoundPart& block, FoundPart& cord, FoundPart& part)
{
    block = {};
    cord = {};
    part = {};
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    const IPartPtr top = doc ? doc->GetTopPart() : IPartPtr();
    if (!object || !top)
        return;
    // A match further up overwrites one below it: each pair names the outermost such part.
    for (IPartPtr current(object->GetParent()); current && !SameObject(current, top); current = current->GetParentPart()) {
        const Marks m = marksOf(current);
        if (!m.refdes1.isEmpty() && m.refdes2.isEmpty() && m.cordName.isEmpty())
            block = {current, m.refdes1};
        if (!m.cordName.isEmpty())
            cord = {current, m.cordName};
        if (!m.refdes2.isEmpty())
            part = {current, m.refdes2};
    }
}

namespace {

// What HiddenModels does with an object: a connection line is left alone, a discarded curve stays
// hidden, any other is switched.
enum class Shown { left, discarded, switched };

Shown shownOf(const IModelObjectPtr& object)
{
    if (QString::fromStdWString(object->GetName()).contains(QLatin1String("Del")))
        return Shown::discarded;
    const IColorParamPtr colorParam = object->GetColorParam();
    const std::uint32_t color = colorParam ? colorParam->GetColor() : 0;
    return color == connectionLineColor ? Shown::left : Shown::switched;
}

std::vector<IModelObjectPtr> objectsOf(const IPartPtr& part, qxObj3dTypeEnum type)
{
    const IModelContainerPtr container = part ? part->GetModelContainer() : IModelContainerPtr();
    return container ? container->GetObjects(type) : std::vector<IModelObjectPtr>();
}

} // namespace

void HiddenModels(IPartPtr part, std::vector<qxObj3dTypeEnum> types, bool hidden)
{
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    if (!doc)
        return;
    std::vector<IQuorixAPIObjectPtr> switched;
    for (qxObj3dTypeEnum type : types) {
        const std::vector<IModelObjectPtr> objects = objectsOf(part, type);
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
            const IModelObjectPtr& object = *it;
            if (!object)
                continue;
            const Shown shown = shownOf(object);
            if (shown == Shown::switched)
                switched.emplace_back(object);
            else if (shown == Shown::discarded)
                SetModelHidden(IQuorixDocumentPtr(doc), object, true);
        }
    }
    doc->SetObjectsVisible(switched, !hidden);
}

bool HiddenModelsChange(const IPartPtr& part, const std::vector<qxObj3dTypeEnum>& types, bool hidden)
{
    for (qxObj3dTypeEnum type : types)
        for (const IModelObjectPtr& object : objectsOf(part, type)) {
            if (!object)
                continue;
            const Shown shown = shownOf(object);
            if ((shown == Shown::switched && object->IsHidden() != hidden) || (shown == Shown::discarded && !object->IsHidden()))
                return true;
        }
    return false;
}

void SetModelHidden(const IQuorixDocumentPtr& doc, const IModelObjectPtr& object, bool hidden)
{
    if (!object || object->IsHidden() == hidden)
        return;
    object->SetHidden(hidden);
    // The state is stored by itself; a refused rebuild loses it only where it did not hold.
    if (!object->Update() && object->IsHidden() != hidden)
        TellRefused(doc, IQuorixAPIObjectPtr(object));
}

IQuorixDocument3DPtr OpenDocumentWithEmbodiment(IPartPtr part, bool visible)
{
    if (!part || !quorixApp)
        return {};
    const IEmbodimentsManagerPtr embodiments = part->GetEmbodimentsManager();
    const int currentEmb = embodiments ? embodiments->GetCurrent() : -1;

    // A local part has no file of its own, and an unsaved document no path: neither matches.
    const std::wstring file = part->GetSourceFileName();
    if (file.empty())
        return {};
    const IDocumentsPtr documents = quorixApp->GetDocuments();
    if (!documents)
        return {};
    IQuorixDocumentPtr found;
    for (int i = 0; i < documents->GetCount(); ++i) {
        IQuorixDocumentPtr doc = documents->GetItem(i);
        if (doc && doc->GetFilePath() == file)
            found = doc;
    }
    if (!found)
        found = documents->Open(file, visible, false);
    const IQuorixDocument3DPtr doc(found);
    if (!doc)
        return {};
    doc->Activate();
    const IPartPtr top = doc->GetTopPart();
    if (!top)
        return {};
    if (currentEmb >= 0)
        if (IEmbodimentsManagerPtr topEmbodiments = top->GetEmbodimentsManager())
            topEmbodiments->SetCurrent(currentEmb);
    return doc;
}

Written SaveOwnDocument(const IQuorixDocument3DPtr& doc)
{
    if (!doc)
        return false;
    const IQuorixDocumentPtr own(doc);
    if (!doc->IsVisible())
        return CloseSavingDocument(own);
    if (SaveChanges(own))
        return true;
    ShowNotSaved(QString::fromStdWString(own->GetFilePath()));
    return false;
}

Written CloseSavingDocument(const IQuorixDocumentPtr& doc)
{
    if (!doc)
        return false;
    // Read first: a closed document names no file.
    const QString file = QString::fromStdWString(doc->GetFilePath());
    if (CloseKeepingChanges(doc))
        return true;
    ShowNotSaved(file);
    return false;
}

Written SaveChanges(const IQuorixDocumentPtr& doc) { return doc && (!doc->IsModified() || doc->Save()); }

Written CloseKeepingChanges(const IQuorixDocumentPtr& doc)
{
    return doc && doc->Close(doc->IsModified() ? qxCloseSave : qxCloseDiscard);
}

QString NotSavedMessage(const QString& file)
{
    return translateTextToQString(L"Не удалось сохранить файл «%1».").arg(QDir::toNativeSeparators(file));
}

QString NotSavedMessage(const QStringList& files)
{
    QStringList lines;
    for (const QString& file : files)
        lines.append(NotSavedMessage(file));
    return lines.join(u'\n');
}

namespace {

NotSavedFiles* gatheringNotSaved = nullptr;

} // namespace

NotSavedFiles::NotSavedFiles() : outer_(gatheringNotSaved) { gatheringNotSaved = this; }

NotSavedFiles::~NotSavedFiles() { gatheringNotSaved = outer_; }

namespace {

void showError(const QString& message)
{
    if (quorixApp)
        quorixApp->MessageBox(message.toStdWString(), captionMessage.toStdWString(), qxMessageError, qxButtonSetOk, 1);
}

} // namespace

void ShowNotSaved(const QString& file) { ShowNotSaved(QStringList{file}); }

void ShowNotSaved(const QStringList& files)
{
    if (files.isEmpty())
        return;
    if (!gatheringNotSaved) {
        showError(NotSavedMessage(files));
        return;
    }
    for (const QString& file : files)
        if (!gatheringNotSaved->files_.contains(file))
            gatheringNotSaved->files_.append(file);
}

QString NotWrittenMessage(IQuorixDocumentPtr doc)
{
    if (!doc && quorixApp)
        doc = quorixApp->GetActiveDocument();
    return NotWrittenMessage(doc ? QString::fromStdWString(doc->GetName()) : QString());
}

QString NotWrittenMessage(const QString& document)
{
    return translateTextToQString(L"Не удалось записать изменения в документ %1.").arg(document);
}

void ShowNotWritten(const IQuorixDocumentPtr& doc) { ShowNotStored(NotWrittenMessage(doc)); }

void ShowNotWritten(const IQuorixDocumentPtr& doc, const IPartPtr& part)
{
    ShowNotStored(NotWrittenMessage(ModelDocumentName(doc, part)));
}

void ShowNotStored(const QString& message, const QStringList& named)
{
    if (gatheringNotSaved) {
        if (!gatheringNotSaved->notStored_.contains(message))
            gatheringNotSaved->notStored_.append(message);
        for (const QString& document : named)
            if (!gatheringNotSaved->named_.contains(document))
                gatheringNotSaved->named_.append(document);
        return;
    }
    showError(message);
}
