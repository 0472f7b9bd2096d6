// Command 540, and the close of the active assembly after a library command, through the loaded
// module: the panel of the named harnesses, all ticked; its button rebuilds the ticked ones and the
// document, every other way out does nothing.
#include "documents/CCreateSpcObjectsForCords.h"
#include "host/agent.h"
#include "host/document.h"
#include "host/model.h"
#include "host/panel.h"
#include "host/scene.h"
#include "host/writegate.h"
#include "support/modulefixture.h"
#include "support/probestep.h"
#include "support/refusals.h"
#include "support/samplerun.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <map>
#include <string>
#include <utility>
#include <vector>

using qxapi::IPartPtr;
using qxhost::Step;

namespace {

const std::wstring spcPanel = L"Создание/обновление объектов СП жгута/кабеля после выполнения команд приложения";
// The process itself is named after its button.
const std::wstring spcProcess = L"Создать/обновить объекты СП жгута/кабеля";
const std::wstring spcOwner = L"VivevCCreateSpcObjectsForCords";

class SpecificationObjects : public ::testing::Test {
protected:
    SessionRun run(const QStringList& commands) { return runLoomSteps(dir, commands); }
    static QString command(const QString& user)
    {
        return QStringLiteral(R"({"command": 540, "user": [%1]})").arg(user);
    }
    static QString on() { return QStringLiteral(R"("on": "%1")").arg(QString::fromStdWString(spcPanel)); }
    static QString step(const QString& report, int n) { return reportOfStep(report, n); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(SpecificationObjects, EscDoesNothingAndTheButtonRebuildsOnlyTheTickedHarnesses)
{
    const SessionRun r = run({command(QStringLiteral(R"({"pressButton": "esc", %1})").arg(on())),
                              command(QStringLiteral(R"({"checkItem": 3, "index": 0, "checked": false, %1}, {"pressControl": 1, %1})").arg(on())),
                              command(QStringLiteral(R"({"pressControl": 1, %1})").arg(on()))});
    ASSERT_EQ(r.status, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_FALSE(step(r.out, 2).contains("SpcObjects")) << r.out.toStdString();
    EXPECT_FALSE(step(r.out, 3).contains("SpcObjects in W9")) << r.out.toStdString();
    EXPECT_TRUE(step(r.out, 4).contains("SpcObjects in W9")) << r.out.toStdString();
}

TEST_F(SpecificationObjects, ClosingTheAssemblyOffersThePanelOnceAndItsButtonsObjectsAreSavedWithIt)
{
    struct Case {
        const char* what;
        QString before;
        QString answer;
        bool objects;
    };
    const Case cases[] = {
        // The harness panel is no window that guards the document: the close goes on and takes the
        // harness panel with it.
        {"Esc with the harness panel open", R"({"command": 940})", R"({"pressButton": "esc", %1})", false},
        {"the button", R"({"command": 4242})", R"({"pressControl": 1, %1})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir caseDir;
        const SessionRun r = runLoomSteps(caseDir, {c.before,
                                                    QStringLiteral(R"({"close": "loom.qxa", "user": [%1]})").arg(c.answer.arg(on())),
                                                    QStringLiteral(R"({"open": "loom.qxa"})")});
        ASSERT_EQ(r.status, 0) << r.err.toStdString() << r.out.toStdString();
        const QString closing = step(r.out, 3);
        EXPECT_TRUE(closing.contains("closed loom.qxa (saved)")) << closing.toStdString();
        EXPECT_EQ(closing.count("process Создать/обновить объекты СП жгута/кабеля:"), 1) << closing.toStdString();
        EXPECT_EQ(closing.contains("panel closed: Создать модель жгута"), c.before.contains("940")) << closing.toStdString();
        EXPECT_EQ(step(r.out, 4).contains("SpcObjects in W9"), c.objects) << r.out.toStdString();
    }
}

// The loaded module over the stand-in: which closes offer the panel, and what each way out of it
// does to the harnesses and the document.
namespace {

// loom.qxa holds the harnesses W2 and W1, in that order, a block and a harness part without a
// name; plain.qxa only a block and the nameless harness part. loom.qxa is active.
class SpecificationObjectsModule : public ModuleHostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        qxhost::PartBuilder plainTop = scene().assembly("plain.qxa");
        plainTop.block(L"Блок", L"A1");
        plainTop.harnessPart(L"Жгут", L"");
        plain = &plainTop.document();
        probeWindow.setObjectName("probe");
        probeWindow.show();
        qxhost::PartBuilder top = scene().assembly("loom.qxa");
        w2 = top.harnessPart(L"Жгут", L"W2").path();
        top.block(L"Блок", L"A1");
        w1 = top.harnessPart(L"Жгут", L"W1").path();
        top.harnessPart(L"Жгут", L"");
        loom = &top.document();
        ASSERT_NO_FATAL_FAILURE(loadModule());
    }
    void TearDown() override
    {
        module.unload();
        plain = nullptr;
        loom = nullptr;
        HostTest::TearDown();
    }

    // How often the panel has run.
    int panelRuns()
    {
        int n = 0;
        for (const auto& call : world().calls("Run"))
            n += call.arguments.rfind(spcProcess + L" ", 0) == 0;
        return n;
    }
    // The harnesses of loom.qxa opened for their specification objects, in order.
    std::vector<std::wstring> rebuiltHarnesses()
    {
        std::vector<std::wstring> names;
        for (const auto& call : world().calls("BeginEdit")) {
            if (call.arguments.rfind(qxhost::pathKey(w1) + L" ", 0) == 0)
                names.push_back(L"W1");
            else if (call.arguments.rfind(qxhost::pathKey(w2) + L" ", 0) == 0)
                names.push_back(L"W2");
        }
        return names;
    }
    bool close(const qxhost::Ref<qxhost::Document>& doc)
    {
        EXPECT_TRUE(world().agent().play(Step::close(qxapi::IQuorixDocumentPtr(doc.get()), qxapi::qxCloseDiscard)));
        EXPECT_EQ(world().agent().pending(), 0u) << "a scripted answer was not used";
        return doc->closed();
    }
    // The panel's check list as item texts with their marks.
    std::vector<std::pair<std::wstring, bool>> listed()
    {
        std::vector<std::pair<std::wstring, bool>> items;
        qxhost::PanelBase* panel = world().findPanel(spcPanel);
        const qxapi::IPropertyEditListPtr list = panel ? panel->control(CCreateSpcObjectsForCords::cordListId) : nullptr;
        for (int i = 0; list && i < list->GetCount(); ++i)
            items.emplace_back(list->GetItemText(i), list->IsItemChecked(i));
        return items;
    }

    qxhost::Ref<qxhost::Document> plain, loom;
    std::vector<int> w1, w2;
    QWidget probeWindow;
};

} // namespace

TEST_F(SpecificationObjectsModule, AnAssemblyWithoutNamedHarnessesOpensNoPanelByCommandOrClose)
{
    ASSERT_TRUE(world().agent().play(Step::activate(qxapi::IQuorixDocumentPtr(plain.get()))));
    module.run(540);
    EXPECT_EQ(panelRuns(), 0);
    EXPECT_TRUE(close(plain));
    EXPECT_EQ(panelRuns(), 0);
    EXPECT_EQ(world().liveHandlers(spcOwner), 0);
}

TEST_F(SpecificationObjectsModule, ACloseOffersThePanelOnceOnlyAfterALibraryCommand)
{
    ASSERT_TRUE(world().agent().play(Step::activate(qxapi::IQuorixDocumentPtr(plain.get()))));
    // The other assembly, closed before any command, shows nothing.
    const QString copy = scene().file("loom2.qxa", L"Сборка", [](qxhost::PartBuilder& top) { top.harnessPart(L"Жгут", L"W3"); });
    qxhost::Ref<qxhost::Document> loom2 = world().openDocument(copy.toStdWString(), true);
    EXPECT_TRUE(close(loom2));
    EXPECT_EQ(panelRuns(), 0);

    ASSERT_TRUE(world().agent().play(Step::activate(qxapi::IQuorixDocumentPtr(loom.get()))));
    // While the information window is open the close is refused before anything is offered.
    module.run(592);
    QWidget* information = visibleWindow(L"Информация");
    ASSERT_TRUE(information);
    EXPECT_FALSE(close(loom));
    EXPECT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(panelRuns(), 0);

    information->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    world().agent() << Step::pressButton(qxapi::pbEsc).on(spcPanel);
    EXPECT_TRUE(close(loom));
    EXPECT_EQ(panelRuns(), 1);
    EXPECT_EQ(loom->rebuilds, 0);
    EXPECT_EQ(world().liveHandlers(spcOwner), 0);
}

TEST_F(SpecificationObjectsModule, AHarnessDocumentAndADocumentClosingBehindTheActiveOneShowNoPanel)
{
    module.run(4242);
    // A harness document that itself holds a named harness part: still no panel.
    const QString path = scene().file("W5.qxa", L"Жгут W5", [](qxhost::PartBuilder& top) {
        top.harness(L"W5");
        top.harnessPart(L"Жгут", L"W6");
    });
    qxhost::Ref<qxhost::Document> harness = world().openDocument(path.toStdWString(), true);
    ASSERT_EQ(world().app().active(), harness.get());
    EXPECT_TRUE(close(harness));

    // plain.qxa closes while loom.qxa, with its harnesses, is the document the user is in.
    ASSERT_TRUE(world().agent().play(Step::activate(qxapi::IQuorixDocumentPtr(plain.get()))));
    module.run(4242);
    ASSERT_TRUE(world().agent().play(Step::activate(qxapi::IQuorixDocumentPtr(loom.get()))));
    EXPECT_TRUE(close(plain));
    EXPECT_EQ(panelRuns(), 0);
}

TEST_F(SpecificationObjectsModule, TheButtonRebuildsTheTickedHarnessesInListOrderThenTheDocument)
{
    struct Case {
        const char* what;
        std::vector<int> untick;
        std::vector<std::wstring> rebuilt;
    };
    const Case cases[] = {
        {"all as offered", {}, {L"W2", L"W1"}},
        {"W2 unticked", {0}, {L"W1"}},
        {"none ticked", {0, 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world().clearCalls();
        const int rebuilds = loom->rebuilds;
        std::vector<std::pair<std::wstring, bool>> offered;
        world().agent() << probe([&] { offered = listed(); });
        for (int k : c.untick)
            world().agent() << Step::checkItem(CCreateSpcObjectsForCords::cordListId, k, false).on(spcPanel);
        world().agent() << Step::pressControl(CCreateSpcObjectsForCords::createButtonId).on(spcPanel);
        module.run(540);
        EXPECT_EQ(world().agent().pending(), 0u);
        EXPECT_EQ(offered, (std::vector<std::pair<std::wstring, bool>>{{L"W2", true}, {L"W1", true}}));
        EXPECT_EQ(rebuiltHarnesses(), c.rebuilt);
        // Each harness's objects rebuild the assembly once on their own, the panel once more.
        EXPECT_EQ(loom->rebuilds, rebuilds + int(c.rebuilt.size()) + 1);
        EXPECT_EQ(panelRuns(), 1);
        EXPECT_EQ(world().liveHandlers(spcOwner), 0);
    }
    EXPECT_TRUE(IPartPtr(loom->GetTopPart()->GetParts()->GetItem(w1[0]))->FindObjectByName(L"SpcObjects", qxapi::qx3d_MacroObject, true, false));
}

TEST_F(SpecificationObjectsModule, EscAFrameStopOrTheHostEndingThePanelDoNothingNorDoItsOtherEvents)
{
    struct Case {
        const char* what;
        Step end;
    };
    const Case cases[] = {
        {"Esc", Step::pressButton(qxapi::pbEsc)},
        {"frame stop", Step::deactivateFrame()},
        {"host end", Step::hostEnd()},
        {"host stop", Step::hostStop()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world().clearCalls();
        const int rebuilds = loom->rebuilds;
        bool stillRunning = false;
        world().agent() << Step::checkItem(CCreateSpcObjectsForCords::cordListId, 0, false).on(spcPanel)
                        << Step::checkItem(CCreateSpcObjectsForCords::cordListId, 0, true).on(spcPanel)
                        << Step::pressControl(CCreateSpcObjectsForCords::cordListId).on(spcPanel)
                        << Step::notify().on(spcPanel)
                        << probe([&] { stillRunning = !world().app().processes().empty(); })
                        << Step(c.end);
        module.run(540);
        EXPECT_EQ(world().agent().pending(), 0u);
        EXPECT_TRUE(stillRunning);
        EXPECT_TRUE(rebuiltHarnesses().empty());
        EXPECT_EQ(loom->rebuilds, rebuilds);
        EXPECT_EQ(world().liveHandlers(spcOwner), 0);
    }
    EXPECT_FALSE(IPartPtr(loom->GetTopPart()->GetParts()->GetItem(w1[0]))->FindObjectByName(L"SpcObjects", qxapi::qx3d_MacroObject, true, false));
}

// W2 and W1 each with a sleeve, their objects made once; then 540 again with the host refusing each
// in-place edit and each new object of the run in turn: the harness whose run it refused keeps the
// "SpcObjects" and the part it had, told once by name; the other is made anew, named as kept in the
// same message.
TEST_F(SpecificationObjectsModule, AHarnessWhoseEditOrGroupTheHostRefusesKeepsItsObjectsAndIsNamed)
{
    const std::vector<qxhost::Row> sleeve{{L"mark", L"Трубка ТУТ 6/3", {}}, {L"id", L"1", {}},       {L"doc", L"ТУ 2247", {}},
                                          {L"value", L"0.15", {}},          {L"count", L"1", {}},    {L"unit", L"м", {}},
                                          {L"massa_u", L"0.012", {}},       {L"number", {}, {}},     {L"name", L"Трубка", {}},
                                          {L"razdel", L"Материалы", {}}};
    const std::pair<std::wstring, std::vector<int>> harnesses[] = {{L"W2", w2}, {L"W1", w1}};
    for (const auto& [name, path] : harnesses)
        qxhost::PartBuilder(*loom, path).rows(sleeve, 1);
    const auto part = [this](const std::vector<int>& path) { return qxhost::PartBuilder(*loom, path).part(); };
    const auto group = [&](const std::vector<int>& path) {
        return part(path)->FindObjectByName(L"SpcObjects", qxapi::qx3d_MacroObject, true, false);
    };
    const auto form = [this] {
        world().agent() << Step::pressControl(CCreateSpcObjectsForCords::createButtonId).on(spcPanel);
        module.run(540);
        EXPECT_EQ(world().agent().pending(), 0u);
    };
    form();
    for (const qxhost::Write kind : {qxhost::Write::BeginEdit, qxhost::Write::CreateObject}) {
        EveryRefusal(Refusing::One, kind, [&](RefusalPoint& point) {
            std::map<std::wstring, qxapi::IModelObjectPtr> before;
            for (const auto& [name, path] : harnesses)
                before[name] = group(path);
            const bool none = !point.refusing(world(), form);
            ASSERT_EQ(world().messages.size(), none ? 0u : 1u);
            const std::wstring told = none ? std::wstring() : world().messages[0].text;
            int named = 0;
            for (const auto& [name, path] : harnesses) {
                const bool kept = told.starts_with(L"Объекты спецификации жгута " + name + L" не обновлены: не удалось записать изменения в документ loom.qxa.\n");
                named += kept;
                // The other harness's bill, laid anew, is named as kept with the refusal.
                EXPECT_EQ(told.ends_with(L"Сохранены изменения в документе loom.qxa: объекты спецификации жгута " + name + L"."), !none && !kept)
                    << name << ": " << QString::fromStdWString(told).toStdString();
                const qxapi::IMacroObject3DPtr now(group(path));
                ASSERT_TRUE(now) << name;
                EXPECT_EQ(qxapi::SameObject(now, before[name]), kept) << name;
                EXPECT_EQ(now->GetCount(), 1) << name;
                // No part of a refused run is left beside the group's.
                EXPECT_EQ(part(path)->GetParts()->GetCount(), 1) << name;
            }
            EXPECT_EQ(named, none ? 0 : 1) << QString::fromStdWString(told).toStdString();
            if (none) {
                ASSERT_GT(point.n, 2);
            }
        });
    }
}
