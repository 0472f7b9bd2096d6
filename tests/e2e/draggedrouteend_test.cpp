// The sample's W1 formed and unfolded, then the XS3 end of "Трасса 2" dragged 40 mm off the connector,
// through the loaded module as a user plays it: the route no longer ends where its connection does,
// so both forming buttons drop it and name it, the update of the unfolding refuses it, and a new
// build names the connector it cannot place.
#include "support/samplerun.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

const QString unfoldPanel = QStringLiteral("Создать/обновить развертку жгута/кабеля");
const QString formPanel = QStringLiteral("Создать модель жгута");

QJsonObject unfold(int button, const QString& file = {})
{
    QJsonArray user{QJsonObject{{"chooseItem", 1}, {"text", "W1"}, {"on", unfoldPanel}},
                    QJsonObject{{"pressControl", button}, {"on", unfoldPanel}}};
    if (!file.isEmpty())
        user.append(QJsonObject{{"openFile", file}});
    return QJsonObject{{"command", 500}, {"user", user}};
}

// The sample formed as its scenario forms W1 (73 steps), W1 unfolded into "Развертка_W1.qxa", the
// XS3 end of "Трасса 2" dragged from (300, 180, 10) to (300, 220, 10), then more; the run's report.
QString afterTheDrag(const QTemporaryDir& dir, const QJsonArray& more)
{
    const QString script = editedSampleScenario(dir.path(), [&](QJsonArray& all) {
        while (all.size() > 73)
            all.removeLast();
        all.append(unfold(2, "Развертка_W1.qxa"));
        all.append(QJsonObject{{"activate", "cabinet.qxa"}});
        all.append(QJsonObject{{"moveVertex", QJsonObject{{"document", "cabinet.qxa"}, {"part", QJsonArray{3}}, {"object", "Трасса 2"}, {"vertex", 2}}},
                               {"to", QJsonArray{300, 220, 10}}});
        for (const QJsonValue& step : more)
            all.append(step);
    });
    const SessionRun run = runSession(sampleOptions(dir.filePath("out"), script));
    EXPECT_EQ(run.status, 0) << run.err.toStdString() << run.out.toStdString();
    return run.out;
}

// Command 940 on W1, its forming mode, the button given, then the panel closed.
QJsonArray forming(int button)
{
    return {QJsonObject{{"command", 940}}, QJsonObject{{"chooseItem", 1}, {"text", "W1"}, {"on", formPanel}},
            QJsonObject{{"pressControl", 6}, {"on", formPanel}}, QJsonObject{{"pressControl", button}, {"on", formPanel}},
            QJsonObject{{"pressButton", "esc"}, {"on", formPanel}}};
}

} // namespace

TEST(DraggedRouteEnd, TheUpdateRefusesTheRouteAndANewBuildNamesTheConnector)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = afterTheDrag(dir, {unfold(3), QJsonObject{{"activate", "cabinet.qxa"}}, unfold(2, "Развертка_new.qxa")});
    ASSERT_TRUE(reportOfStep(out, 76).contains("curve changed in W1: Трасса 2, spline of 3 vertices from (150.0, 60.0, 40.0) to "
                                               "(300.0, 220.0, 10.0)"))
        << out.toStdString();
    // Refused before the file is asked for, naming the route and the connector it left.
    const QString update = reportOfStep(out, 77);
    EXPECT_TRUE(update.contains("message Вельтрон: Развертку обновить нельзя: трасса Трасса_XS2_XS3 не заканчивается в точке "
                                "подключения разъёма XS3; сформируйте жгут и постройте развертку заново"))
        << update.toStdString();
    EXPECT_FALSE(update.contains("updated")) << update.toStdString();
    EXPECT_FALSE(update.contains("opened")) << update.toStdString();
    // Built anew, the unfolding tells of the connector it could not place.
    const QString build = reportOfStep(out, 79);
    EXPECT_TRUE(build.contains("connectors XS1, XS2 placed")) << build.toStdString();
    EXPECT_TRUE(build.contains("message Вельтрон: Разъём XS3 не размещён на развертке: трасса Трасса_XS2_XS3 не заканчивается в "
                               "его точке подключения."))
        << build.toStdString();
}

TEST(DraggedRouteEnd, BothFormingButtonsDropTheRouteAndNameIt)
{
    for (const int button : {64, 62}) {
        SCOPED_TRACE(button == 64 ? "Сформировать жгут" : "Сформировать все трассы");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString out = afterTheDrag(dir, forming(button));
        const QString formed = reportOfStep(out, 80);
        EXPECT_TRUE(formed.contains("route contour removed from W1: Трасса_XS2_XS3")) << formed.toStdString();
        EXPECT_TRUE(formed.contains("tube removed from W1: МКЭШ 2х0,5(1);")) << formed.toStdString();
        EXPECT_FALSE(formed.contains("route contour added to W1: Трасса_XS2_XS3")) << formed.toStdString();
        EXPECT_TRUE(formed.contains("harness panel on W1: 1 of 3 rows without route")) << formed.toStdString();
        EXPECT_TRUE(formed.contains("message Вельтрон: Не созданы трассы | XS2 - XS3 |")) << formed.toStdString();
    }
}
