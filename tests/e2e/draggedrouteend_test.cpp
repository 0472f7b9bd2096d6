// The sample's W1 formed and unfolded, then the XS3 end of "Трасса 2" dragged 40 mm off the connector,
// through the loaded module as a user plays it: the route no longer ends where its connection does,
// so both forming buttons drop it and name it, the update of the unfolding and a new build leave it
// out of the drawing and the list (as they do a route whose record's numbers went bad), the
// information window shows no route, and the wire table and the bill of materials leave its wire
// out and name its row until the end is back and the harness formed.
#include "host/runner/project.h"
#include "support/filebytes.h"
#include "support/samplerun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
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

namespace {

// The route polylines an unfolding file holds, by name, each "tubed" when a tube runs along it; then
// the parts of its list.
QStringList drawnIn(const QString& path)
{
    const QJsonObject doc = QJsonDocument::fromJson(readBytes(path)).object();
    QSet<int> tubed;
    for (const QJsonValue& value : doc["objects"].toArray())
        for (const QJsonValue& curve : value.toObject()["data"].toObject()["trajectory"].toArray())
            tubed.insert(curve.toObject()["id"].toInt());
    QStringList lines;
    for (const QJsonValue& value : doc["objects"].toArray()) {
        const QJsonObject object = value.toObject();
        for (const QJsonValue& row : object["tables"].toArray().at(0).toObject()["rows"].toArray())
            if (row.toArray().at(0).toString() == "trassa_id")
                lines << "route " + object["name"].toString() + (tubed.contains(object["id"].toInt()) ? " tubed" : "");
    }
    for (const QJsonValue& child : doc["children"].toArray())
        if (const QJsonObject top = child.toObject()["embedded"].toObject()["top"].toObject(); !top["properties"].toObject().isEmpty())
            lines << "part " + top["name"].toString();
    lines.sort();
    return lines;
}

// The sample's W1 formed (73 steps) and unfolded into "Развертка_W1.qxa", saved into dir/unfolded.
void formAndUnfold(const QTemporaryDir& dir)
{
    const QString script = editedSampleScenario(dir.path(), [](QJsonArray& all) {
        while (all.size() > 73)
            all.removeLast();
        all.append(unfold(2, "Развертка_W1.qxa"));
    });
    const SessionRun run = runSession(sampleOptions(dir.filePath("unfolded"), script));
    ASSERT_EQ(run.status, 0) << run.err.toStdString() << run.out.toStdString();
}

} // namespace

// Formed and unfolded, then a route made one its record cannot use, in two ways: "Обновить" takes
// its polyline and tube out of the unfolding and leaves its wire out of the list, a new build draws
// and lists the same, each naming the row once; the information window shows the connection
// without a route.
TEST(DraggedRouteEnd, TheUpdateAndANewBuildLeaveOutARouteItsRecordCannotUseAndNameIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_NO_FATAL_FAILURE(formAndUnfold(dir));
    ASSERT_TRUE(readBytes(dir.filePath("unfolded/Развертка_W1.svg")).contains("<title>Трасса_XS2_XS3</title>"));
    ASSERT_TRUE(drawnIn(dir.filePath("unfolded/Развертка_W1.qxa")).contains("route Трасса_XS2_XS3 tubed"));
    const struct {
        const char* what;
        QJsonArray before;
        // The record of XS2 - XS3 has its cable's mass stored as this.
        QString mass;
        QString named;
    } cases[] = {
        {"the XS3 end of \"Трасса 2\" dragged 40 mm off the connector",
         {QJsonObject{{"moveVertex", QJsonObject{{"document", "cabinet.qxa"}, {"part", QJsonArray{3}}, {"object", "Трасса 2"}, {"vertex", 2}}},
                      {"to", QJsonArray{300, 220, 10}}}},
         {},
         "message Вельтрон: Не у всех соединений жгута есть трассы: | XS2 - XS3 → OK"},
        {"the record's mass stored as -1e308", {}, "-1e308",
         "message Вельтрон: Недопустимые числа в записях соединений: | XS2 - XS3: масса «-1e308» → OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString project = dir.filePath(QStringLiteral("project%1").arg(&c - cases));
        QStringList copied;
        QString error;
        ASSERT_TRUE(qxhost::copyProject(dir.filePath("unfolded"), project, &copied, &error)) << error.toStdString();
        if (!c.mass.isEmpty()) {
            QJsonObject cabinet = QJsonDocument::fromJson(readBytes(project + "/cabinet.qxa")).object();
            QJsonArray collections = cabinet["storages"].toArray();
            int edited = 0;
            for (qsizetype i = 0; i < collections.size(); ++i) {
                QJsonArray storages = collections[i].toArray();
                for (qsizetype k = 0; k < storages.size(); ++k) {
                    QJsonObject storage = storages[k].toObject();
                    if (storage["name"].toString() != "Таблица соединений")
                        continue;
                    QJsonArray records = storage["values"].toArray();
                    for (qsizetype r = 0; r < records.size(); ++r) {
                        QStringList fields = records[r].toString().split('#');
                        if (fields.size() < 8 || !fields[1].endsWith("XS2") || !fields[3].endsWith("XS3"))
                            continue;
                        QStringList cable = fields[7].split('$');
                        cable[6] = c.mass;
                        fields[7] = cable.join('$');
                        records[r] = fields.join('#');
                        ++edited;
                    }
                    storage["values"] = records;
                    storages[k] = storage;
                }
                collections[i] = storages;
            }
            ASSERT_EQ(edited, 1);
            cabinet["storages"] = collections;
            writeBytes(project + "/cabinet.qxa", QJsonDocument(cabinet).toJson());
        }
        QJsonArray steps = c.before;
        const QJsonObject cabinet{{"activate", "cabinet.qxa"}};
        for (const QJsonValue& step :
             {QJsonValue(unfold(3, "Развертка_W1.qxa")), QJsonValue(QJsonObject{{"close", "Развертка_W1.qxa"}, {"options", 1}}),
              QJsonValue(cabinet), QJsonValue(unfold(2, "Развертка_new.qxa")), QJsonValue(cabinet), QJsonValue(QJsonObject{{"command", 592}}),
              QJsonValue(QJsonObject{{"select", QJsonArray{QJsonObject{{"document", "cabinet.qxa"}, {"part", QJsonArray{3}}, {"object", "Трасса_XS2_XS3"}}}}}),
              QJsonValue(QJsonObject{{"select", QJsonArray{QJsonObject{{"document", "cabinet.qxa"}, {"part", QJsonArray{3}}, {"object", "Трасса_XS1:1_XS2:1"}}}}}),
              QJsonValue(QJsonObject{{"qt", "reject"}, {"on", "Информация"}})})
            steps.append(step);
        const QString script = editedSampleScenario(project, [&steps](QJsonArray& all) { all = steps; });
        qxhost::SessionOptions options = sampleOptions(dir.filePath(QStringLiteral("out%1").arg(&c - cases)), script);
        options.openPath = project + "/cabinet.qxa";
        const SessionRun run = runSession(options);
        ASSERT_EQ(run.status, 0) << run.err.toStdString() << run.out.toStdString();
        const int first = int(c.before.size()) + 1;

        // The update goes through (the unfolding it opened is told whole), leaving the route out, and
        // names its row once.
        const QString update = reportOfStep(run.out, first);
        EXPECT_TRUE(update.contains("active document: Развертка_W1.qxa")) << update.toStdString();
        EXPECT_FALSE(update.contains("Развертку обновить нельзя")) << update.toStdString();
        EXPECT_EQ(update.count(c.named), 1) << update.toStdString();
        // A new build draws and lists what the update left, naming the row once and no connector.
        const QString build = reportOfStep(run.out, first + 3);
        EXPECT_TRUE(build.contains("unfolding Развертка_new.qxa of W1")) << build.toStdString();
        EXPECT_EQ(build.count(c.named), 1) << build.toStdString();
        EXPECT_FALSE(build.contains("не размещён")) << build.toStdString();
        const QString out = options.outDir;
        const QStringList updated = drawnIn(out + "/Развертка_W1.qxa");
        EXPECT_EQ(updated, drawnIn(out + "/Развертка_new.qxa"));
        // The two other routes, each with its tube, and a list without the cable МКЭШ of XS2 - XS3.
        EXPECT_EQ(updated.filter("route "), (QStringList{"route Трасса_XS1:1_XS2:1 tubed", "route Трасса_XS1:2_XS2:2 tubed"}));
        EXPECT_TRUE(updated.contains("part ПВ-30,75ГОСТ6323-79")) << updated.join('\n').toStdString();
        EXPECT_FALSE(updated.join('\n').contains("МКЭШ")) << updated.join('\n').toStdString();
        for (const QString picture : {"/Развертка_W1.svg", "/Развертка_new.svg"}) {
            EXPECT_TRUE(readBytes(out + picture).contains("<title>Трасса_XS1:1_XS2:1</title>")) << picture.toStdString();
            EXPECT_FALSE(readBytes(out + picture).contains("<title>Трасса_XS2_XS3</title>")) << picture.toStdString();
        }
        // The information window: the connection without a route, and without a length; a usable
        // route beside it with its own.
        const QString shown = reportOfStep(run.out, first + 6);
        EXPECT_TRUE(shown.contains("Трасса A2_M1 (XS2_XS3): трасса не построена | Длина, мм —")) << shown.toStdString();
        const QString other = reportOfStep(run.out, first + 7);
        EXPECT_TRUE(other.contains("Трасса A1*X1:1_A2*X1:1 (XS1:1_XS2:1) | Длина, мм 359.245")) << other.toStdString();
        EXPECT_FALSE(other.contains("не построена")) << other.toStdString();
    }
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
    // The build's bill of materials is the same, its row named once.
    const QString build = reportOfStep(out, 81);
    EXPECT_TRUE(build.contains("specification objects of W1 rebuilt: 3 parts")) << build.toStdString();
    EXPECT_EQ(build.count(named), 1) << build.toStdString();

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

// A route dragged off its connector is no route to the forming panel either: the editing road's
// harness W12, formed, with the leg of XS76 dragged off its connector, has its four rows through XS76
// without route, as the wire table and the bill of materials leave them out.
TEST(DraggedRouteEnd, TheFormingPanelCountsTheRowsThroughTheDraggedEndAsWithoutRoute)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = editedSampleScenario(
        dir.path(),
        [](QJsonArray& steps) {
            QJsonArray formed;
            for (int i = 0; i < 9; ++i)
                formed.append(steps.at(i));
            const QString panel = QStringLiteral("Создать модель жгута");
            for (const QJsonValue& step :
                 {QJsonValue(QJsonObject{{"moveVertex", QJsonObject{{"document", "rack.qxa"}, {"part", QJsonArray{0}}, {"object", "Отвод XS76"}, {"vertex", 0}}},
                                         {"to", QJsonArray{300, -40, 0}}}),
                  QJsonValue(QJsonObject{{"command", 940}}), QJsonValue(QJsonObject{{"chooseItem", 1}, {"text", "W12"}, {"on", panel}})})
                formed.append(step);
            steps = formed;
        },
        QStringLiteral("editing-scenario.json"));
    const SessionRun run = runSession(sampleOptions(dir.filePath("out"), script));
    ASSERT_EQ(run.status, 0) << run.err.toStdString() << run.out.toStdString();
    ASSERT_TRUE(reportOfStep(run.out, 8).contains("harness panel on W12: 0 of 12 rows without route")) << run.out.toStdString();
    EXPECT_TRUE(reportOfStep(run.out, 11).contains("harness panel on W12: 4 of 12 rows without route")) << reportOfStep(run.out, 11).toStdString();
}
