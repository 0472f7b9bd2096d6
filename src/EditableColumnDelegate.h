// Lets only the listed columns be edited, with the view's usual editor, and reports each commit in
// them, also when the text did not change.
#pragma once

#include "src/ColumnEditDelegate.h"

class EditableColumnDelegate : public ColumnEditDelegate {
    Q_OBJECT

public:
    using ColumnEditDelegate::ColumnEditDelegate;
    ~EditableColumnDelegate() override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};
