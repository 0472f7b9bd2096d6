#include "src/ColumnEditDelegate.h"

ColumnEditDelegate::ColumnEditDelegate(QList<int> editableColumns, QObject* parent)
    : QStyledItemDelegate(parent), m_editableColumns(std::move(editableColumns))
{
}

ColumnEditDelegate::~ColumnEditDelegate() = default;
