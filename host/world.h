// The stand-in world: one application on a temporary folder, its host folders, the library entry,
// the dictionary, the file-backed definitions of documents, failure hooks and call logs.
#pragma once

#include "host/model.h"
#include "host/object.h"
#include "host/writegate.h"

#include <qxapi/qxapi.h>

#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qxhost {

class Application;
class Document;
class PanelBase;
class Registry;
class Scene;
class UserAgent;

// How a failed expectation of the host is reported (tests turn it into a test failure).
using FailureHandler = std::function<void(const std::string&)>;
void setFailureHandler(FailureHandler handler);
void reportFailure(const std::string& message);

// Whether a Qt message is the library's report of a journal that ended otherwise than kept, told or
// given up (critical, category "vivev.journal").
bool isJournalFault(QtMsgType type, const QMessageLogContext& context);
// Hands a Qt message on to the handler installed before (Qt's own format on stderr when none).
void passQtMessage(QtMessageHandler previous, QtMsgType type, const QMessageLogContext& context, const QString& text);

enum class DictionaryMode { Identity, Map, Mark };

// Failure and set-up hooks that the edge cases of the library need.
struct Hooks {
    int attributeColumns = 3;
    bool noLibraryManager = false;
    bool noCurrentLibrary = false;
    bool noDictionary = false;
    bool noSystemSettings = false;
    bool emptyLibraryPath = false;
    std::set<int> unmappedFolderKinds;
    // Paths whose Open fails; one ending in '*' fails every path it begins (a name drawn at random).
    std::set<std::wstring> failOpen;
    // A host message box without a scripted answer fails the script instead of taking the default.
    bool strictMessages = false;
    // An accepted pick also joins the document selection and fires selection-changed.
    bool pickSelects = false;
    // The library's own Select and UnselectAll fire selection-changed too, as a host that reports
    // every change of the selection would.
    bool librarySelectFires = false;
    // Contour segments chain where their ends lie this close on every axis.
    double contourTolerance = 1e-3;
    // FormSubassembly adds a coincidence mate fixing the new component, last among the parent's mates.
    bool subassemblyMate = true;
};

// One recorded host call whose effect the host keeps to itself.
struct CallRecord {
    std::string object;
    std::string method;
    std::wstring arguments;
};

struct MessageRecord {
    std::wstring text;
    std::wstring caption;
    int type = 0;
    int buttons = 0;
    int flag = 0;
    // What the box returned: qxAnswerOk, qxAnswerYes, qxAnswerNo or 2 for Cancel; 0 when closed
    // some other way.
    int answer = 0;
};

// The panel of a process as it stood when its run ended: the part in edit when the run began and
// the items of its edit lists, by caption, in the order of the controls.
struct EndedPanel {
    std::wstring caption;
    qxapi::IPartPtr partInEdit;
    std::vector<std::pair<std::wstring, std::vector<std::wstring>>> lists;
};

class World {
public:
    // An empty root makes a fresh temporary folder. masterDir holds the working files copied into
    // the library folder (the build's module folder by default).
    explicit World(const QString& root = {}, const QString& masterDir = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    qxapi::IApplication& application();
    Application& app() { return *app_; }
    Hooks& hooks() { return hooks_; }
    // The writes the host may refuse: counted, and refused where a test arms it.
    WriteGate& writes() { return writes_; }
    Scene scene();

    QString root() const { return root_; }
    QString folder(int kind) const;
    QString libraryDir() const;
    QString libraryFile() const;
    QString documentsDir() const;
    // Points the user's documents folder (QStandardPaths) at documentsDir() for this world's life.
    void redirectDocumentsLocation();

    // Dictionary of the library entry.
    void setDictionaryMode(DictionaryMode mode) { dictionaryMode_ = mode; }
    DictionaryMode dictionaryMode() const { return dictionaryMode_; }
    void setDictionaryMap(std::map<std::wstring, std::wstring> map) { dictionaryMap_ = std::move(map); }
    std::wstring translate(const std::wstring& text);
    int translationCount() const { return translations_; }
    // The texts asked for, the last translationLogKept of them at least (a long session asks for
    // hundreds of thousands).
    const std::vector<std::wstring>& translationLog() const { return translationLog_; }
    static constexpr std::size_t translationLogKept = 10000;

    // Diagnostics: calls on dead objects and other misuse. Unexpected ones fail the test at teardown.
    void diagnostic(const std::string& text);
    const std::vector<std::string>& diagnostics() const { return diagnostics_; }
    void expectDiagnostics(bool expected = true) { diagnosticsExpected_ = expected; }
    void clearDiagnostics() { diagnostics_.clear(); }

    // The library reports a journal of its host writes that ended neither kept, told nor given up
    // on the Qt logging category "vivev.journal"; the world collects what is reported while it lives
    // (the innermost world, when several live) and fails at teardown on any it still holds.
    const std::vector<std::string>& journalFaults() const { return journalFaults_; }
    void clearJournalFaults() { journalFaults_.clear(); }

    // Logs. Every call is counted; the log keeps the calls that keepCalls lets through (all by
    // default), so that a long session keeps only what its reader looks at.
    void record(const std::string& object, const std::string& method, const std::wstring& arguments = {});
    const std::vector<CallRecord>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    std::vector<CallRecord> calls(const std::string& method) const;
    std::uint64_t callCount() const { return callCount_; }
    void keepCalls(std::function<bool(const std::string& object, const std::string& method)> which)
    {
        keepCall_ = std::move(which);
    }
    std::vector<bool> interfaceSwitchLog;
    std::vector<MessageRecord> messages;
    // Processes whose run ended, in that order; the runner takes them after each step.
    std::vector<EndedPanel> endedPanels;
    // The library's own Qt message boxes, as the scripted user answered them (type, buttons and
    // flag unused).
    std::vector<MessageRecord> qtMessages;

    // Property tables (host/properties.cpp): the names the documents' property managers list, and
    // the names of each property-library file, keyed by its full path or by its file name alone for a
    // file in the "Sys" folder beside the host program's folder.
    std::vector<std::wstring> documentProperties;
    std::map<std::wstring, std::vector<std::wstring>> propertyLibraries;

    // Definitions shared per canonical path while documents use them.
    DefinitionPtr loadDefinition(const std::wstring& path, const std::wstring& referringFile = {},
                                 std::wstring* resolvedPath = nullptr);
    void forgetDefinition(const std::wstring& canonicalPath);
    // Links are looked up afresh after the file was written or let go.
    void forgetResolvedLinksTo(const std::wstring& file);
    bool writeDefinition(const DefinitionPtr& def, const std::wstring& path);
    // Linked components name files; the file names ever named are kept for good, so that a closing
    // document walks the other documents' part trees only for a file one of them may link to.
    void noteLink(const std::wstring& path);
    // Every link of a definition read from a file, its embedded parts' included.
    void noteLinks(const Definition& def);
    bool mayBeLinked(const std::wstring& path) const;
    // Component links are resolved through the file system once; opening a document or writing
    // or forgetting a file looks them up afresh.
    void forgetResolvedPaths()
    {
        resolved_.clear();
        noteEdit();
        noteTreeEdit();
    }
    static std::wstring canonical(const std::wstring& path);
    // Edits of every document's data (definitions are shared between them), for what is derived
    // from it: an edit that may change the part tree or which objects there are counts as a whole;
    // an edit of one object's own data names the object, so that only it is derived afresh.
    void noteEdit()
    {
        objectEditsBefore_ += objectEdits_.size();
        objectEdits_.clear();
        ++edits_;
    }
    void noteObjectEdit(Definition* def, int id) { objectEdits_.emplace_back(def, id); }
    std::uint64_t edits() const { return edits_; }
    // Edits that may change which definition a part path leads to: a child taken out or moved, a
    // link resolved afresh, a definition a link may name written or let go. Children appended and
    // objects edited lead every earlier path where it led.
    void noteTreeEdit() { ++treeEdits_; }
    std::uint64_t treeEdits() const { return treeEdits_; }
    // The object edits since the last whole edit; the first of them is edit number objectEditsBefore().
    const std::vector<std::pair<Definition*, int>>& objectEdits() const { return objectEdits_; }
    std::uint64_t objectEditsBefore() const { return objectEditsBefore_; }
    // Why the component tree below def cannot be shown whole: a component file that is there but
    // cannot be read, or one that contains itself; empty when there is none. A missing file is no
    // such cause: it shows as an empty part.
    QString componentProblem(const DefinitionPtr& def);
    // Whether def, read from file (empty for an embedded one), holds any of targets as a component,
    // at any depth.
    bool holdsAny(const Definition& def, const std::wstring& file, const std::set<const Definition*>& targets);

    // Documents of the world, also after the application let them go (for inspection).
    Ref<Document> openDocument(const std::wstring& path, bool visible = true);

    // The scripted user.
    UserAgent& agent() { return *agent_; }
    // Event objects and panels alive in this world.
    const std::shared_ptr<Registry>& registry() const { return registry_; }
    // Live handlers of an owner over every event object; all handlers without an owner given.
    int liveHandlers(const std::wstring& owner) const;
    int liveHandlers() const;
    // Records a diagnostic for each event object that still holds handlers (after the unload).
    void checkNoHandlers(const std::string& when);
    // A panel (process parameters or free-standing) by its caption; nullptr when none.
    PanelBase* findPanel(const std::wstring& caption) const;

private:
    void tearDown();

    std::unique_ptr<QTemporaryDir> tempDir_;
    QString root_;
    Hooks hooks_;
    WriteGate writes_;
    Ref<Application> app_;
    DictionaryMode dictionaryMode_ = DictionaryMode::Identity;
    std::map<std::wstring, std::wstring> dictionaryMap_;
    int translations_ = 0;
    std::vector<std::wstring> translationLog_;
    std::vector<std::string> diagnostics_;
    bool diagnosticsExpected_ = false;
    static void qtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text);
    std::vector<std::string> journalFaults_;
    QtMessageHandler previousQtHandler_ = nullptr;
    World* outerWorld_ = nullptr;
    std::vector<CallRecord> calls_;
    std::uint64_t callCount_ = 0;
    std::function<bool(const std::string&, const std::string&)> keepCall_;
    std::map<std::wstring, DefinitionPtr> definitions_;
    // (link, referring file) -> the canonical file it resolved to, for files that could be read.
    std::map<std::pair<std::wstring, std::wstring>, std::wstring> resolved_;
    std::set<std::wstring> linkedNames_;
    std::uint64_t edits_ = 0;
    std::uint64_t treeEdits_ = 0;
    std::vector<std::pair<Definition*, int>> objectEdits_;
    std::uint64_t objectEditsBefore_ = 0;
    std::size_t liveAtStart_ = 0;
    std::shared_ptr<Registry> registry_;
    std::unique_ptr<UserAgent> agent_;
    // The environment redirectDocumentsLocation replaced, given back at teardown.
    std::optional<QByteArray> savedConfigHome_;
    bool redirected_ = false;
};

// Conversions used across the stand-in.
inline QString qs(const std::wstring& s) { return QString::fromStdWString(s); }
inline std::wstring ws(const QString& s) { return s.toStdWString(); }

} // namespace qxhost
