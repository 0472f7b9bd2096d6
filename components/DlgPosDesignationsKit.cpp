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
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/PropertyPanels.h"
#include "frame/geometry.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "frame/pickedobjects.h"
#include "frame/storages.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>
#include <cmath>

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
// else one box diagonal further along X.
void LineUp(const IQuorixDocument3DPtr& kitDoc, const IPartPtr& previous, const IPartPtr& current)
{
    const IModelObjectPtr prev1 = previous->FindObjectByName(L"MTG_1", 0, true, true);
    const IModelObjectPtr prev2 = previous->FindObjectByName(L"MTG_2", 0, true, true);
    const IModelObjectPtr cur1 = current->FindObjectByName(L"MTG_1", 0, true, true);
    const IModelObjectPtr cur2 = current->FindObjectByName(L"MTG_2", 0, true, true);
    if (prev1 && prev2 && cur1 && cur2) {
        const IMateConstraints3DPtr mates = kitDoc->GetMateConstraints();
        if (const IMateConstraint3DPtr mate = mates ? mates->AddMate(mc_Coincidence) : IMateConstraint3DPtr{}) {
            mate->SetFirstObject(prev1);
            mate->SetSecondObject(cur2);
            mate->SetAlignment(qxMCAlignmentCooriented);
            mate->SetValue(0.0);
            mate->Update();
        }
        return;
    }
    double px = 0, py = 0, pz = 0;
    Origin(previous, px, py, pz);
    double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
    previous->GetOverallBox(true, true, x1, y1, z1, x2, y2, z2);
    const double diagonal = PointDistance(Point3D{x1, y1, z1}, Point3D{x2, y2, z2});
    MoveTo(current, px + diagonal, 0, 0);
}

// The contact points of a terminal, repeated in the kit's own container under the terminal's pin name.
void RepeatContacts(const IModelContainerPtr& kitContainer, const IPartPtr& terminal, const QString& pin)
{
    const IModelContainerPtr container = terminal->GetModelContainer();
    if (!container || !kitContainer)
        return;
    const std::vector<IModelObjectPtr> objects = container->GetObjects(qx3d_unknown);
    int numCont = 0;
    for (const IModelObjectPtr& object : objects) {
        const int number = numCont++;
        if (!object || !IsTerminalContactName(QString::fromStdWString(object->GetName()), number))
            continue;
        const int type = object->GetType();
        const IModelObjectPtr copy = kitContainer->CreateObject(type);
        if (!copy)
            continue;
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
            copy->SetName(pin.toStdWString());
            copy->Update();
        } else if (type == qx3d_controlPoint) {
            const IControlPointPtr point(copy);
            if (!point)
                continue;
            point->AttachTo(object);
            copy->SetName(pin.toStdWString());
            copy->Update();
        }
    }
}

} // namespace

void DlgPosDesignationsAndContacts::on_action_CreateTerminalBlockKit_triggered()
{
    QTreeWidget* tree = ui->treeWidget;
    const IQuorixDocument3DPtr active = ActiveDocument3D();
    if (!active)
        return;

    // Everything the command needs of the selection is read first: rows leave the tree later.
    std::vector<SelectedRow> rows;
    for (QTreeWidgetItem* item : tree->selectedItems())
        rows.push_back({item, item->text(2), !item->text(3).isEmpty(), item->parent() == nullptr});

    // The kit's designation names its file: every prefix the selection may give is checked before
    // the model changes, and no kit file is ever written over.
    const QString assemblyFile = QString::fromStdWString(active->GetFilePath());
    if (assemblyFile.isEmpty())
        return;
    const QString folder = QFileInfo(assemblyFile).absolutePath();
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QString prefix = SplitTerminalDesignation(rows[i].designation, static_cast<int>(i)).prefix;
        if (!CheckTerminalPrefix(prefix)) {
            warn(translateTextToQString(L"Недопустимые символы БЦО ") + rows[i].designation);
            return;
        }
        const QString file = QDir(folder).filePath(TerminalKitFileName(prefix));
        if (canonicalFolder.isEmpty() || QFileInfo(QFileInfo(file).absolutePath()).canonicalFilePath() != canonicalFolder)
            return;
        if (QFileInfo::exists(file)) {
            warn(translateTextToQString(L"Файл уже существует: ") + QDir::toNativeSeparators(file));
            return;
        }
    }

    ShowWindow(window(), false);
    dlgFlAddPosLeader = ui->checkBox_isCreateFootnotesBCO->isChecked();
    doc = active;
    const IPartPtr top = doc->GetTopPart();

    std::vector<IPartPtr> parts;
    QStringList pins;
    QString refTerminal;
    double x = 0, y = 0, z = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        IPartPtr part;
        if (rows[i].inAssembly) {
            const PartList found = FindParts(top, rows[i].designation, QString(), false);
            if (!found.empty())
                part = found.front().first;
        } else {
            part = InsertModelToAssembly(rows[i].designation);
        }
        parts.push_back(part);
        if (!part)
            continue;
        if (i == 0)
            Origin(part, x, y, z);
        const TerminalDesignation names = SplitTerminalDesignation(rows[i].designation, static_cast<int>(i));
        refTerminal = names.prefix;
        pins.append(names.pin);
    }
    // Nothing gathered: no kit, and the rows stay as they were.
    if (pins.isEmpty()) {
        ShowWindow(window(), true);
        return;
    }

    // The terminals' tables would travel into the kit's file: they leave first, and come back when
    // no kit is formed. Their leaders and rows go only with a kit.
    std::vector<BlockMarking> markings;
    bool taken = true;
    for (std::size_t i = 0; i < rows.size() && taken; ++i)
        if (parts[i])
            markings.push_back(TakeBlockMarking(parts[i], rows[i].designation, &taken));

    const QString fileName = QDir(folder).filePath(TerminalKitFileName(refTerminal));
    const QString nameTermminal = translateTextToQString(L"Клеммник наборный ") + refTerminal;
    const IPartPtr inEdit = doc->GetPartInEdit();
    const IPartsPtr owner = inEdit && taken ? inEdit->GetParts() : IPartsPtr{};
    const IPartPtr terminalBlock = owner ? owner->FormSubassembly(parts, fileName.toStdWString()) : IPartPtr{};
    if (!terminalBlock) {
        // The refusal of the kit is told below; a table the host refuses again has no other way back.
        for (const BlockMarking& marking : markings)
            (void)PutBackBlockMarking(marking);
        // The models this attempt inserted go too: their rows still read "not inserted", and the next
        // attempt inserts them again.
        std::vector<IQuorixAPIObjectPtr> inserted;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (parts[i] && !rows[i].inAssembly)
                inserted.emplace_back(parts[i]);
        if (!inserted.empty())
            doc->DeleteObjects(inserted);
        if (taken)
            ShowNotSaved(fileName);
        else
            ShowNotWritten(doc);
        ShowWindow(window(), true);
        return;
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (parts[i])
            DeletePosLeader(rows[i].designation);
    // Only top-level rows are deleted; a selected connector row goes with its block's row. The
    // terminals' rows leave the stored list with the kit, which stays whatever the dialog's end.
    std::vector<QString> stored = GetStoragesData(doc, ElementListStorage());
    for (const SelectedRow& row : rows) {
        if (!row.topLevel)
            continue;
        const QString fields = JoinElementRow(row.item->data(1, Qt::UserRole).toStringList());
        if (const auto at = std::find(stored.begin(), stored.end(), fields); at != stored.end())
            stored.erase(at);
        if (const qsizetype at = tableElements.indexOf(fields); at >= 0)
            tableElements.removeAt(at);
        delete tree->takeTopLevelItem(tree->indexOfTopLevelItem(row.item));
    }

    // The host fixes the new component with a mate of its own; the kit stays free to be moved.
    if (const IMateConstraints3DPtr mates = doc->GetMateConstraints(); mates && mates->GetCount() > 0) {
        if (const IMateConstraint3DPtr last = mates->GetItem(mates->GetCount() - 1)) {
            const IModelObjectPtr first = last->GetFirstObject();
            const IModelObjectPtr second = last->GetSecondObject();
            if ((first && SameObject(first->GetPart(), terminalBlock)) ||
                (second && SameObject(second->GetPart(), terminalBlock)))
                doc->DeleteObjects({IQuorixAPIObjectPtr(last)});
        }
    }
    MoveTo(terminalBlock, x, y, z);
    terminalBlock->SetName(nameTermminal.toStdWString());

    listParts.emplace_back(terminalBlock, refTerminal);
    const QString name = QString::fromStdWString(terminalBlock->GetName());
    const QString marking = QString::fromStdWString(terminalBlock->GetMarking());
    const QStringList fields{name, marking, refTerminal, QString(), QString(), QString(), QString()};
    auto* item = new QTreeWidgetItem();
    item->setText(0, name);
    item->setText(1, marking);
    item->setText(2, refTerminal);
    item->setText(3, translateTextToQString(L"Да"));
    item->setData(0, Qt::UserRole, static_cast<int>(listParts.size()) - 1);
    item->setData(1, Qt::UserRole, fields);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    tableElements.append(JoinElementRow(fields));
    stored.push_back(tableElements.last());
    if (!SaveStoragesData(doc, ElementListStorage(), stored))
        ShowStoragesNotSaved(doc, StoredList::ElementList);
    tree->addTopLevelItem(item);
    // The kit is formed all the same; a marking row the host refuses is told, and "Обновить" writes
    // it again.
    if (!DesignBlockAsElectricalComponent(terminalBlock, refTerminal, {}))
        ShowNotWritten(doc);

    if (const IQuorixDocument3DPtr kitDoc = OpenDocumentWithEmbodiment(terminalBlock, false)) {
        kitDoc->Rebuild();
        const IPartPtr kitTop = kitDoc->GetPartInEdit();
        if (kitTop) {
            kitTop->SetName(nameTermminal.toStdWString());
            const IModelContainerPtr kitContainer = kitTop->GetModelContainer();
            const IPartsPtr terminals = kitTop->GetParts();
            const int count = terminals ? terminals->GetCount() : 0;
            IPartPtr previous;
            for (int k = 0; k < count; ++k) {
                const IPartPtr terminal = terminals->GetItem(k);
                if (!terminal)
                    continue;
                if (k == 0)
                    MoveTo(terminal, 0, 0, 0);
                else if (previous)
                    LineUp(kitDoc, previous, terminal);
                RepeatContacts(kitContainer, terminal, pins.value(k));
                previous = terminal;
            }
        }
        // The kit is formed and its file holds the terminals whole; what it could not take now
        // waits in the model for the next save, and the user is told.
        (void)CloseSavingDocument(IQuorixDocumentPtr(kitDoc));
        doc->Activate();
    }
    terminalBlock->Update();
    doc->Rebuild();
    tree->viewport()->update();
    ShowWindow(window(), true);
}
