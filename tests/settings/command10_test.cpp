#include "settings/MainAppConfig.h"

#include "frame/CopyWorkingFiles.h"
#include "frame/funcAppConfig.h"
#include "frame/globals.h"
#include "host/agent.h"
#include "settingsfixture.h"

namespace {

using qxhost::Step;

class SettingsCommandTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        // The frame's first use: default folder, redirect file and working files.
        CopyWorkingFiles();
        ASSERT_EQ(settingsDir, defaultDir());
    }
    QString ini() const { return defaultDir() + "/vuror3U.ini"; }
};

TEST_F(SettingsCommandTest, OkLocksTheHostWhileOpenAndTheConfigurationFollowsTheFile)
{
    world().agent() << Step::qtSetText("lineEdit_D", "2.5").on(L"Настройки") << Step::qtClick("pushButton_Accept");
    RunSettingsDialog();
    EXPECT_EQ(world().interfaceSwitchLog, std::vector<bool>({false, true}));
    EXPECT_EQ(dataConfig.value(7), "2.5");
    EXPECT_EQ(dataConfig, GetConfigFromFile(ini()));
}

TEST_F(SettingsCommandTest, CancelWritesNothingButTheConfigurationIsReadAgain)
{
    const QByteArray before = readBytes(ini());
    dataConfig[7] = "stale";
    world().agent() << Step::qtSetText("lineEdit_D", "9") << Step::qtClick("pushButton_Reject");
    RunSettingsDialog();
    EXPECT_EQ(readBytes(ini()), before);
    EXPECT_EQ(dataConfig, GetConfigFromFile(ini()));
}

TEST_F(SettingsCommandTest, ClosingTheWindowCancels)
{
    const QByteArray before = readBytes(ini());
    world().agent() << Step::qtSetText("lineEdit_D", "9") << Step::qt([](QWidget* w) { return w->close(); }, "close the window");
    RunSettingsDialog();
    EXPECT_EQ(readBytes(ini()), before);
}

} // namespace
