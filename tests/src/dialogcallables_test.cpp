#include "src/DialogCallables.h"

#include "frame/NoScrollComboBox.h"

#include <QApplication>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A tree whose top-level rows A, B, C each have a child; B starts expanded.
std::unique_ptr<QTreeWidget> treeABC()
{
    auto tree = std::make_unique<QTreeWidget>();
    for (const char* name : {"A", "B", "C"}) {
        auto* top = new QTreeWidgetItem(tree.get(), QStringList{name});
        new QTreeWidgetItem(top, QStringList{QString(name) + ".1"});
    }
    tree->topLevelItem(1)->setExpanded(true);
    return tree;
}

std::vector<bool> expanded(QTreeWidget& tree)
{
    std::vector<bool> result;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        result.push_back(tree.topLevelItem(i)->isExpanded());
    return result;
}

TEST(DialogCallables, ExpandsExactlyTheNamedTopLevelRows)
{
    auto tree = treeABC();
    tree->show();
    expandTreeItemsNamed(tree.get(), {"A", "c", "A.1"});
    // Case counts, and child texts name nothing.
    EXPECT_EQ(expanded(*tree), (std::vector<bool>{true, false, false}));
    expandTreeItemsNamed(tree.get(), {});
    EXPECT_EQ(expanded(*tree), (std::vector<bool>{false, false, false}));
}

TEST(DialogCallables, ScheduledExpansionRunsFromTheEventLoopOnACopyOfTheList)
{
    auto tree = treeABC();
    QStringList names{"C"};
    scheduleExpandTreeItems(tree.get(), tree.get(), names);
    names.append("A");
    EXPECT_EQ(expanded(*tree), (std::vector<bool>{false, true, false}));
    QApplication::processEvents();
    EXPECT_EQ(expanded(*tree), (std::vector<bool>{false, false, true}));
}

TEST(DialogCallables, ScheduledExpansionOfAClosedDialogDoesNothing)
{
    auto dialog = std::make_unique<QWidget>();
    auto* tree = new QTreeWidget(dialog.get());
    new QTreeWidgetItem(tree, QStringList{"A"});
    scheduleExpandTreeItems(dialog.get(), tree, {"A"});
    dialog.reset();
    QApplication::processEvents();
    SUCCEED();
}

TEST(DialogCallables, WaitingEndsOnceTheProcessReportsItsEnd)
{
    std::atomic<int> stop = 0;
    int ticks = 0;
    // Stands for the panel process: events keep being handled while the dialog waits.
    QTimer process;
    QObject::connect(&process, &QTimer::timeout, [&] {
        if (++ticks == 3)
            stop = 1;
    });
    process.start(0);
    waitForStopFlag(stop);
    EXPECT_EQ(stop, 1);
    EXPECT_GE(ticks, 3);
}

// A minimal dialog with a contacts table whose combo boxes rename their cell.
class ContactsDialog : public QWidget {
public:
    ContactsDialog() : table(new QTableWidget(2, 1, this)) {}

    void addCombo(int row)
    {
        table->setItem(row, 0, new QTableWidgetItem("-"));
        auto* combo = new NoScrollComboBox;
        combo->addItems({"Цепь 1", "Цепь 2"});
        table->setCellWidget(row, 0, combo);
        connectComboToDialog(combo, this);
    }

    void onComboBoxChanged(int)
    {
        auto* combo = qobject_cast<NoScrollComboBox*>(sender());
        if (!combo)
            return;
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->cellWidget(row, 0) == combo)
                table->item(row, 0)->setText(combo->currentText());
    }

    QTableWidget* table;
};

TEST(DialogCallables, CellComboBoxReachesItsDialogAsTheSender)
{
    ContactsDialog dialog;
    dialog.addCombo(0);
    dialog.addCombo(1);
    static_cast<QComboBox*>(dialog.table->cellWidget(1, 0))->setCurrentIndex(1);
    EXPECT_EQ(dialog.table->item(0, 0)->text(), "-");
    EXPECT_EQ(dialog.table->item(1, 0)->text(), "Цепь 2");
}

} // namespace
