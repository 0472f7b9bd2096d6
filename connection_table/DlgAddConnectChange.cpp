// The add-connection dialog over stored connections: the records to change are read back into its
// address combos and wire rows, or into contact rows, and the controls that would change an
// address or the mode are locked.
#include "connection_table/ConnectionEditing.h"
#include "connection_table/DlgAddConnect.h"

#include "ui_DlgAddConnect.h"

#include "connections/records.h"
#include "frame/funcReadColoursFile.h"

#include <QComboBox>
#include <QRadioButton>

void DlgAddConnect::initDlgChangeConnect()
{
    const QString& typeConnect = given.changedType;
    flgAddConnect = false;
    numRowInTableConnections = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{
             ui->comboBox_StartAdrLeft, ui->comboBox_StartAdrRight, ui->comboBox_NameWispLeft, ui->comboBox_NameWispMid,
             ui->comboBox_NameWispRight, ui->comboBox_EndAdrLeft, ui->comboBox_EndAdrRight,
             ui->pushButton_SelectInAssembly, ui->comboBox_LeftNumContact, ui->comboBox_RightNumContact,
             ui->checkBox_Auto, ui->radioButton_byTargetName, ui->radioButton_byContactName,
             ui->pushButton_ContactCreate, ui->radioButton_Block, ui->radioButton_Contact})
        w->setEnabled(false);
    setupTable(ui->tableWidget_addConnect, titleAddContactTable);
    fitColumns(ui->tableWidget_addConnect);

    const QStringList colourRows = readRowsColoursFile(given.coloursFile);
    auto colourName = [&](const ConnectionRecord& record) {
        bool ok = false;
        const int code = record.color.toInt(&ok);
        return ok ? getColorNameByCode(colourRows, code) : QString();
    };

    if (typeConnect == QLatin1String("1")) {
        ui->pushButton_Delete->setEnabled(false);
        ui->radioButton_Contact->setChecked(true);
        ui->radioButton_Block->setChecked(false);
        ui->pushButton_SelectWire->setEnabled(true);
        ui->pushButton_SelectCable->setEnabled(true);
        ui->pushButton_SelectAdd->setEnabled(false);
        QList<QStringList> rows;
        for (const ConnectionRecord& record : given.changed)
            rows.append(RestoredContactRow(record, colourName(record)));
        showContactRows(rows);
        return;
    }
    if (typeConnect != QLatin1String("0"))
        return;

    ui->pushButton_Delete->setEnabled(true);
    ui->radioButton_Block->setChecked(true);
    ui->pushButton_SelectWire->setEnabled(false);
    ui->pushButton_SelectCable->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->groupBox_8, ui->comboBox_LeftNumContact,
                                                      ui->comboBox_RightNumContact, ui->pushButton_ContactCreate,
                                                      ui->checkBox_Auto, ui->radioButton_byContactName,
                                                      ui->radioButton_byTargetName})
        w->hide();
    if (given.changed.size() != 1)
        return;
    const ConnectionRecord& record = given.changed.front();
    std::vector<QString> adress = GetConnectionAdress(record);
    // An empty record gives no address at all.
    adress.resize(adressCount);
    const std::pair<QComboBox*, AdressIndex> ends[] = {
        {ui->comboBox_StartAdrLeft, adrBeginBlock}, {ui->comboBox_StartAdrRight, adrBeginPart},
        {ui->comboBox_NameWispLeft, adrCordBeginPart}, {ui->comboBox_NameWispMid, adrCord},
        {ui->comboBox_NameWispRight, adrCordEndPart}, {ui->comboBox_EndAdrLeft, adrEndBlock},
        {ui->comboBox_EndAdrRight, adrEndPart}};
    for (const auto& [combo, entry] : ends)
        combo->addItem(adress[entry]);
    // Appending the harness refilled its connector lists from the model: a stored connector (or
    // harness) the model no longer lists is put back as the current text, so that an unedited
    // Change writes the record as it was.
    for (const auto& [combo, entry] : ends) {
        const QString& stored = adress[entry];
        int index = combo->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index < 0) {
            index = combo->count();
            combo->addItem(stored);
        }
        combo->setCurrentIndex(index);
    }

    const QString colour = colourName(record);
    QList<QStringList> rows;
    for (int i = 0; i < RecordCableCount(record); ++i)
        rows.append(RestoredWireRow(record, i, colour));
    IDChangeBlock = record.id;
    showWireRows(rows);
}
