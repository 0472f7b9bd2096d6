#include "connection_table/NumberDelegates.h"

#include "src/celleditor.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Opens the delegate's editor on a cell of a real table and tries each text in it.
void expectCellValidation(QItemDelegate& delegate, std::initializer_list<InputCase> cases)
{
    CellEditorTable table(delegate, 1);
    const std::unique_ptr<QWidget> editor = table.open(0, 0);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->parentWidget(), table.view.viewport());
    expectValidation(editor.get(), cases);
}

TEST(NumberDelegates, DecimalsTakeAPointUpToFourPlacesWhateverTheLocale)
{
    // The test main runs under a Russian default locale, whose decimal separator is the comma.
    ASSERT_EQ(QLocale().decimalPoint(), ",");
    DoubleNumberDelegate delegate;
    expectCellValidation(delegate, {{"0", true},
                                    {"12.5", true},
                                    {"9999.99", true},
                                    {"0.1234", true},
                                    {"1.12345", false},
                                    {"12,5", false},
                                    {"10000", false},
                                    {"-1", false},
                                    {"abc", false},
                                    {"", false}});
}

TEST(NumberDelegates, WholeNumbersFromZero)
{
    IntNumberDelegate delegate;
    expectCellValidation(delegate, {{"0", true}, {"1", true}, {"9999", true}, {"10000", false}, {"-1", false},
                                    {"1.5", false}, {"", false}});
}

TEST(NumberDelegates, WholeNumbersAboveZero)
{
    IntNumberMoreZeroDelegate delegate;
    expectCellValidation(delegate, {{"0", false}, {"1", true}, {"9999", true}, {"10000", false}, {"-1", false},
                                    {"", false}});
}

TEST(NumberDelegates, TypedValueReachesTheModelThroughTheEditor)
{
    IntNumberMoreZeroDelegate delegate;
    CellEditorTable table(delegate, 1);
    const std::unique_ptr<QWidget> editor = table.open(0, 0);
    delegate.setEditorData(editor.get(), table.model.index(0, 0));
    EXPECT_EQ(qobject_cast<QLineEdit*>(editor.get())->text(), "r0c0");
    table.commit(0, 0, "42");
    EXPECT_EQ(table.text(0, 0), "42");
}

} // namespace
