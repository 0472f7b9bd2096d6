// Processes of the stand-in: modal runs driven by the scripted user.
#pragma once

#include "host/events.h"
#include "host/object.h"

#include <qxapi/qxapi.h>

#include <set>
#include <string>

namespace qxhost {

class Document;
class ProcessParam;

class Process : public Impl<qxapi::IProcess3D> {
public:
    enum class State { Idle, Running, Ending, Ended };

    Process(Document& doc, int kind);
    ~Process() override;
    std::string describe() const override;

    std::wstring GetCaption() override { return caption_; }
    void SetCaption(const std::wstring& caption) override { caption_ = caption; }
    void SetParams(const qxapi::IProcessParamPtr& params) override;
    void Run(int a, int b) override;
    void Stop() override;
    qxapi::IProcess3DEventsPtr GetEvents() override;

    State state() const { return state_; }
    bool running() const { return state_ == State::Running; }
    Document& document() { return *doc_; }
    ProcessParam* params() const;
    Process3DEvents& events() { return *events_; }
    const std::wstring& caption() const { return caption_; }
    // The host ends the process: stop handlers, then end handlers (once per run).
    void hostEnd();
    // A panel button on the running process: ends it unless a handler answered false.
    void pressButton(int button);
    int runs() const { return runs_; }
    // Which run of the world's processes the last one was, by the order they came.
    std::uint64_t runSerial() const { return runSerial_; }

private:
    qxapi::IAPIObject* queryBase(const char* iid) override;
    void fireEndOnce();
    void checkLeftHandlers();

    Ref<Document> doc_;
    int kind_;
    std::wstring caption_;
    qxapi::IProcessParamPtr params_;
    Ref<Process3DEvents> events_;
    State state_ = State::Idle;
    bool endFired_ = false;
    int runs_ = 0;
    std::uint64_t runSerial_ = 0;
};

} // namespace qxhost
