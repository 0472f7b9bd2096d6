#include "components/DlgContactChainsEdit.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "frame/warnings.h"
#include "src/LongTexts.h"

#include "ui_DlgContactChainsEdit.h"

#include <QIntValidator>

#include <algorithm>

std::optional<QStringList> RangeContactNames(const QString& textPart, bool numbered, const QString& firstNumber,
                                             std::uint32_t delta)
{
    QStringList names;
    if (!numbered) {
        for (std::uint64_t k = 0; k <= delta; ++k)
            names.append(textPart);
        return names;
    }
    bool ok = false;
    const int first = firstNumber.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    for (std::uint64_t k = 0; k <= delta; ++k)
        names.append(textPart + QString::number(static_cast<qint64>(first) + static_cast<qint64>(k)));
    return names;
}

DlgContactChainsEdit::DlgContactChainsEdit(std::uint32_t first, std::uint32_t last, QWidget* parent)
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

    // A reversed range is not a range: it is read as its first contact alone.
    last = std::max(first, last);
    deltaRange = last - first;
    ui->lineEdit_numContact->setText(QString::number(first) + QStringLiteral("--") + QString::number(last));
    ui->lineEdit_numPartLeft->setText(QString::number(first));
    ui->lineEdit_numPartRight->setText(QString::number(last));
}

DlgContactChainsEdit::~DlgContactChainsEdit() { delete ui; }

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
    const std::optional<QStringList> names =
        RangeContactNames(textPart, ui->checkBox_numPart->isChecked(), ui->lineEdit_numPartLeft->text(), deltaRange);
    if (!names) {
        ShowSettingsWarning(this, MsgWarningNoString);
        return;
    }
    listNameContacts = *names;
    accept();
}

void DlgContactChainsEdit::on_pushButton_Cancel_clicked() { reject(); }
