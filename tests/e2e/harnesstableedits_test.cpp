// Editing the table of connections around a harness through the loaded module: the harness panel
// forms from the stored table even when it was edited while the panel was open, Delete and Move
// that take routes ask for the harness to be formed again and leave no dead tube in "Common", the
// cores of one cable are one member of a bundle however the cable was entered, a jumper on one
// connector needs no route, and the cores' wire is summed before it is rounded.
#include "host/agent.h"
#include "host/document.h"
#include "host/panel.h"
#include "host/part.h"
#include "host/specification.h"
#include "host/runner/components.h"
#include "host/runner/localparts.h"
#include "host/runner/module.h"
#include "support/documentcheck.h"
#include "support/modulefixture.h"
#include "support/probestep.h"
#include "support/qtprinters.h"
#include "support/specrows.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSet>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

using qxhost::Step;

// Named, so that its helpers meet no other file's in a unity batch.
namespace tableedits {

const std::wstring tableTitle = L"Таблица соединений";
const std::wstring harnessPanel = L"Создать модель жгута";
const std::wstring formAgainAfterDelete = L"Трассы удаленных соединений удалены. Сформируйте жгут заново:\nW1";

// A wire ПВ-3 0,75 (Ø 2.3) from contact pin of XS1 to the same contact of XS2 in W1.
std::wstring wire(const std::wstring& pin, const std::wstring& id, const std::wstring& wireId)
{
    return L"A1*X1:" + pin + L"#W1*XS1:" + pin + L"#A2*X1:" + pin + L"#W1*XS2:" + pin + L"#ПВ-3 0,75#0#" + id +
           L"#ПВ-3 0,75$1$ГОСТ 6323-79$1$$2.3$0.0095$0.1$5$" + wireId + L"$$0$1$##1##$&$";
}
// The two-core cable МКЭШ 2х0,5 (Ø 5.2, cable id 3) entered block to block, A2 – M1 through XS2 and XS3.
const std::wstring cableAtBlocks = L"A2#W1*XS2#M1#W1*XS3#МКЭШ 2х0,5#0#3#МКЭШ 2х0,5$1$ГОСТ 10348-80$2$$5.2$0.0410$0.1$5$3$$0$1$##0##$&$";
// One core of a two-core МКЭШ 2х0,5 entered contact by contact: from contact of XS2 to contact to
// of XS3 in W1 (or of XS4 to XS5 in W2).
std::wstring core(const std::wstring& harness, const std::wstring& from, const std::wstring& to, const std::wstring& id,
                  const std::wstring& cableId, const std::wstring& number)
{
    const bool w1 = harness == L"W1";
    return L"A2*X1:" + from + L"#" + harness + (w1 ? L"*XS2:" : L"*XS4:") + from + L"#M1*X1:" + to + L"#" + harness +
           (w1 ? L"*XS3:" : L"*XS5:") + to + L"#МКЭШ 2х0,5#0#" + id + L"#МКЭШ 2х0,5$1$ГОСТ 10348-80$2$$5.2$0.0410$0.1$5$" +
           cableId + L"$$1$" + number + L"$##1##$&$";
}

// The settings of the sample (bundle factor 1.3, bend factor 4), without allowances unless asked
// (then 0.1 m at each end and 5 % of the route).
QByteArray settingsIni(bool allowances = false)
{
    QFile master(QStringLiteral(VIVEV_SOURCE_DIR "/resources/vuror3U.ini"));
    EXPECT_TRUE(master.open(QIODevice::ReadOnly));
    QByteArray ini = master.readAll().replace("kd=\"1.2\"", "kd=\"1.3\"").replace("kr=\"3.5\"", "kr=\"4\"");
    return allowances ? ini : ini.replace("dopmData=\"0.1\"", "dopmData=\"0\"").replace("pData=\"5\"", "pData=\"0\"");
}

QString number(double v) { return QString::number(v, 'f', 2); }

// The sample's harness W1: XS1, XS2 and XS3 with the route curves of the sample between their
// connection points (Трасса 1 from XS1 to the junction, Трасса 4 on to XS2, Трасса 2 on to XS3),
// and a harness W2 whose XS4 and XS5 are joined by one straight curve of 643.146 mm.
class HarnessTableEdits : public ModuleHostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        writeSettings(false);

        top = std::make_unique<qxhost::PartBuilder>(scene().assembly("cabinet.qxa"));
        const std::vector<std::wstring> pins = {L"pin_1", L"pin_2", L"pin_3", L"pin_4"};
        top->block(L"Блок питания", L"A1").connector(L"X1", pins).designate(L"A1", L"X1");
        top->block(L"Блок управления", L"A2").origin(300, 0, 0).connector(L"X1", pins).designate(L"A2", L"X1");
        top->block(L"Вентилятор", L"M1").origin(300, 200, 0).connector(L"X1", {L"pin_1", L"pin_2"}).designate(L"M1", L"X1");
        w1 = std::make_unique<qxhost::PartBuilder>(top->harnessPart(L"Жгут W1", L"W1"));
        w1->connector(L"Вилка", pins).origin(0, 60, 20).designate(L"W1", L"XS1");
        w1->connector(L"Вилка", pins).origin(300, 40, 20).designate(L"W1", L"XS2");
        w1->connector(L"Розетка", {L"pin_1", L"pin_2"}).origin(300, 180, 10).designate(L"W1", L"XS3");
        w1->spline(L"Трасса 1", {{0, 60, 20}, {150, 60, 40}});
        w1->spline(L"Трасса 2", {{150, 60, 40}, {200, 150, 40}, {300, 180, 10}});
        w1->spline(L"Трасса 4", {{150, 60, 40}, {300, 40, 20}});
        w2 = std::make_unique<qxhost::PartBuilder>(top->harnessPart(L"Жгут W2", L"W2"));
        w2->connector(L"Вилка", {L"pin_1", L"pin_2"}).origin(0, 400, 0).designate(L"W2", L"XS4");
        w2->connector(L"Розетка", {L"pin_1", L"pin_2"}).origin(643.146, 400, 0).designate(L"W2", L"XS5");
        w2->spline(L"Ствол", {{0, 400, 0}, {643.146, 400, 0}});
    }
    void writeSettings(bool allowances)
    {
        const QString folder = world().folder(qxapi::qxConfigurations) + "/Vuror3U";
        QDir().mkpath(folder);
        QFile ini(folder + "/vuror3U.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate) && ini.write(settingsIni(allowances)) > 0 && ini.flush());
    }
    void TearDown() override
    {
        module.unload();
        w2.reset();
        w1.reset();
        top.reset();
        ModuleHostTest::TearDown();
    }
    // The table of connections replaced by records.
    void store(const std::vector<std::wstring>& records, bool load = true)
    {
        for (const auto& collection : top->document().definition()->collections)
            if (collection)
                std::erase_if(collection->storages, [](const qxhost::StoragePtr& s) { return s->name == tableTitle; });
        qxhost::Scene::storage(top->document(), tableTitle, records);
        if (load) {
            ASSERT_NO_FATAL_FAILURE(loadModule());
        }
    }
    void play(Step step, const std::wstring& on)
    {
        EXPECT_TRUE(world().agent().play(std::move(step.on(on))));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // "Сформировать жгут" in the open panel, on harness.
    void formInPanel(const std::wstring& harness = L"W1")
    {
        if (harness != L"W1")
            play(Step::chooseItem(1, harness), harnessPanel);
        for (int control : {6, 64})
            play(Step::pressControl(control), harnessPanel);
    }
    // The harness formed with the panel opened for it and closed afterwards.
    void form(const std::wstring& harness = L"W1")
    {
        module.run(940);
        formInPanel(harness);
        play(Step::pressButton(qxapi::pbEsc), harnessPanel);
    }
    // In the table of connections: the rows whose start address is one of starts are selected and
    // the button clicked (the warning it gives answered), before OK.
    void editTable(const QStringList& starts, std::vector<Step> click)
    {
        module.run(200);
        play(Step::qtSelectRows("treeWidget", 1, starts), tableTitle);
        world().agent() << Step::answer(qxapi::qxAnswerOk).on(L"Внимание!");
        for (Step& step : click)
            play(std::move(step), tableTitle);
        // A click that told nothing leaves its answer unused.
        world().agent().clear();
        play(Step::qtClick("pushButton_Ok"), tableTitle);
    }
    static std::vector<Step> deleting() { return {Step::qtClick("pushButton_Connect_Del")}; }
    static std::vector<Step> movingTo(const QString& harness)
    {
        std::vector<Step> steps;
        steps.push_back(Step::qt(
            [harness](QWidget* w) {
                auto* combo = w->findChild<QComboBox*>("comboBox_Connect_MoveWisp");
                combo->setCurrentIndex(combo->findText(harness));
                return combo->currentText() == harness;
            },
            "the harness to move to chosen"));
        steps.push_back(Step::qtClick("pushButton_Connect_MoveWisp"));
        return steps;
    }
    // The warnings of the table of connections since the count told.
    QStringList warningsSince(std::size_t told) const
    {
        QStringList out;
        for (std::size_t i = told; i < world_->qtMessages.size(); ++i)
            out << QString::fromStdWString(world_->qtMessages[i].text);
        return out;
    }

    QString rowOf(const qxapi::IModelObjectPtr& object, const wchar_t* key) const
    {
        const qxhost::Tables* tables = top->document().tablesOf(qxapi::IQuorixAPIObjectPtr(object), "test");
        return tables && !tables->empty() && tables->front() ? qxhost::rowValue(tables->front(), key) : QString();
    }
    // Route id -> "Ø diam, R radius" of the route contours of a harness.
    QMap<QString, QString> routes(const qxhost::PartBuilder& harness) const
    {
        QMap<QString, QString> out;
        for (const auto& o : harness.part()->GetModelContainer()->GetObjects(qxapi::qx3d_Contour3D))
            out.insert(rowOf(o, L"trassa_id"), "Ø " + rowOf(o, L"diam") + ", R " + number(qxapi::IContour3DPtr(o)->GetBendRadius()));
        return out;
    }
    // Names of the tubes along route contours, and the diameters of the "Common" tubes.
    QStringList routeTubes(const qxhost::PartBuilder& harness) const
    {
        QStringList out;
        for (const auto& o : harness.part()->GetModelContainer()->GetObjects(qxapi::qx3d_PipeElement))
            if (const QString name = QString::fromStdWString(o->GetName()); name != "Common")
                out << name;
        return out;
    }
    QStringList commonTubes(const qxhost::PartBuilder& harness) const
    {
        QStringList out;
        for (const auto& o : harness.part()->GetModelContainer()->GetObjects(qxapi::qx3d_PipeElement))
            if (o->GetName() == L"Common")
                out << "Ø " + number(qxapi::IPipeElementPtr(o)->GetDiameter());
        return out;
    }
    // The members the "Common" macro of W1 names, and those of them that are objects of W1.
    std::pair<int, int> commonMembers() const
    {
        const qxhost::Definition* def = top->document().definitionAt(w1->path());
        QSet<int> ids;
        for (const auto& o : def->objects)
            ids.insert(o.id);
        std::pair<int, int> members{0, 0};
        for (const auto& o : def->objects)
            if (o.kind == qxapi::qx3d_MacroObject && o.name == L"Common")
                for (const auto& m : o.extra.value("members").toArray()) {
                    ++members.first;
                    members.second += ids.contains(m.toObject().value("id").toInt());
                }
        return members;
    }
    qxapi::IPropertyGridPtr panelGrid() const
    {
        qxhost::PanelBase* panel = world_->findPanel(harnessPanel);
        return panel ? qxapi::IPropertyGridPtr(panel->control(4)) : qxapi::IPropertyGridPtr();
    }
    int panelRows() const
    {
        const qxapi::IPropertyGridPtr grid = panelGrid();
        return grid ? grid->GetRowCount() - 1 : -1;
    }
    // The route marks of the panel's rows: "#" while a row needs a route it has not got.
    QStringList marks() const
    {
        QStringList out;
        const qxapi::IPropertyGridPtr grid = panelGrid();
        for (int r = 1; grid && r < grid->GetRowCount(); ++r)
            out << QString::fromStdWString(grid->GetCellText(r, 0));
        return out;
    }
    QString specificationObjects(const QString& harness = "W1") { return qxhost::snapshotLocalParts(top->document()).lines.value(harness); }
    QStringList gapReports() const
    {
        QStringList out;
        for (const auto& m : world_->messages)
            if (QString::fromStdWString(m.text).startsWith("Не созданы трассы"))
                out << QString::fromStdWString(m.text);
        return out;
    }

    // A wire and the two cores of МКЭШ 2х0,5 entered contact by contact in W1, formed (each core at
    // half the cable); core 1 leaves W1 by the click: one warning, its route and the other core's
    // go, and forming builds the other core at the whole cable.
    void oneCoreLeaves(std::vector<Step> click, const QString& told)
    {
        ASSERT_NO_FATAL_FAILURE(store({wire(L"1", L"1", L"5"), core(L"W1", L"3", L"1", L"3", L"3", L"1"),
                                       core(L"W1", L"4", L"2", L"4", L"3", L"2")}));
        form();
        ASSERT_EQ(routes(*w1).value("4").section(',', 0, 0), "Ø 2.6");

        const std::size_t before = world().qtMessages.size();
        editTable({"A2*X1:3"}, std::move(click));
        EXPECT_EQ(warningsSince(before), QStringList({told}));
        EXPECT_EQ(routes(*w1).keys(), QStringList({"1"}));

        form();
        EXPECT_EQ(routes(*w1).value("4").section(',', 0, 0), "Ø 5.2");
    }

    // The diameter "Выбор материалов" measures on a route curve of W1, picked from the composition
    // dialog's Add, with three decimals.
    QString measured(const std::wstring& curve)
    {
        const std::wstring composition = L"Состав жгута";
        const std::wstring selecting = L"Выбор материалов";
        QWidget probeWindow;
        probeWindow.setObjectName("probe");
        probeWindow.show();
        const qxapi::IModelObjectPtr stretch = w1->part()->FindObjectByName(curve, qxapi::qx3d_spline, true, false);
        module.run(201);
        play(Step::qt(
                 [](QWidget* w) {
                     auto* tree = w->findChild<QTreeWidget*>("treeWidget");
                     const QList<QTreeWidgetItem*> found = tree->findItems("W1", Qt::MatchExactly, 1);
                     if (found.isEmpty())
                         return false;
                     tree->setCurrentItem(found.front());
                     emit tree->itemClicked(found.front(), 0);
                     return true;
                 },
                 "W1 chosen"),
             composition);
        QString measured;
        world().agent() << Step::setCheck(1, true).on(selecting) << Step::pick(qxapi::IQuorixAPIObjectPtr(stretch)).on(selecting)
                        << probe([&] {
                               const qxhost::PanelBase* panel = world_->findPanel(selecting);
                               const qxapi::IPropertyEditPtr diameter = panel ? qxapi::IPropertyEditPtr(panel->control(2)) : nullptr;
                               measured = diameter ? QString::fromStdWString(diameter->GetText()) : "<no diameter>";
                           })
                        << Step::pressButton(qxapi::pbEsc).on(selecting);
        play(Step::qtClick("pushButton_Add"), composition);
        EXPECT_EQ(world().agent().pending(), 0u);
        play(Step::qtClick("pushButton_Cancel"), composition);
        return measured;
    }

    std::unique_ptr<qxhost::PartBuilder> top, w1, w2;
};

TEST_F(HarnessTableEdits, ThePanelFormsTheStoredTableAfterADeleteWhileItWasOpen)
{
    ASSERT_NO_FATAL_FAILURE(store({wire(L"1", L"1", L"5"), wire(L"2", L"2", L"6"), cableAtBlocks}));
    module.run(940);
    EXPECT_EQ(panelRows(), 3);
    editTable({"A1*X1:1"}, deleting());
    // The current row was connection 1's: it is gone and nothing is built for it.
    play(Step::pressControl(6), harnessPanel);
    play(Step::pressControl(61), harnessPanel);
    EXPECT_TRUE(routes(*w1).isEmpty());
    EXPECT_EQ(panelRows(), 2);
    play(Step::pressControl(64), harnessPanel);

    EXPECT_EQ(routes(*w1).keys(), QStringList({"2", "3"}));
    EXPECT_EQ(routeTubes(*w1), QStringList({"ПВ-3 0,75(1);", "МКЭШ 2х0,5(1);"}));
    EXPECT_EQ(panelRows(), 2);
    const QString objects = specificationObjects();
    EXPECT_TRUE(objects.contains("ПВ-30,75ГОСТ6323-79: quantity 0.304")) << objects.toStdString();
    EXPECT_TRUE(gapReports().isEmpty()) << gapReports().join('\n').toStdString();
}

TEST_F(HarnessTableEdits, DeletingTheRouteThatCarriesCommonAsksForFormingAgain)
{
    ASSERT_NO_FATAL_FAILURE(store({wire(L"1", L"1", L"5"), wire(L"2", L"2", L"6"), cableAtBlocks}));
    // Formed twice: the local parts of the first run go with the second.
    form();
    form();
    ASSERT_EQ(commonTubes(*w1), QStringList({"Ø 4.23", "Ø 4.23", "Ø 7.36"}));

    const std::size_t told = world().qtMessages.size();
    editTable({"A1*X1:1"}, deleting());
    EXPECT_EQ(warningsSince(told), QStringList({QString::fromStdWString(formAgainAfterDelete)}));
    const auto [named, existing] = commonMembers();
    EXPECT_EQ(named, existing);

    form();
    EXPECT_EQ(routes(*w1).keys(), QStringList({"2", "3"}));
    EXPECT_EQ(commonTubes(*w1), QStringList({"Ø 6.89", "Ø 6.89"}));
    const auto [formed, alive] = commonMembers();
    EXPECT_EQ(formed, 2);
    EXPECT_EQ(alive, 2);
}

TEST_F(HarnessTableEdits, OneCoreDeletedTheOtherIsRebuiltAtTheWholeCable)
{
    oneCoreLeaves(deleting(), QString::fromStdWString(formAgainAfterDelete));
}

TEST_F(HarnessTableEdits, OneCoreMovedAwayTheOtherIsRebuiltAtTheWholeCable)
{
    // A core moves only to a harness that has its connectors.
    w2->connector(L"Вилка", {L"pin_1", L"pin_2", L"pin_3", L"pin_4"}).origin(0, 500, 0).designate(L"W2", L"XS2");
    w2->connector(L"Розетка", {L"pin_1", L"pin_2"}).origin(300, 500, 0).designate(L"W2", L"XS3");
    oneCoreLeaves(movingTo("W2"), "Трассы перемещенных соединений удалены. Сформируйте жгут заново:\nW1");
}

TEST_F(HarnessTableEdits, ACableIsOneMemberOfTheBundleHoweverItWasEntered)
{
    ASSERT_NO_FATAL_FAILURE(store({wire(L"1", L"1", L"5"), wire(L"2", L"2", L"6"), cableAtBlocks}));
    form();
    const QStringList atBlocks = commonTubes(*w1);
    const QMap<QString, QString> blockRoutes = routes(*w1);
    EXPECT_TRUE(atBlocks.contains("Ø 7.36")) << atBlocks.join(", ").toStdString();

    store({wire(L"1", L"1", L"5"), wire(L"2", L"2", L"6"), core(L"W1", L"3", L"1", L"3", L"3", L"1"),
           core(L"W1", L"4", L"2", L"4", L"3", L"2")},
          false);
    form();
    EXPECT_EQ(commonTubes(*w1), atBlocks);
    const QMap<QString, QString> coreRoutes = routes(*w1);
    for (const char* id : {"1", "2"})
        EXPECT_EQ(coreRoutes.value(id), blockRoutes.value(id)) << id;
    EXPECT_EQ(coreRoutes.value("3").section(", ", 1), blockRoutes.value("3").section(", ", 1));
}

TEST_F(HarnessTableEdits, AMaterialMeasuresTheStretchAsFormingSizedItHoweverTheCableWasEntered)
{
    // Трасса 4 carries the two wires and МКЭШ 2х0,5: Ø 1.3 · √3 · (2.3 + 2.3 + 5.2) / 3.
    const std::vector<std::wstring> cable[] = {{cableAtBlocks},
                                                {core(L"W1", L"3", L"1", L"3", L"3", L"1"), core(L"W1", L"4", L"2", L"4", L"3", L"2")}};
    bool first = true;
    for (const auto& entered : cable) {
        std::vector<std::wstring> records = {wire(L"1", L"1", L"5"), wire(L"2", L"2", L"6")};
        records.insert(records.end(), entered.begin(), entered.end());
        ASSERT_NO_FATAL_FAILURE(store(records, first));
        first = false;
        form();
        // The thickest "Common" tube is the one along Трасса 4.
        double formed = 0;
        for (const auto& o : w1->part()->GetModelContainer()->GetObjects(qxapi::qx3d_PipeElement))
            if (o->GetName() == L"Common")
                formed = std::max(formed, qxapi::IPipeElementPtr(o)->GetDiameter());
        const QString onStretch = measured(L"Трасса 4");
        EXPECT_EQ(onStretch, "7.355") << entered.size();
        EXPECT_EQ(QString::number(formed, 'f', 3), onStretch) << entered.size();
    }
}

TEST_F(HarnessTableEdits, AJumperOnOneConnectorNeedsNoRoute)
{
    ASSERT_NO_FATAL_FAILURE(store({wire(L"1", L"1", L"5"), wire(L"2", L"2", L"6"), cableAtBlocks,
                                   L"A1*X1:3#W1*XS1:3#A1*X1:4#W1*XS1:4#ПВ-3 0,75#0#4#ПВ-3 0,75$1$ГОСТ 6323-79$1$$2.3$0.0095$0.1$5$7$$0$1$##1##$&$"}));
    module.run(940);
    EXPECT_EQ(marks(), QStringList({"#", "#", "#", ""}));
    formInPanel();
    EXPECT_TRUE(gapReports().isEmpty()) << gapReports().join('\n').toStdString();
    EXPECT_EQ(marks(), QStringList({"", "", "", ""}));
    EXPECT_EQ(routes(*w1).keys(), QStringList({"1", "2", "3"}));
    EXPECT_EQ(commonTubes(*w1), QStringList({"Ø 4.23", "Ø 4.23", "Ø 7.36"}));
}

TEST_F(HarnessTableEdits, TheCoresOfOneCableAreSummedBeforeTheirWireIsRounded)
{
    ASSERT_NO_FATAL_FAILURE(store({core(L"W2", L"1", L"1", L"1", L"7", L"1"), core(L"W2", L"2", L"2", L"2", L"7", L"2")}));
    form(L"W2");
    ASSERT_EQ(routes(*w2).size(), 2);
    const QString objects = specificationObjects("W2");
    EXPECT_TRUE(objects.contains("МКЭШ2х0,5ГОСТ10348-80: quantity 0.643, length 0.643, mass 0.026")) << objects.toStdString();
}

// A wire ПВ-3 0,75 of W3 from the block pin from (harness side cordFrom) to the block pin to
// (harness side cordTo); its cable id is the connection id.
std::wstring standWire(const std::wstring& from, const std::wstring& cordFrom, const std::wstring& to, const std::wstring& cordTo,
                       const std::wstring& id)
{
    return from + L"#W3*" + cordFrom + L"#" + to + L"#W3*" + cordTo + L"#ПВ-3 0,75#0#" + id +
           L"#ПВ-3 0,75$1$ГОСТ 6323-79$1$$2.3$0.0095$0.1$5$" + id + L"$$0$1$##1##$&$";
}
// Core number of the cable (mark, cores, diameter, mass per metre, cable id) entered contact by
// contact in W3.
std::wstring standCore(const std::wstring& from, const std::wstring& cordFrom, const std::wstring& to, const std::wstring& cordTo,
                       const std::wstring& id, const std::wstring& cable, const std::wstring& cores, const std::wstring& diameter,
                       const std::wstring& mass, const std::wstring& cableId, const std::wstring& number,
                       const std::wstring& kind = L"1")
{
    return from + L"#W3*" + cordFrom + L"#" + to + L"#W3*" + cordTo + L"#" + cable + L"#0#" + id + L"#" + cable +
           L"$1$ГОСТ 10348-80$" + cores + L"$$" + diameter + L"$" + mass + L"$0.1$5$" + cableId + L"$$" + kind + L"$" + number +
           L"$##1##$&$";
}

// Стенд 2: the blocks A1 to A5 and the harness W3 on an H-shaped network: XS6 and XS7 on the left
// bar, XS8 and XS9 on the right, the bars joined by "Перемычка", and XS10 at the end of "Отвод XS10"
// from the right junction. Ten records: nine wires and the cable МКЭШ 2х0,5 from A2 to A5, five of
// them to XS10. The settings' allowances are 0.1 m at each end and 5 %.
class FormingAccounts : public HarnessTableEdits {
protected:
    void SetUp() override
    {
        HarnessTableEdits::SetUp();
        ASSERT_NO_FATAL_FAILURE(writeSettings(true));
        const std::vector<std::wstring> pins = {L"pin_1", L"pin_2", L"pin_3", L"pin_4"};
        top->block(L"Блок 3", L"A3").origin(0, 1400, 0).connector(L"X1", pins).designate(L"A3", L"X1");
        top->block(L"Блок 4", L"A4").origin(200, 1400, 0).connector(L"X1", pins).designate(L"A4", L"X1");
        top->block(L"Блок 5", L"A5").origin(400, 1400, 0).connector(L"X1", pins).designate(L"A5", L"X1");
        w3 = std::make_unique<qxhost::PartBuilder>(top->harnessPart(L"Жгут W3", L"W3"));
        w3->connector(L"Вилка", pins).origin(0, 1200, 0).designate(L"W3", L"XS6");
        w3->connector(L"Вилка", pins).origin(0, 1000, 0).designate(L"W3", L"XS7");
        w3->connector(L"Вилка", pins).origin(400, 1200, 0).designate(L"W3", L"XS8");
        w3->connector(L"Вилка", pins).origin(400, 1000, 0).designate(L"W3", L"XS9");
        w3->connector(L"Розетка", pins).origin(300, 1300, 0).designate(L"W3", L"XS10");
        w3->spline(L"Ветвь XS6", {{0, 1200, 0}, {100, 1100, 0}});
        w3->spline(L"Ветвь XS7", {{0, 1000, 0}, {100, 1100, 0}});
        w3->spline(L"Перемычка", {{100, 1100, 0}, {300, 1100, 0}});
        w3->spline(L"Ветвь XS8", {{300, 1100, 0}, {400, 1200, 0}});
        w3->spline(L"Ветвь XS9", {{300, 1100, 0}, {400, 1000, 0}});
        branch = w3->spline(L"Отвод XS10", {{300, 1100, 0}, {300, 1300, 0}});
    }
    void TearDown() override
    {
        branch = {};
        w3.reset();
        HarnessTableEdits::TearDown();
    }
    // In the table of connections the wire of the row starting at from replaced by the reference
    // table's mark, the warning answered.
    void changeWire(const QString& from, const QString& mark)
    {
        module.run(200);
        play(Step::qtSelectRows("treeWidget", 1, {from}), tableTitle);
        world().agent() << Step::qtSelectRows("tableWidget_newConnect", 0, {"W3"}).on(L"DlgAddConnect")
                        << Step::qtClick("radioButton_FromTxtFile").on(L"DlgAddConnect")
                        << Step::qtClick("pushButton_SelectWire").on(L"DlgAddConnect")
                        << Step::qtSelectRows("tableWidget", 1, {mark}).on(L"Кабели и провода")
                        << Step::qtClick("pushButton_Accept").on(L"Кабели и провода")
                        << Step::qtClick("pushButton_Ok").on(L"DlgAddConnect") << Step::answer(qxapi::qxAnswerOk).on(L"Внимание!");
        play(Step::qtClick("pushButton_Connect_Change"), tableTitle);
        EXPECT_EQ(world().agent().pending(), 0u);
        play(Step::qtClick("pushButton_Ok"), tableTitle);
    }
    // Command 591 with its button pressed: the wire rows of the table it writes (the template's own
    // row left out).
    QStringList wireTable()
    {
        world().agent() << Step::pressControl(2);
        module.run(591);
        auto* spec = dynamic_cast<qxhost::SpecificationDocument*>(world().app().active());
        QStringList rows = spec && !spec->spec().descriptions.empty() ? specRowTexts(*spec->spec().descriptions[0]) : QStringList();
        rows.removeIf([](const QString& row) { return !row.startsWith("Жгут="); });
        // The user goes back to the assembly.
        world().app().activateWithEvents(&top->document());
        return rows;
    }
    // The host messages since the count told that begin with text.
    QStringList messagesSince(std::size_t told, const QString& text) const
    {
        QStringList out;
        for (std::size_t i = told; i < world_->messages.size(); ++i)
            if (const QString m = QString::fromStdWString(world_->messages[i].text); m.startsWith(text))
                out << m;
        return out;
    }
    // A property of W3's local part named name.
    QString localPartProperty(const std::wstring& name, const std::wstring& property) const
    {
        const qxapi::IPartsPtr parts = w3->part()->GetParts();
        for (int i = 0; parts && i < parts->GetCount(); ++i) {
            auto* part = dynamic_cast<qxhost::PartOcc*>(parts->GetItem(i).get());
            const qxhost::Definition* def = part ? top->document().definitionAt(part->path()) : nullptr;
            if (def && def->name == name) {
                const auto it = def->properties.find(property);
                return it == def->properties.end() ? QString() : QString::fromStdWString(it->second.value);
            }
        }
        return {};
    }

    const std::vector<std::wstring> stand = {
        standWire(L"A1*X1:1", L"XS6:1", L"A3*X1:1", L"XS8:1", L"1"),
        standWire(L"A1*X1:2", L"XS6:2", L"A4*X1:1", L"XS9:1", L"2"),
        standWire(L"A2*X1:1", L"XS7:1", L"A3*X1:2", L"XS8:2", L"3"),
        standWire(L"A2*X1:2", L"XS7:2", L"A4*X1:2", L"XS9:2", L"4"),
        standWire(L"A3*X1:3", L"XS8:3", L"A4*X1:3", L"XS9:3", L"5"),
        standWire(L"A1*X1:3", L"XS6:3", L"A5*X1:1", L"XS10:1", L"6"),
        standWire(L"A2*X1:3", L"XS7:3", L"A5*X1:2", L"XS10:2", L"7"),
        standWire(L"A3*X1:4", L"XS8:4", L"A5*X1:3", L"XS10:3", L"8"),
        standWire(L"A4*X1:4", L"XS9:4", L"A5*X1:4", L"XS10:4", L"9"),
        L"A2#W3*XS7#A5#W3*XS10#МКЭШ 2х0,5#0#10#МКЭШ 2х0,5$1$ГОСТ 10348-80$2$$5.2$0.0410$0.1$5$10$$0$1$##0##$&$",
    };
    std::unique_ptr<qxhost::PartBuilder> w3;
    qxhost::Ref<qxhost::ModelObj> branch;
};

TEST_F(FormingAccounts, RoutesThatCannotBeLaidAgainAreNamedCountedAndWarnedOf)
{
    ASSERT_NO_FATAL_FAILURE(store(stand));
    form(L"W3");
    ASSERT_EQ(routes(*w3).size(), 10);

    // XS10's branch dragged 50 mm off its connector, then the wire of record 1 changed: forming
    // lays record 1 anew and the four routes that still reach their ends again.
    EXPECT_TRUE(world().agent().play(Step::moveVertex(qxapi::IModelObjectPtr(branch.get()), 1, 300, 1250, 0)));
    changeWire("A1*X1:1", "ПВ-3 2,5");
    module.run(940);
    formInPanel(L"W3");
    const QString missing = "XS6:3 - XS10:1\nXS7:3 - XS10:2\nXS8:4 - XS10:3\nXS9:4 - XS10:4\nXS7 - XS10";
    const QStringList reports = gapReports();
    ASSERT_FALSE(reports.isEmpty());
    for (const QString& report : reports)
        EXPECT_EQ(report, "Не созданы трассы\n" + missing + "\nПроверьте разрывы или наложения траекторий в точках сопряжений");
    EXPECT_EQ(marks(), QStringList({"", "", "", "", "", "#", "#", "#", "#", "#"}));
    EXPECT_EQ(routes(*w3).keys(), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_EQ(routes(*w3).value("1").section(',', 0, 0), "Ø 3.5");
    play(Step::pressButton(qxapi::pbEsc), harnessPanel);

    // The wire table lists the five wires with routes and says which connections it lacks.
    const std::size_t told = world().messages.size();
    EXPECT_EQ(wireTable().size(), 5);
    EXPECT_EQ(messagesSince(told, "Не у всех"), QStringList({"Не у всех соединений жгута есть трассы:\n" + missing}));

    // With the branch back at XS10 the next forming searches the five again.
    EXPECT_TRUE(world().agent().play(Step::moveVertex(qxapi::IModelObjectPtr(branch.get()), 1, 300, 1300, 0)));
    form(L"W3");
    EXPECT_EQ(routes(*w3).size(), 10);
}

TEST_F(FormingAccounts, AJumperIsAWireOfRouteLengthZeroInTheWireTableAndTheBillOfMaterials)
{
    const std::wstring jumper = L"A1*X1:4#W3*XS6:4#A2*X1:4#W3*XS6:3#ПВ-3 0,75#0#11#ПВ-3 0,75$1$ГОСТ 6323-79$1$$2.3$0.0095$0.1$5$11$$0$1$##1##$&$";
    ASSERT_NO_FATAL_FAILURE(store({stand[0], jumper}));
    form(L"W3");
    ASSERT_EQ(routes(*w3).keys(), QStringList({"1"}));

    const std::size_t told = world().messages.size();
    const QStringList rows = wireTable();
    ASSERT_EQ(rows.size(), 2) << rows.join('\n').toStdString();
    EXPECT_EQ(rows[1], "Жгут=W3|Откуда=XS6:4|Куда=XS6:3|Длина, м=0.200|Данные=ПВ-3 0,75");
    // No warning: a jumper needs no route.
    EXPECT_TRUE(messagesSince(told, "Не у всех").isEmpty());
    // The bill of materials adds its 0.2 m to the route's wire.
    const double route = rows[0].section("Длина, м=", 1).section('|', 0, 0).toDouble();
    const QString objects = specificationObjects("W3");
    const double quantity = objects.section("ПВ-30,75ГОСТ6323-79: quantity ", 1).section(',', 0, 0).toDouble();
    EXPECT_NEAR(quantity, route + 0.2, 0.0015) << objects.toStdString();
}

TEST_F(FormingAccounts, TheRemainingCoreOfACableKeepsItsCableRowsInTheWireTable)
{
    ASSERT_NO_FATAL_FAILURE(store({standCore(L"A2*X1:3", L"XS7:3", L"A5*X1:1", L"XS10:1", L"1", L"МКЭШ 2х0,5", L"2", L"5.2", L"0.0410", L"30", L"1"),
                                   standCore(L"A2*X1:4", L"XS7:4", L"A5*X1:2", L"XS10:2", L"2", L"МКЭШ 2х0,5", L"2", L"5.2", L"0.0410", L"30", L"2")}));
    form(L"W3");
    editTable({"A2*X1:3"}, deleting());
    form(L"W3");
    const QStringList rows = wireTable();
    ASSERT_EQ(rows.size(), 1) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows[0].contains("|Тип=МКЭШ 2х0,5|Данные=2")) << rows[0].toStdString();
}

// The wire table of two cores, a wire and a whole cable agrees with their records as the document
// check reads them; a core number changed, or a core written as a wire, is named by its rule.
TEST_F(FormingAccounts, TheDocumentCheckReadsTheCoresOfTheWireTable)
{
    ASSERT_NO_FATAL_FAILURE(store({standCore(L"A1*X1:3", L"XS6:3", L"A5*X1:1", L"XS10:1", L"11", L"МКЭШ 2х0,5", L"2", L"5.2", L"0.0410", L"30", L""),
                                   stand[0],
                                   standCore(L"A2*X1:3", L"XS7:3", L"A5*X1:2", L"XS10:2", L"12", L"МКЭШ 2х0,5", L"2", L"5.2", L"0.0410", L"30", L"")}));
    form(L"W3");
    const documentcheck::Read before = documentcheck::readDocuments(world());
    ASSERT_EQ(wireTable().size(), 3);
    const documentcheck::Read after = documentcheck::readDocuments(world());
    ASSERT_EQ(documentcheck::checkDocuments(before, after).join(QLatin1Char(10)).toStdString(), "");
    const auto wireRows = [](documentcheck::Read& read) -> std::vector<documentcheck::WireRow>& {
        for (documentcheck::Assembly& a : read.assemblies)
            if (a.wireTable)
                return *a.wireTable;
        static std::vector<documentcheck::WireRow> none;
        ADD_FAILURE() << "no wire table";
        return none;
    };
    const std::function<void(documentcheck::WireRow&)> plants[] = {
        [](documentcheck::WireRow& core) { core.data = core.data == "1" ? "2" : "1"; },
        [](documentcheck::WireRow& core) {
            core.data = core.type;
            core.type.clear();
        },
    };
    for (const auto& plant : plants) {
        documentcheck::Read planted = after;
        std::vector<documentcheck::WireRow>& rows = wireRows(planted);
        const auto core = std::find_if(rows.begin(), rows.end(), [](const documentcheck::WireRow& row) { return !row.type.isEmpty(); });
        ASSERT_NE(core, rows.end());
        plant(*core);
        const QStringList found = documentcheck::checkDocuments(before, planted);
        EXPECT_FALSE(found.isEmpty());
        for (const QString& line : found)
            EXPECT_TRUE(line.startsWith("wire table: ")) << line.toStdString();
    }
}

TEST_F(FormingAccounts, CoresWithoutNumbersAreNumberedPerCableAndAWholeCableIsWrittenAsACable)
{
    // Two cores of cable 30 without core numbers, a wire between them, and the whole cable of
    // record 10 carried block to block: a cable entry that is no core, whatever its core count.
    ASSERT_NO_FATAL_FAILURE(store({standCore(L"A1*X1:3", L"XS6:3", L"A5*X1:1", L"XS10:1", L"11", L"МКЭШ 2х0,5", L"2", L"5.2", L"0.0410", L"30", L""),
                                   stand[0],
                                   standCore(L"A2*X1:3", L"XS7:3", L"A5*X1:2", L"XS10:2", L"12", L"МКЭШ 2х0,5", L"2", L"5.2", L"0.0410", L"30", L""),
                                   stand[9]}));
    form(L"W3");
    const QStringList rows = wireTable();
    ASSERT_EQ(rows.size(), 4) << rows.join('\n').toStdString();
    QStringList cores, others;
    for (const QString& row : rows) {
        if (row.contains("|Тип="))
            cores << row.section("|Куда=", 1).section('|', 0, 0) + " " + row.section("|Тип=", 1);
        else
            others << row.section("|Данные=", 1);
    }
    cores.sort();
    others.sort();
    EXPECT_EQ(cores, QStringList({"XS10:1 МКЭШ 2х0,5|Данные=1", "XS10:2 МКЭШ 2х0,5|Данные=2"}));
    EXPECT_EQ(others, QStringList({"МКЭШ 2х0,5", "ПВ-3 0,75"}));
}

TEST_F(FormingAccounts, AFourCoreCablesListedMassIsTheSumOfItsCoresRoundedOnce)
{
    std::vector<std::wstring> cores;
    for (const wchar_t* k : {L"1", L"2", L"3", L"4"})
        cores.push_back(standCore(std::wstring(L"A1*X1:") + k, std::wstring(L"XS6:") + k, std::wstring(L"A3*X1:") + k,
                                  std::wstring(L"XS8:") + k, k, L"МКШ 4х0,5", L"4", L"6.2", L"0.085", L"40", k));
    ASSERT_NO_FATAL_FAILURE(store(cores));
    form(L"W3");
    const QString objects = specificationObjects("W3");
    const double quantity = objects.section("МКШ4х0,5ГОСТ10348-80: quantity ", 1).section(',', 0, 0).toDouble();
    ASSERT_GT(quantity, 0.5) << objects.toStdString();
    const QString listed = localPartProperty(L"МКШ4х0,5ГОСТ10348-80", L"Масса");
    EXPECT_NEAR(listed.toDouble(), quantity * 0.085, 0.0011) << listed.toStdString();
    EXPECT_TRUE(objects.contains("МКШ4х0,5ГОСТ10348-80: quantity " + QString::number(quantity, 'f', 3) + ", length " +
                                 QString::number(quantity, 'f', 3) + ", mass " + listed))
        << objects.toStdString() << " / " << listed.toStdString();
}

} // namespace tableedits
