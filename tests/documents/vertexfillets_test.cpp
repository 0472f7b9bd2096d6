// The fillets of an unfolding's route polylines: the stored radius at real bends, or none.
#include "unfoldingfixture.h"

#include "documents/VertexFillets.h"

using namespace qxapi;
using qxhost::PartBuilder;
using qxhost::Ref;
using qxhost::ModelObj;

namespace {

class VertexFillets : public UnfoldingFixture {
protected:
    void SetUp() override
    {
        UnfoldingFixture::SetUp();
        PartBuilder top = scene().assembly("F.qxa", L"Развертка");
        unfoldingDoc = &top.document();
        IQuorixDocumentPtr(unfoldingDoc.get())->Activate();
    }
    void TearDown() override
    {
        unfoldingDoc.reset();
        UnfoldingFixture::TearDown();
    }
    // A route polyline with its stored radius and the fillet radius each vertex has now.
    IPolyLinePtr line(const std::wstring& name, const std::vector<std::array<double, 3>>& points, const std::wstring& radius,
                      const std::vector<double>& radii = {})
    {
        PartBuilder top(*unfoldingDoc, {});
        Ref<ModelObj> l = top.polyline(name, points);
        if (!radius.empty())
            PartBuilder::rows(*l, {{L"radius", radius, {}}});
        const IPolyLinePtr poly(mo(l));
        for (std::size_t i = 0; i < radii.size(); ++i) {
            poly->GetVertexParam(int(i))->SetPoint(points[i][0], points[i][1], points[i][2], radii[i]);
            poly->GetVertexParam(int(i))->Commit();
        }
        return poly;
    }
    static std::vector<double> radiiOf(const IPolyLinePtr& poly)
    {
        std::vector<double> out;
        for (int i = 0; i < poly->GetVertexCount(); ++i) {
            double x = 0, y = 0, z = 0, r = 0;
            poly->GetVertexParam(i)->GetPoint(x, y, z, r);
            out.push_back(r);
        }
        return out;
    }
    qxhost::Ref<qxhost::Document> unfoldingDoc;
};

} // namespace

TEST_F(VertexFillets, RestoreWritesTheStoredRadiusAtRealBendsOnly)
{
    struct Case {
        const char* what;
        std::vector<std::array<double, 3>> points;
        std::wstring radius;
        std::vector<double> before;
        std::vector<double> after;
    };
    const std::vector<Case> cases{
        {"a bend", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, L"3", {}, {0, 3, 0}},
        {"a bend whose fillet is the stored one", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, L"3", {0, 3, 0}, {0, 3, 0}},
        {"a radius larger than the segments", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, L"40", {}, {0, 40, 0}},
        {"a collinear vertex keeps its fillet", {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, L"3", {0, 2, 0}, {0, 2, 0}},
        {"l1 + l2 - l3 exactly 0.1", {{0, 0, 0}, {100, 0, 0}, {99.95, 0, 0}}, L"3", {}, {0, 0, 0}},
        {"two vertices", {{0, 0, 0}, {10, 0, 0}}, L"3", {}, {0, 0}},
        {"end vertices never", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, L"3", {5, 0, 5}, {5, 3, 5}},
        {"a comma radius counts 0", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, L"2,5", {0, 7, 0}, {0, 0, 0}},
        {"no radius row counts 0", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, L"", {0, 7, 0}, {0, 0, 0}},
    };
    std::vector<IPolyLinePtr> lines;
    for (const Case& c : cases)
        lines.push_back(line(QString::fromUtf8(c.what).toStdWString(), c.points, c.radius, c.before));
    EXPECT_TRUE(SetRadiusNodes(false));
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(radiiOf(lines[i]), cases[i].after) << cases[i].what;
}

TEST_F(VertexFillets, ZeroingTakesFilletsAboveTheThresholdAway)
{
    const IPolyLinePtr poly =
        line(L"R", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {20, 10, 0}, {20, 20, 0}}, L"3", {4, 0.01, 0.02, 5, 6});
    // The removal does not look at the geometry: a collinear vertex loses its fillet too.
    const IPolyLinePtr straight = line(L"S", {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, L"3", {0, 2, 0});
    EXPECT_TRUE(SetRadiusNodes(true));
    // Ends are bound again only when they follow something; these are free and keep theirs.
    EXPECT_EQ(radiiOf(poly), (std::vector<double>{4, 0.01, 0, 0, 6}));
    EXPECT_EQ(radiiOf(straight), (std::vector<double>{0, 0, 0}));
}

TEST_F(VertexFillets, RoutePolylinesStayBoundToTheirBranches)
{
    PartBuilder top(*unfoldingDoc, {});
    const IPolyLinePtr a(mo(top.child(L"A").polyline(L"A", {{0, 0, 0}, {10, 0, 0}})));
    PartBuilder b = top.child(L"B");
    b.origin(10, 0, 0);
    const IPolyLinePtr bl(mo(b.polyline(L"B", {{0, 0, 0}, {0, 10, 0}})));
    const IPolyLinePtr route = line(L"Трасса", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, L"3");
    const std::vector<IModelObjectPtr> bound{a->GetVertexParam(0)->GetVertexObject(), a->GetVertexParam(1)->GetVertexObject(),
                                             bl->GetVertexParam(1)->GetVertexObject()};
    for (int i = 0; i < 3; ++i) {
        route->GetVertexParam(i)->SetAssociatedObject(bound[std::size_t(i)]);
        route->GetVertexParam(i)->Commit();
    }
    for (const bool zero : {false, true, false}) {
        EXPECT_TRUE(SetRadiusNodes(zero));
        EXPECT_EQ(radiiOf(route), (std::vector<double>{0, zero ? 0.0 : 3.0, 0})) << zero;
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(SameObject(route->GetVertexParam(i)->GetAssociatedObject(), bound[std::size_t(i)])) << i;
    }
    // The branch moves and the route follows it.
    b.origin(20, 0, 0);
    world().noteEdit();
    double x = 0, y = 0, z = 0, r = 0;
    route->GetVertexParam(2)->GetPoint(x, y, z, r);
    EXPECT_DOUBLE_EQ(x, 20);
}
