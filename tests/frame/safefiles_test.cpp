// Files the library writes whole: on a disk that takes no more (a file-size limit stands in for it)
// every rewrite and every copy fails as a whole, the earlier file stays byte for byte and nothing
// half written is left beside it.
#include "frame/SafeFiles.h"

#include "host/files.h"
#include "support/filebytes.h"
#include "support/readonlyfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class SafeFilesTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QStringList names() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    QTemporaryDir dir;
};

TEST_F(SafeFilesTest, ARewriteThatFallsShortLeavesTheEarlierFile)
{
    // Less than a write buffer and more: a buffered write of the small one fails only at the commit.
    for (const qsizetype size : {qsizetype(300), qsizetype(100 * 1024)}) {
        SCOPED_TRACE(size);
        writeBytes(path("table.loa"), "earlier");
        {
            qxhost::FileSizeLimit full(16);
            ASSERT_TRUE(full.active());
            EXPECT_FALSE(SaveWholeFile(path("table.loa"), QByteArray(size, 'n')));
        }
        EXPECT_EQ(readBytes(path("table.loa")), QByteArray("earlier"));
        EXPECT_EQ(names(), QStringList{"table.loa"});
        EXPECT_TRUE(SaveWholeFile(path("table.loa"), QByteArray(size, 'n')));
        EXPECT_EQ(readBytes(path("table.loa")), QByteArray(size, 'n'));
    }
}

// A folder that takes no new file, though the file in it is writable: no rewrite is made in place,
// so each fails before the file is touched; nor is a copy made.
TEST_F(SafeFilesTest, AFolderThatTakesNoNewFileRefusesEveryWriteBeforeTheFileIsTouched)
{
    writeBytes(path("table.loa"), "earlier");
    {
        const FolderTakingNoNewFile refusing(dir.path());
        ASSERT_TRUE(refusing.active());
        EXPECT_FALSE(SaveWholeFile(path("table.loa"), "new"));
        EXPECT_FALSE(SaveWholeFile(path("table.loa"), "new", {}, {}, LinkAtPath::Replace));
        EXPECT_FALSE(CopyWholeFile(path("table.loa"), path("copy.loa")));
    }
    EXPECT_EQ(readBytes(path("table.loa")), QByteArray("earlier"));
    EXPECT_EQ(names(), QStringList{"table.loa"});
}

// A link is followed, so that a settings file kept elsewhere stays linked, or replaced where asked,
// whatever it led to kept; a rewrite keeps the earlier file's permissions.
TEST_F(SafeFilesTest, ALinkIsFollowedOrReplacedAndPermissionsAreKept)
{
    writeBytes(path("elsewhere.ini"), "theirs");
    QFile::setPermissions(path("elsewhere.ini"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    const QFileDevice::Permissions before = QFile::permissions(path("elsewhere.ini"));
    ASSERT_EQ(::symlink("elsewhere.ini", QFile::encodeName(path("vuror3U.ini")).constData()), 0);

    EXPECT_TRUE(SaveWholeFile(path("vuror3U.ini"), "mine"));
    EXPECT_TRUE(QFileInfo(path("vuror3U.ini")).isSymLink());
    EXPECT_EQ(readBytes(path("elsewhere.ini")), QByteArray("mine"));
    EXPECT_EQ(QFile::permissions(path("elsewhere.ini")), before);

    EXPECT_TRUE(SaveWholeFile(path("vuror3U.ini"), "own", {}, {}, LinkAtPath::Replace));
    EXPECT_FALSE(QFileInfo(path("vuror3U.ini")).isSymLink());
    EXPECT_EQ(readBytes(path("vuror3U.ini")), QByteArray("own"));
    EXPECT_EQ(readBytes(path("elsewhere.ini")), QByteArray("mine"));
    EXPECT_EQ(names(), (QStringList{"elsewhere.ini", "vuror3U.ini"}));
}

TEST_F(SafeFilesTest, ACopyIsWholeOrNone)
{
    const QByteArray harness(40 * 1024, 'h');
    writeBytes(path("W9.qxa"), harness);
    QFile::setPermissions(path("W9.qxa"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    {
        qxhost::FileSizeLimit full(8 * 1024);
        ASSERT_TRUE(full.active());
        EXPECT_FALSE(CopyWholeFile(path("W9.qxa"), path("copy.qxa")));
    }
    EXPECT_EQ(names(), QStringList{"W9.qxa"});
    ASSERT_TRUE(CopyWholeFile(path("W9.qxa"), path("copy.qxa")));
    EXPECT_EQ(readBytes(path("copy.qxa")), harness);
    EXPECT_EQ(QFile::permissions(path("copy.qxa")), QFile::permissions(path("W9.qxa")));
    // Nothing that stands there is replaced.
    EXPECT_FALSE(CopyWholeFile(path("W9.qxa"), path("copy.qxa")));
    EXPECT_FALSE(CopyWholeFile(path("missing.qxa"), path("other.qxa")));
    EXPECT_EQ(names(), (QStringList{"W9.qxa", "copy.qxa"}));
}

TEST_F(SafeFilesTest, ACopySetAsideThatFallsShortPutsTheEarlierFileBack)
{
    writeBytes(path("W9.qxa"), QByteArray(40 * 1024, 'h'));
    writeBytes(path("W2.qxa"), "earlier harness");
    {
        FileSetAside previous(path("W2.qxa"));
        qxhost::FileSizeLimit full(8 * 1024);
        ASSERT_TRUE(full.active());
        EXPECT_FALSE(previous.copyFrom(path("W9.qxa")));
    }
    EXPECT_EQ(readBytes(path("W2.qxa")), QByteArray("earlier harness"));
    EXPECT_EQ(names(), (QStringList{"W2.qxa", "W9.qxa"}));
}

TEST_F(SafeFilesTest, AFileBuiltBesideTakesTheTargetsNameOnlyWhenMoved)
{
    writeBytes(path("W9.qxa"), "harness");
    writeBytes(path("Развертка_W9.qxa"), "earlier unfolding");
    {
        FileBuiltBeside fresh(path("Развертка_W9.qxa"));
        ASSERT_TRUE(fresh.copyFrom(path("W9.qxa")));
        EXPECT_EQ(fresh.path(), path("Развертка_W9.qxa.new"));
        EXPECT_EQ(readBytes(fresh.path()), QByteArray("harness"));
        EXPECT_EQ(readBytes(path("Развертка_W9.qxa")), QByteArray("earlier unfolding"));
    }
    // Given up: the new file goes, the earlier one never moved.
    EXPECT_EQ(names(), (QStringList{"W9.qxa", "Развертка_W9.qxa"}));
    {
        FileBuiltBeside fresh(path("Развертка_W9.qxa"));
        ASSERT_TRUE(fresh.copyFrom(path("W9.qxa")));
        writeBytes(fresh.path(), "new unfolding");
        EXPECT_TRUE(fresh.moveOver());
    }
    EXPECT_EQ(readBytes(path("Развертка_W9.qxa")), QByteArray("new unfolding"));
    EXPECT_EQ(names(), (QStringList{"W9.qxa", "Развертка_W9.qxa"}));
    {
        FileBuiltBeside fresh(path("Развертка_W9.qxa"));
        qxhost::FileSizeLimit full(4);
        ASSERT_TRUE(full.active());
        EXPECT_FALSE(fresh.copyFrom(path("W9.qxa")));
    }
    EXPECT_EQ(names(), (QStringList{"W9.qxa", "Развертка_W9.qxa"}));
}

} // namespace
