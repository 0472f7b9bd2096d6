// The harness panel's "Построить трассу": the route of the grid's current row drawn by hand, in each
// harness part of the chosen name, replacing the route the connection had.
#include "routing/BuildCord.h"

#include "connections/records.h"
#include "journal/Journal.h"
#include "frame/PropertyPanels.h"
#include "journal/attributes.h"
#include "frame/pickedobjects.h"
#include "routing/ProcessBuildRoute.h"
#include "routing/cordlisting.h"
#include "routing/formingrules.h"
#include "routing/unroutedconnections.h"
#include "connections/usableroutes.h"

#include <algorithm>

using namespace qxapi;

void CBuildCord::CreateSelectRout()
{
    const int row = gridCord ? gridCord->GetCurrentRow() : 0;
    if (row < 1 || row > int(rows.records.size()))
        return;
    const ConnectionRecord* listed = RowRecord(rows, tableConnections, row);
    // A row whose record is not listed draws as the empty record: no id, nothing sized.
    const ConnectionRecord connection = listed ? *listed : ParseConnectionRecord(QStringView());
    // A record whose numbers cannot be used gets no route, drawn or formed: it is named instead.
    if (const QStringList faults = RowFaults(rows, row); !faults.isEmpty()) {
        QStringList badNumbers, markConflicts;
        NoteFaultLines(GridRowLine(row), faults, &badNumbers, &markConflicts);
        ReportNumberFaults({{PanelListText(cordList), badNumbers}});
        ReportMarkConflicts({{PanelListText(cordList), markConflicts}});
        return;
    }
    const QString id = connection.id;

    if (propertyMng)
        propertyMng->SetEnabled(false);
    const QString cord = PanelListText(cordList);
    const std::vector<std::pair<IPartPtr, QString>> parts = partCords;
    for (const auto& entry : parts) {
        if (!IsHarnessEntry(entry, cord))
            continue;
        const IPartPtr& part = entry.first;
        const IQuorixDocument3DPtr docCord = BeginEditHarness(part);
        // A harness the host does not open for editing is not drawn in: the route drawn would land
        // beside the one it keeps.
        if (!docCord) {
            ShowNotWritten(doc, part);
            continue;
        }
        const IModelContainerPtr modCord = part->GetModelContainer();
        const std::vector<IModelObjectPtr> contours = modCord ? modCord->GetObjects(qx3d_Contour3D) : std::vector<IModelObjectPtr>();
        // Only a contour whose own id row names this connection goes, never a user's contour.
        std::vector<IQuorixAPIObjectPtr> earlier;
        if (!id.isEmpty())
            for (const IModelObjectPtr& contour : contours) {
                QString strId;
                if (ReadRowAttribute(IQuorixAPIObjectPtr(contour), 0, QStringLiteral("trassa_id"), &strId) &&
                    CarriesConnection(strId, id))
                    earlier.emplace_back(contour);
            }
        HiddenModels(part, {qx3d_spline}, false);
        HiddenModels(part, {qx3d_Contour3D}, true);
        part->SetUpdateEnabled(true);

        bool changed = false;
        bool unbuilt = false;
        // Nothing of the journal's is left to take back: the drawn route went again, its rows with
        // it, or the process took back what it made.
        bool asIs = false;
        {
            // The drawn route is laid whole before the earlier one goes, so that a refusal anywhere
            // leaves the connection its route; the journal holds the new route's rows.
            Journal journal;
            CProcessBuildRoute buildRoute(part, connection, mapIdCable);
            buildRoute.CreatePanel();
            unbuilt = buildRoute.RouteUnbuilt();

            // A row that keeps its earlier route has one only where its record can use it.
            bool routed = false;
            for (const bool usable : UsableInActiveAssembly(part, std::vector<IModelObjectPtr>(earlier.begin(), earlier.end())))
                routed = routed || usable;
            if (buildRoute.RouteBuilt()) {
                if (DeleteModelObjects(docCord, earlier)) {
                    routed = true;
                    changed = true;
                } else if (DeleteModelObjects(docCord, {IQuorixAPIObjectPtr(buildRoute.Route())})) {
                    // The connection keeps its earlier route, and the drawn one goes again with its
                    // rows; what the host keeps of either is named.
                    asIs = true;
                } else {
                    // Its rows at least, so that the connection has not two routes.
                    journal.undo();
                }
            } else {
                // Whatever the process made of the route it took back itself.
                asIs = true;
                // A cancelled drawing leaves the connection without its route; a failed one keeps it.
                if (buildRoute.Cancelled() && !earlier.empty() && DeleteModelObjects(docCord, earlier)) {
                    routed = false;
                    changed = true;
                }
            }
            if (gridCord)
                gridCord->SetCellText(row, 0, routed ? std::wstring() : std::wstring(L"#"));
            if (buildRoute.RouteBuilt() && changed) {
                part->EndEdit(true);
                docCord->Refresh();
                if (doc)
                    doc->Refresh();
            } else {
                part->EndEdit(false);
            }
            if (gridCord)
                gridCord->Refresh();
            // A refused write is why Enter built nothing: told once, as the refusal.
            if (journal.refused())
                unbuilt = false;
            if (buildRoute.RouteBuilt() && changed) {
                journal.commit();
            } else if (asIs) {
                journal.tellOnly();
            } else if (journal.refused()) {
                journal.fail();
            } else {
                journal.giveUp("no route drawn, or the drawing cancelled");
            }
        }
        // A route Enter could not build is named as forming names it, also while the earlier one stays.
        if (unbuilt)
            TellUnrouted({GridRowLine(row)});
        // The row's earlier contour took the tubes of the stretches it shared along.
        if (changed)
            LayCommonStretchesAgain(part);
    }
    if (propertyMng)
        propertyMng->SetEnabled(true);
}
