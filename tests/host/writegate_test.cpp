#include "support/hostfixture.h"

#include "host/model.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <functional>

using namespace qxhost;

namespace {

qxapi::AttributeValue cell(const wchar_t* text)
{
    qxapi::AttributeValue v;
    v.SetProperty(qxapi::PropertyValue(text));
    return v;
}

class WriteGateTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        world().documentProperties = {L"Масса"};
        component = scene().file("x1.qxp", L"X1", [](PartBuilder&) {}, true);
        top = std::make_unique<PartBuilder>(scene().assembly("a.qxa"));
        child = std::make_unique<PartBuilder>(top->child(L"Блок"));
        curve = top->spline(L"Кривая", {{0, 0, 0}, {10, 0, 0}});
        contour = top->route(L"Трасса", {curve}, L"1");
        top->rows({{L"a", L"1", L""}, {L"b", L"2", L""}});
        Scene::storage(top->document(), L"s", {L"v"});
        mate = top->document().GetMateConstraints()->AddMate(qxapi::mc_Coincidence);
        ASSERT_TRUE(top->document().Save());
        // An unsaved change, so that a save has something to write.
        top->part()->SetMarking(L"ИЗД.01");
    }

    void TearDown() override
    {
        mate = {};
        contour = {};
        curve = {};
        child.reset();
        top.reset();
        HostTest::TearDown();
    }

    qxapi::IQuorixDocument3DPtr doc() { return qxapi::IQuorixDocument3DPtr(&top->document()); }
    qxapi::IQuorixAPIObjectPtr origin() { return qxapi::IQuorixAPIObjectPtr(top->part()->GetDefaultObject(qxapi::qx3d_pointCS)); }
    qxapi::IAttributePtr table() { return doc()->GetAttributes(0, 0, 0, 0, Document::libraryAttributeType, {origin()}).at(0); }
    QString file(const QString& name) const { return QDir(world_->documentsDir()).filePath(name); }

    // What a refused write must leave as it was: the document's data, its file, the open documents,
    // the part in edit and the file a SaveAs would make.
    QByteArray state()
    {
        QFile saved(file("a.qxa"));
        saved.open(QIODevice::ReadOnly);
        return QJsonDocument(definitionToJson(*top->document().definition(), true)).toJson() + saved.readAll() +
               QByteArray::number(world().app().documents().size()) +
               QString::fromStdWString(doc()->GetPartInEdit()->GetName()).toUtf8() + QByteArray::number(QFile::exists(file("b.qxa")));
    }

    QString component;
    std::unique_ptr<PartBuilder> top;
    std::unique_ptr<PartBuilder> child;
    Ref<ModelObj> curve;
    Ref<ModelObj> contour;
    qxapi::IMateConstraint3DPtr mate;
};

TEST_F(WriteGateTest, EveryKindIsCountedAndARefusedWriteChangesNothing)
{
    const qxapi::IPropertyPtr mass = doc()->GetPropertyMng()->GetItem(0);
    const std::vector<std::pair<Write, std::function<bool()>>> writes = {
        {Write::AddRow, [&] { return table()->AddRow(L"", 0); }},
        {Write::SetCell, [&] { return table()->SetCell(L"", 0, 1, cell(L"9")); }},
        {Write::DeleteRow, [&] { return table()->DeleteRow(L"", 1); }},
        {Write::DeleteTable, [&] { return table()->Delete(L"", {origin()}); }},
        {Write::CreateAttribute, [&] { return bool(doc()->CreateAttribute(Document::libraryAttributeType, L"", {origin()})); }},
        {Write::AddStorage, [&] { return bool(doc()->GetStorageManager()->GetForObject({})->Add(L"t")); }},
        {Write::SetProperty, [&] { return qxapi::IPropertyKeeperPtr(top->part())->SetValue(mass, qxapi::PropertyValue(2.5), true); }},
        {Write::CreateDocument, [&] { return bool(world().application().GetDocuments()->Create(qxapi::qxDocumentPart, false)); }},
        {Write::BeginEdit, [&] { return bool(child->part()->BeginEdit({})); }},
        {Write::UpdateObject, [&] { return mo(curve)->Update(); }},
        {Write::UpdateContour, [&] { return mo(contour)->Update(); }},
        {Write::UpdatePart, [&] { return child->part()->Update(); }},
        {Write::UpdateMate, [&] { return mate->Update() || true; }},
        {Write::Save, [&] { return doc()->Save(); }},
        {Write::SaveAs, [&] { return doc()->SaveAs(file("b.qxa").toStdWString()); }},
        {Write::AddComponent, [&] { return bool(top->part()->GetParts()->AddFromFile(component.toStdWString(), true, true)); }},
        {Write::AddMate, [&] { return bool(doc()->GetMateConstraints()->AddMate(qxapi::mc_Parallel)); }},
        {Write::CreateObject, [&] { return bool(top->part()->GetModelContainer()->CreateObject(qxapi::qx3d_spline)); }},
        {Write::DeleteObjects, [&] { return doc()->DeleteObjects({qxapi::IQuorixAPIObjectPtr(mo(curve))}); }},
    };
    ASSERT_EQ(writes.size(), static_cast<std::size_t>(writeKinds));
    WriteGate& gate = world().writes();
    std::vector<Write> heard;
    gate.onRefusal = [&heard](Write kind) { heard.push_back(kind); };
    for (const auto& [kind, write] : writes) {
        const std::string name(writeName(kind));
        SCOPED_TRACE(name);
        EXPECT_EQ(writeNamed(name), kind);
        const std::uint64_t all = gate.count();
        const std::uint64_t ofKind = gate.count(kind);
        const QByteArray before = state();
        gate.refuseEvery(kind);
        // A mate's update holds or not by its objects; refused it never holds.
        if (kind == Write::UpdateMate)
            EXPECT_FALSE(mate->Update());
        else
            EXPECT_FALSE(write());
        gate.disarm();
        EXPECT_EQ(state(), before);
        EXPECT_EQ(gate.count(kind), ofKind + 1);
        EXPECT_EQ(gate.count(), all + 1);
        // Allowed, the same write goes through and changes what it writes.
        EXPECT_TRUE(write());
        if (kind != Write::UpdateObject && kind != Write::UpdateContour && kind != Write::UpdatePart && kind != Write::UpdateMate) {
            EXPECT_NE(state(), before);
        }
        EXPECT_EQ(gate.count(kind), ofKind + 2);
        if (kind == Write::BeginEdit)
            child->part()->EndEdit(false);
        EXPECT_EQ(heard.back(), kind);
    }
    EXPECT_EQ(gate.refused(), static_cast<std::uint64_t>(writeKinds));
    EXPECT_EQ(heard.size(), static_cast<std::size_t>(writeKinds));
    EXPECT_FALSE(writeNamed("Delete"));
    // An empty list deletes nothing and asks no leave.
    const std::uint64_t all = gate.count();
    gate.refuseEvery(Write::DeleteObjects);
    EXPECT_TRUE(doc()->DeleteObjects({}));
    gate.disarm();
    EXPECT_EQ(gate.count(), all);
}

TEST_F(WriteGateTest, TheNthWriteIsCountedFromArmingOverAllKindsOrOneKindOrOneTable)
{
    WriteGate& gate = world().writes();
    const qxapi::IAttributePtr own = table();
    const qxapi::IAttributePtr other = doc()->CreateAttribute(Document::libraryAttributeType, L"", {origin()});
    ASSERT_TRUE(other);
    const auto rowsOf = [](const qxapi::IAttributePtr& t) { return t->GetRowCount(); };
    const auto data = [](const qxapi::IAttributePtr& t) -> TableData& { return dynamic_cast<Attribute&>(*t).table(); };
    struct Case {
        const char* what;
        std::function<void()> arm;
        // Which of the writes row, cell, row on the other table, row, cell is refused (0-based).
        int refused;
    };
    const Case cases[] = {
        {"third write of any kind", [&] { gate.refuseNth(3); }, 2},
        {"second cell write", [&] { gate.refuseNth(2, Write::SetCell); }, 4},
        {"first row of the other table", [&] { gate.refuseNth(1, Write::AddRow, &data(other)); }, 2},
        {"second row of the first table", [&] { gate.refuseNth(2, Write::AddRow, &data(own)); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t before = gate.count();
        c.arm();
        const std::vector<std::function<bool()>> writes = {
            [&] { return own->AddRow(L"", rowsOf(own)); },
            [&] { return own->SetCell(L"", 0, 1, cell(L"x")); },
            [&] { return other->AddRow(L"", 0); },
            [&] { return own->AddRow(L"", rowsOf(own)); },
            [&] { return own->SetCell(L"", 0, 1, cell(L"y")); },
        };
        for (std::size_t i = 0; i < writes.size(); ++i)
            EXPECT_EQ(writes[i](), static_cast<int>(i) != c.refused) << i;
        EXPECT_EQ(gate.count() - before, writes.size());
        // A refusal of the n-th write is spent once past: the next round passes whole.
        for (const auto& w : writes)
            EXPECT_TRUE(w());
        gate.disarm();
    }
}

TEST_F(WriteGateTest, ARefusalFromTheNthOnKeepsRefusingUntilDisarmed)
{
    WriteGate& gate = world().writes();
    const qxapi::IAttributePtr own = table();
    const auto rowsOf = [](const qxapi::IAttributePtr& t) { return t->GetRowCount(); };
    const std::vector<std::function<bool()>> writes = {
        [&] { return own->AddRow(L"", rowsOf(own)); },
        [&] { return own->SetCell(L"", 0, 1, cell(L"x")); },
        [&] { return own->AddRow(L"", rowsOf(own)); },
        [&] { return own->SetCell(L"", 0, 1, cell(L"y")); },
    };
    struct Case {
        const char* what;
        std::function<void()> arm;
        // Which writes pass in the first round, and in a second round of the same writes.
        std::vector<bool> first, again;
    };
    const Case cases[] = {
        {"any kind from the second on", [&] { gate.refuseFrom(2); }, {true, false, false, false}, {false, false, false, false}},
        {"cells from the first on", [&] { gate.refuseFrom(1, Write::SetCell); }, {true, false, true, false},
         {true, false, true, false}},
        {"every kind once the second cell came", [&] { gate.refuseEverythingFrom(2, Write::SetCell); },
         {true, true, true, false}, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arm();
        for (int round = 0; round < 2; ++round)
            for (std::size_t i = 0; i < writes.size(); ++i)
                EXPECT_EQ(writes[i](), bool((round == 0 ? c.first : c.again)[i])) << round << ' ' << i;
        gate.disarm();
        for (const auto& w : writes)
            EXPECT_TRUE(w());
    }
}

} // namespace
