// One run of the stand-in host program: a module loaded into a fresh application, a project or a
// scene to work on, a script of commands and user actions, the documents saved and a report.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QTextStream>

#include <functional>
#include <optional>
#include <vector>

namespace qxhost {

class World;

// Calls around each top-level step of the script, for a test that arms the host before a step and
// reads the world after it: the step's number (from 1), what it is as the report names it, and the
// world. after runs once the step is reported, also after a step that failed; false ends the
// session there, leaving its documents unsaved.
struct StepHooks {
    std::function<void(int step, const QString& action, World& world)> before;
    std::function<bool(int step, const QString& action, World& world)> after;
};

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
    StepHooks stepHooks;
    // Once the script's steps are played, the steps a driver gives one at a time, each as it sees
    // the world after the step before, in the script's form of a top-level step ("command" or a
    // user action, with its "user" actions); none ends the steps.
    std::function<std::optional<QJsonObject>(World& world)> nextStep;
};

enum ExitStatus : int {
    ExitOk = 0,
    ExitUsage = 1,
    ExitModule = 2,
    ExitInput = 3,
    ExitHostFailures = 4,
};

// Builds a scene into a project folder of its own (no module is loaded).
int exportProject(const QString& scenePath, const QString& outDir, QTextStream& out, QTextStream& err);

// Runs a whole session and writes its report to out; returns an ExitStatus.
int runSession(const SessionOptions& options, QTextStream& out, QTextStream& err);

} // namespace qxhost
