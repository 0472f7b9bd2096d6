// Command 500 onto an existing unfolding, the host program killed at several moments of the build:
// the target is always the earlier unfolding byte for byte or the complete new one, never a copy of
// the harness or nothing.
#include "support/filebytes.h"
#include "support/samplerun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <iostream>
#include <optional>
#include <vector>

namespace {

QString createUnfolding()
{
    return QStringLiteral(R"({"command": 500, "user": [{"chooseItem": 1, "text": "W9", "on": "%1"},
        {"pressControl": 2, "on": "%1"}, {"openFile": "Развертка_W9.qxa"}]})")
        .arg(QStringLiteral("Создать/обновить развертку жгута/кабеля"));
}

class UnfoldingKill : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The earlier unfolding, of the harness with a longer first leg, so that it differs from the
        // new one.
        const SessionRun first = runLoomSteps(
            dir, {R"({"moveVertex": {"document": "loom.qxa", "part": [0], "object": "Отвод 1", "vertex": 1}, "to": [380, 0, 0]})",
                  R"({"activate": "loom.qxa"})", createUnfolding()});
        ASSERT_EQ(first.status, 0) << first.err.toStdString() << first.out.toStdString();
        for (const QString& name : QDir(samples("project")).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(samples("project/") + name, project.filePath(name)));
        ASSERT_TRUE(QFile::copy(dir.filePath("out/Развертка_W9.qxa"), project.filePath("Развертка_W9.qxa")));
        script = writeLoomScript(dir, {createUnfolding()}, "build.json");
        // The earlier unfolding as the host's copy of the project holds it.
        qxhost::SessionOptions options = sampleOptions(out(), writeLoomScript(dir, {}, "open.json"));
        options.openPath = project.filePath("cabinet.qxa");
        ASSERT_EQ(runSession(options).status, 0);
        earlier = readBytes(target());
        ASSERT_FALSE(earlier.isEmpty());
    }
    QString out() const { return dir.filePath("again"); }
    QString target() const { return out() + "/Развертка_W9.qxa"; }
    // The new unfolding while it stands beside the target, under a temporary's name of it; empty
    // when none does.
    QString fresh() const
    {
        const QStringList made = QDir(out()).entryList({"Развертка_W9.qxa.~*"}, QDir::Files | QDir::Hidden);
        return made.isEmpty() ? QString() : out() + "/" + made.first();
    }

    // Starts the host program on the project; waits until the new unfolding stands beside the
    // target, then killAfter more milliseconds (none: lets it end). How long the new file stood
    // beside the target, in milliseconds; -1 when it never did.
    qint64 run(std::optional<int> killAfter)
    {
        // A machine kept busy may hold the poll past the whole build: such a run shows no moment,
        // so the earlier unfolding is put back and the run played again.
        for (int attempt = 0; attempt < 5; ++attempt) {
            missed = false;
            const qint64 stood = runOnce(killAfter);
            if (!missed)
                return stood;
            writeBytes(target(), earlier);
            if (readBytes(target()) != earlier)
                break;
        }
        return -1;
    }
    qint64 runOnce(std::optional<int> killAfter)
    {
        // What a kill before left beside the target is no sign of this run.
        for (QString made = fresh(); !made.isEmpty(); made = fresh())
            QFile::remove(made);
        QProcess host;
        host.setStandardOutputFile(dir.filePath("report.txt"));
        host.setStandardErrorFile(dir.filePath("errors.txt"));
        host.start(QStringLiteral(QXHOST_PROGRAM), {"--module", QStringLiteral(VIVEV_LIB_DIR "/vivev.so"), "--script", script,
                                                   "--out", out(), project.filePath("cabinet.qxa")});
        EXPECT_TRUE(host.waitForStarted()) << host.errorString().toStdString();
        QElapsedTimer timer;
        timer.start();
        // Polled: the program tells nothing while it works.
        while (fresh().isEmpty() && !host.waitForFinished(1) && timer.elapsed() < 120000) {
        }
        if (fresh().isEmpty()) {
            const bool finished = host.state() == QProcess::NotRunning && host.exitStatus() == QProcess::NormalExit &&
                                  host.exitCode() == 0;
            host.kill();
            host.waitForFinished();
            if (finished && !earlier.isEmpty()) {
                missed = true;
                return -1;
            }
            ADD_FAILURE() << readBytes(dir.filePath("report.txt")).toStdString() << readBytes(dir.filePath("errors.txt")).toStdString();
            return -1;
        }
        QElapsedTimer beside;
        beside.start();
        if (killAfter) {
            QThread::usleep(static_cast<unsigned long>(*killAfter) * 1000);
            host.kill();
        } else {
            while (!fresh().isEmpty() && !host.waitForFinished(1)) {
            }
        }
        const qint64 stood = beside.elapsed();
        EXPECT_TRUE(host.waitForFinished(120000));
        return stood;
    }

    QTemporaryDir dir;
    QTemporaryDir project;
    QString script;
    QByteArray earlier;
    bool missed = false;
};

} // namespace

TEST_F(UnfoldingKill, AKillAtAnyMomentLeavesTheEarlierUnfoldingOrTheCompleteNewOne)
{
    const qint64 building = run(std::nullopt);
    ASSERT_GE(building, 0) << "the new unfolding was never made beside the target";
    const QByteArray built = readBytes(target());
    ASSERT_NE(built, earlier);
    EXPECT_TRUE(fresh().isEmpty());
    // A few milliseconds in, then spread over the build and past its end.
    std::vector<int> moments{1, 3, 5, 8};
    for (int eighth : {2, 4, 6, 7, 9, 12})
        moments.push_back(int(building * eighth / 8));
    int earlierSeen = 0;
    int builtSeen = 0;
    for (int after : moments) {
        SCOPED_TRACE(after);
        ASSERT_GE(run(after), 0);
        const QByteArray now = readBytes(target());
        EXPECT_TRUE(now == earlier || now == built) << "the target holds " << now.size() << " bytes of something else";
        earlierSeen += now == earlier;
        builtSeen += now == built;
    }
    // Which moments fall before the move depends on the machine; both outcomes are only told.
    std::cout << "kills during the build of " << building << " ms: " << earlierSeen << " left the earlier unfolding, "
              << builtSeen << " the new one\n";
}
