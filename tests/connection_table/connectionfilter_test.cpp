// The filters and search fields of the table of connections: which rows a rebuild selects and puts
// first, the harness order it gives, the value lists, and the check boxes and combo boxes.
#include "connection_table/TableConnectDlg.h"
#include "frame/globals.h"
#include "journal/storages.h"

#include "support/libraryfixture.h"
#include "support/qtprinters.h"
#include "support/typedrecord.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <memory>

using namespace qxhost;

namespace {

// Harness, blocks, marks, chain and id of a record of one wire.
QString record(const QString& harness, const QString& from, const QString& to, const QString& marks,
               const QString& chain, const QString& id)
{
    return QStringList{from, harness + "*XS1:1", to, harness + "*XS2:1", marks, "0", id,
                       "ПВ$1$Д$1$$1.5$0.02$$$" + id + "$$0$1$", "", "0", chain, ""}
        .join('#');
}

// Harnesses W1, W10, W2 and XW1 and blocks A1, A2 and K1 in the assembly.
class ConnectionFilter : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        top = std::make_unique<PartBuilder>(scene().assembly("cabinet.qxa"));
        for (const wchar_t* name : {L"W2", L"W10", L"XW1", L"W1"})
            top->harnessPart(std::wstring(L"Жгут ") + name, name);
        for (const wchar_t* name : {L"K1", L"A2", L"A1"})
            top->block(std::wstring(L"Блок ") + name, name);
        EXPECT_TRUE(SaveStoragesData(qxapi::IQuorixDocument3DPtr(), L"Таблица соединений",
                         std::vector<QString>{record("W10", "A1*X1", "A2*X1", "ПВ", "Ц1", "1"), record("W10", "K1", "", "МГТФ", "", "2"),
                          record("W2", "A2*X2", "A1*X2", "ПВ", "Ц2", "3"), record("W1", "", "A1*X3", "КАБ", "Ц1", "4"),
                          record("XW1", "K1*X1", "K1*X2", "ПВ; МГТФ", "+24", "5"), record("W10", "A11", "A2", "ПВ", "Ц1", "6")}));
    }
    void TearDown() override
    {
        dialog.reset();
        top.reset();
        activeDocumentForDialog = {};
        titlesDialog.clear();
        LibraryTest::TearDown();
    }
    TableConnectDlg& open()
    {
        dialog = std::make_unique<TableConnectDlg>();
        dialog->show();
        return *dialog;
    }
    QTreeWidget* tree() const { return dialog->findChild<QTreeWidget*>("treeWidget"); }
    // Each harness as "name[+]: id id* ...": + for an expanded row, * for a selected connection.
    QStringList layout() const
    {
        QStringList out;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* harness = tree()->topLevelItem(i);
            QString line = harness->text(0) + (harness->isExpanded() ? "+:" : ":");
            for (int c = 0; c < harness->childCount(); ++c)
                line += " " + harness->child(c)->data(1, Qt::UserRole).toString() + (harness->child(c)->isSelected() ? "*" : "");
            out << line;
        }
        return out;
    }
    QComboBox* combo(const char* name) const { return dialog->findChild<QComboBox*>(name); }
    QCheckBox* check(const char* name) const { return dialog->findChild<QCheckBox*>(name); }
    static QStringList items(QComboBox* combo)
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }

    std::unique_ptr<PartBuilder> top;
    std::unique_ptr<TableConnectDlg> dialog;
};

TEST_F(ConnectionFilter, RebuildSelectsTheMatchesFirstInEachHarness)
{
    open();
    // The fill sorts the harnesses naturally; a rebuild in code-unit order.
    EXPECT_EQ(layout(), QStringList({"W1: 4", "W2: 3", "W10: 1 2 6", "XW1: 5"}));
    const struct {
        int kind;
        QString text;
        QStringList layout;
    } cases[] = {
        // Either block cell; case-sensitive.
        {1, "A1", {"W1+: 4*", "W10+: 1* 6* 2", "W2+: 3*", "XW1: 5"}},
        {1, "a1", {"W1: 4", "W10: 1 2 6", "W2: 3", "XW1: 5"}},
        // An empty text picks the empty cells.
        {1, "", {"W1+: 4*", "W10+: 2* 1 6", "W2: 3", "XW1: 5"}},
        // A harness text inside several names.
        {2, "W1", {"W1+: 4*", "W10+: 1* 2* 6*", "W2: 3", "XW1+: 5*"}},
        {2, "w1", {"W1: 4", "W10: 1 2 6", "W2: 3", "XW1: 5"}},
        {3, "Ц1", {"W1+: 4*", "W10+: 1* 6* 2", "W2: 3", "XW1: 5"}},
        {3, "", {"W1: 4", "W10+: 2* 1 6", "W2: 3", "XW1: 5"}},
        {4, "МГТФ", {"W1: 4", "W10+: 2* 1 6", "W2: 3", "XW1+: 5*"}},
        // Any other kind searches the wires and cables.
        {9, "КАБ", {"W1+: 4*", "W10: 1 2 6", "W2: 3", "XW1: 5"}},
    };
    for (const auto& c : cases) {
        dialog->fillConnectTableWithFilter(c.kind, c.text);
        EXPECT_EQ(layout(), c.layout) << c.kind << " " << c.text.toStdString();
    }
    // Rebuilt rows carry the fill's user data and the default flags: no lug count edited in place.
    QTreeWidgetItem* item = tree()->topLevelItem(0)->child(0);
    EXPECT_EQ(item->data(0, Qt::UserRole).toString(), "0");
    EXPECT_FALSE(item->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(tree()->topLevelItem(0)->flags() & Qt::ItemIsSelectable);
    EXPECT_EQ(dialog->cachedRows().value("W10").size(), 3);
}

TEST_F(ConnectionFilter, CheckBoxesComboBoxesAndSearchFields)
{
    open();
    EXPECT_EQ(items(combo("comboBox_Filter_ByWisp")), QStringList({"W1", "W2", "W10", "XW1"}));
    EXPECT_EQ(items(combo("comboBox_Connect_MoveWisp")), QStringList({"W1", "W2", "W10", "XW1"}));
    // Harnesses carry designations too; they are not offered as blocks.
    EXPECT_EQ(items(combo("comboBox_Filter_ByBlocks")), QStringList({"A1", "A2", "K1"}));
    EXPECT_FALSE(combo("comboBox_Filter_ByWisp")->isEnabled());

    qxapi::ISelectionManagerPtr selection = ActiveDocument3D()->GetSelectionManager();
    selection->Select({qxapi::IQuorixAPIObjectPtr(top->part())});
    combo("comboBox_Filter_ByWisp")->setCurrentText("W10");
    check("checkBox_Filter_ByWisp")->setChecked(true);
    EXPECT_TRUE(combo("comboBox_Filter_ByWisp")->isEnabled());
    const QStringList byHarness = {"W1: 4", "W10+: 1* 2* 6*", "W2: 3", "XW1: 5"};
    EXPECT_EQ(layout(), byHarness);
    // The rebuild's selection never reaches the model.
    EXPECT_EQ(selection->GetSelectedObjects().size(), 1u);

    // Switched off: the combo box is disabled and the tree stays as it is.
    check("checkBox_Filter_ByWisp")->setChecked(false);
    EXPECT_FALSE(combo("comboBox_Filter_ByWisp")->isEnabled());
    EXPECT_EQ(layout(), byHarness);

    // Another filter replaces the first; a new value filters at once.
    check("checkBox_Filter_ByCircuits")->setChecked(true);
    EXPECT_EQ(layout(), QStringList({"W1+: 4*", "W10+: 1* 6* 2", "W2: 3", "XW1: 5"}));
    combo("comboBox_Filter_ByCircuits")->setCurrentText("+24");
    EXPECT_EQ(layout(), QStringList({"W1: 4", "W10: 1 2 6", "W2: 3", "XW1+: 5*"}));

    // The search fields follow what the user types.
    QTest::keyClicks(dialog->findChild<QLineEdit*>("lineEdit_Filter_Search_Block"), "K1");
    EXPECT_EQ(layout(), QStringList({"W1: 4", "W10+: 2* 1 6", "W2: 3", "XW1+: 5*"}));
    QTest::keyClicks(dialog->findChild<QLineEdit*>("lineEdit_Filter_Search_Wisp"), "W2");
    EXPECT_EQ(layout(), QStringList({"W1: 4", "W10: 1 2 6", "W2+: 3*", "XW1: 5"}));
    // A selection the user makes afterwards shows in the model again.
    tree()->clearSelection();
    tree()->topLevelItem(0)->child(0)->setSelected(true);
    EXPECT_EQ(selection->GetSelectedObjects().size(), 0u);
}

TEST_F(ConnectionFilter, RebuiltColumnsFitTheirTextsAsAFreshMeasureDoes)
{
    open();
    const auto widths = [this] {
        QList<int> out;
        for (int c = 0; c < tree()->columnCount(); ++c)
            out << tree()->columnWidth(c);
        return out;
    };
    // Each column measured anew by a delegate that remembers nothing.
    const auto measured = [this, &widths] {
        QAbstractItemDelegate* own = tree()->itemDelegate();
        QStyledItemDelegate plain;
        tree()->setItemDelegate(&plain);
        for (int c = 0; c < tree()->columnCount(); ++c)
            tree()->resizeColumnToContents(c);
        const QList<int> out = widths();
        tree()->setItemDelegate(own);
        return out;
    };
    // The same texts twice, then a larger font: the sizes remembered must not outlive it.
    for (int pass = 0; pass < 3; ++pass) {
        if (pass == 2) {
            QFont font = tree()->font();
            font.setPointSize(font.pointSize() * 2);
            tree()->setFont(font);
        }
        dialog->fillConnectTableWithFilter(TableConnectDlg::filterByCircuits, "Ц1");
        const QList<int> rebuilt = widths();
        EXPECT_EQ(rebuilt, measured()) << pass;
        EXPECT_GT(rebuilt.at(1), 0);
    }
}

TEST_F(ConnectionFilter, AnAssemblyWithoutHarnessesGivesOneEmptyEntry)
{
    PartBuilder other = scene().assembly("bench.qxa");
    other.block(L"Блок", L"A1");
    other.block(L"Блок", L"A1");
    open();
    EXPECT_EQ(items(combo("comboBox_Filter_ByWisp")), QStringList({""}));
    EXPECT_EQ(items(combo("comboBox_Connect_MoveWisp")), QStringList({""}));
    EXPECT_EQ(items(combo("comboBox_Filter_ByBlocks")), QStringList({"A1", "A1"}));
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
    dialog->fillConnectTableWithFilter(TableConnectDlg::filterByWisp, "");
    EXPECT_EQ(tree()->topLevelItemCount(), 0);

    // The empty entry is no harness to move to: the connections and their records stay.
    const QString stored = record("W1", "A1", "A2", "ПВ", "", "1");
    EXPECT_TRUE(SaveStoragesData(qxapi::IQuorixDocument3DPtr(), L"Таблица соединений", std::vector<QString>{stored}));
    dialog->fillInitConnectTable({});
    ASSERT_EQ(tree()->topLevelItemCount(), 1);
    tree()->topLevelItem(0)->child(0)->setSelected(true);
    dialog->findChild<QPushButton*>("pushButton_Connect_MoveWisp")->click();
    EXPECT_EQ(tree()->topLevelItem(0)->text(0), "W1");
    EXPECT_EQ(Stored(dialog->records()).front(), stored);
}

} // namespace
