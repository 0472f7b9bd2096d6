// The one-walk index of blocks by designation gives what FindParts gives first for each of them.
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "support/libraryfixture.h"

namespace {

using DesignationsPartIndexTest = LibraryTest;

void buildCabinet(qxhost::Scene scene)
{
    qxhost::PartBuilder top = scene.assembly("cabinet.qxa");
    auto a1 = top.block(L"Блок 1", L"A1");
    a1.child(L"Разъём").designate(L"A1", L"X1");
    // A nested block, and a second part carrying A1 deeper down.
    a1.child(L"Плата").designate(L"B1");
    top.child(L"Рама").child(L"Блок 1 копия").designate(L"A1").child(L"Разъём").designate(L"A1", L"X3");
    // An excluded branch hides its blocks; a later one with the same designation is found.
    top.child(L"Исключено").excluded().child(L"Блок 2").designate(L"C1");
    top.block(L"Блок 2", L"C1");
    // A connector whose block carries another designation.
    top.block(L"Блок 3", L"D1").child(L"Разъём").designate(L"E1", L"X2");
}

TEST_F(DesignationsPartIndexTest, TheIndexAgreesWithTheSearchOfEachDesignation)
{
    buildCabinet(scene());
    const QHash<QString, qxapi::IPartPtr> index = FirstPartsByDesignation(qxapi::IPartPtr());
    EXPECT_EQ(index.size(), 5);
    for (const QString designation : {"A1", "B1", "C1", "D1", "E1", "Z9"}) {
        const PartList found = FindParts(qxapi::IPartPtr(), designation, QString(), false);
        ASSERT_EQ(index.contains(designation), !found.empty()) << designation.toStdString();
        if (!found.empty()) {
            EXPECT_TRUE(SameObject(index.value(designation), found.front().first)) << designation.toStdString();
        }
    }
}

TEST_F(DesignationsPartIndexTest, ThePairIndexAgreesWithTheSearchOfEachPair)
{
    buildCabinet(scene());
    const auto index = FirstPartsByDesignationPair(qxapi::IPartPtr());
    const std::pair<QString, QString> pairs[] = {{"A1", ""}, {"A1", "X1"}, {"A1", "X3"}, {"A1", "X2"}, {"B1", ""},
                                                 {"C1", ""},  {"E1", "X2"}, {"D1", "X2"}, {"Z9", ""}, {"---", ""}};
    for (const auto& [block, connector] : pairs) {
        const PartList found = FindParts(qxapi::IPartPtr(), block, connector, false);
        const auto it = index.find({block, connector});
        const std::string name = (block + "*" + connector).toStdString();
        ASSERT_EQ(it != index.end(), !found.empty()) << name;
        if (!found.empty()) {
            EXPECT_TRUE(SameObject(it->second, found.front().first)) << name;
        }
    }
}

TEST_F(DesignationsPartIndexTest, TheBlocksAndTheIndexFromOneWalkAreThoseOfTheTwoSearches)
{
    buildCabinet(scene());
    QHash<QString, qxapi::IPartPtr> index;
    const PartList blocks = FindBlocksAndIndex(qxapi::IPartPtr(), &index);

    const PartList expected = FindParts(qxapi::IPartPtr(), QString(), QString(), true);
    ASSERT_EQ(blocks.size(), expected.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].second, expected[i].second) << i;
        EXPECT_TRUE(SameObject(blocks[i].first, expected[i].first)) << i;
    }
    const QHash<QString, qxapi::IPartPtr> expectedIndex = FirstPartsByDesignation(qxapi::IPartPtr());
    ASSERT_EQ(index.size(), expectedIndex.size());
    for (auto it = expectedIndex.begin(); it != expectedIndex.end(); ++it)
        EXPECT_TRUE(SameObject(index.value(it.key()), it.value())) << it.key().toStdString();
}

TEST_F(DesignationsPartIndexTest, TheHarnessesReadInTheSameWalkAreThoseOfGetCords)
{
    qxhost::PartBuilder top = scene().assembly("cabinet.qxa");
    top.block(L"Блок 1", L"A1").child(L"Разъём").designate(L"A1", L"X1");
    top.harnessPart(L"Жгут 1", L"W1");
    // Excluded, nested one level down, and a second name row after the first: the last row wins.
    top.harnessPart(L"Жгут 2", L"W2").excluded();
    top.child(L"Рама").harnessPart(L"Жгут 3", L"W3");
    top.block(L"Блок 4", L"W4").rows({{L"cord_name", L"W4", {}}, {L"cord_name", L"W5", {}}});
    top.harnessPart(L"Жгут 6", L"W6");

    PartList harnesses;
    const QHash<QString, qxapi::IPartPtr> index = FirstPartsByDesignation(qxapi::IPartPtr(), &harnesses);
    int found = -1;
    const PartList expected = GetCords(QString(), &found);
    ASSERT_EQ(harnesses.size(), expected.size());
    ASSERT_EQ(harnesses.size(), 3u);
    for (std::size_t i = 0; i < harnesses.size(); ++i) {
        EXPECT_EQ(harnesses[i].second, expected[i].second) << i;
        EXPECT_TRUE(SameObject(harnesses[i].first, expected[i].first)) << i;
    }
    EXPECT_EQ(harnesses[1].second, QString("W5"));
    // The index is the one the walk without harnesses gives.
    const QHash<QString, qxapi::IPartPtr> plain = FirstPartsByDesignation(qxapi::IPartPtr());
    ASSERT_EQ(index.size(), plain.size());
    for (auto it = plain.begin(); it != plain.end(); ++it)
        EXPECT_TRUE(SameObject(index.value(it.key()), it.value())) << it.key().toStdString();
}

TEST_F(DesignationsPartIndexTest, WithoutHarnessesTheWalkAddsNoneWhereGetCordsGivesTheTopPart)
{
    buildCabinet(scene());
    PartList harnesses;
    FirstPartsByDesignation(qxapi::IPartPtr(), &harnesses);
    EXPECT_TRUE(harnesses.empty());
    int found = -1;
    const PartList cords = GetCords(QString(), &found);
    ASSERT_EQ(cords.size(), 1u);
    EXPECT_TRUE(cords.front().second.isEmpty());
}

} // namespace
