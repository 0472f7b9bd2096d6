#include "connections/routeends.h"

#include "connections/pinsearch.h"
#include "connections/records.h"
#include "connections/splineends.h"

using namespace qxapi;

namespace {

// The connector an end of the connection is told by.
QString endConnector(const std::vector<QString>& adress, bool from)
{
    static constexpr int begin[] = {adrCordBeginPart, adrBeginPart, adrBeginBlock};
    static constexpr int end[] = {adrCordEndPart, adrEndPart, adrEndBlock};
    for (const int field : from ? begin : end)
        if (std::size_t(field) < adress.size() && !adress[std::size_t(field)].isEmpty())
            return adress[std::size_t(field)];
    return {};
}

} // namespace

std::vector<CurveEnds> ChainEnds(const std::vector<IModelObjectPtr>& chain)
{
    std::vector<CurveEnds> ends;
    for (const IModelObjectPtr& curve : chain) {
        CurveEnds e{};
        if (SplineEndIndex::readEnds(curve, e[0], e[1]))
            ends.push_back(e);
    }
    return ends;
}

bool EndsAtConnection(const IPartPtr& part, const std::vector<QString>& adress, const std::vector<CurveEnds>& curves,
                      QString* missed)
{
    std::vector<IModelObjectPtr> pins = GetConnectionPartsPins(part, adress);
    pins.resize(partsPinsCount);
    // The points forming builds a route between: the pins, or the main connection points where no
    // route curve ends at a pin.
    ConnectionEnds ends = GetConnectionEnds(part, pins, false);
    if (!ends.edges.first || !ends.edges.second)
        ends = GetConnectionEnds(part, pins, true);
    for (const bool from : {true, false}) {
        const bool met =
            ends.hasPoints && (from ? ends.edges.first : ends.edges.second) && ChainReaches(curves, from ? ends.from : ends.to);
        if (met)
            continue;
        if (missed)
            *missed = endConnector(adress, from);
        return false;
    }
    return true;
}
