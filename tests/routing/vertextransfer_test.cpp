// Bindings and constraint settings passing from an old spline's vertices to a new spline's, within
// one part and across harness parts, and the associated vertices of a split spline.
#include "routing/vertexparams.h"

#include "support/libraryfixture.h"

#include <array>
#include <memory>
#include <vector>

using namespace qxhost;
using namespace qxapi;

namespace {

using TransferPoints = std::vector<std::array<double, 3>>;

class VertexTransfer : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        top = std::make_unique<PartBuilder>(scene().assembly("transfer.qxa"));
        w1 = std::make_unique<PartBuilder>(top->harnessPart(L"Жгут", L"W1"));
        w1->origin(100, 0, 0);
        w2 = std::make_unique<PartBuilder>(top->harnessPart(L"Жгут", L"W2"));
        w2->origin(0, 50, 5);
        anchor = mo(w1->point(L"anchor", {0, 0, 0}));
        other = mo(w1->point(L"other", {10, 0, 0}));
        guide = mo(w1->spline(L"guide", {{0, 0, 0}, {0, 10, 0}}));
    }
    void TearDown() override
    {
        anchor = other = guide = {};
        w1.reset();
        w2.reset();
        top.reset();
        LibraryTest::TearDown();
    }

    static ISpline3DPtr splineIn(PartBuilder& part, const wchar_t* name, const TransferPoints& points)
    {
        return ISpline3DPtr(mo(part.spline(name, points)));
    }
    static std::array<double, 4> pointOf(const ISpline3DPtr& s, int index)
    {
        std::array<double, 4> p{};
        s->GetVertexParam(index)->GetPoint(p[0], p[1], p[2], p[3]);
        return p;
    }
    static void bind(const ISpline3DPtr& s, int index, const IModelObjectPtr& object)
    {
        ICurveVertexParamPtr vp = s->GetVertexParam(index);
        vp->SetAssociatedObject(object);
        vp->Commit();
    }
    static void constrain(const ISpline3DPtr& s, int index, const IModelObjectPtr& object, bool reverse)
    {
        s->SetTransitionType(index, qxSTTConstraint);
        s->SetConstraintKind(index, qxNByPBPCTangent);
        s->SetConstraintObject(index, object);
        s->SetConstraintReverse(index, reverse);
    }

    std::unique_ptr<PartBuilder> top, w1, w2;
    IModelObjectPtr anchor, other, guide;
};

TEST_F(VertexTransfer, IdenticalVerticesMapIndexToIndex)
{
    const TransferPoints points = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
    const ISpline3DPtr oldSpline = splineIn(*w1, L"old", points);
    bind(oldSpline, 0, anchor);
    const IModelObjectPtr end = mo(w1->point(L"end", {20, 0, 0}));
    bind(oldSpline, 2, end);
    constrain(oldSpline, 2, guide, true);
    oldSpline->SetTransitionType(1, qxSTTConstraint);
    const ISpline3DPtr newSpline = splineIn(*w1, L"new", points);

    EXPECT_TRUE(SetParamsVertexes(newSpline, oldSpline));

    EXPECT_TRUE(SameObject(newSpline->GetVertexParam(0)->GetAssociatedObject(), anchor));
    EXPECT_EQ(newSpline->GetTransitionType(0), qxSTTFree);
    EXPECT_FALSE(newSpline->GetVertexParam(1)->GetAssociatedObject());
    EXPECT_EQ(newSpline->GetTransitionType(1), qxSTTConstraint);
    // The tangency passes as a constraint; the vertex stays bound to the point it lies on.
    EXPECT_TRUE(SameObject(newSpline->GetVertexParam(2)->GetAssociatedObject(), end));
    EXPECT_EQ(pointOf(newSpline, 2), (std::array<double, 4>{20, 0, 0, 0}));
    EXPECT_TRUE(SameObject(newSpline->GetConstraintObject(2), guide));
    EXPECT_EQ(newSpline->GetTransitionType(2), qxSTTConstraint);
    EXPECT_EQ(newSpline->GetConstraintKind(2), qxNByPBPCTangent);
    EXPECT_TRUE(newSpline->GetConstraintReverse(2));
    EXPECT_FALSE(newSpline->GetConstraintObject(0));
}

TEST_F(VertexTransfer, ANewVertexIsNeverBoundToAWholeCurve)
{
    // Old vertex 1 is bound to "guide" as a whole, which places it on guide's first vertex at the
    // origin; vertex 0 only carries a tangency to guide.
    const ISpline3DPtr oldSpline = splineIn(*w1, L"old", {{5, 0, 0}, {15, 0, 0}});
    bind(oldSpline, 1, guide);
    constrain(oldSpline, 0, guide, false);
    ASSERT_EQ(pointOf(oldSpline, 1), (std::array<double, 4>{0, 0, 0, 0}));
    const ISpline3DPtr newSpline = splineIn(*w1, L"new", {{5, 0, 0}, {0, 0, 0}});
    bind(newSpline, 1, anchor);

    EXPECT_TRUE(SetParamsVertexes(newSpline, oldSpline));

    // Neither new vertex is bound to the curve: the first stays free where it was, the second keeps
    // its own point.
    EXPECT_FALSE(newSpline->GetVertexParam(0)->GetAssociatedObject());
    EXPECT_TRUE(SameObject(newSpline->GetConstraintObject(0), guide));
    EXPECT_EQ(pointOf(newSpline, 0), (std::array<double, 4>{5, 0, 0, 0}));
    EXPECT_TRUE(SameObject(newSpline->GetVertexParam(1)->GetAssociatedObject(), anchor));
}

TEST_F(VertexTransfer, CoincidenceIsStrictlyBelowTheTolerance)
{
    struct Case {
        std::array<double, 3> at;
        bool coincides;
    };
    const std::vector<Case> cases = {{{0.1, 0, 0}, false},
                                     {{0, 0, -0.1}, false},
                                     {{0.0999, 0.0999, 0.0999}, true},
                                     {{-0.0999, 0.0999, -0.0999}, true},
                                     {{0.0999, 0.0999, 0.2}, false}};
    const ISpline3DPtr oldSpline = splineIn(*w1, L"old", {{0, 0, 0}, {30, 0, 0}});
    oldSpline->SetTransitionType(0, qxSTTConstraint);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at[0] + 10 * c.at[2]);
        const ISpline3DPtr newSpline = splineIn(*w1, L"new", {c.at, {50, 0, 0}});
        EXPECT_TRUE(SetParamsVertexes(newSpline, oldSpline));
        EXPECT_EQ(newSpline->GetTransitionType(0), c.coincides ? qxSTTConstraint : qxSTTFree);
    }
}

TEST_F(VertexTransfer, WithoutConstraintOnlyTheTransitionAndTheBindingChange)
{
    const ISpline3DPtr oldSpline = splineIn(*w1, L"old", {{0, 0, 0}, {10, 0, 0}});
    oldSpline->SetTransitionType(1, qxSTTConstraint);
    const ISpline3DPtr newSpline = splineIn(*w1, L"new", {{0, 0, 0}, {10, 0, 0}});
    constrain(newSpline, 1, guide, true);
    newSpline->SetTransitionType(1, qxSTTFree);

    EXPECT_TRUE(SetParamsVertexes(newSpline, oldSpline));

    EXPECT_EQ(newSpline->GetTransitionType(1), qxSTTConstraint);
    EXPECT_TRUE(SameObject(newSpline->GetConstraintObject(1), guide));
    EXPECT_EQ(newSpline->GetConstraintKind(1), qxNByPBPCTangent);
    EXPECT_TRUE(newSpline->GetConstraintReverse(1));
    EXPECT_FALSE(newSpline->GetVertexParam(1)->GetAssociatedObject());
}

TEST_F(VertexTransfer, AFreeOldVertexBindsTheNewOneToNothing)
{
    // Old vertex 0 is free but constrained in its transition; vertex 1 is free altogether.
    const ISpline3DPtr oldSpline = splineIn(*w1, L"old", {{0, 0, 0}, {10, 0, 0}});
    oldSpline->SetTransitionType(0, qxSTTConstraint);
    const ISpline3DPtr newSpline = splineIn(*w1, L"new", {{0, 0, 0}, {10, 0, 0}});
    bind(newSpline, 0, anchor);
    bind(newSpline, 1, other);

    EXPECT_TRUE(SetParamsVertexes(newSpline, oldSpline));

    // The transition passes; the new vertices keep the objects they follow.
    EXPECT_EQ(newSpline->GetTransitionType(0), qxSTTConstraint);
    EXPECT_TRUE(SameObject(newSpline->GetVertexParam(0)->GetAssociatedObject(), anchor));
    EXPECT_TRUE(SameObject(newSpline->GetVertexParam(1)->GetAssociatedObject(), other));
}

TEST_F(VertexTransfer, TwoOldVerticesNearOneNewVertexApplyInOrder)
{
    const ISpline3DPtr oldSpline = splineIn(*w1, L"old", {{0, 0, 0}, {0.05, 0, 0}, {20, 0, 0}});
    oldSpline->SetTransitionType(0, qxSTTConstraint);
    const IModelObjectPtr close = mo(w1->point(L"close", {0.05, 0, 0}));
    bind(oldSpline, 0, anchor);
    bind(oldSpline, 1, close);
    const ISpline3DPtr newSpline = splineIn(*w1, L"new", {{0.02, 0, 0}, {30, 0, 0}});

    EXPECT_TRUE(SetParamsVertexes(newSpline, oldSpline));

    // The later old vertex stands: its binding and its free transition.
    EXPECT_TRUE(SameObject(newSpline->GetVertexParam(0)->GetAssociatedObject(), close));
    EXPECT_EQ(newSpline->GetTransitionType(0), qxSTTFree);
}

TEST_F(VertexTransfer, PartsPlacedDifferentlyCompareInTheNewPart)
{
    // W1 at (100, 0, 0), W2 at (0, 50, 5): the same assembly points have other local coordinates.
    const ISpline3DPtr oldSpline = splineIn(*w1, L"old", {{0, 0, 0}, {10, 0, 0}});
    oldSpline->SetTransitionType(0, qxSTTConstraint);
    oldSpline->SetTransitionType(1, qxSTTConstraint);
    const ISpline3DPtr moved = splineIn(*w2, L"moved", {{100, -50, -5}, {0, 0, 0}});
    const ISpline3DPtr sameLocal = splineIn(*w2, L"local", {{0, 0, 0}, {10, 0, 0}});

    EXPECT_TRUE(SetParamsVertexes(moved, oldSpline));
    EXPECT_TRUE(SetParamsVertexes(sameLocal, oldSpline));

    EXPECT_EQ(moved->GetTransitionType(0), qxSTTConstraint);
    EXPECT_EQ(moved->GetTransitionType(1), qxSTTFree);
    EXPECT_EQ(sameLocal->GetTransitionType(0), qxSTTFree);
    EXPECT_EQ(sameLocal->GetTransitionType(1), qxSTTFree);
}

TEST_F(VertexTransfer, AssociatedVerticesGoToTheNearestVertexOfTheHalves)
{
    const ISpline3DPtr plain = splineIn(*w1, L"plain", {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    const ISpline3DPtr half1 = splineIn(*w1, L"half1", {{0, 1, 0}, {9, 1, 0}});
    const ISpline3DPtr half2 = splineIn(*w1, L"half2", {{11, 1, 0}, {21, 1, 0}});

    // Without bindings nothing moves.
    EXPECT_TRUE(InsertAssociatedVertex(plain, half1, half2));
    EXPECT_EQ(pointOf(half1, 1), (std::array<double, 4>{9, 1, 0, 0}));
    EXPECT_EQ(pointOf(half2, 0), (std::array<double, 4>{11, 1, 0, 0}));

    // The middle vertex of the old spline, bound and with a radius, lies as far from both halves.
    const ISpline3DPtr bound = splineIn(*w1, L"bound", {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    ICurveVertexParamPtr middle = bound->GetVertexParam(1);
    middle->SetPoint(10, 0, 0, 2.5);
    middle->SetAssociatedObject(other);
    middle->Commit();
    EXPECT_TRUE(InsertAssociatedVertex(bound, half1, half2));

    EXPECT_EQ(pointOf(half1, 1), (std::array<double, 4>{10, 0, 0, 2.5}));
    EXPECT_TRUE(SameObject(half1->GetVertexParam(1)->GetAssociatedObject(), other));
    EXPECT_EQ(pointOf(half2, 0), (std::array<double, 4>{11, 1, 0, 0}));
    EXPECT_FALSE(half2->GetVertexParam(0)->GetAssociatedObject());
}

} // namespace
