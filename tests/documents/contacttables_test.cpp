// The contact tables of an unfolding's connectors and the labels of connection ends that lead out of
// the harness.
#include "unfoldingfixture.h"

#include "documents/UnfoldingFinishing.h"

using namespace qxapi;
using qxhost::PartBuilder;

namespace {

class ContactTables : public UnfoldingFixture {
protected:
    void SetUp() override
    {
        UnfoldingFixture::SetUp();
        PartBuilder top = scene().assembly("C.qxa", L"Развертка");
        unfoldingDoc = &top.document();
        IQuorixDocumentPtr(unfoldingDoc.get())->Activate();
        // Parts: XS1 off the line (y 5) with a box 6 × 4 × 8, an undesignated one, XS2 without
        // contacts, XS3 and A9 without an axis.
        top.child(L"Разъем 1").designate(L"XS1").origin(10, 5, 2).bodyBox({-3, -2, -4}, {3, 2, 4});
        top.child(L"Деталь");
        top.child(L"Разъем 2").designate(L"XS2");
        top.child(L"Разъем 3").designate(L"XS3").origin(50, 0, 0).bodyBox({0, 0, 0}, {1, 1, 1});
        top.child(L"Без оси").designate(L"A9").withoutAxisOZ().bodyBox({0, 0, 0}, {1, 1, 1});
        qxhost::Scene::storage(*unfoldingDoc, L"ContactXS1", {L"XS1#1#A#K1#2#", L"XS1#2#B##0#"});
        qxhost::Scene::storage(*unfoldingDoc, L"ContactXS3", {L"XS3#1##K1#2#", L"XS3#2#C#K2"});
        qxhost::Scene::storage(*unfoldingDoc, L"ContactA9", {L"A9#1#A#K1#2#"});
        // Two route polylines.
        top.polyline(L"Трасса 1", {{0, 7, 0}, {40, 7, 0}});
        top.polyline(L"Трасса 2", {{0, 0, 0}, {40, 0, 3}});
    }
    void TearDown() override
    {
        unfoldingDoc.reset();
        UnfoldingFixture::TearDown();
    }
    IPartPtr partTop() const { return PartBuilder(*unfoldingDoc, {}).part(); }
    // The route polylines, one per route in order.
    std::vector<IModelObjectPtr> routeLines() const { return partTop()->GetModelContainer()->GetObjects(qx3d_polyline); }

    struct Leader {
        QString name;
        QString text;
        std::array<double, 3> a{}, p1{}, p2{};
        QString on;
        bool operator==(const Leader& o) const { return name == o.name && text == o.text && a == o.a && p1 == o.p1 && p2 == o.p2; }
    };
    std::vector<Leader> leaders() const
    {
        std::vector<Leader> out;
        const ILeaders3DPtr all = ISymbols3DContainerPtr(partTop())->GetLeaders();
        for (int i = 0; i < all->GetCount(); ++i) {
            const IBaseLeader3DPtr l = all->GetItem(i);
            Leader x;
            x.name = QString::fromStdWString(IModelObjectPtr(l)->GetName());
            x.text = QString::fromStdWString(ILeaderPtr(l)->GetText()->GetString());
            const IModelObjectPtr on = IBranchs3DPtr(l)->GetBranch(0, x.a[0], x.a[1], x.a[2]);
            x.on = on ? QString::fromStdWString(on->GetPart()->GetName()) + "/" + QString::fromStdWString(on->GetName()) : "";
            IBranchs3DPtr(l)->GetBranchPoint(x.p1[0], x.p1[1], x.p1[2]);
            l->GetPosition(x.p2[0], x.p2[1], x.p2[2]);
            out.push_back(x);
        }
        return out;
    }
    qxhost::Ref<qxhost::Document> unfoldingDoc;
};

} // namespace

TEST_F(ContactTables, TablesOfConnectorsAndLabelsOfOpenEnds)
{
    const std::vector<QString> paramsParts{"XS1", "", "XS2", "XS3", "A9"};
    const std::vector<QString> paramsCord{
        // From A1 (no part carries it) to XS1: a label at the start only.
        "3##0#A1:3#XS1:2#K5#1#10",
        // No chain: no label even though neither end has a part.
        "3##0#Q1:1#Q2:1##2#10",
    };
    EXPECT_TRUE(CreateContactTables(partTop(), paramsParts, paramsCord, routeLines()));
    const std::vector<Leader> expected{
        // The corner at the origin moved by the box's x and z sizes, at y 0; the text 40 beyond.
        {"XS1_табл", "Конт. - Цепь\nA - K1\n", {10, 5, 2}, {16, 0, 10}, {56, 0, 50}, {}},
        // An empty contact name keeps the separator; a row of four fields is read.
        {"XS3_табл", "Конт. - Цепь\n - K1\nC - K2\n", {50, 0, 0}, {51, 0, 1}, {91, 0, 41}, {}},
        // The label keeps the y of its vertex.
        {"A1:3 K5", "A1:3 K5", {0, 7, 0}, {30, 7, 30}, {60, 7, 60}, {}},
    };
    const std::vector<Leader> made = leaders();
    EXPECT_EQ(made, expected);
    for (const Leader& l : made)
        EXPECT_TRUE(l.on.startsWith(QStringLiteral("Разъем")) || l.on.endsWith(QStringLiteral("Трасса 1"))) << l.on.toStdString();

    // A second call adds the whole set again.
    EXPECT_TRUE(CreateContactTables(partTop(), paramsParts, paramsCord, routeLines()));
    std::vector<Leader> twice = expected;
    twice.insert(twice.end(), expected.begin(), expected.end());
    EXPECT_EQ(leaders(), twice);
}

TEST_F(ContactTables, AnAddressWithoutColonIsLookedUpWholeAndPartsEndLabels)
{
    // XS3 is a part; "XS3" without ":" finds it, "Z7" does not; an empty end gives nothing.
    EXPECT_TRUE(CreateContactTables(partTop(), {}, {"3##0#XS3#Z7#K8#1#10", "3##0##Z8:1#K9#2#10"}, routeLines()));
    const std::vector<Leader> made = leaders();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].text, "Z7 K8");
    EXPECT_EQ(made[0].a, (std::array<double, 3>{40, 7, 0}));
    EXPECT_EQ(made[1].text, "Z8:1 K9");
    EXPECT_EQ(made[1].p2, (std::array<double, 3>{100, 0, 63}));
}

TEST_F(ContactTables, AnEndLabelStandsOnItsOwnRoutesPolylineWhenARouteBeforeItHasNone)
{
    // The first route is not drawn; the second's label goes on its own polyline, "Трасса 2".
    const std::vector<IModelObjectPtr> lines = routeLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(CreateContactTables(partTop(), {}, {"3##0#A1:3#XS1:2#K5#1#10", "3##0#Z1:1#XS1:2#K6#2#10"}, {IModelObjectPtr(), lines[1]}));
    const std::vector<Leader> made = leaders();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].text, "Z1:1 K6");
    EXPECT_EQ(made[0].a, (std::array<double, 3>{0, 0, 0}));
    EXPECT_TRUE(made[0].on.endsWith(QStringLiteral("Трасса 2"))) << made[0].on.toStdString();
}
