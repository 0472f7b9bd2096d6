// Leaders with the designations of blocks and connectors.
#include "markingfixture.h"

#include "components/MarkBlock.h"
#include "components/PosLeaders.h"
#include "journal/Journal.h"

#include "host/writegate.h"

#include <map>

using namespace qxapi;
using qxhost::PartBuilder;

namespace {

struct LeaderSeen {
    std::wstring text;
    std::vector<double> branch;
    std::vector<double> p1;
    std::vector<double> p2;
    int option = 0;
    bool onAxis = false;
};

class PosLeadersTest : public MarkingFixture {
protected:
    // A block with body boxes: its file's top part spans 50 x 30 x 20, connector X1 4 x 4 x 6 at
    // (5, 0, 5) in it, X2 without an axis; placed at (100, 7, 200).
    void SetUp() override
    {
        MarkingFixture::SetUp();
        boxedFile = scene().file("boxed.qxa", L"Блок", [](PartBuilder& top) {
            top.bodyBox({0, 0, 0}, {50, 30, 20});
            top.child(L"X1").designate(L"X1").origin(5, 0, 5).bodyBox({0, 0, 0}, {4, 4, 6});
            top.child(L"X2").designate(L"X2").withoutAxisOZ();
        });
        PartBuilder top(*assembly, {});
        top.insert(boxedFile).origin(100, 7, 200);
    }

    std::map<std::wstring, LeaderSeen> leaders(const IQuorixDocument3DPtr& doc)
    {
        std::map<std::wstring, LeaderSeen> out;
        ILeaders3DPtr all = ISymbols3DContainerPtr(doc->GetTopPart())->GetLeaders();
        for (int i = 0; i < all->GetCount(); ++i) {
            IBaseLeader3DPtr leader = all->GetItem(i);
            IBranchs3DPtr branches(leader);
            LeaderSeen seen;
            seen.text = ILeaderPtr(leader)->GetText()->GetString();
            double x = 0, y = 0, z = 0;
            IModelObjectPtr on = branches->GetBranch(0, x, y, z);
            seen.onAxis = on && on->GetType() == qx3d_axisOZ;
            seen.branch = {x, y, z};
            branches->GetBranchPoint(x, y, z);
            seen.p1 = {x, y, z};
            leader->GetPosition(x, y, z);
            seen.p2 = {x, y, z};
            seen.option = leader->GetLeaderOption();
            out[IModelObjectPtr(leader)->GetName()] = seen;
        }
        return out;
    }
    IQuorixDocument3DPtr assemblyDoc() { return IQuorixDocument3DPtr(static_cast<IQuorixDocument3D*>(assembly.get())); }

    QString boxedFile;
};

} // namespace

TEST_F(PosLeadersTest, BlockAndConnectorLeadersStandBesideTheirBoxesAndSurviveSaving)
{
    EXPECT_TRUE(DesignBlockAsElectricalComponent(a1(), "A1"));
    EXPECT_TRUE(DesignBlockAsElectricalComponent(at({1}), "A2"));
    EXPECT_TRUE(AddPosLeaderBlock(a1()));
    EXPECT_TRUE(AddPosLeaderConnectors(a1()));
    EXPECT_TRUE(AddPosLeaderBlock(at({1})));
    EXPECT_TRUE(AddPosLeaderConnectors(at({1})));
    const std::wstring path = assembly->path();
    ASSERT_TRUE(assembly->Close(qxCloseSave));
    assembly.reset();

    IQuorixDocument3DPtr doc(world().application().GetDocuments()->Open(path, true, false));
    const std::map<std::wstring, LeaderSeen> seen = leaders(doc);
    EXPECT_EQ(seen.size(), 6u); // A1, its X1..X3, A2 and its X1; X2 of A2 has no axis
    for (const auto& name : {L"A1", L"A1*X1", L"A1*X2", L"A1*X3", L"A2", L"A2*X1"})
        EXPECT_EQ(seen.count(name), 1u) << qxhost::qs(name).toStdString();
    for (const auto& [name, leader] : seen) {
        EXPECT_EQ(leader.text, name);
        EXPECT_EQ(leader.option, 2);
        EXPECT_TRUE(leader.onAxis);
        EXPECT_EQ(leader.p1[1], 0);
        EXPECT_EQ(leader.p2, (std::vector<double>{leader.p1[0] + 40, 0, leader.p1[2] + 40}));
    }
    const LeaderSeen& a2 = seen.at(L"A2");
    EXPECT_EQ(a2.branch, (std::vector<double>{100, 7, 200}));
    EXPECT_EQ(a2.p1, (std::vector<double>{150, 0, 220}));
    const LeaderSeen& x1 = seen.at(L"A2*X1");
    EXPECT_EQ(x1.branch, (std::vector<double>{5, 0, 5}));
    EXPECT_EQ(x1.p1, (std::vector<double>{9, 0, 11}));
}

TEST_F(PosLeadersTest, HarnessesAndUnmarkedPartsGetNoLeader)
{
    PartBuilder top(*assembly, {});
    PartBuilder harness = top.harnessPart(L"Жгут", L"W1");
    PartBuilder empty = top.child(L"Пустой").designate(L"");

    EXPECT_TRUE(AddPosLeaderBlock(harness.part()));
    EXPECT_TRUE(AddPosLeaderBlock(a1()));
    EXPECT_TRUE(AddPosLeaderConnectors(a1()));
    EXPECT_TRUE(AddPosLeaderBlock(empty.part()));
    EXPECT_TRUE(AddPosLeaderConnectors(empty.part()));
    EXPECT_TRUE(AddPosLeaderBlock(IPartPtr()));
    EXPECT_TRUE(AddPosLeaderConnectors(IPartPtr()));

    EXPECT_TRUE(leaders(assemblyDoc()).empty());
}

TEST_F(PosLeadersTest, DeletingByDesignationKeepsOtherBlocksLeadersInOneCall)
{
    ILeaders3DPtr all = ISymbols3DContainerPtr(assembly->GetTopPart())->GetLeaders();
    for (const auto* name : {L"A1", L"A1*X1", L"A10", L"A10*X1", L"A1*X2", L"B1", L"DA1*X1"})
        IModelObjectPtr(all->AddLeader(qx3d_leader3D))->SetName(name);

    EXPECT_TRUE(DeletePosLeader("A1"));
    EXPECT_TRUE(DeletePosLeader("Z9"));
    EXPECT_TRUE(DeletePosLeader(""));

    std::vector<std::wstring> left;
    for (const auto& [name, leader] : leaders(assemblyDoc()))
        left.push_back(name);
    EXPECT_EQ(left, (std::vector<std::wstring>{L"A10", L"A10*X1", L"B1", L"DA1*X1"}));
    const auto calls = world().calls("DeleteObjects");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].arguments, L"3");
    EXPECT_EQ(calls[1].arguments, L"0");
    EXPECT_EQ(calls[2].arguments, L"0");
}

// A leader the host made but would not update, and then kept from its deletion, stands named as
// kept; the command's journal, taken back, deletes it at last, and no longer calls it kept.
TEST_F(PosLeadersTest, ALeaderTheHostKeptGoesWhenItsCommandIsTakenBack)
{
    ASSERT_TRUE(DesignBlockAsElectricalComponent(at({1}), "A2"));
    Journal journal;
    world().writes().refuseNth(1, qxhost::Write::UpdateObject);
    world().writes().refuseNth(1, qxhost::Write::DeleteObjects);
    EXPECT_TRUE(AddPosLeaderBlock(at({1})));
    world().writes().disarm();
    EXPECT_EQ(leaders(assemblyDoc()).size(), 1u);
    EXPECT_EQ(journal.notes().notDeleted.size(), 1);
    journal.fail();
    EXPECT_TRUE(leaders(assemblyDoc()).empty());
    EXPECT_TRUE(world().messages.empty());
}
