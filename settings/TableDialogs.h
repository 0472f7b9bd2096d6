// What the table dialogs of the settings share: the look of their tables and their warnings.
#pragma once

#include "frame/warnings.h"

#include <QAbstractItemView>
#include <QString>
#include <QStringList>

class QTableWidget;
class QWidget;

// Clears the table and gives it one column per title, a grid, whole-row selection in the given
// mode, no row numbers, a stretched last column and grey header sections.
void SetupSettingsTable(QTableWidget* table, const QStringList& titles, QAbstractItemView::SelectionMode mode);


// Translated message texts shared by several dialogs.
QString NoSaveFileMessage();
QString NoOpenFileMessage();
QString TableSeparatorsMessage();
