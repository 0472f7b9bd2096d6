#include "host/process.h"

#include "host/agent.h"
#include "host/application.h"
#include "host/docruntime.h"
#include "host/document.h"
#include "host/panel.h"
#include "host/world.h"

#include <algorithm>

namespace qxhost {

Process::Process(Document& doc, int kind)
    : doc_(&doc), kind_(kind), events_(make<Process3DEvents>(doc.world(), "process"))
{
}

Process::~Process()
{
    if (auto* p = params())
        if (p->runningProcess == this)
            p->runningProcess = nullptr;
    events_->kill();
}

std::string Process::describe() const { return "process \"" + qs(caption_).toStdString() + "\""; }

qxapi::IAPIObject* Process::queryBase(const char* iid)
{
    if (qxapi::SameIID(iid, qxapi::IProcess::IID))
        return static_cast<qxapi::IProcess*>(this);
    return nullptr;
}

ProcessParam* Process::params() const { return dynamic_cast<ProcessParam*>(params_.get()); }

void Process::SetParams(const qxapi::IProcessParamPtr& params)
{
    if (running()) {
        doc_->world().diagnostic("IProcess::SetParams on a running process");
        return;
    }
    params_ = params;
}

qxapi::IProcess3DEventsPtr Process::GetEvents() { return qxapi::IProcess3DEventsPtr(events_.get()); }

void Process::Run(int a, int b)
{
    World& world = doc_->world();
    world.record("Process", "Run", caption_ + L" " + std::to_wstring(a) + L" " + std::to_wstring(b));
    if (state_ == State::Running || state_ == State::Ending) {
        world.diagnostic("IProcess::Run on a process that runs already");
        return;
    }
    if (doc_->closed()) {
        world.diagnostic("IProcess::Run in a closed document");
        return;
    }
    Ref<Process> keep(this);
    events_->setSource("process \"" + qs(caption_).toStdString() + "\"");
    state_ = State::Running;
    endFired_ = false;
    ++runs_;
    runSerial_ = ++world.registry()->serials;
    ProcessParam* panel = params();
    if (panel)
        panel->runningProcess = this;
    auto& stack = world.app().processes();
    stack.push_back(this);
    EndedPanel ended{caption_, doc_->GetPartInEdit(), {}};

    world.agent().drive(*this);
    // A library stop ends the run when the callback that asked for it has returned.
    if (state_ == State::Ending)
        fireEndOnce();
    state_ = State::Ended;
    if (panel) {
        for (const qxapi::IPropertyControlPtr& control : panel->controls())
            if (const qxapi::IPropertyEditListPtr list = control) {
                std::vector<std::wstring> items;
                for (int i = 0; i < list->GetCount(); ++i)
                    items.push_back(list->GetItemText(i));
                ended.lists.emplace_back(control->GetCaption(), std::move(items));
            }
        world.endedPanels.push_back(std::move(ended));
    }

    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
    if (panel && panel->runningProcess == this)
        panel->runningProcess = nullptr;
    checkLeftHandlers();
}

void Process::Stop()
{
    doc_->world().record("Process", "Stop", caption_);
    if (state_ == State::Running)
        state_ = State::Ending;
}

void Process::hostEnd()
{
    if (state_ != State::Running && state_ != State::Ending)
        return;
    Ref<Process> keep(this);
    state_ = State::Ended;
    events_->fireStop();
    fireEndOnce();
}

void Process::pressButton(int button)
{
    Ref<Process> keep(this);
    ProcessParam* panel = params();
    const bool accepted = !panel || panel->events->askButton(button);
    if (accepted)
        hostEnd();
}

void Process::fireEndOnce()
{
    if (endFired_)
        return;
    endFired_ = true;
    events_->fireEnd();
}

void Process::checkLeftHandlers()
{
    World& world = doc_->world();
    auto report = [&](EventsBase& events, const std::wstring& owner, const char* where) {
        world.diagnostic("handler of owner \"" + qs(owner).toStdString() + "\" left on " + where + " of " + describe() +
                         " after Run returned");
    };
    std::set<std::wstring> owners = events_->ownersSeen();
    for (const auto& owner : events_->liveOwners())
        report(*events_, owner, "the process events");
    if (ProcessParam* panel = params()) {
        owners.insert(panel->events->ownersSeen().begin(), panel->events->ownersSeen().end());
        for (const auto& owner : panel->events->liveOwners())
            report(*panel->events, owner, "the panel events");
    }
    if (!doc_->closed()) {
        FrameEvents& frame = *doc_->runtime().frame->events;
        for (const auto& owner : frame.liveOwners())
            if (owners.count(owner))
                report(frame, owner, "the document frame");
    }
}

} // namespace qxhost
