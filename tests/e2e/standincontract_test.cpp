// What the unfolding (command 500) reads through the loaded module when the harness was changed in
// the same run and never saved: an edit ended with saving is in the harness file at once, and an
// unfolding closed earlier is read from disk when the command opens it again.
#include "support/samplerun.h"

#include <QDir>
#include <QFile>

namespace {

QString unfoldingPanel() { return QStringLiteral("Создать/обновить развертку жгута/кабеля"); }

QString createUnfolding(const QString& harness, const QString& file)
{
    return QStringLiteral(R"({"command": 500, "user": [{"chooseItem": 1, "text": "%1", "on": "%2"},
        {"pressControl": 2, "on": "%2"}, {"openFile": "%3"}]})")
        .arg(harness, unfoldingPanel(), file);
}

class StandinContract : public ::testing::Test {
protected:
    SessionRun run(const QStringList& steps) { return runLoomSteps(dir, steps); }
    // The report of step n (the loom's opening is step 1).
    static QString step(const QString& report, int n) { return reportOfStep(report, n); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(StandinContract, ADraggedBranchUnfoldsAtItsNewLengthWithoutSaving)
{
    const SessionRun r = run({R"({"moveVertex": {"document": "loom.qxa", "part": [0], "object": "Отвод 1", "vertex": 1},
                                  "to": [380, 0, 0]})",
                              R"({"activate": "loom.qxa"})", createUnfolding("W9", "Развертка_W9.qxa")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString() << r.out.toStdString();
    const QString built = step(r.out, 4);
    EXPECT_TRUE(built.contains(QString::fromUtf8("unfolding Развертка_W9.qxa of W9: 3 branches (Ствол 200, Отвод 1 180, Отвод 2 100 mm)")))
        << built.toStdString();
}

TEST_F(StandinContract, AnUnfoldingSavedAndClosedEarlierIsBuiltAfresh)
{
    const SessionRun r = run({createUnfolding("W9", "Развертка_W9.qxa"), R"({"close": "Развертка_W9.qxa", "options": 1})",
                              R"({"activate": "loom.qxa"})", createUnfolding("W9", "Развертка_W9.qxa")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString() << r.out.toStdString();
    const QString first = step(r.out, 2);
    const QString again = step(r.out, 5);
    const QString unfolding = QString::fromUtf8("unfolding Развертка_W9.qxa of W9: 3 branches (Ствол 200, Отвод 1 150, Отвод 2 100 mm)");
    EXPECT_TRUE(first.contains(unfolding)) << first.toStdString();
    EXPECT_TRUE(again.contains(unfolding)) << again.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(dir.filePath("out")).filePath("Развертка_W9.qxa")));
}

TEST_F(StandinContract, RoutesFormedInTheRunUnfoldWithoutSaving)
{
    // The sample scenario up to its forming of W1 (its panel closed with Esc), then the unfolding
    // of W1 with nothing saved in between.
    const QString script = editedSampleScenario(dir.path(), [](QJsonArray& steps) {
        qsizetype formed = -1;
        for (qsizetype i = 0; i < steps.size() && formed < 0; ++i) {
            const QJsonObject s = steps[i].toObject();
            if (s.value("pressButton").toString() == "esc" && s.value("on").toString() == QString::fromUtf8("Создать модель жгута"))
                formed = i;
        }
        ASSERT_GE(formed, 0);
        while (steps.size() > formed + 1)
            steps.removeLast();
        steps.append(QJsonObject{{"activate", "cabinet.qxa"}});
        steps.append(QJsonDocument::fromJson(createUnfolding("W1", "Развертка_W1.qxa").toUtf8()).object());
    });
    const SessionRun r = runSession(sampleOptions(dir.filePath("out"), script));
    ASSERT_EQ(r.status, 0) << r.err.toStdString() << r.out.toStdString();
    const QString built = r.out.mid(r.out.lastIndexOf("command 500"));
    EXPECT_FALSE(built.contains(QString::fromUtf8("в жгуте нет трасс"))) << built.toStdString();
    // The build works on the routes formed in the run, each walked from its own ends although they
    // lie at connection points that several curves share, and makes the unfolding.
    EXPECT_FALSE(built.contains(QString::fromUtf8("не соединены"))) << built.toStdString();
    EXPECT_TRUE(built.contains(QString::fromUtf8("unfolding Развертка_W1.qxa of W1:"))) << built.toStdString();
}
