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

// The 19 strings a route contour of the record reads back, one cable table, whose numbers all fit;
// entry, when given, of table 0 (below pathCables) or of the cable (pathCables + its field) set to
// value.
std::vector<QString> routeParams(int entry = -1, const QString& value = {})
{
    std::vector<QString> params(pathParamCount);
    params[pathId] = "3";
    params[pathDiametr] = "5.2";
    params[pathMountAllowance] = "0.2";
    params[pathSagAllowancePercent] = "3";
    QStringList cable{"МКЭШ", "1", "ГОСТ", "2", "5.2", "0.041", "3", "", "", "", "1"};
    if (entry >= pathCables)
        cable[entry - pathCables] = value;
    else if (entry >= 0)
        params[std::size_t(entry)] = value;
    params[pathCables] = cable.join('$') + '&';
    return params;
}

} // namespace

// Each number of a record (its cable entry and its lugs) and of a route's own rows, set to each
// hostile value, the others as stored: named once by its field, or taken. An empty one is taken only
// where it has a meaning of its own; an allowance that is not finite or below 0 is read as the
// settings' value, one beyond its most is named.
TEST(RecordFaults, EachStoredNumberByTheHostileValues)
{
    const QStringList values{"nan", "inf", "-1e308", "1e-300", "-7", "2e9", "2.5", "3.0", "", "abc"};
    ASSERT_TRUE(RecordNumberFaults(Typed(clean)).isEmpty());
    ASSERT_TRUE(RouteNumberFaults(routeParams()).isEmpty());
    const auto entry = [](int k) {
        return [k](const QString& v) { return RecordNumberFaults(Typed(withField(clean, 7, k, v))); };
    };
    const auto lug = [](int k) {
        return [k](const QString& v) { return RecordNumberFaults(Typed(withField(clean, 11, k, v))); };
    };
    const auto route = [](int k) { return [k](const QString& v) { return RouteNumberFaults(routeParams(k, v)); }; };
    const auto routeCable = [&route](PathCableIndex k) { return route(int(pathCables) + int(k)); };
    const QStringList allowanceTaken{"nan", "inf", "-1e308", "1e-300", "-7", ""};
    const struct {
        const char* field;
        std::function<QStringList(const QString&)> faults;
        QStringList taken;
    } fields[] = {
        {"количество проводов", entry(1), {"3.0", ""}},
        {"количество жил", entry(3), {"3.0", ""}},
        {"диаметр", entry(5), {"2.5", "3.0"}},
        {"масса", entry(6), {"1e-300", "2.5", "3.0", ""}},
        {"id кабеля", entry(9), {"3.0", ""}},
        {"номер жилы", entry(12), {"3.0", ""}},
        {"масса наконечника", lug(2), {"1e-300", "2.5", "3.0", ""}},
        {"количество наконечников", lug(5), {"3.0", ""}},
        // A route's own copy: what its readers compute from.
        {"количество проводов", routeCable(pathCableWireCount), {"3.0", ""}},
        {"масса", routeCable(pathCableMass), {"1e-300", "2.5", "3.0", ""}},
        {"id кабеля", routeCable(pathCableId), {"3.0", ""}},
        {"номер жилы", routeCable(pathCableCoreNumber), {"3.0", ""}},
        {"диаметр", route(pathDiametr), {"2.5", "3.0"}},
        {"припуск на присоединение", route(pathMountAllowance), allowanceTaken},
        {"припуск на провисание, м", route(pathSagAllowanceMetres), allowanceTaken},
        {"припуск на провисание, %", route(pathSagAllowancePercent), allowanceTaken + QStringList{"2.5", "3.0"}},
    };
    for (const auto& f : fields)
        for (const QString& value : values) {
            const QStringList expected =
                f.taken.contains(value) ? QStringList() : QStringList{QStringLiteral("%1 «%2»").arg(QString::fromUtf8(f.field), value)};
            EXPECT_EQ(f.faults(value), expected) << f.field << " = " << value.toStdString();
        }
}

// An id is what lets a route be a record's: one that is empty, no decimal number, or one an earlier
// record's id reads as already, names no connection of its own. A cable id stands for one cable: an
// entry of another cable that carries an earlier entry's id would join its cores to that cable.
TEST(RecordFaults, AnIdEmptyOrNoNumberOrAnEarlierRecordsNamesNoConnection)
{
    // Each with a cable of its own.
    int cableIds = 0;
    const auto record = [&cableIds](const QString& id) { return Typed(withField(withId(clean, id), 7, 9, QString::number(++cableIds))); };
    const std::vector<ConnectionRecord> table{record("1"),  record("2"),   record(""), record("1"),  record("abc"),
                                              record("02"), record("2.0"), Typed(""),  record("-7"), record("4")};
    const QStringList none;
    EXPECT_EQ(RecordTableFaults(table), (std::vector<QStringList>{none, none, {"id «»"}, {"id «1»"}, {"id «abc»"}, {"id «02»"},
                                                                  {"id «2.0»"}, none, none, none}));
    // After the record's numbers.
    const ConnectionRecord both = Typed(withId(withField(clean, 7, 6, "-1e308"), "1"));
    EXPECT_EQ(RecordFaults(both, {"id «1»"}), (QStringList{"масса «-1e308»", "id «1»"}));
    EXPECT_EQ(RecordFaults(both, {}), QStringList{"масса «-1e308»"});

    // The two cores of one cable share its id; another cable, a third core and an entry without an
    // id do not.
    // Each of cable id 3, as the clean record gives it, but for the field set.
    const auto cable = [](const QString& id, int entryField, const QString& value) {
        return Typed(withId(withField(clean, 7, entryField, value), id));
    };
    const std::vector<ConnectionRecord> cables{cable("1", 12, "1"), cable("2", 12, "2"), cable("3", 0, "ПВ-3"),
                                               cable("4", 5, "5.3"), cable("5", 9, ""),    cable("6", 12, "3")};
    const QString otherMark = "марка «ПВ-3» отличается от марки кабеля «МКЭШ» (id кабеля «3»)";
    EXPECT_EQ(RecordTableFaults(cables),
              (std::vector<QStringList>{none, none, {otherMark}, {"id кабеля «3»"}, none, {"id кабеля «3»"}}));
}

// The readers take a cable's numbers as numbers: an id written "3.0" or " 3" is cable 3, a diameter
// "5.20" or a core count "2.0" the cable's own; an id of 0 names no cable, so the wires that carry it
// share nothing, whatever their marks and however many.
TEST(RecordFaults, ACablesIdCoreCountAndDiameterAreReadAsNumbers)
{
    // An entry field and its value.
    using Field = std::pair<int, QString>;
    enum { mark = 0, document = 2, cores = 3, diameter = 5, cableId = 9 };
    const QStringList none;
    const struct {
        const char* what;
        // Records 1, 2, ... of the clean two-core cable 3, each with its entry fields set.
        std::vector<std::vector<Field>> records;
        std::vector<QStringList> faults;
    } cases[] = {
        {"an id with a fraction of zeros or a blank is the cable's, a third core one too many",
         {{{cableId, "3"}}, {{cableId, "3.0"}}, {{cableId, " 3"}}},
         {none, none, {"id кабеля « 3»"}}},
        {"a diameter with a trailing zero", {{{diameter, "5.2"}}, {{diameter, "5.20"}}}, {none, none}},
        {"a core count with a fraction of zeros", {{{cores, "2"}}, {{cores, "2.0"}}}, {none, none}},
        {"a document with a blank at its end", {{{document, "ГОСТ"}}, {{document, "ГОСТ "}}}, {none, none}},
        {"another diameter is another cable", {{{diameter, "5.2"}}, {{diameter, "5.3"}}}, {none, {"id кабеля «3»"}}},
        {"wires of id 0, of two marks",
         {{{cableId, "0"}}, {{cableId, "0"}}, {{cableId, "0"}}, {{cableId, "0"}, {mark, "ПВ-3"}}},
         {none, none, none, none}},
    };
    for (const auto& c : cases) {
        std::vector<ConnectionRecord> table;
        for (const std::vector<Field>& fields : c.records) {
            QString record = withId(clean, QString::number(table.size() + 1));
            for (const auto& [k, value] : fields)
                record = withField(record, 7, k, value);
            table.push_back(Typed(record));
        }
        EXPECT_EQ(RecordTableFaults(table), c.faults) << c.what;
    }
}

// Records of one cable id (3, of two cores) under two marks: the first record in table order gives
// the cable's mark (blanks around it aside); a record of another mark is a conflict of marks, named
// with the id and both marks, and takes none of the cable's cores: the third of the cable's own mark
// is one too many.
TEST(RecordFaults, ARecordOfAnotherMarkThanItsCableIdsFirstIsAConflictOfMarks)
{
    const auto core = [](const QString& id, const QString& mark) {
        return Typed(withId(withField(withField(clean, 7, 0, mark), 7, 12, ""), id));
    };
    const std::vector<ConnectionRecord> table{core("1", "МКЭШ"), core("2", "КУПВ-Э"), core("3", "МКЭШ "), core("4", "КУПВ-Э"),
                                              core("5", "МКЭШ")};
    const QString conflict = "марка «КУПВ-Э» отличается от марки кабеля «МКЭШ» (id кабеля «3»)";
    EXPECT_EQ(RecordTableFaults(table), (std::vector<QStringList>{{}, {conflict}, {}, {conflict}, {"id кабеля «3»"}}));
    EXPECT_TRUE(IsMarkConflictFault(conflict));
    EXPECT_FALSE(IsMarkConflictFault(QStringLiteral("масса «-1»")));
    const SplitFaults split = SplitMarkConflicts({QStringLiteral("масса «-1»"), conflict, QStringLiteral("id «2»")});
    EXPECT_EQ(split.marks, QStringList{conflict});
    EXPECT_EQ(split.others, QStringList({"масса «-1»", "id «2»"}));
    // A mark too long for a line is cut as a value is.
    EXPECT_EQ(MarkConflictFault(u"12", QString(40, u'М'), u"К"),
              "марка «" + QString(32, u'М') + "…» отличается от марки кабеля «К» (id кабеля «12»)");
}
