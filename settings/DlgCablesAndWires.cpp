#include "settings/DlgCablesAndWires.h"

#include "ui_DlgCablesAndWires.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "frame/ReferenceTableFiles.h"
#include "settings/DlgTableColor.h"
#include "settings/SettingsTableModel.h"
#include "src/LongTexts.h"

#include <utility>

namespace {

constexpr int colourColumn = 6;

} // namespace

DlgCablesAndWires::DlgCablesAndWires(ReferenceTableInput input, QWidget* parent)
    : DlgReferenceTable(std::move(input), parent), ui(new Ui::DlgCablesAndWires)
{
    ui->setupUi(this);
    KeepWithinScreenWhenShown(this);
    setUp({.file = cablesFileName,
           .favourites = cablesFavouritesFileName,
           .titles = {L"Наименование", L"Марка", L"Документ", L"Количество жил", L"Диаметр, мм", L"Масса пог. м, кг",
                      L"Цвет", L"Доп. параметры"},
           // Cores, diameter, mass of a metre; an empty mass reads as 0, an empty count or diameter as
           // nothing a route could be laid with. The bundle reads the diameter in single precision.
           .numberColumns = {{3, 1, true, false, false, false, false},
                             {4, 0, false, false, false, false, false, StoredNumberKind::Single},
                             {5, 0}},
           .saveOnAccept = true,
           .markColumn = 1},
          ui->tableWidget, ui->lineEdit_Find, ui->pushButton_Copy,
          {ui->pushButton_Color, ui->pushButton_Copy, ui->pushButton_Del, ui->pushButton_Save},
          QAbstractItemView::SingleSelection);
    setWidgetTextsUI(this);
    fillRowsTitled(L"Кабели и провода", L"Кабели и провода из избранного");
}

DlgCablesAndWires::~DlgCablesAndWires() { delete ui; }

bool DlgCablesAndWires::loadedCellEditable(int column) const
{
    // The colour is picked from the colour table, never typed.
    return !input().favourites && column != 0 && column != colourColumn;
}

void DlgCablesAndWires::on_pushButton_Color_clicked()
{
    if (!rowSelected())
        return;
    const int row = currentRow();
    DlgTableColor colours(input().folder + u'/' + QString::fromLatin1(coloursFileName));
    // "ОК" without a chosen row confirms no colour.
    if (colours.exec() == QDialog::Accepted && !colours.outcome().isEmpty()) {
        currentRowTableColor = colours.outcome();
        setCellText(row, colourColumn, currentRowTableColor.value(0));
        fitColumns();
    }
    colours.close();
}
