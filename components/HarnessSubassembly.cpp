#include "components/HarnessSubassembly.h"

#include "components/ElementRows.h"
#include "components/MarkingRows.h"
#include "components/SetAsCord.h"
#include "connections/records.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "journal/attributes.h"
#include "journal/Journal.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "frame/pickedobjects.h"
#include "frame/SafeFiles.h"
#include "journal/storages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <set>
#include <vector>

using namespace qxapi;

namespace {

QString canonicalOf(const QString& path) { return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath(); }

QString documentFile(const IQuorixDocumentPtr& doc) { return doc ? QString::fromStdWString(doc->GetFilePath()) : QString(); }

// The source's tables appended to the copy's, and the copy's harness row of table 0, when it has
// one, given the new designation. False when the host refused a table, a row or a cell.
Written copyWithHarnessRow(const IQuorixAPIObjectPtr& from, const IQuorixAPIObjectPtr& to, const char* key, const QString& refdes)
{
    return CopyAttributesRewritingRow(from, to, markingTable, QString::fromLatin1(key), refdes, descCordRefdes);
}

} // namespace

QString HarnessTextsProblem(const QString& name, const QString& mark, const QString& refdes)
{
    if (name.isEmpty() || refdes.isEmpty())
        return QStringLiteral("Не задано наименование или БЦО");
    // All three go into '#'-separated element-list rows.
    if (!CheckDesignation(name) || !CheckDesignation(mark) || !CheckDesignation(refdes))
        return QStringLiteral("Недопустимые символы");
    return {};
}

QString HarnessDefaultPath(const QString& documentPath, const QString& mark, const QString& name)
{
    return QFileInfo(documentPath).absolutePath() + "/" + mark + "_" + name + ".qxa";
}

QString HarnessTargetProblem(const QString& fileName, const QString& sourceFile)
{
    const QFileInfo target(fileName);
    // A link would have its target, wherever that is, overwritten.
    if (target.isSymLink())
        return QStringLiteral("Нельзя записать жгут в символическую ссылку: ") + QDir::toNativeSeparators(fileName);
    if (!QFileInfo(target.absolutePath()).isDir() || !QFileInfo(target.absolutePath()).isWritable())
        return QStringLiteral("Нет права записи в папку ") + QDir::toNativeSeparators(target.absolutePath());
    if (target.exists() && !target.isWritable())
        return QStringLiteral("Нет права записи в файл ") + QDir::toNativeSeparators(fileName);

    // A file in use is never replaced: the source harness, the assembly, any open document.
    const QString canonical = canonicalOf(fileName);
    if (canonical.isEmpty())
        return {};
    QStringList inUse{canonicalOf(sourceFile)};
    if (quorixApp) {
        inUse.append(canonicalOf(documentFile(quorixApp->GetActiveDocument())));
        if (const IDocumentsPtr documents = quorixApp->GetDocuments())
            for (int i = 0; i < documents->GetCount(); ++i)
                inUse.append(canonicalOf(documentFile(documents->GetItem(i))));
    }
    if (inUse.contains(canonical))
        return QStringLiteral("Нельзя записать жгут в файл исходного жгута, сборки или открытого документа: ") +
               QDir::toNativeSeparators(fileName);
    // Nor the file of any component of the open assembly, at any level: the new harness would replace
    // it for every component that uses it.
    const IQuorixDocument3DPtr assembly = ActiveDocument3D();
    if (IsComponentFile(assembly ? assembly->GetTopPart() : IPartPtr(), canonical))
        return QStringLiteral("Нельзя записать жгут в файл компонента сборки: ") + QDir::toNativeSeparators(fileName);
    return {};
}

namespace {

// A new harness component the host did not make whole goes, and the file made for it with it: the
// file that stood under its name comes back. A component the host keeps (the journal open around
// names it) keeps the file it links, unless that file took an earlier one's place: the earlier file
// is the user's, and comes back all the same.
void deleteComponent(const IQuorixDocument3DPtr& doc, const IPartPtr& partNew, FileSetAside& previous)
{
    if (!DeleteModelObjects(doc, {IQuorixAPIObjectPtr(partNew)}) && !previous.replacing())
        previous.keep();
    doc->Activate();
}

// The same, told with own and what the host kept.
void dropComponent(const IQuorixDocument3DPtr& doc, const IPartPtr& partNew, FileSetAside& previous, const QString& own)
{
    Journal kept;
    deleteComponent(doc, partNew, previous);
    kept.fail(own);
}

// Whether a model object of a harness is one forming made for the harness's connections: a route
// contour (its tubes are built on it), a "Common" tube or group of shared stretches, a link line, a
// "SpcObjects" group of the bill of materials.
bool FormedObject(const IModelObjectPtr& object)
{
    const IQuorixAPIObjectPtr api(object);
    const QString name = QString::fromStdWString(object->GetName());
    QString value;
    switch (object->GetType()) {
    case qx3d_Contour3D:
        return ReadRowAttribute(api, 0, QStringLiteral("trassa_id"), &value);
    case qx3d_PipeElement:
        return name.contains(QLatin1String("Common"));
    case qx3d_MacroObject:
        return name == QLatin1String("Common") || name == QLatin1String("SpcObjects");
    case qx3d_spline:
        return ReadRowAttribute(api, 0, QStringLiteral("connect line"), &value) && value == QLatin1String("1");
    default:
        return false;
    }
}

// The local parts a "SpcObjects" group gathers: its members that carry no tables of their own (a
// designed part, such as a connector, always does).
std::vector<IQuorixAPIObjectPtr> LocalPartsOf(const IQuorixDocument3DPtr& doc, const IModelObjectPtr& group)
{
    std::vector<IQuorixAPIObjectPtr> parts;
    if (group->GetName() != L"SpcObjects")
        return parts;
    if (const IMacroObject3DPtr macro{group})
        for (const IModelObjectPtr& member : macro->GetObjects())
            if (const IQuorixAPIObjectPtr part{IPartPtr(member)}; part && GetCountAttributesForDocument(doc, part) == 0)
                parts.push_back(part);
    return parts;
}

// The copy of CopyHarnessComposition, the file that stood under fileName held aside in previous:
// the caller keeps the copy once it is complete. *leftOut, when given, tells whether the source's
// formed objects were left out of it.
IPartPtr copyComposition(const IQuorixDocument3DPtr& doc, const IPartPtr& source, const QString& fileName,
                         const QString& refdes, FileSetAside& previous, bool* leftOut = nullptr)
{
    const IPartPtr top = doc ? doc->GetTopPart() : IPartPtr();
    const IPartsPtr parts = top ? top->GetParts() : IPartsPtr();
    if (!source || !parts)
        return {};
    const QString sourceFile = QString::fromStdWString(source->GetSourceFileName());
    if (sourceFile.isEmpty() || !HarnessTargetProblem(fileName, sourceFile).isEmpty()) {
        ShowHarnessError(QStringLiteral("Не удалось скопировать файл жгута ") + QDir::toNativeSeparators(sourceFile));
        return {};
    }

    // The copy takes the target's name only once it is complete; until then a file that was there
    // stays aside and comes back.
    if (!previous.copyFrom(sourceFile)) {
        ShowHarnessError(QStringLiteral("Не удалось скопировать файл жгута ") + QDir::toNativeSeparators(sourceFile));
        return {};
    }
    // Its refusal is told in the copy's own words.
    const IPartPtr partNew = MakeObject(doc, [&] { return parts->AddFromFile(fileName.toStdWString(), true, true); }, {{}, true});
    if (!partNew) {
        ShowHarnessError(QStringLiteral("Файл не является сборкой жгута: ") + QDir::toNativeSeparators(sourceFile));
        doc->Activate();
        return {};
    }

    // Beside the source: at the far corner of its box.
    double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
    source->GetOverallBox(true, true, x1, y1, z1, x2, y2, z2);
    if (const IPlacement3DPtr placement = partNew->GetPlacement()) {
        placement->SetOrigin(std::max(x1, x2), std::max(y1, y2), std::max(z1, z2));
        partNew->ApplyPlacement(true);
    }
    doc->Activate();

    // The copy's objects and parts match the source's by position, since its file is a byte copy.
    const IModelContainerPtr fromObjects = source->GetModelContainer();
    const IModelContainerPtr toObjects = partNew->GetModelContainer();
    const std::vector<IModelObjectPtr> objsSource = fromObjects ? fromObjects->GetObjects(qx3d_unknown) : std::vector<IModelObjectPtr>();
    const std::vector<IModelObjectPtr> objsDest = toObjects ? toObjects->GetObjects(qx3d_unknown) : std::vector<IModelObjectPtr>();
    const QString notCopied = QStringLiteral("Не удалось скопировать файл жгута ") + QDir::toNativeSeparators(sourceFile);
    // What the source's connections made is theirs, not the copy's, which has none of them: its
    // route contours with their tubes, shared stretches, link lines and bill of materials are left
    // out, read on the source as forming reads them and taken at the same positions of the copy.
    std::vector<IQuorixAPIObjectPtr> formed;
    QSet<const void*> localParts;
    Written copied = true;
    for (std::size_t i = 0; i < objsSource.size() && i < objsDest.size(); ++i) {
        if (objsSource[i] && objsDest[i] && FormedObject(objsSource[i])) {
            formed.emplace_back(objsDest[i]);
            for (const IQuorixAPIObjectPtr& part : LocalPartsOf(doc, objsSource[i]))
                localParts.insert(Identity(part).get());
            continue;
        }
        // A source object without tables adds none; its copy's row is rewritten all the same.
        copied &= copyWithHarnessRow(IQuorixAPIObjectPtr(objsSource[i]), IQuorixAPIObjectPtr(objsDest[i]), keyCordName, refdes);
    }

    const IPartsPtr partsSource = source->GetParts();
    const IPartsPtr partsDest = partNew->GetParts();
    for (int i = 0; partsSource && partsDest && i < partsSource->GetCount() && i < partsDest->GetCount(); ++i) {
        const IQuorixAPIObjectPtr from(partsSource->GetItem(i));
        const IQuorixAPIObjectPtr to(partsDest->GetItem(i));
        if (!from || !to)
            continue;
        if (localParts.contains(Identity(from).get())) {
            formed.push_back(to);
            continue;
        }
        copied &= copyWithHarnessRow(from, to, keyRefdes1, refdes);
    }
    // A copy missing rows the host refused is no copy of the harness: it goes, and the file that
    // stood there comes back.
    if (!copied) {
        dropComponent(doc, partNew, previous, notCopied);
        return {};
    }
    if (formed.empty())
        return partNew;
    // Left out in one deletion inside the copy: the host takes all of it or none, and a copy that
    // keeps its source's routes and bill is no copy to keep, so it goes whole.
    const IQuorixDocument3DPtr edited = partNew->BeginEdit(NewOpenDocumentParam());
    const Written left = edited && DeleteModelObjects(doc, formed, DeletionRefused::CallerTakesAllBack);
    if (edited)
        partNew->EndEdit(true);
    if (!left) {
        dropComponent(doc, partNew, previous, NotWrittenMessage(ModelDocumentName(IQuorixDocumentPtr(doc), partNew)) +
                                                  u'\n' + notCopied);
        return {};
    }
    if (leftOut)
        *leftOut = true;
    return partNew;
}

} // namespace

IPartPtr CopyHarnessComposition(IQuorixDocument3DPtr doc, IPartPtr source, const QString& fileName, const QString& refdes)
{
    FileSetAside previous(fileName);
    const IPartPtr partNew = copyComposition(doc, source, fileName, refdes, previous);
    if (partNew)
        previous.keep();
    return partNew;
}

IPartPtr MakeHarnessSubassembly(IQuorixDocument3DPtr doc, const QString& fileName, const QString& refdes,
                                const QString& name, const QString& mark, IPartPtr source)
{
    const IPartPtr top = doc ? doc->GetTopPart() : IPartPtr();
    if (!top || !quorixApp)
        return {};
    // Until the new file holds the harness marking, a file that stood under its name stays aside.
    FileSetAside previous(fileName);
    const QString notMade = QStringLiteral("Не удалось создать файл жгута ") + QDir::toNativeSeparators(fileName);
    IPartPtr partNew;
    bool leftOut = false;
    if (source) {
        partNew = copyComposition(doc, source, fileName, refdes, previous, &leftOut);
        if (!partNew)
            return {};
    } else {
        if (const QString problem = HarnessTargetProblem(fileName, QString()); !problem.isEmpty()) {
            ShowHarnessError(problem);
            return {};
        }
        if (!previous.setAside()) {
            ShowHarnessError(notMade);
            return {};
        }
        const IPartsPtr parts = top->GetParts();
        // Its refusal is told as the file not saved.
        partNew = MakeObject(
            doc,
            [&] { return parts ? parts->CreateComponentInFile(fileName.toStdWString(), top->GetDefaultObject(qx3d_planeXOY)) : IPartPtr(); },
            {{}, true});
        if (!partNew) {
            ShowNotSaved(fileName);
            doc->Activate();
            return {};
        }
        // The host's file under the name is this work's: should a kill stop it, the next session may
        // put the earlier file back over it, as over nothing else.
        previous.noteMade();
        if (const IMassInertiaParamPtr mass = partNew->GetMassInertiaParam()) {
            mass->SetMassMode(qxManualMass);
            mass->SetMass(0.0);
            mass->SetTextNumber(L"", 0.0);
        }
        // A component the host does not update keeps a mass of its own: no harness of it.
        if (!partNew->Update()) {
            dropComponent(doc, partNew, previous, notMade);
            return {};
        }
    }

    // The new file's own top part, then the component, carry the same marking; the file is saved
    // last, so that it holds the marking only once the component holds it too.
    const IDocumentsPtr documents = quorixApp->GetDocuments();
    IQuorixDocumentPtr docCord(documents ? documents->Open(fileName.toStdWString(), false, false) : IQuorixDocumentPtr());
    if (docCord && SameObject(docCord, doc))
        docCord.reset();
    const QString file = docCord ? QString::fromStdWString(docCord->GetFilePath()) : QString();
    Written fileMarked = true;
    if (const IQuorixDocument3DPtr cordDocument{docCord}) {
        const IPartPtr cordTop = cordDocument->GetTopPart();
        // A top part the host does not update with its marking holds it only in part.
        fileMarked = WriteHarnessMarking(cordDocument, cordTop, refdes, name, mark) && (!cordTop || cordTop->Update());
        cordDocument->Rebuild();
    }
    doc->Activate();
    const bool marked = fileMarked && WriteHarnessMarking(doc, partNew, refdes, name, mark) && partNew->Update();
    // A file whose marking the host refused in part is no harness file, nor one whose component
    // lacks its marking: it is not saved.
    if (!marked && docCord)
        docCord->Close(qxCloseDiscard);
    if (!fileMarked) {
        ShowNotSaved(file);
        Journal kept;
        deleteComponent(doc, partNew, previous);
        kept.fail();
        return {};
    }
    if (!marked) {
        dropComponent(doc, partNew, previous, notMade);
        return {};
    }
    // No harness without its file.
    if (docCord && !CloseSavingDocument(docCord)) {
        Journal kept;
        deleteComponent(doc, partNew, previous);
        kept.fail();
        return {};
    }
    previous.noteMade();
    previous.keep();
    doc->Activate();
    // The copy holds its source's curves and connectors; the routes and the bill its connections
    // need are its own forming's to make.
    if (leftOut && quorixApp)
        quorixApp->MessageBox(HarnessCopyNotFormedText(refdes, ReadPartMark(source, keyCordName)).toStdWString(),
                              captionMessage.toStdWString(), qxMessageInformation, qxButtonSetOk, 1);
    return partNew;
}

QString HarnessCopyNotFormedText(const QString& refdes, const QString& source)
{
    return translateTextToQString(L"Жгут %1 скопирован из жгута %2 без трасс, трубок, линий связей и объектов спецификации: "
                                  L"жгут %1 не сформирован.")
        .arg(refdes, source);
}

QStringList MissingHarnessComponents(const QString& refdes, const QStringList& designations)
{
    int index = -1;
    const PartList cords = GetCords(refdes, &index);
    const IPartPtr cordPart = index == -1 || cords.empty() ? IPartPtr() : cords.front().first;
    // Its connectors, by the designations they carry, from one walk.
    QSet<QString> carried;
    for (const auto& component : cordPart ? FindParts(cordPart, refdes, QString(), true) : PartList())
        carried.insert(component.second);
    QStringList missing;
    for (const QString& designation : designations)
        if (!carried.contains(designation))
            missing << designation;
    return missing;
}

QString MissingComponentsMessage(const QString& refdes, const QStringList& missing)
{
    // A message box holds a few; the rest are counted.
    constexpr qsizetype named = 10;
    return translateTextToQString(L"В жгуте %1 нет компонентов: %2").arg(refdes, missing.mid(0, named).join(QStringLiteral(", "))) +
           (missing.size() > named ? u' ' + translateTextToQString(L"и ещё %1").arg(missing.size() - named) : QString());
}

QStringList LackingHarnessComponentsMessages(const IQuorixDocument3DPtr& doc)
{
    QSet<QString> listed;
    for (const QString& row : GetStoragesData(doc, ElementListStorage()))
        listed.insert(ElementRowDesignation(row));
    // Each listed harness with the connectors its records run through, in record order; each
    // connector once, told apart through a set for tables of thousands of records.
    std::vector<std::pair<QString, QStringList>> named;
    QHash<QString, std::size_t> at;
    std::vector<QSet<QString>> met;
    for (const ConnectionRecord& record : ParseConnectionRecords(GetStoragesData(doc, ConnectionTableStorage()))) {
        const std::vector<QString> adress = GetConnectionAdress(record);
        if (adress.empty() || adress[adrCord].isEmpty() || !listed.contains(adress[adrCord]))
            continue;
        auto it = at.constFind(adress[adrCord]);
        if (it == at.cend()) {
            it = at.insert(adress[adrCord], named.size());
            named.push_back({adress[adrCord], {}});
            met.emplace_back();
        }
        for (const int end : {adrCordBeginPart, adrCordEndPart})
            if (const QString& connector = adress[std::size_t(end)]; !connector.isEmpty() && !met[*it].contains(connector)) {
                met[*it].insert(connector);
                named[*it].second << connector;
            }
    }
    QStringList lines;
    for (const auto& [harness, connectors] : named)
        if (const QStringList missing = MissingHarnessComponents(harness, connectors); !missing.isEmpty())
            lines << MissingComponentsMessage(harness, missing);
    return lines;
}
