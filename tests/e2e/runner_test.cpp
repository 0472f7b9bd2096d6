// Whole sessions of the stand-in host program: the sample project and scenario, and the ways a
// session refuses to start.
#include "host/agent.h"
#include "host/model.h"
#include "host/runner/connections.h"
#include "host/runner/module.h"
#include "host/runner/project.h"
#include "support/bytesread.h"
#include "support/filebytes.h"
#include "support/samplerun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {

class RunnerTest : public ::testing::Test {
protected:
    qxhost::SessionOptions options(const QString& script = samples("scenario.json"))
    {
        return sampleOptions(dir.filePath("out"), script);
    }
    QString write(const QString& name, const QByteArray& content)
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return f.fileName();
    }

    QTemporaryDir dir;
};

// The lines a report tells of one step, from its "step n:" line up to the next step's.
QString stepReport(const QString& out, int step)
{
    const qsizetype at = out.indexOf(QStringLiteral("step %1: ").arg(step));
    if (at < 0)
        return {};
    const qsizetype next = out.indexOf(QRegularExpression("\n(step \\d+|saved|unloaded): "), at);
    return out.mid(at, next < 0 ? -1 : next + 1 - at);
}

} // namespace

TEST(SampleRunRunner, TheSampleScenarioRunsAndSavesTheHarnessItClosed)
{
    const SessionRun& run = sampleScenario().run;
    EXPECT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("library flag set: true")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("closed W1.qxa (saved)")) << run.out.toStdString();
    // Command 10: the user changes the branch coefficient and confirms the settings dialog.
    EXPECT_TRUE(run.out.contains("step 4: command 10\n  settings folder: vuror3U.ini rewritten\n")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("result: ok"));
    EXPECT_TRUE(QFile::exists(sampleScenario().out("cabinet.qxa")));
    EXPECT_TRUE(QFile::exists(sampleScenario().out("host/config/Vuror3U/vuror3U_colours.loa")));
    // The sample's own settings were used, not the shipped ones.
    QFile ini(sampleScenario().out("host/config/Vuror3U/vuror3U.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray settings = ini.readAll();
    EXPECT_TRUE(settings.contains("+24В"));
    EXPECT_TRUE(settings.contains("kd=\"1.3\""));
    EXPECT_FALSE(settings.contains("Password"));
}

TEST_F(RunnerTest, ARunLeavesNothingOutsideItsOutputFolder)
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    const SessionRun run = runSession(options());
    qputenv("HOME", oldHome);
    if (!oldConfig.isNull())
        qputenv("XDG_CONFIG_HOME", oldConfig);
    EXPECT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString();
    QStringList left;
    for (QDirIterator it(home.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();)
        left << it.next();
    EXPECT_EQ(left, QStringList());
    // The file dialogs' history stays with the run.
    EXPECT_TRUE(QFileInfo(dir.filePath("out/host/qt")).isDir());
}

TEST(RunnerDigest, OnlyRegularFilesAreReadAndNeverPastABound)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.txt");
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("content");
    file.close();
    EXPECT_FALSE(qxhost::fileDigest(plain).isEmpty());
    // A link to an endless device and a FIFO with no writer give no digest, at once.
    ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("zero.qxa")));
    EXPECT_TRUE(qxhost::fileDigest(dir.filePath("zero.qxa")).isEmpty());
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.qxa")).constData(), 0600), 0);
    EXPECT_TRUE(qxhost::fileDigest(dir.filePath("pipe.qxa")).isEmpty());
    EXPECT_TRUE(qxhost::fileDigest(dir.filePath("missing")).isEmpty());
}

// The loom's scenario brings the exchange files of the electrical design beside the documents and
// plays on the sample project on its own: the import that renames XS12 after forming and unfolding,
// the update that follows it, 540 after a drag of the leg with a measured sleeve, Change of a formed
// connection.
TEST_F(RunnerTest, TheLoomScenarioBringsItsExchangeFilesAndPlaysOnItsOwn)
{
    const SessionRun run = runSession(options(samples("loom-scenario.json")));
    ASSERT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString() << run.out.toStdString();
    const QString& out = run.out;
    EXPECT_TRUE(out.contains("\nfiles: W9-renamed.xml, W9.xml put beside the documents\n")) << out.toStdString();
    EXPECT_TRUE(stepReport(out, 7).contains("tube added to W9: Трубка ТУТ 10/5")) << out.toStdString();
    const QString renamed = stepReport(out, 12);
    EXPECT_TRUE(renamed.contains("Элементов переименовано: 1")) << renamed.toStdString();
    EXPECT_TRUE(renamed.contains("Лента ЛЭС, count 1")) << renamed.toStdString();
    EXPECT_TRUE(stepReport(out, 14).contains("XS12 renamed XS13")) << out.toStdString();
    EXPECT_TRUE(stepReport(out, 16).contains("curve changed in W9: Отвод 1")) << out.toStdString();
    EXPECT_TRUE(stepReport(out, 17).contains("ТрубкаТУТ10/5ТУ2247-465-00203536-96: quantity 0.180")) << out.toStdString();
    const QString changed = stepReport(out, 20);
    EXPECT_TRUE(changed.contains("connection 2: wire changed to ПВ-3 0,5")) << changed.toStdString();
    EXPECT_TRUE(changed.contains("route contour removed from W9")) << changed.toStdString();
    EXPECT_FALSE(QFile::exists(samples("project/W9.xml")));
}

TEST(SampleRunRunner, TheSampleProjectItselfIsNeverWritten)
{
    const SampleScenarioRun& scenario = sampleScenario();
    ASSERT_EQ(scenario.run.status, qxhost::ExitOk) << scenario.run.err.toStdString();
    ASSERT_TRUE(scenario.samplesBefore.contains("project/W1.qxa"));
    EXPECT_TRUE(filesBelow(samples("")) == scenario.samplesBefore) << "a file of the samples folder was changed";
}

// The copies link the copies, in embedded components too; a link to a file outside the project,
// and an "external" that is no child's link, stay as they were; each document is written once,
// compact.
TEST(RunnerProject, TheCopiedDocumentsLinkTheCopies)
{
    QTemporaryDir source, out;
    const auto child = [](const QString& link) { return QJsonObject{{"external", link}, {"fixed", true}}; };
    const QString b = source.filePath("b.qxp");
    const QJsonObject embedded{{"children", QJsonArray{child(b)}}};
    const QJsonObject document{
        {"qxhost", 1},
        {"kind", "assembly"},
        {"top", QJsonObject{{"properties", QJsonObject{{"external", b}}}}},
        {"objects", QJsonArray{QJsonObject{{"name", QString("\"external\": \"%1\"").arg(b)}, {"external", b}}}},
        {"children", QJsonArray{child(b), child("/elsewhere/c.qxp"), QJsonObject{{"embedded", embedded}}}}};
    QString error;
    ASSERT_TRUE(qxhost::writeJsonFile(source.filePath("a.qxa"), document, &error));
    ASSERT_TRUE(qxhost::writeJsonFile(b, QJsonObject{{"qxhost", 1}, {"kind", "part"}}, &error));
    QStringList copied;
    ASSERT_TRUE(qxhost::copyProject(source.path(), out.path(), &copied, &error)) << error.toStdString();
    EXPECT_EQ(copied, QStringList({"a.qxa", "b.qxp"}));

    const QString copyOfB = QFileInfo(out.filePath("b.qxp")).canonicalFilePath();
    QJsonObject expected = document;
    QJsonObject expectedEmbedded = embedded;
    expectedEmbedded.insert("children", QJsonArray{child(copyOfB)});
    expected.insert("children", QJsonArray{child(copyOfB), child("/elsewhere/c.qxp"), QJsonObject{{"embedded", expectedEmbedded}}});
    // A document that names no path of its own is as if saved where its copy lies.
    expected.insert("path", QFileInfo(out.filePath("a.qxa")).canonicalFilePath());
    QJsonObject copy;
    ASSERT_TRUE(qxhost::readJsonFile(out.filePath("a.qxa"), &copy, &error));
    EXPECT_EQ(copy, expected);
    // Written compact, as the stand-in writes documents, and only links changed: byte for byte Qt's
    // own compact text of the same document.
    EXPECT_EQ(readBytes(out.filePath("a.qxa")), QJsonDocument(expected).toJson(QJsonDocument::Compact));
    EXPECT_EQ(readBytes(out.filePath("b.qxp")),
              QJsonDocument(QJsonObject{{"qxhost", 1}, {"kind", "part"}, {"path", copyOfB}}).toJson(QJsonDocument::Compact));
    // One that names one keeps it, so that its references are read as made there.
    QJsonObject named = document;
    named.insert("path", "/elsewhere/a.qxa");
    ASSERT_TRUE(qxhost::writeJsonFile(source.filePath("a.qxa"), named, &error));
    ASSERT_TRUE(qxhost::copyProject(source.path(), out.path(), &copied, &error)) << error.toStdString();
    ASSERT_TRUE(qxhost::readJsonFile(out.filePath("a.qxa"), &copy, &error));
    EXPECT_EQ(copy.value("path"), "/elsewhere/a.qxa");
    // Members out of their order by name: the path goes last.
    writeBytes(source.filePath("a.qxa"), "{\"kind\": \"part\", \"detail\": true}");
    ASSERT_TRUE(qxhost::copyProject(source.path(), out.path(), &copied, &error)) << error.toStdString();
    EXPECT_EQ(readBytes(out.filePath("a.qxa")),
              "{\"kind\":\"part\",\"detail\":true,\"path\":\"" + QFileInfo(out.filePath("a.qxa")).canonicalFilePath().toUtf8() + "\"}");

    // A document that is not one JSON object is refused by name, as the reader refuses it.
    for (const QByteArray& broken : {QByteArray("{\"children\": [{\"external\": \"b.qxp\"}"), QByteArray("[1]"),
                                     QByteArray("{\"children\": [{\"external\": \"b.qxp}]}"), QByteArray("{} {}")}) {
        writeBytes(source.filePath("a.qxa"), broken);
        EXPECT_FALSE(qxhost::copyProject(source.path(), out.path(), &copied, &error)) << broken.toStdString();
        EXPECT_TRUE(error.contains("a.qxa")) << error.toStdString();
    }
}

TEST(SampleRunRunner, EachStepTellsADocumentsOpensAndSavesOnceWithTheirCount)
{
    const SessionRun& run = sampleScenario().run;
    ASSERT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString();
    const QStringList steps = run.out.split(QRegularExpression("\n(?=step \\d+: )"));
    const QRegularExpression counted("^  (opened|saved) (\\S+) ×\\d+( \\(bytes unchanged\\))?$",
                                     QRegularExpression::MultilineOption);
    for (const QString& step : steps) {
        QStringList seen;
        for (const QRegularExpressionMatch& m : counted.globalMatch(step)) {
            const QString what = m.captured(1) + " " + m.captured(2);
            EXPECT_FALSE(seen.contains(what)) << what.toStdString() << " twice in\n" << step.toStdString();
            seen << what;
        }
    }
    const auto stepWith = [&steps](const QString& line) {
        auto it = std::find_if(steps.begin(), steps.end(), [&line](const QString& s) { return s.contains(line); });
        return it == steps.end() ? QString() : *it;
    };
    // The first add writes the harness connectors' contact lists once, the second add finds the
    // same lists there and writes nothing; the hidden documents visited to read contacts close
    // unmentioned.
    const QString firstAdd = stepWith("connection 1 added: ");
    EXPECT_TRUE(firstAdd.contains("\n  opened W1.qxa ×19\n")) << firstAdd.toStdString();
    EXPECT_TRUE(firstAdd.contains("\n  saved W1.qxa ×1\n")) << firstAdd.toStdString();
    EXPECT_FALSE(firstAdd.contains("closed")) << firstAdd.toStdString();
    EXPECT_FALSE(stepWith("connection 3 added: ").contains("saved W1.qxa")) << run.out.toStdString();
    // The user's own document is told closed; reading it again afterwards is an open like any other.
    EXPECT_TRUE(run.out.contains("step 7: the user closes W1.qxa\n  closed W1.qxa (saved)\n  saved W1.qxa ×1 (bytes unchanged)\n"
                                 "  opened W1.qxa ×1\n"))
        << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("(, )")) << run.out.toStdString();
}

TEST(ConnectionLinesRunner, AConnectionNotThroughHarnessConnectorsSaysSoInWords)
{
    const struct {
        const wchar_t* record;
        const char* line;
    } cases[] = {
        {L"A1*X1:1#W1*XS1:1#A2*X1:1#W1*XS2:1#МГТФ#0#9#МГТФ$1$$1$$$$$$2$$0$1$#$#1##$&$",
         "connection 1 added: A1*X1 – A2*X1 through W1 (XS1, XS2), 1 wire"},
        {L"A1*X1:1#W1*XS1:1#A2*X1:1#W1*#МГТФ#0#9#МГТФ$1$$1$$$$$$2$$0$1$#$#1##$&$",
         "connection 1 added: A1*X1 – A2*X1 through W1 (XS1, no connector), 1 wire"},
        {L"A2#W1*#M1#W1*#МКЭШ 2х0,5#0#10#МКЭШ 2х0,5$1$$2$$$$$$4$$0$1$#$#0##$&$",
         "connection 1 added: A2 – M1 through W1 without harness connectors, cable МКЭШ 2х0,5"},
        {L"A2##M1##МКЭШ 2х0,5#0#10#МКЭШ 2х0,5$1$$2$$$$$$4$$0$1$#$#0##$&$",
         "connection 1 added: A2 – M1 without a harness, cable МКЭШ 2х0,5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qxhost::describeConnectionChanges("a.qxa", std::nullopt, std::vector<std::wstring>{c.record}).value(1), c.line);
}

TEST_F(RunnerTest, RefusalsNameTheirCauseAndExitNonZero)
{
    struct Case {
        const char* what;
        std::function<void(qxhost::SessionOptions&)> change;
        int status;
        const char* message;
    };
    const std::vector<Case> cases{
        {"missing module", [](auto& o) { o.modulePath = "/nowhere/vivev.so"; }, qxhost::ExitModule, "no module at"},
        {"corrupt script", [this](auto& o) { o.scriptPath = write("bad.json", "{\"qxscript\": 1, \"steps\": [ {\"command\": "); },
         qxhost::ExitInput, "is not a JSON object"},
        {"unknown step", [this](auto& o) { o.scriptPath = write("odd.json", R"({"qxscript": 1, "steps": [{"dance": 1}]})"); },
         qxhost::ExitInput, "step 1 is neither"},
        {"corrupt scene", [this](auto& o) { o.openPath.clear(); o.scenePath = write("scene.json", R"({"qxscene": 1, "documents": [{"file": "../x.qxa"}]})"); },
         qxhost::ExitInput, "plain file name"},
        {"scene files not a list", [this](auto& o) { o.openPath.clear(); o.scenePath = write("files.json", R"({"qxscene": 1, "files": {"file": "a.qxa"}, "documents": [{"file": "b.qxa"}]})"); },
         qxhost::ExitInput, "\"files\" is not a list"},
        {"document of the wrong shape", [this](auto& o) { write("shape.qxa", R"({"qxhost": 1, "kind": "assembly", "storages": [{"name": "x"}]})"); o.openPath = dir.filePath("shape.qxa"); o.outDir = dir.filePath("out3"); },
         qxhost::ExitInput, "a storage collection is neither a list nor null"},
        {"corrupt document", [this](auto& o) { write("broken.qxa", "{\"qxhost\": 1, \"kind\": "); o.openPath = dir.filePath("broken.qxa"); o.outDir = dir.filePath("out2"); },
         qxhost::ExitInput, "broken.qxa is not a JSON object"},
        {"foreign output folder", [this](auto& o) { write("keep.txt", "mine"); o.outDir = dir.path(); }, qxhost::ExitUsage, "not empty"},
        {"missing files folder", [this](auto& o) { o.scriptPath = write("nofiles.json", R"({"qxscript": 1, "files": "nowhere", "steps": []})"); },
         qxhost::ExitInput, "the files folder"},
        // The project's own exchange file is never replaced by the script's.
        {"a file the project has", [this](auto& o) { QDir(dir.path()).mkpath("mine"); write("mine/exchange.xml", "<QE_EXPORT/>");
                                                     o.scriptPath = write("clash.json", R"({"qxscript": 1, "files": "mine", "steps": []})");
                                                     o.outDir = dir.filePath("out4"); },
         qxhost::ExitInput, "the script's file exchange.xml is already in the project"},
    };
    for (const Case& c : cases) {
        qxhost::SessionOptions o = options();
        c.change(o);
        const SessionRun run = runSession(o);
        EXPECT_EQ(run.status, c.status) << c.what;
        EXPECT_TRUE(run.err.contains(c.message)) << c.what << ": " << run.err.toStdString();
    }
    EXPECT_TRUE(QFile::exists(dir.filePath("keep.txt")));
}

// Qt reads a leading ':' as a resource path: such a name would be written outside the folder.
TEST_F(RunnerTest, ASceneDocumentNamedWithAColonIsRefused)
{
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir(dir.path()).mkpath("work") && QDir::setCurrent(dir.filePath("work")));
    const QJsonObject scene{{"qxscene", 1}, {"documents", QJsonArray{QJsonObject{{"file", ":x.qxa"}}}}};
    QStringList written;
    QString error;
    const bool ok = qxhost::exportScene(scene, dir.filePath("out"), &written, &error);
    QDir::setCurrent(cwd);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(error.contains("plain file name")) << error.toStdString();
    EXPECT_TRUE(QDir(dir.filePath("work")).isEmpty());
}

TEST_F(RunnerTest, AnEarlierOutputFolderIsReplaced)
{
    const QString script = write("open.json", R"({"qxscript": 1, "steps": []})");
    ASSERT_EQ(runSession(options(script)).status, qxhost::ExitOk);
    write("out/leftover.qxp", "{}");
    ASSERT_EQ(runSession(options(script)).status, qxhost::ExitOk);
    EXPECT_FALSE(QFile::exists(dir.filePath("out/leftover.qxp")));
    EXPECT_TRUE(QFile::exists(dir.filePath("out/cabinet.qxa")));
}

TEST_F(RunnerTest, UserActionsThatDoNotFitFailTheRun)
{
    struct Case {
        const char* what;
        QByteArray script;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"a document that is not open", R"({"qxscript": 1, "steps": [{"close": "W1.qxa"}]})", qxhost::ExitInput, "W1.qxa is not open"},
        {"an object that is not there", R"({"qxscript": 1, "steps": [{"select": [{"part": [0], "object": "pin_9"}]}]})",
         qxhost::ExitInput, "no object \"pin_9\""},
        {"an action the command never asked for",
         R"({"qxscript": 1, "steps": [{"command": 941, "user": [{"pressButton": "enter"}]}]})", qxhost::ExitHostFailures,
         "were not used"},
        {"a user action that is no action", R"({"qxscript": 1, "steps": [{"command": 941, "user": [{"command": 1}]}]})",
         qxhost::ExitInput, "is not one user action"},
        {"a row position that is no path", R"({"qxscript": 1, "steps": [{"qt": "selectRows", "name": "t", "rows": [[0, "X1"]]}]})",
         qxhost::ExitInput, "a row of \"rows\" is not a path of row indexes"},
        // A vertex asked at the count would be made: it is refused as any other past the end.
        {"a vertex past the curve's last", R"({"qxscript": 1, "steps": [{"select": [{"part": [3], "object": "Трасса 1", "vertex": 2}]}]})",
         qxhost::ExitInput, "no vertex 2 of \"Трасса 1\""},
        {"an edge past the curve's last", R"({"qxscript": 1, "steps": [{"select": [{"part": [3], "object": "Эскиз", "edge": 3}]}]})",
         qxhost::ExitInput, "no edge 3 of \"Эскиз\""},
        {"a vertex of no curve", R"({"qxscript": 1, "steps": [{"select": [{"part": [3, 0], "object": "pin_1", "vertex": -1}]}]})",
         qxhost::ExitInput, "no vertex -1 of \"pin_1\""},
        // The host's own steps: a write of no kind the host knows, a stored value that lacks the text.
        {"a refusal of no kind of write", R"({"qxscript": 1, "steps": [{"hostRefuses": "Nothing"}]})", qxhost::ExitInput,
         "(hostRefuses) names no kind of write"},
        {"a stored text that is not there",
         R"({"qxscript": 1, "steps": [{"storedText": {"document": "cabinet.qxa", "storage": "Перечень_элементов", "index": 0}, "from": "#W9#", "to": "#W8#"}]})",
         qxhost::ExitInput, "holds no \"#W9#\""},
    };
    for (const Case& c : cases) {
        const SessionRun run = runSession(options(write("script.json", c.script)));
        EXPECT_EQ(run.status, c.status) << c.what;
        EXPECT_TRUE(run.err.contains(c.message)) << c.what << ": " << run.err.toStdString();
    }
}

TEST_F(RunnerTest, BetweenCommandsTheUserActsOnTheDocuments)
{
    const QString script = write("script.json", R"({"qxscript": 1, "steps": [
        {"command": 800},
        {"open": "W1.qxa"},
        {"select": [{"document": "W1.qxa"}]},
        {"activate": "cabinet.qxa"},
        {"close": "W1.qxa", "options": 0}]})");
    const SessionRun run = runSession(options(script));
    EXPECT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("step 5: the user closes W1.qxa\n  closed W1.qxa (discarded)")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("handlers left on host events: 0")) << run.out.toStdString();
}

TEST_F(RunnerTest, AScriptNamesTheVerticesAndEdgesOfCurves)
{
    const QString script = write("script.json", R"({"qxscript": 1, "steps": [
        {"select": [{"part": [3], "object": "Трасса 3", "vertex": 2}, {"part": [3], "object": "Трасса 3", "vertex": 3},
                    {"part": [3], "object": "Эскиз", "vertex": 3}, {"part": [3], "object": "Эскиз", "edge": 2},
                    {"part": [3], "object": "Трасса 3", "edge": 0}]}]})");
    const SessionRun run = runSession(options(script));
    EXPECT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("step 1: the user selects 5 object(s)")) << run.out.toStdString();
}

TEST_F(RunnerTest, ADocumentWithAComponentThatCannotBeReadIsCorrupt)
{
    const QString pipe = dir.filePath("pipe.qxp");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    struct Case {
        const char* what;
        QString component;
        const char* message;
    };
    const Case cases[] = {
        {"device", "/dev/zero", "/dev/zero is not a regular file"},
        {"FIFO", pipe, "pipe.qxp is not a regular file"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString project = dir.filePath(QString("project%1").arg(++n));
        QDir().mkpath(project);
        QFile doc(project + "/top.qxa");
        ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
        doc.write(R"({"qxhost": 1, "kind": "assembly", "children": [{"external": ")" + c.component.toUtf8() + "\"}]}");
        doc.close();
        qxhost::SessionOptions o = options();
        o.openPath = doc.fileName();
        o.outDir = project + "/out";
        // Neither component is read: the device gives bytes without end, the FIFO none ever.
        const BytesRead read;
        const SessionRun run = runSession(o);
        EXPECT_LT(read.count(), fewBytesRead);
        EXPECT_EQ(run.status, qxhost::ExitInput);
        EXPECT_TRUE(run.err.contains("the document top.qxa is corrupt")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
}

TEST_F(RunnerTest, AScriptThatIsAJsonArrayOrHasAWrongTypedFieldIsNamedSo)
{
    qxhost::SessionOptions o = options(write("array.json", "[{\"command\": 10}]"));
    const SessionRun run = runSession(o);
    EXPECT_EQ(run.status, qxhost::ExitInput);
    EXPECT_TRUE(run.err.contains("array.json is not a JSON object: it holds a JSON array")) << run.err.toStdString();

    const SessionRun typed = runSession(options(write("typed.json", R"({"qxscript": 1, "settings": 5, "steps": []})")));
    EXPECT_EQ(typed.status, qxhost::ExitInput);
    EXPECT_TRUE(typed.err.contains("the field \"settings\" of the script is not a text")) << typed.err.toStdString();
}

TEST_F(RunnerTest, AScriptSetsTheTimeEachStepMayTake)
{
    for (const char* budget : {"\"30\"", "0", "-5", "1e6"}) {
        const SessionRun run = runSession(options(write("budget.json", QStringLiteral(R"({"qxscript": 1, "stepBudget": %1, "steps": []})")
                                                                            .arg(QLatin1String(budget))
                                                                            .toUtf8())));
        EXPECT_EQ(run.status, qxhost::ExitInput) << budget;
        EXPECT_TRUE(run.err.contains("\"stepBudget\" is not a number of seconds")) << budget << ": " << run.err.toStdString();
    }
    // A millisecond is less than the unfolding of W9 takes: the step is taken for a hanging one.
    const QString caption = QStringLiteral("Создать/обновить развертку жгута/кабеля");
    const SessionRun tight = runSession(options(write(
        "tight.json", QStringLiteral(R"({"qxscript": 1, "stepBudget": 0.001, "steps": [{"open": "loom.qxa"},
            {"command": 500, "user": [{"chooseItem": 1, "text": "W9", "on": "%1"}, {"pressControl": 2, "on": "%1"},
                                      {"openFile": "Развертка_W9.qxa"}]}]})")
                          .arg(caption)
                          .toUtf8())));
    EXPECT_EQ(tight.status, qxhost::ExitHostFailures);
    EXPECT_TRUE(tight.err.contains("the script exceeded its time budget")) << tight.err.toStdString();
}

// The host refuses one write, or keeps refusing writes of its kind or of every kind, until the
// script has it take writes again: asked right after each of the host's steps.
TEST_F(RunnerTest, TheHostRefusesOnceOrKeepsRefusingUntilItTakesWritesAgain)
{
    const struct {
        const char* step;
        // Whether the host takes an AddRow, another AddRow, then a SetCell.
        std::array<bool, 3> takes;
    } cases[] = {
        {R"({"hostRefuses": "AddRow"})", {false, true, true}},
        {R"({"hostRefuses": "AddRow", "nth": 2})", {true, false, true}},
        {R"({"hostRefuses": "AddRow", "lasting": "kind"})", {false, false, true}},
        {R"({"hostRefuses": "AddRow", "nth": 2, "lasting": "everything"})", {true, false, false}},
        {R"({"hostRefuses": "SetCell", "lasting": "everything"})", {true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        std::vector<bool> taken;
        qxhost::SessionOptions o = options(write("refuses.json", QByteArray(R"({"qxscript": 1, "steps": [)") + c.step +
                                                                      R"(, {"hostRefuses": null}]})"));
        o.stepHooks.after = [&taken](int step, const QString&, qxhost::World& world) {
            const qxhost::Write asked[] = {qxhost::Write::AddRow, qxhost::Write::AddRow, qxhost::Write::SetCell};
            for (const qxhost::Write w : asked)
                taken.push_back(world.writes().pass(w));
            return step < 2;
        };
        const SessionRun run = runSession(o);
        EXPECT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString();
        EXPECT_EQ(taken, (std::vector<bool>{c.takes[0], c.takes[1], c.takes[2], true, true, true}));
    }
    const SessionRun odd = runSession(options(write("odd.json", R"({"qxscript": 1, "steps": [{"hostRefuses": "AddRow", "lasting": "long"}]})")));
    EXPECT_EQ(odd.status, qxhost::ExitInput);
    EXPECT_TRUE(odd.err.contains("neither \"kind\" nor \"everything\"")) << odd.err.toStdString();
}

// A driver gives the steps one at a time once the script's are played, and queues the user's
// actions where the queued ones ran out; the report tells its steps as the script's.
TEST_F(RunnerTest, ADriverGivesTheStepsOneByOneAndActsWhereTheQueuedOnesRanOut)
{
    const auto driven = [this](bool improvising) {
        qxhost::SessionOptions o = options(write("driven.json", R"({"qxscript": 1, "steps": [{"command": 800}]})"));
        int given = 0;
        std::vector<qxhost::UserAgent::Asked> asked;
        o.nextStep = [&given, &asked, improvising](qxhost::World& world) -> std::optional<QJsonObject> {
            if (improvising)
                world.agent().setOnRunOut([&world, &asked](qxhost::UserAgent::Asked a, const std::wstring&) {
                    asked.push_back(a);
                    world.agent().queue(qxhost::Step::qtReject());
                });
            // The settings dialog, then nothing more.
            return given++ == 0 ? std::optional<QJsonObject>(QJsonObject{{"command", 10}}) : std::nullopt;
        };
        const SessionRun run = runSession(o);
        return std::pair(run, asked);
    };
    const auto [done, asked] = driven(true);
    EXPECT_EQ(done.status, qxhost::ExitOk) << done.err.toStdString();
    EXPECT_TRUE(done.out.contains("step 2: command 10")) << done.out.toStdString();
    EXPECT_EQ(asked, std::vector<qxhost::UserAgent::Asked>{qxhost::UserAgent::Asked::Window});
    // Nobody to act in the dialog: the agent fails as a script that ran out does.
    const auto [stuck, none] = driven(false);
    EXPECT_EQ(stuck.status, qxhost::ExitHostFailures);
    EXPECT_TRUE(stuck.err.contains("the script ran out while")) << stuck.err.toStdString();
    // A step that is none of the script's is refused as one of a script would be.
    qxhost::SessionOptions o = options(write("wrong.json", R"({"qxscript": 1, "steps": []})"));
    o.nextStep = [](qxhost::World&) { return std::optional<QJsonObject>(QJsonObject{{"dance", 1}}); };
    const SessionRun wrong = runSession(o);
    EXPECT_EQ(wrong.status, qxhost::ExitInput);
    EXPECT_TRUE(wrong.err.contains("step 1 is neither")) << wrong.err.toStdString();
}

TEST_F(RunnerTest, ABareModuleNameLoadsTheFileOfTheCurrentFolder)
{
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QStringLiteral(VIVEV_LIB_DIR)));
    qxhost::SessionOptions o = options(write("empty.json", R"({"qxscript": 1, "steps": []})"));
    o.modulePath = "vivev.so";
    const SessionRun run = runSession(o);
    QDir::setCurrent(before);
    EXPECT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("module: " + QFileInfo(QStringLiteral(VIVEV_LIB_DIR "/vivev.so")).absoluteFilePath()))
        << run.out.toStdString();
}

namespace {
using DesignationsRunnerTest = RunnerTest;

// The start of a script: the sample lists only M1; command 300 adds A1 and A2 on the picking panel.
const QByteArray listTheUnits = R"({"qxscript": 1, "steps": [
        {"command": 300},
        {"qt": "trigger", "name": "action_AddToListItems", "on": "Позиционные обозначения, контакты и цепи", "user": [
          {"select": [{"document": "cabinet.qxa", "part": [0]}, {"document": "cabinet.qxa", "part": [1]}]},
          {"typeCell": 0, "row": 1, "column": 2, "text": "A1"}, {"typeCell": 0, "row": 2, "column": 2, "text": "A2"},
          {"pressControl": 2}]},)";
} // namespace

TEST(SampleRunDesignations, TheScenarioRenamesAnElementInTheDesignationsDialogAndBack)
{
    const SessionRun& run = sampleScenario().run;
    EXPECT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString();
    // The list holds the two harnesses added after the component steps as well, and the terminal
    // kit in place of its two terminals.
    EXPECT_TRUE(run.out.contains("M1 renamed M2: 1 connector (X1); element list saved: 8 rows")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("M2 renamed M1: 1 connector (X1); element list saved: 8 rows")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("host windows locked")) << run.out.toStdString();
}

TEST_F(DesignationsRunnerTest, AStepOnTheOpenWindowCarriesAnswersForTheMessagesItRaises)
{
    // The sample lists only M1: A1 and A2 are added on the picking panel first.
    const QString script = write("rename.json", listTheUnits + R"(
        {"qt": "editCell", "name": "treeWidget", "row": "A1", "column": 2, "text": "A2",
         "on": "Позиционные обозначения, контакты и цепи", "user": [{"answer": "ok"}]},
        {"qt": "click", "name": "pushButton_Ok", "on": "Позиционные обозначения, контакты и цепи",
         "user": [{"answer": "ok"}]},
        {"qt": "click", "name": "pushButton_Cancel", "on": "Позиционные обозначения, контакты и цепи"}
    ]})");
    const SessionRun run = runSession(options(script));
    EXPECT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString() << run.out.toStdString();
    // The duplicate was refused by OK; the window stayed open until Cancel, which takes the marking
    // off the blocks added since the dialog opened and their rows out of the stored list. Each
    // refusal is told as the user saw it.
    EXPECT_FALSE(run.out.contains("renamed")) << run.out.toStdString();
    for (int step : {3, 4})
        EXPECT_TRUE(stepReport(run.out, step).contains("\n  message Внимание!: Дублирование БЦО! → OK\n")) << run.out.toStdString();
    EXPECT_EQ(run.out.count("  message "), 2) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("step 5: the user: qt click pushButton_Cancel\n  cabinet.qxa: A1 unmarked; A2 unmarked; "
                                 "element list saved: 5 rows\n  host windows unlocked"))
        << run.out.toStdString();
}

TEST_F(DesignationsRunnerTest, OneOfRowsWithEqualTextsIsSelectedByItsPosition)
{
    // A1, A2 and M1 each show a connector X1 under them once the units are listed and the fan linked.
    const QString script = write("position.json", listTheUnits + R"(
        {"qt": "selectRows", "name": "treeWidget", "column": 2, "texts": ["M1"], "on": "Позиционные обозначения, контакты и цепи"},
        {"qt": "trigger", "name": "action_SpecModelInAssembly", "on": "Позиционные обозначения, контакты и цепи", "user": [
          {"pick": {"document": "cabinet.qxa", "part": [2, 0], "object": "Connect"}}, {"pressButton": "enter"}]},
        {"qt": "click", "name": "pushButton_Ok", "on": "Позиционные обозначения, контакты и цепи"},
        {"command": 300},
        {"qt": "selectRows", "name": "treeWidget", "column": 2, "texts": ["X1"], "on": "Позиционные обозначения, контакты и цепи"},
        {"qt": "trigger", "name": "action_Circuit", "on": "Позиционные обозначения, контакты и цепи", "user": [{"answer": "ok"}]},
        {"qt": "selectRows", "name": "treeWidget", "rows": [[1, 0]], "on": "Позиционные обозначения, контакты и цепи"},
        {"qt": "trigger", "name": "action_Circuit", "on": "Позиционные обозначения, контакты и цепи", "user": [
          {"qt": "reject", "on": "Контакты:A2*X1"}]},
        {"qt": "click", "name": "pushButton_Cancel", "on": "Позиционные обозначения, контакты и цепи"}
    ]})");
    const SessionRun run = runSession(options(script));
    // By text all three rows are selected, and the contacts of one element cannot be opened.
    EXPECT_TRUE(stepReport(run.out, 8).contains("  message Внимание!: ")) << run.out.toStdString();
    // By position the second is, and its contacts open: a wrong row would open another dialog
    // than the one the last user action waits for, and fail the run.
    EXPECT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString() << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("step 9: the user: qt selectRows treeWidget: rows [1.0]\n")) << run.out.toStdString();
    EXPECT_FALSE(stepReport(run.out, 10).contains("message")) << run.out.toStdString();

    // A position past the rows there are does not fit and fails the run.
    const SessionRun past = runSession(options(write("position.json", R"({"qxscript": 1, "steps": [
        {"command": 300},
        {"qt": "selectRows", "name": "treeWidget", "rows": [[0, 5]], "on": "Позиционные обозначения, контакты и цепи"}]})")));
    EXPECT_EQ(past.status, qxhost::ExitHostFailures);
    EXPECT_TRUE(past.err.contains("select the rows at [0.5] of treeWidget")) << past.err.toStdString();
}

TEST(SampleRunComponentPicking, TheScenarioMarksTheUnitsPickedOnThePanelAndLinksTheFan)
{
    const SessionRun& run = sampleScenario().run;
    EXPECT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("A1 marked: 1 connector (X1); A2 marked: 2 connectors (X1, X2); element list saved: 7 rows"))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("M1 linked to fan.qxa and marked: 1 connector (X1)")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("panel closed: Указать компоненты")) << run.out.toStdString();
}

TEST(SampleRunHarnessSubassembly, TheScenarioMarksThePowerCableAndCreatesAnEmptyCable)
{
    const SessionRun& run = sampleScenario().run;
    EXPECT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("cabinet.qxa: harness W2 marked (power_cable.qxa)\n")) << run.out.toStdString();
    // Its row is stored with it: the subassembly stays whether the dialog ends with OK or Cancel.
    EXPECT_TRUE(run.out.contains("cabinet.qxa: harness W3 created: W3.qxa, empty; element list saved: 9 rows\n"))
        << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("W2 unmarked")) << run.out.toStdString();
    // The new cable's file lies beside the assembly in the output folder; the sample is untouched.
    EXPECT_TRUE(QFile::exists(sampleScenario().out("W3.qxa")));
    EXPECT_FALSE(QFile::exists(samples("project/W3.qxa")));
}

namespace {

using ContactChainsRunnerTest = RunnerTest;

TEST(SampleRunContactChains, TheScenarioSavesTheContactsOfABlockAndOfAPickedConnector)
{
    const SessionRun& run = sampleScenario().run;
    EXPECT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("contacts of A2 saved in cabinet.qxa: 4 rows, chains +24В, Корпус")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("contacts of M1*X1 saved in fan.qxa: 2 rows")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("result: ok")) << run.out.toStdString();
}

TEST_F(ContactChainsRunnerTest, AScriptTicksAndUnticksContactsInTheTable)
{
    const QString script = write("ticks.json", R"({"qxscript": 1, "steps": [
        {"command": 400, "user": [
          {"pick": {"document": "cabinet.qxa", "part": [2, 0], "object": "pin_1"}, "on": "Выбрать компонент"},
          {"pressButton": 1, "on": "Выбрать компонент"},
          {"qt": "click", "name": "pushButton_Update", "on": "Контакты:"},
          {"qt": "checkCell", "name": "tableWidget", "row": 0, "column": 0, "checked": false, "on": "Контакты:"},
          {"qt": "checkCell", "name": "tableWidget", "row": 1, "column": 0, "checked": true, "on": "Контакты:"},
          {"qt": "click", "name": "pushButton_Ok", "on": "Контакты:"}]}
    ]})");
    const SessionRun run = runSession(options(script));
    ASSERT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString() << run.out.toStdString();
    // Every file that keeps the picked part's contacts has the states the script gave.
    int files = 0;
    for (const QFileInfo& file : QDir(dir.filePath("out")).entryInfoList({"*.qxa", "*.qxp"}, QDir::Files)) {
        const qxhost::DefinitionPtr def = qxhost::readDocumentFile(file.filePath(), nullptr);
        for (const auto& collection : def ? def->collections : decltype(def->collections)())
            for (const auto& storage : collection ? collection->storages : std::vector<qxhost::StoragePtr>()) {
                if (storage->name != L"Contact" || storage->removed)
                    continue;
                QStringList states;
                for (const std::wstring& row : storage->values)
                    states << QString::fromStdWString(row).section(u'#', 4, 4);
                EXPECT_EQ(states, (QStringList{"0", "2"})) << file.fileName().toStdString();
                ++files;
            }
    }
    EXPECT_GT(files, 0) << run.out.toStdString();

    // A cell without a check box is refused, and the run fails on it.
    const QString refused = write("refused.json", R"({"qxscript": 1, "steps": [
        {"command": 400, "user": [
          {"pick": {"document": "cabinet.qxa", "part": [2, 0], "object": "pin_1"}, "on": "Выбрать компонент"},
          {"pressButton": 1, "on": "Выбрать компонент"},
          {"qt": "click", "name": "pushButton_Update", "on": "Контакты:"},
          {"qt": "checkCell", "name": "tableWidget", "row": 0, "column": 1, "checked": false, "on": "Контакты:"}]}
    ]})");
    EXPECT_NE(runSession(options(refused)).status, qxhost::ExitOk);
}

} // namespace

TEST(SampleRunModelPlacement, TheScenarioPlacesRowModelsAndFormsTheTerminalKitInTheOutputOnly)
{
    const SessionRun& run = sampleScenario().run;
    EXPECT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("cabinet.qxa: K1 placed from relay.qxa: 1 connector (X1); K2 placed from the catalogue: "
                                 "1 connector (X1)\n"))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("cabinet.qxa: terminal-block kit XT1 formed: Terminal_XT1.qxa, pins Pin_1, Pin_2; "
                                 "element list saved: 8 rows\n"))
        << run.out.toStdString();
    EXPECT_TRUE(QFile::exists(sampleScenario().out("Terminal_XT1.qxa")));
    EXPECT_FALSE(QFile::exists(samples("project/Terminal_XT1.qxa")));
    EXPECT_EQ(readBytes(samples("project/relay_rp21.qxa")), sampleScenario().samplesBefore.value("project/relay_rp21.qxa"));
}

namespace {
using ModelPlacementRunnerTest = RunnerTest;
} // namespace

// A catalogue model is a file of the project, never a path.
TEST_F(ModelPlacementRunnerTest, ACatalogueModelOutsideTheProjectIsRefused)
{
    const QString script = write("models.json", R"({"qxscript": 1, "catalogue": {"folder": "catalogue",
        "models": {"BOSimple.X": "../cabinet.qxa"}}, "steps": []})");
    QDir().mkpath(dir.filePath("catalogue"));
    const SessionRun refused = runSession(options(script));
    EXPECT_EQ(refused.status, qxhost::ExitInput);
    EXPECT_TRUE(refused.err.contains("a catalogue model is not a file name of the project")) << refused.err.toStdString();
}
