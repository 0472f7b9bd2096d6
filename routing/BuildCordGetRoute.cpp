// The harness panel's "Указать маршрут": the route-picking process over each harness part of the
// chosen name, and the grid marks it leaves behind.
#include "routing/BuildCord.h"

#include "connections/records.h"
#include "connections/usableroutes.h"
#include "journal/attributes.h"
#include "frame/pickedobjects.h"
#include "routing/ProcessGetRoute.h"
#include "routing/formingrules.h"

#include <QSet>
#include <QStringList>

using namespace qxapi;

void CBuildCord::GetRoute()
{
    if (propertyMng)
        propertyMng->SetEnabled(false);
    const QString cord = cordList ? QString::fromStdWString(cordList->GetCurrentText()) : QString();
    const std::vector<std::pair<IPartPtr, QString>> parts = partCords;
    for (const auto& entry : parts) {
        if (!IsHarnessEntry(entry, cord))
            continue;
        const IPartPtr& part = entry.first;
        CProcessGetRoute getRoute({part, mapIdCable, tableConnections});
        HiddenModels(part, {qx3d_spline}, false);
        HiddenModels(part, {qx3d_Contour3D}, true);
        getRoute.CreatePanel();

        // A row whose connection a contour carries is marked as the route question answers for it:
        // a contour its record cannot use (off its connectors, of other ends) leaves the row without
        // route, as every other reader counts it.
        const IModelContainerPtr modCord = part->GetModelContainer();
        UsableRoutes usable(part, tableConnections);
        QStringList carried;
        QSet<QString> routed;
        for (const IModelObjectPtr& contour : modCord ? modCord->GetObjects(qx3d_Contour3D) : std::vector<IModelObjectPtr>()) {
            const UsableRoutes::Verdict verdict = usable.ask(contour);
            carried << verdict.id;
            if (verdict.fault == UsableRoutes::Fault::none)
                routed.insert(verdict.id);
        }
        for (const QString& id : std::as_const(carried))
            for (int r : RowsOfRouteId(rows, tableConnections, id))
                if (gridCord && r < gridCord->GetRowCount() && !IsJumperRow(rows, tableConnections, r))
                    gridCord->SetCellText(r, 0, routed.contains(id) ? std::wstring() : std::wstring(L"#"));
        if (gridCord)
            gridCord->Refresh();
        if (getRoute.Result().formHarness) {
            if (propertyMng)
                propertyMng->SetEnabled(true);
            CreateCommonAreas();
        }
    }
    if (propertyMng)
        propertyMng->SetEnabled(true);
}
