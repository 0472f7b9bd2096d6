#include "src/NumTipsTableConnectDelegate.h"

#include "celleditor.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(NumTipsTableConnectDelegate, EditorTakesCountsFromOneToSevenDigits)
{
    NumTipsTableConnectDelegate delegate({2});
    CellEditorTable table(delegate, 3);
    EXPECT_EQ(table.open(0, 1), nullptr);
    auto editor = table.open(0, 2);
    auto* line = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_FALSE(line->hasFrame());
    expectValidation(line, {{"1", true},
                            {"15", true},
                            {"9999999", true},
                            {"0", false},
                            {"01", false},
                            {"", false},
                            {"12345678", false},
                            {"-3", false},
                            {"+5", false},
                            {"1.5", false}});
}

TEST(NumTipsTableConnectDelegate, WritesANumberAndReportsIt)
{
    NumTipsTableConnectDelegate delegate({1});
    CellEditorTable table(delegate, 2);
    QSignalSpy changed(&delegate, &NumTipsTableConnectDelegate::dataChanged);

    table.commit(0, 1, " 15 ");
    EXPECT_EQ(table.model.index(0, 1).data(Qt::EditRole), QVariant(15));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>(), table.model.index(0, 1));
    EXPECT_EQ(changed[0][1].toString(), "r0c1");
    EXPECT_EQ(changed[0][2].toString(), "15");

    table.commit(1, 1, "9999999");
    EXPECT_EQ(table.text(1, 1), "9999999");
    EXPECT_EQ(changed.count(), 2);
}

TEST(NumTipsTableConnectDelegate, TextsThatAreNotACountChangeNothing)
{
    NumTipsTableConnectDelegate delegate({1});
    CellEditorTable table(delegate, 2);
    QSignalSpy changed(&delegate, &NumTipsTableConnectDelegate::dataChanged);
    for (const char* text : {"0", "01", "", "   ", "12345678", "99999999", "+5", "-5", "abc", "1 5"}) {
        table.commit(0, 1, text);
        EXPECT_EQ(table.text(0, 1), "r0c1") << text;
    }
    EXPECT_EQ(changed.count(), 0);

    // Columns outside the list are left alone.
    table.commit(0, 0, "7");
    EXPECT_EQ(table.text(0, 0), "r0c0");
    EXPECT_EQ(changed.count(), 0);
}

} // namespace
