// The hook handed to the frame at load: a harness document that closes refreshes the assembly's copy
// of the harness, its materials and harness rows kept.
#include "frame/AdviseAppEvent.h"
#include "frame/MaterialTables.h"
#include "frame/Vivev.h"
#include "journal/attributes.h"
#include "frame/globals.h"
#include "host/agent.h"
#include "library/commands.h"
#include "support/libraryfixture.h"
#include "support/refusals.h"
#include "support/refusingrows.h"
#include "support/tablerows.h"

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

TEST_F(DesignationsHarnessCloseTest, ClosingTheHarnessDocumentReappliesItsDesignationWithMaterials)
{
    qxhost::PartBuilder top = scene().assembly("cabinet.qxa");
    qxhost::Ref<qxhost::Document> assembly(&top.document());
    const QString file = scene().file("W1.qxa", L"Жгут W1", [](qxhost::PartBuilder& w) { w.harness(L"W1"); });
    qxhost::PartBuilder occurrence = top.insert(file);
    occurrence.harness(L"W1").rows({{L"refdes_1", L"W1", L""}, {L"number", L"ABC.1", L"Обозначение жгута"}});
    EXPECT_TRUE(SaveParamsMaterialsPart(occurrence.part(), {{.mark = "Трубка", .id = "1"}, {.mark = "Лента", .id = "2"}}));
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
    EXPECT_FALSE(markingRow(part, "name").isEmpty());
    EXPECT_EQ(markingRow(part, "cord_name"), "W1");
    EXPECT_EQ(markingRow(part, "refdes_1"), "W1");
    EXPECT_EQ(markingRow(part, "number"), "ABC.1");
    EXPECT_EQ(GetParamsMaterialsPart(part).size(), 2u);
    EXPECT_TRUE(RefDesCord.isEmpty());
}

// The host refusing a row write while the harness document closes, at each point in turn, alone,
// with every row write after it or with every write after it: the assembly's W1 keeps both material
// tables whole and its marking rows (the library finds it by them), and either it was re-marked or
// the user was told once, naming its rows where the host kept new ones against the undo. The command
// whose start closed the harness runs only on a refreshed copy: told, it waits for the next one.
TEST_F(DesignationsHarnessCloseTest, ARefreshTheHostRefusesInPartKeepsTheMaterialsAndIsTold)
{
    const QString file = scene().file("W1.qxa", L"Жгут W1", [](qxhost::PartBuilder& w) {
        w.harness(L"W1");
        w.child(L"Разъём XS1").designate(L"XS1");
    });
    InstallLibraryHooks();
    int ran = 0;
    LibraryHooks counted = libraryHooks();
    counted.runCommand = [&ran, run = counted.runCommand](unsigned int id, const qxapi::IQuorixDocument3DPtr& doc) {
        ++ran;
        run(id, doc);
    };
    SetLibraryHooks(counted);
    const QString told = "Не удалось сохранить материалы жгута W1.";
    int made = 0;
    for (const Refusing how : {Refusing::One, Refusing::KindFrom, Refusing::EverythingFrom}) {
        int refused = 0;
        EveryRefusal(how, qxhost::Write::AddRow, [&](RefusalPoint& point) {
            const QString cabinet = QString("cabinet%1.qxa").arg(++made);
            qxhost::PartBuilder top = scene().assembly(cabinet);
            qxhost::Ref<qxhost::Document> assembly(&top.document());
            qxhost::PartBuilder occurrence = top.insert(file);
            occurrence.harness(L"W1").rows({{L"refdes_1", L"W1", L""}, {L"number", L"ABC.1", L"Обозначение жгута"}});
            qxhost::PartBuilder socket(top.document(), {0, 0});
            socket.designate(L"W1", L"XS1");
            ASSERT_TRUE(SaveParamsMaterialsPart(occurrence.part(),
                                                {{.mark = "Трубка", .id = "1", .document = "ГОСТ", .value = "0.3", .count = "2"},
                                                 {.mark = "Лента", .id = "2", .document = "ТУ", .value = "1", .count = "1"}}));
            ASSERT_TRUE(SaveParamsMaterialsPart(socket.part(), {{.mark = "Кольцо", .id = "3"}}));
            assembly->Save();
            const RemarkedHarness before(occurrence.part(), socket.part());

            RunCommand(4242, qxapi::qxRunCommandDefault);
            adviseAppEvent = CAdviseAppEvent();
            ASSERT_TRUE(world().agent().play(qxhost::Step::open(file.toStdWString())));
            ASSERT_TRUE(world().agent().play(
                qxhost::Step::activate(qxapi::IQuorixDocumentPtr(static_cast<qxapi::IQuorixDocument3D*>(assembly.get())))));
            // The next command closes the harness document beside the assembly.
            ran = 0;
            point.refusing(world(), [] { RunCommand(4242, qxapi::qxRunCommandDefault); });

            const qxapi::IPartPtr part = occurrence.part();
            before.expectMaterialsWhole();
            if (world().messages.empty()) {
                EXPECT_EQ(markingRow(part, "cord_name"), "W1");
                EXPECT_EQ(markingRow(part, "number"), "ABC.1");
                EXPECT_FALSE(markingRow(part, "name").isEmpty());
                EXPECT_EQ(ran, 1);
            } else {
                ++refused;
                ASSERT_EQ(world().messages.size(), 1u);
                (void)before.expectTold(QString::fromStdWString(world().messages[0].text), told, cabinet);
                EXPECT_EQ(ran, 0) << point.describe();
                world().messages.clear();
                RunCommand(4242, qxapi::qxRunCommandDefault);
                EXPECT_EQ(ran, 1) << point.describe();
                EXPECT_TRUE(world().messages.empty());
            }
            EXPECT_TRUE(RefDesCord.isEmpty());
            ASSERT_TRUE(assembly->Close(qxapi::qxCloseDiscard));
        });
        EXPECT_GT(refused, 5);
    }
}

} // namespace
