#include "settings/DlgStructCableMaterials.h"

#include "ui_DlgStructCableMaterials.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "frame/ReferenceTableFiles.h"
#include "settings/TableDialogs.h"
#include "src/LongTexts.h"

#include <QDoubleValidator>
#include <QLocale>
#include <QTableView>

#include <utility>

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

bool MaterialShownByInnerSize(const QString& innerSize, const QString& filter)
{
    if (filter.trimmed().isEmpty())
        return true;
    double bound = 0;
    if (!readSize(filter.trimmed(), bound))
        bound = 0;
    const QString text = innerSize.trimmed();
    double size = 0;
    return !text.isEmpty() && text != QStringLiteral("-") && readSize(text, size) && size >= bound;
}

DlgStructCableMaterials::DlgStructCableMaterials(ReferenceTableInput input, QWidget* parent)
    : DlgReferenceTable(std::move(input), parent), ui(new Ui::DlgStructCableMaterials)
{
    ui->setupUi(this);
    KeepWithinScreenWhenShown(this);
    setUp({.file = materialsFileName,
           .favourites = materialsFavouritesFileName,
           .titles = {L"Наименование", L"Марка", L"Документ", L"Ед.измерения", L"Масса ед. изм., кг",
                      L"Внешний размер", L"Внутренний размер", L"Доп. параметры"},
           // Mass of a unit; outer and inner size, where a text that is no number (as "-") means none.
           .numberColumns = {{4, 0}, {5, 0, true, true, true, true}, {6, 0, true, true, true, true}},
           .copyInFavourites = true},
          ui->tableWidget, ui->lineEdit_Find, ui->pushButton_Copy,
          {ui->pushButton_Copy, ui->pushButton_Del, ui->pushButton_Save}, QAbstractItemView::ExtendedSelection);
    setWindowTitle(translateTextToQString(L"Материалы"));

    auto* validator = new QDoubleValidator(-10000, 10000, 5, this);
    validator->setLocale(QLocale(QLocale::English, QLocale::AnyScript, QLocale::AnyTerritory));
    ui->lineEdit_Filter->setValidator(validator);
    ui->lineEdit_Filter->setEnabled(false);
    setWidgetTextsUI(this);

    if (!fillRows())
        ShowSettingsWarning(this, NoOpenFileMessage());
    const QString& filter = this->input().filter;
    fillTable(filter);
    if (!filter.isEmpty()) {
        ui->checkBox_isFilter->setChecked(true);
        ui->lineEdit_Filter->setEnabled(true);
        ui->lineEdit_Filter->setText(filter);
    }
}

DlgStructCableMaterials::~DlgStructCableMaterials() { delete ui; }

void DlgStructCableMaterials::fillTable(const QString& filter)
{
    restartFind();
    for (int row = 0; row < rowCount(); ++row)
        setRowShown(row, MaterialShownByInnerSize(cellText(row, innerSizeColumn), filter));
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
