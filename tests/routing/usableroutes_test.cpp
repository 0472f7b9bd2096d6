// The one question of a route, for routes whose id names no record: a route built for a record that
// took another id, or gave its own up, is no route; a route of no record's ends is judged by what it
// carries, its cables' ids among them.
#include "connections/usableroutes.h"

#include "support/libraryfixture.h"
#include "support/typedrecord.h"

#include <gtest/gtest.h>

namespace {

class UsableRoutesTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        top = std::make_unique<qxhost::PartBuilder>(scene().assembly("cabinet.qxa"));
        w1 = std::make_unique<qxhost::PartBuilder>(top->harnessPart(L"Жгут", L"W1"));
    }
    void TearDown() override
    {
        w1.reset();
        top.reset();
        LibraryTest::TearDown();
    }
    // A straight route of id between the harness ends begin and end, with one cable of the mark, its
    // cores and the cable id; its numbers all fit.
    qxapi::IModelObjectPtr route(const std::wstring& id, const std::wstring& begin, const std::wstring& end,
                                 const std::wstring& mark = L"ПВ-3", const std::wstring& cableId = L"1", const std::wstring& cores = L"1")
    {
        const double y = 10.0 * ++routes;
        auto curve = w1->spline(L"c" + std::to_wstring(routes), {{0, y, 0}, {100, y, 0}});
        qxhost::Ref<qxhost::ModelObj> contour = w1->route(L"R" + id, {curve}, id);
        qxhost::PartBuilder::rows(*contour, {{L"cord_name", L"W1", {}}, {L"refBegin", begin, {}}, {L"refEnd", end, {}}, {L"diam", L"3", {}}});
        qxhost::PartBuilder::rows(*contour,
                                  {{L"cable_name", mark, {}}, {L"n_cable", L"1", {}}, {L"n_thread", cores, {}}, {L"diam", L"3", {}},
                                   {L"Massa", L"0.01", {}}, {L"ID_Cable", cableId, {}}},
                                  1);
        return mo(contour);
    }

    std::unique_ptr<qxhost::PartBuilder> top;
    std::unique_ptr<qxhost::PartBuilder> w1;
    int routes = 0;
};

// Record 2 of XS2 – XS3 took record 1's id after forming: the route built for it carries id 2, which
// names no record now, and stands for record 2's row, as no route. So does the route of a record whose
// id is empty. A route of ends no record has stands on its own numbers.
TEST_F(UsableRoutesTest, ARouteWhoseIdNamesNoRecordButWhoseEndsAreARecordsIsNoRoute)
{
    const auto record = [](const QString& id, const QString& from, const QString& to) {
        return QStringLiteral("A1#W1*%2#A2#W1*%3#ПВ-3#0#%1#ПВ-3$1$ГОСТ$1$$3$0.01$0.2$3$%1$$0$1$##0##$&$").arg(id, from, to);
    };
    const std::vector<ConnectionRecord> table =
        Typed(std::vector<QString>{record("1", "XS1:1", "XS2:1"), record("1", "XS2", "XS3"), record("", "XS4", "XS5")});
    const qxapi::IModelObjectPtr first = route(L"1", L"XS1:1", L"XS2:1");
    const qxapi::IModelObjectPtr second = route(L"2", L"XS2", L"XS3");
    const qxapi::IModelObjectPtr third = route(L"3", L"XS4", L"XS5");
    const qxapi::IModelObjectPtr alone = route(L"4", L"XS6", L"XS7");
    UsableRoutes usable(w1->part(), table);
    for (const qxapi::IModelObjectPtr& taken : {second, third}) {
        const UsableRoutes::Verdict verdict = usable.ask(taken);
        EXPECT_EQ(verdict.fault, UsableRoutes::Fault::otherRecords);
        EXPECT_TRUE(verdict.recorded);
    }
    EXPECT_TRUE(usable.ask(first).recorded);
    const UsableRoutes::Verdict own = usable.ask(alone);
    EXPECT_EQ(own.fault, UsableRoutes::Fault::none);
    EXPECT_FALSE(own.recorded);
}

// Routes no record stands for: the entries that carry one cable id are the cores of one cable, no
// more than it has. An id carried for two cables, or by more entries than its cable's cores, tells no
// route which of them is its cable's: none of its routes is one. Ids and core counts are numbers
// ("10.0" is 10, "2.0" cores are 2); an id of 0 names no cable.
TEST_F(UsableRoutesTest, UnrecordedRoutesSharingACableIdNoCableCanHaveAreNoRoutes)
{
    const struct {
        const wchar_t* mark;
        const wchar_t* cableId;
        const wchar_t* cores;
        bool usable;
    } cases[] = {
        {L"КГ 2х1,0", L"5", L"2", true}, {L"КГ 2х1,0", L"5", L"2", true},   // two cores of one cable
        {L"ПВ-3", L"7", L"1", false},    {L"ПВ-3", L"7", L"1", false},      // two wires of one id
        {L"ПВ-3", L"8", L"1", false},    {L"МГТФ 0,35", L"8", L"1", false}, // two marks of one id
        {L"ПВ-3", L"9", L"1", true},
        {L"ПВ-3", L"10.0", L"1", false}, {L"ПВ-3", L"10", L"1", false},     // two wires of one id, written two ways
        {L"КГ 2х1,0", L"11", L"2", true}, {L"КГ 2х1,0", L"11", L"2.0", true}, // two cores, one count written two ways
        {L"ПВ-3", L"0", L"1", true},     {L"МГТФ 0,35", L"0", L"1", true},  // wires of no cable
    };
    std::vector<qxapi::IModelObjectPtr> laid;
    for (std::size_t k = 0; k < std::size(cases); ++k)
        laid.push_back(route(std::to_wstring(k + 1), L"XS1:" + std::to_wstring(k + 1), L"XS2:" + std::to_wstring(k + 1), cases[k].mark,
                             cases[k].cableId, cases[k].cores));
    const std::vector<ConnectionRecord> none;
    UsableRoutes usable(w1->part(), none);
    for (std::size_t k = 0; k < std::size(cases); ++k)
        EXPECT_EQ(usable.ask(laid[k]).fault, cases[k].usable ? UsableRoutes::Fault::none : UsableRoutes::Fault::badRouteNumbers) << k;
}

} // namespace
