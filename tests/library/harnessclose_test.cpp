// The hook handed to the frame at load: a harness document that closes refreshes the assembly's copy
// of the harness, its materials and harness rows kept.
#include "frame/AdviseAppEvent.h"
#include "frame/MaterialTables.h"
#include "frame/Vivev.h"
#include "frame/attributes.h"
#include "frame/globals.h"
#include "host/agent.h"
#include "library/commands.h"
#include "support/libraryfixture.h"

using qxhost::Step;

namespace {

class DesignationsHarnessCloseTest : public LibraryTest {
protected:
    void TearDown() override
    {
        ReleaseLibrary();
        SetLibraryHooks({});
        LibraryTest::TearDown();
    }
};

QString mark(const qxapi::IPartPtr& part, const char* key)
{
    QString value;
    ReadRowAttribute(qxapi::IQuorixAPIObjectPtr(part), 0, key, &value);
    return value;
}

TEST_F(DesignationsHarnessCloseTest, ClosingTheHarnessDocumentReappliesItsDesignationWithMaterials)
{
    qxhost::PartBuilder top = scene().assembly("cabinet.qxa");
    qxhost::Ref<qxhost::Document> assembly(&top.document());
    const QString file = scene().file("W1.qxa", L"Жгут W1", [](qxhost::PartBuilder& w) { w.harness(L"W1"); });
    qxhost::PartBuilder occurrence = top.insert(file);
    occurrence.harness(L"W1").rows({{L"refdes_1", L"W1", L""}, {L"number", L"ABC.1", L"Обозначение жгута"}});
    SaveParamsMaterialsPart(occurrence.part(), {"Трубка$1$", "Лента$2$"});
    assembly->Save();
    InstallLibraryHooks();

    RunCommand(4242, qxapi::qxRunCommandDefault);
    // The application subscriber, as the commands that open library windows renew it.
    adviseAppEvent = CAdviseAppEvent();
    ASSERT_TRUE(world().agent().play(Step::open(file.toStdWString())));
    ASSERT_TRUE(world().agent().play(Step::activate(qxapi::IQuorixDocumentPtr(static_cast<qxapi::IQuorixDocument3D*>(assembly.get())))));
    // The next command closes the harness document beside the assembly.
    RunCommand(4242, qxapi::qxRunCommandDefault);

    const qxapi::IPartPtr part = occurrence.part();
    // Re-marked: the block rows were written anew (the harness had no "name" row before).
    EXPECT_FALSE(mark(part, "name").isEmpty());
    EXPECT_EQ(mark(part, "cord_name"), "W1");
    EXPECT_EQ(mark(part, "refdes_1"), "W1");
    EXPECT_EQ(mark(part, "number"), "ABC.1");
    EXPECT_EQ(GetParamsMaterialsPart(part).size(), 2u);
    EXPECT_TRUE(RefDesCord.isEmpty());
}

} // namespace
