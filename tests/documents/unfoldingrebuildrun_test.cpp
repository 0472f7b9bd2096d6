// The rebuild of an unfolding through the loaded module on the sample loom, as the demo plays it:
// the user drags the end of a leg of W9, "Обновить развертку" follows it, command 540 rebuilds the
// specification objects; and the drag steps a script may not hold.
#include "support/samplerun.h"
#include "support/temporaryroot.h"

#include "host/model.h"
#include "qxapi/enums.h"
#include "host/runner/session.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

class UnfoldingRebuildRun : public ::testing::Test {
protected:
    static QString unfold(int button, const QString& answer)
    {
        return QStringLiteral(R"({"command": 500, "user": [
            {"chooseItem": 1, "text": "W9", "on": "Создать/обновить развертку жгута/кабеля"},
            {"pressControl": %1, "on": "Создать/обновить развертку жгута/кабеля"}, {"openFile": %2}]})")
            .arg(button)
            .arg(answer);
    }
    static QString drag(const QString& ref, const QString& to)
    {
        return QStringLiteral(R"({"moveVertex": %1, "to": %2})").arg(ref, to);
    }
    static QString leg() { return QStringLiteral(R"({"document": "loom.qxa", "part": [0], "object": "Отвод 1", "vertex": 1})"); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(UnfoldingRebuildRun, TheUnfoldingFollowsTheDraggedLegAndLeavesNoCopyBehind)
{
    const QString activate = QStringLiteral(R"({"activate": "loom.qxa"})");
    SessionRun r;
    QStringList left;
    {
        // The copies of the specification parts go to temporary folders: here, one of the test's own.
        const TemporaryRoot temp;
        r = runLoomSteps(dir, {unfold(2, "\"Развертка_W9.qxa\""), drag(leg(), "[380, 0, 0]"), activate, unfold(3, "null"),
                               activate, unfold(3, "\"Развертка_W9.qxa\""), activate, unfold(3, "\"Развертка_W9.qxa\""),
                               activate, R"({"command": 540, "user": [{"pressControl": 1}]})"});
        left = temp.entries();
    }
    ASSERT_EQ(r.status, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_TRUE(reportOfStep(r.out, 3).contains(
        "step 3: the user moves vertex 1 of Отвод 1 to (380, 0, 0)\n"
        "  curve changed in W9: Отвод 1, spline of 2 vertices from (200.0, 0.0, 0.0) to (380.0, 0.0, 0.0)\n"))
        << r.out.toStdString();
    // A cancelled dialog updates nothing.
    EXPECT_FALSE(reportOfStep(r.out, 5).contains("unfolding")) << r.out.toStdString();
    // The parts: the wire and the sleeve.
    expectToldOnceInOrder(r.out, {"unfolding Развертка_W9.qxa updated: Отвод 1 150 → 180 mm; SpcObjects: 2 parts; "
                                  "material tubes laid again: 1\n    Развертка_W9.svg written\n",
                                  // Nothing moved since: the parts and tubes are laid again all the same.
                                  "unfolding Развертка_W9.qxa updated: branch lengths unchanged; SpcObjects: 2 parts; "
                                  "material tubes laid again: 1\n",
                                  "specification objects of W9 rebuilt: 2 parts\n  process Создать/обновить объекты СП жгута/кабеля"});
    QFile svg(dir.filePath("out/Развертка_W9.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(svg.readAll().contains("Отвод 1 180<"));
    // The copy was saved into the temporary folder, and is gone.
    EXPECT_TRUE(reportOfStep(r.out, 7).contains("saved 0.qxp ×1")) << r.out.toStdString();
    EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
}

TEST_F(UnfoldingRebuildRun, OnAFullDiskTheUpdateKeepsTheUnfoldingsListAndSaysSo)
{
    const QString activate = QStringLiteral(R"({"activate": "loom.qxa"})");
    // No room while the update runs; room again before the session saves what is open.
    const SessionRun r = runLoomSteps(dir, {unfold(2, "\"Развертка_W9.qxa\""), drag(leg(), "[380, 0, 0]"), activate,
                                            R"({"fileSizeLimit": 0})", unfold(3, "\"Развертка_W9.qxa\""),
                                            R"({"fileSizeLimit": null})"});
    // The host notes the writes that fell short.
    EXPECT_EQ(r.status, qxhost::ExitHostFailures) << r.err.toStdString() << r.out.toStdString();
    const QString update = reportOfStep(r.out, 6);
    EXPECT_TRUE(update.contains(QRegularExpression("message [^\\n]*Объекты спецификации развертки Развертка_W9.qxa не "
                                                   "обновлены: не удалось записать файл «[^\\n]*/material.qxp».")))
        << update.toStdString();
    EXPECT_EQ(update.count("Объекты спецификации развертки"), 1) << update.toStdString();
    EXPECT_TRUE(update.contains("unfolding Развертка_W9.qxa updated: Отвод 1 150 → 180 mm; SpcObjects kept: 2 parts; "
                                "material tubes laid again: 1\n"))
        << update.toStdString();
    EXPECT_FALSE(update.contains("SpcObjects: 0")) << update.toStdString();
    // The unfolding as saved at the end still lists its two parts.
    QString error;
    const qxhost::DefinitionPtr saved = qxhost::readDocumentFile(dir.filePath("out/Развертка_W9.qxa"), &error);
    ASSERT_TRUE(saved) << error.toStdString();
    int groups = 0;
    for (const qxhost::ObjectData& o : saved->objects)
        if (o.kind == qxapi::qx3d_MacroObject && o.name == L"SpcObjects") {
            ++groups;
            EXPECT_EQ(o.extra.value("members").toArray().size(), 2);
        }
    EXPECT_EQ(groups, 1);
}

TEST_F(UnfoldingRebuildRun, ALegDraggedOffTheJunctionIsRefusedByNameAndTheUnfoldingStaysAsBuilt)
{
    const QString activate = QStringLiteral(R"({"activate": "loom.qxa"})");
    const QString junctionEnd = QStringLiteral(R"({"document": "loom.qxa", "part": [0], "object": "Отвод 2", "vertex": 0})");
    // The unfolding as the build leaves it, saved again at the end of the run.
    QTemporaryDir built;
    const SessionRun b = runLoomSteps(built, {unfold(2, "\"Развертка_W9.qxa\"")});
    ASSERT_EQ(b.status, 0) << b.err.toStdString() << b.out.toStdString();
    // The update is refused before the file is asked for.
    const QString update = QStringLiteral(R"({"command": 500, "user": [
        {"chooseItem": 1, "text": "W9", "on": "Создать/обновить развертку жгута/кабеля"},
        {"pressControl": 3, "on": "Создать/обновить развертку жгута/кабеля"}]})");
    const SessionRun r = runLoomSteps(dir, {unfold(2, "\"Развертка_W9.qxa\""), drag(junctionEnd, "[200, 20, 0]"), activate, update});
    ASSERT_EQ(r.status, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_TRUE(reportOfStep(r.out, 5).contains("Развертку обновить нельзя: сегменты трассы Трасса_XS10:2_XS12:1 не "
                                                "соединены конец с концом"))
        << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("unfolding Развертка_W9.qxa updated")) << r.out.toStdString();
    // The files name their own folders.
    QFile before(built.filePath("out/Развертка_W9.qxa")), after(dir.filePath("out/Развертка_W9.qxa"));
    ASSERT_TRUE(before.open(QIODevice::ReadOnly) && after.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(after.readAll()).replace(dir.path(), "<dir>"),
              QString::fromUtf8(before.readAll()).replace(built.path(), "<dir>"));
}

TEST_F(UnfoldingRebuildRun, ADragThatNamesNoVertexOrNoPointFailsTheRun)
{
    struct Case {
        QString step;
        int status;
        const char* message;
    };
    const QString noVertex = QStringLiteral(R"({"document": "loom.qxa", "part": [0], "object": "Отвод 1"})");
    const std::vector<Case> cases{
        {R"({"moveVertex": {"part": [0], "object": "Отвод 1", "vertex": 1}})", 3, "(moveVertex) lacks \"to\""},
        {drag(leg(), "[380, 0]"), 3, "\"to\" is not a point of three numbers"},
        {drag(leg(), "[380, \"0\", 0]"), 3, "\"to\" is not a point of three numbers"},
        {drag(noVertex, "[380, 0, 0]"), 3, "moveVertex names no vertex of a curve"},
        // A vertex asked at the count would be made: it is refused as any other past the end.
        {drag(QString(leg()).replace("\"vertex\": 1", "\"vertex\": 2"), "[380, 0, 0]"), 3, "no vertex 2 of \"Отвод 1\""},
        {drag(QString(leg()).replace("Отвод 1", "Нет"), "[380, 0, 0]"), 3, "no object \"Нет\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step.toStdString());
        const SessionRun r = runLoomSteps(dir, {c.step});
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
}
