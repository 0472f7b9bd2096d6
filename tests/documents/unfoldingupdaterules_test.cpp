// What an update of an unfolding keeps, from plain readings: the routes of the unfolding against the
// harness's, and the curves each route was laid over.
#include "documents/UnfoldingRebuild.h"

#include <gtest/gtest.h>

TEST(UnfoldingUpdateRules, AnUnfoldingIsUpdatedOnlyOverTheHarnesssOwnRoutes)
{
    const struct {
        const char* what;
        QStringList harness;
        QStringList unfolding;
        QString problem;
    } cases[] = {
        {"the same routes", {"XS1-XS2", "№2"}, {"№2", "XS1-XS2"}, {}},
        {"none on either side", {}, {}, {}},
        {"a route the harness no longer has", {"XS1-XS2"}, {"XS1-XS2", "№7"}, "Развертку обновить нельзя: трассы №7 развертки нет в жгуте"},
        {"a route the unfolding lacks", {"XS1-XS2", "№2"}, {"XS1-XS2"},
         "Развертку обновить нельзя: трассы №2 жгута нет в развертке; постройте развертку заново"},
        // Routes of one title count one by one.
        {"a title twice in the harness", {"A", "A"}, {"A"}, "Развертку обновить нельзя: трассы A жгута нет в развертке; постройте развертку заново"},
        {"a title twice in the unfolding", {"A"}, {"A", "A"}, "Развертку обновить нельзя: трассы A развертки нет в жгуте"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnfoldingRoutesProblem(c.harness, c.unfolding), c.problem) << c.what;
}

TEST(UnfoldingUpdateRules, ARouteLaidOverOtherCurvesIsFound)
{
    const QSet<QString> branches{"A", "B", "C"};
    const struct {
        const char* what;
        QStringList titles;
        QList<RouteCurveChain> chains;
        QList<LaidUnfoldingRoute> laid;
        QString moved;
    } cases[] = {
        {"the same chain", {"R"}, {{{"A", "B"}, false}}, {{"R", {"A", "B"}}}, {}},
        {"the chain the other way along", {"R"}, {{{"A", "B"}, false}}, {{"R", {"B", "A"}}}, {}},
        {"another curve", {"R"}, {{{"A", "C"}, false}}, {{"R", {"A", "B"}}}, "R"},
        {"a curve more", {"R"}, {{{"A", "B", "C"}, false}}, {{"R", {"A", "B"}}}, "R"},
        {"no route of that title laid", {"R"}, {{{"A"}, false}}, {{"S", {"A"}}}, "R"},
        // A named route's own segments have no branch: only those that do are compared.
        {"a named route", {"N"}, {{{"A", "Общий", "B"}, true}}, {{"N", {"A", "B"}}}, {}},
        {"an unnamed route over a curve without a branch", {"R"}, {{{"A", "Общий"}, false}}, {{"R", {"A"}}}, "R"},
        // Routes of one title pair up in order: the second one laid is the second route's.
        {"two routes of one title", {"R", "R"}, {{{"A"}, false}, {{"B"}, false}}, {{"R", {"A"}}, {"R", {"B"}}}, {}},
        {"two routes of one title swapped", {"R", "R"}, {{{"A"}, false}, {{"B"}, false}}, {{"R", {"B"}}, {"R", {"A"}}}, "R"},
        {"the first that moved", {"R", "S"}, {{{"A"}, false}, {{"C"}, false}}, {{"S", {"B"}}, {"R", {"A"}}}, "S"},
        // A title without a chain is not compared.
        {"more titles than chains", {"R", "S"}, {{{"A"}, false}}, {{"R", {"A"}}}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RouteOnOtherCurves(c.titles, c.chains, c.laid, branches), c.moved) << c.what;
}
