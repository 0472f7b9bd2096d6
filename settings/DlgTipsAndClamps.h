// The reference table of tips and clamps.
#pragma once

#include "settings/DlgReferenceTable.h"

namespace Ui {
class DlgTipsAndClamps;
}

class DlgTipsAndClamps : public DlgReferenceTable {
    Q_OBJECT

public:
    explicit DlgTipsAndClamps(QWidget* parent = nullptr);
    ~DlgTipsAndClamps() override;

    // Shows the full list or the favourites; flagEnableChange allows editing.
    void fillData(bool flagEnableChange);

private:
    Ui::DlgTipsAndClamps* ui;
};
