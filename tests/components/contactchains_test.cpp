#include "contactchainsfixture.h"

#include "components/DlgPosDesignationsAndContacts.h"
#include "connections/contactrow.h"
#include "support/qtprinters.h"

#include <QAction>
#include <QTreeWidget>

using namespace qxhost;

namespace {

// ---------------------------------------------------------------- the stored row

TEST(ContactChainsRowFormat, SplitPadsToSixAndJoinWritesSix)
{
    struct Case {
        QString row;
        QStringList fields;
    };
    const Case cases[] = {
        {"", {"", "", "", "", "", ""}},
        {"X1#2", {"X1", "2", "", "", "", ""}},
        {"X1#1#A#Ц1#2#м", {"X1", "1", "A", "Ц1", "2", "м"}},
        {"X1#1#A#Ц1#2#м#x#y", {"X1", "1", "A", "Ц1", "2", "м", "x", "y"}},
        {"######", {"", "", "", "", "", "", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitContactRow(c.row), c.fields) << c.row.toStdString();
    EXPECT_EQ(JoinContactRow({"X1", "1", "A"}), "X1#1#A###");
    EXPECT_EQ(JoinContactRow({"X1", "1", "A", "Ц1", "2", "м", "extra"}), "X1#1#A#Ц1#2#м");
    EXPECT_EQ(JoinContactRow(SplitContactRow("X1#1#A#Ц1#2#м")), "X1#1#A#Ц1#2#м");
}

// ---------------------------------------------------------------- filling

TEST_F(ContactChainsTest, FillTitlesTheWindowAndReadsEveryStoredField)
{
    storeInAssembly(L"ContactA1", {L"A1#1#a#+24В#2#M1", L"A1#2#b#Корпус#-1#", L"A1#3#c##0#", L"A1#4#d###",
                                   L"A1#5#e##x#", L"A1#6#f#Ц9#1#"});
    open("A1");
    EXPECT_EQ(dialog->windowTitle(), "Контакты:A1");
    EXPECT_EQ(dialog->size(), QSize(521, 418));
    ASSERT_EQ(rows(), 6);
    EXPECT_EQ(columnTexts(0), QStringList({"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(columnTexts(1), QStringList({"a", "b", "c", "d", "e", "f"}));
    EXPECT_EQ(columnTexts(3), QStringList({"M1", "", "", "", "", ""}));
    EXPECT_EQ(chainTexts(), QStringList({"+24В", "Корпус", "", "", "", "Ц9"}));
    const Qt::CheckState expected[] = {Qt::Checked, Qt::Checked, Qt::Unchecked, Qt::Unchecked, Qt::Unchecked,
                                       Qt::PartiallyChecked};
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(checkState(r), expected[r]) << r;
    // A chain the settings do not hold is offered after the configured ones; so is the empty chain.
    EXPECT_EQ(comboItems(5), QStringList({"+24В", "Корпус", "GND", "Ц9"}));
    EXPECT_EQ(comboItems(2), QStringList({"+24В", "Корпус", "GND", ""}));
    // The contact is checkable but not editable; name and marking are edited in place.
    EXPECT_EQ(table()->item(0, 0)->flags(), Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    EXPECT_TRUE(table()->item(0, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(table()->item(0, 3)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(dialog->findChild<QRadioButton*>("radioButton_MarkByHand")->isChecked());
    EXPECT_FALSE(dialog->findChild<QCheckBox*>("checkBox_SaveListChains")->isChecked());
}

TEST_F(ContactChainsTest, ChainListsOfTheSettings)
{
    struct Case {
        QString entry;
        QStringList chains;
    };
    const Case cases[] = {{"a$b$", {"a", "b", ""}}, {"", {""}}, {"a$$b", {"a", "", "b"}}, {"GND", {"GND"}}};
    for (const Case& c : cases) {
        setChains(c.entry);
        open("A1");
        EXPECT_EQ(dialog->chains(), c.chains) << c.entry.toStdString();
    }
    // Settings not read yet: no chains at all, and an added row's combo is empty.
    dataConfig.clear();
    open("A1");
    EXPECT_TRUE(dialog->chains().isEmpty());
    dialog->findChild<QLineEdit*>("lineEdit_numContacts")->setText("1");
    click("pushButton_Add");
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(combo(0)->count(), 0);
    mode("radioButton_MarkByChains");
    EXPECT_EQ(text(0, 3), "");
}

TEST_F(ContactChainsTest, BadStoredRowsLoadPaddedAndAreNotRewrittenUntilOk)
{
    const std::vector<std::wstring> stored{L"A1#1", L"", L"A1#2#n#GND#2#m#stray#more", L"#"};
    storeInAssembly(L"ContactA1", stored);
    open("A1", "", {});
    ASSERT_EQ(rows(), 4);
    EXPECT_EQ(columnTexts(0), QStringList({"1", "", "2", ""}));
    EXPECT_EQ(columnTexts(1), QStringList({"", "", "n", ""}));
    EXPECT_EQ(columnTexts(3), QStringList({"", "", "m", ""}));
    click("pushButton_Cancel");
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(inAssembly(L"ContactA1"), (std::vector<QString>{"A1#1", "", "A1#2#n#GND#2#m#stray#more", "#"}));
    // OK writes every row back in six fields.
    open("A1");
    click("pushButton_Ok");
    EXPECT_EQ(inAssembly(L"ContactA1"),
              (std::vector<QString>{"A1#1###0#", "A1####0#", "A1#2#n#GND#2#m", "A1####0#"}));
}

// ---------------------------------------------------------------- marking modes

TEST_F(ContactChainsTest, ModesFillAndEmptyTheMarkings)
{
    storeInAssembly(L"ContactA1", {L"A1#1#5#+24В#2#old", L"A1#2#6#Корпус#2#", L"A1#3#7##2#"});
    open("A1");
    mode("radioButton_MarkByChains");
    EXPECT_EQ(columnTexts(3), QStringList({"+24В", "Корпус", ""}));
    // A chain chosen while marking by chains becomes that row's marking only.
    combo(2)->setCurrentIndex(combo(2)->findText("GND"));
    EXPECT_EQ(columnTexts(3), QStringList({"+24В", "Корпус", "GND"}));
    mode("radioButton_MarkByHand");
    EXPECT_EQ(columnTexts(3), QStringList({"", "", ""}));
    // Chains chosen by hand do not touch the markings.
    combo(0)->setCurrentIndex(combo(0)->findText("GND"));
    EXPECT_EQ(text(0, 3), "");
    mode("radioButton_MarkByContacts");
    EXPECT_EQ(columnTexts(3), QStringList({"A1*5", "A1*6", "A1*7"}));
    setName(1, "K2");
    EXPECT_EQ(columnTexts(3), QStringList({"A1*5", "A1*K2", "A1*7"}));
}

TEST_F(ContactChainsTest, ConnectorMarkingsCarryTheBlockOnly)
{
    open("A1", "X1");
    EXPECT_EQ(dialog->windowTitle(), "Контакты:A1*X1");
    // No list stored: the connector's pins.
    ASSERT_EQ(columnTexts(1), QStringList({"1", "2", "3"}));
    mode("radioButton_MarkByContacts");
    EXPECT_EQ(columnTexts(3), QStringList({"A1*1", "A1*2", "A1*3"}));
    // Rows added afterwards keep an empty marking until the mode is switched again.
    dialog->findChild<QLineEdit*>("lineEdit_numContacts")->setText("1");
    click("pushButton_Add");
    EXPECT_EQ(text(3, 3), "");
}

// ---------------------------------------------------------------- adding and deleting rows

TEST_F(ContactChainsTest, AddAppendsNumberedCheckedRows)
{
    storeInAssembly(L"ContactA1", {L"A1#1#a##0#x", L"A1#2#b##0#", L"A1#3#c##0#", L"A1#4#d##0#", L"A1#5#e##0#"});
    open("A1");
    auto* count = dialog->findChild<QLineEdit*>("lineEdit_numContacts");
    count->clear();
    click("pushButton_Add");
    EXPECT_EQ(rows(), 5);
    count->setText("3");
    click("pushButton_Add");
    ASSERT_EQ(rows(), 8);
    EXPECT_EQ(columnTexts(0).mid(5), QStringList({"6", "7", "8"}));
    EXPECT_EQ(columnTexts(1).mid(5), QStringList({"6", "7", "8"}));
    EXPECT_EQ(columnTexts(3), QStringList({"x", "", "", "", "", "", "", ""}));
    for (int r = 5; r < 8; ++r) {
        EXPECT_EQ(checkState(r), Qt::Checked);
        EXPECT_EQ(combo(r)->currentText(), "+24В");
        EXPECT_EQ(comboItems(r), QStringList({"+24В", "Корпус", "GND"}));
    }
    EXPECT_EQ(checkState(0), Qt::Unchecked);
}

TEST_F(ContactChainsTest, DeleteTakesOnlyARangeAtTheEnd)
{
    storeInAssembly(L"ContactA1", {L"A1#1#a##2#", L"A1#2#b##2#", L"A1#3#c##2#", L"A1#4#d##2#", L"A1#5#e##2#"});
    open("A1");
    ModalScript modal(world());
    modal.answerMessage().answerMessage();
    click("pushButton_Del");
    selectRows(1, 2);
    click("pushButton_Del");
    EXPECT_EQ(rows(), 5);
    selectRows(3, 4);
    click("pushButton_Del");
    EXPECT_EQ(columnTexts(1), QStringList({"a", "b", "c"}));
    ASSERT_EQ(modal.messages().size(), 2u);
    EXPECT_EQ(modal.messages()[0].text, "Выберите строки!");
    EXPECT_EQ(modal.messages()[1].title, "Внимание!");
    EXPECT_EQ(modal.messages()[1].text, "Выберите диапазон строк с конца!");
}

// ---------------------------------------------------------------- renaming a range

TEST(ContactChainsRename, NamesOfARange)
{
    struct Case {
        std::uint32_t first, last;
        QString text;
        bool textOn, numberOn;
        QString number;
        QStringList names;
    };
    const Case cases[] = {
        {5, 8, "X", true, true, "1", {"X1", "X2", "X3", "X4"}},
        {3, 3, "K", true, true, "7", {"K7"}},
        {2, 4, "GND", true, false, "1", {"GND", "GND", "GND"}},
        {2, 3, "X", false, true, "10", {"10", "11"}},
        {1, 2, "X", false, false, "1", {"", ""}},
    };
    for (const Case& c : cases) {
        DlgContactChainsEdit dialog(c.first, c.last);
        EXPECT_EQ(dialog.findChild<QLineEdit*>("lineEdit_numContact")->text(),
                  QString("%1--%2").arg(c.first).arg(c.last));
        dialog.findChild<QLineEdit*>("lineEdit_TextPart")->setText(c.text);
        dialog.findChild<QCheckBox*>("checkBox_TextPart")->setChecked(c.textOn);
        dialog.findChild<QCheckBox*>("checkBox_numPart")->setChecked(c.numberOn);
        dialog.findChild<QLineEdit*>("lineEdit_numPartLeft")->setText(c.number);
        QTest::mouseClick(dialog.findChild<QPushButton*>("pushButton_Ok"), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.text.toStdString();
        EXPECT_EQ(dialog.outcome(), c.names) << c.text.toStdString();
    }
}

TEST(ContactChainsRename, NamesFromTheTypedParts)
{
    const struct {
        const char* text;
        bool numbered;
        const char* first;
        std::uint32_t delta;
        std::optional<QStringList> names;
    } cases[] = {
        {"X", true, "9", 2, QStringList{"X9", "X10", "X11"}},
        {"", true, "-1", 1, QStringList{"-1", "0"}},
        {"GND", false, "x", 1, QStringList{"GND", "GND"}},
        {"X", true, "x1", 3, std::nullopt},
        {"X", true, "", 0, std::nullopt},
        {"X", true, "2147483647", 1, QStringList{"X2147483647", "X2147483648"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RangeContactNames(c.text, c.numbered, c.first, c.delta), c.names) << c.text << " " << c.first;
}

TEST(ContactChainsRename, AReversedRangeIsItsFirstContactAlone)
{
    DlgContactChainsEdit dialog(5, 3);
    EXPECT_EQ(dialog.findChild<QLineEdit*>("lineEdit_numContact")->text(), "5--5");
    QTest::mouseClick(dialog.findChild<QPushButton*>("pushButton_Ok"), Qt::LeftButton);
    EXPECT_EQ(dialog.outcome(), QStringList({"5"}));
}

TEST(ContactChainsRename, TheFirstNumberFieldFollowsTyping)
{
    DlgContactChainsEdit dialog(5, 8);
    auto* left = dialog.findChild<QLineEdit*>("lineEdit_numPartLeft");
    auto* right = dialog.findChild<QLineEdit*>("lineEdit_numPartRight");
    EXPECT_EQ(dialog.windowTitle(), "Редактировать контакты");
    EXPECT_FALSE(right->isEnabled());
    left->clear();
    QTest::keyClicks(left, "12");
    EXPECT_EQ(right->text(), "15");
    left->selectAll();
    QTest::keyClick(left, Qt::Key_Backspace);
    EXPECT_EQ(left->text(), "0");
    EXPECT_EQ(right->text(), "3");
    left->setText("1 2");
    emit left->textEdited(left->text());
    EXPECT_EQ(left->text(), "12");
    EXPECT_EQ(right->text(), "15");
}

class ContactChainsRenameWarning : public LibraryTest {};

TEST_F(ContactChainsRenameWarning, AnInvalidNumberKeepsTheDialogOpen)
{
    DlgContactChainsEdit dialog(1, 2);
    dialog.show();
    dialog.findChild<QLineEdit*>("lineEdit_numPartLeft")->setText("x1");
    ModalScript modal(world());
    modal.answerMessage();
    QTest::mouseClick(dialog.findChild<QPushButton*>("pushButton_Ok"), Qt::LeftButton);
    ASSERT_EQ(modal.messages().size(), 1u);
    EXPECT_EQ(modal.messages()[0].text, "В числовой части должны содержаться числа!");
    EXPECT_EQ(modal.messages()[0].title, "Внимание!");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.outcome().isEmpty());
}

TEST_F(ContactChainsTest, RenamedNamesLandInTheSelectedRows)
{
    storeInAssembly(L"ContactA1", {L"A1#1#a##2#", L"A1#2#b##2#", L"A1#3#c##2#", L"A1#4#d##2#"});
    open("A1");
    mode("radioButton_MarkByContacts");
    ModalScript modal(world());
    modal.inDialog<DlgContactChainsEdit>([](DlgContactChainsEdit& edit) {
        EXPECT_EQ(edit.findChild<QLineEdit*>("lineEdit_numContact")->text(), "2--3");
        edit.findChild<QLineEdit*>("lineEdit_TextPart")->setText("S");
        QTest::mouseClick(edit.findChild<QPushButton*>("pushButton_Ok"), Qt::LeftButton);
    });
    modal.cancel();
    selectRows(1, 2);
    click("pushButton_EditContacts");
    EXPECT_EQ(columnTexts(1), QStringList({"a", "S2", "S3", "d"}));
    EXPECT_EQ(columnTexts(3), QStringList({"A1*a", "A1*S2", "A1*S3", "A1*d"}));
    // Cancelled: nothing changes.
    selectRows(0, 0);
    click("pushButton_EditContacts");
    EXPECT_EQ(columnTexts(1), QStringList({"a", "S2", "S3", "d"}));
}

} // namespace
