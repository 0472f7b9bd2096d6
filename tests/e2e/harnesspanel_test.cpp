// Command 940 through the loaded module: the harness panel stays open after the command, and
// unloading the module closes it and takes its handlers away.
#include "host/runner/module.h"

#include "host/agent.h"
#include "host/panel.h"
#include "support/modulefixture.h"

namespace {

const std::wstring panelOwner = L"VivevCBuildCord";

class HarnessPanelModule : public ModuleHostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        qxhost::PartBuilder top = scene().assembly("cabinet.qxa");
        top.harnessPart(L"Жгут", L"W1");
        qxhost::Scene::storage(top.document(), L"Таблица соединений", {L"A1*X1:1#W1*#A2*X2:1#W1*#ПВ#255#1#####"});
        ASSERT_NO_FATAL_FAILURE(loadModule());
    }
    void TearDown() override
    {
        module.unload();
        HostTest::TearDown();
    }
};

} // namespace

TEST_F(HarnessPanelModule, ThePanelOutlivesTheCommandAndNotTheModule)
{
    module.run(940);
    qxhost::PanelBase* panel = world().findPanel(L"Создать модель жгута");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->open());
    EXPECT_EQ(world().liveHandlers(panelOwner), 7);
    // A second command replaces the panel.
    module.run(940);
    EXPECT_EQ(world().liveHandlers(panelOwner), 7);
    ASSERT_TRUE(world().agent().play(qxhost::Step::pressButton(qxapi::pbEnter)));
    EXPECT_EQ(world().liveHandlers(panelOwner), 7);

    module.unload();
    EXPECT_EQ(world().liveHandlers(panelOwner), 0);
    qxhost::PanelBase* closed = world().findPanel(L"Создать модель жгута");
    EXPECT_TRUE(!closed || !closed->open());
}
