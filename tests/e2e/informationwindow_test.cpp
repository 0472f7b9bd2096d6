// Command 592 through the loaded module: the information window reports on what the user selects,
// keeps out of the way of the other windows' close guard, and is reached by the frame only through
// the hook the library hands it at load.
#include "host/agent.h"
#include "host/document.h"
#include "host/runner/module.h"
#include "support/modulefixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTextEdit>

using qxhost::Step;

// Named, so that its helpers meet no other file's in a unity batch.
namespace informationwindow {

const std::wstring infoTitle = L"Информация";
const std::wstring tableTitle = L"Таблица соединений";
const std::wstring spcObjectsPanel = L"Создание/обновление объектов СП жгута/кабеля после выполнения команд приложения";

qxapi::IQuorixAPIObjectPtr api(const qxhost::Ref<qxhost::ModelObj>& o)
{
    return qxapi::IQuorixAPIObjectPtr(static_cast<qxapi::IQuorixAPIObject*>(o.get()));
}

// Block A1 with connector X1, harness W1 with connector XS1 and one route, and block A5 holding
// harness W5; one connection through X1 and XS1.
class InformationWindowReportModule : public ModuleHostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        top = std::make_unique<qxhost::PartBuilder>(scene().assembly("cabinet.qxa"));
        x1 = top->block(L"Блок питания", L"A1").connector(L"Вилка X1", {L"pin_1"}).designate(L"A1", L"X1").object(qxapi::qx3d_face, L"грань");
        qxhost::PartBuilder w1 = top->harnessPart(L"Жгут", L"W1");
        xs1 = w1.connector(L"Розетка XS1", {L"pin_1"}).designate(L"W1", L"XS1").object(qxapi::qx3d_face, L"грань");
        route = w1.route(L"Трасса_1", {w1.spline(L"s1", {{0, 0, 0}, {10, 0, 0}})}, L"1");
        qxhost::PartBuilder::rows(*route, {{L"refBeginBlock", L"A1*X1:1", {}}, {L"refEndBlock", L"A2*X2:1", {}}});
        curve = top->block(L"Шкаф управления", L"A5").harnessPart(L"Жгут внутренний", L"W5").spline(L"кривая", {{0, 0, 0}, {5, 0, 0}});
        qxhost::Scene::storage(top->document(), tableTitle, {L"A1*X1:1#W1*XS1:1#A2*X2:1#W1*XS2:1#ПВ#0#1#ПВ$1$$1$$$$$$1$$$$$#$#0#Ц1#"});
        ASSERT_NO_FATAL_FAILURE(loadModule());
    }
    void TearDown() override
    {
        module.unload();
        x1.reset();
        xs1.reset();
        curve.reset();
        route.reset();
        top.reset();
        HostTest::TearDown();
    }
    static QWidget* window(const std::wstring& title) { return visibleWindow(title); }
    static QString text()
    {
        QWidget* w = window(infoTitle);
        return w ? w->findChild<QTextEdit*>("textEdit")->toPlainText() : QString();
    }
    void select(const std::vector<qxapi::IQuorixAPIObjectPtr>& objects)
    {
        EXPECT_TRUE(world().agent().play(Step::select(objects)));
    }
    void close(const std::wstring& title)
    {
        ASSERT_TRUE(window(title));
        window(title)->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    bool closeDocument()
    {
        EXPECT_TRUE(world().agent().play(Step::close(qxapi::IQuorixDocumentPtr(&top->document()), qxapi::qxCloseDiscard)));
        return top->document().closed();
    }

    std::unique_ptr<qxhost::PartBuilder> top;
    qxhost::Ref<qxhost::ModelObj> x1, xs1, curve, route;
};

TEST_F(InformationWindowReportModule, SelectionsAppendReportsInOrderOnTheFirstObjectOnly)
{
    module.run(592);
    ASSERT_TRUE(window(infoTitle));
    EXPECT_TRUE(text().isEmpty());
    // The host's windows stay usable: the user picks in the model.
    EXPECT_TRUE(world().interfaceSwitchLog.empty());

    select({api(x1)});
    select({api(xs1), api(x1)});
    select({api(curve)});
    const QString shown = text();
    EXPECT_EQ(shown.count("БЦО: "), 3) << shown.toStdString();
    const qsizetype first = shown.indexOf("БЦО: X1");
    const qsizetype second = shown.indexOf("БЦО: XS1");
    const qsizetype third = shown.indexOf("БЦО: W5");
    EXPECT_EQ(first, 0);
    EXPECT_GT(second, first);
    EXPECT_GT(third, second);
    EXPECT_TRUE(shown.contains("Входит в: W1 Жгут")) << shown.toStdString();
    EXPECT_EQ(shown.count("A1*X1:1_A2*X2:1 (XS1:1_XS2:1)"), 2) << shown.toStdString();

    // An empty selection reports nothing.
    select({});
    EXPECT_EQ(text(), shown);
    close(infoTitle);
}

TEST_F(InformationWindowReportModule, ASelectionTheWindowMakesItselfStartsNoSecondReport)
{
    world().hooks().librarySelectFires = true;
    module.run(592);
    // The report clears the selection and selects the route it describes.
    select({api(route)});
    EXPECT_EQ(text().count("Трасса A1*X1:1_A2*X2:1 (_)"), 1) << text().toStdString();
    EXPECT_EQ(text().count("БЦО: W1"), 1) << text().toStdString();
    close(infoTitle);
}

TEST_F(InformationWindowReportModule, TheClosedWindowLeavesTheOtherWindowsGuardingTheirDocument)
{
    // No window open: a selection does nothing.
    select({api(x1)});
    EXPECT_FALSE(window(infoTitle));
    EXPECT_TRUE(world().messages.empty());

    module.run(592);
    ASSERT_TRUE(window(infoTitle));
    // While it is open no other command starts, and the document cannot close.
    module.run(200);
    EXPECT_FALSE(window(tableTitle));
    EXPECT_FALSE(closeDocument());
    EXPECT_EQ(world().messages.size(), 1u);

    close(infoTitle);
    module.run(200);
    ASSERT_TRUE(window(tableTitle));
    select({api(xs1)});
    EXPECT_TRUE(window(tableTitle));
    EXPECT_FALSE(closeDocument());
    EXPECT_EQ(world().messages.size(), 2u);

    EXPECT_TRUE(world().agent().play(Step::qtClick("pushButton_Cancel").on(tableTitle)));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // With no window left the close goes on; the panel of the harnesses' specification objects
    // the library then offers is closed with Esc.
    world().agent() << Step::pressButton(qxapi::pbEsc).on(spcObjectsPanel);
    EXPECT_TRUE(closeDocument());
}

TEST(InformationWindowReportLayers, TheFrameReachesTheWindowOnlyThroughItsHook)
{
    const QDir frame(QStringLiteral(VIVEV_SOURCE_DIR "/frame"));
    const QStringList files = frame.entryList({"*.h", "*.cpp"}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile file(frame.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_FALSE(file.readAll().contains("#include \"connection_table/")) << name.toStdString();
    }
}

TEST_F(InformationWindowReportModule, TheWindowFollowsItsDocumentWhenTheUserSwitchesBack)
{
    module.run(592);
    ASSERT_TRUE(window(infoTitle));
    // Reading a component's contacts for a report switches documents the same way.
    qxhost::PartBuilder other = scene().assembly("other.qxa");
    other.document().Activate();
    EXPECT_FALSE(window(infoTitle)->isEnabled());
    top->document().Activate();
    EXPECT_TRUE(window(infoTitle)->isEnabled());
    close(infoTitle);
}

// The user clicks X1 in the cabinet's window while another document is active: the click makes the
// cabinet active again, and the report reads X1 there.
TEST_F(InformationWindowReportModule, AnObjectSelectedInAnotherDocumentsWindowIsReportedThere)
{
    module.run(592);
    ASSERT_TRUE(window(infoTitle));
    qxhost::PartBuilder other = scene().assembly("other.qxa");
    other.document().Activate();
    ASSERT_FALSE(window(infoTitle)->isEnabled());
    select({api(x1)});
    EXPECT_EQ(world().app().active(), &top->document());
    EXPECT_TRUE(window(infoTitle)->isEnabled());
    EXPECT_EQ(text().count("БЦО: X1"), 1) << text().toStdString();
    EXPECT_TRUE(other.document().GetSelectionManager()->GetSelectedObjects().empty());
    EXPECT_TRUE(world().diagnostics().empty());
    close(infoTitle);
}

} // namespace informationwindow
