// Runs of the stand-in host's session on the shipped sample project, as the demo runs it.
#pragma once

#include "host/runner/session.h"

#include <QString>
#include <QTextStream>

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
