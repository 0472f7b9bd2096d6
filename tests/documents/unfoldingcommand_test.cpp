// Command 500 through the loaded module on the sample project: the panel, then an unfolding only
// after "Создать развертку" of the same run.
#include "support/samplerun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

QString commandPanelCaption() { return QStringLiteral("Создать/обновить развертку жгута/кабеля"); }

class UnfoldingCommand : public ::testing::Test {
protected:
    // Runs the steps after opening the loom; each user action list is one command 500.
    SessionRun run(const QStringList& commands) { return runLoomSteps(dir, commands); }
    static QString esc() { return QStringLiteral(R"({"command": 500, "user": [{"pressButton": "esc", "on": "%1"}]})").arg(commandPanelCaption()); }
    static QString create(const QString& answer)
    {
        return QStringLiteral(R"({"command": 500, "user": [{"chooseItem": 1, "text": "W9", "on": "%1"},
            {"pressControl": 2, "on": "%1"}, {"openFile": "%2"}]})")
            .arg(commandPanelCaption(), answer);
    }
    QString out() const { return dir.filePath("out"); }
    // The report of step n (the loom's opening is step 1).
    static QString step(const QString& report, int n) { return reportOfStep(report, n); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(UnfoldingCommand, EscBuildsNothingAndTheButtonBuildsTheUnfolding)
{
    const SessionRun r = run({esc(), create("Развертка_W9.qxa"), "{\"open\": \"stand.qxa\"}", esc()});
    ASSERT_EQ(r.status, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_FALSE(step(r.out, 2).contains("unfolding")) << r.out.toStdString();
    EXPECT_FALSE(step(r.out, 2).contains("opened"));
    const QString built = step(r.out, 3);
    EXPECT_TRUE(built.contains(QString::fromUtf8(
        "unfolding Развертка_W9.qxa of W9: 3 branches (Ствол 200, Отвод 1 150, Отвод 2 100 mm), Отвод 2 turned 270° at the "
        "junction; connectors XS10, XS11, XS12 placed; tables XS10_табл, XS11_табл, XS12_табл; end label \"X9:2 K3\"; "
        "material tube Ø 6/3 on Отвод 1; Развертка_W9.svg written")))
        << built.toStdString();
    EXPECT_TRUE(built.contains("active document: Развертка_W9.qxa"));
    EXPECT_TRUE(QFile::exists(QDir(out()).filePath("Развертка_W9.qxa")));
    QFile svg(QDir(out()).filePath("Развертка_W9.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QString picture = QString::fromUtf8(svg.readAll());
    // The T: the trunk and the first leg along x, the second leg down from the junction.
    EXPECT_TRUE(picture.contains("points=\"0,0 200,0\"")) << picture.toStdString();
    EXPECT_TRUE(picture.contains("points=\"200,0 350,0\""));
    EXPECT_TRUE(picture.contains("points=\"200,0 200,100\""));
    EXPECT_TRUE(picture.contains("1 - K1"));
    // A second run in another document, ended with Esc, builds nothing and asks for no file (an
    // unused answer or a dialog without one would fail the session).
    const QString second = step(r.out, 5);
    EXPECT_FALSE(second.contains("unfolding")) << second.toStdString();
    EXPECT_FALSE(second.contains("opened"));
}

TEST_F(UnfoldingCommand, AnUnwritableTargetGivesTheMessageAndLeavesNothingOpen)
{
    // The name of the host's folder beside the documents: no file can be written there.
    const SessionRun r = run({create("host")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString() << r.out.toStdString();
    const QString built = step(r.out, 2);
    EXPECT_TRUE(built.contains(QRegularExpression("message [^\\n]*Не удалось скопировать файл жгута"))) << built.toStdString();
    EXPECT_FALSE(built.contains("unfolding"));
    EXPECT_FALSE(built.contains("active document:"));
    EXPECT_TRUE(QFileInfo(QDir(out()).filePath("host")).isDir());
    EXPECT_FALSE(QFile::exists(QDir(out()).filePath("Развертка_W9.qxa")));
}

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Moves the junction end of "Отвод 2" 20 mm off the trunk and saves the loom.
QStringList breakSecondLeg()
{
    return {R"({"moveVertex": {"document": "loom.qxa", "part": [0], "object": "Отвод 2", "vertex": 0}, "to": [200, 20, 0]})",
            R"({"close": "loom.qxa"})", R"({"open": "loom.qxa"})"};
}

} // namespace

TEST_F(UnfoldingCommand, ABrokenRouteIsRefusedByNameAndTheEarlierUnfoldingStaysAsItWas)
{
    const SessionRun first = run({create("Развертка_W9.qxa")});
    ASSERT_EQ(first.status, 0) << first.err.toStdString() << first.out.toStdString();
    const QByteArray earlier = fileBytes(QDir(out()).filePath("Развертка_W9.qxa"));
    ASSERT_FALSE(earlier.isEmpty());

    // The sample project with that unfolding beside the loom; in it the leg is moved off the trunk
    // and the unfolding is built again, onto the earlier one and onto a new file.
    QTemporaryDir project;
    for (const QString& name : QDir(samples("project")).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(samples("project/") + name, project.filePath(name)));
    ASSERT_TRUE(QFile::copy(QDir(out()).filePath("Развертка_W9.qxa"), project.filePath("Развертка_W9.qxa")));
    const QString again = dir.filePath("again");
    const auto inProject = [&](const QStringList& steps) {
        qxhost::SessionOptions options = sampleOptions(again, writeLoomScript(dir, steps, "project.json"));
        options.openPath = project.filePath("cabinet.qxa");
        return runSession(options);
    };
    // The unfolding as the host's copy of the project holds it (its references point into the copy).
    ASSERT_EQ(inProject({}).status, 0);
    const QByteArray copied = fileBytes(QDir(again).filePath("Развертка_W9.qxa"));
    ASSERT_FALSE(copied.isEmpty());
    const SessionRun r = inProject(breakSecondLeg() + QStringList{create("Развертка_W9.qxa"), create("Новая.qxa")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString() << r.out.toStdString();
    for (int n : {5, 6}) {
        const QString refused = step(r.out, n);
        EXPECT_TRUE(refused.contains(QRegularExpression(QString::fromUtf8("message [^\\n]*Трасса_XS10:2_XS12:1"))))
            << refused.toStdString();
        EXPECT_FALSE(refused.contains("unfolding ")) << refused.toStdString();
    }
    EXPECT_EQ(fileBytes(QDir(again).filePath("Развертка_W9.qxa")), copied);
    EXPECT_FALSE(QFile::exists(QDir(again).filePath("Новая.qxa")));
    for (const QString& name : QDir(again).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_FALSE(name.contains(".old") || name.startsWith("vivev-")) << name.toStdString();
}

TEST_F(UnfoldingCommand, ResourceNamesAndFilesOfTheAssemblyAreRefusedByName)
{
    const SessionRun r = run({create(":Развертка.qxa"), create("connector_2pin.qxp"), create("W9.qxa"), create("loom.qxa")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString() << r.out.toStdString();
    const QStringList named{":Развертка.qxa", "connector_2pin.qxp", "W9.qxa", "loom.qxa"};
    for (int k = 0; k < named.size(); ++k) {
        const QString refused = step(r.out, k + 2);
        EXPECT_TRUE(refused.contains(QRegularExpression("message [^\\n]*" + QRegularExpression::escape(named[k]))))
            << refused.toStdString();
        EXPECT_FALSE(refused.contains("unfolding ")) << refused.toStdString();
    }
    // The connector's file is still the connector's part, not a copy of the harness.
    const QByteArray connectorNow = fileBytes(QDir(out()).filePath("connector_2pin.qxp"));
    EXPECT_EQ(QJsonDocument::fromJson(connectorNow).object().value("kind").toString(), "part")
        << connectorNow.toStdString();
    EXPECT_TRUE(connectorNow.contains("pin_1"));
    EXPECT_FALSE(connectorNow.contains("Ствол"));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(":Развертка.qxa")));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(":Развертка.svg")));
}

TEST_F(UnfoldingCommand, ClosingTheAssemblyAfterTheCommandLeavesNothingForTheUnload)
{
    // The unload comes after the assembly is gone: the unfolding object may not reach into it then.
    const SessionRun r = run({esc(), R"({"close": "loom.qxa"})"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_FALSE(r.err.contains("closed document")) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("result: ok"));
}

TEST_F(UnfoldingCommand, AnUpdateFromAFileThatCannotBeOpenedNamesIt)
{
    const auto update = [](const QString& answer) {
        return QStringLiteral(R"({"command": 500, "user": [{"chooseItem": 1, "text": "W9", "on": "%1"},
            {"pressControl": 3, "on": "%1"}, {"openFile": "%2"}]})")
            .arg(commandPanelCaption(), answer);
    };
    // A folder and a missing file: no document, and the user is told which.
    const SessionRun r = run({update("host"), update("Развертка_нет.qxa")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_TRUE(step(r.out, 2).contains(QRegularExpression("message [^\\n]*host"))) << step(r.out, 2).toStdString();
    EXPECT_TRUE(step(r.out, 3).contains(QRegularExpression(QString::fromUtf8("message [^\\n]*Развертка_нет.qxa"))));

    // A file that is no document (here the exchange file of the project, as a truncated copy reads):
    // named too. The stand-in notes its failed read as a diagnostic, which fails the run's result.
    const SessionRun broken = run({update("exchange.xml")});
    EXPECT_TRUE(step(broken.out, 2).contains(QRegularExpression("message [^\\n]*exchange.xml"))) << broken.out.toStdString();
    EXPECT_TRUE(broken.err.contains("cannot read")) << broken.err.toStdString();
    EXPECT_EQ(broken.err.count("host:"), 1) << broken.err.toStdString();
}

// The unfolding is made from the table of connections and the bill of the assembly that holds the
// harness: with the unfolding itself active there is no such assembly, and both buttons are refused
// in words, before any file is asked for, and nothing is written.
TEST_F(UnfoldingCommand, WithTheUnfoldingActiveBothButtonsAreRefusedAndNothingIsWritten)
{
    const auto press = [](int button) {
        return QStringLiteral(R"({"command": 500, "user": [{"pressControl": %2, "on": "%1"}]})").arg(commandPanelCaption()).arg(button);
    };
    const SessionRun r = run({create("Развертка_W9.qxa"), press(3), press(2)});
    ASSERT_EQ(r.status, 0) << r.err.toStdString() << r.out.toStdString();
    ASSERT_TRUE(step(r.out, 2).contains("active document: Развертка_W9.qxa")) << r.out.toStdString();
    for (int n : {3, 4}) {
        const QString refused = step(r.out, n);
        EXPECT_TRUE(refused.contains(QRegularExpression(QString::fromUtf8("message [^\\n]*Документ Развертка_W9.qxa не входит жгутом ни в одну открытую сборку"))))
            << refused.toStdString();
        for (const char* written : {"\n  saved", "SpcObjects", "unfolding ", "opened"})
            EXPECT_FALSE(refused.contains(written)) << written << "\n" << refused.toStdString();
    }
    EXPECT_FALSE(QFile::exists(QDir(out()).filePath("Развертка_Развертка_W9.qxa")));

    // The harness's own document is the harness of the open loom: the update is made from the loom.
    QTemporaryDir again;
    const SessionRun own = runLoomSteps(again, {create("Развертка_W9.qxa"), R"({"open": "W9.qxa"})",
                                                QStringLiteral(R"({"command": 500, "user": [{"pressControl": 3, "on": "%1"},
                                                    {"openFile": "Развертка_W9.qxa"}]})")
                                                    .arg(commandPanelCaption())});
    ASSERT_EQ(own.status, 0) << own.err.toStdString() << own.out.toStdString();
    EXPECT_TRUE(step(own.out, 4).contains("unfolding Развертка_W9.qxa updated")) << own.out.toStdString();
}
