// The harness panel's "Указать маршрут": the route-picking process over each harness part of the
// chosen name, and the grid marks it leaves behind.
#include "routing/BuildCord.h"

#include "connections/records.h"
#include "journal/attributes.h"
#include "frame/pickedobjects.h"
#include "routing/ProcessGetRoute.h"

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

        // A mark is cleared only by a contour whose own id row names the row's connection.
        const IModelContainerPtr modCord = part->GetModelContainer();
        for (const IModelObjectPtr& contour : modCord ? modCord->GetObjects(qx3d_Contour3D) : std::vector<IModelObjectPtr>()) {
            QString strId;
            if (!ReadRowAttribute(IQuorixAPIObjectPtr(contour), 0, QStringLiteral("trassa_id"), &strId))
                continue;
            for (int r : RowsOfRouteId(rows, tableConnections, strId))
                if (gridCord && r < gridCord->GetRowCount())
                    gridCord->SetCellText(r, 0, std::wstring());
        }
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
