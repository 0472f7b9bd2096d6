// "Цепи и контакты" of the designations dialog: the contact-chains dialog for the selected block or
// connector.
#include "components/DlgContactChains.h"
#include "components/DlgPosDesignationsAndContacts.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/warnings.h"

#include "ui_DlgPosDesignationsAndContacts.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

void DlgPosDesignationsAndContacts::on_action_Circuit_triggered()
{
    if (!actInOwnDocument())
        return;
    setWindowOpacity(0.0);
    const QList<QTreeWidgetItem*> selected = ui->treeWidget->selectedItems();
    if (selected.size() != 1) {
        ShowSettingsWarning(this, MsgWarningSelectOneElementTree);
    } else {
        const QTreeWidgetItem* item = selected.front();
        QString posBlock, posPart;
        if (item->parent()) {
            posBlock = item->parent()->text(2);
            posPart = item->text(2);
        } else {
            posBlock = item->text(2);
        }
        DlgContactChains dialog({.block = posBlock, .connector = posPart});
        dialog.exec();
        dialog.close();
    }
    setWindowOpacity(1.0);
    raise();
}
