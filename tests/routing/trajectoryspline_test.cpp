// The splines of a hand-drawn trajectory: pieces by segments or one continuous spline, a rebuild that
// fails, the directions at constrained ends and the frame the points land in.
#include "handdrawnroutefixture.h"

#include "host/curves.h"

using namespace qxhost;

namespace {

class TrajectorySpline : public HandDrawnRouteFixture {
protected:
    static std::vector<int> vertexCounts(const std::vector<qxapi::ISpline3DPtr>& splines)
    {
        std::vector<int> out;
        for (const auto& s : splines)
            out.push_back(s->GetVertexCount());
        return out;
    }
    static double lengthOf(const qxapi::ISpline3DPtr& spline)
    {
        return qxapi::IModelObjectPtr(spline)->GetMathCurve()->GetLength(qxapi::qxLUnMM);
    }
};

} // namespace

TEST_F(TrajectorySpline, PiecesBySegmentsOrOneSpline)
{
    const struct {
        const char* what;
        std::vector<Step> steps;
        std::vector<int> counts;
    } cases[] = {
        {"by segments: one spline per piece", concat({clickAt(10, 10), clickAt(20, 10), clickAt(30, 15), clickAt(40, 10)}), {2, 2, 2}},
        {"continuous: one spline through every point",
         concat({{Step::setCheck(Ids::idSegments, false)}, clickAt(10, 10), clickAt(20, 10), clickAt(30, 15), clickAt(40, 10)}), {4}},
        {"ticking segments ends the spline under way",
         concat({{Step::setCheck(Ids::idSegments, false)}, clickAt(10, 10), clickAt(20, 10), clickAt(30, 15),
                 {Step::setCheck(Ids::idSegments, true)}, clickAt(40, 10), clickAt(50, 10)}),
         {3, 2, 2}},
        {"ticking segments after the start point alone",
         concat({{Step::setCheck(Ids::idSegments, false)}, clickAt(10, 10), {Step::setCheck(Ids::idSegments, true)}, clickAt(20, 10),
                 clickAt(30, 15)}),
         {2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Step> steps = c.steps;
        steps.push_back(probe([&] {
            EXPECT_EQ(vertexCounts(draw->Splines()), c.counts);
            // Each piece starts where the one before ended.
            for (std::size_t i = 1; i < draw->Splines().size(); ++i)
                EXPECT_EQ(vertexPoint(draw->Splines()[i], 0), vertexPoint(draw->Splines()[i - 1], draw->Splines()[i - 1]->GetVertexCount() - 1));
        }));
        steps.push_back(Step::pressButton(qxapi::pbEsc));
        run(std::move(steps));
        EXPECT_TRUE(topObjects(qxapi::qx3d_spline).empty());
    }
}

TEST_F(TrajectorySpline, AFailedRebuildTakesTheNewPointBackOut)
{
    // Free mode, one spline: the vertex goes, the point and the objects stay as they were.
    run(concat({{Step::setCheck(Ids::idSegments, false)}, clickAt(10, 10), clickAt(20, 10), clickAt(30, 15), {probe([&] {
                    const Point before = previousOf(*draw);
                    const qxapi::IModelObjectPtr start = draw->NextStart();
                    failNextUpdate(world(), qxapi::IModelObjectPtr(draw->OpenSpline()));
                    draw->OnMouseMoveHandler(qxapi::IPressedKeysPtr(), 40, 15);
                    EXPECT_FALSE(draw->SelectObjects(qxapi::IQuorixAPIObjectPtr()));
                    EXPECT_EQ(draw->OpenSpline()->GetVertexCount(), 3);
                    EXPECT_EQ(previousOf(*draw), before);
                    EXPECT_TRUE(qxapi::SameObject(draw->NextStart(), start));
                    EXPECT_EQ(draw->SelectedObjects().size(), 3u);
                    EXPECT_TRUE(draw->SelectObjects(qxapi::IQuorixAPIObjectPtr()));
                    EXPECT_EQ(draw->OpenSpline()->GetVertexCount(), 4);
                })}}));

    // Connection mode: a failed end on the end connector does not count as reaching it.
    run(concat({{Step::setCheck(Ids::idSegments, false)}, clickAt(30, 40), {probe([&] {
                    failNextUpdate(world(), qxapi::IModelObjectPtr(draw->OpenSpline()));
                    EXPECT_FALSE(draw->SelectObjects(api(pin(*x2, 2))));
                    EXPECT_FALSE(draw->EndPinReached());
                    EXPECT_EQ(draw->OpenSpline()->GetVertexCount(), 2);
                    EXPECT_EQ(draw->SelectedObjects().size(), 2u);
                    EXPECT_TRUE(draw->SelectObjects(api(pin(*x2, 2))));
                    EXPECT_TRUE(draw->EndPinReached());
                    EXPECT_EQ(draw->OpenSpline()->GetVertexCount(), 3);
                })}}),
        true);
}

TEST_F(TrajectorySpline, DirectionsAtConstrainedEnds)
{
    run(concat({{Step::pressControl(Ids::idDirectStart), probe([&] {
                     // No spline yet: the buttons change nothing.
                     EXPECT_TRUE(draw->ReverseAtStart());
                 })},
                clickAt(30, 40), {Step::pick(api(pin(*x2, 2))), probe([&] {
                    ASSERT_EQ(draw->Splines().size(), 2u);
                    const qxapi::ISpline3DPtr first = draw->Splines().front(), last = draw->Splines().back();
                    // The first piece leaves the pin along its edge, the second leaves the first piece
                    // along it and enters the end pin along the pin's edge; a free end has none.
                    EXPECT_TRUE(first->GetConstraintObject(0));
                    EXPECT_FALSE(first->GetConstraintObject(1));
                    EXPECT_TRUE(last->GetConstraintObject(0));
                    EXPECT_TRUE(last->GetConstraintObject(1));
                    // The flags follow what was kept at the last spline's ends; toggling twice gives the
                    // spline back. The end was chosen last, against the start as kept: its other
                    // direction is no shorter.
                    for (const bool start : {true, false}) {
                        SCOPED_TRACE(start ? "start" : "end");
                        const int k = start ? 0 : 1;
                        const qxapi::IPropertyControlPtr button =
                            control(start ? L"Изменить направление в начале сплайна" : L"Изменить направление в конце сплайна");
                        const bool flag = last->GetConstraintReverse(k);
                        EXPECT_EQ(flag, start ? draw->ReverseAtStart() : draw->ReverseAtEnd());
                        const double kept = lengthOf(last);
                        draw->ControlCommand(button, button->GetId());
                        EXPECT_EQ(last->GetConstraintReverse(k), !flag);
                        if (!start) {
                            EXPECT_GE(lengthOf(last), kept);
                        }
                        draw->ControlCommand(button, button->GetId());
                        EXPECT_EQ(last->GetConstraintReverse(k), flag);
                        EXPECT_DOUBLE_EQ(lengthOf(last), kept);
                    }
                })}}),
        true);

    // One spline from the start pin to a free point: the end button toggles the flag only.
    run(concat({{Step::setCheck(Ids::idSegments, false)}, clickAt(30, 40), {probe([&] {
                    const qxapi::ISpline3DPtr spline = draw->Splines().front();
                    EXPECT_EQ(spline->GetConstraintReverse(0), draw->ReverseAtStart());
                    const double kept = lengthOf(spline);
                    const bool flag = draw->ReverseAtEnd();
                    draw->ControlCommand(control(L"Изменить направление в конце сплайна"), Ids::idDirectEnd);
                    EXPECT_NE(draw->ReverseAtEnd(), flag);
                    EXPECT_FALSE(spline->GetConstraintObject(1));
                    EXPECT_DOUBLE_EQ(lengthOf(spline), kept);
                })}}),
        true);
}

TEST_F(TrajectorySpline, PointsLandInTheHarnessFrame)
{
    harness->origin(10, 20, 30);
    world().noteEdit();
    run(concat({{Step::chooseItem(Ids::idCordList, L"W1")}, clickAt(10, 10), clickAt(20, 10), {probe([&] {
                    const qxapi::ISpline3DPtr spline = draw->Splines().front();
                    EXPECT_EQ(vertexPoint(spline, 0), (Point{0, -10, -30}));
                    EXPECT_EQ(vertexPoint(spline, 1), (Point{10, -10, -30}));
                    // The preview stays in the top part's frame.
                    EXPECT_EQ(previousOf(*draw), (Point{20, 10, 0}));
                }),
                Step::pressControl(Ids::idDeletePoint), probe([&] { EXPECT_EQ(previousOf(*draw), (Point{10, 10, 0})); })}}));

    // The markers of the harness's curve ends are in the top part's frame too.
    run({probe([&] {
            ASSERT_FALSE(draw->SnapPoints().empty());
            EXPECT_EQ(draw->SnapPoints().front().x, 12.5);
            EXPECT_EQ(draw->SnapPoints().front().y, 20);
            EXPECT_EQ(draw->SnapPoints().front().z, 30);
        })},
        true);
}
