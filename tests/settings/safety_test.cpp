// The settings folder may be shared between users: "ОК" writes all or nothing, the password file is
// never followed through a link, what a killed replace leaves beside a file goes at its next one, and
// a FIFO, an oversized file or a deeply nested settings file is refused at once as unreadable.
#include "settings/DlgCablesAndWires.h"
#include "settings/DlgStructCableMaterials.h"
#include "settings/DlgTableColor.h"
#include "settings/SettingsFileWriter.h"

#include "frame/CopyWorkingFiles.h"
#include "frame/ReferenceTableFiles.h"
#include "frame/SafeFiles.h"
#include "frame/funcAppConfig.h"
#include "frame/funcReadColoursFile.h"
#include "host/files.h"
#include "mainappconfigfixture.h"
#include "support/bytesread.h"
#include "support/plantedkill.h"
#include "support/readonlyfolder.h"

#include <QMap>
#include <QRandomGenerator>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char noWrite[] = "Не удаётся записать файл в выбранной директории!";

class SettingsSafetyTest : public MainAppConfigTest {
protected:
    // A FIFO nobody writes to: opening it for reading the ordinary way would wait for ever.
    void makeFifo(const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0); }
    void replaceByFile(const QString& path, const QByteArray& content)
    {
        QDir(path).removeRecursively();
        QFile::remove(path);
        writeBytes(path, content);
    }
};

using PasswordFileTest = SettingsSafetyTest;

unsigned modeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 0777u) : 0u;
}

// A child process replacing path with content, killed by the kernel when it first makes one of the
// calls: each call begins a moment of the replace. False when it was not killed so.
bool ReplaceKilledAt(const QString& path, const QByteArray& content, std::initializer_list<long> calls)
{
    std::vector<sock_filter> filter{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
                                    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
                                    BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
                                    BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    for (const long call : calls) {
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    // The temporary's name comes from a source the child must not open anew.
    (void)QRandomGenerator::global()->generate64();
    const pid_t child = ::fork();
    if (child == 0) {
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            ::_exit(2);
        (void)SaveWholeFile(path, content);
        ::_exit(0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS;
}

QStringList StraysOf(const QString& path)
{
    const QFileInfo file(path);
    return QDir(file.path()).entryList({file.fileName() + ".~*"}, QDir::Files | QDir::System | QDir::Hidden);
}

TEST_F(SettingsSafetyTest, OkWhereThePasswordFileCannotBeMadeWritesNothing)
{
    openDialog(fixtureIni);
    // A regular file where the password file's folder must be stops every user, root included.
    replaceByFile(defaultDir(), "not a folder");
    edit("lineEdit_Password")->setText("p1");
    edit("lineEdit_D")->setText("9");
    EXPECT_EQ(okWarning(), QString(noWrite) + "\n" + secret() + "\n" + ini());
    EXPECT_EQ(readBytes(ini()), fixtureIni);
    EXPECT_EQ(readBytes(defaultDir()), QByteArray("not a folder"));
}

// A disk that takes no more (a file-size limit stands in for it): "ОК" warns, keeps the dialog open
// with its values and leaves the settings file and the password file byte for byte, whether the
// password file or the settings file after it is the first write to fall short. The warning names
// the file that fell short and the one left unwritten after it.
TEST_F(SettingsSafetyTest, OkOnAFullDiskWarnsAndLeavesEveryFileAsItWas)
{
    for (const qint64 room : {0, 64}) {
        SCOPED_TRACE(room);
        openDialog(fixtureIni);
        writeBytes(secret(), "old");
        edit("lineEdit_D")->setText("9");
        edit("lineEdit_Password")->setText("p1");
        {
            qxhost::FileSizeLimit full(room);
            ASSERT_TRUE(full.active());
            EXPECT_EQ(okWarning(), QString(noWrite) + (room == 0 ? "\n" + secret() : QString()) + "\n" + ini());
        }
        EXPECT_EQ(readBytes(ini()), fixtureIni);
        EXPECT_EQ(readBytes(secret()), QByteArray("old"));
        EXPECT_EQ(edit("lineEdit_D")->text(), "9");
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"vuror3U.ini"});
    }
}

TEST_F(SettingsSafetyTest, OkWhereTheSettingsFileCannotBeWrittenPutsThePasswordFileBack)
{
    openDialog(fixtureIni);
    writeBytes(secret(), "old");
    ::chmod(QFile::encodeName(secret()).constData(), 0600);
    // The settings file's name is taken by a folder: no rewrite of it can succeed.
    QFile::remove(ini());
    QDir().mkpath(ini() + "/inside");
    edit("lineEdit_Password")->setText("p1");
    EXPECT_EQ(okWarning(), QString(noWrite) + "\n" + ini());
    EXPECT_EQ(readBytes(secret()), QByteArray("old"));
    EXPECT_EQ(modeOf(secret()), 0600u);
    EXPECT_TRUE(QFileInfo(ini()).isDir());

    // Without a password file before, none is left behind.
    QFile::remove(secret());
    EXPECT_EQ(okWarning(), QString(noWrite) + "\n" + ini());
    EXPECT_FALSE(QFileInfo::exists(secret()));
    EXPECT_EQ(QDir(defaultDir()).entryList(QDir::Files), QStringList({"vuror3U.pth"}));
}

// Every writer of the settings folder, on a folder that takes no new file though its files are
// writable, and on a disk that takes the first bytes of a file only: nothing is written in place,
// one message names each file left unwritten, and every file keeps its bytes; nothing is left
// beside them.
TEST_F(SettingsSafetyTest, EveryWriterIsWholeOrNoneAndNamesEachFileNotWritten)
{
    const QByteArray cables = readBytes(world().libraryDir() + "/vuror3U_cab.loa");
    const QByteArray colours = readBytes(world().libraryDir() + "/vuror3U_colours.loa");
    const QString defaultIni = defaultDir() + "/vuror3U.ini";
    const QString redirect = defaultDir() + "/vuror3U.pth";
    std::unique_ptr<QDialog> table;
    // The messages shown while act runs: boxes of the dialogs (as many as expected), then the host's.
    const auto told = [this](int boxes, const std::function<void()>& act) {
        const std::size_t before = world().messages.size();
        ModalScript script(world());
        for (int i = 0; i < boxes; ++i)
            script.answerMessage();
        act();
        QStringList texts;
        for (const ShownMessage& shown : script.messages())
            texts.append(shown.text);
        for (std::size_t i = before; i < world().messages.size(); ++i)
            texts.append(QString::fromStdWString(world().messages[i].text));
        return texts;
    };
    const struct {
        const char* name;
        // The folder that takes no new file.
        QString refusing;
        std::function<void()> prepare;
        std::function<QStringList()> write;
        QStringList expected;
    } writers[] = {
        {"settings OK, the settings folder redirected", folder(),
         [&] {
             openDialog(fixtureIni);
             writeBytes(secret(), "old");
             edit("lineEdit_D")->setText("9");
             edit("lineEdit_Password")->setText("p1");
         },
         [&] { return told(1, [&] { press("pushButton_Accept"); }); },
         {QString(noWrite) + "\n" + ini()}},
        {"settings OK, the settings folder the host's", defaultDir(),
         [&] {
             redirectTo(defaultDir());
             writeBytes(defaultIni, fixtureIni);
             writeBytes(secret(), "old");
             openDialog();
             edit("lineEdit_Password")->setText(QString(40, u'p'));
         },
         [&] { return told(1, [&] { press("pushButton_Accept"); }); },
         {QString(noWrite) + "\n" + secret() + "\n" + defaultIni}},
        {"settings OK over a redirect that cannot be read", defaultDir(),
         [&] {
             writeBytes(redirect, QByteArray(70 * 1024, 'x'));
             writeBytes(defaultIni, fixtureIni);
             openDialog();
         },
         [&] { return told(1, [&] { press("pushButton_Accept"); }); },
         {QString(noWrite) + "\n" + redirect + "\n" + defaultIni}},
        {"working files copied into the redirected folder", folder(),
         [&] {
             writeBytes(defaultDir() + "/vuror3U_cab.loa", cables);
             writeBytes(defaultDir() + "/vuror3U_colours.loa", colours);
             redirectTo(folder());
             writeBytes(ini(), fixtureIni);
         },
         [&] { return told(1, [&] { openDialog(); }); },
         {"Не удалось сохранить файл «" + file("vuror3U_cab.loa") + "».\nНе удалось сохранить файл «"
          + file("vuror3U_colours.loa") + "»."}},
        {"colour table OK", folder(),
         [&] {
             writeBytes(file("vuror3U_colours.loa"), colours);
             table = std::make_unique<DlgTableColor>(file("vuror3U_colours.loa"));
             table->findChild<QPushButton*>("pushButton_Add")->click();
         },
         [&] { return told(1, [&] { table->findChild<QPushButton*>("pushButton_Ok")->click(); }); },
         {"Не удалось сохранить файл!\n" + file("vuror3U_colours.loa")}},
        {"cables table saved", folder(),
         [&] {
             writeBytes(file("vuror3U_cab.loa"), cables);
             table = std::make_unique<DlgCablesAndWires>(ReferenceTableInput{.folder = folder(), .editing = true});
         },
         [&] { return told(1, [&] { table->findChild<QPushButton*>("pushButton_Save")->click(); }); },
         {"Не удалось сохранить файл!\n" + file("vuror3U_cab.loa")}},
        {"favourite added", folder(), [&] { writeBytes(file("vuror3U_mat.sel"), "Трубка ТУТ 4/2\tТУ 2247\tм"); },
         [&] {
             return told(0, [&] { EXPECT_FALSE(AddRecordToFavourites(file("vuror3U_mat.sel"), {"Лента ЛЭТСАР", "ТУ 38", "м"})); });
         },
         {"Не удалось сохранить файл «" + file("vuror3U_mat.sel") + "»."}},
    };
    const auto filesNow = [this] {
        QMap<QString, QByteArray> files;
        for (const QString& dir : {folder(), defaultDir()})
            for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System))
                files.insert(dir + "/" + name, readBytes(dir + "/" + name));
        return files;
    };
    for (const bool readOnly : {true, false}) {
        for (const auto& writer : writers) {
            SCOPED_TRACE(std::string(writer.name) + (readOnly ? ", read-only folder" : ", disk full after 16 bytes"));
            for (const QString& dir : {folder(), defaultDir()}) {
                QDir(dir).removeRecursively();
                QDir().mkpath(dir);
            }
            world().messages.clear();
            writer.prepare();
            const QMap<QString, QByteArray> before = filesNow();
            QStringList shown;
            if (readOnly) {
                const FolderTakingNoNewFile refusing(writer.refusing);
                ASSERT_TRUE(refusing.active());
                shown = writer.write();
            } else {
                const qxhost::FileSizeLimit full(16);
                ASSERT_TRUE(full.active());
                shown = writer.write();
            }
            EXPECT_EQ(shown, writer.expected);
            EXPECT_EQ(filesNow(), before);
            dialog.reset();
            table.reset();
        }
    }
}

TEST_F(SettingsSafetyTest, AFifoOrAHugeOrDeeplyNestedSettingsFileIsUnreadableAtOnce)
{
    const QByteArray deep = QByteArray("<Root kd=\"1\">").append(QByteArray("<a>").repeated(100000));
    const QByteArray huge = withAttribute(fixtureIni, "pad=\"" + QByteArray(17 * 1024 * 1024, 'x') + "\"");
    // Well-formed, but far more chains than a settings file holds: refused before it is parsed.
    QByteArray chains = fixtureIni;
    chains.replace(" </Chains>", QByteArray("  <Chain Name=\"Ц\"/>\n").repeated(40000) + " </Chains>");
    for (const char* kind : {"fifo", "deep", "huge", "chains"}) {
        SCOPED_TRACE(kind);
        redirectTo(folder());
        QFile::remove(ini());
        if (QByteArray(kind) == "fifo")
            makeFifo(ini());
        else
            writeBytes(ini(), QByteArray(kind) == "deep" ? deep : QByteArray(kind) == "huge" ? huge : chains);
        // The huge file is never read (a FIFO would hang the test until its timeout).
        const BytesRead read;
        {
            ModalScript script(world());
            script.answerMessage();
            openDialog();
            ASSERT_EQ(script.messages().size(), 1u);
            EXPECT_EQ(script.messages()[0].text, "Файл с настройками не найден!");
        }
        const QStringList config = GetConfigFromFile(ini());
        EXPECT_EQ(config, QStringList(25, QString()));
        EXPECT_LT(read.count(), fewBytesRead);
        dialog.reset();
    }
}

TEST_F(SettingsSafetyTest, AFifoOrAHugeTableIsUnreadableAtOnce)
{
    const QString table = file("vuror3U_mat.loa");
    for (const char* kind : {"fifo", "huge"}) {
        SCOPED_TRACE(kind);
        QFile::remove(table);
        if (QByteArray(kind) == "fifo")
            makeFifo(table);
        else
            writeBytes(table, QByteArray(17 * 1024 * 1024, 'x'));
        const BytesRead read;
        ModalScript script(world());
        script.answerMessage();
        DlgStructCableMaterials materialsTable({.folder = folder(), .editing = true});
        ASSERT_EQ(script.messages().size(), 1u);
        EXPECT_EQ(script.messages()[0].text, "Не удалось открыть файл!\n" + table);
        EXPECT_LT(read.count(), fewBytesRead);
    }
}

TEST_F(SettingsSafetyTest, AFifoAsRedirectOrColoursFileIsPassedOver)
{
    makeFifo(defaultDir() + "/vuror3U.pth");
    QString folderRead;
    EXPECT_FALSE(ReadRedirectFile(defaultDir(), folderRead));
    EXPECT_EQ(folderRead, defaultDir());
    makeFifo(file("vuror3U_colours.loa"));
    EXPECT_TRUE(readRowsColoursFile(file("vuror3U_colours.loa")).isEmpty());
}

// The host killed at each moment of the settings file's replace, before the new file takes its
// name: the file stays as it was and the new one beside it. The next session's "ОК" replaces the file
// and removes every such stray, the password file's too, which holds the password typed then; not a
// name of the form earlier builds used, which a user's backup may bear.
TEST_F(SettingsSafetyTest, KillsAtEachMomentOfTheReplaceLeaveStraysTheNextSessionsOkRemoves)
{
    redirectTo(folder());
    writeBytes(ini(), fixtureIni);
    const std::initializer_list<long> moments[] = {{SYS_write}, {SYS_fchown}, {SYS_fchmod},
                                                   {SYS_fsync}, {SYS_close},  {SYS_rename, SYS_renameat, SYS_renameat2}};
    for (const auto& calls : moments)
        ASSERT_TRUE(ReplaceKilledAt(ini(), withAttribute(fixtureIni, "new=\"1\""), calls)) << *calls.begin();
    EXPECT_EQ(StraysOf(ini()).size(), 6);
    EXPECT_EQ(readBytes(ini()), fixtureIni);
    writeBytes(secret() + ".~0123456789", "typed");
    writeBytes(secret() + ".1rr9zj2", "typed");

    // As the library's load marks it.
    StartFileSession();
    openDialog();
    edit("lineEdit_D")->setText("2.5");
    edit("lineEdit_Password")->setText("p1");
    press("pushButton_Accept");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(readBytes(ini()).contains("kd=\"2.5\""));
    EXPECT_EQ(StraysOf(ini()), QStringList());
    EXPECT_EQ(StraysOf(secret()), QStringList());
    EXPECT_EQ(readBytes(secret() + ".1rr9zj2"), QByteArray("typed"));
}

TEST_F(PasswordFileTest, ClearingThePasswordRemovesTheFileAndWhatAKilledReplaceLeftOfIt)
{
    writeBytes(secret(), "p1");
    writeBytes(secret() + ".~0123456789", "p1");
    StartFileSession();
    openDialog(fixtureIni);
    edit("lineEdit_Password")->clear();
    press("pushButton_Accept");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(QFileInfo::exists(secret()));
    EXPECT_EQ(StraysOf(secret()), QStringList());
}

TEST_F(PasswordFileTest, ALinkInItsPlaceIsNeitherReadNorWrittenThrough)
{
    const QString target = world().root() + "/someone-elses-file";
    writeBytes(target, "their content");
    ::chmod(QFile::encodeName(target).constData(), 0644);
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(secret()).constData()), 0);

    QString password;
    EXPECT_FALSE(ReadPasswordSecret(password));
    {
        // Not followed, it cannot be read: the user is told.
        ModalScript script(world());
        script.answerMessage();
        openDialog(fixtureIni);
        ASSERT_EQ(script.messages().size(), 1u);
        EXPECT_EQ(script.messages()[0].text, "Не удалось открыть файл!\n" + QDir::toNativeSeparators(secret()));
    }
    EXPECT_EQ(edit("lineEdit_Password")->text(), "");
    EXPECT_EQ(GetConfigFromFile(ini()).value(15), "");

    edit("lineEdit_Password")->setText("p1");
    press("pushButton_Accept");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The link itself was replaced; its target kept its content and its mode.
    EXPECT_EQ(readBytes(target), QByteArray("their content"));
    EXPECT_EQ(modeOf(target), 0644u);
    EXPECT_FALSE(QFileInfo(secret()).isSymLink());
    EXPECT_EQ(readBytes(secret()), QByteArray("p1"));
    EXPECT_EQ(modeOf(secret()), 0600u);
}

TEST_F(PasswordFileTest, AFifoInItsPlaceIsNotWaitedOn)
{
    // Waiting on it would hang the test until its timeout.
    makeFifo(secret());
    QString password;
    EXPECT_FALSE(ReadPasswordSecret(password));
    {
        // A password file is there, unreadable: the old settings file's password is not shown in its
        // place, so that "ОК" does not write it over the file.
        ModalScript script(world());
        script.answerMessage();
        openDialog(withAttribute(fixtureIni, "Password=\"legacy\""));
        EXPECT_EQ(script.messages().size(), 1u);
    }
    EXPECT_EQ(edit("lineEdit_Password")->text(), "");
    edit("lineEdit_Password")->setText("p1");
    press("pushButton_Accept");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(readBytes(secret()), QByteArray("p1"));
}

TEST_F(PasswordFileTest, AFileOthersCanReadIsMadeTheOwnersAlone)
{
    writeBytes(secret(), "p1\n");
    ::chmod(QFile::encodeName(secret()).constData(), 0644);
    QString password;
    EXPECT_TRUE(ReadPasswordSecret(password));
    EXPECT_EQ(password, "p1");
    EXPECT_EQ(modeOf(secret()), 0600u);
}

TEST_F(PasswordFileTest, OnlyASmallFileIsTakenAsThePassword)
{
    writeBytes(secret(), QByteArray(1024 * 1024, 'p'));
    QString password;
    EXPECT_FALSE(ReadPasswordSecret(password));
    writeBytes(secret(), QByteArray(100, 'p'));
    EXPECT_TRUE(ReadPasswordSecret(password));
    EXPECT_EQ(password, QString(100, u'p'));
}

} // namespace

namespace {

// Runs act in a child process in which the n-th rename is refused with error; what act put into its
// text comes back.
QString RefusingRenameAt(int n, int error, const std::function<QString()>& act, int* renames)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return {};
    *renames = RunWithRenameRefused(
        [&] {
            const QByteArray text = act().toUtf8();
            (void)!::write(ends[1], text.constData(), size_t(text.size()));
        },
        n, error);
    ::close(ends[1]);
    QByteArray text;
    char buffer[4096];
    for (ssize_t got = 0; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, got);
    ::close(ends[0]);
    return QString::fromUtf8(text);
}

} // namespace

// "ОК" where the settings file cannot take its name after the password file took its change (a new
// password, or none): the warning names both files and what each holds now; the settings file holds
// what it held, byte for byte, and nothing is left beside either file.
TEST_F(PasswordFileTest, ASettingsFileThatCannotTakeItsNameAfterThePasswordFileIsToldWithBoth)
{
    for (const bool cleared : {false, true}) {
        SCOPED_TRACE(cleared ? "password cleared" : "new password");
        openDialog(fixtureIni);
        writeBytes(secret(), "p1");
        ::chmod(QFile::encodeName(secret()).constData(), 0600);
        dialog.reset();
        openDialog();
        edit("lineEdit_D")->setText("9");
        if (cleared)
            edit("lineEdit_Password")->clear();
        else
            edit("lineEdit_Password")->setText("p2");
        int renames = 0;
        // The password file's rename is the first, unless it is removed.
        const QString told = RefusingRenameAt(cleared ? 1 : 2, EACCES, [&] { return okWarning(); }, &renames);
        EXPECT_EQ(renames, cleared ? 1 : 2);
        const QString both = cleared ? "Файл пароля «" + secret() + "» уже удалён, а в «" + ini() + "» остались прежние настройки."
                                     : "Файл пароля «" + secret() + "» уже содержит новый пароль, а в «" + ini() +
                                           "» остались прежние настройки.";
        EXPECT_EQ(told, QString(noWrite) + "\n" + ini() + "\n" + both);
        EXPECT_EQ(readBytes(ini()), fixtureIni);
        if (cleared)
            EXPECT_FALSE(QFileInfo::exists(secret()));
        else
            EXPECT_EQ(readBytes(secret()), QByteArray("p2"));
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"vuror3U.ini"});
        EXPECT_EQ(StraysOf(secret()), QStringList());
        dialog.reset();
    }
}

// The host killed at each moment of an "ОК" that stores a password, the first or a new one: the next
// session's first command finishes or leaves what the kill cut, and its "ОК" with the password
// cleared leaves no password file and nothing beside it, nor a note: no file holds the password.
TEST_F(PasswordFileTest, AKilledOkLeavesNothingOfThePasswordOnceTheNextSessionClearsIt)
{
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "a password stored before" : "the first password");
        for (int n = 1;; ++n) {
            SCOPED_TRACE(n);
            QDir(defaultDir()).removeRecursively();
            QDir().mkpath(defaultDir());
            if (earlier) {
                writeBytes(secret(), "p1");
                ::chmod(QFile::encodeName(secret()).constData(), 0600);
            }
            openDialog(fixtureIni);
            edit("lineEdit_Password")->setText("p2");
            const int calls = RunKilledAtMoment(
                [&] {
                    // As the first command's set-up names it.
                    (void)NoteReplacesIn(defaultDir());
                    press("pushButton_Accept");
                },
                n);
            ASSERT_GE(calls, 0) << "the child could not be traced";
            dialog.reset();

            StartFileSession();
            (void)CopyWorkingFiles();
            openDialog();
            edit("lineEdit_Password")->clear();
            press("pushButton_Accept");
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            dialog.reset();
            EXPECT_FALSE(QFileInfo::exists(secret()));
            EXPECT_EQ(StraysOf(secret()), QStringList());
            EXPECT_EQ(StraysOf(ini()), QStringList());
            EXPECT_EQ(QDir(defaultDir()).entryList({"vuror3U.replacing.*"}, QDir::Files | QDir::Hidden), QStringList());
            (void)NoteReplacesIn({});
            if (calls < n)
                break;
        }
    }
}

// The user's own backups beside the settings file and the cables table, named as earlier builds named
// their temporaries, stay at "ОК" and at the table's save; what a killed replace of the library's left
// there goes.
TEST_F(SettingsSafetyTest, TheUsersBackupsBesideTheSettingsFilesStay)
{
    redirectTo(folder());
    writeBytes(ini(), fixtureIni);
    writeBytes(file("vuror3U_cab.loa"), readBytes(world().libraryDir() + "/vuror3U_cab.loa"));
    const timespec hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    const QStringList backups{"vuror3U.ini.bak001", "vuror3U.ini.orig01", "vuror3U.ini.2024q1", "vuror3U_cab.loa.copy01"};
    for (const QString& name : backups + QStringList{"vuror3U.ini.~0123456789", "vuror3U_cab.loa.~0123456789"}) {
        writeBytes(file(name), name.toUtf8());
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file(name)).constData(), hourAgo, 0), 0);
    }
    StartFileSession();
    openDialog();
    edit("lineEdit_D")->setText("2.5");
    press("pushButton_Accept");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    {
        DlgCablesAndWires cables({.folder = folder(), .editing = true});
        cables.findChild<QPushButton*>("pushButton_Save")->click();
    }
    QStringList expected = backups + QStringList{"vuror3U.ini", "vuror3U_cab.loa"};
    expected.sort();
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    for (const QString& name : backups)
        EXPECT_EQ(readBytes(file(name)), name.toUtf8());
}
