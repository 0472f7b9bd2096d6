// The modal contact-chains dialog: the contacts of one block, harness or connector as a table of
// contact, contact name, chain and marking; markings formed by contacts, by chains or by hand; rows
// added, removed from the end, renamed by range or brought in line with the model's pins; OK writes
// the contacts storage of the component.
#pragma once

#include "frame/HeldDocument.h"

#include <qxapi/qxapi.h>

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class NoScrollComboBox;

namespace Ui {
class DlgContactChains;
}

// The component whose contacts the dialog shows: the block's (or harness's) designation, the
// connector's (empty for the whole block or harness), and a part picked that bears no designation,
// whose own document then receives the device copy.
struct ContactChainsInput {
    QString block{};
    QString connector{};
    qxapi::IPartPtr part{};
};

class DlgContactChains : public QDialog {
    Q_OBJECT

public:
    // Titles the window after the component, takes the configured chains and fills the table from
    // the component's contacts storage.
    explicit DlgContactChains(ContactChainsInput input, QWidget* parent = nullptr);
    ~DlgContactChains() override;

    // The rows OK stored, in table order, once it accepted them; empty otherwise.
    const std::vector<QString>& outcome() const { return storedRows; }
    // The chains of the settings each row's list offers first.
    const QStringList& chains() const { return listChains; }
    // The picked part of the input, let go once the dialog ends.
    const qxapi::IPartPtr& pickedPart() const { return partSelect; }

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
    void fillTableContact();
    // Builds row (already in the table) from fields of a stored row (or a pin row).
    void buildRow(int row, RowKind kind, const QStringList& fields);
    NoScrollComboBox* chainCombo(int row) const;
    QString cellText(int row, int column) const;
    void fitColumns();
    // Refuses the table when a cell holds a separator of the contact row; true when it may be saved.
    bool checkTable();
    // The component whose pins "Обновить" compares with, and its designation; empty when none.
    qxapi::IPartPtr componentOfTable(QString* designation) const;

    const ContactChainsInput given;
    // The document the dialog was opened on: "Обновить" and OK work there.
    HeldDocument held_;
    QStringList titleTable;
    QStringList listChains;
    std::vector<QString> storedRows;
    qxapi::IPartPtr partSelect;
    QString MsgWarningNoSelectRows;
    QString MsgWarningNoSelectRangeFromEnd;
    Ui::DlgContactChains* ui;
};

// What "Обновить" does to a table of contacts with the names rowNames, top to bottom, against a
// component's pins named pinNames, in pin order: from the bottom up, a row takes every pin of its
// name, and a row that finds none left goes; the pins that no row took are appended in pin order.
struct PinRefresh {
    // The rows that go, bottom up.
    QList<int> removedRows;
    // The pins appended, in pin order.
    QList<int> appendedPins;
};
PinRefresh RefreshWithPins(const QStringList& rowNames, const QStringList& pinNames);

// Command 400: the contacts of the component in edit, or of one picked in the assembly, in the
// contact-chains dialog run modally.
void funcDlgContactChains(const qxapi::IQuorixDocument3DPtr& docActive);
