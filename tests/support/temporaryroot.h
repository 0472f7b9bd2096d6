// Points the process's temporary folder (TMPDIR, which QTemporaryDir and QDir::tempPath follow)
// into a folder of the test's own while it lives, so that a test can see what a job left there.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <QStringList>
#include <QtGlobal>

struct TemporaryRoot {
    TemporaryRoot() : old(qgetenv("TMPDIR")), wasSet(qEnvironmentVariableIsSet("TMPDIR")) { qputenv("TMPDIR", dir.path().toUtf8()); }
    ~TemporaryRoot() { wasSet ? qputenv("TMPDIR", old) : qunsetenv("TMPDIR"); }
    TemporaryRoot(const TemporaryRoot&) = delete;
    TemporaryRoot& operator=(const TemporaryRoot&) = delete;
    bool empty() const { return QDir(dir.path()).isEmpty(); }
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries); }

    QTemporaryDir dir;
    QByteArray old;
    bool wasSet;
};
