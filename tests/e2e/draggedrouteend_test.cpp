// The sample's W1 formed and unfolded, then the XS3 end of "Трасса 2" dragged 40 mm off the connector,
// through the loaded module as a user plays it: the route no longer ends where its connection does,
// so both forming buttons drop it and name it, the update of the unfolding refuses it, a new build
// names the connector it cannot place, and the wire table and the bill of materials leave its wire
// out and name its row until the end is back and the harness formed.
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

namespace {

QJsonArray wireTableAndBillOfMaterials()
{
    return {QJsonObject{{"command", 591},
                        {"user", QJsonArray{QJsonObject{{"pressControl", 2}, {"on", "Создать таблицу проводов"}}}}},
            QJsonObject{{"activate", "cabinet.qxa"}},
            QJsonObject{{"command", 540}, {"user", QJsonArray{QJsonObject{{"pressControl", 1}}}}}};
}

} // namespace

// After the drag, the wire table, the bill of materials and a new build; then the branch's end put
// back where it was, the harness formed, and the wire table and bill of materials again.
TEST(DraggedRouteEnd, TheWireTableAndTheBillOfMaterialsLeaveItsWireOutUntilTheBranchIsBackAndFormed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QJsonArray more = wireTableAndBillOfMaterials();
    for (const QJsonValue& step : {QJsonValue(QJsonObject{{"activate", "cabinet.qxa"}}), QJsonValue(unfold(2, "Развертка_new.qxa")),
                                   QJsonValue(QJsonObject{{"activate", "cabinet.qxa"}}),
                                   QJsonValue(QJsonObject{{"moveVertex", QJsonObject{{"document", "cabinet.qxa"},
                                                                                    {"part", QJsonArray{3}},
                                                                                    {"object", "Трасса 2"},
                                                                                    {"vertex", 2}}},
                                                          {"to", QJsonArray{300, 180, 10}}})})
        more.append(step);
    for (const QJsonArray& steps : {forming(64), wireTableAndBillOfMaterials()})
        for (const QJsonValue& step : steps)
            more.append(step);
    const QString out = afterTheDrag(dir, more);
    const QString named = "message Вельтрон: Не у всех соединений жгута есть трассы: | XS2 - XS3 → OK";
    const QString cable = "Откуда: XS2; Куда: XS3;";

    // The wire table and the bill of materials without the cable through XS3, each naming its row once.
    const QString table = reportOfStep(out, 77);
    EXPECT_TRUE(table.contains("wire table cabinet_TC.qxs: 2 rows added")) << table.toStdString();
    EXPECT_FALSE(table.contains(cable)) << table.toStdString();
    EXPECT_EQ(table.count(named), 1) << table.toStdString();
    const QString bill = reportOfStep(out, 79);
    EXPECT_TRUE(bill.contains("SpcObjects in W1: 3 parts: ПВ-30,75ГОСТ6323-79: quantity 1.483")) << bill.toStdString();
    EXPECT_FALSE(bill.contains("МКЭШ")) << bill.toStdString();
    EXPECT_EQ(bill.count(named), 1) << bill.toStdString();
    // The build's bill of materials is the same, told beside the connector it could not place.
    const QString build = reportOfStep(out, 81);
    EXPECT_TRUE(build.contains("specification objects of W1 rebuilt: 3 parts")) << build.toStdString();
    EXPECT_TRUE(build.contains("Разъём XS3 не размещён на развертке")) << build.toStdString();

    // Put back and formed: the cable at its true length in both, and nothing named.
    ASSERT_TRUE(reportOfStep(out, 83).contains("to (300.0, 180.0, 10.0)")) << out.toStdString();
    EXPECT_TRUE(reportOfStep(out, 87).contains("МКЭШ2х0,5ГОСТ10348-80: quantity 0.750, length 0.750, mass 0.031"))
        << reportOfStep(out, 87).toStdString();
    const QString tableAgain = reportOfStep(out, 89);
    EXPECT_TRUE(tableAgain.contains("wire table cabinet_TC.qxs: 3 rows added")) << tableAgain.toStdString();
    EXPECT_TRUE(tableAgain.contains("Жгут: W1; " + cable + " Длина, м: 0.750; Данные: МКЭШ 2х0,5")) << tableAgain.toStdString();
    const QString billAgain = reportOfStep(out, 91);
    EXPECT_TRUE(billAgain.contains("specification objects of W1 rebuilt: 4 parts")) << billAgain.toStdString();
    EXPECT_FALSE(out.mid(out.indexOf("step 83:")).contains("Не у всех")) << out.toStdString();
}
