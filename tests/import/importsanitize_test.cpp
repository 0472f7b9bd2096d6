// Values from an exchange file never break the separators of what they are written into.
#include "connections/records.h"
#include "components/ElementRows.h"
#include "import/ImportRecords.h"
#include "import/ImportSanitize.h"
#include "support/qtprinters.h"
#include "support/typedrecord.h"

#include <gtest/gtest.h>

TEST(ImportSanitize, SeparatorsOfEachFormatBecomeLookAlikes)
{
    using F = ImportValueFormat;
    const struct {
        F format;
        const char* value;
        const char* expected;
    } cases[] = {
        {F::ElementField, "a#b$c=d", "a＃b$c=d"},
        {F::ExtrasValue, "a#b$c=d&", "a＃b＄c＝d&"},
        {F::Designation, "A#1*2&3$4;5:6.7", "A＃1＊2＆3＄4；5：6.7"},
        {F::Address, "X1:2:3#", "X1:2：3＃"},
        {F::RecordParameter, "M$1#2&3;4*5:6=7", "M＄1＃2＆3；4*5:6=7"},
        {F::MaterialField, "a$b#c", "a＄b#c"},
        {F::RecordParameter, "tab\there\r\nend", "tab here  end"},
        {F::Address, "plain", "plain"},
    };
    ResetSanitizedImportValueCount();
    int changed = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(SanitizeImportValue(QString::fromUtf8(c.value), c.format), QString::fromUtf8(c.expected)) << c.value;
        changed += qstrcmp(c.value, c.expected) != 0;
    }
    EXPECT_EQ(SanitizedImportValueCount(), changed);
}

TEST(ImportSanitize, AnImportedRecordKeepsItsFields)
{
    ResetSanitizedImportValueCount();
    const ImportRecord connection{{"BCO harness", "W1"}, {"From", "A#1:2"}, {"To", "X2:1"}, {"CableType", "M$1"},
                                  {"NumberCable", "C1"}};
    const QStringList adress = GetCordCounterPart(connection, {});
    int connectionId = 0;
    int cableId = 0;
    QMap<QString, QString> numbers;
    const QStringList wire = GetParamsConnection(connection, adress, &connectionId, ImportColours());
    const QString cable = GetParamsCable(connection, &cableId, numbers);
    const QString lugs = GetParamsLugs(connection, {});
    const QString record = CreateConnectionString({adress[cpFromBlock], adress[cpFromCounterPart], adress[cpToBlock],
                                                   adress[cpToCounterPart], adress[cpHarness], adress[cpFrom], adress[cpTo],
                                                   cable.section(u'$', 0, 0), wire[wpColor], wire[wpId], cable,
                                                   wire[wpMaksId] + u'$' + wire[wpParentId], wire[wpType], wire[wpChain],
                                                   lugs});
    EXPECT_EQ(record.split(u'#').size(), recordFieldCount);
    const std::vector<QString> params = GetConnectionParams(Typed(record));
    EXPECT_EQ(params[prmMarks], "M＄1");
    ASSERT_EQ(GetCablesList(params).size(), 1);
    EXPECT_EQ(GetCablesList(params)[0].split(u'$').size(), cableFieldCount);
    const std::vector<QString> ends = GetConnectionAdress(Typed(record));
    EXPECT_EQ(ends[adrCordBeginPart], "A＃1");
    EXPECT_EQ(ends[adrCordBeginPin], "2");
    EXPECT_EQ(SanitizedImportValueCount(), 2);

    const QString row = CreateElementString({{"Name", "N#1"}, {"BCO apparatus", "K*1"}, {"CounterPart", "A=B$"}});
    EXPECT_EQ(SplitElementRow(row).size(), 5);
    EXPECT_EQ(SplitElementExtras(SplitElementRow(row)[ElementExtras]).size(), 7);
    EXPECT_EQ(ElementRowDesignation(row), "K＊1");
}
