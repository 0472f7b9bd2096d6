// Editor for counts of the table of connections: whole numbers 1 to 9999999 in the listed columns.
#pragma once

#include "src/ColumnEditDelegate.h"

class NumTipsTableConnectDelegate : public ColumnEditDelegate {
    Q_OBJECT

public:
    using ColumnEditDelegate::ColumnEditDelegate;
    ~NumTipsTableConnectDelegate() override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Writes the number and reports it; a text that is not such a number changes nothing.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};
