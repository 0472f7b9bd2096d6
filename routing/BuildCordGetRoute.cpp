// The harness panel's "Указать маршрут": the route-picking process over each harness part of the
// chosen name, and the grid marks it leaves behind.
#include "routing/BuildCord.h"

#include "connections/records.h"
#include "frame/attributes.h"
#include "frame/pickedobjects.h"
#include "routing/ProcessGetRoute.h"

using namespace qxapi;

namespace {

// A stored id as a decimal number; false for an empty text or one that is no number.
bool NumericId(const QString& text, int* id)
{
    bool ok = false;
    *id = text.toInt(&ok, 10);
    return ok;
}

} // namespace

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
        CProcessGetRoute getRoute;
        getRoute.mapIdCable = mapIdCable;
        getRoute.partCord = part;
        getRoute.tableConnections = tableConnections;
        HiddenModels(part, {qx3d_spline}, false);
        HiddenModels(part, {qx3d_Contour3D}, true);
        getRoute.CreatePanel();

        // A mark is cleared only by a contour whose own id row names the row's connection.
        const IModelContainerPtr modCord = part->GetModelContainer();
        for (const IModelObjectPtr& contour : modCord ? modCord->GetObjects(qx3d_Contour3D) : std::vector<IModelObjectPtr>()) {
            QString strId;
            int id = 0;
            if (!ReadRowAttribute(IQuorixAPIObjectPtr(contour), 0, QStringLiteral("trassa_id"), &strId) || !NumericId(strId, &id))
                continue;
            for (int r = 1; gridCord && r < gridCord->GetRowCount() && r <= int(idConnections.size()); ++r) {
                const int record = numConnections[std::size_t(r - 1)];
                const std::vector<QString> rowParams =
                    record >= 0 && record < int(tableConnections.size()) ? GetConnectionParams(tableConnections[std::size_t(record)])
                                                                        : std::vector<QString>();
                int rowId = 0;
                if (int(rowParams.size()) > prmId && NumericId(rowParams[prmId], &rowId) && rowId == id &&
                    idConnections[std::size_t(r - 1)] == id)
                    gridCord->SetCellText(r, 0, std::wstring());
            }
        }
        if (gridCord)
            gridCord->Refresh();
        if (getRoute.flCreateCord) {
            if (propertyMng)
                propertyMng->SetEnabled(true);
            CreateCommonAreas();
        }
    }
    if (propertyMng)
        propertyMng->SetEnabled(true);
}
