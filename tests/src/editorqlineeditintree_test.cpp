#include "src/EditorQLineEditInTree.h"

#include <QKeyEvent>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A tree of three top-level rows A, B, C (A with a child), edited in column 1 through MyDelegate.
struct EditedTree {
    EditedTree() : delegate(&tree, 1)
    {
        tree.setColumnCount(2);
        for (const char* name : {"A", "B", "C"}) {
            auto* item = new QTreeWidgetItem(QStringList{name, QString(name) + "1"});
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            tree.addTopLevelItem(item);
        }
        child = new QTreeWidgetItem(tree.topLevelItem(0), QStringList{"A.a", "x"});
        tree.topLevelItem(0)->setExpanded(true);
        tree.setItemDelegate(&delegate);
    }
    ~EditedTree() { tree.setItemDelegate(nullptr); }

    // Without a parent, so that a key the editor leaves is not taken up by the tree itself.
    std::unique_ptr<EditorQLineEditInTree> editor(QWidget* parent = nullptr)
    {
        QWidget* widget = delegate.createEditor(parent, QStyleOptionViewItem(), QModelIndex());
        return std::unique_ptr<EditorQLineEditInTree>(qobject_cast<EditorQLineEditInTree*>(widget));
    }

    // Sends a key to the editor; true when the editor accepted it.
    static bool press(QWidget* editor, Qt::Key key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(editor, &event);
        return event.isAccepted();
    }

    QTreeWidget tree;
    MyDelegate delegate;
    QTreeWidgetItem* child = nullptr;
};

TEST(EditorQLineEditInTree, DelegateBindsTheEditorToItsTree)
{
    EditedTree t;
    auto editor = t.editor(t.tree.viewport());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->parentWidget(), t.tree.viewport());
    EXPECT_EQ(editor->property("tree").value<QObject*>(), &t.tree);
}

TEST(EditorQLineEditInTree, UpAndDownWalkTheTopLevelRowsInTheCurrentColumn)
{
    EditedTree t;
    auto editor = t.editor();
    t.tree.setCurrentItem(t.tree.topLevelItem(0), 1);

    EXPECT_TRUE(EditedTree::press(editor.get(), Qt::Key_Down));
    // The child of A is passed over.
    EXPECT_EQ(t.tree.currentItem(), t.tree.topLevelItem(1));
    EXPECT_EQ(t.tree.currentColumn(), 1);
    EXPECT_TRUE(EditedTree::press(editor.get(), Qt::Key_Down));
    EXPECT_EQ(t.tree.currentItem(), t.tree.topLevelItem(2));
    // At the last row Down is left to the parents and nothing moves.
    EXPECT_FALSE(EditedTree::press(editor.get(), Qt::Key_Down));
    EXPECT_EQ(t.tree.currentItem(), t.tree.topLevelItem(2));

    EXPECT_TRUE(EditedTree::press(editor.get(), Qt::Key_Up));
    EXPECT_TRUE(EditedTree::press(editor.get(), Qt::Key_Up));
    EXPECT_EQ(t.tree.currentItem(), t.tree.topLevelItem(0));
    EXPECT_EQ(t.tree.currentColumn(), 1);
    EXPECT_FALSE(EditedTree::press(editor.get(), Qt::Key_Up));
    EXPECT_EQ(t.tree.currentItem(), t.tree.topLevelItem(0));
}

TEST(EditorQLineEditInTree, ChildRowsAndUnboundEditorsKeepTheKeys)
{
    EditedTree t;
    auto editor = t.editor();
    t.tree.setCurrentItem(t.child, 0);
    EditedTree::press(editor.get(), Qt::Key_Down);
    EXPECT_EQ(t.tree.currentItem(), t.child);

    // Without a tree, or with no current row, the arrows stay in the line edit.
    EditorQLineEditInTree unbound;
    t.tree.setCurrentItem(t.tree.topLevelItem(0));
    EditedTree::press(&unbound, Qt::Key_Down);
    EXPECT_EQ(t.tree.currentItem(), t.tree.topLevelItem(0));
    t.tree.setCurrentItem(nullptr);
    EditedTree::press(editor.get(), Qt::Key_Down);
    EXPECT_EQ(t.tree.currentItem(), nullptr);
}

TEST(EditorQLineEditInTree, OtherKeysAreTyped)
{
    EditedTree t;
    auto editor = t.editor();
    t.tree.setCurrentItem(t.tree.topLevelItem(1), 1);
    QTest::keyClicks(editor.get(), "X7");
    EXPECT_EQ(editor->text(), "X7");
    EXPECT_EQ(t.tree.currentItem(), t.tree.topLevelItem(1));
}

TEST(EditorQLineEditInTree, DownInAnOpenCellEditorMovesToTheNextRow)
{
    EditedTree t;
    t.tree.show();
    t.tree.setCurrentItem(t.tree.topLevelItem(1), 1);
    t.tree.editItem(t.tree.topLevelItem(1), 1);
    auto* editor = t.tree.viewport()->findChild<EditorQLineEditInTree*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(t.tree.currentItem(), t.tree.topLevelItem(2));
}

} // namespace
