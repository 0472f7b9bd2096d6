// Command 10 through the loaded module: the settings dialog as the host opens it, driven by the
// scripted user.
#include "host/agent.h"
#include "host/runner/module.h"
#include "support/filebytes.h"
#include "support/modalscript.h"
#include "support/modulefixture.h"
#include "support/qtprinters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

using qxhost::Step;

namespace {

const QByteArray fixtureIni = QString("<Root Path3DModel=\"/models\" kd=\"1.4\" kr=\"4\" pData=\"6\" diamBodyControl=\"2.0\" "
                                      "dopmData=\"0.2\" colorBody=\"#00ff00\" color=\"#ff0000\" dopm=\"1\" dopp=\"0\" "
                                      "localPart=\"0\" rebuildCords=\"1\" Storage=\"Склад\" idWindows=\"0\" User=\"ivanov\" "
                                      "Password=\"old\" LocalServer=\"1\" RemoteServer=\"0\" RemoteAdr=\"\" RemotePort=\"\">\n"
                                      " <Chains>\n"
                                      "  <Chain Name=\"+27В\"/>\n"
                                      " </Chains>\n"
                                      "</Root>\n")
                                  .toUtf8();

class SettingsCommandTest : public ModuleHostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        scene().assembly("cabinet.qxa");
        ASSERT_NO_FATAL_FAILURE(loadModule());
        // The user keeps the settings in a folder of their own, named by the redirect file.
        QDir().mkpath(defaultDir());
        QDir().mkpath(folder());
        writeBytes(defaultDir() + "/vuror3U.pth", folder().toUtf8());
        writeBytes(folder() + "/vuror3U.ini", fixtureIni);
    }
    void TearDown() override
    {
        module.unload();
        HostTest::TearDown();
    }

    QString defaultDir() const { return world_->folder(qxapi::qxConfigurations) + "/Vuror3U"; }
    QString folder() const { return world_->root() + "/settings"; }
    QString ini() const { return folder() + "/vuror3U.ini"; }

    // A step on the settings dialog.
    static Step onDialog(std::function<void(QWidget&)> act, std::string what)
    {
        return Step::qt(
                   [act](QWidget* w) {
                       act(*w);
                       return true;
                   },
                   std::move(what))
            .on(L"Настройки");
    }
    static QString text(QWidget& w, const char* edit) { return w.findChild<QLineEdit*>(edit)->text(); }

};

TEST_F(SettingsCommandTest, TheDialogShowsTheSettingsFileAndOkWritesItWithoutThePassword)
{
    QStringList shown;
    QStringList chains;
    world().agent() << onDialog(
                           [&](QWidget& w) {
                               shown << text(w, "lineEdit_PathToConfig") << text(w, "lineEdit_D") << text(w, "lineEdit_Storage")
                                     << text(w, "lineEdit_Password");
                               auto* combo = w.findChild<QComboBox*>("comboBox_Chain");
                               for (int i = 0; i < combo->count(); ++i)
                                   chains << combo->itemText(i);
                               EXPECT_EQ(w.findChild<QLineEdit*>("lineEdit_Password")->echoMode(), QLineEdit::Password);
                           },
                           "read the controls")
                    << Step::qtSetText("lineEdit_D", "2.5") << Step::qtSetText("lineEdit_Password", "p1")
                    << Step::qtClick("pushButton_Accept");
    module.run(10);

    EXPECT_EQ(shown, QStringList({folder(), "1.4", "Склад", "old"}));
    EXPECT_EQ(chains, QStringList({"+27В"}));
    QByteArray expected = fixtureIni;
    expected.replace("kd=\"1.4\"", "kd=\"2.5\"").replace("Password=\"old\" ", "");
    EXPECT_EQ(readBytes(ini()), expected);
    const QString secret = defaultDir() + "/vuror3U.secret";
    EXPECT_EQ(readBytes(secret), QByteArray("p1"));
    EXPECT_EQ(QFile::permissions(secret) & QFileDevice::Permissions(0x7077), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(world().interfaceSwitchLog, std::vector<bool>({false, true}));
}

TEST_F(SettingsCommandTest, WarningsComeThroughMessageBoxesAndKeepTheDialogOpen)
{
    // A first command sets the library up; then the folder the redirect names goes while the dialog
    // shows it.
    module.run(4242);
    const QString gone = world().root() + "/gone";
    {
        ModalScript script(world());
        script.then(onDialog([&](QWidget&) { QDir().rename(folder(), gone); }, "move the folder away"))
            .then(Step::qtClick("pushButton_Accept"))
            .answerMessage()
            .then(Step::qtClick("pushButton_Reject"));
        module.run(10);
        ASSERT_EQ(script.messages().size(), 1u);
        EXPECT_EQ(script.messages()[0].title, "Внимание!");
        EXPECT_EQ(script.messages()[0].text, "Выбранная для записи файла директория не существует!");
    }
    QDir().rename(gone, folder());

    // A folder takes the redirect file's name: it cannot be read, so the default folder is shown,
    // and "ОК", which cannot put a redirect file in its place, says so, naming the password file (the
    // old settings file's password is shown) and the settings file left unwritten too, and writes
    // nothing.
    QFile::remove(defaultDir() + "/vuror3U.pth");
    QDir().mkpath(defaultDir() + "/vuror3U.pth");
    writeBytes(defaultDir() + "/vuror3U.ini", fixtureIni);
    {
        ModalScript script(world());
        script.then(Step::qtSetText("lineEdit_D", "2.5"))
            .then(Step::qtClick("pushButton_Accept"))
            .answerMessage()
            .then(Step::qtClick("pushButton_Reject"));
        module.run(10);
        ASSERT_EQ(script.messages().size(), 1u);
        EXPECT_EQ(script.messages()[0].text, QString("Не удаётся записать файл в выбранной директории!\n"
                                                         + QDir::toNativeSeparators(defaultDir() + "/vuror3U.pth") + "\n"
                                                         + QDir::toNativeSeparators(defaultDir() + "/vuror3U.secret") + "\n"
                                                         + QDir::toNativeSeparators(defaultDir() + "/vuror3U.ini")))
            << script.messages()[0].text.toStdString();
        EXPECT_EQ(readBytes(defaultDir() + "/vuror3U.ini"), fixtureIni);
    }

    QDir(defaultDir() + "/vuror3U.pth").removeRecursively();
    writeBytes(defaultDir() + "/vuror3U.pth", folder().toUtf8());
    QFile::remove(ini());
    QDir().mkpath(ini());
    {
        ModalScript script(world());
        script.answerMessage().then(Step::qtClick("pushButton_Accept")).answerMessage().then(Step::qtClick("pushButton_Reject"));
        module.run(10);
        ASSERT_EQ(script.messages().size(), 2u);
        EXPECT_EQ(script.messages()[0].text, "Файл с настройками не найден!");
        EXPECT_EQ(script.messages()[1].text, "Не удаётся записать файл в выбранной директории!\n" + QDir::toNativeSeparators(ini()));
    }
    EXPECT_TRUE(QFileInfo(ini()).isDir());
}

TEST_F(SettingsCommandTest, AChosenFolderBecomesTheSettingsFolderEvenWhenCancelled)
{
    const QString other = world().root() + "/other";
    QDir().mkpath(other);
    {
        ModalScript script(world());
        script.then(Step::qtClick("pushButton_PathToConfig")).pickFolder(other).then(Step::qtClick("pushButton_Reject"));
        module.run(10);
    }
    EXPECT_EQ(readBytes(defaultDir() + "/vuror3U.pth"), other.toUtf8());
    for (const char* name : {"vuror3U.ini", "vuror3U_cab.loa", "vuror3U_mat.loa", "vuror3U_dev.loa", "vuror3U_pin.loa",
                             "vuror3U_colours.loa"})
        EXPECT_EQ(readBytes(other + "/" + name), readBytes(world().libraryDir() + "/" + name)) << name;
    EXPECT_EQ(readBytes(ini()), fixtureIni);

    // The next run of the command works on the new folder.
    QString shownFolder;
    world().agent() << onDialog([&](QWidget& w) { shownFolder = text(w, "lineEdit_PathToConfig"); }, "read the folder")
                    << Step::qtClick("pushButton_Reject");
    module.run(10);
    EXPECT_EQ(shownFolder, other);
}

} // namespace
