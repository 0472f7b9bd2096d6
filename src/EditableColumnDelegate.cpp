#include "src/EditableColumnDelegate.h"

EditableColumnDelegate::EditableColumnDelegate(QList<int> editableColumns, QObject* parent)
    : QStyledItemDelegate(parent), m_editableColumns(std::move(editableColumns))
{
}

EditableColumnDelegate::~EditableColumnDelegate() = default;

QWidget* EditableColumnDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const
{
    if (!m_editableColumns.contains(index.column()))
        return nullptr;
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void EditableColumnDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QString oldValue = index.data(Qt::DisplayRole).toString();
    QStyledItemDelegate::setModelData(editor, model, index);
    if (m_editableColumns.contains(index.column()))
        emit dataChanged(index, oldValue, index.data(Qt::DisplayRole).toString());
}
