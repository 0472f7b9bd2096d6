#include "frame/ReferenceTableFiles.h"
#include "frame/SafeFiles.h"
#include "settings/DlgCablesAndWires.h"
#include "settings/DlgStructCableMaterials.h"
#include "settings/DlgTableColor.h"
#include "settings/DlgTipsAndClamps.h"

#include "settingsfixture.h"
#include "support/modalscript.h"

#include <QLineEdit>
#include <QPushButton>
#include "support/tableview.h"

#include <QTableView>
#include <QCheckBox>
#include <QTest>

#include <functional>

namespace {

// Five tips whose size designations differ in letter case and digits.
const QByteArray fiveTips = QString("НКи 1,5-4\tГОСТ 7386\t1.5\t4\t0.002\t\n"
                                    "нки 2,5-5\tГОСТ 7386\t2.5\t5\t0.003\t\n"
                                    "П 6-8\tГОСТ 9581\t6\t8\t0.01\tмедь\n"
                                    "НКи 4-6\tГОСТ 7386\t4\t6\t0.004\t\n"
                                    "Т 10-10\tГОСТ 7386\t10\t10\t0.02\t")
                                .toUtf8();

class ReferenceTableTest : public SettingsTest {
protected:
    template <class Dialog>
    std::unique_ptr<Dialog> openTable(bool editing, bool favourites = false)
    {
        return std::make_unique<Dialog>(ReferenceTableInput{.folder = folder(), .favourites = favourites, .editing = editing});
    }
    std::unique_ptr<DlgTipsAndClamps> tips(const QByteArray& content, bool editing = true)
    {
        writeBytes(file("vuror3U_pin.loa"), content);
        return openTable<DlgTipsAndClamps>(editing);
    }

    static QTableView* table(QDialog& d) { return d.findChild<QTableView*>("tableWidget"); }
    static QPushButton* button(QDialog& d, const char* name) { return d.findChild<QPushButton*>(name); }
    static QString cell(QDialog& d, int row, int column) { return CellText(table(d), row, column); }
    static QStringList column(QDialog& d, int c)
    {
        QStringList texts;
        for (int row = 0; row < RowCount(table(d)); ++row)
            texts.append(cell(d, row, c));
        return texts;
    }
    static int selectedRow(QDialog& d)
    {
        const auto rows = table(d)->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows[0].row() : -1;
    }
    static void find(QDialog& d, const QString& text)
    {
        d.findChild<QLineEdit*>("lineEdit_Find")->setText(text);
        button(d, "pushButton_Find")->click();
    }
};

TEST_F(ReferenceTableTest, FindIgnoresCaseContinuesBelowAndEndsWithAMessage)
{
    auto dialog = tips(fiveTips);
    ModalScript script(world());
    script.answerMessage();

    find(*dialog, "нки");
    EXPECT_EQ(selectedRow(*dialog), 0);
    find(*dialog, "нки");
    EXPECT_EQ(selectedRow(*dialog), 1);
    find(*dialog, "нки");
    EXPECT_EQ(selectedRow(*dialog), 3);
    find(*dialog, "нки");
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].title, "Вельтрон");
    EXPECT_EQ(script.messages()[0].text, "Поиск окончен!");
    // The next search starts at the top again.
    find(*dialog, "нки");
    EXPECT_EQ(selectedRow(*dialog), 0);
}

TEST_F(ReferenceTableTest, FindSearchesOnlyTheSecondColumnAndNotWithoutText)
{
    auto dialog = tips(fiveTips);
    find(*dialog, "");
    EXPECT_EQ(selectedRow(*dialog), -1);
    ModalScript script(world());
    script.answerMessage();
    // "медь" stands in another column only.
    find(*dialog, "медь");
    EXPECT_EQ(script.messages().size(), 1u);
}

TEST_F(ReferenceTableTest, AMissingOrEmptyFileGivesAnEmptyTableAndAskForARow)
{
    for (bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "empty file" : "missing file");
        QFile::remove(file("vuror3U_pin.loa"));
        if (exists)
            writeBytes(file("vuror3U_pin.loa"), "");
        auto dialog = openTable<DlgTipsAndClamps>(true);
        EXPECT_EQ(RowCount(table(*dialog)), 0);
        ModalScript script(world());
        script.answerMessage().answerMessage().answerMessage().answerMessage();
        find(*dialog, "x");
        for (const char* name : {"pushButton_Copy", "pushButton_Del", "pushButton_Accept"})
            button(*dialog, name)->click();
        ASSERT_EQ(script.messages().size(), 4u);
        EXPECT_EQ(script.messages()[0].text, "Поиск окончен!");
        for (int i = 1; i < 4; ++i) {
            EXPECT_EQ(script.messages()[i].title, "Внимание!");
            EXPECT_EQ(script.messages()[i].text, "Выберите строку!");
        }
        EXPECT_EQ(dialog->result(), 0);
    }
}

TEST_F(ReferenceTableTest, TheNameFollowsBrandAndDocumentButIsNeverStored)
{
    auto dialog = tips(fiveTips);
    EXPECT_EQ(cell(*dialog, 2, 0), "П 6-8 ГОСТ 9581");
    SetCellText(table(*dialog), 2, 2, "ТУ 16");
    EXPECT_EQ(cell(*dialog, 2, 0), "П 6-8 ТУ 16");
    SetCellText(table(*dialog), 2, 3, "7");
    EXPECT_EQ(cell(*dialog, 2, 0), "П 6-8 ТУ 16");

    button(*dialog, "pushButton_Save")->click();
    auto reopened = openTable<DlgTipsAndClamps>(true);
    EXPECT_EQ(cell(*reopened, 2, 0), "П 6-8 ТУ 16");
    EXPECT_EQ(readBytes(file("vuror3U_pin.loa")).split('\n')[2], QString("П 6-8\tТУ 16\t7\t8\t0.01\tмедь").toUtf8());
}

TEST_F(ReferenceTableTest, CopyPutsTheDuplicateBelowSelectedAndSaveWritesIt)
{
    auto dialog = tips(fiveTips);
    table(*dialog)->selectRow(2);
    button(*dialog, "pushButton_Copy")->click();
    ASSERT_EQ(RowCount(table(*dialog)), 6);
    EXPECT_EQ(selectedRow(*dialog), 3);
    EXPECT_EQ(cell(*dialog, 3, 1), "П 6-8");
    EXPECT_FALSE(CellEditable(table(*dialog), 3, 0));
    EXPECT_TRUE(CellEditable(table(*dialog), 3, 1));

    button(*dialog, "pushButton_Save")->click();
    const QList<QByteArray> lines = readBytes(file("vuror3U_pin.loa")).split('\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[2], lines[3]);
}

TEST_F(ReferenceTableTest, DeletingEveryRowAndSavingLeavesAnEmptyFile)
{
    auto dialog = tips(fiveTips);
    while (RowCount(table(*dialog)) > 0) {
        table(*dialog)->selectRow(0);
        button(*dialog, "pushButton_Del")->click();
        EXPECT_EQ(selectedRow(*dialog), -1);
    }
    button(*dialog, "pushButton_Save")->click();
    EXPECT_TRUE(QFileInfo::exists(file("vuror3U_pin.loa")));
    EXPECT_EQ(QFileInfo(file("vuror3U_pin.loa")).size(), 0);
}

TEST_F(ReferenceTableTest, SaveNormalisesTheFile)
{
    auto dialog = tips(QString(" П 6-8 \tГОСТ\t\t- \r\n\r\nТ\tx\t1\t2\t3\t4\t5\t6\n").toUtf8());
    ASSERT_EQ(RowCount(table(*dialog)), 2);
    EXPECT_EQ(cell(*dialog, 0, 1), " П 6-8 ");
    button(*dialog, "pushButton_Save")->click();
    EXPECT_EQ(readBytes(file("vuror3U_pin.loa")), QString("П 6-8\tГОСТ\t\t-\t\t\nТ\tx\t1\t2\t3\t4").toUtf8());
}

TEST_F(ReferenceTableTest, SaveIntoAFileDeletedMeanwhileIsRefusedAndKeepsTheEdits)
{
    auto dialog = tips(fiveTips);
    SetCellText(table(*dialog), 0, 1, "НКи 1,5-5");
    QFile::remove(file("vuror3U_pin.loa"));
    ModalScript script(world());
    script.answerMessage();
    button(*dialog, "pushButton_Save")->click();
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].title, "Внимание!");
    EXPECT_EQ(script.messages()[0].text, "Не удалось сохранить файл!\n" + file("vuror3U_pin.loa"));
    EXPECT_FALSE(QFileInfo::exists(file("vuror3U_pin.loa")));
    EXPECT_EQ(dialog->result(), 0);
    EXPECT_EQ(cell(*dialog, 0, 1), "НКи 1,5-5");
}

// A table that cannot be read whole, or is not UTF-8, is never shown garbled or empty: the user is
// told so, naming the file, the dialog does not open and the file stays as it was.
TEST_F(ReferenceTableTest, ATableThatCannotBeReadWholeOrIsNotUtf8IsNamedAndItsDialogDoesNotOpen)
{
    // "ПВ-3 0,5", "ГОСТ 6323", ..., "Белый" as a Windows Cyrillic file.
    const QByteArray cp1251("\xCF\xC2-3 0,5\t\xC3\xCE\xD1\xD2 6323\t1\t2.1\t0.0071\t\xC1\xE5\xEB\xFB\xE9\t");
    const QByteArray overTheBound(maxSettingsFileBytes + 1, 'x');
    using Opened = std::unique_ptr<QDialog>;
    const struct {
        const char* file;
        QByteArray content;
        std::function<Opened()> open;
    } cases[] = {
        {cablesFileName, cp1251, [this]() -> Opened { return openTable<DlgCablesAndWires>(false); }},
        {cablesFileName, overTheBound, [this]() -> Opened { return openTable<DlgCablesAndWires>(true); }},
        {cablesFavouritesFileName, cp1251, [this]() -> Opened { return openTable<DlgCablesAndWires>(false, true); }},
        {tipsFileName, cp1251, [this]() -> Opened { return openTable<DlgTipsAndClamps>(true); }},
        {materialsFileName, cp1251, [this]() -> Opened { return openTable<DlgStructCableMaterials>(false); }},
        {coloursFileName, cp1251, [this]() -> Opened {
             return std::make_unique<DlgTableColor>(file(coloursFileName));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + std::to_string(c.content.size()));
        const QString path = file(c.file);
        writeBytes(path, c.content);
        ModalScript script(world());
        script.answerMessage();
        const std::unique_ptr<QDialog> dialog = c.open();
        ASSERT_EQ(script.messages().size(), 1u);
        EXPECT_EQ(script.messages()[0].title, "Внимание!");
        EXPECT_EQ(script.messages()[0].text, "Не удалось открыть файл!\n" + path);
        // Shown, it would wait for a step the script does not have.
        EXPECT_EQ(dialog->exec(), QDialog::Rejected);
        EXPECT_EQ(RowCount(table(*dialog)), 0);
        EXPECT_EQ(readBytes(path), c.content);
        QFile::remove(path);
    }
}

// Rows whose numbers no cable, tip or material has (a count below 1, a diameter not above 0, a
// negative mass, a number that is none or not finite, or beyond a million, an empty count or
// diameter) are not offered: the user is told, naming the file and each row, and the file is not
// rewritten without them. An empty mass, and "-" where it stands for none, pass.
TEST_F(ReferenceTableTest, RowsWithNumbersOutOfRangeAreLeftOutNamedAndKept)
{
    using Opened = std::unique_ptr<QDialog>;
    const struct {
        const char* file;
        QString content;
        std::function<Opened()> open;
        QStringList shown;
        QStringList named;
    } cases[] = {
        {cablesFileName,
         "ПВ-3 0,5\tГОСТ 6323\t1\t2.1\t0.0071\tБелый\t\n"
         "ПВ-3 0,75\tГОСТ 6323\t-3\tnan\t0.0095\tКрасный\t\n"
         "ПВ-3 1,0\tГОСТ 6323\t1\t2.5\t1e308\t\t\n"
         "ПВ-3 1,5\tГОСТ 6323\t1\t2,8\t0.017\t\t\n"
         "ПВ-3 2,5\tГОСТ 6323\t1\t0\t0.028\t\t\n"
         "ПВ-3 4,0\tГОСТ 6323\t1\t\t0.04\t\t\n"
         "ПВ-3 6,0\tГОСТ 6323\t \t4.4\t0.06\t\t\n"
         "МКЭШ 2х0,5\tГОСТ 10348\t2\t5.2\t\t\t",
         [this]() -> Opened { return openTable<DlgCablesAndWires>(true); },
         {"ПВ-3 0,5", "МКЭШ 2х0,5"},
         {"ПВ-3 0,75 ГОСТ 6323", "ПВ-3 1,0 ГОСТ 6323", "ПВ-3 1,5 ГОСТ 6323", "ПВ-3 2,5 ГОСТ 6323",
          "ПВ-3 4,0 ГОСТ 6323", "ПВ-3 6,0 ГОСТ 6323"}},
        {tipsFileName,
         "НШВИ 0,75-8\tГОСТ 7386\t0.75\t-\t0.0003\tвтулочный\n"
         "НКИ 1,5-4\tГОСТ 7386\t1.5\t0\t0.0011\t\n"
         "НКИ 2,5-5\tГОСТ 7386\t2.5\t5\t-0.1\t\n"
         "НКИ 4-6\tГОСТ 7386\t4\t\t0.002\t",
         [this]() -> Opened { return openTable<DlgTipsAndClamps>(true); },
         {"НШВИ 0,75-8"},
         {"НКИ 1,5-4 ГОСТ 7386", "НКИ 2,5-5 ГОСТ 7386", "НКИ 4-6 ГОСТ 7386"}},
        {materialsFileName,
         "Трубка ТУТ 4/2\tТУ 2247\tм\t0.004\t4\t2,5\t\n"
         "Лента ЛЭТСАР\tТУ 38\tм\t0.012\t-\t-\t\n"
         "Трубка ТУТ 6/3\tТУ 2247\tм\tinf\t6\t3\t",
         [this]() -> Opened { return openTable<DlgStructCableMaterials>(true); },
         {"Трубка ТУТ 4/2", "Лента ЛЭТСАР"},
         {"Трубка ТУТ 6/3 ТУ 2247"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = file(c.file);
        writeBytes(path, c.content.toUtf8());
        ModalScript script(world());
        script.answerMessage().answerMessage();
        const std::unique_ptr<QDialog> dialog = c.open();
        ASSERT_EQ(script.messages().size(), 1u);
        EXPECT_EQ(script.messages()[0].text, "Не удалось открыть файл!\n" + path + "\n" + c.named.join("\n"));
        EXPECT_EQ(column(*dialog, 1), c.shown);
        button(*dialog, "pushButton_Save")->click();
        ASSERT_EQ(script.messages().size(), 2u);
        EXPECT_EQ(script.messages()[1].text, "Не удалось сохранить файл!\n" + path);
        EXPECT_EQ(readBytes(path), c.content.toUtf8());
    }
}

TEST_F(ReferenceTableTest, ACellThatWouldSplitTheRecordIsRefused)
{
    auto dialog = tips(fiveTips);
    SetCellText(table(*dialog), 4, 5, "0.02\t1");
    ModalScript script(world());
    script.answerMessage();
    button(*dialog, "pushButton_Save")->click();
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].title, "Внимание!");
    EXPECT_EQ(selectedRow(*dialog), 4);
    EXPECT_EQ(readBytes(file("vuror3U_pin.loa")), fiveTips);
}

TEST_F(ReferenceTableTest, AcceptHandsBackTheRowAndRejectNothing)
{
    auto dialog = tips(fiveTips, false);
    table(*dialog)->selectRow(2);
    button(*dialog, "pushButton_Accept")->click();
    EXPECT_EQ(dialog->result(), 1);
    EXPECT_EQ(dialog->outcome().row, QStringList({"П 6-8 ГОСТ 9581", "П 6-8", "ГОСТ 9581", "6", "8", "0.01", "медь"}));

    auto other = tips(fiveTips, true);
    SetCellText(table(*other), 0, 1, "changed");
    table(*other)->selectRow(0);
    button(*other, "pushButton_Reject")->click();
    EXPECT_EQ(other->result(), QDialog::Rejected);
    EXPECT_TRUE(other->outcome().row.isEmpty());
    EXPECT_EQ(readBytes(file("vuror3U_pin.loa")), fiveTips);
}

TEST_F(ReferenceTableTest, EditingOffHidesTheEditingButtonsAndLocksEveryCell)
{
    writeBytes(file("vuror3U_cab.loa"), "ПВ-3\tГОСТ\t1\t2.5\t0.01\tКрасный\t");
    writeBytes(file("vuror3U_cab.sel"), "ПВ-3\tГОСТ\t1\t2.5\t0.01\tКрасный\t");
    writeBytes(file("vuror3U_pin.loa"), fiveTips);
    writeBytes(file("vuror3U_mat.loa"), "Трубка\tТУ\tм\t0.01\t6\t4\t");

    const auto editableColumns = [](QDialog& d) {
        QList<int> columns;
        for (int c = 0; c < table(d)->model()->columnCount(); ++c)
            if (CellEditable(table(d), 0, c))
                columns.append(c);
        return columns;
    };
    const auto shown = [](QDialog& d, const char* name) { return !button(d, name)->isHidden(); };

    auto cablesOff = openTable<DlgCablesAndWires>(false);
    EXPECT_TRUE(editableColumns(*cablesOff).isEmpty());
    for (const char* name : {"pushButton_Color", "pushButton_Copy", "pushButton_Del", "pushButton_Save"})
        EXPECT_FALSE(shown(*cablesOff, name)) << name;
    EXPECT_TRUE(shown(*cablesOff, "pushButton_Accept"));

    auto cablesOn = openTable<DlgCablesAndWires>(true);
    EXPECT_EQ(editableColumns(*cablesOn), QList<int>({1, 2, 3, 4, 5, 7}));
    EXPECT_TRUE(shown(*cablesOn, "pushButton_Color"));
    EXPECT_EQ(cablesOn->windowTitle(), "Кабели и провода");

    auto cablesSel = openTable<DlgCablesAndWires>(true, true);
    EXPECT_TRUE(editableColumns(*cablesSel).isEmpty());
    EXPECT_FALSE(button(*cablesSel, "pushButton_Copy")->isEnabled());
    EXPECT_EQ(cablesSel->windowTitle(), "Кабели и провода из избранного");

    auto tipsOn = openTable<DlgTipsAndClamps>(true);
    EXPECT_EQ(editableColumns(*tipsOn), QList<int>({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(tipsOn->windowTitle(), "Наконечники и зажимы");
    EXPECT_EQ(HeaderText(table(*tipsOn), 3), "Номинальное сечение наконечника, кв.мм");

    auto materialsOn = openTable<DlgStructCableMaterials>(true);
    EXPECT_EQ(editableColumns(*materialsOn), QList<int>({1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(materialsOn->windowTitle(), "Материалы");
}

TEST_F(ReferenceTableTest, TheFavouritesOfTipsHaveACapitalLetter)
{
    writeBytes(file("Vuror3U_pin.sel"), "А\tB\t1\t5\t0.01");
    writeBytes(file("vuror3U_pin.sel"), "wrong\tfile");
    auto dialog = openTable<DlgTipsAndClamps>(false, true);
    EXPECT_EQ(dialog->shownFile(), file("Vuror3U_pin.sel"));
    EXPECT_EQ(column(*dialog, 1), QStringList({"А"}));
    EXPECT_EQ(dialog->windowTitle(), "Наконечники и зажимы из Избранного");
}

class CablesTest : public ReferenceTableTest {
protected:
    void SetUp() override
    {
        ReferenceTableTest::SetUp();
        writeBytes(file("vuror3U_colours.loa"), QString("Красный\t1\t255,0,0\nСиний\t2\t0,0,255").toUtf8());
    }
};

const QByteArray twoCables = QString("ПВ-3 0,5\tГОСТ 6323\t1\t2.1\t0.0071\tБелый\t\n"
                                     "ПВ-3 0,75\tГОСТ 6323\t1\t2.3\t0.0095\tКрасный\t")
                                 .toUtf8();

TEST_F(CablesTest, AcceptRewritesTheShownFileEvenWithEditingOff)
{
    writeBytes(file("vuror3U_cab.loa"), QString(" ПВ-3 0,5\tГОСТ 6323\t1\t2.1\n\n").toUtf8());
    auto dialog = openTable<DlgCablesAndWires>(false);
    table(*dialog)->selectRow(0);
    button(*dialog, "pushButton_Accept")->click();
    EXPECT_EQ(dialog->result(), 1);
    EXPECT_EQ(dialog->outcome().row, QStringList({" ПВ-3 0,5 ГОСТ 6323", " ПВ-3 0,5", "ГОСТ 6323", "1", "2.1", "", "", ""}));
    EXPECT_EQ(readBytes(file("vuror3U_cab.loa")), QString("ПВ-3 0,5\tГОСТ 6323\t1\t2.1\t\t\t").toUtf8());
}

TEST_F(CablesTest, AMarkHoldingTheNamesSeparatorIsRefusedAtSaveAndAccept)
{
    writeBytes(file("vuror3U_cab.loa"), twoCables);
    auto dialog = openTable<DlgCablesAndWires>(true);
    ModalScript script(world());
    // A ';' elsewhere in the row is no mark and is kept.
    SetCellText(table(*dialog), 0, 7, "p;1");
    SetCellText(table(*dialog), 1, 1, "ПВ1;1,5");
    table(*dialog)->selectRow(0);
    script.answerMessage().answerMessage();
    for (const char* name : {"pushButton_Save", "pushButton_Accept"})
        button(*dialog, name)->click();
    ASSERT_EQ(script.messages().size(), 2u);
    EXPECT_EQ(script.messages()[0].text, "Ячейки таблицы не должны содержать табуляцию и перевод строки!");
    EXPECT_EQ(selectedRow(*dialog), 1);
    EXPECT_NE(dialog->result(), 1);
    EXPECT_EQ(readBytes(file("vuror3U_cab.loa")), twoCables);

    SetCellText(table(*dialog), 1, 1, "ПВ1 1,5");
    button(*dialog, "pushButton_Save")->click();
    EXPECT_EQ(script.messages().size(), 2u);
    EXPECT_TRUE(readBytes(file("vuror3U_cab.loa")).contains(QString("\tp;1\nПВ1 1,5\t").toUtf8()));
}

TEST_F(CablesTest, AcceptStillHandsBackTheRowWhenTheSaveFails)
{
    writeBytes(file("vuror3U_cab.loa"), twoCables);
    auto dialog = openTable<DlgCablesAndWires>(true);
    QFile::remove(file("vuror3U_cab.loa"));
    table(*dialog)->selectRow(1);
    ModalScript script(world());
    script.answerMessage();
    button(*dialog, "pushButton_Accept")->click();
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].text, "Не удалось сохранить файл!\n" + file("vuror3U_cab.loa"));
    EXPECT_EQ(dialog->result(), 1);
    EXPECT_EQ(dialog->outcome().row.value(1), "ПВ-3 0,75");
}

TEST_F(CablesTest, ColourWithoutARowAsksForOneAndOpensNoColourTable)
{
    writeBytes(file("vuror3U_cab.loa"), twoCables);
    auto dialog = openTable<DlgCablesAndWires>(true);
    ModalScript script(world());
    script.answerMessage();
    button(*dialog, "pushButton_Color")->click();
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].text, "Выберите строку!");
}

TEST_F(CablesTest, AColourConfirmedInTheColourTableGoesIntoTheColourColumnOnly)
{
    writeBytes(file("vuror3U_cab.loa"), twoCables);
    auto dialog = openTable<DlgCablesAndWires>(true);
    table(*dialog)->selectRow(0);
    const QStringList before = {cell(*dialog, 0, 0), cell(*dialog, 0, 1), cell(*dialog, 0, 5)};
    {
        ModalScript script(world());
        script.inDialog<DlgTableColor>([](DlgTableColor& colours) {
            auto* coloursTable = colours.findChild<QTableView*>("tableWidget");
            coloursTable->selectRow(1);
            colours.findChild<QPushButton*>("pushButton_Ok")->click();
        });
        button(*dialog, "pushButton_Color")->click();
    }
    EXPECT_EQ(cell(*dialog, 0, 6), "Синий");
    EXPECT_EQ(dialog->confirmedColour(), QStringList({"Синий", "2", "0,0,255"}));
    EXPECT_EQ(QStringList({cell(*dialog, 0, 0), cell(*dialog, 0, 1), cell(*dialog, 0, 5)}), before);
    EXPECT_EQ(cell(*dialog, 1, 6), "Красный");

    // Cancelling the colour table changes nothing.
    {
        ModalScript script(world());
        script.cancel();
        button(*dialog, "pushButton_Color")->click();
    }
    EXPECT_EQ(cell(*dialog, 0, 6), "Синий");
    EXPECT_EQ(dialog->confirmedColour().value(0), "Синий");

    // The change reaches the file only by Save or Accept.
    button(*dialog, "pushButton_Reject")->click();
    EXPECT_EQ(readBytes(file("vuror3U_cab.loa")), twoCables);
}

const QByteArray materials = QString("Трубка 4\tТУ\tм\t0.01\t6\t4\t\n"
                                     "Трубка 4,5\tТУ\tм\t0.01\t6\t4,5\t\n"
                                     "Трубка 3,9\tТУ\tм\t0.01\t6\t3.9\t\n"
                                     "Лента\tТУ\tм\t0.01\t-\t-\t\n"
                                     "Хомут\tТУ\tшт\t0.01\t\t\t\n"
                                     "Оплётка\tТУ\tм\t0.01\t8\tвосемь\t")
                                 .toUtf8();

class MaterialsTest : public ReferenceTableTest {
protected:
    std::unique_ptr<DlgStructCableMaterials> open(const QString& filter = {})
    {
        return std::make_unique<DlgStructCableMaterials>(ReferenceTableInput{.folder = folder(), .filter = filter});
    }
    static QStringList shownBrands(QDialog& d)
    {
        QStringList brands;
        for (int row = 0; row < RowCount(table(d)); ++row)
            if (!table(d)->isRowHidden(row))
                brands.append(cell(d, row, 1));
        return brands;
    }
    static QLineEdit* filterEdit(QDialog& d) { return d.findChild<QLineEdit*>("lineEdit_Filter"); }
    static QCheckBox* filterBox(QDialog& d) { return d.findChild<QCheckBox*>("checkBox_isFilter"); }
    void SetUp() override
    {
        ReferenceTableTest::SetUp();
        writeBytes(file("vuror3U_mat.loa"), materials);
    }
};

TEST(MaterialFilter, ShowsInnerSizesNotBelowTheFiltersNumber)
{
    const struct {
        const char* size;
        const char* filter;
        bool shown;
    } cases[] = {
        {"4", "4", true},          {"3.9", "4", false},  {"4,5", "4.0", true},  {" 4 ", " 4,0 ", true},
        {"-", "0", false},         {"", "-5", false},    {"восемь", "1", false}, {"-3", "-5", true},
        {"1", "пять", true},       {"-", "", true},      {"восемь", "  ", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaterialShownByInnerSize(c.size, c.filter), c.shown) << c.size << " / " << c.filter;
}

TEST_F(MaterialsTest, TheFilterShowsInnerSizesNotBelowTheValue)
{
    for (const char* value : {"4", "4.0", "4,0", " 4 "}) {
        SCOPED_TRACE(value);
        auto dialog = open(value);
        EXPECT_EQ(shownBrands(*dialog), QStringList({"Трубка 4", "Трубка 4,5"}));
        EXPECT_TRUE(filterBox(*dialog)->isChecked());
        EXPECT_TRUE(filterEdit(*dialog)->isEnabled());
        EXPECT_EQ(filterEdit(*dialog)->text(), value);
    }
}

TEST_F(MaterialsTest, WithoutAFilterEveryRowIsShownAndTheValueCannotBeTyped)
{
    auto dialog = open();
    EXPECT_EQ(shownBrands(*dialog).size(), 6);
    EXPECT_FALSE(filterBox(*dialog)->isChecked());
    EXPECT_FALSE(filterEdit(*dialog)->isEnabled());
}

TEST_F(MaterialsTest, TheCheckBoxSwitchesTheFilterAndEmptyingTheValueShowsAll)
{
    auto dialog = open("4");
    filterBox(*dialog)->click();
    EXPECT_FALSE(filterEdit(*dialog)->isEnabled());
    EXPECT_EQ(shownBrands(*dialog).size(), 6);
    filterBox(*dialog)->click();
    EXPECT_TRUE(filterEdit(*dialog)->isEnabled());
    EXPECT_EQ(shownBrands(*dialog).size(), 2);

    filterEdit(*dialog)->selectAll();
    QTest::keyClick(filterEdit(*dialog), Qt::Key_Backspace);
    EXPECT_EQ(shownBrands(*dialog).size(), 6);
    // Any number filters out a size that is no number.
    QTest::keyClicks(filterEdit(*dialog), "-5");
    EXPECT_EQ(shownBrands(*dialog), QStringList({"Трубка 4", "Трубка 4,5", "Трубка 3,9"}));
}

TEST_F(MaterialsTest, ASecondDecimalSeparatorIsTakenBackAtOnce)
{
    auto dialog = open();
    filterBox(*dialog)->click();
    QTest::keyClicks(filterEdit(*dialog), "3,9");
    QTest::keyClicks(filterEdit(*dialog), ".");
    EXPECT_EQ(filterEdit(*dialog)->text(), "3,9");
    EXPECT_EQ(shownBrands(*dialog), QStringList({"Трубка 4", "Трубка 4,5", "Трубка 3,9"}));
}

TEST_F(MaterialsTest, FindSearchesHiddenRowsAndStartsAgainAfterEveryFilterChange)
{
    auto dialog = open("4");
    find(*dialog, "лента");
    EXPECT_EQ(selectedRow(*dialog), 3);
    EXPECT_EQ(dialog->nextFindRow(), 4);
    filterBox(*dialog)->click();
    EXPECT_EQ(dialog->nextFindRow(), 0);
    find(*dialog, "трубка");
    EXPECT_EQ(selectedRow(*dialog), 0);
}

TEST_F(MaterialsTest, AFileThatCannotBeReadIsReportedBeforeTheDialogOpens)
{
    QFile::remove(file("vuror3U_mat.loa"));
    ModalScript script(world());
    script.answerMessage();
    auto dialog = open("4");
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].title, "Внимание!");
    EXPECT_EQ(script.messages()[0].text, "Не удалось открыть файл!");
    EXPECT_EQ(RowCount(table(*dialog)), 0);
    EXPECT_TRUE(filterBox(*dialog)->isChecked());
    EXPECT_EQ(filterEdit(*dialog)->text(), "4");
}

TEST_F(MaterialsTest, CopyStaysAvailableInTheFavourites)
{
    writeBytes(file("vuror3U_mat.sel"), materials);
    auto dialog = openTable<DlgStructCableMaterials>(true, true);
    EXPECT_TRUE(button(*dialog, "pushButton_Copy")->isEnabled());
    EXPECT_EQ(dialog->windowTitle(), "Материалы");
    EXPECT_EQ(table(*dialog)->selectionMode(), QAbstractItemView::ExtendedSelection);
}

} // namespace
