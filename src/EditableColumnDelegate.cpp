#include "src/EditableColumnDelegate.h"

EditableColumnDelegate::~EditableColumnDelegate() = default;

QWidget* EditableColumnDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const
{
    if (!isEditable(index))
        return nullptr;
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void EditableColumnDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QString oldValue = index.data(Qt::DisplayRole).toString();
    QStyledItemDelegate::setModelData(editor, model, index);
    if (isEditable(index))
        emit dataChanged(index, oldValue, index.data(Qt::DisplayRole).toString());
}
