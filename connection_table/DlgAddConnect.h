// The modal add-connection dialog opened from the table of connections: the ends of a connection
// (block, connector, harness and its two connectors), the contact rows or block rows being
// composed, and the list of connections formed so far beneath the stored ones.
#pragma once

#include "journal/Journal.h"
#include "connections/records.h"

#include <qxapi/qxapi.h>

#include <QDialog>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QButtonGroup;
class QComboBox;
class QTableWidget;

namespace Ui {
class DlgAddConnect;
}

// A block and its part joined into one record address: "A1*X1", "A1", or "" without a block.
QString createStr(QString startAdr, QString endAdr);

// What the table of connections hands the dialog.
struct AddConnectInput {
    // The connections stored: shown greyed beneath those formed, which must differ from them. Tens
    // of thousands of greyed cells each read their text from their record when shown.
    std::vector<ConnectionRecord> records;
    // For a Change: the records it reads back, of the stored type ("0" block to block, "1" contact
    // by contact). An Add has none.
    std::vector<ConnectionRecord> changed;
    QString changedType;
    // The largest connection and wire ids in use: new ones are numbered on from them.
    unsigned largestConnectionId = 0;
    unsigned largestWireId = 0;
    // The settings file and the colours file.
    QString configFile;
    QString coloursFile;
    // The table's journal, which takes what the dialog keeps for the table's Cancel; none: kept.
    Journal* window = nullptr;
};

// What the dialog hands back: the records of the connections formed, in order, once OK accepted
// them; empty otherwise.
struct AddConnectResult {
    std::vector<ConnectionRecord> records;
    // The harness documents whose contact lists the OK changed: they keep them whatever becomes of
    // the records.
    QStringList contactsWritten;
};

class DlgAddConnect : public QDialog {
    Q_OBJECT

public:
    enum TypeProcessAddByButton { ContactBlock = 0, ContactCable = 1, ContactWire = 2 };

    explicit DlgAddConnect(AddConnectInput input, QWidget* parent = nullptr);
    ~DlgAddConnect() override;
    void done(int result) override;
    // What its caller wrote before it opens, in its journal, was refused: taken back and told in
    // own words; the dialog is not shown.
    void refuseBeforeOpening(const QString& own);

    bool event(QEvent* e) override;

    // Fills the dialog for an Add over the stored records.
    void initDlgAddConnect();
    // Reads the changed records of the input back into the dialog for a change of connections of
    // their type.
    void initDlgChangeConnect();

    const AddConnectInput& input() const { return given; }
    const AddConnectResult& outcome() const { return handedBack; }
    // Ends the dialog accepted with records as its outcome.
    void acceptRecords(std::vector<ConnectionRecord> records);

    // The largest connection and wire ids in use so far: those of the input, counted on as wires
    // and connections are numbered.
    unsigned largestConnectionId() const { return numConnect; }
    unsigned largestWireId() const { return numCable; }
    // The rows being composed: the wire rows of a block connection (wireRowFieldCount fields), the
    // contact rows (contactRowFieldCount fields), and the rows formed into the list beneath the
    // stored ones.
    const QList<QStringList>& wireRows() const { return ListBlockData; }
    const QList<QStringList>& contactRows() const { return ListContactData; }
    const QList<QStringList>& formedRows() const { return ListAddData; }
    // The stored rows above the formed ones in the list.
    int storedRowCount() const { return numRowInTableConnections; }
    // Whether the dialog opened in a harness's own document, which offers its own harness only.
    bool inHarnessDocument() const { return contextCord; }

    // The wire rows or the contact rows taken as those being composed and shown in the upper table.
    void showWireRows(const QList<QStringList>& rows);
    void showContactRows(const QList<QStringList>& rows);
    void fillTableBlock();
    void fillTableContact();
    // Makes the item of that text current, else "---", appending "---" when absent; -1 without a combo.
    int selectOrAddDash(QComboBox* comboBox, QString text);

    void GetBlocksAndCords();
    // Connector designations of a block; the whole assembly is searched when no block carries it.
    QStringList dataToAdrRight(QString designation);
    // Contact items "n:chain" of an end, falling back on the harness-side connector.
    QStringList dataToRange(QString block, QString part, bool start);
    void GetPinsForAdress(bool start);

    // Taking the ends from the model: the connectors below a component, and the seven picked
    // entries (block, connector at each end; harness; harness-side connector at each end) put into
    // the address combos.
    std::vector<std::pair<qxapi::IPartPtr, QString>> GetPartsForBlock(const std::pair<qxapi::IPartPtr, QString>& block);
    void takePickedEnds(const std::vector<std::pair<qxapi::IPartPtr, QString>>& picked);

public slots:
    void on_comboBox_StartAdrLeft_currentTextChanged(const QString& arg1);
    void on_comboBox_StartAdrRight_currentTextChanged(const QString& arg1);
    void on_comboBox_EndAdrLeft_currentTextChanged(const QString& arg1);
    void on_comboBox_EndAdrRight_currentTextChanged(const QString& arg1);
    void on_comboBox_NameWispMid_currentTextChanged(const QString& arg1);
    void on_comboBox_NameWispLeft_currentTextChanged(const QString& arg1);
    void on_comboBox_NameWispRight_currentTextChanged(const QString& arg1);
    void on_comboBox_RightNumContact_currentTextChanged(const QString& arg1);
    void on_comboBox_LeftNumContact_currentTextChanged(const QString& arg1);
    void on_pushButton_Cancel_clicked();
    void onRadioButtonTypeConnectToggled(int id, bool checked);
    void onCheckBox_AutoToggled(bool checked);
    void on_pushButton_SelectInAssembly_clicked();

public:
    // Wires and cables of the new connection, contact pairs, forming and acceptance.
    // Fetches one wire or cable from the chosen source and applies it as type says; true when a
    // contact-mode choice looks like the other kind.
    bool processAddByButton(int type, QSet<int> setRows);
    // Pairs one start item with one end item (each split at ':') by the chosen rule.
    void funcContactCreate(QStringList listL, QStringList listR);
    QString formNameConnection(QString startContact, QString endContact);
    // Appends a contact row unless an equal one stands in the table (which is then selected).
    void addNewConnectionToTable(QString name, QString chain, QString startContact, QString endContact);
    bool checkDataInTableNewConnect(QStringList row);
    // True when no formed or stored connection has the harness and addresses of listRow.
    bool checkDataBlockInTable(QStringList listRow);
    QString createCableString(QStringList row);

public slots:
    void on_pushButton_SelectAdd_clicked();
    void on_pushButton_SelectCable_clicked();
    void on_pushButton_SelectWire_clicked();
    void on_pushButton_Delete_clicked();
    void on_pushButton_ContactCreate_clicked();
    void on_pushButton_FormConnect_clicked();
    void on_pushButton_Delete_Connect_clicked();
    void on_pushButton_Ok_clicked();

private:
    void setupTable(QTableWidget* table, const QStringList& titles);
    void fitColumns(QTableWidget* table);
    void addressChosen(bool start, const QString& block);
    void rebuildContacts(bool start);
    void updateContactCreate();
    // The two end addresses of a pair of contacts, as its connection name joins them.
    std::pair<QString, QString> connectionEnds(const QString& startContact, const QString& endContact) const;
    std::vector<std::pair<QString, QString>> pinsOf(const QString& block, const QString& part);

    const AddConnectInput given;
    // What is written while the dialog is open, the list its caller stores before it opens among
    // it: kept when it closes (for the table's Cancel), taken back and told when OK cannot store the
    // contacts and it stays open, another opened for what follows.
    std::optional<Journal> journal_;
    void beginJournal();
    AddConnectResult handedBack;
    unsigned int numCable = 0;
    unsigned int numConnect = 0;
    // False for a Change.
    bool flgAddConnect = true;
    QString IDChangeBlock;
    int numRowInTableConnections = 0;
    QButtonGroup* buttonGroupTypeConnect = nullptr;
    QButtonGroup* buttonGroupAddContacts = nullptr;
    QStringList titleBlock;
    QStringList titleContact;
    QStringList titleAddContactTable;
    QList<QStringList> ListBlockData;
    QList<QStringList> ListContactData;
    QList<QStringList> ListAddData;
    QString MsgWarningSelectWire;
    QString MsgWarningSelectCable;
    QString MsgWarningNoSelectRows;
    QString MsgWarningAdrParam;
    QString MsgWarningAddListIsEmpty;
    QString MsgWarningNoCable;
    QString MsgWarningNoCableOrWire;
    QString MsgWarningNumVein;
    std::vector<std::pair<qxapi::IPartPtr, QString>> blocks;
    bool contextCord = false;
    bool m_activateEvent = true;
    Ui::DlgAddConnect* ui;

    // The first part of every designation, from the walk of GetBlocksAndCords; trusted only while
    // the dialog opens, since the assembly may change under an open dialog.
    QHash<QString, qxapi::IPartPtr> designationIndex;
    bool resolvingByIndex = false;
};
