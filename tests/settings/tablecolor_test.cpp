#include "settings/DlgTableColor.h"

#include "host/files.h"
#include "support/modalscript.h"
#include "settingsfixture.h"

#include <QPushButton>
#include "support/tableview.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTableView>

namespace {

class TableColorTest : public SettingsTest {
protected:
    QString coloursFile() const { return file("vuror3U_colours.loa"); }

    std::unique_ptr<DlgTableColor> open(const QByteArray& content)
    {
        writeBytes(coloursFile(), content);
        return openExisting();
    }
    std::unique_ptr<DlgTableColor> openExisting()
    {
        return std::make_unique<DlgTableColor>(coloursFile());
    }
    static QTableView* table(DlgTableColor& d) { return d.findChild<QTableView*>("tableWidget"); }
    static QPushButton* swatch(DlgTableColor& d, int row)
    {
        return qobject_cast<QPushButton*>(CellWidget(table(d), row, 2));
    }
    static void press(DlgTableColor& d, const char* button) { d.findChild<QPushButton*>(button)->click(); }
};

const QByteArray twoColours = QString("Красный\t1\t255,0,0\nСиний\t2\t0,0,255").toUtf8();

TEST_F(TableColorTest, TheFileOpensAsRowsWithSwatches)
{
    auto dialog = open(twoColours);
    ASSERT_EQ(RowCount(table(*dialog)), 2);
    EXPECT_EQ(dialog->colourCount(), 2u);
    EXPECT_EQ(CellText(table(*dialog), 0, 0), "Красный");
    EXPECT_EQ(CellText(table(*dialog), 1, 1), "2");
    EXPECT_EQ(swatch(*dialog, 0)->styleSheet(), "background-color:#ff0000");
    EXPECT_EQ(swatch(*dialog, 1)->styleSheet(), "background-color:#0000ff");
    EXPECT_EQ(swatch(*dialog, 0)->text(), "");

    EXPECT_EQ(dialog->windowTitle(), "Таблица цветов");
    EXPECT_EQ(HeaderText(table(*dialog), 2), "Цвет");
    EXPECT_EQ(dialog->size(), QSize(430, 430));
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    // Written with the Cyrillic letters, as on every dialog of the library.
    EXPECT_EQ(dialog->findChild<QPushButton*>("pushButton_Ok")->text(), QString::fromUtf8("\u041E\u041A"));
}

TEST_F(TableColorTest, OkAfterAnEditWritesEveryRowInItsOwnForm)
{
    const struct {
        const char* name;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"unchanged bytes", twoColours, twoColours},
        {"plain decimals", "A\tx\t007,0,0", "A\tx\t7,0,0"},
        {"no final line end", "A\tx\t1,2,3\n", "A\tx\t1,2,3"},
        {"invalid values as black", "A\t\t300,0,0\nB\t\t-1,0,0\nC\t\tr,g,b", "A\t\t0,0,0\nB\t\t0,0,0\nC\t\t0,0,0"},
        {"short lines padded, empty lines dropped", "A\n\nB\tb\t9", "A\t\t0,0,0\nB\tb\t9,0,0"},
        {"extra fields dropped", "A\tx\t1,2,3\tmore", "A\tx\t1,2,3"},
        {"bare CR and CRLF line ends", "A\tx\t1,2,3\rB\ty\t4,5,6\r\nC\tz\t7,8,9\r", "A\tx\t1,2,3\nB\ty\t4,5,6\nC\tz\t7,8,9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = open(c.before);
        // An edit undone still counts as one.
        const QString old = CellText(table(*dialog), 0, 0);
        SetCellText(table(*dialog), 0, 0, old + "x");
        SetCellText(table(*dialog), 0, 0, old);
        press(*dialog, "pushButton_Ok");
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_TRUE(dialog->outcome().isEmpty());
        EXPECT_EQ(readBytes(coloursFile()), c.after);
    }
}

TEST_F(TableColorTest, InvalidValuesShowBlackSwatches)
{
    auto dialog = open("A\t\t300,0,0\nB\t\tx,1,0");
    EXPECT_EQ(swatch(*dialog, 0)->styleSheet(), "background-color:#000000");
    EXPECT_EQ(swatch(*dialog, 1)->styleSheet(), "background-color:#000100");
}

TEST_F(TableColorTest, OkHandsBackTheSelectedRow)
{
    auto dialog = open(twoColours);
    table(*dialog)->selectRow(1);
    press(*dialog, "pushButton_Ok");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->outcome(), QStringList({"Синий", "2", "0,0,255"}));
}

TEST_F(TableColorTest, AddedRowsAreWrittenWithPlaceholdersInTheOrderAdded)
{
    auto dialog = open("A\ta\t1,1,1");
    press(*dialog, "pushButton_Add");
    press(*dialog, "pushButton_Add");
    SetCellText(table(*dialog), 2, 0, "Серый");
    press(*dialog, "pushButton_Ok");
    EXPECT_EQ(readBytes(coloursFile()), QString("A\ta\t1,1,1\nИмя цвета\tКод цвета\t0,0,0\nСерый\tКод цвета\t0,0,0").toUtf8());
}

TEST_F(TableColorTest, TheSwatchTakesThePaletteColourOnlyWhenAccepted)
{
    auto dialog = open(twoColours);
    {
        ModalScript script(world());
        script.cancel();
        swatch(*dialog, 0)->click();
        EXPECT_EQ(script.titles(), QStringList({"Палитра"}));
    }
    EXPECT_EQ(swatch(*dialog, 0)->styleSheet(), "background-color:#ff0000");
    {
        ModalScript script(world());
        script.pickColour(QColor(0, 128, 10));
        swatch(*dialog, 0)->click();
        // The palette always starts from black.
        ASSERT_EQ(script.startColours().size(), 1u);
        EXPECT_EQ(script.startColours()[0], QColor(Qt::black));
    }
    EXPECT_EQ(swatch(*dialog, 0)->styleSheet(), "background-color:#00800a");
    EXPECT_EQ(readBytes(coloursFile()), twoColours);
    press(*dialog, "pushButton_Ok");
    EXPECT_EQ(readBytes(coloursFile()), QString("Красный\t1\t0,128,10\nСиний\t2\t0,0,255").toUtf8());
}

TEST_F(TableColorTest, CancelKeepsTheFile)
{
    auto dialog = open(twoColours);
    SetCellText(table(*dialog), 0, 0, "Алый");
    press(*dialog, "pushButton_Add");
    press(*dialog, "pushButton_Cancel");
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(readBytes(coloursFile()), twoColours);
}

TEST_F(TableColorTest, AMissingFileOpensEmptyAndOkCreatesIt)
{
    auto dialog = openExisting();
    EXPECT_EQ(RowCount(table(*dialog)), 0);
    press(*dialog, "pushButton_Add");
    press(*dialog, "pushButton_Ok");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(readBytes(coloursFile()), QString("Имя цвета\tКод цвета\t0,0,0").toUtf8());
}

TEST_F(TableColorTest, AFileThatCannotBeWrittenKeepsTheDialogOpenWithItsEdits)
{
    auto dialog = open(twoColours);
    press(*dialog, "pushButton_Add");
    ModalScript script(world());
    script.answerMessage();
    {
        // A disk that takes no more.
        qxhost::FileSizeLimit full(16);
        ASSERT_TRUE(full.active());
        press(*dialog, "pushButton_Ok");
    }
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].title, "Внимание!");
    EXPECT_EQ(script.messages()[0].text, "Не удалось сохранить файл!\n" + coloursFile());
    EXPECT_EQ(dialog->result(), 0);
    EXPECT_EQ(RowCount(table(*dialog)), 3);
    EXPECT_EQ(readBytes(coloursFile()), twoColours);
    EXPECT_EQ(QDir(QFileInfo(coloursFile()).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"vuror3U_colours.loa"});
}


TEST_F(TableColorTest, ANameOrCodeThatWouldSplitTheRecordIsRefused)
{
    for (const char* bad : {"Крас\tный", "Крас\nный"}) {
        SCOPED_TRACE(bad);
        auto dialog = open(twoColours);
        SetCellText(table(*dialog), 1, 1, bad);
        ModalScript script(world());
        script.answerMessage();
        press(*dialog, "pushButton_Ok");
        ASSERT_EQ(script.messages().size(), 1u);
        EXPECT_EQ(script.messages()[0].title, "Внимание!");
        EXPECT_EQ(dialog->result(), 0);
        EXPECT_EQ(readBytes(coloursFile()), twoColours);
    }
}

} // namespace

TEST_F(TableColorTest, AColourOfAMillionCharactersIsShownCutWithinTheScreen)
{
    const QString name(1000000, QChar(u'Ж'));
    auto dialog = open((name + "\t1\t255,0,0\nСиний\t2\t0,0,255").toUtf8());
    dialog->show();
    QApplication::processEvents();
    EXPECT_EQ(dialog->size(), QSize(430, 430));
    // The cell keeps the whole name; it is measured cut.
    EXPECT_EQ(CellText(table(*dialog), 0, 0), name);
    table(*dialog)->resizeColumnsToContents();
    EXPECT_LT(table(*dialog)->columnWidth(0), QGuiApplication::primaryScreen()->availableGeometry().width());
}
