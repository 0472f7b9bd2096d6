// Sessions nobody chose (tests/support/simulation.h): a fixed set of seeds, each a session of the
// scripted user over the sample project with refusals of the host, checked after every step; the
// faults planted in a module of their own found by those seeds; a failure's scenario, written down,
// failing again when played; steps given again after a refusal; and the seeds scripts/simulate asks for.
#include "support/simulation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace {

using simulation::Failure;
using simulation::SeedResult;

std::string failuresText(const SeedResult& r)
{
    std::string out;
    for (const Failure& f : r.failures)
        out += "\n  " + f.rule.toStdString() + " after step " + std::to_string(f.step) + ": " + f.text.toStdString();
    if (!r.printed.isEmpty())
        out += "\n  played again by: " + r.printed.toStdString();
    return out;
}

// The seeds ctest plays: between them prefixes of the sample road, the loom road, the road through
// the dialogs' Cancels (once with its designations window left by Esc after its links) and the
// editing road up to its last import, and sessions from the project as
// it ships, each with its refusals; chosen among seeds that pass so that each fault planted below is
// found by one of them.
constexpr std::uint64_t boundedSeeds[] = {17, 42, 36, 45, 106, 90, 62, 50037, 40018};

// VIVEV_BOUNDED_SHARE="i/n" plays the share of them that ctest gives one of its entries (every n-th
// from the i-th), so that the entries play side by side.
TEST(Simulation, TheBoundedSeedsPassEveryCheck)
{
    const QString share = qEnvironmentVariable("VIVEV_BOUNDED_SHARE");
    const int shares = std::max(1, share.section(u'/', 1, 1).toInt());
    const int mine = share.section(u'/', 0, 0).toInt();
    for (std::size_t k = 0; k < std::size(boundedSeeds); ++k) {
        if (static_cast<int>(k % static_cast<std::size_t>(shares)) != mine)
            continue;
        const std::uint64_t seed = boundedSeeds[k];
        QTemporaryDir dir;
        simulation::Options o;
        o.printDir = dir.filePath("printed");
        const SeedResult r = simulation::runSeed(seed, o, dir.filePath("work"));
        EXPECT_TRUE(r.failures.empty()) << "seed " << seed << ":" << failuresText(r);
        EXPECT_GT(r.steps, 0) << "seed " << seed;
    }
}

// The faults planted in the test module (frame/PlantedFaults.h) that a seed of the bounded set
// reaches, one at a time: each found by the rule that names it. The seed that found it when it was
// chosen is played first, then the others.
struct Planted {
    const char* fault;
    const char* rule;
    std::uint64_t seed;
};
constexpr Planted plantedFaults[] = {
    // A bill of materials that bills only the first wire of each material.
    {"firstWireOfEachMaterial", "bill of materials", 17},
    // A "not undone" told of a unit a later undo of the same Cancel brings back whole.
    {"notUndoneBeforeTheWholeUndo", "refusal: called not undone", 106},
    // A property of the model two connectors of an imported harness share, refused for the first and
    // written for the second, still called not written.
    {"madeGoodStaysUnwritten", "refusal: called not written", 90},
    // The splines of a route search given up, their deletion refused, kept without a word: the
    // route pick of a link after its route was dragged off its joint.
    {"leftoversDroppedUntold", "refusal: nothing said", 62},
    // A dialog's Cancel that leaves the newest of its actions' writes: the designations window's
    // links, the composition's tube.
    {"cancelLeavesAWrite", "cancel: not the state at the opening", 106},
    // A refused write on an object of a harness named by the assembly it is shown in: the splines a
    // route pick kept stand in W1.qxa, and the message names cabinet.qxa.
    {"refusalNamesAnotherDocument", "refusal: left changed and not named", 62},
    // The designations window closed by Esc after its links keeping the picked parts' marks and not
    // taking the former parts': one designation on two parts.
    {"linkClosedHalf", "designations", 50037},
    // The import's plan looking an element's exchange id up one way only: a file giving one element
    // two designations taken as two elements.
    {"maksIdOneWay", "designations", 40018},
};

// Plays the seeds (the first given first) with a fault planted, until one fails by rule: that seed.
std::optional<SeedResult> findPlanted(const Planted& p, simulation::Options o)
{
    qputenv("VIVEV_PLANTED_FAULT", p.fault);
    o.module = QStringLiteral(VIVEV_LIB_DIR "/vivev_planted.so");
    std::vector<std::uint64_t> seeds{p.seed};
    for (std::uint64_t seed : boundedSeeds)
        if (seed != p.seed)
            seeds.push_back(seed);
    std::optional<SeedResult> found;
    for (std::uint64_t seed : seeds) {
        QTemporaryDir dir;
        SeedResult r = simulation::runSeed(seed, o, dir.filePath("work"));
        if (std::any_of(r.failures.begin(), r.failures.end(), [&p](const Failure& f) { return f.rule == QLatin1String(p.rule); })) {
            found = std::move(r);
            break;
        }
    }
    qunsetenv("VIVEV_PLANTED_FAULT");
    return found;
}

TEST(Simulation, ThePlantedFaultsAreFoundByTheBoundedSeeds)
{
    for (const Planted& p : plantedFaults) {
        const std::optional<SeedResult> found = findPlanted(p, {});
        EXPECT_TRUE(found) << p.fault << " is found by no seed of the bounded set by its rule, " << p.rule
                           << ": choose a seed that finds it (scripts/simulate with SIMULATE_MODULE and VIVEV_PLANTED_FAULT)";
        if (found && found->seed != p.seed)
            ADD_FAILURE() << p.fault << " is found by seed " << found->seed << ", not by seed " << p.seed << " any more: name it here";
    }
}

// A scenario played on the module a user loads (plain, when given, in its place) and on the test
// module with fault planted: the failures of each, as "rule: text".
std::pair<QStringList, QStringList> plainAndPlanted(const simulation::Scenario& scenario, const char* fault, const QString& dir,
                                                    const simulation::Scenario* plain = nullptr)
{
    const auto texts = [](const simulation::Checked& c) {
        QStringList out;
        for (const Failure& f : c.failures)
            out << f.rule + ": " + f.text;
        return out;
    };
    const simulation::Checked ok = simulation::checkScenario(plain ? *plain : scenario, {}, dir + "/plain");
    QStringList okTexts = texts(ok);
    if (ok.played.steps.size() != scenario.steps.size())
        okTexts << "played " + QString::number(ok.played.steps.size()) + " steps: " + ok.played.err;
    qputenv("VIVEV_PLANTED_FAULT", fault);
    simulation::Options o;
    o.module = QStringLiteral(VIVEV_LIB_DIR "/vivev_planted.so");
    const simulation::Checked planted = simulation::checkScenario(scenario, o, dir + "/planted");
    qunsetenv("VIVEV_PLANTED_FAULT");
    return {okTexts, texts(planted)};
}

// Core numbers moved when a core of a cable is left out: the editing road's design file with cable
// C1's first core unnumbered and its second under another mark, numbered 1. The documents leave the
// second out, and the first is core 2 whatever; the wire table of the harness formed from it is held
// to that by the document check after every step, which finds a module that numbers the cores anew
// over the records it keeps, and finds nothing on the module a user loads.
TEST(Simulation, ThePlantedCoreNumbersMovedAreFoundWhereACoreIsLeftOut)
{
    QTemporaryDir dir;
    const QString files = dir.filePath("files");
    QDir().mkpath(files);
    for (const QString& name : QDir(samples("editing-files")).entryList(QDir::Files))
        QFile::copy(samples("editing-files") + "/" + name, files + "/" + name);
    simulation::ExchangeFile design = simulation::readExchange(samples("editing-files/rack.xml"));
    simulation::ExchangeTable* connections = design.table("Connections");
    ASSERT_TRUE(connections);
    std::vector<std::size_t> cores;
    for (std::size_t i = 0; i < connections->rows.size(); ++i)
        if (simulation::ExchangeFile::value(connections->rows[i], "NumberCable") == QLatin1String("C1"))
            cores.push_back(i);
    ASSERT_EQ(cores.size(), 2u);
    simulation::ExchangeFile::remove(connections->rows[cores[0]], "NumberWire");
    simulation::ExchangeFile::set(connections->rows[cores[1]], "CableType", QStringLiteral("КГ 2х1,0"));
    simulation::ExchangeFile::set(connections->rows[cores[1]], "NumberWire", QStringLiteral("1"));
    QFile::remove(files + "/rack.xml");
    simulation::writeExchange(design, files + "/rack.xml");
    // The editing road up to the harness formed, then its wire table.
    simulation::Scenario scenario;
    scenario.head = simulation::sessionHead(files, QJsonArray{"WIRE-MGTF-0.35"});
    const std::vector<QJsonObject> road = simulation::roadSteps(QStringLiteral("editing-scenario.json"));
    for (const QJsonObject& step : road) {
        scenario.steps.push_back(step);
        if (step.value("pressButton").toString() == QLatin1String("esc"))
            break;
    }
    scenario.steps.push_back({{"activate", "rack.qxa"}});
    scenario.steps.push_back({{"command", 591}, {"user", QJsonArray{QJsonObject{{"pressControl", 2}, {"on", "Создать таблицу проводов"}}}}});
    const auto [plain, planted] = plainAndPlanted(scenario, "coresNumberedAnew", dir.path());
    EXPECT_TRUE(plain.isEmpty()) << plain.join(u'\n').toStdString();
    EXPECT_TRUE(std::any_of(planted.begin(), planted.end(), [](const QString& f) { return f.startsWith(QLatin1String("wire table: ")); }))
        << planted.join(u'\n').toStdString();
}

// One element under two designations: the stand's file with its connector XS5 given again as XS9
// (one MaksId), imported into the cabinet with its harness made. The module a user loads refuses
// the file; a module whose plan looks MaksIds up one way only takes it, and the document check after
// the import finds the element list giving that MaksId twice.
TEST(Simulation, ThePlantedOneWayMaksIdIsFoundByTheDocumentCheck)
{
    QTemporaryDir dir;
    const QString files = dir.filePath("files");
    QDir().mkpath(files);
    simulation::ExchangeFile design = simulation::readExchange(samples("project/exchange.xml"));
    simulation::ExchangeTable* apparatus = design.table("Apparatus");
    ASSERT_TRUE(apparatus);
    const auto xs5 = std::find_if(apparatus->rows.begin(), apparatus->rows.end(), [](const auto& row) {
        return simulation::ExchangeFile::value(row, "BCO apparatus") == QLatin1String("XS5");
    });
    ASSERT_NE(xs5, apparatus->rows.end());
    auto xs9 = *xs5;
    simulation::ExchangeFile::set(xs9, "BCO apparatus", QStringLiteral("XS9"));
    apparatus->rows.push_back(xs9);
    simulation::writeExchange(design, files + "/twice.xml");
    simulation::Scenario scenario;
    scenario.head = simulation::sessionHead(files, QJsonArray());
    const QString dialog = QStringLiteral("Позиционные обозначения, контакты и цепи");
    scenario.steps.push_back({{"command", 300}});
    scenario.steps.push_back({{"qt", "trigger"}, {"name", "action_ImportFromQuorixElectric"}, {"on", dialog},
                              {"user", QJsonArray{QJsonObject{{"pressControl", 1}, {"on", "Импорт"}}, QJsonObject{{"openFile", "twice.xml"}},
                                                  QJsonObject{{"pressControl", 1}, {"on", "Создать подсборку жгута"}},
                                                  QJsonObject{{"openFile", "W7.qxa"}}, QJsonObject{{"openFile", "connector_4pin.qxp"}}}}});
    scenario.steps.push_back({{"qt", "click"}, {"name", "pushButton_Ok"}, {"on", dialog}});
    // Refused, the file asks nothing of the harness's panel.
    simulation::Scenario refused = scenario;
    QJsonArray asked = refused.steps[1]["user"].toArray();
    while (asked.size() > 2)
        asked.removeLast();
    refused.steps[1]["user"] = asked;
    const auto [plain, planted] = plainAndPlanted(scenario, "maksIdOneWay", dir.path(), &refused);
    EXPECT_TRUE(plain.isEmpty()) << plain.join(u'\n').toStdString();
    EXPECT_TRUE(planted.join(u'\n').contains(QStringLiteral("MaksId 705 given by 2 rows of the element list")))
        << planted.join(u'\n').toStdString();
}

// A failing seed shrinks to a shorter scenario that qxhost plays as it is, failing by the same rule
// after the same step: the planted bill of materials, caught by the document check of the steps
// recorded as the sweep records them.
TEST(Simulation, AFailingSeedWrittenDownFailsAgainWhenPlayed)
{
    QTemporaryDir dir;
    simulation::Options o;
    o.printDir = dir.filePath("printed");
    o.shrinkChecks = 8;
    const std::optional<SeedResult> r = findPlanted(plantedFaults[0], o);
    ASSERT_TRUE(r);
    ASSERT_FALSE(r->printed.isEmpty()) << failuresText(*r);
    ASSERT_TRUE(r->shrunk);
    EXPECT_LT(r->shrunk->steps.size(), r->scenario.steps.size());
    EXPECT_EQ(r->shrunkRule, QLatin1String(plantedFaults[0].rule));
    const QString script = r->printed.section(u' ', 3, 3);
    qputenv("VIVEV_PLANTED_FAULT", plantedFaults[0].fault);
    const simulation::DeterministicHashes hashes;
    qxhost::SessionOptions options = sampleOptions(dir.filePath("again"), script);
    options.modulePath = QStringLiteral(VIVEV_LIB_DIR "/vivev_planted.so");
    RecordedRun recorded;
    recordSteps(options, recorded);
    const SessionRun again = runSession(options);
    qunsetenv("VIVEV_PLANTED_FAULT");
    EXPECT_EQ(again.status, qxhost::ExitOk) << again.err.toStdString();
    ASSERT_EQ(recorded.steps.size(), r->shrunk->steps.size());
    QStringList told;
    for (const RecordedStep& s : recorded.steps)
        told << s.disagreements;
    EXPECT_TRUE(std::any_of(told.begin(), told.end(), [](const QString& d) { return d.startsWith(QStringLiteral("bill of materials:")); }))
        << told.join(u'\n').toStdString();
    // Nothing but the planted fault: the same scenario passes on the module a user loads.
    EXPECT_TRUE(simulation::checkScenario(simulation::readScenario(script), {}, dir.filePath("plain")).failures.empty());
}

// What fits what is open: with the table of connections open over the records of an imported
// file, its own buttons, rows and the documents' objects; no command, no panel that is closed, no row
// or widget that is not there. The explorer gives only steps that fit, and the same for the same seed
// on the same screen; with another document active, none in the table the library then disables.
TEST(Simulation, TheExplorerTakesOnlyWhatIsOnScreen)
{
    QTemporaryDir dir;
    // The editing road to the table of connections: its records imported, a harness formed.
    QFile road(samples("editing-scenario.json"));
    ASSERT_TRUE(road.open(QIODevice::ReadOnly));
    QJsonObject head = QJsonDocument::fromJson(road.readAll()).object();
    QJsonArray steps;
    for (const QJsonValue& step : head.value("steps").toArray()) {
        steps.append(step);
        if (step.toObject().value("command").toInt() == 200)
            break;
    }
    head.insert("steps", steps);
    head.insert("settings", samples("settings"));
    head.insert("files", samples("editing-files"));
    head.insert("catalogue", QJsonObject{{"folder", samples("catalogue")}, {"picks", QJsonArray()}});
    QFile script(dir.filePath("table.json"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QJsonDocument(head).toJson());
    script.close();
    qxhost::SessionOptions o = sampleOptions(dir.filePath("out"), script.fileName());
    const QString table = QStringLiteral("Таблица соединений");
    const struct {
        QJsonObject step;
        bool fits;
    } cases[] = {
        {{{"qt", "click"}, {"name", "pushButton_Ok"}, {"on", table}}, true},
        {{{"qt", "click"}, {"name", "pushButton_Nowhere"}, {"on", table}}, false},
        {{{"qt", "click"}, {"name", "pushButton_Ok"}, {"on", "Состав жгута"}}, false},
        {{{"qt", "selectRows"}, {"name", "treeWidget"}, {"rows", QJsonArray{QJsonArray{0}}}, {"on", table}}, true},
        {{{"qt", "selectRows"}, {"name", "treeWidget"}, {"rows", QJsonArray{QJsonArray{99}}}, {"on", table}}, false},
        {{{"qt", "selectRows"}, {"name", "treeWidget"}, {"column", 1}, {"texts", QJsonArray{"Z8*Z9:1", "Z9"}}, {"on", table}}, false},
        {{{"command", 300}}, false},
        {{{"pressControl", 6}, {"on", "Создать модель жгута"}}, false},
        {{{"select", QJsonArray{QJsonObject{{"part", QJsonArray{0}}}}}}, true},
        {{{"select", QJsonArray{QJsonObject{{"part", QJsonArray{99}}}}}}, false},
        {{{"hostRefuses", QJsonValue::Null}}, true},
    };
    bool asked = false;
    o.nextStep = [&](qxhost::World& world) -> std::optional<QJsonObject> {
        if (std::exchange(asked, true))
            return std::nullopt;
        const QString folder = dir.filePath("out");
        for (const auto& c : cases) {
            QString why;
            EXPECT_EQ(qxhost::stepFits(world, folder, c.step, &why), c.fits) << QJsonDocument(c.step).toJson().toStdString() << why.toStdString();
        }
        qxhost::Explorer one(world, {7, folder, 20, {}});
        qxhost::Explorer again(world, {7, folder, 20, {}});
        for (int k = 0; k < 20; ++k) {
            const std::optional<QJsonObject> step = one.next();
            EXPECT_TRUE(step);
            if (!step)
                break;
            EXPECT_EQ(step, again.next());
            QString why;
            EXPECT_TRUE(qxhost::stepFits(world, folder, *step, &why)) << QJsonDocument(*step).toJson().toStdString() << why.toStdString();
        }
        EXPECT_FALSE(one.next()) << "the explorer gives the steps it was asked for, no more";
        // Another document made the active one: the library keeps the table disabled, and the user
        // does nothing in it but goes back to a document.
        qxhost::ScriptStep other;
        qxhost::Step activate;
        QString error;
        EXPECT_TRUE(qxhost::parseStep(QJsonObject{{"activate", "cabinet.qxa"}}, &other, &error) &&
                    qxhost::makeStep(world, folder, other.action, &activate, &error) && world.agent().play(activate))
            << error.toStdString();
        qxhost::Explorer away(world, {7, folder, 20, {}});
        for (int k = 0; k < 20; ++k) {
            const std::optional<QJsonObject> step = away.next();
            EXPECT_TRUE(step);
            if (!step)
                break;
            QString why;
            EXPECT_TRUE(qxhost::stepFits(world, folder, *step, &why)) << QJsonDocument(*step).toJson().toStdString() << why.toStdString();
        }
        return std::nullopt;
    };
    const SessionRun run = runSession(o);
    EXPECT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString();
    EXPECT_TRUE(asked);
}

// A step of the designations window given again after a refusal, with the actions it took where
// nothing was refused: the import before it, its second component refused, left out the part the
// step's third action picks. The step takes its actions up to that one, then the explorer's among
// what is there; the session as played, written down, plays again with every action it names.
TEST(Simulation, AStepGivenAgainGoesOnWithWhatIsThereWhereARefusalLeftOutWhatItNamed)
{
    QTemporaryDir dir;
    const QString window = QStringLiteral("Позиционные обозначения, контакты и цепи");
    const QString import = QStringLiteral("Импорт");
    const auto pin = [](const QJsonArray& part) { return QJsonObject{{"document", "stand.qxa"}, {"part", part}, {"object", "pin_3"}}; };
    const QJsonArray given{QJsonObject{{"pick", pin({1, 0})}, {"on", import}}, QJsonObject{{"chooseItem", 4}, {"index", 0}, {"on", import}},
                           QJsonObject{{"pick", pin({2, 1})}, {"on", import}}, QJsonObject{{"chooseItem", 3}, {"index", 0}, {"on", import}},
                           QJsonObject{{"hostEnd", true}, {"on", import}}};
    simulation::PlayPlan plan;
    plan.module = simulation::Options().module;
    plan.head = simulation::sessionHead(samples("editing-files"), QJsonArray{"WIRE-MGTF-0.35", "CABLE-MKESh-3x0.5", "WIRE-MGTF-0.35"});
    plan.fixed = {
        {{"open", "stand.qxa"}},
        {{"command", 300}},
        {{"hostRefuses", "AddComponent"}, {"nth", 2}},
        {{"qt", "trigger"},
         {"name", "action_ImportFromQuorixElectric"},
         {"on", window},
         {"user", QJsonArray{QJsonObject{{"pressControl", 1}, {"on", import}}, QJsonObject{{"openFile", "exchange.xml"}},
                             QJsonObject{{"pressControl", 1}, {"on", "Создать подсборку жгута"}}, QJsonObject{{"openFile", "W7.qxa"}},
                             QJsonObject{{"openFile", "connector_4pin.qxp"}}}}},
        {{"qt", "trigger"}, {"name", "action_ImportFromSAPRMax"}, {"on", window}, {"user", given}},
    };
    plan.uids = {1, 2, 3, 4, 5};
    const simulation::Play played = simulation::play(plan, dir.filePath("play"));
    EXPECT_TRUE(played.hostFailures().isEmpty()) << played.hostFailures().join(u'\n').toStdString();
    EXPECT_TRUE(played.userFailures().isEmpty()) << played.userFailures().join(u'\n').toStdString();
    ASSERT_EQ(played.steps.size(), plan.fixed.size()) << played.err.toStdString();
    const QJsonArray took = played.steps.back().step.value("user").toArray();
    ASSERT_GT(took.size(), 2) << QJsonDocument(took).toJson().toStdString();
    EXPECT_EQ(took[0], given[0]);
    EXPECT_EQ(took[1], given[1]);
    EXPECT_NE(took[2], given[2]) << "the part the refused import left out is picked all the same";
    const simulation::Checked again = simulation::checkScenario(simulation::scenarioOf(plan.head, played), {}, dir.filePath("again"));
    for (const Failure& f : again.failures)
        EXPECT_FALSE(f.rule == QLatin1String("host") || f.rule == QLatin1String("scripted user")) << f.text.toStdString();
}

// A message held to the states of the action that told it: in the route splitting, the user's first
// choice of the harness has its editing refused and is told "not written"; the same choice later in
// the step begins the editing, and the step ends as the run with nothing refused ends. What the
// document holds came before the refusal or with the later choice: the message was true when told.
TEST(Simulation, AMessageIsHeldToTheStatesOfTheActionThatToldIt)
{
    QTemporaryDir dir;
    const QString split = QStringLiteral("Разделить траекторию");
    const QJsonObject vertex{{"pick", QJsonObject{{"document", "W9.qxa"}, {"part", QJsonArray()}, {"object", "Отвод 1"}, {"vertex", 1}}}, {"on", split}};
    simulation::Scenario scenario;
    scenario.head = simulation::sessionHead(samples("loom-exchange"), QJsonArray{"WIRE-MGTF-0.35"});
    scenario.steps = {
        {{"open", "W9.qxa"}},
        {{"hostRefuses", "BeginEdit"}, {"nth", 1}, {"point", 1}},
        {{"command", 907},
         {"user", QJsonArray{QJsonObject{{"chooseItem", 0}, {"index", 0}, {"on", split}}, QJsonObject{{"setCheck", 4}, {"checked", true}, {"on", split}},
                             vertex, vertex, QJsonObject{{"chooseItem", 0}, {"index", 0}, {"on", split}},
                             QJsonObject{{"pressButton", "esc"}, {"on", split}}}}},
    };
    const simulation::Checked c = simulation::checkScenario(scenario, {}, dir.filePath("check"));
    EXPECT_EQ(c.points, 1);
    for (const Failure& f : c.failures)
        ADD_FAILURE() << f.rule.toStdString() << ": " << f.text.toStdString();
    const QStringList told = c.played.steps.back().after.messages;
    EXPECT_TRUE(std::any_of(told.begin(), told.end(), [](const QString& m) { return m.contains(QStringLiteral("Не удалось записать изменения в документ W9.qxa.")); }))
        << told.join(u'\n').toStdString();
}

// A refused step judged up to where the refused play last did what the successful one did: a user who
// went on otherwise with what the refusal left on screen (a row the import left out, so another
// selected) changed documents no successful run can be held to. Both playing the same, a document
// changed and not named is found.
TEST(Simulation, ARefusedPlayIsJudgedWhereItStillDoesWhatTheSuccessfulOneDid)
{
    using simulation::Play;
    using simulation::Played;
    const auto state = [](const char* cabinet, const char* w12, const QString& told = {}) {
        qxhost::StoredState s;
        s.entries.insert("document cabinet.qxa", cabinet);
        s.entries.insert("document W12.qxa", w12);
        if (!told.isEmpty()) {
            s.messages << told;
            s.messageTypes << qxapi::qxMessageError;
        }
        return s;
    };
    const QString notWritten = QString::fromUtf8("message Вельтрон: Не удалось записать изменения в документ cabinet.qxa. \u2192 OK");
    const QJsonObject import{{"qt", "trigger"}, {"name", "action_ImportFromQuorixElectric"}};
    const QJsonObject select{{"qt", "selectRows"}, {"rows", QJsonArray{QJsonArray{1, 4}}}};
    const QJsonObject assign{{"qt", "trigger"}, {"name", "action_AssignCableOrWisp"}};
    const QJsonObject ok{{"qt", "click"}, {"name", "pushButton_Ok"}};
    const auto played = [](const QJsonObject& step, int uid, const qxhost::StoredState& after, std::uint64_t refusedBy) {
        Played p;
        p.step = step;
        p.uid = uid;
        p.after = after;
        p.refusedBy = refusedBy;
        return p;
    };
    Play reference;
    reference.start = state("c", "w");
    reference.steps = {played(import, 1, state("c+rows", "w"), 0), played(select, 2, state("c+rows", "w"), 0),
                       played(assign, 3, state("c+rows", "w"), 0), played(ok, 4, state("c+rows+list", "w"), 0)};
    for (const bool sameRoad : {false, true}) {
        SCOPED_TRACE(sameRoad ? "the same road" : "another road");
        Play refused;
        refused.start = reference.start;
        refused.steps = {played(import, 1, state("c", "w", notWritten), 1)};
        if (sameRoad)
            refused.steps.push_back(played(select, 2, state("c", "w", notWritten), 1));
        // The host refusing again there: the refusal reached the step.
        refused.steps.push_back(played(assign, 3, state("c", "w+harness", notWritten), 2));
        refused.steps.push_back(played(ok, 4, state("c+list", "w+harness", notWritten), 2));
        const simulation::RefusalJudged j = simulation::judgeRefusal(reference, refused, {.point = 1, .step = 1, .closing = 4, .kind = "AddStorage", .lasting = "kind"});
        EXPECT_EQ(j.verdict == refusaljudge::Verdict::Silent, sameRoad) << j.why.toStdString();
        if (sameRoad) {
            EXPECT_TRUE(j.why.contains("left changed and not named: W12.qxa")) << j.why.toStdString();
        }
    }
}

// A seed plays the same session on any machine: played again while the machine is busy (whenever an
// event loop runs, a timer takes the processor for a while, as other programs' work does) and with
// the heap laid out otherwise between steps (the windows, panels and processes a step makes stand at
// other addresses), every step and every action the explorer took inside it comes out as it did.
TEST(SimulationOnABusyMachine, ASessionTakesTheSameRoad)
{
    QTemporaryDir dir;
    qxhost::Choices choices(11);
    qxhost::Choices identities(12);
    const QString files = dir.filePath("files");
    simulation::PlayPlan plan;
    plan.module = simulation::Options().module;
    plan.exchangeFiles = simulation::bringFiles(files, choices, identities);
    plan.head = simulation::sessionHead(files, QJsonArray{"WIRE-MGTF-0.35", "CABLE-MKESh-3x0.5", "LUG-NShVI-0.5-8"});
    // The demo's road up to its first connections, then the explorer: in the table of connections, a
    // cell's edit the library answers with a warning.
    const std::vector<QJsonObject> road = simulation::roadSteps("scenario.json");
    plan.fixed.assign(road.begin(), road.begin() + 40);
    int nextUid = 1;
    for (std::size_t i = 0; i < plan.fixed.size(); ++i)
        plan.uids.push_back(nextUid++);
    plan.explore = true;
    plan.exploreSteps = 25;
    plan.explorerSeed = 6;
    plan.nextUid = &nextUid;
    const simulation::Play quiet = simulation::play(plan, dir.filePath("quiet"));
    ASSERT_GT(quiet.steps.size(), plan.fixed.size()) << quiet.err.toStdString();

    std::minstd_rand draws(7);
    std::vector<std::vector<char>> held;
    const auto layOut = [&](int blocks) {
        for (int k = 0; k < blocks; ++k)
            held.emplace_back(16 + draws() % 4096);
        for (std::size_t k = 0; k < held.size() / 2; ++k)
            held.erase(held.begin() + static_cast<std::ptrdiff_t>(draws() % held.size()));
    };
    QTimer busy;
    busy.setInterval(1);
    QObject::connect(&busy, &QTimer::timeout, [&] {
        QElapsedTimer clock;
        clock.start();
        while (clock.nsecsElapsed() < 6'000'000) {
        }
        layOut(8);
    });
    busy.start();
    plan.after = [&](simulation::Play&) {
        layOut(300);
        return true;
    };
    nextUid = static_cast<int>(plan.fixed.size()) + 1;
    const simulation::Play loaded = simulation::play(plan, dir.filePath("busy"));
    busy.stop();
    ASSERT_EQ(loaded.steps.size(), quiet.steps.size()) << loaded.err.toStdString();
    for (std::size_t i = 0; i < quiet.steps.size(); ++i)
        EXPECT_EQ(loaded.steps[i].step, quiet.steps[i].step) << "step " << i + 1 << ": " << QJsonDocument(quiet.steps[i].step).toJson().toStdString();
    EXPECT_EQ(loaded.userFailures(), quiet.userFailures());
}

// VIVEV_SIMULATE="first:count" (scripts/simulate) plays that many seeds from the first, or the
// share VIVEV_SIMULATE_SHARE="i/n" of them (every n-th from the i-th), each written as a JSON line to
// VIVEV_SIMULATE_OUT, failing ones shrunk and written into VIVEV_SIMULATE_PRINT. VIVEV_SIMULATE_STEPS
// sets how many steps the explorer adds; VIVEV_SIMULATE_MODULE plays another build of the module;
// VIVEV_SIMULATE_EVERY_KIND refuses each refused step in every kind it writes;
// VIVEV_SIMULATE_KEEP keeps each seed's work folder there.
TEST(Simulation, TheSeedsAskedFor)
{
    const QString asked = qEnvironmentVariable("VIVEV_SIMULATE");
    if (asked.isEmpty())
        GTEST_SKIP() << "the seeds asked for run with VIVEV_SIMULATE=first:count (scripts/simulate)";
    const std::uint64_t first = asked.section(u':', 0, 0).toULongLong();
    const std::uint64_t count = asked.section(u':', 1, 1).toULongLong();
    int share = 0;
    int shares = 1;
    if (const QString s = qEnvironmentVariable("VIVEV_SIMULATE_SHARE"); !s.isEmpty()) {
        share = s.section(u'/', 0, 0).toInt();
        shares = std::max(1, s.section(u'/', 1, 1).toInt());
    }
    simulation::Options o;
    o.printDir = qEnvironmentVariable("VIVEV_SIMULATE_PRINT");
    if (const int steps = qEnvironmentVariableIntValue("VIVEV_SIMULATE_STEPS"); steps > 0)
        o.explored = steps;
    if (const QString module = qEnvironmentVariable("VIVEV_SIMULATE_MODULE"); !module.isEmpty())
        o.module = module;
    o.everyKind = qEnvironmentVariableIsSet("VIVEV_SIMULATE_EVERY_KIND");
    if (const QString refusals = qEnvironmentVariable("VIVEV_SIMULATE_REFUSALS"); !refusals.isEmpty())
        o.refusals = refusals.toInt();
    QFile out(qEnvironmentVariable("VIVEV_SIMULATE_OUT"));
    ASSERT_TRUE(out.open(QIODevice::Append));
    for (std::uint64_t seed = first; seed < first + count; ++seed) {
        if (static_cast<int>((seed - first) % static_cast<std::uint64_t>(shares)) != share)
            continue;
        out.write(QJsonDocument(QJsonObject{{"begin", QString::number(seed)}}).toJson(QJsonDocument::Compact) + "\n");
        out.flush();
        // VIVEV_SIMULATE_KEEP keeps each seed's plays, reports and files in a folder of its own there.
        QTemporaryDir dir;
        const QString keep = qEnvironmentVariable("VIVEV_SIMULATE_KEEP");
        const SeedResult r = simulation::runSeed(seed, o, keep.isEmpty() ? dir.filePath("work") : QStringLiteral("%1/seed-%2").arg(keep).arg(seed));
        out.write(QJsonDocument(simulation::resultJson(r)).toJson(QJsonDocument::Compact) + "\n");
        out.flush();
    }
}

} // namespace
