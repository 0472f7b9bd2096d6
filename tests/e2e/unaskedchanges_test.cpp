// What a step changes besides what the user asked of it, through the loaded module on the cancel
// sample's cabinet: a change the user keeps is named when a refusal is told, and a change nobody
// asked for does not happen.
#include "host/runner/storedstate.h"
#include "support/samplerun.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

namespace unasked_changes {

const QString designationsDialog = QStringLiteral("Позиционные обозначения, контакты и цепи");
const QString unfoldingPanel = QStringLiteral("Создать/обновить развертку жгута/кабеля");
const QString formingPanel = QStringLiteral("Создать модель жгута");

QJsonObject refusing(const char* kind, const char* lasting = nullptr)
{
    QJsonObject step{{"hostRefuses", kind ? QJsonValue(kind) : QJsonValue()}};
    if (lasting)
        step["lasting"] = lasting;
    return step;
}

// The lines of what a step changed that concern one document.
QStringList changesOf(const RecordedRun& run, int step, const QString& document)
{
    const qxhost::StoredState& before = step <= 1 ? run.start : run.steps[std::size_t(step - 2)].after;
    QStringList lines = qxhost::storedDifferences(before, run.steps[std::size_t(step - 1)].after);
    lines.erase(std::remove_if(lines.begin(), lines.end(), [&](const QString& l) { return !l.startsWith("document " + document + ":"); }),
                lines.end());
    return lines;
}

struct Played {
    SessionRun run;
    RecordedRun recorded;
};

// The cancel sample's first steps, then the steps given, recorded step by step.
void play(const QTemporaryDir& dir, int first, const QJsonArray& then, Played& played)
{
    qxhost::SessionOptions options = sampleOptions(dir.filePath("out"), cancelSampleThen(dir.path(), first, then));
    recordSteps(options, played.recorded);
    played.run = runSession(options);
}

// W1 formed, then a terminal kit made of the control unit A2 and the fan M1, which stand before W1
// in the cabinet: W1 moves up a place among the cabinet's components, and its file, which the kit
// does not touch, is neither rewritten nor reported changed for it; also where the host refuses to
// delete the mate it fixed the kit with, and the message names what the kit kept.
TEST(UnaskedChanges, ATerminalKitLeavesTheHarnessFileOfTheAssemblyAsItWas)
{
    const QJsonObject kit{{"qt", "trigger"}, {"name", "action_CreateTerminalBlockKit"}, {"on", designationsDialog}};
    const struct {
        const char* what;
        QJsonArray steps;
        int step;
        const char* told;
    } cases[] = {
        {"the host taking every write", {kit}, 17, nullptr},
        {"the host refusing the mate's deletion", {refusing("DeleteObjects"), kit, refusing(nullptr)}, 18,
         "Сохранены изменения в документе Terminal_M1.qxa: Клеммник наборный M1."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        Played p;
        QJsonArray steps{QJsonObject{{"command", 300}},
                         QJsonObject{{"qt", "selectRows"}, {"name", "treeWidget"}, {"column", 2}, {"texts", QJsonArray{"A2", "M1"}}, {"on", designationsDialog}}};
        for (const QJsonValue& step : c.steps)
            steps.append(step);
        play(dir, 14, steps, p);
        ASSERT_EQ(p.run.status, qxhost::ExitOk) << p.run.err.toStdString();
        ASSERT_GE(p.recorded.steps.size(), std::size_t(c.step));
        const QString told = reportOfStep(p.run.out, c.step);
        EXPECT_TRUE(told.contains(QStringLiteral("M1 marked: 0 connectors; A2 unmarked"))) << told.toStdString();
        if (c.told) {
            EXPECT_TRUE(told.contains(QString::fromUtf8(c.told))) << told.toStdString();
        }
        EXPECT_EQ(changesOf(p.recorded, c.step, "W1.qxa"), QStringList()) << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("curve changed in W1"))) << told.toStdString();
    }
}

// W1 formed, then "Обновить развертку" with W1's own file chosen as its unfolding: the file is no
// unfolding and is closed again unchanged, and the cabinet's copy of W1 is not marked anew on that
// close, also where the host refuses to save the bill's part files.
TEST(UnaskedChanges, TheHarnessFileChosenAsItsUnfoldingLeavesTheAssemblyAsItWas)
{
    const QJsonObject update{{"command", 500},
                             {"user", QJsonArray{QJsonObject{{"chooseItem", 1}, {"text", "W1"}, {"on", unfoldingPanel}},
                                                 QJsonObject{{"pressControl", 3}, {"on", unfoldingPanel}},
                                                 QJsonObject{{"openFile", "W1.qxa"}}, QJsonObject{{"answer", "ok"}}}}};
    const struct {
        const char* what;
        QJsonArray steps;
        int step;
    } cases[] = {
        {"the host taking every write", {update}, 15},
        {"the host refusing every SaveAs", {refusing("SaveAs", "kind"), update, refusing(nullptr)}, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        Played p;
        play(dir, 14, c.steps, p);
        ASSERT_EQ(p.run.status, qxhost::ExitOk) << p.run.err.toStdString();
        ASSERT_GE(p.recorded.steps.size(), std::size_t(c.step));
        const QString told = reportOfStep(p.run.out, c.step);
        EXPECT_TRUE(told.contains(QStringLiteral("Файл W1.qxa не является разверткой жгута Жгут W1"))) << told.toStdString();
        EXPECT_EQ(changesOf(p.recorded, c.step, "cabinet.qxa"), QStringList()) << told.toStdString();
    }
}

// old_table.qxa's panel with "Строить контакты" checked while the host refuses to open W1 for
// editing: the preview lays no stand-in ends at the pins, and says that W1's file was not written.
TEST(UnaskedChanges, APreviewWhoseHarnessTheHostDoesNotOpenTellsIt)
{
    QTemporaryDir dir;
    Played p;
    play(dir, 10,
         {QJsonObject{{"open", "old_table.qxa"}}, QJsonObject{{"command", 940}}, QJsonObject{{"pressControl", 6}, {"on", formingPanel}},
          refusing("BeginEdit", "everything"), QJsonObject{{"setCheck", 66}, {"checked", true}, {"on", formingPanel}}, refusing(nullptr)},
         p);
    ASSERT_EQ(p.run.status, qxhost::ExitOk) << p.run.err.toStdString();
    ASSERT_EQ(p.recorded.steps.size(), 16u);
    const QString preview = reportOfStep(p.run.out, 15);
    EXPECT_EQ(preview.count(QStringLiteral("Не удалось записать изменения в документ W1.qxa.")), 1) << preview.toStdString();
    EXPECT_TRUE(p.recorded.steps[14].after.sameData(p.recorded.steps[13].after)) << preview.toStdString();
}

} // namespace unasked_changes
