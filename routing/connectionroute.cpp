#include "routing/connectionroute.h"

#include "connections/diameter.h"
#include "connections/pathparams.h"
#include "connections/records.h"
#include "connections/routename.h"
#include "frame/funcAppConfig.h"
#include "journal/Journal.h"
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
    IContour3DPtr path;
    bool whole = false;
    {
        // The contour, its rows and its tube are recorded together: kept together, or left to go
        // below with the contour, which takes what hangs on it; the caller's journal tells.
        Journal route;
        path = CreatePath(part, curves, radius, RoutePathName(adress));
        if (!path) {
            route.giveUp("a write refused: taken back whole, the caller tells it");
            return {};
        }
        bool colourOk = false;
        const long colour = params[prmColor].toLong(&colourOk, 10);
        whole = AddConnectionParams(path, params, adress, double(diametr)) &&
                CreateTube(part, path, double(diametr) * 0.5, colourOk ? colour : 0);
        if (whole) {
            route.commit();
        } else {
            route.tellOnly();
        }
    }
    // A contour without its rows, or without its whole tube, is no route: it goes, and the record
    // stays without one.
    if (!whole) {
        DeletePath(part, path);
        if (refused)
            *refused = true;
        return {};
    }
    return path;
}
