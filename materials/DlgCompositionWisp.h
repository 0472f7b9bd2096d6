// The modeless dialog of command 201, "Состав жгута": the harnesses of the assembly with their
// connectors as a tree, the materials of the clicked one as a table, saved as material tables on OK.
#pragma once

#include "journal/Written.h"

#include "journal/Journal.h"
#include "frame/HeldDocument.h"
#include "materials/CompositionData.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QTreeWidgetItem;

namespace Ui {
class DlgCompositionWisp;
}

class DlgCompositionWisp : public QDialog {
    Q_OBJECT

public:
    explicit DlgCompositionWisp(QWidget* parent = nullptr);
    ~DlgCompositionWisp() override;

    // Reads the model, fills the tree and shows the first harness as if the user clicked it.
    void funcInitUI();

    void GetDataForTreeFromAPI();
    void GetDataForTableFromAPI();
    // Writes the shown table into the cache under the shown key; nothing while no harness is shown.
    void refillingMapElement();
    quint32 GetMaxIDMaterialFromWisp() const;
    // Writes the cache into the model: every harness and connector of the tree gets its tables anew.
    // False, after the message naming the harness, when the host refused a write: the model then
    // keeps every table it had.
    Written SaveMaterialsToCord();

    void fillTree();
    void fillTable(const QString& nameWisp, const QString& nameConnector);
    // Mode 0: the other harnesses; mode 1: the other connectors of the harness nameWisp.
    void fillComboBox_ApplyTo(int mode, const QString& nameWisp);

    // The materials per harness and connector as this opening edits them: what OK writes.
    const CompositionMap& cachedRows() const { return mapDataTable; }
    // A material pick runs: the window refuses to close and steps aside on activation changes.
    bool materialPickRunning() const { return flgAddMaterial; }

public slots:
    // Cancel, Esc and the frame's close: the tube changes of this opening are taken back, and what
    // the host does not let back is named.
    void reject() override;
    void onTreeItemClicked(QTreeWidgetItem* item, int column);
    void onSelectionChanged();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private slots:
    void on_pushButton_Add_clicked();
    void on_pushButton_Del_clicked();
    void on_pushButton_ApplyTo_clicked();
    void on_pushButton_Ok_clicked();
    void on_pushButton_Cancel_clicked();

private:
    QStringList titleTable;
    const QList<int> colNoChange = {0, 1, 6, 7};
    const QList<int> colNum = {2, 3, 5};
    QStringList titleTree;
    QStringList listComboBox;
    bool isSelectionTreeItem = false;
    QTreeWidgetItem* lastClickedItem = nullptr;
    std::pair<QString, QString> pairNameWisp;
    std::pair<QString, QString> pairNameConnector;
    bool contextCord = false;
    CompositionTree listDataTree;
    CompositionMap mapDataTable;
    std::vector<QString> selectedCord;
    QString MsgWarningNoSelectElementTree;
    QString MsgWarningNoSelectRowTable;
    QString MsgWarningNoSelect;
    bool flgAddMaterial = false;
    bool m_activateEvent = true;
    // The materials handed back by the last material pick.
    std::vector<MaterialPick> selectedMaterials;
    // What this opening did to the tubes in the model (the tubes its Adds laid, those its Dels
    // removed), kept at OK and taken back when it closes otherwise.
    Journal cancel_{Journal::Held{}};
    // The document the composition was opened on: every action and the OK work there.
    HeldDocument held_;
    bool actInOwnDocument() { return ActInHeldDocument(this, held_); }
    Ui::DlgCompositionWisp* ui;

    void closeDialog();
    // The harness part of the shown harness; empty when no harness part has its designation.
    qxapi::IPartPtr shownHarnessPart() const;
    // The highest material id the shown harness uses: in the cache, in the tables stored on its
    // parts, and on the tubes in its part, which a cancelled Add leaves behind.
    quint32 highestMaterialIdInUse(const qxapi::IPartPtr& harness) const;
    // The texts of the shown table, row by row, the section last.
    QList<QStringList> shownCells() const;
    // Appends the picked records to the table and to the rows of the shown key.
    void appendPickedMaterials();
};

// Command 201: opens the composition dialog by the protocol of modeless windows.
void funcDlgCompositionWisp();
