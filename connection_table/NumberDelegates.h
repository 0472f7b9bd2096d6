// Cell editors of the connection dialog for plain numbers. Data moves between the model and the
// editor as in QItemDelegate.
#pragma once

#include <QItemDelegate>

// Decimals 0 to 9999.99 with up to 4 places, always with a decimal point.
class DoubleNumberDelegate : public QItemDelegate {
public:
    using QItemDelegate::QItemDelegate;
    ~DoubleNumberDelegate() override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Whole numbers 0 to 9999.
class IntNumberDelegate : public QItemDelegate {
public:
    using QItemDelegate::QItemDelegate;
    ~IntNumberDelegate() override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Whole numbers 1 to 9999.
class IntNumberMoreZeroDelegate : public QItemDelegate {
public:
    using QItemDelegate::QItemDelegate;
    ~IntNumberMoreZeroDelegate() override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
