// The reference table of harness materials, with a filter that shows only the materials whose
// inner size is at least a given value.
#pragma once

#include "settings/DlgReferenceTable.h"

namespace Ui {
class DlgStructCableMaterials;
}

class DlgStructCableMaterials : public DlgReferenceTable {
    Q_OBJECT

public:
    // Opens on the full list or the favourites, filled, with the input's filter applied; warns when
    // the file cannot be read.
    explicit DlgStructCableMaterials(ReferenceTableInput input, QWidget* parent = nullptr);
    ~DlgStructCableMaterials() override;

private slots:
    void on_checkBox_isFilter_clicked(bool checked);
    void on_lineEdit_Filter_textEdited(const QString& text);

private:
    // Shows only the rows that MaterialShownByInnerSize shows under filter.
    void fillTable(const QString& filter);

    Ui::DlgStructCableMaterials* ui;
};

// Whether a material of that inner size is shown under the filter: every material under a blank
// filter; otherwise one whose size is a number ("." or "," as separator) not below the filter's,
// a filter that is no number counting as 0.
bool MaterialShownByInnerSize(const QString& innerSize, const QString& filter);
