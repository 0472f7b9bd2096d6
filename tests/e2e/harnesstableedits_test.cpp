// Editing the table of connections around a harness through the loaded module: the harness panel
// forms from the stored table even when it was edited while the panel was open, Delete and Move
// that take routes ask for the harness to be formed again and leave no dead tube in "Common", the
// cores of one cable are one member of a bundle however the cable was entered, a jumper on one
// connector needs no route, and the cores' wire is summed before it is rounded.
#include "host/agent.h"
#include "host/document.h"
#include "host/panel.h"
#include "host/runner/components.h"
#include "host/runner/localparts.h"
#include "host/runner/module.h"
#include "support/modulefixture.h"
#include "support/probestep.h"
#include "support/qtprinters.h"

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

const std::wstring table = L"Таблица соединений";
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

// The settings of the sample (bundle factor 1.3, bend factor 4) without allowances.
QByteArray settingsIni()
{
    QFile master(QStringLiteral(VIVEV_SOURCE_DIR "/resources/vuror3U.ini"));
    EXPECT_TRUE(master.open(QIODevice::ReadOnly));
    return master.readAll()
        .replace("kd=\"1.2\"", "kd=\"1.3\"")
        .replace("kr=\"3.5\"", "kr=\"4\"")
        .replace("dopmData=\"0.1\"", "dopmData=\"0\"")
        .replace("pData=\"5\"", "pData=\"0\"");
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
        const QString folder = world().folder(qxapi::qxConfigurations) + "/Vuror3U";
        QDir().mkpath(folder);
        QFile ini(folder + "/vuror3U.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly) && ini.write(settingsIni()) > 0 && ini.flush());
        ini.close();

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
                std::erase_if(collection->storages, [](const qxhost::StoragePtr& s) { return s->name == table; });
        qxhost::Scene::storage(top->document(), table, records);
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
        play(Step::qtSelectRows("treeWidget", 1, starts), table);
        world().agent() << Step::answer(qxapi::qxAnswerOk).on(L"Внимание!");
        for (Step& step : click)
            play(std::move(step), table);
        // A click that told nothing leaves its answer unused.
        world().agent().clear();
        play(Step::qtClick("pushButton_Ok"), table);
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

} // namespace tableedits
