// Command 10 through the command handler: the settings dialog, then the configuration list read
// again from the settings folder.
#include "frame/CopyWorkingFiles.h"
#include "frame/Vivev.h"
#include "frame/funcAppConfig.h"
#include "frame/globals.h"
#include "host/agent.h"
#include "host/files.h"
#include "library/commands.h"
#include "settingsfixture.h"

#include <QFileInfo>
#include <QWidget>

namespace {

using qxhost::Step;

class SettingsCommandTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        InstallLibraryHooks();
        assembly = &scene().assembly("cabinet.qxa").document();
    }
    void TearDown() override
    {
        ReleaseLibrary();
        assembly.reset();
        SettingsTest::TearDown();
    }
    QString ini() const { return defaultDir() + "/vuror3U.ini"; }
    void run() { RunCommand(10, qxapi::qxRunCommandDefault); }

    qxhost::Ref<qxhost::Document> assembly;
};

TEST_F(SettingsCommandTest, OkLocksTheHostWhileOpenAndTheConfigurationFollowsTheFile)
{
    world().agent() << Step::qtSetText("lineEdit_D", "2.5").on(L"Настройки")
                    << Step::qtSetText("lineEdit_Password", "p1") << Step::qtClick("pushButton_Accept");
    run();

    EXPECT_EQ(world().interfaceSwitchLog, std::vector<bool>({false, true}));
    EXPECT_EQ(dataConfig.size(), 21);
    EXPECT_EQ(dataConfig, GetConfigFromFile(ini()));
    EXPECT_EQ(dataConfig.value(cfgKd), "2.5");
    EXPECT_EQ(dataConfig.value(cfgPassword), "p1");
    EXPECT_FALSE(readBytes(ini()).contains("Password"));
    EXPECT_EQ(assembly->finishes, 1);
}

// A first command on a disk that takes nothing: the user is told, in one message, every file that
// could not be written, and the next command, with room, completes the settings folder, so that
// "ОК" is stored.
TEST_F(SettingsCommandTest, ASetupThatCouldNotWriteIsToldAndDoneAgainAtTheNextCommand)
{
    const QString redirect = defaultDir() + "/vuror3U.pth";
    {
        const qxhost::FileSizeLimit full(0);
        ASSERT_TRUE(full.active());
        RunCommand(800, qxapi::qxRunCommandDefault);
    }
    ASSERT_EQ(world().messages.size(), 1u);
    QStringList told{"Не удалось сохранить файл «" + redirect + "»."};
    for (const char* name : workingFileNames)
        told.append("Не удалось сохранить файл «" + defaultDir() + "/" + name + "».");
    EXPECT_EQ(QString::fromStdWString(world().messages[0].text), told.join("\n"));
    EXPECT_FALSE(QFileInfo::exists(redirect));
    EXPECT_FALSE(QFileInfo::exists(ini()));

    world().agent() << Step::qtSetText("lineEdit_D", "1.4").on(L"Настройки") << Step::qtClick("pushButton_Accept");
    run();
    EXPECT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(readBytes(redirect), defaultDir().toUtf8());
    for (const char* name : workingFileNames)
        EXPECT_TRUE(QFileInfo::exists(defaultDir() + "/" + name)) << name;
    EXPECT_TRUE(readBytes(ini()).contains("kd=\"1.4\""));
    EXPECT_EQ(dataConfig.value(cfgKd), "1.4");
}

TEST_F(SettingsCommandTest, CancelWritesNothingButTheConfigurationIsReadAgain)
{
    // A first command sets the library up; then the file changes behind its back.
    RunCommand(4242, qxapi::qxRunCommandDefault);
    QByteArray changed = readBytes(ini());
    changed.replace("kd=\"1.2\"", "kd=\"7\"").replace("rebuildCords=\"1\"", "rebuildCords=\"0\"");
    writeBytes(ini(), changed);
    ASSERT_NE(dataConfig.value(cfgKd), "7");
    ASSERT_EQ(dataConfig.value(cfgRebuildCords), "1");

    world().agent() << Step::qtSetText("lineEdit_D", "9") << Step::qtClick("pushButton_Reject");
    run();
    EXPECT_EQ(readBytes(ini()), changed);
    EXPECT_EQ(dataConfig.value(cfgKd), "7");
    // The value just read outlives the command, where other commands put back the one they found.
    EXPECT_EQ(dataConfig.value(cfgRebuildCords), "0");
}

TEST_F(SettingsCommandTest, ClosingTheWindowCancels)
{
    RunCommand(4242, qxapi::qxRunCommandDefault);
    const QByteArray before = readBytes(ini());
    world().agent() << Step::qtSetText("lineEdit_D", "9") << Step::qt([](QWidget* w) { return w->close(); }, "close the window");
    run();
    EXPECT_EQ(readBytes(ini()), before);
}

TEST_F(SettingsCommandTest, NoDocumentLeftAfterTheDialogSkipsTheClosingSequence)
{
    RunCommand(4242, qxapi::qxRunCommandDefault);
    QByteArray changed = readBytes(ini());
    changed.replace("rebuildCords=\"1\"", "rebuildCords=\"0\"");
    writeBytes(ini(), changed);
    ASSERT_EQ(dataConfig.value(cfgRebuildCords), "1");
    const int finishes = assembly->finishes;
    const int clears = world().app().error().clears;

    // While the dialog is up the user closes the assembly, the only document.
    world().agent() << Step::qt(
                           [this](QWidget*) {
                               return assembly->Close(qxapi::qxCloseDiscard);
                           },
                           "close the assembly")
                           .on(L"Настройки")
                    << Step::qtClick("pushButton_Reject");
    run();

    EXPECT_TRUE(assembly->closed());
    EXPECT_EQ(assembly->finishes, finishes);
    EXPECT_EQ(world().app().error().clears, clears);
    EXPECT_EQ(dataConfig.value(cfgRebuildCords), "0");
}

} // namespace
