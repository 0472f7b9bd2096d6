#include "routing/connectionroute.h"

#include "connections/diameter.h"
#include "connections/pathparams.h"
#include "connections/records.h"
#include "connections/routename.h"
#include "frame/funcAppConfig.h"
#include "frame/Journal.h"
#include "frame/globals.h"
#include "frame/tolerances.h"
#include "routing/routecontour.h"

#include <cmath>

using namespace qxapi;

bool ConnectionRouteSize(const std::vector<QString>& params, const QMap<int, int>& mapIdCable, float* diametr, float* radius)
{
    GetConnectionDiametr(params, mapIdCable, dataConfig.value(cfgKd).toFloat(), dataConfig.value(cfgKr).toFloat(), diametr,
                         radius);
    if (double(*diametr) >= smallestBundleDiameter && std::isfinite(*diametr) && std::isfinite(*radius))
        return true;
    *diametr = fallbackBundleDiameter;
    *radius = fallbackBundleDiameter;
    return false;
}

IContour3DPtr CreateConnectionRoute(const IPartPtr& part, const std::vector<IModelObjectPtr>& curves, std::vector<QString> params,
                                    std::vector<QString> adress, const QMap<int, int>& mapIdCable, bool* realDiameter,
                                    bool* refused)
{
    if (refused)
        *refused = false;
    if (int(params.size()) < recordParamCount)
        params.resize(recordParamCount);
    if (int(adress.size()) < adressCount)
        adress.resize(adressCount);
    float diametr = 0, radius = 0;
    const bool real = ConnectionRouteSize(params, mapIdCable, &diametr, &radius);
    if (realDiameter)
        *realDiameter = real;
    if (!part || curves.empty())
        return {};
    // The contour, its rows and its tube: kept together, or taken back together.
    Journal route;
    IContour3DPtr path = CreatePath(part, curves, radius, RoutePathName(adress));
    if (!path)
        return {};
    // A contour without its rows, or without its whole tube, is no route: it goes, and the record
    // stays without one.
    bool colourOk = false;
    const long colour = params[prmColor].toLong(&colourOk, 10);
    if (!AddConnectionParams(path, params, adress, double(diametr)) ||
        !CreateTube(part, path, double(diametr) * 0.5, colourOk ? colour : 0)) {
        const IQuorixDocument3DPtr edited = part->BeginEdit(NewOpenDocumentParam());
        route.undo();
        if (edited)
            part->EndEdit(true);
        if (refused)
            *refused = true;
        return {};
    }
    route.commit();
    return path;
}
