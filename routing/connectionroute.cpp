#include "routing/connectionroute.h"

#include "connections/diameter.h"
#include "connections/pathparams.h"
#include "connections/records.h"
#include "routing/routecontour.h"
#include "routing/routename.h"

#include <cmath>

using namespace qxapi;

namespace {

// Below this the cables give no usable bundle diameter and a route of the fallback size is built.
constexpr double smallestRouteDiameter = 0.001;
constexpr float fallbackRouteDiameter = 3.0f;

} // namespace

IContour3DPtr CreateConnectionRoute(const IPartPtr& part, const std::vector<IModelObjectPtr>& curves, std::vector<QString> params,
                                    std::vector<QString> adress, const QMap<int, int>& mapIdCable, bool* realDiameter)
{
    if (int(params.size()) < recordParamCount)
        params.resize(recordParamCount);
    if (int(adress.size()) < adressCount)
        adress.resize(adressCount);
    float diametr = 0, radius = 0;
    GetConnectionDiametr(params, mapIdCable, &diametr, &radius);
    bool real = true;
    if (!(double(diametr) >= smallestRouteDiameter) || !std::isfinite(diametr) || !std::isfinite(radius)) {
        real = false;
        diametr = fallbackRouteDiameter;
        radius = fallbackRouteDiameter;
    }
    if (realDiameter)
        *realDiameter = real;
    if (!part || curves.empty())
        return {};
    IContour3DPtr path = CreatePath(part, curves, radius, RoutePathName(adress));
    if (!path)
        return {};
    AddConnectionParams(path, params, adress, double(diametr));
    bool colourOk = false;
    const long colour = params[prmColor].toLong(&colourOk, 10);
    CreateTube(part, path, double(diametr) * 0.5, colourOk ? colour : 0);
    return path;
}
