// The reference table of tips and clamps.
#pragma once

#include "settings/DlgReferenceTable.h"

namespace Ui {
class DlgTipsAndClamps;
}

class DlgTipsAndClamps : public DlgReferenceTable {
    Q_OBJECT

public:
    // Opens on the full list or the favourites, filled.
    explicit DlgTipsAndClamps(ReferenceTableInput input, QWidget* parent = nullptr);
    ~DlgTipsAndClamps() override;

private:
    Ui::DlgTipsAndClamps* ui;
};
