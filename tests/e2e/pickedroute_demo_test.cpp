// A route the user picked in the sample keeps its curves when the harness is formed again because
// another connection's wire was changed.
#include "support/refusals.h"
#include "support/samplerun.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Named, so that its helpers meet no other file's in a unity batch.
namespace pickedroute {

const QString harnessPanel = QStringLiteral("Создать модель жгута");
const QString tableTitle = QStringLiteral("Таблица соединений");

QJsonObject qtStep(const QString& action, const QString& name, const QString& on)
{
    return QJsonObject{{"qt", action}, {"name", name}, {"on", on}};
}

QJsonObject selectRows(const QString& view, int column, const QString& text, const QString& on)
{
    QJsonObject step = qtStep("selectRows", view, on);
    step["column"] = column;
    step["texts"] = QJsonArray{text};
    return step;
}

// The sample up to the route picked over "Трасса 1" and "Трасса 3", then the wire of XS1:2 – XS2:2
// changed to ПВ-3 2,5 and the harness formed again.
QString scenarioChangingAnotherWire(const QTemporaryDir& dir)
{
    return editedSampleScenario(dir.path(), [](QJsonArray& steps) {
        qsizetype picked = -1;
        for (qsizetype i = 0; i < steps.size() && picked < 0; ++i)
            if (steps[i].toObject().value("pressControl").toInt() == 8 && steps[i].toObject().value("on").toString() == harnessPanel)
                picked = i;
        ASSERT_GE(picked, 0);
        // The picking and the panel's Esc after it stay.
        while (steps.size() > picked + 2)
            steps.removeLast();
        steps.append(QJsonObject{{"command", 200}});
        steps.append(selectRows("treeWidget", 1, "A1*X1:2", tableTitle));
        QJsonObject change = qtStep("click", "pushButton_Connect_Change", tableTitle);
        change["user"] = QJsonArray{selectRows("tableWidget_newConnect", 0, "W1", tableTitle),
                                    qtStep("click", "radioButton_FromTxtFile", tableTitle),
                                    qtStep("click", "pushButton_SelectWire", tableTitle),
                                    selectRows("tableWidget", 1, "ПВ-3 2,5", "Кабели и провода"),
                                    qtStep("click", "pushButton_Accept", "Кабели и провода"),
                                    qtStep("click", "pushButton_Ok", tableTitle),
                                    QJsonObject{{"answer", "ok"}}};
        steps.append(change);
        steps.append(qtStep("click", "pushButton_Ok", tableTitle));
        steps.append(QJsonObject{{"command", 940}});
        steps.append(QJsonObject{{"chooseItem", 1}, {"text", "W1"}, {"on", harnessPanel}});
        for (int control : {6, 64})
            steps.append(QJsonObject{{"pressControl", control}, {"on", harnessPanel}});
        steps.append(QJsonObject{{"pressButton", "esc"}, {"on", harnessPanel}});
    });
}

TEST(PickedRouteDemo, APickedRouteKeepsItsCurvesWhenAnotherRowsChangeFormsTheHarnessAgain)
{
    QTemporaryDir dir;
    const SessionRun run = runSession(sampleOptions(dir.filePath("out"), scenarioChangingAnotherWire(dir)));
    ASSERT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString() << run.out.toStdString();
    // What "Сформировать жгут" told.
    const QString lastForming = run.out.mid(run.out.lastIndexOf("the user: pressControl"));
    EXPECT_TRUE(lastForming.contains("route Трасса_XS1:2_XS2:2 of record 1, A1*X1:2 \u2013 A2*X1:2: 303.9 mm, Ø 3.5"))
        << run.out.toStdString();
    EXPECT_TRUE(lastForming.contains("route Трасса_XS1:1_XS2:1 of record 2, A1*X1:1 \u2013 A2*X1:1: 359.2 mm"))
        << lastForming.toStdString();
}

} // namespace pickedroute

namespace pickedroute {

// The sample's route picking over "Трасса 1" and "Трасса 3" ("Создать провода", step 72), with every
// contour update refused from the n-th on, for each n up to past the step's last: the stored state
// after the step is the one before it, or the one a step the host takes whole leaves, or the step's
// messages name every document and file left otherwise; one left short of the whole step is told.
// Route 1 is never lost in W1.qxa.
TEST(PickedRouteDemo, RoutePickingWithContourUpdatesRefusedFromEachOnKeepsRouteOneOrTellsTheHarness)
{
    constexpr int picking = 72;
    struct Played {
        qxhost::StoredState before, after;
    };
    // The sample up to the picking, with the point's refusal armed in it (none without a point).
    const auto play = [](RefusalPoint* point) {
        QTemporaryDir dir;
        Played played;
        qxhost::SessionOptions options = sampleOptions(dir.filePath("out"));
        const QString outDir = options.outDir;
        options.stepHooks.before = [&](int step, const QString&, qxhost::World& world) {
            if (step != picking)
                return;
            played.before = qxhost::storedState(world, outDir);
            if (point)
                point->arm(world);
        };
        options.stepHooks.after = [&](int step, const QString&, qxhost::World& world) {
            if (step < picking)
                return true;
            if (point)
                point->disarm(world);
            played.after = qxhost::storedState(world, outDir);
            return false;
        };
        (void)runSession(options);
        return played;
    };
    const Played whole = play(nullptr);
    ASSERT_FALSE(whole.after.entries.isEmpty());
    ASSERT_FALSE(whole.before.sameData(whole.after));
    const QString routeOne = QStringLiteral("Трасса_XS1:1_XS2:1");
    int short_ = 0;
    EveryRefusal(Refusing::KindFrom, qxhost::Write::UpdateContour, [&](RefusalPoint& point) {
        const Played refused = play(&point);
        ASSERT_FALSE(refused.after.entries.isEmpty());
        if (!point.refused()) {
            EXPECT_TRUE(refused.after.sameData(whole.after)) << storedDifferences(whole.after, refused.after).join("\n").toStdString();
            ASSERT_GT(point.n, 3);
            return;
        }
        const QStringList messages = refused.after.messages.mid(refused.before.messages.size());
        const QString text = messages.join('\n');
        // Every document and file left neither as before nor as whole is named.
        for (const QString& key : storedDifferences(refused.before, refused.after)) {
            const QString entry = key.section(':', 0, 0).section(' ', 0, 1);
            if (whole.after.entries.value(entry) == refused.after.entries.value(entry))
                continue;
            const QString name = entry.section(' ', 1);
            EXPECT_TRUE(text.contains(name)) << key.toStdString() << "\n" << text.toStdString();
        }
        // The connection keeps a route in the harness: the earlier one or the new one.
        EXPECT_TRUE(refused.after.entries.value("document W1.qxa").contains(routeOne.toUtf8()));
        // A refusal that leaves anything otherwise than the whole step does is never silent.
        if (!refused.after.sameData(whole.after)) {
            ++short_;
            EXPECT_FALSE(messages.isEmpty());
        }
    });
    EXPECT_GT(short_, 0);
}

} // namespace pickedroute
