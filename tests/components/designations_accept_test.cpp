// OK, Cancel and "Обновить" of the designations dialog: what reaches the model and the element list.
#include "components/MarkBlock.h"
#include "components/PosLeaders.h"
#include "components/UpdateContentBlock.h"
#include "designationsfixture.h"
#include "frame/MaterialTables.h"
#include "journal/attributes.h"
#include "frame/partsearch.h"
#include "journal/storages.h"
#include "support/qtprinters.h"
#include "support/refusals.h"
#include "support/refusingrows.h"
#include "support/tablerows.h"

#include <QAction>
#include <QCheckBox>

#include <functional>
#include <optional>
#include <utility>

namespace {

using namespace qxapi;

int leaderCount()
{
    const ISymbols3DContainerPtr symbols(ActiveDocument3D()->GetTopPart());
    const ILeaders3DPtr leaders = symbols ? symbols->GetLeaders() : ILeaders3DPtr();
    return leaders ? leaders->GetCount() : 0;
}

// The contact rows of a block: the first in a chain of its own.
std::vector<QString> blockContacts(const QString& designation, const QString& chain)
{
    return {designation + "#1#1#" + chain + "##", designation + "#2#2###"};
}

std::vector<QString> storedContacts(const QString& designation)
{
    return GetStoragesData(IQuorixDocument3DPtr(), ("Contact" + designation).toStdWString());
}

class DesignationsAcceptTest : public DesignationsTest {
protected:
    // Blocks A1 and A2 in a new assembly of that file, each with contacts in a chain of its own
    // ("+24В", "Корпус") and listed, and the dialog open with their designations swapped.
    std::pair<qxhost::PartBuilder, qxhost::PartBuilder> swappedBlocks(const QString& file)
    {
        top = std::make_unique<qxhost::PartBuilder>(scene().assembly(file));
        auto a1 = block("a1.qxa", L"Блок 1", L"A1", L"X1");
        auto a2 = block("a2.qxa", L"Блок 2", L"A2", L"X1");
        list({L"Блок 1#M.1#A1##", L"Блок 2#M.2#A2##"});
        for (const auto& [designation, chain] : {std::pair{QString("A1"), QString("+24В")}, std::pair{QString("A2"), QString("Корпус")}}) {
            std::vector<std::wstring> rows;
            for (const QString& row : blockContacts(designation, chain))
                rows.push_back(row.toStdWString());
            qxhost::Scene::storage(top->document(), ("Contact" + designation).toStdWString(), rows);
        }
        open();
        edit(rowOf("A1"), "A0");
        edit(rowOf("A2"), "A1");
        edit(rowOf("A0"), "A2");
        return {a1, a2};
    }

    // The dialog opened, A1 renamed A3 and OK pressed with the element list refused: what was told,
    // once.
    QString renameA1WithTheListRefused()
    {
        open();
        edit(rowOf("A1"), "A3");
        world().writes().refuseEvery(qxhost::Write::AddStorage);
        click("pushButton_Ok");
        world().writes().disarm();
        EXPECT_EQ(world().messages.size(), 1u);
        return world().messages.empty() ? QString() : QString::fromStdWString(world().messages[0].text);
    }
};

TEST_F(DesignationsAcceptTest, DuplicatesAreSelectedAndWarnedAndNothingIsWritten)
{
    struct Case {
        const char* what;
        std::vector<std::wstring> rows;
        QStringList selected;
        QString text;
    } cases[] = {
        {"two empty designations are duplicates", {L"a#m##", L"b#m##", L"c#m#C1#"}, {"", ""}, "Дублирование БЦО!"},
        {"only the earliest pair", {L"a#m#A1#", L"b#m#B1#", L"c#m#C1#", L"d#m#C1#", L"e#m#B1#"}, {"B1", "B1"},
         "Дублирование БЦО!"},
        {"one empty designation", {L"a#m#A1#", L"b#m##"}, {""}, "Не задано БЦО!"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SaveStoragesData(IQuorixDocument3DPtr(), L"Перечень_элементов", std::vector<QString>{}));
        list(c.rows);
        const std::vector<QString> before = stored();
        open();
        tree()->clearSelection();
        ModalScript modal(world());
        modal.answerMessage();
        click("pushButton_Ok");
        ASSERT_EQ(modal.messages().size(), 1u) << c.what;
        EXPECT_EQ(modal.messages()[0].text, c.text) << c.what;
        EXPECT_EQ(selectedDesignations(), c.selected) << c.what;
        EXPECT_EQ(stored(), before) << c.what;
        EXPECT_TRUE(dialog->isVisible()) << c.what;
        dialog.reset();
    }
}

TEST_F(DesignationsAcceptTest, ARenamedHarnessKeepsItsMaterialsAndNumber)
{
    auto harness = top->harnessPart(L"Жгут питания", L"W1");
    harness.rows({{L"name", L"Жгут питания", L"Наименование жгута"}, {L"number", L"ABC.1", L"Обозначение жгута"}});
    EXPECT_TRUE(SaveParamsMaterialsPart(harness.part(), {{.mark = "Трубка", .id = "1"}, {.mark = "Лента", .id = "2"}}));
    ASSERT_EQ(GetParamsMaterialsPart(harness.part()).size(), 2u);
    list({L"Жгут питания#ABC.1#W1##"});
    open();
    ASSERT_EQ(rowOf("W1")->text(3), "Да(*)");
    edit(rowOf("W1"), "W2");
    click("pushButton_Ok");

    const IPartPtr part = harness.part();
    EXPECT_EQ(GetParamsMaterialsPart(part).size(), 2u);
    EXPECT_EQ(markingRow(part, "number"), "ABC.1");
    EXPECT_EQ(markingRow(part, "name"), "Жгут питания");
    EXPECT_EQ(markingRow(part, "cord_name"), "W2");
    EXPECT_EQ(markingRow(part, "refdes"), "W2");
    EXPECT_EQ(markingRow(part, "refdes_1"), "W2");
    EXPECT_EQ(stored(), std::vector<QString>({"Жгут питания#ABC.1#W2##"}));
}

// The host refusing a row write around a rename of W1 by OK, at each point in turn, alone, with every
// row write after it or with every write after it: W1 and its connector keep their material tables
// whole and their marking rows, and either the rename was made or it was told once and nothing
// moved: the marking, the stored list and the open dialog are as before the OK. A marking row the
// host keeps against the undo is named, and only then.
TEST_F(DesignationsAcceptTest, ARenameTheHostRefusesInPartKeepsTheMaterialsAndIsTold)
{
    const QString file = scene().file("W1.qxa", L"Жгут W1", [](qxhost::PartBuilder& w) {
        w.harness(L"W1");
        w.child(L"Разъём XS1").designate(L"XS1");
    });
    const QString told = "Не удалось сохранить материалы жгута W1.";
    int made = 0;
    for (const Refusing how : {Refusing::One, Refusing::KindFrom, Refusing::EverythingFrom}) {
        int refused = 0;
        EveryRefusal(how, qxhost::Write::AddRow, [&](RefusalPoint& point) {
            const QString cabinet = QString("cabinet%1.qxa").arg(++made);
            top = std::make_unique<qxhost::PartBuilder>(scene().assembly(cabinet));
            qxhost::PartBuilder harness = top->insert(file);
            harness.rows({{L"cord_name", L"W1", L"БЦО Жгута"}, {L"refdes", L"W1", L"БЦО Жгута"}, {L"refdes_1", L"W1", L"БЦО Жгута"},
                          {L"name", L"Жгут питания", L"Наименование жгута"}, {L"number", L"ABC.1", L"Обозначение жгута"}});
            qxhost::PartBuilder socket(harness.document(), {0, 0});
            socket.designate(L"W1", L"XS1");
            ASSERT_TRUE(SaveParamsMaterialsPart(harness.part(),
                                                {{.mark = "Трубка", .id = "1", .document = "ГОСТ", .value = "0.3", .count = "2"},
                                                 {.mark = "Лента", .id = "2", .document = "ТУ", .value = "1", .count = "1"}}));
            ASSERT_TRUE(SaveParamsMaterialsPart(socket.part(), {{.mark = "Кольцо", .id = "3"}}));
            list({L"Жгут питания#ABC.1#W1##"});
            ASSERT_EQ(GetParamsMaterialsPart(harness.part()).size(), 2u);
            const RemarkedHarness before(harness.part(), socket.part());
            open();
            edit(rowOf("W1"), "W2");

            point.refusing(world(), [this] { click("pushButton_Ok"); });

            before.expectMaterialsWhole();
            const IPartPtr part = harness.part();
            if (world().messages.empty()) {
                EXPECT_EQ(markingRow(part, "cord_name"), "W2");
                EXPECT_EQ(markingRow(part, "refdes_1"), "W2");
                EXPECT_EQ(markingRow(part, "number"), "ABC.1");
                EXPECT_EQ(markingRow(socket.part(), "refdes_1"), "W2");
                EXPECT_EQ(stored(), std::vector<QString>({"Жгут питания#ABC.1#W2##"}));
                EXPECT_FALSE(dialog->isVisible());
            } else {
                ++refused;
                ASSERT_EQ(world().messages.size(), 1u);
                const QString message = QString::fromStdWString(world().messages[0].text);
                const bool changed = before.expectTold(message, told, cabinet);
                EXPECT_TRUE(how != Refusing::One || (!changed && message == told));
                EXPECT_EQ(stored(), std::vector<QString>({"Жгут питания#ABC.1#W1##"}));
                EXPECT_TRUE(dialog->isVisible());
                EXPECT_EQ(column(2), QStringList({"W2"}));
            }
            dialog.reset();
        });
        // Every row of the re-marking was a refusal point.
        EXPECT_GT(refused, 5);
    }
}

// A block renamed by OK while the host refuses its rows, alone or from one on: the block and its
// connector keep every row they had, and the message names the block as one.
TEST_F(DesignationsAcceptTest, ABlocksRenameTheHostRefusesKeepsItsRowsAndNamesTheBlock)
{
    int made = 0;
    for (const Refusing how : {Refusing::One, Refusing::KindFrom, Refusing::EverythingFrom}) {
        const int refused = EveryRefusal(how, qxhost::Write::AddRow, [&](RefusalPoint& point) {
            top = std::make_unique<qxhost::PartBuilder>(scene().assembly(QString("fan%1.qxa").arg(++made)));
            const qxhost::PartBuilder fan = block("m1.qxa", L"Вентилятор", L"M1", L"X1");
            const qxhost::PartBuilder socket(fan.document(), {0, 0});
            list({L"Вентилятор#M.1#M1##"});
            const QStringList rows = TableRowsOf(fan.part(), 0);
            const QStringList socketRows = TableRowsOf(socket.part(), 0);
            open();
            edit(rowOf("M1"), "M2");
            if (!point.refusing(world(), [this] { click("pushButton_Ok"); })) {
                EXPECT_EQ(markingRow(fan.part(), "refdes_1"), "M2");
                EXPECT_EQ(markingRow(socket.part(), "refdes_1"), "M2");
                dialog.reset();
                return;
            }
            ASSERT_EQ(world().messages.size(), 1u);
            const QString message = QString::fromStdWString(world().messages[0].text);
            EXPECT_EQ(message.section('\n', 0, 0), "Не удалось изменить БЦО блока M1.");
            EXPECT_FALSE(markingRow(fan.part(), "refdes_1").isEmpty());
            EXPECT_FALSE(markingRow(socket.part(), "refdes_1").isEmpty());
            const bool changed = TableRowsOf(fan.part(), 0) != rows || TableRowsOf(socket.part(), 0) != socketRows;
            EXPECT_EQ(message.contains("Не удалось отменить изменения"), changed) << message.toStdString();
            EXPECT_TRUE(!changed || how != Refusing::One);
            dialog.reset();
        });
        EXPECT_GT(refused, 0);
    }
}

TEST_F(DesignationsAcceptTest, OkSavesTheTreeInItsOrderAndUnmarksDeletedRows)
{
    auto a1 = block("a1.qxa", L"Блок 1", L"A1", L"X1");
    auto a2 = block("a2.qxa", L"Блок 2", L"A2", L"X1");
    list({L"Блок 2#M.2#A2#######", L"Блок 1#M.1#A1##", L"Реле#M.3#K1####"});
    open();
    // The user deletes A2's row (the delete action's effect on the tree) and sorts the rest.
    delete rowOf("A2");
    edit(rowOf("A1"), "A3");
    click("pushButton_SortByBCO");
    EXPECT_EQ(column(2), QStringList({"A3", "K1"}));
    click("pushButton_Ok");

    EXPECT_EQ(stored(), std::vector<QString>({"Блок 1#M.1#A3##", "Реле#M.3#K1####"}));
    EXPECT_EQ(markingRow(a1.part(), "refdes_1"), "A3");
    ASSERT_EQ(FindParts(a1.part(), "A3", "", true).size(), 1u);
    EXPECT_TRUE(markingRow(a2.part(), "refdes_1").isEmpty());
    EXPECT_FALSE(flStartNoModalDlg);
    EXPECT_TRUE(world().interfaceSwitchLog.back());
}

// OK over a deleted row, with the host refusing a table's deletion, each in turn: both blocks keep
// their tables, the list stays, the dialog stays open without the row, and the user is told once;
// the OK the host takes whole then unmarks.
TEST_F(DesignationsAcceptTest, AnOkWhoseUnmarkingTheHostRefusesKeepsEveryBlockAndTheDialog)
{
    auto a1 = block("a1.qxa", L"Блок 1", L"A1", L"X1");
    auto a2 = block("a2.qxa", L"Блок 2", L"A2", L"X1");
    const std::vector<QString> listed{"Блок 1#M.1#A1##", "Блок 2#M.2#A2##"};
    list({L"Блок 1#M.1#A1##", L"Блок 2#M.2#A2##"});
    const auto tables = [&] {
        return TableRowsOf(a1.part(), 0) + TableRowsOf(a1.part()->GetParts()->GetItem(0), 0) + TableRowsOf(a2.part(), 0) +
               TableRowsOf(a2.part()->GetParts()->GetItem(0), 0);
    };
    const QStringList before = tables();
    open();
    delete rowOf("A2");
    EveryRefusal(Refusing::One, qxhost::Write::DeleteTable, [&](RefusalPoint& point) {
        if (!point.refusing(world(), [this] { click("pushButton_Ok"); })) {
            ASSERT_GT(point.n, 1);
            return;
        }
        ASSERT_EQ(world().messages.size(), 1u);
        EXPECT_EQ(QString::fromStdWString(world().messages[0].text), "Не удалось записать изменения в документ cabinet.qxa.");
        EXPECT_EQ(tables(), before);
        EXPECT_EQ(stored(), listed);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(column(2), QStringList({"A1"}));
    });
    EXPECT_TRUE(world().messages.empty());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(stored(), std::vector<QString>({"Блок 1#M.1#A1##"}));
    EXPECT_EQ(markingRow(a1.part(), "refdes_1"), "A1");
    EXPECT_TRUE(markingRow(a2.part(), "refdes_1").isEmpty());
    EXPECT_TRUE(FindParts(a2.part(), "A2", "", true).empty());
}

TEST_F(DesignationsAcceptTest, AListTheHostRefusesAtOkIsToldAsTheElementList)
{
    auto a1 = block("a1.qxa", L"Блок 1", L"A1", L"X1");
    list({L"Блок 1#M.1#A1##"});
    EXPECT_EQ(renameA1WithTheListRefused(), "Не удалось сохранить перечень элементов документа cabinet.qxa.");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(stored(), std::vector<QString>({"Блок 1#M.1#A1##"}));
    EXPECT_EQ(markingRow(a1.part(), "refdes_1"), "A1");
}

// A listed harness whose records run through a connector it lacks (an import the host refused
// part-way left it out): an OK the host refuses names that connector again, and a harness holding
// all its records' connectors is not named.
TEST_F(DesignationsAcceptTest, AnOkTheHostRefusesNamesTheConnectorsAListedHarnessLacks)
{
    for (const auto& held : {std::pair{std::wstring(L"W7"), std::wstring(L"XS6")}, std::pair{std::wstring(L"W8"), std::wstring(L"XS5")}}) {
        const std::wstring name = held.first, connector = held.second;
        const QString file = scene().file(QString::fromStdWString(name) + ".qxa", L"Жгут " + name, [&](qxhost::PartBuilder& w) {
            w.harness(name);
            w.child(L"Разъём " + connector).designate(connector);
        });
        qxhost::PartBuilder harness = top->insert(file);
        harness.rows({{L"cord_name", name, L"БЦО Жгута"}, {L"refdes", name, L"БЦО Жгута"}, {L"refdes_1", name, L"БЦО Жгута"}});
        std::vector<int> inner = harness.path();
        inner.push_back(0);
        qxhost::PartBuilder(harness.document(), inner).designate(name, connector);
    }
    block("a1.qxa", L"Блок 1", L"A1", L"X1");
    list({L"Блок 1#M.1#A1##", L"Жгут#W.7#W7##", L"Жгут#W.8#W8##"});
    qxhost::Scene::storage(top->document(), ConnectionTableStorage(),
                           {L"A1*X1:1#W7*XS5:1#A1*X1:2#W7*XS6:1####1####", L"A1*X1:3#W8*XS5:1#A1*X1:4#W8*XS5:2####2####"});
    EXPECT_EQ(renameA1WithTheListRefused(), "Не удалось сохранить перечень элементов документа cabinet.qxa.\nВ жгуте W7 нет компонентов: XS5");
}

TEST_F(DesignationsAcceptTest, AnEmptyTreeSavesAnEmptyListAndUnmarksEveryBlock)
{
    auto a1 = top->block(L"Блок 1", L"A1");
    list({L"Блок 1#M.1#A1##"});
    open();
    delete rowOf("A1");
    click("pushButton_Ok");
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(markingRow(a1.part(), "refdes_1").isEmpty());
}

// OK with leaders, the host refusing each leader in turn: the list and the marking are stored, the
// refused leader is told once, and the dialog closes; the leader taken whole is placed.
TEST_F(DesignationsAcceptTest, ALeaderTheHostRefusesAtOkIsToldOnce)
{
    EveryRefusal(Refusing::One, qxhost::Write::CreateObject, [&](RefusalPoint& point) {
        top = std::make_unique<qxhost::PartBuilder>(scene().assembly(QString("cabinet%1.qxa").arg(point.n)));
        auto a1 = block("a1.qxa", L"Блок 1", L"A1", L"X1");
        list({L"Блок 1#M.1#A1##"});
        open();
        dialog->findChild<QCheckBox*>("checkBox_isCreateFootnotesBCO")->setChecked(true);
        edit(rowOf("A1"), "A5");
        const bool refused = point.refusing(world(), [this] { click("pushButton_Ok"); });
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(stored(), std::vector<QString>({"Блок 1#M.1#A5##"}));
        EXPECT_EQ(markingRow(a1.part(), "refdes_1"), "A5");
        dialog.reset();
        if (!refused) {
            ASSERT_GT(point.n, 2);
            EXPECT_TRUE(world().messages.empty());
            EXPECT_EQ(leaderCount(), 2);
            return;
        }
        ASSERT_EQ(world().messages.size(), 1u);
        EXPECT_EQ(QString::fromStdWString(world().messages[0].text),
                  QString("Не удалось записать изменения в документ cabinet%1.qxa.").arg(point.n));
        EXPECT_EQ(leaderCount(), 1);
    });
}

TEST_F(DesignationsAcceptTest, CancelUnmarksOnlyWhatWasAddedSinceOpening)
{
    auto a1 = block("a1.qxa", L"Блок 1", L"A1", L"X1");
    auto b1 = block("b1.qxa", L"Блок 2", L"B1", L"X1");
    list({L"Блок 1#M.1#A1##"});
    open();
    EXPECT_TRUE(AddPosLeaderBlock(a1.part()));
    const int leaders = leaderCount();
    ASSERT_GT(leaders, 0);
    // B1 reaches the list while the dialog is open; then the tree is sorted and A1 edited.
    EXPECT_TRUE(SaveStoragesData(IQuorixDocument3DPtr(), L"Перечень_элементов",
                     std::vector<QString>{"Блок 1#M.1#A1##", "Блок 2#M.2#B1##"}));
    tree()->clear();
    dialog->fillInitConnectTable();
    click("pushButton_SortByBCO");
    edit(rowOf("A1"), "A9");
    click("pushButton_Cancel");

    EXPECT_EQ(markingRow(a1.part(), "refdes_1"), "A1");
    EXPECT_EQ(FindParts(a1.part(), "A1", "", true).size(), 1u);
    EXPECT_EQ(leaderCount(), leaders);
    // B1 came into the list from outside, not through an action of this opening: Cancel leaves it.
    EXPECT_EQ(markingRow(b1.part(), "refdes_1"), "B1");
    EXPECT_FALSE(flStartNoModalDlg);
}

TEST_F(DesignationsAcceptTest, UpdateMovesSelectedBlocksAndKeepsThemSelected)
{
    auto a1 = block("a1.qxa", L"Блок 1", L"A1", L"X1");
    auto a2 = block("a2.qxa", L"Блок 2", L"A2", L"X1");
    list({L"Блок 1#M.1#A1#ref A1#", L"Блок 2#M.2#A2##", L"Прочее#A1#K1##"});
    open();
    edit(rowOf("A1"), "A5");
    edit(rowOf("A2"), "A6");

    // One selected row without a designation: nothing at all happens.
    rowOf("K1")->setText(2, "");
    tree()->clearSelection();
    rowOf("A5")->setSelected(true);
    row(2)->setSelected(true);
    dialog->findChild<QAction*>("action_UpdateContentBlock")->trigger();
    EXPECT_EQ(markingRow(a1.part(), "refdes_1"), "A1");
    row(2)->setText(2, "K1");

    tree()->clearSelection();
    rowOf("A5")->setSelected(true);
    rowOf("A6")->setSelected(true);
    dialog->findChild<QAction*>("action_UpdateContentBlock")->trigger();

    EXPECT_EQ(markingRow(a1.part(), "refdes_1"), "A5");
    EXPECT_EQ(FindParts(a1.part(), "A5", "", true).size(), 1u);
    EXPECT_EQ(markingRow(a2.part(), "refdes_1"), "A6");
    // The old designation is replaced throughout its row, and only in its row.
    EXPECT_EQ(stored(), std::vector<QString>({"Блок 1#M.1#A5#ref A5#", "Блок 2#M.2#A6##", "Прочее#A1#K1##"}));
    EXPECT_EQ(column(2), QStringList({"A5", "A6", "K1"}));
    EXPECT_EQ(selectedDesignations(), QStringList({"A5", "A6"}));
    EXPECT_TRUE(rowOf("A5")->isExpanded());
    EXPECT_EQ(rowOf("A5")->childCount(), 1);
}

// "Обновить" with the host refusing its first row: told once, the harness keeps its tables and its
// rows theirs; the next "Обновить" moves it.
TEST_F(DesignationsAcceptTest, AnUpdateTheHostRefusesIsToldAndMovesNothing)
{
    auto harness = top->harnessPart(L"Жгут питания", L"W1");
    ASSERT_TRUE(SaveParamsMaterialsPart(harness.part(), {{.mark = "Трубка", .id = "1"}, {.mark = "Лента", .id = "2"}}));
    list({L"Жгут питания#ABC.1#W1##"});
    const QStringList tables = TableRowsOf(harness.part(), 0);
    open();
    edit(rowOf("W1"), "W2");
    tree()->clearSelection();
    rowOf("W2")->setSelected(true);
    world().messages.clear();
    world().writes().refuseNth(1, qxhost::Write::AddRow);
    dialog->findChild<QAction*>("action_UpdateContentBlock")->trigger();
    world().writes().disarm();
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(world().messages[0].text, L"Не удалось сохранить материалы жгута W1.");
    EXPECT_EQ(TableRowsOf(harness.part(), 0), tables);
    EXPECT_EQ(stored(), std::vector<QString>({"Жгут питания#ABC.1#W1##"}));

    rowOf("W2")->setSelected(true);
    dialog->findChild<QAction*>("action_UpdateContentBlock")->trigger();
    EXPECT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(markingRow(harness.part(), "cord_name"), "W2");
    EXPECT_EQ(GetParamsMaterialsPart(harness.part()).size(), 2u);
    EXPECT_EQ(stored(), std::vector<QString>({"Жгут питания#ABC.1#W2##"}));
}

// A block renamed by OK or by "Обновить" takes its contacts with their chains to its new designation;
// with each storage the host refuses in turn, the block, its contacts, the list and the dialog stay
// as they were, told once by what was not stored; the storage taken whole moves them.
TEST_F(DesignationsAcceptTest, ABlockRenamedTakesItsContactsAndARefusedStoragePutsAllBack)
{
    const struct {
        const char* road;
        std::function<void()> act;
    } roads[] = {
        {"OK", [this] { click("pushButton_Ok"); }},
        {"Обновить",
         [this] {
             tree()->clearSelection();
             rowOf("A5")->setSelected(true);
             dialog->findChild<QAction*>("action_UpdateContentBlock")->trigger();
         }},
    };
    const auto contacts = [](const QString& designation) {
        return std::vector<QString>{designation + "#1#1#+24В##", designation + "#2#2#Корпус##", designation + "#3#3###"};
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        EveryRefusal(Refusing::One, qxhost::Write::AddStorage, [&](RefusalPoint& point) {
            const QString file = QString("cabinet_%1_%2.qxa").arg(road.road).arg(point.n);
            top = std::make_unique<qxhost::PartBuilder>(scene().assembly(file));
            auto a1 = block("a1.qxa", L"Блок 1", L"A1", L"X1");
            list({L"Блок 1#M.1#A1##"});
            std::vector<std::wstring> rows;
            for (const QString& row : contacts("A1"))
                rows.push_back(row.toStdWString());
            qxhost::Scene::storage(top->document(), L"ContactA1", rows);
            open();
            edit(rowOf("A1"), "A5");

            if (!point.refusing(world(), road.act)) {
                ASSERT_GT(point.n, 1);
                EXPECT_TRUE(world().messages.empty());
                EXPECT_EQ(markingRow(a1.part(), "refdes_1"), "A5");
                EXPECT_EQ(storedContacts("A5"), contacts("A5"));
                EXPECT_TRUE(storedContacts("A1").empty());
                EXPECT_EQ(stored(), std::vector<QString>({"Блок 1#M.1#A5##"}));
                dialog.reset();
                return;
            }
            ASSERT_EQ(world().messages.size(), 1u);
            const QString told = QString::fromStdWString(world().messages[0].text);
            EXPECT_TRUE(told == "Не удалось сохранить контакты документа " + file + "." ||
                        told == "Не удалось сохранить перечень элементов документа " + file + ".")
                << told.toStdString();
            EXPECT_EQ(stored(), std::vector<QString>({"Блок 1#M.1#A1##"}));
            // The contacts stand under the designation the block carries, whatever was refused.
            const QString carried = markingRow(a1.part(), "refdes_1");
            EXPECT_EQ(storedContacts(carried), contacts(carried));
            EXPECT_TRUE(storedContacts(carried == "A1" ? "A5" : "A1").empty());
            // Only "Обновить" keeps a move whose list the host refuses: the list waits for OK.
            if (told.contains("контакты") || road.road == std::string("OK")) {
                EXPECT_EQ(carried, "A1");
            }
            if (road.road == std::string("OK")) {
                EXPECT_TRUE(dialog->isVisible());
            }
            dialog.reset();
        });
    }
}

// Two blocks that swap designations at OK, each with contacts of its own: each block's contacts follow
// it, none lost; with each storage the host refuses in turn, both blocks and all their contacts stay
// as they were.
TEST_F(DesignationsAcceptTest, SwappedBlocksTakeEachTheirOwnContacts)
{
    const auto contacts = blockContacts;
    EveryRefusal(Refusing::One, qxhost::Write::AddStorage, [&](RefusalPoint& point) {
        const auto [a1, a2] = swappedBlocks(QString("cabinet%1.qxa").arg(point.n));

        if (!point.refusing(world(), [this] { click("pushButton_Ok"); })) {
            ASSERT_GT(point.n, 2);
            EXPECT_EQ(markingRow(a1.part(), "refdes_1"), "A2");
            EXPECT_EQ(storedContacts("A2"), contacts("A2", "+24В"));
            EXPECT_EQ(storedContacts("A1"), contacts("A1", "Корпус"));
            dialog.reset();
            return;
        }
        EXPECT_EQ(markingRow(a1.part(), "refdes_1"), "A1");
        EXPECT_EQ(markingRow(a2.part(), "refdes_1"), "A2");
        EXPECT_EQ(storedContacts("A1"), contacts("A1", "+24В"));
        EXPECT_EQ(storedContacts("A2"), contacts("A2", "Корпус"));
        EXPECT_EQ(world().messages.size(), 1u);
        dialog.reset();
    });
}

// Two blocks swap designations at OK, each with contacts and chains of its own, with the host refusing
// every storage from the n-th on, and then every write of any kind from the n-th on, for every n up to
// past the OK's last write: each block keeps its designation, its connector's and its contacts with
// their chains, or the one message names, in the assembly, each of them that stayed changed. With the
// storages alone refused, no block ever keeps the other's designation.
TEST_F(DesignationsAcceptTest, SwappedBlocksWithAHostThatKeepsRefusingKeepTheirOwnOrAreNamed)
{
    const auto contacts = blockContacts;
    const struct {
        const char* road;
        std::optional<qxhost::Write> kind;
    } roads[] = {{"storages", qxhost::Write::AddStorage}, {"every", std::nullopt}};
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        int told = 0;
        EveryRefusal(Refusing::KindFrom, road.kind, [&](RefusalPoint& point) {
            const QString file = QString("cabinet_%1_%2.qxa").arg(road.road).arg(point.n);
            const auto [a1, a2] = swappedBlocks(file);
            const std::vector<QString> listed = stored();
            const auto connector = [](const qxhost::PartBuilder& b) { return b.part()->GetParts()->GetItem(0); };
            const QStringList tables[] = {TableRowsOf(a1.part(), 0), TableRowsOf(connector(a1), 0), TableRowsOf(a2.part(), 0),
                                          TableRowsOf(connector(a2), 0)};

            if (!point.refusing(world(), [this] { click("pushButton_Ok"); })) {
                // Past the OK's last write: swapped whole, each with its own contacts.
                ASSERT_GT(point.n, 3);
                EXPECT_TRUE(world().messages.empty());
                EXPECT_EQ(markingRow(a1.part(), "refdes_1"), "A2");
                EXPECT_EQ(markingRow(connector(a1), "refdes_1"), "A2");
                EXPECT_EQ(markingRow(a2.part(), "refdes_1"), "A1");
                EXPECT_EQ(storedContacts("A2"), contacts("A2", "+24В"));
                EXPECT_EQ(storedContacts("A1"), contacts("A1", "Корпус"));
                EXPECT_FALSE(dialog->isVisible());
                dialog.reset();
                return;
            }
            ASSERT_EQ(world().messages.size(), 1u);
            const QString message = QString::fromStdWString(world().messages[0].text);
            // Each thing left otherwise than it was is named in the assembly's line of what stayed.
            const QString stayed = "Не удалось отменить изменения в документе " + file + ":";
            const QString line = message.section('\n', 1).split('\n').filter(stayed).value(0);
            const auto named = [&](const QString& what) { return line.contains(what); };
            const struct {
                const char* what;
                bool kept;
            } things[] = {
                {"атрибуты «Блок 1»", TableRowsOf(a1.part(), 0) == tables[0]},
                {"атрибуты «Блок 1/Разъём X1»", TableRowsOf(connector(a1), 0) == tables[1]},
                {"атрибуты «Блок 2»", TableRowsOf(a2.part(), 0) == tables[2]},
                {"атрибуты «Блок 2/Разъём X1»", TableRowsOf(connector(a2), 0) == tables[3]},
                {"контакты A1", storedContacts("A1") == contacts("A1", "+24В")},
                {"контакты A2", storedContacts("A2") == contacts("A2", "Корпус")},
                {"перечень элементов", stored() == listed},
            };
            for (const auto& thing : things)
                EXPECT_EQ(named(thing.what), !thing.kept) << thing.what << "\n" << message.toStdString();
            if (road.kind) {
                EXPECT_EQ(markingRow(a1.part(), "refdes_1"), "A1");
                EXPECT_EQ(markingRow(a2.part(), "refdes_1"), "A2");
            }
            told += line.isEmpty() ? 0 : 1;
            EXPECT_TRUE(dialog->isVisible());
            dialog.reset();
        });
        // The host that keeps refusing did leave something changed at some points.
        EXPECT_GT(told, 0) << road.road;
    }
}

TEST_F(DesignationsAcceptTest, ReapplyingAHarnessDesignationKeepsItsMaterials)
{
    auto harness = top->harnessPart(L"Жгут", L"W1");
    harness.rows({{L"number", L"ABC.1", L"Обозначение жгута"}});
    EXPECT_TRUE(SaveParamsMaterialsPart(harness.part(), {{.mark = "Трубка", .id = "1"}}));
    EXPECT_TRUE(UpdateContentBlock(ActiveDocument3D(), "W1", "W1"));
    EXPECT_EQ(GetParamsMaterialsPart(harness.part()).size(), 1u);
    EXPECT_EQ(markingRow(harness.part(), "cord_name"), "W1");
    EXPECT_EQ(markingRow(harness.part(), "number"), "ABC.1");
    // An unknown or empty designation changes nothing.
    EXPECT_TRUE(UpdateContentBlock(ActiveDocument3D(), "", "W9"));
    EXPECT_TRUE(UpdateContentBlock(ActiveDocument3D(), "Z1", "W9"));
    EXPECT_EQ(markingRow(harness.part(), "cord_name"), "W1");
}

} // namespace
