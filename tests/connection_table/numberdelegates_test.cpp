#include "connection_table/NumberDelegates.h"

#include <QLineEdit>
#include <QLocale>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Case {
    const char* text;
    bool accepted;
};

// Opens the delegate's editor on a cell of a real table and tries each text in it.
void expectValidation(QItemDelegate& delegate, std::initializer_list<Case> cases)
{
    QStandardItemModel model(1, 1);
    QTableView view;
    view.setModel(&model);
    view.setItemDelegate(&delegate);
    std::unique_ptr<QWidget> widget(delegate.createEditor(view.viewport(), QStyleOptionViewItem(), model.index(0, 0)));
    auto* editor = qobject_cast<QLineEdit*>(widget.get());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->parentWidget(), view.viewport());
    ASSERT_NE(editor->validator(), nullptr);
    EXPECT_EQ(editor->validator()->parent(), editor);
    for (const Case& c : cases) {
        editor->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(editor->hasAcceptableInput(), c.accepted) << "text \"" << c.text << '"';
    }
    view.setItemDelegate(nullptr);
}

TEST(NumberDelegates, DecimalsTakeAPointUpToFourPlacesWhateverTheLocale)
{
    // The test main runs under a Russian default locale, whose decimal separator is the comma.
    ASSERT_EQ(QLocale().decimalPoint(), ",");
    DoubleNumberDelegate delegate;
    expectValidation(delegate, {{"0", true},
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
    expectValidation(delegate, {{"0", true}, {"1", true}, {"9999", true}, {"10000", false}, {"-1", false},
                                {"1.5", false}, {"", false}});
}

TEST(NumberDelegates, WholeNumbersAboveZero)
{
    IntNumberMoreZeroDelegate delegate;
    expectValidation(delegate, {{"0", false}, {"1", true}, {"9999", true}, {"10000", false}, {"-1", false},
                                {"", false}});
}

TEST(NumberDelegates, TypedValueReachesTheModelThroughTheEditor)
{
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), "7");
    IntNumberMoreZeroDelegate delegate;
    QWidget parent;
    std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0)));
    delegate.setEditorData(editor.get(), model.index(0, 0));
    auto* line = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "7");
    line->setText("42");
    delegate.setModelData(editor.get(), &model, model.index(0, 0));
    EXPECT_EQ(model.index(0, 0).data().toString(), "42");
}

} // namespace
