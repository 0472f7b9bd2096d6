// Every change to a routed record keeps its route true, on the generated project of 10 connections
// (A1 and A2, the harness W1 with XS1 and XS2) driven through the module as a user would: an import
// that changes a wire drops its route and says so, one that renames a harness connector or a chain
// writes the new names into the routes, the open harness panel follows the stored table, and a
// harness file shown by two harnesses is refused; a harness connector renamed after the harness was
// unfolded, by the import (with its contacts) or by the designations dialog, reaches the unfolding
// by its update as a new build has it, also when forming has laid its routes again under the new
// name; an import that leaves a cable as it was leaves its cores' numbers as they were.
#include "host/runner/generate.h"
#include "host/runner/project.h"
#include "support/filebytes.h"
#include "support/qtprinters.h"
#include "support/refusals.h"
#include "support/samplerun.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <utility>

namespace {

const QString designations = QStringLiteral("Позиционные обозначения, контакты и цепи");
const QString harnessPanel = QStringLiteral("Создать модель жгута");
const QString formAgain = QStringLiteral("Трассы соединений с измененными проводами удалены. Сформируйте жгут заново: | W1");

// The steps of an import of an exchange file of the project folder from the dialog of command 300.
QJsonArray importSteps(const QString& file)
{
    return {QJsonObject{{"command", 300}},
            QJsonObject{{"qt", "trigger"},
                        {"name", "action_ImportFromQuorixElectric"},
                        {"on", designations},
                        {"user", QJsonArray{QJsonObject{{"pressControl", 1}, {"on", "Импорт"}}, QJsonObject{{"openFile", file}}}}},
            QJsonObject{{"qt", "click"}, {"name", "pushButton_Ok"}, {"on", designations}}};
}

// Command 940 on W1 and "Сформировать жгут".
QJsonArray formingSteps()
{
    return {QJsonObject{{"command", 940}}, QJsonObject{{"pressControl", 6}, {"on", harnessPanel}},
            QJsonObject{{"pressControl", 64}, {"on", harnessPanel}}};
}

QJsonArray wireTableSteps()
{
    return {QJsonObject{{"command", 591},
                        {"user", QJsonArray{QJsonObject{{"pressControl", 2}, {"on", "Создать таблицу проводов"}}}}}};
}

QJsonArray joined(std::initializer_list<QJsonArray> parts)
{
    QJsonArray steps;
    for (const QJsonArray& part : parts)
        for (const auto& step : part)
            steps.append(step);
    return steps;
}

class RoutedRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString written, problems;
        QTextStream out(&written), err(&problems);
        ASSERT_EQ(qxhost::exportGeneratedProject(10, project(), out, err), qxhost::ExitOk) << problems.toStdString();
        exchange = QString::fromUtf8(readBytes(project() + "/exchange.xml"));
        // XS2 is known to the electrical design by its "MaksId", so that a rename is told from a new element.
        exchange.replace("<column name=\"BCO apparatus\" value=\"XS2\"/>",
                         "<column name=\"BCO apparatus\" value=\"XS2\"/><column name=\"MaksId\" value=\"902\"/>");
        ASSERT_TRUE(exchange.contains("902"));
    }
    QString project() const { return dir.filePath("project"); }
    // The exchange file with the replacements made, written into the project folder as name.
    void writeExchange(const QString& name, const QList<std::pair<QString, QString>>& replacements = {}) const
    {
        QString xml = exchange;
        for (const auto& [from, to] : replacements) {
            ASSERT_TRUE(xml.contains(from)) << from.toStdString();
            xml.replace(from, to);
        }
        writeBytes(project() + "/" + name, xml.toUtf8());
    }
    // A session on the cabinet of folder (the project when empty) with those steps, saved into out;
    // the hooks of its steps when given.
    SessionRun run(const QString& out, const QJsonArray& steps, const QString& folder = {},
                   const qxhost::StepHooks& hooks = {}) const
    {
        const QString script = dir.filePath(out + ".json");
        QString error;
        EXPECT_TRUE(qxhost::writeJsonFile(script, QJsonObject{{"qxscript", 1}, {"steps", steps}}, &error)) << error.toStdString();
        qxhost::SessionOptions options = sampleOptions(dir.filePath(out), script);
        options.stepHooks = hooks;
        options.openPath = (folder.isEmpty() ? project() : dir.filePath(folder)) + "/cabinet.qxa";
        SessionRun result = runSession(options);
        EXPECT_EQ(result.status, qxhost::ExitOk) << result.err.toStdString() << result.out.toStdString();
        return result;
    }
    // The generated project exported into folder, its cabinet and its files first changed by the
    // edits.
    void exportEditedScene(const QString& folder, const std::function<void(QJsonObject&)>& editCabinet,
                           const std::function<void(QJsonArray&)>& editFiles = {}) const
    {
        QJsonObject scene = qxhost::generatedHarnessScene(10);
        QJsonArray files = scene["files"].toArray();
        if (editFiles)
            editFiles(files);
        scene["files"] = files;
        QJsonArray documents = scene["documents"].toArray();
        QJsonObject cabinet = documents[0].toObject();
        editCabinet(cabinet);
        documents[0] = cabinet;
        scene["documents"] = documents;
        QStringList written;
        QString error;
        ASSERT_TRUE(qxhost::exportScene(scene, dir.filePath(folder), &written, &error)) << error.toStdString();
    }
    // The generated project with W1.qxa placed a second time as the harness W5, exported into
    // folder "shared". Routed, W1.qxa holds a route contour and its tube for every connection, and
    // an eleventh connection names W2, a harness the assembly does not hold.
    void exportSharedScene(bool routed = false) const
    {
        exportEditedScene(
            "shared",
            [routed](QJsonObject& cabinet) {
                QJsonArray children = cabinet["children"].toArray();
                children.append(QJsonObject{{"insert", "W1.qxa"}, {"origin", QJsonArray{0, 0, 200}}, {"harness", "W5"},
                                            {"designate", QJsonArray{"W5"}}, {"rows", QJsonArray{QJsonValue(QJsonArray{"refdes", "W5"})}}});
                cabinet["children"] = children;
                if (!routed)
                    return;
                QJsonObject storages = cabinet["storages"].toObject();
                QJsonArray records = storages["Таблица соединений"].toArray();
                records.append(QStringLiteral("A1*X1:11#W2*XS1:11#A2*X1:11#W2*XS2:11#ПВ-3 0,5#0#11#"
                                              "ПВ-3 0,5$1$ГОСТ 6323-79$1$0.5$2.5$0.01$50$30$11#$#0#Цепь 11#"));
                storages["Таблица соединений"] = records;
                cabinet["storages"] = storages;
            },
            [routed](QJsonArray& files) {
                for (qsizetype i = 0; routed && i < files.size(); ++i) {
                    QJsonObject file = files[i].toObject();
                    if (file["file"] != "W1.qxa")
                        continue;
                    QJsonArray objects = file["objects"].toArray();
                    for (int k = 1; k <= 10; ++k) {
                        const QString route = QStringLiteral("Трасса_%1").arg(k);
                        objects.append(QJsonObject{{"kind", "contour"}, {"name", route}, {"segments", QJsonArray{"Ствол 1"}},
                                                   {"rows", QJsonArray{QJsonArray{"trassa_id", QString::number(k), ""},
                                                                       QJsonArray{"color", "0", "color"}}}});
                        objects.append(QJsonObject{{"kind", "pipe"}, {"name", "Трубка_" + route}, {"trajectory", QJsonArray{route}}, {"diameter", 2.5}});
                    }
                    file["objects"] = objects;
                    files[i] = file;
                }
            });
    }
    // The project imported and formed, then imported again with connection 1's wire changed and
    // formed again, its wire table made.
    SessionRun formedWithChangedWire()
    {
        writeExchange("exchange-a.xml");
        writeExchange("exchange-b.xml", {changedWire});
        return run("formed", joined({importSteps("exchange-a.xml"), formingSteps(), importSteps("exchange-b.xml"),
                                     QJsonArray{QJsonObject{{"command", 940}}}, formingSteps(), wireTableSteps()}));
    }
    // Hooks that arm the point around the second step, the import.
    static qxhost::StepHooks refusingAtImport(RefusalPoint& point)
    {
        qxhost::StepHooks hooks;
        hooks.before = [&point](int step, const QString&, qxhost::World& world) {
            if (step == 2)
                point.arm(world);
        };
        hooks.after = [&point](int step, const QString&, qxhost::World& world) {
            if (step == 2)
                point.disarm(world);
            return true;
        };
        return hooks;
    }

    QTemporaryDir dir;
    QString exchange;
    // Connection 1 (XS1:1 - XS2:6) with the wire ПВ-3 0,75.
    const std::pair<QString, QString> changedWire{
        "<column name=\"From\" value=\"XS1:1\"/><column name=\"To\" value=\"XS2:6\"/><column name=\"CableType\" value=\"ПВ-3 0,5\"/>",
        "<column name=\"From\" value=\"XS1:1\"/><column name=\"To\" value=\"XS2:6\"/><column name=\"CableType\" value=\"ПВ-3 0,75\"/>"};
};

} // namespace

TEST_F(RoutedRecords, AnImportChangingAWireDropsItsRouteSaysSoAndFormingBuildsItWithTheNewWire)
{
    const SessionRun formed = formedWithChangedWire();
    const QString& report = formed.out;
    // The first import replaces the records of a harness not yet formed: nothing to form again.
    EXPECT_EQ(report.count(formAgain), 1) << report.toStdString();
    // The second one drops the route of connection 1 alone, in its step; the open panel counts the
    // row at once.
    const qsizetype told = report.indexOf(formAgain);
    ASSERT_GE(told, 0);
    const qsizetype step = report.lastIndexOf("\nstep ", told);
    const QString importing = report.mid(step, told - step);
    EXPECT_EQ(importing.count("route contour removed"), 1) << importing.toStdString();
    EXPECT_TRUE(importing.contains("route contour removed from W1: Трасса_XS1:1_XS2:6"));
    EXPECT_TRUE(importing.contains("harness panel on W1: 1 of 10 rows without route")) << importing.toStdString();
    EXPECT_TRUE(report.left(step).contains("harness panel on W1: 0 of 10 rows without route"));
    // The panel opened again counts it; forming gives it back with the new wire, which 591 lists.
    const qsizetype counted = report.indexOf("harness panel on W1: 1 of 10 rows without route; preview", told);
    EXPECT_GT(counted, told) << report.toStdString();
    EXPECT_GT(report.indexOf("harness panel on W1: 0 of 10 rows without route", counted), counted);
    EXPECT_TRUE(report.contains("Откуда: XS1:1; Куда: XS2:6; Длина, м: 0.369; Маркировка: Цепь 1; Данные: ПВ-3 0,75"))
        << report.toStdString();
    EXPECT_EQ(report.count("Данные: ПВ-3 0,5\n"), 9);
}

TEST_F(RoutedRecords, AnImportRenamingAHarnessConnectorOrAChainWritesTheNewNamesIntoTheRoutesThatStay)
{
    formedWithChangedWire();
    // XS2 is XS9 in the electrical design now, its "MaksId" kept; chain "Цепь 2" is "Цепь 2А".
    writeExchange("exchange-c.xml",
                  {changedWire, {"value=\"XS2", "value=\"XS9"}, {"value=\"Цепь 2\"", "value=\"Цепь 2А\""}});
    QFile::copy(project() + "/exchange-c.xml", dir.filePath("formed/exchange-c.xml"));
    const SessionRun renamed = run("renamed", joined({importSteps("exchange-c.xml"), wireTableSteps()}), "formed");
    const QString& report = renamed.out;
    EXPECT_TRUE(report.contains("Элементов переименовано: 1")) << report.toStdString();
    // The routes stay as they were built, with the same lengths.
    EXPECT_FALSE(report.contains(formAgain)) << report.toStdString();
    EXPECT_FALSE(report.contains("route contour removed")) << report.toStdString();
    EXPECT_FALSE(report.contains("tube removed")) << report.toStdString();
    for (int pin = 6; pin <= 10; ++pin)
        EXPECT_TRUE(report.contains(QStringLiteral("Куда: XS9:%1; Длина, м: 0.369;").arg(pin))) << pin;
    for (int pin = 1; pin <= 5; ++pin)
        EXPECT_TRUE(report.contains(QStringLiteral("Откуда: XS9:%1; Куда: XS1:%2; Длина, м: 0.369;").arg(pin).arg(pin + 5)))
            << pin;
    EXPECT_FALSE(report.contains("Откуда: XS2")) << report.toStdString();
    EXPECT_FALSE(report.contains("Куда: XS2")) << report.toStdString();
    EXPECT_TRUE(report.contains("Откуда: XS1:2; Куда: XS9:7; Длина, м: 0.369; Маркировка: Цепь 2А;")) << report.toStdString();
}

// The formed harness W1 is W4 in the electrical design now, its "MaksId" kept, wherever the file
// names it: the harness is renamed with its connectors, its records and its routes, which stay as
// they were built.
TEST_F(RoutedRecords, AnImportRenamingTheHarnessKeepsItsRoutesUnderItsNewDesignation)
{
    formedWithChangedWire();
    writeExchange("exchange-w4.xml", {changedWire, {"value=\"W1\"", "value=\"W4\""}});
    QFile::copy(project() + "/exchange-w4.xml", dir.filePath("formed/exchange-w4.xml"));
    const SessionRun renamed =
        run("renamed", joined({importSteps("exchange-w4.xml"), QJsonArray{QJsonObject{{"command", 940}}}, wireTableSteps()}), "formed");
    const QString& report = renamed.out;
    EXPECT_TRUE(report.contains("Импорт завершён | Записей добавлено: 0, заменено: ")) << report.toStdString();
    EXPECT_TRUE(report.contains("Элементов переименовано: 1")) << report.toStdString();
    // The report tells the harness's objects by its designation, as if W1's went and W4's came: they
    // are the same, as the panel and the wire table read them.
    EXPECT_FALSE(report.contains("Сформируйте жгут заново")) << report.toStdString();
    EXPECT_TRUE(report.contains("harness panel on W4: 0 of 10 rows without route")) << report.toStdString();
    EXPECT_EQ(report.count(QRegularExpression(": 160\\.9 mm, Ø 2\\.5, R 33\\.20\\n")), 10) << report.toStdString();
    EXPECT_EQ(report.count(QRegularExpression("Жгут: W4; [^\\n]*Длина, м: 0\\.369;")), 10) << report.toStdString();
}

// With the panel open on the formed harness, connection 1 deleted in the table of connections: the
// panel counts the rows of the stored table as soon as the table's OK stores it.
TEST_F(RoutedRecords, TheOpenPanelFollowsTheTableStoredByItsOk)
{
    formedWithChangedWire();
    const SessionRun deleted =
        run("deleted",
            {QJsonObject{{"command", 940}}, QJsonObject{{"command", 200}},
             QJsonObject{{"qt", "selectRows"}, {"name", "treeWidget"}, {"rows", QJsonArray{QJsonValue(QJsonArray{0, 0})}},
                         {"on", "Таблица соединений"}},
             QJsonObject{{"qt", "click"},
                         {"name", "pushButton_Connect_Del"},
                         {"on", "Таблица соединений"},
                         {"user", QJsonArray{QJsonObject{{"answer", "ok"}}}}},
             QJsonObject{{"qt", "click"}, {"name", "pushButton_Ok"}, {"on", "Таблица соединений"}}},
            "formed");
    const QString& report = deleted.out;
    const qsizetype ok = report.lastIndexOf("qt click pushButton_Ok");
    ASSERT_GE(ok, 0) << report.toStdString();
    EXPECT_FALSE(report.left(ok).contains("of 9 rows")) << report.toStdString();
    EXPECT_GT(report.indexOf("harness panel on W1: 0 of 9 rows without route", ok), ok) << report.toStdString();
}

// W1.qxa placed a second time as the harness W5: forming W5, the wire table, the specification
// objects and the unfolding of W5 are refused with the message, and the shared file gets nothing.
TEST_F(RoutedRecords, AHarnessFileShownByTwoHarnessesIsRefused)
{
    exportSharedScene();

    const SessionRun refused = run("refused",
                                   {QJsonObject{{"command", 940}},
                                    QJsonObject{{"chooseItem", 1}, {"text", "W5"}, {"on", harnessPanel}},
                                    QJsonObject{{"pressControl", 6}, {"on", harnessPanel}},
                                    QJsonObject{{"pressControl", 64}, {"on", harnessPanel}}, QJsonObject{{"command", 591}},
                                    QJsonObject{{"command", 540}, {"user", QJsonArray{QJsonObject{{"pressControl", 1}}}}},
                                    QJsonObject{{"command", 500},
                                                {"user", QJsonArray{QJsonObject{{"chooseItem", 1}, {"text", "W5"}},
                                                                    QJsonObject{{"pressControl", 2}}}}}},
                                   "shared");
    const QString message =
        QStringLiteral("Файл жгута W1.qxa используется жгутами W1 и W5: у каждого жгута должен быть свой файл.");
    // Forming, the wire table, the specification objects and the unfolding, once each.
    EXPECT_EQ(refused.out.count(message), 4) << refused.out.toStdString();
    EXPECT_FALSE(refused.out.contains("route contour added")) << refused.out.toStdString();
    // The shared file keeps its objects, as the panel's opening saves them: no route, no tube.
    const auto objectsOf = [this](const QString& path) {
        QStringList names;
        for (const auto& object : QJsonDocument::fromJson(readBytes(dir.filePath(path))).object()["objects"].toArray())
            names << object.toObject()["name"].toString() + "/" + QString::number(object.toObject()["kind"].toInt());
        return names;
    };
    EXPECT_EQ(objectsOf("refused/W1.qxa"), objectsOf("shared/W1.qxa"));
    EXPECT_EQ(objectsOf("refused/W1.qxa").size(), 3);
    EXPECT_FALSE(refused.out.contains("wire table"));
}

// Every command that writes routes, tubes, their colours, "Common" tubes, materials, specification
// objects, link lines, curves or connector mates into a harness file, or deletes routes from it,
// refuses W1.qxa shown again as W5 before it writes: the message once, and W1.qxa byte for byte as
// the steps before the command left it.
TEST_F(RoutedRecords, EveryCommandWritingIntoAHarnessFileShownTwiceRefusesItBeforeItWrites)
{
    exportSharedScene(true);
    const QString message =
        QStringLiteral("Файл жгута W1.qxa используется жгутами W1 и W5: у каждого жгута должен быть свой файл.");
    const auto onPanel = [](QJsonObject step) {
        step["on"] = harnessPanel;
        return step;
    };
    // The harness panel on W5, and in its forming mode.
    const QJsonArray panel{QJsonObject{{"command", 940}}, onPanel({{"chooseItem", 1}, {"text", "W5"}})};
    const QJsonArray forming = joined({panel, QJsonArray{onPanel({{"pressControl", 6}})}});
    const auto command = [](int id, const QJsonArray& user = {}) { return QJsonObject{{"command", id}, {"user", user}}; };
    const QString table = QStringLiteral("Таблица соединений");
    const QJsonArray selectedInTable{
        QJsonObject{{"command", 200}},
        QJsonObject{{"qt", "selectRows"}, {"name", "treeWidget"}, {"rows", QJsonArray{QJsonValue(QJsonArray{0, 0})}}, {"on", table}}};
    struct Case {
        const char* name;
        QJsonArray before; // the steps whose writes the refused command finds
        QJsonObject refused;
    } cases[] = {
        {"Сформировать выбранную трассу", forming, onPanel({{"pressControl", 61}})},
        {"Сформировать все трассы", forming, onPanel({{"pressControl", 62}})},
        {"Сформировать жгут", forming, onPanel({{"pressControl", 64}})},
        {"Построить трассу", panel, onPanel({{"pressControl", 7}})},
        // The route picking, with its "Создать провода" and its own "Сформировать жгут", never opens.
        {"Указать маршрут", panel, onPanel({{"pressControl", 8}})},
        // On W1, whose connectors the assembly designates: the file is W5's as well.
        {"the wire brush", {},
         command(595, {QJsonObject{{"chooseItem", 0}, {"text", "W1"}}, QJsonObject{{"chooseItem", 1}, {"index", 0}},
                       QJsonObject{{"chooseItem", 5}, {"text", "Connect:1"}}, QJsonObject{{"pressControl", 8}}})},
        // The composition with its material measure.
        {"the composition", {}, command(201)},
        {"the spline cut", {}, command(907, {QJsonObject{{"chooseItem", 0}, {"text", "W5"}}})},
        {"the curve copy into W5", {}, command(906, {QJsonObject{{"chooseItem", 1}, {"text", "W1"}}, QJsonObject{{"pressControl", 3}},
                                                     QJsonObject{{"chooseItem", 5}, {"text", "W5"}}, QJsonObject{{"pressControl", 7}}})},
        {"the curve copy out of W5, deleting", {},
         command(906, {QJsonObject{{"chooseItem", 1}, {"text", "W5"}}, QJsonObject{{"pressControl", 3}},
                       QJsonObject{{"setCheck", 6}, {"checked", true}}, QJsonObject{{"pressControl", 7}}})},
        // A connection of W1 coloured in the table of connections: no colour is asked for.
        {"the colour of connections", selectedInTable, QJsonObject{{"qt", "click"}, {"name", "pushButton_Connect_Color"}, {"on", table}}},
        {"the link lines", selectedInTable, QJsonObject{{"qt", "click"}, {"name", "pushButton_Connect_CreateLines"}, {"on", table}}},
        // The table's Delete, move, Change and positioning of W1's connection: refused before a row
        // goes, moves or the change dialog opens.
        {"the table's Delete", selectedInTable, QJsonObject{{"qt", "click"}, {"name", "pushButton_Connect_Del"}, {"on", table}}},
        {"the table's move into W5",
         joined({selectedInTable,
                 QJsonArray{QJsonObject{{"qt", "setText"}, {"name", "comboBox_Connect_MoveWisp"}, {"text", "W5"}, {"on", table}}}}),
         QJsonObject{{"qt", "click"}, {"name", "pushButton_Connect_MoveWisp"}, {"on", table}}},
        // Out of W2, which has no file, into W5: the target's file is refused.
        {"the table's move out of W2 into W5",
         QJsonArray{QJsonObject{{"command", 200}},
                    QJsonObject{{"qt", "selectRows"}, {"name", "treeWidget"}, {"rows", QJsonArray{QJsonValue(QJsonArray{1, 0})}}, {"on", table}},
                    QJsonObject{{"qt", "setText"}, {"name", "comboBox_Connect_MoveWisp"}, {"text", "W5"}, {"on", table}}},
         QJsonObject{{"qt", "click"}, {"name", "pushButton_Connect_MoveWisp"}, {"on", table}}},
        {"the table's Change", selectedInTable, QJsonObject{{"qt", "click"}, {"name", "pushButton_Connect_Change"}, {"on", table}}},
        {"the table's positioning", selectedInTable, QJsonObject{{"qt", "click"}, {"name", "pushButton_Connect_Position"}, {"on", table}}},
        // A1's X1 mated with W5's XS1: the mates would go into W1.qxa.
        {"the mating of connectors", {},
         command(220, {QJsonObject{{"pick", QJsonObject{{"document", "cabinet.qxa"}, {"part", QJsonArray{0, 0}}}}},
                       QJsonObject{{"pressControl", 0}},
                       QJsonObject{{"pick", QJsonObject{{"document", "cabinet.qxa"}, {"part", QJsonArray{3, 0}}}}},
                       QJsonObject{{"pressControl", 1}}, QJsonObject{{"pressControl", 2}}, QJsonObject{{"pressButton", "esc"}}})},
        // A trajectory drawn by hand into W5: the harness is refused as it is chosen, the picks draw
        // nowhere.
        {"the hand-drawn trajectory", {},
         command(908, {QJsonObject{{"chooseItem", 0}, {"text", "W5"}}, QJsonObject{{"setCheck", 5}, {"checked", false}},
                       QJsonObject{{"mouse", QJsonArray{50, 0}}, {"action", "move"}}, QJsonObject{{"pick", QJsonValue()}},
                       QJsonObject{{"mouse", QJsonArray{100, 70}}, {"action", "move"}}, QJsonObject{{"pick", QJsonValue()}},
                       QJsonObject{{"pressButton", "enter"}}, QJsonObject{{"pressButton", "esc"}}})},
        // W1's connection 1 with another wire and XS2 renamed XS9: its routes would go, the others be
        // renamed, the connectors placed.
        {"the import", {importSteps("exchange-b.xml").at(0)}, importSteps("exchange-b.xml").at(1).toObject()},
    };
    writeExchange("exchange-b.xml", {changedWire, {"value=\"XS2", "value=\"XS9"}});
    ASSERT_TRUE(QFile::copy(project() + "/exchange-b.xml", dir.filePath("shared/exchange-b.xml")));
    // W1.qxa as a session saved it, its own folder's name left out.
    const auto savedHarness = [this](const QString& out) {
        return readBytes(dir.filePath(out + "/W1.qxa")).replace(dir.filePath(out).toUtf8(), "<out>");
    };
    // What the steps before each command leave in W1.qxa (the panel's opening shows its curves);
    // the panel's forming mode writes nothing more.
    for (const auto& [out, steps] : {std::pair{QStringLiteral("idle"), QJsonArray()}, std::pair{QStringLiteral("opened"), forming}}) {
        const SessionRun before = run(out, steps, "shared");
        ASSERT_FALSE(before.out.contains(message)) << before.out.toStdString();
    }
    const QByteArray untouched = savedHarness("idle");
    const QByteArray afterPanel = savedHarness("opened");
    ASSERT_FALSE(untouched.isEmpty());
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = QStringLiteral("refused%1").arg(++n);
        const SessionRun refused = run(out, joined({c.before, QJsonArray{c.refused}}), "shared");
        EXPECT_EQ(refused.out.count(message), 1) << refused.out.toStdString();
        EXPECT_EQ(savedHarness(out), c.before.contains(QJsonObject{{"command", 940}}) ? afterPanel : untouched);
    }
}

// A stored record whose marks field holds a million characters, through command 200, "Цвет" and the
// change dialog as a user goes: the session lives on, and OK stores the colour with the marks whole.
TEST_F(RoutedRecords, AMillionCharacterMarksFieldGoesThroughTheTableAndItsColour)
{
    const QString marks(1000000, QChar(u'Ж'));
    exportEditedScene("long", [&marks](QJsonObject& cabinet) {
        QJsonObject storages = cabinet["storages"].toObject();
        QJsonArray records = storages["Таблица соединений"].toArray();
        QStringList first = records[0].toString().split('#');
        first[4] = marks;
        records[0] = first.join('#');
        storages["Таблица соединений"] = records;
        cabinet["storages"] = storages;
    });

    const QString table = QStringLiteral("Таблица соединений");
    const QString colours = QStringLiteral("Таблица цветов");
    const SessionRun coloured = run(
        "coloured",
        {QJsonObject{{"command", 200}},
         QJsonObject{{"qt", "selectRows"}, {"name", "treeWidget"}, {"rows", QJsonArray{QJsonValue(QJsonArray{0, 0})}}, {"on", table}},
         QJsonObject{{"qt", "click"},
                     {"name", "pushButton_Connect_Color"},
                     {"on", table},
                     {"user", QJsonArray{QJsonObject{{"qt", "selectRows"}, {"name", "tableWidget"}, {"column", 0},
                                                     {"texts", QJsonArray{"Синий"}}, {"on", colours}},
                                         QJsonObject{{"qt", "click"}, {"name", "pushButton_Ok"}, {"on", colours}}}}},
         // The change dialog shows the record too, and is left as it was.
         QJsonObject{{"qt", "click"},
                     {"name", "pushButton_Connect_Change"},
                     {"on", table},
                     {"user", QJsonArray{QJsonObject{{"qt", "click"}, {"name", "pushButton_Cancel"}, {"on", table}}}}},
         QJsonObject{{"qt", "click"}, {"name", "pushButton_Ok"}, {"on", table}}},
        "long");
    EXPECT_EQ(coloured.status, qxhost::ExitOk);
    QStringList stored;
    for (const QJsonValue& storage : QJsonDocument::fromJson(readBytes(dir.filePath("coloured/cabinet.qxa"))).object()["storages"].toArray().at(0).toArray())
        if (storage.toObject()["name"] == table)
            for (const QJsonValue& value : storage.toObject()["values"].toArray())
                stored << value.toString();
    ASSERT_EQ(stored.size(), 10);
    const QStringList fields = stored[0].split('#');
    ASSERT_GT(fields.size(), 6);
    EXPECT_EQ(fields[4], marks);
    EXPECT_NE(fields[5], "0");
    EXPECT_EQ(fields[6], "1");
}

namespace {

// The exchange file's cable columns of connection k (its anchor, then what it becomes).
std::pair<QString, QString> cableOf(int k, const QString& columns)
{
    const QString anchor =
        QStringLiteral("<column name=\"Number PU\" value=\"Цепь %1\"/><column name=\"DiameterCable\" value=\"2.5\"/>").arg(k);
    return {"value=\"ПВ-3 0,5\"/>" + anchor, columns.arg(k)};
}

// The text after "Данные: " on the last wire-table row of the report that starts at that end;
// empty when there is none.
QString dataOfRow(const QString& report, const QString& from)
{
    const qsizetype at = report.lastIndexOf("Откуда: " + from + ";");
    if (at < 0)
        return {};
    const QString line = report.mid(at, report.indexOf(u'\n', at) - at);
    const qsizetype data = line.indexOf("Данные: ");
    return data < 0 ? QString() : line.mid(data + 8);
}

// The text after "Данные: " on the rows of the last wire table of the report that start at each of
// the ends, in their order.
QStringList dataOfLastRows(const QString& report, const QStringList& ends)
{
    const QString table = report.mid(report.lastIndexOf("wire table"));
    QStringList out;
    for (const QString& from : ends)
        out << dataOfRow(table, from);
    return out;
}

} // namespace

// The four cores of К2 (МКШ 4х0,5) are connections 4 to 7, only connection 5 numbered 1 in the
// file; connection 9 is the one core of К3 in the harness. The wire table numbers the cores over
// the records: 2, 1, 3, 4, and the lone core 1; a re-import that changes connection 5's wire drops
// its route, and the other cores keep their numbers.
TEST_F(RoutedRecords, CoreNumbersComeFromTheRecordsWhicheverOfThemHaveARoute)
{
    const QString core = QStringLiteral(
        "value=\"МКШ 4х0,5\"/><column name=\"Number PU\" value=\"Цепь %1\"/><column name=\"DiameterCable\" value=\"6.2\"/>"
        "<column name=\"DiameterWireExt\" value=\"1.4\"/><column name=\"NumberCable\" value=\"К2\"/>"
        "<column name=\"NumberWireMax\" value=\"4\"/>");
    const QString numbered = core + "<column name=\"NumberWire\" value=\"1\"/><column name=\"Massa\" value=\"%2\"/>";
    const auto cores = [&](const QString& mass) {
        return QList<std::pair<QString, QString>>{
            cableOf(4, core), cableOf(5, QString(numbered).replace("%2", mass)), cableOf(6, core), cableOf(7, core),
            cableOf(9, QStringLiteral("value=\"МКШ 2х0,5\"/><column name=\"Number PU\" value=\"Цепь %1\"/>"
                                      "<column name=\"DiameterCable\" value=\"5.1\"/><column name=\"DiameterWireExt\" "
                                      "value=\"1.4\"/><column name=\"NumberCable\" value=\"К3\"/>"))};
    };
    writeExchange("cores-a.xml", cores("0.04"));
    writeExchange("cores-b.xml", cores("0.05"));
    const SessionRun formed = run("cores", joined({importSteps("cores-a.xml"), formingSteps(), wireTableSteps()}));
    const QString& first = formed.out;
    const QStringList ends{"XS1:4", "XS1:5", "XS2:1", "XS2:2", "XS2:4"};
    QStringList numbers;
    for (const QString& from : ends)
        numbers << dataOfRow(first, from);
    EXPECT_EQ(numbers, QStringList({"2", "1", "3", "4", "1"})) << first.toStdString();

    QFile::copy(project() + "/cores-b.xml", dir.filePath("cores/cores-b.xml"));
    const SessionRun again = run("reimported", joined({importSteps("cores-b.xml"), wireTableSteps()}), "cores");
    const QString& report = again.out;
    ASSERT_TRUE(report.contains(formAgain)) << report.toStdString();
    const QString table = report.mid(report.lastIndexOf("wire table"));
    EXPECT_FALSE(table.contains("Откуда: XS1:5;")) << table.toStdString();
    numbers.clear();
    for (const QString from : {"XS1:4", "XS2:1", "XS2:2", "XS2:4"})
        numbers << dataOfRow(table, from);
    EXPECT_EQ(numbers, QStringList({"2", "3", "4", "1"})) << table.toStdString();
}

// Connections 2, 4, 6 and 8 are the four cores of К2, none numbered, imported and formed: the wire
// table numbers them 1 to 4 in the table's order. The same connections imported again in the
// opposite order change nothing for the cable, nor does one more wire first in the file: the
// records keep their rows and the cores their numbers.
TEST_F(RoutedRecords, CoresKeepTheirNumbersAcrossImportsThatLeaveTheirCableAsItWas)
{
    const QString core = QStringLiteral(
        "value=\"МКШ 4х0,5\"/><column name=\"Number PU\" value=\"Цепь %1\"/><column name=\"DiameterCable\" value=\"6.2\"/>"
        "<column name=\"DiameterWireExt\" value=\"1.4\"/><column name=\"NumberCable\" value=\"К2\"/>"
        "<column name=\"NumberWireMax\" value=\"4\"/>");
    const QList<std::pair<QString, QString>> cores{cableOf(2, core), cableOf(4, core), cableOf(6, core), cableOf(8, core)};
    writeExchange("cores.xml", cores);
    // The connections' rows of the file in the opposite order, with a row put before them, as path.
    const auto reordered = [this](const QString& path, const QString& first) {
        QString xml = QString::fromUtf8(readBytes(project() + "/cores.xml"));
        const QString head = "<table name=\"Connections\"><rows>\n";
        const qsizetype from = xml.indexOf(head) + head.size();
        const qsizetype to = xml.indexOf("</rows>", from);
        QStringList rows = xml.mid(from, to - from).split('\n', Qt::SkipEmptyParts);
        std::reverse(rows.begin(), rows.end());
        if (!first.isEmpty())
            rows.prepend(first);
        xml.replace(from, to - from, rows.join('\n') + '\n');
        writeBytes(dir.filePath(path), xml.toUtf8());
    };
    const QStringList ends{"XS1:2", "XS1:4", "XS2:1", "XS2:3"};
    const auto numbers = [&ends](const QString& report) { return dataOfLastRows(report, ends); };
    const SessionRun formed = run("cores", joined({importSteps("cores.xml"), formingSteps(), wireTableSteps()}));
    ASSERT_EQ(numbers(formed.out), QStringList({"1", "2", "3", "4"})) << formed.out.toStdString();

    reordered("cores/reversed.xml", {});
    const SessionRun same = run("reversed", joined({importSteps("reversed.xml"), wireTableSteps()}), "cores");
    EXPECT_TRUE(same.out.contains("Записей добавлено: 0, заменено: 15")) << same.out.toStdString();
    EXPECT_FALSE(same.out.contains(formAgain)) << same.out.toStdString();
    EXPECT_EQ(numbers(same.out), QStringList({"1", "2", "3", "4"})) << same.out.toStdString();

    reordered("reversed/added.xml",
              "<row><columns><column name=\"BCO harness\" value=\"W1\"/><column name=\"From\" value=\"XS1:11\"/>"
              "<column name=\"To\" value=\"XS2:11\"/><column name=\"CableType\" value=\"ПВ-3 0,5\"/>"
              "<column name=\"Number PU\" value=\"Цепь 11\"/><column name=\"DiameterCable\" value=\"2.5\"/></columns></row>");
    const SessionRun added =
        run("added", joined({importSteps("added.xml"), QJsonArray{QJsonObject{{"command", 940}}}, formingSteps(), wireTableSteps()}),
            "reversed");
    EXPECT_TRUE(added.out.contains("Записей добавлено: 1, заменено: 15")) << added.out.toStdString();
    EXPECT_TRUE(added.out.contains("Откуда: XS1:11;")) << added.out.toStdString();
    EXPECT_EQ(numbers(added.out), QStringList({"1", "2", "3", "4"})) << added.out.toStdString();
}

// Connections 1 to 7 are the seven cores of К12 (КУПВ 7х0,35), the cable id 12 in the assembly,
// connections 2, 4 and 6 numbered 3, 1 and 6 in the file: formed, the wire table numbers the others
// 2, 4, 5 and 7; connection 8, a cable of one core, is written as a wire of its own. A re-import gives connection 4 (XS1:4 - XS2:9) the mark КУПВ-Э 7х0,35 under the same
// cable: the import names its row with the cable id and both marks, and the wire table and the
// specification objects leave that core out naming it so, not as a bad number, while every other
// core keeps its number.
TEST_F(RoutedRecords, ACoreOfAnotherMarkUnderItsCableIdIsNamedAndTheOtherCoresKeepTheirNumbers)
{
    exportEditedScene("stand12", [](QJsonObject& cabinet) {
        QJsonObject storages = cabinet["storages"].toObject();
        QJsonArray records = storages["Таблица соединений"].toArray();
        records[0] = records[0].toString().replace("$30$1#", "$30$12#");
        storages["Таблица соединений"] = records;
        cabinet["storages"] = storages;
    });
    const auto cores = [](const QString& mark4) {
        QList<std::pair<QString, QString>> replacements;
        const QMap<int, QString> numbered{{2, "3"}, {4, "1"}, {6, "6"}};
        for (int k = 1; k <= 7; ++k) {
            QString columns = QStringLiteral("value=\"%1\"/><column name=\"Number PU\" value=\"Цепь %2\"/><column name=\"DiameterCable\" "
                                             "value=\"5.8\"/><column name=\"DiameterWireExt\" value=\"1.1\"/><column name=\"NumberCable\" "
                                             "value=\"К12\"/><column name=\"NumberWireMax\" value=\"7\"/>")
                                  .arg(k == 4 ? mark4 : QStringLiteral("КУПВ 7х0,35"))
                                  .arg(k);
            if (numbered.contains(k))
                columns += QStringLiteral("<column name=\"NumberWire\" value=\"%1\"/>").arg(numbered[k]);
            replacements.append({cableOf(k, QStringLiteral("%1")).first, columns});
        }
        // Connection 8 a cable of one core: its core is the cable's one wire.
        replacements.append({cableOf(8, QStringLiteral("%1")).first,
                             QStringLiteral("value=\"Cable, 1 wires\"/><column name=\"Number PU\" value=\"Цепь 8\"/><column "
                                            "name=\"DiameterCable\" value=\"2.5\"/><column name=\"DiameterWireExt\" value=\"1.1\"/>"
                                            "<column name=\"NumberCable\" value=\"К13\"/><column name=\"NumberWireMax\" value=\"1\"/>"
                                            "<column name=\"NumberWire\" value=\"1\"/>")});
        return replacements;
    };
    const auto writeTo = [this](const QString& path, const QList<std::pair<QString, QString>>& replacements) {
        QString xml = exchange;
        for (const auto& [from, to] : replacements) {
            ASSERT_TRUE(xml.contains(from)) << from.toStdString();
            xml.replace(from, to);
        }
        writeBytes(dir.filePath(path), xml.toUtf8());
    };
    writeTo("stand12/cores.xml", cores("КУПВ 7х0,35"));
    const QStringList ends{"XS1:1", "XS1:2", "XS1:3", "XS1:4", "XS1:5", "XS2:1", "XS2:2"};
    const auto numbers = [&ends](const QString& report) { return dataOfLastRows(report, ends); };
    const SessionRun formed = run("formed12", joined({importSteps("cores.xml"), formingSteps(), wireTableSteps()}), "stand12");
    ASSERT_EQ(numbers(formed.out), QStringList({"2", "3", "4", "1", "5", "6", "7"})) << formed.out.toStdString();
    // The cable of one core is written as a wire: no type, its mark as the data.
    const QString table = formed.out.mid(formed.out.lastIndexOf("wire table"));
    EXPECT_EQ(dataOfRow(table, "XS2:3"), "Cable, 1 wires") << table.toStdString();
    const qsizetype oneCore = table.indexOf("Откуда: XS2:3;");
    EXPECT_FALSE(table.mid(oneCore, table.indexOf(u'\n', oneCore) - oneCore).contains("Тип")) << table.toStdString();

    writeTo("formed12/reimport.xml", cores("КУПВ-Э 7х0,35"));
    const SessionRun again = run(
        "reimported12",
        joined({importSteps("reimport.xml"), {QJsonObject{{"command", 540}, {"user", QJsonArray{QJsonObject{{"pressControl", 1}}}}}},
                wireTableSteps()}),
        "formed12");
    const QString& report = again.out;
    const QString conflict = QStringLiteral("марка «КУПВ-Э 7х0,35» отличается от марки кабеля «КУПВ 7х0,35» (id кабеля «12»)");
    EXPECT_TRUE(report.contains("Строки взяты, но не войдут в документы: | Connections, строка 4: " + conflict)) << report.toStdString();
    // Named by the wire table and by the specification objects, never as a bad number.
    EXPECT_EQ(report.count("Разные марки жил одного кабеля в записях соединений: | XS1:4 - XS2:9: " + conflict), 2) << report.toStdString();
    EXPECT_FALSE(report.contains("Недопустимые числа")) << report.toStdString();
    EXPECT_EQ(numbers(report), QStringList({"2", "3", "4", "", "5", "6", "7"})) << report.toStdString();
}

// Numbers no cable or material has in the exchange file: the rows are not taken, the final message
// names them, and the records, the routes formed and the specification objects keep what was there.
TEST_F(RoutedRecords, AnImportTakesNoNumberNoCableOrMaterialHas)
{
    const QString materials = QStringLiteral(
        "<table name=\"Materials\"><rows>\n"
        "<row><columns><column name=\"Name\" value=\"Трубка ТУТ 6/3\"/><column name=\"BCO apparatus\" value=\"W1\"/>"
        "<column name=\"Unit\" value=\"м\"/><column name=\"Count\" value=\"1\"/><column name=\"Quantity\" value=\"inf\"/>"
        "<column name=\"Massa\" value=\"0.02\"/><column name=\"MaksId\" value=\"801\"/></columns></row>\n"
        "<row><columns><column name=\"Name\" value=\"Лента ЛЭС\"/><column name=\"BCO apparatus\" value=\"W1\"/>"
        "<column name=\"Unit\" value=\"м\"/><column name=\"Count\" value=\"-7\"/><column name=\"Quantity\" value=\"0.5\"/>"
        "<column name=\"Massa\" value=\"0.01\"/><column name=\"MaksId\" value=\"802\"/></columns></row>\n"
        "<row><columns><column name=\"Name\" value=\"Бирка\"/><column name=\"BCO apparatus\" value=\"W1\"/>"
        "<column name=\"Unit\" value=\"шт\"/><column name=\"Count\" value=\"2\"/><column name=\"Quantity\" value=\"1\"/>"
        "<column name=\"Massa\" value=\"0.001\"/><column name=\"MaksId\" value=\"803\"/></columns></row>\n"
        "</rows></table>\n</tables>");
    const QString pu = QStringLiteral("<column name=\"Number PU\" value=\"Цепь %1\"/>");
    writeExchange("hostile.xml",
                  {{pu.arg(1) + "<column name=\"DiameterCable\" value=\"2.5\"/>",
                    pu.arg(1) + "<column name=\"DiameterCable\" value=\"nan\"/><column name=\"Massa\" value=\"-1e308\"/>"},
                   {pu.arg(2) + "<column name=\"DiameterCable\" value=\"2.5\"/>", pu.arg(2) + "<column name=\"DiameterCable\" value=\"-4\"/>"},
                   {"</tables>", materials}});
    const SessionRun imported =
        run("hostile", joined({importSteps("hostile.xml"), formingSteps(),
                               {QJsonObject{{"command", 540}, {"user", QJsonArray{QJsonObject{{"pressControl", 1}}}}}}}));
    const QString& report = imported.out;
    // Two connections and two materials.
    EXPECT_TRUE(report.contains("Строк пропущено: 4")) << report.toStdString();
    for (const char* named : {"Connections, строка 1: DiameterCable «nan», Massa «-1e308»", "Connections, строка 2: DiameterCable «-4»",
                              "Materials, строка 1: Quantity «inf»", "Materials, строка 2: Count «-7»"})
        EXPECT_TRUE(report.contains(QString::fromUtf8(named))) << named << "\n" << report.toStdString();
    // The stored records of connections 1 and 2 stay: every route is formed with their diameter.
    const QJsonArray objects = QJsonDocument::fromJson(readBytes(dir.filePath("hostile/W1.qxa"))).object()["objects"].toArray();
    int tubes = 0;
    for (const auto& value : objects) {
        const QJsonObject data = value.toObject()["data"].toObject();
        if (!data.contains("trajectory") || value.toObject()["name"].toString().contains("Comm"))
            continue;
        ++tubes;
        EXPECT_NE(data["diameter"].toDouble(), 3.0) << value.toObject()["name"].toString().toStdString();
    }
    EXPECT_EQ(tubes, 10);
    const qsizetype spc = report.lastIndexOf("SpcObjects in W1");
    ASSERT_GE(spc, 0) << report.toStdString();
    const QString parts = report.mid(spc, report.indexOf(u'\n', spc) - spc);
    // The material taken, named by its empty mark and document.
    EXPECT_TRUE(parts.contains(": quantity 2.000, mass 0.002")) << parts.toStdString();
    for (const char* wrong : {"mass -", "nan", "inf", "quantity -"})
        EXPECT_FALSE(parts.contains(QString::fromUtf8(wrong))) << wrong << ": " << parts.toStdString();
}

// A colour the import changes on a formed route is written into the route and its tube alike.
TEST_F(RoutedRecords, AnImportedColourRecoloursTheRouteTube)
{
    writeExchange("plain.xml");
    writeExchange("blue.xml", {{"<column name=\"Number PU\" value=\"Цепь 3\"/>",
                                "<column name=\"Number PU\" value=\"Цепь 3\"/><column name=\"Color\" value=\"Синий\"/>"}});
    const SessionRun coloured = run("coloured", joined({importSteps("plain.xml"), formingSteps(), importSteps("blue.xml")}));
    EXPECT_FALSE(coloured.out.contains(formAgain)) << coloured.out.toStdString();
    const QJsonArray objects = QJsonDocument::fromJson(readBytes(dir.filePath("coloured/W1.qxa"))).object()["objects"].toArray();
    // Each contour's "color" row by the contour's id and name, and the colour of the tube laid along it.
    QMap<int, QString> rows, names;
    QMap<int, qint64> tubes;
    for (const auto& value : objects) {
        const QJsonObject object = value.toObject();
        const QJsonArray trajectory = object["data"].toObject()["trajectory"].toArray();
        if (!trajectory.isEmpty() && !object["name"].toString().contains("Comm"))
            tubes[trajectory.first().toObject()["id"].toInt()] = object["color"].toInteger();
        for (const auto& row : object["tables"].toArray().at(0).toObject()["rows"].toArray())
            if (row.toArray().at(0).toString() == "color") {
                rows[object["id"].toInt()] = row.toArray().at(1).toString();
                names[object["id"].toInt()] = object["name"].toString();
            }
    }
    ASSERT_EQ(rows.size(), 10);
    EXPECT_NE(names.key("Трасса_XS1:3_XS2:8", -1), -1);
    EXPECT_NE(rows.value(names.key("Трасса_XS1:3_XS2:8")).toLongLong(), 0);
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        EXPECT_EQ(tubes.value(it.key(), -1), it.value().toLongLong()) << names[it.key()].toStdString();
}

namespace {

const QString unfoldPanel = QStringLiteral("Создать/обновить развертку жгута/кабеля");

QJsonObject unfold(int button, const QString& file)
{
    return QJsonObject{{"command", 500},
                       {"user", QJsonArray{QJsonObject{{"chooseItem", 1}, {"text", "W1"}, {"on", unfoldPanel}},
                                           QJsonObject{{"pressControl", button}, {"on", unfoldPanel}},
                                           QJsonObject{{"openFile", file}}}}};
}

// What an unfolding document holds for its connectors, each as one line, sorted: every leader
// (labels and contact tables) by name and text, and the rows of every part's tables.
QStringList connectorsOf(const QString& path)
{
    const QJsonObject doc = QJsonDocument::fromJson(readBytes(path)).object();
    QStringList lines;
    for (const QJsonValue& value : doc["objects"].toArray()) {
        const QJsonObject object = value.toObject();
        if (object["kind"].toInt() == 86)
            lines << "leader " + object["name"].toString() + ": " + object["data"].toObject()["leader"].toObject()["text"].toString();
    }
    const QJsonObject tables = doc["occurrenceTables"].toObject();
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        QStringList rows;
        for (const QJsonValue& table : it.value().toArray())
            for (const QJsonValue& row : table.toObject()["rows"].toArray()) {
                QStringList cells;
                for (const QJsonValue& cell : row.toArray())
                    cells << cell.toString();
                rows << cells.join('=');
            }
        if (!it.key().isEmpty())
            lines << "part " + it.key() + " " + rows.join("; ");
    }
    lines.sort();
    return lines;
}

// What an unfolding document holds for its routes, each as one line, sorted: every route polyline by
// name and record, every branch by name and length, and every specification part with its length
// and quantity.
QStringList routesAndLengthsOf(const QString& path)
{
    const QJsonObject doc = QJsonDocument::fromJson(readBytes(path)).object();
    QStringList lines;
    for (const QJsonValue& value : doc["objects"].toArray())
        for (const QJsonValue& row : value.toObject()["tables"].toArray().at(0).toObject()["rows"].toArray())
            if (row.toArray().at(0).toString() == "trassa_id")
                lines << "route " + value.toObject()["name"].toString() + " of record " + row.toArray().at(1).toString();
    for (const QJsonValue& child : doc["children"].toArray()) {
        const QJsonObject embedded = child.toObject()["embedded"].toObject();
        const QJsonObject properties = embedded["top"].toObject()["properties"].toObject();
        if (!properties.isEmpty())
            lines << "part " + embedded["top"].toObject()["name"].toString() + ": Длина " +
                         properties["Длина"].toObject()["value"].toString() + ", Количество " +
                         properties["Количество"].toObject()["value"].toString();
        for (const QJsonValue& object : embedded["objects"].toArray()) {
            const QJsonArray vertices = object.toObject()["data"].toObject()["vertices"].toArray();
            if (vertices.size() != 2)
                continue;
            const QJsonArray a = vertices[0].toObject()["point"].toArray(), b = vertices[1].toObject()["point"].toArray();
            const double length = std::hypot(b[0].toDouble() - a[0].toDouble(), b[1].toDouble() - a[1].toDouble(),
                                             b[2].toDouble() - a[2].toDouble());
            lines << "branch " + object.toObject()["name"].toString() + ": " + QString::number(length, 'f', 3);
        }
    }
    lines.sort();
    return lines;
}

// The route contours of a harness file, each as one line, sorted: its name and its rows of a block,
// a connector or an address that begin with one of the designations; and each tube with its name
// and colour.
QStringList routesOf(const QString& path, const QStringList& prefixes = {"XS9", "XS2"})
{
    QStringList lines;
    for (const QJsonValue& value : QJsonDocument::fromJson(readBytes(path)).object()["objects"].toArray()) {
        const QJsonObject object = value.toObject();
        if (object["data"].toObject().contains("trajectory")) {
            lines << "tube " + object["name"].toString() + " " + QString::number(object["color"].toInteger());
            continue;
        }
        const QJsonArray rows = object["tables"].toArray().at(0).toObject()["rows"].toArray();
        if (rows.isEmpty() || rows.at(0).toArray().at(0).toString() != "trassa_id")
            continue;
        QStringList named;
        for (const QJsonValue& row : rows) {
            const QString key = row.toArray().at(0).toString();
            const QString text = row.toArray().at(1).toString();
            if ((key.startsWith("refdes_") || key.startsWith("refBegin") || key.startsWith("refEnd")) &&
                std::any_of(prefixes.begin(), prefixes.end(), [&](const QString& d) { return text.startsWith(d); }))
                named << key + "=" + text;
        }
        lines << object["name"].toString() + ": " + named.join("; ");
    }
    lines.sort();
    return lines;
}

// The rows of each storage of that name in a document file, in order; empty when it has none.
QStringList storedIn(const QString& path, const QString& name)
{
    QStringList rows;
    for (const QJsonValue& collection : QJsonDocument::fromJson(readBytes(path)).object()["storages"].toArray())
        for (const QJsonValue& storage : collection.toArray())
            if (storage.toObject()["name"].toString() == name)
                for (const QJsonValue& row : storage.toObject()["values"].toArray())
                    rows << row.toString();
    return rows;
}

// The project imported, formed and unfolded, then renamed, the unfolding updated, and unfolded anew
// into "Развертка_new.qxa"; the report.
class RenamedAfterUnfolding : public RoutedRecords {
protected:
    // XS2's contacts in W1.qxa, those of its wires carrying their chains.
    void SetUp() override
    {
        RoutedRecords::SetUp();
        QJsonObject scene = qxhost::generatedHarnessScene(10);
        QJsonArray files = scene["files"].toArray();
        for (qsizetype i = 0; i < files.size(); ++i) {
            QJsonObject file = files[i].toObject();
            if (file["file"].toString() != "W1.qxa")
                continue;
            QJsonObject storages = file["storages"].toObject();
            QJsonArray contacts;
            for (int pin = 1; pin <= 12; ++pin)
                contacts.append(xs2Contact(pin, pin >= 6 && pin <= 10 ? QStringLiteral("Цепь %1").arg(pin - 5) : QString(), "XS2"));
            storages["ContactXS2"] = contacts;
            // The harness's own element list, as an import that made the harness writes it.
            storages["Перечень_элементов"] = QJsonArray{"Розетка#2РМ22КПН12Г1В1#XS1#connector_12pin.qxp#",
                                                        "Розетка#2РМ22КПН12Г1В1#XS2#connector_12pin.qxp#"};
            file["storages"] = storages;
            files[i] = file;
        }
        scene["files"] = files;
        QStringList written;
        QString error;
        ASSERT_TRUE(qxhost::exportScene(scene, project(), &written, &error)) << error.toStdString();
    }
    static QString xs2Contact(int pin, const QString& chain, const QString& designation)
    {
        return QStringLiteral("%1#%2#%2#%3##").arg(designation).arg(pin).arg(chain);
    }
    QString renamed(const QJsonArray& rename)
    {
        writeExchange("exchange-a.xml");
        const QJsonObject cabinet{{"activate", "cabinet.qxa"}};
        return run("unfolded",
                   joined({importSteps("exchange-a.xml"), formingSteps(),
                           {QJsonObject{{"pressButton", "esc"}, {"on", harnessPanel}}, unfold(2, "Развертка_W1.qxa"), cabinet},
                           rename,
                           {unfold(3, "Развертка_W1.qxa"), QJsonObject{{"close", "Развертка_W1.qxa"}, {"options", 1}}, cabinet,
                            unfold(2, "Развертка_new.qxa")}}))
            .out;
    }
    QStringList updated() const { return connectorsOf(dir.filePath("unfolded/Развертка_W1.qxa")); }
    QStringList built() const { return connectorsOf(dir.filePath("unfolded/Развертка_new.qxa")); }
};

} // namespace

TEST_F(RenamedAfterUnfolding, AConnectorRenamedByTheImportIsUpdatedAsANewBuildHasIt)
{
    // XS2 is XS9 in the electrical design now, its "MaksId" kept; the harness panel then previews
    // the first row.
    writeExchange("exchange-b.xml", {{"value=\"XS2", "value=\"XS9"}});
    const QString report = renamed(joined({importSteps("exchange-b.xml"),
                                           {QJsonObject{{"command", 940}},
                                            QJsonObject{{"selectCell", 4}, {"row", 1}, {"column", 1}, {"on", harnessPanel}},
                                            QJsonObject{{"pressButton", "esc"}, {"on", harnessPanel}}}}));
    ASSERT_TRUE(report.contains("Элементов переименовано: 1")) << report.toStdString();
    ASSERT_TRUE(report.contains("Импорт завершён")) << report.toStdString();
    ASSERT_TRUE(report.contains("unfolding Развертка_W1.qxa updated")) << report.toStdString();
    // The routes through the connector are named as forming names them, in the harness, in the
    // preview, in the update and in a new build alike; no route keeps the old name.
    const QStringList harness = routesOf(dir.filePath("unfolded/W1.qxa"));
    EXPECT_EQ(harness.filter(QRegularExpression("^Трасса_")).size(), 10) << harness.join('\n').toStdString();
    EXPECT_TRUE(harness.contains("Трасса_XS1:1_XS9:6: refdes_2_3=XS9; refEnd=XS9:6")) << harness.join('\n').toStdString();
    EXPECT_TRUE(harness.contains("Трасса_XS9:1_XS1:6: refdes_1_3=XS9; refBegin=XS9:1")) << harness.join('\n').toStdString();
    EXPECT_FALSE(harness.join('\n').contains("XS2")) << harness.join('\n').toStdString();
    const qsizetype preview = report.lastIndexOf("preview of row 1, ");
    ASSERT_GE(preview, 0) << report.toStdString();
    const QString previewed = report.mid(preview, report.indexOf(u'\n', preview) - preview);
    EXPECT_TRUE(previewed.startsWith("preview of row 1, XS1:1 – XS9:6, selects")) << previewed.toStdString();
    EXPECT_TRUE(previewed.contains("Трасса_XS1:1_XS9:6")) << previewed.toStdString();
    const QStringList laid = routesAndLengthsOf(dir.filePath("unfolded/Развертка_W1.qxa"));
    EXPECT_EQ(laid, routesAndLengthsOf(dir.filePath("unfolded/Развертка_new.qxa")));
    EXPECT_TRUE(laid.contains("route Трасса_XS1:1_XS9:6 of record 1")) << laid.join('\n').toStdString();
    EXPECT_FALSE(laid.join('\n').contains("_XS2:")) << laid.join('\n').toStdString();
    const QStringList now = updated();
    EXPECT_EQ(now, built());
    // The new name in the label, the row and the contact table, with the chains its contacts carry
    // under the old name; none of the old name.
    EXPECT_TRUE(now.contains("leader XS9: XS9")) << now.join('\n').toStdString();
    EXPECT_TRUE(now.contains("part 1# refdes_1=XS9=БЦО блока; name=Розетка 2РМ22=Наименование")) << now.join('\n').toStdString();
    EXPECT_TRUE(now.contains("leader XS9_табл: Конт. - Цепь\n6 - Цепь 1\n7 - Цепь 2\n8 - Цепь 3\n9 - Цепь 4\n10 - Цепь 5\n"))
        << now.join('\n').toStdString();
    EXPECT_TRUE(now.contains("leader XS1_табл: Конт. - Цепь\n")) << now.join('\n').toStdString();
    EXPECT_FALSE(now.join('\n').contains("XS2")) << now.join('\n').toStdString();
    // The harness file holds the contacts under the new name alone.
    QStringList contacts;
    for (int pin = 1; pin <= 12; ++pin)
        contacts << xs2Contact(pin, pin >= 6 && pin <= 10 ? QStringLiteral("Цепь %1").arg(pin - 5) : QString(), "XS9");
    EXPECT_EQ(storedIn(dir.filePath("unfolded/W1.qxa"), "ContactXS9"), contacts);
    EXPECT_TRUE(storedIn(dir.filePath("unfolded/W1.qxa"), "ContactXS2").isEmpty());
}

TEST_F(RenamedAfterUnfolding, AConnectorRenamedInTheDesignationsDialogIsUpdatedAsANewBuildHasIt)
{
    // The dialog renames the element list's row: a harness connector's marking stays, and its
    // records stay under the old name.
    const QString report =
        renamed({QJsonObject{{"command", 300}},
                 QJsonObject{{"qt", "editCell"}, {"name", "treeWidget"}, {"row", "XS2"}, {"column", 2}, {"text", "XS8"}, {"on", designations}},
                 QJsonObject{{"qt", "click"}, {"name", "pushButton_Ok"}, {"on", designations}, {"user", QJsonArray{QJsonObject{{"answer", "ok"}}}}}});
    ASSERT_TRUE(report.contains("Записи таблицы соединений остались под прежним БЦО: | XS2: 10")) << report.toStdString();
    ASSERT_TRUE(report.contains("unfolding Развертка_W1.qxa updated")) << report.toStdString();
    EXPECT_EQ(updated(), built());
    EXPECT_TRUE(updated().contains("leader XS2_табл: Конт. - Цепь\n6 - Цепь 1\n7 - Цепь 2\n8 - Цепь 3\n9 - Цепь 4\n10 - Цепь 5\n"))
        << updated().join('\n').toStdString();
}

TEST_F(RenamedAfterUnfolding, AConnectorRenamedInTheDialogOfItsHarnessTakesItsContactsToTheUnfolding)
{
    // The dialog on the harness's own document re-marks XS2 there as XS9, and its contacts with their
    // chains follow it in the harness file; the harness's close re-marks the assembly's copy.
    const QString report = renamed(
        {QJsonObject{{"open", "W1.qxa"}}, QJsonObject{{"command", 300}},
         QJsonObject{{"qt", "editCell"}, {"name", "treeWidget"}, {"row", "XS2"}, {"column", 2}, {"text", "XS9"}, {"on", designations}},
         QJsonObject{{"qt", "click"}, {"name", "pushButton_Ok"}, {"on", designations}},
         QJsonObject{{"close", "W1.qxa"}, {"options", 1}}, QJsonObject{{"activate", "cabinet.qxa"}}});
    ASSERT_TRUE(report.contains("unfolding Развертка_W1.qxa updated")) << report.toStdString();
    QStringList contacts;
    for (int pin = 1; pin <= 12; ++pin)
        contacts << xs2Contact(pin, pin >= 6 && pin <= 10 ? QStringLiteral("Цепь %1").arg(pin - 5) : QString(), "XS9");
    EXPECT_EQ(storedIn(dir.filePath("unfolded/W1.qxa"), "ContactXS9"), contacts);
    EXPECT_TRUE(storedIn(dir.filePath("unfolded/W1.qxa"), "ContactXS2").isEmpty());
    // The update and a new build label the connector and show its contact table by the new name.
    // (The records stay under XS2, so the build also labels their route ends as ends off any
    // connector; the update leaves those as they were.)
    for (const QStringList& unfolded : {updated(), built()}) {
        EXPECT_TRUE(unfolded.contains("leader XS9: XS9")) << unfolded.join('\n').toStdString();
        EXPECT_TRUE(unfolded.contains("leader XS9_табл: Конт. - Цепь\n6 - Цепь 1\n7 - Цепь 2\n8 - Цепь 3\n9 - Цепь 4\n10 - Цепь 5\n"))
            << unfolded.join('\n').toStdString();
        EXPECT_FALSE(unfolded.join('\n').contains("XS2_табл")) << unfolded.join('\n').toStdString();
    }
}

TEST_F(RenamedAfterUnfolding, RoutesRenamedWithTheirConnectorAndFormedAgainAreUpdatedByTheirRecords)
{
    // XS2 is XS9 in the electrical design now, its "MaksId" kept, and connection 1 has another wire:
    // forming lays the routes again under the new names.
    writeExchange("exchange-b.xml", {changedWire, {"value=\"XS2", "value=\"XS9"}});
    const QString report = renamed(joined({importSteps("exchange-b.xml"), formingSteps()}));
    ASSERT_TRUE(report.contains("Элементов переименовано: 1")) << report.toStdString();
    ASSERT_TRUE(report.contains("route contour added to W1: Трасса_XS1:1_XS9:6")) << report.toStdString();
    EXPECT_TRUE(report.contains("unfolding Развертка_W1.qxa updated")) << report.toStdString();
    EXPECT_FALSE(report.contains("Развертку обновить нельзя")) << report.toStdString();
    // The connector labelled with its new name, the routes under theirs, and the branch lengths and
    // the parts list (the new wire among them) as a new build has them.
    EXPECT_EQ(updated(), built());
    EXPECT_TRUE(updated().contains("leader XS9: XS9")) << updated().join('\n').toStdString();
    const QStringList laid = routesAndLengthsOf(dir.filePath("unfolded/Развертка_W1.qxa"));
    EXPECT_EQ(laid, routesAndLengthsOf(dir.filePath("unfolded/Развертка_new.qxa")));
    EXPECT_TRUE(laid.contains("route Трасса_XS1:1_XS9:6 of record 1")) << laid.join('\n').toStdString();
    EXPECT_TRUE(laid.contains("part ПВ-30,75: Длина 0.369, Количество 0.369")) << laid.join('\n').toStdString();
    // The curves keep their names; no route keeps the old one.
    EXPECT_FALSE(laid.join('\n').contains("_XS2:")) << laid.join('\n').toStdString();
}

// The formed project imported again with XS2 renamed XS9, the host refusing one write of the routes'
// rename: the first or the last cell of their rows, or the first or the last rename of a contour.
// Nothing of the rename stays: the routes, whose rows name XS2 while their records name XS9, go
// with their tubes, and the import says it is not completed, naming the harness to form again; the
// rename the host takes renames them all.
TEST_F(RoutedRecords, ARouteRenameTheHostRefusesTakesTheStaleRoutesAwayAndLeavesTheImportNotCompleted)
{
    writeExchange("exchange-a.xml");
    run("formed", joined({importSteps("exchange-a.xml"), formingSteps()}));
    writeExchange("exchange-b.xml", {{"value=\"XS2", "value=\"XS9"}});
    QFile::copy(project() + "/exchange-b.xml", dir.filePath("formed/exchange-b.xml"));
    const QStringList before = routesOf(dir.filePath("formed/W1.qxa"));
    ASSERT_EQ(before.filter(QRegularExpression("^Трасса_XS1:1_XS2:6: ")).size(), 1) << before.join('\n').toStdString();
    // The import runs in the second of its steps; the writes of each kind it makes, taken whole.
    std::array<std::uint64_t, qxhost::writeKinds> made{};
    qxhost::StepHooks count;
    count.before = [&made](int step, const QString&, qxhost::World& world) {
        for (int k = 0; step == 2 && k < qxhost::writeKinds; ++k)
            made[std::size_t(k)] = world.writes().count(qxhost::Write(k));
    };
    count.after = [&made](int step, const QString&, qxhost::World& world) {
        for (int k = 0; step == 2 && k < qxhost::writeKinds; ++k)
            made[std::size_t(k)] = world.writes().count(qxhost::Write(k)) - made[std::size_t(k)];
        return true;
    };
    const SessionRun whole = run("renamed", importSteps("exchange-b.xml"), "formed", count);
    ASSERT_TRUE(whole.out.contains("Импорт завершён")) << whole.out.toStdString();
    const QStringList after = routesOf(dir.filePath("renamed/W1.qxa"));
    ASSERT_EQ(after.filter(QRegularExpression("^Трасса_XS1:1_XS9:6: ")).size(), 1) << after.join('\n').toStdString();
    // The rename writes last: two rows of three cells and the contour, for each of the ten routes
    // (the harness's refresh in the assembly rebuilt the contours before).
    const std::uint64_t cells = made[std::size_t(qxhost::Write::SetCell)];
    const std::uint64_t contours = made[std::size_t(qxhost::Write::UpdateContour)];
    ASSERT_GE(contours, 10u);
    ASSERT_GE(cells, 60u);
    const std::pair<qxhost::Write, std::uint64_t> points[] = {
        {qxhost::Write::SetCell, cells - 59}, {qxhost::Write::SetCell, cells}, {qxhost::Write::UpdateContour, contours - 9},
        {qxhost::Write::UpdateContour, contours}};
    int k = 0;
    for (const auto& [kind, n] : points) {
        RefusalPoint point(int(n), Refusing::One, kind);
        SCOPED_TRACE(point.describe());
        const QString out = QStringLiteral("refused%1").arg(++k);
        const SessionRun refused = run(out, importSteps("exchange-b.xml"), "formed", refusingAtImport(point));
        ASSERT_TRUE(point.refused());
        EXPECT_TRUE(refused.out.contains("Импорт не завершён")) << refused.out.toStdString();
        EXPECT_TRUE(refused.out.contains("Трассы жгута W1 не переименованы.")) << refused.out.toStdString();
        EXPECT_FALSE(refused.out.contains("Импорт завершён")) << refused.out.toStdString();
        EXPECT_TRUE(refused.out.contains(formAgain)) << refused.out.toStdString();
        EXPECT_EQ(routesOf(dir.filePath(out + "/W1.qxa")).filter("Трасса_"), QStringList());
        const QStringList records = storedIn(dir.filePath(out + "/cabinet.qxa"), "Таблица соединений");
        EXPECT_EQ(records.filter("*XS9:").size(), 10) << records.join('\n').toStdString();
    }
    // Each storage write of the import refused in turn, the table of connections among them: the
    // import is not completed, and a route never names a connector its records do not.
    const std::uint64_t storages = made[std::size_t(qxhost::Write::AddStorage)];
    ASSERT_GE(storages, 1u);
    EveryRefusal(Refusing::One, qxhost::Write::AddStorage, [&](RefusalPoint& point) {
        const QString out = QStringLiteral("storage%1").arg(point.n);
        const SessionRun refused = run(out, importSteps("exchange-b.xml"), "formed", refusingAtImport(point));
        EXPECT_TRUE(refused.out.contains("Импорт не завершён")) << refused.out.toStdString();
        // The last is the element list (the table stored again with the file's connections holds
        // what the rename stored, and is not written again): the routes the rename gave their new
        // names keep them, with the table the rename stored, and W1 is named with them.
        if (point.n == int(storages)) {
            EXPECT_TRUE(refused.out.contains("Сохранены изменения в документе W1.qxa: перечень элементов, трассы жгута W1."))
                << refused.out.toStdString();
        }
        const QString records = storedIn(dir.filePath(out + "/cabinet.qxa"), "Таблица соединений").join('\n');
        // A table refused keeps the records under the old name the model no longer has: named.
        if (records.contains("*XS2:")) {
            EXPECT_TRUE(refused.out.contains("Записи таблицы соединений остались под прежним БЦО: | XS2: 10")) << refused.out.toStdString();
        }
        for (const QString& route : routesOf(dir.filePath(out + "/W1.qxa")).filter(QRegularExpression("^Трасса_")))
            for (const char* connector : {"XS2:", "XS9:"})
                EXPECT_TRUE(!route.contains(connector) || records.contains(QStringLiteral("*") + connector))
                    << route.toStdString() << "\n" << records.toStdString();
    }, {.last = int(storages)});
}

// The designations dialog renames an element by its OK or by "Обновить": the records through it stay
// under the old designation, as the dialog tells, and so their routes keep the names forming gave
// them and every row: a route never names what its record does not.
TEST_F(RoutedRecords, ARenameInTheDesignationsDialogLeavesTheRoutesWithTheirRecords)
{
    writeExchange("exchange-a.xml");
    run("formed", joined({importSteps("exchange-a.xml"), formingSteps()}));
    const QStringList named{"XS2", "XS8", "A2", "A7"};
    const QStringList before = routesOf(dir.filePath("formed/W1.qxa"), named);
    ASSERT_TRUE(before.contains("Трасса_XS1:1_XS2:6: refdes_2_1=A2; refdes_2_3=XS2; refEndBlock=A2*X1; refEnd=XS2:6"))
        << before.join('\n').toStdString();
    const auto edit = [](const char* from, const char* to) {
        return QJsonObject{{"qt", "editCell"}, {"name", "treeWidget"}, {"row", from}, {"column", 2}, {"text", to}, {"on", designations}};
    };
    const QJsonObject told{{"answer", "ok"}};
    const struct {
        const char* road;
        QJsonArray steps;
        const char* left;
    } roads[] = {
        {"OK", {QJsonObject{{"command", 300}}, edit("XS2", "XS8"),
                QJsonObject{{"qt", "click"}, {"name", "pushButton_Ok"}, {"on", designations}, {"user", QJsonArray{told}}}},
         "XS2: 10"},
        {"Обновить", {QJsonObject{{"command", 300}}, edit("A2", "A7"),
                      QJsonObject{{"qt", "selectRows"}, {"name", "treeWidget"}, {"column", 2}, {"texts", QJsonArray{"A7"}}, {"on", designations}},
                      QJsonObject{{"qt", "trigger"}, {"name", "action_UpdateContentBlock"}, {"on", designations}, {"user", QJsonArray{told}}},
                      QJsonObject{{"qt", "click"}, {"name", "pushButton_Cancel"}, {"on", designations}}},
         "A2: 10"},
    };
    int k = 0;
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        const QString out = QStringLiteral("dialog%1").arg(++k);
        const SessionRun renamed = run(out, road.steps, "formed");
        EXPECT_TRUE(renamed.out.contains(QStringLiteral("Записи таблицы соединений остались под прежним БЦО: | ") + road.left))
            << renamed.out.toStdString();
        EXPECT_EQ(routesOf(dir.filePath(out + "/W1.qxa"), named), before);
    }
}

// Numbers already stored in records of the formed project, as an earlier version or an edit outside
// left them: forming, the wire table and the bill of materials leave those records out and name them
// once each, nothing is sized or weighed from them, and the other records are as with clean data.
TEST_F(RoutedRecords, StoredNumbersTheReadersCannotUseLeaveTheirRecordsOutNamedOnce)
{
    writeExchange("plain.xml");
    const QJsonArray spc{QJsonObject{{"activate", "cabinet.qxa"}},
                         QJsonObject{{"command", 540}, {"user", QJsonArray{QJsonObject{{"pressControl", 1}}}}}};
    const QString clean = run("clean", joined({importSteps("plain.xml"), formingSteps(), wireTableSteps(), spc})).out;

    // Record k's cable entry field set to the value, and the fault it is named by.
    const struct {
        int record;
        int field;
        const char* value;
        const char* named;
    } cases[] = {
        {1, 6, "-1e308", "XS1:1 - XS2:6: масса «-1e308»"},
        {2, 5, "nan", "XS1:2 - XS2:7: диаметр «nan»"},
        {3, 5, "-4", "XS1:3 - XS2:8: диаметр «-4»"},
        {4, 5, "1e-300", "XS1:4 - XS2:9: диаметр «1e-300»"},
        {5, 5, "", "XS1:5 - XS2:10: диаметр «»"},
        {6, 1, "-1", "XS2:1 - XS1:6: количество проводов «-1»"},
        {7, 1, "2000000000", "XS2:2 - XS1:7: количество проводов «2000000000»"},
    };
    const QString saved = dir.filePath("clean/cabinet.qxa");
    QJsonObject document = QJsonDocument::fromJson(readBytes(saved)).object();
    QJsonArray storages = document["storages"].toArray();
    QJsonArray lists = storages[0].toArray();
    // The table of connections, wherever it stands among the document's storages.
    qsizetype place = 0;
    while (place < lists.size() && lists[place].toObject()["name"].toString() != "Таблица соединений")
        ++place;
    ASSERT_LT(place, lists.size());
    QJsonObject connections = lists[place].toObject();
    QJsonArray records = connections["values"].toArray();
    ASSERT_EQ(records.size(), 10);
    QString message = "message Вельтрон: Недопустимые числа в записях соединений:";
    for (const auto& c : cases) {
        QStringList fields = records[c.record - 1].toString().split('#');
        QStringList cable = fields[7].split('$');
        cable[c.field] = c.value;
        fields[7] = cable.join('$');
        records[c.record - 1] = fields.join('#');
        message += QStringLiteral(" | ") + QString::fromUtf8(c.named);
    }
    message += " → OK";
    connections["values"] = records;
    lists[place] = connections;
    storages[0] = lists;
    document["storages"] = storages;
    writeBytes(saved, QJsonDocument(document).toJson());

    const QString report = run("hostile", joined({formingSteps(), wireTableSteps(), spc}), "clean").out;
    const QString forming = reportOfStep(report, 3);
    EXPECT_EQ(forming.count(message), 1) << forming.toStdString();
    // No gap is named, and no route is laid of the fallback size.
    EXPECT_FALSE(report.contains("Не созданы трассы")) << forming.toStdString();
    EXPECT_FALSE(report.contains("Ø 3.0")) << forming.toStdString();
    EXPECT_EQ(forming.count("route contour removed"), 10) << forming.toStdString();
    EXPECT_EQ(forming.count("route contour added"), 3) << forming.toStdString();
    EXPECT_TRUE(forming.contains("harness panel on W1: 7 of 10 rows without route")) << forming.toStdString();

    // The wire table and the bill of materials: the three clean records as the clean project has them,
    // each cut to its route as formed now (the shared stretches carry three wires, their bends are
    // narrower), from the allowances of the settings: 0.1 m at each end and 5 %.
    const QString table = reportOfStep(report, 4);
    EXPECT_EQ(table.count(message), 1) << table.toStdString();
    EXPECT_FALSE(table.contains("Не у всех")) << table.toStdString();
    EXPECT_TRUE(table.contains("wire table cabinet_TC.qxs: 3 rows added")) << table.toStdString();
    double cut = 0;
    for (int k = 8; k <= 10; ++k) {
        const QString route = QStringLiteral("route Трасса_XS2:%1_XS1:%2 of record %2, A2*X1 – A1*X1: ").arg(k - 5).arg(k);
        const qsizetype at = forming.indexOf(route);
        ASSERT_GE(at, 0) << route.toStdString();
        const double millimetres = forming.mid(at + route.size()).section(' ', 0, 0).toDouble();
        const QString row = QStringLiteral("Жгут: W1; Откуда: XS2:%1; Куда: XS1:%2; Длина, м: %3; Маркировка: Цепь %2; Данные: ПВ-3 0,5")
                                .arg(k - 5)
                                .arg(k);
        EXPECT_TRUE(clean.contains(row.arg("0.369"))) << row.toStdString();
        const QString head = row.section("%3", 0, 0), tail = row.section("%3", 1);
        const qsizetype listed = table.indexOf(head);
        ASSERT_GE(listed, 0) << head.toStdString() << "\n" << table.toStdString();
        const QString length = table.mid(listed + head.size()).section(';', 0, 0);
        EXPECT_TRUE(table.contains(head + length + tail)) << table.toStdString();
        // The route is told to a tenth of a millimetre.
        EXPECT_NEAR(length.toDouble(), (millimetres * 1.05 + 200) / 1000, 0.0006) << length.toStdString();
        cut += length.toDouble();
    }
    const QString bill = reportOfStep(report, 6);
    EXPECT_EQ(bill.count(message), 1) << bill.toStdString();
    const qsizetype spcAt = report.lastIndexOf("SpcObjects in W1");
    ASSERT_GE(spcAt, 0) << report.toStdString();
    const QString parts = report.mid(spcAt, report.indexOf(u'\n', spcAt) - spcAt);
    for (const char* wrong : {"mass -", "nan", "inf", "quantity -"})
        EXPECT_FALSE(parts.contains(QString::fromUtf8(wrong))) << wrong << ": " << parts.toStdString();
    // The wire of the three records alone.
    const QString wire = "ПВ-30,5: quantity ";
    ASSERT_TRUE(parts.contains(wire)) << parts.toStdString();
    EXPECT_NEAR(parts.section(wire, 1).section(',', 0, 0).toDouble(), cut, 0.002) << parts.toStdString();
}

namespace {

// The sample's import that makes W7 with the host refusing its second connector, then the sample's
// same import again with nothing refused: W7 holds both connectors, or the import is not completed
// and names the one it lacks.
TEST(SampleImportAgain, CompletesTheHarnessTheRefusedImportLeftShortOrNamesWhatItLacks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = editedSampleScenario(dir.path(), [](QJsonArray& all) {
        while (all.size() > 95)
            all.removeLast();
    });
    qxhost::SessionOptions options = sampleOptions(dir.filePath("out"), script);
    bool refused = false;
    qxhost::StoredState end;
    options.stepHooks.before = [](int step, const QString&, qxhost::World& world) {
        if (step == 92)
            world.writes().refuseNth(3, qxhost::Write::AddComponent);
    };
    options.stepHooks.after = [&](int step, const QString&, qxhost::World& world) {
        if (step == 92) {
            refused = world.writes().refused() > 0;
            world.writes().disarm();
        }
        if (step == 95)
            end = qxhost::storedState(world, dir.filePath("out"));
        return true;
    };
    const SessionRun run = runSession(options);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    ASSERT_TRUE(refused);
    ASSERT_TRUE(reportOfStep(run.out, 92).contains("Импорт не завершён")) << run.out.toStdString();
    // The file's harness W7 as the host holds it at the end: its components' files.
    const QJsonObject w7 = QJsonDocument::fromJson(end.entries.value("document W7.qxa")).object();
    int connectors = 0;
    for (const QJsonValue& child : w7["children"].toArray())
        connectors += child.toObject()["external"].toString().endsWith("/connector_4pin.qxp");
    // The sample imports the file twice more: the first of them completes W7, or each names XS6.
    for (const int step : {93, 94}) {
        const QString told = reportOfStep(run.out, step);
        SCOPED_TRACE(told.toStdString());
        if (told.contains("Импорт завершён")) {
            EXPECT_EQ(connectors, 2);
            // The assembly marks the connector put in.
            EXPECT_TRUE(step == 94 || told.contains("W7 marked: 2 connectors (XS5, XS6)"));
        } else {
            EXPECT_TRUE(told.contains("Импорт не завершён") && told.contains("XS6"));
        }
    }
}

} // namespace
