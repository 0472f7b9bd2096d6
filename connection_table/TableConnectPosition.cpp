// The positioning button of the table of connections: at both ends of every selected connection
// the connector in the block is mated with its counterpart in the harness.
#include "connection_table/TableConnectDlg.h"

#include "ui_TableConnectDlg.h"

#include "connections/records.h"
#include "frame/partsearch.h"
#include "frame/warnings.h"
#include "harness_tools/SetPartsConnect.h"

#include <QTreeWidget>

using namespace qxapi;

namespace {

// Mates one end of a connection unless its pair was mated in this press already; the key names the
// pair by the designations the searches read. An end with an empty address matches no part.
void positionEnd(const std::vector<QString>& adress, const IPartPtr& cord, int blockField, int partField,
                 int cordPartField, QStringList* positionParts)
{
    const QString& harness = adress[adrCord];
    const QString& blockName = adress[static_cast<std::size_t>(blockField)];
    const QString& partName = adress[static_cast<std::size_t>(partField)];
    const QString& cordPartName = adress[static_cast<std::size_t>(cordPartField)];
    if (harness.isEmpty() || blockName.isEmpty() || cordPartName.isEmpty())
        return;
    const PartList blockCord = FindParts(cord, harness, cordPartName, false);
    const PartList block = FindParts(IPartPtr(), blockName, QString(), false);
    if (block.empty() || blockCord.empty())
        return;
    // A block without a connector of that designation is mated itself.
    PartList blockPart = partName.isEmpty() ? PartList() : FindParts(block.front().first, blockName, partName, false);
    if (blockPart.empty())
        blockPart = block;
    if (!blockPart.front().first || !blockCord.front().first)
        return;
    const QString key = blockPart.front().second + QLatin1Char(';') + harness + QLatin1Char('*') + blockCord.front().second;
    if (positionParts->contains(key))
        return;
    SetPartsConnect(blockPart.front().first, blockCord.front().first, false);
    positionParts->append(key);
}

} // namespace

void TableConnectDlg::on_pushButton_Connect_Position_clicked()
{
    if (ui->treeWidget->selectedItems().isEmpty()) {
        ShowSettingsWarning(this, MsgWarningNoSelectRows);
        return;
    }
    QStringList positionParts;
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
        positionEnd(adress, cord, adrBeginBlock, adrBeginPart, adrCordBeginPart, &positionParts);
        positionEnd(adress, cord, adrEndBlock, adrEndPart, adrCordEndPart, &positionParts);
    });
}
