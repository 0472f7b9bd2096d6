// The fixed flag of an occurrence and the rebuild of one part.
#include "support/hostfixture.h"

#include <QJsonArray>

using namespace qxhost;

namespace {

class StandinFixed : public HostTest {
protected:
    static double length(const Ref<ModelObj>& curve) { return mo(curve)->GetMathCurve()->GetLength(qxapi::qxLUnMM); }
};

TEST_F(StandinFixed, TheFlagIsLoggedAndReadBackAfterReopenAlsoInsideALinkedComponent)
{
    const QString sub = scene().file("sub.qxa", L"Подсборка", [](PartBuilder& p) { p.child(L"X"); });
    PartBuilder top = scene().assembly("a.qxa");
    PartBuilder block = top.child(L"A1");
    PartBuilder linked = top.insert(sub);
    const qxapi::IPartPtr inner = linked.part()->GetParts()->GetItem(0);
    const std::wstring path = top.document().path();

    EXPECT_FALSE(block.part()->IsFixed());
    // The top part is the ground of its document; setting it changes nothing.
    EXPECT_TRUE(top.part()->IsFixed());
    top.part()->SetFixed(false);
    EXPECT_TRUE(top.part()->IsFixed());
    block.part()->SetFixed(true);
    inner->SetFixed(true);
    EXPECT_TRUE(block.part()->IsFixed());
    EXPECT_TRUE(inner->IsFixed());
    std::vector<std::wstring> logged;
    for (const CallRecord& c : world().calls("SetFixed"))
        logged.push_back(c.arguments);
    EXPECT_EQ(logged, (std::vector<std::wstring>{L" 0", L"0# 1", L"1#0# 1"}));

    ASSERT_TRUE(top.document().Save());
    ASSERT_TRUE(top.document().Close(qxapi::qxCloseDiscard));
    Ref<Document> doc = world().openDocument(path);
    const qxapi::IPartsPtr children = doc->GetTopPart()->GetParts();
    EXPECT_TRUE(children->GetItem(0)->IsFixed());
    EXPECT_FALSE(children->GetItem(1)->IsFixed());
    EXPECT_TRUE(children->GetItem(1)->GetParts()->GetItem(0)->IsFixed());
}

TEST_F(StandinFixed, ARebuildOfOnePartRebuildsItsCurvesAndNoOthersAndIsLogged)
{
    PartBuilder top = scene().assembly("a.qxa");
    auto curve = [](PartBuilder part, Ref<ModelObj>* start) {
        *start = part.point(L"p", {0, 0, 0});
        return part.splineBetween(L"s", mo(*start), mo(part.point(L"q", {10, 0, 0})));
    };
    Ref<ModelObj> startA, startB;
    PartBuilder a = top.child(L"A");
    PartBuilder b = top.child(L"B");
    Ref<ModelObj> inA = curve(a, &startA);
    Ref<ModelObj> inB = curve(b, &startB);
    ASSERT_NEAR(length(inA), 10.0, 1e-9);
    ASSERT_NEAR(length(inB), 10.0, 1e-9);
    // Both start points move without the curves hearing of it.
    for (const Ref<ModelObj>& start : {startA, startB})
        start->data("test")->extra.insert("point", QJsonArray{0, 0, 10});

    a.part()->Rebuild(true);
    EXPECT_NEAR(length(inA), std::sqrt(200.0), 1e-9);
    EXPECT_NEAR(length(inB), 10.0, 1e-9);
    const auto rebuilt = world().calls("Rebuild");
    ASSERT_EQ(rebuilt.size(), 1u);
    EXPECT_EQ(rebuilt[0].arguments, L"0# 1");
    EXPECT_EQ(top.document().rebuilds, 0);
}

} // namespace
