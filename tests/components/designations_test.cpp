// The designations dialog on a stand-in assembly: loading, filters, search and sort, in-place
// editing, navigation, clicks and the context menu.
#include "components/DesignationCarriers.h"
#include "components/ElementFilter.h"
#include "components/ElementRows.h"
#include "designationsfixture.h"
#include "support/qtprinters.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

namespace {

using qxhost::Step;

// ---------------------------------------------------------------- rows of the element list

TEST(DesignationsRows, SplitJoinAndPaddingKeepEveryField)
{
    struct Case {
        QString row;
        int fields;
        int treeFields;
        QString designation;
    } cases[] = {
        {"Блок#ABC.1#A1#model.qxa#MaksId=1$", 5, 5, "A1"},
        {"Блок#ABC.1#A1####", 7, 7, "A1"},
        {"Блок#ABC.1", 2, 3, ""},
        {"", 1, 3, ""},
        {"##", 3, 3, ""},
    };
    for (const Case& c : cases) {
        const QStringList fields = SplitElementRow(c.row);
        EXPECT_EQ(fields.size(), c.fields) << c.row.toStdString();
        EXPECT_EQ(JoinElementRow(fields), c.row);
        EXPECT_EQ(ElementRowForTree(c.row).size(), c.treeFields) << c.row.toStdString();
        EXPECT_EQ(ElementRowDesignation(c.row), c.designation);
        EXPECT_EQ(ElementRowField(fields, 9), QString());
    }
}

TEST(DesignationsRows, TheRowOfADesignationIsTheFirstWhoseFieldTwoIsIt)
{
    // A short row counts by its designation as a padded one; an empty designation names no row.
    const QVector<QString> rows{"a#m", "b#m#K1", "c#m#K1#file.qxa#", "d#m##", "e#k1#K2"};
    EXPECT_EQ(ElementRowOfDesignation(rows, "K1"), 1);
    EXPECT_EQ(ElementRowOfDesignation(rows, "K2"), 4);
    EXPECT_EQ(ElementRowOfDesignation(rows, "k1"), -1);
    EXPECT_EQ(ElementRowOfDesignation(rows, ""), -1);
    EXPECT_EQ(ElementRowOfDesignation({}, "K1"), -1);
}

TEST(DesignationsRows, ExtrasSkipItemsWithoutEqualsAndCutValuesAtTheNextOne)
{
    const auto items = SplitElementExtras("MaksId=7$Block=$noequals$a=b=c$$Вид изделия=Реле$");
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0], qMakePair(QString("MaksId"), QString("7")));
    EXPECT_EQ(items[1], qMakePair(QString("Block"), QString()));
    EXPECT_EQ(items[2], qMakePair(QString("a"), QString("b")));
    EXPECT_EQ(items[3], qMakePair(QString("Вид изделия"), QString("Реле")));
    EXPECT_TRUE(SplitElementExtras("").isEmpty());
}

// ---------------------------------------------------------------- filters, search and sort

TEST(DesignationsFilter, OrdersMatchesFirstAndIdentifiesIdenticalRows)
{
    const QList<QStringList> rows = {
        {"Блок питания", "ABC.1", "A10", "Да"}, // 0
        {"Жгут", "W.1", "W1", "Да(*)"},         // 1
        {"реле", "R.5", "a2", ""},              // 2
        {"Жгут", "W.1", "W1", "Да(*)"},         // 3: same four texts as 1
        {"Клеммник", "", "", ""},               // 4: no designation
        {"БЛОК", "X", "A3", ""},                // 5
    };
    struct Case {
        const char* what;
        int numFilter;
        QString filter;
        bool sort;
        QList<int> order;
        QList<bool> selected;
    } cases[] = {
        {"name filter, any letter case", 1, "Блок", false, {0, 5, 1, 3, 2, 4}, {true, true, false, false, false, false}},
        {"harness filter across the blank", 2, "Т W.", false, {1, 3, 0, 2, 4, 5}, {true, true, false, false, false, false}},
        {"marking filter", 3, "r.", false, {2, 0, 1, 3, 4, 5}, {true, false, false, false, false, false}},
        {"empty search selects nothing", 4, "", false, {0, 1, 3, 2, 4, 5}, {false, false, false, false, false, false}},
        {"search by designation", 4, "a", false, {0, 2, 5, 1, 3, 4}, {true, true, true, false, false, false}},
        {"natural sort, rows without designation last", 5, "БЦО", true, {2, 5, 0, 1, 3, 4},
         {false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        const ElementRowOrder order = OrderElementRows(rows, ElementFilterColumns(c.numFilter), c.filter, c.sort);
        EXPECT_EQ(order.rows, c.order) << c.what;
        EXPECT_EQ(order.selected, c.selected) << c.what;
    }
}

TEST(DesignationsFilter, SortKeepsDuplicatesInTheirFormerOrder)
{
    const QList<QStringList> rows = {{"b", "", "D10", ""}, {"a", "", "d2", ""}, {"c", "", "D10", ""}, {"d", "", "D2", ""}};
    const ElementRowOrder order = OrderElementRows(rows, ElementFilterColumns(5), "БЦО", true);
    // d2 and D2 compare equal: both come before D10; the two D10 keep their order.
    ASSERT_EQ(order.rows.size(), 4);
    EXPECT_EQ(QSet<int>(order.rows.begin(), order.rows.begin() + 2), QSet<int>({1, 3}));
    EXPECT_EQ(order.rows.mid(2), QList<int>({0, 2}));
}

TEST(DesignationsFilter, RowsAreKnownByTheirTextsJoinedAtTheSeparator)
{
    // Texts holding '#' read back as other fields; rows 0 and 2 join to the same key.
    const QList<QStringList> rows = {{"a#b", "c", "", ""}, {"x", "", "", ""}, {"a", "b#c", "", ""}, {"a", "b", "c", ""}};
    const struct {
        QString filter;
        QList<int> order;
        QList<bool> selected;
    } cases[] = {
        {"A", {0, 2, 3, 1}, {true, true, true, false}},
        {"B", {0, 2, 1, 3}, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        const ElementRowOrder order = OrderElementRows(rows, ElementFilterColumns(1), c.filter, false);
        EXPECT_EQ(order.rows, c.order) << c.filter.toStdString();
        EXPECT_EQ(order.selected, c.selected) << c.filter.toStdString();
    }
}

// ---------------------------------------------------------------- loading

// The elements that may carry a designation of the element list: blocks at any depth, harnesses
// and their components (marked as its connectors, or as the harness's own document marks them); a
// block's own connector, a harness's own marking below it and a part the searches pass over are none.
TEST_F(DesignationsTest, TheModelsElementsAreItsBlocksHarnessesAndTheirConnectors)
{
    auto a1 = top->block(L"Блок", L"A1");
    a1.child(L"Разъём 1").designate(L"A1", L"X1");
    auto w1 = top->harnessPart(L"Жгут", L"W1");
    w1.child(L"Вилка").designate(L"W1", L"XS1");
    w1.child(L"Трубка").designate(L"W1");
    w1.child(L"Розетка").designate(L"XS2");
    top->block(L"Скрытый", L"Z1").excluded();
    top->child(L"Рама").child(L"Реле").designate(L"K1");
    const DesignationCarriers model = DesignationCarriers::OfModel(top->part());
    QStringList found;
    for (const char* designation : {"A1", "X1", "W1", "XS1", "XS2", "Z1", "K1"})
        for (const DesignatedElement* element : model.carrying(designation))
            found << ElementText(*element);
    EXPECT_EQ(found, QStringList({"блок A1 «Блок»", "жгут W1 «Жгут»", "соединитель XS1 жгута W1 «Вилка»",
                                    "соединитель XS2 жгута W1 «Розетка»", "блок K1 «Реле»"}));
}

TEST_F(DesignationsTest, LoadingOrdersRowsNaturallyAndMarksWhatTheAssemblyHolds)
{
    top->block(L"Резистор", L"R10");
    auto a1 = top->block(L"Блок", L"A1");
    a1.child(L"Разъём 10").designate(L"A1", L"X10");
    a1.child(L"Разъём 2").designate(L"A1", L"X2");
    a1.child(L"Разъём 1").designate(L"A1", L"X1");
    // A harness that carries A1 as well: the row shows "Да(*)" and keeps its block.
    top->harnessPart(L"Жгут", L"A1");
    list({L"Резистор#R.1#R10#", L"Резистор#R.1#R2#", L"Резистор#R.1#r3#", L"Блок#B.1#A1####"});
    open();

    EXPECT_EQ(column(2), QStringList({"A1", "R2", "r3", "R10"}));
    EXPECT_EQ(column(3), QStringList({"Да(*)", "", "", "Да"}));
    EXPECT_EQ(dialog->loadedRowCount(), 4);
    ASSERT_EQ(dialog->entries().size(), 4u);
    EXPECT_TRUE(dialog->entries()[0].first);
    EXPECT_EQ(dialog->entries()[0].second, "A1");
    EXPECT_FALSE(dialog->entries()[1].first);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(row(i)->data(0, Qt::UserRole).toInt(), i);
    EXPECT_EQ(row(0)->data(1, Qt::UserRole).toStringList().size(), 7);
    EXPECT_EQ(row(0)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);

    QTreeWidgetItem* block = row(0);
    ASSERT_EQ(block->childCount(), 3);
    QStringList connectors;
    QList<int> data;
    for (int i = 0; i < 3; ++i) {
        connectors << block->child(i)->text(2);
        data << block->child(i)->data(0, Qt::UserRole).toInt();
    }
    EXPECT_EQ(connectors, QStringList({"X1", "X2", "X10"}));
    EXPECT_EQ(data, QList<int>({2, 1, 0}));
    EXPECT_EQ(block->child(0)->text(0), "Разъём 1");
    EXPECT_EQ(block->child(0)->text(3), "Да");

    // The filter lists: harness names stay out of the names; harness entries are name, blank, marking.
    auto* names = dialog->findChild<QComboBox*>("comboBox_Names");
    auto* wisp = dialog->findChild<QComboBox*>("comboBox_Wisp");
    auto* markings = dialog->findChild<QComboBox*>("comboBox_Designations");
    EXPECT_EQ(names->itemText(0), " Все блоки");
    EXPECT_EQ(wisp->count(), 2);
    EXPECT_EQ(wisp->itemText(1), "Блок B.1");
    EXPECT_EQ(markings->count(), 5);
    EXPECT_FALSE(names->isEnabled());
    EXPECT_EQ(activeDocumentForDialog.get() != nullptr, true);
}

TEST_F(DesignationsTest, AReloadKeepsTheListAsItWasAtOpening)
{
    list({L"Блок#B.1#A1#", L"Блок#B.1#A2#"});
    open();
    const QVector<QString> first = dialog->openingElementList();
    EXPECT_TRUE(SaveStoragesData(qxapi::IQuorixDocument3DPtr(), L"Перечень_элементов", std::vector<QString>{"Блок#B.1#A3#"}));
    dialog->fillInitConnectTable();
    EXPECT_EQ(dialog->openingElementList(), first);
    EXPECT_EQ(tableElements, QVector<QString>({"Блок#B.1#A3#"}));
    // The loader adds rows; its callers clear the tree first.
    EXPECT_EQ(tree()->topLevelItemCount(), 3);
    EXPECT_EQ(dialog->entries().size(), 1u);
}

TEST_F(DesignationsTest, ShortRowsAndEmptyValuesLoadWithoutWritingAnything)
{
    top->block(L"Блок", L"A1");
    list({L"Одно поле", L"", L"Блок#B.1", L"Блок#B.1#A1", L"##"});
    const std::vector<QString> before = stored();
    open();
    EXPECT_EQ(tree()->topLevelItemCount(), 4);
    EXPECT_EQ(dialog->entries().size(), 4u);
    // Empty designations match no part, not the first block of the assembly.
    for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
        if (row(i)->text(2).isEmpty()) {
            EXPECT_FALSE(dialog->entries()[static_cast<std::size_t>(row(i)->data(0, Qt::UserRole).toInt())].first);
        }
    }
    EXPECT_EQ(rowOf("A1")->text(3), "Да");
    EXPECT_EQ(stored(), before);
}

// ---------------------------------------------------------------- filters in the dialog

TEST_F(DesignationsTest, FiltersLayerAndUncheckingKeepsTheOrder)
{
    list({L"Блок питания#P.1#A1#", L"Реле#K.1#K1#", L"Блок реле#K.2#A2#", L"Жгут#W.1#W1#"});
    open();
    auto* byName = dialog->findChild<QCheckBox*>("checkBox_isFilterByNames");
    auto* names = dialog->findChild<QComboBox*>("comboBox_Names");
    QTest::mouseClick(byName, Qt::LeftButton);
    EXPECT_TRUE(names->isEnabled());
    EXPECT_EQ(column(2), QStringList({"A1", "A2", "K1", "W1"}));
    EXPECT_EQ(selectedDesignations(), QStringList({"A1", "A2"}));

    // The marking filter moves K-markings up, keeping the order the name filter left among them.
    auto* byMarking = dialog->findChild<QCheckBox*>("checkBox_isFilterByDesignations");
    auto* markings = dialog->findChild<QComboBox*>("comboBox_Designations");
    QTest::mouseClick(byMarking, Qt::LeftButton);
    markings->setCurrentText("K.2");
    EXPECT_EQ(column(2), QStringList({"A2", "A1", "K1", "W1"}));
    markings->setCurrentText("K.1");
    EXPECT_EQ(column(2), QStringList({"K1", "A2", "A1", "W1"}));

    QTest::mouseClick(byName, Qt::LeftButton);
    EXPECT_FALSE(names->isEnabled());
    EXPECT_EQ(column(2), QStringList({"K1", "A2", "A1", "W1"}));
    EXPECT_EQ(selectedDesignations(), QStringList({"K1"}));
}

TEST_F(DesignationsTest, SearchFollowsTypingOnlyAndSortSelectsNothing)
{
    list({L"a#m#D10#", L"b#m#d2#", L"c#m##", L"d#m#D1#"});
    open();
    auto* search = dialog->findChild<QLineEdit*>("lineEdit_SearchBCO");
    search->setText("D10"); // by program: nothing happens
    EXPECT_EQ(column(2), QStringList({"", "D1", "d2", "D10"}));
    search->clear();
    QTest::keyClicks(search, "D1");
    EXPECT_EQ(column(2), QStringList({"D1", "D10", "d2", ""}));
    EXPECT_EQ(selectedDesignations(), QStringList({"D1", "D10"}));
    // An empty search deselects every row and keeps the order.
    search->selectAll();
    QTest::keyClick(search, Qt::Key_Backspace);
    EXPECT_EQ(column(2), QStringList({"D1", "D10", "d2", ""}));
    EXPECT_EQ(selectedDesignations(), QStringList());

    row(0)->setExpanded(true);
    click("pushButton_SortByBCO");
    EXPECT_EQ(column(2), QStringList({"D1", "d2", "D10", ""}));
    EXPECT_TRUE(selectedDesignations().isEmpty());
}

// ---------------------------------------------------------------- editing

TEST_F(DesignationsTest, AClearedCellComesBackWithAWarning)
{
    list({L"a#m#A1#", L"b#m#A2#"});
    open();
    ModalScript modal(world());
    modal.answerMessage();
    edit(rowOf("A1"), "");
    ASSERT_EQ(modal.messages().size(), 1u);
    EXPECT_EQ(modal.messages()[0].title, "Внимание!");
    EXPECT_EQ(modal.messages()[0].text, "Не задано БЦО!");
    EXPECT_EQ(column(2), QStringList({"A1", "A2"}));
}

TEST_F(DesignationsTest, ThreeOtherRowsWithTheTypedDesignationGiveThreeWarnings)
{
    list({L"a#m#D1#", L"b#m#D1#", L"c#m#D1#", L"d#m#D2#", L"e#m#d1#"});
    open();
    ModalScript modal(world());
    modal.answerMessage().answerMessage().answerMessage();
    tree()->clearSelection();
    QTreeWidgetItem* edited = rowOf("D2");
    edit(edited, "D1");
    EXPECT_EQ(modal.messages().size(), 3u);
    EXPECT_EQ(modal.messages().back().text, "Дублирование БЦО!");
    // The three other rows are selected; the edit stays.
    int selected = 0;
    for (int i = 0; i < tree()->topLevelItemCount(); ++i)
        if (row(i)->isSelected() && row(i) != edited)
            ++selected;
    EXPECT_EQ(selected, 3);
    EXPECT_EQ(column(2).count("D1"), 4);
}

TEST_F(DesignationsTest, LetterCaseCountsAndSeparatorsAreRefused)
{
    list({L"a#m#D1#", L"b#m#B1#"});
    open();
    {
        ModalScript none(world());
        edit(rowOf("B1"), "d1");
        EXPECT_TRUE(none.messages().empty());
    }
    for (const char* refused : {"A#1", "A/1"}) {
        ModalScript modal(world());
        modal.answerMessage();
        edit(rowOf("d1"), refused);
        ASSERT_EQ(modal.messages().size(), 1u) << refused;
        EXPECT_EQ(modal.messages()[0].text, QString("Недопустимые символы БЦО ") + refused);
        EXPECT_TRUE(rowOf("d1")) << refused;
    }
}

// ---------------------------------------------------------------- keyboard, clicks and menus

TEST_F(DesignationsTest, UpAndDownMoveBetweenComponentsAndOpenTheEditor)
{
    top->block(L"Блок", L"A1").child(L"Разъём").designate(L"A1", L"X1");
    list({L"a#m#A1#", L"b#m#A2#"});
    open();
    tree()->setCurrentItem(row(0)->child(0));
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(tree(), &down);
    EXPECT_EQ(tree()->currentItem(), row(1));
    EXPECT_TRUE(tree()->viewport()->findChild<QLineEdit*>());
    QApplication::sendEvent(tree(), &down);
    EXPECT_EQ(tree()->currentItem(), row(1));
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(tree(), &up);
    QApplication::sendEvent(tree(), &up);
    EXPECT_EQ(tree()->currentItem(), row(0));
    EXPECT_EQ(selectedDesignations(), QStringList({"A1"}));
}

TEST_F(DesignationsTest, ClickingAConnectorSelectsItAndItsBlockAfterASort)
{
    auto a2 = top->block(L"Блок 2", L"A2");
    auto x1 = a2.child(L"Разъём");
    x1.designate(L"A2", L"X1");
    top->block(L"Блок 1", L"A1");
    list({L"b#m#A2#", L"a#m#A1#"});
    open();
    click("pushButton_SortByBCO");
    const qxapi::ISelectionManagerPtr select = top->document().GetSelectionManager();
    QTreeWidgetItem* connector = rowOf("A2")->child(0);
    emit tree()->itemClicked(connector, 0);
    EXPECT_EQ(select->GetSelectedObjects().size(), 2u);
    EXPECT_TRUE(select->IsSelected(qxapi::IQuorixAPIObjectPtr(x1.part())));
    EXPECT_TRUE(select->IsSelected(qxapi::IQuorixAPIObjectPtr(a2.part())));
    emit tree()->itemClicked(rowOf("A1"), 0);
    EXPECT_EQ(select->GetSelectedObjects().size(), 1u);
}

TEST_F(DesignationsTest, ContextMenusOfferTheRowKindsActions)
{
    top->block(L"Блок", L"A1").child(L"Разъём").designate(L"A1", L"X1");
    list({L"a#m#A1#"});
    open();
    row(0)->setExpanded(true);
    auto entries = [](QMenu* menu) {
        QStringList texts;
        for (QAction* a : menu->actions())
            texts << (a->isSeparator() ? QString("-") : a->text());
        return texts;
    };
    std::unique_ptr<QMenu> blockMenu(dialog->buildTreeContextMenu(tree()->visualItemRect(row(0)).center()));
    ASSERT_TRUE(blockMenu);
    EXPECT_EQ(entries(blockMenu.get()),
              QStringList({"Добавить в Перечень элементов", "Разместить модель", "Связать с моделью", "-",
                           "Удалить из Перечня элементов", "-", "Цепи и контакты", "-", "Создать наборный клеммник", "-",
                           "Обновить", "-", "Назначить жгутом/кабелем"}));
    std::unique_ptr<QMenu> connectorMenu(dialog->buildTreeContextMenu(tree()->visualItemRect(row(0)->child(0)).center()));
    ASSERT_TRUE(connectorMenu);
    EXPECT_EQ(entries(connectorMenu.get()), QStringList({"Цепи и контакты"}));
    EXPECT_FALSE(dialog->buildTreeContextMenu(QPoint(5, tree()->viewport()->height() - 2)));
}

} // namespace
