#include "connections/diameter.h"

#include "connections/records.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class BundleDiametr : public ::testing::Test {
protected:
    void SetUp() override { setFactors("1", "3"); }

    // The factors as their caller reads them from the settings' texts.
    void setFactors(const QString& kd, const QString& kr)
    {
        kd_ = kd.toFloat();
        kr_ = kr.toFloat();
    }

    std::pair<float, float> compute(const QString& cables, const QMap<int, int>& shared) const
    {
        std::vector<QString> params(recordParamCount);
        params[prmCables] = cables;
        float d = -1.0f;
        float r = -1.0f;
        GetConnectionDiametr(params, shared, kd_, kr_, &d, &r);
        return {d, r};
    }

private:
    float kd_ = 0;
    float kr_ = 0;
};

// Fields 1 (wires), 5 (outer diameter) and 9 (cable id) of a cable entry.
QString cable(const QString& wires, const QString& diametr, const QString& id)
{
    return QString("M$%1$$$$%2$0.1$$$%3$$0$$").arg(wires, diametr, id);
}

} // namespace

TEST_F(BundleDiametr, TwoSingleWiresArePackedWithTheFactors)
{
    const auto [d, r] = compute(cable("1", "2", "1") + "&" + cable("1", "2", "2"), {{1, 1}, {2, 1}});
    EXPECT_FLOAT_EQ(d, 2.8284271f);
    EXPECT_FLOAT_EQ(r, 8.485281f);
}

TEST_F(BundleDiametr, OneWireKeepsItsOwnDiametrWhateverTheFactor)
{
    setFactors("7", "2");
    const auto [d, r] = compute(cable("", "4.5", "3"), {{3, 1}});
    EXPECT_FLOAT_EQ(d, 4.5f);
    EXPECT_FLOAT_EQ(r, 9.0f);
}

TEST_F(BundleDiametr, ASharedCableContributesItsShare)
{
    EXPECT_FLOAT_EQ(compute(cable("1", "6", "5"), {{5, 2}}).first, 3.0f);
    // A wire without a cable id (an older table's) is its own, whatever the table counts under 0.
    for (const char* none : {"", "0", "-3"})
        EXPECT_FLOAT_EQ(compute(cable("1", "1.1", none), {{0, 4}, {-3, 4}}).first, 1.1f) << none;
}

TEST_F(BundleDiametr, NoWiresGiveZero)
{
    for (const char* list : {"", "&", "&&&"}) {
        const auto [d, r] = compute(list, {});
        EXPECT_EQ(d, 0.0f) << list;
        EXPECT_EQ(r, 0.0f) << list;
    }
}

TEST_F(BundleDiametr, UnreadableWireCountsCountAsOneWire)
{
    for (const char* wires : {"0", "", "abc", "99999999999"})
        EXPECT_FLOAT_EQ(compute(cable(wires, "4", "1"), {{1, 1}}).first, 4.0f) << wires;
}

TEST_F(BundleDiametr, DecimalCommaReadsAsZero)
{
    EXPECT_EQ(compute(cable("1", "4,5", "1"), {{1, 1}}).first, 0.0f);
}

TEST_F(BundleDiametr, EmptyPackingFactorGivesZeroForSeveralWires)
{
    setFactors("", "3");
    const auto [d, r] = compute(cable("2", "2", "1"), {{1, 1}});
    EXPECT_EQ(d, 0.0f);
    EXPECT_EQ(r, 0.0f);
}

TEST_F(BundleDiametr, CableMissingFromTheSharingTableStaysFinite)
{
    const auto [d, r] = compute(cable("1", "4.5", "42"), {});
    EXPECT_FLOAT_EQ(d, 4.5f);
    EXPECT_FLOAT_EQ(r, 13.5f);
    EXPECT_FLOAT_EQ(compute(cable("1", "4.5", "42"), {{42, 0}}).first, 4.5f);
}

TEST_F(BundleDiametr, NegativeOrHugeCountsNeverGiveANonFiniteResult)
{
    const QMap<int, int> shared{{1, 1}};
    for (const QString& list : {cable("1", "2", "1") + "&" + cable("-3", "2", "1"), cable("2", "1e38", "1"),
                                cable("1", "nan", "1"), cable("1", "inf", "1"),
                                cable("2111111111", "2", "1") + "&" + cable("2111111111", "2", "1")}) {
        const auto [d, r] = compute(list, shared);
        EXPECT_TRUE(std::isfinite(d)) << list.toStdString();
        EXPECT_TRUE(std::isfinite(r)) << list.toStdString();
    }
}
