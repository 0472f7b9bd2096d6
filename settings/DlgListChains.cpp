#include "settings/DlgListChains.h"

#include "ui_DlgListChains.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "settings/ChainNames.h"
#include "settings/TableDialogs.h"
#include "src/LongTexts.h"

#include <QIntValidator>
#include <QTableWidgetItem>

DlgListChains::DlgListChains(QWidget* parent) : QDialog(parent), ui(new Ui::DlgListChains)
{
    ui->setupUi(this);
    KeepWithinScreenWhenShown(this);
    setWindowTitle(translateTextToQString(L"Список цепей"));
    setFixedSize(size());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    ui->comboBox_sign->addItem(QString());
    ui->comboBox_sign->setCurrentIndex(ui->comboBox_sign->count() - 1);
    ui->lineEdit_From->setEnabled(false);
    ui->lineEdit_To->setEnabled(false);
    ui->lineEdit_From->setText(ui->comboBox_sign->currentText());
    ui->lineEdit_To->setText(ui->comboBox_sign->currentText());

    auto* validator = new QIntValidator(0, 10000, this);
    ui->lineEdit_NumFrom->setValidator(validator);
    ui->lineEdit_NumTo->setValidator(validator);

    SetupSettingsTable(ui->tableWidget, {translateTextToQString(L"Список цепей")}, QAbstractItemView::SingleSelection);
    ui->tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);

    for (QLineEdit* edit : {ui->lineEdit_TextFrom, ui->lineEdit_TextTo, ui->lineEdit_NumFrom, ui->lineEdit_NumTo})
        connect(edit, &QLineEdit::textEdited, this, &DlgListChains::funcSetText);
    for (QCheckBox* box : {ui->checkBox_isTextFrom, ui->checkBox_isTextTo, ui->checkBox_isAlign})
        connect(box, &QCheckBox::clicked, this, &DlgListChains::funcSetText);
    connect(ui->comboBox_sign, &QComboBox::currentTextChanged, this, &DlgListChains::funcSetText);
    setWidgetTextsUI(this);
}

DlgListChains::~DlgListChains() { delete ui; }

ChainNameInputs DlgListChains::inputs() const
{
    ChainNameInputs in;
    in.sign = ui->comboBox_sign->currentText();
    in.textFromOn = ui->checkBox_isTextFrom->isChecked();
    in.textFrom = ui->lineEdit_TextFrom->text();
    in.numFrom = ui->lineEdit_NumFrom->text();
    in.numTo = ui->lineEdit_NumTo->text();
    in.align = ui->checkBox_isAlign->isChecked();
    in.textToOn = ui->checkBox_isTextTo->isChecked();
    in.textTo = ui->lineEdit_TextTo->text();
    return in;
}

void DlgListChains::funcSetText()
{
    // A range starts at 0 only from a text such as "00".
    for (QLineEdit* edit : {ui->lineEdit_NumFrom, ui->lineEdit_NumTo})
        if (edit->text() == QStringLiteral("0"))
            edit->clear();
    const QStringList preview = PreviewChainNames(inputs());
    ui->lineEdit_From->setText(preview.value(0));
    ui->lineEdit_To->setText(preview.value(1));
}

void DlgListChains::on_pushButton_Add_clicked()
{
    const QStringList names = GenerateChainNames(inputs());
    // A separator would split the name in every record that carries it.
    for (const QString& name : names) {
        if (HasChainSeparator(name)) {
            ShowSettingsWarning(this, translateTextToQString(L"Имя цепи не должно содержать символы '#', '$' и '&'!"));
            return;
        }
    }
    for (const QString& name : names)
        appendName(name);
}

void DlgListChains::appendName(const QString& name)
{
    const int row = static_cast<int>(countRow);
    ui->tableWidget->insertRow(row);
    auto* item = new QTableWidgetItem(name);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    ui->tableWidget->setItem(row, 0, item);
    ++countRow;
}

void DlgListChains::on_pushButton_Ok_clicked()
{
    for (int row = 0; row < static_cast<int>(countRow); ++row) {
        const QTableWidgetItem* item = ui->tableWidget->item(row, 0);
        listChains.append(item ? item->text() : QString());
    }
    accept();
}

void DlgListChains::on_pushButton_Cancel_clicked() { reject(); }
