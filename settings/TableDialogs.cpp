#include "settings/TableDialogs.h"

#include "frame/ChangeWidgetTextsUI.h"

#include <QHeaderView>
#include <QTableWidget>

void SetupSettingsTable(QTableWidget* table, const QStringList& titles, QAbstractItemView::SelectionMode mode)
{
    table->clear();
    table->setRowCount(0);
    table->setColumnCount(static_cast<int>(titles.size()));
    table->setShowGrid(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(mode);
    table->verticalHeader()->setVisible(false);
    table->setHorizontalHeaderLabels(titles);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color:lightgrey }"));
}

QString NoSaveFileMessage() { return translateTextToQString(L"Не удалось сохранить файл!"); }

QString NoOpenFileMessage() { return translateTextToQString(L"Не удалось открыть файл!"); }

QString TableSeparatorsMessage()
{
    return translateTextToQString(L"Ячейки таблицы не должны содержать табуляцию и перевод строки!");
}
