// The command table handed to the frame at load: which commands it runs, and the layering that
// keeps the frame free of the subsystems.
#include "components/DlgPosDesignationsAndContacts.h"
#include "frame/Vivev.h"
#include "frame/globals.h"
#include "library/commands.h"
#include "support/libraryfixture.h"

#include <QApplication>

namespace {

class CommandTableTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        scene().assembly("cabinet.qxa");
    }
    void TearDown() override
    {
        ReleaseLibrary();
        SetLibraryHooks({});
        tableElements.clear();
        LibraryTest::TearDown();
    }
    static QList<DlgPosDesignationsAndContacts*> dialogs()
    {
        QList<DlgPosDesignationsAndContacts*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<DlgPosDesignationsAndContacts*>(w))
                found << d;
        return found;
    }
};

TEST_F(CommandTableTest, WithoutTheTableACommandRunsOnlyThePreambleAndClosing)
{
    RunCommand(300, qxapi::qxRunCommandDefault);
    EXPECT_TRUE(dialogs().isEmpty());
    EXPECT_FALSE(flStartNoModalDlg);
    EXPECT_TRUE(flRunCommandLibrary);
}

TEST_F(CommandTableTest, TheInstalledTableOpensTheDesignationsDialogOnce)
{
    InstallLibraryHooks();
    RunCommand(300, qxapi::qxRunCommandDefault);
    ASSERT_EQ(dialogs().size(), 1);
    EXPECT_TRUE(flStartNoModalDlg);
    EXPECT_EQ(titlesDialog, QStringList({"Позиционные обозначения, контакты и цепи"}));
    EXPECT_EQ(world().interfaceSwitchLog, std::vector<bool>({false}));
    RunCommand(300, qxapi::qxRunCommandDefault);
    EXPECT_EQ(dialogs().size(), 1);
    EXPECT_EQ(world().interfaceSwitchLog, std::vector<bool>({false}));
}

TEST_F(CommandTableTest, LoadingTheModuleHandsTheTableAndHooksOver)
{
    const LibraryHooks hooks = LibraryCommandHooks();
    EXPECT_TRUE(hooks.runEarlyCommand);
    EXPECT_TRUE(hooks.runCommand);
    EXPECT_TRUE(hooks.harnessDocumentClosed);
    EXPECT_TRUE(hooks.pickReference);
    EXPECT_TRUE(hooks.pickColour);
    // Only the settings command runs before the active document is checked again.
    EXPECT_FALSE(hooks.runEarlyCommand(300));
    EXPECT_FALSE(hooks.runEarlyCommand(4242));
}

} // namespace
