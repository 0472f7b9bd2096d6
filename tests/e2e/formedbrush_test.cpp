// The sample's W1 formed as its scenario forms it, then a wire brush drawn from XS2's and XS3's
// connection points to their pins, through the loaded module as a user plays it: a spline that now
// ends at XS2's pin 2 makes that pin the connection point of XS1:2 - XS2:2, whose route still ends
// at XS2's main connection point. The brush names the row once, and every document, the forming
// panel and the document check alike count the unchanged contour as no route.
#include "support/samplerun.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

namespace formedbrush {

const QString brushPanel = QStringLiteral("Построить кисточку");
const QString formPanel = QStringLiteral("Создать модель жгута");
const QString unrouted = QStringLiteral("Не у всех соединений жгута есть трассы:");

QJsonObject on(QJsonObject step, const QString& panel)
{
    step["on"] = panel;
    return step;
}

const documentcheck::Route* routeNamed(const documentcheck::Read& read, const QString& name)
{
    for (const documentcheck::Assembly& a : read.assemblies)
        for (const documentcheck::Harness& h : a.harnesses)
            for (const documentcheck::Route& route : h.routes)
                if (a.file == QLatin1String("cabinet.qxa") && route.name == name)
                    return &route;
    return nullptr;
}

bool usable(const documentcheck::Read& read, const QString& name)
{
    for (const documentcheck::Assembly& a : read.assemblies)
        for (const documentcheck::Harness& h : a.harnesses)
            for (const documentcheck::Route& route : h.routes)
                if (a.file == QLatin1String("cabinet.qxa") && route.name == name)
                    return documentcheck::detail::usable(a, h, route);
    ADD_FAILURE() << "no route " << name.toStdString();
    return false;
}

TEST(FormedBrush, TheRouteItLeavesUnusableIsNamedAndEveryReaderCountsItAsNone)
{
    QTemporaryDir dir;
    const QString script = editedSampleScenario(dir.path(), [&](QJsonArray& all) {
        while (all.size() > 73)
            all.removeLast();
        // Step 74: one press at XS2, one at XS3, each from the connector's own connection point.
        QJsonArray brush{on({{"chooseItem", 0}, {"text", "W1"}}, brushPanel)};
        for (int connector : {1, 2})
            for (const QJsonObject& step : {QJsonObject{{"chooseItem", 1}, {"index", connector}}, QJsonObject{{"chooseItem", 5}, {"text", "Connect:1"}},
                                            QJsonObject{{"pressControl", 8}}})
                brush.append(on(step, brushPanel));
        brush.append(on({{"pressButton", "esc"}}, brushPanel));
        all.append(QJsonObject{{"command", 595}, {"user", brush}});
        // Steps 75 to 78: the forming panel on W1.
        all.append(QJsonObject{{"command", 940}});
        all.append(on({{"chooseItem", 1}, {"text", "W1"}}, formPanel));
        all.append(on({{"pressControl", 6}}, formPanel));
        all.append(on({{"pressButton", "esc"}}, formPanel));
        // Steps 79 to 81: the information window on the route.
        all.append(QJsonObject{{"command", 592}});
        all.append(QJsonObject{{"select", QJsonArray{QJsonObject{{"document", "cabinet.qxa"}, {"part", QJsonArray{3}}, {"object", "Трасса_XS1:2_XS2:2"}}}}});
        all.append(QJsonObject{{"qt", "reject"}, {"on", "Информация"}});
        // Steps 82 and 83: the bill of materials and the wire table.
        all.append(QJsonObject{{"command", 540},
                               {"user", QJsonArray{on({{"pressControl", 1}}, "Создание/обновление объектов СП жгута/кабеля после выполнения команд приложения")}}});
        all.append(QJsonObject{{"command", 591}, {"user", QJsonArray{on({{"pressControl", 2}}, "Создать таблицу проводов")}}});
    });
    RecordedRun recorded;
    qxhost::SessionOptions options = sampleOptions(dir.filePath("out"), script);
    recordSteps(options, recorded);
    const SessionRun run = runSession(options);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    ASSERT_EQ(recorded.steps.size(), 83u);

    // The brush draws six splines and names the one row whose route it leaves unusable, once.
    const QString brushed = reportOfStep(run.out, 74);
    EXPECT_EQ(brushed.count("curve added to W1"), 6) << brushed.toStdString();
    EXPECT_EQ(brushed.count(unrouted), 1) << brushed.toStdString();
    EXPECT_TRUE(brushed.contains(unrouted + QStringLiteral(" | XS1:2 - XS2:2 → OK"))) << brushed.toStdString();

    // The contour is as it was; the check, as the library, counts it as no route.
    const QString name = QStringLiteral("Трасса_XS1:2_XS2:2");
    const documentcheck::Route* before = routeNamed(recorded.documentsBefore(74), name);
    const documentcheck::Route* after = routeNamed(recorded.steps[73].documents, name);
    ASSERT_TRUE(before && after);
    EXPECT_EQ(before->object, after->object);
    EXPECT_EQ(before->ends, after->ends);
    EXPECT_TRUE(usable(recorded.documentsBefore(74), name));
    EXPECT_FALSE(usable(recorded.steps[73].documents, name));

    // The panel, the information window, the bill of materials and the wire table count it as none,
    // and the document check agrees with each of them after every step.
    EXPECT_TRUE(reportOfStep(run.out, 76).contains("1 of 3 rows without route")) << reportOfStep(run.out, 76).toStdString();
    EXPECT_TRUE(recorded.steps[79].documents.information.contains("Трасса A1*X1:2_A2*X1:2 (XS1:2_XS2:2): трасса не построена"));
    for (int step : {82, 83})
        EXPECT_TRUE(reportOfStep(run.out, step).contains(unrouted + QStringLiteral(" | XS1:2 - XS2:2"))) << reportOfStep(run.out, step).toStdString();
    for (std::size_t i = 0; i < recorded.steps.size(); ++i)
        EXPECT_EQ(recorded.steps[i].disagreements.join('\n').toStdString(), "") << "step " << i + 1;
}

} // namespace formedbrush
