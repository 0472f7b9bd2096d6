// The connectors of an unfolding: found on the route ends, freed, mated to the branch ends, and
// given one position leader each.
#include "unfoldingfixture.h"

#include "documents/UnfoldingFinishing.h"

#include "host/mates.h"
#include "host/world.h"

using namespace qxapi;
using qxhost::PartBuilder;
using qxhost::Ref;
using qxhost::ModelObj;

namespace {

// An unfolding as the connector phase finds it: the route splines in the top part (S1 from the
// origin to (100, 0, 0), S2 on to (100, 50, 0)), one branch part per spline holding its polyline,
// and the connectors a case adds.
class UnfoldingConnectors : public UnfoldingFixture {
protected:
    struct Placed {
        IModelObjectPtr object;
        IPartPtr part;
    };

    void SetUp() override
    {
        UnfoldingFixture::SetUp();
        fresh();
    }
    // A new unfolding document for the next case.
    void fresh()
    {
        unfolding = UnfoldingAssembly();
        PartBuilder top = scene().assembly(QStringLiteral("U%1.qxa").arg(++made), L"Развертка");
        unfoldingDoc = &top.document();
        s1 = top.spline(L"S1", {{0, 0, 0}, {100, 0, 0}});
        s2 = top.spline(L"S2", {{100, 0, 0}, {100, 50, 0}});
        top.child(L"S1").polyline(L"S1", {{0, 0, 0}, {100, 0, 0}});
        top.child(L"S2").polyline(L"S2", {{0, 0, 0}, {50, 0, 0}});
    }
    void TearDown() override
    {
        unfolding = UnfoldingAssembly();
        s1 = {};
        s2 = {};
        unfoldingDoc.reset();
        UnfoldingFixture::TearDown();
    }
    PartBuilder top() { return PartBuilder(*unfoldingDoc, {}); }
    // A marked connector at the origin of the top part (its points are given in top coordinates).
    PartBuilder connector(const std::wstring& name, const std::wstring& designation)
    {
        PartBuilder c = top().child(name);
        if (!designation.empty())
            c.designate(designation);
        return c;
    }
    IModelObjectPtr vertexOf(const Ref<ModelObj>& point) const
    {
        return IFeaturePtr(mo(point))->GetObjects({qx3d_vertex}).front();
    }
    IPartPtr part(const std::wstring& name) const { return unfolding.partTop->GetParts()->FindByName(name); }

    // Runs the phase over one route: both splines, or S1 alone.
    void place(bool twoSegments, bool placeholder = false)
    {
        unfolding = OpenUnfoldingAssembly(IQuorixDocument3DPtr(static_cast<IQuorixDocument3D*>(unfoldingDoc.get())));
        Ref<ModelObj> route = twoSegments ? top().route(L"R", {s1, s2}, L"1") : top().route(L"R", {s1}, L"1");
        const Walk walk = placeholder  ? PlaceholderWalk()
                          : twoSegments ? Walk{{0, 0}, {1, 0}, {1, 1}}
                                        : Walk{{0, 0}, {0, 1}};
        PlaceUnfoldingConnectors(&unfolding, {mo(route)}, {walk});
    }
    std::vector<IMateConstraint3DPtr> mates() const
    {
        std::vector<IMateConstraint3DPtr> out;
        const IMateConstraints3DPtr all = unfolding.docCord->GetMateConstraints();
        for (int i = 0; i < all->GetCount(); ++i)
            out.push_back(all->GetItem(i));
        return out;
    }
    // The points the coincidence mates join the branch vertices to, as the parts that own them.
    std::vector<IModelObjectPtr> joined() const
    {
        std::vector<IModelObjectPtr> out;
        for (const IMateConstraint3DPtr& m : mates())
            if (m->GetType() == mc_Coincidence)
                out.push_back(m->GetSecondObject());
        return out;
    }
    QStringList leaders() const
    {
        QStringList out;
        const ILeaders3DPtr all = ISymbols3DContainerPtr(unfolding.partTop)->GetLeaders();
        for (int i = 0; i < all->GetCount(); ++i)
            out << QString::fromStdWString(IModelObjectPtr(all->GetItem(i))->GetName());
        return out;
    }

    int made = 0;
    qxhost::Ref<qxhost::Document> unfoldingDoc;
    UnfoldingAssembly unfolding;
    Ref<ModelObj> s1, s2;
};

} // namespace

TEST_F(UnfoldingConnectors, PointsAreMatchedAtTheRouteEnds)
{
    struct Case {
        const char* what;
        std::array<double, 3> offset;
        bool found;
    };
    for (const Case& c : {Case{"0.09 off in each coordinate", {0.09, -0.09, 0.09}, true},
                          Case{"0.1 off in x", {0.1, 0, 0}, false},
                          Case{"0.1 off in z", {0, 0, -0.1}, false}}) {
        SCOPED_TRACE(c.what);
        fresh();
        PartBuilder xs1 = connector(L"Разъем", L"XS1");
        Ref<ModelObj> point = xs1.pointPin(L"p", qx3d_conjunctivePoint, c.offset);
        place(true);
        if (c.found) {
            ASSERT_EQ(joined().size(), 1u);
            EXPECT_TRUE(SameObject(joined().front(), vertexOf(point)));
            const IMateConstraint3DPtr coincidence = mates()[0];
            // The branch's first vertex at the start end; the parallel mate follows with the point's edge.
            EXPECT_TRUE(SameObject(coincidence->GetFirstObject(), IPolyLinePtr(part(L"S1")->FindObjectByName(L"S1", qx3d_polyline, true, false))->GetVertexParam(0)->GetVertexObject()));
            ASSERT_EQ(mates().size(), 2u);
            EXPECT_EQ(mates()[1]->GetType(), mc_Parallel);
            EXPECT_EQ(dynamic_cast<qxhost::MateObj&>(*mates()[1].get()).data("test")->alignment, qxMCAlignmentCooriented);
            EXPECT_FALSE(part(L"Разъем")->IsFixed());
            EXPECT_TRUE(part(L"S1")->IsFixed());
            EXPECT_EQ(leaders(), QStringList{"XS1"});
        } else {
            EXPECT_TRUE(mates().empty());
            EXPECT_TRUE(leaders().isEmpty());
        }
    }
}

TEST_F(UnfoldingConnectors, TheSearchOrderDecidesWhichPointIsTaken)
{
    // A conjunctive point is taken before a control point of the same connector.
    PartBuilder a = connector(L"A", L"XS1");
    Ref<ModelObj> control = a.pointPin(L"c", qx3d_controlPoint, {0, 0, 0});
    Ref<ModelObj> conjunctive = a.pointPin(L"j", qx3d_conjunctivePoint, {0, 0, 0});
    // At the far end (100, 50, 0) two connectors: on a route of several segments the later one wins.
    Ref<ModelObj> first = connector(L"B", L"XS2").pointPin(L"j", qx3d_conjunctivePoint, {100, 50, 0});
    Ref<ModelObj> later = connector(L"C", L"XS3").pointPin(L"j", qx3d_conjunctivePoint, {100, 50, 0});
    place(true);
    const std::vector<IModelObjectPtr> points = joined();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_TRUE(SameObject(points[0], vertexOf(conjunctive)));
    EXPECT_FALSE(SameObject(points[0], vertexOf(control)));
    EXPECT_TRUE(SameObject(points[1], vertexOf(later)));
    // The far end closes the route at the last vertex of S2's branch, turned the other way.
    EXPECT_EQ(dynamic_cast<qxhost::MateObj&>(*mates()[3].get()).data("test")->alignment, qxMCAlignmentOpposite);
    EXPECT_EQ(leaders(), (QStringList{"XS1", "XS3"}));
    (void)first;
}

TEST_F(UnfoldingConnectors, OneSegmentStopsAtTheFirstPartAndUnmarkedPartsPlaceNothing)
{
    // An unmarked part and a branch part (S2 gets a point) are found but place nothing.
    top().child(L"Без таблиц").pointPin(L"u", qx3d_conjunctivePoint, {0, 0, 0});
    Ref<ModelObj> first = connector(L"B", L"XS2").pointPin(L"j", qx3d_conjunctivePoint, {100, 0, 0});
    connector(L"C", L"XS3").pointPin(L"j", qx3d_conjunctivePoint, {100, 0, 0});
    place(false);
    const std::vector<IModelObjectPtr> points = joined();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_TRUE(SameObject(points[0], vertexOf(first)));
    EXPECT_EQ(leaders(), QStringList{"XS2"});
}

TEST_F(UnfoldingConnectors, ASecondPointOnTheFarEndJoinsTheBranchVertexToIt)
{
    // The end segment S1 runs inside the connector: points at both its ends. The branch polyline has
    // two vertices, so its end vertex is used and joined to the second point's vertex; the parallel
    // mate keeps the first point's edge.
    PartBuilder xs1 = connector(L"Разъем", L"XS1");
    Ref<ModelObj> onNode = xs1.pointPin(L"a", qx3d_conjunctivePoint, {0, 0, 0});
    Ref<ModelObj> inside = xs1.pointPin(L"b", qx3d_conjunctivePoint, {100, 0, 0});
    place(true);
    ASSERT_GE(mates().size(), 2u);
    const IPolyLinePtr line(part(L"S1")->FindObjectByName(L"S1", qx3d_polyline, true, false));
    EXPECT_TRUE(SameObject(mates()[0]->GetFirstObject(), line->GetVertexParam(0)->GetVertexObject()));
    EXPECT_TRUE(SameObject(mates()[0]->GetSecondObject(), vertexOf(inside)));
    EXPECT_TRUE(SameObject(mates()[1]->GetSecondObject(), IFeaturePtr(mo(onNode))->GetObjects({qx3d_edge}).front()));

    // With three vertices the branch's second vertex is joined.
    fresh();
    top().child(L"S1x").polyline(L"S1x", {{0, 0, 0}, {50, 0, 0}, {100, 0, 0}});
    PartBuilder again = connector(L"Разъем", L"XS1");
    again.pointPin(L"a", qx3d_conjunctivePoint, {0, 0, 0});
    Ref<ModelObj> second = again.pointPin(L"b", qx3d_conjunctivePoint, {100, 0, 0});
    s1->SetName(L"S1x");
    s1->Update();
    place(true);
    const IPolyLinePtr three(part(L"S1x")->FindObjectByName(L"S1x", qx3d_polyline, true, false));
    ASSERT_GE(mates().size(), 2u);
    EXPECT_TRUE(SameObject(mates()[0]->GetFirstObject(), three->GetVertexParam(1)->GetVertexObject()));
    EXPECT_TRUE(SameObject(mates()[0]->GetSecondObject(), vertexOf(second)));
}

TEST_F(UnfoldingConnectors, LeadersOncePerDesignationNoneForAnEmptyOneOrAPlaceholderWalk)
{
    // One connector at both ends of the route gets one leader; a marked part without a designation
    // gets none.
    PartBuilder xs1 = connector(L"Разъем", L"XS1");
    xs1.pointPin(L"a", qx3d_conjunctivePoint, {0, 0, 0});
    xs1.pointPin(L"b", qx3d_conjunctivePoint, {100, 50, 0});
    place(true);
    EXPECT_EQ(leaders(), QStringList{"XS1"});
    EXPECT_EQ(joined().size(), 2u);

    fresh();
    connector(L"Пустой", L"").rows({{L"other", L"1", {}}}).pointPin(L"a", qx3d_conjunctivePoint, {0, 0, 0});
    place(true);
    EXPECT_EQ(joined().size(), 1u);
    EXPECT_TRUE(leaders().isEmpty());

    fresh();
    connector(L"Разъем", L"XS1").pointPin(L"a", qx3d_conjunctivePoint, {0, 0, 0});
    place(true, true);
    EXPECT_TRUE(mates().empty());
    EXPECT_TRUE(leaders().isEmpty());
}
