// The reference table of cables and wires; a cable's colour is picked from the colour table.
#pragma once

#include "settings/DlgReferenceTable.h"

namespace Ui {
class DlgCablesAndWires;
}

class DlgCablesAndWires : public DlgReferenceTable {
    Q_OBJECT

public:
    // Opens on the full list or the favourites, filled.
    explicit DlgCablesAndWires(ReferenceTableInput input, QWidget* parent = nullptr);
    ~DlgCablesAndWires() override;

    // The colour row last confirmed in the colour table: name, code text, R,G,B.
    const QStringList& confirmedColour() const { return currentRowTableColor; }

private slots:
    void on_pushButton_Color_clicked();

private:
    bool loadedCellEditable(int column) const override;

    QStringList currentRowTableColor;
    Ui::DlgCablesAndWires* ui;
};
