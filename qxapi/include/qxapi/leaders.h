// Leaders: annotation objects of a top part, each with a text, a text position and arrow branches
// that end on model objects.
#pragma once

#include <string>

#include "qxapi/fwd.h"

namespace qxapi {

// The text of a leader; "\n" separates its lines.
struct IText : IAPIObject {
    static constexpr char IID[37] = "9b3f6e21-5c7d-4a08-b2e4-6d1f0a8c3e57";
    virtual std::wstring GetString() = 0;
    virtual void SetString(const std::wstring& text) = 0;
};
QXAPI_DECLARE_PTR(IText)

// A leader as a whole. Its name and its update go through IModelObject; it is deleted with
// IQuorixDocument3D::DeleteObjects.
struct IBaseLeader3D : IAPIObject {
    static constexpr char IID[37] = "2d8a4c6e-7f13-4b59-9e0a-c4b7d2f61a38";
    // The leader's kind (qx3d_leader3D or qx3d_positionLeader3D).
    virtual int GetLeaderType() = 0;
    virtual int GetLeaderOption() = 0;
    virtual void SetLeaderOption(int option) = 0;
    // The text position.
    virtual void GetPosition(double& x, double& y, double& z) = 0;
    virtual void SetPosition(double x, double y, double z) = 0;
};
QXAPI_DECLARE_PTR(IBaseLeader3D)

// The arrow branches of a leader and the point where they meet.
struct IBranchs3D : IAPIObject {
    static constexpr char IID[37] = "e61c0b94-3a2f-4d7e-8b15-9f4a6c2d0e83";
    // A branch ending at the point (in top-part coordinates) on object.
    virtual void AddBranch(double x, double y, double z, const IModelObjectPtr& object) = 0;
    virtual int GetBranchCount() = 0;
    // The end point and the object of branch index; empty object outside the range.
    virtual IModelObjectPtr GetBranch(int index, double& x, double& y, double& z) = 0;
    // The point where the branches meet.
    virtual void SetPoint(double x, double y, double z) = 0;
    virtual void GetBranchPoint(double& x, double& y, double& z) = 0;
};
QXAPI_DECLARE_PTR(IBranchs3D)

// The arrow and text side of a leader.
struct ILeader : IAPIObject {
    static constexpr char IID[37] = "51f7d3a8-0c6b-4e92-a4d1-7b8e2f30c9a6";
    virtual void SetArrowOptions(int first, int second) = 0;
    virtual ITextPtr GetText() = 0;
};
QXAPI_DECLARE_PTR(ILeader)

// The leaders of a top part, in creation order.
struct ILeaders3D : IAPIObject {
    static constexpr char IID[37] = "c3a09e5f-6b24-4f1d-9a78-0e5d1b4c7f92";
    virtual int GetCount() = 0;
    virtual IBaseLeader3DPtr GetItem(int index) = 0;
    // A new leader of a kind (qx3d_leader3D); empty for another kind.
    virtual IBaseLeader3DPtr AddLeader(int type) = 0;
};
QXAPI_DECLARE_PTR(ILeaders3D)

// The annotation side of a part (a view of IPart).
struct ISymbols3DContainer : IAPIObject {
    static constexpr char IID[37] = "7e4b2c19-d8a5-4f60-b3e7-1a9c0d6f5b24";
    virtual ILeaders3DPtr GetLeaders() = 0;
};
QXAPI_DECLARE_PTR(ISymbols3DContainer)

} // namespace qxapi
