#include "components/DlgContactChainsEdit.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "frame/warnings.h"
#include "src/LongTexts.h"

#include "ui_DlgContactChainsEdit.h"

#include <QIntValidator>

DlgContactChainsEdit::DlgContactChainsEdit(QWidget* parent)
    : QDialog(parent), MsgWarningNoString(translateTextToQString(L"В числовой части должны содержаться числа!")),
      ui(new Ui::DlgContactChainsEdit)
{
    ui->setupUi(this);
    KeepWithinScreenWhenShown(this);
    setFixedSize(size());
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowStaysOnTopHint);
    setWindowTitle(translateTextToQString(L"Редактировать контакты"));

    ui->lineEdit_numPartLeft->setValidator(new QIntValidator(1, 10000, this));
    ui->lineEdit_numContact->setEnabled(false);
    ui->lineEdit_numPartRight->setEnabled(false);
    for (QLineEdit* edit : {ui->lineEdit_numContact, ui->lineEdit_numPartLeft, ui->lineEdit_numPartRight})
        edit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    ui->checkBox_numPart->setChecked(true);
    ui->checkBox_TextPart->setChecked(true);

    connect(ui->lineEdit_numPartLeft, &QLineEdit::textEdited, this, &DlgContactChainsEdit::funcSetTextInNumPartLeft);
    setWidgetTextsUI(this);
}

DlgContactChainsEdit::~DlgContactChainsEdit() { delete ui; }

void DlgContactChainsEdit::funcInitUI(QList<std::uint32_t> range)
{
    while (range.size() < 2)
        range.append(range.isEmpty() ? 0 : range.front());
    // A reversed range is not a range: it is read as its first contact alone.
    if (range[1] < range[0])
        range[1] = range[0];
    NumContacts = range.mid(0, 2);
    deltaRange = NumContacts[1] - NumContacts[0];
    ui->lineEdit_numContact->setText(QString::number(NumContacts[0]) + QStringLiteral("--") + QString::number(NumContacts[1]));
    ui->lineEdit_numPartLeft->setText(QString::number(NumContacts[0]));
    ui->lineEdit_numPartRight->setText(QString::number(NumContacts[1]));
}

void DlgContactChainsEdit::funcSetTextInNumPartLeft()
{
    QString text = ui->lineEdit_numPartLeft->text();
    if (text.contains(u' ')) {
        text.remove(u' ');
        ui->lineEdit_numPartLeft->setText(text);
    } else if (text.isEmpty()) {
        text = QStringLiteral("0");
        ui->lineEdit_numPartLeft->setText(text);
    }
    bool ok = false;
    const int first = text.toInt(&ok, 10);
    const qint64 last = ok ? static_cast<qint64>(first) + deltaRange : 0;
    ui->lineEdit_numPartRight->setText(QString::number(last));
}

void DlgContactChainsEdit::on_pushButton_Ok_clicked()
{
    const QString textPart = ui->checkBox_TextPart->isChecked() ? ui->lineEdit_TextPart->text() : QString();
    if (!ui->checkBox_numPart->isChecked()) {
        for (std::uint32_t k = 0; k <= deltaRange; ++k)
            listNameContacts.append(textPart);
    } else {
        bool ok = false;
        const int first = ui->lineEdit_numPartLeft->text().toInt(&ok, 10);
        if (!ok) {
            ShowSettingsWarning(this, MsgWarningNoString);
            return;
        }
        for (std::uint32_t k = 0; k <= deltaRange; ++k)
            listNameContacts.append(textPart + QString::number(static_cast<qint64>(first) + k));
    }
    accept();
}

void DlgContactChainsEdit::on_pushButton_Cancel_clicked() { reject(); }
