// Forming a generated project of 300 connections through the module: the harness it saves (every
// route contour with its segments and bend radius, every tube with its diameter and trajectory, the
// "Common" group) is the one recorded in tests/e2e/data/generated300-formed.txt, with "Искать
// кратчайший маршрут" clear and ticked alike, since every route of the project has one shortest chain.
#include "host/runner/generate.h"
#include "support/samplerun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <map>

namespace {

const QString expectedPath = QStringLiteral(VIVEV_SOURCE_DIR "/tests/e2e/data/generated300-formed.txt");

QString number(double v) { return QString::number(v, 'f', 6); }

// The saved harness as text, one line per object in saved order (id, kind, name): references by the
// referenced object's name (and edge), group members by id, numbers to a millionth, so that a
// difference reads as one.
QString harnessText(const QJsonObject& harness)
{
    const QJsonArray objects = harness.value("objects").toArray();
    std::map<int, QString> names;
    for (const auto& v : objects)
        names[v.toObject().value("id").toInt()] = v.toObject().value("name").toString();
    const auto reference = [&names](const QJsonValue& v) {
        const QJsonObject r = v.toObject();
        const auto it = names.find(r.value("id").toInt());
        QString text = it == names.end() ? QStringLiteral("#%1").arg(r.value("id").toInt()) : it->second;
        if (r.contains("edge"))
            text += QStringLiteral(" edge %1").arg(r.value("edge").toInt());
        return text;
    };
    const auto references = [&reference](const QJsonValue& list) {
        QStringList out;
        for (const auto& v : list.toArray())
            out << reference(v);
        return out.join(", ");
    };
    QStringList lines;
    for (const auto& v : objects) {
        const QJsonObject o = v.toObject();
        const QJsonObject data = o.value("data").toObject();
        QString line =
            QStringLiteral("%1 %2 %3").arg(o.value("id").toInt()).arg(o.value("kind").toInt()).arg(o.value("name").toString());
        if (data.contains("segments"))
            line += QStringLiteral(" | radius %1 cut %2 built %3 | %4")
                        .arg(number(data.value("bendRadius").toDouble()))
                        .arg(data.value("cutMode").toInt())
                        .arg(data.value("built").toBool())
                        .arg(references(data.value("segments")));
        if (data.contains("trajectory"))
            line += QStringLiteral(" | Ø %1 colour %2 bodies %3 | %4")
                        .arg(number(data.value("diameter").toDouble()))
                        .arg(o.value("color").toInteger())
                        .arg(data.value("bodies").toArray().size())
                        .arg(references(data.value("trajectory")));
        if (data.contains("members")) {
            QStringList members;
            for (const auto& m : data.value("members").toArray())
                members << QString::number(m.toObject().value("id").toInt());
            line += QStringLiteral(" | %1").arg(members.join(' '));
        }
        lines << line;
    }
    return lines.join('\n') + '\n';
}

} // namespace

TEST(GeneratedForming, TheHarnessOfThreeHundredConnectionsIsFormedAsRecorded)
{
    QTemporaryDir dir;
    QString written, problems;
    QTextStream out(&written), err(&problems);
    ASSERT_EQ(qxhost::exportGeneratedProject(300, dir.filePath("project"), out, err), qxhost::ExitOk) << problems.toStdString();

    QFile expected(expectedPath);
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly)) << expectedPath.toStdString();
    const QString recorded = QString::fromUtf8(expected.readAll());

    for (const QString& script : {QStringLiteral("forming"), QStringLiteral("shortest")}) {
        SCOPED_TRACE(script.toStdString());
        qxhost::SessionOptions options = sampleOptions(dir.filePath("out-" + script), dir.filePath("project/" + script + ".json"));
        options.openPath = dir.filePath("project/cabinet.qxa");
        const SessionRun run = runSession(options);
        ASSERT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString();

        QFile saved(dir.filePath("out-" + script + "/W1.qxa"));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QString actual = harnessText(QJsonDocument::fromJson(saved.readAll()).object());
        EXPECT_TRUE(actual.contains(QStringLiteral("Common"))) << "no shared stretch was tubed";
        if (actual != recorded) {
            // The harness as formed now, to compare with the recorded one.
            QFile now(QDir::temp().filePath("generated300-" + script + ".txt"));
            if (now.open(QIODevice::WriteOnly))
                now.write(actual.toUtf8());
            ADD_FAILURE() << "the formed harness differs from " << expectedPath.toStdString() << "; as formed now: "
                          << now.fileName().toStdString();
        }
    }
}

// The scripts for the session alone and for selecting every row in the table of connections run to
// their end on the generated project.
TEST(GeneratedForming, TheActivateAndSelectionScriptsRunToTheirEnd)
{
    QTemporaryDir dir;
    QString written, problems;
    QTextStream out(&written), err(&problems);
    ASSERT_EQ(qxhost::exportGeneratedProject(50, dir.filePath("project"), out, err), qxhost::ExitOk) << problems.toStdString();
    for (const QString& script : {QStringLiteral("activate"), QStringLiteral("selection")}) {
        SCOPED_TRACE(script.toStdString());
        qxhost::SessionOptions options = sampleOptions(dir.filePath("out-" + script), dir.filePath("project/" + script + ".json"));
        options.openPath = dir.filePath("project/cabinet.qxa");
        const SessionRun run = runSession(options);
        EXPECT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString() << run.out.toStdString();
    }
}
