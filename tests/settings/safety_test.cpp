// The settings folder may be shared between users: "ОК" writes all or nothing, the password file is
// never followed through a link, and a FIFO, an oversized file or a deeply nested settings file is
// refused at once as unreadable.
#include "settings/DlgStructCableMaterials.h"
#include "settings/SettingsFileWriter.h"

#include "frame/CopyWorkingFiles.h"
#include "frame/funcAppConfig.h"
#include "frame/funcReadColoursFile.h"
#include "host/files.h"
#include "mainappconfigfixture.h"
#include "support/bytesread.h"


#include <sys/stat.h>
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

TEST_F(SettingsSafetyTest, OkWhereThePasswordFileCannotBeMadeWritesNothing)
{
    openDialog(fixtureIni);
    // A regular file where the password file's folder must be stops every user, root included.
    replaceByFile(defaultDir(), "not a folder");
    edit("lineEdit_Password")->setText("p1");
    edit("lineEdit_D")->setText("9");
    EXPECT_EQ(okWarning(), noWrite);
    EXPECT_EQ(readBytes(ini()), fixtureIni);
    EXPECT_EQ(readBytes(defaultDir()), QByteArray("not a folder"));
}

// A disk that takes no more (a file-size limit stands in for it): "ОК" warns, keeps the dialog open
// with its values and leaves the settings file and the password file byte for byte, whether the
// password file or the settings file after it is the first write to fall short.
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
            EXPECT_EQ(okWarning(), noWrite);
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
    EXPECT_EQ(okWarning(), noWrite);
    EXPECT_EQ(readBytes(secret()), QByteArray("old"));
    EXPECT_EQ(modeOf(secret()), 0600u);
    EXPECT_TRUE(QFileInfo(ini()).isDir());

    // Without a password file before, none is left behind.
    QFile::remove(secret());
    EXPECT_EQ(okWarning(), noWrite);
    EXPECT_FALSE(QFileInfo::exists(secret()));
    EXPECT_EQ(QDir(defaultDir()).entryList(QDir::Files), QStringList({"vuror3U.pth"}));
}

TEST_F(SettingsSafetyTest, OkInAFolderWhereNoFileCanBeCreatedWritesTheSettingsFileInPlace)
{
    // Permissions do not stop root; the case is only meaningful for an ordinary user.
    if (::geteuid() == 0)
        return;
    openDialog(fixtureIni);
    writeBytes(secret(), "old");
    const QByteArray folderName = QFile::encodeName(folder());
    const QByteArray iniName = QFile::encodeName(ini());

    // Neither the folder nor the file can be written: nothing changes.
    ::chmod(iniName.constData(), 0444);
    ::chmod(folderName.constData(), 0555);
    edit("lineEdit_Password")->setText("p1");
    EXPECT_EQ(okWarning(), noWrite);
    EXPECT_EQ(readBytes(ini()), fixtureIni);
    EXPECT_EQ(readBytes(secret()), QByteArray("old"));

    // The file itself is writable: it is written in place, the password file beside it.
    ::chmod(iniName.constData(), 0644);
    edit("lineEdit_D")->setText("9");
    press("pushButton_Accept");
    ::chmod(folderName.constData(), 0755);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(readBytes(ini()).contains("kd=\"9\""));
    EXPECT_EQ(readBytes(secret()), QByteArray("p1"));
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
