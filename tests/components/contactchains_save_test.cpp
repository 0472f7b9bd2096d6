#include "contactchainsfixture.h"

#include "components/DlgPosDesignationsAndContacts.h"
#include "host/files.h"
#include "support/filebytes.h"
#include "support/qtprinters.h"

#include <QTreeWidget>

using namespace qxhost;

namespace {

class ContactChainsSave : public ContactChainsTest {
protected:
    std::size_t openDocuments() { return world().app().documents().size(); }
    Document* active() { return world().app().active(); }
    void addRows(int count)
    {
        dialog->findChild<QLineEdit*>("lineEdit_numContacts")->setText(QString::number(count));
        click("pushButton_Add");
    }
    void ok()
    {
        click("pushButton_Ok");
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    }
};

TEST_F(ContactChainsSave, ABlocksContactsGoToTheAssemblyOnly)
{
    open("A1");
    addRows(2);
    combo(1)->setCurrentIndex(combo(1)->findText("Корпус"));
    table()->item(0, 0)->setCheckState(Qt::Unchecked);
    table()->item(1, 3)->setText("A1-2");
    world().clearCalls();
    ok();
    EXPECT_EQ(inAssembly(L"ContactA1"), (std::vector<QString>{"A1#1#1#+24В#0#", "A1#2#2#Корпус#2#A1-2"}));
    EXPECT_TRUE(world().calls("Open").empty());
    EXPECT_FALSE(inFile(blockFile, L"Contact"));
    EXPECT_EQ(active(), &top->document());
}

TEST_F(ContactChainsSave, AConnectorsContactsGoToTheBlocksOwnFile)
{
    open("A1", "X1");
    ASSERT_EQ(rows(), 3);
    combo(0)->setCurrentIndex(combo(0)->findText("GND"));
    ok();
    EXPECT_EQ(inFile(blockFile, L"ContactX1"),
              (std::vector<QString>{"X1#1#1#GND#0#", "X1#2#2##0#", "X1#3#3##0#"}));
    EXPECT_TRUE(inAssembly(L"ContactX1").empty());
    EXPECT_EQ(openDocuments(), 1u);
    EXPECT_EQ(active(), &top->document());
    EXPECT_EQ(dialog->pickedPart(), qxapi::IPartPtr());

    // Opened again, the dialog reads what was saved.
    open("A1", "X1");
    EXPECT_EQ(chainTexts(), QStringList({"GND", "", ""}));
}

// A disk that takes no more: OK names the block's file, leaves it byte for byte and keeps the
// dialog open with its table; OK with room then writes the table once.
TEST_F(ContactChainsSave, AFileThatCannotBeWrittenKeepsTheDialogOpenAndTheFileAsItWas)
{
    open("A1", "X1");
    combo(0)->setCurrentIndex(combo(0)->findText("GND"));
    const QByteArray before = readBytes(blockFile);
    world().expectDiagnostics();
    {
        const FileSizeLimit full(0);
        ASSERT_TRUE(full.active());
        click("pushButton_Ok");
    }
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(world().messages.size(), 1u);
    const QString told = QString::fromStdWString(world().messages[0].text);
    EXPECT_TRUE(told.startsWith("Не удалось сохранить файл «") && told.endsWith("block.qxa».")) << told.toStdString();
    EXPECT_EQ(readBytes(blockFile), before);
    EXPECT_EQ(active(), &top->document());
    EXPECT_EQ(chainTexts(), QStringList({"GND", "", ""}));

    ok();
    EXPECT_EQ(inFile(blockFile, L"ContactX1"),
              (std::vector<QString>{"X1#1#1#GND#0#", "X1#2#2##0#", "X1#3#3##0#"}));
}

TEST_F(ContactChainsSave, AStorageTheHostRefusesNamesTheChainsAndKeepsTheDialogOpen)
{
    open("A1");
    addRows(1);
    world().writes().refuseEvery(qxhost::Write::AddStorage);
    click("pushButton_Ok");
    world().writes().disarm();
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(world().messages.size(), 1u);
    const QString told = QString::fromStdWString(world().messages[0].text);
    EXPECT_TRUE(told.startsWith("Не удалось сохранить цепи контактов документа ")) << told.toStdString();
    EXPECT_TRUE(inAssembly(L"ContactA1").empty());
}

TEST_F(ContactChainsSave, ABlockDocumentTheUserHasOpenStaysOpen)
{
    Ref<Document> shown = world().openDocument(ws(blockFile), true);
    top->document().Activate();
    open("A1", "X1");
    ok();
    EXPECT_FALSE(shown->closed());
    EXPECT_EQ(active(), &top->document());
    EXPECT_EQ(GetStoragesData(qxapi::IQuorixDocument3DPtr(static_cast<qxapi::IQuorixDocument3D*>(shown.get())),
                              L"ContactX1")
                  .size(),
              3u);
}

TEST_F(ContactChainsSave, AHarnessOfTheBlocksNameReceivesTheConnectorsContacts)
{
    open("W1", "XP1");
    ASSERT_EQ(rows(), 0);
    addRows(2);
    ok();
    EXPECT_EQ(inFile(cordFile, L"ContactXP1"), (std::vector<QString>{"XP1#1#1#+24В#2#", "XP1#2#2#+24В#2#"}));
    EXPECT_EQ(active(), &top->document());
    EXPECT_EQ(openDocuments(), 1u);
}

TEST_F(ContactChainsSave, TheDeviceCopyGoesToThePickedPartsDocument)
{
    const QString connectorFile = scene().file("socket.qxp", L"Розетка", [](PartBuilder& c) {
        c.pin(L"pin_1", {0, 0, 0});
        c.pin(L"pin_2", {2, 0, 0});
    }, true);
    PartBuilder socket = top->insert(connectorFile);
    open("", "", socket.part());
    EXPECT_TRUE(dialog->findChild<QCheckBox*>("checkBox_SaveListChains")->isChecked());
    ASSERT_EQ(columnTexts(1), QStringList({"1", "2"}));
    ok();
    EXPECT_EQ(inFile(connectorFile, L"Contact"), (std::vector<QString>{"#1#1##0#", "#2#2##0#"}));
    EXPECT_FALSE(inFile(blockFile, L"Contact"));
    EXPECT_EQ(active(), &top->document());

    // Asked for a designated block too, the picked part still takes the copy.
    open("A1", "", socket.part());
    addRows(1);
    ok();
    EXPECT_EQ(inFile(connectorFile, L"Contact")->size(), 3u);
    EXPECT_FALSE(inFile(blockFile, L"Contact"));
    EXPECT_EQ(inAssembly(L"ContactA1").size(), 3u);
}

TEST_F(ContactChainsSave, TheDeviceCopyOfADesignatedBlock)
{
    open("A1");
    dialog->findChild<QCheckBox*>("checkBox_SaveListChains")->setChecked(true);
    addRows(1);
    ok();
    EXPECT_EQ(inFile(blockFile, L"Contact"), (std::vector<QString>{"A1#1#1#+24В#2#"}));
    EXPECT_EQ(openDocuments(), 1u);
}

// The device copy's file the host does not save: the refusal names it and the document the
// component's contacts went into before it, which keeps them; the dialog stays open.
TEST_F(ContactChainsSave, ADeviceCopyNotSavedNamesWhereTheContactsWereKept)
{
    open("A1");
    dialog->findChild<QCheckBox*>("checkBox_SaveListChains")->setChecked(true);
    addRows(1);
    world().writes().refuseEvery(qxhost::Write::Save);
    click("pushButton_Ok");
    world().writes().disarm();
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(world().messages.size(), 1u);
    const QStringList told = QString::fromStdWString(world().messages[0].text).split(u'\n');
    ASSERT_EQ(told.size(), 2) << told.join(" | ").toStdString();
    EXPECT_TRUE(told[0].startsWith("Не удалось сохранить файл «") && told[0].endsWith("block.qxa».")) << told[0].toStdString();
    EXPECT_EQ(told[1], QStringLiteral("Сохранены изменения в документе %1: контакты A1.")
                           .arg(QString::fromStdWString(top->document().GetName())));
    EXPECT_EQ(inAssembly(L"ContactA1").size(), 1u);
}

TEST_F(ContactChainsSave, AnAcceptedEmptyTableTakesTheStoredContactsAwayAndMakesNone)
{
    const auto emptyAll = [this] {
        selectRows(0, rows() - 1);
        click("pushButton_Del");
        ASSERT_EQ(rows(), 0);
        ok();
    };
    // A block's contacts in the assembly go; the device copy is not written, the block's file not opened.
    storeInAssembly(L"ContactA1", {L"A1#1#a##2#", L"A1#2#b##2#"});
    open("A1");
    dialog->findChild<QCheckBox*>("checkBox_SaveListChains")->setChecked(true);
    world().clearCalls();
    emptyAll();
    EXPECT_TRUE(inAssembly(L"ContactA1").empty());
    EXPECT_TRUE(world().calls("Open").empty());
    EXPECT_FALSE(inFile(blockFile, L"Contact"));

    // A connector's contacts go from the block's own file, which is closed again.
    open("A1", "X1");
    ok();
    ASSERT_EQ(inFile(blockFile, L"ContactX1")->size(), 3u);
    open("A1", "X1");
    emptyAll();
    EXPECT_FALSE(inFile(blockFile, L"ContactX1"));
    EXPECT_EQ(openDocuments(), 1u);
    EXPECT_EQ(active(), &top->document());

    // A harness connector that never had contacts gets no storage.
    open("W1", "XP1");
    ASSERT_EQ(rows(), 0);
    ok();
    EXPECT_FALSE(inFile(cordFile, L"ContactXP1"));
    EXPECT_TRUE(inAssembly(L"ContactW1").empty());
    EXPECT_EQ(active(), &top->document());
}

TEST_F(ContactChainsSave, SeparatorsInCellsAreRefusedAndNothingIsWritten)
{
    struct Case {
        int column;
        QString text;
        std::vector<std::wstring> stored;
    };
    const Case cases[] = {
        {1, "3#1", {}}, {1, "A:1", {}}, {1, "A*1", {}}, {3, "M#1", {}}, {-1, "", {L"A1#1#a#A$B#2#"}},
    };
    for (const Case& c : cases) {
        storeInAssembly(L"ContactA1", c.stored.empty() ? std::vector<std::wstring>{L"A1#1#a##2#"} : c.stored);
        open("A1");
        dialog->findChild<QCheckBox*>("checkBox_SaveListChains")->setChecked(true);
        if (c.column >= 0)
            table()->item(0, c.column)->setText(c.text);
        ModalScript modal(world());
        modal.answerMessage();
        click("pushButton_Ok");
        EXPECT_TRUE(dialog->isVisible()) << c.text.toStdString();
        ASSERT_EQ(modal.messages().size(), 1u);
        EXPECT_EQ(modal.messages()[0].title, "Внимание!");
        EXPECT_EQ(inAssembly(L"ContactA1").size(), 1u);
        EXPECT_EQ(inAssembly(L"ContactA1")[0], QString::fromStdWString(c.stored.empty() ? L"A1#1#a##2#" : c.stored[0]));
        EXPECT_FALSE(inFile(blockFile, L"Contact"));
        EXPECT_TRUE(dialog->outcome().empty());
    }
    // A marking may hold what a name may not.
    storeInAssembly(L"ContactA1", {L"A1#1#a##2#A1*1:2"});
    open("A1");
    ok();
    EXPECT_EQ(inAssembly(L"ContactA1"), (std::vector<QString>{"A1#1#a##2#A1*1:2"}));
}

// ---------------------------------------------------------------- refreshing from the model

TEST(ContactChainsRefreshRule, RowsTakeTheirPinsFromTheBottomUp)
{
    const struct {
        const char* name;
        QStringList rows;
        QStringList pins;
        QList<int> removed;
        QList<int> appended;
    } cases[] = {
        {"the lower of two rows of a name stays", {"1", "9", "1"}, {"1", "2", "2", "4"}, {1, 0}, {1, 2, 3}},
        {"one row uses up every pin of its name", {"2", "4"}, {"1", "2", "2", "4"}, {}, {0}},
        {"an empty table takes every pin", {}, {"1", "2"}, {}, {0, 1}},
        {"no pins take every row away", {"a", "", "b"}, {}, {2, 1, 0}, {}},
        {"an empty name is a name", {""}, {"", "x"}, {}, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PinRefresh refresh = RefreshWithPins(c.rows, c.pins);
        EXPECT_EQ(refresh.removedRows, c.removed);
        EXPECT_EQ(refresh.appendedPins, c.appended);
    }
}

class ContactChainsRefresh : public ContactChainsTest {
protected:
    void SetUp() override
    {
        ContactChainsTest::SetUp();
        PartBuilder a3 = top->block(L"Блок 3", L"A3");
        a3.pin(L"pin_1", {0, 0, 0});
        a3.pin(L"pin_2", {2, 0, 0});
        a3.pin(L"pin_2", {4, 0, 0});
        a3.pin(L"pin_4", {6, 0, 0});
    }
};

TEST_F(ContactChainsRefresh, MatchingRowsStayAndPinsWithoutARowAreAppended)
{
    storeInAssembly(L"ContactA3", {L"A3#1#1#GND#0#m1", L"A3#9#9##2#", L"A3#7#1#+24В#2#m7"});
    open("A3");
    click("pushButton_Update");
    // The lower of two rows named 1 stays, the row of no pin goes, and each pin left becomes a row.
    EXPECT_EQ(columnTexts(1), QStringList({"1", "2", "2", "4"}));
    EXPECT_EQ(columnTexts(0), QStringList({"7", "2", "3", "4"}));
    EXPECT_EQ(columnTexts(3), QStringList({"m7", "", "", ""}));
    EXPECT_EQ(chainTexts(), QStringList({"+24В", "", "", ""}));
    EXPECT_EQ(checkState(1), Qt::Checked);
    EXPECT_EQ(comboItems(1), QStringList({"+24В", "Корпус", "GND", ""}));
}

TEST_F(ContactChainsRefresh, OneRowUsesUpEveryPinOfItsName)
{
    storeInAssembly(L"ContactA3", {L"A3#1#1##2#", L"A3#2#2#GND#2#", L"A3#4#4##2#"});
    open("A3");
    click("pushButton_Update");
    EXPECT_EQ(columnTexts(1), QStringList({"1", "2", "4"}));
    EXPECT_EQ(chainTexts(), QStringList({"", "GND", ""}));
}

TEST_F(ContactChainsRefresh, AnEmptiedTableIsRebuiltInPinOrder)
{
    storeInAssembly(L"ContactA3", {L"A3#1#1#GND#0#m", L"A3#2#x##0#"});
    open("A3");
    selectRows(0, 1);
    click("pushButton_Del");
    ASSERT_EQ(rows(), 0);
    mode("radioButton_MarkByContacts");
    click("pushButton_Update");
    EXPECT_EQ(columnTexts(0), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(columnTexts(1), QStringList({"1", "2", "2", "4"}));
    EXPECT_EQ(columnTexts(3), QStringList({"", "", "", ""}));
    EXPECT_EQ(chainTexts(), QStringList({"", "", "", ""}));
    for (int r = 0; r < rows(); ++r)
        EXPECT_EQ(checkState(r), Qt::Checked);
}

TEST_F(ContactChainsRefresh, AConnectorsPinsUnderItsBlock)
{
    open("A1", "X1");
    setName(0, "N");
    click("pushButton_Update");
    EXPECT_EQ(columnTexts(1), QStringList({"2", "3", "1"}));
}

TEST_F(ContactChainsRefresh, NoComponentLeavesTheTableAsItIs)
{
    for (const auto& [block, connector] : std::vector<std::pair<QString, QString>>{{"A9", ""}, {"A1", "X9"}}) {
        storeInAssembly(L"ContactA9", {L"A9#1#a#GND#2#m"});
        open(block, connector);
        dialog->findChild<QLineEdit*>("lineEdit_numContacts")->setText("2");
        click("pushButton_Add");
        const QStringList before = columnTexts(1);
        click("pushButton_Update");
        EXPECT_EQ(columnTexts(1), before) << block.toStdString();
        EXPECT_TRUE(dialog->isVisible());
    }
}

// ---------------------------------------------------------------- from the designations dialog

class ContactChainsFromDesignations : public ContactChainsTest {
protected:
    void TearDown() override
    {
        designations.reset();
        activeDocumentForDialog = {};
        tableElements.clear();
        ContactChainsTest::TearDown();
    }
    QTreeWidget* tree() const { return designations->findChild<QTreeWidget*>("treeWidget"); }
    void circuit() { designations->findChild<QAction*>("action_Circuit")->trigger(); }

    std::unique_ptr<DlgPosDesignationsAndContacts> designations;
};

TEST_F(ContactChainsFromDesignations, TheSelectedBlockOrConnectorIsOpened)
{
    Scene::storage(top->document(), L"Перечень_элементов", {L"Блок#м#A1#block.qxa#"});
    designations = std::make_unique<DlgPosDesignationsAndContacts>();
    designations->show();
    ASSERT_GE(tree()->topLevelItemCount(), 1);
    QTreeWidgetItem* a1item = tree()->topLevelItem(0);
    ASSERT_EQ(a1item->text(2), "A1");
    a1item->setExpanded(true);
    ASSERT_EQ(a1item->childCount(), 1);
    EXPECT_TRUE(designations->findChild<QAction*>("action_Circuit")->isEnabled());

    ModalScript modal(world());
    QStringList titles;
    auto note = [&titles](DlgContactChains& d) {
        titles << d.windowTitle();
        QTest::mouseClick(d.findChild<QPushButton*>("pushButton_Cancel"), Qt::LeftButton);
    };
    modal.inDialog<DlgContactChains>(note).inDialog<DlgContactChains>(note).answerMessage();
    tree()->clearSelection();
    a1item->child(0)->setSelected(true);
    circuit();
    tree()->clearSelection();
    a1item->setSelected(true);
    circuit();
    a1item->child(0)->setSelected(true);
    circuit();
    EXPECT_EQ(titles, QStringList({"Контакты:A1*X1", "Контакты:A1"}));
    ASSERT_EQ(modal.messages().size(), 1u);
    EXPECT_EQ(modal.messages()[0].text, "Укажите блок!");
    EXPECT_EQ(designations->windowOpacity(), 1.0);
}

} // namespace
