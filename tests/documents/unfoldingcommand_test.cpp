// Command 500 through the loaded module on the sample project: the panel, then an unfolding only
// after "Создать развертку" of the same run.
#include "support/samplerun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
