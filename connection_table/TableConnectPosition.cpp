// The positioning button of the table of connections: at both ends of every selected connection
// the connector in the block is mated with its counterpart in the harness.
#include "connection_table/TableConnectDlg.h"

#include "ui_TableConnectDlg.h"

#include "connections/ConnectionEndMating.h"
#include "connections/records.h"
#include "journal/Journal.h"
#include "frame/pickedobjects.h"
#include "frame/warnings.h"

#include <QTreeWidget>

using namespace qxapi;

void TableConnectDlg::on_pushButton_Connect_Position_clicked()
{
    if (!actInOwnDocument())
        return;
    const DataChange changing(this);
    // The mates go into the harness file, where they would place the connectors of every harness
    // occurrence that shows it.
    if (selectedRowsOrWarn().isEmpty() || refuseSharedHarnessOfSelection())
        return;
    // One press: each pair mated once, the harnesses rebuilt once at the end. What the host keeps
    // of a mating it refused is named by the journal.
    Journal journal;
    ConnectorPositioning positioning;
    // A selected connection whose record has vanished ends the press there; the pairs before it
    // stay mated.
    bool ended = false;
    forEachSelectedConnection([&](QTreeWidgetItem*, QStringList*, ConnectionRecord* record) {
        if (ended || !record) {
            ended = true;
            return;
        }
        const std::vector<QString> adress = GetConnectionAdress(*record);
        const PartList& cords = positioning.Cords(adress[adrCord], nullptr);
        const IPartPtr cord = cords.empty() ? IPartPtr() : cords.front().first;
        positioning.MateEnd(adress, cord, false);
        positioning.MateEnd(adress, cord, true);
    });
    // A pair whose mating the host refused was put back; the others stand. Told once.
    if (!positioning.Finish())
        journal.fail(positioning.RefusedMessage());
    else
        journal.commit();
}
