// The modal contact-chains dialog: the contacts of one block, harness or connector as a table of
// contact, contact name, chain and marking; markings formed by contacts, by chains or by hand; rows
// added, removed from the end, renamed by range or brought in line with the model's pins; OK writes
// the contacts storage of the component.
#pragma once

#include <qxapi/qxapi.h>

#include <QDialog>
#include <QString>
#include <QStringList>

class DlgContactChainsEdit;
class NoScrollComboBox;

namespace Ui {
class DlgContactChains;
}

class DlgContactChains : public QDialog {
    Q_OBJECT

public:
    explicit DlgContactChains(QWidget* parent = nullptr);
    ~DlgContactChains() override;

    // Titles the window after the component, takes the configured chains and fills the table from
    // the component's contacts storage. posPart is empty for a whole block or harness.
    void funcInitUI(QString posBlock, QString posPart);
    void fillTableContact(QString posBlock, QString posPart);

    QStringList titleTable;
    QStringList listChains;
    QString globNameContact;
    int colMark = 3;
    QList<QStringList> listContactChains;
    bool flagSaveListChains = true;
    qxapi::IPartPtr partSelect;
    QString posNameBlock;
    QString posNamePart;
    QString MsgWarningNoSelectRows;
    QString MsgWarningNoSelectRangeFromEnd;
    DlgContactChainsEdit* wDlgContactChainsEdit = nullptr;
    Ui::DlgContactChains* ui;

public slots:
    void onRadioButtonTypeConnectToggled(int id, bool on);
    void onCellChanged(int row, int column);
    void onComboBoxChanged(int index);

private slots:
    void on_pushButton_Add_clicked();
    void on_pushButton_Del_clicked();
    void on_pushButton_EditContacts_clicked();
    void on_pushButton_Update_clicked();
    void on_pushButton_Ok_clicked();
    void on_pushButton_Cancel_clicked();

private:
    enum class RowKind { stored, added, pin };
    // Builds row (already in the table) from fields of a stored row (or a pin row).
    void buildRow(int row, RowKind kind, const QStringList& fields);
    NoScrollComboBox* chainCombo(int row) const;
    QString cellText(int row, int column) const;
    void fitColumns();
    // Refuses the table when a cell holds a separator of the contact row; true when it may be saved.
    bool checkTable();
    // The component whose pins "Обновить" compares with, and its designation; empty when none.
    qxapi::IPartPtr componentOfTable(QString* designation) const;
};

// Command 400: the contacts of the component in edit, or of one picked in the assembly, in the
// contact-chains dialog run modally.
void funcDlgContactChains(const qxapi::IQuorixDocument3DPtr& docActive);
