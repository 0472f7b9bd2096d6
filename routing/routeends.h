// Whether a route kept from an earlier forming still ends where its connection does: forming keeps
// such a route, and the unfolding's update follows it, only while it does.
#pragma once

#include "routing/formingrules.h"

#include <qxapi/qxapi.h>

#include <QString>

#include <vector>

// The end points of the curves of a chain, those whose ends can be read.
std::vector<CurveEnds> ChainEnds(const std::vector<qxapi::IModelObjectPtr>& chain);

// True when the chain of a route of the connection at adress (an address vector) still ends at both
// connection points in the harness part, as forming finds them: at each end a route curve ends at
// the pin (or, where none does, at its connector's main connection point) and a curve of the chain
// ends there. Otherwise false, with *missed (when given) the connector of the first end that is not
// met: the harness's connector, else the block's connector or the block.
bool ChainEndsAtConnection(const qxapi::IPartPtr& part, const std::vector<QString>& adress,
                           const std::vector<qxapi::IModelObjectPtr>& chain, QString* missed = nullptr);
