// The connection grid of the harness-building panel: which records a harness lists, the cable
// count behind the bundle diameters, and the route marks.
#include "harnesspanelfixture.h"

#include "connection_table/TableConnectRules.h"
#include "routing/cordlisting.h"
#include "routing/unroutedconnections.h"

#include "connections/records.h"
#include "support/typedrecord.h"

#include "host/agent.h"

using namespace qxhost;

namespace {

using HarnessPanelGrid = HarnessPanelFixture;

QMap<int, int> counts(const std::vector<QString>& table, const QString& cord = "W1")
{
    return ListCordConnections(Typed(table), cord).mapIdCable;
}

} // namespace

TEST(HarnessPanelCableCount, CountsCableEntriesByIdOverTheListedConnections)
{
    using F = HarnessPanelFixture;
    const struct {
        const char* what;
        std::vector<QString> table;
        QMap<int, int> expected;
    } cases[] = {
        {"one id in two connections plus twice in a third",
         {F::record("A", "B", "1", "W1", F::cable("5")), F::record("A", "B", "2", "W1", F::cable("5") + "&" + F::cable("6")),
          F::record("A", "B", "3", "W1", F::cable("5") + "&" + F::cable("5"))},
         {{5, 4}, {6, 1}}},
        {"empty pieces are skipped; a piece without field 9 is a wire of its own", {F::record("A", "B", "1", "W1", "&&ПВ&")}, {}},
        {"nor is a non-numeric, out-of-range or zero id any cable's",
         {F::record("A", "B", "1", "W1", F::cable("x7") + "&" + F::cable("99999999999") + "&" + F::cable("0"))}, {}},
        {"other harnesses do not count",
         {F::record("A", "B", "1", "W2", F::cable("5")), F::record("A", "B", "2", "w1", F::cable("5"))}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(counts(c.table), c.expected);
    }
}

TEST(HarnessPanelCableCount, ShortAndGarbledRecordsListWithoutFaults)
{
    const std::vector<QString> table{"", "#W1", "A#W1*X:1", "A#W1*#B#W1*#wire", "A#W1*#B#W1*#w#c#abc#&$$$#", "#W1#####"};
    const CordListing listing = ListCordConnections(Typed(table), "W1");
    ASSERT_EQ(listing.rows.size(), 5u);
    for (const CordRow& row : listing.rows)
        EXPECT_EQ(row.cells[0], "#");
    EXPECT_EQ(listing.rows[2].cells[3], "wire");
    EXPECT_EQ(listing.rows[3].idText, "abc");
    EXPECT_EQ(listing.rows[3].id, 0);
    EXPECT_EQ(listing.rows[1].record, 2);
    EXPECT_TRUE(listing.mapIdCable.isEmpty());
    for (const QString& record : table) {
        if (!record.isEmpty()) {
            EXPECT_EQ(RecordStartHarness(Typed(record)), GetConnectionAdress(Typed(record))[adrCord]);
        }
    }
}

TEST(HarnessPanelUnrouted, RowsWithoutARouteAreToldByTheirHarnessAddressesJumpersAside)
{
    const std::vector<QString> table{
        "A1*X1:1#W1*XS1:1#A2*X1:1#W1*XS3:1#ПВ#0#1#####",
        "A1*X1:2#W1*XS1:2#A2*X1:2#W1*XS3:2#ПВ#0#2#####",
        "A1*X1:3#W1*XS1:3#A1*X1:4#W1*XS1:4#ПВ#0#3#####",
        "A2#W1*XS2#M1#W1*XS3#КАБ#0######",
        "A1*X1:1#W2*XS4:1#A2*X1:1#W2*XS5:1#ПВ#0#4#####",
    };
    // Route 1 exists; 2 has none; 3 is a jumper; the cable has no id: no route is its, and it is named
    // for its id.
    QStringList badIds;
    EXPECT_EQ(UnroutedConnections(Typed(table), "W1", {1, 0}, &badIds), QStringList({"XS1:2 - XS3:2"}));
    EXPECT_EQ(badIds, QStringList({"XS2 - XS3: id «»"}));
    EXPECT_EQ(UnroutedConnections(Typed(table), "W2", {}), QStringList({"XS4:1 - XS5:1"}));
}

// A wire through a harness without harness connectors, or with one at one end only: each end
// without one is named by its block's connector, in the panel's grid and in the reports alike.
TEST(HarnessPanelUnrouted, AnEndWithoutAHarnessConnectorIsNamedByItsBlocksConnector)
{
    const std::vector<QString> table{
        "A2*X2#W2#A3*X2#W2#ПВ-3#0#1#####",
        "A2*X2:1#W2*XS1:1#A3*X2:1#W2#ПВ-3#0#2#####",
    };
    EXPECT_EQ(UnroutedConnections(Typed(table), "W2", {}), QStringList({"A2*X2 - A3*X2", "XS1:1 - A3*X2:1"}));
    const CordListing listing = ListCordConnections(Typed(table), "W2");
    ASSERT_EQ(listing.rows.size(), 2u);
    EXPECT_EQ(listing.rows[0].cells[1], "A2*X2");
    EXPECT_EQ(listing.rows[0].cells[2], "A3*X2");
    EXPECT_FALSE(listing.rows[0].jumper);
}

// A record whose stored numbers cannot be used, a jumper's too, is no row without route: it is named
// for its numbers, once; the message names ten records and counts the rest, harness by harness.
TEST(HarnessPanelUnrouted, ARecordWhoseNumbersCannotBeUsedIsNamedForThemAlone)
{
    const std::vector<QString> table{
        "A1*X1:1#W1*XS1:1#A2*X1:1#W1*XS2:1#ПВ#0#1#ПВ$1$$$$1.1$-1e308####НКИ$$0.1$$$0",
        "A1*X1:2#W1*XS1:2#A2*X1:2#W1*XS2:2#ПВ#0#2#ПВ$1$$$$1.1$0.01#####",
        "A1*X1:3#W1*XS1:3#A1*X1:4#W1*XS1:4#ПВ#0#3#ПВ$1$$$$1e-300#####",
    };
    QStringList badNumbers;
    EXPECT_EQ(UnroutedConnections(Typed(table), "W1", {}, &badNumbers), QStringList({"XS1:2 - XS2:2"}));
    EXPECT_EQ(badNumbers, QStringList({"XS1:1 - XS2:1: масса «-1e308», количество наконечников «0»",
                                       "XS1:3 - XS1:4: диаметр «1e-300»"}));

    QStringList twelve;
    for (int k = 1; k <= 12; ++k)
        twelve << QStringLiteral("XS1:%1 - XS2:%1: диаметр «nan»").arg(k);
    const QString heading = "Недопустимые числа в записях соединений:";
    EXPECT_EQ(NumberFaultsMessage({{"W1", twelve}}), heading + "\n" + twelve.mid(0, 10).join('\n') + "\nи ещё 2");
    EXPECT_EQ(NumberFaultsMessage({{"W1", twelve.mid(0, 9)}, {"W2", {}}, {"W3", twelve.mid(9)}}),
              heading + "\nW1:\n" + twelve.mid(0, 9).join('\n') + "\nW3:\n" + twelve[9] + "\nи ещё 2");
    EXPECT_TRUE(NumberFaultsMessage({{"W1", {}}}).isEmpty());
}

// A core whose mark is not its cable id's (the first record's, in table order) is named apart from
// bad numbers, with the cable id and both marks, under a message of its own; a record with both
// kinds is named in each for its own.
TEST(HarnessPanelUnrouted, ACoreOfAnotherMarkUnderItsCableIdIsNamedApartFromBadNumbers)
{
    const std::vector<QString> table{
        "A1*X1:1#W1*XS1:1#A2*X1:1#W1*XS2:1#КУПВ#0#1#КУПВ 7х0,35$1$$7$$5.8$$$$12$$1$$1.1#####",
        "A1*X1:2#W1*XS1:2#A2*X1:2#W1*XS2:2#КУПВ-Э#0#2#КУПВ-Э 7х0,35$1$$7$$5.8$$$$12$$1$$1.1#####",
        "A1*X1:3#W1*XS1:3#A2*X1:3#W1*XS2:3#КУПВ-Э#0#3#КУПВ-Э 7х0,35$1$$7$$5.8$-1$$$12$$1$$1.1#####",
        "A1*X1:4#W1*XS1:4#A2*X1:4#W1*XS2:4#КУПВ#0#4#КУПВ 7х0,35$1$$7$$5.8$$$$12$$1$$1.1#####",
    };
    QStringList badNumbers, markConflicts;
    EXPECT_EQ(UnroutedConnections(Typed(table), "W1", {1}, &badNumbers, &markConflicts), QStringList({"XS1:4 - XS2:4"}));
    const QString conflict = "марка «КУПВ-Э 7х0,35» отличается от марки кабеля «КУПВ 7х0,35» (id кабеля «12»)";
    EXPECT_EQ(markConflicts, QStringList({"XS1:2 - XS2:2: " + conflict, "XS1:3 - XS2:3: " + conflict}));
    EXPECT_EQ(badNumbers, QStringList({"XS1:3 - XS2:3: масса «-1»"}));
    EXPECT_EQ(MarkConflictsMessage({{"W1", markConflicts}}),
              "Разные марки жил одного кабеля в записях соединений:\n" + markConflicts.join('\n'));
    EXPECT_TRUE(MarkConflictsMessage({{"W1", {}}}).isEmpty());
}

TEST_F(HarnessPanelGrid, ACaseDifferentHarnessNameIsNotListed)
{
    storeRecords({record("A1*X1:1", "A2*X2:1", "1").toStdWString(), record("A1*X1:2", "A2*X2:2", "2", "w1").toStdWString()});
    buildCord.CreatePanel();
    EXPECT_EQ(grid()->GetRowCount(), 2);
    EXPECT_EQ(buildCord.ListedRows().records, std::vector<int>{0});
}

TEST_F(HarnessPanelGrid, AHarnessWithoutRecordsResetsTheGridToItsHeader)
{
    top->harnessPart(L"Жгут 2", L"W2");
    storeTwoConnections();
    buildCord.CreatePanel();
    ASSERT_EQ(grid()->GetRowCount(), 3);
    const auto pinsBefore = buildCord.ListedPins();
    ActiveDocument3D()->GetSelectionManager()->UnselectAll();
    ASSERT_TRUE(play(Step::chooseItem(idCordList, L"W2")));
    EXPECT_EQ(grid()->GetRowCount(), 1);
    EXPECT_EQ(grid()->GetCellText(0, 1), L"Нач. адрес");
    EXPECT_TRUE(buildCord.ListedRows().ids.empty());
    EXPECT_TRUE(buildCord.ListedRows().records.empty());
    EXPECT_TRUE(buildCord.CableCounts().isEmpty());
    // Nothing is previewed, and the pins of the earlier harness stay.
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(buildCord.ListedPins().size(), pinsBefore.size());
    EXPECT_EQ(edit(L"Наименование")->GetText(), L"Жгут 2");
}

TEST_F(HarnessPanelGrid, OnlyAnExistingTrassaIdEqualToANonEmptyIdClearsAMark)
{
    // A user's contour without the row, a route with an empty id, two routes of connection 2 from pin
    // to pin, and a route of connection 5 on a stretch that reaches neither of its pins: its record
    // cannot use it, and its row is without route.
    harness->object(qxapi::qx3d_Contour3D, L"Контур");
    harness->route(L"Трасса пустая", {r1}, L"");
    // The routes of connection 2 carry a bundle diameter, as formed routes do: one without is no route.
    for (const wchar_t* name : {L"Трасса 2", L"Трасса 2 again"})
        qxhost::PartBuilder::rows(*harness->route(name, {r1, r2, r3}, L"2"), {{L"diam", L"2.5", {}}});
    harness->route(L"Трасса 5", {r2}, L"5");
    storeRecords({record("A1*X1:1", "A2*X2:1", "").toStdWString(), record("A1*X1:1", "A2*X2:1", "2").toStdWString(),
                  record("A1*X1:1", "A2*X2:2", "0").toStdWString(), record("A1*X1:2", "A2*X2:1", "zz").toStdWString(),
                  record("A1*X1:1", "A2*X2:1", "5").toStdWString()});
    buildCord.CreatePanel();
    EXPECT_EQ(grid()->GetCellText(1, 0), L"#");
    EXPECT_EQ(grid()->GetCellText(2, 0), L"");
    EXPECT_EQ(grid()->GetCellText(3, 0), L"#");
    EXPECT_EQ(grid()->GetCellText(4, 0), L"#");
    EXPECT_EQ(grid()->GetCellText(5, 0), L"#");
    EXPECT_EQ(buildCord.ListedRows().ids, (std::vector<int>{0, 2, 0, 0, 5}));
}

TEST_F(HarnessPanelGrid, GarbledRecordsFillTheGridWithoutFaults)
{
    storeRecords({L"", L"#W1", L"A1*X1#W1*#A2", L"A1*X1:1#W1*#A2*X2:1#W1*#w#c#не число#ПВ$1&&$$", L"###"});
    buildCord.CreatePanel();
    ASSERT_EQ(grid()->GetRowCount(), 4);
    EXPECT_EQ(buildCord.ListedRows().ids, (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(buildCord.CableCounts().isEmpty());
    box(idCreateBrush)->SetChecked(true);
    // Ends without a pin number start from their connector's main connection point; each preview
    // leaves only its own segments.
    const QStringList segments[] = {{}, {"Контакт_A1*X1", "Контакт_A2"}, {}};
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(play(Step::selectCell(idGridCord, row, 0)));
        EXPECT_EQ(contactSegments(), segments[row - 1]);
    }
}
