// Small callables that the table and tree dialogs connect to timers and cell combo boxes.
#pragma once

#include <QComboBox>
#include <QObject>
#include <QStringList>

#include <atomic>

class QTreeWidget;

// Expands exactly the top-level items whose column-0 text is in texts (case-sensitive), collapses
// the others, then updates the tree and repaints it.
void expandTreeItemsNamed(QTreeWidget* tree, const QStringList& texts);

// The same, run once control returns to the event loop, on a copy of texts. Nothing happens when
// context or the tree is gone by then.
void scheduleExpandTreeItems(QObject* context, QTreeWidget* tree, const QStringList& texts);

// Runs a local event loop until a panel process reports itself ended (stop == 1); the flag is
// polled every 50 ms, so the user interface keeps working meanwhile.
void waitForStopFlag(const std::atomic<int>& stop);

// Forwards a cell combo box's index changes to dialog->onComboBoxChanged(int); inside it, sender()
// is the combo box.
template <class Dialog>
void connectComboToDialog(QComboBox* combo, Dialog* dialog)
{
    QObject::connect(combo, &QComboBox::currentIndexChanged, dialog,
                     [dialog](int index) { dialog->onComboBoxChanged(index); });
}
