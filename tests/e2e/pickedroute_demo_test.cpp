// A route the user picked in the sample keeps its curves when the harness is formed again because
// another connection's wire was changed.
#include "support/samplerun.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Named, so that its helpers meet no other file's in a unity batch.
namespace pickedroute {

const QString harnessPanel = QStringLiteral("Создать модель жгута");
const QString table = QStringLiteral("Таблица соединений");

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
        steps.append(selectRows("treeWidget", 1, "A1*X1:2", table));
        QJsonObject change = qtStep("click", "pushButton_Connect_Change", table);
        change["user"] = QJsonArray{selectRows("tableWidget_newConnect", 0, "W1", table),
                                    qtStep("click", "radioButton_FromTxtFile", table),
                                    qtStep("click", "pushButton_SelectWire", table),
                                    selectRows("tableWidget", 1, "ПВ-3 2,5", "Кабели и провода"),
                                    qtStep("click", "pushButton_Accept", "Кабели и провода"),
                                    qtStep("click", "pushButton_Ok", table),
                                    QJsonObject{{"answer", "ok"}}};
        steps.append(change);
        steps.append(qtStep("click", "pushButton_Ok", table));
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
