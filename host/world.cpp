#include "host/world.h"

#include "host/agent.h"
#include "host/application.h"
#include "host/document.h"
#include "host/events.h"
#include "host/files.h"
#include "host/panel.h"
#include "host/properties.h"
#include "host/scene.h"
#include "qxequip/standin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <set>

#include <cstdio>
#include <cstring>

#ifndef QXHOST_MASTER_DIR
#define QXHOST_MASTER_DIR ""
#endif

namespace qxhost {

namespace {
FailureHandler failureHandler;
// The world that collects the library's journal faults.
World* listeningWorld = nullptr;

const char* const workingFiles[] = {"vuror3U.ini",     "vuror3U_cab.loa", "vuror3U_mat.loa",     "vuror3U_dev.loa",
                                    "vuror3U_pin.loa", "vuror3U_colours.loa", "Pattern.qxs", "cable.qxl"};
} // namespace

void setFailureHandler(FailureHandler handler) { failureHandler = std::move(handler); }

void reportFailure(const std::string& message)
{
    if (failureHandler)
        failureHandler(message);
    else
        std::fprintf(stderr, "qxhost: %s\n", message.c_str());
}

bool isJournalFault(QtMsgType type, const QMessageLogContext& context)
{
    return type == QtCriticalMsg && context.category && std::strcmp(context.category, "vivev.journal") == 0;
}

void passQtMessage(QtMessageHandler previous, QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (previous)
        previous(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

void World::qtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    World* world = listeningWorld;
    if (world && isJournalFault(type, context))
        world->journalFaults_.push_back(text.toStdString());
    else
        passQtMessage(world ? world->previousQtHandler_ : nullptr, type, context, text);
}

World::World(const QString& root, const QString& masterDir)
{
    liveAtStart_ = RefCounted::liveObjects();
    outerWorld_ = listeningWorld;
    listeningWorld = this;
    previousQtHandler_ = qInstallMessageHandler(&World::qtMessage);
    if (root.isEmpty()) {
        tempDir_ = std::make_unique<QTemporaryDir>();
        root_ = tempDir_->path();
        // Without a folder of its own the world's files would go by relative names into the working
        // folder, shared with every other process started there.
        if (!tempDir_->isValid())
            reportFailure("no temporary folder for the world: " + tempDir_->errorString().toStdString());
    } else {
        root_ = QDir(root).absolutePath();
        QDir().mkpath(root_);
    }
    QDir r(root_);
    for (const char* sub : {"config", "system", "lib", "docs"})
        r.mkpath(sub);
    // The library folder holds the master working files, as beside the installed module.
    const QString master = masterDir.isEmpty() ? QString::fromUtf8(QXHOST_MASTER_DIR) : masterDir;
    for (const char* name : workingFiles) {
        const QString from = QDir(master).filePath(name);
        QString error;
        if (!master.isEmpty() && QFile::exists(from) && !copyWholeFile(from, QDir(libraryDir()).filePath(name), &error))
            reportFailure("cannot copy the master working file: " + error.toStdString());
    }
    setDefaultPropertyTables(*this);
    registry_ = std::make_shared<Registry>(this);
    agent_ = std::make_unique<UserAgent>(*this);
    app_ = make<Application>(*this);
    // The equipment library's stand-in starts empty in every world and inserts into its application.
    qxequip::standin::Reset();
    qxequip::standin::SetApplication(&application());
    qxequip::standin::SetFailureHandler([](const std::string& message) { reportFailure("catalogue: " + message); });
}

World::~World() { tearDown(); }

void World::tearDown()
{
    if (!app_)
        return;
    endedPanels.clear();
    agent_->finish();
    qxequip::standin::Reset();
    if (redirected_) {
        if (savedConfigHome_)
            qputenv("XDG_CONFIG_HOME", *savedConfigHome_);
        else
            qunsetenv("XDG_CONFIG_HOME");
        redirected_ = false;
    }
    app_->closeAll();
    // Handlers may hold references to host objects; the world's end lets go of all of them.
    for (EventsBase* e : std::vector<EventsBase*>(registry_->events))
        e->kill();
    app_.reset();
    definitions_.clear();
    registry_->world = nullptr;
    const std::size_t live = RefCounted::liveObjects();
    if (live > liveAtStart_)
        reportFailure(std::to_string(live - liveAtStart_) + " host object(s) still referenced at teardown");
    if (!diagnostics_.empty() && !diagnosticsExpected_) {
        std::string all;
        for (const auto& d : diagnostics_)
            all += "\n  " + d;
        reportFailure("unexpected host diagnostics:" + all);
    }
    if (listeningWorld == this) {
        qInstallMessageHandler(previousQtHandler_);
        listeningWorld = outerWorld_;
    }
    if (!journalFaults_.empty()) {
        std::string all;
        for (const auto& f : journalFaults_)
            all += "\n  " + f;
        reportFailure("journal end check:" + all);
    }
}

qxapi::IApplication& World::application() { return *app_; }

Scene World::scene() { return Scene(*this); }

QString World::folder(int kind) const
{
    if (hooks_.unmappedFolderKinds.count(kind))
        return {};
    switch (kind) {
    case qxapi::qxConfigurations:
        return QDir(root_).filePath("config");
    case qxapi::qxCurrentSystemFiles:
        return QDir(root_).filePath("system");
    default:
        return {};
    }
}

QString World::libraryDir() const { return QDir(root_).filePath("lib"); }
QString World::libraryFile() const { return QDir(libraryDir()).filePath("vivev.so"); }
QString World::documentsDir() const { return QDir(root_).filePath("docs"); }

void World::redirectDocumentsLocation()
{
    if (redirected_)
        return;
    // The user's folders come from user-dirs.dirs in the configuration home.
    const QString configHome = QDir(root_).filePath("xdg");
    QDir().mkpath(configHome);
    QString error;
    if (!writeWholeFile(QDir(configHome).filePath("user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"" + documentsDir().toUtf8() + "\"\n", &error))
        reportFailure("cannot write the user's folders: " + error.toStdString());
    if (qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
        savedConfigHome_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", configHome.toUtf8());
    redirected_ = true;
}

std::wstring World::translate(const std::wstring& text)
{
    ++translations_;
    if (translationLog_.size() >= 2 * translationLogKept)
        translationLog_.erase(translationLog_.begin(), translationLog_.end() - static_cast<std::ptrdiff_t>(translationLogKept));
    translationLog_.push_back(text);
    switch (dictionaryMode_) {
    case DictionaryMode::Identity:
        return text;
    case DictionaryMode::Map: {
        auto it = dictionaryMap_.find(text);
        return it == dictionaryMap_.end() ? text : it->second;
    }
    case DictionaryMode::Mark:
        return L"\u2039" + text + L"\u203A";
    }
    return text;
}

void World::diagnostic(const std::string& text) { diagnostics_.push_back(text); }

void World::record(const std::string& object, const std::string& method, const std::wstring& arguments)
{
    ++callCount_;
    if (!keepCall_ || keepCall_(object, method))
        calls_.push_back({object, method, arguments});
}

std::vector<CallRecord> World::calls(const std::string& method) const
{
    std::vector<CallRecord> out;
    for (const auto& c : calls_)
        if (c.method == method)
            out.push_back(c);
    return out;
}

std::wstring World::canonical(const std::wstring& path)
{
    if (path.empty())
        return {};
    const QFileInfo info(qs(path));
    const QString c = info.canonicalFilePath();
    return ws(c.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : c);
}

DefinitionPtr World::loadDefinition(const std::wstring& path, const std::wstring& referringFile, std::wstring* resolvedPath)
{
    const auto key = std::make_pair(path, referringFile);
    if (auto known = resolved_.find(key); known != resolved_.end()) {
        if (auto it = definitions_.find(known->second); it != definitions_.end()) {
            if (resolvedPath)
                *resolvedPath = known->second;
            return it->second;
        }
    }
    std::wstring file = canonical(path);
    // A moved component is looked up by its file name beside the file that refers to it.
    if (!QFileInfo::exists(qs(file)) && !referringFile.empty()) {
        const QString beside = QFileInfo(qs(referringFile)).dir().filePath(QFileInfo(qs(path)).fileName());
        if (QFileInfo::exists(beside))
            file = canonical(ws(beside));
    }
    if (resolvedPath)
        *resolvedPath = file;
    auto it = definitions_.find(file);
    if (it != definitions_.end()) {
        resolved_[key] = file;
        return it->second;
    }
    QString error;
    DefinitionPtr def = readDocumentFile(qs(file), &error);
    if (!def) {
        diagnostic("cannot read " + qs(file).toStdString() + ": " + error.toStdString());
        return nullptr;
    }
    def->path = file;
    noteLinks(*def);
    definitions_[file] = def;
    resolved_[key] = file;
    return def;
}

QString World::componentProblem(const DefinitionPtr& top)
{
    std::vector<const Definition*> above;
    std::set<const Definition*> done;
    std::function<QString(const Definition&, const std::wstring&)> walk = [&](const Definition& def,
                                                                             const std::wstring& file) -> QString {
        if (done.count(&def))
            return {};
        above.push_back(&def);
        for (const ChildData& c : def.children) {
            QString problem;
            if (c.embedded) {
                problem = walk(*c.embedded, {});
            } else {
                std::wstring resolved;
                const std::size_t diagnosticsBefore = diagnostics_.size();
                DefinitionPtr linked = loadDefinition(c.externalPath, file, &resolved);
                if (!linked && QFileInfo::exists(qs(resolved)))
                    problem = diagnostics_.size() > diagnosticsBefore ? QString::fromStdString(diagnostics_.back())
                                                                      : "cannot read " + qs(resolved);
                else if (linked && std::find(above.begin(), above.end(), linked.get()) != above.end())
                    problem = qs(resolved) + " contains itself as a component";
                else if (linked)
                    problem = walk(*linked, resolved);
            }
            if (!problem.isEmpty())
                return problem;
        }
        above.pop_back();
        done.insert(&def);
        return {};
    };
    return top ? walk(*top, top->path) : QString();
}

bool World::holdsAny(const Definition& top, const std::wstring& topFile, const std::set<const Definition*>& targets)
{
    std::set<const Definition*> seen;
    std::function<bool(const Definition&, const std::wstring&)> walk = [&](const Definition& def, const std::wstring& file) {
        if (!seen.insert(&def).second)
            return false;
        for (const ChildData& c : def.children) {
            const Definition* child = c.embedded.get();
            std::wstring resolved;
            DefinitionPtr linked;
            if (!child) {
                linked = loadDefinition(c.externalPath, file, &resolved);
                child = linked.get();
            }
            if (child && (targets.count(child) || walk(*child, c.embedded ? std::wstring() : resolved)))
                return true;
        }
        return false;
    };
    return walk(top, topFile);
}

namespace {

// The file name a link is also looked up by (a moved component is found beside the referrer).
std::wstring linkedName(const std::wstring& path) { return ws(QFileInfo(qs(path)).fileName()); }

} // namespace

void World::noteLink(const std::wstring& path) { linkedNames_.insert(linkedName(path)); }

void World::noteLinks(const Definition& def)
{
    for (const ChildData& c : def.children) {
        if (!c.externalPath.empty())
            noteLink(c.externalPath);
        if (c.embedded)
            noteLinks(*c.embedded);
    }
}

bool World::mayBeLinked(const std::wstring& path) const { return linkedNames_.count(linkedName(path)) > 0; }

void World::forgetResolvedLinksTo(const std::wstring& file)
{
    resolved_.clear();
    noteEdit();
    // Only a link may lead a part path to a file's definition, and only one naming the file.
    if (mayBeLinked(file))
        noteTreeEdit();
}

void World::forgetDefinition(const std::wstring& canonicalPath)
{
    definitions_.erase(canonicalPath);
    forgetResolvedLinksTo(canonicalPath);
}

bool World::writeDefinition(const DefinitionPtr& def, const std::wstring& path)
{
    QString error;
    if (!writeDocumentFile(*def, qs(path), &error)) {
        diagnostic("cannot write " + qs(path).toStdString() + ": " + error.toStdString());
        return false;
    }
    const std::wstring file = canonical(path);
    if (!def->path.empty() && def->path != file) {
        auto it = definitions_.find(def->path);
        if (it != definitions_.end() && it->second == def) {
            definitions_.erase(it);
            forgetResolvedLinksTo(def->path);
        }
    }
    def->path = file;
    def->dirty = false;
    definitions_[file] = def;
    forgetResolvedLinksTo(file);
    return true;
}

Ref<Document> World::openDocument(const std::wstring& path, bool visible) { return app_->open(path, visible); }

int World::liveHandlers(const std::wstring& owner) const
{
    int n = 0;
    for (const EventsBase* e : registry_->events)
        n += e->liveHandlers(owner);
    return n;
}

int World::liveHandlers() const
{
    int n = 0;
    for (const EventsBase* e : registry_->events)
        n += e->liveHandlers();
    return n;
}

void World::checkNoHandlers(const std::string& when)
{
    for (const EventsBase* e : registry_->events)
        for (const auto& owner : e->liveOwners())
            diagnostic("handler of owner \"" + qs(owner).toStdString() + "\" still registered on " + e->source() + " " + when);
}

PanelBase* World::findPanel(const std::wstring& caption) const
{
    for (PanelBase* p : registry_->panels)
        if (p->caption == caption)
            return p;
    return nullptr;
}

} // namespace qxhost
