// qxhost: the stand-in host as a program. It loads the library module, gives it a document or a
// scene to work on, plays a script of commands and user actions, saves what changed and reports.
#include "host/runner/generate.h"
#include "host/runner/module.h"
#include "host/runner/session.h"
#include "host/world.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>

#include <cstdio>

namespace {

QtMessageHandler qtHandler = nullptr;

// The offscreen platform says, for every window, which window-system calls it ignores; a scripted
// session has no window system, so those lines say nothing.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    qxhost::passQtMessage(qtHandler, type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    // A scripted session needs no screen; the user's locale decides how names sort.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    qtHandler = qInstallMessageHandler(quietHandler);
    QApplication app(argc, argv);
    QApplication::setApplicationName("qxhost");

    QCommandLineParser parser;
    parser.setApplicationDescription("Runs the harness library in the stand-in host.");
    parser.addHelpOption();
    parser.addPositionalArgument("document", "A document file to work on (its folder's documents are copied).",
                                 "[document]");
    const QCommandLineOption moduleOption("module", "The library module.", "file", qxhost::defaultModulePath());
    const QCommandLineOption sceneOption("scene", "Build the documents of a JSON scene instead of opening one.", "file");
    const QCommandLineOption scriptOption("script", "A JSON script of commands and user actions.", "file");
    const QCommandLineOption runOption("run", "Commands to run after the script, e.g. 800,940.", "ids");
    const QCommandLineOption outOption("out", "The output folder.", "folder", "qxhost-out");
    const QCommandLineOption exportOption("export", "Only build the scene's documents into a project folder.", "folder");
    const QCommandLineOption generateOption("generate", "With --export: write a generated project of n connections.", "n");
    parser.addOptions({moduleOption, sceneOption, scriptOption, runOption, outOption, exportOption, generateOption});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    if (parser.isSet(generateOption)) {
        if (!parser.isSet(exportOption)) {
            err << "qxhost: --generate needs --export\n";
            return qxhost::ExitUsage;
        }
        return qxhost::exportGeneratedProject(parser.value(generateOption).toInt(), parser.value(exportOption), out, err);
    }
    if (parser.isSet(exportOption)) {
        if (!parser.isSet(sceneOption)) {
            err << "qxhost: --export needs a scene\n";
            return qxhost::ExitUsage;
        }
        return qxhost::exportProject(parser.value(sceneOption), parser.value(exportOption), out, err);
    }
    qxhost::SessionOptions options;
    options.modulePath = parser.value(moduleOption);
    options.outDir = parser.value(outOption);
    options.scenePath = parser.value(sceneOption);
    options.scriptPath = parser.value(scriptOption);
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1 || (positional.isEmpty() == options.scenePath.isEmpty())) {
        err << "qxhost: give one document or one scene\n" << parser.helpText();
        return qxhost::ExitUsage;
    }
    if (!positional.isEmpty())
        options.openPath = positional.front();
    if (parser.isSet(runOption)) {
        for (const QString& id : parser.value(runOption).split(',', Qt::SkipEmptyParts)) {
            bool ok = false;
            const unsigned int n = id.trimmed().toUInt(&ok);
            if (!ok) {
                err << "qxhost: \"" << id << "\" is not a command number\n";
                return qxhost::ExitUsage;
            }
            options.commands.push_back(n);
        }
    }
    return qxhost::runSession(options, out, err);
}
