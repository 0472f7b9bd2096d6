// The route ends nearest to the two contacts of a link's connection.
#include "routepickingfixture.h"

#include "connections/pinsearch.h"

using namespace qxhost;

namespace {

class NearestPoints : public RoutePickingFixture {
protected:
    void emptyHarness()
    {
        std::vector<qxapi::IQuorixAPIObjectPtr> all;
        for (const auto& o : harnessObjects(qxapi::qx3d_spline))
            all.push_back(api(o));
        ActiveDocument3D()->DeleteObjects(all);
    }
};

} // namespace

TEST_F(NearestPoints, EndsNearestToBothContacts)
{
    // The link is the part's spline 0, the curves follow from 1. X1's pin 1 is at (2.5, 0, 0), X2's at
    // (102.5, 0, 0).
    using Curve = std::pair<std::wstring, std::vector<Point>>;
    const std::vector<Point> straight{{10, 5, 0}, {90, 5, 0}};
    const struct {
        const char* what;
        std::wstring linkId; // the link made first, when not empty; asked for as "Связь 1"
        std::vector<Curve> curves;
        bool found;
        std::array<int, 4> result; // numLine1, numVertex1, numLine2, numVertex2
    } cases[] = {
        {"only links, contact segments and discarded curves", L"1",
         {{L"Контакт_X1:1", {{2.5, 5, 0}, {2.5, 10, 0}}}, {L"Deleted", {{10, 5, 0}, {20, 5, 0}}}, {L"Del_1", {{30, 5, 0}, {40, 5, 0}}}},
         false, {-1, 7, -1, 7}},
        {"one curve serves both pins, each at its nearer end", L"1", {{L"A", {{10, 5, 0}, {50, 30, 0}, {90, 5, 0}}}}, true,
         {1, 0, 1, 2}},
        {"both pins at the same end", L"1", {{L"B", {{50, 5, 0}, {50, 50, 0}}}}, true, {1, 0, 1, 0}},
        {"a tie goes to the earlier curve", L"1", {{L"C1", {{2.5, 5, 0}, {2.5, 50, 0}}}, {L"C2", {{2.5, -5, 0}, {2.5, -50, 0}}}},
         true, {1, 0, 1, 0}},
        {"a closed curve reports vertex 0", L"1", {{L"D", {{52.5, 5, 0}, {80, 40, 0}, {20, 40, 0}, {52.5, 5, 0}}}}, true,
         {1, 0, 1, 0}},
        {"del in lower case is a route curve", L"1", {{L"deleted", straight}}, true, {1, 0, 1, 1}},
        {"a name no object bears", L"", {{L"E", straight}}, false, {7, 7, 7, 7}},
        {"an id no record carries", L"5", {{L"F", straight}}, false, {7, 7, 7, 7}},
        {"a record whose pins are missing", L"9", {{L"G", straight}}, false, {-1, 7, -1, 7}},
    };
    records.push_back(record("A1*X7:1", "A2*X8:1", "9"));
    CProcessGetRoute process({harness->part(), {}, Typed(records)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        emptyHarness();
        std::wstring name = L"Связь 1";
        if (!c.linkId.empty()) {
            link(c.linkId);
            name = L"Связь " + c.linkId;
        }
        for (const auto& [curveName, points] : c.curves)
            harness->spline(curveName, points);
        std::array<int, 4> out{7, 7, 7, 7};
        EXPECT_EQ(process.FindNearestPoints(QString::fromStdWString(name), &out[0], &out[1], &out[2], &out[3]), c.found);
        EXPECT_EQ(out, c.result);
    }
}

TEST_F(NearestPoints, EachLookupStartsFromNoConnection)
{
    link(L"1");
    const Ref<ModelObj> unknown = link(L"5", 2);
    const Ref<ModelObj> noId = harness->splineBetween(L"Без id", pin(*x1, 2), pin(*x2, 2), {}, 0xFF00FFFF);
    CProcessGetRoute process({harness->part(), {}, Typed({records[1], records[0], record("A1*X1:2", "A2*X2:2", "1")})});
    int n[4] = {};
    ASSERT_TRUE(process.FindNearestPoints("Связь 1", &n[0], &n[1], &n[2], &n[3]));
    // The first record of the id.
    ASSERT_TRUE(process.LookedUpRecord());
    EXPECT_EQ(FormatConnectionRecord(*process.LookedUpRecord()), records[0]);
    EXPECT_EQ(process.LookedUpParams()[2], "1");
    EXPECT_EQ(process.LookedUpPins().size(), std::size_t(partsPinsCount));
    for (const char* name : {"Связь 5", "Без id"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(process.FindNearestPoints(QString::fromUtf8(name), &n[0], &n[1], &n[2], &n[3]));
        EXPECT_FALSE(process.LookedUpRecord());
    }
}
