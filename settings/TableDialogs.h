// What the table dialogs of the settings share: the look of their tables and their warnings.
#pragma once

#include "frame/warnings.h"

#include <QAbstractItemView>
#include <QString>
#include <QStringList>

class QTableView;
class QTableWidget;
class QWidget;

// Gives a table view a grid, whole-row selection in the given mode, no row numbers, a stretched
// last column and grey header sections; its columns are its model's.
void SetupSettingsTable(QTableView* table, QAbstractItemView::SelectionMode mode);
// The same for a table widget, cleared and given one column per title.
void SetupSettingsTable(QTableWidget* table, const QStringList& titles, QAbstractItemView::SelectionMode mode);

// Translated message texts shared by several dialogs.
QString NoSaveFileMessage();
QString NoOpenFileMessage();
// The same, naming the file: a table whose file cannot be read whole or is not UTF-8.
QString UnreadableFileMessage(const QString& path);
// The same, naming the file: a table whose file could not be written.
QString UnsavedFileMessage(const QString& path);
QString TableSeparatorsMessage();
