// The modeless dialog of command 200, "Таблица соединений": the connections of the active assembly
// as a tree grouped by harness, lug counts edited in place, and OK/Cancel with the storage
// semantics the Add and Change buttons rely on.
#pragma once

#include "connection_table/ConnectionRows.h"
#include "connections/records.h"
#include "journal/Written.h"

#include "journal/Journal.h"
#include "frame/HeldDocument.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

enum class TipEnd;
class QComboBox;
class ShownConnectionCache;
class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
class TableConnectDlg;
}

class TableConnectDlg : public QDialog {
    Q_OBJECT

public:
    explicit TableConnectDlg(QWidget* parent = nullptr);
    ~TableConnectDlg() override;

    bool event(QEvent* e) override;

    enum enumFilter { filterByBlocks = 1, filterByWisp = 2, filterByCircuits = 3, filterByCable = 4 };

    // Reloads the records from the storage (upgrading an earlier format first), rebuilds the tree,
    // the cached rows and the cable and chain filter lists; the harnesses named come back expanded.
    void fillInitConnectTable(QStringList wispExpand);
    // Upgrades tableConnections and saves it when a cable entry is in an earlier format. True when
    // the upgraded list was stored; one the host refused is told and stays in tableConnections.
    bool reassemblyTableConnections();

    void funcCreateTopLevelItem(QTreeWidgetItem* item, QString text);
    void expandTreeWidgetItems(QTreeWidget* tree, const QStringList& names);

    // The connection id, or type ("0" when stored empty), of the last cached row matching the
    // row's texts; "" when none matches.
    QString searchInMapID(QTreeWidgetItem* item);
    QString searchInMapTypeConnect(QTreeWidgetItem* item);
    // Position in tableConnections of the first record of that id; -1 when none.
    int searchRowInTableConnections(QString ID);

    // The block and harness filter lists and the Move-to-harness targets, once per opening.
    void fillFilter();
    // Rebuilds the tree from the cached rows: per harness the rows whose cells of the kind's columns
    // hold text come first and selected, their harness expanded; the model selection is left alone.
    void fillConnectTableWithFilter(int kind, QString text);
    void funcSetTextBlocks();
    void funcSetTextWisp();

    // The working list of records: what OK stores.
    const std::vector<ConnectionRecord>& records() const { return tableConnections; }
    // Per harness the cached rows (CachedConnectionRow) of its rows in the tree.
    const QMap<QString, QList<QStringList>>& cachedRows() const { return mapDataTable; }
    // Whether an accepted Add or Change has written the storage.
    bool storageWritten() const { return flagAddConnection; }
    // Whether the dialog comes back to the front when it loses the focus: not while it opens one of
    // its own.
    bool raisesWhenDeactivated() const { return m_activateEvent; }
    // Replaces the working list, the tree and its cached rows left as they are: a record may vanish
    // behind a row.
    void setRecords(std::vector<ConnectionRecord> records);
    // Takes records as the working list and writes them to the storage, as an accepted Add or Change
    // does: Cancel then takes the write back. A list the host refuses is told.
    Written storeRecords(std::vector<ConnectionRecord> records);

public slots:
    void onItemExpanded(QTreeWidgetItem* item);
    void onItemCollapsed(QTreeWidgetItem* item);
    void onDataChanged(const QModelIndex& index, const QString& oldValue, const QString& newValue);
    // Shows the last selected connection in the model: its route contours, pins and end curves.
    void onSelectionChanged();

private slots:
    void on_pushButton_Ok_clicked();
    void on_pushButton_Cancel_clicked();
    // Opens the add-connection dialog over the working list; the new records join it and the storage.
    void on_pushButton_Connect_Add_clicked();
    // Reopens the selected connections in the add-connection dialog; the records come back in place.
    void on_pushButton_Connect_Change_clicked();
    // Deletes the selected connections with their route contours and link lines.
    void on_pushButton_Connect_Del_clicked();
    // Takes the routes of the connections of table sharing a cable with the records that left or
    // joined a harness (pairs of harness and cable list), those of moved connections passed over;
    // adds the harnesses that lost a route to rerouted and tells them once, with text, when there
    // are any.
    void dropSharedCableRoutes(const QList<std::pair<QString, QString>>& changed, const QSet<QString>& moved,
                               QStringList rerouted, const QString& text);
    // Moves the selected connections to the harness of the Move-to-harness list.
    void on_pushButton_Connect_MoveWisp_clicked();
    // Gives the selected connections a colour of the colour table: the tree, the records and the
    // tubes and route contours of their harness parts.
    void on_pushButton_Connect_Color_clicked();
    // Draws a link line from pin to pin for each selected connection in its harness part.
    void on_pushButton_Connect_CreateLines_clicked();
    // Puts a tip from the reference table, the catalogue or the favourites on the chosen end.
    void on_pushButton_Tip_Choose_clicked();
    // Takes the tip off the chosen end.
    void on_pushButton_Tip_Del_clicked();
    // Mates the connectors at both ends of each selected connection with their harness counterparts.
    void on_pushButton_Connect_Position_clicked();
    void on_checkBox_Filter_ByBlocks_stateChanged(int state);
    void on_comboBox_Filter_ByBlocks_currentTextChanged(const QString& text);
    void on_checkBox_Filter_ByWisp_stateChanged(int state);
    void on_comboBox_Filter_ByWisp_currentTextChanged(const QString& text);
    void on_checkBox_Filter_ByCircuits_stateChanged(int state);
    void on_comboBox_Filter_ByCircuits_currentTextChanged(const QString& text);
    void on_checkBox_Filter_ByCable_stateChanged(int state);
    void on_comboBox_Filter_ByCable_currentTextChanged(const QString& text);

private:
    static constexpr int changeColNumBeginTip = cachedStartLugCount;
    static constexpr int changeColNumEndTip = cachedEndLugCount;
    static constexpr int colBeginTip = cachedStartLug;
    static constexpr int colEndTip = cachedEndLug;
    static constexpr int colColor = cachedColourName;
    static constexpr int colID = cachedId;
    static constexpr int colListCables = cachedCables;
    static constexpr int colTypeConnect = cachedType;

    Ui::TableConnectDlg* ui;
    bool m_activateEvent = true;
    // The document the table was opened on: every action and the OK work there.
    HeldDocument held_;
    bool actInOwnDocument() { return ActInHeldDocument(this, held_); }
    QStringList titleTable;
    const QList<int> listChangeCol = {changeColNumBeginTip, changeColNumEndTip};
    QStringList listSpecTip;
    bool flagAddConnection = false;
    // What this opening's Adds and Changes stored, kept at OK and taken back by Cancel.
    Journal cancel_{Journal::Held{}};
    // Read from the storage once per fill and written back whole: the records in between are typed.
    std::vector<ConnectionRecord> tableConnections;
    QString pathColoursFile;
    QMap<QString, QList<QStringList>> mapDataTable;
    QString MsgWarningNoSelectRows;
    QString MsgWarningSelectOneRows;
    QString MsgWarningTipNull;
    QString MsgWarningSelectDiffType;
    // Told once after a Change took the routes of connections whose wires it changed.
    QString MsgWarningFormCordAgain;
    // Told once after a Delete or a Move took routes: of its connections, and of the connections
    // whose share of a cable it changed.
    QString MsgWarningFormCordAfterDelete;
    QString MsgWarningFormCordAfterMove;

    // Forgets what showing a connection in the model keeps, when made and again when gone: held by
    // each handler that changes the records, the rows' texts or the model.
    class DataChange {
    public:
        explicit DataChange(TableConnectDlg* dialog);
        ~DataChange();
        DataChange(const DataChange&) = delete;
        DataChange& operator=(const DataChange&) = delete;

    private:
        TableConnectDlg* dialog_;
    };
    std::unique_ptr<ShownConnectionCache> shown_;

    // Writes the working list to the storage as an accepted Add or Change does; a refusal is told,
    // with what the Add or Change keeps in the harnesses' files (kept, KeptMessage lines).
    Written storeAccepted(const QStringList& kept = {});
    // Stores the working list as an accepted Add or Change does, then fills the tree again with the
    // harnesses named expanded: from the storage when it took the list, from the working list, with
    // the user's edits, when the host refused it. Whether the storage took it.
    Written storeAndShow(const QStringList& expanded, const QStringList& kept = {});
    // What an Add or Change keeps in the harnesses' own files whatever becomes of the table: the
    // contacts written into the documents named, the routes taken or renamed in the harnesses named.
    static QStringList KeptInHarnesses(const QStringList& contactsWritten, const QStringList& routesChanged = {});
    // Rebuilds the tree, the cached rows and the cable and chain filter lists from the working list;
    // the harnesses named come back expanded.
    void showRecords(const QStringList& wispExpand);
    void resizeColumns();
    // The ends the tip radio buttons choose.
    TipEnd tipEnds() const;
    void filterStateChanged(int state, QComboBox* combo, int kind);
    // The cached rows of the row's harness whose first entries equal the row's texts (with the
    // text of column replaced by replaced when column is not -1).
    QList<int> matchingCachedRows(QTreeWidgetItem* item, int column = -1, const QString& replaced = QString()) const;
    // The twelve shown texts of a row, the key of its cached row in the lookups of a click.
    static QStringList shownTexts(const QTreeWidgetItem* item, int column = -1, const QString& replaced = QString());
    // Runs apply on each selected connection row (harness rows skipped) with its cached row, or
    // nullptr when none matches, and its record, or nullptr when the row names none.
    void forEachSelectedConnection(const std::function<void(QTreeWidgetItem*, QStringList*, ConnectionRecord*)>& apply);
    // The selected rows; none, with the warning shown, when no row is selected.
    QList<QTreeWidgetItem*> selectedRowsOrWarn();
    // True, the refusal shown, when a harness of the selected connections (as their rows and their
    // records name it), or one of more, has a file that another harness occurrence of the assembly
    // shows too.
    bool refuseSharedHarnessOfSelection(const QStringList& more = {});
    // Leaves selected only those of the selected rows that kept accepts.
    void keepSelectedOnly(const QList<QTreeWidgetItem*>& selected, const std::function<bool(QTreeWidgetItem*)>& kept);
    // Delete's second pass: the picked rows (items, among the selected ones) and their records leave
    // the tree, the cached rows and the records; a contact row's partner takes over its cable. The
    // harness and cable list of each record erased.
    QList<std::pair<QString, QString>> takeDeletedRows(const QList<QTreeWidgetItem*>& selected,
                                                       const QList<QTreeWidgetItem*>& items);
};

// Command 200: opens the table of connections by the protocol of modeless windows.
void funcTableConnectDlg();
