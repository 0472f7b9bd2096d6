#include "frame/NoScrollComboBox.h"

#include <QApplication>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTableWidget>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// A table tall enough to scroll, with a combo box in a cell of its first row.
struct TableWithCombo {
    explicit TableWithCombo(QComboBox* box) : combo(box)
    {
        table.setRowCount(100);
        table.setColumnCount(1);
        table.resize(200, 150);
        combo->addItems({"1", "2", "3"});
        combo->setCurrentIndex(1);
        table.setCellWidget(0, 0, combo);
        table.show();
        // Lets the table lay out its rows, which gives its scroll bar a range.
        QApplication::processEvents();
    }

    // A wheel turn over the combo box as the window system delivers it: spontaneous, so that an
    // ignored event goes on to the parents (sendEvent would clear that mark).
    bool wheelDown()
    {
        const QPointF pos(5, 5);
        QWheelEvent event(pos, combo->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        QApplication::instance()->notify(combo, &event);
        return event.isAccepted();
    }

    QTableWidget table;
    QComboBox* combo;
};

TEST(NoScrollComboBox, WheelScrollsTheTableNotTheValue)
{
    TableWithCombo cell(new NoScrollComboBox);
    ASSERT_EQ(cell.table.verticalScrollBar()->value(), 0);
    ASSERT_GT(cell.table.verticalScrollBar()->maximum(), 0);
    cell.wheelDown();
    EXPECT_EQ(cell.combo->currentIndex(), 1);
    EXPECT_GT(cell.table.verticalScrollBar()->value(), 0);
}

TEST(NoScrollComboBox, APlainComboBoxWouldHaveChangedItsValue)
{
    // The same wheel turn on an ordinary combo box, to show that the event is a real one.
    TableWithCombo cell(new QComboBox);
    cell.wheelDown();
    EXPECT_EQ(cell.combo->currentIndex(), 2);
    EXPECT_EQ(cell.table.verticalScrollBar()->value(), 0);
}

} // namespace
