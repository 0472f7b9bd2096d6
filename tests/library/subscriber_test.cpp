// A dialog that a command opens finds the library already subscribed to the host's events.
#include "frame/Vivev.h"
#include "library/commands.h"
#include "host/agent.h"
#include "support/libraryfixture.h"

#include <QWidget>

using qxhost::Step;

namespace {

class LibrarySubscriberTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        scene().assembly("cabinet.qxa");
        InstallLibraryHooks();
    }
    void TearDown() override
    {
        ReleaseLibrary();
        SetLibraryHooks({});
        LibraryTest::TearDown();
    }
};

} // namespace

TEST_F(LibrarySubscriberTest, TheSettingsDialogOpensWithTheLibraryAlreadySubscribed)
{
    const std::wstring appOwner = L"VivevCAdviseAppEvent";
    const std::wstring docOwner = L"VivevCAdviseDocEvents";
    int appHandlers = -1;
    int docHandlers = -1;
    world().agent() << Step::qt(
                           [&](QWidget* w) {
                               appHandlers = world().liveHandlers(appOwner);
                               docHandlers = world().liveHandlers(docOwner);
                               return w->close();
                           },
                           "count the handlers and close")
                           .on(L"Настройки");
    RunCommand(10, qxapi::qxRunCommandDefault);
    EXPECT_EQ(appHandlers, 3);
    EXPECT_GT(docHandlers, 0);
}
