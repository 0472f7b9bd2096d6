#include "settings/ReferencePicks.h"

#include "settings/DlgCablesAndWires.h"
#include "settings/DlgStructCableMaterials.h"
#include "settings/DlgTableColor.h"
#include "settings/DlgTipsAndClamps.h"

namespace {

ReferencePick HandedBack(DlgReferenceTable& dialog, bool accepted)
{
    ReferencePick pick;
    pick.accepted = accepted;
    pick.row = dialog.sListData;
    pick.favouritesFile = dialog.fileNameSel;
    return pick;
}

// The cables' and the tips' tables: the full list or the favourites, read-only.
template <class Dialog>
ReferencePick PickFromFavouritesOrList(const ReferencePickRequest& request)
{
    Dialog dialog(request.parent);
    dialog.flagSel = request.favourites;
    dialog.pathVuror3U = request.folder;
    dialog.fillData(false);
    return HandedBack(dialog, dialog.exec() == QDialog::Accepted);
}

} // namespace

ReferencePick RunReferencePick(const ReferencePickRequest& request)
{
    switch (request.table) {
    case ReferenceTable::CablesAndWires:
        return PickFromFavouritesOrList<DlgCablesAndWires>(request);
    case ReferenceTable::TipsAndClamps:
        return PickFromFavouritesOrList<DlgTipsAndClamps>(request);
    case ReferenceTable::HarnessMaterials: {
        DlgStructCableMaterials dialog(request.parent);
        dialog.setWindowFlags(dialog.windowFlags() | Qt::WindowStaysOnTopHint);
        dialog.pathVuror3U = request.folder;
        dialog.flagSel = request.favourites;
        dialog.sFilterSearch = request.filter;
        dialog.ReadParams(false);
        const bool accepted = dialog.exec() == QDialog::Accepted;
        dialog.close();
        return HandedBack(dialog, accepted);
    }
    }
    return {};
}

QString RunColourPick(const QString& coloursFile)
{
    DlgTableColor colours;
    colours.PathConfigFile = coloursFile;
    colours.fillingTable();
    if (colours.exec() != QDialog::Accepted)
        return {};
    return colours.currentRowTableColor.value(0);
}
