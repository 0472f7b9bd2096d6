// The chain search over route curves and the shortest chain, on small stand-in networks.
#include "routing/routesearch.h"

#include "connections/splineends.h"

#include "support/libraryfixture.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

using namespace qxhost;

namespace {

using Point = std::array<double, 3>;

QStringList namesOf(const std::vector<qxapi::IModelObjectPtr>& list)
{
    QStringList out;
    for (const auto& o : list)
        out << (o ? QString::fromStdWString(o->GetName()) : QString("<null>"));
    return out;
}

// A harness part in a fresh active assembly, with straight route curves by name.
class RouteSearch : public LibraryTest {
public:
    void TearDown() override
    {
        vecPath.clear();
        selForPath = {};
        curves.clear();
        harness.reset();
        LibraryTest::TearDown();
    }
    void newNetwork()
    {
        curves.clear();
        harness = std::make_unique<PartBuilder>(scene().assembly(QString("net%1.qxa").arg(++networks)).child(L"Жгут"));
    }
    Ref<ModelObj> line(const std::wstring& name, Point from, Point to, std::uint32_t color = 0)
    {
        return curves[name] = harness->spline(name, {from, to}, color);
    }
    Ref<ModelObj> through(const std::wstring& name, const std::vector<Point>& points)
    {
        return curves[name] = harness->spline(name, points);
    }
    QStringList selected()
    {
        std::vector<qxapi::IModelObjectPtr> list;
        for (const auto& o : ActiveDocument3D()->GetSelectionManager()->GetSelectedObjects())
            list.emplace_back(o);
        return namesOf(list);
    }
    bool search(const std::wstring& start, const std::wstring& target)
    {
        return GetPath(harness->part(), mo(curves.at(start)), mo(curves.at(target)));
    }

    int networks = 0;
    std::unique_ptr<PartBuilder> harness;
    std::map<std::wstring, Ref<ModelObj>> curves;
};

} // namespace

TEST_F(RouteSearch, ChainsOverSmallNetworks)
{
    const struct {
        const char* what;
        std::function<void(RouteSearch&)> build;
        QStringList chain; // target first; empty: no chain
    } cases[] = {
        {"same curve",
         [](RouteSearch& t) { t.line(L"S", {0, 0, 0}, {10, 0, 0}); t.curves[L"T"] = t.curves[L"S"]; },
         {"S"}},
        {"adjacent curves",
         [](RouteSearch& t) {
             t.line(L"S", {0, 0, 0}, {10, 0, 0});
             t.line(L"T", {10, 0, 0}, {20, 0, 0});
         },
         {"T", "S"}},
        {"a straight run, one curve reversed",
         [](RouteSearch& t) {
             t.line(L"S", {0, 0, 0}, {10, 0, 0});
             t.line(L"A", {10, 0, 0}, {20, 0, 0});
             t.line(L"B", {30, 0, 0}, {20, 0, 0});
             t.line(L"T", {30, 0, 0}, {40, 0, 0});
         },
         {"T", "B", "A", "S"}},
        {"disconnected",
         [](RouteSearch& t) {
             t.line(L"S", {0, 0, 0}, {10, 0, 0});
             t.line(L"T", {50, 0, 0}, {60, 0, 0});
         },
         {}},
        {"the first branch is a dead end",
         [](RouteSearch& t) {
             t.line(L"S", {0, 0, 0}, {10, 0, 0});
             t.line(L"X1", {10, 0, 0}, {10, 10, 0});
             t.line(L"X2", {10, 0, 0}, {20, 0, 0});
             t.line(L"T", {20, 0, 0}, {30, 0, 0});
         },
         {"T", "X2", "S"}},
        {"two good branches: the host's order wins over the shorter",
         [](RouteSearch& t) {
             t.line(L"S", {0, 0, 0}, {10, 0, 0});
             t.line(L"L1", {10, 0, 0}, {10, 50, 0});
             t.line(L"L2", {10, 50, 0}, {30, 0, 0});
             t.line(L"K", {10, 0, 0}, {30, 0, 0});
             t.line(L"T", {30, 0, 0}, {40, 0, 0});
         },
         {"T", "L2", "L1", "S"}},
        {"a cycle ends the walk",
         [](RouteSearch& t) {
             t.line(L"S", {0, 0, 0}, {10, 0, 0});
             t.line(L"C1", {10, 0, 0}, {20, 0, 0});
             t.line(L"C2", {20, 0, 0}, {20, 10, 0});
             t.line(L"C3", {20, 10, 0}, {10, 0, 0});
             t.line(L"T", {100, 0, 0}, {110, 0, 0});
         },
         {}},
        {"a detour back beside the start is trimmed",
         [](RouteSearch& t) {
             t.line(L"S", {0, 0, 0}, {10, 0, 0});
             t.line(L"D1", {10, 0, 0}, {10, 10, 0});
             t.line(L"D2", {10, 10, 0}, {10, 0.05, 0});
             t.line(L"E", {10, 0, 0}, {20, 0, 0});
             t.line(L"T", {20, 0, 0}, {30, 0, 0});
         },
         {"T", "E", "S"}},
        {"ends 1.0 apart on one axis do not meet",
         [](RouteSearch& t) {
             t.line(L"S", {0, 0, 0}, {10, 0, 0});
             t.line(L"T", {11, 0, 0}, {20, 0, 0});
         },
         {}},
        {"ends 0.999 apart on every axis meet",
         [](RouteSearch& t) {
             t.line(L"S", {0, 0, 0}, {10, 0, 0});
             t.line(L"T", {10.999, 0.999, 0.999}, {20, 0, 0});
         },
         {"T", "S"}},
        {"a curve named with Del is skipped",
         [](RouteSearch& t) {
             t.line(L"S", {0, 0, 0}, {10, 0, 0});
             t.line(L"Del A", {10, 0, 0}, {20, 0, 0});
             t.line(L"T", {20, 0, 0}, {30, 0, 0});
         },
         {}},
        {"a connection link is skipped",
         [](RouteSearch& t) {
             t.line(L"S", {0, 0, 0}, {10, 0, 0});
             t.line(L"A", {10, 0, 0}, {20, 0, 0}, 0xFF00FFFF);
             t.line(L"T", {20, 0, 0}, {30, 0, 0});
         },
         {}},
        {"an excluded curve is skipped",
         [](RouteSearch& t) {
             t.line(L"S", {0, 0, 0}, {10, 0, 0});
             t.line(L"A", {10, 0, 0}, {20, 0, 0})->SetExcluded(true);
             t.line(L"T", {20, 0, 0}, {30, 0, 0});
         },
         {}},
        {"a target named Deleted is never found",
         [](RouteSearch& t) {
             t.line(L"S", {0, 0, 0}, {10, 0, 0});
             t.curves[L"T"] = t.line(L"Deleted", {10, 0, 0}, {20, 0, 0});
         },
         {}},
        {"a linked-coloured target is never found",
         [](RouteSearch& t) {
             t.line(L"S", {0, 0, 0}, {10, 0, 0});
             t.line(L"T", {10, 0, 0}, {20, 0, 0}, 0xFF00FFFF);
         },
         {}},
        {"a start joined at both ends searches from its first vertex only",
         [](RouteSearch& t) {
             t.line(L"S", {0, 0, 0}, {10, 0, 0});
             t.line(L"P", {-10, 0, 0}, {0, 0, 0});
             t.line(L"T", {10, 0, 0}, {20, 0, 0});
         },
         {}},
        {"a curve through the junction between its ends does not connect",
         [](RouteSearch& t) {
             t.line(L"S", {0, 0, 0}, {10, 0, 0});
             t.through(L"M", {{10, -10, 0}, {10, 0, 0}, {10, 10, 0}});
             t.line(L"T", {10, 10, 0}, {20, 10, 0});
         },
         {}},
        {"a candidate whose first vertex is 0.5 off is entered there, where the junction found it",
         [](RouteSearch& t) {
             t.line(L"S", {0, 0, 0}, {10, 0, 0});
             t.line(L"A", {10.5, 0, 0}, {20, 0, 0});
             t.line(L"T", {20, 0, 0}, {30, 0, 0});
         },
         {"T", "A", "S"}},
        {"a candidate whose first vertex is 1.0 off is no junction",
         [](RouteSearch& t) {
             t.line(L"S", {0, 0, 0}, {10, 0, 0});
             t.line(L"A", {11, 0, 0}, {20, 0, 0});
             t.line(L"T", {20, 0, 0}, {30, 0, 0});
         },
         {}},
    };
    for (const auto& c : cases) {
        newNetwork();
        c.build(*this);
        const bool found = search(L"S", L"T");
        EXPECT_EQ(found, !c.chain.isEmpty()) << c.what;
        EXPECT_EQ(namesOf(vecPath), c.chain) << c.what;
        // The walked set is gone; a chain of two or more curves stays selected.
        EXPECT_EQ(selected(), c.chain.size() >= 2 ? c.chain : QStringList()) << c.what;
    }
}

TEST_F(RouteSearch, ShortestChainPicksTheShortBranchAndGivesEveryNameBack)
{
    newNetwork();
    // A diamond: the long branch L1-L2 comes first in the host's order, the short K-K2 second.
    line(L"S", {0, 0, 0}, {10, 0, 0});
    line(L"L1", {10, 0, 0}, {10, 40, 0});
    line(L"L2", {10, 40, 0}, {30, 0, 0});
    line(L"K", {10, 0, 0}, {20, 1, 0});
    line(L"K2", {20, 1, 0}, {30, 0, 0});
    line(L"T", {30, 0, 0}, {40, 0, 0});
    ASSERT_TRUE(search(L"S", L"T"));
    EXPECT_EQ(namesOf(vecPath), QStringList({"T", "L2", "L1", "S"}));
    FindMinimumPath(harness->part(), mo(curves[L"S"]), mo(curves[L"T"]));
    EXPECT_EQ(namesOf(vecPath), QStringList({"T", "K2", "K", "S"}));
    for (const auto& [name, curve] : curves)
        EXPECT_EQ(curve->GetName(), name);
}

TEST_F(RouteSearch, ShortestChainOverALadderTakesTheLowerRailAndRenamesNothing)
{
    newNetwork();
    // Rungs and the upper rail come first in the host's order, so the walk climbs and zigzags; the
    // short way runs along the lower rail.
    constexpr int rungs = 6;
    constexpr double step = 50, height = 200;
    for (int k = 0; k < rungs; ++k)
        line(L"R" + std::to_wstring(k), {k * step, 0, 0}, {k * step, height, 0});
    for (int k = 0; k + 1 < rungs; ++k)
        line(L"U" + std::to_wstring(k), {k * step, height, 0}, {(k + 1) * step, height, 0});
    for (int k = 0; k + 1 < rungs; ++k)
        line(L"B" + std::to_wstring(k), {k * step, 0, 0}, {(k + 1) * step, 0, 0});
    line(L"S", {-10, 0, 0}, {0, 0, 0});
    line(L"T", {(rungs - 1) * step, 0, 0}, {(rungs - 1) * step + 10, 0, 0});
    ASSERT_TRUE(search(L"S", L"T"));
    ASSERT_GT(vecPath.size(), 7u);
    world().clearCalls();
    FindMinimumPath(harness->part(), mo(curves[L"S"]), mo(curves[L"T"]));
    const QStringList lower{"T", "B4", "B3", "B2", "B1", "B0", "S"};
    EXPECT_EQ(namesOf(vecPath), lower);
    EXPECT_EQ(selected(), lower);
    EXPECT_TRUE(world().calls("SetName").empty());
    EXPECT_TRUE(world().calls("Update").empty());
    for (const auto& [name, curve] : curves)
        EXPECT_EQ(curve->GetName(), name);
}

TEST_F(RouteSearch, ShortestChainKeepsTheFirstOnATieAndTriesNothingOnShortChains)
{
    newNetwork();
    line(L"S", {0, 0, 0}, {10, 0, 0});
    line(L"U", {10, 0, 0}, {20, 10, 0});
    line(L"V", {10, 0, 0}, {20, -10, 0});
    line(L"U2", {20, 10, 0}, {30, 0, 0});
    line(L"V2", {20, -10, 0}, {30, 0, 0});
    line(L"T", {30, 0, 0}, {40, 0, 0});
    ASSERT_TRUE(search(L"S", L"T"));
    FindMinimumPath(harness->part(), mo(curves[L"S"]), mo(curves[L"T"]));
    EXPECT_EQ(namesOf(vecPath), QStringList({"T", "U2", "U", "S"}));

    // Two entries: no curve is renamed, no search runs.
    newNetwork();
    line(L"S", {0, 0, 0}, {10, 0, 0});
    line(L"T", {10, 0, 0}, {20, 0, 0});
    ASSERT_TRUE(search(L"S", L"T"));
    world().clearCalls();
    const long renames = static_cast<long>(world().calls().size());
    FindMinimumPath(harness->part(), mo(curves[L"S"]), mo(curves[L"T"]));
    EXPECT_EQ(namesOf(vecPath), QStringList({"T", "S"}));
    EXPECT_EQ(static_cast<long>(world().calls().size()), renames);
    EXPECT_EQ(selected(), QStringList({"T", "S"}));

    // Empty on entry: nothing happens.
    vecPath.clear();
    FindMinimumPath(harness->part(), mo(curves[L"S"]), mo(curves[L"T"]));
    EXPECT_TRUE(vecPath.empty());
}

TEST_F(RouteSearch, ShortestChainNeverChoosesATotalOfAHundredthOrLess)
{
    newNetwork();
    // Tiny curves: every chain totals less than 0.01, so the chain given on entry stays.
    line(L"S", {0, 0, 0}, {0.001, 0, 0});
    line(L"A", {0.001, 0, 0}, {0.002, 0.002, 0});
    line(L"B", {0.001, 0, 0}, {0.003, 0, 0});
    line(L"A2", {0.002, 0.002, 0}, {0.003, 0, 0});
    line(L"T", {0.003, 0, 0}, {0.004, 0, 0});
    ASSERT_TRUE(search(L"S", L"T"));
    const QStringList given = namesOf(vecPath);
    FindMinimumPath(harness->part(), mo(curves[L"S"]), mo(curves[L"T"]));
    EXPECT_EQ(namesOf(vecPath), given);
}

TEST_F(RouteSearch, IndispensableCurvesAreTriedAndGetTheirNamesBackAfterAFailedSearch)
{
    newNetwork();
    line(L"S", {0, 0, 0}, {10, 0, 0});
    line(L"A", {10, 0, 0}, {20, 0, 0});
    line(L"B", {20, 0, 0}, {30, 0, 0});
    line(L"T", {30, 0, 0}, {40, 0, 0});
    ASSERT_TRUE(search(L"S", L"T"));
    FindMinimumPath(harness->part(), mo(curves[L"S"]), mo(curves[L"T"]));
    EXPECT_EQ(namesOf(vecPath), QStringList({"T", "B", "A", "S"}));
    EXPECT_EQ(curves[L"A"]->GetName(), L"A");
    EXPECT_EQ(curves[L"B"]->GetName(), L"B");
}

TEST_F(RouteSearch, CurvesThatAreNotNumbersOrHaveNoLengthGiveNoChain)
{
    newNetwork();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    line(L"S", {0, 0, 0}, {10, 0, 0});
    line(L"N", {10, 0, 0}, {nan, nan, nan});
    line(L"Z", {nan, 0, 0}, {nan, 0, 0});
    line(L"T", {nan, 0, 0}, {30, 0, 0});
    EXPECT_FALSE(search(L"S", L"T"));
    EXPECT_TRUE(vecPath.empty());
    EXPECT_TRUE(selected().isEmpty());
    EXPECT_TRUE(FindObjectsByPoint(harness->part(), nan, 0, 0, 1.0).empty());
}

TEST_F(RouteSearch, SampleHarnessOffersALongerStretchThatTheShortestChainAvoids)
{
    const QString copy = QDir(world().documentsDir()).filePath("W1.qxa");
    ASSERT_TRUE(QFile::copy(VIVEV_SOURCE_DIR "/samples/project/W1.qxa", copy));
    // Its connectors, whose pins no chain runs through.
    for (const char* connector : {"connector_2pin.qxp", "connector_4pin.qxp"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(VIVEV_SOURCE_DIR "/samples/project/") + connector,
                                QDir(world().documentsDir()).filePath(connector)));
    Ref<Document> doc = world().openDocument(ws(copy));
    qxapi::IPartPtr part = doc->GetTopPart();
    // A contact segment at the far end of the two parallel stretches, as the harness builder makes.
    qxapi::IModelObjectPtr contact = part->GetModelContainer()->CreateObject(qxapi::qx3d_spline);
    contact->SetName(L"Контакт_X1:1");
    qxapi::ISpline3DPtr(contact)->GetVertexParam(0)->SetPoint(300, 40, 20, 0);
    qxapi::ISpline3DPtr(contact)->GetVertexParam(1)->SetPoint(310, 40, 20, 0);
    ASSERT_TRUE(contact->Update());
    qxapi::IModelObjectPtr start = part->FindObjectByName(L"Трасса 1", qxapi::qx3d_spline, true, false);
    ASSERT_TRUE(start);

    ASSERT_TRUE(GetPath(part, start, contact));
    EXPECT_EQ(namesOf(vecPath), QStringList({"Контакт_X1:1", "Трасса 3", "Трасса 1"}));
    FindMinimumPath(part, start, contact);
    EXPECT_EQ(namesOf(vecPath), QStringList({"Контакт_X1:1", "Трасса 4", "Трасса 1"}));
    // "Трасса 2" starts where "Трасса 1" ends: they meet.
    ASSERT_TRUE(GetPath(part, start, part->FindObjectByName(L"Трасса 2", qxapi::qx3d_spline, true, false)));
    EXPECT_EQ(vecPath.size(), 2u);
}

TEST_F(RouteSearch, NoChainGoesOnThroughAPinOfTheHarnessConnectors)
{
    // Connector XS at (100, 0, 0), its pins 5 mm apart along X, with a brush: a spline from its
    // connection point C to each pin, and a contact segment from pin 1 back to C. Its third pin's
    // spline has a shortcut on to F; the trunk runs from C over M to F, and a tail on from F.
    const Point c{100, 0, 0}, m{50, 80, 0}, f{0, 0, 0};
    const auto pin = [](int k) { return Point{100.0 + 5 * k, 0, 0}; };
    const auto build = [&](const std::wstring& thirdPin, bool trunk) {
        newNetwork();
        harness->connector(L"XS", {L"pin_1", L"pin_2", thirdPin, L"pin_4"}, 5).origin(c[0], c[1], c[2]).rows({{L"refdes_2", L"XS", {}}});
        // The brush first: the walk meets its curves before the trunk in the host's order.
        for (int k = 1; k <= 4; ++k)
            line(L"Кисточка " + std::to_wstring(k), c, pin(k));
        line(L"Контакт", pin(1), c);
        through(L"Обход", {pin(3), {60, -20, 0}, f});
        if (trunk) {
            line(L"Ствол 1", c, m);
            line(L"Ствол 2", m, f);
        }
        line(L"Хвост", f, {-10, 0, 0});
    };
    const auto point = [](const Point& p) { return RoutePoint{p[0], p[1], p[2]}; };
    const struct {
        const char* what;
        std::function<QStringList(RouteSearch&)> search;
        QStringList chain;
    } searches[] = {
        {"the walk from pin 2",
         [&](RouteSearch& t) { return GetPathBetween(t.harness->part(), point(pin(2)), point(f)) ? namesOf(vecPath) : QStringList(); },
         {"Ствол 2", "Ствол 1", "Кисточка 2"}},
        {"the walk to pin 2",
         [&](RouteSearch& t) { return GetPathBetween(t.harness->part(), point(f), point(pin(2))) ? namesOf(vecPath) : QStringList(); },
         {"Кисточка 2", "Ствол 1", "Ствол 2"}},
        {"the shortest chain from pin 2",
         [&](RouteSearch& t) { return namesOf(ShortestChainBetween(t.harness->part(), point(pin(2)), point(f))); },
         {"Ствол 2", "Ствол 1", "Кисточка 2"}},
        {"the walk between curves",
         [&](RouteSearch& t) { return t.search(L"Кисточка 2", L"Хвост") ? namesOf(vecPath) : QStringList(); },
         {"Хвост", "Ствол 2", "Ствол 1", "Кисточка 2"}},
        {"the shortest chain between curves",
         [&](RouteSearch& t) {
             if (!t.search(L"Кисточка 2", L"Хвост"))
                 return QStringList();
             FindMinimumPath(t.harness->part(), mo(t.curves.at(L"Кисточка 2")), mo(t.curves.at(L"Хвост")));
             return namesOf(vecPath);
         },
         {"Хвост", "Ствол 2", "Ствол 1", "Кисточка 2"}},
    };
    // The third pin by each name a pin goes by; without the trunk no chain is left.
    for (const std::wstring thirdPin : {L"pin_3", L"cont_3", L"X;3;", L"Contact 3"})
        for (const bool trunk : {true, false})
            for (const auto& s : searches) {
                build(thirdPin, trunk);
                EXPECT_EQ(s.search(*this).join(", ").toStdString(), trunk ? s.chain.join(", ").toStdString() : "")
                    << s.what << ", third pin " << QString::fromStdWString(thirdPin).toStdString() << (trunk ? "" : ", no trunk");
            }

    // A pin at its connector's connection point is none the routes stop at: they run through it.
    newNetwork();
    harness->connector(L"XS", {L"pin_1"}, 0).origin(c[0], c[1], c[2]).rows({{L"refdes_2", L"XS", {}}});
    line(L"A", f, c);
    line(L"B", c, {200, 0, 0});
    ASSERT_TRUE(GetPathBetween(harness->part(), point(f), RoutePoint{200, 0, 0}));
    EXPECT_EQ(namesOf(vecPath), QStringList({"B", "A"}));
}

// ---------------------------------------------------------------- the index of a forming run

namespace {

// The chain search of a forming run over the shared index of curve ends.
class HarnessFormingIndex : public RouteSearch {};

} // namespace

TEST_F(HarnessFormingIndex, ChainsAreThoseOfASearchOverEveryCurve)
{
    const struct {
        const char* what;
        std::function<void(RouteSearch&)> build;
        // Applied after the index is read, before the search.
        std::function<void(RouteSearch&)> change;
        QStringList chain;
    } cases[] = {
        {"a dead end first, then the host's order decides between branches",
         [](RouteSearch& t) {
             t.line(L"S", {0, 0, 0}, {10, 0, 0});
             t.line(L"D", {10, 0, 0}, {10, 0, 10});
             t.line(L"L1", {10, 0, 0}, {10, 50, 0});
             t.line(L"K", {10, 0, 0}, {30, 0, 0});
             t.line(L"L2", {10, 50, 0}, {30, 0, 0});
             t.line(L"T", {30, 0, 0}, {40, 0, 0});
         },
         {},
         {"T", "L2", "L1", "S"}},
        {"junctions across cell borders and on negative coordinates",
         [](RouteSearch& t) {
             t.line(L"S", {-20, -0.4, 0}, {-0.04, -0.04, -0.04});
             t.line(L"A", {0.05, 0.05, 0.05}, {9.999, 0, 0});
             t.line(L"T", {10.05, 0.09, -0.09}, {20, 0, 0});
         },
         {},
         {"T", "A", "S"}},
        {"ends a hair over the tolerance apart do not meet",
         [](RouteSearch& t) {
             t.line(L"S", {0, 0, 0}, {-1, 0, 0});
             t.line(L"T", {-2.0000001, 0, 0}, {-3, 0, 0});
         },
         {},
         {}},
        {"a curve renamed with Del after the index was read is skipped",
         [](RouteSearch& t) {
             t.line(L"S", {0, 0, 0}, {10, 0, 0});
             t.line(L"A", {10, 0, 0}, {20, 0, 0});
             t.line(L"B", {10, 0, 0}, {10, 10, 0});
             t.line(L"C", {10, 10, 0}, {20, 0, 0});
             t.line(L"T", {20, 0, 0}, {30, 0, 0});
         },
         [](RouteSearch& t) { t.curves.at(L"A")->SetName(L"Deleted"); },
         {"T", "C", "B", "S"}},
        {"a curve excluded after the index was read is skipped",
         [](RouteSearch& t) {
             t.line(L"S", {0, 0, 0}, {10, 0, 0});
             t.line(L"A", {10, 0, 0}, {20, 0, 0});
             t.line(L"T", {20, 0, 0}, {30, 0, 0});
         },
         [](RouteSearch& t) { t.curves.at(L"A")->SetExcluded(true); },
         {}},
    };
    for (const auto& c : cases) {
        for (bool scoped : {false, true}) {
            newNetwork();
            c.build(*this);
            std::optional<SplineEndScope> scope;
            if (scoped) {
                scope.emplace();
                ASSERT_TRUE(SplineEndScope::indexFor(harness->part()));
            }
            if (c.change)
                c.change(*this);
            search(L"S", L"T");
            EXPECT_EQ(namesOf(vecPath), c.chain) << c.what << (scoped ? " (in a scope)" : "");
        }
    }
}

TEST_F(HarnessFormingIndex, AddedCurvesCountOnceTheIndexIsToldOfThem)
{
    newNetwork();
    line(L"S", {0, 0, 0}, {10, 0, 0});
    line(L"T", {20, 0, 0}, {30, 0, 0});
    const SplineEndScope scope;
    EXPECT_FALSE(search(L"S", L"T"));
    line(L"A", {10, 0, 0}, {20, 0, 0});
    SplineEndScope::SplinesChanged();
    search(L"S", L"T");
    EXPECT_EQ(namesOf(vecPath), QStringList({"T", "A", "S"}));
    // A nested scope shares the open one's index.
    const SplineEndScope nested;
    search(L"S", L"T");
    EXPECT_EQ(namesOf(vecPath), QStringList({"T", "A", "S"}));
}
