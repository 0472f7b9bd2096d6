// Command 220 driven by the scripted user: the panel, the picks that find a part, the two "Выбрать"
// buttons, "Установить" and the end of the process.
#include "harness_tools/SetPlacementComponents.h"

#include "frame/Vivev.h"
#include "library/commands.h"
#include "support/libraryfixture.h"
#include "support/probestep.h"

#include "host/agent.h"
#include "host/docruntime.h"
#include "host/panel.h"
#include "host/writegate.h"
#include "support/refusals.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <tuple>

using namespace qxhost;
using namespace qxapi;

namespace {

const std::wstring caption = L"Позиционировать ответную часть";
const std::wstring owner = L"VivevCSetPlacementComponent";

// Block A1 (with a housing) with connector X1, harness W1 with XS1 and an unmarked stand in the
// assembly; both connectors carry their mating points.
class MatingProcess : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        top = std::make_unique<PartBuilder>(scene().assembly("cabinet.qxa"));
        PartBuilder a1 = top->block(L"Блок", L"A1");
        housing = a1.child(L"Корпус").part();
        PartBuilder x1 = a1.connector(L"Вилка", {L"pin_1"});
        x1.designate(L"A1", L"X1").matingPoints();
        x1Face = x1.object(qx3d_face, L"face");
        x1Part = x1.part();
        PartBuilder xs1 = top->harnessPart(L"Жгут", L"W1").connector(L"Розетка", {L"pin_1"});
        xs1.designate(L"W1", L"XS1").matingPoints();
        xs1Face = xs1.object(qx3d_face, L"face");
        xs1Part = xs1.part();
        standFace = top->child(L"Стойка").child(L"Лапа").object(qx3d_face, L"face");
        probeWindow.setObjectName("probe");
        probeWindow.show();
    }
    void TearDown() override
    {
        x1Face.reset();
        xs1Face.reset();
        standFace.reset();
        housing = x1Part = xs1Part = {};
        top.reset();
        LibraryTest::TearDown();
    }

    UserAgent& agent() { return world().agent(); }
    static IQuorixAPIObjectPtr api(const Ref<ModelObj>& o) { return IQuorixAPIObjectPtr(static_cast<IQuorixAPIObject*>(o.get())); }
    std::vector<IQuorixAPIObjectPtr> highlighted() const
    {
        std::vector<IQuorixAPIObjectPtr> all;
        for (const auto& [group, objects] : top->document().runtime().highlight)
            all.insert(all.end(), objects.begin(), objects.end());
        return all;
    }
    const std::vector<MateData>& mates() const { return top->document().definition()->mates; }
    // The text of the panel's edit of that caption.
    std::wstring shownPart(const std::wstring& edit) const
    {
        const IPropertyEditCheckBoxPtr shown(panelControl(caption, edit));
        return shown ? shown->GetText() : L"<no panel>";
    }

    std::unique_ptr<PartBuilder> top;
    IPartPtr housing, x1Part, xs1Part;
    Ref<ModelObj> x1Face, xs1Face, standFace;
    QWidget probeWindow;
};

TEST_F(MatingProcess, ThePanelHoldsItsControlsInOrder)
{
    struct Shown {
        int kind;
        std::wstring caption;
        int id;
        bool visible, readOnly;
    };
    std::vector<Shown> shown;
    std::pair<int, int> options1, options2;
    bool checked = true;
    agent() << probe([&] {
        PanelBase* panel = world().findPanel(caption);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->toolBar, pnEscHelp);
        for (const IPropertyControlPtr& c : panel->controls())
            shown.push_back({c->GetType(), c->GetCaption(), c->GetId(), c->IsVisible(), c->IsReadOnly()});
        options1 = dynamic_cast<EditCheckBoxControl*>(panel->control(L"Соединитель в блоке").get())->editOptions;
        options2 = dynamic_cast<EditCheckBoxControl*>(panel->control(L"Соединитель в жгуте/кабеле").get())->editOptions;
        checked = IPropertyCheckBoxPtr(panel->control(3))->IsChecked();
    });
    CSetPlacementComponent process;

    const std::vector<std::tuple<int, std::wstring, int, bool, bool>> expected = {
        {qxControlEditCheckBox, L"Соединитель в блоке", -1, true, true},
        {qxControlTextButton, L"Выбрать", 0, true, false},
        {qxControlListStr, L"Направляющая точка", 4, false, true},
        {qxControlEditCheckBox, L"Соединитель в жгуте/кабеле", -1, true, true},
        {qxControlTextButton, L"Выбрать", 1, true, false},
        {qxControlListStr, L"Направляющая точка", 5, false, true},
        {qxControlCheckBox, L"Изменить направление", 3, true, false},
        {qxControlTextButton, L"Установить", 2, true, false}};
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& [kind, text, id, visible, readOnly] = expected[i];
        EXPECT_EQ(shown[i].kind, kind);
        EXPECT_EQ(shown[i].caption, text);
        EXPECT_EQ(shown[i].id, id);
        EXPECT_EQ(shown[i].visible, visible);
        EXPECT_EQ(shown[i].readOnly, readOnly);
    }
    EXPECT_EQ(options1, std::make_pair(1, 1));
    EXPECT_EQ(options2, std::make_pair(1, 3));
    EXPECT_FALSE(checked);
}

TEST_F(MatingProcess, APickTakesThePartAboveItAndHighlightsItAlone)
{
    const IMateConstraint3DPtr mate = top->document().GetMateConstraints()->AddMate(mc_Coincidence);
    struct Case {
        const char* what;
        IQuorixAPIObjectPtr picked;
        IPartPtr taken;
    };
    for (const Case& c : {Case{"a face inside a connector", api(x1Face), x1Part},
                          Case{"a part picked itself", IQuorixAPIObjectPtr(housing), housing},
                          Case{"an object in unmarked parts", api(standFace), top->part()},
                          Case{"an object in no part", IQuorixAPIObjectPtr(mate), xs1Part}}) {
        SCOPED_TRACE(c.what);
        std::vector<IQuorixAPIObjectPtr> shown;
        // XS1 first, so that a pick that finds nothing leaves it.
        agent() << Step::pick(api(xs1Face)).on(caption) << Step::pick(c.picked).on(caption)
                << probe([&] { shown = highlighted(); }) << Step::pressControl(0).on(caption);
        CSetPlacementComponent process;
        EXPECT_TRUE(SameObject(process.BlockConnector(), c.taken));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(SameObject(shown[0], c.taken));
        EXPECT_EQ(shownPart(L"Соединитель в блоке"), PlacementPartText(c.taken));
        EXPECT_FALSE(agent().failed());
    }
}

TEST_F(MatingProcess, APartIsShownByItsDesignationsAndName)
{
    struct Case {
        std::vector<Row> rows;
        std::wstring shown;
    };
    for (const Case& c : {Case{{{L"refdes_1", L"A1", {}}, {L"refdes_2", L"XS1", {}}}, L"A1*XS1 N"},
                          Case{{{L"refdes_1", L"A1", {}}}, L"A1 N"}, Case{{{L"refdes_2", L"XS1", {}}}, L"*XS1 N"},
                          Case{{}, L"N"}}) {
        PartBuilder part = top->child(L"N");
        part.rows(c.rows);
        EXPECT_EQ(PlacementPartText(part.part()), c.shown);
    }
    EXPECT_EQ(PlacementPartText({}), L"");
}

TEST_F(MatingProcess, TheButtonsMateTheChosenPartsInTheCheckedDirection)
{
    for (const bool reversed : {true, false}) {
        SCOPED_TRACE(reversed);
        // The pick after the second "Выбрать" is not mated.
        agent() << Step::pick(api(x1Face)).on(caption) << Step::pressControl(0).on(caption)
                << Step::pick(api(xs1Face)).on(caption) << Step::pressControl(1).on(caption)
                << Step::pick(api(standFace)).on(caption) << Step::setCheck(3, reversed).on(caption)
                << Step::pressControl(2).on(caption);
        CSetPlacementComponent process;
        EXPECT_EQ(shownPart(L"Соединитель в блоке"), L"A1*X1 Вилка");
        EXPECT_EQ(shownPart(L"Соединитель в жгуте/кабеле"), L"W1*XS1 Розетка");
        ASSERT_EQ(mates().size(), 2u);
        EXPECT_EQ(mates()[1].alignment, reversed ? qxMCAlignmentCooriented : qxMCAlignmentOpposite);
        EXPECT_FALSE(xs1Part->IsFixed());
    }
    // "Выбрать" before any pick empties its edit and its handle; "Установить" then mates nothing.
    agent() << Step::pressControl(1).on(caption) << Step::pressControl(2).on(caption);
    CSetPlacementComponent process;
    EXPECT_EQ(shownPart(L"Соединитель в жгуте/кабеле"), L"");
    EXPECT_FALSE(process.HarnessConnector());
    EXPECT_EQ(mates().size(), 2u);
}

// "Установить" with the host refusing each write of the mating in turn, over an earlier mating: a
// refused mating is put back whole (the earlier mates and copies stay, XS1 stays fixed) and told
// once; past the copies' updates the host refuses its own rebuild of the harness, which the mating
// never sees, and the mating stands.
TEST_F(MatingProcess, AMatingTheHostRefusesAWriteOfIsPutBackAndTold)
{
    const IPartPtr harness = xs1Part->GetParentPart();
    // The mates and the copies in the harness by their ids, and XS1's fixed flag.
    const auto left = [&] {
        std::vector<int> ids;
        for (const MateData& m : mates())
            ids.push_back(m.id);
        ids.push_back(-1);
        for (const IModelObjectPtr& o : harness->GetModelContainer()->GetObjects(0))
            if (o->GetName() == L"key" || o->GetName() == L"direct")
                ids.push_back(dynamic_cast<ModelObj*>(o.get())->id());
        ids.push_back(xs1Part->IsFixed() ? 1 : 0);
        return ids;
    };
    const auto mate = [&](std::function<void()> arm) {
        agent() << Step::pick(api(x1Face)).on(caption) << Step::pressControl(0).on(caption)
                << Step::pick(api(xs1Face)).on(caption) << Step::pressControl(1).on(caption) << probe(std::move(arm))
                << Step::pressControl(2).on(caption);
        CSetPlacementComponent process;
        world().writes().disarm();
    };
    mate([] {});
    ASSERT_EQ(mates().size(), 2u);
    for (const Write kind : {Write::BeginEdit, Write::CreateObject, Write::UpdateObject, Write::AddMate, Write::UpdateMate})
        EveryRefusal(Refusing::One, kind, [&](RefusalPoint& point) {
            xs1Part->SetFixed(true);
            const std::vector<int> before = left();
            world().messages.clear();
            mate([&] { point.arm(world()); });
            const bool refused = point.disarm(world());
            const std::vector<int> after = left();
            const bool hostOwn = kind == Write::UpdateObject && point.n > 2;
            if (!refused || hostOwn) {
                EXPECT_TRUE(world().messages.empty());
                ASSERT_EQ(mates().size(), 2u);
                EXPECT_NE(mates()[0].id, before[0]);
                EXPECT_FALSE(xs1Part->IsFixed());
                if (!refused) {
                    ASSERT_GT(point.n, 1);
                }
                return;
            }
            EXPECT_EQ(after, before);
            ASSERT_EQ(world().messages.size(), 1u);
            EXPECT_EQ(world().messages[0].text, L"Не удалось записать изменения в документ cabinet.qxa.");
        });
}

TEST_F(MatingProcess, EveryEndingLeavesNoHighlightSelectionOrHandler)
{
    for (Step ending : {Step::hostEnd(), Step::pressButton(pbEsc), Step::pressButton(pbEnter), Step::hostStop()}) {
        bool marked = false;
        agent() << Step::pick(api(x1Face)).on(caption) << Step::select({api(xs1Face)})
                << probe([&] { marked = !highlighted().empty(); }) << std::move(ending.on(caption));
        CSetPlacementComponent process;
        EXPECT_TRUE(marked);
        EXPECT_TRUE(highlighted().empty());
        EXPECT_TRUE(top->document().GetSelectionManager()->GetSelectedObjects().empty());
        EXPECT_EQ(world().liveHandlers(owner), 0);
        EXPECT_FALSE(agent().failed());
    }
}

TEST_F(MatingProcess, Command220RunsTheProcess)
{
    InstallLibraryHooks();
    agent() << Step::pick(api(x1Face)).on(caption) << Step::pressControl(0).on(caption)
            << Step::pick(api(xs1Face)).on(caption) << Step::pressControl(1).on(caption)
            << Step::pressControl(2).on(caption);
    RunCommand(220, qxRunCommandDefault);
    EXPECT_EQ(mates().size(), 2u);
    EXPECT_EQ(world().liveHandlers(owner), 0);
    ReleaseLibrary();
    SetLibraryHooks({});
}

} // namespace
