// The reference table of cables and wires; a cable's colour is picked from the colour table.
#pragma once

#include "settings/DlgReferenceTable.h"

namespace Ui {
class DlgCablesAndWires;
}

class DlgCablesAndWires : public DlgReferenceTable {
    Q_OBJECT

public:
    explicit DlgCablesAndWires(QWidget* parent = nullptr);
    ~DlgCablesAndWires() override;

    // Shows the full list or the favourites; flagEnableChange allows editing.
    void fillData(bool flagEnableChange);

    // The colour row last confirmed in the colour table: name, code text, R,G,B.
    QStringList currentRowTableColor;

private slots:
    void on_pushButton_Color_clicked();

private:
    bool loadedCellEditable(int column) const override;

    Ui::DlgCablesAndWires* ui;
};
