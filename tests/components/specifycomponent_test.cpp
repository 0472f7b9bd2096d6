// The pick process "Выбрать компонент" on a three-level assembly, driven by the scripted user.
#include "components/CSpecifyComponent.h"

#include "support/libraryfixture.h"

#include "host/agent.h"
#include "host/object.h"

#include <memory>
#include <string>
#include <vector>

using qxhost::Step;

namespace {

// cabinet > Unit > Board > Socket, the socket with a face; the cabinet itself has an edge.
class SpecifyComponentTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        top = std::make_unique<qxhost::PartBuilder>(scene().assembly("cabinet.qxa", L"Cabinet"));
        unit = std::make_unique<qxhost::PartBuilder>(top->child(L"Unit"));
        board = std::make_unique<qxhost::PartBuilder>(unit->child(L"Board"));
        socket = std::make_unique<qxhost::PartBuilder>(board->child(L"Socket", true));
        face_ = socket->object(qxapi::qx3d_face, L"face");
        edge_ = top->object(qxapi::qx3d_edge, L"edge");
    }
    void TearDown() override
    {
        face_.reset();
        edge_.reset();
        socket.reset();
        board.reset();
        unit.reset();
        top.reset();
        LibraryTest::TearDown();
    }

    static qxapi::IQuorixAPIObjectPtr api(const qxhost::Ref<qxhost::ModelObj>& o)
    {
        return qxapi::IQuorixAPIObjectPtr(static_cast<qxapi::IQuorixAPIObject*>(o.get()));
    }
    qxapi::IQuorixAPIObjectPtr face() const { return api(face_); }
    qxapi::IQuorixAPIObjectPtr edge() const { return api(edge_); }
    qxhost::UserAgent& agent() { return world().agent(); }

    // The panel's list of owning parts and its designation's edit.
    qxapi::IPropertyControlPtr control(int id) const { return panelControl(L"Выбрать компонент", id); }
    qxapi::IPropertyListPtr listParts() const
    {
        return qxapi::IPropertyListPtr(control(CSpecifyComponent::listPartsId));
    }
    qxapi::IPropertyEditPtr refdes() const { return qxapi::IPropertyEditPtr(control(CSpecifyComponent::refdesId)); }
    std::vector<std::wstring> items() const
    {
        std::vector<std::wstring> texts;
        for (int i = 0; i < listParts()->GetCount(); ++i)
            texts.push_back(listParts()->GetItemText(i));
        return texts;
    }
    static std::wstring name(const qxapi::IPartPtr& part) { return part ? part->GetName() : L"<none>"; }
    int handlersLeft() const { return world_->liveHandlers(L"VivevCSpecifyComponent"); }

    std::unique_ptr<qxhost::PartBuilder> top, unit, board, socket;
    qxhost::Ref<qxhost::ModelObj> face_, edge_;
};

} // namespace

TEST_F(SpecifyComponentTest, NormalModeGivesTheOutermostPartContactModeTheInnermostAndTheTop)
{
    {
        CSpecifyComponent normal;
        agent() << Step::pick(face()).on(L"Выбрать компонент") << Step::pressButton(qxapi::pbEnter);
        normal.CreatePanel();
        EXPECT_EQ(items(), (std::vector<std::wstring>{L"Socket", L"Board", L"Unit"}));
        EXPECT_EQ(name(normal.Result()), L"Unit");
        EXPECT_EQ(listParts()->GetCurrentText(), L"Unit");
        EXPECT_EQ(handlersLeft(), 0);
    }

    CSpecifyComponent contact({{}, true, {}});
    agent() << Step::pick(face()) << Step::pressButton(qxapi::pbEnter);
    contact.CreatePanel();
    EXPECT_EQ(items(), (std::vector<std::wstring>{L"Socket", L"Board", L"Unit", L"Cabinet"}));
    EXPECT_EQ(name(contact.Result()), L"Socket");
    EXPECT_EQ(listParts()->GetCurrentText(), L"Socket");
    EXPECT_EQ(handlersLeft(), 0);
    EXPECT_FALSE(agent().failed());
}

TEST_F(SpecifyComponentTest, AnObjectOfTheTopPartKeepsTheEarlierResultOutsideContactMode)
{
    {
        CSpecifyComponent normal;
        agent() << Step::pick(face()) << Step::pick(edge()) << Step::pressButton(qxapi::pbEnter);
        normal.CreatePanel();
        EXPECT_TRUE(items().empty());
        EXPECT_EQ(name(normal.Result()), L"Unit");
    }

    CSpecifyComponent contact({{}, true, {}});
    agent() << Step::pick(edge()) << Step::pressButton(qxapi::pbEnter);
    contact.CreatePanel();
    EXPECT_EQ(items(), (std::vector<std::wstring>{L"Cabinet"}));
    EXPECT_EQ(name(contact.Result()), L"Cabinet");
}

TEST_F(SpecifyComponentTest, TheEditShowsTheDesignationOfTheChosenPart)
{
    struct Case {
        std::vector<qxhost::Row> rows;
        std::wstring shown;
    };
    const std::vector<Case> cases{
        {{{L"refdes_1", L"A1", {}}}, L"A1"},
        {{{L"refdes_1", L"A1", {}}, {L"refdes_2", L"X2", {}}}, L"A1*X2"},
        {{{L"refdes_2", L"X2", {}}}, L"*X2"},
        {{}, L""},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const std::wstring partName = L"Part" + std::to_wstring(k);
        qxhost::PartBuilder part = top->child(partName, true);
        if (!cases[k].rows.empty())
            part.rows(cases[k].rows);
        qxhost::Ref<qxhost::ModelObj> f = part.object(qxapi::qx3d_face, L"f");
        CSpecifyComponent sc({"B7", false, {}});
        agent() << Step::pick(api(f)) << Step::chooseItem(1, partName) << Step::pressButton(qxapi::pbEnter);
        sc.CreatePanel();
        EXPECT_EQ(refdes()->GetText(), cases[k].shown) << k;
        EXPECT_TRUE(refdes()->IsVisible());
    }

    CSpecifyComponent hidden;
    agent() << Step::pressButton(qxapi::pbEnter);
    hidden.CreatePanel();
    EXPECT_FALSE(refdes()->IsVisible());
    EXPECT_FALSE(hidden.Result());
}

TEST_F(SpecifyComponentTest, DuplicateNamesTakeTheFirstAndEscEmptiesTheResult)
{
    qxhost::PartBuilder outer = top->child(L"Same");
    qxhost::PartBuilder inner = outer.child(L"Same", true);
    qxhost::Ref<qxhost::ModelObj> f = inner.object(qxapi::qx3d_face, L"f");

    {
        CSpecifyComponent sc;
        agent() << Step::pick(api(f)) << Step::chooseItem(1, 1) << Step::pressButton(qxapi::pbEnter);
        sc.CreatePanel();
        ASSERT_EQ(items(), (std::vector<std::wstring>{L"Same", L"Same"}));
        EXPECT_TRUE(qxapi::SameObject(sc.Result(), inner.part()));
    }

    CSpecifyComponent cancelled;
    agent() << Step::pick(face()) << Step::pressButton(qxapi::pbEsc);
    cancelled.CreatePanel();
    EXPECT_FALSE(cancelled.Result());
    EXPECT_EQ(handlersLeft(), 0);

    // The host ending the process keeps what was chosen.
    CSpecifyComponent ended;
    agent() << Step::pick(face()) << Step::hostEnd();
    ended.CreatePanel();
    EXPECT_EQ(name(ended.Result()), L"Unit");
    EXPECT_EQ(handlersLeft(), 0);
}

TEST_F(SpecifyComponentTest, WithoutApplicationOrDocumentNothingRunsAndNothingIsLeft)
{
    quorixApp = nullptr;
    CSpecifyComponent sc;
    sc.CreatePanel();
    EXPECT_FALSE(sc.Result());
    EXPECT_EQ(handlersLeft(), 0);
}
