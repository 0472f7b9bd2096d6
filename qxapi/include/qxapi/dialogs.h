// Standard dialogs of the host.
#pragma once

#include <cstdint>
#include <string>

#include "qxapi/fwd.h"

namespace qxapi {

struct IApplicationDialogs : IAPIObject {
    static constexpr char IID[37] = "804b3892-bc60-4d59-83bc-c11814fedf5e";
    // The chosen path, or "" when the user cancelled.
    virtual std::wstring OpenFile(std::uintptr_t parent, const std::wstring& defaultExt, const std::wstring& filter,
                                  const std::wstring& suggestedPath, int option1, int option2) = 0;
};
QXAPI_DECLARE_PTR(IApplicationDialogs)

} // namespace qxapi
