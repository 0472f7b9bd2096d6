// Editing outside the assembly's own flow: an embedded part opened on its own as a hidden copy, and
// the user dragging a vertex of a curve, after which the route built on the curve follows.
#include "support/hostfixture.h"

#include "host/agent.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

using namespace qxapi;
using qxhost::PartBuilder;
using qxhost::Step;

namespace {

class StandinLocalEdit : public HostTest {
protected:
    static std::array<double, 4> vertex(const IModelObjectPtr& curve, int k)
    {
        std::array<double, 4> p{};
        ISpline3DPtr(curve)->GetVertexParam(k)->GetPoint(p[0], p[1], p[2], p[3]);
        return p;
    }
    int openDocuments() { return world().application().GetDocuments()->GetCount(); }
};

} // namespace

TEST_F(StandinLocalEdit, AnEmbeddedPartOpensOnItsOwnAsAHiddenCopyWithoutAPath)
{
    PartBuilder top = scene().assembly("cabinet.qxa");
    PartBuilder detail = top.child(L"Трубка", true);
    detail.spline(L"S", {{0, 0, 0}, {10, 0, 0}});
    PartBuilder group = top.child(L"Набор", false);
    EXPECT_TRUE(detail.part()->IsDetail());
    EXPECT_FALSE(group.part()->IsDetail());

    const int before = openDocuments();
    const IOpenDocumentParamPtr param = world().application().GetDocuments()->CreateOpenDocumentParam();
    param->SetInPlace(false);
    const IQuorixDocument3DPtr copy = detail.part()->BeginEdit(param);
    ASSERT_TRUE(copy);
    EXPECT_EQ(openDocuments(), before + 1);
    EXPECT_FALSE(copy->IsVisible());
    EXPECT_TRUE(copy->GetFilePath().empty());
    const IModelObjectPtr inCopy = copy->GetTopPart()->FindObjectByName(L"S", qx3d_spline, true, false);
    ASSERT_TRUE(inCopy);

    // The copy is the copy's own: an edit there leaves the assembly's part as it was.
    copy->DeleteObjects({IQuorixAPIObjectPtr(inCopy)});
    EXPECT_FALSE(copy->GetTopPart()->FindObjectByName(L"S", qx3d_spline, true, false));
    EXPECT_TRUE(detail.part()->FindObjectByName(L"S", qx3d_spline, true, false));

    const QString saved = QDir(world().documentsDir()).filePath("copy.qxp");
    ASSERT_TRUE(copy->SaveAs(saved.toStdWString()));
    EXPECT_TRUE(QFileInfo::exists(saved));
    EXPECT_EQ(QFileInfo(QString::fromStdWString(copy->GetFilePath())).absoluteFilePath(), QFileInfo(saved).absoluteFilePath());
    EXPECT_TRUE(copy->Close(qxCloseDiscard));
    EXPECT_EQ(openDocuments(), before);
    EXPECT_TRUE(detail.part()->FindObjectByName(L"S", qx3d_spline, true, false));
    EXPECT_TRUE(detail.part()->GetSourceFileName().empty());
}

TEST_F(StandinLocalEdit, TheUserDragsACurveVertexAndWhatIsBuiltOnItFollows)
{
    PartBuilder top = scene().assembly("loom.qxa");
    PartBuilder harness = top.harnessPart(L"Жгут", L"W9");
    const qxhost::Ref<qxhost::ModelObj> leg = harness.spline(L"Отвод 1", {{200, 0, 0}, {350, 0, 0}});
    const qxhost::Ref<qxhost::ModelObj> route = harness.route(L"Трасса", {leg}, L"1");
    ISpline3DPtr(mo(leg))->GetVertexParam(1)->SetPoint(350, 0, 0, 2);
    mo(leg)->Update();
    world().noteEdit();
    ASSERT_NEAR(mo(route)->GetMathCurve()->GetLength(qxLUnMM), 150, 1e-6);

    world().clearCalls();
    EXPECT_TRUE(world().agent().play(Step::moveVertex(mo(leg), 1, 380, 5, 0)));
    EXPECT_EQ(vertex(mo(leg), 1), (std::array<double, 4>{380, 5, 0, 2}));
    EXPECT_EQ(vertex(mo(leg), 0), (std::array<double, 4>{200, 0, 0, 0}));
    EXPECT_NEAR(mo(leg)->GetMathCurve()->GetLength(qxLUnMM), std::hypot(180, 5), 1e-6);
    EXPECT_NEAR(mo(route)->GetMathCurve()->GetLength(qxLUnMM), std::hypot(180, 5), 1e-6);
    ASSERT_EQ(world().calls("MoveVertex").size(), 1u);
    EXPECT_EQ(world().calls("MoveVertex")[0].object, "User");

    // A vertex the curve does not have, or a curve no open document holds, fails the step and
    // changes nothing.
    const qxhost::Ref<qxhost::Document> other = &scene().assembly("other.qxa").document();
    const qxhost::Ref<qxhost::ModelObj> gone = PartBuilder(*other, {}).spline(L"Прочь", {{0, 0, 0}, {1, 0, 0}});
    IQuorixDocumentPtr(static_cast<IQuorixDocument3D*>(other.get()))->Close(qxCloseDiscard);
    struct Case {
        IModelObjectPtr curve;
        int k;
    };
    for (const Case& c : {Case{mo(leg), 2}, Case{mo(leg), -1}, Case{mo(gone), 0}}) {
        SCOPED_TRACE(c.k);
        EXPECT_FALSE(world().agent().play(Step::moveVertex(c.curve, c.k, 0, 0, 0)));
        EXPECT_EQ(world().agent().takeFailures().size(), 1u);
    }
    EXPECT_EQ(vertex(mo(leg), 1), (std::array<double, 4>{380, 5, 0, 2}));
    EXPECT_EQ(world().calls("MoveVertex").size(), 1u);

    // What the drag rebuilds is the host's own work: a host refusing the library's every write
    // still lets the route follow the curve.
    world().writes().refuseFrom(1);
    EXPECT_TRUE(world().agent().play(Step::moveVertex(mo(leg), 1, 390, 5, 0)));
    world().writes().disarm();
    EXPECT_NEAR(mo(route)->GetMathCurve()->GetLength(qxLUnMM), std::hypot(190, 5), 1e-6);
}
