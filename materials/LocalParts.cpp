#include "materials/LocalParts.h"

#include "connections/pathparams.h"
#include "connections/records.h"
#include "connections/usableroutes.h"
#include "journal/Journal.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/LocalPartTexts.h"
#include "frame/MaterialNumbers.h"
#include "frame/MaterialRecord.h"
#include "frame/MaterialTables.h"
#include "frame/MaterialTube.h"
#include "frame/PlantedFaults.h"
#include "frame/PropertyList.h"
#include "journal/attributes.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "frame/pickedobjects.h"
#include "journal/storages.h"
#include "materials/MaterialMeasure.h"
#include "routing/cordlisting.h"
#include "routing/unroutedconnections.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QVector>

#include <optional>

using namespace qxapi;

namespace {

const wchar_t* const macroName = L"SpcObjects";

// The names of the properties an item gives its part, through the dictionary once for the run.
struct PropertyNames {
    QString material = translateTextToQString(L"Материал");
    QString name = translateTextToQString(L"Наименование");
    QString designation = translateTextToQString(L"Обозначение");
    QString section = translateTextToQString(L"Раздел спецификации");
    QString quantity = translateTextToQString(L"Количество");
    QString length = translateTextToQString(L"Длина");
    QString density = translateTextToQString(L"Плотность");
    QString note = translateTextToQString(L"Примечание");
    QString mass = translateTextToQString(L"Масса");
};

// What the item phases share for one harness.
struct LocalPartsRun {
    PropertyNames names;
    IPartPtr partCord;
    QMap<int, int> mapIdCable;
    QList<QString> namePropertyes;
    QList<IPropertyPtr> propertyes;
    IQuorixDocument3DPtr docMain;
    // The harness's route contours with the route question's answer for each and the table of
    // connections of the active assembly they were judged by: the caller's, or asked once for the run.
    const RouteAnswers* routes = nullptr;
    QVector<IPartPtr> spcobjects;
    // The parts of this run: an item finds its part here, never among the designed parts of the
    // harness, and each part is listed once as it is made.
    LocalPartIndex index;
    LocalPartFiles files;
    QString cord;
    // Set when the host refused a property or an update of a part of this run.
    bool refused = false;
    // The message of a refusal told in the document it was for (a material's length measured
    // again), in place of the harness's own.
    QString refusal;
    // The materials left out for numbers their readers cannot use, as "material: faults".
    QStringList badMaterials;
    // The materials whose length measured again stays stored whatever becomes of the bill, by the
    // document that holds their rows.
    QMap<QString, QStringList> measured;

    // One local part for the item; a part's sums are made of the items' amounts, rounded only where
    // they are written.
    void add(const QString& namePart, const QString& markPart, const QMap<QString, QString>& propParams,
             const LocalPartAmounts& amounts)
    {
        const qsizetype made = index.size();
        const IPartPtr part =
            CreatePartForMaterial(partCord, namePart, markPart, namePropertyes, propertyes, propParams, &index, &files, &amounts,
                                  &refused);
        // Made in this run, recorded by the maker: a bill not made whole takes it back with its
        // journal.
        if (part && index.size() > made)
            spcobjects.push_back(part);
    }
};

// Property names go through the dictionary, the identifier keys do not.
QString NotUpdatedText(const QString& cord, const QString& document)
{
    return translateTextToQString(L"Объекты спецификации жгута %1 не обновлены: не удалось записать изменения в документ %2.")
        .arg(cord, document);
}

} // namespace

namespace {

// The harness's own file, and the bill of materials as the kept line names it.
std::pair<QString, QString> BillKept(const IPartPtr& partCord)
{
    return {ModelDocumentName(IQuorixDocumentPtr(ActiveDocument3D()), partCord),
            translateTextToQString(L"объекты спецификации жгута %1").arg(ReadPartMark(partCord, "cord_name"))};
}

} // namespace

QString BillKeptMessage(const IPartPtr& partCord)
{
    const auto [document, what] = BillKept(partCord);
    return KeptMessage(document, what);
}

void NoteBillKept(const IPartPtr& partCord)
{
    const auto [document, what] = BillKept(partCord);
    Journal::noteKept(document, what);
}

namespace {

void SetIds(QMap<QString, QString>& propParams, const QString& catalogueId, const QString& maksId = {},
            const QString& parentId = {}, bool exchangeIds = false)
{
    propParams[QStringLiteral("ID PartLib")] = catalogueId;
    propParams[QStringLiteral("GUID")] = catalogueId;
    if (exchangeIds) {
        propParams[QStringLiteral("MaksId")] = maksId;
        propParams[QStringLiteral("ParentId")] = parentId;
    }
}

// Wires and cables: every non-empty cable entry of every route contour its record can use, each
// contour read once; the harness's rows left without such a route are returned. A cable's length is
// that of the longest route carrying it anywhere in its list; a wire without a cable id is cut to
// its own route.
LeftOutRows WireParts(LocalPartsRun& run)
{
    struct Route {
        std::vector<QString> params;
        QStringList cables;
        double length = 0;
    };
    std::vector<Route> routes;
    QHash<int, double> longest;
    QSet<int> routed;
    // Routes no record stands for, left out for their own numbers: named by their rows.
    QStringList unrecorded;
    const std::vector<ConnectionRecord>& table = run.routes->table;
    for (std::size_t k = 0; k < run.routes->contours.size(); ++k) {
        const IModelObjectPtr& contour = run.routes->contours[k];
        Route route;
        route.params = GetConnectionPathParams(IContour3DPtr(contour));
        if (route.params.size() < pathParamCount)
            continue;
        if (!run.routes->usable(k)) {
            if (k < run.routes->verdicts.size() && !run.routes->verdicts[k].recorded)
                unrecorded << RouteRowLine(route.params);
            continue;
        }
        if (!route.params[pathId].isEmpty())
            routed.insert(ConnectionIdValue(route.params[pathId]));
        // How many routes carry each cable, from the same read.
        CountPathCableIds(route.params[pathCables], &run.mapIdCable);
        if (const IMathCurve3DPtr curve = contour ? contour->GetMathCurve() : IMathCurve3DPtr())
            route.length = curve->GetLength(qxLUnM);
        route.cables = route.params[pathCables].split(u'&');
        for (const QString& entry : std::as_const(route.cables)) {
            if (entry.isEmpty())
                continue;
            QStringList cable = entry.split(u'$');
            cable.resize(std::max<qsizetype>(cable.size(), pathCableFieldCount));
            if (const int id = SharedCableId(cable[pathCableId]); id > 0) {
                double& length = longest[id];
                length = std::max(length, route.length);
            }
        }
        routes.push_back(std::move(route));
    }
    LeftOutRows left;
    if (!run.cord.isEmpty())
        left.unrouted = UnroutedConnections(table, run.cord, routed, &left.badNumbers, &left.markConflicts);
    left.unrouted += unrecorded;
    // A jumper of the harness is a wire of route length 0, with the allowances forming would write.
    for (std::vector<QString>& params : JumperPathParams(table, run.cord)) {
        Route route;
        route.params = std::move(params);
        CountPathCableIds(route.params[pathCables], &run.mapIdCable);
        route.cables = route.params[pathCables].split(u'&');
        routes.push_back(std::move(route));
    }

    const QString materials = translateTextToQString(L"Материалы");
    const QString metres = translateTextToQString(L"м");
    QMap<QString, QString> propParams;
    QSet<QString> billed;
    for (const Route& route : routes)
        for (const QString& entry : route.cables) {
            if (entry.isEmpty())
                continue;
            QStringList cable = entry.split(u'$');
            cable.resize(std::max<qsizetype>(cable.size() + 5, pathCableFieldCount));
            const int idCable = SharedCableId(cable[pathCableId]);
            const QString name = cable[pathCableMark] + u' ' + cable[pathCableDocument];
            if (PlantedFault("firstWireOfEachMaterial")) {
                if (billed.contains(name))
                    continue;
                billed.insert(name);
            }
            const double quantity =
                WireQuantity(idCable > 0 ? longest.value(idCable) : route.length,
                             {route.params[pathMountAllowance], route.params[pathSagAllowanceMetres],
                              route.params[pathSagAllowancePercent]},
                             cable[pathCableWireCount], run.mapIdCable.value(idCable, 1));
            const QString strlength = NumberText(quantity);
            const double mass = quantity * PlainNumber(cable[pathCableMass]);
            propParams.clear();
            propParams[run.names.material] = cable[pathCableMark];
            propParams[run.names.name] = name;
            propParams[run.names.designation] = QString();
            propParams[run.names.section] = materials;
            propParams[run.names.quantity] = strlength;
            propParams[run.names.length] = strlength;
            propParams[run.names.density] = QStringLiteral("1");
            propParams[run.names.note] = metres;
            propParams[run.names.mass] = NumberText(mass);
            SetIds(propParams, cable[pathCableMaterialId], cable[pathCableMaksId], cable[pathCableParentId], true);
            run.add(name, QString(), propParams, {quantity, quantity, mass});
        }
    return left;
}

// Harness materials: those of the harness's connectors first, then the harness's own; none whose
// numbers, in its row or on its tubes, cannot be used.
void MaterialParts(LocalPartsRun& run)
{
    PartList parts = FindParts(run.partCord, run.cord, QString(), true);
    parts.emplace_back(run.partCord, run.cord);
    const QString details = translateTextToQString(L"Детали");
    const QHash<QString, QStringList> tubeFaults = MaterialTubeFaults(run.partCord);
    QMap<QString, QString> propParams;
    for (const auto& entry : parts) {
        const bool connector = &entry != &parts.back();
        const std::vector<MaterialRecord> records = GetParamsMaterialsPart(entry.first);
        for (std::size_t k = 0; k < records.size(); ++k) {
            MaterialRecord material = records[k];
            // A length measured on the model follows its tubes' curves as they are now, in the list
            // and in the stored row (table k + 1); a typed quantity stays.
            if (const QString again = MeasureMaterialAgain(run.partCord, material); !again.isEmpty() && again != material.value) {
                const IQuorixAPIObjectPtr holder = ApiObject(entry.first);
                const int table = static_cast<int>(k) + 1;
                const MaterialField& valueRow = MaterialFieldOf(&MaterialRecord::value);
                const auto write = [&](const MaterialField& row, const QString& text) {
                    return AddRowAttribute(holder, table, QString::fromLatin1(row.key), text, QString::fromLatin1(row.description));
                };
                // The value and its mark are stored together or not at all, so a failed write is
                // measured again next time. A bill made without the new length would not be true:
                // the run is refused, and the harness keeps the bill it had.
                Journal journal;
                if (!run.refused && write(valueRow, again) && write(MaterialFieldOf(&MaterialRecord::body), ModelMeasureMark(again))) {
                    // Kept whatever becomes of the bill: no journal around takes it back.
                    journal.keepForGood();
                    material.value = again;
                    run.measured[WrittenDocumentName(run.docMain, holder)] << material.mark;
                } else {
                    // Told with the run's message, in the words of the document that refused it.
                    if (run.refusal.isEmpty() && journal.refused())
                        run.refusal = NotUpdatedText(run.cord, WrittenDocumentName(run.docMain, holder));
                    journal.giveUp("the run is refused, and the harness keeps the bill it had");
                    run.refused = true;
                }
            }
            if (const QStringList faults = MaterialRowNumberFaults(material) + tubeFaults.value(material.id.trimmed());
                !faults.isEmpty()) {
                const QString name = connector ? material.mark + QStringLiteral(" (") + entry.second + u')' : material.mark;
                run.badMaterials << NumberFaultsLine(name, faults);
                continue;
            }
            const double value = PlainNumber(material.value);
            const double count = PlainNumber(material.count);
            const QString strCount = NumberText(value * count);
            const double mass = value * count * PlainNumber(material.unitMass);
            propParams.clear();
            propParams[run.names.section] = material.section;
            QString namePart = material.mark + u' ' + material.document;
            QString markPart;
            if (material.section != details) {
                propParams[run.names.name] = material.name;
                propParams[run.names.designation] = QString();
            } else {
                namePart += u' ' + strCount;
                markPart = material.number;
                propParams[run.names.designation] = markPart;
                propParams[run.names.name] = namePart;
            }
            propParams[run.names.material] = material.mark;
            propParams[run.names.density] = QStringLiteral("1");
            propParams[run.names.quantity] = strCount;
            propParams[run.names.note] = material.unit;
            SetIds(propParams, material.catalogueId, material.maksId, material.parentId, true);
            propParams[run.names.mass] = NumberText(mass);
            run.add(namePart, markPart, propParams, {value * count, 0.0, mass});
        }
    }
}

// Lugs at either end of the connections of this harness in the table of connections; none of a
// record whose numbers cannot be used.
void LugParts(LocalPartsRun& run)
{
    QMap<QString, QString> propParams;
    const std::vector<ConnectionRecord>& table = run.routes->table;
    const std::vector<QStringList> tableFaults = RecordTableFaults(table);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const ConnectionRecord& record = table[i];
        const std::vector<QString> adress = GetConnectionAdress(record);
        if (adress.size() <= adrCord || adress[adrCord] != run.cord || !RecordFaults(record, tableFaults[i]).isEmpty())
            continue;
        const std::vector<QString> params = GetLugParams(record);
        if (params.size() < lugVectorCount)
            continue;
        for (const bool finish : {false, true}) {
            const auto field = [&params, finish](LugFieldIndex k) { return params[LugAt(k, finish)]; };
            if (field(lugName).isEmpty())
                continue;
            const QString namePart = field(lugName) + u' ' + field(lugSize);
            const QString sCount = LugCountText(field(lugCount));
            propParams.clear();
            propParams[run.names.material] = field(lugName);
            propParams[run.names.name] = namePart;
            propParams[run.names.designation] = QString();
            propParams[run.names.section] = field(lugSection);
            propParams[run.names.quantity] = sCount;
            propParams[run.names.density] = QStringLiteral("1");
            // The mass of all the lugs at this end, as wires and materials give theirs.
            const double mass = PlainNumber(field(lugMass)) * sCount.toInt();
            propParams[run.names.mass] = NumberText(mass);
            SetIds(propParams, field(lugCatalogueId));
            run.add(namePart, QString(), propParams, {double(sCount.toInt()), 0.0, mass});
        }
    }
}

// How many occurrences of the assembly above part show each component file.
QHash<QString, int> OccurrencesByFile(const IPartPtr& part)
{
    IPartPtr top = part;
    while (const IPartPtr parent = top->GetParentPart())
        top = parent;
    QHash<QString, int> counts;
    std::vector<IPartPtr> pending{top};
    while (!pending.empty()) {
        const IPartPtr current = pending.back();
        pending.pop_back();
        const IPartsPtr children = current->GetParts();
        for (int i = 0; children && i < children->GetCount(); ++i)
            if (const IPartPtr child = children->GetItem(i)) {
                if (const QString file = QString::fromStdWString(child->GetSourceFileName()); !file.isEmpty())
                    ++counts[file];
                pending.push_back(child);
            }
    }
    return counts;
}

// Every child part with a designation of its own gets it as positional designation and note, when
// its definition serves that occurrence alone: embedded, or a file the assembly shows once. Properties
// live in the definition, so writing a shared one would give every occurrence the last designation
// and rewrite a component file others use; those keep their designations in their own tables.
// False when the host refused a value.
Written ConnectorDesignations(LocalPartsRun& run)
{
    Written whole = true;
    const QString position = translateTextToQString(L"Позиционное обозначение");
    const QString& note = run.names.note;
    std::optional<QHash<QString, int>> occurrences;
    const IPartsPtr partsCord = run.partCord->GetParts();
    for (int i = 0; partsCord && i < partsCord->GetCount(); ++i) {
        const IPartPtr part = partsCord->GetItem(i);
        QString data;
        ReadRowAttribute(IQuorixAPIObjectPtr(part), 0, QStringLiteral("refdes_2"), &data);
        const IPropertyKeeperPtr propertyKeeper(part);
        if (data.isEmpty() || !propertyKeeper)
            continue;
        if (const QString file = QString::fromStdWString(part->GetSourceFileName()); !file.isEmpty()) {
            if (!occurrences)
                occurrences = OccurrencesByFile(run.partCord);
            if (occurrences->value(file) != 1)
                continue;
        }
        for (qsizetype j = 0; j < run.namePropertyes.size() && j < run.propertyes.size(); ++j)
            if ((run.namePropertyes[j] == position || run.namePropertyes[j] == note) && run.propertyes[j])
                whole &= WriteProperty(propertyKeeper, run.propertyes[j], data);
    }
    return whole;
}

} // namespace

Written RemovePreviousRun(const IQuorixDocument3DPtr& document, const std::vector<IModelObjectPtr>& oldMacros)
{
    std::vector<IQuorixAPIObjectPtr> members;
    for (const IModelObjectPtr& oldMacro : oldMacros) {
        const IMacroObject3DPtr macro(oldMacro);
        if (!macro)
            continue;
        for (const IModelObjectPtr& member : macro->GetObjects())
            if (const IQuorixAPIObjectPtr object{member}; object && GetCountAttributesForDocument(document, object) == 0)
                members.push_back(object);
        members.emplace_back(oldMacro);
    }
    if (!document || members.empty())
        return true;
    // The groups go with their parts in one deletion: one the host refuses leaves them whole.
    return DeleteModelObjects(document, members);
}

void ReportLeftOutRows(const std::vector<std::pair<QString, LeftOutRows>>& harnesses)
{
    std::vector<std::pair<QString, QStringList>> unrouted, badNumbers, markConflicts;
    for (const auto& [cord, left] : harnesses) {
        unrouted.emplace_back(cord, left.unrouted);
        badNumbers.emplace_back(cord, left.badNumbers);
        markConflicts.emplace_back(cord, left.markConflicts);
    }
    ReportNumberFaults(badNumbers);
    ReportMarkConflicts(markConflicts);
    ReportUnroutedConnections(unrouted);
}

LeftOutRows CreateLocalDetailsForMaterials(IPartPtr partCord, const RouteAnswers* answers, bool* refused, QString* unwrittenFile)
{
    if (refused)
        *refused = false;
    if (unwrittenFile)
        unwrittenFile->clear();
    if (!partCord || !quorixApp)
        return {};
    LocalPartsRun run;
    run.partCord = partCord;
    GetPropertyes(run.namePropertyes, run.propertyes);
    run.docMain = ActiveDocument3D();
    const IDocumentsPtr docs = quorixApp->GetDocuments();
    const IOpenDocumentParamPtr docParam = docs ? docs->CreateOpenDocumentParam() : IOpenDocumentParamPtr();
    const IQuorixDocument3DPtr docPartCord = partCord->BeginEdit(docParam);
    // A harness the host does not open keeps the bill of materials it had; the harness is edited in
    // place, in the active document.
    if (!docPartCord) {
        ReadRowAttribute(IQuorixAPIObjectPtr(partCord), 0, QStringLiteral("cord_name"), &run.cord);
        // Told at once, or with the message of the journal around (the other harnesses of a run).
        Journal told;
        told.commit(NotUpdatedText(run.cord, ModelDocumentName(run.docMain, partCord)));
        if (refused)
            *refused = true;
        return {};
    }
    ReadRowAttribute(IQuorixAPIObjectPtr(partCord), 0, QStringLiteral("cord_name"), &run.cord);
    const IModelContainerPtr modCont = partCord->GetModelContainer();
    RouteAnswers asked;
    if (!answers) {
        asked = AskEveryRoute(partCord,
                              run.docMain ? ParseConnectionRecords(GetStoragesData(run.docMain, ConnectionTableStorage()))
                                          : std::vector<ConnectionRecord>(),
                              modCont ? modCont->GetObjects(qx3d_Contour3D) : std::vector<IModelObjectPtr>());
        answers = &asked;
    }
    run.routes = answers;

    const IQuorixDocument3DPtr deleting = run.docMain ? run.docMain : docPartCord;
    // Every earlier group: one the host kept at an earlier run stands beside that run's own.
    std::vector<IModelObjectPtr> previous;
    if (modCont)
        for (const IModelObjectPtr& object : modCont->GetObjects(qx3d_MacroObject))
            if (object && object->GetName() == macroName)
                previous.push_back(object);
    partCord->SetUpdateEnabled(false);
    if (run.docMain) {
        run.docMain->SetUpdateEnabled(false);
        run.docMain->SetSecondUpdateEnabled(false);
    }

    // The new parts are made before the earlier ones go: a bill of materials that cannot be made
    // whole leaves the one the harness had, its journal taking back what this run made. Deletions
    // come last: the earlier run once the new one is whole. What the host keeps is named with the
    // message.
    Journal deletions;
    const LeftOutRows left = WireParts(run);
    MaterialParts(run);
    LugParts(run);
    // The items are made: the table and the answers asked here go before the host's rebuild.
    run.routes = nullptr;
    asked = RouteAnswers();

    const QString unwritten = run.files.unwritten();
    // The harness's own file is written, not the assembly it is edited in.
    const QString harnessDocument = ModelDocumentName(docPartCord, partCord);
    bool designated = true;
    if (unwritten.isEmpty() && !run.refused) {
        // The new group is made whole before the earlier one goes: a group the host does not take
        // leaves the earlier one with its parts.
        const IModelObjectPtr macroObject = MakeModelObject(deleting, modCont, qx3d_MacroObject, {{}, true});
        const IMacroObject3DPtr macro{macroObject};
        bool grouped = false;
        if (macro) {
            macroObject->SetName(macroName);
            std::vector<IModelObjectPtr> macroObjects;
            for (const IPartPtr& part : std::as_const(run.spcobjects))
                macroObjects.emplace_back(part);
            macro->AddObjects(macroObjects);
            grouped = macroObject->Update();
        }
        if (grouped)
            designated = static_cast<bool>(ConnectorDesignations(run));
        else
            run.refused = true;
    }
    bool removed = true;
    if (unwritten.isEmpty() && !run.refused) {
        removed = static_cast<bool>(RemovePreviousRun(deleting, previous));
    } else {
        // What this run made goes again, as a previous run goes.
        deletions.undo();
        removed = deletions.notes().notDeleted.isEmpty();
    }

    partCord->SetUpdateEnabled(true);
    partCord->EndEdit(true);
    if (run.docMain) {
        run.docMain->SetUpdateEnabled(true);
        run.docMain->SetSecondUpdateEnabled(true);
        run.docMain->Rebuild();
    }
    QString own;
    if (!unwritten.isEmpty())
        own = translateTextToQString(L"Объекты спецификации жгута %1 не обновлены: не удалось записать файл «%2».")
                  .arg(run.cord, QDir::toNativeSeparators(unwritten));
    else if (run.refused)
        own = run.refusal.isEmpty() ? NotUpdatedText(run.cord, harnessDocument) : run.refusal;
    else if (!designated || !removed)
        own = NotWrittenMessage(harnessDocument);
    // A bill not made whole still leaves the lengths measured again in their rows: named as kept.
    if (!own.isEmpty())
        for (auto it = run.measured.cbegin(); it != run.measured.cend(); ++it)
            Journal::noteKept(it.key(), translateTextToQString(L"длины материалов %1").arg(it.value().join(QStringLiteral(", "))));
    // Told with what the host kept; the deletions are no writes to take back.
    deletions.commit(own);
    if (refused)
        *refused = unwritten.isEmpty() && (run.refused || !designated || !removed);
    if (unwrittenFile)
        *unwrittenFile = unwritten;
    ReportMaterialFaults(run.cord, run.badMaterials);
    return left;
}
