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
    explicit DlgStructCableMaterials(QWidget* parent = nullptr);
    ~DlgStructCableMaterials() override;

    // Shows the full list or the favourites, then applies sFilterSearch; flagEnableChange allows
    // editing. Warns when the file cannot be read.
    void ReadParams(bool flagEnableChange);
    // Shows only the rows whose inner size is a number not below sFilter; every row when sFilter
    // is blank.
    void fillTable(QString sFilter);

    // The inner size to filter by, preset by the caller; empty for no filter.
    QString sFilterSearch;

private slots:
    void on_checkBox_isFilter_clicked(bool checked);
    void on_lineEdit_Filter_textEdited(const QString& text);

private:
    Ui::DlgStructCableMaterials* ui;
};
