// Command 595, the wire brush, driven by the scripted user: the panel and its preset, the lists of
// harnesses, connectors and devices, components, pins and nodes, the check boxes and the button
// rule, picks in the model and the splines the button draws.
#include "routing/WireBrush.h"

#include "routing/wirebrushnames.h"
#include "support/libraryfixture.h"
#include "support/probestep.h"

#include "host/agent.h"
#include "host/docruntime.h"
#include "host/panel.h"
#include "support/refusals.h"

#include <QWidget>

#include <array>
#include <memory>
#include <tuple>

using namespace qxhost;
using namespace qxapi;

namespace {

const std::wstring brushCaption = L"Построить кисточку";
const std::wstring brushOwner = L"VivevCWireBrush";
using BrushPoint = std::array<double, 3>;

// Harness W1 with its connector XS5 (pins 1 to 3 and "Connect") and a route curve; harness W2
// without connectors; device A1 with components XS1 (pins 1 to 3) and XP2 (pin 1); device A2
// whose objects are named to test the name rules.
class WireBrush : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        top = std::make_unique<PartBuilder>(scene().assembly("brush.qxa"));
        w1 = std::make_unique<PartBuilder>(top->harnessPart(L"Жгут", L"W1"));
        xs5 = std::make_unique<PartBuilder>(w1->connector(L"Кабельная розетка", {L"pin_1", L"pin_2", L"pin_3"}));
        xs5->designate(L"W1", L"XS5");
        trunk = w1->spline(L"Ствол", {{0, 0, 0}, {0, 50, 0}});
        w2 = std::make_unique<PartBuilder>(top->harnessPart(L"Жгут 2", L"W2"));
        a1 = std::make_unique<PartBuilder>(top->block(L"Блок управления", L"A1"));
        a1->origin(0, 100, 0);
        a1->connector(L"Розетка", {L"pin_1", L"pin_2", L"pin_3"}).designate(L"A1", L"XS1");
        a1->connector(L"Вилка", {L"pin_1"}).designate(L"A1", L"XP2");
        a2 = std::make_unique<PartBuilder>(top->block(L"Датчик", L"A2"));
        for (const wchar_t* name : {L"PIN_3", L"Корпус", L"Spin", L"Connector pin 1", L"X1 MAIN PORT", L"mainport"})
            a2->pin(name, {0, 0, 0});
        probeWindow.setObjectName("probe");
        probeWindow.show();
    }
    // One press of the brush with its first pin unticked, the host refusing as point says.
    void pressRefusing(CWireBrush& brush, RefusalPoint& point)
    {
        world().messages.clear();
        agent() << Step::checkItem(3, 1, false).on(brushCaption) << probe([&] { point.arm(world()); })
                << Step::pressControl(8).on(brushCaption) << probe([&] { point.disarm(world()); });
        brush.CreatePanel();
    }
    void TearDown() override
    {
        trunk.reset();
        xs5.reset();
        w1.reset();
        w2.reset();
        a1.reset();
        a2.reset();
        top.reset();
        LibraryTest::TearDown();
    }

    UserAgent& agent() { return world().agent(); }
    PanelBase* panel() { return world().findPanel(brushCaption); }
    // The brush's lists by their ids, and its pin list.
    IPropertyListPtr list(int id) { return IPropertyListPtr(panel()->control(id)); }
    IPropertyEditListPtr pinList() { return IPropertyEditListPtr(panel()->control(CWireBrush::brushPinListId)); }
    static std::vector<std::wstring> items(const IPropertyListPtr& list)
    {
        std::vector<std::wstring> out;
        for (int i = 0; list && i < list->GetCount(); ++i)
            out.push_back(list->GetItemText(i));
        return out;
    }
    static std::vector<std::wstring> items(const IPropertyEditListPtr& list)
    {
        std::vector<std::wstring> out;
        for (int i = 0; list && i < list->GetCount(); ++i)
            out.push_back(list->GetItemText(i));
        return out;
    }
    static std::vector<bool> ticks(const IPropertyEditListPtr& list)
    {
        std::vector<bool> out;
        for (int i = 0; list && i < list->GetCount(); ++i)
            out.push_back(list->IsItemChecked(i));
        return out;
    }
    // The objects lit in the highlight group of the manager.
    std::vector<IQuorixAPIObjectPtr> lit(const IChooseManagerPtr& group) const
    {
        const auto& groups = top->document().runtime().highlight;
        const auto it = groups.find(group->GetCurrentGroup());
        return it == groups.end() ? std::vector<IQuorixAPIObjectPtr>() : it->second;
    }
    static bool holds(const std::vector<IQuorixAPIObjectPtr>& list, const IModelObjectPtr& object)
    {
        for (const auto& o : list)
            if (SameObject(o, IQuorixAPIObjectPtr(object)))
                return true;
        return false;
    }
    static IModelObjectPtr mo(const Ref<ModelObj>& o) { return IModelObjectPtr(static_cast<IModelObject*>(o.get())); }
    static IQuorixAPIObjectPtr api(const IModelObjectPtr& o) { return IQuorixAPIObjectPtr(o); }
    static IQuorixAPIObjectPtr firstEdgeOf(const IModelObjectPtr& curve)
    {
        return IQuorixAPIObjectPtr(curve->GetFeature()->GetObjects({qx3d_edge}).front());
    }
    std::vector<IModelObjectPtr> splines() const { return w1->part()->GetModelContainer()->GetObjects(qx3d_spline); }
    static std::wstring bound(const ISpline3DPtr& spline, int index)
    {
        const IModelObjectPtr o = spline->GetVertexParam(index)->GetAssociatedObject();
        const IFeaturePtr f = o ? o->GetFeature() : IFeaturePtr();
        return f ? f->GetName() : L"<free>";
    }
    static IModelObjectPtr objectOf(const PartBuilder& part, const std::wstring& name)
    {
        for (const IModelObjectPtr& o : part.part()->GetModelContainer()->GetObjects(qx3d_unknown))
            if (o->GetName() == name)
                return o;
        return {};
    }
    std::size_t calls(const char* method) { return world().calls(method).size(); }

    std::unique_ptr<PartBuilder> top, w1, w2, xs5, a1, a2;
    Ref<ModelObj> trunk;
    QWidget probeWindow;
};

} // namespace

TEST(WireBrushNames, PinsAndNodesAreFoundByPartsOfTheirNamesInAnyCase)
{
    const struct {
        const char* name;
        bool pin, node;
    } cases[] = {
        {"PIN_3", true, false},         {"Spin", true, false},         {"Contact 4", true, false},
        {"Connector pin 1", true, true}, {"X1 MAIN PORT", false, true}, {"Connect", false, true},
        {"mainport", false, false},      {"Корпус", false, false},      {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsBrushPinName(QString::fromUtf8(c.name)), c.pin);
        EXPECT_EQ(IsBrushNodeName(QString::fromUtf8(c.name)), c.node);
    }
}

TEST(WireBrushNames, ANodeItemIsReadAfterItsLastColonWithinTheList)
{
    const struct {
        const char* item;
        int count, number;
    } cases[] = {
        {"Connect:1", 1, 1}, {"a:b:2", 2, 2},  {"Connect:9:1", 1, 1}, {"a:9", 2, 0}, {"a:0", 2, 0},
        {"a", 2, 0},         {"a:", 2, 0},     {"a:+1", 2, 0},        {"a: 1", 2, 0}, {"a:1x", 2, 0},
        {"a:-1", 2, 0},      {"a:99999999999", 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(BrushNodeNumber(QString::fromUtf8(c.item), c.count), c.number);
    }
    EXPECT_EQ(BrushNodeItem("a:b", 2), "a:b:2");
    EXPECT_EQ(BrushNodeNumber(BrushNodeItem("Connect:7", 3), 3), 3);
}

TEST_F(WireBrush, ThePanelHoldsItsNineControlsAndEndsWithoutAHandlerOrPreset)
{
    std::vector<std::tuple<int, std::wstring, int, bool>> shown;
    std::vector<bool> boxes;
    int toolBar = 0;
    agent() << probe([&] {
        PanelBase* p = panel();
        ASSERT_NE(p, nullptr);
        toolBar = p->toolBar;
        for (const IPropertyControlPtr& c : p->controls())
            shown.emplace_back(c->GetType(), c->GetCaption(), c->GetId(), c->IsEnabled());
        for (int id : {4, 6, 7})
            boxes.push_back(IPropertyCheckBoxPtr(p->control(id))->IsChecked());
        EXPECT_EQ(world().liveHandlers(brushOwner), 9);
    });
    CWireBrush brush;
    brush.CreatePanel();

    const std::vector<std::tuple<int, std::wstring, int, bool>> expected = {
        {qxControlListStr, L"Жгуты/кабели", 0, true},
        {qxControlListStr, L"Соединители в жгуте/кабеле и аппараты", 1, true},
        {qxControlListStr, L"Компоненты в аппарате", 2, true},
        {qxControlEditList, L"Пины", 3, true},
        {qxControlCheckBox, L"Указать пины", 4, true},
        {qxControlListStr, L"Узел кисточки", 5, true},
        {qxControlCheckBox, L"Указать узел", 6, true},
        {qxControlCheckBox, L"Плавно входить в маршрут", 7, true},
        {qxControlTextButton, L"Построить кисточку", 8, true},
    };
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(boxes, std::vector<bool>(3, false));
    EXPECT_EQ(toolBar, pnEscHelp);
    EXPECT_EQ(items(list(CWireBrush::brushCordListId)), (std::vector<std::wstring>{L"W1", L"W2"}));
    EXPECT_EQ(list(CWireBrush::brushCordListId)->GetCurrent(), 0);
    EXPECT_EQ(world().liveHandlers(brushOwner), 0);
    EXPECT_TRUE(top->document().runtime().highlight.empty());
}

TEST_F(WireBrush, TheBuildersPresetFixesTheHarnessListAndIsClearedAtTheEnd)
{
    const struct {
        const char* what;
        bool preset;
        QString name;
        int current;
        bool enabled;
    } cases[] = {
        {"command 595 ignores a name", false, "W2", 0, true},
        {"the builder's harness", true, "W2", 1, false},
        {"the builder without a name", true, "", 0, true},
        {"a name not in the list keeps the first", true, "W7", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CWireBrush brush({c.preset, c.name});
        brush.CreatePanel();
        EXPECT_EQ(list(CWireBrush::brushCordListId)->GetCurrent(), c.current);
        EXPECT_EQ(list(CWireBrush::brushCordListId)->IsEnabled(), c.enabled);
        EXPECT_TRUE(SameObject(brush.Harness(), c.current == 0 ? w1->part() : w2->part()));
        EXPECT_EQ(world().liveHandlers(brushOwner), 0);
        // The preset is cleared at the end: the next run of the same brush fixes nothing.
        brush.CreatePanel();
        EXPECT_EQ(list(CWireBrush::brushCordListId)->GetCurrent(), 0);
        EXPECT_TRUE(list(CWireBrush::brushCordListId)->IsEnabled());
    }
}

TEST_F(WireBrush, TheListsOfferConnectorsThenDevicesTheirComponentsPinsAndNodes)
{
    struct Seen {
        std::vector<std::wstring> apparats, parts, pins, nodes;
        std::vector<bool> ticks;
        bool button = false;
    };
    Seen first, device, component, sensor, again;
    CWireBrush brush;
    auto see = [&](Seen& s) {
        return probe([&] {
            s = {items(list(CWireBrush::brushApparatListId)), items(list(CWireBrush::brushPartListId)), items(pinList()), items(list(CWireBrush::brushNodeListId)),
                 ticks(pinList()), panel()->control(8)->IsEnabled()};
        });
    };
    agent() << see(first) << Step::chooseItem(1, L"A1:Блок управления").on(brushCaption) << see(device)
            << Step::chooseItem(2, L"XS1:Розетка").on(brushCaption) << see(component)
            << Step::chooseItem(1, L"A2:Датчик").on(brushCaption) << see(sensor) << probe([&] {
                   brush.ReadCord();
                   brush.GetPinsConnect();
               })
            << see(again);
    brush.CreatePanel();

    // The harness's connector first; the harness W1 and W2 themselves are not offered.
    const std::vector<std::wstring> apparats{L"XS5:Кабельная розетка", L"A1:Блок управления", L"A2:Датчик"};
    EXPECT_EQ(first.apparats, apparats);
    EXPECT_EQ(first.parts, std::vector<std::wstring>{L"----"});
    EXPECT_EQ(first.pins, (std::vector<std::wstring>{L"pin_1", L"pin_2", L"pin_3"}));
    EXPECT_EQ(first.ticks, std::vector<bool>(3, true));
    EXPECT_EQ(first.nodes, std::vector<std::wstring>{L"Connect:1"});
    EXPECT_TRUE(first.button);
    // The device: its components, and its own model holds no pin or node.
    EXPECT_EQ(device.parts, (std::vector<std::wstring>{L"----", L"XS1:Розетка", L"XP2:Вилка"}));
    EXPECT_TRUE(device.pins.empty());
    EXPECT_TRUE(device.nodes.empty());
    EXPECT_FALSE(device.button);
    EXPECT_EQ(component.pins, (std::vector<std::wstring>{L"pin_1", L"pin_2", L"pin_3"}));
    EXPECT_EQ(component.nodes, std::vector<std::wstring>{L"Connect:1"});
    EXPECT_TRUE(component.button);
    EXPECT_EQ(sensor.pins, (std::vector<std::wstring>{L"PIN_3", L"Spin", L"Connector pin 1"}));
    EXPECT_EQ(sensor.nodes, (std::vector<std::wstring>{L"Connector pin 1:1", L"X1 MAIN PORT:2"}));
    // A second reading starts again from the first connector and lists nothing twice.
    EXPECT_EQ(again.apparats, apparats);
    EXPECT_EQ(again.pins, first.pins);
    EXPECT_EQ(again.nodes, first.nodes);
}

TEST_F(WireBrush, TheSameTextAsDeviceAndAsHarnessConnectorTakesTheConnector)
{
    top->block(L"Кабельная розетка", L"XS5").pin(L"pin_9", {0, 0, 0});
    world().noteEdit();
    CWireBrush brush;
    IPartPtr chosen;
    std::vector<std::wstring> apparats;
    agent() << probe([&] {
        apparats = items(list(CWireBrush::brushApparatListId));
        chosen = brush.ChosenDevice();
    });
    brush.CreatePanel();
    EXPECT_EQ(apparats.front(), apparats[3]);
    EXPECT_TRUE(SameObject(chosen, xs5->part()));
    EXPECT_EQ(items(pinList()), (std::vector<std::wstring>{L"pin_1", L"pin_2", L"pin_3"}));
}

TEST_F(WireBrush, WithoutAHarnessEachDeviceIsListedOnceAndAnUnknownTextChoosesNothing)
{
    PartBuilder bare = scene().assembly("bare.qxa");
    bare.block(L"Блок", L"A7").connector(L"Розетка", {L"pin_1"}).designate(L"A7", L"X1");
    bare.block(L"Реле", L"K1");
    CWireBrush brush;
    std::vector<std::wstring> harnesses, apparats, parts;
    IPartPtr unknown = bare.part();
    agent() << probe([&] {
        harnesses = items(list(CWireBrush::brushCordListId));
        apparats = items(list(CWireBrush::brushApparatListId));
        list(CWireBrush::brushApparatListId)->AddItem(L"Z9:Нет");
    }) << Step::chooseItem(1, L"Z9:Нет").on(brushCaption)
            << probe([&] {
                   parts = items(list(CWireBrush::brushPartListId));
                   unknown = brush.ChosenDevice();
               });
    brush.CreatePanel();
    EXPECT_EQ(harnesses, std::vector<std::wstring>{L""});
    EXPECT_EQ(apparats, (std::vector<std::wstring>{L"A7:Блок", L"K1:Реле"}));
    EXPECT_EQ(parts, std::vector<std::wstring>{L"----"});
    EXPECT_FALSE(unknown);
    EXPECT_TRUE(items(pinList()).empty());
}

TEST_F(WireBrush, PickModesExcludeEachOtherAndStayOnOnceChosen)
{
    std::vector<std::pair<bool, bool>> states;
    auto state = [&] {
        return probe([&] {
            PanelBase* p = panel();
            states.emplace_back(IPropertyCheckBoxPtr(p->control(4))->IsChecked(), IPropertyCheckBoxPtr(p->control(6))->IsChecked());
        });
    };
    agent() << Step::setCheck(4, true).on(brushCaption) << state() << Step::setCheck(4, false).on(brushCaption) << state()
            << Step::setCheck(6, true).on(brushCaption) << state() << Step::setCheck(6, false).on(brushCaption) << state()
            << Step::setCheck(4, true).on(brushCaption) << state();
    CWireBrush brush;
    brush.CreatePanel();
    EXPECT_EQ(states, (std::vector<std::pair<bool, bool>>{{true, false}, {true, false}, {false, true}, {false, true}, {true, false}}));
}

TEST_F(WireBrush, TheButtonNeedsAPinANodeAndATickedPin)
{
    const struct {
        const char* what;
        int pins;
        std::vector<int> ticked;
        int nodes;
        bool enabled;
    } cases[] = {
        {"nothing listed", 0, {}, 0, false},      {"no pin", 0, {}, 1, false},
        {"no node", 2, {0, 1}, 0, false},        {"no pin ticked", 2, {}, 1, false},
        {"the last pin ticked", 3, {2}, 1, true}, {"every pin ticked", 2, {0, 1}, 2, true},
    };
    CWireBrush brush;
    std::vector<bool> enabled;
    agent() << probe([&] {
        for (const auto& c : cases) {
            pinList()->Clear();
            list(CWireBrush::brushNodeListId)->Clear();
            for (int i = 0; i < c.pins; ++i)
                pinList()->AddItem(L"pin");
            for (int k : c.ticked)
                pinList()->SetItemChecked(k, true);
            for (int i = 0; i < c.nodes; ++i)
                list(CWireBrush::brushNodeListId)->AddItem(L"Connect:1");
            brush.CheckEnableCreate();
            enabled.push_back(panel()->control(CWireBrush::brushButtonId)->IsEnabled());
        }
    });
    brush.CreatePanel();
    ASSERT_EQ(enabled.size(), std::size(cases));
    for (std::size_t i = 0; i < enabled.size(); ++i)
        EXPECT_EQ(enabled[i], cases[i].enabled) << cases[i].what;
}

TEST_F(WireBrush, TicksMoveThePinHighlightAndDecideTheButton)
{
    CWireBrush brush;
    std::vector<bool> button;
    std::vector<std::size_t> litPins;
    auto look = [&] {
        return probe([&] {
            button.push_back(panel()->control(CWireBrush::brushButtonId)->IsEnabled());
            std::size_t n = 0;
            for (const auto& pin : brush.ListedPins())
                n += holds(lit(brush.Highlighting()), pin);
            litPins.push_back(n);
        });
    };
    agent() << look() << Step::checkItem(3, 0, false).on(brushCaption) << Step::checkItem(3, 1, false).on(brushCaption)
            << look() << Step::checkItem(3, 2, false).on(brushCaption) << look()
            << Step::checkItem(3, 1, true).on(brushCaption) << look();
    brush.CreatePanel();
    EXPECT_EQ(button, (std::vector<bool>{true, true, false, true}));
    EXPECT_EQ(litPins, (std::vector<std::size_t>{3, 1, 0, 1}));
}

TEST_F(WireBrush, ChoosingANodeItemMovesTheCurrentNodeByItsNumber)
{
    // Node names holding ':' themselves: the number is read after the last one.
    PartBuilder hub = top->block(L"Узел", L"A3");
    for (const wchar_t* name : {L"connect1", L"Connect:9", L"a:b:connect"})
        hub.pin(name, {0, 0, 0});
    world().noteEdit();
    CWireBrush brush;
    std::vector<int> current;
    std::vector<std::vector<bool>> nodesLit;
    auto look = [&] {
        return probe([&] {
            int k = -1;
            std::vector<bool> on;
            for (std::size_t i = 0; i < brush.ListedNodes().size(); ++i) {
                if (SameObject(brush.ListedNodes()[i], brush.CurrentNode()))
                    k = int(i);
                on.push_back(holds(lit(brush.NodeHighlight()), brush.ListedNodes()[i]));
            }
            current.push_back(k);
            nodesLit.push_back(on);
        });
    };
    agent() << Step::chooseItem(1, L"A3:Узел").on(brushCaption) << look()
            << Step::chooseItem(5, L"a:b:connect:3").on(brushCaption) << look()
            << Step::chooseItem(5, L"Connect:9:2").on(brushCaption) << look()
            << probe([&] { list(CWireBrush::brushNodeListId)->AddItem(L"a:9"); }) << Step::chooseItem(5, L"a:9").on(brushCaption) << look();
    brush.CreatePanel();
    EXPECT_EQ(items(list(CWireBrush::brushNodeListId)), (std::vector<std::wstring>{L"connect1:1", L"Connect:9:2", L"a:b:connect:3", L"a:9"}));
    EXPECT_EQ(current, (std::vector<int>{0, 2, 1, 1}));
    // Every node is lit when listed; a choice takes the light off the node that was current only.
    EXPECT_EQ(nodesLit, (std::vector<std::vector<bool>>{{true, true, true}, {false, true, true}, {false, true, false},
                                                         {false, true, false}}));
}

TEST_F(WireBrush, PicksAddPinsAndNodesByTheVertexTheyResolveTo)
{
    const IModelObjectPtr face = mo(a2->object(qx3d_face, L"Грань"));
    const Ref<ModelObj> point = a2->pointPin(L"Pin_7", qx3d_conjunctivePoint, {0, 5, 0});
    world().noteEdit();
    const IModelObjectPtr trunkStart = mo(trunk)->GetFeature()->GetObjects({qx3d_vertex}).front();
    const IModelObjectPtr pointBase = mo(point)->GetFeature()->GetObjects({qx3d_vertex}).front();
    const IModelObjectPtr pin2 = xs5->contact(L"pin_2");
    CWireBrush brush;
    struct Seen {
        std::vector<std::wstring> pins, nodes;
        std::size_t pinCount = 0, nodeCount = 0;
        IModelObjectPtr lastPin, node;
        bool button = false;
    };
    std::vector<Seen> seen;
    std::vector<bool> selectedRows, nodesLit;
    auto look = [&] {
        return probe([&] {
            seen.push_back({items(pinList()), items(list(CWireBrush::brushNodeListId)), brush.ListedPins().size(),
                            brush.ListedNodes().size(),
                            brush.ListedPins().empty() ? IModelObjectPtr() : brush.ListedPins().back(),
                            brush.CurrentNode(), panel()->control(CWireBrush::brushButtonId)->IsEnabled()});
        });
    };
    agent()
        // 0: neither box: a vertex adds nothing but the button is judged again.
        << probe([&] { panel()->control(CWireBrush::brushButtonId)->SetEnabled(false); }) << Step::pick(api(pin2)).on(brushCaption) << look()
        // 1: a face changes nothing, not even the button.
        << probe([&] { panel()->control(CWireBrush::brushButtonId)->SetEnabled(false); }) << Step::pick(api(face)).on(brushCaption) << look()
        // 2, 3: pins: an edge gives its curve's first vertex, a conjunctive point its base point.
        << Step::setCheck(4, true).on(brushCaption) << Step::pick(firstEdgeOf(mo(trunk))).on(brushCaption) << look()
        << Step::pick(IQuorixAPIObjectPtr(static_cast<IQuorixAPIObject*>(point.get()))).on(brushCaption) << look()
        // 4: a node picked as a vertex becomes the second node and the current one.
        << Step::setCheck(6, true).on(brushCaption) << Step::pick(api(pin2)).on(brushCaption) << probe([&] {
               for (int i = 0; i < pinList()->GetCount(); ++i)
                   selectedRows.push_back(holds(lit(brush.Highlighting()), i < int(brush.ListedPins().size()) ? brush.ListedPins()[std::size_t(i)] : IModelObjectPtr()));
               EXPECT_EQ(ticks(pinList()), std::vector<bool>(5, true));
               EXPECT_FALSE(holds(lit(brush.NodeHighlight()), brush.ListedNodes().front()));
               EXPECT_TRUE(holds(lit(brush.NodeHighlight()), pin2));
           })
        << look()
        // 5: a third node: only the node current before loses its light.
        << Step::chooseItem(1, L"A2:Датчик").on(brushCaption) << Step::pick(api(pin2)).on(brushCaption) << probe([&] {
               nodesLit = {holds(lit(brush.NodeHighlight()), brush.ListedNodes()[0]),
                           holds(lit(brush.NodeHighlight()), brush.ListedNodes()[1]), holds(lit(brush.NodeHighlight()), pin2)};
           })
        << look();
    brush.CreatePanel();

    ASSERT_EQ(seen.size(), 6u);
    const std::vector<std::wstring> found{L"pin_1", L"pin_2", L"pin_3"};
    EXPECT_EQ(seen[0].pins, found);
    EXPECT_TRUE(seen[0].button);
    EXPECT_EQ(seen[1].pins, found);
    EXPECT_FALSE(seen[1].button);
    EXPECT_EQ(seen[2].pins, (std::vector<std::wstring>{L"pin_1", L"pin_2", L"pin_3", L"Ствол"}));
    EXPECT_EQ(seen[2].pinCount, 4u);
    EXPECT_TRUE(SameObject(seen[2].lastPin, trunkStart));
    EXPECT_EQ(seen[3].pinCount, 5u);
    EXPECT_TRUE(SameObject(seen[3].lastPin, pointBase));
    EXPECT_EQ(seen[4].pinCount, 5u);
    EXPECT_EQ(seen[4].nodes, (std::vector<std::wstring>{L"Connect:1", L"pin_2:2"}));
    EXPECT_TRUE(SameObject(seen[4].node, pin2));
    EXPECT_EQ(selectedRows, std::vector<bool>(5, true));
    EXPECT_EQ(seen[5].nodes, (std::vector<std::wstring>{L"Connector pin 1:1", L"X1 MAIN PORT:2", L"pin_2:3"}));
    EXPECT_TRUE(SameObject(seen[5].node, pin2));
    EXPECT_EQ(list(CWireBrush::brushNodeListId)->GetCurrent(), 2);
    EXPECT_EQ(nodesLit, (std::vector<bool>{false, true, true}));
}

TEST_F(WireBrush, TheButtonDrawsOneSplinePerTickedPinFromTheNodeEachPress)
{
    const std::size_t before = splines().size();
    CWireBrush brush;
    std::size_t edits = 0, ends = 0, afterFirst = 0;
    agent() << Step::checkItem(3, 1, false).on(brushCaption) << probe([&] {
        edits = calls("BeginEdit");
        ends = calls("EndEdit");
    }) << Step::pressControl(8).on(brushCaption)
            << probe([&] {
                   edits = calls("BeginEdit") - edits;
                   ends = calls("EndEdit") - ends;
                   afterFirst = splines().size();
               })
            << Step::pressControl(8).on(brushCaption);
    brush.CreatePanel();

    EXPECT_EQ(edits, 2u);
    EXPECT_EQ(ends, 2u);
    ASSERT_EQ(afterFirst, before + 2);
    const std::vector<IModelObjectPtr> all = splines();
    ASSERT_EQ(all.size(), before + 4);
    // The result names the four, in the order drawn.
    ASSERT_EQ(brush.Result().splines.size(), 4u);
    const std::vector<std::wstring> pins{L"pin_1", L"pin_3", L"pin_1", L"pin_3"};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(SameObject(brush.Result().splines[i], all[before + i]));
        const ISpline3DPtr s(all[before + i]);
        ASSERT_EQ(s->GetVertexCount(), 2);
        EXPECT_EQ(bound(s, 0), L"Connect");
        EXPECT_EQ(bound(s, 1), pins[i]);
        // The pin end leaves along the pin's lead-out; without smoothing the node end is free.
        EXPECT_EQ(s->GetTransitionType(1), qxSTTConstraint);
        EXPECT_TRUE(SameObject(s->GetConstraintObject(1), firstEdgeOf(objectOf(*xs5, pins[i]))));
        EXPECT_NE(s->GetTransitionType(0), qxSTTConstraint);
        EXPECT_FALSE(s->GetConstraintObject(0));
    }
    EXPECT_EQ(calls("BeginEdit"), calls("EndEdit"));
}

TEST_F(WireBrush, EachTangentEndKeepsTheShorterSenseAndATieKeepsItReversed)
{
    const struct {
        const char* what;
        bool smooth;
        BrushPoint nodeFrom, nodeTo, pinFrom, pinTo;
        bool nodeReversed, pinReversed;
        // The pin is a point object: a vertex and no edge.
        bool pinPoint = false;
    } cases[] = {
        {"a pin lead-out away from the node", false, {0, 0, 0}, {1, 0, 0}, {10, 0, 0}, {11, 0, 0}, false, false},
        {"a pin lead-out towards the node", false, {0, 0, 0}, {1, 0, 0}, {10, 0, 0}, {9, 0, 0}, false, true},
        {"a lead-out across the chord ties", false, {0, 0, 0}, {1, 0, 0}, {0, 10, 0}, {1, 10, 0}, false, true},
        // The node end turns first; the pin end then compares with that shorter spline, not with
        // the first one, whose loop at the node is as long as the pin's reversed loop.
        {"a smooth node end facing away", true, {0, 0, 0}, {-1, 0, 0}, {10, 0, 0}, {11, 0, 0}, true, false},
        {"a pin without an edge stays free", true, {0, 0, 0}, {1, 0, 0}, {10, 0, 0}, {}, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const IModelObjectPtr node = mo(w1->spline(L"node", {c.nodeFrom, c.nodeTo}));
        const IModelObjectPtr pin = mo(c.pinPoint ? w1->point(L"pin", c.pinFrom) : w1->spline(L"pin", {c.pinFrom, c.pinTo}));
        world().noteEdit();
        CWireBrush brush;
        ISpline3DPtr made;
        agent() << probe([&] {
            IPropertyCheckBoxPtr(panel()->control(CWireBrush::brushSmoothId))->SetChecked(c.smooth);
            IVertexPtr v1, v2;
            IEdgePtr e1, e2;
            CWireBrush::GetVertexEdgeObject(node, v1, e1);
            CWireBrush::GetVertexEdgeObject(pin, v2, e2);
            EXPECT_TRUE(brush.CreateSplineBrush(v1, e1, v2, e2));
            made = ISpline3DPtr(splines().back());
        });
        brush.CreatePanel();
        ASSERT_TRUE(made);
        EXPECT_EQ(made->GetTransitionType(0) == qxSTTConstraint, c.smooth);
        if (c.smooth) {
            EXPECT_EQ(made->GetConstraintReverse(0), c.nodeReversed);
        }
        EXPECT_EQ(made->GetTransitionType(1) == qxSTTConstraint, !c.pinPoint);
        EXPECT_EQ(made->GetConstraintReverse(1), c.pinReversed);
        EXPECT_EQ(bound(made, 1), L"pin");
    }
}

TEST_F(WireBrush, ObjectsWithoutAPointOrAListChangedBehindThePanelSkipThatPinOnly)
{
    // A node without a vertex gives nothing at all; a pin without one, or a row with no pin behind
    // it, is passed over.
    PartBuilder bad = top->block(L"Неполный", L"A4");
    bad.pin(L"Connect", {0, 0, 0}, false);
    bad.pin(L"pin_1", {2, 0, 0});
    PartBuilder odd = top->block(L"Разъём", L"A5");
    odd.pin(L"Connect", {0, 0, 0});
    odd.pin(L"pin_1", {2, 0, 0}, false);
    odd.object(qx3d_face, L"pin_face");
    odd.pin(L"pin_2", {4, 0, 0});
    world().noteEdit();
    const std::size_t before = splines().size();
    CWireBrush brush;
    std::size_t afterBadNode = 0;
    agent() << Step::chooseItem(1, L"A4:Неполный").on(brushCaption) << Step::pressControl(8).on(brushCaption)
            << probe([&] { afterBadNode = splines().size(); }) << Step::chooseItem(1, L"A5:Разъём").on(brushCaption)
            << probe([&] {
                   pinList()->AddItem(L"чужой");
                   pinList()->SetItemChecked(pinList()->GetCount() - 1, true);
               })
            << Step::checkItem(3, 3, true).on(brushCaption) << Step::pressControl(8).on(brushCaption);
    brush.CreatePanel();
    EXPECT_EQ(afterBadNode, before);
    ASSERT_EQ(splines().size(), before + 1);
    // A spline the host could not build is not in the result.
    ASSERT_EQ(brush.Result().splines.size(), 1u);
    EXPECT_TRUE(SameObject(brush.Result().splines[0], splines().back()));
    EXPECT_EQ(bound(ISpline3DPtr(splines().back()), 1), L"pin_2");
    EXPECT_EQ(calls("BeginEdit"), calls("EndEdit"));
    EXPECT_EQ(calls("BeginEdit"), 1u);
}

// A press with the host refusing one write, each of every kind in turn (the harness's edit, a
// spline, its rebuilds and the turns of its ends): every ticked pin gets its spline, or none of the
// press stays, told once.
TEST_F(WireBrush, APressWithAWriteTheHostRefusesDrawsEverySplineOrNoneTold)
{
    std::size_t refusedEdits = 0;
    for (const Write kind : {Write::BeginEdit, Write::CreateObject, Write::UpdateObject}) {
        int none = 0;
        EveryRefusal(Refusing::One, kind, [&](RefusalPoint& point) {
            const std::size_t before = splines().size();
            CWireBrush brush;
            pressRefusing(brush, point);
            if (kind == Write::BeginEdit)
                refusedEdits += point.refusedWrites();
            if (!point.refused()) {
                ASSERT_GT(point.n, 1);
                EXPECT_EQ(splines().size(), before + 2);
                EXPECT_EQ(brush.Result().splines.size(), 2u);
                EXPECT_TRUE(world().messages.empty());
                return;
            }
            ++none;
            EXPECT_EQ(splines().size(), before);
            EXPECT_TRUE(brush.Result().splines.empty());
            ASSERT_EQ(world().messages.size(), 1u);
            EXPECT_EQ(world().messages[0].text, L"Не удалось построить кисточку в документе brush.qxa.");
        });
        EXPECT_GT(none, 1) << writeName(kind);
    }
    EXPECT_EQ(calls("BeginEdit"), calls("EndEdit") + refusedEdits);
}

// A press with the host refusing each write of its edits, splines and rebuilds in turn, once, for
// the rest of its kind and for every write after it: the press never calls its document unwritten,
// and names each spline the host keeps, counted, by what it is, and none that is gone. Where the
// harness lacks some of the press's splines, the press's own failure heads the message; where the
// host keeps them all, the last one only not rebuilt, the harness holds the whole brush and the kept
// splines alone are told.
TEST_F(WireBrush, AnUnbuiltSplineTheHostKeepsIsNamedAsASpline)
{
    // The rebuilds of a press the host takes whole: the last of them is the last spline's own.
    std::size_t rebuilds = 0;
    {
        CWireBrush brush;
        RefusalPoint none(1, Refusing::One, Write::DeleteObjects);
        const std::uint64_t before = world().writes().count(Write::UpdateObject);
        pressRefusing(brush, none);
        ASSERT_FALSE(none.refused());
        ASSERT_EQ(brush.Result().splines.size(), 2u);
        rebuilds = std::size_t(world().writes().count(Write::UpdateObject) - before);
    }
    const QString headline = "Не удалось построить кисточку в документе brush.qxa.";
    const QString keptLine = "Не удалось удалить объекты документа brush.qxa: «Жгут/сплайн»";
    int partial = 0, whole = 0;
    for (const Refusing way : {Refusing::One, Refusing::KindFrom, Refusing::EverythingFrom})
        for (const Write kind : {Write::BeginEdit, Write::CreateObject, Write::UpdateObject}) {
            EveryRefusal(way, kind, [&](RefusalPoint& point) {
                const std::size_t before = splines().size();
                CWireBrush brush;
                pressRefusing(brush, point);
                if (!point.refused())
                    return;
                EXPECT_TRUE(brush.Result().splines.empty());
                ASSERT_EQ(world().messages.size(), 1u);
                const QString text = QString::fromStdWString(world().messages[0].text);
                EXPECT_FALSE(text.contains("Не удалось записать изменения")) << text.toStdString();
                const std::size_t stayed = splines().size() - before;
                if (stayed == 0) {
                    EXPECT_EQ(text.toStdString(), headline.toStdString());
                } else if (stayed == 2 && way == Refusing::EverythingFrom && kind == Write::UpdateObject && std::size_t(point.n) == rebuilds) {
                    ++whole;
                    EXPECT_EQ(text.toStdString(), (keptLine + " (2).").toStdString());
                } else {
                    ++partial;
                    const QString named = stayed > 1 ? QString(" (%1).").arg(stayed) : QString(".");
                    EXPECT_TRUE(text.startsWith(headline)) << text.toStdString();
                    EXPECT_TRUE(text.endsWith(keptLine + named)) << text.toStdString();
                }
            });
        }
    EXPECT_GT(partial, 0);
    EXPECT_EQ(whole, 1);
}
