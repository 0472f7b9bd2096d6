// The Add button of the table of connections: the add-connection dialog over the working list, and
// the records it hands back appended, their contacts copied into their harnesses and stored.
#include "connection_table/TableConnectDlg.h"

#include "connection_table/ConnectionForming.h"
#include "connection_table/DlgAddConnect.h"
#include "connection_table/TableConnectRules.h"
#include "connections/records.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/PropertyPanels.h"
#include "frame/globals.h"
#include "journal/storages.h"

void TableConnectDlg::on_pushButton_Connect_Add_clicked()
{
    if (!actInOwnDocument())
        return;
    const DataChange changing(this);
    const std::wstring storage = ConnectionTableStorage();
    m_activateEvent = false;
    ShowWindow(this, false);
    if (quorixApp)
        quorixApp->SetInterfaceEnabled(false);
    {
        AddConnectInput input;
        input.records = tableConnections;
        input.largestConnectionId = LargestConnectionId(tableConnections);
        input.largestWireId = LargestCableId(tableConnections);
        input.configFile = settingsDir + QStringLiteral("/vuror3U.ini");
        input.coloursFile = pathColoursFile;
        input.window = &cancel_;
        // The list written below is the dialog's journal's: when its OK is refused, it goes back to
        // what the document held (none when it held none), so that a refused Add leaves the table
        // as it was; a list the host does not let back is named with its document. Kept, it is the
        // table's journal's, for its Cancel.
        const qxapi::IQuorixDocument3DPtr assembly = ActiveDocument3D();
        DlgAddConnect dialog(std::move(input), this);
        if (!titlesDialog.contains(dialog.windowTitle()))
            titlesDialog.append(dialog.windowTitle());
        // Written before the dialog opens, whatever its outcome. A list the host does not store is
        // told, and nothing is added over it: the table stays as the user left it.
        // A storage that holds the list already is not written again: nothing to take back.
        const std::vector<QString> working = FormatConnectionRecords(tableConnections);
        if (GetStoragesData(assembly, storage) != working && !SaveStoragesData(assembly, storage, working)) {
            dialog.refuseBeforeOpening(StoragesNotSavedMessage(assembly, StoredList::Connections));
        } else {
            dialog.initDlgAddConnect();
            if (dialog.exec() == QDialog::Accepted) {
                // The dialog wrote their contacts into the harnesses before it accepted.
                const std::vector<ConnectionRecord>& added = dialog.outcome().records;
                tableConnections.insert(tableConnections.end(), added.begin(), added.end());
                // A refusal is told there, and the tree shows the working list either way.
                (void)storeAndShow(HarnessesOfRecords(added), KeptInHarnesses(dialog.outcome().contactsWritten));
            }
        }
        m_activateEvent = true;
        ShowWindow(this, true);
    }
}
