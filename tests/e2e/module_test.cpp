// The real module, opened with dlopen and driven only through its entries and command handler.
#include "host/runner/module.h"

#include "host/agent.h"
#include "support/hostfixture.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>

using qxhost::Document;
using qxhost::Ref;

namespace {

QString modulePath() { return QStringLiteral(VIVEV_LIB_DIR "/vivev.so"); }

class ModuleTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        assembly = &scene().assembly("cabinet.qxa").document();
        QString error;
        ASSERT_TRUE(module.open(modulePath(), &error)) << error.toStdString();
        ASSERT_TRUE(module.load(world(), &error)) << error.toStdString();
    }
    void TearDown() override
    {
        module.unload();
        assembly.reset();
        HostTest::TearDown();
    }

    Ref<Document> openHarness(const QString& file, const std::wstring& name)
    {
        const QString path = scene().file(file, L"Жгут " + name, [&name](qxhost::PartBuilder& top) { top.harness(name); });
        Ref<Document> doc = world().openDocument(path.toStdWString(), true);
        assembly->Activate();
        return doc;
    }
    const std::vector<bool>& libraryFlags() { return world().app().libraries().libraries.front()->flagLog; }

    qxhost::Module module;
    Ref<Document> assembly;
};

} // namespace

TEST(ModuleExports, OnlyTheTwoEntriesAreVisible)
{
    QProcess nm;
    // Local entries the sanitizer build leaves in the dynamic table are not visible to other modules.
    nm.start("nm", {"-D", "--defined-only", "--extern-only", modulePath()});
    ASSERT_TRUE(nm.waitForFinished()) << "nm did not run";
    QStringList symbols;
    for (const QString& line : QString::fromLocal8Bit(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        symbols << line.section(' ', -1);
    symbols.sort();
    EXPECT_EQ(symbols, (QStringList{"LoadQuorixLibrary", "UnloadQuorixLibrary"}));
}

TEST(ModuleOpen, AMissingModuleOrEntryIsNamed)
{
    qxhost::Module module;
    QString error;
    EXPECT_FALSE(module.open(QDir::temp().filePath("no-such-module.so"), &error));
    EXPECT_TRUE(error.contains("no module at")) << error.toStdString();

    const QString qtCore = QLibraryInfo::path(QLibraryInfo::LibrariesPath) + "/libQt6Core.so.6";
    ASSERT_TRUE(QFile::exists(qtCore));
    EXPECT_FALSE(module.open(qtCore, &error));
    EXPECT_TRUE(error.contains("has no entry LoadQuorixLibrary")) << error.toStdString();
    EXPECT_FALSE(module.isOpen());
}

TEST_F(ModuleTest, FirstCommandCopiesTheWorkingFilesIntoTheSettingsFolder)
{
    module.run(941);
    const QDir settings(world().folder(qxapi::qxConfigurations) + "/Vuror3U");
    for (const char* name : {"vuror3U.ini", "vuror3U_cab.loa", "vuror3U_mat.loa", "vuror3U_dev.loa", "vuror3U_pin.loa",
                             "vuror3U_colours.loa", "vuror3U.pth"})
        EXPECT_TRUE(settings.exists(name)) << name;
    EXPECT_EQ(assembly->finishes, 1);
    EXPECT_EQ(world().app().error().clears, 1);
}

TEST_F(ModuleTest, LibraryFlagCommandMakesItsOneCall)
{
    module.run(800);
    EXPECT_EQ(libraryFlags(), std::vector<bool>{true});
    EXPECT_EQ(assembly->finishes, 1);
}

TEST_F(ModuleTest, AnUnknownCommandStillClosesOtherHarnessDocuments)
{
    Ref<Document> w1 = openHarness("W1.qxa", L"W1");
    Ref<Document> w2 = openHarness("W2.qxa", L"W2");

    module.run(4242);

    EXPECT_TRUE(w1->closed());
    EXPECT_TRUE(w2->closed());
    EXPECT_EQ(w1->finishes + w2->finishes, 2);
    EXPECT_EQ(world().app().active(), assembly.get());
    EXPECT_EQ(assembly->finishes, 1);
    EXPECT_EQ(world().app().error().clears, 1);
    EXPECT_TRUE(libraryFlags().empty());
}

TEST_F(ModuleTest, AComponentEditedInPlaceStopsTheCommand)
{
    scene().assembly("rack.qxa").child(L"Панель");
    Ref<Document> rack(world().app().active());
    Ref<Document> w1 = openHarness("W1.qxa", L"W1");
    rack->Activate();
    rack->setPartInEdit({0});

    module.run(4242);

    EXPECT_FALSE(w1->closed());
    EXPECT_EQ(rack->finishes, 0);
    EXPECT_EQ(world().app().error().clears, 0);
}

TEST_F(ModuleTest, WithoutAnActiveDocumentNothingIsFinished)
{
    assembly->Close(qxapi::qxCloseDiscard);
    module.run(941);
    EXPECT_EQ(world().app().error().clears, 0);
}

TEST_F(ModuleTest, RenewedSubscribersNeverRegisterTwice)
{
    openHarness("W1.qxa", L"W1");
    module.run(941);
    const int once = world().liveHandlers(L"VivevCAdviseDocEvents");
    ASSERT_GT(once, 0);
    for (const wchar_t* name : {L"W2", L"W3"}) {
        openHarness(QString::fromWCharArray(name) + ".qxa", name);
        module.run(941);
    }
    EXPECT_EQ(world().liveHandlers(L"VivevCAdviseDocEvents"), once);
    EXPECT_EQ(world().liveHandlers(L"VivevCAdviseAppEvent"), 3);
}

TEST_F(ModuleTest, AfterUnloadNoHandlerOfTheLibraryIsLeft)
{
    openHarness("W1.qxa", L"W1");
    module.run(941);
    const QString path = scene().file("rack.qxa", L"Стойка", [](qxhost::PartBuilder&) {});
    ASSERT_TRUE(world().agent().play(qxhost::Step::open(path.toStdWString())));
    ASSERT_GT(world().liveHandlers(), 0);

    module.unload();

    EXPECT_EQ(world().liveHandlers(), 0);
    EXPECT_TRUE(world().diagnostics().empty());
}

TEST_F(ModuleTest, LoadingAloneTouchesNothingOfTheHost)
{
    EXPECT_EQ(world().liveHandlers(), 0);
    EXPECT_EQ(world().translationCount(), 0);
    EXPECT_FALSE(QDir(world().folder(qxapi::qxConfigurations) + "/Vuror3U").exists());
    EXPECT_TRUE(world().calls("GetFolder").empty());
}
