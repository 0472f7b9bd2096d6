#include "frame/CopyWorkingFiles.h"
#include "frame/funcAppConfig.h"
#include "frame/globals.h"
#include "support/libraryfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>
#include <utility>

namespace {

// A settings file in a folder of its own, removed with the test.
class SettingsFile {
public:
    explicit SettingsFile(const QByteArray& content) : path_(dir_.filePath("vuror3U.ini"))
    {
        QFile file(path_);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }
    const QString& path() const { return path_; }
    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QString path_;
};

QStringList configOf(const QByteArray& content) { return GetConfigFromFile(SettingsFile(content).path()); }

QStringList emptyEntries(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QString());
    return list;
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

TEST(ConfigFile, EveryEntryComesFromItsOwnKey)
{
    const QStringList config = configOf(
        R"(<Root Path3DModel="/models" kd="1.2" kr="3.5" pData="5" diamBodyControl="1.0" dopmData="0.1")"
        R"( colorBody="#00ff00" color="#ff0000" dopm="1" dopp="0" localPart="1" rebuildCords="1")"
        R"( Storage="Каталог" idWindows="0" User="ivanov" Password="dummy" LocalServer="1" RemoteServer="0")"
        R"( RemoteAdr="srv" RemotePort="5432">)"
        "\n <Chains>\n  <Chain Name=\"A1\"/>\n  <Chain Name=\"B2\"/>\n  <Chain Name=\"C3\"/>\n </Chains>\n</Root>\n");
    const QStringList expected = {"/models", "255", "65280", "1.0",   "1",     "0.1",   "0",
                                  "1.2",     "3.5", "1",     "5",     "1",     "A1$B2$C3", "Каталог",
                                  "ivanov",  "dummy", "1",   "0",     "srv",   "5432",  "0"};
    EXPECT_EQ(config, expected);
    // Each name of the list reads its own key.
    const std::pair<SettingsEntry, const char*> named[] = {
        {cfgPath3DModel, "/models"}, {cfgColor, "255"},        {cfgColorBody, "65280"}, {cfgDiamBodyControl, "1.0"},
        {cfgDopm, "1"},              {cfgDopmData, "0.1"},     {cfgDopp, "0"},          {cfgKd, "1.2"},
        {cfgKr, "3.5"},              {cfgLocalPart, "1"},      {cfgPData, "5"},         {cfgRebuildCords, "1"},
        {cfgChains, "A1$B2$C3"},     {cfgStorage, "Каталог"},  {cfgUser, "ivanov"},     {cfgPassword, "dummy"},
        {cfgLocalServer, "1"},       {cfgRemoteServer, "0"},   {cfgRemoteAdr, "srv"},   {cfgRemotePort, "5432"},
        {cfgIdWindows, "0"}};
    ASSERT_EQ(std::size(named), std::size_t(settingsEntryCount));
    for (const auto& [entry, value] : named)
        EXPECT_EQ(config.value(entry), QString::fromUtf8(value)) << entry;
}

TEST(ConfigFile, ColoursBecomeCodes)
{
    struct Case {
        const char* colour;
        const char* code;
    };
    const Case cases[] = {{"#ff0000", "255"},    {"#00ff00", "65280"}, {"#0000ff", "16711680"}, {"red", "255"},
                          {"#FF0000", "255"},    {"#f00", "255"},      {"#ffffff", "16777215"}, {"", "0"},
                          {"not a colour", "0"}, {"#12345", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        const QStringList config =
            configOf(QByteArray("<Root color=\"") + c.colour + "\" colorBody=\"" + c.colour + "\"/>");
        ASSERT_EQ(config.size(), 21);
        EXPECT_EQ(config[cfgColor], c.code);
        EXPECT_EQ(config[cfgColorBody], c.code);
    }
}

TEST(ConfigFile, MissingAttributesAreEmptyAndMissingColoursBlack)
{
    QStringList expected = emptyEntries(21);
    expected[1] = "0";
    expected[2] = "0";
    EXPECT_EQ(configOf("<Root/>"), expected);
    // Present but empty reads the same as absent.
    EXPECT_EQ(configOf("<Root kd=\"\" User=\"\" color=\"\"/>"), expected);
}

TEST(ConfigFile, ChainNames)
{
    struct Case {
        const char* chains;
        const char* entry;
    };
    const Case cases[] = {
        {"", ""},
        {"<Chains/>", ""},
        {"<Chains><Chain Name=\"A1\"/><Chain Name=\"B2\"/><Chain Name=\"C3\"/></Chains>", "A1$B2$C3"},
        // A chain without a name is skipped; other attributes and elements are ignored.
        {"<Chains><Chain Name=\"A1\" Colour=\"red\"/><Chain/><Chain Other=\"x\"/><Link Name=\"L\"/>"
         "<Chain Name=\"C3\"/></Chains>",
         "A1$C3"},
        // Only the first "Chains" counts, and only directly under "Root".
        {"<Chains><Chain Name=\"A1\"/></Chains><Chains><Chain Name=\"Z9\"/></Chains>", "A1"},
        {"<Group><Chains><Chain Name=\"Z9\"/></Chains></Group>", ""},
        {"<Chains><Chain Name=\" \"/></Chains>", " "},
        {"<Chains><Chain Name=\"X$1\"/></Chains>", "X$1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chains);
        const QStringList config = configOf(QByteArray("<Root kd=\"1\">") + c.chains + "</Root>");
        ASSERT_EQ(config.size(), 21);
        EXPECT_EQ(config[cfgChains], c.entry);
        EXPECT_EQ(config[cfgKd], "1");
    }
}

TEST(ConfigFile, FirstRootAnywhereIsUsed)
{
    const QStringList config =
        configOf("<Settings><Group><Root kd=\"2\"><Chains><Chain Name=\"N1\"/></Chains></Root></Group>"
                 "<Root kd=\"3\"/></Settings>");
    ASSERT_EQ(config.size(), 21);
    EXPECT_EQ(config[cfgKd], "2");
    EXPECT_EQ(config[cfgChains], "N1");
}

TEST(ConfigFile, UnreadableFileGivesTwentyFiveEmptyEntries)
{
    const QByteArray contents[] = {"", "not xml at all", "<Root kd=\"1\">", "<Settings kd=\"1\"/>",
                                   "\xff\xfe garbage"};
    for (const QByteArray& content : contents) {
        SCOPED_TRACE(content.toStdString());
        EXPECT_EQ(configOf(content), emptyEntries(25));
    }
    QTemporaryDir dir;
    EXPECT_EQ(GetConfigFromFile(dir.filePath("absent.ini")), emptyEntries(25));
    // A folder in place of the file.
    EXPECT_EQ(GetConfigFromFile(dir.path()), emptyEntries(25));
}

TEST(ConfigFile, KeysAreCaseSensitive)
{
    const QStringList config = configOf("<Root KD=\"9\" Kr=\"8\" kr=\"3.5\" COLOR=\"#ff0000\"/>");
    ASSERT_EQ(config.size(), 21);
    EXPECT_EQ(config[cfgKd], "");
    EXPECT_EQ(config[cfgKr], "3.5");
    EXPECT_EQ(config[cfgColor], "0");
}

TEST(ConfigFile, NodeHelpers)
{
    const SettingsFile file("<Root kd=\"1\"><Other/><Chains a=\"1\"><Chain Name=\"A\" Id=\"1\"/>"
                            "<Chain Id=\"2\"/><Chain Name=\"B\"/></Chains><Chains b=\"2\"/></Root>");
    const QDomNode root = readNodeInConfigFile(file.path());
    ASSERT_FALSE(root.isNull());
    EXPECT_EQ(getValue(root, "kd"), "1");
    EXPECT_EQ(getValue(root, "KD"), "");
    EXPECT_EQ(getValue(QDomNode(), "kd"), "");

    const QDomNode chains = getNode("Chains", file.path());
    EXPECT_EQ(getValue(chains, "a"), "1");
    EXPECT_TRUE(getNode("Missing", file.path()).isNull());
    EXPECT_TRUE(getNode("Chains", file.folder() + "/absent.ini").isNull());

    const QMap<QString, QStringList> values = getValuesTag(chains, "Chain");
    EXPECT_EQ(values.value("Name"), QStringList({"A", "B"}));
    EXPECT_EQ(values.value("Id"), QStringList({"1", "2"}));
    EXPECT_EQ(values.size(), 2);
    EXPECT_TRUE(getValuesTag(QDomNode(), "Chain").isEmpty());
    EXPECT_TRUE(getValuesTag(chains, "chain").isEmpty());
}

TEST(ConfigFile, SingleSettingReaders)
{
    const SettingsFile file(R"(<Root colorBody="v1" diamBodyControl="v2" kd="v3" kr="v4" include="v5" dopm="v6")"
                            R"( dopmData="v7" dopp="v8" m="v9" p="v10" Data="v11" mData="v12" color="v13")"
                            R"( Path3DModel="v14" rebuildCords="v15" localPart="v16"/>)");
    QString (*const readers[])(const QString&) = {
        getValue_colorBody, getValue_diamBodyControl, getValue_kd,    getValue_kr,          getValue_include,
        getValue_dopm,      getValue_dopmData,        getValue_dopp,  getValue_m,           getValue_p,
        getValue_Data,      getValue_mData,           getValue_color, getValue_Path3DModel, getValue_rebuildCords,
        getValue_localPart};
    int n = 0;
    for (auto reader : readers) {
        ++n;
        EXPECT_EQ(reader(file.path()), QString("v%1").arg(n));
        EXPECT_EQ(reader(file.folder() + "/absent.ini"), "");
    }
}

TEST(ConfigFile, ShippedSettingsFileIsComplete)
{
    const QStringList config = GetConfigFromFile(QStringLiteral(VIVEV_LIB_DIR "/vuror3U.ini"));
    ASSERT_EQ(config.size(), 21);
    EXPECT_NE(config[cfgKd], "");
    EXPECT_NE(config[cfgKr], "");
    EXPECT_NE(config[cfgChains], "");
    EXPECT_EQ(config[cfgPassword], "");
}

// The password: the owner-only file in the default settings folder wins over the settings file.
class PasswordTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        defaultDir_ = world().folder(qxapi::qxConfigurations) + "/Vuror3U";
        QDir().mkpath(defaultDir_);
    }
    QString defaultDir_;
};

TEST_F(PasswordTest, SecretFileWinsOverTheLegacyAttribute)
{
    const SettingsFile file("<Root User=\"u\" Password=\"legacy\"/>");
    EXPECT_EQ(GetConfigFromFile(file.path())[15], "legacy");

    ASSERT_EQ(GetPasswordSecretPath(), defaultDir_ + "/vuror3U.secret");
    ASSERT_TRUE(writeFile(GetPasswordSecretPath(), "dummy-secret\n"));
    const QStringList config = GetConfigFromFile(file.path());
    EXPECT_EQ(config[cfgPassword], "dummy-secret");
    EXPECT_EQ(config[cfgUser], "u");
    EXPECT_EQ(config.size(), 21);

    // An empty secret is still the stored password.
    ASSERT_TRUE(writeFile(GetPasswordSecretPath(), ""));
    EXPECT_EQ(GetConfigFromFile(file.path())[15], "");
}

TEST_F(PasswordTest, SecretDoesNotMakeAnUnreadableFileReadable)
{
    ASSERT_TRUE(writeFile(GetPasswordSecretPath(), "dummy-secret"));
    EXPECT_EQ(GetConfigFromFile(defaultDir_ + "/absent.ini"), emptyEntries(25));
}

TEST_F(PasswordTest, WithoutHostFolderTheLegacyAttributeIsRead)
{
    ASSERT_TRUE(writeFile(defaultDir_ + "/vuror3U.secret", "dummy-secret"));
    const SettingsFile file("<Root Password=\"legacy\"/>");
    world().hooks().noSystemSettings = true;
    EXPECT_EQ(GetPasswordSecretPath(), "");
    EXPECT_EQ(GetConfigFromFile(file.path())[15], "legacy");
    world().hooks().noSystemSettings = false;
    quorixApp = nullptr;
    EXPECT_EQ(GetConfigFromFile(file.path())[15], "legacy");
}
