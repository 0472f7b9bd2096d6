// What the stand-in host's report tells of the curves of harness parts: the curves a step added,
// changed or removed, with their vertex count, end points in the assembly and hidden state, and the
// route contours and tubes it added or removed.
#include "support/hostfixture.h"
#include "host/runner/harnesscurves.h"

#include "host/document.h"
#include "qxapi/document.h"
#include "qxapi/geometry.h"
#include "qxapi/model.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qxhost;
using namespace qxapi;

namespace {

class HarnessCurvesReport : public HostTest {};

HarnessCurvesSnapshot harnessCurvesOf(Document& doc, const QString& fileName = "report.qxa")
{
    HarnessCurvesSnapshot s;
    snapshotHarnessCurves(doc, fileName, s);
    return s;
}

TEST_F(HarnessCurvesReport, AddedChangedAndRemovedCurvesAreToldWithTheirEndsInTheAssembly)
{
    PartBuilder top = scene().assembly("report.qxa");
    PartBuilder w1 = top.harnessPart(L"Жгут", L"W1");
    w1.origin(100, 0, -0.01);
    const IModelObjectPtr route = mo(w1.spline(L"Трасса 3", {{0, 0, 0}, {10, 0, 0}, {20, 5, 0}}));
    const IModelObjectPtr sketch = mo(w1.polyline(L"Эскиз", {{0, 20, 0}, {10, 20, 0}, {10, 30, 0}, {20, 30, 0}}));
    const IModelObjectPtr moved = mo(w1.spline(L"Трасса 4", {{0, 0, 5}, {5, 0, 5}}));
    const Ref<ModelObj> fifth = w1.spline(L"Трасса 5", {{0, 0, 9}, {5, 0, 9}});
    const IModelObjectPtr contour = mo(w1.route(L"Трасса_1", {fifth}, L"1"));
    const IModelObjectPtr tube = mo(w1.tube(L"Трубка_1", w1.route(L"Трасса_2", {fifth}, L"2"), 3));
    // Curves of other parts are no harness's.
    top.child(L"Блок").spline(L"Чужая", {{0, 0, 0}, {1, 0, 0}});
    Document& doc = top.document();
    const HarnessCurvesSnapshot before = harnessCurvesOf(doc);
    EXPECT_EQ(describeHarnessCurveChanges(before, before), QStringList());

    route->SetName(L"Deleted");
    route->SetHidden(true);
    const ISpline3DPtr s(moved);
    double x = 0, y = 0, z = 0, r = 0;
    s->GetVertexParam(1)->GetPoint(x, y, z, r);
    s->GetVertexParam(1)->SetPoint(x, 40, z, r);
    s->GetVertexParam(1)->Commit();
    moved->Update();
    top.document().DeleteObjects({IQuorixAPIObjectPtr(sketch), IQuorixAPIObjectPtr(tube)});
    // Hiding a contour is not told: processes hide and show them as they go.
    contour->SetHidden(true);
    w1.route(L"Трасса_3", {fifth}, L"3");
    w1.spline(L"Эскиз_1", {{0, 20, 0}, {10, 20, 0}});
    w1.spline(L"", {{0, 20, 1}, {10, 20, 1}});
    world().noteEdit();

    EXPECT_EQ(describeHarnessCurveChanges(before, harnessCurvesOf(doc)),
              (QStringList{"curve changed in W1: Трасса 3 (now Deleted), spline of 3 vertices from (100.0, 0.0, 0.0) to "
                           "(120.0, 5.0, 0.0), hidden",
                           "curve changed in W1: Трасса 4, spline of 2 vertices from (100.0, 0.0, 5.0) to (105.0, 40.0, 5.0)",
                           "route contour added to W1: Трасса_3",
                           "curve added to W1: Эскиз_1, spline of 2 vertices from (100.0, 20.0, 0.0) to (110.0, 20.0, 0.0)",
                           "curve added to W1: (unnamed), spline of 2 vertices from (100.0, 20.0, 1.0) to (110.0, 20.0, 1.0)",
                           "curve removed from W1: Эскиз, polyline of 4 vertices from (100.0, 20.0, 0.0) to (120.0, 30.0, 0.0)",
                           "tube removed from W1: Трубка_1"}));
}

TEST_F(HarnessCurvesReport, OnlyDocumentsOpenBeforeAndAfterAreToldAndTheModelIsOnlyRead)
{
    PartBuilder top = scene().assembly("report.qxa");
    PartBuilder w2 = top.harnessPart(L"Жгут", L"W2");
    w2.spline(L"Трасса 1", {{0, 0, 0}, {5, 0, 0}});
    // A document opened by the step, or under another name, tells nothing.
    HarnessCurvesSnapshot before;
    snapshotHarnessCurves(top.document(), "other.qxa", before);
    const HarnessCurvesSnapshot after = harnessCurvesOf(top.document());
    EXPECT_EQ(describeHarnessCurveChanges(HarnessCurvesSnapshot(), after), QStringList());
    EXPECT_EQ(describeHarnessCurveChanges(before, after), QStringList());
    // A harness placed by the step tells its curves as added.
    HarnessCurvesSnapshot withoutHarness = harnessCurvesOf(top.document());
    withoutHarness.documents["report.qxa"].remove("W2");
    EXPECT_EQ(describeHarnessCurveChanges(withoutHarness, after),
              QStringList{"curve added to W2: Трасса 1, spline of 2 vertices from (0.0, 0.0, 0.0) to (5.0, 0.0, 0.0)"});

    // A scene's short form of free points is read as it is, not rewritten into vertex entries.
    Definition* harness = top.document().definitionAt(w2.path());
    ASSERT_NE(harness, nullptr);
    ObjectData& shortForm = harness->objects.back();
    shortForm.extra = QJsonObject{{"points", QJsonArray{QJsonArray{1, 2, 3}, QJsonArray{4, 5, 6}, QJsonArray{7, 8, 9}}}};
    const HarnessCurvesSnapshot read = harnessCurvesOf(top.document());
    EXPECT_EQ(describeHarnessCurveChanges(after, read),
              QStringList{"curve changed in W2: Трасса 1, spline of 3 vertices from (1.0, 2.0, 3.0) to (7.0, 8.0, 9.0)"});
    EXPECT_FALSE(shortForm.extra.contains("vertices"));
}

} // namespace
