#include "frame/partsearch.h"
#include "support/qtprinters.h"

#include "support/libraryfixture.h"

using namespace qxhost;

namespace {

// top: 0 block A with connectors X1, X2; 1 subassembly with block B (connector X1) and a nested
// block N inside B; 2 excluded subassembly with block C; 3 harness W1; 4 block a1; 5 harness W2.
class PartSearch : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        PartBuilder top = scene().assembly("a.qxa");
        PartBuilder a = top.child(L"A").designate(L"A");
        a.child(L"X1").designate(L"A", L"X1");
        a.child(L"X2").designate(L"A", L"X2");
        PartBuilder sub = top.child(L"Sub");
        PartBuilder b = sub.child(L"B").designate(L"B");
        b.child(L"XB").designate(L"B", L"X1");
        b.child(L"N").designate(L"N");
        top.child(L"Excl").excluded().child(L"C").designate(L"C");
        top.child(L"W1").harness(L"W1");
        top.child(L"a1").designate(L"a1");
        top.child(L"W2").harness(L"W2");
    }

    static std::vector<QString> texts(const PartList& list)
    {
        std::vector<QString> out;
        for (const auto& [part, text] : list)
            out.push_back(text);
        return out;
    }
    static std::vector<std::wstring> names(const PartList& list)
    {
        std::vector<std::wstring> out;
        for (const auto& [part, text] : list)
            out.push_back(part ? part->GetName() : L"(none)");
        return out;
    }
    qxapi::IPartPtr top()
    {
        return qxapi::IQuorixDocument3DPtr(world().application().GetActiveDocument())->GetTopPart();
    }
};

} // namespace

TEST_F(PartSearch, EveryBlockDepthFirstInChildOrder)
{
    const PartList blocks = FindParts({}, "", "", false);
    EXPECT_EQ(texts(blocks), (std::vector<QString>{"A", "B", "N", "a1"}));
    EXPECT_EQ(texts(FindPartsKey({}, "", "", false)), (std::vector<QString>{"0#", "1#0#", "1#0#1#", "4#"}));
}

TEST_F(PartSearch, ConnectorsOfABlockAndOneConnector)
{
    const PartList a = FindParts({}, "A", "", false);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].first->GetName(), L"A");
    EXPECT_EQ(texts(FindParts(a[0].first, "A", "", true)), (std::vector<QString>{"X1", "X2"}));
    const PartList x2 = FindParts({}, "A", "X2", false);
    EXPECT_EQ(names(x2), std::vector<std::wstring>{L"X2"});
    EXPECT_EQ(texts(FindPartsKey({}, "A", "X2", false)), std::vector<QString>{"0#1#"});
    // The connector X1 of block B, not of block A.
    EXPECT_EQ(names(FindParts({}, "B", "X1", false)), std::vector<std::wstring>{L"XB"});
}

TEST_F(PartSearch, ComparisonsAreCaseSensitiveAndExcludedPartsHideTheirContents)
{
    EXPECT_EQ(names(FindParts({}, "A1", "", false)), std::vector<std::wstring>{});
    EXPECT_EQ(names(FindParts({}, "a1", "", false)), std::vector<std::wstring>{L"a1"});
    EXPECT_TRUE(FindParts({}, "C", "", false).empty());
}

TEST_F(PartSearch, BlockPlacedTwiceAtOneLevelIsFoundOnceInTwoSubassembliesTwice)
{
    PartBuilder top = scene().assembly("b.qxa");
    top.child(L"S1").child(L"D1").designate(L"D1");
    top.child(L"S2").child(L"D1").designate(L"D1");
    top.child(L"D1").designate(L"D1");
    top.child(L"D1").designate(L"D1");
    EXPECT_EQ(texts(FindPartsKey({}, "D1", "", false)), (std::vector<QString>{"0#0#", "1#0#", "2#"}));
}

TEST_F(PartSearch, RulesTwoAndFourBothAppendForOneConnector)
{
    EXPECT_EQ(texts(FindParts({}, "A", "X1", true)), (std::vector<QString>{"X1", "X1"}));
}

TEST_F(PartSearch, NoRootGivesNothing)
{
    world().app().closeAll();
    EXPECT_TRUE(FindParts({}, "", "", false).empty());
    EXPECT_TRUE(FindPartsKey({}, "", "", false).empty());
    EXPECT_FALSE(GetPartForKey({}, "0#"));
}

TEST_F(PartSearch, PathKeysLeadBackToTheirParts)
{
    for (const auto& [part, key] : FindPartsKey({}, "", "", false))
        EXPECT_TRUE(qxapi::SameObject(GetPartForKey({}, key), part)) << key.toStdString();
    EXPECT_EQ(GetPartForKey({}, "1#0#")->GetName(), L"B");
    // A piece that is not a number counts as 0; pieces past a part without children are skipped.
    EXPECT_EQ(GetPartForKey({}, "1#x#")->GetName(), L"B");
    EXPECT_EQ(GetPartForKey({}, "0#0#5#7#")->GetName(), L"X1");
    EXPECT_EQ(GetPartForKey({}, "2#")->GetName(), L"Excl");
    // A position that leads nowhere: empty, and the next piece is read at the same level.
    EXPECT_FALSE(GetPartForKey({}, "9#"));
    EXPECT_EQ(GetPartForKey({}, "9#3#")->GetName(), L"W1");
}

TEST_F(PartSearch, HarnessesAmongTheTopPartsChildren)
{
    int index = 7;
    EXPECT_EQ(texts(GetCords("", &index)), (std::vector<QString>{"W1", "W2"}));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(names(GetCords("W2", &index)), std::vector<std::wstring>{L"W2"});
    EXPECT_EQ(index, 5);
    const PartList none = GetCords("W9", &index);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_TRUE(qxapi::SameObject(none[0].first, top()));
    EXPECT_EQ(none[0].second, QString());
    EXPECT_EQ(index, -1);
}

TEST_F(PartSearch, ExcludedHarnessIsPassedOverButCounted)
{
    PartBuilder top = scene().assembly("c.qxa");
    top.child(L"W0").harness(L"W0").excluded();
    top.child(L"W1").harness(L"W1");
    int index = 0;
    EXPECT_EQ(texts(GetCords("", &index)), std::vector<QString>{"W1"});
    EXPECT_EQ(names(GetCords("W0", &index)), std::vector<std::wstring>{L"c"});
    EXPECT_EQ(texts(GetCords("W1", &index)), std::vector<QString>{"W1"});
    EXPECT_EQ(index, 1);
}

TEST_F(PartSearch, ObjectsByAttributeNeedTheRowAndANonEmptyValue)
{
    PartBuilder w = scene().assembly("d.qxa").child(L"W1");
    auto contour = [&](std::vector<Row> rows0, std::vector<Row> rows1 = {}) {
        Ref<ModelObj> o = w.object(qxapi::qx3d_Contour3D, L"");
        PartBuilder::rows(*o, rows0, 0);
        if (!rows1.empty())
            PartBuilder::rows(*o, rows1, 1);
        return o;
    };
    contour({{L"trassa_id", L"1", L""}});
    contour({{L"trassa_id", L"", L""}});
    contour({{L"other", L"2", L""}});
    contour({{L"trassa_id", L"2", L""}}, {{L"trassa_id", L"2", L""}});
    w.object(qxapi::qx3d_spline, L"").get();

    auto found = [&](QStringList values) {
        std::vector<QString> out;
        for (const auto& [object, value] : GetObjectsByAttributes(w.part(), qxapi::qx3d_Contour3D, "trassa_id", values))
            out.push_back(value);
        return out;
    };
    EXPECT_EQ(found({"1"}), std::vector<QString>{"1"});
    // One entry per matching table; an empty value matches nothing.
    EXPECT_EQ(found({"2", ""}), (std::vector<QString>{"2", "2"}));
    EXPECT_TRUE(found({""}).empty());
    EXPECT_TRUE(found({}).empty());
}
