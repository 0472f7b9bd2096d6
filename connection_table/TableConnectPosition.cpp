// The positioning button of the table of connections: at both ends of every selected connection
// the connector in the block is mated with its counterpart in the harness.
#include "connection_table/TableConnectDlg.h"

#include "ui_TableConnectDlg.h"

#include "connections/records.h"
#include "frame/partsearch.h"
#include "frame/warnings.h"
#include "harness_tools/ConnectionEndMating.h"

#include <QTreeWidget>

using namespace qxapi;

void TableConnectDlg::on_pushButton_Connect_Position_clicked()
{
    if (ui->treeWidget->selectedItems().isEmpty()) {
        ShowSettingsWarning(this, MsgWarningNoSelectRows);
        return;
    }
    QSet<QString> positionParts;
    // A selected connection whose record has vanished ends the press there; the pairs before it
    // stay mated.
    bool ended = false;
    forEachSelectedConnection([&](QTreeWidgetItem*, QStringList*, QString* record) {
        if (ended || !record) {
            ended = true;
            return;
        }
        const std::vector<QString> adress = GetConnectionAdress(*record);
        const PartList cords = GetCords(adress[adrCord], nullptr);
        const IPartPtr cord = cords.empty() ? IPartPtr() : cords.front().first;
        MateConnectionEnd(adress, cord, false, &positionParts);
        MateConnectionEnd(adress, cord, true, &positionParts);
    });
}
