// A test-only interactive command, built the way the library builds its processes: a panel with
// several control kinds, picks in the model, its own owner name, and handlers removed at its end.
#pragma once

#include "host/agent.h"
#include "support/hostfixture.h"

#include <QEventLoop>

#include <functional>
#include <string>
#include <vector>

// Closes a free-standing panel the way the library does (its handlers, tab, hide, close) on a panel
// button, and ends the event loop that waits for it.
inline void closeOnButton(const qxapi::IPropertyManagerPtr& panel, QEventLoop& loop, const std::wstring& owner)
{
    panel->GetEvents()->AddButtonClickHandler(owner, [panel = panel.get(), &loop, owner](int) {
        panel->GetEvents()->RemoveHandlers(owner);
        panel->GetTabs()->RemoveTab(0);
        panel->Hide();
        panel->Close();
        loop.quit();
        return true;
    });
}

enum PanelIds { idEdit = 1, idList = 2, idCheck = 3, idButton = 4, idGrid = 5, idEditList = 6, idSecondButton = 7 };

class PanelProcess {
public:
    PanelProcess(qxapi::IApplication& app, std::wstring owner, std::vector<std::string>& log)
        : app_(app), owner_(std::move(owner)), log_(log)
    {
    }

    // Builds the panel, subscribes and runs modally; returns when the process has ended.
    void run()
    {
        qxapi::IQuorixDocument3DPtr doc = app_.GetActiveDocument();
        doc_ = doc;
        process_ = doc->CreateProcess(qxapi::qxProcess3DPlacementAndEntity);
        process_->SetCaption(L"Test process " + owner_);
        params_ = app_.CreateProcessParam();
        params_->SetToolBar(qxapi::pnEnterEscHelp);
        params_->SetOption(0);
        params_->SetCaption(process_->GetCaption());
        qxapi::IPropertyTabPtr tab = params_->GetTabs()->AddTab(L"Tab");
        qxapi::IPropertyControlsPtr controls = tab->GetControls();
        add(controls, qxapi::qxControlEditStr, idEdit, L"Name");
        qxapi::IPropertyListPtr list = add(controls, qxapi::qxControlListStr, idList, L"Kind");
        list->AddItems({L"A", L"B", L"C"});
        add(controls, qxapi::qxControlCheckBox, idCheck, L"Flag");
        add(controls, qxapi::qxControlTextButton, idButton, L"Do");
        qxapi::IPropertyGridPtr grid = add(controls, qxapi::qxControlGrid, idGrid, L"Grid");
        grid->SetColumnCount(2);
        grid->SetRowCount(3);
        qxapi::IPropertyEditListPtr items = add(controls, qxapi::qxControlEditList, idEditList, L"Items");
        items->SetListType(qxapi::qxCheckList);
        items->AddItems({L"x", L"y"});
        add(controls, qxapi::qxControlTextButton, idSecondButton, L"More");
        process_->SetParams(params_);
        subscribe();
        process_->Run(1, 1);
        log_.push_back("returned " + name());
    }

    void stop() { process_->Stop(); }
    void unsubscribe()
    {
        qxapi::IProcess3DPtr p3d = process_;
        p3d->GetEvents()->RemoveHandlers(owner_);
        params_->GetEvents()->RemoveHandlers(owner_);
        doc_->GetDocumentFrame()->GetEvents()->RemoveHandlers(owner_);
    }

    // What handlers do beyond logging.
    std::function<bool(int)> onButton = [](int) { return true; };
    std::function<void(int)> onCommand = [](int) {};
    bool unsubscribeAtEnd = true;
    bool watchFrame = true;

    qxapi::IProcessParamPtr params() const { return params_; }

private:
    static qxapi::IPropertyControlPtr add(const qxapi::IPropertyControlsPtr& controls, int kind, int id, const std::wstring& caption)
    {
        qxapi::IPropertyControlPtr c = controls->AddControl(kind);
        c->SetId(id);
        c->SetCaption(caption);
        return c;
    }

    std::string name() const { return qxhost::qs(owner_).toStdString(); }

    void subscribe()
    {
        qxapi::IProcess3DPtr p3d = process_;
        qxapi::IProcess3DEventsPtr events = p3d->GetEvents();
        const std::string n = name();
        events->AddPrePickHandler(owner_, [this, n](const qxapi::IQuorixAPIObjectPtr&) {
            log_.push_back(n + " prepick");
            return true;
        });
        events->AddObjectPickedHandler(owner_, [this, n](const qxapi::IQuorixAPIObjectPtr& o) {
            log_.push_back(n + " picked " + (o ? std::to_string(qxapi::IModelObjectPtr(o) ? 1 : 0) : std::string("nothing")));
            return true;
        });
        events->AddCommandHandler(owner_, [this, n](int c) {
            log_.push_back(n + " process command " + std::to_string(c));
            return true;
        });
        events->AddStopHandler(owner_, [this, n] {
            log_.push_back(n + " stop");
            return true;
        });
        events->AddEndHandler(owner_, [this, n] {
            log_.push_back(n + " end");
            if (unsubscribeAtEnd)
                unsubscribe();
            return true;
        });
        qxapi::IPropertiesManagerEventsPtr panel = params_->GetEvents();
        panel->AddButtonClickHandler(owner_, [this, n](int b) {
            log_.push_back(n + " button " + std::to_string(b));
            return onButton(b);
        });
        panel->AddControlCommandHandler(owner_, [this, n](const qxapi::IPropertyControlPtr& c, int code) {
            log_.push_back(n + " control " + std::to_string(c->GetId()) + " code " + std::to_string(code));
            onCommand(c->GetId());
        });
        panel->AddValueChangedHandler(owner_, [this, n](const qxapi::IPropertyControlPtr& c) {
            std::string value;
            if (qxapi::IPropertyListPtr l = c)
                value = qxhost::qs(l->GetCurrentText()).toStdString();
            else if (qxapi::IPropertyCheckBoxPtr b = c)
                value = b->IsChecked() ? "on" : "off";
            else if (qxapi::IPropertyEditPtr e = c)
                value = qxhost::qs(e->GetText()).toStdString();
            log_.push_back(n + " value " + std::to_string(c->GetId()) + " " + value);
        });
        panel->AddCheckItemHandler(owner_, [this, n](const qxapi::IPropertyControlPtr& c, int k, bool on) {
            log_.push_back(n + " check item " + std::to_string(c->GetId()) + " " + std::to_string(k) + (on ? " on" : " off"));
        });
        panel->AddSelectCellHandler(owner_, [this, n](const qxapi::IPropertyControlPtr& c, int r, int col) {
            log_.push_back(n + " cell " + std::to_string(c->GetId()) + " " + std::to_string(r) + "," + std::to_string(col));
        });
        if (watchFrame)
            doc_->GetDocumentFrame()->GetEvents()->AddDeactivateHandler(owner_, [this, n] { log_.push_back(n + " frame deactivate"); });
    }

    qxapi::IApplication& app_;
    std::wstring owner_;
    std::vector<std::string>& log_;
    qxapi::IQuorixDocument3DPtr doc_;
    qxapi::IProcessPtr process_;
    qxapi::IProcessParamPtr params_;
};
