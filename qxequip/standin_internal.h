// What the holders ask of the stand-in catalogue.
#pragma once

#include "qxequip/equipment.h"

#include <memory>

namespace qxequip::standin::detail {

// A fresh inserter of the stand-in catalogue; empty when the catalogue is not available.
std::shared_ptr<BaseDRIntegrator> NewIntegrator();

} // namespace qxequip::standin::detail
