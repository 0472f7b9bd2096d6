// The composition dialog on real widgets: the tree and the table that follows it, captions, the
// apply-to targets, edits kept across clicks, saving on OK and the window's conduct during a pick.
#include "frame/MaterialTables.h"
#include "frame/MultiSelectComboBox.h"
#include "frame/globals.h"
#include "host/agent.h"
#include "materials/DlgCompositionWisp.h"
#include "support/libraryfixture.h"
#include "support/qtprinters.h"
#include "support/refusals.h"
#include "support/tablerows.h"
#include "support/tableview.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <utility>

using namespace qxapi;
using qxhost::PartBuilder;

namespace {

MaterialRecord compositionMaterial(const QString& name, const QString& value, const QString& count, const QString& section = "Материалы")
{
    return {.mark = "М-1", .id = "4", .document = "ГОСТ 2", .value = value, .count = count, .unit = "м", .unitMass = "0.1",
            .number = "Обозн", .name = name, .section = section, .adapter = "1"};
}

class CompositionDialogTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        top = std::make_unique<PartBuilder>(scene().assembly("cabinet.qxa"));
    }
    void TearDown() override
    {
        delete dialog;
        loomPart = {};
        activeDocumentForDialog = {};
        top.reset();
        LibraryTest::TearDown();
    }
    // The harness X1 "Loom" with its connectors XS1 "Socket" and XS2 "Plug", and a second harness.
    void buildLoom(bool secondHarness = true)
    {
        PartBuilder loom = top->harnessPart(L"Loom", L"X1");
        loom.child(L"Plug").designate(L"X1", L"XS2");
        PartBuilder socket = loom.child(L"Socket");
        socket.designate(L"X1", L"XS1");
        EXPECT_TRUE(SaveParamsMaterialsPart(loom.part(), {compositionMaterial("Трубка", "2.5", "4"), compositionMaterial("Бирка", "1", "1", "Сборочные единицы")}));
        EXPECT_TRUE(SaveParamsMaterialsPart(socket.part(), {compositionMaterial("Кольцо", "2.5", "4")}));
        loomPart = loom.part();
        if (secondHarness)
            top->harnessPart(L"Second", L"X2");
    }
    void open()
    {
        dialog = new DlgCompositionWisp();
        dialog->funcInitUI();
        dialog->show();
    }
    QTreeWidget* tree() const { return dialog->findChild<QTreeWidget*>("treeWidget"); }
    QTableWidget* table() const { return dialog->findChild<QTableWidget*>("tableWidget"); }
    QString caption() const { return dialog->findChild<QLineEdit*>("lineEdit_labelTable")->text(); }
    QStringList applyTargets() const
    {
        auto* combo = dialog->findChild<MultiSelectComboBox*>("comboBox_ApplyTo");
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }
    void click(const QString& designation)
    {
        ASSERT_TRUE(qxhost::Step::qtClickRow("treeWidget", 1, designation).fn(dialog)) << designation.toStdString();
    }
    QString section(int row) const { return qobject_cast<QComboBox*>(CellWidget(table(), row, 8))->currentText(); }

    std::unique_ptr<PartBuilder> top;
    IPartPtr loomPart;
    DlgCompositionWisp* dialog = nullptr;
};

} // namespace

TEST_F(CompositionDialogTest, OpensOnTheFirstHarnessWithItsMaterialsInTheTable)
{
    buildLoom();
    open();
    ASSERT_EQ(tree()->topLevelItemCount(), 2);
    QTreeWidgetItem* first = tree()->topLevelItem(0);
    EXPECT_EQ(tree()->currentItem(), first);
    EXPECT_TRUE(first->isExpanded());
    EXPECT_EQ(first->text(0), "Loom");
    EXPECT_EQ(first->child(0)->text(1), "XS1");
    EXPECT_EQ(first->child(1)->text(1), "XS2");
    EXPECT_EQ(dialog->windowTitle(), "Состав жгута");

    ASSERT_EQ(RowCount(table()), 2);
    EXPECT_EQ(HeaderText(table(), 2), "Значение/ед.");
    EXPECT_EQ(CellText(table(), 0, 7), "Трубка");
    EXPECT_EQ(CellText(table(), 0, 2), "10");
    EXPECT_EQ(CellText(table(), 0, 3), "1");
    EXPECT_EQ(section(0), "Материалы");
    // A section the combo does not offer shows its first entry.
    EXPECT_EQ(section(1), "Детали");
    const QList<int> readOnly{0, 1, 6, 7};
    for (int column = 0; column < 8; ++column)
        EXPECT_EQ(CellEditable(table(), 0, column), !readOnly.contains(column)) << column;
    // Another harness to copy to: all three editing buttons are on.
    for (const char* button : {"pushButton_Add", "pushButton_Del", "pushButton_ApplyTo"})
        EXPECT_TRUE(dialog->findChild<QPushButton*>(button)->isEnabled()) << button;
}

TEST_F(CompositionDialogTest, AHarnessWithoutConnectorsOrAnEmptyAssemblyOpensQuietly)
{
    open();
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
    EXPECT_EQ(tree()->currentItem(), nullptr);
    EXPECT_EQ(RowCount(table()), 0);
    delete dialog;
    dialog = nullptr;

    top->harnessPart(L"Single", L"W9");
    open();
    ASSERT_EQ(tree()->topLevelItemCount(), 1);
    EXPECT_FALSE(tree()->topLevelItem(0)->isExpanded());
    EXPECT_EQ(tree()->currentItem(), tree()->topLevelItem(0));
    EXPECT_EQ(caption(), "Материалы к Single (W9)");
    EXPECT_EQ(RowCount(table()), 0);
    EXPECT_EQ(table()->columnCount(), 9);
    EXPECT_TRUE(applyTargets().isEmpty());
    EXPECT_FALSE(dialog->findChild<QPushButton*>("pushButton_ApplyTo")->isEnabled());
}

TEST_F(CompositionDialogTest, CaptionsAndApplyToTargetsFollowTheClickedItem)
{
    buildLoom();
    open();
    EXPECT_EQ(caption(), "Материалы к Loom (X1)");
    EXPECT_EQ(applyTargets(), QStringList{"X2 (Second)"});

    click("XS1");
    EXPECT_EQ(caption(), "Материалы к Socket (XS1) жгута \"Loom (X1)\"");
    EXPECT_EQ(applyTargets(), QStringList{"XS2 (Plug)"});
    ASSERT_EQ(RowCount(table()), 1);
    EXPECT_EQ(CellText(table(), 0, 2), "2.5");
    EXPECT_EQ(CellText(table(), 0, 3), "4");
    EXPECT_TRUE(dialog->findChild<QPushButton*>("pushButton_ApplyTo")->isEnabled());

    click("X2");
    EXPECT_EQ(applyTargets(), QStringList{"X1 (Loom)"});
    EXPECT_EQ(RowCount(table()), 0);
}

TEST_F(CompositionDialogTest, EditsSurviveClicksAndAnEmptiedSelection)
{
    buildLoom();
    open();
    SetCellText(table(), 0, 3, "3");
    click("X1");
    EXPECT_EQ(CellText(table(), 0, 3), "3");
    click("XS1");
    click("X1");
    EXPECT_EQ(CellText(table(), 0, 3), "3");

    tree()->clearSelection();
    EXPECT_EQ(RowCount(table()), 0);
    EXPECT_EQ(HeaderText(table(), 8), "Раздел СП");
    EXPECT_TRUE(dialog->findChild<QGroupBox*>("groupBox_table")->title().isEmpty());
    click("X1");
    ASSERT_EQ(RowCount(table()), 2);
    EXPECT_EQ(CellText(table(), 0, 3), "3");
}

TEST_F(CompositionDialogTest, OkSavesTheEditsAndCancelLeavesTheModelAlone)
{
    buildLoom();
    const std::vector<MaterialRecord> before = GetParamsMaterialsPart(loomPart);
    open();
    SetCellText(table(), 0, 3, "3");
    ASSERT_TRUE(qxhost::Step::qtClick("pushButton_Cancel").fn(dialog));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(GetParamsMaterialsPart(loomPart), before);
    delete dialog;

    open();
    SetCellText(table(), 0, 3, "3");
    ASSERT_TRUE(qxhost::Step::qtClick("pushButton_Ok").fn(dialog));
    EXPECT_FALSE(dialog->isVisible());
    const std::vector<MaterialRecord> after = GetParamsMaterialsPart(loomPart);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ((QStringList{after[0].value, after[0].count}), (QStringList{"10", "3"}));
    // The section the combo could not show is saved as the one it showed.
    EXPECT_EQ(after[1].section, "Детали");
    EXPECT_EQ(after[1].adapter, "0");
}

// OK with the harness's second new table refused, and with it every row deletion: the undo deletes
// the first new table whole, its rows with it, so the harness holds what it held before and the
// message says nothing stayed changed.
TEST_F(CompositionDialogTest, AnOkTakenBackWholeSaysNothingStayedChanged)
{
    const QString told = "Не удалось сохранить материалы жгута W1.";
    delete dialog;
    dialog = nullptr;
    top = std::make_unique<PartBuilder>(scene().assembly("cabinet1.qxa"));
    PartBuilder loom = top->harnessPart(L"Loom", L"W1");
    ASSERT_TRUE(SaveParamsMaterialsPart(loom.part(), {compositionMaterial("Трубка", "2.5", "4"), compositionMaterial("Бирка", "1", "1")}));
    const QStringList tables = TableRowsOf(loom.part(), 0);
    open();
    world().messages.clear();
    const std::uint64_t deletions = world().writes().count(qxhost::Write::DeleteRow);
    world().writes().refuseNth(2, qxhost::Write::CreateAttribute);
    world().writes().refuseEvery(qxhost::Write::DeleteRow);
    ASSERT_TRUE(qxhost::Step::qtClick("pushButton_Ok").fn(dialog));
    world().writes().disarm();
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(QString::fromStdWString(world().messages[0].text), told);
    EXPECT_EQ(TableRowsOf(loom.part(), 0), tables);
    EXPECT_EQ(world().writes().count(qxhost::Write::DeleteRow), deletions);
    EXPECT_TRUE(dialog->isVisible());
}

// The host refusing one write at OK, at each point in turn: the deletion of an old table (OK with
// nothing edited rewrites the tables all the same), or a row of the new ones after an edit: the
// harness and its connector keep every table they had, each material once, the user is told once,
// and the dialog stays open with the edit; an OK the host takes whole then saves it and closes. With
// a host that keeps refusing (every write of the kind from the n-th on), a part whose put-back was
// refused too is named in that one message with its tables, never left with a material twice unsaid.
TEST_F(CompositionDialogTest, AnOkTheHostRefusesInPartKeepsEveryMaterialAndTheDialog)
{
    const QString told = "Не удалось сохранить материалы жгута W1.";
    const struct {
        qxhost::Write kind;
        int points;
        QString edit;
    } cases[] = {
        // Two old tables of the harness and one of its connector.
        {qxhost::Write::DeleteTable, 3, {}},
        {qxhost::Write::AddRow, 40, "3"},
    };
    int made = 0;
    int named = 0;
    for (const bool persistent : {false, true})
    for (const auto& c : cases)
        EveryRefusal(persistent ? Refusing::KindFrom : Refusing::One, c.kind, [&](RefusalPoint& point) {
            delete dialog;
            dialog = nullptr;
            top = std::make_unique<PartBuilder>(scene().assembly(QString("cabinet%1.qxa").arg(++made)));
            PartBuilder loom = top->harnessPart(L"Loom", L"W1");
            PartBuilder socket = loom.child(L"Socket");
            socket.designate(L"W1", L"XS1");
            ASSERT_TRUE(SaveParamsMaterialsPart(loom.part(), {compositionMaterial("Трубка", "2.5", "4"), compositionMaterial("Бирка", "1", "1")}));
            ASSERT_TRUE(SaveParamsMaterialsPart(socket.part(), {compositionMaterial("Кольцо", "2.5", "4")}));
            const QStringList tables = TableRowsOf(loom.part(), 0);
            const QStringList socketTables = TableRowsOf(socket.part(), 0);
            open();
            if (!c.edit.isEmpty())
                SetCellText(table(), 0, 3, c.edit);
            const QString shown = CellText(table(), 0, 3);

            point.refusing(world(), [this] { ASSERT_TRUE(qxhost::Step::qtClick("pushButton_Ok").fn(dialog)); });

            ASSERT_EQ(world().messages.size(), 1u);
            const QString message = QString::fromStdWString(world().messages[0].text);
            const QString stayed = QString("Не удалось отменить изменения в документе cabinet%1.qxa:").arg(made);
            EXPECT_EQ(message.section('\n', 0, 0), told);
            for (const auto& [what, kept] : {std::pair{QString("атрибуты «Loom»"), TableRowsOf(loom.part(), 0) == tables},
                                             std::pair{QString("атрибуты «Loom/Socket»"), TableRowsOf(socket.part(), 0) == socketTables}}) {
                const bool namedHere = message.contains(stayed) && message.section(stayed, 1).contains(what);
                EXPECT_EQ(namedHere, !kept) << what.toStdString() << "\n" << message.toStdString();
                EXPECT_TRUE(kept || persistent) << what.toStdString();
                named += namedHere ? 1 : 0;
            }
            if (!persistent) {
                EXPECT_EQ(message, told);
            }
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(CellText(table(), 0, 3), shown);
            loomPart = loom.part();
        }, {.last = c.points});
    // The host that keeps refusing did refuse put-backs at some points.
    EXPECT_GT(named, 0);
    world().messages.clear();
    ASSERT_TRUE(qxhost::Step::qtClick("pushButton_Ok").fn(dialog));
    EXPECT_TRUE(world().messages.empty());
    EXPECT_FALSE(dialog->isVisible());
    const std::vector<MaterialRecord> after = GetParamsMaterialsPart(loomPart);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ((QStringList{after[0].value, after[0].count}), (QStringList{"10", "3"}));
}

