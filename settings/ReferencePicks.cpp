#include "settings/ReferencePicks.h"

#include "settings/DlgCablesAndWires.h"
#include "settings/DlgStructCableMaterials.h"
#include "settings/DlgTableColor.h"
#include "settings/DlgTipsAndClamps.h"

namespace {

// A pick opens its table read-only.
ReferenceTableInput PickInput(const ReferencePickRequest& request)
{
    return {.folder = request.folder, .favourites = request.favourites, .filter = request.filter};
}

template <class Dialog>
ReferencePick PickFrom(const ReferencePickRequest& request)
{
    Dialog dialog(PickInput(request), request.parent);
    dialog.exec();
    return dialog.outcome();
}

} // namespace

ReferencePick RunReferencePick(const ReferencePickRequest& request)
{
    switch (request.table) {
    case ReferenceTable::CablesAndWires:
        return PickFrom<DlgCablesAndWires>(request);
    case ReferenceTable::TipsAndClamps:
        return PickFrom<DlgTipsAndClamps>(request);
    case ReferenceTable::HarnessMaterials: {
        DlgStructCableMaterials dialog(PickInput(request), request.parent);
        dialog.setWindowFlags(dialog.windowFlags() | Qt::WindowStaysOnTopHint);
        dialog.exec();
        dialog.close();
        return dialog.outcome();
    }
    }
    return {};
}

QString RunColourPick(const QString& coloursFile)
{
    DlgTableColor colours(coloursFile);
    if (colours.exec() != QDialog::Accepted)
        return {};
    return colours.outcome().value(0);
}
