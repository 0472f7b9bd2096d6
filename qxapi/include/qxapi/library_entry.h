// The contract between the host and an application library: two exported entry points and the
// library-actions object through which the command handler is registered.
#pragma once

#include <functional>

#include "qxapi/application.h"
#include "qxapi/enums.h"

namespace qxapi {

struct IQuorixLibraryActions {
    virtual void SetCommandHandler(std::function<void(unsigned int commandId, qxRunCommandModeEnum mode)> handler) = 0;

protected:
    ~IQuorixLibraryActions() = default;
};

} // namespace qxapi

extern "C" {
using LoadQuorixLibraryFn = bool (*)(qxapi::IApplication& app, qxapi::IQuorixLibraryActions& actions);
using UnloadQuorixLibraryFn = void (*)();
}
