#include "settings/TableDialogs.h"

#include "frame/ChangeWidgetTextsUI.h"

#include <QDir>
#include <QHeaderView>
#include <QTableWidget>

void SetupSettingsTable(QTableView* table, QAbstractItemView::SelectionMode mode)
{
    table->setShowGrid(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(mode);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color:lightgrey }"));
}

void SetupSettingsTable(QTableWidget* table, const QStringList& titles, QAbstractItemView::SelectionMode mode)
{
    table->clear();
    table->setRowCount(0);
    table->setColumnCount(static_cast<int>(titles.size()));
    table->setHorizontalHeaderLabels(titles);
    SetupSettingsTable(static_cast<QTableView*>(table), mode);
}

QString NoSaveFileMessage() { return translateTextToQString(L"Не удалось сохранить файл!"); }

QString NoOpenFileMessage() { return translateTextToQString(L"Не удалось открыть файл!"); }

QString UnreadableFileMessage(const QString& path) { return NoOpenFileMessage() + u'\n' + QDir::toNativeSeparators(path); }

QString UnsavedFileMessage(const QString& path) { return NoSaveFileMessage() + u'\n' + QDir::toNativeSeparators(path); }

QString TableSeparatorsMessage()
{
    return translateTextToQString(L"Ячейки таблицы не должны содержать табуляцию и перевод строки!");
}
