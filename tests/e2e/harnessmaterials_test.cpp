// The materials of a harness through the loaded module: the composition dialog (command 201) keeps
// stored quantities, its material pick ends only by "Завершить" or Enter, and the local parts of the
// specification objects (command 540) leave designed parts and shared component files alone.
#include "host/agent.h"
#include "host/runner/module.h"
#include "support/filebytes.h"
#include "support/modulefixture.h"

#include <QApplication>
#include <QTableWidget>

#include <tuple>

using namespace qxapi;
using qxhost::PartBuilder;
using qxhost::Step;

namespace {

const std::wstring compositionTitle = L"Состав жгута";
// The controls of the material pick and of the specification-objects panel.
constexpr int fromModelControl = 1;
constexpr int inModelControl = 7;
constexpr int selectControl = 9;
constexpr int gridControl = 10;
constexpr int createSpcObjectsControl = 1;

// One material table: mark, id, doc, value, count, unit, mass per unit, name, section.
std::vector<qxhost::Row> material(const std::wstring& mark, const std::wstring& id, const std::wstring& doc,
                                  const std::wstring& value, const std::wstring& count, const std::wstring& unit,
                                  const std::wstring& massPerUnit, const std::wstring& name)
{
    return {{L"mark", mark, {}},   {L"id", id, {}},         {L"doc", doc, {}},   {L"value", value, {}},
            {L"count", count, {}}, {L"unit", unit, {}},     {L"massa_u", massPerUnit, {}},
            {L"number", {}, {}},   {L"name", name, {}},     {L"razdel", L"Материалы", {}}};
}

class HarnessMaterialsModule : public ModuleHostTest {
protected:
    void TearDown() override
    {
        module.unload();
        harness.reset();
        top.reset();
        HostTest::TearDown();
    }
    // The assembly with harness W1 embedded in it.
    void embeddedHarness()
    {
        top = std::make_unique<PartBuilder>(scene().assembly("cabinet.qxa"));
        harness = std::make_unique<PartBuilder>(top->harnessPart(L"Жгут", L"W1"));
    }
    void play(Step step)
    {
        EXPECT_TRUE(world().agent().play(std::move(step.on(compositionTitle))));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Command 540 with W1 checked: its local parts made anew.
    void formSpcObjects()
    {
        world().agent() << Step::pressControl(createSpcObjectsControl);
        module.run(540);
        EXPECT_EQ(world().agent().pending(), 0u);
    }
    static QTableWidget* table()
    {
        QWidget* w = visibleWindow(compositionTitle);
        return w ? w->findChild<QTableWidget*>("tableWidget") : nullptr;
    }
    static std::wstring property(const IPartPtr& part, const wchar_t* name)
    {
        return dynamic_cast<qxhost::PartOcc*>(part.get())->definition("test")->properties[name].value;
    }
    // The members of "SpcObjects" of the harness: name and quantity.
    std::vector<std::pair<std::wstring, std::wstring>> spcObjects(const IPartPtr& cord)
    {
        std::vector<std::pair<std::wstring, std::wstring>> out;
        const IMacroObject3DPtr macro(cord->FindObjectByName(L"SpcObjects", qx3d_MacroObject, true, false));
        for (const IModelObjectPtr& member : macro ? macro->GetObjects() : std::vector<IModelObjectPtr>()) {
            const IPartPtr part(member);
            out.emplace_back(part->GetName(), property(part, L"Количество"));
        }
        return out;
    }
    // A stored row of a material table of the part.
    static QString stored(const IPartPtr& part, int table, const char* key)
    {
        auto* occ = dynamic_cast<qxhost::PartOcc*>(part.get());
        const qxhost::Tables& tables = occ->document().definition()->occurrenceTables[qxhost::pathKey(occ->path())];
        if (table >= int(tables.size()))
            return "<no table>";
        for (const auto& row : tables[std::size_t(table)]->rows())
            if (row.at(0) == QString::fromLatin1(key).toStdWString())
                return QString::fromStdWString(row.at(1));
        return "<no row>";
    }
    static int tableCount(const IPartPtr& part)
    {
        auto* occ = dynamic_cast<qxhost::PartOcc*>(part.get());
        return int(occ->document().definition()->occurrenceTables[qxhost::pathKey(occ->path())].size());
    }

    std::unique_ptr<PartBuilder> top;
    std::unique_ptr<PartBuilder> harness;
};

} // namespace

TEST_F(HarnessMaterialsModule, AnUneditedOkKeepsEveryQuantityAndTheBillOfMaterials)
{
    embeddedHarness();
    // The import copies the exchange file's count as it stands.
    harness->rows(material(L"ТВ-40", L"1", L"ГОСТ 19034-82", L"0.3", L"2.0", L"м", L"0.05", L"Трубка"), 1);
    harness->rows(material(L"Лента", L"2", L"ГОСТ 1", L"1234.5678", L"1", L"м", L"0", L"Лента"), 2);
    harness->rows(material(L"Хомут", L"3", L"ТУ 5", L"2", L"", L"шт", L"0", L"Хомут"), 3);
    ASSERT_NO_FATAL_FAILURE(loadModule());
    formSpcObjects();
    // The clamp's count is none: billed as nothing it would be wrong, so it is left out, named.
    const auto before = spcObjects(harness->part());
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[0], std::make_pair(std::wstring(L"ТВ-40ГОСТ19034-82"), std::wstring(L"0.600")));

    module.run(201);
    ASSERT_TRUE(table());
    EXPECT_EQ(table()->item(0, 2)->text(), "0.6");
    EXPECT_EQ(table()->item(1, 2)->text(), "1234.5678");
    play(Step::qtClick("pushButton_Ok"));
    ASSERT_FALSE(table());

    const IPartPtr w1 = harness->part();
    const struct {
        int table;
        const char* value;
        const char* count;
    } expected[] = {{1, "0.6", "1"}, {2, "1234.5678", "1"}, {3, "2", ""}};
    for (const auto& e : expected) {
        EXPECT_EQ(stored(w1, e.table, "value"), e.value) << e.table;
        EXPECT_EQ(stored(w1, e.table, "count"), e.count) << e.table;
    }
    formSpcObjects();
    EXPECT_EQ(spcObjects(w1), before);
}

TEST_F(HarnessMaterialsModule, EscCancelsAPickAndEnterEndsItAsFinishDoes)
{
    embeddedHarness();
    const auto segment = harness->spline(L"Участок", {{0, 0, 0}, {2000, 0, 0}});
    const auto route = harness->route(L"Маршрут", {segment}, L"1");
    PartBuilder::rows(*route, {{L"diam", L"4", {}}});
    harness->rows(material(L"ТВ-40", L"12", L"ГОСТ 19034-82", L"0.3", L"1", L"м", L"0.05", L"Трубка"), 1);
    ASSERT_NO_FATAL_FAILURE(loadModule());
    const IPartPtr w1 = harness->part();
    auto tubes = [&w1] { return w1->GetModelContainer()->GetObjects(qx3d_PipeElement).size(); };
    // Measure the segment, show the material in the model and pick a sleeve from the table.
    auto pick = [&] {
        world().agent() << Step::setCheck(fromModelControl, true) << Step::pick(IQuorixAPIObjectPtr(mo(segment)))
                        << Step::setCheck(inModelControl, true) << Step::pressControl(selectControl)
                        << Step::qtSelectRows("tableWidget", 1, {"Трубка ТУТ 16/8"}) << Step::qtClick("pushButton_Accept");
    };

    module.run(201);
    ASSERT_TRUE(table());
    pick();
    world().agent() << Step::pressButton(pbEsc);
    play(Step::qtClick("pushButton_Add"));
    EXPECT_EQ(world().agent().pending(), 0u);
    EXPECT_EQ(table()->rowCount(), 1);
    EXPECT_EQ(tubes(), 0u);

    pick();
    world().agent() << Step::typeCell(gridControl, 1, 1, L"2.5") << Step::pressButton(pbEnter);
    play(Step::qtClick("pushButton_Add"));
    EXPECT_EQ(world().agent().pending(), 0u);
    ASSERT_EQ(table()->rowCount(), 2);
    EXPECT_EQ(table()->item(1, 0)->text(), "Трубка ТУТ 16/8");
    EXPECT_EQ(table()->item(1, 2)->text(), "2.5");
    EXPECT_EQ(tubes(), 1u);
    play(Step::qtClick("pushButton_Ok"));
    EXPECT_EQ(stored(w1, 2, "value"), "2.5");
    EXPECT_EQ(stored(w1, 2, "id"), "13");

    // Del takes the tube of that material with its row.
    module.run(201);
    ASSERT_TRUE(table());
    play(Step::qtSelectRows("tableWidget", 0, {"Трубка ТУТ 16/8"}));
    play(Step::qtClick("pushButton_Del"));
    EXPECT_EQ(tubes(), 0u);
    play(Step::qtClick("pushButton_Ok"));
    EXPECT_EQ(tableCount(w1), 2);
    EXPECT_EQ(stored(w1, 1, "id"), "12");
}

TEST_F(HarnessMaterialsModule, ASleeveMeasuredOnTheModelFollowsItsBranchUntilItsQuantityIsTyped)
{
    embeddedHarness();
    const auto branch = harness->spline(L"Отвод XS3", {{0, 0, 0}, {150, 0, 0}});
    PartBuilder::rows(*harness->route(L"Трасса", {branch}, L"1"), {{L"diam", L"4", {}}});
    harness->rows(material(L"ТВ-40", L"12", L"ГОСТ 19034-82", L"0.3", L"1", L"м", L"0.05", L"Трубка"), 1);
    ASSERT_NO_FATAL_FAILURE(loadModule());
    const IPartPtr w1 = harness->part();
    // The sleeve's quantity in "SpcObjects" after 540.
    auto sleeve = [&] {
        formSpcObjects();
        for (const auto& [name, quantity] : spcObjects(w1))
            if (name.find(L"ТУТ") != std::wstring::npos)
                return QString::fromStdWString(quantity);
        return QString("<none>");
    };

    module.run(201);
    ASSERT_TRUE(table());
    world().agent() << Step::setCheck(fromModelControl, true) << Step::pick(IQuorixAPIObjectPtr(mo(branch)))
                    << Step::setCheck(inModelControl, true) << Step::pressControl(selectControl)
                    << Step::qtSelectRows("tableWidget", 1, {"Трубка ТУТ 16/8"}) << Step::qtClick("pushButton_Accept")
                    << Step::pressButton(pbEnter);
    play(Step::qtClick("pushButton_Add"));
    play(Step::qtClick("pushButton_Ok"));
    EXPECT_EQ(stored(w1, 2, "value"), "0.150");
    EXPECT_EQ(sleeve(), "0.150");

    // The branch dragged to 180 mm: the sleeve is ordered for 180 mm, and so it is stored.
    ASSERT_TRUE(world().agent().play(Step::moveVertex(mo(branch), 1, 180, 0, 0)));
    EXPECT_EQ(sleeve(), "0.180");
    EXPECT_EQ(stored(w1, 2, "value"), "0.180");
    EXPECT_EQ(stored(w1, 1, "value"), "0.3");

    // Typed in the composition dialog, the quantity stays whatever the branch does.
    module.run(201);
    ASSERT_TRUE(table());
    ASSERT_EQ(table()->rowCount(), 2);
    EXPECT_EQ(table()->item(1, 2)->text(), "0.18");
    play(Step::qtEditCell("tableWidget", "0.18", 2, "0.5"));
    play(Step::qtClick("pushButton_Ok"));
    ASSERT_TRUE(world().agent().play(Step::moveVertex(mo(branch), 1, 200, 0, 0)));
    EXPECT_EQ(sleeve(), "0.500");
    EXPECT_EQ(stored(w1, 2, "value"), "0.5");
}

TEST_F(HarnessMaterialsModule, ACancelledAddLeavesNoTubeAndTheNextAddOwnsOnlyItsOwn)
{
    embeddedHarness();
    std::vector<qxhost::Ref<qxhost::ModelObj>> segments;
    for (int i = 0; i < 2; ++i) {
        segments.push_back(harness->spline(L"Участок " + std::to_wstring(i + 1), {{0, 300.0 * i, 0}, {2000, 300.0 * i, 0}}));
        PartBuilder::rows(*harness->route(L"Трасса " + std::to_wstring(i + 1), {segments.back()}, std::to_wstring(i + 1)),
                          {{L"diam", L"4", {}}});
    }
    harness->rows(material(L"ТВ-40", L"12", L"ГОСТ 19034-82", L"0.3", L"1", L"м", L"0.05", L"Трубка"), 1);
    ASSERT_NO_FATAL_FAILURE(loadModule());
    const IPartPtr w1 = harness->part();
    // The ids of the tubes in the harness, in order of making.
    auto tubeIds = [&w1] {
        QStringList ids;
        for (const IModelObjectPtr& tube : w1->GetModelContainer()->GetObjects(qx3d_PipeElement))
            for (const auto& t : dynamic_cast<qxhost::ModelObj*>(tube.get())->data("test")->tables)
                for (const auto& row : t->rows())
                    if (row.size() > 1 && row[0] == L"id")
                        ids << QString::fromStdWString(row[1]);
        return ids;
    };
    // A sleeve measured on the segment and shown in the model, ended by Enter.
    auto add = [&](int segment) {
        world().agent() << Step::setCheck(fromModelControl, true) << Step::pick(IQuorixAPIObjectPtr(mo(segments[segment])))
                        << Step::setCheck(inModelControl, true) << Step::pressControl(selectControl)
                        << Step::qtSelectRows("tableWidget", 1, {"Трубка ТУТ 16/8"}) << Step::qtClick("pushButton_Accept")
                        << Step::pressButton(pbEnter);
        play(Step::qtClick("pushButton_Add"));
        EXPECT_EQ(world().agent().pending(), 0u);
    };

    // The cancelled Add takes its tube with it: no tube is left with an id no material carries.
    module.run(201);
    ASSERT_TRUE(table());
    add(0);
    play(Step::qtClick("pushButton_Cancel"));
    EXPECT_EQ(tableCount(w1), 2);
    EXPECT_TRUE(tubeIds().isEmpty());

    module.run(201);
    ASSERT_TRUE(table());
    add(1);
    play(Step::qtClick("pushButton_Ok"));
    ASSERT_EQ(tableCount(w1), 3);
    EXPECT_EQ(stored(w1, 2, "id"), "13");
    EXPECT_EQ(tubeIds(), QStringList({"13"}));

    // A Del taken back by Cancel lays the tube again; a Del kept by Ok removes it.
    for (const auto& [close, after, tables] : {std::tuple{"pushButton_Cancel", QStringList{"13"}, 3}, std::tuple{"pushButton_Ok", QStringList{}, 2}}) {
        module.run(201);
        ASSERT_TRUE(table());
        play(Step::qtSelectRows("tableWidget", 0, {"Трубка ТУТ 16/8"}));
        play(Step::qtClick("pushButton_Del"));
        EXPECT_TRUE(tubeIds().isEmpty());
        play(Step::qtClick(close));
        EXPECT_EQ(tubeIds(), after) << close;
        EXPECT_EQ(tableCount(w1), tables) << close;
    }
}

TEST_F(HarnessMaterialsModule, AConnectorNamedLikeACableIsNeverTakenForItsLocalPart)
{
    const QString connectorFile = scene().file("mkesh.qxp", L"МКЭШ 2х0,5 ГОСТ 10348-80", [](PartBuilder&) {}, true);
    embeddedHarness();
    const auto segment = harness->spline(L"Участок", {{0, 0, 0}, {800, 0, 0}});
    const auto route = harness->route(L"Маршрут", {segment}, L"1");
    PartBuilder::rows(*route, {{L"diam", L"5.2", {}}, {L"dop_conn", L"0", {}}, {L"dop_creep_m", L"0", {}}, {L"dop_creep_p", L"0", {}}});
    PartBuilder::rows(*route,
                      {{L"cable_name", L"МКЭШ 2х0,5", {}}, {L"n_cable", L"1", {}}, {L"doc", L"ГОСТ 10348-80", {}},
                       {L"n_thread", L"2", {}}, {L"diam", L"5.2", {}}, {L"Massa", L"0.041", {}}, {L"ID_Cable", L"1", {}},
                       {L"ID_Material", {}, {}}, {L"MaksId", {}, {}}, {L"ParentId", {}, {}}, {L"number_thread", {}, {}}},
                      1);
    PartBuilder connector = harness->insert(connectorFile);
    connector.designate(L"W1", L"XS3");
    top->document().Save();
    const QByteArray file = readBytes(connectorFile);
    ASSERT_NO_FATAL_FAILURE(loadModule());

    formSpcObjects();
    formSpcObjects();
    const auto parts = spcObjects(harness->part());
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0], std::make_pair(std::wstring(L"МКЭШ2х0,5ГОСТ10348-80"), std::wstring(L"0.800")));
    EXPECT_EQ(property(connector.part(), L"Количество"), L"");
    EXPECT_EQ(connector.part()->GetMass(), 0.0);
    // The connector's file is written once, with its designation: the assembly shows it once.
    EXPECT_EQ(property(connector.part(), L"Позиционное обозначение"), L"XS3");
    top->document().Save();
    const QByteArray once = readBytes(connectorFile);
    formSpcObjects();
    top->document().Save();
    EXPECT_EQ(readBytes(connectorFile), once);
    EXPECT_NE(once, file);
}

TEST_F(HarnessMaterialsModule, ConnectorsSharingAComponentFileKeepItAndTheirOwnDesignations)
{
    const QString four = scene().file("connector_4pin.qxp", L"Вилка 4", [](PartBuilder&) {}, true);
    const QString two = scene().file("connector_2pin.qxp", L"Вилка 2", [](PartBuilder&) {}, true);
    const QString harnessFile = scene().file("W1.qxa", L"Жгут W1", [&](PartBuilder& w1) {
        w1.harness(L"W1");
        w1.insert(four);
        w1.insert(four);
        w1.insert(two);
    });
    top = std::make_unique<PartBuilder>(scene().assembly("cabinet.qxa"));
    PartBuilder w1 = top->insert(harnessFile);
    w1.rows({{L"cord_name", L"W1", {}}, {L"refdes", L"W1", {}}, {L"refdes_1", L"W1", {}}});
    // The connectors' designations are rows of their occurrences in the assembly.
    for (int i = 0; i < 3; ++i)
        PartBuilder(top->document(), {0, i}).designate(L"W1", L"XS" + std::to_wstring(i + 1));
    top->document().Save();
    const QByteArray fourBytes = readBytes(four);
    ASSERT_NO_FATAL_FAILURE(loadModule());

    formSpcObjects();
    top->document().Save();
    EXPECT_EQ(readBytes(four), fourBytes);
    const IPartsPtr connectors = w1.part()->GetParts();
    ASSERT_EQ(connectors->GetCount(), 3);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(stored(connectors->GetItem(i), 0, "refdes_2"), QString("XS%1").arg(i + 1));
        EXPECT_EQ(property(connectors->GetItem(i), L"Позиционное обозначение"), L"");
    }
    EXPECT_EQ(property(connectors->GetItem(2), L"Позиционное обозначение"), L"XS3");
    EXPECT_EQ(property(connectors->GetItem(2), L"Примечание"), L"XS3");
}

// A row the host refuses at OK: no table is left short, the material stays as it was stored, the
// user is told, and the dialog stays open until it is cancelled.
TEST_F(HarnessMaterialsModule, ARefusedRowKeepsTheStoredMaterialAndTheDialog)
{
    embeddedHarness();
    harness->rows(material(L"ТВ-40", L"1", L"ГОСТ 19034-82", L"0.3", L"2", L"м", L"0.05", L"Трубка"), 1);
    ASSERT_NO_FATAL_FAILURE(loadModule());
    module.run(201);
    ASSERT_TRUE(table());
    world().writes().refuseNth(7, qxhost::Write::AddRow);
    play(Step::qtClick("pushButton_Ok"));
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(world().messages[0].text, L"Не удалось сохранить материалы жгута W1.");
    ASSERT_TRUE(table());
    EXPECT_EQ(tableCount(harness->part()), 2);
    EXPECT_EQ(stored(harness->part(), 1, "mark"), "ТВ-40");
    EXPECT_EQ(stored(harness->part(), 1, "count"), "2");
    EXPECT_EQ(stored(harness->part(), 0, "cord_name"), "W1");
    play(Step::qtClick("pushButton_Cancel"));
    EXPECT_FALSE(table());
}
