#include "frame/ChangeWidgetTextsUI.h"
#include "frame/CopyWorkingFiles.h"
#include "frame/funcAppConfig.h"
#include "frame/globals.h"
#include "support/casename.h"
#include "support/libraryfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QStringList workingFiles()
{
    QStringList names;
    for (const char* name : workingFileNames)
        names.append(QString::fromLatin1(name));
    return names;
}

class WorkingFilesTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        defaultDir_ = world().folder(qxapi::qxConfigurations) + "/Vuror3U";
    }

    QString master(const QString& name) const { return world_->libraryDir() + "/" + name; }
    QString redirectFile() const { return defaultDir_ + "/vuror3U.pth"; }
    // A folder outside the default one, as a user would pick.
    QString otherFolder(const QString& name) const
    {
        const QString path = world_->root() + "/" + name;
        QDir().mkpath(path);
        return path;
    }
    void expectCopiesOfMasters(const QString& folder) const
    {
        for (const QString& name : workingFiles()) {
            SCOPED_TRACE(name.toStdString());
            ASSERT_TRUE(QFileInfo::exists(master(name)));
            EXPECT_EQ(readAll(folder + "/" + name), readAll(master(name)));
        }
    }

    QString defaultDir_;
};

} // namespace

TEST_F(WorkingFilesTest, FirstRunCreatesTheFolderAndCopiesTheWorkingFiles)
{
    ASSERT_FALSE(QFileInfo::exists(defaultDir_));
    EXPECT_EQ(CopyWorkingFiles(), QStringList());

    EXPECT_TRUE(QFileInfo(defaultDir_).isDir());
    EXPECT_EQ(readAll(redirectFile()), defaultDir_.toUtf8());
    EXPECT_EQ(settingsDir, defaultDir_);
    EXPECT_EQ(ownDir, world().libraryDir());
    expectCopiesOfMasters(defaultDir_);
    EXPECT_EQ(dataConfig, GetConfigFromFile(master("vuror3U.ini")));
    EXPECT_EQ(dataConfig.size(), 21);

    // The dictionary of the library entry now translates.
    ASSERT_TRUE(dictionary);
    world().setDictionaryMode(qxhost::DictionaryMode::Mark);
    EXPECT_EQ(translateTextToQString(L"Настройки"), QString::fromUtf8("‹Настройки›"));
}

TEST_F(WorkingFilesTest, SecondRunKeepsUserEditsAndCopiesNothing)
{
    EXPECT_EQ(CopyWorkingFiles(), QStringList());
    const auto firstDictionary = dictionary.get();
    const QByteArray editedCables = "Мой провод\tДок\t1\t1.0\t0.01\tБелый\t";
    ASSERT_TRUE(writeFile(defaultDir_ + "/vuror3U_cab.loa", editedCables));
    ASSERT_TRUE(writeFile(defaultDir_ + "/vuror3U.ini", "<Root kd=\"7\"/>"));

    EXPECT_EQ(CopyWorkingFiles(), QStringList());

    EXPECT_EQ(settingsDir, defaultDir_);
    EXPECT_EQ(readAll(redirectFile()), defaultDir_.toUtf8());
    EXPECT_EQ(readAll(defaultDir_ + "/vuror3U_cab.loa"), editedCables);
    EXPECT_EQ(readAll(defaultDir_ + "/vuror3U.ini"), QByteArray("<Root kd=\"7\"/>"));
    EXPECT_EQ(dataConfig[cfgKd], "7");
    EXPECT_EQ(dictionary.get(), firstDictionary);
    EXPECT_EQ(QDir(defaultDir_).entryList(QDir::Files).size(), 7);
}

TEST_F(WorkingFilesTest, RedirectToAnotherFolder)
{
    EXPECT_EQ(CopyWorkingFiles(), QStringList());
    ASSERT_TRUE(writeFile(defaultDir_ + "/vuror3U.ini", "<Root kd=\"6\"/>"));
    const QString other = otherFolder("shared settings");
    ASSERT_TRUE(writeFile(other + "/vuror3U.ini", "<Root kd=\"8\"/>"));
    ASSERT_TRUE(WriteRedirectFile(defaultDir_, other));

    EXPECT_EQ(CopyWorkingFiles(), QStringList());

    EXPECT_EQ(settingsDir, other);
    EXPECT_EQ(dataConfig[cfgKd], "8");
    // Missing files are completed there; the existing one is kept.
    for (const QString& name : workingFiles().mid(1))
        EXPECT_EQ(readAll(other + "/" + name), readAll(master(name))) << name.toStdString();
    EXPECT_EQ(readAll(other + "/vuror3U.ini"), QByteArray("<Root kd=\"8\"/>"));
    // The default folder is neither read nor changed.
    EXPECT_EQ(readAll(defaultDir_ + "/vuror3U.ini"), QByteArray("<Root kd=\"6\"/>"));
    EXPECT_EQ(readAll(redirectFile()), other.toUtf8());
}

TEST_F(WorkingFilesTest, DeletedColoursFileIsRestored)
{
    EXPECT_EQ(CopyWorkingFiles(), QStringList());
    const QByteArray edited = "edited";
    for (const QString& name : workingFiles())
        ASSERT_TRUE(writeFile(defaultDir_ + "/" + name, edited));
    ASSERT_TRUE(QFile::remove(defaultDir_ + "/vuror3U_colours.loa"));

    EXPECT_EQ(CopyWorkingFiles(), QStringList());

    EXPECT_EQ(readAll(defaultDir_ + "/vuror3U_colours.loa"), readAll(master("vuror3U_colours.loa")));
    for (const QString& name : workingFiles()) {
        if (name == "vuror3U_colours.loa")
            continue;
        EXPECT_EQ(readAll(defaultDir_ + "/" + name), edited) << name.toStdString();
    }
}

TEST_F(WorkingFilesTest, RedirectLineEndsAreNotPartOfTheFolder)
{
    const QString other = otherFolder("D");
    QDir().mkpath(defaultDir_);
    const QByteArray endings[] = {"\n", "\r\n", "\r", "\nsecond line\n"};
    for (const QByteArray& ending : endings) {
        SCOPED_TRACE(ending.toStdString());
        ASSERT_TRUE(writeFile(redirectFile(), other.toUtf8() + ending));
        settingsDir.clear();
        EXPECT_EQ(CopyWorkingFiles(), QStringList());
        EXPECT_EQ(settingsDir, other);
        EXPECT_TRUE(QFileInfo::exists(other + "/vuror3U_pin.loa"));
        // The redirect file is left as the user wrote it.
        EXPECT_EQ(readAll(redirectFile()), other.toUtf8() + ending);
    }
}

TEST_F(WorkingFilesTest, UnusableRedirectFallsBackToTheDefaultFolder)
{
    const QString other = otherFolder("elsewhere");
    const QByteArray contents[] = {"", "\n", "\r\n", "relative/folder", QByteArray(other.toUtf8() + "/absent"),
                                   QByteArray(other.toUtf8() + "/file.txt")};
    ASSERT_TRUE(writeFile(other + "/file.txt", "not a folder"));
    QDir().mkpath(defaultDir_);
    for (const QByteArray& content : contents) {
        SCOPED_TRACE(content.toStdString());
        ASSERT_TRUE(writeFile(redirectFile(), content));
        settingsDir.clear();
        EXPECT_EQ(CopyWorkingFiles(), QStringList());
        EXPECT_EQ(settingsDir, defaultDir_);
        expectCopiesOfMasters(defaultDir_);
        EXPECT_EQ(dataConfig.size(), 21);
        EXPECT_EQ(readAll(redirectFile()), content);
    }
}

TEST_F(WorkingFilesTest, RedirectReaderTellsAnAbsentFileFromAnEmptyOne)
{
    const QString other = otherFolder("chosen");
    QDir().mkpath(defaultDir_);
    QString folder = "unchanged";
    EXPECT_FALSE(ReadRedirectFile(defaultDir_, folder));
    EXPECT_EQ(folder, defaultDir_);

    ASSERT_TRUE(writeFile(redirectFile(), ""));
    EXPECT_TRUE(ReadRedirectFile(defaultDir_, folder));
    EXPECT_EQ(folder, defaultDir_);

    ASSERT_TRUE(WriteRedirectFile(defaultDir_, other));
    EXPECT_EQ(readAll(redirectFile()), other.toUtf8());
    EXPECT_TRUE(ReadRedirectFile(defaultDir_, folder));
    EXPECT_EQ(folder, other);
}

TEST_F(WorkingFilesTest, CopiesOfReadOnlyMastersCanBeEdited)
{
    const QString colours = master("vuror3U_colours.loa");
    ASSERT_TRUE(QFile::setPermissions(colours, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    EXPECT_EQ(CopyWorkingFiles(), QStringList());
    EXPECT_TRUE(QFile::permissions(defaultDir_ + "/vuror3U_colours.loa") & QFileDevice::WriteOwner);
    EXPECT_EQ(readAll(defaultDir_ + "/vuror3U_colours.loa"), readAll(colours));
}

TEST_F(WorkingFilesTest, SecretPasswordLivesInTheDefaultFolderOnly)
{
    const QString other = otherFolder("shared");
    QDir().mkpath(defaultDir_);
    ASSERT_TRUE(WriteRedirectFile(defaultDir_, other));
    ASSERT_TRUE(writeFile(other + "/vuror3U.ini", "<Root Password=\"legacy\"/>"));
    ASSERT_TRUE(writeFile(other + "/vuror3U.secret", "not this one"));

    EXPECT_EQ(CopyWorkingFiles(), QStringList());
    EXPECT_EQ(dataConfig[cfgPassword], "legacy");

    ASSERT_TRUE(writeFile(defaultDir_ + "/vuror3U.secret", "dummy-secret"));
    EXPECT_EQ(CopyWorkingFiles(), QStringList());
    EXPECT_EQ(dataConfig[cfgPassword], "dummy-secret");
}

TEST_F(WorkingFilesTest, WithoutApplicationNothingChanges)
{
    quorixApp = nullptr;
    settingsDir = "/kept";
    dataConfig = QStringList({"kept"});
    EXPECT_EQ(CopyWorkingFiles(), QStringList());
    EXPECT_FALSE(dictionary);
    EXPECT_EQ(settingsDir, "/kept");
    EXPECT_EQ(dataConfig, QStringList({"kept"}));
    EXPECT_FALSE(QFileInfo::exists(defaultDir_));
}

// Host objects the host may fail to give: each skips only the steps that need it.
namespace {

struct MissingCase {
    const char* name;
    std::function<void(qxhost::Hooks&)> hook;
    bool dictionary;  // the dictionary is taken
    bool copies;      // the working files are copied
    bool folder;      // a settings folder is known
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class MissingHostObjectTest : public WorkingFilesTest, public ::testing::WithParamInterface<MissingCase> {};

} // namespace

TEST_P(MissingHostObjectTest, SkipsOnlyWhatNeedsIt)
{
    const MissingCase& c = GetParam();
    GetParam().hook(world().hooks());
    settingsDir = "/kept";
    dataConfig = QStringList({"kept"});

    EXPECT_EQ(CopyWorkingFiles(), QStringList());

    EXPECT_EQ(static_cast<bool>(dictionary), c.dictionary);
    EXPECT_EQ(ownDir, c.copies ? world().libraryDir() : QString());
    // Without a dictionary texts stay as they are.
    world().setDictionaryMode(qxhost::DictionaryMode::Mark);
    const int translations = world().translationCount();
    EXPECT_EQ(translateTextToQString(L"Настройки"), c.dictionary ? QString::fromUtf8("‹Настройки›") : QString::fromUtf8("Настройки"));
    EXPECT_EQ(world().translationCount(), translations + (c.dictionary ? 1 : 0));

    if (!c.folder) {
        EXPECT_EQ(settingsDir, "/kept");
        EXPECT_EQ(dataConfig, QStringList({"kept"}));
        EXPECT_FALSE(QFileInfo::exists(defaultDir_));
        return;
    }
    EXPECT_EQ(settingsDir, defaultDir_);
    EXPECT_EQ(readAll(redirectFile()), defaultDir_.toUtf8());
    if (c.copies) {
        expectCopiesOfMasters(defaultDir_);
        EXPECT_EQ(dataConfig.size(), 21);
    } else {
        EXPECT_EQ(QDir(defaultDir_).entryList(QDir::Files), QStringList({"vuror3U.pth"}));
        EXPECT_EQ(dataConfig, QStringList(QList<QString>(25)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    WorkingFiles, MissingHostObjectTest,
    ::testing::Values(MissingCase{"noLibraryManager", [](qxhost::Hooks& h) { h.noLibraryManager = true; }, false, false, true},
                      MissingCase{"noCurrentLibrary", [](qxhost::Hooks& h) { h.noCurrentLibrary = true; }, false, false, true},
                      MissingCase{"noDictionary", [](qxhost::Hooks& h) { h.noDictionary = true; }, false, true, true},
                      MissingCase{"emptyLibraryPath", [](qxhost::Hooks& h) { h.emptyLibraryPath = true; }, true, false, true},
                      MissingCase{"noSystemSettings", [](qxhost::Hooks& h) { h.noSystemSettings = true; }, true, true, false},
                      MissingCase{"unmappedConfigurations",
                                  [](qxhost::Hooks& h) { h.unmappedFolderKinds.insert(qxapi::qxConfigurations); }, true,
                                  true, false}),
    NameOfCase());
