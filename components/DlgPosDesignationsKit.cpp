// "Создать наборный клеммник": the selected terminal rows become one terminal-block kit, a
// subassembly file beside the assembly whose terminals are lined up and whose contacts are repeated
// at its top level under the terminals' pin names.
#include "components/DlgPosDesignationsAndContacts.h"

#include "ui_DlgPosDesignationsAndContacts.h"

#include "components/ElementRows.h"
#include "components/MarkBlock.h"
#include "components/ModelInsertion.h"
#include "components/PosLeaders.h"
#include "components/TerminalKitNames.h"
#include "journal/Written.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/PropertyPanels.h"
#include "frame/geometry.h"
#include "journal/Journal.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "frame/pickedobjects.h"
#include "journal/storages.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

using namespace qxapi;

namespace {

// One selected row, read before anything changes.
struct SelectedRow {
    QTreeWidgetItem* item = nullptr;
    QString designation;
    bool inAssembly = false;
    bool topLevel = false;
};

void Origin(const IPartPtr& part, double& x, double& y, double& z)
{
    x = y = z = 0;
    if (const IPlacement3DPtr placement = part ? part->GetPlacement() : IPlacement3DPtr{})
        placement->GetOrigin(x, y, z);
}

void MoveTo(const IPartPtr& part, double x, double y, double z)
{
    if (!part)
        return;
    if (const IPlacement3DPtr placement = part->GetPlacement())
        placement->SetOrigin(x, y, z);
    part->ApplyPlacement(true);
}

// Terminal k of the kit goes against terminal k - 1: mated by their surfaces when both have them,
// else one box diagonal further along X. False when the host refused the mate; a mate it would not
// update goes again.
Written LineUp(const IQuorixDocument3DPtr& kitDoc, const IPartPtr& previous, const IPartPtr& current)
{
    const IModelObjectPtr prev1 = previous->FindObjectByName(L"MTG_1", 0, true, true);
    const IModelObjectPtr prev2 = previous->FindObjectByName(L"MTG_2", 0, true, true);
    const IModelObjectPtr cur1 = current->FindObjectByName(L"MTG_1", 0, true, true);
    const IModelObjectPtr cur2 = current->FindObjectByName(L"MTG_2", 0, true, true);
    if (prev1 && prev2 && cur1 && cur2) {
        const IMateConstraints3DPtr mates = kitDoc->GetMateConstraints();
        // Its refusal is the kit's, told with it.
        const IMateConstraint3DPtr mate =
            MakeObject(kitDoc, [&] { return mates ? mates->AddMate(mc_Coincidence) : IMateConstraint3DPtr{}; }, {{}, true});
        if (!mate)
            return false;
        mate->SetFirstObject(prev1);
        mate->SetSecondObject(cur2);
        mate->SetAlignment(qxMCAlignmentCooriented);
        mate->SetValue(0.0);
        if (!mate->Update()) {
            // Refused either way; one the host keeps is named with the kit's refusal.
            (void)DeleteModelObjects(kitDoc, {IQuorixAPIObjectPtr(mate)});
            return false;
        }
        return true;
    }
    double px = 0, py = 0, pz = 0;
    Origin(previous, px, py, pz);
    double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
    previous->GetOverallBox(true, true, x1, y1, z1, x2, y2, z2);
    const double diagonal = PointDistance(Point3D{x1, y1, z1}, Point3D{x2, y2, z2});
    MoveTo(current, px + diagonal, 0, 0);
    return true;
}

// The contact points of a terminal, repeated in the kit's own container under the terminal's pin
// name. False when the host refused one; a point it would not update goes again.
Written RepeatContacts(const IQuorixDocument3DPtr& kitDoc, const IModelContainerPtr& kitContainer,
                       const IPartPtr& terminal, const QString& pin)
{
    const IModelContainerPtr container = terminal->GetModelContainer();
    if (!container || !kitContainer)
        return true;
    const std::vector<IModelObjectPtr> objects = container->GetObjects(qx3d_unknown);
    Written whole = true;
    int numCont = 0;
    for (const IModelObjectPtr& object : objects) {
        const int number = numCont++;
        if (!object || !IsTerminalContactName(QString::fromStdWString(object->GetName()), number))
            continue;
        const int type = object->GetType();
        if (type != qx3d_conjunctivePoint && type != qx3d_controlPoint)
            continue;
        // Its refusal is the kit's, told with it.
        const IModelObjectPtr copy = MakeModelObject(kitDoc, kitContainer, type, {{}, true});
        if (!copy) {
            whole = false;
            continue;
        }
        if (type == qx3d_conjunctivePoint) {
            const IConjunctivePointPtr point(copy);
            if (!point)
                continue;
            point->SetBaseObject(object);
            const IFeaturePtr feature = object->GetFeature();
            const std::vector<IModelObjectPtr> edges =
                feature ? feature->GetObjects({qx3d_edge}) : std::vector<IModelObjectPtr>{};
            if (!edges.empty() && edges.front())
                point->SetFirstEdge(edges.front());
        } else {
            const IControlPointPtr point(copy);
            if (!point)
                continue;
            point->AttachTo(object);
        }
        copy->SetName(pin.toStdWString());
        if (!copy->Update()) {
            // Refused either way; one the host keeps is named with the kit's refusal.
            (void)DeleteModelObjects(kitDoc, {IQuorixAPIObjectPtr(copy)});
            whole = false;
        }
    }
    return whole;
}

// Inside the kit's own document: its top named, the terminals lined up from the origin, their
// contacts repeated. False when the host refused a write of it.
Written FormKitInside(const IQuorixDocument3DPtr& kitDoc, const QString& name, const QStringList& pins)
{
    kitDoc->Rebuild();
    const IPartPtr kitTop = kitDoc->GetPartInEdit();
    if (!kitTop)
        return true;
    kitTop->SetName(name.toStdWString());
    const IModelContainerPtr kitContainer = kitTop->GetModelContainer();
    const IPartsPtr terminals = kitTop->GetParts();
    const int count = terminals ? terminals->GetCount() : 0;
    Written whole = true;
    IPartPtr previous;
    for (int k = 0; k < count; ++k) {
        const IPartPtr terminal = terminals->GetItem(k);
        if (!terminal)
            continue;
        if (k == 0)
            MoveTo(terminal, 0, 0, 0);
        else if (previous)
            whole &= LineUp(kitDoc, previous, terminal);
        whole &= RepeatContacts(kitDoc, kitContainer, terminal, pins.value(k));
        previous = terminal;
    }
    return whole;
}

// The kit's designation names its file: every prefix the selection may give is checked before
// the model changes, and no kit file is ever written over. False when one fails; warn tells why,
// a file outside the assembly's folder is refused without a word.
bool KitFilesFree(const std::vector<SelectedRow>& rows, const QString& folder,
                  const std::function<void(const QString&)>& warn)
{
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QString prefix = SplitTerminalDesignation(rows[i].designation, static_cast<int>(i)).prefix;
        if (!CheckTerminalPrefix(prefix)) {
            warn(translateTextToQString(L"Недопустимые символы БЦО ") + rows[i].designation);
            return false;
        }
        const QString file = QDir(folder).filePath(TerminalKitFileName(prefix));
        if (canonicalFolder.isEmpty() || QFileInfo(QFileInfo(file).absolutePath()).canonicalFilePath() != canonicalFolder)
            return false;
        if (QFileInfo::exists(file)) {
            warn(translateTextToQString(L"Файл уже существует: ") + QDir::toNativeSeparators(file));
            return false;
        }
    }
    return true;
}

// The terminals a kit is formed of, per selected row (empty where none was found), with their pins,
// the designation prefix the kit takes and where the first one stood.
struct KitTerminals {
    std::vector<IPartPtr> parts;
    // Per part, the name and marking its model file had before this attempt inserted it.
    std::vector<ModelNames> modelNames;
    QStringList pins;
    QString refTerminal;
    double x = 0, y = 0, z = 0;
};

// Each row's terminal found in the assembly or inserted, made in the open journal: a kit that is not
// formed takes the inserted ones out again with it, since their rows still read "not inserted" and
// the next attempt inserts them anew, and their model files get their own names and markings back.
// False when the host does not take a terminal in.
bool GatherKitTerminals(const IQuorixDocument3DPtr& doc, const std::vector<SelectedRow>& rows, KitTerminals& kit)
{
    const IPartPtr top = doc->GetTopPart();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        IPartPtr part;
        ModelNames modelNames;
        if (rows[i].inAssembly) {
            const PartList found = FindParts(top, rows[i].designation, QString(), false);
            if (!found.empty())
                part = found.front().first;
        } else {
            bool refused = false;
            part = InsertModelToAssembly(rows[i].designation, {}, &refused, nullptr, &modelNames);
            // A terminal the host does not take in leaves no kit of the others; one it keeps is
            // named by the journal.
            if (refused)
                return false;
        }
        kit.parts.push_back(part);
        kit.modelNames.push_back(modelNames);
        if (!part)
            continue;
        if (i == 0)
            Origin(part, kit.x, kit.y, kit.z);
        const TerminalDesignation names = SplitTerminalDesignation(rows[i].designation, static_cast<int>(i));
        kit.refTerminal = names.prefix;
        kit.pins.append(names.pin);
    }
    return true;
}

// The kit formed of the terminals, and whether its journal took it back since.
struct FormedKit {
    IPartPtr part;
    // Set once the kit's undo deleted it, its file with it.
    std::shared_ptr<bool> gone = std::make_shared<bool>(false);
};

// The terminals made one subassembly in fileName, in kitting, the kit's open journal. The terminals'
// tables would travel into the kit's file: they leave first, and come back with the journal's undo
// when no kit is formed, *refusal then saying why. Their leaders and rows go only with a kit. Once
// it is formed, what went into it (the terminals inserted, the tables they left) is taken back with
// the kit alone: whole, its inserted terminals' model files getting their own names and markings
// back first, its file going with it.
FormedKit FormKitSubassembly(Journal& kitting, const IQuorixDocument3DPtr& doc, const std::vector<SelectedRow>& rows,
                             const KitTerminals& kit, const QString& fileName, QString* refusal)
{
    const std::vector<IPartPtr>& parts = kit.parts;
    bool taken = true;
    for (std::size_t i = 0; i < rows.size() && taken; ++i)
        if (parts[i])
            taken = static_cast<bool>(RemoveBlockAsElectricalComponent(parts[i], rows[i].designation, false));

    FormedKit formed;
    MadeObject how;
    // Told in the kit's own words.
    how.unnoted = true;
    how.deleteIt = [doc, rows, kit, fileName, gone = formed.gone](const IQuorixAPIObjectPtr& object) -> Written {
        // The latest insertion first: terminals of one model share its file.
        for (std::size_t i = kit.parts.size(); i-- > 0;)
            if (kit.parts[i] && !rows[i].inAssembly)
                GiveBackModelNames(kit.parts[i], kit.modelNames[i]);
        if (!DeleteModelObjects(doc, {object}))
            return false;
        // A file left behind would only make the next attempt refuse to write over it.
        QFile::remove(fileName);
        *gone = true;
        return true;
    };
    const std::size_t intoKit = kitting.recorded();
    const IPartPtr inEdit = doc->GetPartInEdit();
    const IPartsPtr owner = inEdit && taken ? inEdit->GetParts() : IPartsPtr{};
    formed.part = MakeObject(doc, [&] { return owner ? owner->FormSubassembly(parts, fileName.toStdWString()) : IPartPtr{}; }, how);
    if (!formed.part) {
        // A kit the host did not form leaves the assembly without it: both are named.
        *refusal = taken ? NotSavedMessage(fileName) + u'\n' + NotWrittenMessage(doc) : NotWrittenMessage(doc);
        return formed;
    }
    // The terminals inserted and the tables they left went into the kit: they go with it alone.
    kitting.keep(0, intoKit);
    return formed;
}

// From the formed kit on, a refusal is told once, through the kit's journal: the first one heads
// the message, with what the host kept. A kit of terminals that all came in with this attempt is
// taken out again whole, its file with it, so the assembly and the list are as they were; a kit
// that holds terminals placed before keeps them, and what it lacks is told.
struct KitRefusal {
    bool allInserted = true;
    bool refused = false;
    // The host refused the kit's own designation: the terminals gave theirs up all the same.
    bool undesignated = false;
    // The first refusal in the kit's own words; empty when the journal's notes word it.
    QString refusal;
    void refuse(const QString& own)
    {
        if (!refused)
            refusal = own;
        refused = true;
    }
    bool abandoned() const { return allInserted && refused; }
};

// The formed kit freed of the host's mate, placed where its first terminal stood, named, marked as
// an electrical component, and formed inside its own document.
void FinishKit(const IQuorixDocument3DPtr& doc, const IPartPtr& terminalBlock, const KitTerminals& kit,
               const QString& nameTermminal, KitRefusal& outcome)
{
    // The host fixes the new component with a mate of its own; the kit stays free to be moved.
    if (const IMateConstraints3DPtr mates = doc->GetMateConstraints(); mates && mates->GetCount() > 0) {
        if (const IMateConstraint3DPtr last = mates->GetItem(mates->GetCount() - 1)) {
            const IModelObjectPtr first = last->GetFirstObject();
            const IModelObjectPtr second = last->GetSecondObject();
            // A mate the host keeps holds the kit: refused, named by the kit's journal.
            const bool held = ((first && SameObject(first->GetPart(), terminalBlock)) ||
                               (second && SameObject(second->GetPart(), terminalBlock))) &&
                              !DeleteModelObjects(doc, {IQuorixAPIObjectPtr(last)});
            if (held)
                outcome.refuse(NotWrittenMessage(doc));
        }
    }
    MoveTo(terminalBlock, kit.x, kit.y, kit.z);
    terminalBlock->SetName(nameTermminal.toStdWString());
    if (!DesignBlockAsElectricalComponent(terminalBlock, kit.refTerminal, {})) {
        outcome.refuse(NotWrittenMessage(doc));
        outcome.undesignated = true;
    }

    if (!outcome.abandoned()) {
        if (const IQuorixDocument3DPtr kitDoc = OpenDocumentWithEmbodiment(terminalBlock, false)) {
            const IQuorixDocumentPtr kitDocument(kitDoc);
            // The kit's own writes are saved or dropped with its file; what the host keeps of what
            // they took back is named with the refusal.
            Journal inside;
            const bool formed = static_cast<bool>(FormKitInside(kitDoc, nameTermminal, kit.pins));
            // A contact the host keeps is named with what it holds: the file is not called unwritten.
            const QString kitName = WrittenDocumentName(kitDocument);
            if (formed) {
                inside.keepForGood();
            } else {
                const QString own = inside.notes().names(kitName) ? QString() : NotWrittenMessage(kitName);
                outcome.refuse(own);
                inside.tellOnly(own);
            }
            if (outcome.abandoned()) {
                kitDocument->Close(qxCloseDiscard);
            } else {
                // Read first: a closed document names no file.
                const QString kitFile = QString::fromStdWString(kitDocument->GetFilePath());
                if (!CloseKeepingChanges(kitDocument))
                    outcome.refuse(NotSavedMessage(kitFile));
            }
            doc->Activate();
        }
    }
    if (!outcome.abandoned() && !terminalBlock->Update())
        outcome.refuse(NotWrittenMessage(doc));
}

// Only top-level rows are deleted; a selected connector row goes with its block's row. The
// terminals' rows leave the stored list with the kit, which stays whatever the dialog's end. The
// kit's element-list fields.
QStringList StoreKitRow(const IQuorixDocument3DPtr& doc, const IPartPtr& terminalBlock,
                        const std::vector<SelectedRow>& rows, const QString& refTerminal, KitRefusal& outcome)
{
    const QString name = QString::fromStdWString(terminalBlock->GetName());
    const QString marking = QString::fromStdWString(terminalBlock->GetMarking());
    const QStringList fields{name, marking, refTerminal, QString(), QString(), QString(), QString()};
    std::vector<QString> stored = GetStoragesData(doc, ElementListStorage());
    for (const SelectedRow& row : rows) {
        if (!row.topLevel)
            continue;
        if (const auto at = std::find(stored.begin(), stored.end(), JoinElementRow(row.item->data(1, Qt::UserRole).toStringList()));
            at != stored.end())
            stored.erase(at);
    }
    stored.push_back(JoinElementRow(fields));
    if (!outcome.abandoned() && !SaveStoragesData(doc, ElementListStorage(), stored))
        outcome.refuse(StoragesNotSavedMessage(doc, StoredList::ElementList));
    return fields;
}

// A kit kept though the host refused some of its finishing: the message names what it holds all
// the same, in the assembly, in the kit's file and in each terminal's own file, which the kit took
// the terminal's designation from. A kit without its own designation names in the assembly each
// terminal too, whose designation went with no kit to carry it.
void NoteKitKept(const IQuorixDocument3DPtr& doc, const KitTerminals& kit, const QString& fileName, const QString& nameTermminal,
                 bool undesignated)
{
    const QString assembly = WrittenDocumentName(IQuorixDocumentPtr(doc));
    Journal::noteKept(assembly, nameTermminal);
    if (undesignated)
        for (const IPartPtr& part : kit.parts)
            if (part)
                Journal::noteKept(assembly, JournalSubjectText({JournalSubject::Table, IQuorixAPIObjectPtr(part), {}}));
    Journal::noteKept(QFileInfo(fileName).fileName(), nameTermminal);
    for (const IPartPtr& part : kit.parts)
        if (const QString file = part ? QString::fromStdWString(part->GetSourceFileName()) : QString(); !file.isEmpty())
            Journal::noteKept(QFileInfo(file).fileName(), QStringLiteral("«%1»").arg(JournalObjectTitle(IQuorixAPIObjectPtr(part))));
}

} // namespace

void DlgPosDesignationsAndContacts::on_action_CreateTerminalBlockKit_triggered()
{
    if (!actInOwnDocument())
        return;
    QTreeWidget* tree = ui->treeWidget;
    const IQuorixDocument3DPtr active = ActiveDocument3D();
    if (!active)
        return;

    // Everything the command needs of the selection is read first: rows leave the tree later.
    std::vector<SelectedRow> rows;
    for (QTreeWidgetItem* item : tree->selectedItems())
        rows.push_back({item, item->text(2), !item->text(3).isEmpty(), item->parent() == nullptr});

    const QString assemblyFile = QString::fromStdWString(active->GetFilePath());
    if (assemblyFile.isEmpty())
        return;
    const QString folder = QFileInfo(assemblyFile).absolutePath();
    if (!KitFilesFree(rows, folder, [this](const QString& text) { warn(text); }))
        return;
    // The kit takes the designation of the last terminal's prefix, which its terminals give up: no
    // other row or element of the model may carry it.
    if (!rows.empty()) {
        const QString prefix = SplitTerminalDesignation(rows.back().designation, static_cast<int>(rows.size()) - 1).prefix;
        const DesignationCarriers model = modelCarriers();
        // A harness, or a connector of one, in a kit would leave its harness without a word.
        QStringList harnesses;
        for (const SelectedRow& row : rows)
            if (const DesignatedElement* harness = HarnessCarrier(model, row.designation))
                harnesses.append(ElementText(*harness));
        if (!harnesses.isEmpty()) {
            warn(translateTextToQString(L"Жгут не входит в наборный клеммник: %1.").arg(harnesses.join(QStringLiteral(", "))));
            return;
        }
        QList<QTreeWidgetItem*> own;
        QSet<const void*> released;
        for (const SelectedRow& row : rows) {
            own.append(row.item);
            for (const DesignatedElement* terminal : model.carrying(row.designation))
                released.insert(terminal->part);
        }
        const DesignatedElement kit{PartKind::Block, {}, {}, {}, nullptr, true, -1,
                                    translateTextToQString(L"Клеммник наборный ") + prefix, {}};
        if (const std::optional<DesignatedElement> carrier = carrierElsewhere(own, prefix, kit, model, released)) {
            warnCarried(prefix, kit, *carrier);
            return;
        }
    }

    ShowWindow(window(), false);
    dlgFlAddPosLeader = ui->checkBox_isCreateFootnotesBCO->isChecked();
    doc = active;

    // The kit's journal: the terminals it inserts and the kit formed of them are made in it, and
    // taken back by it when no kit is formed, or when a kit of terminals all inserted now comes out
    // short; what the host refuses is told once, at the end. A kit kept stays whatever the dialog's
    // end.
    Journal kitting;
    KitTerminals kit;
    if (!GatherKitTerminals(doc, rows, kit)) {
        kitting.fail(NotWrittenMessage(doc));
        ShowWindow(window(), true);
        return;
    }
    // Nothing gathered: no kit, and the rows stay as they were.
    if (kit.pins.isEmpty()) {
        kitting.giveUp("no terminal to form a kit of");
        ShowWindow(window(), true);
        return;
    }
    const std::vector<IPartPtr>& parts = kit.parts;
    const QString& refTerminal = kit.refTerminal;

    const QString fileName = QDir(folder).filePath(TerminalKitFileName(refTerminal));
    const QString nameTermminal = translateTextToQString(L"Клеммник наборный ") + refTerminal;
    QString refusal;
    const FormedKit formed = FormKitSubassembly(kitting, doc, rows, kit, fileName, &refusal);
    const IPartPtr& terminalBlock = formed.part;
    if (!terminalBlock) {
        // Told once, with what the host does not let back.
        kitting.fail(refusal);
        ShowWindow(window(), true);
        return;
    }

    KitRefusal outcome;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (parts[i] && rows[i].inAssembly)
            outcome.allInserted = false;
    FinishKit(doc, terminalBlock, kit, nameTermminal, outcome);
    const QStringList fields = StoreKitRow(doc, terminalBlock, rows, refTerminal, outcome);

    if (outcome.abandoned()) {
        // The kit goes whole, taken back by its journal; a kit the host keeps keeps its file, which
        // holds what was written of it, and is named as kept. The assembly, which the kit taken out
        // leaves without it, is named last unless the refusal named it.
        const bool assemblyNamed = outcome.refusal.isEmpty() ? kitting.notes().refused.contains(WrittenDocumentName(doc))
                                                             : outcome.refusal == NotWrittenMessage(doc);
        if (!assemblyNamed)
            kitting.tellAlso({NotWrittenMessage(doc)});
        kitting.undo();
        if (!*formed.gone)
            Journal::noteKept(QFileInfo(fileName).fileName(), nameTermminal);
        doc->Rebuild();
        kitting.fail(outcome.refusal);
        ShowWindow(window(), true);
        return;
    }

    listParts.emplace_back(terminalBlock, refTerminal);
    // The terminals' leaders go last; ones the host keeps are named with the kit's message.
    QStringList terminalsLed;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (parts[i])
            terminalsLed.append(rows[i].designation);
    if (!DeleteModelObjects(doc, PosLeadersOf(terminalsLed)) && !outcome.refused)
        outcome.refuse(NotWrittenMessage(doc));
    for (const SelectedRow& row : rows) {
        if (!row.topLevel)
            continue;
        if (const qsizetype at = tableElements.indexOf(JoinElementRow(row.item->data(1, Qt::UserRole).toStringList())); at >= 0)
            tableElements.removeAt(at);
        delete tree->takeTopLevelItem(tree->indexOfTopLevelItem(row.item));
    }
    auto* item = new QTreeWidgetItem();
    item->setText(0, fields.at(0));
    item->setText(1, fields.at(1));
    item->setText(2, refTerminal);
    item->setText(3, translateTextToQString(L"Да"));
    item->setData(0, Qt::UserRole, static_cast<int>(listParts.size()) - 1);
    item->setData(1, Qt::UserRole, fields);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    tableElements.append(JoinElementRow(fields));
    tree->addTopLevelItem(item);

    doc->Rebuild();
    tree->viewport()->update();
    if (outcome.refused)
        NoteKitKept(doc, kit, fileName, nameTermminal, outcome.undesignated);
    kitting.keepForGood(outcome.refusal);
    ShowWindow(window(), true);
}
