// Cell editor for unsigned decimals with a point: digits, at most one point, nothing else.
#pragma once

#include <QItemDelegate>

class DoubleDelegate : public QItemDelegate {
public:
    using QItemDelegate::QItemDelegate;
    ~DoubleDelegate() override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // A text the validator does not accept leaves the model unchanged.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};
