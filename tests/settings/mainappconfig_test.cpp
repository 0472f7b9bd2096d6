#include "settings/DlgCablesAndWires.h"
#include "settings/DlgListChains.h"
#include "settings/DlgStructCableMaterials.h"
#include "settings/DlgTableColor.h"
#include "settings/DlgTipsAndClamps.h"
#include "settings/MainAppConfig.h"

#include "frame/CopyWorkingFiles.h"
#include "frame/funcAppConfig.h"
#include "frame/globals.h"
#include "host/files.h"
#include "mainappconfigfixture.h"
#include "support/modalscript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

TEST_F(MainAppConfigTest, TheControlsShowTheSettingsFile)
{
    openDialog(withAttribute(fixtureIni, "Password=\"dummy\""));
    EXPECT_EQ(dialog->windowTitle(), "Настройки");
    EXPECT_EQ(edit("lineEdit_PathToConfig")->text(), folder());
    EXPECT_TRUE(edit("lineEdit_PathToConfig")->isReadOnly());
    EXPECT_EQ(edit("lineEdit_PathTo3D")->text(), "/models");
    EXPECT_EQ(edit("lineEdit_D")->text(), "1.4");
    EXPECT_EQ(edit("lineEdit_R")->text(), "4");
    EXPECT_EQ(edit("lineEdit_Sagging")->text(), "6");
    EXPECT_EQ(edit("lineEdit_DiamTrace")->text(), "2.0");
    EXPECT_EQ(edit("lineEdit_Wire")->text(), "0.2");
    EXPECT_EQ(widget<QPushButton>("pushButton_Color")->styleSheet(), "background-color:#ff0000");
    EXPECT_EQ(widget<QPushButton>("pushButton_BodyColor")->styleSheet(), "background-color:#00ff00");
    EXPECT_TRUE(widget<QCheckBox>("checkBox_isAllowWire")->isChecked());
    EXPECT_FALSE(widget<QCheckBox>("checkBox_isAllowSagging")->isChecked());
    EXPECT_FALSE(widget<QCheckBox>("checkBox_isLocalPart")->isChecked());
    EXPECT_TRUE(widget<QCheckBox>("checkBox_isUpdateInfoCable")->isChecked());
    EXPECT_TRUE(widget<QCheckBox>("checkBox_isUpdateInfoCable")->isHidden());
    EXPECT_EQ(chains(), QStringList({"+27В", "Корпус"}));
    EXPECT_EQ(edit("lineEdit_Storage")->text(), "Склад");
    EXPECT_FALSE(widget<QCheckBox>("checkBox_idWindows")->isChecked());
    EXPECT_TRUE(edit("lineEdit_User")->isEnabled());
    EXPECT_EQ(edit("lineEdit_User")->text(), "ivanov");
    // The password is shown masked.
    EXPECT_EQ(edit("lineEdit_Password")->text(), "dummy");
    EXPECT_EQ(edit("lineEdit_Password")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(widget<QRadioButton>("radioButton_Remote_server")->isChecked());
    EXPECT_TRUE(edit("lineEdit_Remote_adr")->isEnabled());
    EXPECT_EQ(edit("lineEdit_Remote_adr")->text(), "srv");
    EXPECT_EQ(edit("lineEdit_Remote_port")->text(), "5432");
}

TEST_F(MainAppConfigTest, OkWithoutChangesWritesTheSameFile)
{
    openDialog(fixtureIni);
    press("pushButton_Accept");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(readBytes(ini()), fixtureIni);
}

TEST_F(MainAppConfigTest, OkWritesWhatTheControlsShowAndTheFrameReadsItBack)
{
    openDialog(fixtureIni);
    edit("lineEdit_D")->clear();
    QTest::keyClicks(edit("lineEdit_D"), "1.25");
    widget<QCheckBox>("checkBox_isLocalPart")->click();
    widget<QRadioButton>("radioButton_Local_server")->click();
    EXPECT_FALSE(edit("lineEdit_Remote_adr")->isEnabled());
    edit("lineEdit_Storage")->setText("Склад <2> & \"главный\"");
    widget<QComboBox>("comboBox_Chain")->setCurrentIndex(0);
    press("pushButton_DelChain");
    edit("lineEdit_Password")->setText("p1");
    press("pushButton_Accept");
    ASSERT_EQ(dialog->result(), QDialog::Accepted);

    const QByteArray expected = QString("<Root Path3DModel=\"/models\" kd=\"1.25\" kr=\"4\" pData=\"6\" diamBodyControl=\"2.0\" "
                                        "dopmData=\"0.2\" colorBody=\"#00ff00\" color=\"#ff0000\" dopm=\"1\" dopp=\"0\" "
                                        "localPart=\"1\" rebuildCords=\"1\" Storage=\"Склад &lt;2&gt; &amp; &quot;главный&quot;\" "
                                        "idWindows=\"0\" User=\"ivanov\" LocalServer=\"1\" RemoteServer=\"0\" RemoteAdr=\"srv\" "
                                        "RemotePort=\"5432\">\n"
                                        " <Chains>\n"
                                        "  <Chain Name=\"Корпус\"/>\n"
                                        " </Chains>\n"
                                        "</Root>\n")
                                    .toUtf8();
    EXPECT_EQ(readBytes(ini()), expected);
    EXPECT_FALSE(readBytes(ini()).contains("p1"));

    const QStringList config = GetConfigFromFile(ini());
    const QStringList expectedConfig = {"/models", "255", "65280", "2.0", "1", "0.2", "0", "1.25", "4", "1", "6", "1",
                                        "Корпус", "Склад <2> & \"главный\"", "ivanov", "p1", "1", "0", "srv", "5432", "0"};
    EXPECT_EQ(config, expectedConfig);
}

TEST_F(MainAppConfigTest, ThePasswordGoesToAnOwnerOnlyFileOfTheDefaultFolder)
{
    openDialog(fixtureIni);
    edit("lineEdit_Password")->setText("p1");
    press("pushButton_Accept");
    EXPECT_EQ(readBytes(secret()), QByteArray("p1"));
    const QFileDevice::Permissions ownerGroupOther(0x7077);
    EXPECT_EQ(QFile::permissions(secret()) & ownerGroupOther, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_FALSE(QFileInfo::exists(file("vuror3U.secret")));
    EXPECT_EQ(GetConfigFromFile(ini()).value(15), "p1");

    // The next opening shows it again; an empty password removes it.
    openDialog();
    EXPECT_EQ(edit("lineEdit_Password")->text(), "p1");
    edit("lineEdit_Password")->clear();
    press("pushButton_Accept");
    EXPECT_FALSE(QFileInfo::exists(secret()));
    EXPECT_EQ(GetConfigFromFile(ini()).value(15), "");
}

TEST_F(MainAppConfigTest, APasswordLeftInAnOldSettingsFileMovesOutAtTheNextOk)
{
    openDialog(withAttribute(fixtureIni, "Password=\"old\""));
    EXPECT_EQ(GetConfigFromFile(ini()).value(15), "old");
    press("pushButton_Accept");
    EXPECT_EQ(readBytes(ini()), fixtureIni);
    EXPECT_EQ(readBytes(secret()), QByteArray("old"));
    EXPECT_EQ(GetConfigFromFile(ini()).value(15), "old");
}

TEST_F(MainAppConfigTest, APasswordThatCannotBeStoredStopsTheWholeWrite)
{
    openDialog(fixtureIni);
    QDir().mkpath(secret());
    edit("lineEdit_Password")->setText("p1");
    edit("lineEdit_D")->setText("9");
    EXPECT_EQ(okWarning(), "Не удаётся записать файл в выбранной директории!\n" + secret() + "\n" + ini());
    EXPECT_EQ(readBytes(ini()), fixtureIni);
}

// Without a redirect (a first use whose write failed) the system works on the default folder, and
// so does the dialog.
TEST_F(MainAppConfigTest, WithoutARedirectTheDefaultFolderIsTakenUntilAnotherIsChosen)
{
    writeBytes(defaultDir() + "/vuror3U.ini", fixtureIni);
    openDialog();
    EXPECT_EQ(edit("lineEdit_PathToConfig")->text(), defaultDir());
    EXPECT_EQ(edit("lineEdit_D")->text(), "1.4");
    edit("lineEdit_D")->setText("1.5");
    press("pushButton_Accept");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(readBytes(defaultDir() + "/vuror3U.ini").contains("kd=\"1.5\""));
    EXPECT_FALSE(QFileInfo::exists(defaultDir() + "/vuror3U.pth"));

    openDialog();

    ModalScript script(world());
    script.pickFolder(folder());
    press("pushButton_PathToConfig");
    EXPECT_EQ(script.titles(), QStringList({"Выбор директории"}));
    EXPECT_EQ(edit("lineEdit_PathToConfig")->text(), folder());
    // Without a redirect the system stays on the default folder; "ОК" writes where the field says.
    EXPECT_EQ(readBytes(defaultDir() + "/vuror3U.pth"), defaultDir().toUtf8());
    EXPECT_EQ(settingsDir, defaultDir());
    press("pushButton_Accept");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(readBytes(ini()), QByteArray(fixtureIni).replace("kd=\"1.4\"", "kd=\"1.5\""));
}

// A redirect file larger than its reader takes sends the frame to the default folder: the dialog
// shows that folder, and "ОК" writes the settings there and a whole redirect file naming it.
TEST_F(MainAppConfigTest, ARedirectThatCannotBeReadCountsAsMissing)
{
    writeBytes(defaultDir() + "/vuror3U.ini", fixtureIni);
    const QByteArray oversized = folder().toUtf8() + QByteArray(70 * 1024, ' ');
    writeBytes(defaultDir() + "/vuror3U.pth", oversized);
    QString frameFolder;
    EXPECT_FALSE(ReadRedirectFile(defaultDir(), frameFolder));
    EXPECT_EQ(frameFolder, defaultDir());

    openDialog();
    EXPECT_EQ(edit("lineEdit_PathToConfig")->text(), defaultDir());
    EXPECT_EQ(edit("lineEdit_D")->text(), "1.4");
    edit("lineEdit_D")->setText("1.25");
    press("pushButton_Accept");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(readBytes(defaultDir() + "/vuror3U.ini"), QByteArray(fixtureIni).replace("kd=\"1.4\"", "kd=\"1.25\""));
    EXPECT_EQ(readBytes(defaultDir() + "/vuror3U.pth"), defaultDir().toUtf8());
    EXPECT_TRUE(ReadRedirectFile(defaultDir(), frameFolder));
    EXPECT_EQ(frameFolder, defaultDir());
    EXPECT_FALSE(QFileInfo::exists(ini()));
}

TEST_F(MainAppConfigTest, ARedirectEndingInALineEndNamesTheFolderWithoutIt)
{
    for (const char* end : {"\n", "\r\n", "\nsecond line"}) {
        SCOPED_TRACE(end);
        writeBytes(ini(), fixtureIni);
        writeBytes(defaultDir() + "/vuror3U.pth", folder().toUtf8() + end);
        openDialog();
        EXPECT_EQ(edit("lineEdit_PathToConfig")->text(), folder());
        EXPECT_EQ(dialog->settingsFolder(), folder());
        EXPECT_EQ(edit("lineEdit_D")->text(), "1.4");
    }
}

TEST_F(MainAppConfigTest, AChosenFolderIsRecordedAndFilledAtOnceEvenWhenCancelled)
{
    openDialog(fixtureIni);
    const QString other = world().root() + "/other";
    QDir().mkpath(other);
    ModalScript script(world());
    script.pickFolder(other);
    press("pushButton_PathToConfig");

    EXPECT_EQ(readBytes(defaultDir() + "/vuror3U.pth"), other.toUtf8());
    EXPECT_EQ(settingsDir, other);
    for (const char* name : workingFileNames)
        EXPECT_TRUE(QFileInfo::exists(other + "/" + name)) << name;
    EXPECT_EQ(dataConfig, GetConfigFromFile(world().libraryDir() + "/vuror3U.ini"));
    // The controls keep the values of the old folder.
    EXPECT_EQ(edit("lineEdit_D")->text(), "1.4");
    press("pushButton_Reject");
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(MainAppConfigTest, TheRedirectedFolderGetsTheMissingWorkingFilesOfTheDefaultFolder)
{
    writeBytes(defaultDir() + "/vuror3U_cab.loa", "default cables");
    writeBytes(defaultDir() + "/vuror3U_pin.loa", "default tips");
    writeBytes(file("vuror3U_pin.loa"), "own tips");
    openDialog(fixtureIni);
    EXPECT_EQ(readBytes(file("vuror3U_cab.loa")), QByteArray("default cables"));
    EXPECT_EQ(readBytes(file("vuror3U_pin.loa")), QByteArray("own tips"));
    EXPECT_EQ(dialog->settingsFolder(), folder());
}

// A copy the disk cannot take is told, naming it; the next opening with room makes it.
TEST_F(MainAppConfigTest, ACopyIntoTheRedirectedFolderThatCannotBeWrittenIsToldAndMadeNextTime)
{
    writeBytes(defaultDir() + "/vuror3U_cab.loa", "default cables");
    redirectTo(folder());
    writeBytes(ini(), fixtureIni);
    {
        ModalScript script(world());
        script.answerMessage();
        const qxhost::FileSizeLimit full(0);
        ASSERT_TRUE(full.active());
        openDialog();
        ASSERT_EQ(script.messages().size(), 1u);
        EXPECT_EQ(script.messages()[0].text, "Не удалось сохранить файл «" + file("vuror3U_cab.loa") + "».");
    }
    EXPECT_FALSE(QFileInfo::exists(file("vuror3U_cab.loa")));
    openDialog();
    EXPECT_EQ(readBytes(file("vuror3U_cab.loa")), QByteArray("default cables"));
}

TEST_F(MainAppConfigTest, AnUnreadableSettingsFileWarnsAndKeepsTheFormDefaults)
{
    for (const QByteArray& content : {QByteArray(), QByteArray("not xml"), QByteArray("<Other/>")}) {
        SCOPED_TRACE(content.toStdString());
        redirectTo(folder());
        writeBytes(ini(), content);
        ModalScript script(world());
        script.answerMessage();
        openDialog();
        ASSERT_EQ(script.messages().size(), 1u);
        EXPECT_EQ(script.messages()[0].title, "Внимание!");
        EXPECT_EQ(script.messages()[0].text, "Файл с настройками не найден!");
        EXPECT_EQ(edit("lineEdit_D")->text(), "1.2");
        EXPECT_EQ(edit("lineEdit_R")->text(), "3.5");
        EXPECT_EQ(edit("lineEdit_Wire")->text(), "0.1");
        EXPECT_EQ(edit("lineEdit_Sagging")->text(), "5");
        EXPECT_EQ(edit("lineEdit_DiamTrace")->text(), "1.0");
        EXPECT_TRUE(chains().isEmpty());
    }
    // What "ОК" then writes the frame reads as settings again.
    press("pushButton_Accept");
    const QByteArray written = readBytes(ini());
    EXPECT_TRUE(written.contains("LocalServer=\"0\" RemoteServer=\"0\""));
    EXPECT_TRUE(written.contains("colorBody=\"#000000\" color=\"#000000\""));
    EXPECT_TRUE(written.contains("<Chains/>"));
    EXPECT_EQ(GetConfigFromFile(ini()).value(7), "1.2");
}

TEST_F(MainAppConfigTest, MissingAttributesComeUpEmptyAndAreWrittenEmpty)
{
    openDialog("<Root kd=\"2\"/>");
    EXPECT_EQ(edit("lineEdit_R")->text(), "");
    EXPECT_EQ(edit("lineEdit_Wire")->text(), "");
    EXPECT_FALSE(widget<QCheckBox>("checkBox_isAllowWire")->isChecked());
    // No identification setting means the system's own; the user and password are then unused.
    EXPECT_TRUE(widget<QCheckBox>("checkBox_idWindows")->isChecked());
    EXPECT_FALSE(edit("lineEdit_User")->isEnabled());
    EXPECT_FALSE(edit("lineEdit_Password")->isEnabled());
    EXPECT_TRUE(widget<QRadioButton>("radioButton_Local_server")->isChecked());
    EXPECT_FALSE(edit("lineEdit_Remote_port")->isEnabled());
    // Without chain names the combo holds one blank.
    EXPECT_EQ(chains(), QStringList({" "}));

    edit("lineEdit_User")->setText("u");
    press("pushButton_Accept");
    const QStringList config = GetConfigFromFile(ini());
    EXPECT_EQ(config.value(cfgKd), "2");
    EXPECT_EQ(config.value(cfgKr), "");
    EXPECT_EQ(config.value(cfgChains), " ");
    EXPECT_EQ(config.value(cfgUser), "u");
    EXPECT_EQ(config.value(cfgIdWindows), "1");
}

TEST_F(MainAppConfigTest, DeletingTheBlankChainWritesAnEmptyList)
{
    openDialog("<Root><Chains><Chain/></Chains></Root>");
    EXPECT_EQ(chains(), QStringList({" "}));
    press("pushButton_DelChain");
    press("pushButton_DelChain");
    EXPECT_TRUE(chains().isEmpty());
    press("pushButton_Accept");
    EXPECT_TRUE(readBytes(ini()).contains(" <Chains/>\n"));
    EXPECT_EQ(GetConfigFromFile(ini()).value(12), "");
}

TEST_F(MainAppConfigTest, ColoursInAnyFormAreWrittenBackAsSixDigits)
{
    for (const char* text : {"#FF0000", "red", "#f00"}) {
        SCOPED_TRACE(text);
        openDialog(withAttribute("<Root />", QByteArray("color=\"") + text + "\""));
        press("pushButton_Accept");
        EXPECT_TRUE(readBytes(ini()).contains("color=\"#ff0000\""));
        EXPECT_EQ(GetConfigFromFile(ini()).value(1), "255");
    }
}

TEST_F(MainAppConfigTest, ThePaletteChangesAColourOnlyWhenAccepted)
{
    openDialog(fixtureIni);
    {
        ModalScript script(world());
        script.cancel();
        press("pushButton_Color");
        EXPECT_EQ(script.titles(), QStringList({"Палитра"}));
    }
    EXPECT_EQ(widget<QPushButton>("pushButton_Color")->styleSheet(), "background-color:#ff0000");
    {
        ModalScript script(world());
        script.pickColour(QColor(0x12, 0x34, 0x56));
        press("pushButton_BodyColor");
        ASSERT_EQ(script.startColours().size(), 1u);
        EXPECT_EQ(script.startColours()[0], QColor(0, 255, 0));
    }
    EXPECT_EQ(widget<QPushButton>("pushButton_BodyColor")->styleSheet(), "background-color:#123456");
    press("pushButton_Accept");
    EXPECT_TRUE(readBytes(ini()).contains("colorBody=\"#123456\" color=\"#ff0000\""));
}

TEST_F(MainAppConfigTest, NumbersAreTypedWithAPointWithinLimitsButFileValuesStayAsTheyAre)
{
    openDialog(withAttribute("<Root />", "kd=\"5000\" kr=\"2.1234567\""));
    EXPECT_EQ(edit("lineEdit_D")->text(), "5000");
    EXPECT_EQ(edit("lineEdit_R")->text(), "2.1234567");
    edit("lineEdit_Wire")->clear();
    QTest::keyClicks(edit("lineEdit_Wire"), "x0.123456");
    EXPECT_EQ(edit("lineEdit_Wire")->text(), "0.12345");
    edit("lineEdit_Sagging")->clear();
    QTest::keyClicks(edit("lineEdit_Sagging"), "20000");
    EXPECT_FALSE(edit("lineEdit_Sagging")->hasAcceptableInput());
    // Beyond the most a sagging allowance may be.
    EXPECT_EQ(okWarning(), "Припуск на провисание должен быть не больше 100 %!");
    edit("lineEdit_Sagging")->setText("20");
    press("pushButton_Accept");
    EXPECT_TRUE(readBytes(ini()).contains("kd=\"5000\" kr=\"2.1234567\""));
}

// Coefficients that are no number above 0 would give negative or endless radii: read from the file
// they are taken as the defaults, the dialog says so and writes the defaults back, and typed they
// are refused.
TEST_F(MainAppConfigTest, CoefficientsThatAreNoNumberAboveZeroAreTakenAsTheDefaultsOrRefused)
{
    const QByteArray bad = QByteArray(fixtureIni).replace("kd=\"1.4\" kr=\"4\"", "kd=\"nan\" kr=\"-5\"");
    writeBytes(ini(), bad);
    const QStringList config = GetConfigFromFile(ini());
    EXPECT_EQ(config.value(cfgKd), "1.2");
    EXPECT_EQ(config.value(cfgKr), "3.5");
    {
        redirectTo(folder());
        ModalScript script(world());
        script.answerMessage().answerMessage();
        openDialog();
        ASSERT_EQ(script.messages().size(), 2u);
        EXPECT_EQ(script.messages()[0].text,
                  "В файле настроек недопустимое значение «nan» (Диаметр ветви жгута D, мм): взято значение по умолчанию 1.2");
        EXPECT_EQ(script.messages()[1].text,
                  "В файле настроек недопустимое значение «-5» (Внутренний радиус изгиба жгута R): взято значение по умолчанию 3.5");
    }
    EXPECT_EQ(edit("lineEdit_D")->text(), "1.2");
    EXPECT_EQ(edit("lineEdit_R")->text(), "3.5");

    for (const char* typed : {"0", "-5", "-"}) {
        SCOPED_TRACE(typed);
        edit("lineEdit_R")->setText(typed);
        EXPECT_EQ(okWarning(), "Коэффициенты D и R должны быть числами больше нуля!");
        EXPECT_EQ(readBytes(ini()), bad);
    }
    edit("lineEdit_R")->setText("3.5");
    press("pushButton_Accept");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(readBytes(ini()).contains("kd=\"1.2\" kr=\"3.5\""));
}

// Allowances and the body-control diameter below 0 cut wires shorter than their routes: typed they
// are refused and nothing is written; not finite in the file they are taken as the defaults, which
// the dialog names and the configuration list holds.
TEST_F(MainAppConfigTest, AllowancesThatAreNoNumberFromZeroOnAreTakenAsTheDefaultsOrRefused)
{
    openDialog(fixtureIni);
    const struct {
        const char* edit;
        const char* typed;
    } refused[] = {{"lineEdit_Wire", "-1"}, {"lineEdit_Sagging", "-150"}, {"lineEdit_DiamTrace", "-0.5"},
                   {"lineEdit_Wire", "-"}, {"lineEdit_Sagging", "nan"}, {"lineEdit_Wire", "inf"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.edit) + " " + c.typed);
        const QString was = edit(c.edit)->text();
        edit(c.edit)->setText(c.typed);
        EXPECT_EQ(okWarning(), "Припуски должны быть числами не меньше нуля!");
        EXPECT_EQ(readBytes(ini()), fixtureIni);
        edit(c.edit)->setText(was);
    }
    edit("lineEdit_Wire")->setText("0");
    press("pushButton_Accept");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(readBytes(ini()).contains("dopmData=\"0\""));

    ASSERT_NO_FATAL_FAILURE(allowancesTakenAsDefaults("nan", "inf"));
    EXPECT_EQ(GetConfigFromFile(ini()).value(cfgDiamBodyControl), "2.0");
    EXPECT_EQ(edit("lineEdit_Sagging")->text(), "5");
    EXPECT_EQ(edit("lineEdit_Wire")->text(), "0.1");
    press("pushButton_Accept");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(readBytes(ini()).contains("pData=\"5\""));
    EXPECT_TRUE(readBytes(ini()).contains("dopmData=\"0.1\""));
}

// A mounting allowance beyond 1 m a side or a sagging one beyond 100 % gives wires of thousands of
// metres: typed they are refused, the first allowed value is taken; in the file they are taken as the
// defaults, named.
TEST_F(MainAppConfigTest, AllowancesBeyondTheirMostAreTakenAsTheDefaultsOrRefused)
{
    openDialog(fixtureIni);
    const struct {
        const char* edit;
        const char* typed;
        const char* refusal;
        const char* most;
    } refused[] = {{"lineEdit_Wire", "1.001", "Припуск на монтаж провода должен быть не больше 1 м!", "1"},
                   {"lineEdit_Wire", "1e38", "Припуск на монтаж провода должен быть не больше 1 м!", "1"},
                   {"lineEdit_Sagging", "100.5", "Припуск на провисание должен быть не больше 100 %!", "100"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.edit) + " " + c.typed);
        const QString was = edit(c.edit)->text();
        edit(c.edit)->setText(c.typed);
        EXPECT_EQ(okWarning(), c.refusal);
        EXPECT_EQ(readBytes(ini()), fixtureIni);
        edit(c.edit)->setText(c.most);
        press("pushButton_Accept");
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_TRUE(readBytes(ini()).contains(QByteArray(c.edit == QByteArray("lineEdit_Wire") ? "dopmData" : "pData") + "=\"" + c.most + "\""));
        writeBytes(ini(), fixtureIni);
        openDialog();
        EXPECT_EQ(edit(c.edit)->text(), was);
    }

    allowancesTakenAsDefaults("2e9", "1e38");
}

// A password file that is there but cannot be read (larger than any password, or of bytes that
// are no UTF-8 and would come back as replacement characters, a sequence cut at its end included):
// the user is told, naming it, and "ОК" keeps it byte for byte unless a password is typed.
TEST_F(MainAppConfigTest, APasswordFileThatCannotBeReadIsKeptUnlessAPasswordIsTyped)
{
    QByteArray notText;
    for (int i = 0; i < 1024; ++i)
        notText.append(static_cast<char>(0x80 + i % 0x40));
    for (const QByteArray& unreadable : {QByteArray(8192, 'p'), notText, QByteArray("secret\xe2\x82")}) {
        SCOPED_TRACE(unreadable.left(2).toHex().toStdString());
        writeBytes(secret(), unreadable);
        redirectTo(folder());
        writeBytes(ini(), withAttribute(fixtureIni, "Password=\"old\""));
        QString read;
        EXPECT_FALSE(ReadPasswordSecret(read));
        {
            ModalScript script(world());
            script.answerMessage();
            openDialog();
            ASSERT_EQ(script.messages().size(), 1u);
            EXPECT_EQ(script.messages()[0].text, "Не удалось открыть файл!\n" + QDir::toNativeSeparators(secret()));
        }
        EXPECT_EQ(edit("lineEdit_Password")->text(), "");
        press("pushButton_Accept");
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(readBytes(secret()), unreadable);
        EXPECT_FALSE(readBytes(ini()).contains("Password"));

        {
            ModalScript script(world());
            script.answerMessage();
            openDialog();
        }
        edit("lineEdit_Password")->setText("p1");
        press("pushButton_Accept");
        EXPECT_EQ(readBytes(secret()), QByteArray("p1"));
    }
}

TEST_F(MainAppConfigTest, IdentificationAndServerChoiceEnableTheirFieldsButKeepTheirTexts)
{
    openDialog(fixtureIni);
    widget<QCheckBox>("checkBox_idWindows")->click();
    EXPECT_FALSE(edit("lineEdit_User")->isEnabled());
    EXPECT_FALSE(edit("lineEdit_Password")->isEnabled());
    widget<QRadioButton>("radioButton_Local_server")->click();
    EXPECT_FALSE(edit("lineEdit_Remote_adr")->isEnabled());
    widget<QRadioButton>("radioButton_Remote_server")->click();
    EXPECT_TRUE(edit("lineEdit_Remote_port")->isEnabled());
    press("pushButton_Accept");
    EXPECT_TRUE(readBytes(ini()).contains("idWindows=\"1\" User=\"ivanov\""));
}

TEST_F(MainAppConfigTest, ConnectionValuesThatWouldBreakTheCatalogueConnectionAreRefused)
{
    const struct {
        const char* name;
        const char* storage;
        bool remote;
        const char* address;
        const char* port;
        bool refused;
    } cases[] = {
        {"separator in the storage", "a;b", false, "", "", true},
        {"assignment in the storage", "a=b", false, "", "", true},
        {"separator in the address", "s", true, "h;x=1", "1", true},
        {"port no number", "s", true, "h", "8o", true},
        {"port out of range", "s", true, "h", "65536", true},
        {"port zero", "s", true, "h", "0", true},
        {"empty port", "s", true, "h", "", false},
        {"highest port", "s", true, "h", "65535", false},
        {"local server ignores the remote fields", "s", false, "h;x", "x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openDialog(fixtureIni);
        edit("lineEdit_Storage")->setText(c.storage);
        widget<QRadioButton>(c.remote ? "radioButton_Remote_server" : "radioButton_Local_server")->click();
        edit("lineEdit_Remote_adr")->setText(c.address);
        edit("lineEdit_Remote_port")->setText(c.port);
        if (c.refused) {
            EXPECT_FALSE(okWarning().isEmpty());
            EXPECT_EQ(readBytes(ini()), fixtureIni);
        } else {
            press("pushButton_Accept");
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
        }
    }
}

TEST_F(MainAppConfigTest, ASettingsFileThatCannotBeWrittenWarnsAndKeepsTheDialogOpen)
{
    redirectTo(folder());
    QDir().mkpath(ini());
    {
        ModalScript script(world());
        script.answerMessage();
        openDialog();
    }
    EXPECT_EQ(okWarning(), "Не удаётся записать файл в выбранной директории!\n" + ini());
    EXPECT_TRUE(QFileInfo(ini()).isDir());
}

TEST_F(MainAppConfigTest, TheTableButtonsOpenTheTablesOfTheSettingsFolderForEditing)
{
    openDialog(fixtureIni);
    ModalScript script(world());
    script.inDialog<DlgStructCableMaterials>([this](DlgStructCableMaterials& d) {
        EXPECT_EQ(d.shownFile(), file("vuror3U_mat.loa"));
        EXPECT_TRUE(d.input().editing);
        EXPECT_EQ(d.parentWidget(), dialog.get());
        d.reject();
    });
    script.inDialog<DlgCablesAndWires>([this](DlgCablesAndWires& d) {
        EXPECT_EQ(d.shownFile(), file("vuror3U_cab.loa"));
        EXPECT_TRUE(d.input().editing);
        d.reject();
    });
    script.inDialog<DlgTipsAndClamps>([this](DlgTipsAndClamps& d) {
        EXPECT_EQ(d.shownFile(), file("vuror3U_pin.loa"));
        EXPECT_TRUE(d.input().editing);
        d.reject();
    });
    script.inDialog<DlgTableColor>([this](DlgTableColor& d) {
        EXPECT_EQ(d.coloursFile(), file("vuror3U_colours.loa"));
        d.reject();
    });
    // The tables were copied into the folder when the dialog opened; the materials table is there.
    writeBytes(file("vuror3U_mat.loa"), "m\td");
    for (const char* name : {"pushButton_Materials", "pushButton_Wires", "pushButton_Tips", "pushButton_TableColor"})
        press(name);
}

TEST_F(MainAppConfigTest, GeneratedChainNamesAreAppendedDuplicatesIncluded)
{
    openDialog(fixtureIni);
    ModalScript script(world());
    script.inDialog<DlgListChains>([](DlgListChains& d) {
        EXPECT_EQ(d.parentWidget(), nullptr);
        d.findChild<QComboBox*>("comboBox_sign")->setCurrentText("+");
        d.findChild<QLineEdit*>("lineEdit_NumFrom")->setText("27");
        d.findChild<QLineEdit*>("lineEdit_NumTo")->setText("28");
        d.findChild<QPushButton*>("pushButton_Add")->click();
        d.findChild<QPushButton*>("pushButton_Ok")->click();
    });
    script.cancel();
    press("pushButton_AddChain");
    press("pushButton_AddChain");
    EXPECT_EQ(chains(), QStringList({"+27В", "Корпус", "+27", "+28"}));
}

TEST_F(MainAppConfigTest, TheDialogsTextsPassThroughTheHostDictionary)
{
    dictionary = quorixApp->GetLibraryManager()->GetCurrentLibrary()->GetDictionary();
    world().setDictionaryMode(qxhost::DictionaryMode::Mark);
    redirectTo(folder());
    ModalScript script(world());
    script.answerMessage();
    openDialog();
    const QString open = QString::fromUtf8("\u2039"), close = QString::fromUtf8("\u203A");
    EXPECT_EQ(dialog->windowTitle(), open + "Настройки" + close);
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].title, open + "Внимание!" + close);
    EXPECT_EQ(script.messages()[0].text, open + "Файл с настройками не найден!" + close);
}

} // namespace
