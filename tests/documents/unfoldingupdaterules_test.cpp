// What an update of an unfolding keeps, from plain readings: the routes of the unfolding paired with
// the harness's by their records, and the curves each route was laid over.
#include "documents/UnfoldingRebuild.h"

#include <gtest/gtest.h>

TEST(UnfoldingUpdateRules, RoutesPairByTheirRecordsAndAreUpdatedOnlyOverTheHarnesssOwn)
{
    const struct {
        const char* what;
        QList<UpdateRoute> harness;
        QList<UpdateRoute> unfolding;
        QList<int> pairs;
        QString problem;
    } cases[] = {
        {"the same routes", {{"XS1-XS2", "1"}, {"№2", "2"}}, {{"№2", "2"}, {"XS1-XS2", "1"}}, {1, 0}, {}},
        {"none on either side", {}, {}, {}, {}},
        // A route renamed with its connector is the same route.
        {"a route renamed", {{"Трасса_XS1:1_XS9:6", "1"}}, {{"Трасса_XS1:1_XS2:6", "1"}}, {0}, {}},
        {"another route under the name", {{"A", "2"}}, {{"A", "1"}}, {-1},
         "Развертку обновить нельзя: трассы A развертки нет в жгуте"},
        {"a route the harness no longer has", {{"XS1-XS2", "1"}}, {{"XS1-XS2", "1"}, {"№7", "7"}}, {0},
         "Развертку обновить нельзя: трассы №7 развертки нет в жгуте"},
        {"a route the unfolding lacks", {{"XS1-XS2", "1"}, {"№2", "2"}}, {{"XS1-XS2", "1"}}, {0, -1},
         "Развертку обновить нельзя: трассы №2 жгута нет в развертке; постройте развертку заново"},
        // Routes without a record pair by their titles.
        {"routes without records", {{"A", ""}, {"B", ""}}, {{"B", ""}, {"A", ""}}, {1, 0}, {}},
        {"a record against none", {{"A", "1"}}, {{"A", ""}}, {-1}, "Развертку обновить нельзя: трассы A развертки нет в жгуте"},
        // Routes of one record count one by one, in order.
        {"a record twice in the harness", {{"A", "1"}, {"A", "1"}}, {{"A", "1"}}, {0, -1},
         "Развертку обновить нельзя: трассы A жгута нет в развертке; постройте развертку заново"},
        {"a record twice in the unfolding", {{"B", "1"}}, {{"A", "1"}, {"A2", "1"}}, {0},
         "Развертку обновить нельзя: трассы A2 развертки нет в жгуте"},
        // A route its record cannot use is drawn by no build: the unfolding may hold it (the update
        // takes it out) or not.
        {"an unusable route the unfolding holds", {{"A", "1"}, {"B", "2", false}}, {{"A", "1"}, {"B", "2"}}, {0, 1}, {}},
        {"an unusable route the unfolding lacks", {{"A", "1"}, {"B", "2", false}}, {{"A", "1"}}, {0, -1}, {}},
        {"an unusable route holds no other's place", {{"B", "2", false}}, {{"A", "1"}}, {-1},
         "Развертку обновить нельзя: трассы A развертки нет в жгуте"},
    };
    for (const auto& c : cases) {
        const QList<int> pairs = PairUnfoldingRoutes(c.harness, c.unfolding);
        EXPECT_EQ(pairs, c.pairs) << c.what;
        EXPECT_EQ(UnfoldingRoutesProblem(c.harness, c.unfolding, pairs), c.problem) << c.what;
    }
}

TEST(UnfoldingUpdateRules, ARouteLaidOverOtherCurvesIsFound)
{
    const QSet<QString> branches{"A", "B", "C"};
    const struct {
        const char* what;
        QStringList titles;
        QList<RouteCurveChain> chains;
        QList<QStringList> laid;
        QList<int> pairs;
        QString moved;
    } cases[] = {
        {"the same chain", {"R"}, {{{"A", "B"}, false}}, {{"A", "B"}}, {0}, {}},
        {"the chain the other way along", {"R"}, {{{"A", "B"}, false}}, {{"B", "A"}}, {0}, {}},
        {"another curve", {"R"}, {{{"A", "C"}, false}}, {{"A", "B"}}, {0}, "R"},
        {"a curve more", {"R"}, {{{"A", "B", "C"}, false}}, {{"A", "B"}}, {0}, "R"},
        {"no route laid for it", {"R"}, {{{"A"}, false}}, {{"A"}}, {-1}, "R"},
        // A named route's own segments have no branch: only those that do are compared.
        {"a named route", {"N"}, {{{"A", "Общий", "B"}, true}}, {{"A", "B"}}, {0}, {}},
        {"an unnamed route over a curve without a branch", {"R"}, {{{"A", "Общий"}, false}}, {{"A"}}, {0}, "R"},
        // Each route is compared with the route it is paired with.
        {"routes paired across", {"R", "S"}, {{{"A"}, false}, {{"B"}, false}}, {{"B"}, {"A"}}, {1, 0}, {}},
        {"the first that moved", {"R", "S"}, {{{"A"}, false}, {{"C"}, false}}, {{"B"}, {"A"}}, {1, 0}, "S"},
        // A route without a chain is not compared.
        {"more routes than chains", {"R", "S"}, {{{"A"}, false}}, {{"A"}}, {0, -1}, {}},
        // Nor one its record cannot use, which the update takes out of the unfolding.
        {"an unusable route over another curve", {"-R"}, {{{"A", "C"}, false}}, {{"A", "B"}}, {0}, {}},
        {"an unusable route not laid", {"R", "-S"}, {{{"A"}, false}, {{"B"}, false}}, {{"A"}}, {0, -1}, {}},
    };
    for (const auto& c : cases) {
        // A title beginning "-" marks a route its record cannot use.
        QList<UpdateRoute> harness;
        for (const QString& title : c.titles)
            harness.append({title.startsWith('-') ? title.mid(1) : title, {}, !title.startsWith('-')});
        QList<LaidUnfoldingRoute> laid;
        for (const QStringList& branchesOfRoute : c.laid)
            laid.append({{}, branchesOfRoute});
        EXPECT_EQ(RouteOnOtherCurves(harness, c.chains, laid, c.pairs, branches), c.moved) << c.what;
    }
}
