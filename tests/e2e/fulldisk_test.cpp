// The unfolding (500) and the wire table (591) built onto earlier files of the sample project on a
// disk that takes no more (the script's file-size limit): the earlier unfolding, wire table and
// harness stay byte for byte, the user is told, and the report tells no build and no save. The host
// notes each write that fell short as a diagnostic, which fails the run's result.
#include "host/model.h"
#include "support/filebytes.h"
#include "support/samplerun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

QString unfoldingPanel() { return QStringLiteral("Создать/обновить развертку жгута/кабеля"); }

// asked: whether the build gets as far as asking for the unfolding's file.
QString createUnfolding(bool asked = true)
{
    return QStringLiteral(R"({"command": 500, "user": [{"chooseItem": 1, "text": "W9", "on": "%1"},
        {"pressControl": 2, "on": "%1"}%2]})")
        .arg(unfoldingPanel(), asked ? QStringLiteral(R"(, {"openFile": "Развертка_W9.qxa"})") : QString());
}

QString createWireTable() { return QStringLiteral(R"({"command": 591, "user": [{"pressControl": 2, "on": "Создать таблицу проводов"}]})"); }

QString limit(qint64 bytes) { return QStringLiteral(R"({"fileSizeLimit": %1})").arg(bytes); }

class FullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sample project with an unfolding and a wire table built by an earlier run beside it.
        const SessionRun earlier = runLoomSteps(dir, {createUnfolding(), R"({"activate": "loom.qxa"})", createWireTable()});
        ASSERT_EQ(earlier.status, 0) << earlier.err.toStdString() << earlier.out.toStdString();
        for (const QString& name : QDir(samples("project")).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(samples("project/") + name, project.filePath(name)));
        for (const char* name : {"Развертка_W9.qxa", "loom_TC.qxs"})
            ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("out/") + name), project.filePath(name)));
        // The files as the host's copy of the project holds them (its references point into the copy).
        ASSERT_EQ(inProject({}).status, 0);
        for (const char* name : {"Развертка_W9.qxa", "loom_TC.qxs", "W9.qxa", "loom.qxa"})
            before[name] = readBytes(again(name));
    }
    SessionRun inProject(const QStringList& steps)
    {
        qxhost::SessionOptions options = sampleOptions(dir.filePath("again"), writeLoomScript(dir, steps, "project.json"));
        options.openPath = project.filePath("cabinet.qxa");
        return runSession(options);
    }
    QString again(const QString& name) const { return dir.filePath("again/" + name); }
    qint64 sizeOf(const QString& name) const { return before.value(name).size(); }

    QTemporaryDir dir;
    QTemporaryDir project;
    QMap<QString, QByteArray> before;
};

} // namespace

TEST_F(FullDisk, NothingWrittenWholeLeavesTheEarlierUnfoldingWireTableAndHarness)
{
    // No room at all: the harness's local parts cannot be made, so no unfolding is built from it; no
    // table.
    const SessionRun r = inProject({limit(0), createUnfolding(false), R"({"activate": "loom.qxa"})", createWireTable()});
    EXPECT_EQ(r.status, qxhost::ExitHostFailures) << r.err.toStdString() << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("cannot write")) << r.err.toStdString();
    const QString unfolding = reportOfStep(r.out, 3);
    // The harness keeps the bill of materials it had, and the build stops there, before the file is
    // asked for: no copy is made.
    EXPECT_TRUE(unfolding.contains(QRegularExpression("message [^\\n]*Объекты спецификации жгута W9 не обновлены: не удалось "
                                                      "записать файл [^\\n]*material.qxp")))
        << unfolding.toStdString();
    EXPECT_FALSE(unfolding.contains("Не удалось скопировать файл жгута")) << unfolding.toStdString();
    const QString table = reportOfStep(r.out, 5);
    EXPECT_TRUE(table.contains(QRegularExpression("message [^\\n]*Таблица проводов не создана: нельзя записать файл [^\\n]*loom_TC.qxs")))
        << table.toStdString();
    for (const QString& told : {unfolding, table}) {
        EXPECT_FALSE(told.contains(QRegularExpression("\\n  (unfolding |wire table |saved )"))) << told.toStdString();
        EXPECT_FALSE(told.contains("active document: Развертка") || told.contains("active document: loom_TC")) << told.toStdString();
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(readBytes(again(it.key())), it.value()) << it.key().toStdString();
    QString error;
    EXPECT_TRUE(qxhost::readDocumentFile(again("W9.qxa"), &error)) << error.toStdString();
    EXPECT_EQ(QDir(dir.filePath("again")).entryList({"*.new*", "*.old*", "*.~*"}, QDir::AllEntries | QDir::Hidden), QStringList());
}

TEST_F(FullDisk, ABuildThatCannotBeSavedLeavesTheEarlierFilesAndSaysSo)
{
    // Room for the harness and its copy but not for the built unfolding; for the table's template
    // but not for the filled table.
    const qint64 pattern = QFileInfo(QStringLiteral(VIVEV_LIB_DIR "/Pattern.qxs")).size();
    ASSERT_LT(sizeOf("W9.qxa"), sizeOf("Развертка_W9.qxa"));
    ASSERT_LT(pattern, sizeOf("loom_TC.qxs"));
    const SessionRun r = inProject({limit((sizeOf("W9.qxa") + sizeOf("Развертка_W9.qxa")) / 2), createUnfolding(),
                                    R"({"activate": "loom.qxa"})", limit((pattern + sizeOf("loom_TC.qxs")) / 2),
                                    createWireTable()});
    EXPECT_EQ(r.status, qxhost::ExitHostFailures) << r.err.toStdString() << r.out.toStdString();
    const QString unfolding = reportOfStep(r.out, 3);
    EXPECT_TRUE(unfolding.contains(QRegularExpression("message [^\\n]*Не удалось сохранить развертку в [^\\n]*Развертка_W9.qxa")))
        << unfolding.toStdString();
    EXPECT_TRUE(unfolding.contains(QRegularExpression("not saved Развертка_W9\\.qxa\\.~[0-9a-z]{10}\\b"))) << unfolding.toStdString();
    const QString table = reportOfStep(r.out, 6);
    EXPECT_TRUE(table.contains(QRegularExpression("message [^\\n]*Таблица проводов не создана: нельзя записать файл [^\\n]*loom_TC.qxs")))
        << table.toStdString();
    EXPECT_TRUE(table.contains(QRegularExpression("not saved loom_TC\\.qxs\\.~[0-9a-z]{10}\\b"))) << table.toStdString();
    for (const QString& told : {unfolding, table})
        EXPECT_FALSE(told.contains(QRegularExpression("\\n  (unfolding |wire table |saved (Развертка|loom_TC))"))) << told.toStdString();
    for (const char* name : {"Развертка_W9.qxa", "loom_TC.qxs"})
        EXPECT_EQ(readBytes(again(name)), before.value(name)) << name;
    QString error;
    EXPECT_TRUE(qxhost::readDocumentFile(again("W9.qxa"), &error)) << error.toStdString();
    EXPECT_EQ(QDir(dir.filePath("again")).entryList({"*.new*", "*.old*", "*.~*"}, QDir::AllEntries | QDir::Hidden), QStringList());
}

TEST_F(FullDisk, AHarnessEditThatCannotBeWrittenIsToldNotSaved)
{
    // Room for the local parts' files, not for the harness they are made in: the edit that ends
    // with writing the harness is told as a save that failed, and the harness stays byte for byte.
    const SessionRun r = inProject({limit(sizeOf("W9.qxa") - 1), createUnfolding()});
    EXPECT_EQ(r.status, qxhost::ExitHostFailures) << r.err.toStdString() << r.out.toStdString();
    const QString unfolding = reportOfStep(r.out, 3);
    EXPECT_TRUE(unfolding.contains("\n  not saved W9.qxa ×1\n")) << unfolding.toStdString();
    EXPECT_FALSE(unfolding.contains("Объекты спецификации")) << unfolding.toStdString();
    EXPECT_EQ(readBytes(again("W9.qxa")), before.value("W9.qxa"));
}
