// The component positioner: a part turned about an axis of the top part, by the right-hand rule.
#include "support/hostfixture.h"

#include <cmath>
#include <numbers>

using namespace qxhost;

namespace {

class StandinPositioner : public HostTest {
protected:
    // A polyline vertex of the part, in top-part coordinates.
    static std::array<double, 3> inTop(const PartBuilder& top, const PartBuilder& part, const Ref<ModelObj>& line, int index)
    {
        double x = 0, y = 0, z = 0, r = 0;
        qxapi::IPolyLinePtr(mo(line))->GetVertexParam(index)->GetPoint(x, y, z, r);
        top.part()->ConvertPoint(x, y, z, part.part());
        return {x, y, z};
    }
    static qxapi::IQuorixDocument3DPtr doc3d(PartBuilder& top)
    {
        return qxapi::IQuorixDocument3DPtr(static_cast<qxapi::IQuorixDocument3D*>(&top.document()));
    }
};

} // namespace

TEST_F(StandinPositioner, TurnsOnlyTheGivenPartAboutTheAxisAndRecordsIt)
{
    PartBuilder top = scene().assembly("p.qxa");
    PartBuilder arm = top.child(L"Рука").origin(100, 0, 0);
    const Ref<ModelObj> armLine = arm.polyline(L"Ось", {{0, 0, 0}, {50, 0, 0}});
    PartBuilder other = top.child(L"Другая").origin(100, 0, 0);
    const Ref<ModelObj> otherLine = other.polyline(L"Ось", {{0, 0, 0}, {50, 0, 0}});
    auto mate = doc3d(top)->GetMateConstraints()->AddMate(qxapi::mc_Coincidence);
    mate->SetFirstObject(qxapi::IPolyLinePtr(mo(armLine))->GetVertexParam(0)->GetVertexObject());
    mate->SetSecondObject(qxapi::IPolyLinePtr(mo(otherLine))->GetVertexParam(0)->GetVertexObject());

    struct Case {
        double radians;
        std::array<double, 3> far;
    };
    // Quarter turns add up; the far end sweeps x → −z → −x about +Y.
    const Case cases[] = {{std::numbers::pi / 2, {100, 0, -50}}, {std::numbers::pi / 2, {50, 0, 0}}, {-std::numbers::pi, {150, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radians);
        const qxapi::IComponentPositionerPtr positioner = doc3d(top)->GetComponentPositioner();
        ASSERT_TRUE(positioner);
        positioner->SetAxis(100, 0, 0, 100, 10, 0);
        positioner->SetPart(arm.part(), qxapi::pnRotate);
        positioner->Rotate(c.radians);
        positioner->Finish();
        const auto pivot = inTop(top, arm, armLine, 0);
        const auto far = inTop(top, arm, armLine, 1);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(pivot[std::size_t(i)], (std::array<double, 3>{100, 0, 0})[std::size_t(i)], 1e-9);
            EXPECT_NEAR(far[std::size_t(i)], c.far[std::size_t(i)], 1e-9);
        }
        // The mated part is not carried along.
        EXPECT_NEAR(inTop(top, other, otherLine, 1)[0], 150, 1e-9);
    }
    const std::vector<CallRecord> turns = world().calls("Rotate");
    ASSERT_EQ(turns.size(), 3u);
    EXPECT_EQ(turns[0].object, "Positioner");
    EXPECT_EQ(QString::fromStdWString(turns[0].arguments).toDouble(), std::numbers::pi / 2);
    EXPECT_EQ(world().calls("Finish").size(), 3u);
}

TEST_F(StandinPositioner, AMoveOrNoPartOrNoAxisChangesNothing)
{
    PartBuilder top = scene().assembly("p.qxa");
    PartBuilder arm = top.child(L"Рука").origin(100, 0, 0);
    const Ref<ModelObj> line = arm.polyline(L"Ось", {{0, 0, 0}, {50, 0, 0}});
    const auto before = inTop(top, arm, line, 1);
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        const qxapi::IComponentPositionerPtr positioner = doc3d(top)->GetComponentPositioner();
        if (variant != 2)
            positioner->SetAxis(100, 0, 0, 100, 10, 0);
        if (variant != 1)
            positioner->SetPart(arm.part(), variant == 0 ? qxapi::pnMove : qxapi::pnRotate);
        positioner->Rotate(1.0);
        positioner->Finish();
        EXPECT_EQ(inTop(top, arm, line, 1), before);
    }
}
