// The pick process "Создать связь" on a stand-in assembly, driven by the scripted user: its panel,
// the four picks and what its end leaves behind.
#include "connection_table/CProcessCreateConnection.h"

#include "support/libraryfixture.h"
#include "support/qtprinters.h"

#include "host/agent.h"
#include "host/docruntime.h"
#include "host/panel.h"

#include <memory>

using namespace qxhost;

namespace {

// Blocks A1 (connector X1), A2 (connector X4) and A3 (connector X5), harness W1 with connectors X2
// and X3; every connector has one pin.
class CreateConnectionProcess : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        top = std::make_unique<PartBuilder>(scene().assembly("cabinet.qxa"));
        PartBuilder a1 = top->block(L"Блок 1", L"A1");
        pins[0] = a1.connector(L"Вилка X1", {L"pin_1"}).designate(L"A1", L"X1").object(qxapi::qx3d_face, L"грань");
        PartBuilder w1 = top->harnessPart(L"Жгут", L"W1");
        pins[1] = w1.connector(L"Розетка X2", {L"pin_1"}).designate(L"W1", L"X2").object(qxapi::qx3d_face, L"грань");
        pins[2] = w1.connector(L"Розетка X3", {L"pin_1"}).designate(L"W1", L"X3").object(qxapi::qx3d_face, L"грань");
        PartBuilder a2 = top->block(L"Блок 2", L"A2");
        pins[3] = a2.connector(L"Вилка X4", {L"pin_1"}).designate(L"A2", L"X4").object(qxapi::qx3d_face, L"грань");
        PartBuilder a3 = top->block(L"Блок 3", L"A3");
        pins[4] = a3.connector(L"Вилка X5", {L"pin_1"}).designate(L"A3", L"X5").object(qxapi::qx3d_face, L"грань");
        blockFace = a3.object(qxapi::qx3d_face, L"корпус");
        topFace = top->object(qxapi::qx3d_face, L"панель");
    }
    void TearDown() override
    {
        for (auto& p : pins)
            p.reset();
        blockFace.reset();
        topFace.reset();
        top.reset();
        LibraryTest::TearDown();
    }

    static qxapi::IQuorixAPIObjectPtr api(const Ref<ModelObj>& o)
    {
        return qxapi::IQuorixAPIObjectPtr(static_cast<qxapi::IQuorixAPIObject*>(o.get()));
    }
    UserAgent& agent() { return world().agent(); }
    // The panel's controls in the order it made them, and one by its caption or id.
    std::vector<qxapi::IPropertyControlPtr> controls() const
    {
        const PanelBase* panel = world_->findPanel(L"Создать связь");
        return panel ? panel->controls() : std::vector<qxapi::IPropertyControlPtr>();
    }
    qxapi::IPropertyEditPtr edit(const std::wstring& caption) const
    {
        return qxapi::IPropertyEditPtr(panelControl(L"Создать связь", caption));
    }
    qxapi::IPropertyListPtr ends() const { return qxapi::IPropertyListPtr(panelControl(L"Создать связь", L"Указать")); }
    std::vector<std::wstring> row(int r) const
    {
        const qxapi::IPropertyParamGridPtr grid(panelControl(L"Создать связь", 4));
        std::vector<std::wstring> cells;
        for (int c = 0; c < 4; ++c)
            cells.push_back(grid->GetCellText(r, c));
        return cells;
    }
    int handlersLeft() const { return world_->liveHandlers(L"VivevCProcessCreateConnection"); }

    std::unique_ptr<PartBuilder> top;
    Ref<ModelObj> pins[5];
    Ref<ModelObj> blockFace, topFace;
};

} // namespace

TEST_F(CreateConnectionProcess, ThePanelListsItsControlsAndShowsAGivenHarness)
{
    {
        CProcessCreateConnection process({"W1", "Жгут", "ЖГ.001"});
        agent() << Step::pressButton(qxapi::pbEsc).on(L"Создать связь");
        process.CreatePanel();
        ASSERT_FALSE(agent().failed());

        const struct {
            int kind;
            int id;
            std::wstring caption;
        } expected[] = {
            {qxapi::qxControlEditStr, 1, L"БЦО жгута"},
            {qxapi::qxControlEditStr, -1, L"Наименование"},
            {qxapi::qxControlEditStr, -1, L"Обозначение"},
            {qxapi::qxControlListStr, 1, L"Указать"},
            {qxapi::qxControlParamGrid, 4, L""},
            {qxapi::qxControlEditList, -1, L""},
        };
        const std::vector<qxapi::IPropertyControlPtr> made = controls();
        ASSERT_EQ(made.size(), std::size(expected));
        for (std::size_t i = 0; i < made.size(); ++i) {
            const auto& c = expected[i];
            ASSERT_TRUE(made[i]) << qs(c.caption).toStdString();
            EXPECT_EQ(made[i]->GetType(), c.kind) << qs(c.caption).toStdString();
            EXPECT_EQ(made[i]->GetId(), c.id) << qs(c.caption).toStdString();
            EXPECT_EQ(made[i]->GetCaption(), c.caption);
        }
        EXPECT_EQ(edit(L"БЦО жгута")->GetText(), L"W1");
        EXPECT_EQ(edit(L"Наименование")->GetText(), L"Жгут");
        EXPECT_EQ(edit(L"Обозначение")->GetText(), L"ЖГ.001");
        std::vector<std::wstring> items;
        for (int i = 0; i < ends()->GetCount(); ++i)
            items.push_back(ends()->GetItemText(i));
        EXPECT_EQ(items, (std::vector<std::wstring>{L"(1) Соединитель откуда", L"(2) В жгуте откуда", L"(3) В жгуте куда",
                                                    L"(4) Соединитель куда"}));
        EXPECT_EQ(ends()->GetCurrent(), 0);
        EXPECT_EQ(row(0), (std::vector<std::wstring>{L"Откуда", L"В жгуте от", L"В жгуте до", L"Куда"}));
        ASSERT_FALSE(world().endedPanels.empty());
        EXPECT_EQ(world().endedPanels.back().caption, L"Создать связь");
        EXPECT_EQ(process.ParentDocument(), &top->document());
    }

    // Without a harness name the boxes stay empty.
    CProcessCreateConnection bare({"W1", "", ""});
    agent() << Step::pressButton(qxapi::pbEsc);
    bare.CreatePanel();
    EXPECT_EQ(edit(L"БЦО жгута")->GetText(), L"");
}

TEST_F(CreateConnectionProcess, FourPicksGiveTheJoinedAddressAndTheGridRow)
{
    CProcessCreateConnection process({"W1", "", ""});
    agent() << Step::pick(api(pins[0])).on(L"Создать связь") << Step::pick(api(pins[1])) << Step::pick(api(pins[2]))
            << Step::pick(api(pins[3])) << Step::pressButton(qxapi::pbEnter);
    process.CreatePanel();
    ASSERT_FALSE(agent().failed());
    EXPECT_EQ(process.Result().strAdress, "A1*X1-W1*X2-W1*X3-A2*X4");
    EXPECT_EQ(row(1), (std::vector<std::wstring>{L"A1*X1", L"W1*X2", L"W1*X3", L"A2*X4"}));
    EXPECT_EQ(ends()->GetCurrent(), 3);
    EXPECT_EQ(handlersLeft(), 0);
}

TEST_F(CreateConnectionProcess, PicksOutsideTheHarnessAreRefusedAndALaterPickReplacesAnEnd)
{
    CProcessCreateConnection process({"W1", "", ""});
    agent() << Step::pick(api(pins[0])).on(L"Создать связь") << Step::pick(api(pins[4])) << Step::pick(api(pins[1]))
            << Step::pick(api(pins[4])) << Step::pick(api(topFace)) << Step::pick(api(pins[2]))
            << Step::pick(api(pins[3])) << Step::pick(api(blockFace)) << Step::pressButton(qxapi::pbEnter);
    process.CreatePanel();
    ASSERT_FALSE(agent().failed());

    // Only the start inside the harness warns; the end inside it is passed over quietly.
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(world().messages[0].text, L"Соединитель не в жгуте");
    EXPECT_EQ(world().messages[0].caption, L"Внимание");
    EXPECT_EQ(world().messages[0].type, qxapi::qxMessageWarning);
    // A block picked outside its connectors gives its designation alone.
    EXPECT_EQ(process.Result().strAdress, "A1*X1-W1*X2-W1*X3-A3");
    EXPECT_EQ(process.Result().refTo, "A3");
}

TEST_F(CreateConnectionProcess, UnfinishedEndsLeaveEmptyPlacesAndAPickOnNothingAnswersFalse)
{
    CProcessCreateConnection process({"W1", "", ""});
    agent() << Step::pick(api(pins[0])).on(L"Создать связь") << Step::pick(api(pins[1])) << Step::pressButton(qxapi::pbEsc);
    process.CreatePanel();
    EXPECT_EQ(process.Result().strAdress, "A1*X1-W1*X2--");
    EXPECT_EQ(row(1), (std::vector<std::wstring>{L"A1*X1", L"W1*X2", L"", L""}));
    EXPECT_FALSE(process.SelectObjects({}));
    EXPECT_EQ(process.Result().strAdress, "A1*X1-W1*X2--");
}

TEST_F(CreateConnectionProcess, TheEndLeavesNoHighlightNoSelectionNothingWrittenAndNoHandler)
{
    qxapi::IQuorixDocument3DPtr doc(&top->document());
    ASSERT_TRUE(doc->Save());
    ASSERT_FALSE(top->document().changed());
    doc->GetSelectionManager()->Select({api(pins[3])});
    doc->GetChooseManager()->Choose({api(pins[2])});

    CProcessCreateConnection process({"W1", "", ""});
    agent() << Step::pick(api(pins[0])).on(L"Создать связь") << Step::pick(api(pins[1])) << Step::pick(api(pins[2]))
            << Step::pick(api(pins[3])) << Step::pressButton(qxapi::pbEnter);
    process.CreatePanel();

    EXPECT_EQ(handlersLeft(), 0);
    EXPECT_TRUE(doc->GetSelectionManager()->GetSelectedObjects().empty());
    EXPECT_TRUE(top->document().runtime().highlight.empty());
    EXPECT_FALSE(top->document().changed());
    EXPECT_TRUE(world().diagnostics().empty());
}
