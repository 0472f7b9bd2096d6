#include "frame/ChangeWidgetTextsUI.h"
#include "frame/CopyWorkingFiles.h"
#include "frame/SafeFiles.h"
#include "frame/Vivev.h"
#include "frame/funcAppConfig.h"
#include "frame/globals.h"

#include "host/files.h"
#include "support/filebytes.h"
#include "support/plantedkill.h"
#include "support/qtprinters.h"
#include "assemblyfixture.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QPointer>

#include <unistd.h>

using qxhost::Document;
using qxhost::Ref;

namespace {

class CommandTest : public AssemblyTest {
protected:
    bool isOpen(const Ref<Document>& doc) const { return !doc->closed(); }
    std::size_t libraryFlags() { return world().app().libraries().libraries.front()->flagLog.size(); }
};

} // namespace

TEST_F(CommandTest, WithoutAnApplicationNothingHappens)
{
    quorixApp = nullptr;
    RunCommand(941, qxapi::qxRunCommandDefault);
    EXPECT_TRUE(dataConfig.isEmpty());
    EXPECT_FALSE(flRunCommandLibrary);
    EXPECT_EQ(assembly->finishes, 0);
}

TEST_F(CommandTest, FirstCommandSetsUpSettingsAndTranslatesTheCaptionOnce)
{
    world().setDictionaryMode(qxhost::DictionaryMode::Mark);
    RunCommand(941, qxapi::qxRunCommandDefault);
    RunCommand(941, qxapi::qxRunCommandDefault);

    EXPECT_GE(dataConfig.size(), 21);
    EXPECT_EQ(captionMessage, QString::fromUtf8("\u2039Вельтрон\u203A"));
    EXPECT_TRUE(QFile::exists(settingsDir + "/vuror3U.ini"));
    EXPECT_TRUE(flRunCommandLibrary);
}

TEST_F(CommandTest, WithoutSettingsNoCommandRunsAndTheNextOneTriesAgain)
{
    world().hooks().noSystemSettings = true;
    RunCommand(941, qxapi::qxRunCommandDefault);
    EXPECT_TRUE(dataConfig.isEmpty());
    EXPECT_FALSE(flRunCommandLibrary);
    EXPECT_EQ(assembly->finishes, 0);

    world().hooks().noSystemSettings = false;
    RunCommand(941, qxapi::qxRunCommandDefault);
    EXPECT_FALSE(dataConfig.isEmpty());
    EXPECT_EQ(assembly->finishes, 1);
}

TEST_F(CommandTest, AnOpenModelessWindowBlocksCommandsButNotTheLibraryFlag)
{
    RunCommand(941, qxapi::qxRunCommandDefault);
    dataConfig[cfgRebuildCords] = "1";
    flStartNoModalDlg = true;
    const int finishes = assembly->finishes;

    RunCommand(300, qxapi::qxRunCommandDefault);
    EXPECT_EQ(dataConfig[cfgRebuildCords], "1");
    EXPECT_EQ(assembly->finishes, finishes);
    EXPECT_EQ(libraryFlags(), 0u);

    RunCommand(800, qxapi::qxRunCommandDefault);
    EXPECT_EQ(world().app().libraries().libraries.front()->flagLog, std::vector<bool>{true});
    EXPECT_EQ(assembly->finishes, finishes);
    EXPECT_EQ(dataConfig[cfgRebuildCords], "1");
}

// The harness documents close, each with its changes saved: one the user edited is saved, one he
// only looked at is closed without a save, which the host could refuse though it writes nothing.
TEST_F(CommandTest, AnyIdClosesOtherHarnessDocumentsAndRunsTheClosingSequence)
{
    Ref<Document> w1 = openHarness("W1.qxa", L"W1");
    Ref<Document> w2 = openHarness("W2.qxa", L"W2");
    const QString other = scene().file("bracket.qxp", L"Кронштейн", [](qxhost::PartBuilder&) {}, true);
    Ref<Document> bracket = world().openDocument(other.toStdWString(), true);
    assembly->Activate();
    w1->GetTopPart()->SetMarking(L"ИЗД.01");
    const QString w2File = QString::fromStdWString(w2->path());
    const QByteArray w2Before = readBytes(w2File);
    const std::size_t closesBefore = world().calls("Close").size();

    const std::uint64_t savesBefore = world().writes().count(qxhost::Write::Save);

    RunCommand(12345, qxapi::qxRunCommandDefault);

    EXPECT_FALSE(isOpen(w1));
    EXPECT_FALSE(isOpen(w2));
    EXPECT_EQ(w1->finishes, 1);
    EXPECT_EQ(w2->finishes, 1);
    const auto closes = world().calls("Close");
    ASSERT_EQ(closes.size(), closesBefore + 2);
    // The later document closes first.
    EXPECT_EQ(closes[closesBefore].arguments.substr(0, 1), L"0");
    EXPECT_EQ(closes.back().arguments.substr(0, 1), L"1"); // saved
    EXPECT_EQ(world().writes().count(qxhost::Write::Save), savesBefore + 1);
    EXPECT_EQ(readBytes(w2File), w2Before);
    EXPECT_TRUE(isOpen(bracket));
    EXPECT_EQ(bracket->finishes, 0);
    EXPECT_EQ(world().app().active(), assembly.get());
    EXPECT_EQ(assembly->finishes, 1);
    EXPECT_EQ(world().app().error().clears, 1);
    EXPECT_TRUE(flRunCommandLibrary);
}

// A harness document whose file the disk cannot take: the message names it, the file stays byte for
// byte, and the command does not run on a state its file lacks; with room the next one runs.
TEST_F(CommandTest, AHarnessDocumentThatCannotBeSavedStopsTheCommand)
{
    RunCommand(941, qxapi::qxRunCommandDefault);
    Ref<Document> w1 = openHarness("W1.qxa", L"W1");
    w1->GetTopPart()->SetMarking(L"ИЗД.01");
    const QString file = QString::fromStdWString(w1->path());
    const QByteArray before = readBytes(file);
    int ran = 0;
    const LibraryHooks hooksBefore = libraryHooks();
    LibraryHooks hooks = hooksBefore;
    hooks.runCommand = [&ran](unsigned int, const qxapi::IQuorixDocument3DPtr&) { ++ran; };
    SetLibraryHooks(hooks);
    world().messages.clear();
    world().expectDiagnostics();
    {
        const qxhost::FileSizeLimit full(0);
        ASSERT_TRUE(full.active());
        RunCommand(941, qxapi::qxRunCommandDefault);
    }
    EXPECT_EQ(ran, 0);
    ASSERT_EQ(world().messages.size(), 1u);
    const QString told = QString::fromStdWString(world().messages[0].text);
    EXPECT_TRUE(told.startsWith("Не удалось сохранить файл «") && told.endsWith("W1.qxa».")) << told.toStdString();
    EXPECT_EQ(readBytes(file), before);
    EXPECT_EQ(world().app().active(), assembly.get());

    RunCommand(941, qxapi::qxRunCommandDefault);
    EXPECT_EQ(ran, 1);
    SetLibraryHooks(hooksBefore);
}

TEST_F(CommandTest, TheActiveHarnessDocumentItselfIsNeverClosed)
{
    Ref<Document> w1 = openHarness("W1.qxa", L"W1");
    w1->Activate();
    RunCommand(941, qxapi::qxRunCommandDefault);
    EXPECT_TRUE(isOpen(w1));
    EXPECT_TRUE(isOpen(assembly));
    EXPECT_EQ(w1->finishes, 1);
}

TEST_F(CommandTest, EntryElevenIsZeroOnlyWhileACommandRuns)
{
    RunCommand(941, qxapi::qxRunCommandDefault);
    dataConfig[cfgRebuildCords] = "1";
    RunCommand(941, qxapi::qxRunCommandDefault);
    EXPECT_EQ(dataConfig[cfgRebuildCords], "1");
}

TEST_F(CommandTest, AComponentEditedInPlaceStopsTheCommand)
{
    scene().assembly("rack.qxa").child(L"Панель");
    Ref<Document> rack(world().app().active());
    RunCommand(941, qxapi::qxRunCommandDefault);
    const int finishes = rack->finishes;

    rack->setPartInEdit({0});
    RunCommand(941, qxapi::qxRunCommandDefault);
    EXPECT_EQ(rack->finishes, finishes);
    EXPECT_EQ(world().app().error().clears, 1);
}

TEST_F(CommandTest, NoActiveDocumentStopsBeforeTheLibraryCountsAsRunning)
{
    RunCommand(941, qxapi::qxRunCommandDefault);
    flRunCommandLibrary = false;
    assembly->Close(qxapi::qxCloseDiscard);
    RunCommand(941, qxapi::qxRunCommandDefault);
    EXPECT_FALSE(flRunCommandLibrary);
}

TEST_F(CommandTest, AModelessWindowIsListedOnceWhileOpenAndNotAfter)
{
    for (int round = 0; round < 2; ++round) {
        QDialog* dialog = openWindow("Таблица соединений");
        ShowModelessDialog(dialog);
        EXPECT_EQ(titlesDialog, QStringList{"Таблица соединений"});
        EXPECT_TRUE(flStartNoModalDlg);
        EXPECT_TRUE(dialog->testAttribute(Qt::WA_DeleteOnClose));
        dialog->reject();
        EXPECT_TRUE(titlesDialog.isEmpty());
        EXPECT_FALSE(flStartNoModalDlg);
    }
    EXPECT_EQ(world().interfaceSwitchLog, (std::vector<bool>{false, false, true, false, false, true}));
    EXPECT_TRUE(world().app().interfaceEnabled());
}

TEST_F(CommandTest, UnloadClosesTheLibraryWindowsAndLetsGoOfTheHost)
{
    RunCommand(941, qxapi::qxRunCommandDefault);
    QPointer<QDialog> dialog = new QDialog;
    dialog->setWindowTitle("Информация");
    ShowModelessDialog(dialog, false);
    activeDocumentForDialog = qxapi::IQuorixDocument3DPtr(world().application().GetActiveDocument());

    ReleaseLibrary();

    EXPECT_TRUE(dialog.isNull());
    EXPECT_FALSE(flStartNoModalDlg);
    EXPECT_TRUE(titlesDialog.isEmpty());
    EXPECT_FALSE(activeDocumentForDialog);
    EXPECT_FALSE(dictionary);
    EXPECT_FALSE(flRunCommandLibrary);
    EXPECT_EQ(quorixApp, nullptr);
}

// The host killed while a new harness file took W3.qxa's name, the earlier file set aside and noted
// in the user's settings folder: the library's next session, at its first command's set-up, puts the
// earlier file back under its name, tells the user so, and nothing is left beside it.
TEST(LibraryEntry, TheNextSessionPutsBackAFileAKilledOneHadSetAside)
{
    struct Actions : qxapi::IQuorixLibraryActions {
        void SetCommandHandler(std::function<void(unsigned int, qxapi::qxRunCommandModeEnum)>) override {}
    } actions;
    qxhost::World world;
    const QString defaultDir = world.folder(qxapi::qxConfigurations) + "/Vuror3U";
    ASSERT_TRUE(QDir().mkpath(defaultDir));
    const QString harness = world.root() + "/W3.qxa";
    writeBytes(harness, "earlier harness");
    const int calls = RunKilledAtMoment(
        [&] {
            (void)NoteReplacesIn(defaultDir);
            FileSetAside previous(harness);
            (void)previous.setAside();
            // Killed before the new file is made: nothing stands under the name.
            ::_exit(0);
        },
        100);
    ASSERT_GE(calls, 0);
    ASSERT_FALSE(QFileInfo::exists(harness));

    EXPECT_TRUE(InitLibrary(world.application(), actions));
    EXPECT_FALSE(QFileInfo::exists(harness));
    EXPECT_EQ(CopyWorkingFiles(), QStringList());
    EXPECT_EQ(readBytes(harness), QByteArray("earlier harness"));
    // Told, naming the file that came back.
    ASSERT_EQ(world.messages.size(), 1u);
    EXPECT_TRUE(QString::fromStdWString(world.messages[0].text).startsWith("Восстановлен прежний файл «" + harness + "» (изменён "));
    EXPECT_EQ(QDir(world.root()).entryList({"W3.qxa*"}, QDir::Files | QDir::Hidden), QStringList{"W3.qxa"});
    EXPECT_EQ(QDir(defaultDir).entryList({"vuror3U.replacing.*"}, QDir::Files | QDir::Hidden), QStringList());
    ReleaseLibrary();
    dataConfig.clear();
    settingsDir.clear();
    ownDir.clear();
}

TEST(LibraryEntry, LoadingRegistersTheHandlerAndClearsTheSettings)
{
    struct Actions : qxapi::IQuorixLibraryActions {
        void SetCommandHandler(std::function<void(unsigned int, qxapi::qxRunCommandModeEnum)> h) override { handler = h; }
        std::function<void(unsigned int, qxapi::qxRunCommandModeEnum)> handler;
    } actions;
    qxhost::World world;
    dataConfig = {"x"};
    ownDir = "/old";
    settingsDir = "/old/settings";
    flRunCommandLibrary = true;

    EXPECT_TRUE(InitLibrary(world.application(), actions));

    EXPECT_TRUE(actions.handler);
    EXPECT_EQ(quorixApp, &world.application());
    EXPECT_TRUE(dataConfig.isEmpty());
    EXPECT_TRUE(ownDir.isEmpty());
    EXPECT_TRUE(settingsDir.isEmpty());
    EXPECT_FALSE(flRunCommandLibrary);
    EXPECT_FALSE(dictionary);
    ReleaseLibrary();
}
