#include "frame/ReferenceTableFiles.h"
#include "frame/TextTableFile.h"

#include "settingsfixture.h"

#include "host/files.h"

namespace {

using TableFilesTest = SettingsTest;

TEST_F(TableFilesTest, LinesReadTheSameWhateverTheLineEnds)
{
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"plain", "a\tb\nc\td"},
        {"final line end", "a\tb\nc\td\n"},
        {"carriage returns", "a\tb\r\nc\td\r\n"},
        {"byte-order mark", "\xEF\xBB\xBF" "a\tb\nc\td"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(file("t.loa"), c.bytes);
        const TextFileLines read = ReadTextFileLines(file("t.loa"));
        EXPECT_TRUE(read.opened);
        EXPECT_TRUE(read.exact);
        EXPECT_EQ(read.lines, QStringList({"a\tb", "c\td"}));
        EXPECT_TRUE(read.mayRewrite());
    }
}

// A favourite the disk cannot take: the user is told, naming the file, which keeps its bytes.
TEST_F(TableFilesTest, AFavouriteThatCannotBeWrittenIsToldAndTheFileKept)
{
    const QString path = file("vuror3U_cab.sel");
    writeBytes(path, QString("ПВ-3\tГОСТ\t1").toUtf8());
    {
        const qxhost::FileSizeLimit full(10);
        ASSERT_TRUE(full.active());
        EXPECT_FALSE(AddRecordToFavourites(path, {"МГШВ", "ТУ", "2"}));
    }
    EXPECT_EQ(readBytes(path), QString("ПВ-3\tГОСТ\t1").toUtf8());
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(QString::fromStdWString(world().messages[0].text), "Не удалось сохранить файл «" + path + "».");
}

TEST_F(TableFilesTest, MissingFilesMayBeCreatedButUnreadableOnesAreNeverRewritten)
{
    const TextFileLines missing = ReadTextFileLines(file("none.loa"));
    EXPECT_FALSE(missing.exists);
    EXPECT_TRUE(missing.lines.isEmpty());
    EXPECT_TRUE(missing.mayRewrite());

    QDir().mkpath(file("folder.loa"));
    const TextFileLines folder = ReadTextFileLines(file("folder.loa"));
    EXPECT_TRUE(folder.exists);
    EXPECT_FALSE(folder.opened);
    EXPECT_FALSE(folder.mayRewrite());

    // Bytes that are no UTF-8 would be lost by a rewrite.
    writeBytes(file("legacy.loa"), "\xCA\xE0\xE1\xE5\xEB\tx");
    const TextFileLines legacy = ReadTextFileLines(file("legacy.loa"));
    EXPECT_TRUE(legacy.opened);
    EXPECT_FALSE(legacy.exact);
    EXPECT_EQ(legacy.lines.size(), 1);
    EXPECT_FALSE(legacy.mayRewrite());
}

TEST_F(TableFilesTest, RowsArePaddedOrCutToTheColumnsAndNamedFromBrandAndDocument)
{
    const QList<QStringList> rows = ReferenceRowsFromLines(
        {"ПВ-3\tГОСТ\t1\t2.5\t0.01", "", "A\t\tx", "1\t2\t3\t4\t5\t6\t7\t8\t9", "   \t ", "Одна", "B\tC\t"}, 8);
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0], QStringList({"ПВ-3 ГОСТ", "ПВ-3", "ГОСТ", "1", "2.5", "0.01", "", ""}));
    // An empty document leaves the name with its blank.
    EXPECT_EQ(rows[1], QStringList({"A ", "A", "", "x", "", "", "", ""}));
    EXPECT_EQ(rows[2], QStringList({"1 2", "1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(rows[3], QStringList({"     ", "   ", " ", "", "", "", "", ""}));
    EXPECT_EQ(rows[4], QStringList({"Одна ", "Одна", "", "", "", "", "", ""}));
    EXPECT_EQ(rows[5], QStringList({"B C", "B", "C", "", "", "", "", ""}));
}

TEST_F(TableFilesTest, TableContentIsTrimmedTabSeparatedWithoutFinalLineEnd)
{
    EXPECT_EQ(ReferenceTableContent({{" a ", "b"}, {"", "c\t"}}), QByteArray("a\tb\n\tc"));
    EXPECT_EQ(ReferenceTableContent({}), QByteArray());
}

TEST_F(TableFilesTest, FavouritesGetARecordOnceAndCreateTheFileWhenMissing)
{
    const QString path = file("vuror3U_cab.sel");
    EXPECT_TRUE(AddRecordToFavourites(path, {"ПВ-3", "ГОСТ", "1"}));
    EXPECT_EQ(readBytes(path), QString("ПВ-3\tГОСТ\t1").toUtf8());
    EXPECT_TRUE(AddRecordToFavourites(path, {"МГШВ", "ТУ", "2"}));
    EXPECT_EQ(readBytes(path), QString("ПВ-3\tГОСТ\t1\nМГШВ\tТУ\t2").toUtf8());

    // The same record again changes nothing, not even line ends of the file.
    writeBytes(path, QString("ПВ-3\tГОСТ\t1\r\n").toUtf8());
    EXPECT_TRUE(AddRecordToFavourites(path, {"ПВ-3", "ГОСТ", "1"}));
    EXPECT_EQ(readBytes(path), QString("ПВ-3\tГОСТ\t1\r\n").toUtf8());

    // Letter case makes another record; values are not trimmed.
    writeBytes(path, "pv\tx");
    EXPECT_TRUE(AddRecordToFavourites(path, {"PV", " x"}));
    EXPECT_EQ(readBytes(path), QByteArray("pv\tx\nPV\t x"));
}

TEST_F(TableFilesTest, FavouritesKeepEmptyLinesAndRecordsFromOutsideCannotSplit)
{
    const QString path = file("vuror3U_mat.sel");
    writeBytes(path, "a\n\nb\n");
    EXPECT_TRUE(AddRecordToFavourites(path, {"c\td", "e\nf"}));
    EXPECT_EQ(readBytes(path), QByteArray("a\n\nb\nc d\te f"));
}

TEST_F(TableFilesTest, FavouritesThatCouldNotBeReadAreLeftAlone)
{
    const QString path = file("Vuror3U_pin.sel");
    const QByteArray legacy("\xCD\xC2\x2D\x31\tx");
    writeBytes(path, legacy);
    EXPECT_FALSE(AddRecordToFavourites(path, {"a", "b"}));
    EXPECT_EQ(readBytes(path), legacy);
}

TEST_F(TableFilesTest, AWholeFileRewriteThatCannotCompleteLeavesTheOldContent)
{
    QDir().mkpath(file("blocked"));
    EXPECT_FALSE(SaveWholeFile(file("blocked"), "x"));
    EXPECT_TRUE(QFileInfo(file("blocked")).isDir());

    writeBytes(file("kept.loa"), "old");
    EXPECT_FALSE(SaveWholeFile(file("kept.loa"), "new", {}, [] { return false; }));
    EXPECT_EQ(readBytes(file("kept.loa")), QByteArray("old"));
    EXPECT_TRUE(SaveWholeFile(file("kept.loa"), "new"));
    EXPECT_EQ(readBytes(file("kept.loa")), QByteArray("new"));
}

TEST_F(TableFilesTest, OwnerOnlyPermissionsAreInPlaceWhenTheContentArrives)
{
    EXPECT_TRUE(SaveWholeFile(file("secret"), "p1", QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QFileDevice::Permissions all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                         | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                         | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(file("secret")) & all, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace
