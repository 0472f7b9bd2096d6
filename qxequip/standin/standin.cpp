#include "qxequip/standin.h"

#include "holders_internal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <deque>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qxequip::standin {

namespace {

struct Model {
    std::wstring file;
    Insertion insertion = Insertion::AddNothing;
};

struct State {
    bool available = false;
    qxapi::IApplication* application = nullptr;
    std::function<void(const std::string&)> failureHandler;
    int failures = 0;
    std::map<std::wstring, std::wstring> descriptions;
    std::map<std::wstring, Model> models;
    std::optional<std::pair<std::wstring, std::wstring>> account;
    std::deque<std::optional<std::wstring>> picks;
    std::vector<Call> calls;
    int integrators = 0;
};

State& state()
{
    static State s;
    return s;
}

void fail(const std::string& message)
{
    ++state().failures;
    if (state().failureHandler)
        state().failureHandler(message);
}

std::wstring masked(const std::wstring& password) { return password.empty() ? std::wstring() : std::wstring(L"***"); }

bool accepts(bool integrated, const std::wstring& user, const std::wstring& password)
{
    const auto& account = state().account;
    return !account || integrated || (user == account->first && password == account->second);
}

// A call that carries log-in data; the password is kept masked.
Call logIn(const char* method, int integrator, const std::wstring& connection, bool integrated,
           const std::wstring& user, const std::wstring& password)
{
    Call call;
    call.method = method;
    call.integrator = integrator;
    call.connection = connection;
    call.integrated = integrated;
    call.user = user;
    call.password = masked(password);
    call.accepted = accepts(integrated, user, password);
    return call;
}

class Funcs : public BaseDravonFuncs {
public:
    std::wstring QueryText() override
    {
        Call call;
        call.method = "QueryText";
        state().calls.push_back(call);
        return L"stand-in catalogue";
    }

    std::wstring PickObject(const std::wstring& location) override
    {
        Call call;
        call.method = "PickObject";
        call.location = location;
        std::wstring answer;
        if (state().picks.empty()) {
            fail("the catalogue's pick dialog opened with no scripted answer left");
        } else {
            answer = state().picks.front().value_or(std::wstring());
            state().picks.pop_front();
        }
        call.answer = answer;
        state().calls.push_back(call);
        return answer;
    }

    std::wstring GetObjectDescription(const std::wstring& connection, bool integrated, const std::wstring& user,
                                      const std::wstring& password, const std::wstring& id) override
    {
        Call call = logIn("GetObjectDescription", 0, connection, integrated, user, password);
        call.id = id;
        std::wstring description;
        if (call.accepted) {
            auto it = state().descriptions.find(id);
            if (it != state().descriptions.end()) {
                description = it->second;
                call.answer = id;
            }
        }
        state().calls.push_back(call);
        return description;
    }
};

class Integrator : public BaseDRIntegrator {
public:
    explicit Integrator(int serial) : serial_(serial) {}

    bool Connect(const std::wstring& connection, bool integrated, const std::wstring& user,
                 const std::wstring& password) override
    {
        Call call = logIn("Connect", serial_, connection, integrated, user, password);
        connected_ = call.accepted;
        state().calls.push_back(call);
        return connected_;
    }

    qxapi::IPartPtr InsertObjectModel(const std::wstring& text, const std::wstring& objectId,
                                      const InsertOptions& options, const qxapi::IPlacement3DPtr& placement,
                                      int flags) override
    {
        Call call;
        call.method = "InsertObjectModel";
        call.integrator = serial_;
        call.id = objectId;
        call.text = text;
        call.optionsCleared = !options.flag && options.value == 0;
        call.placementEmpty = !placement;
        call.flags = flags;
        call.accepted = connected_;
        state().calls.push_back(call);
        auto it = state().models.find(objectId);
        if (!connected_ || it == state().models.end() || it->second.insertion == Insertion::AddNothing ||
            !state().application)
            return {};
        qxapi::IQuorixDocument3DPtr document(state().application->GetActiveDocument());
        qxapi::IPartPtr top = document ? document->GetTopPart() : qxapi::IPartPtr();
        qxapi::IPartsPtr parts = top ? top->GetParts() : qxapi::IPartsPtr();
        if (!parts)
            return {};
        qxapi::IPartPtr part = parts->AddFromFile(it->second.file, true, false);
        if (it->second.insertion == Insertion::AddAndReturnEmpty)
            return {};
        return part;
    }

private:
    int serial_;
    bool connected_ = false;
};

} // namespace

void Reset()
{
    SetCatalogueAvailable(false);
    state() = State();
}

void SetCatalogueAvailable(bool available)
{
    state().available = available;
    if (available) {
        if (!Singleton<SessionHolder>::Instance().m_funcs)
            Singleton<SessionHolder>::Instance().m_funcs = std::make_shared<Funcs>();
        qxequip::detail::SetIntegratorMaker([] { return std::make_shared<Integrator>(++state().integrators); });
    } else {
        Singleton<SessionHolder>::Instance().m_funcs.reset();
        Singleton<DRSessionHolder>::Instance().m_integrator.reset();
        qxequip::detail::SetIntegratorMaker(nullptr);
    }
}

bool CatalogueAvailable() { return state().available; }

void SetApplication(qxapi::IApplication* application) { state().application = application; }

void SetFailureHandler(std::function<void(const std::string&)> handler) { state().failureHandler = std::move(handler); }

int FailureCount() { return state().failures; }

bool LoadFolder(const std::wstring& folder)
{
    const QDir dir(QString::fromStdWString(folder));
    if (!dir.exists() || !dir.isReadable())
        return false;
    bool ok = true;
    const QFileInfoList files = dir.entryInfoList({"*.xml", "*.qxp", "*.qxa"}, QDir::Files, QDir::Name);
    for (const QFileInfo& info : files) {
        const std::wstring id = info.completeBaseName().toStdWString();
        if (info.suffix() != QLatin1String("xml")) {
            SetModel(id, info.absoluteFilePath().toStdWString(), Insertion::AddAndReturn);
            continue;
        }
        // Opened without blocking and checked on the open file: a FIFO or a device behind a
        // catalogue name is skipped, neither waited on nor read without end.
        const int fd = ::open(QFile::encodeName(info.absoluteFilePath()).constData(),
                              O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) {
            ok = false;
            continue;
        }
        struct stat status {};
        QFile file;
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maxFileBytes ||
            !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            continue;
        }
        state().descriptions[id] = QString::fromUtf8(file.read(status.st_size)).toStdWString();
    }
    return ok;
}

void SetDescription(const std::wstring& id, const std::wstring& xml) { state().descriptions[id] = xml; }

std::map<std::wstring, std::wstring> Descriptions() { return state().descriptions; }

void SetModel(const std::wstring& id, const std::wstring& partFile, Insertion insertion)
{
    state().models[id] = Model{partFile, insertion};
}

void SetInsertion(const std::wstring& id, Insertion insertion) { state().models[id].insertion = insertion; }

void SetAccount(const std::wstring& user, const std::wstring& password) { state().account.emplace(user, password); }

void QueuePick(std::optional<std::wstring> answer) { state().picks.push_back(std::move(answer)); }

std::size_t PendingPicks() { return state().picks.size(); }

std::vector<Call> Calls() { return state().calls; }

std::vector<Call> Calls(const std::string& method)
{
    std::vector<Call> out;
    for (const Call& c : state().calls)
        if (c.method == method)
            out.push_back(c);
    return out;
}

void ClearCalls() { state().calls.clear(); }

int IntegratorsMade() { return state().integrators; }

} // namespace qxequip::standin
