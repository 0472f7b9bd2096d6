// The stand-in's move of features in the model tree: recorded with the names, the container's order
// of objects left as it was.
#include "support/hostfixture.h"

#include "qxapi/document.h"
#include "qxapi/model.h"
#include "qxapi/part.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qxhost;
using namespace qxapi;

namespace {

class StandinMoveFeatures : public HostTest {};

TEST_F(StandinMoveFeatures, TheMoveIsRecordedAndTheContainerKeepsItsOrder)
{
    PartBuilder top = scene().assembly("move.qxa");
    PartBuilder w1 = top.harnessPart(L"Жгут", L"W1");
    const IModelObjectPtr old = mo(w1.spline(L"Трасса", {{0, 0, 0}, {10, 0, 0}}));
    const IModelObjectPtr a = mo(w1.spline(L"a", {{0, 0, 0}, {5, 0, 0}}));
    const IModelObjectPtr unnamed(w1.part()->GetModelContainer()->CreateObject(qx3d_spline));
    const auto order = [&] {
        std::vector<std::wstring> names;
        for (const IModelObjectPtr& o : w1.part()->GetModelContainer()->GetObjects(qx3d_spline))
            names.push_back(o->GetName());
        return names;
    };
    const std::vector<std::wstring> before = order();
    IQuorixDocument3D& doc = top.document();
    doc.MoveFeatures({a->GetFeature(), unnamed->GetFeature()}, old->GetFeature());
    // Nothing to move and nothing to move next to are recorded all the same.
    doc.MoveFeatures({}, IFeaturePtr());
    EXPECT_EQ(order(), before);
    const std::vector<CallRecord> moves = world().calls("MoveFeatures");
    ASSERT_EQ(moves.size(), 2u);
    const QString first = QString::fromStdWString(moves[0].arguments);
    EXPECT_TRUE(first.startsWith("a, object ")) << first.toStdString();
    EXPECT_TRUE(first.endsWith(" -> Трасса")) << first.toStdString();
    EXPECT_EQ(moves[1].arguments, L" -> (none)");
}

} // namespace
