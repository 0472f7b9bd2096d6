// Leaders of a top part, part boxes and parts without an axis, through the host's interface.
#include "support/hostfixture.h"

#include <random>

using namespace qxhost;
using namespace qxapi;

namespace {

class LeadersStandIn : public HostTest {
protected:
    IQuorixDocument3DPtr reopen(const std::wstring& path)
    {
        return IQuorixDocument3DPtr(world().application().GetDocuments()->Open(path, true, false));
    }
};

struct Box {
    double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
    bool found = false;
};

Box boxOf(const IPartPtr& part)
{
    Box b;
    b.found = part->GetOverallBox(true, false, b.x1, b.y1, b.z1, b.x2, b.y2, b.z2);
    return b;
}

} // namespace

TEST_F(LeadersStandIn, ALeaderKeepsKindOptionPointsBranchTextAndNameThroughSaveAndOpen)
{
    PartBuilder top = scene().assembly("cabinet.qxa");
    PartBuilder block = top.child(L"Блок").origin(10, 20, 30);
    const std::wstring path = top.document().path();
    {
        ISymbols3DContainerPtr symbols(top.part());
        ASSERT_TRUE(symbols);
        ILeaders3DPtr leaders = symbols->GetLeaders();
        EXPECT_FALSE(leaders->AddLeader(qx3d_spline));
        IBaseLeader3DPtr leader = leaders->AddLeader(qx3d_leader3D);
        ASSERT_TRUE(leader);
        IBranchs3DPtr branches(leader);
        ASSERT_TRUE(branches);
        branches->AddBranch(10, 20, 30, block.part()->GetDefaultObject(qx3d_axisOZ));
        leader->SetLeaderOption(2);
        branches->SetPoint(15, 0, 35);
        leader->SetPosition(55, 0, 75);
        ILeaderPtr(leader)->SetArrowOptions(0, 0);
        ILeaderPtr(leader)->GetText()->SetString(L"A1");
        IModelObjectPtr(leader)->SetName(L"A1");
        EXPECT_TRUE(IModelObjectPtr(leader)->Update());
        EXPECT_EQ(leaders->GetCount(), 1);
    }
    ASSERT_TRUE(top.document().Close(qxCloseSave));

    IQuorixDocument3DPtr doc = reopen(path);
    ASSERT_TRUE(doc);
    const std::vector<IModelObjectPtr> listed = doc->GetTopPart()->GetModelContainer()->GetObjects(qx3d_leader3D);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]->GetName(), L"A1");
    EXPECT_EQ(IQuorixAPIObjectPtr(listed[0])->GetAPIObjectType(), qxObjectLeader);
    IBaseLeader3DPtr leader = ISymbols3DContainerPtr(doc->GetTopPart())->GetLeaders()->GetItem(0);
    ASSERT_TRUE(SameObject(leader, listed[0]));
    EXPECT_EQ(leader->GetLeaderType(), qx3d_leader3D);
    EXPECT_EQ(leader->GetLeaderOption(), 2);
    double x = 0, y = 0, z = 0;
    leader->GetPosition(x, y, z);
    EXPECT_EQ(std::vector<double>({x, y, z}), std::vector<double>({55, 0, 75}));
    IBranchs3DPtr branches(leader);
    branches->GetBranchPoint(x, y, z);
    EXPECT_EQ(std::vector<double>({x, y, z}), std::vector<double>({15, 0, 35}));
    ASSERT_EQ(branches->GetBranchCount(), 1);
    IModelObjectPtr on = branches->GetBranch(0, x, y, z);
    EXPECT_EQ(std::vector<double>({x, y, z}), std::vector<double>({10, 20, 30}));
    EXPECT_TRUE(SameObject(on, doc->GetTopPart()->GetParts()->GetItem(0)->GetDefaultObject(qx3d_axisOZ)));
    EXPECT_EQ(ILeaderPtr(leader)->GetText()->GetString(), L"A1");
}

TEST_F(LeadersStandIn, DeletedLeadersGoOnceAndADeadHandleIsPassedOver)
{
    PartBuilder top = scene().assembly("cabinet.qxa");
    ILeaders3DPtr leaders = ISymbols3DContainerPtr(top.part())->GetLeaders();
    IQuorixAPIObjectPtr first(leaders->AddLeader(qx3d_leader3D));
    IQuorixAPIObjectPtr second(leaders->AddLeader(qx3d_leader3D));
    IQuorixDocument3DPtr doc(&top.document());

    doc->DeleteObjects({first});
    doc->DeleteObjects({first, second, second});
    doc->DeleteObjects({});

    EXPECT_EQ(leaders->GetCount(), 0);
    EXPECT_EQ(world().calls("DeleteObjects").size(), 3u);
    EXPECT_EQ(world().calls("Deleted").size(), 2u);
}

TEST_F(LeadersStandIn, OverallBoxSpansCurvesPointsBodiesAndChildrenInTopCoordinates)
{
    PartBuilder top = scene().assembly("cabinet.qxa");
    PartBuilder block = top.child(L"Блок").origin(100, 0, 0);
    block.spline(L"s", {{0, 0, 0}, {10, 5, 0}, {20, 0, 0}});
    PartBuilder inner = block.child(L"X1").origin(0, 0, 50);
    inner.point(L"p", {1, -3, 2});
    PartBuilder body = top.child(L"Корпус").origin(-10, 0, 0).bodyBox({0, 0, 0}, {4, 6, 8});
    PartBuilder empty = top.child(L"Пустой").origin(7, 8, 9);

    Box b = boxOf(block.part());
    EXPECT_TRUE(b.found);
    EXPECT_DOUBLE_EQ(b.x1, 100);
    EXPECT_DOUBLE_EQ(b.x2, 120);
    EXPECT_DOUBLE_EQ(b.y1, -3);
    EXPECT_GE(b.y2, 5);
    EXPECT_DOUBLE_EQ(b.z1, 0);
    EXPECT_DOUBLE_EQ(b.z2, 52);

    b = boxOf(body.part());
    EXPECT_TRUE(b.found);
    EXPECT_EQ(std::vector<double>({b.x1, b.y1, b.z1, b.x2, b.y2, b.z2}), std::vector<double>({-10, 0, 0, -6, 6, 8}));

    // No geometry: a zero box at the part's origin.
    b = boxOf(empty.part());
    EXPECT_FALSE(b.found);
    EXPECT_EQ(std::vector<double>({b.x1, b.y1, b.z1, b.x2, b.y2, b.z2}), std::vector<double>({7, 8, 9, 7, 8, 9}));

    const auto log = world().calls("GetOverallBox");
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].arguments, L"0# 1 0");
}

TEST_F(LeadersStandIn, APartWithoutAxisOZReportsNoneAlsoAfterReopening)
{
    PartBuilder top = scene().assembly("cabinet.qxa");
    PartBuilder bare = top.child(L"Без оси").withoutAxisOZ();
    const std::wstring path = top.document().path();
    EXPECT_FALSE(bare.part()->GetDefaultObject(qx3d_axisOZ));
    EXPECT_TRUE(bare.part()->GetFeature()->GetObjects({qx3d_axisOZ}).empty());
    EXPECT_EQ(top.part()->GetFeature()->GetObjects({qx3d_axisOZ}).size(), 1u);
    ASSERT_TRUE(top.document().Close(qxCloseSave));

    IQuorixDocument3DPtr doc = reopen(path);
    IPartPtr child = doc->GetTopPart()->GetParts()->GetItem(0);
    EXPECT_FALSE(child->GetDefaultObject(qx3d_axisOZ));
    EXPECT_TRUE(doc->GetTopPart()->GetDefaultObject(qx3d_axisOZ));
}

TEST_F(LeadersStandIn, LeadersByIndexFollowAdditionsAndDeletionsMadeThroughAnyHandle)
{
    PartBuilder top = scene().assembly("cabinet.qxa");
    top.spline(L"S0", {{0, 0, 0}, {10, 0, 0}});
    const IPartPtr part = top.part();
    const IQuorixDocument3DPtr doc(static_cast<IQuorixDocument3D*>(&top.document()));
    const auto add = [&part](const std::wstring& name) {
        const IBaseLeader3DPtr leader = ISymbols3DContainerPtr(part)->GetLeaders()->AddLeader(qx3d_leader3D);
        IModelObjectPtr(leader)->SetName(name);
        IModelObjectPtr(leader)->Update();
        return leader;
    };
    const auto names = [&part] {
        std::vector<std::wstring> out;
        const ILeaders3DPtr leaders = ISymbols3DContainerPtr(part)->GetLeaders();
        for (int i = 0; i < leaders->GetCount(); ++i)
            out.push_back(IModelObjectPtr(leaders->GetItem(i))->GetName());
        EXPECT_FALSE(leaders->GetItem(leaders->GetCount()));
        return out;
    };
    const ILeaders3DPtr kept = ISymbols3DContainerPtr(part)->GetLeaders();
    add(L"A");
    top.spline(L"S1", {{0, 0, 0}, {0, 10, 0}});
    const IBaseLeader3DPtr b = add(L"B");
    add(L"C");
    // Each list asked twice: the second answer comes from what the first one read.
    EXPECT_EQ(names(), std::vector<std::wstring>({L"A", L"B", L"C"}));
    EXPECT_EQ(names(), std::vector<std::wstring>({L"A", L"B", L"C"}));
    doc->DeleteObjects({IQuorixAPIObjectPtr(b)});
    EXPECT_EQ(names(), std::vector<std::wstring>({L"A", L"C"}));
    EXPECT_EQ(kept->GetCount(), 2);
    kept->AddLeader(qx3d_leader3D);
    EXPECT_EQ(names().size(), 3u);
    IModelObjectPtr(kept->GetItem(2))->SetName(L"D");
    EXPECT_EQ(names(), std::vector<std::wstring>({L"A", L"C", L"D"}));
    doc->DeleteObjects(std::vector<IQuorixAPIObjectPtr>(
        {IQuorixAPIObjectPtr(kept->GetItem(0)), IQuorixAPIObjectPtr(kept->GetItem(2))}));
    EXPECT_EQ(names(), std::vector<std::wstring>({L"C"}));
}

TEST_F(LeadersStandIn, LeadersCountedAndIndexedStayRightAcrossRandomAddsAndDeletes)
{
    PartBuilder top = scene().assembly("cabinet.qxa");
    const IPartPtr part = top.part();
    const IQuorixDocument3DPtr doc(static_cast<IQuorixDocument3D*>(&top.document()));
    const ILeaders3DPtr leaders = ISymbols3DContainerPtr(part)->GetLeaders();
    // What the leaders must be: every leader object of the part in creation order.
    const auto expected = [&top] {
        std::vector<int> ids;
        for (const ObjectData& o : top.document().definition()->objects)
            if (o.kind == qx3d_leader3D || o.kind == qx3d_positionLeader3D)
                ids.push_back(o.id);
        return ids;
    };
    const auto listed = [&leaders] {
        std::vector<int> ids;
        for (int i = 0; i < leaders->GetCount(); ++i)
            ids.push_back(dynamic_cast<ModelObj*>(leaders->GetItem(i).get())->id());
        return ids;
    };
    std::mt19937 random(94);
    int splines = 0;
    for (int step = 0; step < 400; ++step) {
        switch (random() % 6) {
        case 0:
        case 1: leaders->AddLeader(random() % 2 ? qx3d_leader3D : qx3d_positionLeader3D); break;
        case 2: top.spline(L"S" + std::to_wstring(++splines), {{0, 0, 0}, {10, 0, 0}}); break;
        case 3:
        case 4: {
            // Any object may go: one before the last one read, the last one read, one added since.
            const std::vector<ObjectData>& objects = top.document().definition()->objects;
            if (objects.empty())
                break;
            const ObjectData& gone = objects[random() % objects.size()];
            doc->DeleteObjects({IQuorixAPIObjectPtr(top.document().object({}, gone.id).get())});
            break;
        }
        default: break;
        }
        // Asked only now and then, so that several edits come between two answers.
        if (random() % 3 == 0) {
            ASSERT_EQ(listed(), expected()) << "step " << step;
        }
    }
    EXPECT_EQ(listed(), expected());
    EXPECT_FALSE(expected().empty());
}
