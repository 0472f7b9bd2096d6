// The settings dialog on a stand-in world whose settings folder is redirected to a folder of the
// test's own, with a settings file of every kind of value.
#pragma once

#include "settings/MainAppConfig.h"

#include "frame/funcAppConfig.h"

#include "support/modalscript.h"
#include "settingsfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>

#include <memory>

const QByteArray fixtureIni = QString("<Root Path3DModel=\"/models\" kd=\"1.4\" kr=\"4\" pData=\"6\" diamBodyControl=\"2.0\" "
                                      "dopmData=\"0.2\" colorBody=\"#00ff00\" color=\"#ff0000\" dopm=\"1\" dopp=\"0\" "
                                      "localPart=\"0\" rebuildCords=\"1\" Storage=\"Склад\" idWindows=\"0\" User=\"ivanov\" "
                                      "LocalServer=\"0\" RemoteServer=\"1\" RemoteAdr=\"srv\" RemotePort=\"5432\">\n"
                                      " <Chains>\n"
                                      "  <Chain Name=\"+27В\"/>\n"
                                      "  <Chain Name=\"Корпус\"/>\n"
                                      " </Chains>\n"
                                      "</Root>\n")
                                  .toUtf8();

inline QByteArray withAttribute(const QByteArray& ini, const QByteArray& attribute)
{
    QByteArray changed = ini;
    changed.replace("<Root ", "<Root " + attribute + " ");
    return changed;
}

class MainAppConfigTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        QDir().mkpath(defaultDir());
    }
    void TearDown() override
    {
        dialog.reset();
        SettingsTest::TearDown();
    }

    QString ini() const { return file("vuror3U.ini"); }
    QString secret() const { return defaultDir() + "/vuror3U.secret"; }
    void redirectTo(const QString& target) { writeBytes(defaultDir() + "/vuror3U.pth", target.toUtf8()); }

    // The dialog as command 10 opens it, on a settings folder redirected to folder().
    void openDialog(const QByteArray& iniContent)
    {
        redirectTo(folder());
        writeBytes(ini(), iniContent);
        openDialog();
    }
    void openDialog()
    {
        dialog = std::make_unique<MainAppConfig>();
        dialog->ReadParams();
    }

    template <class W>
    W* widget(const char* name)
    {
        W* w = dialog->findChild<W*>(name);
        EXPECT_TRUE(w) << name;
        return w;
    }
    QLineEdit* edit(const char* name) { return widget<QLineEdit>(name); }
    void press(const char* name) { widget<QPushButton>(name)->click(); }
    QStringList chains()
    {
        QStringList items;
        auto* combo = widget<QComboBox>("comboBox_Chain");
        for (int i = 0; i < combo->count(); ++i)
            items.append(combo->itemText(i));
        return items;
    }
    // "ОК" expected to warn once; the warning's text.
    QString okWarning()
    {
        ModalScript script(world());
        script.answerMessage();
        press("pushButton_Accept");
        EXPECT_EQ(dialog->result(), 0);
        if (script.messages().size() != 1)
            return {};
        EXPECT_EQ(script.messages()[0].title, "Внимание!");
        return script.messages()[0].text;
    }

    // The settings file with the sagging and mounting allowances given, which are none the dialog
    // takes: the configuration list and the dialog opened on it take the defaults, and the dialog
    // names both values.
    void allowancesTakenAsDefaults(const QByteArray& pData, const QByteArray& dopmData)
    {
        writeBytes(ini(), QByteArray(fixtureIni).replace("pData=\"6\"", "pData=\"" + pData + "\"").replace("dopmData=\"0.2\"", "dopmData=\"" + dopmData + "\""));
        const QStringList config = GetConfigFromFile(ini());
        EXPECT_EQ(config.value(cfgDopmData), "0.1");
        EXPECT_EQ(config.value(cfgPData), "5");
        ModalScript script(world());
        script.answerMessage().answerMessage();
        openDialog();
        ASSERT_EQ(script.messages().size(), 2u);
        const QString named = QStringLiteral("В файле настроек недопустимое значение «%1» (%2): взято значение по умолчанию %3");
        EXPECT_EQ(script.messages()[0].text, named.arg(QString::fromUtf8(pData), QStringLiteral("Добавить припуск на провисание и смещение, %"), QStringLiteral("5")));
        EXPECT_EQ(script.messages()[1].text, named.arg(QString::fromUtf8(dopmData), QStringLiteral("Добавить припуск на монтаж провода, м"), QStringLiteral("0.1")));
    }

    std::unique_ptr<MainAppConfig> dialog;
};
