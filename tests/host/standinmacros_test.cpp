// Macro objects of the stand-in: the collection of a part, members added and read back, members
// leaving every macro when deleted, and all of it kept in the file.
#include "support/hostfixture.h"
#include "support/cabinetw1.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

using namespace qxapi;

namespace {

class StandinMacros : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        BuildCabinetWithHarnessW1(scene(), top, harness);
        a = harness->spline(L"A", {{0, 0, 0}, {10, 0, 0}});
        b = harness->spline(L"B", {{10, 0, 0}, {10, 10, 0}});
    }
    void TearDown() override
    {
        a.reset();
        b.reset();
        harness.reset();
        top.reset();
        HostTest::TearDown();
    }
    IModelContainerPtr container() { return harness->part()->GetModelContainer(); }
    IMacroObject3DPtr newMacro(const std::wstring& name)
    {
        IModelObjectPtr object = container()->CreateObject(qx3d_MacroObject);
        object->SetName(name);
        return IMacroObject3DPtr(object);
    }
    static IModelObjectPtr mo(const qxhost::Ref<qxhost::ModelObj>& o)
    {
        return IModelObjectPtr(static_cast<IModelObject*>(o.get()));
    }
    static std::vector<std::wstring> names(const std::vector<IModelObjectPtr>& objects)
    {
        std::vector<std::wstring> out;
        for (const auto& o : objects)
            out.push_back(o->GetName());
        return out;
    }
    IQuorixDocument3DPtr document() { return IQuorixDocument3DPtr(static_cast<IQuorixDocument3D*>(&top->document())); }

    std::unique_ptr<qxhost::PartBuilder> top, harness;
    qxhost::Ref<qxhost::ModelObj> a, b;
};

} // namespace

TEST_F(StandinMacros, TheCollectionFindsMacrosByNameAndMembersReadBackInOrderOnce)
{
    IMacroObject3DPtr first = newMacro(L"Common");
    IMacroObject3DPtr second = newMacro(L"Other");
    ASSERT_TRUE(first && second);
    // Only macros answer as macros.
    EXPECT_FALSE(IMacroObject3DPtr(mo(a)));

    first->AddObjects({mo(b), mo(a), mo(b)});
    EXPECT_TRUE(IModelObjectPtr(first)->Update());
    IMacroObjects3DPtr macros = container()->GetMacroObjects();
    ASSERT_TRUE(macros);
    EXPECT_EQ(macros->GetCount(), 2);
    EXPECT_TRUE(SameObject(macros->GetItem(1), second));
    EXPECT_FALSE(macros->GetItem(2));
    EXPECT_TRUE(SameObject(macros->FindByName(L"Common"), first));
    EXPECT_FALSE(macros->FindByName(L"common"));
    EXPECT_EQ(first->GetCount(), 2);
    EXPECT_EQ(names(first->GetObjects()), (std::vector<std::wstring>{L"B", L"A"}));
    EXPECT_TRUE(SameObject(first->GetItem(0), mo(b)));
    EXPECT_FALSE(first->GetItem(-1));
    EXPECT_EQ(second->GetCount(), 0);
}

TEST_F(StandinMacros, ADeletedObjectLeavesEveryMacroAndADeletedMacroKeepsItsMembers)
{
    IMacroObject3DPtr first = newMacro(L"Common");
    IMacroObject3DPtr second = newMacro(L"Other");
    first->AddObjects({mo(a), mo(b)});
    second->AddObjects({mo(a)});
    document()->DeleteObjects({IQuorixAPIObjectPtr(mo(a))});
    EXPECT_EQ(names(first->GetObjects()), (std::vector<std::wstring>{L"B"}));
    EXPECT_EQ(second->GetCount(), 0);

    document()->DeleteObjects({IQuorixAPIObjectPtr(first)});
    EXPECT_EQ(container()->GetMacroObjects()->GetCount(), 1);
    EXPECT_EQ(container()->GetObjects(qx3d_spline).size(), 1u);
}

TEST_F(StandinMacros, AMemberStaysOnceAfterItsPartMovedUp)
{
    const IPartPtr first = harness->child(L"L1").part();
    const IPartPtr second = harness->child(L"L2").part();
    IMacroObject3DPtr macro = newMacro(L"Common");
    macro->AddObjects({IModelObjectPtr(second), mo(a)});
    macro->AddObjects({mo(a), mo(b)});
    // Deleting the part before it rewrites every member's reference, the count unchanged.
    document()->DeleteObjects({IQuorixAPIObjectPtr(first)});
    macro->AddObjects({IModelObjectPtr(second), mo(b)});
    EXPECT_EQ(names(macro->GetObjects()), (std::vector<std::wstring>{L"L2", L"A", L"B"}));
    // After a member left, the others are still told apart.
    document()->DeleteObjects({IQuorixAPIObjectPtr(mo(a))});
    macro->AddObjects({mo(b), IModelObjectPtr(second)});
    EXPECT_EQ(names(macro->GetObjects()), (std::vector<std::wstring>{L"L2", L"B"}));
}

TEST_F(StandinMacros, ADeletedObjectLeavesTheMacroItselfAfterAPartBeforeItWent)
{
    harness->child(L"L1");
    IMacroObject3DPtr macro = newMacro(L"Common");
    macro->AddObjects({mo(a), mo(b)});
    // Deleting the part rewrites every member's reference; a member deleted afterwards still leaves
    // what the macro keeps, not only what it hands out.
    document()->DeleteObjects({IQuorixAPIObjectPtr(harness->part()->GetParts()->GetItem(0))});
    document()->DeleteObjects({IQuorixAPIObjectPtr(mo(a))});
    EXPECT_EQ(names(macro->GetObjects()), (std::vector<std::wstring>{L"B"}));
    for (const auto& o : top->document().definitionAt(harness->path())->objects) {
        if (o.kind == qx3d_MacroObject) {
            EXPECT_EQ(o.extra.value("members").toArray().size(), 1);
        }
    }
}

TEST_F(StandinMacros, MacrosAndTheirMembersReadBackAfterSaveAndReopen)
{
    IMacroObject3DPtr macro = newMacro(L"Common");
    macro->AddObjects({mo(b), mo(a)});
    IModelObjectPtr(macro)->Update();
    macro = {};
    a.reset();
    b.reset();
    harness.reset();
    IQuorixDocument3DPtr doc = document();
    top.reset();
    IQuorixDocument3DPtr reopened = reopenedCopy(doc);
    doc = {};
    ASSERT_TRUE(reopened);
    IPartPtr w1 = reopened->GetTopPart()->GetParts()->FindByName(L"Жгут");
    ASSERT_TRUE(w1);
    IMacroObject3DPtr back = w1->GetModelContainer()->GetMacroObjects()->FindByName(L"Common");
    ASSERT_TRUE(back);
    EXPECT_EQ(names(back->GetObjects()), (std::vector<std::wstring>{L"B", L"A"}));
}

// A part deleted that holds no member leaves the macro's stored members as they were: the assembly's
// other parts and the harness's own, deleted, change nothing a run stores of the macro.
TEST_F(StandinMacros, APartThatHoldsNoMemberLeavesTheMembersAsStored)
{
    const struct {
        const char* what;
        bool inHarness;
    } cases[] = {{"a part of the harness", true}, {"a part beside the harness", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const IPartPtr gone = c.inHarness ? harness->child(L"L1").part() : top->child(L"X").part();
        IMacroObject3DPtr macro = newMacro(L"Common");
        macro->AddObjects({mo(a), mo(b)});
        const auto stored = [this] {
            QJsonArray members;
            for (const auto& o : top->document().definitionAt(harness->path())->objects)
                if (o.kind == qx3d_MacroObject && o.name == L"Common")
                    members = o.extra.value("members").toArray();
            return members;
        };
        const QJsonArray before = stored();
        document()->DeleteObjects({IQuorixAPIObjectPtr(gone)});
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(names(macro->GetObjects()), (std::vector<std::wstring>{L"A", L"B"}));
        document()->DeleteObjects({IQuorixAPIObjectPtr(macro)});
    }
}
