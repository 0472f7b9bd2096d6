// Placing the models of element-list rows from the designations dialog.
#include "components/DlgPosDesignationsAndContacts.h"

#include "components/DesignationCarriers.h"
#include "components/ElementRows.h"
#include "components/MarkBlock.h"
#include "components/ModelInsertion.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/PropertyList.h"
#include "journal/Journal.h"
#include "frame/globals.h"
#include "frame/pickedobjects.h"

#include "ui_DlgPosDesignationsAndContacts.h"

#include <qxapi/properties.h>

#include <QTreeWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A property an element row gives its part's model, one the host knows, with a value.
struct RowProperty {
    qxapi::IPropertyPtr property;
    QString value;
};

// The properties row gives, in the order they are written: its extras, then a simple model's id.
std::vector<RowProperty> RowPropertiesOf(const QString& row)
{
    QList<QString> names;
    QList<qxapi::IPropertyPtr> properties;
    GetPropertyes(names, properties);
    const QStringList fields = SplitElementRow(row);
    QList<std::pair<QString, QString>> given = SplitElementExtras(ElementRowField(fields, ElementExtras));
    if (ElementRowField(fields, ElementModel).contains("BOSimple"))
        given.append({QStringLiteral("ID PartLib"), ElementRowField(fields, ElementModel)});
    std::vector<RowProperty> out;
    for (const auto& [name, value] : given)
        if (const qsizetype index = names.indexOf(name); index >= 0 && properties.at(index) && !value.isEmpty())
            out.push_back({properties.at(index), value});
    return out;
}

// Whether the model's file holds value in property already.
bool HoldsValue(const qxapi::IPropertyKeeperPtr& keeper, const RowProperty& given)
{
    qxapi::PropertyValue held;
    bool fromSource = false;
    return keeper->GetValue(given.property, held, true, fromSource) && QString::fromStdWString(std::move(held).GetString()) == given.value;
}

// Whether the model's own file of part holds another value than the element row gives one of its
// properties: a part kept where its row failed leaves that file unwritten.
bool RowPropertiesDiffer(const qxapi::IPartPtr& part, const QString& row)
{
    const qxapi::IPropertyKeeperPtr keeper(part);
    if (!keeper)
        return false;
    const std::vector<RowProperty> given = RowPropertiesOf(row);
    return std::any_of(given.begin(), given.end(), [&keeper](const RowProperty& property) { return !HoldsValue(keeper, property); });
}

} // namespace

Written DlgPosDesignationsAndContacts::SetPropertiesPart(qxapi::IPartPtr part, QString stringParam, bool* wrote)
{
    if (wrote)
        *wrote = false;
    if (!part)
        return true;
    const qxapi::IPropertyKeeperPtr keeper(part);
    Written whole = true;
    if (keeper)
        for (const RowProperty& given : RowPropertiesOf(stringParam)) {
            // A value the model's file holds already is not written again: a refusal of it would
            // lose nothing, and components of one model share it.
            if (HoldsValue(keeper, given))
                continue;
            const Written written = WriteProperty(keeper, given.property, given.value, {}, true);
            if (written && wrote)
                *wrote = true;
            whole &= written;
        }
    whole &= part->Update();
    return whole;
}

void DlgPosDesignationsAndContacts::on_action_InsertModelToAssembly_triggered()
{
    if (!actInOwnDocument())
        return;
    const Qt::WindowFlags flags = windowFlags();
    setWindowFlags(flags & ~Qt::WindowCloseButtonHint);
    show();
    const QPoint position = pos();
    move(0, 0);
    setEnabled(false);

    QTreeWidget* tree = ui->treeWidget;
    // A row whose model the host does not take in whole stays as it was, its half-made part gone
    // again; the other rows are placed, and the user is told once, with what the host kept.
    bool whole = true;
    // The placements are the dialog's to take back at Cancel: the parts placed go again, their model
    // files get back their names and properties, and the blocks they replaced their markings.
    const std::size_t from = cancel_.recorded();
    Journal journal(cancel_);
    // The parts placed, with the ones they replaced: each row now stands for its new part.
    std::vector<std::pair<qxapi::IPartPtr, qxapi::IPartPtr>> placed;
    // The parts the host keeps, with their rows: their own files are named where they lack what the
    // row gives them.
    std::vector<std::pair<qxapi::IPartPtr, QString>> kept;
    // The files of the models placed whole, with what each took of its row.
    QList<std::pair<QString, QString>> placedModels;
    // A harness's row, or its connector's, is no block: a model placed for it would take the harness
    // out of the model without a word. It stays as it is, and is told.
    const DesignationCarriers model = modelCarriers();
    QStringList harnesses;
    for (QTreeWidgetItem* item : tree->selectedItems()) {
        const int index = item->data(0, Qt::UserRole).toInt();
        if (index < 0 || index >= static_cast<int>(listParts.size()))
            continue;
        const QString refdes = item->text(2);
        if (const DesignatedElement* harness = HarnessCarrier(model, refdes)) {
            harnesses.append(ElementText(*harness));
            continue;
        }
        // The present block keeps its marking until the new part is in: a cancelled or failed
        // insertion leaves the row, the block and the tree as they were.
        const auto previous = listParts[static_cast<std::size_t>(index)];
        bool refused = false;
        // The row by its designation: the tree's index follows the designation order, not the
        // stored order of the element list.
        const qsizetype at = ElementRowOfDesignation(tableElements, refdes);
        const QString row = at >= 0 ? tableElements.at(at) : QString();
        // Each row in a journal of its own, the part placed made in it: the properties written into
        // the model's file go back with a part that goes again, and so do the file's name and marking.
        Journal placing;
        const auto dropPlaced = [&](const qxapi::IPartPtr& part) {
            // A part the host keeps is named by the journal, stripped of its marking.
            if (!placing.giveUp("a write refused: taken back whole, the caller tells it").notDeleted.isEmpty())
                kept.emplace_back(part, row);
            whole = false;
        };
        qxapi::IPartPtr keptPart;
        ModelNames fileNames;
        const qxapi::IPartPtr part = InsertModelToAssembly(refdes, previous.first, &refused, &keptPart, &fileNames);
        if (keptPart)
            kept.emplace_back(keptPart, row);
        if (!part) {
            whole = whole && !refused;
            placing.commit();
            continue;
        }
        // The new part is whole, its properties with it, before the present block lets go.
        bool described = false;
        if (!SetPropertiesPart(part, row, &described)) {
            dropPlaced(part);
            continue;
        }
        // The present block's marking goes, in a journal of its own; one the host does not let go
        // stays with its block, and the new part with it goes again. Its leaders go last.
        Journal marking;
        if (previous.first && !RemoveBlockAsElectricalComponent(previous.first, previous.second, false)) {
            marking.giveUp("a write refused: taken back whole, the caller tells it");
            dropPlaced(part);
            continue;
        }
        marking.commit();
        placing.commit();
        const QString modelFile = ModelDocumentName(qxapi::IQuorixDocumentPtr(ActiveDocument3D()), part);
        if (described)
            placedModels.append({modelFile, translateTextToQString(L"свойства модели %1").arg(refdes)});
        // The model file's part now bears the row's name and marking.
        if (fileNames.name != part->GetName() || fileNames.marking != part->GetMarking())
            placedModels.append({modelFile, translateTextToQString(L"наименование и обозначение модели %1").arg(refdes)});
        if (previous.first && !leadersGoingAtOk.contains(previous.second))
            leadersGoingAtOk.append(previous.second);
        item->setText(3, translateTextToQString(L"Да"));
        listParts[static_cast<std::size_t>(index)] = {part, refdes};
        placed.emplace_back(part, previous.first);
        int counter = 0;
        for (const auto& [connector, designation] : FindParts(part, refdes, QString(), true)) {
            auto* child = new QTreeWidgetItem(item);
            child->setText(0, connector ? QString::fromStdWString(connector->GetName()) : QString());
            child->setText(1, connector ? QString::fromStdWString(connector->GetMarking()) : QString());
            child->setText(2, designation);
            child->setData(0, Qt::UserRole, counter++);
        }
        tree->viewport()->update();
    }

    move(position);
    setEnabled(true);
    setWindowFlags(flags);
    show();
    if (!harnesses.isEmpty())
        warn(translateTextToQString(L"Модель жгута не размещается командой «Разместить модель»: %1.").arg(harnesses.join(QStringLiteral(", "))));
    // What a placed model took stays in its own file whatever becomes of the row: told now
    // where a row was not placed, and by an OK the host refuses.
    for (const auto& [file, what] : std::as_const(placedModels)) {
        noteFileKept(file, what);
        if (!whole)
            Journal::noteKept(file, what);
    }
    QStringList own;
    if (!whole || journal.refused()) {
        // A row not placed leaves the assembly without what it meant, unless its part stays, which
        // the journal names with what it kept of it: then the assembly is not called unwritten.
        const JournalNotes noted = journal.notes();
        const QString document = WrittenDocumentName({});
        QStringList unwritten;
        if (!whole && !noted.names(document))
            unwritten.append(document);
        // A kept part's own file is unwritten where it lacks what the row gives, and not named
        // already (a property write the host did not let back holds what the row gave).
        for (const auto& [part, row] : kept)
            if (const QString file = ModelDocumentName(qxapi::IQuorixDocumentPtr(ActiveDocument3D()), part);
                RowPropertiesDiffer(part, row) && !noted.names(file) && !unwritten.contains(file))
                unwritten.append(file);
        for (const QString& file : std::as_const(unwritten))
            own.append(NotWrittenMessage(file));
    }
    journal.commit(own.join(u'\n'));
    // "Обновить" on a row keeps what this placement wrote, as it keeps a link's.
    for (const auto& [part, former] : placed)
        recordLink(part, former, from, cancel_.recorded());
}
