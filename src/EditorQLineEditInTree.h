// A cell editor of a tree whose Up and Down keys move to the previous or next top-level item.
// The tree is given as the dynamic property "tree".
#pragma once

#include <QLineEdit>
#include <QStyledItemDelegate>

class QTreeWidget;

class EditorQLineEditInTree : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;
    ~EditorQLineEditInTree() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Builds an EditorQLineEditInTree bound to its tree.
class MyDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    MyDelegate(QTreeWidget* tree, int columnToEdit, QObject* parent = nullptr);
    ~MyDelegate() override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QTreeWidget* m_tree;
    int m_columnToEdit;
};
