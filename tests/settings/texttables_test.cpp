// Every text table of the settings folder: lines end at LF, CRLF or a bare CR in every reader, a
// table is rewritten only for an edit, and a picker checks only what it hands back.
#include "frame/TextTableFile.h"
#include "settings/DlgCablesAndWires.h"
#include "settings/DlgTableColor.h"

#include "frame/CopyWorkingFiles.h"
#include "frame/funcReadColoursFile.h"
#include "settingsfixture.h"
#include "support/modalscript.h"

#include <QCoreApplication>
#include <QPushButton>
#include "support/tableview.h"

#include <QTableView>

namespace {

class TextTablesTest : public SettingsTest {
protected:
    std::unique_ptr<DlgTableColor> colours(const QByteArray& content)
    {
        writeBytes(file("vuror3U_colours.loa"), content);
        return std::make_unique<DlgTableColor>(file("vuror3U_colours.loa"));
    }
    std::unique_ptr<DlgCablesAndWires> cables(const QByteArray& content, bool editing)
    {
        writeBytes(file("vuror3U_cab.loa"), content);
        return std::make_unique<DlgCablesAndWires>(ReferenceTableInput{.folder = folder(), .editing = editing});
    }
    static QTableView* table(QDialog& d) { return d.findChild<QTableView*>("tableWidget"); }
    static void click(QDialog& d, const char* button) { d.findChild<QPushButton*>(button)->click(); }
};

TEST_F(TextTablesTest, EveryReaderEndsLinesAtLfCrlfOrABareCr)
{
    const QStringList expected{"A\t1\t1,0,0", "B\t2\t2,0,0", "", "C\t3\t3,0,0"};
    for (const QByteArray& content : {QByteArray("A\t1\t1,0,0\nB\t2\t2,0,0\n\nC\t3\t3,0,0\n"),
                                      QByteArray("A\t1\t1,0,0\r\nB\t2\t2,0,0\r\n\r\nC\t3\t3,0,0\r\n"),
                                      QByteArray("A\t1\t1,0,0\rB\t2\t2,0,0\r\rC\t3\t3,0,0\r"),
                                      QByteArray("A\t1\t1,0,0\rB\t2\t2,0,0\n\r\nC\t3\t3,0,0")}) {
        SCOPED_TRACE(content.toStdString());
        writeBytes(file("table"), content);
        EXPECT_EQ(ReadTextFileLines(file("table")).lines, expected);
        EXPECT_EQ(readRowsColoursFile(file("table")), expected);
        EXPECT_EQ(getColorCodeByName(readRowsColoursFile(file("table")), "C"), "3");
    }
    QDir().mkpath(defaultDir());
    for (const char* end : {"\r", "\rsecond", "\r\n"}) {
        writeBytes(defaultDir() + "/vuror3U.pth", folder().toUtf8() + end);
        QString redirected;
        EXPECT_TRUE(ReadRedirectFile(defaultDir(), redirected));
        EXPECT_EQ(redirected, folder());
    }
}

TEST_F(TextTablesTest, OkWithoutEditsLeavesTheFileAsItWasAndHandsBackTheRow)
{
    const struct {
        const char* name;
        QByteArray content;
        QStringList chosen;
    } cases[] = {
        {"plain", "A\tx\t1,2,3\nB\ty\t4,5,6", {"B", "y", "4,5,6"}},
        {"bare CR line ends", "A\tx\t1,2,3\rB\ty\t4,5,6\rC\tz\t7,8,9", {"B", "y", "4,5,6"}},
        {"extra fields", "A\tx\t1,2,3\tmore\nB\ty\t4,5,6\tmore\tstill", {"B", "y", "4,5,6"}},
        {"plain decimals and invalid values", "A\tx\t007,0,0\nB\ty\t300,0,0", {"B", "y", "0,0,0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = colours(c.content);
        table(*dialog)->selectRow(1);
        click(*dialog, "pushButton_Ok");
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->outcome(), c.chosen);
        EXPECT_EQ(readBytes(file("vuror3U_colours.loa")), c.content);
    }
    auto empty = colours("");
    click(*empty, "pushButton_Ok");
    EXPECT_EQ(empty->result(), QDialog::Accepted);
    EXPECT_EQ(readBytes(file("vuror3U_colours.loa")), QByteArray());
}

TEST_F(TextTablesTest, APickerHandsBackTheChosenRowWhateverTheOtherRowsHold)
{
    const QByteArray cableRows = QString("ПВ-3 0,5\tГОСТ 6323\t1\t2.1\t0.0071\tБелый\t\n"
                                         "ПВ-3 0,75\tГОСТ 6323\t1\t2.3\t0.0095\tКрасный\t")
                                     .toUtf8();
    // Editing off: a row the user cannot mend holds a separator; the chosen row is handed back and
    // the file is not rewritten with the damaged row in it.
    auto picker = cables(cableRows, false);
    SetCellText(table(*picker), 0, 7, "a\tb");
    table(*picker)->selectRow(1);
    click(*picker, "pushButton_Accept");
    EXPECT_EQ(picker->result(), 1);
    EXPECT_EQ(picker->outcome().row.value(1), "ПВ-3 0,75");
    EXPECT_EQ(readBytes(file("vuror3U_cab.loa")), cableRows);

    // The chosen row itself is checked: it goes into a record.
    auto damagedChoice = cables(cableRows, false);
    SetCellText(table(*damagedChoice), 1, 7, "a\nb");
    table(*damagedChoice)->selectRow(1);
    {
        ModalScript script(world());
        script.answerMessage();
        click(*damagedChoice, "pushButton_Accept");
        ASSERT_EQ(script.messages().size(), 1u);
    }
    EXPECT_EQ(damagedChoice->result(), 0);

    // Editing on: the damaged row is refused at Save and at Accept.
    auto editor = cables(cableRows, true);
    SetCellText(table(*editor), 0, 7, "a\tb");
    table(*editor)->selectRow(1);
    for (const char* button : {"pushButton_Save", "pushButton_Accept"}) {
        SCOPED_TRACE(button);
        ModalScript script(world());
        script.answerMessage();
        click(*editor, button);
        ASSERT_EQ(script.messages().size(), 1u);
        EXPECT_EQ(script.messages()[0].text, "Ячейки таблицы не должны содержать табуляцию и перевод строки!");
    }
    EXPECT_EQ(editor->result(), 0);
    EXPECT_EQ(readBytes(file("vuror3U_cab.loa")), cableRows);
}

} // namespace

namespace {

TEST_F(TextTablesTest, ALargeColourTableKeepsEveryRowsColour)
{
    QStringList lines;
    for (int i = 0; i < 3000; ++i)
        lines.append(QString("C%1\t%1\t%2,%3,0").arg(i).arg(i % 256).arg(i / 256));
    auto dialog = colours(lines.join('\n').toUtf8());
    EXPECT_EQ(dialog->colourCount(), 3000u);
    // A row far below the first screenful hands back its own colour.
    table(*dialog)->selectRow(2999);
    click(*dialog, "pushButton_Ok");
    EXPECT_EQ(dialog->outcome(), QStringList({"C2999", "2999", "183,11,0"}));

    // Scrolled into sight, its swatch shows that colour; an edit rewrites every row as it was.
    auto shown = colours(lines.join('\n').toUtf8());
    shown->show();
    table(*shown)->scrollToBottom();
    QCoreApplication::processEvents();
    auto* last = qobject_cast<QPushButton*>(CellWidget(table(*shown), 2999, 2));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->styleSheet(), "background-color:#b70b00");
    SetCellText(table(*shown), 0, 0, "C0");
    SetCellText(table(*shown), 1, 0, "C1");
    const QString old = CellText(table(*shown), 5, 1);
    SetCellText(table(*shown), 5, 1, old + "x");
    SetCellText(table(*shown), 5, 1, old);
    click(*shown, "pushButton_Ok");
    EXPECT_EQ(shown->result(), QDialog::Accepted);
    EXPECT_EQ(readBytes(file("vuror3U_colours.loa")), lines.join('\n').toUtf8());
}

} // namespace
