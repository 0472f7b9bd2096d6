#include "src/EditableColumnDelegate.h"

#include "celleditor.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(EditableColumnDelegate, OnlyListedColumnsGetAnEditor)
{
    EditableColumnDelegate delegate({1, 3});
    CellEditorTable table(delegate, 4);
    EXPECT_EQ(table.open(0, 0), nullptr);
    EXPECT_NE(table.open(0, 1), nullptr);
    EXPECT_EQ(table.open(1, 2), nullptr);
    EXPECT_NE(table.open(1, 3), nullptr);

    delegate.setEditableColumns({2});
    EXPECT_EQ(table.open(0, 1), nullptr);
    EXPECT_NE(table.open(0, 2), nullptr);
}

TEST(EditableColumnDelegate, ReportsEditsOfListedColumnsWithOldAndNewText)
{
    EditableColumnDelegate delegate({1});
    CellEditorTable table(delegate, 3);
    QSignalSpy changed(&delegate, &EditableColumnDelegate::dataChanged);

    table.commit(1, 1, "X2");
    EXPECT_EQ(table.text(1, 1), "X2");
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>(), table.model.index(1, 1));
    EXPECT_EQ(changed[0][1].toString(), "r1c1");
    EXPECT_EQ(changed[0][2].toString(), "X2");

    // An unchanged text is reported too.
    table.commit(1, 1, "X2");
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed[1][1].toString(), "X2");
    EXPECT_EQ(changed[1][2].toString(), "X2");

    // A commit into another column is written but not reported.
    table.commit(0, 2, "Y");
    EXPECT_EQ(table.text(0, 2), "Y");
    EXPECT_EQ(changed.count(), 2);
}

} // namespace
