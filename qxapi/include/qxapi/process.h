// Processes: modal interactive commands in a 3D document.
#pragma once

#include <string>

#include "qxapi/fwd.h"

namespace qxapi {

struct IProcess : IAPIObject {
    static constexpr char IID[37] = "e50e1bbc-d1e4-427d-bd9a-7021297d60ce";
    virtual std::wstring GetCaption() = 0;
    virtual void SetCaption(const std::wstring& caption) = 0;
    virtual void SetParams(const IProcessParamPtr& params) = 0;
    // Runs modally (with 1, 1); returns when the process has ended.
    virtual void Run(int a, int b) = 0;
    // Ends the process once the current callback returns.
    virtual void Stop() = 0;
};
QXAPI_DECLARE_PTR(IProcess)

struct IProcess3D : IProcess {
    static constexpr char IID[37] = "6a5c6148-0894-4f35-86b3-2946dde46fe0";
    virtual IProcess3DEventsPtr GetEvents() = 0;
};
QXAPI_DECLARE_PTR(IProcess3D)

} // namespace qxapi
