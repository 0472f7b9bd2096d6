// Files the library writes whole: on a disk that takes no more (a file-size limit stands in for it)
// every rewrite and every copy fails as a whole, the earlier file stays byte for byte and nothing
// half written is left beside it.
#include "frame/SafeFiles.h"

#include "host/files.h"
#include "support/filebytes.h"
#include "support/plantedkill.h"
#include "support/readonlyfolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <iostream>
#include <memory>

#include <sys/stat.h>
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

// A replace killed part-way leaves its new file beside the file. The file's next replace removes what
// an earlier session left so, links too, in the library's form of now, and nothing else: not a
// temporary of a replace at work now, nor a file merely named alike, nor another file's; nor a name of
// the form earlier builds used (a '.' and six or seven letters and digits), which users' own backups
// bear as well.
TEST_F(SafeFilesTest, TheNextReplaceRemovesOnlyTheTemporariesAnEarlierSessionLeft)
{
    writeBytes(path("vuror3U.ini"), "earlier");
    writeBytes(path("elsewhere"), "kept");
    const struct {
        const char* name;
        bool earlier;
        bool removed;
    } planted[] = {
        {"vuror3U.ini.~0123456789", true, true},  {"vuror3U.ini.~zz00aa11bb", true, true},
        {"vuror3U.ini.~abcdefghij", false, false}, {"vuror3U.ini.bak", true, false},
        {"vuror3U.ini.~012345678", true, false},   {"vuror3U.ini.~ABCDEFGHIJ", true, false},
        {"vuror3U.ini.~0123456789x", true, false}, {"vuror3U_cab.loa.~0123456789", true, false},
        {"vuror3U.ini.1rr9zj2", true, false},      {"vuror3U.ini.a1b2c3", true, false},
        {"vuror3U.ini.1abcde9", false, false},     {"vuror3U.ini.backup", true, false},
        {"vuror3U.ini.202401", true, false},       {"vuror3U.ini.2rr9zj2", true, false},
        {"vuror3U.ini.01rr9zj", true, false},      {"vuror3U.ini.a1b2c3d4", true, false},
        {"vuror3U.ini.bak001", true, false},       {"vuror3U.ini.orig01", true, false},
        {"vuror3U.ini.2024q1", true, false},
    };
    const timespec hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    QStringList left{"elsewhere", "vuror3U.ini"};
    for (const auto& p : planted) {
        writeBytes(path(p.name), "password");
        if (p.earlier) {
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path(p.name)).constData(), hourAgo, AT_SYMLINK_NOFOLLOW), 0);
        }
        if (!p.removed)
            left << p.name;
    }
    const QString link = path("vuror3U.ini.~linklinkli");
    ASSERT_EQ(::symlink(QFile::encodeName(path("elsewhere")).constData(), QFile::encodeName(link).constData()), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(link).constData(), hourAgo, AT_SYMLINK_NOFOLLOW), 0);

    ASSERT_TRUE(SaveWholeFile(path("vuror3U.ini"), "new"));
    left.sort();
    EXPECT_EQ(names(), left);
    EXPECT_EQ(readBytes(path("vuror3U.ini")), QByteArray("new"));
    EXPECT_EQ(readBytes(path("elsewhere")), QByteArray("kept"));
}

// In a folder users share through a group, the file keeps its group and mode, so that the other
// user may replace it in turn.
TEST_F(SafeFilesTest, AReplacedFileKeepsTheEarlierFilesGroupAndMode)
{
    gid_t group = 4242;
    if (::geteuid() != 0) {
        gid_t groups[64];
        const int count = ::getgroups(64, groups);
        const auto other = std::find_if(groups, groups + std::max(count, 0), [](gid_t g) { return g != ::getegid(); });
        if (other == groups + std::max(count, 0))
            GTEST_SKIP() << "the process may give a file no group but its own";
        group = *other;
    }
    writeBytes(path("vuror3U_cab.loa"), "earlier");
    const QByteArray name = QFile::encodeName(path("vuror3U_cab.loa"));
    ASSERT_EQ(::chown(name.constData(), static_cast<uid_t>(-1), group), 0);
    ASSERT_EQ(::chmod(name.constData(), 0664), 0);

    ASSERT_TRUE(SaveWholeFile(path("vuror3U_cab.loa"), "new"));
    struct stat info {};
    ASSERT_EQ(::stat(name.constData(), &info), 0);
    EXPECT_EQ(info.st_gid, group);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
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

// Whichever moment a kill stops a file set aside for a new one (the earlier file noted, moved aside,
// the new one copied beside, noted and moved in its place, kept or given up), and whichever moment a
// kill then stops the next session's restore, the session after leaves the earlier file or the new one
// under its name, and nothing beside it but the user's own backups: no file aside, no temporary, no
// note. Without the note the earlier file would be missing at some of those moments.
TEST_F(SafeFilesTest, AFileSetAsideIsTheEarlierOrTheNewOneAfterAKillAtAnyMoment)
{
    const QString notes = path("settings");
    ASSERT_TRUE(QDir().mkdir(notes));
    const QByteArray earlier("earlier harness"), harness(8 * 1024, 'h');
    // The user's own, named as earlier builds named their temporaries.
    QStringList expected{"W3.qxa", "W9.qxa"};
    const timespec hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    for (const char* backup : {"W3.qxa.bak001", "W3.qxa.copy01", "W3.qxa.v2copy"}) {
        writeBytes(path(backup), backup);
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path(backup)).constData(), hourAgo, 0), 0);
        expected << backup;
    }
    expected.sort();
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "given up");
        int missing = 0, earlierSeen = 0, newSeen = 0, restoresCut = 0;
        for (int n = 1;; ++n) {
            SCOPED_TRACE(n);
            bool workEnded = false;
            for (int m = 1;; ++m) {
                SCOPED_TRACE(m);
                writeBytes(path("W3.qxa"), earlier);
                writeBytes(path("W9.qxa"), harness);
                const int calls = RunKilledAtMoment(
                    [&] {
                        (void)NoteReplacesIn(notes);
                        FileSetAside previous(path("W3.qxa"));
                        if (previous.copyFrom(path("W9.qxa")) && keep)
                            previous.keep();
                    },
                    n);
                ASSERT_GE(calls, 0) << "the child could not be traced";
                workEnded = calls < n;
                if (m == 1)
                    missing += !QFileInfo::exists(path("W3.qxa"));
                // The next session, as the library's load starts it, killed in what it finishes.
                StartFileSession();
                const int restoreCalls = RunKilledAtMoment([&] { (void)NoteReplacesIn(notes); }, m);
                ASSERT_GE(restoreCalls, 0) << "the child could not be traced";
                restoresCut += restoreCalls == m;
                // And the session after it.
                StartFileSession();
                (void)NoteReplacesIn(notes);
                const QByteArray now = readBytes(path("W3.qxa"));
                EXPECT_TRUE(now == earlier || now == harness) << now.size() << " bytes";
                earlierSeen += now == earlier;
                newSeen += now == harness;
                EXPECT_EQ(names(), expected);
                EXPECT_EQ(QDir(notes).entryList(QDir::Files | QDir::Hidden), QStringList());
                if (workEnded) {
                    EXPECT_EQ(now, keep ? harness : earlier);
                }
                if (restoreCalls < m)
                    break;
            }
            if (workEnded)
                break;
        }
        EXPECT_GT(missing, 0);
        EXPECT_GT(earlierSeen, 0);
        EXPECT_GT(restoresCut, 0);
        EXPECT_EQ(newSeen > 0, keep);
    }
    for (const char* backup : {"W3.qxa.bak001", "W3.qxa.copy01", "W3.qxa.v2copy"})
        EXPECT_EQ(readBytes(path(backup)), QByteArray(backup));
    (void)NoteReplacesIn({});
}

// A file built beside its target (the unfolding, the wire table), the host's save of it and its move
// over the target stopped by a kill at each moment: the target is the earlier file or the new one,
// and the next build removes what the killed one left beside it before it makes its own.
TEST_F(SafeFilesTest, AFileBuiltBesideLeavesNothingBesideTheTargetAfterTheNextBuild)
{
    const QByteArray earlier("earlier unfolding"), built("new unfolding");
    writeBytes(path("W9.qxa"), QByteArray(8 * 1024, 'h'));
    int strays = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        writeBytes(path("Развертка_W9.qxa"), earlier);
        const int calls = RunKilledAtMoment(
            [&] {
                FileBuiltBeside fresh(path("Развертка_W9.qxa"));
                if (fresh.copyFrom(path("W9.qxa"))) {
                    writeBytes(fresh.path(), built);
                    (void)fresh.moveOver();
                }
            },
            n);
        ASSERT_GE(calls, 0) << "the child could not be traced";
        const QByteArray now = readBytes(path("Развертка_W9.qxa"));
        EXPECT_TRUE(now == earlier || now == built) << now.size() << " bytes";
        strays += names().size() > 2;
        StartFileSession();
        {
            FileBuiltBeside next(path("Развертка_W9.qxa"));
            ASSERT_TRUE(next.write("next"));
            EXPECT_EQ(names(), (QStringList{"W9.qxa", "Развертка_W9.qxa", "Развертка_W9.qxa.new"}));
        }
        EXPECT_EQ(names(), (QStringList{"W9.qxa", "Развертка_W9.qxa"}));
        if (calls < n) {
            EXPECT_EQ(now, built);
            break;
        }
    }
    EXPECT_GT(strays, 0);
}

// The settings file and the password file replaced together, or the password file removed with the
// settings file replaced, stopped by a kill at each moment, and the next session's finishing of it at
// each of its own: after the session after, both are as they were or both new, and the next replace of
// each leaves nothing beside it.
TEST_F(SafeFilesTest, FilesReplacedTogetherAreAllEarlierOrAllNewAfterAKillAtAnyMoment)
{
    const QString notes = path("Vuror3U");
    ASSERT_TRUE(QDir().mkdir(notes));
    ASSERT_TRUE(QDir().mkdir(path("folder")));
    const QString secret = notes + "/vuror3U.secret", ini = path("folder/vuror3U.ini");
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "password cleared" : "password changed");
        const std::vector<WholeFileChange> changes{
            {secret, removed ? std::nullopt : std::optional<QByteArray>("p2"), QFileDevice::ReadOwner | QFileDevice::WriteOwner,
             LinkAtPath::Replace},
            {ini, QByteArray("<Root kd=\"2\"/>")}};
        const auto bothNew = [&] {
            return (removed ? !QFileInfo::exists(secret) : readBytes(secret) == "p2") && readBytes(ini) == "<Root kd=\"2\"/>";
        };
        int mixedBefore = 0, finishesCut = 0;
        for (int n = 1;; ++n) {
            SCOPED_TRACE(n);
            bool workEnded = false;
            for (int m = 1;; ++m) {
                SCOPED_TRACE(m);
                writeBytes(secret, "p1");
                writeBytes(ini, "<Root kd=\"1\"/>");
                const int calls = RunKilledAtMoment(
                    [&] {
                        (void)NoteReplacesIn(notes);
                        (void)SaveWholeFilesTogether(changes);
                    },
                    n);
                ASSERT_GE(calls, 0) << "the child could not be traced";
                workEnded = calls < n;
                const bool secretNew = removed ? !QFileInfo::exists(secret) : readBytes(secret) == "p2";
                if (m == 1)
                    mixedBefore += secretNew != (readBytes(ini) == "<Root kd=\"2\"/>");
                StartFileSession();
                const int finishCalls = RunKilledAtMoment([&] { (void)NoteReplacesIn(notes); }, m);
                ASSERT_GE(finishCalls, 0) << "the child could not be traced";
                finishesCut += finishCalls == m;
                StartFileSession();
                (void)NoteReplacesIn(notes);
                const bool earlier = readBytes(secret) == "p1" && readBytes(ini) == "<Root kd=\"1\"/>";
                EXPECT_TRUE(earlier || bothNew()) << readBytes(secret).toStdString() << " " << readBytes(ini).toStdString();
                EXPECT_EQ(QDir(notes).entryList({"vuror3U.replacing.*"}, QDir::Files | QDir::Hidden), QStringList());
                if (workEnded) {
                    EXPECT_TRUE(bothNew());
                }
                if (finishCalls < m)
                    break;
            }
            if (workEnded)
                break;
        }
        EXPECT_GT(mixedBefore, 0);
        EXPECT_GT(finishesCut, 0);
        ASSERT_TRUE(SaveWholeFile(secret, "p3", {}, {}, LinkAtPath::Replace));
        ASSERT_TRUE(SaveWholeFile(ini, "<Root/>"));
        EXPECT_EQ(QDir(notes).entryList(QDir::Files | QDir::Hidden), QStringList{"vuror3U.secret"});
        EXPECT_EQ(QDir(path("folder")).entryList(QDir::Files | QDir::Hidden), QStringList{"vuror3U.ini"});
    }
    (void)NoteReplacesIn({});
}

// What a build killed in an earlier session left of its folders of branch files goes, with their
// files; a folder of a build at work now, one that holds a folder and one merely named alike stay.
TEST_F(SafeFilesTest, TheFoldersOfAKilledBuildGoAndNothingElse)
{
    const timespec hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    const auto plant = [&](const QString& name, bool old, const QStringList& files, bool folderInside = false) {
        ASSERT_TRUE(QDir().mkdir(path(name)));
        for (const QString& file : files)
            writeBytes(path(name + "/" + file), "branch");
        if (folderInside) {
            ASSERT_TRUE(QDir().mkdir(path(name + "/inner")));
        }
        if (old) {
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path(name)).constData(), hourAgo, AT_SYMLINK_NOFOLLOW), 0);
        }
    };
    plant("vivev-branches-Ab3xYz", true, {"branch-1.qxp", "branch-2.qxp"});
    plant("vivev-branches-q0q0q0", true, {});
    plant("vivev-branches-NOWnow", false, {"branch-1.qxp"});
    plant("vivev-branches-inside", true, {"branch-1.qxp"}, true);
    plant("vivev-branches-toolong1", true, {"branch-1.qxp"});
    plant("vivev-branches-AbC", true, {});
    writeBytes(path("elsewhere"), "kept");
    ASSERT_EQ(::symlink(QFile::encodeName(dir.path()).constData(), QFile::encodeName(path("vivev-branches-link00")).constData()), 0);

    RemoveStrayFoldersBeside(path("Развертка_W9.qxa"), "vivev-branches-", 6);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name),
              (QStringList{"elsewhere", "vivev-branches-AbC", "vivev-branches-NOWnow", "vivev-branches-inside", "vivev-branches-link00",
                           "vivev-branches-toolong1"}));
    EXPECT_EQ(QDir(path("vivev-branches-inside")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"inner"});
}

} // namespace

namespace {

// The note and the aside a session killed just after it set path's file aside leaves.
void KilledJustAfterSettingAside(const QString& notes, const QString& path)
{
    ASSERT_GE(RunKilledAtMoment(
                  [&] {
                      (void)NoteReplacesIn(notes);
                      FileSetAside previous(path);
                      (void)previous.setAside();
                      // Gone before anything else: as a kill.
                      ::_exit(0);
                  },
                  1000),
              0);
}

} // namespace

// A note is carried out only when it is the user's own, in a folder no one else may write, and names
// a file and its own aside beside it; otherwise the user is told and everything is left as it is, the
// earlier file aside. Where the cause goes, the next session puts the file back. A restore the
// folder's permissions refuse is told too, the note kept for the next session; an earlier build's note,
// which says nothing of what it wrote, is told and carried out in nothing.
TEST_F(SafeFilesTest, ANoteThatIsNotTheUsersOwnOrNamesOtherFilesIsToldAndLeft)
{
    const QString notes = path("Vuror3U");
    ASSERT_TRUE(QDir().mkdir(notes));
    ASSERT_TRUE(QDir().mkdir(path("home")));
    ASSERT_TRUE(QDir().mkdir(path("other")));
    const QString native = QDir::toNativeSeparators(path("W3.qxa"));
    const QString aside = path("W3.qxa.old");
    const auto noteNames = [&] { return QDir(notes).entryList({"vuror3U.replacing.*"}, QDir::Files | QDir::Hidden); };
    const auto theNote = [&] { return notes + "/" + noteNames().value(0); };
    const auto noteOf = [&](const QString& text) { return text.arg(QDir::toNativeSeparators(theNote())); };
    const bool root = ::geteuid() == 0;
    std::unique_ptr<FolderTakingNoNewFile> refusing;
    const struct {
        const char* name;
        QString file;
        std::function<void()> make;
        std::function<QString()> told;
        bool noteStays;
        // What takes the cause away, for the next session to put the file back; none: it never does.
        std::function<void()> lift;
    } cases[] = {
        {"another user's note", path("W3.qxa"),
         [&] { ASSERT_EQ(::chown(QFile::encodeName(theNote()).constData(), 4242, 4242), 0); },
         [&] { return noteOf("Запись о прерванной замене файлов «%1» не выполнена: её владелец — другой пользователь."); }, true,
         [&] { ASSERT_EQ(::chown(QFile::encodeName(theNote()).constData(), ::geteuid(), ::getegid()), 0); }},
        {"a notes folder others may write", path("W3.qxa"), [&] { ASSERT_TRUE(QFile::setPermissions(notes, QFileDevice::Permissions(0x7777))); },
         [&] {
             return "Записи о прерванной замене файлов в папке " + QDir::toNativeSeparators(notes) +
                    " не выполнены: в эту папку могут писать другие пользователи.";
         },
         true, [&] { ASSERT_TRUE(QFile::setPermissions(notes, QFileDevice::Permissions(0x7700))); }},
        {"a note naming .profile", path("home/.profile"), [] {},
         [&] { return noteOf("Запись о прерванной замене файлов «%1» не выполнена: она называет файлы, которые библиотека не заменяет."); },
         true, {}},
        {"a note naming a file of another folder", path("W3.qxa"),
         [&] {
             ASSERT_TRUE(QFile::rename(aside, path("other/W3.qxa.old")));
             QByteArray note = readBytes(theNote());
             note.replace(QFile::encodeName(aside), QFile::encodeName(path("other/W3.qxa.old")));
             writeBytes(theNote(), note);
         },
         [&] { return noteOf("Запись о прерванной замене файлов «%1» не выполнена: она называет файлы, которые библиотека не заменяет."); },
         true, {}},
        {"an earlier build's note", path("W3.qxa"),
         [&] {
             const QString note = theNote();
             writeBytes(note, "m" + QByteArray(1, '\0') + QFile::encodeName(aside) + '\0' + QFile::encodeName(path("W3.qxa")) + '\0' + "end" +
                                  QByteArray(1, '\0'));
         },
         [&] {
             return noteOf("Запись о прерванной замене файлов «%1» не выполнена: в ней не сказано, что было записано. Файлы оставлены как "
                           "есть: «" +
                           QDir::toNativeSeparators(aside) + "», «" + native + "».");
         },
         false, {}},
        {"a folder that refuses the restore", path("W3.qxa"),
         [&] {
             refusing = std::make_unique<FolderTakingNoNewFile>(dir.path());
             ASSERT_TRUE(refusing->active());
         },
         [&] {
             return "Не удалось восстановить файл «" + native + "»: нет права записи в папку " + QDir::toNativeSeparators(dir.path()) +
                    ". Прежний файл оставлен под именем «" + QDir::toNativeSeparators(aside) + "».";
         },
         true, [&] { refusing.reset(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (QByteArray(c.name) == "another user's note" && !root) {
            std::cout << "skipped: only root gives a file to another user\n";
            continue;
        }
        QDir(notes).removeRecursively();
        ASSERT_TRUE(QDir().mkdir(notes));
        writeBytes(c.file, "earlier");
        const QString earlierAside = c.file + ".old";
        KilledJustAfterSettingAside(notes, c.file);
        ASSERT_EQ(noteNames().size(), 1);
        ASSERT_FALSE(QFileInfo::exists(c.file));
        c.make();
        const QString expected = c.told();
        const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);

        StartFileSession();
        EXPECT_EQ(NoteReplacesIn(notes), QStringList{expected});

        EXPECT_FALSE(QFileInfo::exists(c.file));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), filesBefore);
        EXPECT_EQ(noteNames().size(), c.noteStays ? 1 : 0);
        // Told once a session.
        EXPECT_EQ(NoteReplacesIn(notes), QStringList());
        if (c.lift) {
            c.lift();
            StartFileSession();
            const QStringList told = NoteReplacesIn(notes);
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told.front().startsWith("Восстановлен прежний файл «" + QDir::toNativeSeparators(c.file) + "»")) << told.front().toStdString();
            EXPECT_EQ(readBytes(c.file), QByteArray("earlier"));
            EXPECT_EQ(noteNames(), QStringList());
        }
        QDir(path("other")).removeRecursively();
        QDir().mkdir(path("other"));
        for (const QString& left : {c.file, earlierAside})
            QFile::remove(left);
        QFile::remove(aside);
    }
    (void)NoteReplacesIn({});
}

// The settings file and the password file replaced together, killed once the note was written: left
// as they stand, the next session finishes the replace and says so; where the user changed a file
// since, it finishes nothing, and names each file with what it holds and where the new content was
// left, every file byte for byte as it stood.
TEST_F(SafeFilesTest, FilesReplacedTogetherAreFinishedOnlyWhereTheUserChangedNothing)
{
    const QString notes = path("Vuror3U");
    ASSERT_TRUE(QDir().mkdir(notes));
    const QString secret = notes + "/vuror3U.secret", ini = path("vuror3U.ini");
    const std::vector<WholeFileChange> changes{
        {secret, QByteArray("p2"), QFileDevice::ReadOwner | QFileDevice::WriteOwner, LinkAtPath::Replace},
        {ini, QByteArray("<Root kd=\"2\"/>")}};
    const auto noteNames = [&] { return QDir(notes).entryList({"vuror3U.replacing.*"}, QDir::Files | QDir::Hidden); };
    const auto strays = [&](const QString& file) {
        const QFileInfo info(file);
        return QDir(info.path()).entryList({info.fileName() + ".~*"}, QDir::Files | QDir::Hidden);
    };
    const auto killedAt = [&](int n) {
        writeBytes(secret, "p1");
        writeBytes(ini, "<Root kd=\"1\"/>");
        const time_t from = time(nullptr);
        EXPECT_EQ(RunKilledAtMoment(
                      [&] {
                          (void)NoteReplacesIn(notes);
                          (void)SaveWholeFilesTogether(changes);
                      },
                      n),
                  n);
        return std::pair<time_t, time_t>(from, time(nullptr));
    };
    // The first moment after the note, nothing renamed; the first after the password file's rename.
    int noted = 0, secretNew = 0;
    for (int n = 1; !secretNew; ++n) {
        killedAt(n);
        if (!noted && !noteNames().isEmpty())
            noted = n;
        if (noted && readBytes(secret) == "p2")
            secretNew = n;
        for (const QString& file : {secret, ini})
            for (const QString& stray : strays(file))
                QFile::remove(QFileInfo(file).path() + "/" + stray);
        for (const QString& note : noteNames())
            QFile::remove(notes + "/" + note);
        ASSERT_LT(n, 100);
    }
    ASSERT_GT(noted, 0);
    const auto at = [](time_t s) { return QDateTime::fromSecsSinceEpoch(s).toString("dd.MM.yyyy HH:mm:ss"); };
    const QString secretName = QDir::toNativeSeparators(secret), iniName = QDir::toNativeSeparators(ini);
    const struct {
        const char* name;
        int moment;
        std::function<void()> user;
        bool finished;
    } cases[] = {
        {"nothing changed", noted, [] {}, true},
        {"nothing changed, the password file new", secretNew, [] {}, true},
        {"the settings file edited", noted, [&] { writeBytes(ini, "<Root kd=\"1\" edited=\"1\"/>"); }, false},
        {"the settings file edited, the password file new", secretNew, [&] { writeBytes(ini, "<Root kd=\"1\" edited=\"1\"/>"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::pair<time_t, time_t> begun = killedAt(c.moment);
        const QStringList iniStrays = strays(ini);
        ASSERT_EQ(iniStrays.size(), 1);
        const QString iniFresh = QDir::toNativeSeparators(path(iniStrays.front()));
        const QString secretFresh = strays(secret).isEmpty() ? QString() : QDir::toNativeSeparators(notes + "/" + strays(secret).front());
        c.user();
        const QByteArray secretBefore = readBytes(secret), iniBefore = readBytes(ini);
        const QString iniTime = QFileInfo(ini).lastModified().toString("dd.MM.yyyy HH:mm:ss");

        StartFileSession();
        const QStringList told = NoteReplacesIn(notes);

        ASSERT_EQ(told.size(), 1);
        QStringList expected;
        for (time_t s = begun.first; s <= begun.second; ++s) {
            if (c.finished) {
                expected << "Завершена запись файлов, прерванная " + at(s) + ": «" + secretName + "», «" + iniName + "».";
                continue;
            }
            const QString secretLine = secretFresh.isEmpty()
                                           ? "«" + secretName + "» — новое содержимое"
                                           : "«" + secretName + "» — прежнее содержимое, новое содержимое оставлено в «" + secretFresh + "»";
            expected << "Запись файлов, прерванная " + at(s) + ", не завершена: файлы изменены после прерывания.\n" + secretLine + "\n«" +
                            iniName + "» — изменён после прерывания (" + iniTime + "), новое содержимое оставлено в «" + iniFresh + "»";
        }
        EXPECT_TRUE(expected.contains(told.front())) << told.front().toStdString();
        if (c.finished) {
            EXPECT_EQ(readBytes(secret), QByteArray("p2"));
            EXPECT_EQ(readBytes(ini), QByteArray("<Root kd=\"2\"/>"));
            EXPECT_EQ(strays(ini), QStringList());
        } else {
            EXPECT_EQ(readBytes(secret), secretBefore);
            EXPECT_EQ(readBytes(ini), iniBefore);
            EXPECT_EQ(strays(ini), iniStrays);
        }
        EXPECT_EQ(noteNames(), QStringList());
        for (const QString& file : {secret, ini})
            for (const QString& stray : strays(file))
                QFile::remove(QFileInfo(file).path() + "/" + stray);
    }
    (void)NoteReplacesIn({});
}
