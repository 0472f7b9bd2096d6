// Runs of the stand-in host's session on the shipped sample project, as the demo runs it.
#pragma once

#include "host/runner/session.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <gtest/gtest.h>

struct SessionRun {
    int status = -1;
    QString out;
    QString err;
};

inline SessionRun runSession(const qxhost::SessionOptions& options)
{
    SessionRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.status = qxhost::runSession(options, out, err);
    out.flush();
    err.flush();
    return run;
}

inline QString samples(const QString& name) { return QStringLiteral(VIVEV_SOURCE_DIR "/samples/") + name; }

// The module on the sample cabinet with a script (the sample scenario unless given), its output
// documents in outDir.
inline qxhost::SessionOptions sampleOptions(const QString& outDir, const QString& script = samples("scenario.json"))
{
    qxhost::SessionOptions o;
    o.modulePath = QStringLiteral(VIVEV_LIB_DIR "/vivev.so");
    o.outDir = outDir;
    o.openPath = samples("project/cabinet.qxa");
    o.scriptPath = script;
    return o;
}

// Each line told exactly once in out, and in the order given.
inline void expectToldOnceInOrder(const QString& out, const QStringList& lines)
{
    qsizetype previous = -1;
    for (const QString& line : lines) {
        EXPECT_EQ(out.count(line), 1) << line.toStdString() << "\n" << out.toStdString();
        const qsizetype at = out.indexOf(line);
        EXPECT_LT(previous, at) << line.toStdString() << " is told before the line ahead of it";
        previous = at;
    }
}
