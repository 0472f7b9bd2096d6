// The loaded module renews its application subscriber at every command, whatever the id, without
// stacking handlers.
#include "host/runner/module.h"

#include "host/agent.h"
#include "host/document.h"
#include "support/modulefixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {

const std::wstring appOwner = L"VivevCAdviseAppEvent";
const std::wstring docOwner = L"VivevCAdviseDocEvents";

class ModuleSubscriberTest : public ModuleHostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        assembly = &scene().assembly("cabinet.qxa").document();
        ASSERT_NO_FATAL_FAILURE(loadModule());
    }
    void TearDown() override
    {
        module.unload();
        HostTest::TearDown();
    }

    qxhost::Document* assembly = nullptr;
};

} // namespace

TEST_F(ModuleSubscriberTest, WithNoHarnessDocumentAnyCommandLeavesTheLibrarySubscribedOnce)
{
    for (unsigned int id : {4242u, 941u}) {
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

TEST_F(ModuleSubscriberTest, AnOpenLibraryWindowGuardsItsDocumentAgainstClosing)
{
    module.run(300);
    const qxapi::IQuorixDocumentPtr doc(assembly);
    ASSERT_TRUE(world().agent().play(qxhost::Step::close(doc, qxapi::qxCloseSave)));
    EXPECT_FALSE(assembly->closed());
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(world().messages[0].text, L"Необходимо завершить текущую операцию");

    ASSERT_TRUE(world().agent().play(qxhost::Step::qt([](QWidget* w) { return w->close(); }, "close the dialog")
                                         .on(L"Позиционные обозначения, контакты и цепи")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(world().messages.size(), 1u);
    ASSERT_TRUE(world().agent().play(qxhost::Step::close(doc, qxapi::qxCloseDiscard)));
    EXPECT_TRUE(assembly->closed());
}
