// A combo box for table cells: the mouse wheel scrolls the table, never the cell's value.
#pragma once

#include <QComboBox>

class NoScrollComboBox : public QComboBox {
    Q_OBJECT

public:
    using QComboBox::QComboBox;

protected:
    void wheelEvent(QWheelEvent* event) override;
};
