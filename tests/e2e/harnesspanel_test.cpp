// Command 940 through the loaded module: the harness panel stays open after the command, and
// unloading the module closes it and takes its handlers away.
#include "host/runner/module.h"

#include "host/agent.h"
#include "host/panel.h"
#include "support/hostfixture.h"

namespace {

const std::wstring panelOwner = L"VivevCBuildCord";

class HarnessPanelModule : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        qxhost::PartBuilder top = scene().assembly("cabinet.qxa");
        top.harnessPart(L"Жгут", L"W1");
        qxhost::Scene::storage(top.document(), L"Таблица соединений", {L"A1*X1:1#W1*#A2*X2:1#W1*#ПВ#255#1#####"});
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
