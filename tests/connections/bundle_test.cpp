// The bundle of a shared stretch: its members grouped by cable id and its outer diameter.
#include "connections/bundle.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>

TEST(SharedBundle, MembersAndDiameterAgainstWorkedNumbers)
{
    const struct {
        const char* what;
        std::vector<BundleRoute> routes;
        double kd;
        int members;
        const char* diameter;
    } cases[] = {
        {"no route", {}, 1.0, 0, "0.000"},
        {"one route: the factor applies too", {{5, {}}}, 1.2, 1, "6.000"},
        {"two routes without a cable id", {{4, {}}, {6, {}}}, 1.0, 2, "7.071"},
        {"three routes, one cable each", {{2, {1}}, {2, {2}}, {2, {3}}}, 1.0, 3, "3.464"},
        // The sample's stretch: two wires and МКЭШ 2х0,5 entered block to block...
        {"a cable on one route", {{2.3, {5}}, {2.3, {6}}, {5.2, {3}}}, 1.3, 3, "7.355"},
        // ...and contact by contact, each core at half the cable: still three members of the same sum.
        {"a cable's cores on two routes", {{2.3, {5}}, {2.3, {6}}, {2.6, {3}}, {2.6, {3}}}, 1.3, 3, "7.355"},
        // A route carrying two cables joins their members into one.
        {"routes joined through a shared cable", {{1, {1, 2}}, {1, {2}}, {1, {1}}, {1, {}}}, 1.0, 2, "2.828"},
    };
    for (const auto& c : cases) {
        const BundleSize size = SharedBundle(c.routes, c.kd);
        EXPECT_EQ(size.members, c.members) << c.what;
        EXPECT_EQ(QString::number(size.diameter, 'f', 3), c.diameter) << c.what;
        EXPECT_TRUE(size.finite) << c.what;
    }
}

// A factor or a sum that is no finite number measures nothing: diameter 0, and finite false so that
// forming lays no tube of it.
TEST(SharedBundle, NoFiniteDiameterIsToldApart)
{
    const struct {
        const char* what;
        std::vector<BundleRoute> routes;
        double kd;
    } cases[] = {
        {"a factor that is no number", {{4, {}}, {6, {}}}, std::nan("")},
        {"an infinite factor", {{4, {}}, {6, {}}}, HUGE_VAL},
        {"diameters whose sum overflows", {{1e308, {}}, {1e308, {}}}, 1.0},
    };
    for (const auto& c : cases) {
        const BundleSize size = SharedBundle(c.routes, c.kd);
        EXPECT_EQ(size.members, 2) << c.what;
        EXPECT_EQ(size.diameter, 0.0) << c.what;
        EXPECT_FALSE(size.finite) << c.what;
    }
}
