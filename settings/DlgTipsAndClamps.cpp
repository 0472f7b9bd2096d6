#include "settings/DlgTipsAndClamps.h"

#include "ui_DlgTipsAndClamps.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "frame/ReferenceTableFiles.h"
#include "src/LongTexts.h"

#include <utility>

DlgTipsAndClamps::DlgTipsAndClamps(ReferenceTableInput input, QWidget* parent)
    : DlgReferenceTable(std::move(input), parent), ui(new Ui::DlgTipsAndClamps)
{
    ui->setupUi(this);
    KeepWithinScreenWhenShown(this);
    setUp({.file = tipsFileName,
           .favourites = tipsFavouritesFileName,
           .titles = {L"Наименование", L"Типоразмер", L"Документ", L"Номинальное сечение наконечника, кв.мм",
                      L"Диаметр контактного стержня, мм", L"Масса, кг", L"Доп. параметры"},
           // Cross-section, stud diameter ("-" for a sleeve tip, never empty), mass.
           .numberColumns = {{3, 0}, {4, 0, false, true, false, false, false}, {5, 0}}},
          ui->tableWidget, ui->lineEdit_Find, ui->pushButton_Copy,
          {ui->pushButton_Copy, ui->pushButton_Del, ui->pushButton_Save}, QAbstractItemView::SingleSelection);
    setWidgetTextsUI(this);
    fillRowsTitled(L"Наконечники и зажимы", L"Наконечники и зажимы из Избранного");
}

DlgTipsAndClamps::~DlgTipsAndClamps() { delete ui; }
