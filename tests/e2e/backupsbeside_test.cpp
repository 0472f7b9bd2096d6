// The user's own backups beside the unfolding and the wire table, named as earlier builds named what
// they made beside those files: the wire table written twice and the unfolding built, built again
// over the earlier one and updated, through the module on the sample loom, leave every one of them
// byte for byte, and nothing of the commands' own beside the files.
#include "support/filebytes.h"
#include "support/samplerun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString unfoldingStep(int control)
{
    return QStringLiteral(R"({"command": 500, "user": [{"chooseItem": 1, "text": "W9", "on": "%1"},
        {"pressControl": %2, "on": "%1"}, {"openFile": "Развертка_W9.qxa"}]})")
        .arg(QStringLiteral("Создать/обновить развертку жгута/кабеля"))
        .arg(control);
}

const char* const wireTableStep = R"({"command": 591, "user": [{"pressControl": 2, "on": "Создать таблицу проводов"}]})";

} // namespace

TEST(UserBackups, StandByteForByteBesideTheUnfoldingAndTheWireTable)
{
    const char* const backups[] = {
        "Развертка_W9.qxa.new",
        "Развертка_W9.qxa.new1",
        "Развертка_W9.qxa.new2",
        "Развертка_W9.qxa.new999",
        "Развертка_W9.qxa.new.~0123456789",
        "Развертка_W9.qxa.new12.~abcdefghij",
        "loom_TC.qxs.new",
        "loom_TC.qxs.new3",
        "loom_TC.qxs.new.~a1b2c3d4e5",
        "loom_TC.csv.new2",
    };
    QTemporaryDir dir;
    // The user's files, put beside the project's documents before the library is loaded.
    const QDir kept(dir.filePath("kept"));
    ASSERT_TRUE(kept.mkpath("."));
    QStringList expected{"loom_TC.csv", "loom_TC.qxs", "Развертка_W9.qxa"};
    for (const char* name : backups) {
        writeBytes(kept.filePath(name), name);
        expected << name;
    }
    expected.sort();
    QByteArray script = R"({"qxscript": 1, "files": ")" + kept.path().toUtf8() + R"(", "steps": [{"open": "loom.qxa"})";
    for (const QString& step : {QString(wireTableStep), QStringLiteral(R"({"activate": "loom.qxa"})"), QString(wireTableStep),
                                QStringLiteral(R"({"activate": "loom.qxa"})"), unfoldingStep(2),
                                QStringLiteral(R"({"close": "Развертка_W9.qxa", "options": 0})"),
                                QStringLiteral(R"({"activate": "loom.qxa"})"), unfoldingStep(2),
                                QStringLiteral(R"({"activate": "loom.qxa"})"), unfoldingStep(3)})
        script += ", " + step.toUtf8();
    writeBytes(dir.filePath("script.json"), script + "]}");

    const SessionRun run = runSession(sampleOptions(dir.filePath("out"), dir.filePath("script.json")));
    ASSERT_EQ(run.status, 0) << run.err.toStdString() << run.out.toStdString();
    // Each table written and each unfolding built was put in place and opened there.
    EXPECT_EQ(run.out.count("opened loom_TC.qxs ×1"), 2) << run.out.toStdString();
    EXPECT_EQ(run.out.count("opened Развертка_W9.qxa ×1"), 2) << run.out.toStdString();
    EXPECT_EQ(run.out.count("unfolding Развертка_W9.qxa updated"), 1) << run.out.toStdString();

    const QDir out(dir.filePath("out"));
    for (const char* name : backups)
        EXPECT_EQ(readBytes(out.filePath(name)), QByteArray(name)) << name;
    // Nothing the commands made beside the files is left there.
    EXPECT_EQ(out.entryList({"Развертка_W9.qxa*", "loom_TC.*"}, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
              expected);
}
