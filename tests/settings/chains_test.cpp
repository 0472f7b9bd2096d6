#include "settings/ChainNames.h"
#include "settings/DlgListChains.h"

#include "support/modalscript.h"
#include "settingsfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

QStringList range(const QString& prefix, int from, int to, int width = 0)
{
    QStringList names;
    for (int i = from; i <= to; ++i)
        names.append(prefix + QString::number(i).rightJustified(width, u'0'));
    return names;
}

TEST(ChainNames, GeneratedNamesAndPreviewFollowTheInputs)
{
    const struct {
        const char* name;
        ChainNameInputs inputs;
        QStringList names;
        QStringList preview;
    } cases[] = {
        {"sign and range", {"+", false, "", "1", "3", false, false, ""}, {"+1", "+2", "+3"}, {"+1", "+3"}},
        {"texts on both sides", {"", true, "X", "8", "12", false, true, "-A"},
         {"X8-A", "X9-A", "X10-A", "X11-A", "X12-A"}, {"X8-A", "X12-A"}},
        {"texts whose boxes are clear", {"", false, "X", "1", "2", false, false, "-A"}, {"1", "2"}, {"1", "2"}},
        {"aligned to the longer bound", {"", false, "", "1", "100", true, false, ""},
         range("", 1, 100, 3), {"001", "100"}},
        {"aligned from a padded bound", {"", false, "", "007", "20", true, false, ""}, range("", 7, 20, 3), {"007", "020"}},
        {"bounds of one length are not padded", {"", false, "", "01", "10", true, false, ""}, range("", 1, 10), {"01", "10"}},
        {"bounds in either order", {"", false, "", "12", "9", false, false, ""}, {"9", "10", "11", "12"}, {"12", "9"}},
        {"one bound only", {"№", false, "", "5", "", false, false, ""}, {"№"}, {"№", "№"}},
        {"nothing at all", {}, {""}, {"", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GenerateChainNames(c.inputs), c.names);
        EXPECT_EQ(PreviewChainNames(c.inputs), c.preview);
    }
}

TEST(ChainNames, RecordSeparatorsAreNoPartOfAName)
{
    for (const char* bad : {"X$1", "A#", "&B"})
        EXPECT_TRUE(HasChainSeparator(bad)) << bad;
    for (const char* good : {"+27В", "X-1", "№5", "A*B"})
        EXPECT_FALSE(HasChainSeparator(good)) << good;
}

class ChainListTest : public SettingsTest {
protected:
    template <class W>
    W* widget(const char* name)
    {
        W* w = dialog->findChild<W*>(name);
        EXPECT_TRUE(w) << name;
        return w;
    }
    QStringList tableNames()
    {
        auto* table = widget<QTableWidget>("tableWidget");
        QStringList names;
        for (int row = 0; row < table->rowCount(); ++row)
            names.append(table->item(row, 0)->text());
        return names;
    }
    void type(const char* edit, const QString& text) { QTest::keyClicks(widget<QLineEdit>(edit), text); }
    void add() { widget<QPushButton>("pushButton_Add")->click(); }

    void SetUp() override
    {
        SettingsTest::SetUp();
        dialog = std::make_unique<DlgListChains>();
    }
    void TearDown() override
    {
        dialog.reset();
        SettingsTest::TearDown();
    }

    std::unique_ptr<DlgListChains> dialog;
};

TEST_F(ChainListTest, OpensWithAnEmptySignSelectedAndEmptyPreviews)
{
    auto* sign = widget<QComboBox>("comboBox_sign");
    EXPECT_EQ(sign->count(), 6);
    EXPECT_EQ(sign->currentIndex(), 5);
    EXPECT_EQ(sign->currentText(), "");
    EXPECT_FALSE(widget<QLineEdit>("lineEdit_From")->isEnabled());
    EXPECT_FALSE(widget<QLineEdit>("lineEdit_To")->isEnabled());
    EXPECT_EQ(dialog->windowTitle(), "Список цепей");
    EXPECT_EQ(widget<QTableWidget>("tableWidget")->horizontalHeaderItem(0)->text(), "Список цепей");
    EXPECT_EQ(dialog->size(), QSize(650, 400));
}

TEST_F(ChainListTest, TypingUpdatesThePreviewAndAddListsTheNames)
{
    widget<QComboBox>("comboBox_sign")->setCurrentText("+");
    type("lineEdit_NumFrom", "1");
    type("lineEdit_NumTo", "3");
    EXPECT_EQ(widget<QLineEdit>("lineEdit_From")->text(), "+1");
    EXPECT_EQ(widget<QLineEdit>("lineEdit_To")->text(), "+3");

    widget<QCheckBox>("checkBox_isTextTo")->click();
    type("lineEdit_TextTo", "V");
    EXPECT_EQ(widget<QLineEdit>("lineEdit_To")->text(), "+3V");

    add();
    add();
    EXPECT_EQ(tableNames(), QStringList({"+1V", "+2V", "+3V", "+1V", "+2V", "+3V"}));
    EXPECT_FALSE(widget<QTableWidget>("tableWidget")->item(0, 0)->flags() & Qt::ItemIsEditable);

    widget<QPushButton>("pushButton_Ok")->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->outcome(), tableNames());
}

TEST_F(ChainListTest, ALoneZeroEmptiesItsBoundAtOnce)
{
    type("lineEdit_NumFrom", "0");
    EXPECT_EQ(widget<QLineEdit>("lineEdit_NumFrom")->text(), "");
    // Pasted at once, two zeros stay.
    widget<QLineEdit>("lineEdit_NumFrom")->insert("00");
    EXPECT_EQ(widget<QLineEdit>("lineEdit_NumFrom")->text(), "00");
    type("lineEdit_NumTo", "2");
    add();
    EXPECT_EQ(tableNames(), QStringList({"0", "1", "2"}));
}

TEST_F(ChainListTest, ANameWithARecordSeparatorIsRefused)
{
    ModalScript script(world());
    script.answerMessage();
    widget<QCheckBox>("checkBox_isTextFrom")->click();
    type("lineEdit_TextFrom", "X$");
    type("lineEdit_NumFrom", "1");
    type("lineEdit_NumTo", "2");
    add();
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].title, "Внимание!");
    EXPECT_TRUE(tableNames().isEmpty());
}

TEST_F(ChainListTest, OkWithoutNamesAndCancelHandBackNothing)
{
    widget<QPushButton>("pushButton_Ok")->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(dialog->outcome().isEmpty());

    DlgListChains other;
    other.findChild<QPushButton*>("pushButton_Add")->click();
    other.findChild<QPushButton*>("pushButton_Cancel")->click();
    EXPECT_EQ(other.result(), QDialog::Rejected);
    EXPECT_TRUE(other.outcome().isEmpty());
}

} // namespace
