// Sessions on the sample project as a user leaves it between sessions: with a mate of the user's own
// on a connector before the scenario mates it, and saved by one session and opened by the next.
#include "host/application.h"
#include "host/document.h"
#include "host/model.h"
#include "host/world.h"
#include "support/samplerun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Named, not anonymous: the test batch compiles with the other end-to-end tests in one unit.
namespace samplesessions {

// The sample scenario's steps first to last (counted from 1), as JSON values.
QJsonArray scenarioSteps(const QJsonArray& steps, int first, int last)
{
    QJsonArray out;
    for (int i = first; i <= last; ++i)
        out.append(steps.at(i - 1));
    return out;
}

void append(QJsonArray& to, const QJsonArray& more)
{
    for (const QJsonValue& step : more)
        to.append(step);
}

// The names of the model objects of a document file's top part.
QStringList objectNames(const QString& path)
{
    QStringList names;
    const qxhost::DefinitionPtr def = qxhost::readDocumentFile(path, nullptr);
    for (const qxhost::ObjectData& o : def ? def->objects : std::vector<qxhost::ObjectData>())
        names << QString::fromStdWString(o.name);
    return names;
}

// The user has tied the "Connect" point of A1*X1 to that of XS1 before the scenario: mating A1*X1
// with XS1 ("Позиционировать" of the table of connections) takes that mate, never the point, which
// is the model file's that four connectors share; forming W1 afterwards lays all three routes.
TEST(SampleSessions, AMateOfTheUsersOwnOnAConnectorLeavesTheSharedModelWholeAndFormingLaysEveryRoute)
{
    QTemporaryDir dir;
    const QDir project(dir.filePath("project"));
    ASSERT_TRUE(QDir().mkpath(project.path()));
    const QDir source(samples("project"));
    for (const QString& file : source.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(source.filePath(file), project.filePath(file))) << file.toStdString();
    {
        qxhost::World world;
        qxhost::Ref<qxhost::Document> doc = world.openDocument(project.filePath("cabinet.qxa").toStdWString());
        ASSERT_TRUE(doc);
        const qxapi::IPartPtr top = doc->GetTopPart();
        const auto connect = [&](int block, int connector) {
            return top->GetParts()->GetItem(block)->GetParts()->GetItem(connector)->FindObjectByName(L"Connect", 0, true, false);
        };
        const qxapi::IMateConstraint3DPtr mate = doc->GetMateConstraints()->AddMate(qxapi::mc_Coincidence);
        mate->SetFirstObject(connect(0, 0));
        mate->SetSecondObject(connect(3, 0));
        mate->Update();
        ASSERT_TRUE(doc->Save());
        ASSERT_TRUE(doc->Close(qxapi::qxCloseDiscard));
    }
    // The scenario to step 64, then the table's "Позиционировать" over W1 (steps 75 to 78), then
    // forming W1 (steps 65 to 69) and closing the panel (step 73).
    const QString script = editedSampleScenario(dir.path(), [](QJsonArray& steps) {
        QJsonArray edited = scenarioSteps(steps, 1, 64);
        append(edited, scenarioSteps(steps, 75, 78));
        append(edited, scenarioSteps(steps, 65, 69));
        append(edited, scenarioSteps(steps, 73, 73));
        steps = edited;
    });
    qxhost::SessionOptions options = sampleOptions(dir.filePath("out"), script);
    options.openPath = project.filePath("cabinet.qxa");
    const SessionRun run = runSession(options);
    EXPECT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("result: ok")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("XS1 mated to A1*X1: key, direct opposite")) << run.out.toStdString();
    const QString forming = reportOfStep(run.out, 73);
    EXPECT_EQ(forming.count("route contour added to W1: "), 3) << forming.toStdString();
    EXPECT_FALSE(run.out.contains("Не созданы трассы")) << run.out.toStdString();
    const QStringList model = objectNames(dir.filePath("out/connector_4pin.qxp"));
    for (const char* name : {"Connect", "pin_1", "pin_2", "pin_3", "pin_4"})
        EXPECT_TRUE(model.contains(name)) << name << ": " << model.join(", ").toStdString();
}

// The route the user picked by hand in W1 (its contact splines bound to the pins through the
// assembly), saved by one session and opened by the next in its own output folder, measures what
// it measured, and forming there gives the same wire lengths, while the first folder is still there.
TEST(SampleSessions, APickedRouteSavedByOneSessionReadsTheSameInTheNext)
{
    QTemporaryDir dir;
    const QString first = editedSampleScenario(dir.path(), [](QJsonArray& steps) { steps = scenarioSteps(steps, 1, 73); });
    const SessionRun one = runSession(sampleOptions(dir.filePath("first"), first));
    ASSERT_EQ(one.status, qxhost::ExitOk) << one.err.toStdString();
    const QString picked = "route Трасса_XS1:1_XS2:1 of record 2, A1*X1:1 – A2*X1:1: 359.2 mm";
    ASSERT_TRUE(reportOfStep(one.out, 72).contains(picked)) << one.out.toStdString();

    QFile script(dir.filePath("next.json"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(R"({"qxscript": 1, "settings": ")" + samples("settings").toUtf8() + R"(", "steps": [
        {"command": 940},
        {"chooseItem": 1, "text": "W1", "on": "Создать модель жгута"},
        {"pressControl": 6, "on": "Создать модель жгута"},
        {"pressControl": 64, "on": "Создать модель жгута"},
        {"pressButton": "esc", "on": "Создать модель жгута"}]})");
    script.close();
    qxhost::SessionOptions options = sampleOptions(dir.filePath("next"), script.fileName());
    options.openPath = dir.filePath("first/cabinet.qxa");
    const SessionRun next = runSession(options);
    EXPECT_EQ(next.status, qxhost::ExitOk) << next.err.toStdString();
    EXPECT_TRUE(reportOfStep(next.out, 1).contains(picked)) << next.out.toStdString();
    const QString forming = reportOfStep(next.out, 4);
    EXPECT_TRUE(forming.contains("specification objects of W1 rebuilt: 4 parts")) << next.out.toStdString();
    EXPECT_FALSE(forming.contains("route contour removed")) << forming.toStdString();
}

} // namespace samplesessions
