// Changing a connection of a formed harness through the loaded module: the route and tube of a
// changed wire go and forming builds them for the new wire, the specification objects follow; a
// Change that edits nothing gives the record back byte for byte, one that replaces a cable keeps
// the stored allowances of the wire it kept.
#include "host/agent.h"
#include "host/document.h"
#include "host/runner/localparts.h"
#include "host/runner/module.h"
#include "support/modulefixture.h"

#include <QApplication>
#include <QMessageBox>

using qxhost::Step;

namespace {

const std::wstring tableTitle = L"Таблица соединений";
const std::wstring harnessPanel = L"Создать модель жгута";
const std::wstring cables = L"Кабели и провода";

// A contact connection of A1*X1:1 and A2*X2:1 through W1 on the wire ПВ-3 0,75 (wire id 6), its
// allowances 0.5 and 10 stored; the default settings hold 0.1 and 5.
const std::wstring routedWire =
    L"A1*X1:1#W1*XS1:1#A2*X2:1#W1*XS2:1#ПВ-3 0,75#0#1#ПВ-3 0,75$1$ГОСТ 6323-79$1$$2.3$0.0095$0.5$10$6$$0$1$##1#Ц1#$&$";

// Blocks A1 and A2 with connectors X1 and X2; harness W1 with their counterparts XS1 at the origin
// and XS2 at (100, 50, 0) and one route curve between their connection points.
class ConnectionChangeModule : public ModuleHostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        top = std::make_unique<qxhost::PartBuilder>(scene().assembly("cabinet.qxa"));
        top->block(L"Блок 1", L"A1").connector(L"X1", {L"pin_1", L"pin_2"}).designate(L"A1", L"X1");
        top->block(L"Блок 2", L"A2").origin(100, 50, 0).connector(L"X2", {L"pin_1", L"pin_2"}).designate(L"A2", L"X2");
        harness = std::make_unique<qxhost::PartBuilder>(top->harnessPart(L"Жгут", L"W1"));
        harness->connector(L"Розетка", {L"pin_1", L"pin_2"}).designate(L"W1", L"XS1");
        harness->connector(L"Розетка", {L"pin_1", L"pin_2"}).origin(100, 50, 0).designate(L"W1", L"XS2");
        harness->spline(L"Ствол", {{0, 0, 0}, {100, 50, 0}});
    }
    void TearDown() override
    {
        module.unload();
        harness.reset();
        top.reset();
        ModuleHostTest::TearDown();
    }
    void store(const std::vector<std::wstring>& records)
    {
        qxhost::Scene::storage(top->document(), tableTitle, records);
        ASSERT_NO_FATAL_FAILURE(loadModule());
    }
    std::vector<std::wstring> stored()
    {
        for (const auto& collection : top->document().definition()->collections)
            for (const auto& s : collection ? collection->storages : std::vector<qxhost::StoragePtr>())
                if (!s->removed && s->name == tableTitle)
                    return s->values;
        return {};
    }
    void play(Step step, const std::wstring& on)
    {
        EXPECT_TRUE(world().agent().play(std::move(step.on(on))));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // "Сформировать жгут" on W1, the panel closed afterwards.
    void formHarness()
    {
        module.run(940);
        for (int control : {6, 64})
            play(Step::pressControl(control), harnessPanel);
        play(Step::pressButton(qxapi::pbEsc), harnessPanel);
    }
    // Opens the table, changes the row whose start address is from with the steps given in the
    // change dialog (which end with its OK) and confirms the table.
    void change(const QString& from, std::vector<Step> inDialog)
    {
        module.run(200);
        play(Step::qtSelectRows("treeWidget", 1, {from}), tableTitle);
        for (Step& step : inDialog)
            world().agent() << std::move(step);
        play(Step::qtClick("pushButton_Connect_Change"), tableTitle);
        EXPECT_EQ(world().agent().pending(), 0u);
        play(Step::qtClick("pushButton_Ok"), tableTitle);
    }
    // Steps in the change dialog: the wire from the reference table in place of the selected one.
    static std::vector<Step> chooseFromTable(const char* button, const QString& mark)
    {
        return {Step::qtClick("radioButton_FromTxtFile").on(L"DlgAddConnect"),
                Step::qtClick(button).on(L"DlgAddConnect"),
                Step::qtSelectRows("tableWidget", 1, {mark}).on(cables),
                Step::qtClick("pushButton_Accept").on(cables)};
    }
    // Name and diameter of each tube of W1.
    QStringList tubes() const
    {
        QStringList out;
        for (const auto& o : harness->part()->GetModelContainer()->GetObjects(qxapi::qx3d_PipeElement))
            out << QString::fromStdWString(o->GetName()) + " Ø " + QString::number(qxapi::IPipeElementPtr(o)->GetDiameter());
        return out;
    }
    std::size_t routes() const { return harness->part()->GetModelContainer()->GetObjects(qxapi::qx3d_Contour3D).size(); }
    QString specificationObjects() { return qxhost::snapshotLocalParts(top->document()).lines.value("W1"); }

    std::unique_ptr<qxhost::PartBuilder> top, harness;
};

TEST_F(ConnectionChangeModule, TableConnectionsChangeOfARoutedWireIsFormedWithTheNewWire)
{
    ASSERT_NO_FATAL_FAILURE(store({routedWire}));
    formHarness();
    ASSERT_EQ(tubes(), QStringList({"ПВ-3 0,75(1); Ø 2.3"}));
    EXPECT_TRUE(specificationObjects().contains("ПВ-30,75")) << specificationObjects().toStdString();

    std::vector<Step> steps = {Step::qtSelectRows("tableWidget_newConnect", 0, {"W1"}).on(L"DlgAddConnect")};
    for (Step& step : chooseFromTable("pushButton_SelectWire", "ПВ-3 2,5"))
        steps.push_back(std::move(step));
    steps.push_back(Step::qtClick("pushButton_Ok").on(L"DlgAddConnect"));
    steps.push_back(Step::answer(qxapi::qxAnswerOk).on(L"Внимание!"));
    const std::size_t told = world().qtMessages.size();
    change("A1*X1:1", std::move(steps));
    // The route and its tube went with the old wire, and the table said so once.
    EXPECT_EQ(routes(), 0u);
    EXPECT_TRUE(tubes().isEmpty());
    ASSERT_EQ(world().qtMessages.size(), told + 1);
    EXPECT_EQ(world().qtMessages.back().text,
              L"Трассы соединений с измененными проводами удалены. Сформируйте жгут заново:\nW1");
    EXPECT_TRUE(QString::fromStdWString(stored().at(0)).contains("#ПВ-3 2,5$1$ГОСТ 6323-79$1$$3.5$"));

    formHarness();
    EXPECT_EQ(routes(), 1u);
    EXPECT_EQ(tubes(), QStringList({"ПВ-3 2,5(1); Ø 3.5"}));
    const QString objects = specificationObjects();
    EXPECT_TRUE(objects.contains("ПВ-32,5")) << objects.toStdString();
    EXPECT_FALSE(objects.contains("ПВ-30,75")) << objects.toStdString();
}

TEST_F(ConnectionChangeModule, ConnectionEditingKeepsWhatTheUserDidNotReplace)
{
    // A block connection of two wires, each with the allowances 0.5 and 10.
    const std::wstring twoWires = L"A1*X1#W1*XS1#A2*X2#W1*XS2#ПВ-3 0,75; ПВ-3 1,0#0#2#"
                                  L"ПВ-3 0,75$1$ГОСТ 6323-79$1$$2.3$0.0095$0.5$10$7$$0$1$&"
                                  L"ПВ-3 1,0$1$ГОСТ 6323-79$1$$2.5$0.0122$0.5$10$8$$0$1$##0##$&$";
    ASSERT_NO_FATAL_FAILURE(store({routedWire, twoWires}));

    // Nothing edited: the record keeps its bytes, "0.5$10" included, and the route is not touched.
    formHarness();
    const QStringList formed = tubes();
    change("A1*X1:1", {Step::qtClick("pushButton_Ok").on(L"DlgAddConnect")});
    EXPECT_EQ(stored(), (std::vector<std::wstring>{routedWire, twoWires}));
    EXPECT_EQ(tubes(), formed);

    // ПВ-3 1,0 replaced by ПВ-3 2,5: the kept wire keeps 0.5 and 10, the new one has the settings'.
    std::vector<Step> steps = {Step::qtSelectRows("tableWidget_newConnect", 0, {"ПВ-3 1,0"}).on(L"DlgAddConnect"),
                               Step::qtClick("pushButton_Delete").on(L"DlgAddConnect")};
    for (Step& step : chooseFromTable("pushButton_SelectAdd", "ПВ-3 2,5"))
        steps.push_back(std::move(step));
    steps.push_back(Step::qtClick("pushButton_Ok").on(L"DlgAddConnect"));
    steps.push_back(Step::answer(qxapi::qxAnswerOk).on(L"Внимание!"));
    change("A1*X1", std::move(steps));
    const QStringList entries = QString::fromStdWString(stored().at(1)).section('#', 7, 7).split('&');
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].section('$', 0, 0), "ПВ-3 0,75");
    EXPECT_EQ(entries[0].section('$', 7, 9), "0.5$10$7");
    EXPECT_EQ(entries[1].section('$', 0, 0), "ПВ-3 2,5");
    EXPECT_EQ(entries[1].section('$', 7, 9), "0.1$5$9");
    EXPECT_EQ(stored().at(0), routedWire);
}

} // namespace
