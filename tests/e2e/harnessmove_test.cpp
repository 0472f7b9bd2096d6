// "Переместить в жгут" on the sample, as a user reaches it: W1 formed, then one of its connections
// moved to the power cable W2, which the user marked as a harness and which has no connectors.
#include "support/samplerun.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

const QString tableTitle = QStringLiteral("Таблица соединений");

QJsonObject qtStep(const char* kind, const char* name)
{
    return {{"qt", kind}, {"name", name}, {"on", tableTitle}};
}

} // namespace

TEST(HarnessMove, ARowWhoseConnectorsTheTargetLacksStaysAndIsNamed)
{
    QTemporaryDir dir;
    const QString script = editedSampleScenario(dir.path(), [](QJsonArray& steps) {
        // Up to W1 formed and its panel closed.
        while (steps.size() > 73)
            steps.removeLast();
        QJsonObject select = qtStep("selectRows", "treeWidget");
        select["column"] = 1;
        select["texts"] = QJsonArray{"A1*X1:1"};
        QJsonObject target = qtStep("setText", "comboBox_Connect_MoveWisp");
        target["text"] = "W2";
        QJsonObject move = qtStep("click", "pushButton_Connect_MoveWisp");
        move["user"] = QJsonArray{QJsonObject{{"answer", "ok"}, {"on", "Внимание!"}}};
        for (const QJsonObject& step : {QJsonObject{{"command", 200}}, select, target, move, qtStep("click", "pushButton_Ok")})
            steps.append(step);
    });
    qxhost::SessionOptions options = sampleOptions(dir.filePath("out"), script);
    RecordedRun recorded;
    recordSteps(options, recorded);
    const SessionRun run = runSession(options);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    ASSERT_EQ(recorded.steps.size(), 78u);

    // W2 has neither XS1 nor XS2: the row stays in W1, named with both, and its route stays.
    const QString moved = reportOfStep(run.out, 77);
    EXPECT_TRUE(moved.contains("message Внимание!: Соединения не перемещены: в жгуте W2 нет их соединителей: | "
                               "A1*X1:1-A2*X1:1: XS1, XS2 → OK"))
        << moved.toStdString();
    EXPECT_FALSE(moved.contains("Трассы перемещенных соединений удалены")) << moved.toStdString();
    EXPECT_TRUE(recorded.steps[76].after.sameData(recorded.steps[75].after))
        << qxhost::storedDifferences(recorded.steps[75].after, recorded.steps[76].after).join('\n').toStdString();
    for (std::size_t step = 73; step < recorded.steps.size(); ++step)
        EXPECT_TRUE(recorded.steps[step].disagreements.isEmpty())
            << "step " << step + 1 << ": " << recorded.steps[step].disagreements.join('\n').toStdString();
    const QString saved = reportOfStep(run.out, 78);
    EXPECT_FALSE(saved.contains("W2*XS1")) << saved.toStdString();
}
