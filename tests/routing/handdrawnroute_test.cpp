// The drawing process "Построить траекторию": its panel and start in both modes, the cursor, the
// picks, taking a point back, Enter and Esc, the preview and every way it ends.
#include "handdrawnroutefixture.h"
#include "frame/funcAppConfig.h"

#include "journal/attributes.h"
#include "host/panel.h"
#include "support/refusals.h"

#include <cmath>

using namespace qxhost;

namespace {

class HandDrawnRoute : public HandDrawnRouteFixture {
protected:
    int runs() const { return int(world_->calls("Run").size()); }
    qxapi::IModelObjectPtr vertexObject(const Ref<ModelObj>& curve, int index) const
    {
        return qxapi::ISpline3DPtr(mo(curve))->GetVertexParam(index)->GetVertexObject();
    }
    // An object of X2's own other than its pins: any face of the end connector.
    qxapi::IModelObjectPtr x2Face() const { return x2->part()->FindObjectByName(L"Connect", 0, true, false); }
    qxapi::IModelObjectPtr x1Face() const { return x1->part()->FindObjectByName(L"Connect", 0, true, false); }
};

} // namespace

TEST_F(HandDrawnRoute, FreeModePanelAndStart)
{
    run({probe([&] {
        EXPECT_EQ(world().liveHandlers(owner), 13);
        EXPECT_FALSE(draw->Started());
        EXPECT_TRUE(qxapi::SameObject(draw->DrawnPart(), top->part()));
        EXPECT_EQ(draw->ConnectionEnds().size(), 4u);
        EXPECT_TRUE(draw->SnapPoints().empty());
    })});

    struct Expected {
        int kind;
        std::wstring caption;
        int id;
    };
    const Expected table[] = {
        {qxapi::qxControlListStr, L"БЦО жгута", Ids::idCordList},
        {qxapi::qxControlEditStr, L"Наименование", qxapi::qxNoControlId},
        {qxapi::qxControlEditStr, L"Обозначение", qxapi::qxNoControlId},
        {qxapi::qxControlCheckBox, L"Построение сегментами", Ids::idSegments},
        {qxapi::qxControlCheckBox, L"Плавное вхождение", qxapi::qxNoControlId},
        {qxapi::qxControlListStr, L"Способ построения", Ids::idTypes},
        {qxapi::qxControlTextButton, L"Изменить направление в начале сплайна", Ids::idDirectStart},
        {qxapi::qxControlTextButton, L"Изменить направление в конце сплайна", Ids::idDirectEnd},
        {qxapi::qxControlTextButton, L"Удалить точку", Ids::idDeletePoint},
    };
    ASSERT_TRUE(drawPanel());
    const std::vector<qxapi::IPropertyControlPtr> controls = drawPanel()->controls();
    ASSERT_EQ(int(controls.size()), int(std::size(table)));
    for (int i = 0; i < int(std::size(table)); ++i) {
        SCOPED_TRACE(i);
        const qxapi::IPropertyControlPtr c = controls[std::size_t(i)];
        EXPECT_EQ(c->GetType(), table[i].kind);
        EXPECT_EQ(c->GetCaption(), table[i].caption);
        EXPECT_EQ(c->GetId(), table[i].id);
        EXPECT_TRUE(c->IsVisible());
    }
    const auto cordList = control<qxapi::IPropertyList>(L"БЦО жгута");
    EXPECT_EQ(cordList->GetCount(), 2);
    EXPECT_EQ(cordList->GetItemText(0), L"---------");
    EXPECT_EQ(cordList->GetItemText(1), L"W1");
    EXPECT_EQ(cordList->GetCurrent(), 0);
    EXPECT_TRUE(cordList->IsReadOnly() && control(L"Наименование")->IsReadOnly() && control(L"Обозначение")->IsReadOnly());
    EXPECT_TRUE(control<qxapi::IPropertyCheckBox>(L"Построение сегментами")->IsChecked() &&
                control<qxapi::IPropertyCheckBox>(L"Плавное вхождение")->IsChecked());
    const auto listTypes = control<qxapi::IPropertyList>(L"Способ построения");
    EXPECT_EQ(listTypes->GetCount(), 4);
    EXPECT_EQ(listTypes->GetCurrentText(), L"По точкам");
    EXPECT_EQ(world().calls("Run").front().arguments, L"Построить траекторию 1 1");
    EXPECT_EQ(world().liveHandlers(owner), 0);
}

TEST_F(HandDrawnRoute, ConnectionModeStartsAtTheStartPin)
{
    run({probe([&] {
             EXPECT_TRUE(draw->Started());
             EXPECT_FALSE(draw->EndPinReached());
             EXPECT_TRUE(draw->ReverseAtStart() && draw->ReverseAtEnd());
             EXPECT_TRUE(qxapi::SameObject(draw->NextStart(), pin(*x1, 1)));
             ASSERT_EQ(draw->SelectedObjects().size(), 1u);
             EXPECT_EQ(previousOf(*draw), (Point{2.5, 0, 0}));
             EXPECT_EQ(pointOf(draw->EndPoint()), (Point{102.5, 0, 0}));
             EXPECT_TRUE(selectedExactly({qxapi::IModelObjectPtr(x1->part()), pin(*x1, 1)}));
             EXPECT_EQ(highlighted(), (std::vector<std::wstring>{x2->part()->GetName(), pin(*x2, 1)->GetName()}));
             EXPECT_EQ(top->document().runtime().groupColors.at(qxapi::qxChMAllColors), 255);
             // Both ends of R1, R2, R3, start before end.
             std::vector<double> xs, ys;
             for (const Point3D& p : draw->SnapPoints()) {
                 xs.push_back(p.x);
                 ys.push_back(p.y);
             }
             EXPECT_EQ(xs, (std::vector<double>{2.5, 2.5, 2.5, 102.5, 102.5, 102.5}));
             EXPECT_EQ(ys, (std::vector<double>{0, 20, 20, 20, 20, 0}));
         })},
        true);
    ASSERT_TRUE(drawPanel());
    ASSERT_EQ(drawPanel()->controls().size(), 8u);
    const auto adressOutBox = control<qxapi::IPropertyEdit>(L"Внешняя адресация");
    const auto adressInBox = control<qxapi::IPropertyEdit>(L"Адресация в жгуте");
    ASSERT_TRUE(adressOutBox && adressInBox);
    EXPECT_TRUE(qxapi::SameObject(drawPanel()->controls().at(0), adressOutBox));
    EXPECT_EQ(adressOutBox->GetText(), L"A1*X1:1-A2*X2:1");
    EXPECT_TRUE(qxapi::SameObject(drawPanel()->controls().at(1), adressInBox));
    EXPECT_EQ(adressInBox->GetText(), L"-");
    EXPECT_FALSE(control(L"БЦО жгута"));
    EXPECT_FALSE(draw->RouteBuilt());
}

TEST_F(HandDrawnRoute, BadInputOpensNothing)
{
    const struct {
        const char* what;
        QString record;
    } cases[] = {
        {"a connector that is not in the model", record("A1*X9:1", "A2*X2:1", "1")},
        {"an end connector that is not in the model", record("A1*X1:1", "A2*X9:1", "1")},
        {"a record of two fields", "A1*X1:1#W1*"},
        {"a record of separators only", "#"},
    };
    ActiveDocument3D()->SetDrawMode(4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = runs();
        const auto splinesBefore = harnessObjects(qxapi::qx3d_spline).size();
        run({}, true, c.record);
        EXPECT_EQ(runs(), before);
        EXPECT_FALSE(draw->RouteBuilt());
        EXPECT_EQ(world().liveHandlers(owner), 0);
        EXPECT_EQ(ActiveDocument3D()->GetDrawMode(), 4);
        EXPECT_TRUE(selection().empty());
        EXPECT_TRUE(highlighted().empty());
        EXPECT_EQ(harnessObjects(qxapi::qx3d_spline).size(), splinesBefore);
        EXPECT_EQ(ActiveDocument3D()->GetPartInEdit()->GetName(), top->part()->GetName());
    }
}

TEST_F(HandDrawnRoute, TheCursorFollowsTheMethod)
{
    // The top part's origin is added to what the frame gives; z follows x + y.
    top->part()->GetPlacement()->SetOrigin(1000, 2000, 3000);
    frame().mapping = [](int x, int y, double& X, double& Y, double& Z) {
        X = x;
        Y = y;
        Z = x + y;
        return true;
    };
    const struct {
        int method;
        Point moved;
    } cases[] = {
        {CProcessBuildRoute::byPoints, {1040, 2050, 3090}},
        {CProcessBuildRoute::alongX, {1040, 2006, 3011}},
        {CProcessBuildRoute::alongY, {1005, 2050, 3011}},
        {CProcessBuildRoute::alongZ, {1005, 2006, 3090}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        run({Step::mouseMove(5, 6), Step::pick(qxapi::IQuorixAPIObjectPtr()), Step::chooseItem(Ids::idTypes, c.method),
             Step::mouseMove(40, 50), probe([&] {
                 EXPECT_EQ(draw->Method(), c.method);
                 EXPECT_EQ(cursorOf(*draw), c.moved);
                 EXPECT_EQ(previousOf(*draw), (Point{1005, 2006, 3011}));
             }),
             Step::pick(qxapi::IQuorixAPIObjectPtr()), Step::mouseMove(70, 90), probe([&] {
                 // The preview and the next free point leave the last point along the axis only.
                 const Point prev = previousOf(*draw), cur = cursorOf(*draw);
                 for (int k = 0; k < 3; ++k) {
                     if (c.method != CProcessBuildRoute::byPoints && k != c.method - 1) {
                         EXPECT_EQ(prev[std::size_t(k)], cur[std::size_t(k)]) << k;
                     }
                 }
             }),
             Step::pick(qxapi::IQuorixAPIObjectPtr()), Step::pressButton(qxapi::pbEnter)});
        // Drawn in the top part, its frame: the points are the cursor's.
        const qxapi::ISpline3DPtr second(topObjects(qxapi::qx3d_spline).at(1));
        const Point a = vertexPoint(second, 0), b = vertexPoint(second, 1);
        for (int k = 0; k < 3; ++k) {
            if (c.method != CProcessBuildRoute::byPoints && k != c.method - 1) {
                EXPECT_EQ(a[std::size_t(k)], b[std::size_t(k)]) << k;
            }
        }
        ActiveDocument3D()->DeleteObjects({api(topObjects(qxapi::qx3d_spline)[0]), api(topObjects(qxapi::qx3d_spline)[1])});
    }

    // A frame that cannot map the point keeps the cursor; after the end pin nothing moves it.
    frame().mapping = [](int, int, double&, double&, double&) { return false; };
    run({Step::mouseMove(7, 7), probe([&] { EXPECT_EQ(cursorOf(*draw), (Point{2.5, 0, 0})); })}, true);
    frame().mapping = {};
    run({Step::pick(api(x2Face())), Step::mouseMove(7, 8), probe([&] {
             EXPECT_TRUE(draw->EndPinReached());
             EXPECT_EQ(cursorOf(*draw), (Point{2.5, 0, 0}));
         })},
        true);
}

TEST_F(HandDrawnRoute, Picks)
{
    // A spline of the top part, no component: its vertex is a bare vertex.
    const Ref<ModelObj> bare = top->spline(L"Свободная", {{40, 40, 0}, {50, 40, 0}});
    const struct {
        const char* what;
        bool connection;
        std::function<qxapi::IQuorixAPIObjectPtr()> object;
        bool answer;
        // The object the new point is bound to; empty: a free point at the cursor (30, 30, 0).
        std::function<qxapi::IModelObjectPtr()> bound;
        bool stops;
    } cases[] = {
        {"free: nothing hit starts at the cursor", false, [] { return qxapi::IQuorixAPIObjectPtr(); }, false, {}, false},
        {"free: a connector face starts at its main point", false, [&] { return api(x1Face()); }, false,
         [&] { return x1->contact(L"Connect"); }, false},
        {"free: a bare vertex binds", false, [&] { return api(vertexObject(bare, 1)); }, false, [&] { return vertexObject(bare, 1); }, false},
        {"free: a vertex of a harness curve binds, not a connector of the harness", false, [&] { return api(vertexObject(r2, 1)); },
         false, [&] { return vertexObject(r2, 1); }, false},
        {"connection: the start connector is refused", true, [&] { return api(pin(*x1, 2)); }, false, {}, false},
        {"connection: the end connector binds its pin and stops", true, [&] { return api(pin(*x2, 2)); }, true,
         [&] { return pin(*x2, 1); }, true},
        {"connection: nothing hit is a free point", true, [] { return qxapi::IQuorixAPIObjectPtr(); }, true, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        run({Step::mouseMove(30, 30), probe([&] {
                 const std::size_t placed = draw->SelectedObjects().size();
                 EXPECT_EQ(draw->SelectObjects(c.object()), c.answer);
                 EXPECT_EQ(draw->EndPinReached(), c.stops);
                 if (std::string(c.what).find("refused") != std::string::npos) {
                     EXPECT_EQ(draw->SelectedObjects().size(), placed);
                     EXPECT_TRUE(draw->Splines().empty());
                     return;
                 }
                 // The new point is the start (free mode) or the end of the first spline.
                 const qxapi::ISpline3DPtr spline = c.connection ? draw->Splines().at(0) : draw->OpenSpline();
                 const int k = c.connection ? 1 : 0;
                 const qxapi::IModelObjectPtr bound = spline->GetVertexParam(k)->GetAssociatedObject();
                 if (c.bound) {
                     EXPECT_TRUE(qxapi::SameObject(bound, c.bound()));
                 } else {
                     EXPECT_FALSE(bound);
                     EXPECT_EQ(vertexPoint(spline, k), (Point{30, 30, 0}));
                     EXPECT_EQ(vertexWeight(spline, k), 1.0);
                 }
                 EXPECT_EQ(draw->SelectedObjects().size(), placed + 1);
                 if (c.stops) {
                     // Every pick after the end pin answers false and adds nothing.
                     EXPECT_FALSE(draw->SelectObjects(qxapi::IQuorixAPIObjectPtr()));
                     EXPECT_FALSE(draw->SelectObjects(api(pin(*x2, 1))));
                     EXPECT_EQ(draw->Splines().size(), 1u);
                 }
                 if (c.bound && qxapi::SameObject(c.bound(), x1->contact(L"Connect"))) {
                     // With smooth entry the start leaves its connector along the main point's first edge.
                     const qxapi::ISpline3DPtr started = draw->OpenSpline();
                     EXPECT_EQ(started->GetTransitionType(0), qxapi::qxSTTConstraint);
                     EXPECT_EQ(started->GetConstraintKind(0), qxapi::qxNByPBPCTangent);
                     const auto edges = x1->contact(L"Connect")->GetFeature()->GetObjects({qxapi::qx3d_edge});
                     ASSERT_FALSE(edges.empty());
                     EXPECT_TRUE(qxapi::SameObject(started->GetConstraintObject(0), edges.front()));
                 }
                 if (!c.connection) {
                     // The first point of a free trajectory answers false, the next true.
                     draw->OnMouseMoveHandler(qxapi::IPressedKeysPtr(), 31, 30);
                     EXPECT_TRUE(draw->SelectObjects(qxapi::IQuorixAPIObjectPtr()));
                     EXPECT_EQ(draw->Splines().size(), 1u);
                 }
             })},
            c.connection);
    }
    // Each run ended without a build: nothing it drew is left.
    EXPECT_EQ(topObjects(qxapi::qx3d_spline).size(), 1u);
    EXPECT_TRUE(drawnSplines().empty());
}

TEST_F(HandDrawnRoute, AHarnessSplineTakesThePlaceOfItsDuplicate)
{
    // R1 runs from X1's pin 1 (2.5, 0, 0) to (2.5, 20, 0); a reversed copy stands for "either way".
    const struct {
        const char* what;
        bool reversed;
    } cases[] = {{"same way", false}, {"reversed", true}};
    // Window pixels are whole: the window's x 2 is R1's end exactly.
    frame().mapping = [](int x, int y, double& X, double& Y, double& Z) {
        X = x == 2 ? 2.5 : x;
        Y = y;
        Z = 0;
        return true;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<ModelObj> existing = r1;
        const std::size_t baseline = harnessObjects(qxapi::qx3d_spline).size();
        if (c.reversed) {
            ActiveDocument3D()->DeleteObjects({api(r1)});
            world().noteEdit();
            existing = harness->spline(L"R1 обратно", {{2.5, 20, 0}, {2.5, 0, 0}});
        }
        run({Step::mouseMove(2, 20), probe([&] {
                 EXPECT_TRUE(draw->SelectObjects(qxapi::IQuorixAPIObjectPtr()));
                 ASSERT_EQ(draw->Splines().size(), 1u);
                 EXPECT_TRUE(qxapi::SameObject(draw->Splines().back(), mo(existing)));
                 EXPECT_FALSE(draw->OpenSpline());
                 EXPECT_EQ(harnessObjects(qxapi::qx3d_spline).size(), baseline);
             }),
             Step::mouseMove(50, 20), Step::pick(qxapi::IQuorixAPIObjectPtr()), probe([&] {
                 // The next piece starts at the existing spline's far end, in a live spline.
                 ASSERT_EQ(draw->Splines().size(), 2u);
                 const qxapi::ISpline3DPtr next = draw->Splines().back();
                 EXPECT_EQ(vertexPoint(next, 0), (Point{2.5, 20, 0}));
                 EXPECT_EQ(vertexPoint(next, 1), (Point{50, 20, 0}));
                 EXPECT_TRUE(qxapi::IModelObjectPtr(next)->Update());
             }),
             Step::pressControl(Ids::idDeletePoint), Step::pressControl(Ids::idDeletePoint), probe([&] {
                 // Taking the points back leaves the harness spline where it was.
                 EXPECT_TRUE(draw->Splines().empty());
                 EXPECT_TRUE(qxapi::SameObject(draw->NextStart(), pin(*x1, 1)));
                 EXPECT_EQ(previousOf(*draw), (Point{2.5, 0, 0}));
             }),
             Step::mouseMove(2, 20), Step::pick(qxapi::IQuorixAPIObjectPtr()),
             Step::pressButton(qxapi::pbEsc)},
            true);
        // Esc deletes only what the process drew.
        EXPECT_TRUE(inPart(*harness, mo(existing)));
        EXPECT_EQ(harnessObjects(qxapi::qx3d_spline).size(), baseline);
    }
}

// A piece drawn back onto the start, by a pick on a harness curve that gives no point of its own,
// duplicates the drawing's own first piece, which takes its place; taking that point back leaves the
// first piece in the model and the drawing going on from its far end.
TEST_F(HandDrawnRoute, APieceDrawnBackAlongTheDrawingsOwnIsTakenBack)
{
    frame().mapping = [](int x, int y, double& X, double& Y, double& Z) {
        X = x == 2 ? 2.5 : x;
        Y = y;
        Z = 0;
        return true;
    };
    qxapi::ISpline3DPtr first;
    qxapi::IModelObjectPtr farEnd;
    run(concat({clickAt(50, 20),
                {probe([&] {
                     ASSERT_EQ(draw->Splines().size(), 1u);
                     first = draw->Splines().front();
                     farEnd = draw->NextStart();
                 }),
                 Step::mouseMove(2, 0), Step::pick(api(r2)), probe([&] {
                     ASSERT_EQ(draw->Splines().size(), 2u);
                     EXPECT_TRUE(qxapi::SameObject(draw->Splines().back(), first));
                     // The free point died with the drawn piece: the point is the first piece's start.
                     const qxapi::IModelObjectPtr start = first->GetVertexParam(0)->GetVertexObject();
                     EXPECT_TRUE(qxapi::SameObject(draw->NextStart(), start));
                     EXPECT_TRUE(qxapi::SameObject(draw->SelectedObjects().back(), start));
                 }),
                 Step::pressControl(Ids::idDeletePoint), probe([&] {
                     ASSERT_EQ(draw->Splines().size(), 1u);
                     EXPECT_TRUE(inPart(*harness, qxapi::IModelObjectPtr(first)));
                     EXPECT_TRUE(qxapi::SameObject(draw->NextStart(), farEnd));
                     EXPECT_EQ(previousOf(*draw), (Point{50, 20, 0}));
                 })},
                clickAt(90, 90),
                {probe([&] {
                     ASSERT_EQ(draw->Splines().size(), 2u);
                     EXPECT_EQ(vertexPoint(draw->Splines().back(), 0), (Point{50, 20, 0}));
                 }),
                 Step::pressButton(qxapi::pbEsc)}}),
        true);
    EXPECT_TRUE(drawnSplines().empty());
    EXPECT_TRUE(world().diagnostics().empty()) << world().diagnostics().front();
}

TEST_F(HandDrawnRoute, TakingThePointBack)
{
    const struct {
        const char* what;
        bool connection;
        bool segments;
        int clicks; // free points after the start
        int splinesLeft;
        int verticesLeft; // of the last spline left
        bool started;
    } cases[] = {
        {"four vertices leave three and the spline goes on", false, false, 3, 1, 3, true},
        {"two vertices in free mode: back to no start", false, false, 1, 0, 0, false},
        {"two vertices in connection mode: back to the start pin", true, true, 1, 0, 0, true},
        {"a segment goes, the one before stays", false, true, 2, 1, 2, true},
        {"only a start point: nothing happens", false, false, 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Step> steps{Step::setCheck(Ids::idSegments, c.segments)};
        if (!c.connection)
            steps = concat({steps, clickAt(10, 10)});
        for (int k = 1; k <= c.clicks; ++k)
            steps = concat({steps, clickAt(10 + 10 * k, 10 + k * k)});
        steps.push_back(Step::pressControl(Ids::idDeletePoint));
        steps.push_back(probe([&] {
            EXPECT_FALSE(draw->EndPinReached());
            EXPECT_EQ(int(draw->Splines().size()), c.splinesLeft);
            EXPECT_EQ(draw->Started(), c.started);
            if (c.splinesLeft > 0) {
                EXPECT_EQ(draw->Splines().back()->GetVertexCount(), c.verticesLeft);
            }
            if (c.connection) {
                EXPECT_TRUE(qxapi::SameObject(draw->NextStart(), pin(*x1, 1)));
                EXPECT_EQ(previousOf(*draw), (Point{2.5, 0, 0}));
                EXPECT_EQ(draw->SelectedObjects().size(), 1u);
            } else if (c.clicks == 3) {
                // The point before the last is where the preview starts again.
                EXPECT_EQ(previousOf(*draw), (Point{30, 14, 0}));
                EXPECT_TRUE(qxapi::SameObject(draw->OpenSpline(), draw->Splines().back()));
            }
        }));
        if (c.clicks == 3)
            steps = concat({steps, clickAt(90, 90), {probe([&] {
                                EXPECT_EQ(draw->Splines().size(), 1u);
                                EXPECT_EQ(draw->Splines().back()->GetVertexCount(), 4);
                            })}});
        if (c.clicks == 1 && !c.connection)
            steps.push_back(probe([&] { EXPECT_FALSE(draw->SelectObjects(qxapi::IQuorixAPIObjectPtr())); }));
        run(std::move(steps), c.connection);
    }
}

TEST_F(HandDrawnRoute, EnterInConnectionModeBuildsTheRoute)
{
    dataConfig = QStringList(settingsEntryCount, QString());
    const struct {
        const char* what;
        QString colour;
        bool emptyAddresses;
        std::wstring name;
        long tubeColour;
    } cases[] = {
        {"addresses and a colour", "255", false, L"Трасса_A1*X1:1_A2*X2:1", 255},
        {"a colour that is no number", "красный", false, L"Трасса_A1*X1:1_A2*X2:1", 0},
        {"no address at all", "255", true, L"Трасса__", 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList fields = record("A1*X1:1", "A2*X2:1", "1").split('#');
        fields[5] = c.colour;
        run(concat({clickAt(30, 40), {Step::pick(api(pin(*x2, 2))), probe([&] {
                        if (c.emptyAddresses)
                            draw->ClearAddresses();
                    }),
                    Step::pressButton(qxapi::pbEnter)}}),
            true, fields.join('#'));
        ASSERT_TRUE(draw->RouteBuilt());
        const qxapi::IContour3DPtr route = draw->Route();
        ASSERT_TRUE(route);
        EXPECT_EQ(qxapi::IModelObjectPtr(route)->GetName(), c.name);
        // No wire: diameter 0 gives bend radius 3.0 and a tube of radius 1.5.
        EXPECT_EQ(route->GetBendRadius(), 3.0);
        QString id;
        ReadRowAttribute(qxapi::IQuorixAPIObjectPtr(route), 0, "trassa_id", &id);
        EXPECT_EQ(id, "1");
        qxapi::IPipeElementPtr tube;
        for (const auto& t : harnessObjects(qxapi::qx3d_PipeElement))
            if (qxapi::SameObject(qxapi::IPipeElementPtr(t)->GetTrajectory().front(), route))
                tube = qxapi::IPipeElementPtr(t);
        ASSERT_TRUE(tube);
        EXPECT_EQ(tube->GetDiameter(), 3.0);
        EXPECT_EQ(long(qxapi::IModelObjectPtr(tube)->GetColorParam()->GetColor()), c.tubeColour);
        EXPECT_EQ(vecPath.size(), 2u);
        EXPECT_TRUE(editsBalanced());
    }
}

// Enter with the host refusing a row of the route, each in turn: no route is left short of its rows,
// and the user is told once.
TEST_F(HandDrawnRoute, ARouteWhoseRowsTheHostRefusesIsNoneAndIsTold)
{
    dataConfig = QStringList(settingsEntryCount, QString());
    EveryRefusal(Refusing::One, Write::AddRow, [&](RefusalPoint& point) {
        const bool refused = point.refusing(world(), [&] {
            run(concat({clickAt(30, 40), {Step::pick(api(pin(*x2, 2))), Step::pressButton(qxapi::pbEnter)}}), true,
                record("A1*X1:1", "A2*X2:1", "1"));
        });
        for (const auto& contour : harnessObjects(qxapi::qx3d_Contour3D)) {
            QString id;
            EXPECT_TRUE(ReadRowAttribute(qxapi::IQuorixAPIObjectPtr(contour), 0, "trassa_id", &id));
            EXPECT_EQ(id, "1");
        }
        EXPECT_TRUE(editsBalanced());
        if (!refused) {
            ASSERT_GT(point.n, 1);
            EXPECT_TRUE(draw->RouteBuilt());
            EXPECT_TRUE(world().messages.empty());
            return;
        }
        EXPECT_FALSE(draw->RouteBuilt());
        ASSERT_EQ(world().messages.size(), 1u);
        EXPECT_EQ(world().messages[0].text.rfind(L"Не удалось записать изменения в документ ", 0), 0u);
    });
}

TEST_F(HandDrawnRoute, EnterInFreeModeGoesOnAndEscDeletesOnlyWhatFollowed)
{
    run(concat({{Step::chooseItem(Ids::idCordList, L"W1")}, clickAt(10, 10), clickAt(20, 10), {probe([&] {
                    EXPECT_FALSE(control(L"БЦО жгута")->IsEnabled());
                    EXPECT_FALSE(draw->ButtonClick(qxapi::pbEnter));
                    EXPECT_TRUE(control(L"БЦО жгута")->IsEnabled());
                    EXPECT_FALSE(draw->Started());
                    EXPECT_TRUE(draw->Splines().empty());
                })},
                clickAt(30, 30), clickAt(40, 30),
                // A start point that never gets its second point.
                {Step::pressButton(qxapi::pbEnter)}, clickAt(60, 60), {Step::pressButton(qxapi::pbEsc)}}));
    EXPECT_FALSE(draw->RouteBuilt());
    const auto drawn = drawnSplines();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(vertexPoint(drawn[0], 0), (Point{10, 10, 0}));
    EXPECT_EQ(vertexPoint(drawn[1], 0), (Point{30, 30, 0}));
    EXPECT_TRUE(editsBalanced());

    // Esc before any Enter takes every spline drawn, also those of a spline ended by ticking segments.
    run(concat({{Step::chooseItem(Ids::idCordList, L"W1"), Step::setCheck(Ids::idSegments, false)}, clickAt(10, 50), clickAt(20, 50),
                {Step::setCheck(Ids::idSegments, true)}, clickAt(30, 50), clickAt(40, 50), {Step::pressButton(qxapi::pbEsc)}}));
    EXPECT_EQ(drawnSplines().size(), 2u);
}

// Command 908 with the host refusing one write, each of every kind in turn: a harness the host does
// not open is drawn in nowhere, not in the assembly instead; a spline it does not make or rebuild
// leaves no point unplaced without a word: every spline drawn is built, and the refusal told once.
TEST_F(HandDrawnRoute, WhatTheHostRefusesIsDrawnNowhereAndTold)
{
    const auto draw3 = [&] {
        run(concat({{Step::chooseItem(Ids::idCordList, L"W1"), Step::setCheck(Ids::idSegments, false)}, clickAt(50, 0),
                    clickAt(100, 70), clickAt(150, 90), {Step::pressButton(qxapi::pbEnter), Step::pressButton(qxapi::pbEsc)}}));
    };
    const std::wstring notWritten = L"Не удалось записать изменения в документ cabinet.qxa.";
    const std::size_t inTop = topObjects(qxapi::qx3d_spline).size();
    std::size_t refusedEdits = 0;
    for (const Write kind : {Write::BeginEdit, Write::CreateObject, Write::UpdateObject}) {
        int told = 0;
        EveryRefusal(Refusing::One, kind, [&](RefusalPoint& point) {
            world().messages.clear();
            const std::size_t drawnBefore = drawnSplines().size();
            point.arm(world());
            draw3();
            const bool refused = point.disarm(world());
            if (kind == Write::BeginEdit)
                refusedEdits += point.refusedWrites();
            EXPECT_EQ(topObjects(qxapi::qx3d_spline).size(), inTop);
            const auto drawn = drawnSplines();
            for (std::size_t i = drawnBefore; i < drawn.size(); ++i) {
                EXPECT_GE(drawn[i]->GetVertexCount(), 2);
                EXPECT_TRUE(qxapi::IModelObjectPtr(drawn[i])->GetMathCurve());
            }
            if (!refused) {
                ASSERT_GT(point.n, 1);
                ASSERT_EQ(drawn.size(), drawnBefore + 1);
                EXPECT_EQ(drawn.back()->GetVertexCount(), 3);
                EXPECT_TRUE(world().messages.empty());
                return;
            }
            ++told;
            ASSERT_EQ(world().messages.size(), 1u);
            EXPECT_EQ(world().messages[0].text, notWritten);
            if (kind == Write::BeginEdit && point.n == 1) {
                EXPECT_EQ(drawn.size(), drawnBefore);
            }
        });
        EXPECT_GT(told, 0) << writeName(kind);
    }
    EXPECT_EQ(world().calls("BeginEdit").size(), world().calls("EndEdit").size() + refusedEdits);
}

TEST_F(HandDrawnRoute, ThePreview)
{
    using Primitive = GLRecorder::Primitive;
    auto lastPaint = [&] { return frame().paints.empty() ? std::vector<Primitive>() : frame().paints.back(); };
    run({Step::mouseMove(60, 5), Step::repaint(), probe([&] {
             const std::vector<Primitive> p = lastPaint();
             ASSERT_EQ(p.size(), 2u + 6u);
             EXPECT_EQ(p[0].mode, 1);
             EXPECT_EQ((std::array<double, 3>{p[0].r, p[0].g, p[0].b}), (std::array<double, 3>{1, 0, 0}));
             EXPECT_EQ(p[0].vertices, (std::vector<std::array<double, 3>>{{2.5, 0, 0}, {60, 5, 0}}));
             EXPECT_EQ((std::array<double, 3>{p[1].r, p[1].g, p[1].b}), (std::array<double, 3>{0, 1, 0}));
             EXPECT_EQ(p[1].vertices, (std::vector<std::array<double, 3>>{{102.5, 0, 0}, {60, 5, 0}}));
             for (std::size_t i = 2; i < p.size(); ++i) {
                 EXPECT_EQ(p[i].mode, 0);
                 EXPECT_EQ((std::array<double, 3>{p[i].r, p[i].g, p[i].b}), (std::array<double, 3>{0, 0, 1}));
                 EXPECT_EQ(p[i].pointSize, 10.0);
                 EXPECT_EQ(p[i].vertices.size(), 1u);
             }
             EXPECT_TRUE(draw->PaintObject());
         }),
         Step::pick(api(pin(*x2, 2))), Step::repaint(), probe([&] { EXPECT_TRUE(lastPaint().empty()); })},
        true);
    // Free mode draws nothing before its first point.
    run({Step::mouseMove(60, 5), Step::repaint(), probe([&] { EXPECT_TRUE(lastPaint().empty()); })});
}

TEST_F(HandDrawnRoute, EveryEndingRestoresTheDrawModeAndLeavesNoHandler)
{
    const struct {
        const char* what;
        bool connection;
        std::vector<Step> steps;
    } cases[] = {
        {"free: Esc", false, concat({{Step::chooseItem(Ids::idCordList, L"W1")}, clickAt(10, 10), {Step::pressButton(qxapi::pbEsc)}})},
        {"free: the host ends it", false, concat({{Step::chooseItem(Ids::idCordList, L"W1")}, clickAt(10, 10), {Step::hostEnd()}})},
        {"free: two harness choices", false,
         {Step::chooseItem(Ids::idCordList, L"W1"), Step::chooseItem(Ids::idCordList, L"---------"),
          Step::chooseItem(Ids::idCordList, L"W1"), Step::pressButton(qxapi::pbEsc)}},
        {"connection: Enter", true, concat({clickAt(30, 30), {Step::pick(api(pin(*x2, 1))), Step::pressButton(qxapi::pbEnter)}})},
        {"connection: Esc", true, concat({clickAt(30, 30), {Step::pressButton(qxapi::pbEsc)}})},
        {"connection: the host stops it", true, concat({clickAt(30, 30), {Step::hostStop()}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ActiveDocument3D()->SetDrawMode(6);
        std::vector<Step> steps{probe([&] { ActiveDocument3D()->SetDrawMode(2); })};
        for (const Step& s : c.steps)
            steps.push_back(s);
        run(std::move(steps), c.connection);
        EXPECT_EQ(ActiveDocument3D()->GetDrawMode(), 6);
        EXPECT_EQ(world().liveHandlers(owner), 0);
        EXPECT_TRUE(selection().empty());
        EXPECT_TRUE(highlighted().empty());
        EXPECT_TRUE(editsBalanced());
        EXPECT_TRUE(draw->SelectedObjects().empty());
    }
    // A harness choice hides its route contours and shows its name; "---------" draws into the top
    // part again and leaves the texts.
    const Ref<ModelObj> contour = harness->route(L"Трасса_1", {r1, r2, r3}, L"1");
    mo(contour)->SetHidden(false);
    run({Step::chooseItem(Ids::idCordList, L"W1"), probe([&] {
             EXPECT_TRUE(mo(contour)->IsHidden());
             EXPECT_TRUE(qxapi::SameObject(draw->DrawnPart(), harness->part()));
             EXPECT_EQ(control<qxapi::IPropertyEdit>(L"Наименование")->GetText(), L"Жгут");
             EXPECT_EQ(control<qxapi::IPropertyEdit>(L"Обозначение")->GetText(), harness->part()->GetMarking());
         }),
         Step::chooseItem(Ids::idCordList, L"---------"), probe([&] {
             EXPECT_TRUE(qxapi::SameObject(draw->DrawnPart(), top->part()));
             EXPECT_EQ(control<qxapi::IPropertyEdit>(L"Наименование")->GetText(), L"Жгут");
         }),
         // Ticking smooth entry is no harness choice.
         Step::chooseItem(Ids::idCordList, L"W1"), probe([&] {
             const auto butTangent = control<qxapi::IPropertyCheckBox>(L"Плавное вхождение");
             butTangent->SetChecked(false);
             draw->ChangeControlValue(qxapi::IPropertyControlPtr(butTangent));
             EXPECT_TRUE(qxapi::SameObject(draw->DrawnPart(), harness->part()));
         }),
         Step::pressButton(qxapi::pbEsc)});
    EXPECT_TRUE(editsBalanced());
}

TEST_F(HandDrawnRoute, EnterShortOfTheEndPinKeepsDrawingAndOnlyABuildKeepsTheSplines)
{
    // Enter before the end pin is reached: a message, no route, and the drawing goes on to the pin.
    const std::size_t messages = world().messages.size();
    run(concat({clickAt(30, 40), {Step::pressButton(qxapi::pbEnter), probe([&] {
                    EXPECT_EQ(world().messages.size(), messages + 1);
                    EXPECT_FALSE(draw->Route());
                    EXPECT_TRUE(harnessObjects(qxapi::qx3d_Contour3D).empty());
                    EXPECT_GT(world().liveHandlers(owner), 0);
                }),
                Step::pick(api(pin(*x2, 2))), Step::pressButton(qxapi::pbEnter)}}),
        true);
    EXPECT_TRUE(draw->RouteBuilt());
    EXPECT_TRUE(draw->Route());
    EXPECT_EQ(drawnSplines().size(), 2u);
    EXPECT_TRUE(editsBalanced());
    for (const auto& o : harnessObjects(qxapi::qx3d_Contour3D))
        ActiveDocument3D()->DeleteObjects({qxapi::IQuorixAPIObjectPtr(o)});
    for (const auto& s : drawnSplines())
        ActiveDocument3D()->DeleteObjects({qxapi::IQuorixAPIObjectPtr(s)});

    // Every other ending takes what the process drew; the harness's own curves stay.
    const struct {
        const char* what;
        bool connection;
        std::vector<Step> steps;
    } endings[] = {
        {"connection: the host ends it", true, concat({clickAt(30, 30), clickAt(40, 30), {Step::hostEnd()}})},
        {"connection: the host stops it", true, concat({clickAt(30, 30), {Step::hostStop()}})},
        {"connection: the frame goes", true, concat({clickAt(30, 30), {Step::deactivateFrame()}})},
        {"free: the host ends it", false, concat({{Step::chooseItem(Ids::idCordList, L"W1")}, clickAt(10, 10), clickAt(20, 10), {Step::hostEnd()}})},
    };
    for (const auto& e : endings) {
        SCOPED_TRACE(e.what);
        run(e.steps, e.connection);
        EXPECT_FALSE(draw->RouteBuilt());
        EXPECT_TRUE(drawnSplines().empty());
        EXPECT_EQ(harnessObjects(qxapi::qx3d_spline).size(), 3u);
        EXPECT_EQ(world().liveHandlers(owner), 0);
        EXPECT_TRUE(editsBalanced());
    }
}
