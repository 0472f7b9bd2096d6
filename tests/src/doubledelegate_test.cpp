#include "src/DoubleDelegate.h"

#include "celleditor.h"

#include <gtest/gtest.h>

namespace {

TEST(DoubleDelegate, AcceptsDigitsWithAtMostOnePoint)
{
    DoubleDelegate delegate;
    CellEditorTable table(delegate, 1);
    expectValidation(table.open(0, 0).get(), {{"", true},
                                              {"12", true},
                                              {"12.5", true},
                                              {".5", true},
                                              {"12.", true},
                                              {"1.2.3", false},
                                              {"12,5", false},
                                              {"-1", false},
                                              {"1e3", false},
                                              {" 1", false}});
}

TEST(DoubleDelegate, EditorShowsTheCellAndOnlyAcceptableTextIsWritten)
{
    DoubleDelegate delegate;
    CellEditorTable table(delegate, 1);
    table.model.setData(table.model.index(0, 0), "3.5");
    auto editor = table.open(0, 0);
    delegate.setEditorData(editor.get(), table.model.index(0, 0));
    EXPECT_EQ(qobject_cast<QLineEdit*>(editor.get())->text(), "3.5");

    table.commit(0, 0, "1.2.3");
    EXPECT_EQ(table.text(0, 0), "3.5");
    table.commit(0, 0, "12.25");
    EXPECT_EQ(table.text(0, 0), "12.25");
    table.commit(0, 0, "");
    EXPECT_EQ(table.text(0, 0), "");
}

} // namespace
