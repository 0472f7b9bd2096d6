// One run of the stand-in host program: a module loaded into a fresh application, a project or a
// scene to work on, a script of commands and user actions, the documents saved and a report.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QTextStream>

#include <vector>

namespace qxhost {

struct SessionOptions {
    QString modulePath;
    // Where the documents are copied or built, worked on and saved; the host's own folders
    // (settings, system files, library folder) lie in its subfolder "host".
    QString outDir;
    // A document to work on (its folder's documents are copied into outDir), or a scene to build.
    QString openPath;
    QString scenePath;
    // The script; commands given on the command line run after its steps.
    QString scriptPath;
    std::vector<unsigned int> commands;
};

enum ExitStatus : int {
    ExitOk = 0,
    ExitUsage = 1,
    ExitModule = 2,
    ExitInput = 3,
    ExitHostFailures = 4,
};

// The script format: {"qxscript": 1, "settings": "folder", "dictionary": "identity" | "mark",
// "steps": [step, ...]}. "settings" names a folder (relative to the script) whose files are put
// into the user's settings folder before the first command. A step is one of
//   {"command": 940}                               the host runs a library command
//   {"open": "W1.qxa", "visible": true}            the user opens a document of the output folder
//   {"activate": "cabinet.qxa"}                    the user switches to an open document
//   {"close": "W1.qxa", "options": 1}              the user closes an open document (1 saves)
// False with a reason when the script is malformed.
struct ScriptStep {
    QString action;
    QJsonObject json;
};
struct Script {
    QString settingsDir;
    QString dictionary;
    std::vector<ScriptStep> steps;
};
bool parseScript(const QJsonObject& json, const QString& baseDir, Script* script, QString* error);

// Builds a scene into a project folder of its own (no module is loaded).
int exportProject(const QString& scenePath, const QString& outDir, QTextStream& out, QTextStream& err);

// Runs a whole session and writes its report to out; returns an ExitStatus.
int runSession(const SessionOptions& options, QTextStream& out, QTextStream& err);

} // namespace qxhost
