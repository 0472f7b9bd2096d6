// Leaders of a part and their texts; part boxes.
#pragma once

#include "host/part.h"

namespace qxhost {

// The leaders among a part's own objects (kinds qx3d_leader3D and qx3d_positionLeader3D).
class Leaders3D : public Impl<qxapi::ILeaders3D> {
public:
    explicit Leaders3D(PartOcc& part);
    int GetCount() override;
    qxapi::IBaseLeader3DPtr GetItem(int index) override;
    qxapi::IBaseLeader3DPtr AddLeader(int type) override;

private:
    const std::vector<int>& leaderIds();
    Ref<PartOcc> part_;
};

// The text of one leader, kept in the leader's data.
class LeaderText : public Impl<qxapi::IText> {
public:
    explicit LeaderText(ModelObj& leader);
    std::wstring GetString() override;
    void SetString(const std::wstring& text) override;

private:
    Ref<ModelObj> leader_;
};

} // namespace qxhost
