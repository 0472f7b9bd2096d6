// The library's windows that stay open while the user goes to another document, through the loaded
// module on the sample project: the designations dialog, the table of connections and the contacts
// dialog each act on the document they were opened on. The other document stays byte for byte as it
// was, the window's own document gets the change, and the host sees no object handed to a document
// it is not of.
#include "host/runner/storedstate.h"
#include "support/qtprinters.h"
#include "support/samplerun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

// Named, not anonymous: the test batch compiles with the other end-to-end tests in one unit.
namespace dialog_documents {

const QString designations = QStringLiteral("Позиционные обозначения, контакты и цепи");
const QString table = QStringLiteral("Таблица соединений");

QJsonObject on(const QString& window, QJsonObject step)
{
    step["on"] = window;
    return step;
}

// A road played: what the other document held (as stored, and its saved file) when the user went to
// it and at the end, what the window's own document held then and at the end, and the host's
// diagnostics from then on.
struct Switched {
    SessionRun run;
    QByteArray otherBefore, otherAfter, otherFileBefore, otherFileAfter, ownBefore, ownAfter;
    QStringList diagnostics;
};

// The script played, the documents read before step `at` and after the last one; with the fault
// planted, on the test module.
Switched play(const QTemporaryDir& dir, const QString& script, int at, const QString& own, const QString& other,
              const char* planted = nullptr)
{
    Switched s;
    qxhost::SessionOptions options = sampleOptions(dir.filePath("out"), script);
    if (planted) {
        options.modulePath = QStringLiteral(VIVEV_LIB_DIR "/vivev_planted.so");
        qputenv("VIVEV_PLANTED_FAULT", planted);
    }
    const QString outDir = options.outDir;
    std::size_t diagnosticsBefore = 0;
    const auto fileOf = [&outDir](const QString& name) {
        QFile file(outDir + "/" + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    options.stepHooks.before = [&](int step, const QString&, qxhost::World& world) {
        if (step != at)
            return;
        const qxhost::StoredState state = qxhost::storedState(world, outDir);
        s.otherBefore = state.entries.value("document " + other);
        s.ownBefore = state.entries.value("document " + own);
        s.otherFileBefore = fileOf(other);
        diagnosticsBefore = world.diagnostics().size();
    };
    options.stepHooks.after = [&](int step, const QString&, qxhost::World& world) {
        const qxhost::StoredState state = qxhost::storedState(world, outDir);
        s.otherAfter = state.entries.value("document " + other);
        s.ownAfter = state.entries.value("document " + own);
        s.diagnostics.clear();
        for (std::size_t d = diagnosticsBefore; step >= at && d < world.diagnostics().size(); ++d)
            s.diagnostics << QString::fromStdString(world.diagnostics()[d]);
        return true;
    };
    s.run = runSession(options);
    qunsetenv("VIVEV_PLANTED_FAULT");
    s.otherFileAfter = fileOf(other);
    return s;
}

// What a road must show: the other document as it was, in the session and in its file, the own one
// changed, no diagnostics, a clean run.
void expectActedOnOwn(const Switched& s)
{
    EXPECT_EQ(s.run.status, qxhost::ExitOk) << s.run.err.toStdString();
    EXPECT_FALSE(s.otherBefore.isEmpty());
    EXPECT_TRUE(s.otherAfter == s.otherBefore) << "the other document was written";
    EXPECT_TRUE(s.otherFileAfter == s.otherFileBefore) << "the other document's file was written";
    EXPECT_FALSE(s.ownAfter == s.ownBefore) << "the window's own document did not get the change";
    EXPECT_EQ(s.diagnostics, QStringList());
}

// The road (the script it writes into the folder given) played on the module a user loads, which acts
// on the window's own document alone, and then with the window planted to act on the active document,
// which the same checks catch. more checks the first play further.
void expectEachModule(const std::function<QString(const QTemporaryDir&)>& road, int at, const QString& own, const QString& other,
                      const std::function<void(const Switched&)>& more)
{
    for (const char* planted : {static_cast<const char*>(nullptr), "dialogOnActiveDocument"}) {
        SCOPED_TRACE(planted ? planted : "the module a user loads");
        QTemporaryDir dir;
        const Switched s = play(dir, road(dir), at, own, other, planted);
        if (!planted) {
            expectActedOnOwn(s);
            more(s);
            continue;
        }
        EXPECT_FALSE(s.run.status == qxhost::ExitOk && s.otherAfter == s.otherBefore && s.otherFileAfter == s.otherFileBefore &&
                     s.ownAfter != s.ownBefore && s.diagnostics.isEmpty())
            << "the planted fault went unseen";
    }
}

// The designations dialog opened on stand.qxa as the sample road leaves it after its imports, not
// yet confirmed; the user goes to loom.qxa, starts a link there and ends it by Esc, filters by
// harness, clicks A5, places its model and closes the window by Esc: A5's new model goes into
// stand.qxa. With the dialog planted to act on the active document, loom.qxa gets it.
TEST(DialogDocuments, TheDesignationsDialogPlacesIntoItsOwnDocument)
{
    const QJsonArray then{
        QJsonObject{{"activate", "loom.qxa"}},
        on(designations, {{"qt", "selectRows"}, {"name", "treeWidget"}, {"column", 2}, {"texts", QJsonArray{"A5"}}}),
        on(designations, {{"qt", "trigger"},
                          {"name", "action_SpecModelInAssembly"},
                          {"user", QJsonArray{QJsonObject{{"pressButton", "esc"}, {"on", "Выбрать компонент"}}}}}),
        on(designations, {{"qt", "click"}, {"name", "checkBox_isFilterByWisp"}}),
        on(designations, {{"qt", "clickRow"}, {"name", "treeWidget"}, {"column", 2}, {"text", "A5"}}),
        on(designations, {{"qt", "trigger"}, {"name", "action_InsertModelToAssembly"}}),
        on(designations, {{"qt", "reject"}}),
    };
    const auto road = [&then](const QTemporaryDir& dir) {
        return editedSampleScenario(dir.path(), [&then](QJsonArray& steps) {
            while (steps.size() > 94)
                steps.removeLast();
            for (const QJsonValue& step : then)
                steps.append(step);
        });
    };
    expectEachModule(road, 95, "stand.qxa", "loom.qxa", [](const Switched& s) {
        const QString placed = reportOfStep(s.run.out, 100);
        EXPECT_FALSE(placed.contains("loom.qxa")) << placed.toStdString();
    });
}

// The table of connections opened on the cancel sample's cabinet with loom.qxa open beside it; the
// user goes to loom.qxa, selects a connection, deletes it and confirms: the cabinet's table loses it,
// loom.qxa's table of W9 is as it was.
TEST(DialogDocuments, TheTableOfConnectionsDeletesInItsOwnDocument)
{
    const QJsonArray then{
        QJsonObject{{"open", "loom.qxa"}},
        QJsonObject{{"activate", "cabinet.qxa"}},
        QJsonObject{{"command", 200}},
        QJsonObject{{"activate", "loom.qxa"}},
        on(table, {{"qt", "selectRows"}, {"name", "treeWidget"}, {"column", 1}, {"texts", QJsonArray{"A1*X1:1"}}}),
        on(table, {{"qt", "click"}, {"name", "pushButton_Connect_Del"}}),
        on(table, {{"qt", "click"}, {"name", "pushButton_Ok"}}),
    };
    expectEachModule([&then](const QTemporaryDir& dir) { return cancelSampleThen(dir.path(), 10, then); }, 14, "cabinet.qxa",
                     "loom.qxa", [](const Switched& s) {
                         EXPECT_TRUE(reportOfStep(s.run.out, 17).contains("table of connections of cabinet.qxa saved"))
                             << s.run.out.toStdString();
                     });
}

// The designations dialog opened on the cancel sample's cabinet with loom.qxa open beside it, A2's
// row selected; the user goes to loom.qxa and opens the contacts of A2 from the dialog (the contacts
// dialog, modal, keeps the user there), adds a contact and confirms: the cabinet's contacts of A2 get
// it, loom.qxa stays as it was.
TEST(DialogDocuments, TheContactsDialogStoresInItsOwnDocument)
{
    const QString contacts = QStringLiteral("Контакты:A2");
    const QJsonArray then{
        QJsonObject{{"open", "loom.qxa"}},
        QJsonObject{{"activate", "cabinet.qxa"}},
        QJsonObject{{"command", 300}},
        on(designations, {{"qt", "selectRows"}, {"name", "treeWidget"}, {"column", 2}, {"texts", QJsonArray{"A2"}}}),
        QJsonObject{{"activate", "loom.qxa"}},
        on(designations,
           {{"qt", "trigger"},
            {"name", "action_Circuit"},
            {"user", QJsonArray{on(contacts, {{"qt", "setText"}, {"name", "lineEdit_numContacts"}, {"text", "1"}}),
                                on(contacts, {{"qt", "click"}, {"name", "pushButton_Add"}}),
                                on(contacts, {{"qt", "click"}, {"name", "pushButton_Ok"}})}}}),
        on(designations, {{"qt", "click"}, {"name", "pushButton_Cancel"}}),
    };
    expectEachModule([&then](const QTemporaryDir& dir) { return cancelSampleThen(dir.path(), 10, then); }, 15, "cabinet.qxa",
                     "loom.qxa", [](const Switched& s) {
                         EXPECT_TRUE(reportOfStep(s.run.out, 16).contains("contacts of A2 saved in cabinet.qxa"))
                             << s.run.out.toStdString();
                     });
}

} // namespace dialog_documents
