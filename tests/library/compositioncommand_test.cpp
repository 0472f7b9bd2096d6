// Command 201 from the command table: the composition dialog is listed once among the library's
// windows while it is open and not at all once it has closed.
#include "frame/Vivev.h"
#include "frame/globals.h"
#include "host/agent.h"
#include "library/commands.h"
#include "materials/DlgCompositionWisp.h"
#include "support/libraryfixture.h"

#include <QApplication>

namespace {

class CompositionDialogTableTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        scene().assembly("cabinet.qxa").harnessPart(L"Жгут", L"W1");
        InstallLibraryHooks();
    }
    void TearDown() override
    {
        ReleaseLibrary();
        SetLibraryHooks({});
        LibraryTest::TearDown();
    }
    static DlgCompositionWisp* shown()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<DlgCompositionWisp*>(w); d && d->isVisible())
                return d;
        return nullptr;
    }
};

} // namespace

TEST_F(CompositionDialogTableTest, TheTitleIsListedOnceWhileOpenAndGoneAfter)
{
    for (const char* button : {"pushButton_Ok", "pushButton_Cancel"}) {
        RunCommand(201, qxapi::qxRunCommandDefault);
        RunCommand(201, qxapi::qxRunCommandDefault);
        ASSERT_TRUE(shown()) << button;
        EXPECT_TRUE(flStartNoModalDlg);
        EXPECT_EQ(titlesDialog, QStringList{"Состав жгута"}) << button;
        EXPECT_TRUE(activeDocumentForDialog) << button;
        ASSERT_TRUE(qxhost::Step::qtClick(button).fn(shown())) << button;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(shown()) << button;
        EXPECT_FALSE(flStartNoModalDlg) << button;
        EXPECT_TRUE(titlesDialog.isEmpty()) << button;
        EXPECT_TRUE(world().interfaceSwitchLog.back()) << button;
    }
}
