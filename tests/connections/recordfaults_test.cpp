// The numbers of a stored record and of a route's own rows that their readers cannot use, and the
// ids of a table that name no connection of their own.
#include "connections/pathparams.h"
#include "connections/records.h"

#include "support/qtprinters.h"
#include "support/typedrecord.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A record of W1 with one cable entry and a lug at each end, whose numbers all fit.
const QString clean = "A1*X1:1#W1*XS1:1#A2*X1:1#W1*XS2:1#МКЭШ#0#3#МКЭШ$1$ГОСТ$2$$5.2$0.041$0.2$3$3$$0$1$"
                      "##0##НКИ$ГОСТ$0.0011$Стандартные изделия$$1&НКИ$ГОСТ$0.0011$Стандартные изделия$$1";

QString withField(const QString& record, int field, int k, const QString& value) { return WithStoredField(record, field, k, value); }
QString withId(const QString& record, const QString& id) { return WithStoredField(record, 6, -1, id); }

// The 19 strings a route contour of the record reads back, one cable table.
std::vector<QString> routeParams(const QString& diameter, const QString& wires, const QString& mass)
{
    std::vector<QString> params(pathParamCount);
    params[pathId] = "3";
    params[pathDiametr] = diameter;
    params[pathCables] = QStringLiteral("МКЭШ$%1$ГОСТ$2$5.2$%2$3$$$$1&").arg(wires, mass);
    return params;
}

} // namespace

// Each number of a record (its cable entry and its lugs) and of a route's own rows, set to each
// hostile value, the others as stored: named once by its field, or taken.
TEST(RecordFaults, EachStoredNumberByTheHostileValues)
{
    const QStringList values{"nan", "inf", "-1e308", "1e-300", "-7", "2e9", "2.5", "3.0", ""};
    ASSERT_TRUE(RecordNumberFaults(Typed(clean)).isEmpty());
    ASSERT_TRUE(RouteNumberFaults(routeParams("5.2", "1", "0.041")).isEmpty());
    const auto entry = [](int k) {
        return [k](const QString& v) { return RecordNumberFaults(Typed(withField(clean, 7, k, v))); };
    };
    const auto lug = [](int k) {
        return [k](const QString& v) { return RecordNumberFaults(Typed(withField(clean, 11, k, v))); };
    };
    const struct {
        const char* field;
        std::function<QStringList(const QString&)> faults;
        QStringList taken;
    } fields[] = {
        {"количество проводов", entry(1), {"3.0", ""}},
        {"количество жил", entry(3), {"3.0", ""}},
        {"диаметр", entry(5), {"2.5", "3.0"}},
        {"масса", entry(6), {"1e-300", "2.5", "3.0", ""}},
        {"масса наконечника", lug(2), {"1e-300", "2.5", "3.0", ""}},
        {"количество наконечников", lug(5), {"3.0", ""}},
        // A route's own copy: what its readers compute from; a route sized for no bundle is laid
        // without a tube.
        {"количество проводов", [](const QString& v) { return RouteNumberFaults(routeParams("5.2", v, "0.041")); }, {"3.0", ""}},
        {"масса", [](const QString& v) { return RouteNumberFaults(routeParams("5.2", "1", v)); }, {"1e-300", "2.5", "3.0", ""}},
        {"диаметр", [](const QString& v) { return RouteNumberFaults(routeParams(v, "1", "0.041")); }, {"2.5", "3.0", ""}},
    };
    for (const auto& f : fields)
        for (const QString& value : values) {
            const QStringList expected =
                f.taken.contains(value) ? QStringList() : QStringList{QStringLiteral("%1 «%2»").arg(QString::fromUtf8(f.field), value)};
            EXPECT_EQ(f.faults(value), expected) << f.field << " = " << value.toStdString();
        }
}

// An id is what lets a route be a record's: one that is empty, no decimal number, or one an earlier
// record's id reads as already, names no connection of its own.
TEST(RecordFaults, AnIdEmptyOrNoNumberOrAnEarlierRecordsNamesNoConnection)
{
    const auto record = [](const QString& id) { return Typed(withId(clean, id)); };
    const std::vector<ConnectionRecord> table{record("1"),  record("2"),   record(""), record("1"),  record("abc"),
                                              record("02"), record("2.0"), Typed(""),  record("-7"), record("4")};
    EXPECT_EQ(RecordIdFaults(table), (std::vector<bool>{false, false, true, true, true, true, true, false, false, false}));
    EXPECT_EQ(RecordFaults(table[3], true), QStringList{"id «1»"});
    EXPECT_EQ(RecordFaults(table[2], true), QStringList{"id «»"});
    // After the record's numbers.
    const ConnectionRecord both = Typed(withId(withField(clean, 7, 6, "-1e308"), "1"));
    EXPECT_EQ(RecordFaults(both, true), (QStringList{"масса «-1e308»", "id «1»"}));
    EXPECT_EQ(RecordFaults(both, false), QStringList{"масса «-1e308»"});
}
