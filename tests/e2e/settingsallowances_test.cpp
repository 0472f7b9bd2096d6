// Allowances of the settings file that are no number (nan, inf): the sample scenario up to the
// harness's bill of materials, once with them and once with the shipped values. The settings dialog
// names both, and the wires come out as long as with the shipped values.
#include "support/samplerun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The sample scenario up to the first harness forming and its Esc, on a copy of the sample settings
// whose allowances are pData and dopmData; answers go before the settings dialog's own steps.
SessionRun formWith(const QTemporaryDir& dir, const QByteArray& pData, const QByteArray& dopmData, int answers)
{
    const QString settings = dir.filePath("settings");
    QDir().mkpath(settings);
    QFile sample(samples("settings/vuror3U.ini"));
    EXPECT_TRUE(sample.open(QIODevice::ReadOnly));
    QByteArray ini = sample.readAll();
    ini.replace("pData=\"3\"", "pData=\"" + pData + "\"").replace("dopmData=\"0.2\"", "dopmData=\"" + dopmData + "\"");
    QFile edited(settings + "/vuror3U.ini");
    EXPECT_TRUE(edited.open(QIODevice::WriteOnly) && edited.write(ini) == ini.size());
    edited.close();

    const QString path = editedSampleScenario(dir.path(), [answers](QJsonArray& steps) {
        qsizetype esc = -1;
        for (qsizetype i = 0; i < steps.size() && esc < 0; ++i)
            if (steps[i].toObject().value("pressButton").toString() == "esc" &&
                steps[i].toObject().value("on").toString() == QStringLiteral("Создать модель жгута"))
                esc = i;
        ASSERT_GT(esc, 0);
        while (steps.size() > esc + 1)
            steps.removeLast();
        for (qsizetype i = 0; i < steps.size(); ++i) {
            QJsonObject step = steps[i].toObject();
            if (step.value("command").toInt() != 10)
                continue;
            QJsonArray user = step.value("user").toArray();
            for (int a = 0; a < answers; ++a)
                user.prepend(QJsonObject{{"answer", "ok"}});
            step["user"] = user;
            steps[i] = step;
            break;
        }
    });
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject script = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    script["settings"] = settings;
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(script).toJson());
    file.close();
    return runSession(sampleOptions(dir.filePath("out"), path));
}

QStringList billsOfMaterials(const QString& report)
{
    QStringList lines;
    const QRegularExpression line(QStringLiteral("SpcObjects in W1: [^\\n]*"));
    for (auto it = line.globalMatch(report); it.hasNext();)
        lines.append(it.next().captured(0));
    return lines;
}

} // namespace

TEST(SettingsAllowances, AllowancesThatAreNoNumberAreNamedAndFormedAsTheShippedOnes)
{
    QTemporaryDir shippedDir;
    const SessionRun shipped = formWith(shippedDir, "5", "0.1", 0);
    ASSERT_EQ(shipped.status, qxhost::ExitOk) << shipped.err.toStdString() << shipped.out.toStdString();
    QTemporaryDir badDir;
    const SessionRun bad = formWith(badDir, "nan", "inf", 2);
    ASSERT_EQ(bad.status, qxhost::ExitOk) << bad.err.toStdString() << bad.out.toStdString();

    for (const char* told : {"В файле настроек недопустимое значение «nan» (Добавить припуск на провисание и смещение, %): "
                             "взято значение по умолчанию 5",
                             "В файле настроек недопустимое значение «inf» (Добавить припуск на монтаж провода, м): "
                             "взято значение по умолчанию 0.1"})
        EXPECT_EQ(bad.out.count(QString::fromUtf8(told)), 1) << told << "\n" << bad.out.toStdString();
    const QStringList bills = billsOfMaterials(bad.out);
    ASSERT_FALSE(bills.isEmpty()) << bad.out.toStdString();
    EXPECT_EQ(bills, billsOfMaterials(shipped.out));
    EXPECT_TRUE(bills.first().contains(QStringLiteral("ПВ-30,75ГОСТ6323-79: quantity "))) << bills.first().toStdString();
}
