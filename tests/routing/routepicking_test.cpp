// The route-picking process "Указать маршрут": its panel and ending, the picks, the commands on its
// lists and the proposed route of a link.
#include "routepickingfixture.h"

#include "frame/globals.h"
#include "host/curves.h"

#include <algorithm>

using namespace qxhost;

namespace {

class RoutePicking : public RoutePickingFixture {
protected:
    static std::vector<std::wstring> sorted(std::vector<std::wstring> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }
    int controlPoints() const { return int(harnessObjects(qxapi::qx3d_controlPoint).size()); }
    static constexpr const wchar_t* owner = L"VivevCProcessGetRoute";
    // Takes R1, R2, R3 out of W1, for geometries of a test's own.
    void clearRoutes() { ActiveDocument3D()->DeleteObjects({api(r1), api(r2), api(r3)}); }
};

} // namespace

TEST_F(RoutePicking, ThePanelAndEscAtOnce)
{
    const Ref<ModelObj> contour = harness->route(L"Трасса_1", {r1, r2, r3}, L"1");
    mo(r2)->SetHidden(true);
    link(L"1");
    run({probe([&] {
        // Contours hidden and splines shown for the picks; all thirteen handlers under the own owner.
        EXPECT_TRUE(mo(contour)->IsHidden());
        EXPECT_FALSE(mo(r2)->IsHidden());
        EXPECT_EQ(world().liveHandlers(owner), 13);
        EXPECT_EQ(world().calls("BeginEdit").size(), 1u);
        mo(contour)->SetHidden(false);
    })});

    struct Expected {
        int kind;
        std::wstring caption;
        int id;
        bool visible;
    };
    const Expected table[] = {
        {qxapi::qxControlEditList, L"Укажите связи", 1, true},
        {qxapi::qxControlTextButton, L"Выбрать все", 2, true},
        {qxapi::qxControlTextButton, L"Использовать связь как маршрут", 3, true},
        {qxapi::qxControlCheckBox, L"Автопостроение маршрута", qxapi::qxNoControlId, true},
        {qxapi::qxControlListStr, L"Тип построения", 4, false},
        {qxapi::qxControlEditList, L"Кривые маршрута", 5, true},
        {qxapi::qxControlEditCheckBox, L"Начальная точка маршрута", 6, false},
        {qxapi::qxControlEditCheckBox, L"Конечная точка маршрута", 7, false},
        {qxapi::qxControlTextButton, L"Создать провода", 8, true},
        {qxapi::qxControlTextButton, L"Повторить выбор", 9, true},
        {qxapi::qxControlTextButton, L"Сформировать жгут", 10, true},
    };
    ASSERT_EQ(panel()->controls().size(), std::size(table));
    for (int i = 0; i < int(std::size(table)); ++i) {
        SCOPED_TRACE(i);
        const qxapi::IPropertyControlPtr c = panel()->controls()[std::size_t(i)];
        EXPECT_EQ(c->GetType(), table[i].kind);
        EXPECT_EQ(c->GetCaption(), table[i].caption);
        EXPECT_EQ(c->GetId(), table[i].id);
        EXPECT_EQ(c->IsVisible(), table[i].visible);
        if (auto* list = dynamic_cast<EditListControl*>(controlState(c))) {
            EXPECT_EQ(list->listType, qxapi::qxCheckList);
        }
    }
    EXPECT_TRUE(qxapi::IPropertyCheckBoxPtr(panel()->control(L"Автопостроение маршрута"))->IsChecked());
    EXPECT_EQ(control<qxapi::IPropertyListPtr>(Ids::idTypeBuilding)->GetCurrentText(), L"Маршрутом");
    EXPECT_EQ(control<qxapi::IPropertyListPtr>(Ids::idTypeBuilding)->GetCount(), 3);
    EXPECT_TRUE(control<qxapi::IPropertyListPtr>(Ids::idTypeBuilding)->IsReadOnly());
    EXPECT_EQ(control<qxapi::IPropertyEditCheckBoxPtr>(Ids::idFirstPoint)->GetText(), L"Укажите вершину");
    EXPECT_TRUE(control<qxapi::IPropertyEditCheckBoxPtr>(Ids::idFirstPoint)->IsReadOnly() && control<qxapi::IPropertyEditCheckBoxPtr>(Ids::idSecondPoint)->IsReadOnly());

    // Esc at once: no flag, contours hidden again, the edit ended, no handler left.
    EXPECT_FALSE(route->Result().formHarness);
    EXPECT_TRUE(mo(contour)->IsHidden());
    EXPECT_EQ(world().calls("EndEdit").size(), 1u);
    EXPECT_EQ(world().liveHandlers(owner), 0);
    EXPECT_EQ(world().calls("Run").front().arguments, L"Указать маршрут 1 1");
}

TEST_F(RoutePicking, OnlyFormingTheHarnessSetsTheFlag)
{
    const struct {
        const char* what;
        std::vector<Step> steps;
        bool esc;
        bool flag;
    } cases[] = {
        {"Esc", {}, true, false},
        {"Enter", {Step::pressButton(qxapi::pbEnter)}, false, false},
        {"host end", {Step::hostEnd()}, false, false},
        {"other buttons, then Esc", {Step::pressControl(Ids::idRepeat), Step::pressControl(Ids::idCreateCables)}, true, false},
        {"Сформировать жгут", {Step::pressControl(Ids::idCreateCord)}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t edits = world().calls("EndEdit").size();
        run(c.steps, c.esc);
        EXPECT_EQ(route->Result().formHarness, c.flag);
        EXPECT_EQ(world().calls("EndEdit").size(), edits + 1);
        EXPECT_EQ(world().liveHandlers(owner), 0);
    }
    // The result of the command handler tells the ending.
    run({probe([&] {
        EXPECT_FALSE(route->ControlCommand(panel()->controls()[9], Ids::idRepeat));
        EXPECT_FALSE(route->ControlCommand(panel()->controls()[1], Ids::idSelectAll));
    })});
}

TEST_F(RoutePicking, SelectAllStillRoutesUnderATranslatingDictionary)
{
    link(L"1");
    world().setDictionaryMode(DictionaryMode::Map);
    world().setDictionaryMap({{L"Маршрутом", L"By route"}, {L"Выбрать все", L"Select all"}});
    dictionary = quorixApp->GetLibraryManager()->GetCurrentLibrary()->GetDictionary();
    run({Step::pressControl(Ids::idSelectAll)});
    EXPECT_EQ(control<qxapi::IPropertyListPtr>(Ids::idTypeBuilding)->GetCurrentText(), L"By route");
    EXPECT_EQ(links(), std::vector<std::wstring>{L"Связь 1"});
    EXPECT_EQ(sorted(curves()), (std::vector<std::wstring>{L"R1", L"R2", L"R3"}));
}

TEST_F(RoutePicking, PicksRefusedAndIgnored)
{
    const Ref<ModelObj> foreign = top->spline(L"Чужая", {{0, 50, 0}, {10, 50, 0}});
    const Ref<ModelObj> contour = harness->route(L"Трасса_1", {r1, r2, r3}, L"1");
    const Ref<ModelObj> discarded = harness->spline(L"Deleted", {{0, 60, 0}, {10, 60, 0}});
    const Ref<ModelObj> lower = harness->spline(L"deleted", {{0, 70, 0}, {10, 70, 0}});
    run({probe([&] {
        const struct {
            const char* what;
            qxapi::IQuorixAPIObjectPtr object;
            bool result;
        } picks[] = {
            {"nothing", {}, false},
            {"a curve of another part", api(foreign), false},
            {"a contour: a kind not picked", api(contour), true},
            {"a discarded curve", api(discarded), false},
            {"del in lower case is a route curve", api(lower), true},
        };
        for (const auto& p : picks) {
            SCOPED_TRACE(p.what);
            EXPECT_EQ(route->SelectObjects(p.object), p.result);
        }
        EXPECT_TRUE(mo(discarded)->IsHidden());
        EXPECT_FALSE(mo(foreign)->IsHidden());
        EXPECT_TRUE(links().empty());
        EXPECT_EQ(curves(), std::vector<std::wstring>{L"deleted"});
    })});
}

TEST_F(RoutePicking, TheSameLinkTwiceTicksOneItemAndRoutesOnce)
{
    const Ref<ModelObj> l1 = link(L"1");
    run({Step::pick(api(l1)), probe([&] {
             EXPECT_EQ(curves().size(), 3u);
             EXPECT_TRUE(selectedExactly({mo(r1), mo(r2), mo(r3), mo(l1)}));
             curveList()->Clear();
         }),
         Step::pick(api(l1)), probe([&] {
             EXPECT_EQ(links(), std::vector<std::wstring>{L"Связь 1"});
             EXPECT_EQ(ticks(linkList()), std::vector<bool>{true});
             EXPECT_TRUE(curves().empty());
         })});
}

TEST_F(RoutePicking, TheAutomaticRouteOnlyWithTheBoxOnAndNoRouteCurveListed)
{
    const Ref<ModelObj> l1 = link(L"1");
    const struct {
        const char* what;
        bool box;
        bool curveFirst;
        std::vector<std::wstring> curves;
    } cases[] = {
        {"box on, list empty", true, false, {L"R1", L"R2", L"R3"}},
        {"box off", false, false, {}},
        {"a route curve listed", true, true, {L"R2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Step> steps;
        steps.push_back(probe([&] { qxapi::IPropertyCheckBoxPtr(panel()->control(L"Автопостроение маршрута"))->SetChecked(c.box); }));
        if (c.curveFirst)
            steps.push_back(Step::pick(api(r2)));
        steps.push_back(Step::pick(api(l1)));
        run(std::move(steps));
        // From the start contact's side on.
        EXPECT_EQ(curves(), c.curves);
        EXPECT_EQ(links(), std::vector<std::wstring>{L"Связь 1"});
    }
}

TEST_F(RoutePicking, TheRouteCurvePickedLastIsHighlighted)
{
    run({Step::pick(api(r1)), Step::pick(api(r2)), Step::pick(api(r1)), probe([&] {
             EXPECT_EQ(highlighted(), std::vector<std::wstring>{L"R1"});
             EXPECT_EQ(groupColour(), 255);
             EXPECT_TRUE(selectedExactly({mo(r2)}));
             EXPECT_EQ(curves(), (std::vector<std::wstring>{L"R1", L"R2"}));
             EXPECT_EQ(ticks(curveList()), (std::vector<bool>{true, false}));
             // A name listed twice: the later item is ticked.
             curveList()->AddItem(L"R2");
         }),
         Step::pick(api(r2)), probe([&] { EXPECT_EQ(ticks(curveList()), (std::vector<bool>{false, false, true})); })});
}

TEST_F(RoutePicking, VertexPicksMakeAtMostTwoPointsAndOnlyAtCurveEnds)
{
    const Ref<ModelObj> bent = harness->spline(L"Дуга", {{0, 50, 0}, {10, 50.2, 0}, {20, 50, 0}});
    const Ref<ModelObj> discarded = harness->spline(L"Deleted", {{200, 0, 0}, {210, 0, 0}});
    run({Step::pick(vertexOf(bent, 1)), Step::pick(vertexOf(discarded, 0)), probe([&] {
             EXPECT_EQ(controlPoints(), 0);
             EXPECT_FALSE(route->FirstPoint());
         }),
         Step::pick(vertexOf(r1, 0)), probe([&] { EXPECT_EQ(controlPoints(), 1); }), Step::pick(vertexOf(r3, 1)),
         Step::pick(vertexOf(r2, 0)), probe([&] {
             EXPECT_EQ(controlPoints(), 2);
             EXPECT_EQ(sorted(curves()), (std::vector<std::wstring>{L"R1", L"R2", L"R3"}));
             EXPECT_TRUE(selectedExactly({mo(r1), mo(r2), mo(r3), qxapi::IModelObjectPtr(route->FirstPoint()),
                                          qxapi::IModelObjectPtr(route->SecondPoint())}));
             EXPECT_TRUE(highlighted().empty());
         })});
    // The ending deletes both points; no temporary spline is left.
    EXPECT_EQ(controlPoints(), 0);
    EXPECT_EQ(splineCount(), 5);
}

TEST_F(RoutePicking, TwoEndPointsListTheShortestChain)
{
    clearRoutes();
    using Curves = std::vector<Ref<ModelObj>>;
    const struct {
        const char* what;
        std::function<Curves()> build; // the curves; picks at the first vertex of the first and the
                                       // last vertex of the last
        std::vector<std::wstring> listed;
    } cases[] = {
        {"a Y: the shorter branch",
         [&] {
             return Curves{harness->spline(L"S", {{0, 100, 0}, {10, 100, 0}}),
                           harness->spline(L"B2", {{10, 100, 0}, {15, 110, 0}, {20, 100, 0}}),
                           harness->spline(L"B1", {{10, 100, 0}, {20, 100, 0}})};
         },
         {L"S", L"B1"}},
        {"equal lengths keep the earlier pair",
         [&] {
             return Curves{harness->spline(L"U1", {{0, 200, 0}, {5, 205, 0}, {10, 200, 0}}),
                           harness->spline(L"U2", {{0, 200, 0}, {5, 195, 0}, {10, 200, 0}})};
         },
         {L"U1"}},
        {"chains of 0.01 or less: the walk's, which tries the shorter curve first",
         [&] {
             return Curves{harness->spline(L"T1", {{0, 300, 0}, {0.0015, 300.001, 0}, {0.003, 300, 0}}),
                           harness->spline(L"T2", {{0, 300, 0}, {0.003, 300, 0}})};
         },
         {L"T2"}},
        {"only contact curves: no chain",
         [&] {
             return Curves{harness->spline(L"Контакт_1", {{0, 400, 0}, {10, 400, 0}}),
                           harness->spline(L"Контакт_2", {{0, 400, 0}, {5, 402, 0}, {10, 400, 0}})};
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Curves built = c.build();
        const int last = qxapi::ISpline3DPtr(mo(built.back()))->GetVertexCount() - 1;
        run({Step::pick(vertexOf(built.front(), 0)), Step::pick(vertexOf(built.back(), last)), probe([&] {
                 // In order from the first end point.
                 EXPECT_EQ(curves(), c.listed);
                 std::vector<qxapi::IModelObjectPtr> expected{qxapi::IModelObjectPtr(route->FirstPoint()),
                                                              qxapi::IModelObjectPtr(route->SecondPoint())};
                 for (const std::wstring& name : c.listed)
                     expected.push_back(harness->part()->FindObjectByName(name, qxapi::qx3d_spline, true, false));
                 EXPECT_TRUE(selectedExactly(expected));
             })});
    }
}

TEST_F(RoutePicking, TheRouteOfALinkAndItsTemporarySplines)
{
    clearRoutes();
    using Curves = std::vector<Ref<ModelObj>>;
    const struct {
        const char* what;
        std::function<Curves()> build;
        std::vector<std::wstring> listed; // empty names: the temporaries, by count only
        int temporaries;                  // temporary splines left in the part
    } cases[] = {
        {"one route curve: both temporaries go", [&] { return Curves{harness->spline(L"A", {{2.5, 5, 0}, {102.5, 5, 0}})}; },
         {L"A"}, 0},
        {"both contacts nearest to one end: the temporaries are the route",
         [&] { return Curves{harness->spline(L"B", {{50, 5, 0}, {50, 50, 0}})}; }, {L"", L""}, 2},
        {"no chain: no temporary is left",
         [&] {
             return Curves{harness->spline(L"C1", {{2.5, 5, 0}, {2.5, 30, 0}}), harness->spline(L"C2", {{102.5, 5, 0}, {102.5, 30, 0}})};
         },
         {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Ref<ModelObj> l1 = link(L"1");
        const Curves built = c.build();
        run({Step::pick(api(l1)), probe([&] {
                 const std::vector<std::wstring> listed = curves();
                 ASSERT_EQ(listed.size(), c.listed.size());
                 for (std::size_t k = 0; k < listed.size(); ++k)
                     if (!c.listed[k].empty()) {
                         EXPECT_EQ(listed[k], c.listed[k]);
                     }
                 EXPECT_EQ(selection().size(), c.listed.size() + 1);
             })});
        EXPECT_EQ(splineCount(), 1 + int(built.size()) + c.temporaries);
        // The next case starts from an empty part again.
        std::vector<qxapi::IQuorixAPIObjectPtr> all;
        for (const auto& o : harnessObjects(qxapi::qx3d_spline))
            all.push_back(api(o));
        ActiveDocument3D()->DeleteObjects(all);
    }
}

TEST_F(RoutePicking, CommandsOnTheLists)
{
    const Ref<ModelObj> l1 = link(L"1");
    const Ref<ModelObj> l2 = link(L"2", 2);
    const Ref<ModelObj> l3 = link(L"3", 2);
    // Ticked links go, last to first, and leave the selection; the others and the curves stay.
    run({Step::pick(api(l1)), Step::pick(api(l2)), Step::pick(api(l3)), Step::checkItem(Ids::idListLink, 0, true),
         Step::checkItem(Ids::idListLink, 2, true), Step::pressControl(Ids::idListLink, CProcessGetRoute::codeRemoveItems),
         probe([&] {
             EXPECT_EQ(links(), std::vector<std::wstring>{L"Связь 2"});
             EXPECT_EQ(curves().size(), 3u);
             EXPECT_TRUE(selectedExactly({mo(r1), mo(r2), mo(r3), mo(l2)}));
         }),
         // A code other than removal on the links does nothing.
         Step::checkItem(Ids::idListLink, 0, true), Step::pressControl(Ids::idListLink, 0),
         probe([&] { EXPECT_EQ(links().size(), 1u); }),
         // A single ticked route curve is singled out in colour 255.
         Step::checkItem(Ids::idListSpline, 1, true), Step::pressControl(Ids::idListSpline), probe([&] {
             const std::wstring singled = curves()[1];
             EXPECT_EQ(highlighted(), std::vector<std::wstring>{singled});
             EXPECT_EQ(groupColour(), 255);
             for (const auto& o : selection()) {
                 EXPECT_NE(o->GetName(), singled);
             }
         }),
         // Ticked route curves go.
         Step::pressControl(Ids::idListSpline, CProcessGetRoute::codeRemoveItems),
         probe([&] {
             EXPECT_EQ(curves().size(), 2u);
             EXPECT_TRUE(highlighted().empty());
             EXPECT_FALSE(route->SingledOutCurve());
         }),
         // The last link clears the curves, the selection and the highlighting.
         Step::pick(api(r1)), Step::pressControl(Ids::idListLink, CProcessGetRoute::codeRemoveItems), probe([&] {
             EXPECT_TRUE(links().empty());
             EXPECT_TRUE(curves().empty());
             EXPECT_TRUE(selection().empty());
             EXPECT_TRUE(highlighted().empty());
         })});
}

TEST_F(RoutePicking, SelectAllListsVisibleLinksAndRoutesOnce)
{
    const Ref<ModelObj> l1 = link(L"1");
    const Ref<ModelObj> l2 = link(L"2", 2);
    const Ref<ModelObj> hiddenLink = harness->splineBetween(L"Связь скрытая", pin(*x1, 1), pin(*x2, 1), {}, 0xFF00FFFF);
    PartBuilder::rows(*hiddenLink, {{L"id", L"1", {}}});
    mo(hiddenLink)->SetHidden(true);
    const int splines = splineCount();
    run({Step::pick(api(r2)), Step::pressControl(Ids::idSelectAll), probe([&] {
             // A route curve listed already: only listing and selecting.
             EXPECT_EQ(links(), (std::vector<std::wstring>{L"Связь 1", L"Связь 2"}));
             EXPECT_EQ(curves(), std::vector<std::wstring>{L"R2"});
             EXPECT_TRUE(selectedExactly({mo(l1), mo(l2)}));
             curveList()->Clear();
         }),
         Step::pressControl(Ids::idSelectAll), probe([&] {
             EXPECT_EQ(sorted(curves()), (std::vector<std::wstring>{L"R1", L"R2", L"R3"}));
             // One route: two temporaries made and deleted in one call.
             EXPECT_EQ(world().calls("DeleteObjects").size(), 1u);
             EXPECT_EQ(splineCount(), splines);
         }),
         // "Повторить выбор" with no point placed empties everything.
         Step::pressControl(Ids::idRepeat), probe([&] {
             EXPECT_TRUE(links().empty());
             EXPECT_TRUE(curves().empty());
             EXPECT_TRUE(selection().empty());
             EXPECT_TRUE(highlighted().empty());
             EXPECT_TRUE(vecPath.empty());
             EXPECT_EQ(world().calls("DeleteObjects").size(), 1u);
         })});
}

// A harness the host does not open for editing is picked in nowhere: no panel, no point or spline
// made in it outside an edit, and the document holding its model is named as not written.
TEST_F(RoutePicking, AHarnessTheHostDoesNotOpenIsPickedInNowhereAndNamed)
{
    link(L"1");
    const int splines = splineCount();
    failBeginEdit(world(), harness->part());
    route = std::make_unique<CProcessGetRoute>(RoutePickInput{harness->part(), cableIds, Typed(records)});
    route->CreatePanel();
    EXPECT_EQ(splineCount(), splines);
    EXPECT_EQ(world().liveHandlers(owner), 0);
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(world().messages[0].text, L"Не удалось записать изменения в документ cabinet.qxa.");
    route.reset();
    world().writes().disarm();
}

TEST_F(RoutePicking, BadInputEndsTheStepQuietly)
{
    const Ref<ModelObj> noId = harness->splineBetween(L"Связь без id", pin(*x1, 1), pin(*x2, 1), {}, 0xFF00FFFF);
    PartBuilder::rows(*noId, {{L"connect line", L"1", {}}});
    const Ref<ModelObj> noPins = link(L"9", 2);
    records.push_back(record("A1*X7:1", "A2*X8:1", "9"));
    const int splines = splineCount();
    run({Step::pick(api(noId)), Step::pick(api(noPins)), probe([&] {
             EXPECT_EQ(links().size(), 2u);
             EXPECT_TRUE(curves().empty());
             EXPECT_EQ(splineCount(), splines);
         })});
    EXPECT_EQ(world().liveHandlers(owner), 0);
}
