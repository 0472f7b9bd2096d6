#include "settings/DlgStructCableMaterials.h"

#include "ui_DlgStructCableMaterials.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "frame/ReferenceTableFiles.h"
#include "settings/SettingsTableModel.h"
#include "settings/TableDialogs.h"
#include "src/LongTexts.h"

#include <QDoubleValidator>
#include <QLocale>
#include <QTableView>

namespace {

constexpr int innerSizeColumn = 6;

// A decimal with "." or "," as separator; false when the text is no number.
bool readSize(QString text, double& value)
{
    bool ok = false;
    value = QLocale::c().toDouble(text.replace(u',', u'.'), &ok);
    return ok;
}

} // namespace

DlgStructCableMaterials::DlgStructCableMaterials(QWidget* parent)
    : DlgReferenceTable(parent), ui(new Ui::DlgStructCableMaterials)
{
    ui->setupUi(this);
    KeepWithinScreenWhenShown(this);
    setTable(materialsFileName, materialsFavouritesFileName,
             {L"Наименование", L"Марка", L"Документ", L"Ед.измерения", L"Масса ед. изм., кг", L"Внешний размер",
              L"Внутренний размер", L"Доп. параметры"});
    setWindowTitle(translateTextToQString(L"Материалы"));
    copyInFavourites = true;
    // Mass of a unit; outer and inner size, where a text that is no number (as "-") means none.
    numberColumns = {{4, 0}, {5, 0, true, true, true, true}, {6, 0, true, true, true, true}};
    bindWidgets(ui->tableWidget, ui->lineEdit_Find, ui->pushButton_Copy,
                {ui->pushButton_Copy, ui->pushButton_Del, ui->pushButton_Save}, QAbstractItemView::ExtendedSelection);

    auto* validator = new QDoubleValidator(-10000, 10000, 5, this);
    validator->setLocale(QLocale(QLocale::English, QLocale::AnyScript, QLocale::AnyTerritory));
    ui->lineEdit_Filter->setValidator(validator);
    ui->lineEdit_Filter->setEnabled(false);
    setWidgetTextsUI(this);
}

DlgStructCableMaterials::~DlgStructCableMaterials() { delete ui; }

void DlgStructCableMaterials::ReadParams(bool flagEnableChange)
{
    if (!fillRows(flagEnableChange))
        ShowSettingsWarning(this, MsgWarningNoFile);
    if (sFilterSearch.isEmpty()) {
        fillTable(QString());
        return;
    }
    fillTable(sFilterSearch);
    ui->checkBox_isFilter->setChecked(true);
    ui->lineEdit_Filter->setEnabled(true);
    ui->lineEdit_Filter->setText(sFilterSearch);
}

void DlgStructCableMaterials::fillTable(QString sFilter)
{
    rowFind = 0;
    if (sFilter.trimmed().isEmpty()) {
        for (int row = 0; row < rows->rowCount(); ++row)
            table->setRowHidden(row, false);
        return;
    }
    double bound = 0;
    if (!readSize(sFilter.trimmed(), bound))
        bound = 0;
    for (int row = 0; row < rows->rowCount(); ++row) {
        const QString text = cellText(row, innerSizeColumn).trimmed();
        double size = 0;
        const bool shown = !text.isEmpty() && text != QStringLiteral("-") && readSize(text, size) && size >= bound;
        table->setRowHidden(row, !shown);
    }
}

void DlgStructCableMaterials::on_checkBox_isFilter_clicked(bool checked)
{
    ui->lineEdit_Filter->setEnabled(checked);
    if (!checked)
        fillTable(QString());
    else if (!ui->lineEdit_Filter->text().isEmpty())
        fillTable(ui->lineEdit_Filter->text());
}

void DlgStructCableMaterials::on_lineEdit_Filter_textEdited(const QString& text)
{
    QString value = text;
    if (value.count(u'.') + value.count(u',') >= 2) {
        // One decimal separator only: the one just typed goes again.
        const int cursor = ui->lineEdit_Filter->cursorPosition();
        if (cursor > 0) {
            value.remove(cursor - 1, 1);
            ui->lineEdit_Filter->setText(value);
            ui->lineEdit_Filter->setCursorPosition(cursor - 1);
        }
    }
    fillTable(value);
}
