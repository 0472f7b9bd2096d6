#include "support/hostfixture.h"

#include <QDir>
#include <QFile>

using namespace qxhost;

namespace {

// An assembly of a block A, terminals T1 and T2 (one model file) with B between them, T1's and
// T2's pins mated to each other and T1's also to A's.
class StandinSubassembly : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        termFile = scene().file("term.qxp", L"Клемма", [](PartBuilder& p) {
            p.pointPin(L"Pin", qxapi::qx3d_conjunctivePoint, {0, 0, 0});
        }, true);
        PartBuilder top = scene().assembly("a.qxa", L"Шкаф");
        PartBuilder a = top.child(L"A");
        a.pin(L"pin_1", {0, 0, 0});
        PartBuilder t1 = top.insert(termFile);
        t1.origin(5, 0, 0).designate(L"X1_1");
        top.child(L"B");
        PartBuilder t2 = top.insert(termFile);
        t2.origin(7, 0, 0).designate(L"X1_2");
        doc = &top.document();
        path = doc->path();
        kitFile = QDir(world().documentsDir()).filePath("Terminal_X1.qxa");
        qxapi::IMateConstraints3DPtr mates = doc->GetMateConstraints();
        pin = [](const qxapi::IPartPtr& p) { return p->FindObjectByName(L"Pin", 0, true, false); };
        qxapi::IMateConstraint3DPtr among = mates->AddMate(qxapi::mc_Coincidence);
        among->SetFirstObject(pin(t1.part()));
        among->SetSecondObject(pin(t2.part()));
        among->SetAlignment(1);
        qxapi::IMateConstraint3DPtr outside = mates->AddMate(qxapi::mc_Parallel);
        outside->SetFirstObject(a.part()->FindObjectByName(L"pin_1", 0, true, false));
        outside->SetSecondObject(pin(t1.part()));
        // A link line from A to T2's pin and a control point of the assembly on T1's pin.
        top.splineBetween(L"link", a.contact(L"pin_1"), pin(t2.part()));
        qxapi::IControlPointPtr key = top.part()->GetModelContainer()->CreateObject(qxapi::qx3d_controlPoint);
        key->AttachTo(pin(t1.part()));
        qxapi::IModelObjectPtr(key)->SetName(L"key");
    }
    // Where the link ends and where the key is, in the assembly.
    std::array<double, 3> linkEnd()
    {
        qxapi::IMathCurve3DPtr curve = doc->GetTopPart()->FindObjectByName(L"link", 0, true, false)->GetMathCurve();
        std::array<double, 3> p{};
        curve->GetPointAt(curve->GetParamMax(), p[0], p[1], p[2]);
        return p;
    }
    std::array<double, 3> keyPoint()
    {
        qxapi::IControlPointPtr key = doc->GetTopPart()->FindObjectByName(L"key", 0, true, false);
        std::array<double, 3> p{};
        key->GetPoint(p[0], p[1], p[2]);
        return p;
    }
    void TearDown() override
    {
        doc.reset();
        HostTest::TearDown();
    }

    qxapi::IPartPtr child(int i) { return doc->GetTopPart()->GetParts()->GetItem(i); }
    static std::array<double, 3> origin(const qxapi::IPartPtr& p)
    {
        std::array<double, 3> o{};
        p->GetPlacement()->GetOrigin(o[0], o[1], o[2]);
        return o;
    }
    // The rows of an occurrence's first table, as its document keeps them.
    static std::vector<std::wstring> rows(Document& d, const qxapi::IPartPtr& p)
    {
        std::vector<std::wstring> out;
        const auto tables = d.GetAttributes(0, 0, 0, 0, Document::libraryAttributeType,
                                            {qxapi::IQuorixAPIObjectPtr(p->GetDefaultObject(qxapi::qx3d_pointCS))});
        if (!tables.empty())
            for (int r = 0; r < tables[0]->GetRowCount(); ++r)
                out.push_back(tables[0]->GetCell(r, 1).GetProperty().GetString());
        return out;
    }
    qxapi::IPartPtr form(const std::wstring& file)
    {
        return doc->GetTopPart()->GetParts()->FormSubassembly({child(1), qxapi::IPartPtr(), child(3)}, file);
    }

    QString termFile;
    QString kitFile;
    std::wstring path;
    Ref<Document> doc;
    std::function<qxapi::IModelObjectPtr(const qxapi::IPartPtr&)> pin;
};

TEST_F(StandinSubassembly, ListedChildrenMoveIntoANewFileLinkedWhereTheyWere)
{
    qxapi::IPartPtr b = child(2);
    qxapi::IPartPtr t2 = child(3);
    qxapi::IPartPtr kit = form(ws(kitFile));
    ASSERT_TRUE(kit);
    ASSERT_TRUE(QFile::exists(kitFile));

    auto check = [&](Document& d) {
        qxapi::IPartPtr top = d.GetTopPart();
        ASSERT_EQ(top->GetParts()->GetCount(), 3);
        qxapi::IPartPtr k = top->GetParts()->GetItem(1);
        EXPECT_EQ(k->GetSourceFileName(), ws(QFileInfo(kitFile).canonicalFilePath()));
        EXPECT_EQ(k->GetName(), L"Terminal_X1");
        EXPECT_EQ(top->GetParts()->GetItem(2)->GetName(), L"B");
        ASSERT_EQ(k->GetParts()->GetCount(), 2);
        EXPECT_EQ(origin(k->GetParts()->GetItem(0))[2], 0);
        EXPECT_EQ(origin(k->GetParts()->GetItem(1)), (std::array<double, 3>{7, 0, 0}));
        EXPECT_EQ(k->GetParts()->GetItem(1)->GetSourceFileName(), ws(QFileInfo(termFile).canonicalFilePath()));
        // The mate among the terminals went with them; the one to A follows T1 into the kit; the
        // fixing mate comes last and involves the kit.
        qxapi::IMateConstraints3DPtr mates = d.GetMateConstraints();
        ASSERT_EQ(mates->GetCount(), 2);
        EXPECT_EQ(mates->GetItem(0)->GetType(), qxapi::mc_Parallel);
        EXPECT_TRUE(qxapi::SameObject(mates->GetItem(0)->GetSecondObject()->GetPart(), k->GetParts()->GetItem(0)));
        qxapi::IMateConstraint3DPtr fix = mates->GetItem(1);
        EXPECT_EQ(fix->GetType(), qxapi::mc_Coincidence);
        EXPECT_TRUE(qxapi::SameObject(fix->GetFirstObject()->GetPart(), top));
        EXPECT_TRUE(qxapi::SameObject(fix->GetSecondObject()->GetPart(), k));
        // The terminals' occurrence rows are in the kit's file now.
        EXPECT_TRUE(rows(d, k->GetParts()->GetItem(0)).empty());
    };
    check(*doc);
    EXPECT_TRUE(qxapi::SameObject(kit, child(1)));
    // Objects bound to the terminals still find them.
    EXPECT_TRUE(doc->GetTopPart()->FindObjectByName(L"link", 0, true, false)->Update());
    EXPECT_EQ(linkEnd(), (std::array<double, 3>{7, 0, 0}));
    EXPECT_EQ(origin(kit->GetParts()->GetItem(0)), (std::array<double, 3>{5, 0, 0}));
    EXPECT_EQ(keyPoint(), (std::array<double, 3>{5, 0, 0}));
    kit->GetParts()->GetItem(0)->GetPlacement()->SetOrigin(6, 1, 0);
    EXPECT_EQ(keyPoint(), (std::array<double, 3>{6, 1, 0}));
    // Handles follow their parts.
    EXPECT_EQ(b->GetName(), L"B");
    EXPECT_TRUE(qxapi::SameObject(t2->GetParentPart(), kit));
    EXPECT_TRUE(qxapi::SameObject(kit->GetParts()->GetItem(1), t2));

    ASSERT_TRUE(doc->Save());
    ASSERT_TRUE(doc->Close(qxapi::qxCloseDiscard));
    doc = world().openDocument(path);
    ASSERT_TRUE(doc);
    check(*doc);
    EXPECT_EQ(keyPoint(), (std::array<double, 3>{6, 1, 0}));
    EXPECT_TRUE(doc->GetTopPart()->FindObjectByName(L"link", 0, true, false)->Update());
    ASSERT_TRUE(doc->Close(qxapi::qxCloseDiscard));

    // The kit file on its own: the terminals in list order, their rows and the mate between them.
    doc = world().openDocument(ws(kitFile));
    ASSERT_TRUE(doc);
    ASSERT_EQ(child(0)->GetParts()->GetCount(), 0);
    EXPECT_EQ(doc->GetTopPart()->GetParts()->GetCount(), 2);
    EXPECT_EQ(rows(*doc, child(0)), std::vector<std::wstring>{L"X1_1"});
    EXPECT_EQ(rows(*doc, child(1)), std::vector<std::wstring>{L"X1_2"});
    qxapi::IMateConstraints3DPtr mates = doc->GetMateConstraints();
    ASSERT_EQ(mates->GetCount(), 1);
    EXPECT_TRUE(qxapi::SameObject(mates->GetItem(0)->GetFirstObject(), pin(child(0))));
    EXPECT_TRUE(qxapi::SameObject(mates->GetItem(0)->GetSecondObject(), pin(child(1))));
    EXPECT_EQ(doc->definition()->mates[0].alignment, 1);
}

TEST_F(StandinSubassembly, WithThePolicyOffNoFixingMateIsAdded)
{
    world().hooks().subassemblyMate = false;
    ASSERT_TRUE(form(ws(kitFile)));
    qxapi::IMateConstraints3DPtr mates = doc->GetMateConstraints();
    ASSERT_EQ(mates->GetCount(), 1);
    EXPECT_EQ(mates->GetItem(0)->GetType(), qxapi::mc_Parallel);
}

TEST_F(StandinSubassembly, AFileThatCannotBeWrittenLeavesTheAssemblyAsItWas)
{
    const QString blocker = QDir(world().root()).filePath("blocker");
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QJsonObject before = definitionToJson(*doc->definition(), true);
    qxapi::IPartPtr t2 = child(3);

    for (const std::wstring& file : {ws(blocker + "/kit.qxa"), std::wstring()})
        EXPECT_FALSE(form(file));
    EXPECT_EQ(definitionToJson(*doc->definition(), true), before);
    EXPECT_TRUE(qxapi::SameObject(t2, child(3)));
    EXPECT_EQ(doc->GetMateConstraints()->GetCount(), 2);
    world().expectDiagnostics();
}

TEST_F(StandinSubassembly, DeadForeignOrRepeatedPartsAreRefusedWithADiagnostic)
{
    const QJsonObject before = definitionToJson(*doc->definition(), true);
    PartBuilder other = scene().assembly("b.qxa");
    PartBuilder foreign = other.child(L"C");
    PartBuilder grand = PartBuilder(*doc, {0}).child(L"A.1");
    const QJsonObject withGrandchild = definitionToJson(*doc->definition(), true);
    qxapi::IPartsPtr parts = doc->GetTopPart()->GetParts();
    qxapi::IPartPtr closed = foreign.part();
    other.document().Close(qxapi::qxCloseDiscard);

    const std::vector<std::vector<qxapi::IPartPtr>> bad{
        {child(1), closed}, {grand.part()}, {child(1), child(1)}, {doc->GetTopPart()}};
    for (const auto& list : bad)
        EXPECT_FALSE(parts->FormSubassembly(list, ws(kitFile)));
    EXPECT_EQ(world().diagnostics().size(), bad.size());
    EXPECT_FALSE(QFile::exists(kitFile));
    EXPECT_EQ(definitionToJson(*doc->definition(), true), withGrandchild);
    EXPECT_NE(before, withGrandchild);
    world().expectDiagnostics();
}

} // namespace

namespace {

class StandinSubassemblyNested : public HostTest {};

TEST_F(StandinSubassemblyNested, InsideALinkedSubassemblyEveryViewOfItFollows)
{
    // A harness file with three parts, linked into an assembly and also open on its own.
    const QString harnessFile = scene().file("W1.qxa", L"Жгут", [](PartBuilder& p) {
        for (const wchar_t* name : {L"C1", L"C2", L"C3"})
            p.child(name).pin(L"pin_1", {0, 0, 0});
        PartBuilder(p.document(), {1}).rows({{L"refdes_2", L"XS2", {}}});
    });
    PartBuilder top = scene().assembly("a.qxa");
    PartBuilder harness = top.insert(harnessFile);
    harness.origin(0, 0, 100);
    PartBuilder(top.document(), {0, 2}).rows({{L"refdes_2", L"XS3", {}}});
    Ref<Document> own = world().openDocument(ws(harnessFile), false);
    qxapi::IPartPtr c2Own = own->GetTopPart()->GetParts()->GetItem(1);
    qxapi::IPartPtr c2 = harness.part()->GetParts()->GetItem(1);
    // A mate of the assembly to C3's pin, made before C3 moves.
    qxapi::IMateConstraint3DPtr mate = top.document().GetMateConstraints()->AddMate(qxapi::mc_Coincidence);
    mate->SetFirstObject(harness.part()->GetParts()->GetItem(2)->FindObjectByName(L"pin_1", 0, true, false));

    qxapi::IPartsPtr parts = harness.part()->GetParts();
    const QString kitFile = QDir(world().documentsDir()).filePath("kit.qxa");
    qxapi::IPartPtr kit = parts->FormSubassembly({parts->GetItem(0), parts->GetItem(2)}, ws(kitFile));
    ASSERT_TRUE(kit);
    ASSERT_EQ(parts->GetCount(), 2);
    EXPECT_TRUE(qxapi::SameObject(parts->GetItem(0), kit));
    EXPECT_EQ(c2->GetName(), L"C2");
    EXPECT_EQ(c2Own->GetName(), L"C2");
    EXPECT_TRUE(qxapi::SameObject(own->GetTopPart()->GetParts()->GetItem(1), c2Own));
    EXPECT_EQ(own->GetTopPart()->GetParts()->GetItem(0)->GetParts()->GetItem(1)->GetName(), L"C3");
    // The assembly's mate follows C3 into the kit; C3's rows of the assembly went into the kit file.
    qxapi::IModelObjectPtr pin = mate->GetFirstObject();
    ASSERT_TRUE(pin);
    EXPECT_TRUE(qxapi::SameObject(pin->GetPart(), kit->GetParts()->GetItem(1)));
    double x = 0, y = 0, z = 0;
    qxapi::IVertexPtr(pin->GetFeature()->GetObjects({qxapi::qx3d_vertex}).at(0))->GetPoint(x, y, z);
    qxapi::IPartPtr(top.part())->ConvertPoint(x, y, z, pin->GetPart());
    EXPECT_EQ(z, 100);
    EXPECT_EQ(top.document().definition()->mates.size(), 2u);
    const auto& kitTables = world().loadDefinition(ws(kitFile))->occurrenceTables;
    ASSERT_EQ(kitTables.count(L"1#"), 1u);
    EXPECT_EQ(kitTables.at(L"1#").at(0)->rows().at(0).at(1), L"XS3");
    // The harness file's own rows of C2 follow C2.
    EXPECT_EQ(world().loadDefinition(ws(harnessFile))->occurrenceTables.count(L"1#"), 1u);
}

} // namespace
