#include "settings/DlgCablesAndWires.h"

#include "ui_DlgCablesAndWires.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "frame/ReferenceTableFiles.h"
#include "settings/DlgTableColor.h"
#include "settings/SettingsTableModel.h"

#include <QHeaderView>
#include <QTableView>

namespace {

constexpr int colourColumn = 6;

} // namespace

DlgCablesAndWires::DlgCablesAndWires(QWidget* parent) : DlgReferenceTable(parent), ui(new Ui::DlgCablesAndWires)
{
    ui->setupUi(this);
    setTable(cablesFileName, cablesFavouritesFileName,
             {L"Наименование", L"Марка", L"Документ", L"Количество жил", L"Диаметр, мм", L"Масса пог. м, кг", L"Цвет",
              L"Доп. параметры"});
    saveOnAccept = true;
    markColumn = 1;
    // Cores, diameter, mass of a metre; an empty mass reads as 0, an empty count or diameter as nothing
    // a route could be laid with. The bundle reads the diameter in single precision.
    numberColumns = {{3, 1, true, false, false, false, false},
                     {4, 0, false, false, false, false, false, StoredNumberKind::Single},
                     {5, 0}};
    bindWidgets(ui->tableWidget, ui->lineEdit_Find, ui->pushButton_Copy,
                {ui->pushButton_Color, ui->pushButton_Copy, ui->pushButton_Del, ui->pushButton_Save},
                QAbstractItemView::SingleSelection);
    setWidgetTextsUI(this);
}

DlgCablesAndWires::~DlgCablesAndWires() { delete ui; }

void DlgCablesAndWires::fillData(bool flagEnableChange)
{
    fillRowsTitled(flagEnableChange, L"Кабели и провода", L"Кабели и провода из избранного");
}

bool DlgCablesAndWires::loadedCellEditable(int column) const
{
    // The colour is picked from the colour table, never typed.
    return !flagSel && column != 0 && column != colourColumn;
}

void DlgCablesAndWires::on_pushButton_Color_clicked()
{
    if (!rowSelected())
        return;
    const int row = currentRow();
    DlgTableColor colours;
    colours.PathConfigFile = pathVuror3U + u'/' + QString::fromLatin1(coloursFileName);
    colours.fillingTable();
    // "ОК" without a chosen row confirms no colour.
    if (colours.exec() == QDialog::Accepted && !colours.currentRowTableColor.isEmpty()) {
        currentRowTableColor = colours.currentRowTableColor;
        rows->setText(row, colourColumn, currentRowTableColor.value(0));
        table->horizontalHeader()->setStretchLastSection(true);
        table->resizeColumnsToContents();
    }
    colours.close();
}
