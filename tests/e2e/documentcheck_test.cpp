// The cross-document check on the sample road: every step's documents agree, and a fault planted in
// what a step left is named by the rule it breaks. The loom road and the editing road are checked
// as the refusal sweep's successful runs (refusalsweep_test.cpp).
#include "support/samplerun.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using documentcheck::Read;

TEST(SampleRunDocuments, AgreeAfterEveryStep)
{
    const RecordedRun& run = sampleScenario().recorded;
    ASSERT_FALSE(run.steps.empty());
    for (std::size_t i = 0; i < run.steps.size(); ++i)
        EXPECT_EQ(run.steps[i].disagreements, QStringList()) << "step " << i + 1 << ": " << run.steps[i].action.toStdString();
}

namespace documentcheckfaults {

documentcheck::Harness& harness(Read& read, const char* file, const char* cord)
{
    for (documentcheck::Assembly& a : read.assemblies)
        if (a.file == QLatin1String(file))
            for (documentcheck::Harness& h : a.harnesses)
                if (h.cord == QLatin1String(cord))
                    return h;
    ADD_FAILURE() << "no harness " << cord << " in " << file;
    static documentcheck::Harness none;
    return none;
}

documentcheck::Assembly& assembly(Read& read, const char* file)
{
    for (documentcheck::Assembly& a : read.assemblies)
        if (a.file == QLatin1String(file))
            return a;
    ADD_FAILURE() << "no assembly " << file;
    static documentcheck::Assembly none;
    return none;
}

documentcheck::Route& route(documentcheck::Harness& h, const QString& name)
{
    for (documentcheck::Route& r : h.routes)
        if (r.name == name)
            return r;
    ADD_FAILURE() << "no route " << name.toStdString();
    static documentcheck::Route none;
    return none;
}

documentcheck::Part& part(documentcheck::Harness& h, const char* name)
{
    if (h.bill)
        for (documentcheck::Part& p : h.bill->parts)
            if (p.name == QString::fromUtf8(name))
                return p;
    ADD_FAILURE() << "no part " << name;
    static documentcheck::Part none;
    return none;
}

// What a step appended to a text, with its last occurrence of one text put for another.
void replaceLast(QString& text, const char* what, const char* by)
{
    const QString from = QString::fromUtf8(what);
    const qsizetype at = text.lastIndexOf(from);
    ASSERT_GE(at, 0) << what;
    text.replace(at, from.size(), QString::fromUtf8(by));
}

} // namespace documentcheckfaults

// A fault planted in what a step of the sample run left: the check names it by its rule, and by no
// other, where the step as played agrees.
TEST(SampleRunDocumentCheck, AFaultPlantedAfterAStepIsNamedByItsRule)
{
    using namespace documentcheckfaults;
    const RecordedRun& run = sampleScenario().recorded;
    const struct {
        const char* rule;
        int step;
        const char* action;
        std::function<void(Read&)> plant;
    } cases[] = {
        // Forming W1 again kept the first wire of each material and one lug: ПВ-3 0,75 at its first
        // route's cut length, the lug "НКИ 1,5-4" once.
        {"bill of materials", 72, "pressControl",
         [](Read& r) {
             documentcheck::Harness& w1 = harness(r, "cabinet.qxa", "W1");
             const documentcheck::Route& first = route(w1, QStringLiteral("Трасса_XS1:1_XS2:1"));
             part(w1, "ПВ-30,75ГОСТ6323-79").quantity = QString::number(first.metres + 0.4 + first.metres * 0.03, 'f', 3);
             part(w1, "НКИ1,5-4ГОСТ7386-80").quantity = QStringLiteral("1");
         }},
        {"wire table", 88, "command 591",
         [](Read& r) {
             for (documentcheck::Assembly& a : r.assemblies)
                 if (a.wireTable && !a.wireTable->empty())
                     a.wireTable->front().length = QStringLiteral("0.999");
         }},
        {"unfolding", 107, "command 500", [](Read& r) { r.unfoldings.front().drawn.removeLast(); }},
        {"forming panel", 69, "pressControl", [](Read& r) { r.panelWithoutRoute = 1; }},
        {"information window", 72, "pressControl",
         [](Read& r) {
             const documentcheck::Route& shown = route(harness(r, "cabinet.qxa", "W1"), QStringLiteral("Трасса_XS1:1_XS2:1"));
             r.information += QStringLiteral("Трасса %1_%2 (%3_%4)\nДлина, мм 999.000\n")
                                  .arg(shown.rows.value("refBeginBlock"), shown.rows.value("refEndBlock"), shown.rows.value("refBegin"),
                                       shown.rows.value("refEnd"));
         }},
        // A connector the imports inside the designations dialog left out of the model, judged as
        // the dialog closes.
        {"components", 95, "pushButton_Ok",
         [](Read& r) {
             for (documentcheck::Assembly& a : r.assemblies)
                 a.marked.remove(QStringLiteral("W7*XS6"));
         }},
        {"route names", 69, "pressControl",
         [](Read& r) { route(harness(r, "cabinet.qxa", "W1"), QStringLiteral("Трасса_XS1:1_XS2:1")).name = QStringLiteral("Трасса_XS1:1_XS9:1"); }},
        // The sleeve measured on the model billed at its length before the harness was formed again.
        {"bill of materials", 102, "pressControl",
         [](Read& r) { part(harness(r, "cabinet.qxa", "W1"), "ТрубкаТУТ10/5ТУ2247-465-00203536-96").quantity = QStringLiteral("0.250"); }},
        // A wire table whose row carries another chain, and one that writes a plain wire as a core.
        {"wire table", 88, "command 591",
         [](Read& r) {
             for (documentcheck::Assembly& a : r.assemblies)
                 if (a.wireTable && !a.wireTable->empty())
                     a.wireTable->back().chain = QStringLiteral("K9");
         }},
        {"wire table", 88, "command 591",
         [](Read& r) {
             for (documentcheck::Assembly& a : r.assemblies)
                 if (a.wireTable && !a.wireTable->empty()) {
                     a.wireTable->front().type = a.wireTable->front().data;
                     a.wireTable->front().data = QStringLiteral("1");
                 }
         }},
        // A route's tube, and a route's own colour row, in another colour than its record's.
        {"colours", 72, "pressControl",
         [](Read& r) { route(harness(r, "cabinet.qxa", "W1"), QStringLiteral("Трасса_XS1:2_XS2:2")).tubes.front() = 255; }},
        {"colours", 72, "pressControl",
         [](Read& r) { route(harness(r, "cabinet.qxa", "W1"), QStringLiteral("Трасса_XS2_XS3")).rows["color"] = QStringLiteral("255"); }},
        // The connector's listing without one of the connections through it, or with one through
        // another connector.
        {"information window", 62, "selects", [](Read& r) { replaceLast(r.information, "A1*X1:2_A2*X1:2 (XS1:2_XS2:2)\n", ""); }},
        {"information window", 63, "selects",
         [](Read& r) { replaceLast(r.information, "A1*X1:2_A2*X1:2 (XS1:2_XS2:2)", "A2_M1 (XS2_XS3)"); }},
        // A route laid in the step with another chain than its record's.
        {"route rows", 69, "pressControl",
         [](Read& r) { route(harness(r, "cabinet.qxa", "W1"), QStringLiteral("Трасса_XS2_XS3")).rows["chain"] = QStringLiteral("K9"); }},
        // One element, one designation: a designation on a second part, a block marked under a
        // designation the element list lacks, a designation listed twice, an exchange id listed twice.
        {"designations", 72, "pressControl", [](Read& r) { ++assembly(r, "cabinet.qxa").partsOf["A2"]; }},
        {"designations", 72, "pressControl", [](Read& r) { assembly(r, "cabinet.qxa").partsOf["K9"] = 1; }},
        {"designations", 72, "pressControl",
         [](Read& r) {
             documentcheck::Assembly& a = assembly(r, "cabinet.qxa");
             a.elements << QStringLiteral("K1");
             a.elementIds << QString();
         }},
        {"designations", 95, "pushButton_Ok",
         [](Read& r) {
             documentcheck::Assembly& a = assembly(r, "stand.qxa");
             ASSERT_TRUE(a.elementIds.contains("705"));
             a.elementIds[a.elementIds.indexOf("705") == 0 ? 1 : 0] = QStringLiteral("705");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        ASSERT_LE(c.step, int(run.steps.size()));
        const RecordedStep& step = run.steps[std::size_t(c.step - 1)];
        ASSERT_TRUE(step.action.contains(QString::fromUtf8(c.action))) << "step " << c.step << " is now " << step.action.toStdString();
        const Read& before = run.documentsBefore(c.step);
        ASSERT_EQ(documentcheck::checkDocuments(before, step.documents), QStringList());
        Read planted = step.documents;
        c.plant(planted);
        const QStringList found = documentcheck::checkDocuments(before, planted);
        EXPECT_FALSE(found.isEmpty()) << "step " << c.step;
        for (const QString& line : found)
            EXPECT_TRUE(line.startsWith(QString::fromUtf8(c.rule) + QStringLiteral(": "))) << line.toStdString();
    }
}

// After every step of the sample run that writes a bill of materials, a false quantity planted on
// each of its materials (a sleeve, a tube measured on the model) is named by the bill's rule.
TEST(SampleRunDocumentCheck, AFalseMaterialQuantityInEveryBillWrittenIsNamed)
{
    const RecordedRun& run = sampleScenario().recorded;
    QList<int> planted;
    for (int n = 1; n <= int(run.steps.size()); ++n) {
        const Read& before = run.documentsBefore(n);
        const Read& after = run.steps[std::size_t(n - 1)].documents;
        for (std::size_t a = 0; a < after.assemblies.size(); ++a)
            for (std::size_t h = 0; h < after.assemblies[a].harnesses.size(); ++h) {
                const documentcheck::Harness& harness = after.assemblies[a].harnesses[h];
                const documentcheck::Harness* was =
                    documentcheck::detail::harnessNamed(documentcheck::detail::assemblyNamed(before, after.assemblies[a].file), harness.cord);
                if (!harness.bill || (was && was->bill == harness.bill))
                    continue;
                const documentcheck::detail::Expected expected = documentcheck::detail::expected(after.assemblies[a], harness, after);
                for (std::size_t p = 0; p < harness.bill->parts.size(); ++p) {
                    const documentcheck::Part& part = harness.bill->parts[p];
                    if (expected.source.value(documentcheck::detail::partKey(part.name, part.designation)) != QStringLiteral("its rows"))
                        continue;
                    SCOPED_TRACE("step " + std::to_string(n) + ": " + part.name.toStdString());
                    Read falsified = after;
                    documentcheck::Part& falsePart = falsified.assemblies[a].harnesses[h].bill->parts[p];
                    falsePart.quantity = documentcheck::detail::number(documentcheck::detail::plain(part.quantity) + 0.1);
                    const QStringList found = documentcheck::checkDocuments(before, falsified);
                    // An unfolding made from the bill lists it as it was.
                    EXPECT_TRUE(found.filter(QRegularExpression(QStringLiteral("^bill of materials: "))).size() >= 1) << found.join('\n').toStdString();
                    EXPECT_EQ(found.filter(QRegularExpression(QStringLiteral("^(bill of materials|unfolding): "))), found);
                    if (!planted.contains(n))
                        planted << n;
                }
            }
    }
    // Forming W1 three times and building its route, the unfolding's build and update of W9, and 540.
    EXPECT_EQ(planted, (QList<int>{69, 70, 72, 102, 107, 110, 112}));
}

// A scenario played with the documents read after every step; a session that does not end well fails
// the test that plays it.
static RecordedRun playedAndRecorded(const QString& out, const QString& script)
{
    RecordedRun run;
    qxhost::SessionOptions options = sampleOptions(out, script);
    recordSteps(options, run);
    const SessionRun played = runSession(options);
    EXPECT_EQ(played.status, qxhost::ExitOk) << played.err.toStdString();
    return run;
}

// "Цвет" in the table of connections colours a formed route at once while its record waits for the
// table's OK, and Cancel leaves the model's colour as it is: neither state is named; a colour the
// table did not give the route still is.
TEST(DocumentCheckColours, AColourTheTableGaveWaitsForItsRecord)
{
    using namespace documentcheckfaults;
    QTemporaryDir dir;
    const auto colourThenClose = [&dir](const char* close) {
        const QString script = editedSampleScenario(dir.path(), [close](QJsonArray& steps) {
            // W1 formed, its table's positioning done.
            while (steps.size() > 78)
                steps.removeLast();
            const auto onTable = [](QJsonObject step) {
                step["on"] = QStringLiteral("Таблица соединений");
                return step;
            };
            steps.append(QJsonObject{{"command", 200}});
            steps.append(onTable({{"qt", "selectRows"}, {"name", "treeWidget"}, {"column", 1}, {"texts", QJsonArray{"A1*X1:1"}}}));
            steps.append(onTable({{"qt", "click"},
                                  {"name", "pushButton_Connect_Color"},
                                  {"user", QJsonArray{QJsonObject{{"qt", "selectRows"}, {"name", "tableWidget"}, {"column", 0},
                                                                  {"texts", QJsonArray{"Зелёный"}}, {"on", "Таблица цветов"}},
                                                      QJsonObject{{"qt", "click"}, {"name", "pushButton_Ok"}, {"on", "Таблица цветов"}}}}}));
            steps.append(onTable({{"qt", "click"}, {"name", close}}));
        });
        return playedAndRecorded(dir.filePath(QString::fromUtf8(close)), script);
    };
    constexpr std::uint32_t green = 0 + 160 * 256;
    for (const char* close : {"pushButton_Cancel", "pushButton_Ok"}) {
        SCOPED_TRACE(close);
        const RecordedRun run = colourThenClose(close);
        ASSERT_EQ(run.steps.size(), 82u);
        for (std::size_t i = 78; i < run.steps.size(); ++i)
            EXPECT_EQ(run.steps[i].disagreements, QStringList()) << "step " << i + 1 << ": " << run.steps[i].action.toStdString();
        const int coloured = 81;
        Read after = run.steps[coloured - 1].documents;
        const documentcheck::Route& given = route(harness(after, "cabinet.qxa", "W1"), QStringLiteral("Трасса_XS1:1_XS2:1"));
        ASSERT_EQ(given.rows.value("color"), QString::number(green));
        for (const documentcheck::Record& r : documentcheck::detail::assemblyNamed(after, "cabinet.qxa")->records) {
            if (r.id == given.id) {
                EXPECT_NE(r.stored.color, QString::number(green)) << "the record waits for OK";
            }
        }
        // After OK the record holds the colour; after Cancel the route keeps it.
        Read closed = run.steps.back().documents;
        EXPECT_EQ(route(harness(closed, "cabinet.qxa", "W1"), QStringLiteral("Трасса_XS1:1_XS2:1")).rows.value("color"), QString::number(green));
        // A tube of another colour than the one given, on the route coloured or after the table closed.
        for (const int step : {coloured, 82}) {
            Read planted = run.steps[std::size_t(step - 1)].documents;
            std::vector<std::uint32_t>& tubes = route(harness(planted, "cabinet.qxa", "W1"), QStringLiteral("Трасса_XS1:1_XS2:1")).tubes;
            ASSERT_FALSE(tubes.empty());
            tubes.front() = 255;
            const QStringList found = documentcheck::checkDocuments(run.documentsBefore(step), planted);
            EXPECT_EQ(found.filter(QRegularExpression(QStringLiteral("^colours: Трасса_XS1:1_XS2:1 "))).size(), 1) << found.join('\n').toStdString();
        }
    }
}

// Two assemblies place one harness file (old_table.qxa, the cabinet's earlier edition, places W1.qxa):
// the file holds one bill of materials, which an unfolding built in old_table.qxa writes from that
// assembly's records and materials. The cabinet, open beside it, shows that bill and is not judged
// by it; old_table.qxa is, and a false quantity there is named.
TEST(DocumentCheckBills, ABillWrittenInAnotherDocumentOfTheSameHarnessFile)
{
    QTemporaryDir dir;
    const QString script = editedSampleScenario(dir.path(), [](QJsonArray& steps) {
        steps = QJsonArray{
            QJsonObject{{"open", "old_table.qxa"}},
            QJsonObject{{"command", 500},
                        {"user", QJsonArray{QJsonObject{{"pressControl", 2}, {"on", "Создать/обновить развертку жгута/кабеля"}},
                                            QJsonObject{{"openFile", "Развертка_W1.qxa"}}, QJsonObject{{"answer", "ok"}},
                                            QJsonObject{{"answer", "ok"}}}}},
        };
    });
    const RecordedRun run = playedAndRecorded(dir.filePath("out"), script);
    ASSERT_EQ(run.steps.size(), 2u);
    EXPECT_EQ(run.steps[1].disagreements, QStringList());
    const Read& before = run.documentsBefore(2);
    Read after = run.steps[1].documents;
    documentcheck::Harness& inCabinet = documentcheckfaults::harness(after, "cabinet.qxa", "W1");
    documentcheck::Harness& inOldTable = documentcheckfaults::harness(after, "old_table.qxa", "W1");
    ASSERT_EQ(inCabinet.file, inOldTable.file);
    ASSERT_TRUE(inOldTable.bill && !inOldTable.bill->parts.empty());
    const documentcheck::Harness* was = documentcheck::detail::harnessNamed(documentcheck::detail::assemblyNamed(before, "cabinet.qxa"), "W1");
    ASSERT_TRUE(was);
    EXPECT_FALSE(was->bill && *was->bill == *inCabinet.bill) << "the step wrote the file's bill";
    documentcheck::Part& part = inOldTable.bill->parts.front();
    part.quantity = documentcheck::detail::number(documentcheck::detail::plain(part.quantity) + 1);
    const QStringList found = documentcheck::checkDocuments(before, after);
    EXPECT_FALSE(found.filter(QRegularExpression(QStringLiteral("^bill of materials: W1 in old_table.qxa: "))).isEmpty()) << found.join('\n').toStdString();
}

// The cabinet's earlier edition keeps an older table, whose wires carry no cable id: each is a wire
// of its own. Formed whole there, each route is as thick as its own wire, and the bill cuts each wire
// to its own route, as the check computes it.
TEST(DocumentCheckBills, TheWiresOfAnOlderTableWithoutCableIdsAreEachTheirOwn)
{
    QTemporaryDir dir;
    const QString script = editedSampleScenario(dir.path(), [](QJsonArray& steps) {
        // The routes picked by their ways through "Указать маршрут", then the harness formed.
        const QJsonObject pick{{"on", "Указать маршрут"}, {"pressControl", 8}};
        steps = QJsonArray{QJsonObject{{"open", "old_table.qxa"}}, QJsonObject{{"command", 940}},
                           QJsonObject{{"on", "Создать модель жгута"},
                                       {"pressControl", 8},
                                       {"user", QJsonArray{pick, pick, pick, QJsonObject{{"on", "Указать маршрут"}, {"pressControl", 10}},
                                                           QJsonObject{{"answer", "ok"}}}}},
                           QJsonObject{{"on", "Создать модель жгута"}, {"pressControl", 6}},
                           QJsonObject{{"on", "Создать модель жгута"}, {"pressControl", 61}},
                           QJsonObject{{"on", "Создать модель жгута"}, {"pressControl", 64}}};
    });
    const RecordedRun run = playedAndRecorded(dir.filePath("out"), script);
    ASSERT_EQ(run.steps.size(), 6u);
    for (std::size_t i = 0; i < run.steps.size(); ++i)
        EXPECT_EQ(run.steps[i].disagreements, QStringList()) << "step " << i + 1;
    Read after = run.steps.back().documents;
    documentcheck::Harness& w1 = documentcheckfaults::harness(after, "old_table.qxa", "W1");
    const documentcheck::Route& wire = documentcheckfaults::route(w1, QStringLiteral("Трасса_XP1:1_XP2:1"));
    EXPECT_EQ(wire.rows.value("diam"), "1.1");
    ASSERT_TRUE(w1.bill);
    QStringList quantities;
    for (const documentcheck::Part& part : w1.bill->parts)
        quantities << part.name + '=' + part.quantity;
    // Two МГТФ wires and one КММ cable, each cut to its 304 mm route with the settings' allowances.
    EXPECT_TRUE(quantities.contains("МГТФ0,35ТУ16-505.185-71=1.426")) << quantities.join(' ').toStdString();
    EXPECT_TRUE(quantities.contains("КММ2х0,35ГОСТ22498-77=1.426")) << quantities.join(' ').toStdString();
}

// W1 formed in the cabinet, then its earlier edition old_table.qxa, which places the same W1.qxa with
// a table of its own, opened beside it with its table of connections: the routes of the file are laid
// from the cabinet's records, whose colours they show in old_table.qxa too; a colour neither table
// gives is named.
TEST(DocumentCheckColours, TheRoutesOfAFileTwoAssembliesShowTakeOneTablesColours)
{
    QTemporaryDir dir;
    const QString script = editedSampleScenario(
        dir.path(),
        [](QJsonArray& steps) {
            // The units listed and placed, a connection added, W1 formed and its panel closed.
            while (steps.size() > 15)
                steps.removeLast();
            steps.append(QJsonObject{{"open", "old_table.qxa"}});
            steps.append(QJsonObject{{"command", 200}});
        },
        QStringLiteral("cancel-scenario.json"));
    const RecordedRun run = playedAndRecorded(dir.filePath("out"), script);
    ASSERT_EQ(run.steps.size(), 17u);
    for (std::size_t i = 15; i < run.steps.size(); ++i)
        EXPECT_EQ(run.steps[i].disagreements, QStringList()) << "step " << i + 1 << ": " << run.steps[i].action.toStdString();
    // One file: a false colour in it shows in both assemblies, and is judged where a record can use the
    // route (old_table.qxa's record of that id runs other ends).
    Read planted = run.steps.back().documents;
    for (const char* assembly : {"cabinet.qxa", "old_table.qxa"}) {
        documentcheck::Route& shared =
            documentcheckfaults::route(documentcheckfaults::harness(planted, assembly, "W1"), QStringLiteral("Трасса_XS1:1_XS2:1"));
        ASSERT_FALSE(shared.tubes.empty());
        shared.tubes.front() = 255;
    }
    const QStringList found = documentcheck::checkDocuments(run.documentsBefore(17), planted);
    EXPECT_EQ(found.filter(QRegularExpression(QStringLiteral("^colours: Трасса_XS1:1_XS2:1 in W1 of "))).size(), 1)
        << found.join('\n').toStdString();
}

// An update whose writes into the unfolding's bill the host refused keeps the bill the unfolding had
// and says so: that bill beside the harness's newer one is told. Kept without a word, or another bill
// than the one it had, is named.
TEST(DocumentCheckUnfolding, ABillAnUpdateKeptIsToldOnlyByItsOwnMessage)
{
    const auto bill = [](int group, const QStringList& names) {
        documentcheck::Bill b;
        b.group = group;
        for (const QString& name : names)
            b.parts.push_back({name, QString(), QStringLiteral("0.150"), QStringLiteral("0.002")});
        return b;
    };
    const QString told = QStringLiteral("Объекты спецификации развертки Развертка_W9.qxa не обновлены: не удалось записать изменения в "
                                        "документ Развертка_W9.qxa.");
    Read before;
    before.unfoldings.push_back({QStringLiteral("Развертка_W9.qxa"), QStringLiteral("Жгут W9"), bill(3, {"ТрубкаТУТ6/3"}),
                                 {QStringLiteral("Трасса_XS10:2_XS12:1")}});
    documentcheck::Harness w9;
    w9.cord = QStringLiteral("W9");
    w9.model = QStringLiteral("Жгут W9");
    w9.bill = bill(8, {"ЛентаЛЭС", "ТрубкаТУТ6/3"});
    const struct {
        const char* what;
        bool kept;
        bool toldSo;
        bool named;
    } cases[] = {
        {"kept and told", true, true, false},
        {"kept without a word", true, false, true},
        {"another bill, told as kept", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Read after = before;
        after.assemblies.push_back({});
        after.assemblies.back().file = QStringLiteral("loom.qxa");
        after.assemblies.back().harnesses.push_back(w9);
        // The route the update renamed in place is drawn no more under its old name.
        after.unfoldings.front().drawn.clear();
        if (!c.kept)
            after.unfoldings.front().bill = bill(9, {});
        if (c.toldSo)
            after.messages << told;
        const QStringList found = documentcheck::checkDocuments(before, after);
        EXPECT_EQ(found.filter(QRegularExpression(QStringLiteral("^unfolding: Развертка_W9.qxa lists "))).size(), c.named ? 1 : 0)
            << found.join('\n').toStdString();
    }
}

// W1 formed without contacts, its routes ending at the connectors' connection points; then "Строить
// контакты" ticked, and the panel previews row 1 with temporary contact segments from its pins to the
// route curves, which the panel's next action takes away. They set no row without route: the panel
// shows none, the check agrees, and a row the panel marked falsely is still named.
TEST(DocumentCheckFormingPanel, APreviewsContactSegmentsMarkNoRow)
{
    QTemporaryDir dir;
    const QString script = cancelSampleThen(dir.path(), 14,
                                            {QJsonObject{{"setCheck", 66}, {"checked", true}, {"on", "Создать модель жгута"}},
                                             QJsonObject{{"pressButton", "esc"}, {"on", "Создать модель жгута"}}});
    const RecordedRun run = playedAndRecorded(dir.filePath("out"), script);
    ASSERT_EQ(run.steps.size(), 16u);
    for (std::size_t i = 13; i < run.steps.size(); ++i)
        EXPECT_EQ(run.steps[i].disagreements, QStringList()) << "step " << i + 1 << ": " << run.steps[i].action.toStdString();

    Read previewed = run.steps[14].documents;
    ASSERT_TRUE(previewed.panel);
    EXPECT_EQ(previewed.panelWithoutRoute, 0);
    EXPECT_EQ(previewed.previewSegments.size(), 2);
    EXPECT_TRUE(run.steps[15].documents.previewSegments.isEmpty()) << "closing the panel took them away";
    // With the segments counted, row 1's route would end off its connection points.
    const documentcheck::Assembly* cabinet = documentcheck::detail::assemblyNamed(previewed, "cabinet.qxa");
    ASSERT_TRUE(cabinet);
    documentcheck::Harness& w1 = documentcheckfaults::harness(previewed, "cabinet.qxa", "W1");
    const documentcheck::Route& row1 = documentcheckfaults::route(w1, QStringLiteral("Трасса_XS1:1_XS2:1"));
    EXPECT_FALSE(documentcheck::detail::usable(*cabinet, w1, row1));
    EXPECT_TRUE(documentcheck::detail::usable(*cabinet, documentcheck::detail::withoutPreview(previewed, w1), row1));

    previewed.panelWithoutRoute = 1;
    const QStringList found = documentcheck::checkDocuments(run.documentsBefore(15), previewed);
    EXPECT_EQ(found.filter(QRegularExpression(QStringLiteral("^forming panel: 1 of 3 rows of W1 without route, where 0 of 3 "))).size(), 1)
        << found.join('\n').toStdString();
}

namespace documentcheckfaults {

// An assembly of the given stored records, open and active.
Read withRecords(const std::vector<QString>& table)
{
    Read read;
    read.assemblies.push_back({});
    documentcheck::Assembly& a = read.assemblies.back();
    a.file = QStringLiteral("bench.qxa");
    a.records = documentcheck::readRecords(table);
    for (std::size_t k = a.records.size(); k-- > 0;)
        a.recordOfId.insert(a.records[k].id, k);
    read.active = a.file;
    return read;
}

} // namespace documentcheckfaults

// The information window on a connector lists the records one of whose ends holds both the connector
// and its carrier: a block's end its block and connector, a harness's end its harness and connector.
// A block of two sockets X1 and X2, a record from its X2 to another block's X1, and a harness plug X1
// of the same designation as the sockets: the report as the rule lists it agrees, one that tests the
// carrier and the connector at different ends is named.
TEST(DocumentCheckInformation, AConnectorListsTheRecordsOfItsOwnEnds)
{
    const Read before = documentcheckfaults::withRecords({
        "A1*X2:1#W1*X1:1#A2*X1:1#W1*X2:1#ПВ-3#0#1#ПВ-3$1$$$$2$$$$1$$0$$$#$#1##$&$",
        "A1*X1:1#W1*X3:1#A3*X1:1#W1*X4:1#ПВ-3#0#2#ПВ-3$1$$$$2$$$$2$$0$$$#$#1##$&$",
        "A4*X1:1#W2*#A1*X1:2#W2*#ПВ-3#0#3#ПВ-3$1$$$$2$$$$3$$0$$$#$#0##$&$",
    });
    const QString first = "A1*X2:1_A2*X1:1 (X1:1_X2:1)", second = "A1*X1:1_A3*X1:1 (X3:1_X4:1)", third = "A4*X1:1_A1*X1:2 (_)";
    const struct {
        const char* designation;
        const char* carrier;
        QStringList listed;
        bool named;
    } cases[] = {
        {"X1", "A1 Блок", {second, third}, false},
        {"X2", "A1 Блок", {first}, false},
        // Connector X1 of block A1 does not hold the first record, which runs through X2 to A2's X1.
        {"X1", "A1 Блок", {first, second, third}, true},
        {"X1", "W1 Жгут W1", {first}, false},
        {"X1", "W1 Жгут W1", {first, second}, true},
        // The block lists every record it is at an end of.
        {"A1", nullptr, {first, second, third}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.designation) + " of " + (c.carrier ? c.carrier : "itself") + ": " + c.listed.join("; ").toStdString());
        Read after = before;
        QString text = QStringLiteral("БЦО: %1\r\nОбозначение: \r\nНаименование: \r\n").arg(QString::fromUtf8(c.designation));
        if (c.carrier)
            text += QStringLiteral("Входит в: %1\r\n").arg(QString::fromUtf8(c.carrier));
        text += QStringLiteral("Контакт - Цепь\r\nСоединения:\r\n");
        for (const QString& line : c.listed)
            text += line + QStringLiteral("\r\n");
        after.information = text + QString(63, u'-') + QStringLiteral("\r\n");
        const QStringList found = documentcheck::checkDocuments(before, after);
        EXPECT_EQ(found.filter(QRegularExpression(QStringLiteral("^information window: "))).size(), c.named ? 1 : 0) << found.join('\n').toStdString();
    }
}

// The cores of one cable with different masses of a metre, on routes of 1 and 2 m: each core is cut
// to the cable's longest route and takes its share of the cable (half each), weighed by its own mass
// of a metre, so the cable's part weighs 1 m × 0.05 + 1 m × 0.09. A bill that weighs the whole cable
// by the longest core's mass is named.
TEST(DocumentCheckBills, TheCoresOfACableWeighEachByItsOwnMass)
{
    Read after = documentcheckfaults::withRecords({
        "A1*X1:1#W1*XS1:1#A2*X1:1#W1*XS2:1#К#0#1#К$1$$2$$5$0.05$$$7$$1$1$#$#1##$&$",
        "A1*X1:2#W1*XS1:2#A2*X1:2#W1*XS2:2#К#0#2#К$1$$2$$5$0.09$$$7$$1$2$#$#1##$&$",
    });
    documentcheck::Assembly& a = after.assemblies.back();
    a.points[QStringLiteral("W1*XS1")] = {{QStringLiteral("pin_1"), {0, 0, 0}}, {QStringLiteral("pin_2"), {0, 10, 0}}};
    a.points[QStringLiteral("W1*XS2")] = {{QStringLiteral("pin_1"), {1000, 0, 0}}, {QStringLiteral("pin_2"), {2000, 10, 0}}};
    documentcheck::Harness w1;
    w1.cord = QStringLiteral("W1");
    for (const int k : {1, 2}) {
        documentcheck::Route route;
        route.id = QString::number(k);
        route.name = QStringLiteral("Трасса_XS1:%1_XS2:%1").arg(k);
        route.object = 10 + k;
        route.rows = {{"trassa_id", route.id},
                      {"cord_name", "W1"},
                      {"refBegin", QStringLiteral("XS1:%1").arg(k)},
                      {"refEnd", QStringLiteral("XS2:%1").arg(k)},
                      {"diam", "5"},
                      {"color", "0"}};
        route.cables.push_back({{{"cable_name", "К"}, {"n_cable", "1"}, {"diam", "5"}, {"ID_Cable", "7"}, {"number_thread", route.id}}});
        route.metres = k;
        const double y = k == 1 ? 0 : 10;
        route.ends = std::array<documentcheck::Point, 2>{documentcheck::Point{0, y, 0}, documentcheck::Point{1000.0 * k, y, 0}};
        w1.curveEnds.push_back(*route.ends);
        w1.routes.push_back(route);
    }
    a.harnesses.push_back(w1);
    Read before = after;
    const struct {
        const char* mass;
        bool named;
    } cases[] = {{"0.140", false}, {"0.180", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mass);
        a.harnesses.back().bill = documentcheck::Bill{1, {{QStringLiteral("К"), QString(), QStringLiteral("2.000"), QString::fromUtf8(c.mass)}}};
        const QStringList found = documentcheck::checkDocuments(before, after);
        EXPECT_EQ(found.filter(QRegularExpression(QStringLiteral("^bill of materials: W1 in bench.qxa: К «Масса» "))).size(), c.named ? 1 : 0)
            << found.join('\n').toStdString();
        EXPECT_EQ(found.filter(QRegularExpression(QStringLiteral("^bill of materials: W1 in bench.qxa: К «Масса» "))), found) << found.join('\n').toStdString();
    }
}

// Faults planted in the library alone (the test module vivev_planted.so), each in a rule the check
// reads on its own: the wire table numbering cores from 2, a record whose mark is not its cable's
// taken into the documents, and a core of a cable left out of every document because its diameter
// is written otherwise than its cable's ("5.20" for "5.2", one number). The editing road's rack, its
// records as another program left them (the two cores of its cable without core numbers; the second
// under another mark, or its diameter so written), formed, then 540 and 591: the module a user loads
// agrees with the check after every step, each planted fault is named by the check after the step
// that shows it.
TEST(DocumentCheckPlanted, AWrongCoreNumberAndAWrongLeftOutRuleOfTheLibraryAreFound)
{
    QTemporaryDir dir;
    const auto rack = [&dir](bool otherMark) {
        const QString folder = dir.filePath(otherMark ? QStringLiteral("mark") : QStringLiteral("diameter"));
        QDir().mkpath(folder);
        return editedSampleScenario(
            folder,
            [otherMark](QJsonArray& steps) {
                const QJsonArray road = steps;
                // Opened, imported and listed; then formed, 540 and 591.
                steps = QJsonArray{road[0], road[1], road[2], road[3]};
                const auto stored = [&steps](int index, const char* from, const char* to) {
                    steps.append(QJsonObject{{"storedText", QJsonObject{{"document", "rack.qxa"}, {"storage", "Таблица соединений"}, {"index", index}}},
                                             {"from", QString::fromUtf8(from)},
                                             {"to", QString::fromUtf8(to)}});
                };
                stored(2, "$1$1$1.4", "$1$$1.4");
                stored(3, "$1$2$1.4", "$1$$1.4");
                if (otherMark)
                    stored(3, "МКШ 2х0,5$1$", "КГ 3х0,75$1$");
                else
                    stored(3, "$5.2$", "$5.20$");
                for (const int step : {4, 5, 6, 7, 8, 30, 31})
                    steps.append(road[step]);
            },
            QStringLiteral("editing-scenario.json"));
    };
    const QString otherMark = rack(true), otherDiameterText = rack(false);
    const struct {
        const QString* script;
        const char* fault;
        const char* rule;
        const char* step;
        // What the check says of the core left out, where that is the fault.
        const char* said;
    } cases[] = {
        {&otherMark, nullptr, nullptr, nullptr, nullptr},
        {&otherMark, "coresNumberedFromTwo", "wire table", "command 591", nullptr},
        {&otherMark, "markConflictsKept", "bill of materials", "command 540", nullptr},
        {&otherMark, "markConflictsKept", "wire table", "command 591", nullptr},
        {&otherDiameterText, nullptr, nullptr, nullptr, nullptr},
        {&otherDiameterText, "cableIdentityByText", "bill of materials", "command 540", "named as a record left out for its numbers or its cable"},
        {&otherDiameterText, "cableIdentityByText", "wire table", "command 591", "named as a record left out for its numbers or its cable"},
    };
    int played = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script == &otherMark ? "another mark, " : "another diameter text, ") +
                     (c.fault ? c.fault : "the module a user loads"));
        if (c.fault)
            qputenv("VIVEV_PLANTED_FAULT", c.fault);
        RecordedRun run;
        qxhost::SessionOptions options = sampleOptions(dir.filePath(QStringLiteral("out%1").arg(++played)), *c.script);
        if (c.fault)
            options.modulePath = QStringLiteral(VIVEV_LIB_DIR "/vivev_planted.so");
        recordSteps(options, run);
        const SessionRun session = runSession(options);
        qunsetenv("VIVEV_PLANTED_FAULT");
        EXPECT_EQ(session.status, qxhost::ExitOk) << session.err.toStdString();
        ASSERT_EQ(run.steps.size(), 14u);
        for (const RecordedStep& step : run.steps) {
            const QStringList named = step.disagreements.filter(QRegularExpression(QStringLiteral("^%1: ").arg(c.rule ? c.rule : "")));
            if (c.rule && step.action.contains(QString::fromUtf8(c.step))) {
                EXPECT_FALSE(named.isEmpty()) << step.action.toStdString() << ": " << step.disagreements.join('\n').toStdString();
                if (c.said) {
                    EXPECT_FALSE(named.filter(QString::fromUtf8(c.said)).isEmpty()) << named.join('\n').toStdString();
                }
            } else if (!c.rule) {
                EXPECT_EQ(step.disagreements, QStringList()) << step.action.toStdString();
            }
        }
    }
}

// Routes no record stands for (their records deleted or kept in another assembly's table) are judged
// by their own rows: the routes that carry one cable id are its cores only where they agree on the
// cable (mark, document, core count and diameter as numbers) and are no more than its cores; else no
// one cable can be all of them, none is usable, and each is a row every document leaves out.
TEST(DocumentCheckRoutes, RoutesWithoutARecordShareACableIdOnlyAsItsCores)
{
    const struct {
        const char* what;
        std::vector<std::array<const char*, 3>> cables;  // mark, core count, diameter of each route's cable
        bool usable;
    } cases[] = {
        {"two cores of one cable", {{"К", "2", "5.2"}, {"К", "2.0", "5.20"}}, true},
        {"another mark", {{"К", "2", "5.2"}, {"Л", "2", "5.2"}}, false},
        {"another diameter", {{"К", "2", "5.2"}, {"К", "2", "6"}}, false},
        {"more routes than cores", {{"К", "2", "5.2"}, {"К", "2", "5.2"}, {"К", "2", "5.2"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Read after = documentcheckfaults::withRecords({});
        documentcheck::Assembly& a = after.assemblies.back();
        documentcheck::Harness w1;
        w1.cord = QStringLiteral("W1");
        for (std::size_t k = 0; k < c.cables.size(); ++k) {
            const QString n = QString::number(k + 1);
            documentcheck::Route route;
            route.id = n;
            route.name = QStringLiteral("Трасса_XS1:%1_XS2:%1").arg(n);
            route.object = 10 + int(k);
            route.rows = {{"trassa_id", n}, {"cord_name", "W1"}, {"refBegin", "XS1:" + n}, {"refEnd", "XS2:" + n}, {"diam", "5.2"}};
            route.cables.push_back({{{"cable_name", QString::fromUtf8(c.cables[k][0])},
                                     {"n_cable", "1"},
                                     {"n_thread", QString::fromUtf8(c.cables[k][1])},
                                     {"diam", QString::fromUtf8(c.cables[k][2])},
                                     {"ID_Cable", "7"}}});
            route.metres = 1;
            route.ends = std::array<documentcheck::Point, 2>{documentcheck::Point{0, 10.0 * double(k), 0}, documentcheck::Point{1000, 10.0 * double(k), 0}};
            w1.routes.push_back(route);
        }
        a.harnesses.push_back(w1);
        for (const documentcheck::Route& route : w1.routes)
            EXPECT_EQ(documentcheck::detail::usable(a, w1, route), c.usable) << route.name.toStdString();
        // Unusable, each is a row the documents leave out and must name.
        const documentcheck::detail::Expected expected = documentcheck::detail::expected(a, w1, after);
        EXPECT_EQ(expected.leftOut.size(), c.usable ? 0 : qsizetype(c.cables.size())) << expected.leftOut.join("; ").toStdString();
    }
}

// The harness file W9.qxa opened on its own, outside the loom that places it: its top part is the
// harness, and the wire table written there lists the routes of that part. Each row is one of its
// routes; a false length in one is named.
TEST(DocumentCheckWireTable, AHarnessFileOpenedOnItsOwnListsItsOwnRoutes)
{
    QTemporaryDir dir;
    const QString script = editedSampleScenario(dir.path(), [](QJsonArray& steps) {
        steps = QJsonArray{QJsonObject{{"open", "W9.qxa"}},
                           QJsonObject{{"command", 591},
                                       {"user", QJsonArray{QJsonObject{{"pressControl", 2}, {"on", "Создать таблицу проводов"}}}}}};
    });
    const RecordedRun run = playedAndRecorded(dir.filePath("out"), script);
    ASSERT_EQ(run.steps.size(), 2u);
    for (std::size_t i = 0; i < run.steps.size(); ++i)
        EXPECT_EQ(run.steps[i].disagreements, QStringList()) << "step " << i + 1 << ": " << run.steps[i].action.toStdString();
    Read planted = run.steps.back().documents;
    documentcheck::Assembly& w9 = documentcheckfaults::assembly(planted, "W9.qxa");
    ASSERT_TRUE(w9.wireTable);
    ASSERT_EQ(w9.wireTable->size(), 3u);
    EXPECT_EQ(documentcheckfaults::harness(planted, "W9.qxa", "W9").routes.size(), 3u);
    w9.wireTable->front().length = QStringLiteral("0.999");
    const QStringList found = documentcheck::checkDocuments(run.documentsBefore(2), planted);
    EXPECT_FALSE(found.filter(QRegularExpression(QStringLiteral("^wire table: W9.qxa of W9 lacks "))).isEmpty()) << found.join('\n').toStdString();
}
