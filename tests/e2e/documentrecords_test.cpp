// The document check's own reading of the stored records (support/documentrecords.h), on the cases
// the rules give: which records every document leaves out, and how the wire table numbers the cores
// of a cable, whatever other records' routes and faults.
#include "support/documentrecords.h"

#include <QHash>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A cable entry of the fourteen fields a record stores.
QString entry(const char* mark, const char* cores, const char* diameter, const char* mass, const char* cableId, const char* kind,
              const char* coreNumber, const char* wires = "1")
{
    return QStringList{QString::fromUtf8(mark), wires, QString(), cores, QString(), diameter, mass, QString(), QString(), cableId,
                       QString(), kind, coreNumber, QString()}
        .join(u'$');
}

// A record of harness cord from the harness connector XS1 to XS2 (the pin the same at both ends), with
// its cable list and lugs.
QString record(const char* id, const QString& cables, const char* pin = "1", const char* cord = "W1", const QString& lugs = "$&$")
{
    const QString p = QString::fromUtf8(pin), w = QString::fromUtf8(cord);
    return QStringList{"A1*X1:" + p, w + "*XS1:" + p, "A2*X1:" + p, w + "*XS2:" + p, cables.section(u'$', 0, 0), "0", QString::fromUtf8(id),
                       cables, QString(), "1", QString(), lugs}
        .join(u'#');
}

} // namespace

// The records of a table every document leaves out: a number its readers cannot use, an id that is
// no whole number or repeats an earlier one, a cable id whose cable has another mark, document,
// core count or diameter, or no core left; the others are taken.
TEST(DocumentRecords, WhatEveryDocumentLeavesOut)
{
    const QString wire = entry("ПВ-3 0,75", "", "2.4", "0.012", "1", "0", "");
    const struct {
        const char* what;
        std::vector<QString> table;
        std::vector<bool> leftOut;
    } cases[] = {
        {"clean", {record("1", wire)}, {false}},
        {"an empty id", {record("", wire)}, {true}},
        {"an id that is no whole number", {record("1.5", wire)}, {true}},
        {"an id another record's reads as", {record("7", entry("ПВ-3", "", "2", "", "1", "0", "")), record("07", entry("ПВ-3", "", "2", "", "2", "0", ""))},
         {false, true}},
        {"a mass nan", {record("1", entry("ПВ-3", "", "2", "nan", "1", "0", ""))}, {true}},
        {"a mass -1e308", {record("1", entry("ПВ-3", "", "2", "-1e308", "1", "0", ""))}, {true}},
        {"a mass beyond any cable", {record("1", entry("ПВ-3", "", "2", "2e9", "1", "0", ""))}, {true}},
        {"no mass", {record("1", entry("ПВ-3", "", "2", "", "1", "0", ""))}, {false}},
        {"no diameter", {record("1", entry("ПВ-3", "", "", "0.01", "1", "0", ""))}, {true}},
        {"a diameter single precision takes as 0", {record("1", entry("ПВ-3", "", "1e-300", "0.01", "1", "0", ""))}, {true}},
        {"a wire count of 0", {record("1", entry("ПВ-3", "", "2", "", "1", "0", "", "0"))}, {true}},
        {"a wire count of 2.5", {record("1", entry("ПВ-3", "", "2", "", "1", "0", "", "2.5"))}, {true}},
        {"a wire count of 3.0", {record("1", entry("ПВ-3", "", "2", "", "1", "0", "", "3.0"))}, {false}},
        {"a cable id of 2.5", {record("1", entry("ПВ-3", "", "2", "", "2.5", "0", ""))}, {true}},
        {"a core number of 0", {record("1", entry("КММ", "2", "4", "", "3", "1", "0"))}, {true}},
        {"a lug count of 2.5", {record("1", wire, "1", "W1", "НКИ$1,5-4$0.002$Детали$$2.5&$")}, {true}},
        {"a lug mass the catalogue gives as -", {record("1", wire, "1", "W1", "НКИ$1,5-4$-$Детали$$2&$")}, {false}},
        // Cores of one cable: another diameter, more cores than it has, another mark. Only the mark
        // a later core gives is a conflict; the first record's mark is the cable's.
        {"a cable id of another diameter",
         {record("1", entry("КММ 2х0,35", "2", "4", "", "3", "1", "1"), "1"), record("2", entry("КММ 2х0,35", "2", "4.5", "", "3", "1", "2"), "2")},
         {false, true}},
        {"a cable with no core left",
         {record("1", entry("КММ 2х0,35", "2", "4", "", "3", "1", ""), "1"), record("2", entry("КММ 2х0,35", "2", "4", "", "3", "1", ""), "2"),
          record("3", entry("КММ 2х0,35", "2", "4", "", "3", "1", ""), "3")},
         {false, false, true}},
        {"a conflict of marks",
         {record("1", entry("КУПВ 7х0,35", "7", "9", "", "12", "1", ""), "1"), record("2", entry("КУПВ-Э 7х0,35", "7", "9", "", "12", "1", ""), "2"),
          record("3", entry("КУПВ 7х0,35", "7", "9", "", "12", "1", ""), "3")},
         {false, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<documentcheck::Record> records = documentcheck::readRecords(c.table);
        ASSERT_EQ(records.size(), c.leftOut.size());
        for (std::size_t k = 0; k < records.size(); ++k)
            EXPECT_EQ(!records[k].faults.isEmpty(), c.leftOut[k]) << "record " << k + 1 << ": " << records[k].faults.join("; ").toStdString();
    }
}

// The core numbers of the wire table: per cable, in table order, a core keeps the number its record
// carries and one without takes the next number none of the cable's records carries, over every
// record of the cable, one left out included; a core of a multi-core cable is one however few of its
// cores the harness holds; a whole cable, a cable of one core and another harness's records are none.
TEST(DocumentRecords, TheCoreNumbersOfTheWireTable)
{
    const auto core = [](const char* mark, const char* cableId, const char* number, const char* cores = "4", const char* kind = "1") {
        return entry(mark, cores, "5", "", cableId, kind, number);
    };
    const struct {
        const char* what;
        std::vector<QString> table;
        QHash<QString, QString> numbers;
    } cases[] = {
        // Four cores of К2, only the second numbered.
        {"numbered around the number carried",
         {record("4", core("К2", "2", ""), "1"), record("5", core("К2", "2", "1"), "2"), record("6", core("К2", "2", ""), "3"),
          record("7", core("К2", "2", ""), "4")},
         {{"4", "2"}, {"5", "1"}, {"6", "3"}, {"7", "4"}}},
        // Seven cores of cable 12: the third given another mark is left out, yet takes its number.
        {"a core left out keeps its number from the others",
         {record("1", core("КУПВ 7х0,35", "12", "1", "7"), "1"), record("2", core("КУПВ 7х0,35", "12", "", "7"), "2"),
          record("3", core("КУПВ-Э 7х0,35", "12", "", "7"), "3"), record("4", core("КУПВ 7х0,35", "12", "", "7"), "4"),
          record("5", core("КУПВ 7х0,35", "12", "3", "7"), "5")},
         {{"1", "1"}, {"2", "2"}, {"4", "5"}, {"5", "3"}}},
        {"a lone core of a two-core cable", {record("9", core("МКЭШ 2х0,5", "4", "", "2"))}, {{"9", "1"}}},
        {"a whole cable carried once", {record("9", core("МКЭШ 2х0,5", "4", "", "2", "0"))}, {}},
        {"a whole cable carried by two records", {record("1", core("МКЭШ 2х0,5", "4", "", "2", "0"), "1"), record("2", core("МКЭШ 2х0,5", "4", "", "2", "0"), "2")},
         {{"1", "1"}, {"2", "2"}}},
        {"a cable of one core", {record("9", core("ПВ-3", "4", "", "1"))}, {}},
        {"cores of another harness",
         {record("1", core("К2", "2", "", "4"), "1", "W2"), record("2", core("К2", "2", "", "4"), "2"), record("3", core("К2", "2", "", "4"), "3")},
         {{"2", "1"}, {"3", "2"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(documentcheck::coreNumbers(documentcheck::readRecords(c.table), QStringLiteral("W1")), c.numbers);
    }
}
