#include "settings/DlgTipsAndClamps.h"

#include "ui_DlgTipsAndClamps.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "settings/ReferenceTableFiles.h"

DlgTipsAndClamps::DlgTipsAndClamps(QWidget* parent) : DlgReferenceTable(parent), ui(new Ui::DlgTipsAndClamps)
{
    ui->setupUi(this);
    fileName = QString::fromLatin1(tipsFileName);
    fileNameSel = QString::fromLatin1(tipsFavouritesFileName);
    for (const wchar_t* title : {L"Наименование", L"Типоразмер", L"Документ", L"Номинальное сечение наконечника, кв.мм",
                                 L"Диаметр контактного стержня, мм", L"Масса, кг", L"Доп. параметры"})
        titleTable.append(translateTextToQString(title));
    bindWidgets(ui->tableWidget, ui->lineEdit_Find, ui->pushButton_Copy,
                {ui->pushButton_Copy, ui->pushButton_Del, ui->pushButton_Save}, QAbstractItemView::SingleSelection);
    setWidgetTextsUI(this);
}

DlgTipsAndClamps::~DlgTipsAndClamps() { delete ui; }

void DlgTipsAndClamps::fillData(bool flagEnableChange)
{
    fillRows(flagEnableChange);
    setWindowTitle(flagSel ? translateTextToQString(L"Наконечники и зажимы из Избранного")
                           : translateTextToQString(L"Наконечники и зажимы"));
}
