#include "support/libraryfixture.h"

#include "journal/Journal.h"
#include "journal/storages.h"

#include <QDir>
#include <QFile>

using namespace qxapi;

namespace {

class StoragesTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        doc = &scene().assembly("cabinet.qxa").document();
    }
    void TearDown() override
    {
        doc = nullptr;
        LibraryTest::TearDown();
    }
    IQuorixDocument3DPtr handle() const { return IQuorixDocument3DPtr(static_cast<IQuorixDocument3D*>(doc)); }
    std::vector<QString> read(const std::wstring& name) { return GetStoragesData(handle(), name); }
    int storagesNamed(const std::wstring& name)
    {
        int n = 0;
        for (const auto& col : doc->definition()->collections)
            if (col)
                for (const auto& s : col->storages)
                    n += s->name == name;
        return n;
    }

    qxhost::Document* doc = nullptr;
};

const std::wstring table = L"Таблица соединений";

TEST_F(StoragesTest, SavedListsReadBackUnchanged)
{
    const std::vector<QString> records{" A1*X1:1#  ", "B#2", "Ж"};
    EXPECT_TRUE(SaveStoragesData(handle(), table, records));
    EXPECT_EQ(read(table), records);
    // Both containers and both document forms see the same list.
    EXPECT_TRUE(SaveStoragesData(handle(), table, QVector<QString>{"x", "y"}));
    EXPECT_EQ(GetStoragesData(IQuorixDocumentPtr(handle()), table), (QVector<QString>{"x", "y"}));
    EXPECT_EQ(storagesNamed(table), 1);
}

TEST_F(StoragesTest, EmptyValuesKeepTheirPlace)
{
    EXPECT_TRUE(SaveStoragesData(handle(), table, std::vector<QString>{"A", "", "B"}));
    EXPECT_EQ(read(table), (std::vector<QString>{"A", "", "B"}));
    EXPECT_TRUE(SaveStoragesData(handle(), table, std::vector<QString>{"", "C"}));
    EXPECT_EQ(read(table), (std::vector<QString>{"", "C"}));
}

TEST_F(StoragesTest, MissingEmptyAndOtherCaseNamesReadEmpty)
{
    EXPECT_TRUE(read(table).empty());
    qxhost::Scene::storage(*doc, L"ContactA1", {});
    EXPECT_TRUE(read(L"ContactA1").empty());
    qxhost::Scene::storage(*doc, L"ContactX1", {L"1"});
    EXPECT_TRUE(read(L"contactX1").empty());
    EXPECT_TRUE(SaveStoragesData(handle(), table, std::vector<QString>{"a"}));
    EXPECT_TRUE(SaveStoragesData(handle(), table, std::vector<QString>{}));
    EXPECT_TRUE(read(table).empty());
    EXPECT_EQ(storagesNamed(table), 1);
}

TEST_F(StoragesTest, DuplicateStoragesAreReadInOrderAndMergedByTheNextSave)
{
    auto& cols = doc->definition()->collections;
    qxhost::Scene::storage(*doc, table, {L"1", L"2"});
    cols.push_back(std::make_shared<qxhost::CollectionData>());
    cols.back()->storages.push_back(std::make_shared<qxhost::StorageData>(qxhost::StorageData{table, {L"3"}}));
    cols.front()->storages.push_back(std::make_shared<qxhost::StorageData>(qxhost::StorageData{table, {L"4"}}));
    EXPECT_EQ(read(table), (std::vector<QString>{"1", "2", "4", "3"}));

    EXPECT_TRUE(SaveStoragesData(handle(), table, std::vector<QString>{"5"}));
    EXPECT_EQ(read(table), (std::vector<QString>{"5"}));
    EXPECT_EQ(storagesNamed(table), 1);
    ASSERT_EQ(cols.back()->storages.size(), 1u);
    EXPECT_EQ(cols.back()->storages[0]->values, std::vector<std::wstring>{L"5"});
}

TEST_F(StoragesTest, AReaderAnswersEachNameAsTheWalkDoes)
{
    auto& cols = doc->definition()->collections;
    qxhost::Scene::storage(*doc, table, {L"1", L"", L"2"});
    qxhost::Scene::storage(*doc, L"ContactX1", {L"X1#1", L""});
    qxhost::Scene::storage(*doc, L"ContactX2", {});
    cols.push_back(nullptr);
    cols.push_back(std::make_shared<qxhost::CollectionData>());
    cols.back()->storages.push_back(std::make_shared<qxhost::StorageData>(qxhost::StorageData{table, {L"3"}}));
    cols.back()->storages.push_back(std::make_shared<qxhost::StorageData>(qxhost::StorageData{L"ContactX1", {L"", L"X1#2"}}));
    cols.front()->storages.push_back(std::make_shared<qxhost::StorageData>(qxhost::StorageData{table, {L"4"}}));

    const StoragesReader reader(handle());
    for (const std::wstring& name : {table, std::wstring(L"ContactX1"), std::wstring(L"ContactX2"), std::wstring(L"contactX1"),
                                     std::wstring(L"ContactX3"), std::wstring()})
        EXPECT_EQ(reader.read(name), read(name)) << QString::fromStdWString(name).toStdString();
    EXPECT_EQ(reader.read(table), (std::vector<QString>{"1", "", "2", "4", "3"}));
    EXPECT_EQ(reader.read(L"ContactX1"), (std::vector<QString>{"X1#1", "", "", "X1#2"}));
    // Asked twice, a name answers the same; a null document is the active one.
    EXPECT_EQ(reader.read(table), read(table));
    EXPECT_EQ(StoragesReader(IQuorixDocument3DPtr()).read(L"ContactX1"), read(L"ContactX1"));
}

TEST_F(StoragesTest, ADocumentWithoutAUsableLastCollectionGetsItsOwn)
{
    auto& cols = doc->definition()->collections;
    cols.push_back(nullptr);
    EXPECT_TRUE(SaveStoragesData(handle(), table, std::vector<QString>{"a"}));
    EXPECT_EQ(read(table), std::vector<QString>{"a"});
    ASSERT_EQ(cols.size(), 2u);
    EXPECT_FALSE(cols[0]);
    EXPECT_TRUE(cols[1]);
}

TEST_F(StoragesTest, ARefusedStorageKeepsTheOldList)
{
    EXPECT_TRUE(SaveStoragesData(handle(), table, std::vector<QString>{"old1", "old2"}));
    world().writes().refuseEvery(qxhost::Write::AddStorage);
    EXPECT_FALSE(SaveStoragesData(handle(), table, std::vector<QString>{"new"}));
    EXPECT_EQ(read(table), (std::vector<QString>{"old1", "old2"}));
}

// A list the document holds already, in one storage, is not written: a host refusing every storage
// has nothing to refuse, and a journal around has nothing to take back. Any other list is written,
// and refused keeps what was there.
TEST_F(StoragesTest, AListTheDocumentHoldsIsNotWrittenAgain)
{
    const std::vector<QString> held{"A", "", "B"};
    const struct {
        const char* what;
        std::vector<std::vector<std::wstring>> stored;
        std::vector<QString> saved;
        bool written;
    } cases[] = {
        {"the same rows", {{L"A", L"", L"B"}}, held, false},
        {"the same rows in another order", {{L"A", L"", L"B"}}, {"B", "", "A"}, true},
        {"one row fewer", {{L"A", L"", L"B"}}, {"A", ""}, true},
        {"an empty value more", {{L"A", L"", L"B"}}, {"A", "", "B", ""}, true},
        {"the same rows over two storages", {{L"A", L""}, {L"B"}}, held, true},
        {"an empty list where none is stored", {}, {}, true},
        {"an empty list over an empty storage", {{}}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto& col : doc->definition()->collections)
            if (col)
                col->storages.clear();
        for (const std::vector<std::wstring>& values : c.stored)
            qxhost::Scene::storage(*doc, table, values);
        const std::vector<QString> before = read(table);
        const std::uint64_t writes = world().writes().count(qxhost::Write::AddStorage);
        world().writes().refuseEvery(qxhost::Write::AddStorage);
        {
            Journal journal;
            EXPECT_EQ(bool(SaveStoragesData(handle(), table, c.saved)), !c.written);
            journal.giveUp("nothing of it was wanted");
        }
        world().writes().disarm();
        EXPECT_EQ(world().writes().count(qxhost::Write::AddStorage), writes + (c.written ? 1 : 0));
        EXPECT_EQ(read(table), before);
        EXPECT_EQ(storagesNamed(table), int(c.stored.size()));
    }
    EXPECT_TRUE(world().messages.empty());
}

TEST_F(StoragesTest, ANullDocumentMeansTheActiveOne)
{
    EXPECT_TRUE(SaveStoragesData(IQuorixDocument3DPtr(), table, std::vector<QString>{"a"}));
    EXPECT_EQ(GetStoragesData(IQuorixDocument3DPtr(), table), std::vector<QString>{"a"});
    EXPECT_EQ(GetStoragesData(IQuorixDocumentPtr(), table), QVector<QString>{"a"});
    quorixApp = nullptr;
    EXPECT_FALSE(SaveStoragesData(IQuorixDocument3DPtr(), table, std::vector<QString>{"b"}));
    EXPECT_TRUE(GetStoragesData(IQuorixDocument3DPtr(), table).empty());
    quorixApp = &world().application();
    EXPECT_EQ(read(table), std::vector<QString>{"a"});
}

TEST_F(StoragesTest, ListsSurviveSaveByteCopyAndReopen)
{
    EXPECT_TRUE(SaveStoragesData(handle(), table, std::vector<QString>{"A", "", "B"}));
    const QString path = QString::fromStdWString(doc->path());
    ASSERT_TRUE(doc->Close(qxCloseSave));
    doc = nullptr;
    const QString copy = QDir(world().documentsDir()).filePath("copy.bin");
    ASSERT_TRUE(QFile::copy(path, copy));
    qxhost::Ref<qxhost::Document> reopened = world().openDocument(copy.toStdWString());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(GetStoragesData(IQuorixDocument3DPtr(static_cast<IQuorixDocument3D*>(reopened.get())), table),
              (std::vector<QString>{"A", "", "B"}));
}

} // namespace
