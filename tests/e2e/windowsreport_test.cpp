// What the stand-in host's report tells of the library's modeless windows: the text the information
// window appends at each selection, and the harness-building panel's grid and preview.
#include "support/samplerun.h"
#include "host/runner/windows.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

const QString separator = QString(63, u'-');

qxhost::WindowsSnapshot information(const QString& text)
{
    qxhost::WindowsSnapshot s;
    s.information = text;
    return s;
}

qxhost::WindowsSnapshot panel(const QString& harness, int rows, int withoutRoute, int pins = 0, int points = 0,
                              const QStringList& curves = {})
{
    qxhost::WindowsSnapshot s;
    s.harnessPanel = true;
    s.harness = harness;
    s.rows = rows;
    s.withoutRoute = withoutRoute;
    s.currentRow = rows > 0 ? 1 : -1;
    s.from = rows > 0 ? "XS1:1" : "";
    s.to = rows > 0 ? "XS2:1" : "";
    s.selectedPins = pins;
    s.connectionPoints = points;
    s.curves = curves;
    return s;
}

TEST(InformationWindowReportLines, OnlyTheAppendedTextIsReportedWithoutItsSeparators)
{
    const QString first = "БЦО: XS1\r\nВходит в: W1 Жгут\r\n" + separator + "\r\n";
    const struct {
        const char* what;
        qxhost::WindowsSnapshot before, after;
        QStringList lines;
    } cases[] = {
        {"first report", information({}), information(first), {"information window: БЦО: XS1 | Входит в: W1 Жгут"}},
        {"second report", information(first), information(first + "БЦО: A2\r\n\r\nСоединения:\r\n" + separator + "\r\n"),
         {"information window: БЦО: A2 | Соединения:"}},
        {"plain line ends", information({}), information("БЦО: X1\nКонтакт - Цепь\n"),
         {"information window: БЦО: X1 | Контакт - Цепь"}},
        {"unchanged", information(first), information(first), {}},
        {"only a separator", information(first), information(first + separator + "\r\n"), {}},
        // The user edited the text (the box is editable) or a new window opened: nothing was appended.
        {"rewritten", information(first), information("БЦО: X2\r\n"), {}},
        {"closed", information(first), information({}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(qxhost::describeWindowChanges(c.before, c.after), c.lines);
    }
}

TEST(HarnessPanelReportLines, WhileThePanelIsOpenEachStepTellsWhatItShowsAndPreviews)
{
    const qxhost::WindowsSnapshot closed;
    const struct {
        const char* what;
        qxhost::WindowsSnapshot after;
        QStringList lines;
    } cases[] = {
        {"nothing previewed", panel("W1", 5, 5), {"harness panel on W1: 5 of 5 rows without route"}},
        // The curves are named in the order selected, which is the chain's.
        {"pins, points and curves", panel("W1", 3, 1, 2, 2, {"Сплайн_3", "Сплайн_1", "Трасса_XS1:1_XS2:1"}),
         {"harness panel on W1: 1 of 3 rows without route; preview of row 1, XS1:1 – XS2:1, selects its 2 pins, 2 "
          "connection points and the curves Сплайн_3, Сплайн_1, Трасса_XS1:1_XS2:1"}},
        {"one pin", panel("W2", 1, 0, 1), {"harness panel on W2: 0 of 1 rows without route; preview of row 1, XS1:1 – XS2:1, "
                                           "selects its 1 pin, 0 connection points and no curve"}},
        {"a connection point only", panel("W2", 1, 1, 0, 1),
         {"harness panel on W2: 1 of 1 rows without route; preview of row 1, XS1:1 – XS2:1, selects its 0 pins, 1 "
          "connection point and no curve"}},
        // A selection left without a current row is no preview.
        {"no rows", panel("W3", 0, 0, 2), {"harness panel on W3: 0 of 0 rows without route"}},
        {"no harness listed", panel({}, 0, 0), {}},
        {"closed", closed, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(qxhost::describeWindowChanges(c.after, c.after), c.lines);
    }
}

TEST(TableOfConnectionsReportLines, ATypedSearchTellsWhatItSelectedAndLeftShown)
{
    qxhost::WindowsSnapshot before;
    before.connectionTable = true;
    before.connectionRows = 9;
    before.shownConnections = 9;
    qxhost::WindowsSnapshot blocks = before;
    blocks.blockSearch = "A2";
    blocks.selectedConnections = 4;
    blocks.shownConnections = 6;
    qxhost::WindowsSnapshot harnesses = blocks;
    harnesses.harnessSearch = "W";
    const struct {
        const char* what;
        qxhost::WindowsSnapshot before, after;
        QStringList lines;
    } cases[] = {
        {"blocks", before, blocks, {"table of connections searched for blocks \"A2\": 4 of 9 rows selected, 6 shown"}},
        {"harnesses", blocks, harnesses,
         {"table of connections searched for harnesses \"W\": 4 of 9 rows selected, 6 shown"}},
        {"no search typed", blocks, blocks, {}},
        {"table just opened", qxhost::WindowsSnapshot(), blocks, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(qxhost::describeWindowChanges(c.before, c.after), c.lines);
    }
}

TEST(SampleRunInformationWindowReport, TheSampleScenarioReportsXS1AndA2sConnectorThenTheHarnessPanelPreviewsRow1)
{
    const SessionRun& run = sampleScenario().run;
    EXPECT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString();
    const QString& out = run.out;

    // Each selection appends one report: XS1 in W1, then A2's connector X1 with the wires through it.
    EXPECT_EQ(out.count("information window: "), 2) << out.toStdString();
    const qsizetype xs1 = out.indexOf("information window: БЦО: XS1 | ");
    const qsizetype a2 = out.indexOf("information window: БЦО: X1 | ");
    ASSERT_GE(xs1, 0) << out.toStdString();
    ASSERT_GT(a2, xs1) << out.toStdString();
    EXPECT_EQ(out.indexOf("| Входит в: W1 ", xs1), out.indexOf("| Входит в: ", xs1));
    const QString a2Report = out.mid(a2, out.indexOf(u'\n', a2) - a2);
    EXPECT_TRUE(a2Report.contains("| Входит в: A2 ")) << a2Report.toStdString();
    EXPECT_TRUE(a2Report.endsWith("| A1*X1:2_A2*X1:2 (XS1:2_XS2:2)")) << a2Report.toStdString();
    EXPECT_FALSE(out.contains("--------")) << out.toStdString();

    // The panel opens on W1 and previews its first row at once; choosing W1 and its first row keeps
    // that preview. No route curve ends at a pin of the sample, so only the two pins and the
    // connectors' own connection points are selected.
    const QString panelLine = "harness panel on W1: 3 of 3 rows without route; preview of row 1, XS1:1 – XS2:1, selects "
                              "its 2 pins, 2 connection points and no curve\n";
    const qsizetype opened = out.indexOf("command 940\n");
    ASSERT_GT(opened, a2) << out.toStdString();
    // "Сформировать трассы/жгут" switches to the forming buttons with the same preview.
    EXPECT_EQ(out.count(panelLine), 4) << out.toStdString();
    // "Сформировать жгут" builds every route, each told once with its bundle, and the "Common" tubes
    // of the stretches the routes share.
    const qsizetype formed = out.indexOf("harness panel on W1: 0 of 3 rows without route\n");
    EXPECT_GT(formed, out.lastIndexOf(panelLine)) << out.toStdString();
    const qsizetype esc = out.indexOf("panel closed: Создать модель жгута", opened);
    // The route picking then moves XS1:1 – XS2:1 onto the longer stretch, which no other route
    // takes: only it is told again, and the harness keeps one route per connection.
    EXPECT_EQ(out.left(esc).count("  route Трасса_"), 4) << out.toStdString();
    EXPECT_TRUE(out.contains("route picking on W1: links none; route curves none; 3 routes, one per connection\n"))
        << out.toStdString();
    EXPECT_GT(out.indexOf("  route Трасса_XS2_XS3 of record 3, A2 \u2013 M1: "), formed) << out.toStdString();
    EXPECT_GT(out.indexOf("  Common tube \u00d8 "), formed) << out.toStdString();
    EXPECT_GT(out.indexOf(panelLine), opened);
    // Esc closes the panel; nothing of it is reported after that, until the panel is opened again.
    EXPECT_GT(esc, out.lastIndexOf(panelLine)) << out.toStdString();
    const qsizetype reopened = out.indexOf("command 940\n", esc);
    const qsizetype told = out.indexOf("harness panel on", esc);
    EXPECT_TRUE(told == -1 || (reopened > esc && told > reopened)) << out.toStdString();
}

} // namespace

namespace {

// W1 formed in the cabinet, a vertex of "Трасса 4" dragged away so that the routes along it no longer
// build, then the cabinet's earlier edition, which places the same harness file, opened and its panel
// shown: the "Common" tubes along those routes are told with no length, and the report's own reading
// asks no edge that is gone.
TEST(HarnessPanelRoutesReport, CommonTubesAlongRoutesThatNoLongerBuildAreToldWithoutLength)
{
    QTemporaryDir dir;
    const QString script = cancelSampleThen(
        dir.path(), 14,
        {QJsonObject{{"moveVertex", QJsonObject{{"document", "cabinet.qxa"}, {"part", QJsonArray{3}}, {"object", "Трасса 4"}, {"vertex", 0}}},
                     {"to", QJsonArray{200, 120, 30}}},
         QJsonObject{{"open", "old_table.qxa"}}, QJsonObject{{"command", 940}}});
    const SessionRun run = runSession(sampleOptions(dir.filePath("out"), script));
    EXPECT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString() << run.out.toStdString();
    const QString last = run.out.mid(run.out.indexOf("step 17: command 940"));
    EXPECT_EQ(last.count(QRegularExpression(QStringLiteral("Common tube Ø [0-9.]+, 0.0 mm"))), 3) << last.toStdString();
}

} // namespace
