// Placing the models of element-list rows from the designations dialog.
#include "components/DlgPosDesignationsAndContacts.h"

#include "components/ElementRows.h"
#include "components/MarkBlock.h"
#include "components/ModelInsertion.h"
#include "components/PosLeaders.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/PropertyList.h"
#include "frame/globals.h"
#include "frame/pickedobjects.h"

#include "ui_DlgPosDesignationsAndContacts.h"

#include <qxapi/properties.h>

#include <QTreeWidget>

Written DlgPosDesignationsAndContacts::SetPropertiesPart(qxapi::IPartPtr part, QString stringParam)
{
    if (!part)
        return true;
    QList<QString> names;
    QList<qxapi::IPropertyPtr> properties;
    GetPropertyes(names, properties);
    const qxapi::IPropertyKeeperPtr keeper(part);
    // One value onto the property of that name, when the host knows it.
    Written whole = true;
    const auto write = [&](const QString& name, const QString& value) {
        const qsizetype index = names.indexOf(name);
        if (index < 0 || !properties.at(index) || value.isEmpty() || !keeper)
            return;
        whole &= WriteProperty(keeper, properties.at(index), value);
    };
    const QStringList fields = SplitElementRow(stringParam);
    for (const auto& [key, value] : SplitElementExtras(ElementRowField(fields, ElementExtras)))
        write(key, value);
    if (ElementRowField(fields, ElementModel).contains("BOSimple"))
        write("ID PartLib", ElementRowField(fields, ElementModel));
    whole &= part->Update();
    return whole;
}

void DlgPosDesignationsAndContacts::on_action_InsertModelToAssembly_triggered()
{
    const Qt::WindowFlags flags = windowFlags();
    setWindowFlags(flags & ~Qt::WindowCloseButtonHint);
    show();
    const QPoint position = pos();
    move(0, 0);
    setEnabled(false);

    QTreeWidget* tree = ui->treeWidget;
    for (QTreeWidgetItem* item : tree->selectedItems()) {
        const int index = item->data(0, Qt::UserRole).toInt();
        if (index < 0 || index >= static_cast<int>(listParts.size()))
            continue;
        const QString refdes = item->text(2);
        // The present block keeps its marking until the new part is in: a cancelled or failed
        // insertion leaves the row, the block and the tree as they were.
        const auto previous = listParts[static_cast<std::size_t>(index)];
        const qxapi::IPartPtr part = InsertModelToAssembly(refdes, previous.first);
        if (!part)
            continue;
        // The present block's marking goes; one the host does not let go stays with its block, and
        // the new part with it goes again.
        bool taken = true;
        const BlockMarking marking = previous.first ? TakeBlockMarking(previous.first, previous.second, &taken) : BlockMarking();
        if (!taken) {
            // As far as the host lets it back; the refusal is told.
            (void)PutBackBlockMarking(marking);
            if (const qxapi::IQuorixDocument3DPtr active = ActiveDocument3D())
                active->DeleteObjects({qxapi::IQuorixAPIObjectPtr(part)});
            ShowNotWritten(ActiveDocument3D());
            continue;
        }
        if (previous.first)
            DeletePosLeader(previous.second);
        // The row by its designation: the tree's index follows the designation order, not the
        // stored order of the element list.
        const qsizetype at = ElementRowOfDesignation(tableElements, refdes);
        const QString row = at >= 0 ? tableElements.at(at) : QString();
        // The part stands, marked; what its properties lack is told.
        if (!SetPropertiesPart(part, row))
            ShowNotWritten(ActiveDocument3D());
        item->setText(3, translateTextToQString(L"Да"));
        listParts[static_cast<std::size_t>(index)] = {part, refdes};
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
}
