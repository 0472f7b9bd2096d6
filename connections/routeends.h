// Whether a route still ends where its connection does: the ends of a chain of route curves and the
// connection points of a record's connectors, as forming finds them.
#pragma once

#include "connections/curveends.h"

#include <qxapi/qxapi.h>

#include <QString>

#include <vector>

// The end points of the curves of a chain, those whose ends can be read.
std::vector<CurveEnds> ChainEnds(const std::vector<qxapi::IModelObjectPtr>& chain);

// True when a route of the connection at adress (an address vector), whose curves have the ends
// given, still ends at both connection points in the harness part, as forming finds them: at each
// end a route curve ends at the pin (or, where none does, at its connector's main connection point)
// and a curve of the route ends there. Otherwise false, with *missed (when given) the connector of
// the first end that is not met: the harness's connector, else the block's connector or the block.
bool EndsAtConnection(const qxapi::IPartPtr& part, const std::vector<QString>& adress, const std::vector<CurveEnds>& curves,
                      QString* missed = nullptr);
