// The loaded module renews its application subscriber at every command, whatever the id, without
// stacking handlers.
#include "host/runner/module.h"

#include "support/hostfixture.h"

namespace {

const std::wstring appOwner = L"VivevCAdviseAppEvent";
const std::wstring docOwner = L"VivevCAdviseDocEvents";

class ModuleSubscriberTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        scene().assembly("cabinet.qxa");
        QString error;
        ASSERT_TRUE(module.open(QStringLiteral(VIVEV_LIB_DIR "/vivev.so"), &error)) << error.toStdString();
        ASSERT_TRUE(module.load(world(), &error)) << error.toStdString();
    }
    void TearDown() override
    {
        module.unload();
        HostTest::TearDown();
    }

    qxhost::Module module;
};

} // namespace

TEST_F(ModuleSubscriberTest, WithNoHarnessDocumentAnyCommandLeavesTheLibrarySubscribedOnce)
{
    for (unsigned int id : {4242u, 940u}) {
        SCOPED_TRACE(id);
        module.run(id);
        EXPECT_EQ(world().liveHandlers(appOwner), 3);
        EXPECT_GT(world().liveHandlers(docOwner), 0);
    }
    const int docHandlers = world().liveHandlers(docOwner);
    module.run(4242);
    EXPECT_EQ(world().liveHandlers(appOwner), 3);
    EXPECT_EQ(world().liveHandlers(docOwner), docHandlers);
}
