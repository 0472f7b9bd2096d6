// The designations dialog's menu "Жгуты": creating a harness subassembly and marking listed
// subassemblies as harnesses.
#include "components/DlgPosDesignationsAndContacts.h"

#include "ui_DlgPosDesignationsAndContacts.h"

#include "components/SetAsCord.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/PropertyPanels.h"
#include "frame/globals.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

using namespace qxapi;

void DlgPosDesignationsAndContacts::on_action_AssignCableOrWisp_triggered()
{
    QTreeWidget* tree = ui->treeWidget;
    tree->setFocus();
    const QString markHarness = translateTextToQString(L"Да(*)");
    for (QTreeWidgetItem* item : tree->selectedItems()) {
        // Connectors are never harnesses; a row not placed in the assembly has no part to mark.
        if (item->parent() || item->text(3).isEmpty())
            continue;
        const int index = partIndexOf(item);
        if (index < 0)
            continue;
        auto& entry = listParts[static_cast<std::size_t>(index)];
        const QString name = item->text(0);
        const QString designation = item->text(1);
        const QString refdes = item->text(2);
        entry.second = refdes;
        if (!SetAsCord(entry.first, refdes, name, designation))
            continue;
        item->setText(3, markHarness);
        delElemFromComboBox(ui->comboBox_Names, name);
        addElemToComboBox(ui->comboBox_Wisp, name);
    }
    tree->viewport()->update();
}
