// Routes whose records changed after they were laid, through the loaded module as a user plays it.
// A route's rows name the ends of the connection it was laid for: once its record runs between
// other ends it is no route of that record, and the wire table, the forming panel and the document
// check count it so alike; the row is named, and forming lays it anew. Route picking leaves a row
// whose route its record cannot use marked as without route, as the panel listed it before.
#include "support/samplerun.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

const QString formPanel = QStringLiteral("Создать модель жгута");
const QString wirePanel = QStringLiteral("Создать таблицу проводов");

QJsonObject on(QJsonObject step, const QString& panel)
{
    step["on"] = panel;
    return step;
}

// The wire table of loom.qxa as its lines "from - to", read after the step.
QStringList wireLines(const RecordedStep& step)
{
    QStringList lines;
    for (const documentcheck::Assembly& a : step.documents.assemblies)
        if (a.file == QLatin1String("loom.qxa") && a.wireTable)
            for (const documentcheck::WireRow& row : *a.wireTable)
                lines << row.from + QStringLiteral(" - ") + row.to;
    lines.sort();
    return lines;
}

// A road of the samples played to its import (its first four steps), then the steps given, every
// step recorded; the run's report. No step may leave documents the check finds disagreeing.
QString playAfterImport(const QTemporaryDir& dir, const QString& road, const QJsonArray& more, RecordedRun& recorded)
{
    const QString script = editedSampleScenario(
        dir.path(),
        [&more](QJsonArray& all) {
            while (all.size() > 4)
                all.removeLast();
            for (const QJsonValue& step : more)
                all.append(step);
        },
        road);
    qxhost::SessionOptions options = sampleOptions(dir.filePath("out"), script);
    recordSteps(options, recorded);
    const SessionRun run = runSession(options);
    EXPECT_EQ(run.status, 0) << run.err.toStdString() << run.out.toStdString();
    for (std::size_t k = 0; k < recorded.steps.size(); ++k)
        EXPECT_TRUE(recorded.steps[k].disagreements.isEmpty())
            << "step " << k + 1 << ": " << recorded.steps[k].disagreements.join(u'\n').toStdString();
    return run.out;
}

} // namespace

// The loom's W9 comes formed, its routes carrying ids 1 to 3 of no record; the element list's import
// gives the table three records of those ids, the third running XS11:2 - XS12:2 where its route's
// rows name XS11:2 - X9:2. The wire table lists the two routes laid for their records' ends and names
// the third row; after forming, it lists all three.
TEST(ChangedRecords, ARouteLaidForOtherEndsIsNoRouteOfTheRecordThatTookItsId)
{
    QTemporaryDir dir;
    const QJsonObject wireTable{{"command", 591},
                                {"user", QJsonArray{on({{"pick", QJsonObject{{"document", "loom.qxa"}, {"part", QJsonArray{0}}, {"object", "Отвод 1"}}}},
                                                       wirePanel),
                                                    on({{"pick", QJsonValue()}}, wirePanel), on({{"pressControl", 2}}, wirePanel)}}};
    // Step 5: the wire table; steps 6 to 11: W9 formed; step 12: the wire table again.
    RecordedRun recorded;
    const QString out = playAfterImport(dir, QStringLiteral("loom-scenario.json"),
                                        {wireTable, QJsonObject{{"activate", "loom.qxa"}}, QJsonObject{{"command", 940}},
                                         on({{"chooseItem", 1}, {"text", "W9"}}, formPanel), on({{"pressControl", 6}}, formPanel),
                                         on({{"pressControl", 62}}, formPanel), on({{"pressButton", "esc"}}, formPanel), wireTable},
                                        recorded);
    ASSERT_EQ(recorded.steps.size(), 12u);

    EXPECT_EQ(wireLines(recorded.steps[4]), (QStringList{"XS10:1 - XS11:1", "XS10:2 - XS12:1"})) << out.toStdString();
    const QString first = reportOfStep(out, 5);
    EXPECT_TRUE(first.contains(QStringLiteral("Не у всех соединений жгута есть трассы:"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("XS11:2 - XS12:2"))) << first.toStdString();
    // The panel opened on W9 counts the row as without route.
    EXPECT_EQ(recorded.steps[7].documents.panelWithoutRoute, 1);

    EXPECT_EQ(wireLines(recorded.steps[11]), (QStringList{"XS10:1 - XS11:1", "XS10:2 - XS12:1", "XS11:2 - XS12:2"}))
        << out.toStdString();
    EXPECT_FALSE(reportOfStep(out, 12).contains(QStringLiteral("Не у всех соединений жгута есть трассы:")));
}

// The rack's W12 formed, the XS76 branch moved off its connector, then "Указать маршрут" over two
// curves in the panel opened again: the four routes to XS76 stay routes their records cannot use,
// and the panel still counts their rows as without route.
TEST(ChangedRecords, RoutePickingLeavesRowsWhoseRoutesTheirRecordsCannotUseWithoutRoute)
{
    QTemporaryDir dir;
    const auto pick = [](const char* curve) {
        return on({{"pick", QJsonObject{{"document", "rack.qxa"}, {"part", QJsonArray{0}}, {"object", curve}}}}, QStringLiteral("Указать маршрут"));
    };
    // Steps 5 to 8: W12 formed; step 9: the branch moved; steps 10 and 11: the panel and the picking.
    RecordedRun recorded;
    const QString out = playAfterImport(
        dir, QStringLiteral("editing-scenario.json"),
        {QJsonObject{{"command", 940}}, on({{"pressControl", 6}}, formPanel), on({{"pressControl", 62}}, formPanel),
         on({{"pressButton", "esc"}}, formPanel),
         QJsonObject{{"moveVertex", QJsonObject{{"document", "rack.qxa"}, {"part", QJsonArray{0}}, {"object", "Отвод XS76"}, {"vertex", 0}}},
                     {"to", QJsonArray{300, -40, 0}}},
         QJsonObject{{"command", 940}},
         on({{"pressControl", 8},
             {"user", QJsonArray{on({{"pressControl", 2}}, QStringLiteral("Указать маршрут")), pick("Отвод XS76"), pick("Отвод XS73"),
                                 pick("Отвод XS76"), on({{"pressButton", "enter"}}, QStringLiteral("Указать маршрут"))}}},
            formPanel)},
        recorded);
    ASSERT_EQ(recorded.steps.size(), 11u);

    EXPECT_EQ(recorded.steps[6].documents.panelWithoutRoute, 0);
    EXPECT_EQ(recorded.steps[9].documents.panelWithoutRoute, 4);
    EXPECT_EQ(recorded.steps[10].documents.panelWithoutRoute, 4) << reportOfStep(out, 11).toStdString();
}
