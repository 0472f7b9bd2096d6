// The report's words for components: blocks marked and unmarked, leaders, contacts and the element
// list.
#include "host/runner/components.h"

#include "support/hostfixture.h"

using namespace qxhost;

namespace {

class MarkingReport : public HostTest {};

} // namespace

TEST_F(MarkingReport, ChangesOfBlocksLeadersAndStoragesAreToldInWords)
{
    PartBuilder top = scene().assembly("cabinet.qxa");
    PartBuilder a1 = top.child(L"Блок питания");
    PartBuilder x1 = a1.child(L"Розетка");
    PartBuilder m1 = top.child(L"Вентилятор").designate(L"M1");
    m1.child(L"Вилка").designate(L"M1", L"X1");
    top.child(L"Жгут").harness(L"W1");
    Document& doc = top.document();
    const ComponentsSnapshot before = snapshotComponents(doc);
    EXPECT_EQ(before.blocks.value("M1"), QStringList{"X1"});
    EXPECT_EQ(before.harnesses, QStringList{"W1"});

    a1.designate(L"A1");
    x1.designate(L"A1", L"X1");
    qxapi::ILeaders3DPtr leaders = qxapi::ISymbols3DContainerPtr(top.part())->GetLeaders();
    for (const wchar_t* name : {L"A1", L"A1*X1"})
        qxapi::IModelObjectPtr(leaders->AddLeader(qxapi::qx3d_leader3D))->SetName(name);
    doc.definition()->occurrenceTables.erase(L"1#");
    doc.definition()->occurrenceTables.erase(L"1#0#");
    Scene::storage(doc, L"ContactA1", {L"A1#1#1##2#", L"A1#2#2##2#", L"A1#3#3##2#", L"A1#4#4##2#"});
    Scene::storage(doc, L"Перечень_элементов", {L"Блок питания##A1###", L"Вентилятор##M1###"});

    const QStringList lines = describeComponentChanges(before, snapshotComponents(doc));
    EXPECT_EQ(lines, (QStringList{"A1 marked: 1 connector (X1), 2 leaders", "M1 unmarked", "contacts of A1 saved: 4 rows",
                                  "element list saved: 2 rows"}));
    EXPECT_TRUE(describeComponentChanges(before, before).isEmpty());
}

TEST_F(MarkingReport, PlacedModelsAndTerminalKitsAreToldByWhereTheyCameFrom)
{
    const QString relay = scene().file("relay.qxa", L"Реле", [](PartBuilder& b) { b.child(L"Разъём").designate(L"X1"); });
    const QString kit = scene().file("Terminal_XT1.qxa", L"Клеммник", [](PartBuilder& b) {
        b.child(L"Клемма");
        b.pointPin(L"Pin_1", qxapi::qx3d_conjunctivePoint, {0, 0, 5});
        b.pointPin(L"Pin_2", qxapi::qx3d_controlPoint, {6, 0, 5});
    });
    PartBuilder top = scene().assembly("cabinet.qxa");
    top.insert(relay).designate(L"A1");
    top.insert(relay);
    Document& doc = top.document();
    Scene::storage(doc, L"Перечень_элементов",
                   {L"Реле##A1#relay.qxa#", L"Реле##K1#relay.qxa#", L"Реле##K2#lib:BOSimple:7#", L"Реле##K3#relay.qxa#"});
    const ComponentsSnapshot before = snapshotComponents(doc);

    for (const wchar_t* refdes : {L"K1", L"K2"}) {
        PartBuilder placed = top.insert(relay).designate(refdes);
        PartBuilder(doc, {placed.path().front(), 0}).designate(refdes, L"X1");
    }
    top.insert(kit).designate(L"XT1");
    // A row whose block was already there is linked, not placed.
    PartBuilder(doc, {1}).designate(L"K3");

    EXPECT_EQ(describeComponentChanges(before, snapshotComponents(doc)),
              (QStringList{"K1 placed from relay.qxa: 1 connector (X1)", "K2 placed from the catalogue: 1 connector (X1)",
                           "K3 linked to relay.qxa and marked: 0 connectors",
                           "terminal-block kit XT1 formed: Terminal_XT1.qxa, pins Pin_1, Pin_2"}));
}
