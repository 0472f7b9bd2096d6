// "Создать подсборку жгута" onto a file of the user's, the host killed while that file stood aside for
// the new harness: what the user does before the next session, and what the next session's first
// command then leaves of the files and tells.
#include "harnessfixture.h"

#include "components/HarnessSubassembly.h"
#include "frame/CopyWorkingFiles.h"
#include "frame/SafeFiles.h"
#include "host/model.h"
#include "support/filebytes.h"
#include "support/plantedkill.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <ctime>
#include <functional>
#include <iostream>

#include <fcntl.h>
#include <sys/stat.h>

using namespace qxapi;

namespace {

const QByteArray usersHarness("the user's own W3");
// The user's own backups, named as earlier builds named their temporaries.
const char* const backups[] = {"W3.qxa.bak001", "W3.qxa.copy01", "W3.qxa.v2copy"};

// The stand-in host saves a document through a new file beside it of this name.
const QRegularExpression hostTemporary("^W3\\.qxa\\.[A-Za-z0-9]{6}$");

QString timeOf(const QString& path) { return QFileInfo(path).lastModified().toString("dd.MM.yyyy HH:mm:ss"); }

QString timeAt(time_t seconds) { return QDateTime::fromSecsSinceEpoch(seconds).toString("dd.MM.yyyy HH:mm:ss"); }

void setTime(const QString& path, time_t seconds)
{
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// An edit of the user's, made in place.
void appendTo(const QString& path, const QByteArray& bytes)
{
    QFile edited(path);
    ASSERT_TRUE(edited.open(QIODevice::Append));
    ASSERT_EQ(edited.write(bytes), bytes.size());
}

class HarnessRestoreTest : public HarnessFixture {
protected:
    void SetUp() override
    {
        HarnessFixture::SetUp();
        QDir().mkpath(notes());
    }
    void TearDown() override
    {
        (void)NoteReplacesIn({});
        HarnessFixture::TearDown();
    }

    QString notes() const { return world_->folder(qxapi::qxConfigurations) + "/Vuror3U"; }
    QString target() const { return file("W3.qxa"); }
    QString aside() const { return file("W3.qxa.old"); }

    // The user's W3.qxa and backups, as before each run; nothing else of the harness's names.
    void userFiles()
    {
        QDir docs(world().documentsDir());
        for (const QString& entry : docs.entryList({"W3.qxa*"}, QDir::Files | QDir::Hidden | QDir::System))
            QFile::remove(docs.filePath(entry));
        QDir(notes()).removeRecursively();
        QDir().mkpath(notes());
        writeBytes(target(), usersHarness);
        setTime(target(), time(nullptr) - 7200);
        for (const char* backup : backups) {
            writeBytes(file(backup), backup);
            setTime(file(backup), time(nullptr) - 3600);
        }
    }
    // The harness made over W3.qxa in a session killed at its n-th moment; its first command's set-up
    // named the notes folder. begun gets the seconds the session ran in.
    int killedAt(int n, std::pair<time_t, time_t>* begun = nullptr)
    {
        userFiles();
        const time_t from = time(nullptr);
        const int calls = RunKilledAtMoment(
            [&] {
                (void)NoteReplacesIn(notes());
                (void)MakeHarnessSubassembly(doc(), target(), "W3", "Кабель", "ИЗД.03", IPartPtr());
            },
            n);
        if (begun)
            *begun = {from, time(nullptr)};
        return calls;
    }
    // The first moment whose kill leaves the state wanted.
    int firstMomentLeaving(const std::function<bool()>& wanted)
    {
        for (int n = 1;; ++n) {
            const int calls = killedAt(n);
            if (calls < n)
                return -1;
            if (wanted())
                return n;
        }
    }
    // The W3.qxa files of the project folder and what they hold.
    QMap<QString, QByteArray> harnessFiles() const
    {
        QMap<QString, QByteArray> files;
        QDir docs(world_->documentsDir());
        for (const QString& entry : docs.entryList({"W3.qxa*"}, QDir::Files | QDir::Hidden | QDir::System))
            files.insert(entry, readBytes(docs.filePath(entry)));
        return files;
    }
    // The next session's first command, as far as its set-up: what it told.
    QStringList nextSession()
    {
        StartFileSession();
        world().messages.clear();
        (void)CopyWorkingFiles();
        QStringList told;
        for (const auto& message : world().messages)
            told << QString::fromStdWString(message.text);
        return told;
    }
    bool savedHarness() const
    {
        QString error;
        const qxhost::DefinitionPtr onDisk = qxhost::readDocumentFile(target(), &error);
        return onDisk && !onDisk->occurrenceTables[L""].empty();
    }
};

// Each text the restore may tell, for each second the killed session may have begun in.
QStringList eachBegun(const std::pair<time_t, time_t>& begun, const std::function<QString(const QString&)>& text)
{
    QStringList texts;
    for (time_t s = begun.first; s <= begun.second; ++s)
        texts << text(timeAt(s));
    return texts;
}

} // namespace

// Killed just after W3.qxa went aside, or after the new harness file was saved: where the user left
// the files as they were, the earlier W3.qxa comes back and the user is told so, from when. Where the
// user or another host put something under either name since, every file stays byte for byte, and the
// user is told which file is which. The user's own backups beside it stay in every case.
TEST_F(HarnessRestoreTest, TheNextSessionPutsBackOnlyOverWhatTheKilledOneLeftAndTellsWhichIsWhich)
{
    const int justAside = firstMomentLeaving([&] { return !QFileInfo::exists(target()) && QFileInfo::exists(aside()); });
    ASSERT_GT(justAside, 0);
    const int saved = firstMomentLeaving([&] { return QFileInfo::exists(aside()) && savedHarness(); });
    ASSERT_GT(saved, justAside);

    enum class Outcome { Restored, BothLeft, AsideChanged };
    const struct {
        const char* name;
        int moment;
        std::function<void()> user;
        Outcome outcome;
    } cases[] = {
        {"nothing done", justAside, [] {}, Outcome::Restored},
        {"a new W3.qxa", justAside, [&] { writeBytes(target(), "the user's new W3"); }, Outcome::BothLeft},
        {"the aside copied back and edited", justAside,
         [&] {
             ASSERT_TRUE(QFile::copy(aside(), target()));
             writeBytes(target(), usersHarness + " edited");
         },
         Outcome::BothLeft},
        {"the note days old, a new W3.qxa since", justAside,
         [&] {
             for (const QString& note : QDir(notes()).entryList({"vuror3U.replacing.*"}, QDir::Files))
                 setTime(notes() + "/" + note, time(nullptr) - 3 * 86400);
             writeBytes(target(), "the user's W3 of yesterday");
             setTime(target(), time(nullptr) - 2 * 86400);
         },
         Outcome::BothLeft},
        {"the aside edited", justAside,
         [&] { appendTo(aside(), " and an edit"); },
         Outcome::AsideChanged},
        {"the aside deleted, a backup of the user's own under its name", justAside,
         [&] {
             ASSERT_TRUE(QFile::remove(aside()));
             writeBytes(aside(), "the user's own backup");
         },
         Outcome::AsideChanged},
        {"the new file saved, then edited", saved,
         [&] { appendTo(target(), "an edit of the user's"); },
         Outcome::BothLeft},
        // Last: its harness stays in the assembly, whose component files no harness may replace.
        {"another host's harness W3.qxa", justAside,
         [&] {
             // A second host alive on the project, whose session began before the kill.
             (void)NoteReplacesIn({});
             ASSERT_TRUE(MakeHarnessSubassembly(doc(), target(), "W3", "Жгут второго", "ИЗД.04", IPartPtr()));
         },
         Outcome::BothLeft},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::pair<time_t, time_t> begun;
        ASSERT_EQ(killedAt(c.moment, &begun), c.moment);
        const QString asideTime = timeOf(aside());
        c.user();
        const QMap<QString, QByteArray> before = harnessFiles();
        const QString current = QDir::toNativeSeparators(target());
        const QString earlier = QDir::toNativeSeparators(aside());
        const QString targetTime = timeOf(target()), asideNow = timeOf(aside());

        const QStringList told = nextSession();

        ASSERT_EQ(told.size(), 1);
        QMap<QString, QByteArray> expected = before;
        QStringList texts;
        if (c.outcome == Outcome::Restored) {
            expected.remove("W3.qxa.old");
            expected.insert("W3.qxa", usersHarness);
            texts = eachBegun(begun, [&](const QString& at) {
                return "Восстановлен прежний файл «" + current + "» (изменён " + asideTime + "): его замена, начатая " + at +
                       ", была прервана.";
            });
        } else if (c.outcome == Outcome::BothLeft) {
            texts = eachBegun(begun, [&](const QString& at) {
                return "Файл «" + current + "» не восстановлен: его замена, начатая " + at +
                       ", была прервана, а под этим именем теперь другой файл. Оставлены оба: «" + current + "» — текущий файл (изменён " +
                       targetTime + "), «" + earlier + "» — прежний файл (изменён " + asideTime + ").";
            });
        } else {
            texts = eachBegun(begun, [&](const QString& at) {
                return "Файл «" + current + "» не восстановлен: его замена, начатая " + at + ", была прервана, а отложенный прежний файл «" +
                       earlier + "» с тех пор изменён или заменён (" + asideNow + "). Файлы оставлены как есть.";
            });
        }
        EXPECT_TRUE(texts.contains(told.front())) << told.front().toStdString();
        EXPECT_EQ(harnessFiles(), expected);
        for (const char* backup : backups)
            EXPECT_EQ(readBytes(file(backup)), QByteArray(backup));
        EXPECT_EQ(QDir(notes()).entryList({"vuror3U.replacing.*"}, QDir::Files | QDir::Hidden), QStringList());
        // Told once: the session after finds nothing more to do.
        EXPECT_EQ(nextSession(), QStringList());
        EXPECT_EQ(harnessFiles(), expected);
    }
}

// Killed at each moment of making the harness over W3.qxa: the next session leaves the earlier W3.qxa,
// or the new harness kept, and nothing beside it; or, where the kill came between the host's save of
// the new file and the library's note of it, both files, and tells the user which is which.
TEST_F(HarnessRestoreTest, AKillAtAnyMomentLeavesTheEarlierOrTheNewFileOrBothTold)
{
    int earlier = 0, made = 0, both = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        const int calls = killedAt(n);
        ASSERT_GE(calls, 0) << "the child could not be traced";
        const QStringList told = nextSession();
        QStringList names = harnessFiles().keys();
        for (const char* backup : backups)
            names.removeOne(backup);
        // The temporary of the host's own save, which a kill of the host leaves as it may: the host's.
        names.removeIf([](const QString& entry) { return hostTemporary.match(entry).hasMatch(); });
        if (names == QStringList{"W3.qxa"} && readBytes(target()) == usersHarness) {
            ++earlier;
        } else if (names == QStringList{"W3.qxa"}) {
            ++made;
            EXPECT_TRUE(savedHarness());
            EXPECT_EQ(told, QStringList());
        } else {
            ++both;
            EXPECT_EQ(names, (QStringList{"W3.qxa", "W3.qxa.old"}));
            EXPECT_EQ(readBytes(aside()), usersHarness);
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told.front().contains("» — текущий файл (изменён ")) << told.front().toStdString();
        }
        EXPECT_EQ(QDir(notes()).entryList({"vuror3U.replacing.*"}, QDir::Files | QDir::Hidden), QStringList());
        if (calls < n) {
            EXPECT_TRUE(savedHarness());
            break;
        }
    }
    EXPECT_GT(earlier, 0);
    EXPECT_GT(made, 0);
    std::cout << "kills leaving the earlier file " << earlier << ", the new one " << made << ", both " << both << '\n';
}
