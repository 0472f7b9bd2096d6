// The stand-in application and its small service objects.
#pragma once

#include "host/events.h"
#include "host/object.h"
#include "host/world.h"

#include <qxapi/qxapi.h>

#include <vector>

namespace qxhost {

class Document;
class Process;
class ApplicationDialogs;

class SystemSettings : public Impl<qxapi::ISystemSettings> {
public:
    explicit SystemSettings(World& world) : world_(world) {}
    std::wstring GetFolder(int kind) override;

private:
    World& world_;
};

class ErrorObject : public Impl<qxapi::IQuorixError> {
public:
    void Clear() override { ++clears; }
    int clears = 0;
};

class Dictionary : public Impl<qxapi::IQuorixDictionary> {
public:
    explicit Dictionary(World& world) : world_(world) {}
    std::wstring Translate(const std::wstring& text) override { return world_.translate(text); }

private:
    World& world_;
};

class ProceduresLibrary : public Impl<qxapi::IProceduresLibrary> {
public:
    ProceduresLibrary(World& world, std::wstring name, std::wstring path);
    std::wstring GetName() override { return name_; }
    std::wstring GetFilePath() override;
    qxapi::IQuorixDictionaryPtr GetDictionary() override;
    void SetLibraryFlag(bool flag) override;
    void RunCommand(unsigned int id, int mode) override;

    // What a command of this library does (another library's, for the import).
    std::function<void(unsigned int, int)> onCommand;
    std::vector<bool> flagLog;

private:
    World& world_;
    std::wstring name_;
    std::wstring path_;
    Ref<Dictionary> dictionary_;
};

// What the other application library of the import, "САПР «Макс»", does on its command 1: writes an
// exchange file (a copy of source) named fileName into the user's documents folder, at once, after
// delayMs milliseconds (the host's event loop running) or never.
struct ExchangeExport {
    enum class When { Now, Later, Never };
    QString source;
    QString fileName = QStringLiteral("exchange.xml");
    When when = When::Now;
    int delayMs = 0;
};

class LibraryManager : public Impl<qxapi::ILibraryManager> {
public:
    explicit LibraryManager(World& world) : world_(world) {}
    qxapi::IProceduresLibraryPtr GetCurrentLibrary() override;
    int GetCount() override { return static_cast<int>(libraries.size()); }
    qxapi::IProceduresLibraryPtr GetItem(int index) override;
    qxapi::IProceduresLibraryPtr FindLibrary(const std::wstring& name) override;

    std::vector<Ref<ProceduresLibrary>> libraries;
    int current = 0;

private:
    World& world_;
};

class Documents : public Impl<qxapi::IDocuments> {
public:
    explicit Documents(Application& app) : app_(app) {}
    int GetCount() override;
    qxapi::IQuorixDocumentPtr GetItem(int index) override;
    qxapi::IQuorixDocumentPtr Open(const std::wstring& path, bool visible, bool readOnly) override;
    qxapi::IQuorixDocumentPtr Create(int documentType, bool visible) override;
    qxapi::IOpenDocumentParamPtr CreateOpenDocumentParam() override;

private:
    Application& app_;
};

class Application : public Impl<qxapi::IApplication> {
public:
    explicit Application(World& world);
    ~Application() override;

    qxapi::IQuorixDocumentPtr GetActiveDocument() override;
    qxapi::IDocumentsPtr GetDocuments() override;
    qxapi::ILibraryManagerPtr GetLibraryManager() override;
    qxapi::ISystemSettingsPtr GetSystemSettings() override;
    qxapi::IQuorixErrorPtr GetError() override;
    void SetInterfaceEnabled(bool enabled) override;
    int MessageBox(const std::wstring& text, const std::wstring& caption, int type, int buttons, int flag) override;
    // Events, processes, panels and dialogs (host/appruntime.cpp).
    qxapi::IApplicationEventsPtr GetEvents() override;
    qxapi::IProcessParamPtr CreateProcessParam() override;
    qxapi::IPropertyManagerPtr GetPropertyManager(int flag) override;
    qxapi::IApplicationDialogsPtr GetApplicationDialogs() override;
    std::uintptr_t GetMainWindow() override { return 0; }
    // Property-library tables (host/properties.cpp).
    qxapi::IPropertyMngPtr GetPropertyMng(const std::wstring& libraryPath) override;

    World& world() { return world_; }
    ApplicationEvents& events() { return *events_; }
    // Running processes, the innermost last.
    std::vector<Process*>& processes() { return processes_; }
    Process* innermostProcess() const { return processes_.empty() ? nullptr : processes_.back(); }
    bool interfaceEnabled() const { return interfaceEnabled_; }
    ErrorObject& error() { return *error_; }
    LibraryManager& libraries() { return *libraryManager_; }
    // Loads the library "САПР «Макс»" beside this one; the user's documents folder becomes the
    // world's documents folder. Each write is recorded as ("САПР Макс", "WriteExchange", path).
    ProceduresLibrary& addExportingLibrary(const ExchangeExport& exchange);

    // The open documents in opening order, and the active one.
    const std::vector<Ref<Document>>& documents() const { return documents_; }
    Document* active() const { return active_; }
    Ref<Document> open(const std::wstring& path, bool visible);
    // A second document on a file that is already open, which only a scene can make.
    Ref<Document> openAgain(const std::wstring& path, bool visible);
    Ref<Document> create(bool detail, bool visible);
    // A new document without a path on a copy of def (an embedded part opened on its own).
    Ref<Document> openCopy(const Definition& def, bool visible);
    // Makes a document active without telling anybody (the bookkeeping of activation).
    void activate(Document* doc);
    // Activation as the user or the library asks for it: deactivate on the previous document
    // (document and frame events), then activate on this one.
    void activateWithEvents(Document* doc);
    // Fires the destroy event (the host goes away, the library is still loaded).
    void fireDestroy();
    // Takes a closed document out of the collection and picks the next active one.
    void remove(Document* doc);
    void closeAll();

private:
    Ref<Document> add(Ref<Document> doc, bool visible);

    World& world_;
    Ref<Documents> documentsObject_;
    Ref<LibraryManager> libraryManager_;
    Ref<SystemSettings> settings_;
    Ref<ErrorObject> error_;
    Ref<ApplicationEvents> events_;
    Ref<ApplicationDialogs> dialogs_;
    std::vector<Process*> processes_;
    std::vector<Ref<Document>> documents_;
    std::vector<Document*> activationOrder_;
    Document* active_ = nullptr;
    bool interfaceEnabled_ = true;
};

} // namespace qxhost
