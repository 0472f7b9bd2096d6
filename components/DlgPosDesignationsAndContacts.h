// The modeless dialog of command 300, "Позиционные обозначения, контакты и цепи": the element list
// of the active assembly as a tree (one top-level row per element, its block's connectors below),
// filters, search and sort, in-place editing of designations, and OK/Cancel that bring the
// designations into the model or take back what was marked since the dialog opened.
#pragma once

#include "journal/Written.h"

#include "components/DesignationCarriers.h"
#include "components/DesignationRules.h"
#include "components/SetAsCord.h"
#include "journal/Journal.h"
#include "frame/HeldDocument.h"
#include "frame/partsearch.h"

#include <qxapi/qxapi.h>

#include <QDialog>
#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QMenu;
class QTreeWidgetItem;

namespace Ui {
class DlgPosDesignationsAndContacts;
}

class DlgPosDesignationsAndContacts : public QDialog {
    Q_OBJECT

public:
    explicit DlgPosDesignationsAndContacts(QWidget* parent = nullptr);
    ~DlgPosDesignationsAndContacts() override;

    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    // Esc and the window's close button: every action of this opening ended whole (see
    // endActionsWhole), then the window closes.
    void reject() override;

    // Loads the element list of the active document into the tree (adds rows; never clears).
    void fillInitConnectTable();
    // Fills the three filter combo boxes, each list sorted, with its "all" entry in front.
    void fillComponentUI(QStringList listComboBoxName, QStringList listComboBoxWisp, QStringList listComboBoxDesignations);
    // Creates a harness subassembly through its panel (the texts preset it) and lists it in the tree,
    // the harness filter and, unless its caller stores the list itself (storeRow false), the stored
    // element list; the subassembly made, empty when none was. *notMade (when given) gets the file
    // of a harness the host refused a write of.
    qxapi::IPartPtr CreateSelectOfCableOrWisp(QString refdes, QString name, QString designation,
                                              QString* notMade = nullptr, bool storeRow = true);
    // Re-orders the tree: 1 names, 2 harnesses, 3 markings, 4 search by designation, 5 sort.
    void fillConnectTableWithFilter(int numFilter, QString filter);
    // The context menu of the row at pos (viewport coordinates), not yet shown; null when none.
    QMenu* buildTreeContextMenu(const QPoint& pos);
    // Copies a row's extras (Key=value, where a host property has that name) and, for a catalogue
    // model, its reference ("ID PartLib") onto the part; wrote tells whether a value its file did not
    // hold was written.
    static Written SetPropertiesPart(qxapi::IPartPtr part, QString stringParam, bool* wrote = nullptr);
    // The menu "Импорт": source 0 an exchange file, 1 also the project of the other library. The
    // dialog is hidden while the import set by the library's top layer does the work.
    void ImportDatasFromXML(int source);
    using Import = std::function<void(DlgPosDesignationsAndContacts& dialog, int source)>;
    // Set by the library's top layer at load; the import menu waits for it.
    static void SetImport(Import import);
    // After an import has stored the element list (rewritten: the stored rows it rewrote, before
    // and after): the tree shows the list anew, with the rows deleted in this opening still left out
    // and the designations typed in other rows and not yet confirmed still typed. What this opening
    // added, linked and deleted stays for OK to apply and for Cancel to take back.
    void ElementListImported(const std::vector<std::pair<QString, QString>>& rewritten);
    // What an import in this opening wrote into documents other than the assembly (by document:
    // harnesses' and models' own files), which keep it whatever the OK stores.
    void FilesKeptByImport(const std::vector<std::pair<QString, QStringList>>& documents);

    // Per entry the part a row stands for (empty without one) and the designation it carries; a
    // top-level row carries its entry's index.
    const std::vector<std::pair<qxapi::IPartPtr, QString>>& entries() const { return listParts; }
    // The rows loaded from the stored list by the last fill.
    int loadedRowCount() const { return countRow; }
    // The stored element list as the dialog first read it.
    const QVector<QString>& openingElementList() const { return tableElementsOld; }

public slots:
    void onDataChanged(const QModelIndex& index, const QString& oldValue, const QString& newValue);
    void funcSetTextBCO();
    void onItemClicked(QTreeWidgetItem* current, int column);
    void onTreeContextMenu(const QPoint& pos);

private slots:
    void on_checkBox_isFilterByNames_clicked();
    void on_checkBox_isFilterByDesignations_clicked();
    void on_checkBox_isFilterByWisp_clicked();
    void on_comboBox_Names_currentTextChanged(const QString& text);
    void on_comboBox_Wisp_currentTextChanged(const QString& text);
    void on_comboBox_Designations_currentTextChanged(const QString& text);
    void on_pushButton_SortByBCO_clicked();
    void on_pushButton_Ok_clicked();
    void on_pushButton_Cancel_clicked();
    void on_action_UpdateContentBlock_triggered();
    void on_action_Circuit_triggered();
    void on_action_InsertModelToAssembly_triggered();
    void on_action_AddToListItems_triggered();
    void on_action_DelFromListItems_triggered();
    void on_action_SpecModelInAssembly_triggered();
    void on_action_CreateSelectOfCableOrWisp_triggered();
    void on_action_AssignCableOrWisp_triggered();
    void on_action_CreateTerminalBlockKit_triggered();
    void on_action_ImportFromQuorixElectric_triggered();
    void on_action_ImportFromSAPRMax_triggered();

private:
    void filterCheckBoxClicked(bool checked, QComboBox* combo, int numFilter);
    // Each action works in the document the dialog was opened on: made active first; where it has
    // closed, the dialog closes and the action does not run (false).
    bool actInOwnDocument();
    // The window closed otherwise than by OK or Cancel keeps what this opening's actions did, each
    // whole: a link's former part, which OK would unmark, is unmarked, and the leaders OK would
    // delete go. A link whose former part the host does not let go is taken back, and told.
    void endActionsWhole();
    void warn(const QString& text);
    // Index into listParts carried by a top-level row; -1 when it lies outside.
    int partIndexOf(QTreeWidgetItem* item) const;
    // The parts the tree's top-level rows stand for.
    std::vector<qxapi::IPartPtr> partsOfRows() const;
    // OK's plan done in one journal: the parts moved, their contacts after them, the parts left
    // without rows unmarked, the element list stored, and last the leaders. False, told, with the
    // model, the list and the dialog as before the OK, when the host refused a write.
    Written applyPlan(const DesignationsPlan& plan, const std::vector<QString>& elementList, const QStringList& designations,
                      const QList<int>& entries);
    // A row "Обновить" moved: its fields passed through rename and shown, the filters in step.
    void refreshUpdatedRow(QTreeWidgetItem* item, const std::function<void(QString&)>& rename);
    // Picking actions: enabled once built; a designation taken off a block leaves the entries that
    // carried it (and their rows' in-assembly mark) empty; connector rows of a block under its row.
    void enablePickingActions();
    void blankEntriesDesignated(const QString& designation, const qxapi::IPartPtr& part);
    void addConnectorRows(QTreeWidgetItem* row, const qxapi::IPartPtr& block, const QString& designation,
                          const QString& mark);
    // What this opening did to the model, for Cancel, which takes it back through the dialog's
    // journal, newest first: each action's writes handed to it as the action's journal keeps them
    // (blocks and harnesses appended by Add, their rows appended to the stored list, links of rows
    // with picked parts, a harness assigned to a part appended here). Rows deleted from the tree
    // reach the stored list only at OK. A kit, a harness subassembly, an import or "Обновить" is
    // stored at once and stays.
    void recordAdded(const qxapi::IPartPtr& part, std::size_t from, std::size_t to);
    void recordLink(const qxapi::IPartPtr& picked, const qxapi::IPartPtr& former, std::size_t from, std::size_t to);
    // The parts whose designation no row holds any more (a row deleted, a link's former part): OK
    // unmarks them, so no row's designation is taken from them meanwhile.
    QSet<const void*> partsGoingAtOk() const;
    // "Обновить" saved what an Add or a link of this opening gave the part: Cancel keeps it.
    void keepWritesOf(const qxapi::IPartPtr& part);
    bool listedAtOpening(const qxapi::IPartPtr& part) const;
    // Every block, harness and harness connector of the active assembly's model, by the designation
    // it carries.
    static DesignationCarriers modelCarriers();
    // Designations in use: tree rows, element-list rows (in memory and stored) and marked parts.
    QSet<QString> designationsInUse() const;
    // The element a top-level row stands for: its part (else the model's element of its designation),
    // the designation its entry carries, its name.
    DesignatedElement rowElement(QTreeWidgetItem* item, const DesignationCarriers& model) const;
    // The element other than given that carries designation: a top-level row other than those of own,
    // else an element of the model other than given and the parts released; none when no other does.
    std::optional<DesignatedElement> carrierElsewhere(const QList<QTreeWidgetItem*>& own, const QString& designation,
                                                      const DesignatedElement& given, const DesignationCarriers& model,
                                                      const QSet<const void*>& released = {}) const;
    // The refusal of a designation another element carries: "Дублирование БЦО!" naming both.
    void warnCarried(const QString& designation, const DesignatedElement& given, const DesignatedElement& carrier);
    // The first tree row of OK whose new designation an element of the model carries, other than its
    // own and the parts this OK takes the designation from, with *told naming both; null when none.
    // designations and entries: each top-level row's designation and listParts index, as read by OK.
    QTreeWidgetItem* rowTakingACarriedDesignation(const QStringList& designations, const QList<int>& entries,
                                                  QString* told) const;
    // After renames (old designation to new): one message with the records of the table of
    // connections that still name each old designation, when there are any.
    void reportRecordsLeftBehind(const QStringList& designationsLeft);
    // The entries as OK weighs them: each one's part by identity and its designation.
    std::vector<EntryPart> entryParts() const;

    static Import importDatas;
    QStringList titleTable;
    int countRow = 0;
    QList<int> editableColumns;
    bool dlgFlAddPosLeader = false;
    QVector<QString> tableElementsOld;
    QString MsgWarningSelectOneElementTree;
    QString MsgWarningEmptyBCOInTree;
    QString MsgWarningBCOInTree;
    std::vector<std::pair<qxapi::IPartPtr, QString>> listParts;
    Ui::DlgPosDesignationsAndContacts* ui;
    bool m_handlingNavigation = false;
    qxapi::ISelectionManagerPtr select;
    // The document the dialog was opened on, and the same as doc.
    HeldDocument held_;
    qxapi::IQuorixDocument3DPtr doc;
    bool m_activateEvent = true;

    // The writes of an Add or a link in the dialog's journal, between two of its counts.
    struct Stretch {
        std::size_t from = 0;
        std::size_t to = 0;
    };
    struct AddedEntry {
        qxapi::IPartPtr part;
        Stretch written;
    };
    std::vector<AddedEntry> addedEntries;
    // Whether part was appended in this opening, not listed at opening.
    bool addedInThisOpening(const qxapi::IPartPtr& part) const;
    struct LinkEntry {
        qxapi::IPartPtr picked;
        Stretch written;
    };
    std::vector<LinkEntry> links;
    // The part a link took a row's designation from keeps its marking until OK unmarks it: a write
    // refused from then on leaves no table of it to lay again, whatever Cancel can still do. A
    // reload finds the row's part by its link, not by the first part carrying the designation.
    struct LinkedAway {
        qxapi::IPartPtr former;
        QString designation;
        qxapi::IPartPtr picked;
        // What the picked part carried before, and the link's writes in the dialog's journal.
        QString pickedFrom;
        Stretch written;
    };
    std::vector<LinkedAway> linkedAway;
    // The block of designation a reload lists: the part its latest link gave it while that carries
    // it, none where found is a part a link took it from, else found.
    qxapi::IPartPtr linkedBlock(const QString& designation, const qxapi::IPartPtr& found) const;
    // What this opening wrote into files of their own (a subassembly made, a part assigned as a
    // harness, an import's components and models, a placed model's properties), by file, as a
    // refused OK names it kept: the files hold it whatever the OK stores.
    std::vector<std::pair<QString, QStringList>> filesKept;
    // Notes what the harness's own file keeps; the message naming it.
    QString noteHarnessFileKept(const qxapi::IPartPtr& harness, const QString& what);
    void noteFileKept(const QString& file, const QString& what);
    // KeptMessage for each file noted.
    QStringList filesKeptMessages() const;
    // Kept at OK, undone by Cancel: what this opening's Adds, links and harness assignings wrote.
    Journal cancel_{Journal::Held{}};
    // Designations whose leaders this opening's links, Adds and placements took from their blocks:
    // deleted at OK with the rest (a deletion is never undone, and Cancel finds them as they were).
    QStringList leadersGoingAtOk;
    QStringList deletedRows;
    // The parts the deleted rows stood for: a window closed without OK keeps the rows.
    std::vector<qxapi::IPartPtr> deletedParts;
    std::vector<qxapi::IPartPtr> partsAtOpening;
    bool openingTaken = false;
};

// Command 300: opens the designations dialog by the protocol of modeless windows.
void funcDlgPosDesignationsAndContacts();

// Keep the filter combo boxes in step with the element list: add a text (sorted in), or remove the
// first item showing exactly that text.
void addElemToComboBox(QComboBox* comboBox, QString textElem);
void delElemFromComboBox(QComboBox* comboBox, QString textElem);
