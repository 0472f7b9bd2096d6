#include "host/application.h"

#include "host/agent.h"
#include "host/docruntime.h"
#include "host/document.h"
#include "host/files.h"
#include "host/specification.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace qxhost {

std::wstring SystemSettings::GetFolder(int kind)
{
    world_.record("SystemSettings", "GetFolder", std::to_wstring(kind));
    return ws(world_.folder(kind));
}

ProceduresLibrary::ProceduresLibrary(World& world, std::wstring name, std::wstring path)
    : world_(world), name_(std::move(name)), path_(std::move(path)), dictionary_(make<Dictionary>(world))
{
}

std::wstring ProceduresLibrary::GetFilePath()
{
    if (world_.hooks().emptyLibraryPath)
        return {};
    return path_;
}

qxapi::IQuorixDictionaryPtr ProceduresLibrary::GetDictionary()
{
    if (world_.hooks().noDictionary)
        return {};
    return qxapi::IQuorixDictionaryPtr(dictionary_.get());
}

void ProceduresLibrary::SetLibraryFlag(bool flag)
{
    flagLog.push_back(flag);
    world_.record("ProceduresLibrary", "SetLibraryFlag", flag ? L"1" : L"0");
}

void ProceduresLibrary::RunCommand(unsigned int id, int mode)
{
    world_.record("ProceduresLibrary", "RunCommand", name_ + L" " + std::to_wstring(id));
    if (onCommand)
        onCommand(id, mode);
}

ProceduresLibrary& Application::addExportingLibrary(const ExchangeExport& exchange)
{
    world_.redirectDocumentsLocation();
    Ref<ProceduresLibrary> lib = make<ProceduresLibrary>(world_, L"САПР «Макс»", ws(QDir(world_.libraryDir()).filePath("maks.so")));
    // A late write's timer dies with the library, never firing into a world that is gone.
    auto context = std::make_shared<QObject>();
    World* world = &world_;
    lib->onCommand = [world, context, exchange](unsigned int id, int) {
        if (id != 1 || exchange.when == ExchangeExport::When::Never)
            return;
        const auto write = [world, exchange] {
            const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            QDir().mkpath(dir);
            const QString path = QDir(dir).filePath(exchange.fileName);
            // Written whole over an earlier export, or not at all.
            QByteArray bytes;
            QString error;
            if (readRegularFile(exchange.source, &bytes, &error) && writeWholeFile(path, bytes, &error))
                world->record("САПР Макс", "WriteExchange", ws(path));
        };
        if (exchange.when == ExchangeExport::When::Now)
            write();
        else
            QTimer::singleShot(exchange.delayMs, context.get(), write);
    };
    libraryManager_->libraries.push_back(lib);
    return *lib;
}

qxapi::IProceduresLibraryPtr LibraryManager::GetCurrentLibrary()
{
    if (world_.hooks().noCurrentLibrary || current < 0 || current >= GetCount())
        return {};
    return qxapi::IProceduresLibraryPtr(libraries[static_cast<std::size_t>(current)].get());
}

qxapi::IProceduresLibraryPtr LibraryManager::GetItem(int index)
{
    if (index < 0 || index >= GetCount())
        return {};
    return qxapi::IProceduresLibraryPtr(libraries[static_cast<std::size_t>(index)].get());
}

qxapi::IProceduresLibraryPtr LibraryManager::FindLibrary(const std::wstring& name)
{
    for (auto& lib : libraries)
        if (lib->GetName() == name)
            return qxapi::IProceduresLibraryPtr(lib.get());
    return {};
}

int Documents::GetCount() { return static_cast<int>(app_.documents().size()); }

qxapi::IQuorixDocumentPtr Documents::GetItem(int index)
{
    if (index < 0 || index >= GetCount())
        return {};
    return qxapi::IQuorixDocumentPtr(app_.documents()[static_cast<std::size_t>(index)].get());
}

qxapi::IQuorixDocumentPtr Documents::Open(const std::wstring& path, bool visible, bool readOnly)
{
    app_.world().record("Documents", "Open", path + (visible ? L" visible" : L" hidden") + (readOnly ? L" readonly" : L""));
    Ref<Document> doc = app_.open(path, visible);
    return doc ? qxapi::IQuorixDocumentPtr(doc.get()) : qxapi::IQuorixDocumentPtr();
}

qxapi::IQuorixDocumentPtr Documents::Create(int documentType, bool visible)
{
    app_.world().record("Documents", "Create", std::to_wstring(documentType));
    if (documentType == qxapi::qxDocumentSpecification || !app_.world().writes().pass(Write::CreateDocument))
        return {};
    Ref<Document> doc = app_.create(documentType == qxapi::qxDocumentPart, visible);
    return qxapi::IQuorixDocumentPtr(doc.get());
}

Application::Application(World& world)
    : world_(world),
      documentsObject_(make<Documents>(*this)),
      libraryManager_(make<LibraryManager>(world)),
      settings_(make<SystemSettings>(world)),
      error_(make<ErrorObject>()),
      events_(make<ApplicationEvents>(world)),
      dialogs_(make<ApplicationDialogs>(world))
{
    libraryManager_->libraries.push_back(make<ProceduresLibrary>(world, L"Vivev", ws(world.libraryFile())));
}

Application::~Application() = default;

qxapi::IQuorixDocumentPtr Application::GetActiveDocument()
{
    return active_ ? qxapi::IQuorixDocumentPtr(static_cast<qxapi::IQuorixDocument3D*>(active_)) : qxapi::IQuorixDocumentPtr();
}

qxapi::IDocumentsPtr Application::GetDocuments() { return qxapi::IDocumentsPtr(documentsObject_.get()); }

qxapi::ILibraryManagerPtr Application::GetLibraryManager()
{
    if (world_.hooks().noLibraryManager)
        return {};
    return qxapi::ILibraryManagerPtr(libraryManager_.get());
}

qxapi::ISystemSettingsPtr Application::GetSystemSettings()
{
    if (world_.hooks().noSystemSettings)
        return {};
    return qxapi::ISystemSettingsPtr(settings_.get());
}

qxapi::IQuorixErrorPtr Application::GetError() { return qxapi::IQuorixErrorPtr(error_.get()); }

void Application::SetInterfaceEnabled(bool enabled)
{
    interfaceEnabled_ = enabled;
    world_.interfaceSwitchLog.push_back(enabled);
}

int Application::MessageBox(const std::wstring& text, const std::wstring& caption, int type, int buttons, int flag)
{
    int answer = 0;
    if (!world_.agent().takeAnswer(text, caption, answer))
        answer = buttons == qxapi::qxButtonSetYesNo ? qxapi::qxAnswerNo : qxapi::qxAnswerOk;
    world_.messages.push_back({text, caption, type, buttons, flag, answer});
    return answer;
}

Ref<Document> Application::open(const std::wstring& path, bool visible)
{
    const std::wstring file = World::canonical(path);
    // An open document is handed out again; only its visibility may change.
    for (auto& doc : documents_)
        if (doc->path() == file) {
            if (visible)
                doc->setVisible(true);
            return doc;
        }
    std::wstring asked = path;
    if (!events_->askBeginOpen(asked))
        return {};
    for (const std::wstring& refused : world_.hooks().failOpen)
        if (refused == file || refused == path ||
            (refused.ends_with(L'*') && (file.starts_with(refused.substr(0, refused.size() - 1)) ||
                                         path.starts_with(refused.substr(0, refused.size() - 1)))))
            return {};
    // The kind is the file's, whatever its extension.
    QByteArray bytes;
    QString error;
    QJsonObject json;
    if (readRegularFile(qs(file), &bytes, &error) && looksLikeSpecification(bytes) &&
        readJsonObjectFile(qs(file), &json, &error) && json.value("kind").toString() == "specification") {
        SpecData spec;
        if (!specificationFromJson(json, &spec, &error))
            return {};
        Ref<Document> doc = add(Ref<Document>(new SpecificationDocument(world_, std::move(spec), file, visible)), visible);
        events_->fireOpened(qxapi::IQuorixDocumentPtr(static_cast<qxapi::IQuorixDocument3D*>(doc.get())));
        return doc;
    }
    // A document's components are looked up on disk afresh when it opens.
    world_.forgetResolvedPaths();
    DefinitionPtr def = world_.loadDefinition(file);
    if (!def)
        return {};
    Ref<Document> doc = add(make<Document>(world_, def, def->path, visible), visible);
    events_->fireOpened(qxapi::IQuorixDocumentPtr(static_cast<qxapi::IQuorixDocument3D*>(doc.get())));
    return doc;
}

Ref<Document> Application::openAgain(const std::wstring& path, bool visible)
{
    DefinitionPtr def = world_.loadDefinition(World::canonical(path));
    if (!def)
        return {};
    return add(make<Document>(world_, def, def->path, visible), visible);
}

Ref<Document> Application::create(bool detail, bool visible)
{
    auto def = std::make_shared<Definition>();
    def->detail = detail;
    return add(make<Document>(world_, def, std::wstring(), visible), visible);
}

Ref<Document> Application::openCopy(const Definition& def, bool visible)
{
    auto copy = std::make_shared<Definition>(def);
    copy->path.clear();
    copy->dirty = false;
    return add(make<Document>(world_, copy, std::wstring(), visible), visible);
}

Ref<Document> Application::add(Ref<Document> doc, bool visible)
{
    documents_.push_back(doc);
    if (visible)
        activateWithEvents(doc.get());
    return doc;
}

void Application::activate(Document* doc)
{
    if (!doc || doc == active_)
        return;
    active_ = doc;
    activationOrder_.erase(std::remove(activationOrder_.begin(), activationOrder_.end(), doc), activationOrder_.end());
    activationOrder_.push_back(doc);
}

void Application::activateWithEvents(Document* doc)
{
    if (!doc || doc == active_)
        return;
    Ref<Document> previous(active_);
    Ref<Document> next(doc);
    activate(doc);
    if (previous) {
        previous->runtime().events->fireDeactivate();
        previous->runtime().frame->events->fireDeactivate();
    }
    next->runtime().events->fireActivate();
}

void Application::fireDestroy() { events_->fireDestroy(); }

void Application::remove(Document* doc)
{
    activationOrder_.erase(std::remove(activationOrder_.begin(), activationOrder_.end(), doc), activationOrder_.end());
    Ref<Document> keep(doc);
    documents_.erase(std::remove_if(documents_.begin(), documents_.end(), [doc](const Ref<Document>& d) { return d.get() == doc; }),
                     documents_.end());
    if (active_ == doc) {
        active_ = nullptr;
        if (!activationOrder_.empty())
            activate(activationOrder_.back());
        else if (!documents_.empty())
            activate(documents_.back().get());
    }
}

void Application::closeAll()
{
    auto docs = documents_;
    documents_.clear();
    activationOrder_.clear();
    active_ = nullptr;
    for (auto& d : docs)
        d->shutDown();
}

} // namespace qxhost
