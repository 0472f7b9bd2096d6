// What the local parts of a harness need of the stand-in: the mass of a part, the state call, child
// parts deleted with their tables, macro memberships and mates, and the hook that refuses editing.
#include "support/hostfixture.h"

using namespace qxapi;
using qxhost::ModelObj;
using qxhost::PartBuilder;
using qxhost::Ref;

namespace {

class StandinLocalParts : public HostTest {
protected:
    IQuorixDocument3DPtr document(PartBuilder& p) { return IQuorixDocument3DPtr(static_cast<IQuorixDocument3D*>(&p.document())); }
    static std::vector<std::wstring> names(const std::vector<IModelObjectPtr>& objects)
    {
        std::vector<std::wstring> out;
        for (const auto& o : objects)
            out.push_back(o ? o->GetName() : L"?");
        return out;
    }
    static std::vector<std::wstring> childNames(const IPartPtr& part)
    {
        std::vector<std::wstring> out;
        for (int i = 0; i < part->GetParts()->GetCount(); ++i)
            out.push_back(part->GetParts()->GetItem(i)->GetName());
        return out;
    }
};

} // namespace

TEST_F(StandinLocalParts, MassIsTheManualOneOrNothingAndTheStateCallIsRecorded)
{
    IQuorixDocument3DPtr doc(world().application().GetDocuments()->Create(qxDocumentPart, false));
    IPartPtr part = doc->GetTopPart();
    EXPECT_EQ(part->GetMass(), 0.0);
    IMassInertiaParamPtr mass = part->GetMassInertiaParam();
    mass->SetMassMode(qxManualMass);
    mass->SetMass(1.25);
    EXPECT_EQ(part->GetMass(), 1.25);
    part->SetStateFlag(true);
    ASSERT_EQ(world().calls("SetStateFlag").size(), 1u);
    EXPECT_EQ(world().calls("SetStateFlag")[0].arguments, L" 1");
    EXPECT_TRUE(doc->Close(qxCloseDiscard));
}

TEST_F(StandinLocalParts, BeginEditGivesNothingWhileTheHookIsSet)
{
    PartBuilder top = scene().assembly("cabinet.qxa");
    PartBuilder harness = top.harnessPart(L"Жгут", L"W1");
    IOpenDocumentParamPtr param = world().application().GetDocuments()->CreateOpenDocumentParam();
    world().writes().refuseEvery(qxhost::Write::BeginEdit);
    EXPECT_FALSE(harness.part()->BeginEdit(param));
    world().writes().disarm();
    EXPECT_TRUE(harness.part()->BeginEdit(param));
    harness.part()->EndEdit(true);
}

TEST_F(StandinLocalParts, ADeletedChildLeavesWithItsTablesMacrosAndMatesAndTheLaterOnesCloseUp)
{
    PartBuilder top = scene().assembly("cabinet.qxa");
    PartBuilder harness = top.harnessPart(L"Жгут", L"W1");
    PartBuilder first = harness.child(L"L1");
    PartBuilder second = harness.child(L"L2");
    PartBuilder third = harness.child(L"L3");
    second.rows({{L"refdes_2", L"X2", {}}});
    third.rows({{L"refdes_2", L"X3", {}}});
    IModelObjectPtr pin1 = mo(first.pin(L"pin_1", {1, 0, 0}));
    IModelObjectPtr pin2 = mo(second.pin(L"pin_2", {2, 0, 0}));
    IModelObjectPtr pin3 = mo(third.pin(L"pin_3", {3, 0, 0}));
    IMateConstraints3DPtr mates = top.document().GetMateConstraints();
    for (const auto& [a, b] : {std::pair{pin2, pin3}, std::pair{pin1, pin3}}) {
        IMateConstraint3DPtr m = mates->AddMate(mc_Coincidence);
        m->SetFirstObject(a);
        m->SetSecondObject(b);
    }
    IModelObjectPtr macroObject = harness.part()->GetModelContainer()->CreateObject(qx3d_MacroObject);
    macroObject->SetName(L"SpcObjects");
    IMacroObject3DPtr macro(macroObject);
    IPartPtr kept = third.part();
    macro->AddObjects({IModelObjectPtr(first.part()), IModelObjectPtr(second.part()), IModelObjectPtr(kept)});
    IPartPtr gone = second.part();

    document(top)->DeleteObjects({IQuorixAPIObjectPtr(gone)});
    // A second deletion of the same part is passed over.
    document(top)->DeleteObjects({IQuorixAPIObjectPtr(gone)});

    EXPECT_EQ(childNames(harness.part()), (std::vector<std::wstring>{L"L1", L"L3"}));
    EXPECT_EQ(kept->GetName(), L"L3");
    EXPECT_TRUE(SameObject(kept, harness.part()->GetParts()->GetItem(1)));
    EXPECT_EQ(names(macro->GetObjects()), (std::vector<std::wstring>{L"L1", L"L3"}));
    ASSERT_EQ(mates->GetCount(), 1);
    EXPECT_EQ(mates->GetItem(0)->GetSecondObject()->GetName(), L"pin_3");
    const auto& tables = top.document().definition()->occurrenceTables;
    EXPECT_EQ(tables.count(L"0#2#"), 0u);
    ASSERT_EQ(tables.count(L"0#1#"), 1u);
    EXPECT_EQ(tables.at(L"0#1#").at(0)->rows().at(0).at(1), L"X3");
    EXPECT_EQ(world().calls("Deleted").size(), 2u);

    // The handle of the deleted part names nothing any more.
    EXPECT_EQ(gone->GetName(), L"");
    EXPECT_FALSE(gone->GetModelContainer());

    // What is left reads back from the file.
    macro = {};
    macroObject = {};
    gone = {};
    kept = {};
    pin1 = pin2 = pin3 = {};
    mates = {};
    IQuorixDocument3DPtr reopened = reopenedCopy(document(top));
    ASSERT_TRUE(reopened);
    IPartPtr w1 = reopened->GetTopPart()->GetParts()->FindByName(L"Жгут");
    ASSERT_TRUE(w1);
    EXPECT_EQ(childNames(w1), (std::vector<std::wstring>{L"L1", L"L3"}));
    EXPECT_EQ(names(IMacroObject3DPtr(w1->GetModelContainer()->GetMacroObjects()->FindByName(L"SpcObjects"))->GetObjects()),
              (std::vector<std::wstring>{L"L1", L"L3"}));
    EXPECT_EQ(reopened->GetMateConstraints()->GetCount(), 1);
}

TEST_F(StandinLocalParts, PartsDeletedInOneCallLeaveTheOthersReferencesRight)
{
    PartBuilder top = scene().assembly("cabinet.qxa");
    PartBuilder harness = top.harnessPart(L"Жгут", L"W1");
    std::vector<PartBuilder> children;
    std::vector<IPartPtr> parts;
    std::vector<IModelObjectPtr> pins;
    for (int k = 1; k <= 5; ++k) {
        const std::wstring n = std::to_wstring(k);
        children.push_back(harness.child(L"L" + n));
        children.back().rows({{L"refdes_2", L"X" + n, {}}});
        pins.push_back(mo(children.back().pin(L"pin_" + n, {double(k), 0, 0})));
        parts.push_back(children.back().part());
    }
    // Curves bound to kept parts on both sides of the deleted ones, and one bound to a deleted part.
    Ref<ModelObj> across = harness.splineBetween(L"across", children[0].contact(L"pin_1"), children[4].contact(L"pin_5"));
    Ref<ModelObj> middle = harness.splineBetween(L"middle", children[2].contact(L"pin_3"), children[4].contact(L"pin_5"));
    Ref<ModelObj> lost = harness.splineBetween(L"lost", children[1].contact(L"pin_2"), children[2].contact(L"pin_3"));
    IMateConstraints3DPtr mates = top.document().GetMateConstraints();
    for (const auto& [a, b] : {std::pair{0, 4}, std::pair{2, 3}, std::pair{1, 2}}) {
        IMateConstraint3DPtr m = mates->AddMate(mc_Coincidence);
        m->SetFirstObject(pins[static_cast<std::size_t>(a)]);
        m->SetSecondObject(pins[static_cast<std::size_t>(b)]);
    }
    IMacroObject3DPtr macro(harness.part()->GetModelContainer()->CreateObject(qx3d_MacroObject));
    macro->AddObjects({IModelObjectPtr(parts[0]), IModelObjectPtr(parts[1]), IModelObjectPtr(parts[2]), IModelObjectPtr(parts[4])});
    // An object of a later part listed after the parts is found where its part has moved to.
    IModelObjectPtr extra = mo(children[4].point(L"extra", {9, 9, 9}));

    // Out of order, one twice.
    document(top)->DeleteObjects({IQuorixAPIObjectPtr(parts[3]), IQuorixAPIObjectPtr(parts[1]), IQuorixAPIObjectPtr(parts[3]),
                                  IQuorixAPIObjectPtr(extra)});

    EXPECT_EQ(childNames(harness.part()), (std::vector<std::wstring>{L"L1", L"L3", L"L5"}));
    for (int k : {0, 2, 4})
        EXPECT_EQ(parts[static_cast<std::size_t>(k)]->GetName(), L"L" + std::to_wstring(k + 1));
    EXPECT_TRUE(SameObject(parts[4], harness.part()->GetParts()->GetItem(2)));
    EXPECT_EQ(parts[1]->GetName(), L"");
    EXPECT_EQ(parts[3]->GetName(), L"");
    EXPECT_EQ(names(parts[4]->GetModelContainer()->GetObjects(0)), (std::vector<std::wstring>{L"pin_5"}));

    auto endsOf = [](const Ref<ModelObj>& curve) {
        std::vector<double> xs;
        for (int i : {0, 1}) {
            double x = 0, y = 0, z = 0, r = 0;
            curve->GetVertexParam(i)->GetPoint(x, y, z, r);
            xs.push_back(x);
        }
        return xs;
    };
    EXPECT_EQ(endsOf(across), (std::vector<double>{1, 5}));
    EXPECT_EQ(endsOf(middle), (std::vector<double>{3, 5}));
    EXPECT_FALSE(lost->GetVertexParam(0)->GetAssociatedObject());

    EXPECT_EQ(names(macro->GetObjects()), (std::vector<std::wstring>{L"L1", L"L3", L"L5"}));
    ASSERT_EQ(mates->GetCount(), 1);
    EXPECT_EQ(mates->GetItem(0)->GetFirstObject()->GetName(), L"pin_1");
    EXPECT_EQ(mates->GetItem(0)->GetSecondObject()->GetName(), L"pin_5");
    const auto& tables = top.document().definition()->occurrenceTables;
    std::vector<std::wstring> rows;
    for (const auto& [path, t] : tables)
        if (path.rfind(L"0#", 0) == 0 && path != L"0#")
            rows.push_back(path + L"=" + t.at(0)->rows().at(0).at(1));
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"0#0#=X1", L"0#1#=X3", L"0#2#=X5"}));
}
