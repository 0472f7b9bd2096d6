// The sample's W1 formed as its scenario forms it, then a wire brush drawn from XS2's and XS3's
// connection points to their pins, through the loaded module as a user plays it: a spline that now
// ends at XS2's pin 2 makes that pin the connection point of XS1:2 - XS2:2, whose route still ends
// at XS2's main connection point. The brush names the row once, and every document, the forming
// panel and the document check alike count the unchanged contour as no route. Forming again lays
// it anew along the brush, and every row of W1 has its route.
#include "support/samplerun.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <initializer_list>
#include <optional>
#include <vector>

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

// A point of a connector of W1 in cabinet.qxa's frame, by its object's name.
std::optional<documentcheck::Point> pointOf(const documentcheck::Read& read, const QString& connector, const QString& name)
{
    for (const documentcheck::Assembly& a : read.assemblies)
        if (a.file == QLatin1String("cabinet.qxa"))
            for (const documentcheck::NamedPoint& p : a.points.value(QStringLiteral("W1*") + connector))
                if (p.name == name)
                    return p.at;
    return std::nullopt;
}

// A brush from the connector's connection point to all its pins, as the panel offers them.
QJsonObject brushAt(int connector)
{
    return QJsonObject{{"command", 595},
                       {"user", QJsonArray{on({{"chooseItem", 0}, {"text", "W1"}}, brushPanel), on({{"chooseItem", 1}, {"index", connector}}, brushPanel),
                                           on({{"chooseItem", 5}, {"text", "Connect:1"}}, brushPanel), on({{"pressControl", 8}}, brushPanel),
                                           on({{"pressButton", "esc"}}, brushPanel)}}};
}

// The forming panel on W1 in its forming mode, then the steps given, then closed.
QJsonArray formingPanel(std::initializer_list<QJsonObject> steps)
{
    QJsonArray all{QJsonObject{{"command", 940}}, on({{"chooseItem", 1}, {"text", "W1"}}, formPanel), on({{"pressControl", 6}}, formPanel)};
    for (const QJsonObject& step : steps)
        all.append(on(step, formPanel));
    all.append(on({{"pressButton", "esc"}}, formPanel));
    return all;
}

// A brush fans out from a connector's connection point to every pin. Forming then lays the route of
// XS1:2 - XS2:2 from pin to pin, or from a pin to the other connector's connection point where no
// curve reaches its pin, along the harness's curves: never through another pin's spline, which at
// XS2 joins the contact segment of pin 1 back to the connection point. The single row, all rows and
// the whole harness form it alike, route picking proposes the same chain for its link, and the
// document check agrees after every step.
TEST(FormedBrush, FormingLaysTheRouteFromPinToPinPastTheOtherPinsSplines)
{
    const QString name = QStringLiteral("Трасса_XS1:2_XS2:2");
    // The route's ends after a step: the point of XS1 and of XS2 it must end at.
    struct Laid {
        int step;
        const char* xs1;
        const char* xs2;
        // The length the forming step reports for it; empty where the step lays it again as it was.
        const char* length;
    };
    const struct {
        const char* what;
        std::vector<QJsonObject> steps;
        std::vector<Laid> laid;
        // Route picking's proposal for the link of the row, at that step; 0: none is asked.
        int pickedAt;
        // A brush step whose press the host refused: what its report must and must not hold.
        int refusedAt;
        std::vector<QString> told, notTold;
    } roads[] = {
        {"a brush at XS2: the row formed, then all rows, then its link picked",
         [] {
             std::vector<QJsonObject> steps{brushAt(1)};
             for (const QJsonValue& v : formingPanel({{{"selectCell", 4}, {"row", 2}, {"column", 1}}, {{"pressControl", 61}}, {{"pressControl", 62}}}))
                 steps.push_back(v.toObject());
             steps.push_back(QJsonObject{{"command", 940}});
             steps.push_back(on({{"chooseItem", 1}, {"text", "W1"}}, formPanel));
             steps.push_back(on({{"pressControl", 8},
                                 {"user", QJsonArray{on({{"pick", QJsonObject{{"document", "cabinet.qxa"}, {"part", QJsonArray{3}}, {"object", "Связь_XS1:2_XS2:2"}}}},
                                                        "Указать маршрут"),
                                                     on({{"pressButton", "esc"}}, "Указать маршрут")}}},
                                formPanel));
             steps.push_back(on({{"pressButton", "esc"}}, formPanel));
             return steps;
         }(),
         // Over "Трасса 1", "Трасса 4" and pin 2's spline alone, as after a brush to pin 2 only.
         {{79, "Connect", "pin_2", "308.0 mm"}, {80, "Connect", "pin_2", nullptr}},
         84,
         0,
         {},
         {}},
        {"a brush at XS1, the harness formed; then at XS2, the harness formed again",
         [] {
             std::vector<QJsonObject> steps{brushAt(0)};
             for (const QJsonValue& v : formingPanel({{{"pressControl", 64}}}))
                 steps.push_back(v.toObject());
             steps.push_back(brushAt(1));
             for (const QJsonValue& v : formingPanel({{{"pressControl", 64}}}))
                 steps.push_back(v.toObject());
             return steps;
         }(),
         {{78, "pin_2", "Connect", "308.2 mm"}, {84, "pin_2", "pin_2", "312.5 mm"}},
         0,
         0,
         {},
         {}},
        // The host refusing the press's last rebuild and every write after it keeps all four
        // splines: the harness holds the whole brush, told by the splines it keeps and the row it
        // leaves without a usable route, and forming lays the route along it.
        {"a brush at XS2 whose last rebuild the host refuses, and every write after it; the harness formed",
         [] {
             std::vector<QJsonObject> steps{QJsonObject{{"hostRefuses", "UpdateObject"}, {"nth", 4}, {"lasting", "everything"}}, brushAt(1),
                                            QJsonObject{{"hostRefuses", QJsonValue()}}};
             for (const QJsonValue& v : formingPanel({{{"pressControl", 64}}}))
                 steps.push_back(v.toObject());
             return steps;
         }(),
         {{80, "Connect", "pin_2", nullptr}},
         0,
         75,
         {QStringLiteral("Не удалось удалить объекты документа W1.qxa: «Жгут W1/сплайн» (4)."), unrouted + QStringLiteral(" | XS1:2 - XS2:2 → OK")},
         {QStringLiteral("Не удалось построить кисточку"), QStringLiteral("Не удалось записать изменения")}},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.what);
        QTemporaryDir dir;
        const QString script = editedSampleScenario(dir.path(), [&](QJsonArray& all) {
            while (all.size() > 73)
                all.removeLast();
            for (const QJsonObject& step : road.steps)
                all.append(step);
        });
        RecordedRun recorded;
        qxhost::SessionOptions options = sampleOptions(dir.filePath("out"), script);
        recordSteps(options, recorded);
        const SessionRun run = runSession(options);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        ASSERT_EQ(recorded.steps.size(), 73 + road.steps.size());

        for (const Laid& laid : road.laid) {
            SCOPED_TRACE(laid.step);
            const QString report = reportOfStep(run.out, laid.step);
            EXPECT_TRUE(report.contains("harness panel on W1: 0 of 3 rows without route")) << report.toStdString();
            EXPECT_FALSE(report.contains(QStringLiteral("Не созданы трассы"))) << report.toStdString();
            if (laid.length) {
                EXPECT_TRUE(report.contains(QStringLiteral("route %1 of record 1, A1*X1:2 – A2*X1:2: %2").arg(name, laid.length)))
                    << report.toStdString();
            }
            const documentcheck::Read& read = recorded.steps[std::size_t(laid.step - 1)].documents;
            const documentcheck::Route* route = routeNamed(read, name);
            const std::optional<documentcheck::Point> xs1 = pointOf(read, "XS1", laid.xs1), xs2 = pointOf(read, "XS2", laid.xs2);
            if (!route || !route->ends || !xs1 || !xs2) {
                ADD_FAILURE() << "no route laid, or no point of its ends";
                continue;
            }
            // Every row's route, as the panel counts them.
            std::size_t routes = 0;
            for (const documentcheck::Assembly& a : read.assemblies)
                for (const documentcheck::Harness& h : a.harnesses)
                    for (const documentcheck::Route& r : h.routes)
                        if (a.file == QLatin1String("cabinet.qxa") && h.cord == QLatin1String("W1")) {
                            ++routes;
                            EXPECT_TRUE(documentcheck::detail::usable(a, h, r)) << r.name.toStdString();
                        }
            EXPECT_EQ(routes, 3u);
            const auto& [first, last] = *route->ends;
            EXPECT_TRUE((documentcheck::detail::near(first, *xs1) && documentcheck::detail::near(last, *xs2)) ||
                        (documentcheck::detail::near(first, *xs2) && documentcheck::detail::near(last, *xs1)));
        }
        if (road.refusedAt) {
            const QString report = reportOfStep(run.out, road.refusedAt);
            for (const QString& text : road.told)
                EXPECT_EQ(report.count(text), 1) << text.toStdString() << "\n" << report.toStdString();
            for (const QString& text : road.notTold)
                EXPECT_FALSE(report.contains(text)) << report.toStdString();
        }
        // The link's chain: the same curves, from the connection point of XS1 to pin 2's spline.
        if (road.pickedAt) {
            EXPECT_TRUE(reportOfStep(run.out, road.pickedAt).contains("links Связь_XS1:2_XS2:2; route curves Трасса 1, Трасса 4, ;"))
                << reportOfStep(run.out, road.pickedAt).toStdString();
        }
        for (std::size_t i = 0; i < recorded.steps.size(); ++i)
            EXPECT_EQ(recorded.steps[i].disagreements.join('\n').toStdString(), "") << "step " << i + 1;
    }
}

} // namespace formedbrush
