// Editing stored connections as strings: the address rewrite of a move, the cable-partner update of
// a deletion, the contact records of one wire a Change gathers, the rows it restores, the record it
// keeps, and the filter test of the tree.
#include "connection_table/ConnectionEditing.h"

#include "support/qtprinters.h"
#include "support/typedrecord.h"

#include <gtest/gtest.h>

namespace {

TEST(ConnectionEditingStrings, MoveRewritesTheHarnessOfBothHarnessAddresses)
{
    const struct {
        const char* what;
        QString record;
        QString moved;
    } cases[] = {
        {"one part after the harness", "A1*X1:1#W1*XS1:1#A2*X1:1#W1*XS2:1#ПВ#0#3", "A1*X1:1#W2*XS1:1#A2*X1:1#W2*XS2:1#ПВ#0#3"},
        {"the harness alone", "A1#W1#A2#W1#ПВ", "A1#W2*#A2#W2*#ПВ"},
        {"three parts", "A1#W1*XS1*extra#A2#W1*XS2*x*y", "A1#W2*XS1#A2#W2*XS2"},
        {"a record too short for the end address", "A1#W1*XS1", "A1#W2*XS1"},
        {"an empty record", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Stored(MoveRecordToHarness(Typed(c.record), "W2")), c.moved) << c.what;
}

TEST(ConnectionEditingStrings, TheSharersOfACableAreTheOtherRecordsOfItsHarness)
{
    // Connection id, harness, then the cable ids of its cable list.
    const auto record = [](const QString& id, const QString& harness, const QStringList& cableIds) {
        QStringList cables;
        for (const QString& cable : cableIds)
            cables << "КАБ$1$Д$2$$5.2$0.04$0.1$5$" + cable + "$$1$1$";
        return "A2*X1:1#" + harness + "*XS2:1#M1*X1:1#" + harness + "*XS3:1#КАБ#0#" + id + "#" + cables.join('&') + "##1##";
    };
    const std::vector<QString> table = {record("1", "W1", {"3"}),      record("2", "W1", {"9", "3"}), record("3", "W2", {"3"}),
                                        record("4", "W1", {"", "0"}), record("5", "W1", {"7"}),      record("6", "W1", {"3", "3"})};
    using Pairs = QList<std::pair<QString, QString>>;
    const struct {
        const char* what;
        Pairs changed;
        QSet<QString> passed;
        Pairs sharers;
    } cases[] = {
        {"every record of the harness carrying the cable, once", {{"W1", "КАБ$1$Д$2$$5.2$0.04$0.1$5$3$$1$2$"}}, {},
         {{"W1", "1"}, {"W1", "2"}, {"W1", "6"}}},
        {"a moved record passed over", {{"W1", "x$$$$$$$$$3$"}}, {"1", "6"}, {{"W1", "2"}}},
        {"two harnesses", {{"W2", "x$$$$$$$$$7$&x$$$$$$$$$3$"}, {"W1", "x$$$$$$$$$7$"}}, {}, {{"W2", "3"}, {"W1", "5"}}},
        {"empty and zero ids name no cable", {{"W1", "x$$$$$$$$$$&x$$$$$$$$$0$&x"}}, {}, {}},
        {"nothing changed", {}, {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CableSharers(Typed(table), c.changed, c.passed), c.sharers) << c.what;
}

TEST(ConnectionEditingStrings, TheIdIsTheSeventhFieldOrNothing)
{
    const std::pair<QString, QString> cases[] = {
        {"A1*X1:1#W1*XS1:1#A2*X1:1#W1*XS2:1#ПВ 0,5#255#17#ПВ$1#", "17"},
        {"a#b#c#d#e#f#42", "42"},
        {"a#b#c#d#e#f#", ""},
        {"a#b#c#d#e#f", ""},
        {"", ""},
    };
    for (const auto& [record, id] : cases)
        EXPECT_EQ(Typed(record).id, id) << record.toStdString();
}

TEST(ConnectionEditingStrings, PartnerOfADeletedContactRow)
{
    // Cable fields 3 cores, 9 wire id, 11 cable flag, 12 core number.
    const struct {
        const char* what;
        QString cables;
        QString cableId;
    } ids[] = {
        {"a one-core cable", "К$1$Д$1$$3$0.1$$$42$$1$2$", "42"},
        {"a wire", "К$1$Д$1$$3$0.1$$$42$$0$1$", ""},
        {"a two-core cable", "К$1$Д$2$$3$0.1$$$42$$1$2$", ""},
        {"a short entry", "К$1", ""},
    };
    for (const auto& c : ids)
        EXPECT_EQ(PartnerCableId(c.cables), c.cableId) << c.what;

    EXPECT_EQ(PartnerCableListMarked("a$b"), "a$b$$$$$$$$$$$1");
    EXPECT_EQ(PartnerCableListMarked("0$1$2$3$4$5$6$7$8$9$10$11$12$13"), "0$1$2$3$4$5$6$7$8$9$10$11$1$13");

    // Only the first cable entry of the id gets field 3 "1"; a later match and other ids stay.
    const QString record = "A#B#C#D#К#0#7#К$1$Д$4$$$$$$41$$1$1$&К$1$Д$4$$$$$$42$$1$1$&К$1$Д$4$$$$$$42$$1$2$#x#1#Ц#";
    EXPECT_EQ(Stored(PartnerRecordMarked(Typed(record), "42")),
              "A#B#C#D#К#0#7#К$1$Д$4$$$$$$41$$1$1$&К$1$Д$1$$$$$$42$$1$1$&К$1$Д$4$$$$$$42$$1$2$#x#1#Ц#");
    EXPECT_EQ(Stored(PartnerRecordMarked(Typed(record), "43")), record);
    // An empty id names no entry, also not one whose id field is empty.
    EXPECT_EQ(Stored(PartnerRecordMarked(Typed("A#B#C#D#К#0##К$1$Д$4$$$$$$$$1$1$"), "")), "A#B#C#D#К#0##К$1$Д$4$$$$$$$$1$1$");
    EXPECT_EQ(Stored(PartnerRecordMarked(Typed("A#B"), "42")), "A#B");
}

TEST(ConnectionEditingStrings, ChangeGathersEveryContactRecordOfTheWireOnce)
{
    auto contact = [](const QString& id, const QString& cables, const QString& type = "1") {
        return QStringList{"A1*X1:" + id, "W1*XS1:" + id, "A2*X1:" + id, "W1*XS2:" + id, "КАБ", "0", id, cables, "",
                           type, "", ""}
            .join('#');
    };
    const QString cable = "КАБ$1$Д$4$$3$0.1$$$9$$1$1$";
    const std::vector<QString> records = {
        contact("1", cable),
        contact("2", "КАБ$1$Д$4$$3$0.1$$$8$$1$1$"),
        contact("3", cable),
        contact("4", cable + "&" + cable), // two cables: not one of the wire's records
        contact("5", cable, "0"),          // a block connection
        contact("6", cable),
        contact("7", cable),
        "",
    };
    EXPECT_EQ(SingleCableWireId(Typed(records[0])), "9");
    EXPECT_EQ(SingleCableWireId(Typed(records[3])), "");
    EXPECT_EQ(SingleCableWireId(Typed("A#B#C#D#E#F#G##")), "");

    QList<int> taken;
    EXPECT_EQ(ContactRecordsOfWire(Typed(records), "9", &taken), QList<int>({0, 2, 5, 6}));
    // A second selected row of the same wire hands nothing over again.
    EXPECT_TRUE(ContactRecordsOfWire(Typed(records), "9", &taken).isEmpty());
    EXPECT_TRUE(ContactRecordsOfWire(Typed(records), "", &taken).isEmpty());
}

TEST(ConnectionEditingStrings, RestoredRowsOfStoredRecords)
{
    const ConnectionRecord block = Typed("A1*X1#W1*XS1#A2#W1*#ПВ; КАБ-4#255#8#"
                                         "ПВ$3$ГОСТ 6323$1$$1.5$0.02$0.1$5$1$$0$1$&КАБ-4$1$ГОСТ 1$4$$4.5$0.1$0.1$5$2$p4$0$1$p4##0##L1$&$");
    EXPECT_EQ(RecordCableCount(block), 2);
    EXPECT_EQ(RestoredWireRow(block, 0, "Красный"),
              QStringList({"ПВ", "3", "ГОСТ 6323", "1", "", "1.5", "0.02", "Красный", "", "1", "0", "1", "8", "L1$&$"}));
    // The second mark comes back without the blank of the "; " join.
    EXPECT_EQ(RestoredWireRow(block, 1, "Красный").mid(0, 4), QStringList({"КАБ-4", "1", "ГОСТ 1", "4"}));
    EXPECT_EQ(RestoredWireRow(block, 1, "").value(8), "p4");
    // More cables than marks, or a short record: empty fields, never past the lists.
    EXPECT_EQ(RestoredWireRow(Typed("A#B"), 3, "").size(), 14);

    const QString wire = "A1*X1:3#W1*XS1:3#A2*X1:3#W1*XS2:3#ПВ#0#11#ПВ$1$ГОСТ 6323$1$$1.5$0.02$0.1$5$4$$0$1$##1#Ц1#$&$";
    const QStringList row = RestoredContactRow(Typed(wire), "Белый");
    ASSERT_EQ(row.size(), 21);
    EXPECT_EQ(row.mid(0, 9), QStringList({"W1", "XS1:3", "XS2:3", "A1*X1:3 - A2*X1:3", "Ц1", "ПВ", "1", "0", "ПВ"}));
    EXPECT_EQ(row.mid(9, 10), QStringList({"ГОСТ 6323", "1", "1.5", "0.02", "Белый", "", "1", "4", "11", "$&$"}));
    // The two ends kept apart, for forming.
    EXPECT_EQ(row.mid(19), QStringList({"A1*X1:3", "A2*X1:3"}));

    const struct {
        const char* what;
        QString from, to;
        QString text;
    } names[] = {
        {"an end without a contact", "A1*X1:1", "A2*X2", "A1*X1:1 - A2*X2"},
        {"no start address", "", "A2*X2:5", " - A2*X2:5"},
        {"a block alone at the end", "A1*X1:1", "A2", "A1*X1:1 - A2"},
        {"a contact named with \" - \"", "A1*X1:1 - 2", "A2*X2:3", "A1*X1:1 - 2 - A2*X2:3"},
    };
    for (const auto& c : names) {
        const QStringList restored = RestoredContactRow(Typed(c.from + "#W1*XS1#" + c.to + "#W1*XS2#ПВ#0#1##"), "");
        EXPECT_EQ(restored.value(3), c.text) << c.what;
        EXPECT_EQ(restored.mid(19), QStringList({c.from, c.to})) << c.what;
    }
}

TEST(ConnectionEditingStrings, AChangeKeepsTheStoredRecordOrItsAllowances)
{
    // Stored with allowances 0.5 and 10, a cable flag the block mode does not read back, something
    // in field 8 and a chain; the dialog writes the allowances of today's settings, 0.2 and 3.
    const QString stored = "A1*X1#W1*XS1#A2#W1#ПВ; КАБ-4#16711680#8#"
                           "ПВ$3$ГОСТ 6323$1$$1.5$0.02$0.5$10$1$$0$1$&КАБ-4$1$ГОСТ 1$4$$4.5$0.1$0.5$10$2$p4$1$1$p4#x#0#Ц#L1$&$";
    const QString written = "A1*X1#W1*XS1#A2#W1*#ПВ; КАБ-4#0#8#"
                            "ПВ$3$ГОСТ 6323$1$$1.5$0.02$0.2$3$1$$0$1$&КАБ-4$1$ГОСТ 1$4$$4.5$0.1$0.2$3$2$p4$0$1$p4##0##L1$&$";
    const struct {
        const char* what;
        QString returned;
        QString kept;
        bool sameWires;
    } cases[] = {
        {"nothing edited (the colour the file does not know comes back as 0): the stored bytes", written, stored, true},
        {"another colour is an edit", QString(written).replace("#0#8#", "#255#8#"),
         "A1*X1#W1*XS1#A2#W1*#ПВ; КАБ-4#255#8#"
         "ПВ$3$ГОСТ 6323$1$$1.5$0.02$0.5$10$1$$0$1$&КАБ-4$1$ГОСТ 1$4$$4.5$0.1$0.5$10$2$p4$0$1$p4##0##L1$&$",
         true},
        {"a quantity edited: the wire keeps its allowances",
         QString(written).replace("ПВ$3$", "ПВ$4$"),
         "A1*X1#W1*XS1#A2#W1*#ПВ; КАБ-4#0#8#"
         "ПВ$4$ГОСТ 6323$1$$1.5$0.02$0.5$10$1$$0$1$&КАБ-4$1$ГОСТ 1$4$$4.5$0.1$0.5$10$2$p4$0$1$p4##0##L1$&$",
         false},
        {"a cable replaced: the new one has today's allowances, the kept wire its own",
         "A1*X1#W1*XS1#A2#W1*#ПВ; МКЭШ#0#8#"
         "ПВ$3$ГОСТ 6323$1$$1.5$0.02$0.2$3$1$$0$1$&МКЭШ$1$ГОСТ 2$2$$5.2$0.1$0.2$3$9$$0$1$##0##L1$&$",
         "A1*X1#W1*XS1#A2#W1*#ПВ; МКЭШ#0#8#"
         "ПВ$3$ГОСТ 6323$1$$1.5$0.02$0.5$10$1$$0$1$&МКЭШ$1$ГОСТ 2$2$$5.2$0.1$0.2$3$9$$0$1$##0##L1$&$",
         false},
        {"a cable deleted",
         "A1*X1#W1*XS1#A2#W1*#ПВ#0#8#ПВ$3$ГОСТ 6323$1$$1.5$0.02$0.2$3$1$$0$1$##0##L1$&$",
         "A1*X1#W1*XS1#A2#W1*#ПВ#0#8#ПВ$3$ГОСТ 6323$1$$1.5$0.02$0.5$10$1$$0$1$##0##L1$&$", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Stored(ChangedRecordToKeep(Typed(stored), Typed(c.returned), "0")), c.kept) << c.what;
        EXPECT_EQ(SameWiresAndCables(Typed(stored), Typed(c.kept)), c.sameWires) << c.what;
    }
    // A colour the file knows is written back as its code.
    const QString red = QString(stored).replace("#16711680#", "#255#");
    EXPECT_EQ(Stored(ChangedRecordToKeep(Typed(red), Typed(QString(written).replace("#0#8#", "#255#8#")), "255")), red);
    EXPECT_NE(Stored(ChangedRecordToKeep(Typed(red), Typed(written), "255")), red);

    // A contact record: the core number and the cable flag are read back, so editing either is an edit.
    const QString contact = "A1*X1:3#W1*XS1:3#A2*X1:3#W1*XS2:3#КАБ#0#11#КАБ$1$Г$4$$3$0.1$0.5$10$4$$1$2$##1#Ц1#$&$";
    const QString contactWritten = "A1*X1:3#W1*XS1:3#A2*X1:3#W1*XS2:3#КАБ#0#11#КАБ$1$Г$4$$3$0.1$0.2$3$4$$1$2$##1#Ц1#$&$";
    EXPECT_EQ(Stored(ChangedRecordToKeep(Typed(contact), Typed(contactWritten), "0")), contact);
    const QString core = QString(contactWritten).replace("$1$2$#", "$1$3$#");
    EXPECT_EQ(Stored(ChangedRecordToKeep(Typed(contact), Typed(core), "0")), QString(contact).replace("$1$2$#", "$1$3$#"));
    EXPECT_FALSE(SameWiresAndCables(Typed(contact), Typed(core)));
    // A wire of a new id in place of the cable: nothing of the stored one is carried over.
    const QString rewired = "A1*X1:3#W1*XS1:3#A2*X1:3#W1*XS2:3#ПВ-3 2,5#0#11#ПВ-3 2,5$1$ГОСТ$1$$3.5$0.03$0.2$3$12$$0$1$##1#Ц1#$&$";
    EXPECT_EQ(Stored(ChangedRecordToKeep(Typed(contact), Typed(rewired), "0")), rewired);
}

TEST(ConnectionEditingStrings, FilterTestOfACachedRow)
{
    const QStringList row = {"W10", "A1*X1", "", "XS1", "XS2", "ПВ; МГТФ", "", "Ц+24"};
    const struct {
        int kind;
        QString text;
        bool matches;
    } cases[] = {
        {1, "A1", true},  {1, "a1", false}, {1, "", true},  {2, "W1", true},   {2, "w1", false},
        {2, "", false},   {3, "+24", true}, {3, "Ц2", false}, {4, "МГТФ", true}, {7, "МГТФ", true},
        {0, "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilterRowMatches(row, FilterColumns(c.kind), c.text), c.matches) << c.kind << " " << c.text.toStdString();
}

} // namespace

// Lookups told the keys they will be asked index only rows those keys may find; they answer each
// key, duplicates and taken rows included, as lookups over every row do.
TEST(ConnectionEditingStrings, LookupsToldTheirKeysFindTheSameRows)
{
    const auto row = [](const QString& harness, const QString& from, const QString& chain) {
        QStringList texts{harness, from, "XS1:1", "A2*X1:1", "XS2:1", "ПВ", "Белый", chain, "", "", "", ""};
        return texts;
    };
    QMap<QString, QList<QStringList>> rows;
    // Equal rows, rows sharing the second text only, and a harness no key names.
    rows["W1"] = {row("W1", "A1*X1:1", "Ц1"), row("W1", "A1*X1:1", "Ц2"), row("W1", "A1*X1:1", "Ц1"),
                  row("W1", "A1*X1:2", "Ц3"), row("W1", "A1*X1:1", "Ц1")};
    rows["W2"] = {row("W2", "A1*X1:1", "Ц1")};
    const std::vector<ConnectionRecord> records;
    const QList<QStringList> keys = {row("W1", "A1*X1:1", "Ц1"), row("W1", "A1*X1:1", "Ц1"), row("W1", "A1*X1:2", "Ц3"),
                                     row("W1", "A1*X1:1", "Ц2"), row("W1", "A1*X1:1", "Ц1"), row("W1", "A1*X1:1", "Ц1"),
                                     row("W1", "A9*X1:1", "Ц1")};
    ConnectionLookups all(rows, records), told(rows, records, keys);
    for (const QStringList& key : keys) {
        const int expected = all.shownRow(key.at(0), key);
        EXPECT_EQ(told.shownRow(key.at(0), key), expected) << key.join(u'|').toStdString();
        all.takeShown(key.at(0), expected);
        told.takeShown(key.at(0), expected);
    }
    // The three equal rows were found in order, and a fourth time none was left.
    ConnectionLookups again(rows, records, keys);
    const QStringList equal = row("W1", "A1*X1:1", "Ц1");
    for (int expected : {0, 2, 4, -1}) {
        const int found = again.shownRow("W1", equal);
        EXPECT_EQ(found, expected);
        again.takeShown("W1", found);
    }
}
