// How the catalogue behind the holders plugs into them: the stand-in catalogue, a library of its
// own, hands the holders the maker of its inserters. Neither this header nor that library is seen
// by the harness library.
#pragma once

#include "qxequip/equipment.h"

#include <functional>
#include <memory>

namespace qxequip::detail {

// Makes a fresh inserter; empty when the catalogue is not available.
using IntegratorMaker = std::function<std::shared_ptr<BaseDRIntegrator>()>;

// The maker DRSessionHolder::GetIntegrator asks; without one (no catalogue) it makes none.
QXEQUIP_EXPORT void SetIntegratorMaker(IntegratorMaker maker);

} // namespace qxequip::detail
