#include "connection_table/DlgAddConnect.h"

#include "addconnectwidgets.h"

#include "support/libraryfixture.h"
#include "support/typedrecord.h"

#include <QDataStream>
#include <QHeaderView>
#include <QTableWidget>

#include <memory>

using namespace qxhost;

namespace {

QStringList itemsOf(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// Blocks A10 and A2 (A2 with connector X1 and its contact list), harness W1 with connectors XS2
// and XS1, the harness's contact list of XS1.
class AddConnectionDialog : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        PartBuilder top = scene().assembly("a.qxa");
        top.block(L"Блок 10", L"A10");
        PartBuilder a2 = top.block(L"Блок 2", L"A2");
        a2.connector(L"X1", {L"pin_1"}).designate(L"A2", L"X1");
        PartBuilder w1 = top.harnessPart(L"Жгут", L"W1");
        w1.connector(L"XS2", {L"pin_1"}).designate(L"W1", L"XS2");
        w1.connector(L"XS1", {L"pin_1"}).designate(L"W1", L"XS1");
        Scene::storage(top.document(), L"ContactA2", {L"A2#7#G#Ц7#2#", L"A2#8#H#Ц8#2#"});
    }
    void TearDown() override
    {
        dialog.reset();
        activeDocumentForDialog = {};
        LibraryTest::TearDown();
    }
    void open(std::vector<QString> records = {})
    {
        AddConnectInput input;
        input.records = Typed(records);
        dialog = std::make_unique<DlgAddConnect>(std::move(input));
        dialog->initDlgAddConnect();
    }

    // The dialog's widgets by their object names.
    QComboBox* combo(const char* name) const { return addconnect::combo(dialog.get(), name); }
    QAbstractButton* button(const char* name) const { return addconnect::button(dialog.get(), name); }

    std::unique_ptr<DlgAddConnect> dialog;
};

TEST_F(AddConnectionDialog, OpensInContactModeWithStoredRecordsGreyed)
{
    open({"A1*X1:1#W1*XS1:1#A2*X1:2#W1*XS2:2#m#c#1#A$1$d&B$1$d#e#1#Ц1#", "A1*X1:3#W1*XS1:3#A2*X1:4#W1*XS2:4#m#c#2##e#1#Ц2#",
          "", "garbage"});
    EXPECT_TRUE(button("radioButton_Contact")->isChecked());
    EXPECT_TRUE(button("radioButton_byContactName")->isChecked());
    EXPECT_TRUE(button("radioButton_byContactName")->isEnabled());
    EXPECT_TRUE(button("radioButton_byTargetName")->isEnabled());
    EXPECT_FALSE(button("pushButton_SelectAdd")->isEnabled());
    EXPECT_TRUE(button("pushButton_SelectWire")->isEnabled());

    QTableWidget* added = addconnect::table(dialog.get(), "tableWidget_addConnect");
    EXPECT_EQ(added->columnCount(), 7);
    ASSERT_EQ(added->rowCount(), 4);
    EXPECT_EQ(dialog->storedRowCount(), 4);
    EXPECT_EQ(added->item(0, 0)->text(), "W1");
    EXPECT_EQ(added->item(0, 5)->text(), "A;B");
    EXPECT_EQ(added->item(0, 6)->text(), "Ц1");
    EXPECT_EQ(added->item(1, 5)->text(), "");
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 7; ++c) {
            const QTableWidgetItem* item = added->item(r, c);
            ASSERT_NE(item, nullptr);
            EXPECT_FALSE(item->flags() & (Qt::ItemIsSelectable | Qt::ItemIsEnabled));
            EXPECT_FALSE(item->data(Qt::UserRole).toBool());
        }
}

// A stored cell reads its text from its record when asked: a text set on it later wins, and its
// copies, cloned or streamed as a drag carries them, show the same text.
TEST_F(AddConnectionDialog, StoredCellsKeepTheirTextsWhenSetCopiedOrStreamed)
{
    open({"A1*X1:1#W1*XS1:1#A2*X1:2#W1*W1*XS2:2#m#c#1#A$1$d&B$1$d#e#1#Ц1#"});
    QTableWidget* added = addconnect::table(dialog.get(), "tableWidget_addConnect");
    EXPECT_EQ(added->item(0, 4)->text(), "XS2:2");
    EXPECT_EQ(added->item(0, 5)->text(), "A;B");

    const std::unique_ptr<QTableWidgetItem> copy(added->item(0, 5)->clone());
    EXPECT_EQ(copy->text(), "A;B");
    EXPECT_FALSE(copy->flags() & Qt::ItemIsEnabled);

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        added->item(0, 6)->write(out);
    }
    QTableWidgetItem read;
    QDataStream in(bytes);
    read.read(in);
    EXPECT_EQ(read.text(), "Ц1");

    added->item(0, 0)->setText("W2");
    EXPECT_EQ(added->item(0, 0)->text(), "W2");
    EXPECT_EQ(added->model()->index(0, 0).data().toString(), "W2");
    EXPECT_FALSE(added->item(0, 0)->data(Qt::UserRole).toBool());
}

TEST_F(AddConnectionDialog, StoredColumnsAreAsWideAsTheirWidestTextInAnyRow)
{
    const auto storedRecord = [](const QString& begin, const QString& marks, int i) {
        return QString("%1#W1*XS1:1#A2*X1:1#W1*XS2:1#%2#c#%3#%2$1$d#e#1#Ц%3#").arg(begin, marks).arg(i);
    };
    const auto widthsOf = [](const QTableWidget* table) {
        QList<int> widths;
        // The last column stretches over what is left.
        for (int c = 0; c + 1 < table->columnCount(); ++c)
            widths.append(table->columnWidth(c));
        return widths;
    };
    QTableWidget* added = nullptr;

    // A few rows: the widths that fitting to contents gives.
    open({storedRecord("A1*X1:1", "ПВ", 1), storedRecord("ШШШШ*Ж1:1", "МГТФ 0,35", 2),
          storedRecord("iiiiiiiiiiii*X1:1", "ПВ;ПВ", 3), storedRecord("", "", 4)});
    added = addconnect::table(dialog.get(), "tableWidget_addConnect");
    const QList<int> fitted = widthsOf(added);
    added->horizontalHeader()->setStretchLastSection(false);
    added->resizeColumnsToContents();
    EXPECT_EQ(fitted, widthsOf(added));

    // Many rows: the widest texts, of wide or of many narrow letters, lie past the first thousand
    // rows and still show whole.
    std::vector<QString> records;
    for (int i = 0; i < 1500; ++i)
        records.push_back(storedRecord(QString("A%1*X1:1").arg(i % 50), "ПВ", i));
    records[1200] = storedRecord("ШШШШШШШШШШ*Ж1:1", "МГТФ 0,35 экранированный", 1200);
    records[1300] = storedRecord("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii*X1:1", "ПВ", 1300);
    dialog.reset();
    open(records);
    added = addconnect::table(dialog.get(), "tableWidget_addConnect");
    for (int c = 0; c + 1 < added->columnCount(); ++c)
        for (int r : {0, 1200, 1300, 1499})
            EXPECT_GE(added->columnWidth(c), added->sizeHintForIndex(added->model()->index(r, c)).width())
                << "row " << r << ", column " << c;
}

TEST_F(AddConnectionDialog, EachModeKeepsItsRows)
{
    open();
    dialog->showContactRows({{"W1", "XS1:1", "XS2:1", "A2*X1:1", "Ц1", "ПВ", "0", "0"},
                             {"W1", "XS1:2", "XS2:2", "A2*X1:2", "Ц2", "КАБ", "3", "1"}});
    QTableWidget* table = addconnect::table(dialog.get(), "tableWidget_newConnect");
    EXPECT_FALSE(table->item(0, 6)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(table->item(1, 6)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(table->item(1, 5)->flags() & Qt::ItemIsEditable);

    button("radioButton_Block")->click();
    EXPECT_FALSE(addconnect::widget(dialog.get(), "groupBox_8")->isVisibleTo(dialog.get()));
    EXPECT_FALSE(button("pushButton_ContactCreate")->isEnabled());
    EXPECT_TRUE(button("pushButton_SelectAdd")->isEnabled());
    dialog->showWireRows({{"ПВ", "1", "doc", "1", "1.5", "x"}});
    ASSERT_EQ(table->columnCount(), 5);
    EXPECT_TRUE(table->item(0, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(table->item(0, 0)->flags() & Qt::ItemIsEditable);
    table->item(0, 1)->setText("4");

    button("radioButton_Contact")->click();
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(1, 5)->text(), "КАБ");
    button("radioButton_Block")->click();
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 1)->text(), "4");
    // Fields past the table's columns survive the round trip.
    EXPECT_EQ(dialog->wireRows()[0].value(5), "x");
}

TEST_F(AddConnectionDialog, SelectOrAddDashAndCreateStr)
{
    open();
    QComboBox combo;
    combo.addItems({"A1", "A2"});
    EXPECT_EQ(dialog->selectOrAddDash(&combo, "A2"), 1);
    EXPECT_EQ(dialog->selectOrAddDash(&combo, "a2"), 2);
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentText(), "---");
    EXPECT_EQ(dialog->selectOrAddDash(&combo, "A9"), 2);
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(dialog->selectOrAddDash(nullptr, "A1"), -1);

    const struct {
        const char *block, *part, *out;
    } cases[] = {{"", "X1", ""}, {"A1", "", "A1"}, {"A1", "X1", "A1*X1"}};
    for (const auto& c : cases)
        EXPECT_EQ(createStr(c.block, c.part), QString(c.out)) << c.block << "|" << c.part;
}

TEST_F(AddConnectionDialog, ListsBlocksAndHarnessesOfTheAssembly)
{
    open();
    const QStringList blocks{"---", "A2", "A10"};
    EXPECT_EQ(itemsOf(combo("comboBox_StartAdrLeft")), blocks);
    EXPECT_EQ(itemsOf(combo("comboBox_EndAdrLeft")), blocks);
    EXPECT_EQ(itemsOf(combo("comboBox_StartAdrRight")), QStringList{"---"});
    EXPECT_EQ(itemsOf(combo("comboBox_NameWispMid")), QStringList{"W1"});
    const QStringList harnessSide{"XS1", "XS2", "---"};
    EXPECT_EQ(itemsOf(combo("comboBox_NameWispLeft")), harnessSide);
    EXPECT_EQ(itemsOf(combo("comboBox_NameWispRight")), harnessSide);
    EXPECT_FALSE(dialog->inHarnessDocument());
}

TEST_F(AddConnectionDialog, ChoosingABlockListsItsConnectorsAndContacts)
{
    open();
    // No block chosen: each end falls back on its harness-side connector's contacts.
    EXPECT_EQ(itemsOf(combo("comboBox_LeftNumContact")), QStringList{"1:"});
    EXPECT_EQ(itemsOf(combo("comboBox_RightNumContact")), QStringList{"1:"});
    combo("comboBox_StartAdrLeft")->setCurrentText("A2");
    EXPECT_EQ(itemsOf(combo("comboBox_StartAdrRight")), (QStringList{"X1", "---"}));
    combo("comboBox_StartAdrRight")->setCurrentText("---");
    EXPECT_EQ(itemsOf(combo("comboBox_LeftNumContact")), (QStringList{"G:Ц7", "H:Ц8"}));
    EXPECT_TRUE(button("pushButton_ContactCreate")->isEnabled());
    combo("comboBox_LeftNumContact")->clear();
    EXPECT_FALSE(button("pushButton_ContactCreate")->isEnabled());
}

// Each test builds its own assembly.
class AddConnectionOwnAssembly : public LibraryTest {
protected:
    void TearDown() override
    {
        activeDocumentForDialog = {};
        LibraryTest::TearDown();
    }
};

TEST_F(AddConnectionOwnAssembly, HarnessDocumentListsOnlyItsOwnHarness)
{
    PartBuilder top = scene().assembly("w.qxa");
    top.harness(L"W7");
    top.connector(L"XS2", {L"pin_1"}).designate(L"XS2");
    top.connector(L"XS1", {L"pin_1"}).designate(L"XS1");
    auto dialog = std::make_unique<DlgAddConnect>(AddConnectInput());
    dialog->initDlgAddConnect();
    EXPECT_TRUE(dialog->inHarnessDocument());
    EXPECT_EQ(itemsOf(addconnect::combo(dialog.get(), "comboBox_NameWispMid")), QStringList{"W7"});
    EXPECT_EQ(itemsOf(addconnect::combo(dialog.get(), "comboBox_StartAdrLeft")), QStringList{"---"});
    EXPECT_EQ(itemsOf(addconnect::combo(dialog.get(), "comboBox_EndAdrLeft")), QStringList{"---"});
    dialog.reset();
}


TEST_F(AddConnectionOwnAssembly, TwiceCarriedDesignationListsTheLaterBlocksConnectors)
{
    PartBuilder top = scene().assembly("a.qxa");
    top.block(L"Блок", L"A1").connector(L"X1", {L"pin_1"}).designate(L"A1", L"X1");
    top.block(L"Блок копия", L"A1").connector(L"X5", {L"pin_1"}).designate(L"A1", L"X5");
    auto dialog = std::make_unique<DlgAddConnect>(AddConnectInput());
    dialog->initDlgAddConnect();
    EXPECT_EQ(itemsOf(addconnect::combo(dialog.get(), "comboBox_StartAdrLeft")), (QStringList{"---", "A1", "A1"}));
    EXPECT_EQ(dialog->dataToAdrRight("A1"), QStringList{"X5"});
    // A text no block carries is looked for in the whole assembly.
    EXPECT_TRUE(dialog->dataToAdrRight("A9").isEmpty());
    dialog.reset();
}

} // namespace
