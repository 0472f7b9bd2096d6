#include "src/EditorQLineEditInTree.h"

#include <QKeyEvent>
#include <QTreeWidget>

EditorQLineEditInTree::~EditorQLineEditInTree() = default;

void EditorQLineEditInTree::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key != Qt::Key_Up && key != Qt::Key_Down) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    auto* tree = qobject_cast<QTreeWidget*>(property("tree").value<QObject*>());
    QTreeWidgetItem* current = tree ? tree->currentItem() : nullptr;
    const int row = current ? tree->indexOfTopLevelItem(current) : -1;
    if (row < 0) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const int next = key == Qt::Key_Down ? row + 1 : row - 1;
    if (next < 0 || next >= tree->topLevelItemCount()) {
        event->ignore();
        return;
    }
    tree->setCurrentItem(tree->topLevelItem(next), tree->currentColumn());
    event->accept();
}

MyDelegate::MyDelegate(QTreeWidget* tree, int columnToEdit, QObject* parent)
    : QStyledItemDelegate(parent), m_tree(tree), m_columnToEdit(columnToEdit)
{
}

MyDelegate::~MyDelegate() = default;

QWidget* MyDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new EditorQLineEditInTree(parent);
    editor->setProperty("tree", QVariant::fromValue(static_cast<QObject*>(m_tree)));
    return editor;
}
