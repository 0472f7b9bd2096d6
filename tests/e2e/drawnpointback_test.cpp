// A row's route drawn by hand on the cancel sample with the relays placed, through the loaded module
// as a user plays it: a pick on a route curve puts a free point back onto the drawing's start, so the
// drawing's own first piece takes the place of the piece drawn; the points are taken back, more are
// placed, and the host ends the drawing. No call reaches an object the drawing deleted.
#include "support/samplerun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(DrawnPointBackSample, APointTakenBackFromTheDrawingsOwnPieceLeavesNoStaleObject)
{
    const QByteArray drawing = R"([
        {"pick": {"document": "cabinet.qxa", "object": "pin_3", "part": [6, 0]}},
        {"pick": {"document": "cabinet.qxa", "object": "pin_1", "part": [3, 1]}},
        {"pressControl": 3}, {"pick": null}, {"pressControl": 2}, {"pressControl": 3},
        {"pressControl": 1},
        {"pick": {"document": "cabinet.qxa", "object": "Трасса 1", "part": [3]}},
        {"action": "move", "mouse": [320, 200]}, {"action": "move", "mouse": [370, 380]},
        {"pressControl": 1}, {"pick": null}, {"pick": null}, {"hostEnd": true}])";
    QJsonArray user = QJsonDocument::fromJson(drawing).array();
    ASSERT_EQ(user.size(), 14);
    for (QJsonValueRef action : user) {
        QJsonObject on = action.toObject();
        on["on"] = QStringLiteral("Построить траекторию");
        action = on;
    }
    QTemporaryDir dir;
    const QString script = cancelSampleThen(
        dir.path(), 10, {QJsonObject{{"command", 940}}, QJsonObject{{"pressControl", 7}, {"on", "Создать модель жгута"}, {"user", user}}});
    const SessionRun run = runSession(sampleOptions(dir.filePath("out"), script));
    EXPECT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString() << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("step 12: the user: pressControl")) << run.out.toStdString();
}

} // namespace
