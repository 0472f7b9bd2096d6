// Picking components for the element list on the free-standing panel "Указать компоненты", adding
// and removing element-list rows, and linking a row with a picked part, on the designations dialog.
#include "designationsfixture.h"

#include "components/ElementRows.h"
#include "components/MarkingRows.h"
#include "components/SelectComponentsForList.h"
#include "frame/MaterialTables.h"
#include "frame/partsearch.h"

#include "host/agent.h"
#include "support/refusals.h"
#include "support/tablerows.h"

#include <QAction>
#include <QComboBox>
#include <QSet>

#include <functional>
#include <map>

using qxhost::Step;

namespace {

const std::wstring panelCaption = L"Указать компоненты";
const std::wstring panelOwner = L"VivevSelectComponentsForList";
enum { idGrid = 0, idDelete = 1, idReturn = 2, idCandidates = 3, idAdd = 4 };

// The cabinet holds a control unit (its own file: a housing with a face, connectors X1 and X2), a
// fan (a housing with a face, connector X1) and two loose parts.
class ComponentPickingTest : public DesignationsTest {
protected:
    void SetUp() override
    {
        DesignationsTest::SetUp();
        const QString unitFile = scene().file("control_unit.qxa", L"Блок управления", [](qxhost::PartBuilder& b) {
            b.child(L"Корпус", true).object(qxapi::qx3d_face, L"face");
            b.child(L"Вилка X1").designate(L"X1");
            b.child(L"Вилка X2").designate(L"X2");
        });
        const QString fanFile = scene().file("fan.qxa", L"Вентилятор", [](qxhost::PartBuilder& b) {
            b.child(L"Крыльчатка", true).object(qxapi::qx3d_face, L"face");
            b.child(L"Вилка X1").designate(L"X1");
        });
        unit = top->insert(unitFile).marking(L"ИБ.01").part();
        fan = top->insert(fanFile).part();
        loose1 = top->child(L"Кронштейн", true).part();
        loose2 = top->child(L"Планка", true).part();
        topEdge = top->object(qxapi::qx3d_edge, L"edge");
    }
    void TearDown() override
    {
        unit = {};
        fan = {};
        loose1 = {};
        loose2 = {};
        topEdge.reset();
        DesignationsTest::TearDown();
    }

    static qxapi::IQuorixAPIObjectPtr faceOf(const qxapi::IPartPtr& block)
    {
        qxapi::IPartPtr housing = block->GetParts()->GetItem(0);
        return qxapi::IQuorixAPIObjectPtr(housing->FindObjectByName(L"face", 0, true, false));
    }
    static qxapi::IQuorixAPIObjectPtr obj(const qxapi::IPartPtr& part) { return qxapi::IQuorixAPIObjectPtr(part); }
    qxapi::IQuorixAPIObjectPtr edge() const
    {
        return qxapi::IQuorixAPIObjectPtr(static_cast<qxapi::IQuorixAPIObject*>(topEdge.get()));
    }
    qxhost::UserAgent& agent() { return world().agent(); }
    QStringList comboTexts(const char* name) const
    {
        QStringList texts;
        auto* combo = dialog->findChild<QComboBox*>(name);
        for (int i = 0; combo && i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }
    bool play(Step step) { return agent().play(std::move(step)); }
    void trigger(const char* name) { dialog->findChild<QAction*>(name)->trigger(); }
    qxapi::IQuorixDocument3DPtr doc() const { return ActiveDocument3D(); }
    bool nothingSelected() const { return doc()->GetSelectionManager()->GetSelectedObjects().empty(); }

    static std::vector<std::wstring> items(const qxapi::IPropertyListPtr& list)
    {
        std::vector<std::wstring> texts;
        for (int i = 0; list && i < list->GetCount(); ++i)
            texts.push_back(list->GetItemText(i));
        return texts;
    }
    static std::vector<QString> designations(const SelectComponentsForList& p)
    {
        std::vector<QString> texts;
        for (const auto& entry : p.Result())
            texts.push_back(entry.second);
        return texts;
    }
    // The open panel's candidates and grid.
    qxapi::IPropertyControlPtr control(int id) const { return panelControl(panelCaption, id); }
    qxapi::IPropertyListPtr candidates() const { return qxapi::IPropertyListPtr(control(idCandidates)); }
    qxapi::IPropertyGridPtr grid() const { return qxapi::IPropertyGridPtr(control(idGrid)); }
    QStringList children(QTreeWidgetItem* item) const
    {
        QStringList texts;
        for (int i = 0; item && i < item->childCount(); ++i)
            texts << item->child(i)->text(2);
        return texts;
    }

    qxapi::IPartPtr unit, fan, loose1, loose2;
    qxhost::Ref<qxhost::ModelObj> topEdge;
};

} // namespace

TEST_F(ComponentPickingTest, AFacePickedInTheModelBecomesAMarkedListedRowWithItsConnectors)
{
    open();
    // The face lies in the housing of the unit: the unit (outermost) is offered as current.
    SelectComponentsForList probe;
    probe.CreatePanel();
    ASSERT_TRUE(play(Step::select({faceOf(unit)})));
    EXPECT_EQ(items(candidates()), (std::vector<std::wstring>{L"Корпус", L"Блок управления"}));
    EXPECT_EQ(candidates()->GetCurrentText(), L"Блок управления");
    ASSERT_TRUE(play(Step::pressButton(qxapi::pbEsc)));
    EXPECT_EQ(probe.StopFlag(), 1);

    agent() << Step::select({faceOf(unit)}) << Step::pressControl(idAdd) << Step::typeCell(idGrid, 1, 2, L"A2")
            << Step::pressControl(idReturn);
    trigger("action_AddToListItems");
    EXPECT_FALSE(agent().failed());

    QTreeWidgetItem* a2 = rowOf("A2");
    ASSERT_NE(a2, nullptr);
    EXPECT_EQ(a2->text(0), QString("Блок управления"));
    EXPECT_EQ(a2->text(1), QString("ИБ.01"));
    EXPECT_EQ(a2->text(3), QString("Да"));
    EXPECT_EQ(children(a2), (QStringList{"X1", "X2"}));
    EXPECT_EQ(ReadPartMark(unit, "refdes_1"), QString("A2"));
    EXPECT_EQ(FindParts(unit, "A2", {}, true).size(), 2u);
    EXPECT_EQ(stored(), (std::vector<QString>{"Блок управления#ИБ.01#A2####"}));
    EXPECT_EQ(world().liveHandlers(panelOwner), 0);
    EXPECT_TRUE(nothingSelected());
    EXPECT_TRUE(dialog->findChild<QAction*>("action_AddToListItems")->isEnabled());
}

TEST_F(ComponentPickingTest, AnEmptyDesignationIsNumberedAfterTheListAndAMarkedPartIsRefusedWithAMessage)
{
    list({L"Шкаф#1#D1", L"Шкаф#2#D2", L"Шкаф#3#D3", L"Шкаф#4#D4"});
    open();
    ASSERT_EQ(dialog->entries().size(), 4u);
    agent() << Step::select({faceOf(fan)}) << Step::pressControl(idAdd) << Step::pressControl(idReturn);
    trigger("action_AddToListItems");
    EXPECT_NE(rowOf("RefDes 5"), nullptr);
    EXPECT_EQ(ReadPartMark(fan, "refdes_1"), QString("RefDes 5"));
    EXPECT_EQ(stored().back(), QString("Вентилятор##RefDes 5####"));

    // The fan now carries a designation: offering it again is refused with an information message.
    SelectComponentsForList p;
    p.CreatePanel();
    ASSERT_TRUE(play(Step::select({faceOf(fan)})));
    ASSERT_TRUE(play(Step::pressControl(idAdd)));
    EXPECT_TRUE(p.Result().empty());
    EXPECT_TRUE(items(candidates()).empty());
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(world().messages[0].text, L"Компонент уже выбран или имеет назначенное БЦО");
    EXPECT_EQ(world().messages[0].type, qxapi::qxMessageInformation);
    ASSERT_TRUE(play(Step::pressButton(qxapi::pbEsc)));
}

TEST_F(ComponentPickingTest, PanelCases)
{
    const qxapi::IPartPtr designated = top->child(L"Блок Б", true).designate(L"A8").part();
    struct Case {
        const char* what;
        std::function<void(SelectComponentsForList&)> act;
        std::vector<QString> result;
        int stop;
    };
    const std::vector<Case> cases{
        {"an object of the top assembly offers nothing",
         [&](SelectComponentsForList&) {
             ASSERT_TRUE(play(Step::select({edge()})));
             EXPECT_TRUE(items(candidates()).empty());
             ASSERT_TRUE(play(Step::pressControl(idAdd)));
             ASSERT_TRUE(play(Step::pressControl(idReturn)));
         },
         {}, 1},
        {"of three selected parts only the eligible one is added, silently",
         [&](SelectComponentsForList&) {
             ASSERT_TRUE(play(Step::select({obj(loose1)})));
             ASSERT_TRUE(play(Step::select({obj(loose1), obj(designated), obj(loose2)})));
             ASSERT_TRUE(play(Step::pressControl(idReturn)));
         },
         {"", ""}, 1},
        {"removing row 2 of 3",
         [&](SelectComponentsForList&) {
             ASSERT_TRUE(play(Step::select({obj(loose1), obj(loose2), obj(fan)})));
             ASSERT_TRUE(play(Step::typeCell(idGrid, 1, 2, L"B1")));
             ASSERT_TRUE(play(Step::typeCell(idGrid, 3, 2, L"B3")));
             ASSERT_TRUE(play(Step::selectCell(idGrid, 2, 0)));
             ASSERT_TRUE(play(Step::pressControl(idDelete)));
             EXPECT_EQ(grid()->GetRowCount(), 3);
             EXPECT_EQ(grid()->GetCurrentRow(), 1);
             EXPECT_EQ(grid()->GetCellText(2, 0), L"Вентилятор");
             const auto selected = doc()->GetSelectionManager()->GetSelectedObjects();
             ASSERT_EQ(selected.size(), 1u);
             EXPECT_TRUE(qxapi::SameObject(selected[0], loose1));
             ASSERT_TRUE(play(Step::pressControl(idReturn)));
         },
         {"B1", "B3"}, 1},
        {"a designation typed without a later button press is lost",
         [&](SelectComponentsForList&) {
             ASSERT_TRUE(play(Step::select({obj(loose1)})));
             ASSERT_TRUE(play(Step::typeCell(idGrid, 1, 2, L"B1")));
             ASSERT_TRUE(play(Step::deactivateFrame()));
         },
         {""}, 1},
        {"Esc after collecting gives nothing",
         [&](SelectComponentsForList&) {
             ASSERT_TRUE(play(Step::select({obj(loose1), obj(loose2)})));
             ASSERT_TRUE(play(Step::pressButton(qxapi::pbEsc)));
         },
         {}, 1},
        {"a designation with a separator is refused and the panel stays open",
         [&](SelectComponentsForList& p) {
             ASSERT_TRUE(play(Step::select({obj(loose1)})));
             ASSERT_TRUE(play(Step::typeCell(idGrid, 1, 2, L"A#1")));
             ASSERT_TRUE(play(Step::pressControl(idReturn)));
             EXPECT_EQ(p.StopFlag(), 0);
             EXPECT_EQ(grid()->GetCellText(1, 2), L"");
             ASSERT_EQ(world().messages.size(), 1u);
             EXPECT_EQ(world().messages[0].type, qxapi::qxMessageWarning);
             world().messages.clear();
         },
         {""}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelectComponentsForList p;
        p.CreatePanel();
        ASSERT_EQ(p.StopFlag(), 0);
        c.act(p);
        EXPECT_EQ(designations(p), c.result);
        EXPECT_EQ(p.StopFlag(), c.stop);
        if (p.StopFlag() == 0) {
            ASSERT_TRUE(play(Step::pressButton(qxapi::pbEsc)));
        }
        EXPECT_EQ(world().liveHandlers(panelOwner), 0);
        EXPECT_TRUE(world().messages.empty());
        EXPECT_TRUE(nothingSelected());
    }
}

TEST_F(ComponentPickingTest, ThePanelEndsByEscFrameDeactivationOrAnotherDocumentWhileTheDialogWaits)
{
    const QString otherFile = scene().file("rack.qxa", L"Стойка", [](qxhost::PartBuilder&) {});
    qxhost::Ref<qxhost::Document> rack = world().openDocument(otherFile.toStdWString(), true);
    top->document().Activate();
    open();
    const std::vector<Step> endings{Step::pressButton(qxapi::pbEsc), Step::deactivateFrame(),
                                    Step::activate(qxapi::IQuorixDocumentPtr(static_cast<qxapi::IQuorixDocument3D*>(rack.get())))};
    const std::vector<qxapi::IPartPtr> picked{loose1, loose1, loose2};
    for (std::size_t k = 0; k < endings.size(); ++k) {
        const Step& ending = endings[k];
        SCOPED_TRACE(ending.describe());
        agent() << Step::select({obj(picked[k])}) << ending;
        trigger("action_AddToListItems");
        EXPECT_FALSE(agent().failed());
        EXPECT_EQ(agent().pending(), 0u);
        EXPECT_EQ(world().liveHandlers(panelOwner), 0);
        EXPECT_FALSE(isDlgPosDesignationsAndSelect);
        top->document().Activate();
        EXPECT_TRUE(nothingSelected());
    }
    // Esc drops the rows; a deactivation keeps them.
    EXPECT_EQ(tree()->topLevelItemCount(), 2);
    EXPECT_TRUE(dialog->isEnabled());

    // Without an application object Add returns at once.
    quorixApp = nullptr;
    trigger("action_AddToListItems");
    EXPECT_EQ(tree()->topLevelItemCount(), 2);
    quorixApp = &world().application();
}

TEST_F(ComponentPickingTest, RemovingRowsTakesBlockRowsOnlyAndLeavesTheModelAlone)
{
    block("b1.qxa", L"Блок 1", L"A1", L"X1");
    block("b2.qxa", L"Блок 2", L"A2", L"X1");
    block("b3.qxa", L"Блок 3", L"A3", L"X1");
    list({L"Блок 1##A1", L"Блок 2##A2", L"Блок 3##A3"});
    open();
    ASSERT_EQ(tree()->topLevelItemCount(), 3);
    const auto partsBefore = dialog->entries();

    // Only connector rows: nothing changes.
    tree()->clearSelection();
    rowOf("A1")->child(0)->setSelected(true);
    trigger("action_DelFromListItems");
    EXPECT_EQ(tree()->topLevelItemCount(), 3);
    EXPECT_EQ(tableElements.size(), 3);

    // A block row together with its connector row.
    tree()->clearSelection();
    rowOf("A2")->child(0)->setSelected(true);
    rowOf("A2")->setSelected(true);
    trigger("action_DelFromListItems");
    EXPECT_EQ(column(2), (QStringList{"A1", "A3"}));

    // Two block rows at once.
    tree()->clearSelection();
    rowOf("A3")->setSelected(true);
    rowOf("A1")->setSelected(true);
    trigger("action_DelFromListItems");
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
    EXPECT_TRUE(tableElements.isEmpty());
    EXPECT_EQ(dialog->entries().size(), partsBefore.size());
    EXPECT_EQ(FindParts({}, {}, {}, false).size(), 3u);
    EXPECT_EQ(comboTexts("comboBox_Names").filter("Блок").size(), 0);
}

// "Добавить в перечень" and "Указать модель в сборке" with the host refusing a marking row, each in
// turn: the parts keep what they carried, no row is added or linked, the stored list stays, and the
// user is told once; the write taken whole then adds or links.
TEST_F(ComponentPickingTest, AnAddOrALinkWhoseMarkingTheHostRefusesChangesNothingAndIsTold)
{
    block("b1.qxa", L"Блок 1", L"A1", L"X1");
    list({L"Блок 1##A1", L"Вентилятор##M1"});
    open();
    const QString told = "Не удалось записать изменения в документ cabinet.qxa.";
    // The tables of the unit, the fan and their connectors.
    const auto tables = [this] {
        QStringList out;
        for (const qxapi::IPartPtr& part : {unit, fan}) {
            out << TableRowsOf(part, 0);
            for (int i = 0; i < part->GetParts()->GetCount(); ++i)
                out << TableRowsOf(part->GetParts()->GetItem(i), 0);
        }
        return out;
    };
    const struct {
        const char* road;
        std::function<void()> act;
        std::function<bool()> done;
    } roads[] = {
        {"add",
         [&] {
             agent() << Step::select({faceOf(unit)}) << Step::pressControl(idAdd) << Step::typeCell(idGrid, 1, 2, L"A2")
                     << Step::pressControl(idReturn);
             trigger("action_AddToListItems");
         },
         [&] { return rowOf("A2") != nullptr; }},
        {"link",
         [&] {
             tree()->clearSelection();
             rowOf("M1")->setSelected(true);
             agent() << Step::pick(faceOf(fan)) << Step::pressButton(qxapi::pbEnter);
             trigger("action_SpecModelInAssembly");
         },
         [&] { return rowOf("M1")->text(3) == "Да"; }},
    };
    for (const auto& road : roads) {
        const std::vector<QString> listed = stored();
        const QStringList marks = tables();
        const QStringList rows = column(2);
        SCOPED_TRACE(road.road);
        EveryRefusal(Refusing::One, qxhost::Write::AddRow, [&](RefusalPoint& point) {
            const bool refused = point.refusing(world(), road.act);
            EXPECT_FALSE(agent().failed());
            if (!refused) {
                EXPECT_TRUE(road.done());
                EXPECT_TRUE(world().messages.empty());
                ASSERT_GT(point.n, 1);
                return;
            }
            EXPECT_FALSE(road.done());
            ASSERT_EQ(world().messages.size(), 1u);
            EXPECT_EQ(QString::fromStdWString(world().messages[0].text), told);
            EXPECT_EQ(stored(), listed);
            EXPECT_EQ(tables(), marks);
            EXPECT_EQ(column(2), rows);
        });
    }
    EXPECT_EQ(ReadPartMark(unit, "refdes_1"), QString("A2"));
    EXPECT_EQ(ReadPartMark(fan, "refdes_1"), QString("M1"));
}

// Cancel after an add, the host refusing to take the added part's marking away: Cancel closes all
// the same, and the user is told once what stayed, and where: the assembly's part, and the part's
// own file that its assigning as a harness wrote.
TEST_F(ComponentPickingTest, ACancelWhoseUnmarkingTheHostRefusesIsTold)
{
    open();
    agent() << Step::select({faceOf(unit)}) << Step::pressControl(idAdd) << Step::typeCell(idGrid, 1, 2, L"A2")
            << Step::pressControl(idReturn);
    trigger("action_AddToListItems");
    ASSERT_EQ(ReadPartMark(unit, "refdes_1"), QString("A2"));
    world().messages.clear();
    world().writes().refuseEvery(qxhost::Write::DeleteTable);
    click("pushButton_Cancel");
    world().writes().disarm();
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(QString::fromStdWString(world().messages[0].text),
              "Не удалось отменить изменения в документе cabinet.qxa: атрибуты «Блок управления».");
    EXPECT_EQ(ReadPartMark(unit, "refdes_1"), QString("A2"));
}

TEST_F(ComponentPickingTest, ACancelNamesTheHarnessFileAnAssigningWroteWhereItStays)
{
    open();
    agent() << Step::select({faceOf(unit)}) << Step::pressControl(idAdd) << Step::typeCell(idGrid, 1, 2, L"W5")
            << Step::pressControl(idReturn);
    trigger("action_AddToListItems");
    tree()->clearSelection();
    rowOf("W5")->setSelected(true);
    trigger("action_AssignCableOrWisp");
    ASSERT_EQ(ClassifyPart(unit), PartKind::Harness);
    world().messages.clear();
    for (const qxhost::Write kind : {qxhost::Write::AddRow, qxhost::Write::SetCell, qxhost::Write::DeleteRow, qxhost::Write::DeleteTable})
        world().writes().refuseEvery(kind);
    click("pushButton_Cancel");
    world().writes().disarm();
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(QString::fromStdWString(world().messages[0].text),
              "Не удалось отменить изменения в документе control_unit.qxa: атрибуты «Блок управления».\n"
              "Не удалось отменить изменения в документе cabinet.qxa: атрибуты «Блок управления».");
}

TEST_F(ComponentPickingTest, LinkingMarksThePickedPartAndBlanksOnlyTheRowThatCarriedItsDesignation)
{
    block("b1.qxa", L"Блок 1", L"A1", L"X1");
    list({L"Блок 0##A0", L"Блок 1##A1", L"Вентилятор##M1", L"Датчик##B1"});
    open();
    ASSERT_EQ(rowOf("A1")->text(3), QString("Да"));
    // A removed row and a sort leave tree positions and list entries apart.
    tree()->clearSelection();
    rowOf("A0")->setSelected(true);
    trigger("action_DelFromListItems");
    click("pushButton_SortByBCO");

    // Only a child row selected: nothing is linked, no process runs.
    tree()->clearSelection();
    rowOf("A1")->child(0)->setSelected(true);
    trigger("action_SpecModelInAssembly");
    EXPECT_EQ(ReadPartMark(fan, "refdes_1"), QString());

    tree()->clearSelection();
    rowOf("M1")->setSelected(true);
    agent() << Step::pick(faceOf(fan)) << Step::pressButton(qxapi::pbEnter);
    trigger("action_SpecModelInAssembly");
    EXPECT_FALSE(agent().failed());
    EXPECT_EQ(ReadPartMark(fan, "refdes_1"), QString("M1"));
    QTreeWidgetItem* m1 = rowOf("M1");
    EXPECT_EQ(m1->text(0), QString("Вентилятор"));
    EXPECT_EQ(m1->text(3), QString("Да"));
    EXPECT_EQ(children(m1), (QStringList{"X1"}));
    EXPECT_EQ(world().liveHandlers(L"VivevCSpecifyComponent"), 0);

    // The fan now goes to B1: only M1 loses its part and its mark; A1 keeps both.
    tree()->clearSelection();
    rowOf("B1")->setSelected(true);
    agent() << Step::pick(faceOf(fan)) << Step::pressButton(qxapi::pbEnter);
    trigger("action_SpecModelInAssembly");
    EXPECT_EQ(ReadPartMark(fan, "refdes_1"), QString("B1"));
    EXPECT_EQ(rowOf("M1")->text(3), QString());
    EXPECT_EQ(rowOf("A1")->text(3), QString("Да"));
    EXPECT_EQ(rowOf("B1")->text(3), QString("Да"));
    EXPECT_EQ(children(rowOf("B1")), (QStringList{"X1"}));

    // Cancelled: the row stays as it was.
    tree()->clearSelection();
    rowOf("A1")->setSelected(true);
    agent() << Step::pick(faceOf(fan)) << Step::pressButton(qxapi::pbEsc);
    trigger("action_SpecModelInAssembly");
    EXPECT_EQ(ReadPartMark(fan, "refdes_1"), QString("B1"));
    EXPECT_EQ(rowOf("A1")->text(3), QString("Да"));
}

TEST_F(ComponentPickingTest, APanelClosedOrAPickWithoutAPartEndsCleanly)
{
    open();
    agent() << Step::select({qxapi::IQuorixAPIObjectPtr()}) << Step::select({edge()}) << Step::pressControl(idAdd)
            << Step::pressControl(idReturn);
    trigger("action_AddToListItems");
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
    EXPECT_EQ(world().liveHandlers(panelOwner), 0);
    EXPECT_TRUE(stored().empty());
    world().agent().takeFailures();

    // The script runs out while the dialog waits: the host closes the panel.
    agent() << Step::select({obj(loose1)});
    trigger("action_AddToListItems");
    EXPECT_EQ(world().liveHandlers(panelOwner), 0);
    EXPECT_TRUE(dialog->isEnabled());
    world().agent().takeFailures();
}

TEST_F(ComponentPickingTest, APanelLetGoWhileOpenClosesAndLeavesNoHandler)
{
    {
        SelectComponentsForList p;
        p.CreatePanel();
        ASSERT_TRUE(play(Step::select({obj(loose1)})));
        EXPECT_GT(world().liveHandlers(panelOwner), 0);
    }
    EXPECT_EQ(world().liveHandlers(panelOwner), 0);
    EXPECT_EQ(world().findPanel(panelCaption), nullptr);
}

// Every way a designation reaches the model leaves one stored row and one marked block per
// designation.
TEST_F(ComponentPickingTest, EachWayOfDesignatingLeavesOneRowAndOneMarkedBlockPerDesignation)
{
    const qxapi::IPartPtr a1 = block("b1.qxa", L"Блок питания", L"A1", L"X1").part();
    block("b2.qxa", L"Блок 2", L"A2", L"X1");
    const qxapi::IPartPtr frame = top->child(L"Рама#2", true).marking(L"М#1").part();
    EXPECT_TRUE(SaveParamsMaterialsPart(a1, {{.mark = "Трубка", .id = "1"}}));
    EXPECT_TRUE(SaveParamsMaterialsPart(FindParts(a1, "A1", {}, true).at(0).first, {{.mark = "Лента", .id = "2"}}));
    const auto tables = [this] { return top->document().definition()->occurrenceTables; };
    const auto snapshot = [&tables] {
        std::map<std::wstring, std::vector<std::vector<std::vector<std::wstring>>>> out;
        for (const auto& [key, list] : tables())
            for (const auto& table : list)
                if (table && !table->deleted)
                    out[key].push_back(table->rows());
        return out;
    };
    const auto add = [this](const qxapi::IQuorixAPIObjectPtr& object, const std::wstring& typed) {
        agent() << Step::select({object});
        if (object && !qxapi::IPartPtr(object))
            agent() << Step::pressControl(idAdd);
        if (!typed.empty())
            agent() << Step::typeCell(idGrid, 1, 2, typed);
        agent() << Step::pressControl(idReturn);
        trigger("action_AddToListItems");
    };
    const std::vector<std::wstring> three{L"Блок питания#ВЛТР.1#A1##", L"Блок 2##A2##", L"Шкаф##RefDes 3##"};

    struct Case {
        const char* what;
        std::vector<std::wstring> list;
        std::function<void()> act;
    };
    const std::vector<Case> cases{
        {"Add under a designation a listed block carries: refused", three,
         [&] {
             const std::vector<QString> before = stored();
             agent() << Step::select({faceOf(fan)}) << Step::pressControl(idAdd) << Step::typeCell(idGrid, 1, 2, L"A1")
                     << Step::pressControl(idReturn);
             ModalScript modal(world());
             modal.answerMessage();
             trigger("action_AddToListItems");
             ASSERT_EQ(modal.messages().size(), 1u);
             EXPECT_EQ(modal.messages()[0].text,
                       "Дублирование БЦО!\nБЦО A1 было бы у двух элементов: блок «Вентилятор» и блок A1 «Блок питания»");
             EXPECT_EQ(ReadPartMark(fan, "refdes_1"), "");
             EXPECT_EQ(stored(), before);
             click("pushButton_Cancel");
             EXPECT_EQ(stored(), before);
             EXPECT_EQ(ReadPartMark(fan, "refdes_1"), "");
             EXPECT_TRUE(FindParts(fan, "A1", {}, true).empty());
             EXPECT_EQ(ReadPartMark(a1, "refdes_1"), "A1");
         }},
        {"\"Обновить\" to a designation another block carries", three,
         [&] {
             const std::vector<QString> before = stored();
             const auto tablesBefore = snapshot();
             ModalScript modal(world());
             modal.answerMessage().answerMessage();
             edit(rowOf("A1"), "A2");
             tree()->clearSelection();
             row(0)->setSelected(true);
             ASSERT_EQ(row(0)->text(2), "A2");
             trigger("action_UpdateContentBlock");
             ASSERT_EQ(modal.messages().size(), 2u);
             EXPECT_EQ(modal.messages()[1].text,
                       "Дублирование БЦО!\nБЦО A2 было бы у двух элементов: блок A1 «Блок питания» и блок A2 «Блок 2»");
             EXPECT_EQ(stored(), before);
             EXPECT_EQ(snapshot(), tablesBefore);
             click("pushButton_Cancel");
             EXPECT_EQ(snapshot(), tablesBefore);
         }},
        {"\"Разместить модель\" whose file dialog is cancelled", {L"Реле#РЭС#A1#absent.qxa#", L"Блок 2##A2##"},
         [&] {
             const auto tablesBefore = snapshot();
             const int parts = top->part()->GetParts()->GetCount();
             tree()->clearSelection();
             rowOf("A1")->setSelected(true);
             agent() << Step::cancelFile();
             trigger("action_InsertModelToAssembly");
             EXPECT_EQ(world().calls("OpenFile").size(), 1u);
             EXPECT_EQ(snapshot(), tablesBefore);
             EXPECT_EQ(top->part()->GetParts()->GetCount(), parts);
             EXPECT_EQ(rowOf("A1")->text(3), "Да");
             EXPECT_EQ(children(rowOf("A1")), QStringList{"X1"});
             EXPECT_TRUE(qxapi::SameObject(dialog->entries().at(0).first, a1));
             click("pushButton_Cancel");
         }},
        {"a name and a marking with '#' from the host", three,
         [&] {
             add(qxapi::IQuorixAPIObjectPtr(frame), L"B1");
             click("pushButton_Ok");
             EXPECT_EQ(stored().back(), "Рама 2#М 1#B1####");
             EXPECT_EQ(ElementRowDesignation(stored().back()), "B1");
         }},
        {"a generated designation after a delete and OK", three,
         [&] {
             rowOf("A2")->setSelected(true);
             trigger("action_DelFromListItems");
             click("pushButton_Ok");
             open();
             ASSERT_EQ(dialog->entries().size(), 2u);
             add(faceOf(fan), L"");
             EXPECT_EQ(ReadPartMark(fan, "refdes_1"), "RefDes 4");
             click("pushButton_Ok");
             EXPECT_EQ(stored().back(), "Вентилятор##RefDes 4####");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<QString> rows0;
        for (const std::wstring& row : c.list)
            rows0.push_back(QString::fromStdWString(row));
        EXPECT_TRUE(SaveStoragesData(qxapi::IQuorixDocument3DPtr(), L"Перечень_элементов", rows0));
        open();
        c.act();
        for (const std::string& failure : agent().takeFailures())
            ADD_FAILURE() << failure;
        EXPECT_EQ(agent().pending(), 0u);
        QStringList rows;
        for (const QString& row : stored())
            rows << ElementRowDesignation(row);
        EXPECT_EQ(QSet<QString>(rows.begin(), rows.end()).size(), rows.size()) << rows.join(", ").toStdString();
        QStringList marked;
        for (const auto& found : FindParts({}, {}, {}, false))
            marked << found.second;
        EXPECT_EQ(QSet<QString>(marked.begin(), marked.end()).size(), marked.size()) << marked.join(", ").toStdString();
        dialog.reset();
    }
}
