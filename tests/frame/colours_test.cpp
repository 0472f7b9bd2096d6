#include "frame/funcReadColoursFile.h"
#include "frame/sortStringList.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

const QStringList colours{
    "Красный\tКр\t255,0,0",
    "Синий\tС\t0,0,255",
    "Яркий\tЯ\t300,0,0",
    "Чёрный\tЧ\t0,0,0",
    "Смесь\tСм\tx,1,0",
    "Красный\tК2\t0,255,0",
};

} // namespace

TEST(ColoursFile, NamesAndCodesConvertByTheFirstMatchingLine)
{
    struct Case {
        const char* name;
        QString code;
    };
    const Case cases[] = {
        {"Красный", "255"},   // the later line of that name is never found
        {"красный", ""},      // names compare case-sensitively
        {"Яркий", "0"},       // a component above 255 makes the whole code 0
        {"Смесь", "256"},     // a component that is no number counts as 0
        {"Зелёный", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getColorCodeByName(colours, QString::fromUtf8(c.name)), c.code) << c.name;

    EXPECT_EQ(getColorNameByCode(colours, 16711680), "Синий");
    EXPECT_EQ(getColorNameByCode(colours, 0), "Яркий");  // before the black line that comes later
    EXPECT_EQ(getColorNameByCode(colours, 65280), "Красный"); // by its code the second line is found
    EXPECT_EQ(getColorNameByCode(colours, 12345), "");
}

TEST(ColoursFile, LinesOutsideTheFormatAreReadWithinTheirFields)
{
    // A line without the colour field counts as black; an empty line is no colour at all.
    const QStringList rows{"", "Пустой", "Короткий\tК\t7", "Чёрный\tЧ\t0,0,0"};
    EXPECT_EQ(getColorNameByCode(rows, 0), "Пустой");
    EXPECT_EQ(getColorCodeByName(rows, "Пустой"), "0");
    EXPECT_EQ(getColorCodeByName(rows, "Короткий"), "7");
    EXPECT_EQ(getColorNameByCode(QStringList{"", "Чёрный\tЧ\t0,0,0"}, 0), "Чёрный");
}

TEST(ColoursFile, ReadsEveryLineOfTheFileAndNothingOfAMissingOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("vuror3U_colours.loa");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Красный\tКр\t255,0,0\n\nСиний\tС\t0,0,255");
    f.close();

    EXPECT_EQ(readRowsColoursFile(path), (QStringList{"Красный\tКр\t255,0,0", "", "Синий\tС\t0,0,255"}));

    const QStringList missing = readRowsColoursFile(dir.filePath("absent.loa"));
    EXPECT_TRUE(missing.isEmpty());
    EXPECT_EQ(getColorCodeByName(missing, "Красный"), "");
    EXPECT_EQ(getColorNameByCode(missing, 255), "");
}

TEST(NaturalSort, DigitsCompareByValueAndLetterCaseIsIgnored)
{
    QStringList names{"W10", "w2", "W1"};
    sortStringList(names);
    EXPECT_EQ(names, (QStringList{"W1", "w2", "W10"}));

    QStringList designations{"X10:2", "A2", "X2:10", "X2:9", "a10"};
    sortStringList(designations);
    EXPECT_EQ(designations, (QStringList{"A2", "a10", "X2:9", "X2:10", "X10:2"}));

    EXPECT_FALSE(funcSortStringList("W2", "w2"));
    EXPECT_FALSE(funcSortStringList("w2", "W2"));
}

// Long lists are sorted by collation keys made once per name: the order must be the comparison's.
TEST(AddConnectionNaturalSort, ALongListComesOutInTheComparisonsOrder)
{
    QStringList names;
    for (int i = 0; i < 60; ++i)
        names << QString("%1%2:%3").arg(i % 3 == 0 ? "a" : i % 3 == 1 ? "A" : "Ж").arg((i * 37) % 101).arg(i % 7);
    names << "---" << "" << "W1" << "w1" << "X 2" << "X-2" << "x10";
    sortStringList(names);
    EXPECT_EQ(names.size(), 67);
    for (qsizetype i = 1; i < names.size(); ++i)
        EXPECT_FALSE(funcSortStringList(names[i], names[i - 1])) << names[i - 1].toStdString() << " / " << names[i].toStdString();
}

TEST(NaturalSort, EmptyAndSingleListsStayAsTheyAre)
{
    QStringList empty;
    sortStringList(empty);
    EXPECT_TRUE(empty.isEmpty());
    QStringList one{"Ж1"};
    sortStringList(one);
    EXPECT_EQ(one, QStringList{"Ж1"});
}
