#include "host/runner/session.h"

#include "host/application.h"
#include "host/document.h"
#include "host/files.h"
#include "host/runner/branchturns.h"
#include "host/runner/components.h"
#include "host/runner/connections.h"
#include "host/runner/harnesscurves.h"
#include "host/runner/mates.h"
#include "host/runner/localparts.h"
#include "host/runner/imports.h"
#include "host/runner/module.h"
#include "host/runner/project.h"
#include "host/runner/script.h"
#include "host/runner/storedstate.h"
#include "host/runner/unfolding.h"
#include "host/runner/windows.h"
#include "host/specification.h"
#include "host/world.h"
#include "qxequip/standin.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QMap>
#include <QRegularExpression>
#include <QSettings>

#include <algorithm>
#include <map>
#include <memory>

namespace qxhost {

namespace {

const char* const markerFile = ".qxhost-output";

QString fileNameOf(const std::wstring& path) { return QFileInfo(qs(path)).fileName(); }

} // namespace

namespace {

// What the report compares before and after a step.
struct Snapshot {
    // The host calls made so far, and where the step's own begin in the log the report reads.
    std::uint64_t callCount = 0;
    std::size_t calls = 0;
    int errorClears = 0;
    std::size_t messages = 0;
    std::size_t qtMessages = 0;
    std::size_t switches = 0;
    int handlers = 0;
    // Finishing counts of every document seen, in the order they were first seen.
    std::vector<std::pair<Document*, int>> finishes;
    QString active;
    // The files of the settings folder with a digest of their content.
    QMap<QString, QByteArray> settingsFiles;
    // The components of each open document, by file name.
    QMap<QString, ComponentsSnapshot> components;
    // The connection records of each open document that has a table of connections, by file name.
    QMap<QString, std::optional<std::vector<std::wstring>>> connections;
    // The mates of each open document, by file name.
    QMap<QString, MatesSnapshot> mates;
    // The branches of each open unfolding, by file name.
    QMap<QString, BranchTurnsSnapshot> branchTurns;
    // The local parts of each harness, over the open documents.
    LocalPartsSnapshot localParts;
    // The curves of the harness parts of each open document.
    HarnessCurvesSnapshot harnessCurves;
    // Each open unfolding, by file name.
    QMap<QString, UnfoldingState> unfoldings;
    // The information window's text and the harness-building panel.
    WindowsSnapshot windows;
    // The active document and what an import changes in it.
    QString importFile;
    ImportSnapshot import;
    // The paths of the documents open and shown to the user.
    QStringList visible;
    // The files of the output folder with a digest of their content.
    QMap<QString, QByteArray> outputFiles;
    // The rows each open specification document committed in this session, by file name.
    QMap<QString, QStringList> specificationRows;
};

// The committed rows of a specification, each as its filled cells.
QStringList specificationRowTexts(const SpecData& spec)
{
    QStringList rows;
    for (const SpecDescriptionPtr& d : spec.descriptions)
        for (const SpecRowPtr& row : d->rows) {
            if (!row->committed)
                continue;
            QStringList cells;
            for (std::size_t c = 0; c < d->columns.size() && c < row->cells.size(); ++c)
                if (const std::wstring text = specCellText(row->cells[c]); !text.empty())
                    cells << qs(d->columns[c].name) + ": " + qs(text);
            rows << cells.join("; ");
        }
    return rows;
}

// The rows of a specification file; none when it cannot be read.
QStringList specificationFileRows(const QString& path)
{
    QJsonObject json;
    QString error;
    SpecData spec;
    if (!readJsonObjectFile(path, &json, &error) || !specificationFromJson(json, &spec, &error))
        return {};
    return specificationRowTexts(spec);
}

// The path a recorded open asked for, without its flags ("visible" or "hidden", then "readonly").
QString openedPath(const QString& args)
{
    const QString path = args.endsWith(" readonly") ? args.chopped(9) : args;
    return path.section(' ', 0, -2);
}

class Session {
public:
    Session(const SessionOptions& options, QTextStream& out, QTextStream& err) : options_(options), out_(out), err_(err) {}

    int run()
    {
        Script script;
        if (!options_.scriptPath.isEmpty()) {
            QJsonObject json;
            QString error;
            if (!readJsonFile(options_.scriptPath, &json, &error) ||
                !parseScript(json, QFileInfo(options_.scriptPath).absolutePath(), &script, &error))
                return fail(ExitInput, QStringLiteral("script %1: %2").arg(options_.scriptPath, error));
        }
        for (unsigned int id : options_.commands)
            script.steps.push_back({{"command", QJsonObject{{"command", static_cast<int>(id)}}}, {}});

        QJsonObject scene;
        if (!options_.scenePath.isEmpty()) {
            QString error;
            if (!readJsonFile(options_.scenePath, &scene, &error))
                return fail(ExitInput, QStringLiteral("scene %1: %2").arg(options_.scenePath, error));
        }

        Module module;
        QString error;
        if (!module.open(options_.modulePath, &error))
            return fail(ExitModule, error);
        out_ << "module: " << QFileInfo(module.path()).absoluteFilePath() << "\n";

        if (!prepareOutput(&error))
            return fail(ExitUsage, error);
        // Qt keeps its own settings (the file dialogs' history) per user; the session's stay in its folder.
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, QDir(out_dir()).filePath("host/qt"));

        std::vector<std::string> failures;
        setFailureHandler([&failures](const std::string& m) { failures.push_back(m); });
        int status = ExitOk;
        {
            World world(QDir(out_dir()).filePath("host"), QFileInfo(module.path()).absolutePath());
            world_ = &world;
            // The report reads only these calls of the log.
            world.keepCalls([](const std::string& object, const std::string& method) {
                return object == "Positioner" || method == "SetLibraryFlag" || method == "Close" || method == "Save" ||
                       method == "SaveAs" || method == "SaveFailed" || method == "Open";
            });
            templateRows_ = specificationFileRows(QFileInfo(module.path()).absolutePath() + "/Pattern.qxs");
            if (script.dictionary == "mark")
                world.setDictionaryMode(DictionaryMode::Mark);
            if (script.stepBudget)
                world.agent().budget().maxTime = *script.stepBudget;
            if (!seedSettings(script.settingsDir, &error))
                status = fail(ExitUsage, QStringLiteral("cannot put the settings into the user's folder: %1").arg(error));
            if (status == ExitOk)
                status = openDocuments(scene);
            if (status == ExitOk)
                status = putFiles(script.filesDir);
            if (status == ExitOk && !loadCatalogue(script))
                status = fail(ExitInput, QStringLiteral("the catalogue folder %1 cannot be read").arg(script.catalogueDir));
            if (status == ExitOk && !script.exchangeFile.isEmpty()) {
                ExchangeExport exchange;
                exchange.source = QDir(out_dir()).filePath(script.exchangeFile);
                exchange.fileName = script.exchangeFile;
                exchange.when = script.exchangeWhen;
                exchange.delayMs = script.exchangeDelayMs;
                world.app().addExportingLibrary(exchange);
                out_ << "library САПР «Макс»: command 1 writes " << script.exchangeFile << "\n";
            }
            if (status == ExitOk && !module.load(world, &error))
                status = fail(ExitModule, error);
            if (status == ExitOk) {
                out_ << "loaded: LoadQuorixLibrary\n";
                bool goOn = true;
                int index = 0;
                for (std::size_t i = 0; i < script.steps.size() && status == ExitOk && goOn; ++i)
                    status = play(module, script.steps[i], ++index, &goOn);
                // Then the steps a driver gives one by one, each as it sees the session now.
                while (options_.nextStep && status == ExitOk && goOn) {
                    const std::optional<QJsonObject> next = options_.nextStep(*world_);
                    if (!next)
                        break;
                    ScriptStep step;
                    if (QString why; !parseStep(*next, &step, &why)) {
                        status = fail(ExitInput, QStringLiteral("step %1%2").arg(index + 1).arg(why));
                        break;
                    }
                    status = play(module, step, ++index, &goOn);
                }
                if (goOn)
                    saveTouchedDocuments();
                fileSizeLimit_.reset();
            }
            module.unload();
            out_ << "unloaded: UnloadQuorixLibrary; handlers left on host events: " << world.liveHandlers() << "\n";
            seen_.clear();
            world_ = nullptr;
        }
        setFailureHandler(nullptr);
        for (const std::string& f : failures)
            err_ << "host: " << QString::fromStdString(f) << "\n";
        if (status == ExitOk && !failures.empty())
            status = ExitHostFailures;
        out_ << (status == ExitOk ? "result: ok\n" : "result: failed\n");
        out_.flush();
        return status;
    }

private:
    QString out_dir() const { return QDir(options_.outDir).absolutePath(); }

    int fail(int status, const QString& message)
    {
        err_ << "qxhost: " << message << "\n";
        err_.flush();
        return status;
    }

    // A fresh output folder; an existing one is emptied only when an earlier run made it.
    bool prepareOutput(QString* error)
    {
        QDir dir(out_dir());
        if (dir.exists() && !dir.isEmpty()) {
            if (!dir.exists(markerFile)) {
                *error = QStringLiteral("the output folder %1 is not empty and was not made by qxhost").arg(dir.path());
                return false;
            }
            if (!dir.removeRecursively()) {
                *error = QStringLiteral("cannot empty the output folder %1").arg(dir.path());
                return false;
            }
        }
        if (!QDir().mkpath(dir.path())) {
            *error = QStringLiteral("cannot create the output folder %1").arg(dir.path());
            return false;
        }
        if (QString cause; !writeWholeFile(dir.filePath(markerFile), {}, &cause)) {
            *error = QStringLiteral("cannot write into the output folder %1: %2").arg(dir.path(), cause);
            return false;
        }
        return true;
    }

    QString settingsFolder() const { return QDir(world_->folder(qxapi::qxConfigurations)).filePath("Vuror3U"); }

    bool seedSettings(const QString& from, QString* error)
    {
        if (from.isEmpty())
            return true;
        QDir().mkpath(settingsFolder());
        const QStringList files = QDir(from).entryList(QDir::Files, QDir::Name);
        for (const QString& name : files)
            if (!copyWholeFile(QDir(from).filePath(name), QDir(settingsFolder()).filePath(name), error))
                return false;
        out_ << "settings: " << files.join(", ") << " put into the user's settings folder\n";
        return true;
    }

    // The script's own files beside the documents; one the project already has is not replaced.
    int putFiles(const QString& from)
    {
        if (from.isEmpty())
            return ExitOk;
        const QStringList files = QDir(from).entryList(QDir::Files, QDir::Name);
        for (const QString& name : files) {
            const QString to = QDir(out_dir()).filePath(name);
            if (QFileInfo::exists(to))
                return fail(ExitInput, QStringLiteral("the script's file %1 is already in the project").arg(name));
            if (QString error; !copyWholeFile(QDir(from).filePath(name), to, &error))
                return fail(ExitInput, QStringLiteral("the script's file %1 cannot be put beside the documents: %2").arg(name, error));
        }
        out_ << "files: " << files.join(", ") << " put beside the documents\n";
        return ExitOk;
    }

    // The stand-in reference catalogue of the script: its objects and the user's pick answers.
    bool loadCatalogue(const Script& script)
    {
        if (script.catalogueDir.isEmpty())
            return true;
        qxequip::standin::SetCatalogueAvailable(true);
        if (!qxequip::standin::LoadFolder(ws(script.catalogueDir)))
            return false;
        for (const std::optional<QString>& pick : script.cataloguePicks)
            qxequip::standin::QueuePick(pick ? std::optional<std::wstring>(ws(*pick)) : std::nullopt);
        for (const auto& [id, file] : script.catalogueModels)
            qxequip::standin::SetModel(ws(id), ws(QDir(out_dir()).filePath(file)), qxequip::standin::Insertion::AddAndReturn);
        out_ << "catalogue: " << qxequip::standin::Descriptions().size() << " objects from "
             << QFileInfo(script.catalogueDir).fileName() << ", " << script.cataloguePicks.size() << " pick answers\n";
        return true;
    }

    int openDocuments(const QJsonObject& scene)
    {
        QString error;
        if (!options_.scenePath.isEmpty()) {
            if (!buildScene(*world_, scene, out_dir(), &error))
                return fail(ExitInput, QStringLiteral("scene %1: %2").arg(options_.scenePath, error));
            out_ << "scene: " << QFileInfo(options_.scenePath).fileName() << " built into " << out_dir() << "\n";
        } else if (!options_.openPath.isEmpty()) {
            const QFileInfo doc(options_.openPath);
            QStringList copied;
            if (!doc.isFile())
                return fail(ExitInput, QStringLiteral("no document at %1").arg(options_.openPath));
            if (!copyProject(doc.absolutePath(), out_dir(), &copied, &error))
                return fail(ExitInput, error);
            out_ << "project: " << copied.join(", ") << " copied from " << doc.absolutePath() << "\n";
            const QString path = QDir(out_dir()).filePath(doc.fileName());
            const Ref<Document> opened = world_->app().open(ws(path), true);
            if (!opened)
                return fail(ExitInput, QStringLiteral("the document %1 cannot be read").arg(doc.fileName()));
            if (const QString problem = world_->componentProblem(opened->definition()); !problem.isEmpty())
                return fail(ExitInput, QStringLiteral("the document %1 is corrupt: %2").arg(doc.fileName(), problem));
        } else {
            return fail(ExitUsage, QStringLiteral("nothing to work on: give a document or a scene"));
        }
        out_ << "open: " << openDocumentNames().join(", ") << "\n";
        return ExitOk;
    }

    QStringList openDocumentNames() const
    {
        QStringList names;
        for (const auto& d : world_->app().documents())
            names << fileNameOf(d->path()) + (d->IsVisible() ? "" : " (hidden)");
        return names;
    }

    Snapshot snapshot()
    {
        Snapshot s;
        s.callCount = world_->callCount();
        s.calls = world_->calls().size();
        s.errorClears = world_->app().error().clears;
        s.messages = world_->messages.size();
        s.qtMessages = world_->qtMessages.size();
        s.switches = world_->interfaceSwitchLog.size();
        s.handlers = world_->liveHandlers();
        for (const auto& d : world_->app().documents())
            if (std::none_of(seen_.begin(), seen_.end(), [&d](const Ref<Document>& r) { return r == d; }))
                seen_.push_back(d);
        for (const Ref<Document>& doc : seen_)
            s.finishes.emplace_back(doc.get(), doc->finishes);
        if (Document* a = world_->app().active()) {
            s.active = fileNameOf(a->path());
            s.importFile = s.active;
            s.import = snapshotImport(*a);
        }
        for (const auto& d : world_->app().documents())
            s.components.insert(fileNameOf(d->path()), snapshotComponents(*d));
        for (const auto& d : world_->app().documents())
            s.connections.insert(fileNameOf(d->path()), snapshotConnections(*d));
        for (const auto& d : world_->app().documents()) {
            const LocalPartsSnapshot parts = snapshotLocalParts(*d);
            for (auto it = parts.lines.cbegin(); it != parts.lines.cend(); ++it)
                if (!s.localParts.lines.contains(it.key())) {
                    s.localParts.lines.insert(it.key(), it.value());
                    s.localParts.macroIds.insert(it.key(), parts.macroIds.value(it.key()));
                    s.localParts.partCounts.insert(it.key(), parts.partCounts.value(it.key()));
                }
        }
        for (const auto& d : world_->app().documents())
            snapshotHarnessCurves(*d, fileNameOf(d->path()), s.harnessCurves);
        for (const auto& d : world_->app().documents())
            s.mates.insert(fileNameOf(d->path()), snapshotMates(*d));
        for (const auto& d : world_->app().documents())
            if (!dynamic_cast<SpecificationDocument*>(d.get()) && isUnfoldingDocument(*d)) {
                s.unfoldings.insert(fileNameOf(d->path()), snapshotUnfolding(*d));
                s.branchTurns.insert(fileNameOf(d->path()), snapshotBranchTurns(*d));
            }
        for (const auto& d : world_->app().documents())
            if (d->IsVisible())
                s.visible << QFileInfo(qs(d->path())).absoluteFilePath();
        for (const auto& d : world_->app().documents())
            if (auto* spec = dynamic_cast<SpecificationDocument*>(d.get())) {
                // What the library wrote into it, without the rows its template brings.
                QStringList rows = specificationRowTexts(spec->spec());
                for (const QString& row : templateRows_)
                    rows.removeOne(row);
                s.specificationRows.insert(fileNameOf(d->path()), rows);
            }
        for (const QFileInfo& file : QDir(out_dir()).entryInfoList(QDir::Files))
            s.outputFiles.insert(file.absoluteFilePath(), fileDigest(file.absoluteFilePath()));
        QDirIterator it(settingsFolder(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            s.settingsFiles.insert(QFileInfo(path).fileName(), fileDigest(path));
        }
        s.windows = snapshotWindows(*world_);
        return s;
    }

    int play(Module& module, const ScriptStep& step, int index, bool* goOn)
    {
        const QString action = describeAction(step.action);
        if (options_.stepHooks.before)
            options_.stepHooks.before(index, action, *world_);
        const int status = playStep(module, step, index, action);
        if (options_.stepHooks.after)
            *goOn = options_.stepHooks.after(index, action, *world_);
        return status;
    }

    int playStep(Module& module, const ScriptStep& step, int index, const QString& described)
    {
        UserAgent& agent = world_->agent();
        agent.restartClock();
        QString error;
        out_ << "step " << index << ": " << described << "\n";
        world_->endedPanels.clear();
        const Snapshot before = snapshot();
        importing_ = step.action.name == "qt" && step.action.json.value("name").toString().startsWith("action_Import");
        Step action;
        const bool hostStep = step.action.name == "command" || step.action.name == "fileSizeLimit" ||
                              step.action.name == "hostRefuses" || step.action.name == "storedText";
        if (!hostStep && !makeStep(*world_, out_dir(), step.action, &action, &error))
            return fail(ExitInput, QStringLiteral("step %1: %2").arg(index).arg(error));
        for (std::size_t i = 0; i < step.user.size(); ++i) {
            Step s;
            if (!makeStep(*world_, out_dir(), step.user[i], &s, &error))
                return fail(ExitInput, QStringLiteral("step %1, user action %2: %3").arg(index).arg(i + 1).arg(error));
            agent.queue(std::move(s));
        }
        if (step.action.name == "command") {
            module.run(static_cast<unsigned int>(step.action.json.value("command").toInt()));
        } else if (step.action.name == "fileSizeLimit") {
            const QJsonValue limit = step.action.json.value("fileSizeLimit");
            fileSizeLimit_.reset();
            if (!limit.isNull())
                fileSizeLimit_ = std::make_unique<FileSizeLimit>(static_cast<qint64>(limit.toDouble()));
        } else if (hostStep) {
            if (!playHostStep(*world_, step.action, &error))
                return fail(ExitInput, QStringLiteral("step %1: %2").arg(index).arg(error));
        } else
            agent.play(std::move(action));
        // Between two actions of the user the host's window loop runs: posted events are delivered
        // and windows closed with delete-on-close are destroyed.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!agent.failed() && agent.pending() > 0)
            agent.fail(std::to_string(agent.pending()) + " user action(s) of the step were not used");
        agent.clear();
        report(before, snapshot());
        if (agent.failed()) {
            for (const std::string& f : agent.takeFailures())
                err_ << "qxhost: step " << index << ": " << QString::fromStdString(f) << "\n";
            return ExitHostFailures;
        }
        return ExitOk;
    }

    void report(const Snapshot& before, const Snapshot& after)
    {
        QStringList newSettings;
        QStringList rewrittenSettings;
        for (auto it = after.settingsFiles.cbegin(); it != after.settingsFiles.cend(); ++it) {
            if (!before.settingsFiles.contains(it.key()))
                newSettings << it.key();
            else if (before.settingsFiles.value(it.key()) != it.value())
                rewrittenSettings << it.key();
        }
        if (!newSettings.isEmpty())
            out_ << "  settings folder " << settingsFolder() << " received " << newSettings.join(", ") << "\n";
        if (!rewrittenSettings.isEmpty())
            out_ << "  settings folder: " << rewrittenSettings.join(", ") << " rewritten\n";
        for (const auto& [doc, count] : after.finishes) {
            auto it = std::find_if(before.finishes.begin(), before.finishes.end(), [d = doc](const auto& f) { return f.first == d; });
            const int done = count - (it == before.finishes.end() ? 0 : it->second);
            if (done > 0)
                out_ << "  finished " << fileNameOf(doc->path()) << (done > 1 ? QStringLiteral(" x%1").arg(done) : "") << "\n";
        }
        const auto& calls = world_->calls();
        for (const QString& line : describeCalls(before, after))
            out_ << "  " << line << "\n";
        QStringList componentChanges;
        // Documents open before and after the step; one opened by it shows what it holds already.
        // One line per document, its changes joined.
        for (auto it = after.components.cbegin(); it != after.components.cend(); ++it) {
            const QStringList lines = before.components.contains(it.key())
                                          ? describeComponentChanges(before.components.value(it.key()), it.value(), it.key())
                                          : QStringList();
            if (!lines.isEmpty())
                componentChanges << it.key() + ": " + lines.join("; ");
        }
        QStringList colourLines;
        QFile colours(QDir(settingsFolder()).filePath("vuror3U_colours.loa"));
        if (colours.open(QIODevice::ReadOnly))
            colourLines = QString::fromUtf8(colours.readAll()).split(u'\n');
        for (auto it = after.connections.cbegin(); it != after.connections.cend(); ++it)
            if (before.connections.contains(it.key()))
                componentChanges << describeConnectionChanges(it.key(), before.connections.value(it.key()), it.value(),
                                                              colourLines);
        for (const auto& d : world_->app().documents())
            if (before.mates.contains(fileNameOf(d->path())))
                componentChanges << describeMateChanges(before.mates.value(fileNameOf(d->path())), *d);
        // Component files the step saved and closed: the contacts they now hold.
        std::vector<Document*> open;
        for (const auto& d : world_->app().documents())
            open.push_back(d.get());
        // An unfolding the step opened: what it holds, and its picture beside it.
        for (Document* d : open)
            if (!before.components.contains(fileNameOf(d->path())) && !dynamic_cast<SpecificationDocument*>(d) &&
                isUnfoldingDocument(*d))
                componentChanges << describeUnfolding(*d, open);
        // Branches of an unfolding open before the step that it turned, and the picture drawn again.
        for (Document* d : open)
            if (before.branchTurns.contains(fileNameOf(d->path())))
                componentChanges << describeBranchTurns(*d, before.branchTurns.value(fileNameOf(d->path())), calls, before.calls);
        // One that stays open: what a rebuild changed in it.
        for (Document* d : open)
            if (before.unfoldings.contains(fileNameOf(d->path())) && after.unfoldings.contains(fileNameOf(d->path())))
                componentChanges << describeUnfoldingUpdate(*d, before.unfoldings.value(fileNameOf(d->path())),
                                                            after.unfoldings.value(fileNameOf(d->path())));
        // A file saved several times by one step is told once, as it was left.
        // In the order of each file's last closing save.
        QHash<QString, std::size_t> lastSave;
        for (std::size_t i = before.calls; i < calls.size(); ++i)
            if (calls[i].method == "Close" && qs(calls[i].arguments).section(' ', 0, 0) == "1")
                lastSave.insert(qs(calls[i].arguments).section(' ', 1), i);
        std::vector<std::pair<std::size_t, QString>> byLastSave;
        for (auto it = lastSave.cbegin(); it != lastSave.cend(); ++it)
            byLastSave.emplace_back(it.value(), it.key());
        std::sort(byLastSave.begin(), byLastSave.end());
        QStringList savedFiles;
        for (const auto& [at, file] : byLastSave)
            savedFiles << file;
        for (const QString& file : savedFiles)
            for (const QString& line : describeSavedComponentFile(open, ws(file)))
                componentChanges << line;
        componentChanges << describeLocalPartsChanges(before.localParts, after.localParts);
        componentChanges << describeHarnessCurveChanges(before.harnessCurves, after.harnessCurves);
        for (auto it = after.specificationRows.cbegin(); it != after.specificationRows.cend(); ++it) {
            // A table is told when the step wrote its file or added rows to the open document.
            const QString file = QDir(out_dir()).filePath(it.key());
            const bool written = after.outputFiles.value(file) != before.outputFiles.value(file);
            const QStringList earlier = written ? QStringList() : before.specificationRows.value(it.key());
            if (it.value().size() <= earlier.size())
                continue;
            const QStringList added = it.value().mid(earlier.size());
            componentChanges << QStringLiteral("wire table %1: %2 row%3 added").arg(it.key()).arg(added.size()).arg(added.size() == 1 ? "" : "s");
            for (const QString& row : added)
                componentChanges << "  " + row;
        }
        if (importing_ && before.importFile == after.importFile)
            if (const QString line = describeImport(after.importFile, before.import, after.import); !line.isEmpty())
                componentChanges.prepend(line);
        for (const QString& line : componentChanges)
            out_ << "  " << line << "\n";
        const QStringList windowChanges = describeWindowChanges(before.windows, after.windows);
        for (const QString& line : windowChanges)
            out_ << "  " << line << "\n";
        for (const QString& line : takeEndedPanels(*world_))
            out_ << "  " << line << "\n";
        if (after.errorClears > before.errorClears)
            out_ << "  host error state cleared\n";
        for (std::size_t i = before.messages; i < world_->messages.size(); ++i)
            out_ << "  " << describeMessage(world_->messages[i]) << "\n";
        for (std::size_t i = before.qtMessages; i < world_->qtMessages.size(); ++i)
            out_ << "  " << describeMessage(world_->qtMessages[i]) << "\n";
        for (std::size_t i = before.switches; i < world_->interfaceSwitchLog.size(); ++i)
            out_ << "  host windows " << (world_->interfaceSwitchLog[i] ? "unlocked" : "locked") << "\n";
        if (after.handlers != before.handlers)
            out_ << "  handlers on host events: " << before.handlers << " -> " << after.handlers << "\n";
        if (after.active != before.active)
            out_ << "  active document: " << (after.active.isEmpty() ? QStringLiteral("none") : after.active) << "\n";
        if (after.callCount == before.callCount && after.finishes == before.finishes && after.errorClears == before.errorClears &&
            after.messages == before.messages && after.qtMessages == before.qtMessages && after.switches == before.switches && after.active == before.active &&
            after.handlers == before.handlers && newSettings.isEmpty() && rewrittenSettings.isEmpty() &&
            componentChanges.isEmpty() && windowChanges.isEmpty())
            out_ << "  nothing changed\n";
    }

    // What the step's host calls did, in the order first done: the library flag, panels closed, and
    // per document one line of its opens and one of its saves with their count ("saved W1.qxa ×4
    // (bytes unchanged)"). The closing of a document the user had open is told too; documents the
    // library opened hidden to read or write close again as a matter of course.
    QStringList describeCalls(const Snapshot& before, const Snapshot& after) const
    {
        struct Line {
            QString text;
            QString path;
            int count = 0;
            // A counted line whose count went back to none is left out.
            bool tallied = false;
        };
        std::vector<Line> lines;
        // The counted lines by (text, path): a step that saves thousands of files finds each at once.
        QHash<std::pair<QString, QString>, std::size_t> counted;
        const auto count = [&lines, &counted](const QString& what, const QString& path) {
            const auto it = counted.constFind({what, path});
            if (it != counted.cend()) {
                ++lines[*it].count;
                return;
            }
            counted.insert({what, path}, lines.size());
            lines.push_back({what, path, 1, true});
        };
        QStringList closed;
        const auto& calls = world_->calls();
        for (std::size_t i = before.calls; i < calls.size(); ++i) {
            const CallRecord& c = calls[i];
            const QString args = qs(c.arguments);
            if (c.method == "SetLibraryFlag") {
                lines.push_back({QStringLiteral("library flag set: ") + (args == "1" ? "true" : "false"), {}, 0});
            } else if (c.method == "Close" && c.object == "PropertyManager") {
                lines.push_back({"panel closed: " + args, {}, 0});
            } else if (c.method == "Close") {
                const QString path = QFileInfo(args.section(' ', 1)).absoluteFilePath();
                // The user's document, closed now and not open at the end of the step.
                if (before.visible.contains(path) && !closed.contains(path) &&
                    std::none_of(world_->app().documents().begin(), world_->app().documents().end(),
                                 [&path](const auto& d) { return QFileInfo(qs(d->path())).absoluteFilePath() == path; })) {
                    closed << path;
                    lines.push_back({"closed " + QFileInfo(path).fileName() +
                                         (args.section(' ', 0, 0) == "1" ? " (saved)" : " (discarded)"),
                                     {}, 0});
                }
            } else if (c.method == "Save" || c.method == "SaveAs" || c.method == "SaveFailed") {
                // Files in temporary folders of their own, outside the session's folder, are told
                // by name.
                const QString path = QFileInfo(args).absoluteFilePath();
                const bool temporary = !path.startsWith(out_dir() + "/") && path.startsWith(QDir::tempPath() + "/");
                const QString told = temporary ? QFileInfo(path).fileName() : path;
                // A save that could not write its files counts as no save.
                if (c.method == "SaveFailed") {
                    // A line counted down to none is left out; a later save starts a new one at the end.
                    const auto saved = counted.constFind({QStringLiteral("saved"), told});
                    if (saved != counted.cend() && --lines[*saved].count == 0)
                        counted.erase(saved);
                }
                count(c.method == "SaveFailed" ? QStringLiteral("not saved") : QStringLiteral("saved"), told);
            } else if (c.method == "Open") {
                count(QStringLiteral("opened"), QFileInfo(openedPath(args)).absoluteFilePath());
            }
        }
        QStringList out;
        for (const Line& l : lines) {
            if (l.tallied && l.count == 0)
                continue;
            if (l.path.isEmpty()) {
                out << l.text;
                continue;
            }
            QString line = l.text + " " + QFileInfo(l.path).fileName() + QString::fromUtf8(" \u00d7") + QString::number(l.count);
            if (l.text == "saved" && before.outputFiles.contains(l.path) &&
                before.outputFiles.value(l.path) == after.outputFiles.value(l.path))
                line += " (bytes unchanged)";
            out << line;
        }
        return out;
    }

    void saveTouchedDocuments()
    {
        for (const auto& d : world_->app().documents())
            if (d->changed() && !d->path().empty())
                out_ << (d->Save() ? "saved: " : "not saved: ") << fileNameOf(d->path()) << "\n";
        // Each specification left open is also written as CSV beside it, for a person to open.
        for (const auto& d : world_->app().documents())
            if (auto* spec = dynamic_cast<SpecificationDocument*>(d.get())) {
                const QFileInfo file(qs(d->path()));
                const QString csv = file.dir().filePath(file.completeBaseName() + ".csv");
                if (writeWholeFile(csv, specificationCsv(spec->spec()), nullptr))
                    out_ << "written: " << QFileInfo(csv).fileName() << "\n";
                else
                    err_ << "qxhost: cannot write " << csv << "\n";
            }
        out_ << "output: " << out_dir() << "\n";
    }

    const SessionOptions& options_;
    QTextStream& out_;
    QTextStream& err_;
    World* world_ = nullptr;
    // The rows of the library's wire-table template, which every wire table starts with.
    QStringList templateRows_;
    // Every document seen during the session, so that the report can tell the finishing of
    // documents that have closed since.
    std::vector<Ref<Document>> seen_;
    // The step played triggers an import from the designations dialog.
    bool importing_ = false;
    // The file-size limit of the script, while it holds.
    std::unique_ptr<FileSizeLimit> fileSizeLimit_;
};

} // namespace

int exportProject(const QString& scenePath, const QString& outDir, QTextStream& out, QTextStream& err)
{
    QJsonObject scene;
    QString error;
    QStringList written;
    if (!readJsonFile(scenePath, &scene, &error) || !exportScene(scene, outDir, &written, &error)) {
        err << "qxhost: scene " << scenePath << ": " << error << "\n";
        return ExitInput;
    }
    out << "project: " << written.join(", ") << " written into " << QDir(outDir).absolutePath() << "\n";
    return ExitOk;
}

int runSession(const SessionOptions& options, QTextStream& out, QTextStream& err)
{
    Session session(options, out, err);
    return session.run();
}

} // namespace qxhost
