// Runs of the stand-in host's session on the shipped sample project, as the demo runs it.
#pragma once

#include "host/panel.h"
#include "support/documentcheck.h"
#include "host/runner/session.h"
#include "host/runner/storedstate.h"
#include "host/world.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWidget>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

struct SessionRun {
    int status = -1;
    QString out;
    QString err;
};

inline SessionRun runSession(const qxhost::SessionOptions& options)
{
    SessionRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.status = qxhost::runSession(options, out, err);
    out.flush();
    err.flush();
    return run;
}

inline QString samples(const QString& name) { return QStringLiteral(VIVEV_SOURCE_DIR "/samples/") + name; }

// What a session stored before its first step and after each step, with each step's writes,
// whether a window of the library (a dialog, a panel) stayed open after it, and what the document
// check read then and found disagreeing.
struct RecordedStep {
    QString action;
    std::array<std::uint64_t, qxhost::writeKinds> writes{};
    bool windowOpen = false;
    qxhost::StoredState after;
    documentcheck::Read documents;
    QStringList disagreements;
};
struct RecordedRun {
    qxhost::StoredState start;
    documentcheck::Read startDocuments;
    std::vector<RecordedStep> steps;
    // The documents as read before step n (counted from 1).
    const documentcheck::Read& documentsBefore(int step) const
    {
        return step <= 1 ? startDocuments : steps[static_cast<std::size_t>(step - 2)].documents;
    }
};

// A dialog or window of the library shown, or a panel the user can act on.
inline bool libraryWindowOpen(qxhost::World& world)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return true;
    const auto& panels = world.registry()->panels;
    return std::any_of(panels.begin(), panels.end(), [](const qxhost::PanelBase* p) { return p->open(); });
}

// Sets the options' step hooks to record the run into run.
inline void recordSteps(qxhost::SessionOptions& options, RecordedRun& run)
{
    auto counts = std::make_shared<std::array<std::uint64_t, qxhost::writeKinds>>();
    const QString outDir = options.outDir;
    options.stepHooks.before = [&run, counts, outDir](int step, const QString&, qxhost::World& world) {
        if (step == 1) {
            run.start = qxhost::storedState(world, outDir);
            run.startDocuments = documentcheck::readDocuments(world);
        }
        for (int k = 0; k < qxhost::writeKinds; ++k)
            (*counts)[static_cast<std::size_t>(k)] = world.writes().count(static_cast<qxhost::Write>(k));
    };
    options.stepHooks.after = [&run, counts, outDir](int, const QString& action, qxhost::World& world) {
        RecordedStep& s = run.steps.emplace_back();
        s.action = action;
        for (int k = 0; k < qxhost::writeKinds; ++k)
            s.writes[static_cast<std::size_t>(k)] = world.writes().count(static_cast<qxhost::Write>(k)) - (*counts)[static_cast<std::size_t>(k)];
        s.windowOpen = libraryWindowOpen(world);
        s.after = qxhost::storedState(world, outDir);
        const documentcheck::Read& before = run.documentsBefore(int(run.steps.size()));
        s.documents = documentcheck::readDocuments(world, &before);
        s.disagreements = documentcheck::checkDocuments(before, s.documents);
        return true;
    };
}

// The module on the sample cabinet with a script (the sample scenario unless given), its output
// documents in outDir.
inline qxhost::SessionOptions sampleOptions(const QString& outDir, const QString& script = samples("scenario.json"))
{
    qxhost::SessionOptions o;
    o.modulePath = QStringLiteral(VIVEV_LIB_DIR "/vivev.so");
    o.outDir = outDir;
    o.openPath = samples("project/cabinet.qxa");
    o.scriptPath = script;
    return o;
}

// The sample scenario as the demo runs it, run once per test program and shared by every test that
// only reads what it reported and saved. The output folder lasts as long as the program; no test
// may change it. Those tests belong to suites named "SampleRun…", which ctest runs together in one
// process (tests/CMakeLists.txt), so the run is shared there too.
inline constexpr char sampleRunSuitePrefix[] = "SampleRun";
struct SampleScenarioRun {
    SessionRun run;
    QString outDir;
    RecordedRun recorded;
    // Every file of the samples folder as it was before the run, by its path below the folder.
    QMap<QString, QByteArray> samplesBefore;
    QString out(const QString& name) const { return outDir + "/" + name; }
};

// The files of a folder and its subfolders, by their paths below it.
inline QMap<QString, QByteArray> filesBelow(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            files.insert(QDir(folder).relativeFilePath(file.fileName()), file.readAll());
    }
    return files;
}

inline const SampleScenarioRun& sampleScenario()
{
    // Elsewhere each test of the program would run the scenario again under ctest.
    if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
        EXPECT_EQ(std::string(test->test_suite_name()).rfind(sampleRunSuitePrefix, 0), 0u)
            << test->test_suite_name() << "." << test->name() << " reads the shared sample run outside a suite named "
            << sampleRunSuitePrefix << "…";
    }
    static QTemporaryDir dir;
    static const SampleScenarioRun shared = [] {
        SampleScenarioRun s;
        s.outDir = dir.filePath("out");
        s.samplesBefore = filesBelow(samples(""));
        qxhost::SessionOptions options = sampleOptions(s.outDir);
        recordSteps(options, s.recorded);
        s.run = runSession(options);
        return s;
    }();
    return shared;
}

// A scenario of the samples (the sample scenario unless named) with its steps changed by edit,
// written into dir as "scenario.json" with the settings, catalogue and files folders of the samples;
// the path of the file.
inline QString editedSampleScenario(const QString& dir, const std::function<void(QJsonArray&)>& edit,
                                    const QString& scenario = QStringLiteral("scenario.json"))
{
    QFile file(samples(scenario));
    file.open(QIODevice::ReadOnly);
    QJsonObject script = QJsonDocument::fromJson(file.readAll()).object();
    script["settings"] = samples("settings");
    if (script.contains("files"))
        script["files"] = samples(script["files"].toString());
    QJsonObject catalogue = script["catalogue"].toObject();
    catalogue["folder"] = samples("catalogue");
    script["catalogue"] = catalogue;
    QJsonArray steps = script["steps"].toArray();
    edit(steps);
    script["steps"] = steps;
    const QString path = dir + "/scenario.json";
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(QJsonDocument(script).toJson());
    return path;
}

// The cancel sample's first steps (10: the units listed, the relays placed, a connection added; 14:
// W1 formed too, its panel left open), then the steps given; written as editedSampleScenario writes.
inline QString cancelSampleThen(const QString& dir, int first, const QJsonArray& then)
{
    return editedSampleScenario(
        dir,
        [&](QJsonArray& steps) {
            while (steps.size() > first)
                steps.removeLast();
            for (const QJsonValue& step : then)
                steps.append(step);
        },
        QStringLiteral("cancel-scenario.json"));
}

// Each line told exactly once in out, and in the order given.
inline void expectToldOnceInOrder(const QString& out, const QStringList& lines)
{
    qsizetype previous = -1;
    for (const QString& line : lines) {
        EXPECT_EQ(out.count(line), 1) << line.toStdString() << "\n" << out.toStdString();
        const qsizetype at = out.indexOf(line);
        EXPECT_LT(previous, at) << line.toStdString() << " is told before the line ahead of it";
        previous = at;
    }
}

// Writes dir/name: a script that opens loom.qxa, then takes the given steps (JSON texts).
inline QString writeLoomScript(const QTemporaryDir& dir, const QStringList& steps, const QString& name = "script.json")
{
    QByteArray script = R"({"qxscript": 1, "steps": [{"open": "loom.qxa"})";
    for (const QString& s : steps)
        script += ", " + s.toUtf8();
    script += "]}";
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(script);
    f.close();
    return f.fileName();
}

// Runs the sample project in dir: opens loom.qxa, then the given steps (JSON texts); the output
// goes to dir/out.
inline SessionRun runLoomSteps(const QTemporaryDir& dir, const QStringList& steps)
{
    return runSession(sampleOptions(dir.filePath("out"), writeLoomScript(dir, steps)));
}

// The report of step n of a session.
inline QString reportOfStep(const QString& report, int n)
{
    const qsizetype from = report.indexOf(QStringLiteral("step %1:").arg(n));
    const qsizetype to = report.indexOf(QStringLiteral("step %1:").arg(n + 1));
    return from < 0 ? QString() : report.mid(from, to < 0 ? -1 : to - from);
}
