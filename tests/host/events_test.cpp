// Event objects: firing rules, owners, and what documents fire when they are opened, activated
// and closed.
#include "host/agent.h"
#include "host/docruntime.h"
#include "support/hostfixture.h"

using qxhost::Step;

namespace {

using Log = std::vector<std::string>;

class EventsTest : public HostTest {
protected:
    qxapi::IApplicationEventsPtr appEvents() { return world().application().GetEvents(); }

    // A saved part file, not open.
    QString file(const QString& name) { return scene().file(name, L"Part", [](qxhost::PartBuilder&) {}, true); }

    qxapi::IQuorixDocumentPtr open(const QString& path, bool visible = true)
    {
        return world().application().GetDocuments()->Open(qxhost::ws(path), visible, false);
    }

    // Logs every document and frame event of a document under owner "W", with the active document's name.
    void watch(const qxapi::IQuorixDocumentPtr& doc, const std::string& name)
    {
        qxapi::IQuorixDocument3DPtr doc3d = doc;
        auto active = [this] {
            qxapi::IQuorixDocumentPtr a = world().application().GetActiveDocument();
            return a ? qxhost::qs(a->GetName()).toStdString() : std::string("none");
        };
        qxapi::IQuorixDocumentEventsPtr e = doc->GetEvents();
        e->AddActivateHandler(L"W", [=, this] {
            log.push_back(name + " activate, active " + active());
            return true;
        });
        e->AddDeactivateHandler(L"W", [=, this] { log.push_back(name + " deactivate, active " + active()); });
        e->AddBeginCloseHandler(L"W", [=, this] {
            log.push_back(name + " begin close");
            return allowClose;
        });
        e->AddCloseHandler(L"W", [=, this] { log.push_back(name + " close"); });
        doc3d->GetDocumentFrame()->GetEvents()->AddDeactivateHandler(L"W", [=, this] { log.push_back(name + " frame deactivate"); });
    }

    Log log;
    bool allowClose = true;
};

} // namespace

// ---------------------------------------------------------------- firing rules

TEST_F(EventsTest, HandlersRunInRegistrationOrderAndMayChangeTheListMeanwhile)
{
    qxapi::IApplicationEventsPtr events = appEvents();
    events->AddDestroyHandler(L"A", [&] {
        log.push_back("A1");
        events->RemoveHandlers(L"B");
        events->AddDestroyHandler(L"C", [&] { log.push_back("C"); });
    });
    events->AddDestroyHandler(L"B", [&] { log.push_back("B"); });
    events->AddDestroyHandler(L"A", [&] { log.push_back("A2"); });
    world().app().fireDestroy();
    EXPECT_EQ(log, (Log{"A1", "A2"}));
    log.clear();
    world().app().fireDestroy();
    EXPECT_EQ(log, (Log{"A1", "A2", "C"}));
    events->RemoveHandlers(L"A");
    events->RemoveHandlers(L"C");
}

TEST_F(EventsTest, AHandlerMayRemoveItselfWhileItRuns)
{
    qxapi::IApplicationEventsPtr events = appEvents();
    int calls = 0;
    events->AddDestroyHandler(L"A", [events, &calls] {
        events->RemoveHandlers(L"A");
        ++calls;
    });
    world().app().fireDestroy();
    world().app().fireDestroy();
    EXPECT_EQ(calls, 1);
}

TEST_F(EventsTest, DuplicatesAreKeptAndOwnersMatchExactly)
{
    qxapi::IApplicationEventsPtr events = appEvents();
    int calls = 0;
    for (const wchar_t* owner : {L"Vivev", L"Vivev", L"", L"VivevCTurnBranches"})
        events->AddDestroyHandler(owner, [&] { ++calls; });
    EXPECT_EQ(world().liveHandlers(L"Vivev"), 2);
    world().app().fireDestroy();
    EXPECT_EQ(calls, 4);
    events->RemoveHandlers(L"");
    EXPECT_EQ(world().liveHandlers(L"Vivev"), 2);
    EXPECT_EQ(world().liveHandlers(L"VivevCTurnBranches"), 1);
    events->RemoveHandlers(L"Vivev");
    events->RemoveHandlers(L"VivevCTurnBranches");
    EXPECT_EQ(world().liveHandlers(), 0);
}

TEST_F(EventsTest, EverySourceHandsOutOneEventObjectPerKind)
{
    scene().assembly("a.qxa");
    qxapi::IQuorixDocument3DPtr doc = world().application().GetActiveDocument();
    EXPECT_EQ(appEvents(), appEvents());
    EXPECT_EQ(doc->GetEvents(), doc->GetEvents());
    EXPECT_EQ(doc->GetDocument3DEvents(), doc->GetDocument3DEvents());
    EXPECT_EQ(doc->GetSelectionManager()->GetEvents(), doc->GetSelectionManager()->GetEvents());
    EXPECT_EQ(doc->GetDocumentFrame()->GetEvents(), doc->GetDocumentFrame()->GetEvents());
    EXPECT_EQ(doc->GetModelObjectEvents(L"A"), doc->GetModelObjectEvents(L"A"));
    EXPECT_FALSE(doc->GetModelObjectEvents(L"A") == doc->GetModelObjectEvents(L"B"));
    // Registered through one handle, removed through another.
    doc->GetEvents()->AddCloseHandler(L"A", [] {});
    doc->GetEvents()->RemoveHandlers(L"A");
    EXPECT_EQ(world().liveHandlers(), 0);
}

TEST_F(EventsTest, PermissionIsRefusedWhenAnyHandlerSaysNoAndEveryHandlerIsAsked)
{
    scene().assembly("a.qxa");
    qxapi::IQuorixDocumentPtr doc = world().application().GetActiveDocument();
    int asked = 0;
    doc->GetEvents()->AddBeginCloseHandler(L"A", [&] { return ++asked < 0; });
    doc->GetEvents()->AddBeginCloseHandler(L"B", [&] { return ++asked > 0; });
    EXPECT_FALSE(doc->Close(qxapi::qxCloseDiscard));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(world().application().GetDocuments()->GetCount(), 1);
    doc->GetEvents()->RemoveHandlers(L"A");
    doc->GetEvents()->RemoveHandlers(L"B");
}

TEST_F(EventsTest, DepthGuardStopsRunawayRecursion)
{
    world().agent().budget().maxFireDepth = 8;
    scene().assembly("a.qxa");
    qxapi::IQuorixDocumentPtr a = world().application().GetActiveDocument();
    scene().assembly("b.qxa");
    qxapi::IQuorixDocumentPtr b = world().application().GetActiveDocument();
    // Each activation activates the other document again.
    a->GetEvents()->AddActivateHandler(L"R", [b] {
        b->Activate();
        return true;
    });
    b->GetEvents()->AddActivateHandler(L"R", [a] {
        a->Activate();
        return true;
    });
    a->Activate();
    const auto failures = world().agent().takeFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("depth"), std::string::npos);
    a->GetEvents()->RemoveHandlers(L"R");
    b->GetEvents()->RemoveHandlers(L"R");
}

// ---------------------------------------------------------------- documents

TEST_F(EventsTest, ActivationDeactivatesThePreviousDocumentFirst)
{
    scene().assembly("a.qxa");
    qxapi::IQuorixDocumentPtr a = world().application().GetActiveDocument();
    scene().assembly("b.qxa");
    qxapi::IQuorixDocumentPtr b = world().application().GetActiveDocument();
    watch(a, "a");
    watch(b, "b");
    a->Activate();
    a->Activate();
    EXPECT_EQ(log, (Log{"b deactivate, active a.qxa", "b frame deactivate", "a activate, active a.qxa"}));
    for (const auto& d : {a, b}) {
        d->GetEvents()->RemoveHandlers(L"W");
        qxapi::IQuorixDocument3DPtr(d)->GetDocumentFrame()->GetEvents()->RemoveHandlers(L"W");
    }
}

TEST_F(EventsTest, OpenAsksFirstAndTellsAfterTheNewDocumentIsActive)
{
    const QString path = file("c.qxp");
    scene().assembly("a.qxa");
    qxapi::IQuorixDocumentPtr a = world().application().GetActiveDocument();
    watch(a, "a");
    appEvents()->AddBeginOpenDocumentHandler(L"W", [&](std::wstring& p) {
        log.push_back("begin open " + qxhost::qs(p).toStdString().substr(qxhost::qs(p).toStdString().rfind('/') + 1));
        return true;
    });
    appEvents()->AddOpenDocumentHandler(L"W", [&](const qxapi::IQuorixDocumentPtr& d) {
        log.push_back("opened " + qxhost::qs(d->GetName()).toStdString() + ", active " +
                      qxhost::qs(world().application().GetActiveDocument()->GetName()).toStdString());
    });
    qxapi::IQuorixDocumentPtr c = open(path);
    ASSERT_TRUE(c);
    EXPECT_EQ(log, (Log{"begin open c.qxp", "a deactivate, active c.qxp", "a frame deactivate", "opened c.qxp, active c.qxp"}));
    // Already open: the same object, nothing fired.
    log.clear();
    EXPECT_TRUE(qxapi::SameObject(open(path, false), c));
    EXPECT_TRUE(log.empty());
    appEvents()->RemoveHandlers(L"W");
    a->GetEvents()->RemoveHandlers(L"W");
    qxapi::IQuorixDocument3DPtr(a)->GetDocumentFrame()->GetEvents()->RemoveHandlers(L"W");
}

TEST_F(EventsTest, HiddenOpenLeavesTheActiveDocumentAndARefusedOpenGivesNothing)
{
    const QString hidden = file("h.qxp");
    const QString refused = file("r.qxp");
    scene().assembly("a.qxa");
    qxapi::IQuorixDocumentPtr a = world().application().GetActiveDocument();
    appEvents()->AddBeginOpenDocumentHandler(L"W", [&](std::wstring& p) { return p.find(L"r.qxp") == std::wstring::npos; });
    qxapi::IQuorixDocumentPtr h = open(hidden, false);
    ASSERT_TRUE(h);
    EXPECT_FALSE(h->IsVisible());
    EXPECT_TRUE(qxapi::SameObject(world().application().GetActiveDocument(), a));
    EXPECT_FALSE(open(refused));
    EXPECT_EQ(world().application().GetDocuments()->GetCount(), 2);
    appEvents()->RemoveHandlers(L"W");
}

TEST_F(EventsTest, CloseFiresFrameDeactivateClosedThenActivateOnTheNextDocument)
{
    scene().assembly("a.qxa");
    qxapi::IQuorixDocumentPtr a = world().application().GetActiveDocument();
    scene().assembly("b.qxa");
    qxapi::IQuorixDocumentPtr b = world().application().GetActiveDocument();
    watch(a, "a");
    watch(b, "b");
    allowClose = false;
    EXPECT_FALSE(b->Close(qxapi::qxCloseDiscard));
    allowClose = true;
    EXPECT_TRUE(b->Close(qxapi::qxCloseDiscard));
    EXPECT_EQ(log, (Log{"b begin close", "b begin close", "b frame deactivate", "b close", "a activate, active a.qxa"}));
    // The closed document's events are dead: handlers gone, removing them is allowed.
    EXPECT_EQ(world().liveHandlers(L"W"), 5);
    a->GetEvents()->RemoveHandlers(L"W");
    qxapi::IQuorixDocument3DPtr(a)->GetDocumentFrame()->GetEvents()->RemoveHandlers(L"W");
    EXPECT_EQ(world().liveHandlers(), 0);
    EXPECT_TRUE(world().diagnostics().empty());
}

TEST_F(EventsTest, EventsOfAClosedDocumentFireNothingAndRefuseNewHandlers)
{
    scene().assembly("a.qxa");
    qxapi::IQuorixDocument3DPtr a = world().application().GetActiveDocument();
    qxapi::IQuorixDocumentEventsPtr events = a->GetEvents();
    qxapi::IQuorixDocument3DEventsPtr events3d = a->GetDocument3DEvents();
    events3d->AddRebuildHandler(L"W", [] { return true; });
    a->Close(qxapi::qxCloseDiscard);
    events->RemoveHandlers(L"W");
    events3d->RemoveHandlers(L"W");
    EXPECT_TRUE(world().diagnostics().empty());
    EXPECT_EQ(world().liveHandlers(), 0);
    events->AddActivateHandler(L"W", [] { return true; });
    EXPECT_EQ(world().liveHandlers(), 0);
    EXPECT_EQ(world().diagnostics().size(), 1u);
    world().expectDiagnostics();
}

TEST_F(EventsTest, RebuildFiresTheRebuildEvent)
{
    scene().assembly("a.qxa");
    qxapi::IQuorixDocument3DPtr a = world().application().GetActiveDocument();
    int rebuilds = 0;
    a->GetDocument3DEvents()->AddRebuildHandler(L"W", [&] { return ++rebuilds > 0; });
    a->Rebuild();
    a->GetDocument3DEvents()->RemoveHandlers(L"W");
    EXPECT_EQ(rebuilds, 1);
}

TEST_F(EventsTest, UserDocumentActionsFireAsTheLibrarysOwnCalls)
{
    const QString path = file("c.qxp");
    scene().assembly("a.qxa");
    qxapi::IQuorixDocumentPtr a = world().application().GetActiveDocument();
    watch(a, "a");
    auto& agent = world().agent();
    EXPECT_TRUE(agent.play(Step::open(qxhost::ws(path))));
    qxapi::IQuorixDocumentPtr c = world().application().GetActiveDocument();
    EXPECT_TRUE(agent.play(Step::activate(a)));
    EXPECT_TRUE(agent.play(Step::close(c)));
    EXPECT_EQ(log, (Log{"a deactivate, active c.qxp", "a frame deactivate", "a activate, active a.qxa"}));
    EXPECT_EQ(world().application().GetDocuments()->GetCount(), 1);
    // A closed document is no longer there to act on.
    EXPECT_FALSE(agent.play(Step::activate(c)));
    EXPECT_EQ(agent.takeFailures().size(), 1u);
    a->GetEvents()->RemoveHandlers(L"W");
    qxapi::IQuorixDocument3DPtr(a)->GetDocumentFrame()->GetEvents()->RemoveHandlers(L"W");
}

TEST_F(EventsTest, CheckNoHandlersNamesEveryOwnerLeft)
{
    appEvents()->AddDestroyHandler(L"", [] {});
    world().checkNoHandlers("after unload");
    ASSERT_EQ(world().diagnostics().size(), 1u);
    EXPECT_NE(world().diagnostics()[0].find("after unload"), std::string::npos);
    world().expectDiagnostics();
    appEvents()->RemoveHandlers(L"");
}

// ---------------------------------------------------------------- model edits

TEST_F(EventsTest, EditObjectReachesTheOwnersThatWatchItsType)
{
    qxhost::PartBuilder top = scene().assembly("a.qxa");
    qxhost::PartBuilder child = top.child(L"Block");
    qxapi::IQuorixDocument3DPtr doc = world().application().GetActiveDocument();
    qxapi::IModelObjectPtr part = child.part();
    bool allow = true;
    auto subscribe = [&](const std::wstring& owner, std::vector<int> types) {
        qxapi::IModelObjectEventsPtr e = doc->GetModelObjectEvents(owner);
        const std::string n = qxhost::qs(owner).toStdString();
        e->AddBeginEditObjectHandler([&, n](int type, const qxapi::IModelObjectPtr& o) {
            log.push_back(n + " begin " + std::to_string(type) + (o ? "" : " empty"));
            return allow;
        });
        e->AddUpdateObjectHandler([&, n](const qxapi::IModelObjectPtr&) { log.push_back(n + " update"); });
        e->AddEndEditObjectHandler([&, n](int) { log.push_back(n + " end"); });
        e->SetTypes(types);
    };
    subscribe(L"A", {qxapi::qx3d_part});
    subscribe(L"B", {qxapi::qx3d_spline});
    auto& agent = world().agent();
    agent.play(Step::editObject(part));
    allow = false;
    agent.play(Step::editObject(part));
    EXPECT_EQ(log, (Log{"A begin 104", "A update", "A end", "A begin 104"}));

    // Stop ends delivery and drops the handlers; SetTypes starts delivery again.
    log.clear();
    doc->GetModelObjectEvents(L"A")->Stop();
    EXPECT_EQ(world().liveHandlers(L"A"), 0);
    allow = true;
    subscribe(L"A", {qxapi::qx3d_part});
    agent.play(Step::editObject(part));
    EXPECT_EQ(log, (Log{"A begin 104", "A update", "A end"}));
    doc->GetModelObjectEvents(L"A")->RemoveHandlers(L"A");
    doc->GetModelObjectEvents(L"B")->RemoveHandlers(L"B");
}
