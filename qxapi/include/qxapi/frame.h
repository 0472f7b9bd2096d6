// The window of a 3D document and what its paint and mouse events pass.
#pragma once

#include "qxapi/fwd.h"

namespace qxapi {

struct IDocumentFrame : IAPIObject {
    static constexpr char IID[37] = "a5a2f635-7651-4aef-bf74-918101e62f1b";
    virtual IDocumentFrameEventsPtr GetEvents() = 0;
    virtual void Redraw() = 0;
    // Window pixel to model point (mode 1); false when the point cannot be mapped.
    virtual bool WindowToModel(int mode, int x, int y, double& X, double& Y, double& Z) = 0;
};
QXAPI_DECLARE_PTR(IDocumentFrame)

// Immediate drawing inside a paint event; mode 0 points, 1 lines.
struct IOpenGLObject : IAPIObject {
    static constexpr char IID[37] = "005c9796-f98a-43da-9d7b-e1ce12cdbbe2";
    virtual void Begin(int mode) = 0;
    virtual void SetColor(double r, double g, double b) = 0;
    virtual void SetPointSize(double size) = 0;
    virtual void AddVertex(double x, double y, double z) = 0;
    virtual void End() = 0;
};
QXAPI_DECLARE_PTR(IOpenGLObject)

// The keys held during a mouse event.
struct IPressedKeys : IAPIObject {
    static constexpr char IID[37] = "c7972547-ca0f-4e4b-918e-1e7ac6de2d2f";
};
QXAPI_DECLARE_PTR(IPressedKeys)

} // namespace qxapi
