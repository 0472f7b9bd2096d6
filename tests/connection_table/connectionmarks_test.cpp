// Colours, tips and link lines that the table of connections puts on the selected connections, on a
// stand-in assembly with two harnesses whose route contours carry tubes.
#include "connection_table/ConnectionTips.h"
#include "journal/attributes.h"
#include "frame/pins.h"
#include "settings/DlgTableColor.h"
#include "settings/DlgTipsAndClamps.h"
#include "src/LongTexts.h"
#include "frame/funcAppConfig.h"

#include "support/catalogue.h"
#include "support/modalscript.h"
#include "support/qtprinters.h"
#include "support/refusals.h"
#include "support/tableview.h"
#include "support/typedrecord.h"
#include "twoharnessfixture.h"

#include <qxequip/standin.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>

using namespace qxhost;
namespace standin = qxequip::standin;

namespace {

// A contact-by-contact record of one wire from A1 to A2 through XS1 and XS2 of harness.
QString record(const QString& harness, int pin, const QString& id, const QString& colour = "0",
               const QString& lugs = "$&$")
{
    const QString p = QString::number(pin);
    return QStringList{"A1*X1:" + p, harness + "*XS1:" + p, "A2*X1:" + p, harness + "*XS2:" + p, "ПВ", colour, id,
                       "ПВ$1$ГОСТ 6323$1$$1.5$0.02$0.1$5$" + id + "$$0$1$", "", "1", "Ц" + p, lugs}
        .join('#');
}

QString rowValue(const qxapi::IModelObjectPtr& object, const char* key, bool* found = nullptr)
{
    QString value;
    const bool ok = ReadRowAttribute(qxapi::IQuorixAPIObjectPtr(object), 0, key, &value);
    if (found)
        *found = ok;
    return value;
}

// Connection 1 has two route contours, one with its own tube and one with a shared "Common" tube
// besides its own; connection 2 has a contour without a tube; connection 3 of W2 has one tube.
class MarksTable : public TwoHarnessTable {
protected:
    void SetUp() override
    {
        TwoHarnessTable::SetUp();
        writeBytes(settingsDir + "/vuror3U_pin.loa",
                   QString("НКИ 1,5-4\tТУ 16\t1.5\t4\t0.002\tмедь\nНШВИ 0,5-8\tГОСТ 23598\t0.5\t8\t0.001\t").toUtf8());
        tube1 = w1->tube(L"Трубка 1", route1, 4, 111);
        common = w1->tube(L"Common 1", route1, 6, 111);
        tube1b = w1->tube(L"Трубка 1б", route1b, 4, 111);
        tube3 = w2->tube(L"Трубка 3", route3, 4, 111);
    }
    void TearDown() override
    {
        dialog.reset();
        for (Ref<ModelObj>* r : {&tube1, &tube1b, &common, &tube3})
            r->reset();
        TwoHarnessTable::TearDown();
    }

    void store(const std::vector<QString>& records) { EXPECT_TRUE(SaveStoragesData(qxapi::IQuorixDocument3DPtr(), storage, records)); }
    TableConnectDlg& open(const std::vector<QString>& records)
    {
        store(records);
        return openDialog();
    }
    void check(const char* name) { dialog->findChild<QRadioButton*>(name)->setChecked(true); }
    std::string field(std::size_t record, int field) const
    {
        return Stored(dialog->records()).at(record).section('#', field, field).toStdString();
    }
    // The in-place edits, in order: "B W1", "E W1 1"...
    QStringList editLog()
    {
        QStringList log;
        for (const CallRecord& c : world().calls())
            if (c.method == "BeginEdit" || c.method == "EndEdit")
                log << QString::fromStdString(c.method) + " " + QString::fromStdWString(c.arguments).section(' ', 0, 0);
        return log;
    }
    static std::uint32_t colourOf(const Ref<ModelObj>& object) { return object->GetColorParam()->GetColor(); }
    QString favourites() const { return settingsDir + "/Vuror3U_pin.sel"; }

    Ref<ModelObj> tube1, tube1b, common, tube3;
};

// The colour table with the row named name chosen and OK pressed; before pressing, then runs.
void chooseColour(ModalScript& script, const QString& name, std::function<void()> then = {})
{
    script.inDialog<DlgTableColor>([name, then](DlgTableColor& d) {
        auto* table = d.findChild<QTableView*>("tableWidget");
        for (int r = 0; r < RowCount(table); ++r)
            if (CellText(table, r, 0) == name)
                table->selectRow(r);
        if (then)
            then();
        d.findChild<QPushButton*>("pushButton_Ok")->click();
    });
}

// The tips table with its row r chosen and applied.
void chooseTip(ModalScript& script, int r)
{
    script.inDialog<DlgTipsAndClamps>([r](DlgTipsAndClamps& d) {
        d.findChild<QTableView*>("tableWidget")->selectRow(r);
        d.findChild<QPushButton*>("pushButton_Accept")->click();
    });
}

} // namespace

using ConnectionColour = MarksTable;
using ConnectionTips = MarksTable;
using LinkLines = MarksTable;

// ---------------------------------------------------------------- colour

TEST_F(ConnectionColour, RecordsTreeTubesAndContoursTakeTheColourButCancelKeepsTheStoredCodes)
{
    const std::vector<QString> records = {record("W1", 1, "1"), record("W1", 2, "2"), record("W2", 1, "3")};
    open(records);
    ModalScript script(world());
    chooseColour(script, "Красный");
    select({harnessRow("W1"), row("W1", 0), row("W1", 1), row("W2", 0)});
    click("pushButton_Connect_Color");

    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(field(i, 5), "255") << i;
    for (QTreeWidgetItem* item : {row("W1", 0), row("W1", 1), row("W2", 0)})
        EXPECT_EQ(item->text(6), "Красный");
    EXPECT_EQ(dialog->cachedRows().value("W1").at(0).at(6), "Красный");
    // Each harness part is opened and closed once for all its connections.
    EXPECT_EQ(editLog(), QStringList({"BeginEdit 2#", "EndEdit 2#", "BeginEdit 3#", "EndEdit 3#"}))
        << editLog().join(", ").toStdString();
    // Both contours of connection 1 and their own tubes; the shared tube keeps its colour; the
    // contour without a tube gets the row alone.
    for (const Ref<ModelObj>& tube : {tube1, tube1b, tube3})
        EXPECT_EQ(colourOf(tube), 255u);
    EXPECT_EQ(colourOf(common), 111u);
    for (const Ref<ModelObj>& contour : {route1, route1b, route2, route3})
        EXPECT_EQ(rowValue(qxapi::IModelObjectPtr(contour.get()), "color"), "255");
    EXPECT_TRUE(dialog->raisesWhenDeactivated());

    click("pushButton_Cancel");
    EXPECT_EQ(stored(), records);
    EXPECT_EQ(colourOf(tube1), 255u);
}

// The colour with the host refusing a harness's edit, a route's cell or a tube's update, each in
// turn: a tube never shows a colour its route does not hold, and a refusal is told once.
TEST_F(ConnectionColour, ATubeNeverShowsAColourItsRouteDoesNotHoldAndARefusalIsTold)
{
    open({record("W1", 1, "1"), record("W1", 2, "2"), record("W2", 1, "3")});
    const std::pair<Ref<ModelObj>, Ref<ModelObj>> routed[] = {{route1, tube1}, {route1b, tube1b}, {route3, tube3}};
    for (const qxhost::Write kind : {qxhost::Write::BeginEdit, qxhost::Write::SetCell, qxhost::Write::UpdateObject})
        EveryRefusal(Refusing::One, kind, [&](RefusalPoint& point) {
            for (const auto& [route, tube] : routed)
                tube->GetColorParam()->SetColor(111);
            for (const Ref<ModelObj>& route : {route1, route1b, route2, route3})
                ASSERT_TRUE(AddRowAttribute(qxapi::IQuorixAPIObjectPtr(route.get()), 0, "color", "111", "color"));
            world().messages.clear();
            ModalScript script(world());
            chooseColour(script, "Красный");
            select({row("W1", 0), row("W1", 1), row("W2", 0)});
            point.arm(world());
            click("pushButton_Connect_Color");
            const bool refused = point.disarm(world());
            for (const auto& [route, tube] : routed)
                if (colourOf(tube) == 255u) {
                    EXPECT_EQ(rowValue(qxapi::IModelObjectPtr(route.get()), "color"), "255");
                }
            if (!refused) {
                ASSERT_GT(point.n, 1);
                EXPECT_TRUE(world().messages.empty());
                return;
            }
            ASSERT_EQ(world().messages.size(), 1u);
            EXPECT_EQ(world().messages[0].text, L"Не удалось записать изменения в документ cabinet.qxa.");
            // Called not written, the document does not hold all the colour: a tube whose update
            // the host refused shows the colour it had.
            const Ref<ModelObj> routes[] = {route1, route1b, route2, route3};
            EXPECT_TRUE(std::any_of(std::begin(routed), std::end(routed), [](const auto& r) { return colourOf(r.second) == 111u; }) ||
                        std::any_of(std::begin(routes), std::end(routes),
                                    [](const Ref<ModelObj>& r) { return rowValue(qxapi::IModelObjectPtr(r.get()), "color") == "111"; }))
                << qxhost::writeName(kind) << " " << point.n;
        });
}

TEST_F(ConnectionColour, RowsOfEqualTextsEachColourTheirOwnRecord)
{
    // Connections 1 and 4 show the same texts; the earlier row, once coloured, is not taken again.
    open({record("W1", 1, "1"), record("W1", 2, "2"), record("W1", 1, "4")});
    ModalScript script(world());
    chooseColour(script, "Красный");
    select({row("W1", 0), row("W1", 2)});
    click("pushButton_Connect_Color");
    EXPECT_EQ(field(0, 5), "255");
    EXPECT_EQ(field(1, 5), "0");
    EXPECT_EQ(field(2, 5), "255");
    for (int r : {0, 2})
        EXPECT_EQ(dialog->cachedRows().value("W1").at(r).at(6), "Красный") << r;
}

TEST_F(ConnectionColour, EveryOtherWayOutChangesNothingAndTheDialogRaisesItselfAgain)
{
    const std::vector<QString> records = {record("W1", 1, "1")};
    struct Case {
        const char* what;
        bool selectConnection;
        bool selectHarness;
        int script; // 0 warning, 1 cancel, 2 choose "Красный", 3 choose nothing
    };
    const Case cases[] = {
        {"nothing selected", false, false, 0},
        {"colour table cancelled", true, false, 1},
        {"no colour chosen", true, false, 3},
        {"harness rows alone", false, true, 2},
    };
    for (const Case& c : cases) {
        open(records);
        ModalScript script(world());
        QList<QTreeWidgetItem*> rows;
        if (c.selectConnection)
            rows << row("W1", 0);
        if (c.selectHarness)
            rows << harnessRow("W1");
        select(rows);
        if (c.script == 0)
            script.answerMessage();
        else if (c.script == 1)
            script.cancel();
        else
            chooseColour(script, c.script == 2 ? "Красный" : "нет такого");
        click("pushButton_Connect_Color");
        EXPECT_EQ(Stored(dialog->records()), records) << c.what;
        EXPECT_EQ(row("W1", 0)->text(6), "") << c.what;
        EXPECT_TRUE(editLog().isEmpty()) << c.what;
        EXPECT_EQ(colourOf(tube1), 111u) << c.what;
        EXPECT_TRUE(dialog->raisesWhenDeactivated()) << c.what;
        if (c.script == 0) {
            EXPECT_EQ(script.messages().at(0).text, "Выберите соединение!");
        }
    }
}

TEST_F(ConnectionColour, AColourGoneFromTheFileGivesAnEmptyCodeAndColourZero)
{
    open({record("W1", 1, "1", "65280")});
    ModalScript script(world());
    // The file loses the colour while the table is open; the table itself writes nothing.
    const QString path = settingsDir + "/vuror3U_colours.loa";
    chooseColour(script, "Красный", [path] { writeBytes(path, QString("Белый\tБ\t255,255,255").toUtf8()); });
    select({row("W1", 0)});
    click("pushButton_Connect_Color");
    EXPECT_EQ(field(0, 5), "");
    EXPECT_EQ(row("W1", 0)->text(6), "Красный");
    EXPECT_EQ(colourOf(tube1), 0u);
    bool found = false;
    EXPECT_EQ(rowValue(qxapi::IModelObjectPtr(route1.get()), "color", &found), "");
    EXPECT_TRUE(found);
    EXPECT_EQ(readBytes(path), QString("Белый\tБ\t255,255,255").toUtf8());
}

TEST_F(ConnectionColour, AConnectionOfAHarnessNotInTheAssemblyChangesNoModelObject)
{
    // A route of the top part carries the id of a connection through W9, which the assembly lacks.
    const Ref<ModelObj> line = top->spline(L"s9", {{0, 0, 0}, {0, 0, 50}});
    const Ref<ModelObj> route9 = top->route(L"Трасса 9", {line}, L"9");
    const Ref<ModelObj> tube9 = top->tube(L"Трубка 9", route9, 4, 111);
    open({record("W9", 1, "9")});
    ModalScript script(world());
    chooseColour(script, "Красный");
    select({row("W9", 0)});
    click("pushButton_Connect_Color");

    EXPECT_EQ(field(0, 5), "255");
    EXPECT_EQ(row("W9", 0)->text(6), "Красный");
    EXPECT_TRUE(editLog().isEmpty()) << editLog().join(", ").toStdString();
    EXPECT_EQ(colourOf(tube9), 111u);
    bool found = true;
    rowValue(qxapi::IModelObjectPtr(route9.get()), "color", &found);
    EXPECT_FALSE(found);
}

// A harness with no route of the connections coloured has nothing to colour: its part is not
// opened, so a host that would refuse the edit has nothing to refuse.
TEST_F(ConnectionColour, AHarnessWithoutRoutesOfTheConnectionsIsNotOpened)
{
    open({record("W2", 2, "7")});
    ModalScript script(world());
    chooseColour(script, "Красный");
    select({row("W2", 0)});
    world().writes().refuseEvery(qxhost::Write::BeginEdit);
    click("pushButton_Connect_Color");
    world().writes().disarm();
    EXPECT_EQ(field(0, 5), "255");
    EXPECT_EQ(row("W2", 0)->text(6), "Красный");
    EXPECT_TRUE(editLog().isEmpty()) << editLog().join(", ").toStdString();
    EXPECT_TRUE(world().messages.empty());
    EXPECT_EQ(colourOf(tube3), 111u);
}

// ---------------------------------------------------------------- tips

TEST(ConnectionTipsField, OneEndIsSetOrClearedAndTheFieldKeepsTwoEntries)
{
    const QString head = "A1*X1:1#W1*XS1:1#A2*X1:1#W1*XS2:1#ПВ#0#1#cab##1#Ц";
    struct Case {
        QString lugs;
        int end;
        QString lug;
        QString expected;
    };
    const Case cases[] = {
        {"", 0, "L", "L&"},
        {"", 1, "L", "&L"},
        {"a&b&c", 0, "L", "L&b"},
        {"a&b&c", 1, "", "a&"},
        {"a&b", 0, "", "&b"},
        {"&b", 1, "", "&"},
        {"garbage$$$", 1, "L", "garbage$$$&L"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Stored(SetLugInRecord(Typed(head + "#" + c.lugs), c.end, c.lug)), head + "#" + c.expected)
            << c.lugs.toStdString();
    // A record without its lug field is padded to twelve fields first.
    EXPECT_EQ(Stored(SetLugInRecord(Typed("A1#W1"), 1, "L")), "A1#W1##########&L");
    EXPECT_EQ(Stored(SetLugInRecord(Typed(""), 0, "L")), "###########L&");

    EXPECT_EQ(LugTextOfTip(ParseLugRow({"НКИ 1,5-4", "ТУ 16", "1.5", "4", "0.002", "медь"}), "Детали"),
              "НКИ 1,5-4$ТУ 16$0.002$Детали$медь$1");
    // Values from outside never split the record, the lug field or the lug.
    EXPECT_EQ(LugTextOfTip(ParseLugRow({"a#b&c$d;e\tf"}), "S"), "a＃b＆c＄d；e f$$$S$$1");
}

TEST_F(ConnectionTips, SameTipAtBothEndsFromTheTableIsFavouredOnceAndNotAgainFromTheFavourites)
{
    open({record("W1", 1, "1", "0", ""), record("W1", 2, "2", "0", "a&b&c")});
    check("radioButton__Tip_Identical");
    const QString lug = "НКИ 1,5-4$ТУ 16$0.002$Стандартные изделия$медь$1";
    {
        ModalScript script(world());
        chooseTip(script, 0);
        select({harnessRow("W1"), row("W1", 0), row("W1", 1)});
        click("pushButton_Tip_Choose");
    }
    EXPECT_EQ(field(0, 11), (lug + "&" + lug).toStdString());
    EXPECT_EQ(field(1, 11), (lug + "&" + lug).toStdString());
    for (int c : {8, 10})
        EXPECT_EQ(row("W1", 0)->text(c), "НКИ 1,5-4");
    for (int c : {9, 11})
        EXPECT_EQ(row("W1", 1)->text(c), "1");
    EXPECT_EQ(dialog->cachedRows().value("W1").at(0).at(9), "1");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->raisesWhenDeactivated());
    const QByteArray one = QString("НКИ 1,5-4\tТУ 16\t1.5\t4\t0.002\tмедь").toUtf8();
    EXPECT_EQ(readBytes(favourites()), one);

    // The same tip again, then from the favourites: still one line.
    for (const char* source : {"radioButton_Tip_FromTxt", "radioButton_Tip_FromElect"}) {
        check(source);
        ModalScript script(world());
        chooseTip(script, 0);
        select({row("W1", 0)});
        click("pushButton_Tip_Choose");
        EXPECT_EQ(readBytes(favourites()), one) << source;
    }
}

TEST_F(ConnectionTips, ASeparatorInATipNameIsStoredAndShownFullWidth)
{
    writeBytes(settingsDir + "/vuror3U_pin.loa", QString("НКИ$1\tТУ 16\t1.5\t4\t0.002\tмедь").toUtf8());
    open({record("W1", 1, "1")});
    ModalScript script(world());
    chooseTip(script, 0);
    select({row("W1", 0)});
    click("pushButton_Tip_Choose");
    EXPECT_EQ(field(0, 11), "НКИ＄1$ТУ 16$0.002$Стандартные изделия$медь$1&$");
    EXPECT_EQ(row("W1", 0)->text(8), "НКИ＄1");
    EXPECT_EQ(dialog->cachedRows().value("W1").at(0).at(8), "НКИ＄1");
}

TEST_F(ConnectionTips, ACatalogueTipCarriesItsLocationAndIsFavouredWithEightFields)
{
    standin::SetCatalogueAvailable(true);
    dataConfig = QStringList(settingsEntryCount);
    dataConfig[cfgStorage] = "Склад";
    dataConfig[cfgIdWindows] = "0";
    standin::SetDescription(L"lug-tab", Description({{"Наименование", "Наконечник\tНКИ 2,5 ГОСТ 1"},
                                                     {"Обозначение стандарта", "ГОСТ 1"},
                                                     {"Масса", "1,5"}})
                                            .toStdWString());
    standin::QueuePick(L"lug-tab");
    writeBytes(favourites(), "old\tline");
    open({record("W1", 1, "1", "0", "start$$$$$1&")});
    check("radioButton_Tip_FromCatalog");
    check("radioButton_Tip_EndAdr");
    select({row("W1", 0)});
    click("pushButton_Tip_Choose");

    EXPECT_EQ(field(0, 11), "start$$$$$1&Наконечник НКИ 2,5 $ГОСТ 1$0.002$Стандартные изделия$lug-tab$1");
    // The tree shows the name as the record holds it.
    EXPECT_EQ(row("W1", 0)->text(10).toStdString(), "Наконечник НКИ 2,5 ");
    const QList<QByteArray> lines = readBytes(favourites()).split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].count('\t'), 7) << lines[1].toStdString();
    EXPECT_TRUE(dialog->isVisible());
    standin::SetCatalogueAvailable(false);
}

TEST_F(ConnectionTips, DeleteClearsTheChosenEndOrBoth)
{
    const QString lugs = "s$$$$$1&f$$$$$2";
    struct Case {
        const char* radio;
        QString expected;
        QList<int> cleared;
    };
    const Case cases[] = {
        {"radioButton_Tip_StartAdr", "&f$$$$$2", {8, 9}},
        {"radioButton_Tip_EndAdr", "s$$$$$1&", {10, 11}},
        {"radioButton__Tip_Identical", "&", {8, 9, 10, 11}},
    };
    for (const Case& c : cases) {
        open({record("W1", 1, "1", "0", lugs)});
        check(c.radio);
        select({harnessRow("W1"), row("W1", 0)});
        click("pushButton_Tip_Del");
        EXPECT_EQ(field(0, 11), c.expected.toStdString()) << c.radio;
        for (int col : c.cleared) {
            EXPECT_EQ(row("W1", 0)->text(col), "") << c.radio << col;
            EXPECT_EQ(dialog->cachedRows().value("W1").at(0).at(col), "") << c.radio << col;
        }
    }
    ModalScript script(world());
    script.answerMessage();
    select({});
    click("pushButton_Tip_Del");
    EXPECT_EQ(script.messages().at(0).text, "Выберите соединение!");
}

// ---------------------------------------------------------------- link lines

TEST_F(LinkLines, ALineJoinsThePinsFollowsThemAndReplacesTheEarlierOne)
{
    // A user spline without "id" and one of connection 1 drawn before.
    w1->spline(L"Своя", {{0, 0, 0}, {1, 1, 1}});
    w1->link(L"1", xs1->contact(L"pin_1"), xs2->contact(L"pin_1"));
    open({record("W1", 1, "1"), record("W1", 2, "")});
    const std::vector<QString> before = Stored(dialog->records());
    for (int run = 0; run < 2; ++run) {
        select({harnessRow("W1"), row("W1", 0)});
        click("pushButton_Connect_CreateLines");
    }
    std::vector<qxapi::IModelObjectPtr> lines;
    int splines = 0;
    for (const auto& o : w1->part()->GetModelContainer()->GetObjects(qxapi::qx3d_spline)) {
        ++splines;
        bool found = false;
        if (rowValue(o, "id", &found) == "1" && found)
            lines.push_back(o);
    }
    ASSERT_EQ(lines.size(), 1u);
    // s1, s2, the user's spline and the one line.
    EXPECT_EQ(splines, 4);
    const qxapi::IModelObjectPtr line = lines.front();
    EXPECT_EQ(QString::fromStdWString(line->GetName()).toStdString(), "Связь_XS1:1_XS2:1");
    EXPECT_EQ(line->GetColorParam()->GetColor(), connectionLineColor);
    QStringList keys;
    for (const char* key : {"id", "connect line", "refdes_1_1", "refdes_1_2", "spin_1", "refdes_2_1", "refdes_2_2", "spin_2"})
        keys << rowValue(line, key);
    EXPECT_EQ(keys.join(QLatin1Char('|')).toStdString(), QStringList({"1", "1", "W1", "XS1", keys.at(4), "W1", "XS2", keys.at(7)}).join(QLatin1Char('|')).toStdString());
    EXPECT_EQ(Stored(dialog->records()), before);

    // The line's end follows the connector part when it moves.
    const qxapi::ISpline3DPtr spline(line);
    double x = 0, y = 0, z = 0, r = 0;
    spline->GetVertexParam(1)->GetPoint(x, y, z, r);
    EXPECT_NEAR(y, 100, 1e-9);
    xs2->part()->GetPlacement()->SetOrigin(0, 140, 10);
    xs2->part()->ApplyPlacement(true);
    spline->GetVertexParam(1)->GetPoint(x, y, z, r);
    EXPECT_NEAR(y, 140, 1e-9);
    EXPECT_NEAR(z, 10, 1e-9);
}

// Link lines with the host refusing each write of them in turn: the harness, a line, its update, its
// table, a row or a cell. The press is put back whole: the lines it drew go, every connection keeps
// the line it had, and the refusal is told once.
TEST_F(LinkLines, APressTheHostRefusesAWriteOfIsPutBackWholeAndTold)
{
    w1->link(L"1", xs1->contact(L"pin_1"), xs2->contact(L"pin_1"));
    open({record("W1", 1, "1"), record("W1", 2, "2")});
    // The splines of W1 by object, name and connection.
    const auto lines = [this] {
        QStringList found;
        for (const auto& o : w1->part()->GetModelContainer()->GetObjects(qxapi::qx3d_spline))
            found << QString::number(dynamic_cast<ModelObj*>(o.get())->id()) + " " + QString::fromStdWString(o->GetName()) +
                         " " + rowValue(o, "id");
        return found;
    };
    QStringList before = lines();
    for (const Write kind : {Write::BeginEdit, Write::CreateObject, Write::UpdateObject, Write::CreateAttribute,
                             Write::AddRow, Write::SetCell})
        EveryRefusal(Refusing::One, kind, [&](RefusalPoint& point) {
            const bool refused = point.refusing(world(), [this] {
                select({row("W1", 0), row("W1", 1)});
                click("pushButton_Connect_CreateLines");
            });
            if (!refused) {
                // Drawn whole: one new line for each connection, in place of its earlier one.
                ASSERT_GT(point.n, 1);
                EXPECT_TRUE(world().messages.empty());
                const QStringList drawn = lines();
                for (const QString& line : before)
                    EXPECT_EQ(drawn.contains(line), !line.endsWith(" 1") && !line.endsWith(" 2")) << line.toStdString();
                for (const char* line : {" Связь_XS1:1_XS2:1 1", " Связь_XS1:2_XS2:2 2"})
                    EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(), [&](const QString& l) { return l.endsWith(line); }), 1)
                        << drawn.join(", ").toStdString();
                before = drawn;
                return;
            }
            EXPECT_EQ(lines(), before);
            ASSERT_EQ(world().messages.size(), 1u);
            EXPECT_EQ(world().messages[0].text, L"Не удалось записать изменения в документ cabinet.qxa.");
        });
}

TEST_F(LinkLines, DrawingAgainDeletesTheReplacedLinesInOneCallBeforeTheEditEnds)
{
    open({record("W1", 1, "1"), record("W1", 2, "4")});
    select({row("W1", 0), row("W1", 1)});
    click("pushButton_Connect_CreateLines");
    const auto lines = [this] {
        QStringList ids;
        for (const auto& o : w1->part()->GetModelContainer()->GetObjects(qxapi::qx3d_spline))
            if (rowValue(o, "connect line") == "1")
                ids << rowValue(o, "id");
        return ids;
    };
    const QStringList first = lines();
    world().clearCalls();
    select({row("W1", 0), row("W1", 1)});
    click("pushButton_Connect_CreateLines");
    QStringList log;
    for (const CallRecord& c : world().calls())
        if (c.method == "BeginEdit" || c.method == "EndEdit" || c.method == "DeleteObjects")
            log << QString::fromStdString(c.method) + " " + QString::fromStdWString(c.arguments).section(' ', 0, 0);
    EXPECT_EQ(log, QStringList({"BeginEdit 2#", "DeleteObjects 2", "EndEdit 2#"}));
    EXPECT_EQ(first, lines());
    EXPECT_EQ(lines().size(), 2);
}

TEST_F(LinkLines, AMissingPinSkipsAConnectionAndASecondHarnessEndsTheRun)
{
    // Connection 2 starts at a block and connector that do not exist; connection 5 names no
    // connector in the harness, so its line joins the blocks' pins (two that lie apart: the blocks
    // stand at one place, and no curve joins a point to itself).
    const QString missing = record("W1", 1, "2").replace("A1*X1:1", "A9*X1:1").replace("W1*XS1:1", "W1*XS7:1");
    QString blocksOnly = record("W1", 2, "5");
    blocksOnly.replace("W1*XS1:2", "W1").replace("W1*XS2:2", "W1").replace("A2*X1:2", "A2*X1:1");
    open({record("W1", 1, "1"), missing, record("W2", 1, "3"), record("W1", 2, "4"), blocksOnly});
    auto rowOfId = [this](const QString& id) {
        for (int t = 0; t < tree()->topLevelItemCount(); ++t)
            for (int c = 0; c < tree()->topLevelItem(t)->childCount(); ++c)
                if (dialog->searchInMapID(tree()->topLevelItem(t)->child(c)) == id)
                    return tree()->topLevelItem(t)->child(c);
        return static_cast<QTreeWidgetItem*>(nullptr);
    };
    auto lineIds = [](const PartBuilder& part) {
        QStringList ids;
        for (const auto& o : part.part()->GetModelContainer()->GetObjects(qxapi::qx3d_spline)) {
            bool found = false;
            const QString id = rowValue(o, "id", &found);
            if (found)
                ids << id + "=" + QString::fromStdWString(o->GetName());
        }
        return ids.join(", ").toStdString();
    };

    select({rowOfId("1"), rowOfId("2"), rowOfId("5"), rowOfId("3"), rowOfId("4")});
    click("pushButton_Connect_CreateLines");
    EXPECT_EQ(lineIds(*w1), "1=Связь_XS1:1_XS2:1, 5=Связь_W1_W1");
    EXPECT_EQ(lineIds(*w2), "");
    // Opened once, closed when the row of the second harness came.
    EXPECT_EQ(editLog(), QStringList({"BeginEdit 2#", "EndEdit 2#"}));

    // Alone, the second harness gets its line.
    world().clearCalls();
    select({rowOfId("3")});
    click("pushButton_Connect_CreateLines");
    EXPECT_EQ(lineIds(*w2), "3=Связь_XS1:1_XS2:1");
    EXPECT_EQ(editLog(), QStringList({"BeginEdit 3#", "EndEdit 3#"}));
}

TEST_F(LinkLines, ASecondHarnessPartOfTheSameNameClosesTheFirstAndEndsTheRun)
{
    PartBuilder twin = top->harnessPart(L"Жгут 1 копия", L"W1");
    PartBuilder ts1 = twin.connector(L"XS1", {L"pin_1", L"pin_2"});
    ts1.designate(L"W1", L"XS1");
    twin.connector(L"XS2", {L"pin_1", L"pin_2"}).designate(L"W1", L"XS2");
    open({record("W1", 1, "1"), record("W1", 2, "2")});
    select({row("W1", 0), row("W1", 1)});
    click("pushButton_Connect_CreateLines");
    auto lines = [](const PartBuilder& part) {
        int n = 0;
        for (const auto& o : part.part()->GetModelContainer()->GetObjects(qxapi::qx3d_spline))
            n += rowValue(o, "connect line") == "1" ? 1 : 0;
        return n;
    };
    // Connection 1 is drawn in the first part; reaching the twin ends the run before connection 2.
    EXPECT_EQ(lines(*w1), 1);
    EXPECT_EQ(lines(twin), 0);
    EXPECT_EQ(editLog(), QStringList({"BeginEdit 2#", "EndEdit 2#"}));
}

// An assembly without harness parts: the connections belong to its top part, and a line is named
// after the addresses at the components.
class LinkLinesWithoutHarness : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        top = std::make_unique<PartBuilder>(scene().assembly("cabinet.qxa"));
        for (const wchar_t* block : {L"A1", L"A2"}) {
            PartBuilder b = top->block(std::wstring(L"Блок ") + block, block);
            b.connector(L"X1", {L"pin_1", L"pin_2"}).designate(block, L"X1");
        }
    }
    void TearDown() override
    {
        dialog.reset();
        top.reset();
        activeDocumentForDialog = {};
        titlesDialog.clear();
        flStartNoModalDlg = false;
        LibraryTest::TearDown();
    }
    std::unique_ptr<PartBuilder> top;
    std::unique_ptr<TableConnectDlg> dialog;
};

TEST_F(LinkLinesWithoutHarness, TheLineIsNamedAfterTheComponentAddresses)
{
    const QString wire = "ПВ$1$ГОСТ 6323$1$$1.5$0.02$0.1$5$1$$0$1$";
    const std::vector<QString> records = {"A1*X1:1##A2*X1:2##ПВ#0#1#" + wire + "##1#Ц1#$&$"};
    EXPECT_TRUE(SaveStoragesData(qxapi::IQuorixDocument3DPtr(), L"Таблица соединений", records));
    dialog = std::make_unique<TableConnectDlg>();
    dialog->show();
    auto* tree = dialog->findChild<QTreeWidget*>("treeWidget");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
    tree->topLevelItem(0)->child(0)->setSelected(true);
    dialog->findChild<QPushButton*>("pushButton_Connect_CreateLines")->click();
    QStringList lines;
    for (const auto& o : top->part()->GetModelContainer()->GetObjects(qxapi::qx3d_spline))
        if (rowValue(o, "connect line") == "1")
            lines << QString::fromStdWString(o->GetName()) + " " + rowValue(o, "refdes_1_1") + " " + rowValue(o, "refdes_2_1");
    EXPECT_EQ(lines, QStringList({"Связь_A1*X1:1_A2*X1:2 A1 A2"}));
}

// A stored record whose marks field holds a million characters: the table opens as it does with
// plain records, shows the marks cut with the whole text kept, filters by them and colours the
// connection, and no window of the library grows past the screen.
TEST_F(ConnectionColour, AMillionCharacterMarksFieldIsShownCutAndColouredWithinTheScreen)
{
    open({record("W1", 1, "1"), record("W1", 2, "2")});
    QApplication::processEvents();
    const QSize plain = dialog->size();

    QStringList fields = record("W1", 1, "1").split('#');
    const QString marks(1000000, QChar(u'Ж'));
    fields[4] = marks;
    open({fields.join('#'), record("W1", 2, "2")});
    QApplication::processEvents();
    EXPECT_EQ(dialog->size(), plain);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The cell keeps its text, measured and shown cut.
    EXPECT_EQ(row("W1", 0)->text(5), marks);
    tree()->resizeColumnToContents(5);
    EXPECT_LT(tree()->columnWidth(5), screen.width());
    // Its tooltip holds as much of the text as the screen does.
    tree()->expandAll();
    const QModelIndex cell = tree()->model()->index(0, 5, tree()->model()->index(0, 0));
    tree()->scrollTo(cell);
    const QPoint at = tree()->visualRect(cell).center();
    QHelpEvent help(QEvent::ToolTip, at, tree()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree()->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), WholeTextTip(marks));
    QToolTip::hideText();
    auto* cables = dialog->findChild<QComboBox*>("comboBox_Filter_ByCable");
    ASSERT_EQ(cables->count(), 2);
    EXPECT_EQ(cables->itemText(0), marks.left(shownTextLength) + QChar(0x2026));
    EXPECT_EQ(cables->itemData(0).toString(), marks);
    EXPECT_FALSE(cables->itemData(0, Qt::ToolTipRole).toString().isEmpty());
    EXPECT_LT(cables->sizeHint().width(), screen.width() / 2);
    // Filtering by the marks selects the connection that carries them.
    dialog->findChild<QCheckBox*>("checkBox_Filter_ByCable")->setChecked(true);
    ASSERT_EQ(tree()->selectedItems().size(), 1);
    EXPECT_EQ(tree()->selectedItems().front()->text(5), marks);

    ModalScript script(world());
    // The table keeps the size it has with plain records; every other window fits the screen.
    QStringList outside, others;
    chooseColour(script, "Красный", [this, &outside, &others, &screen, &plain] {
        QApplication::processEvents();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            if (window != dialog.get())
                others << window->metaObject()->className();
            const bool fits = window == dialog.get() ? window->size() == plain
                                                     : window->width() <= screen.width() && window->height() <= screen.height();
            if (!fits)
                outside << window->metaObject()->className();
        }
    });
    select({row("W1", 0)});
    click("pushButton_Connect_Color");
    QApplication::processEvents();
    EXPECT_EQ(outside, QStringList());
    EXPECT_TRUE(others.contains("DlgTableColor")) << others.join(", ").toStdString();
    EXPECT_EQ(field(0, 5), "255");
    EXPECT_EQ(field(0, 4), marks.toStdString());
    EXPECT_EQ(row("W1", 0)->text(6), "Красный");
    EXPECT_EQ(colourOf(tube1), 255u);
    EXPECT_EQ(dialog->size(), plain);
}

TEST(LongStoredTexts, AreShownCutAndWholeInTheirTooltipWithinTheScreen)
{
    EXPECT_EQ(ShownText("XS1"), "XS1");
    EXPECT_EQ(WholeTextTip("XS1"), "");
    const QString exact(shownTextLength, QChar('a'));
    EXPECT_EQ(ShownText(exact), exact);
    // A character of two code units is never cut in half.
    const QString pairs = QString(shownTextLength - 1, QChar('a')) + QString::fromUtf8("\U0001F600\U0001F600");
    EXPECT_EQ(ShownText(pairs), QString(shownTextLength - 1, QChar('a')) + QChar(0x2026));

    QLabel tip;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A mark of some hundred characters is reached whole; a million fill the screen, and no more.
    const QString words = QStringList(60, QStringLiteral("ПВ-3 <0,5>")).join(' ');
    for (const QString& text : {words, QString(1000000, QChar(u'Ж'))}) {
        tip.setText(WholeTextTip(text));
        EXPECT_LE(tip.sizeHint().width(), screen.width()) << text.size();
        EXPECT_LE(tip.sizeHint().height(), screen.height()) << text.size();
        QTextDocument shown;
        shown.setHtml(tip.text());
        const QString back = shown.toPlainText().remove('\n').remove(QChar(0x2028));
        if (text.size() < 1000)
            EXPECT_EQ(back, text);
        else
            EXPECT_TRUE(back.endsWith(QChar(0x2026)) && text.startsWith(back.chopped(1))) << back.size();
    }
}
