// Selection and highlighting of a 3D document.
#pragma once

#include <vector>

#include "qxapi/fwd.h"

namespace qxapi {

// The document's selection, in selection order. Empty handles are ignored.
struct ISelectionManager : IAPIObject {
    static constexpr char IID[37] = "f1f202a7-e034-4bb5-93e7-db406c8c4332";
    virtual void Select(const std::vector<IQuorixAPIObjectPtr>& objects) = 0;
    virtual void Unselect(const std::vector<IQuorixAPIObjectPtr>& objects) = 0;
    virtual void UnselectAll() = 0;
    virtual bool IsSelected(const IQuorixAPIObjectPtr& object) = 0;
    virtual std::vector<IQuorixAPIObjectPtr> GetSelectedObjects() = 0;
    virtual ISelectionManagerEventsPtr GetEvents() = 0;
};
QXAPI_DECLARE_PTR(ISelectionManager)

// One highlight group of a document.
struct IChooseManager : IAPIObject {
    static constexpr char IID[37] = "9c7632c8-dad4-4813-9869-b39034ec5165";
    virtual void Choose(const std::vector<IQuorixAPIObjectPtr>& objects) = 0;
    virtual void Unchoose(const std::vector<IQuorixAPIObjectPtr>& objects) = 0;
    // Clears the highlighting of every group of the document.
    virtual void UnchooseAll() = 0;
    virtual int GetCurrentGroup() = 0;
    // qxChMAllColors (-1) colours every group.
    virtual void SetGroupColor(int group, int colour) = 0;
};
QXAPI_DECLARE_PTR(IChooseManager)

} // namespace qxapi
