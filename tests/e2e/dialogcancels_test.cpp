// A dialog's Cancel after the user's actions in it, on the sample project as its scenario leaves it,
// played again with each write of the Cancel refused in turn, and writes of each kind of the actions
// before it (the first, the middle and the last one): that write alone, and every write from it on (a
// host that keeps refusing). After the Cancel the documents hold what they held before the dialog
// opened, or each document left changed is named; no step empties a table that it keeps in the
// successful run; no message calls a document not undone that holds the state before, and a refused
// BeginEdit is told.
#include "support/refusaljudge.h"
#include "support/refusals.h"
#include "support/samplerun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

using qxhost::StoredState;
using qxhost::Write;
using refusaljudge::beyond;
using refusaljudge::withoutIds;

// Named, not anonymous: the test batch compiles with the other end-to-end tests in one unit.
namespace dialog_cancels {

const QString designationsTitle = QString::fromUtf8("Позиционные обозначения, контакты и цепи");
const QString compositionTitle = QString::fromUtf8("Состав жгута");

// The sample project as the first `steps` steps of the sample scenario leave it, saved once per
// program; the path of its cabinet.qxa.
QString sampleProjectAfter(int steps)
{
    static QTemporaryDir dir;
    static std::map<int, QString> made;
    if (const auto found = made.find(steps); found != made.end())
        return found->second;
    const QString folder = dir.filePath(QStringLiteral("after%1").arg(steps));
    QDir().mkpath(folder);
    const QString script = editedSampleScenario(folder, [steps](QJsonArray& all) {
        while (all.size() > steps)
            all.removeLast();
    });
    const SessionRun run = runSession(sampleOptions(folder + "/out", script));
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    return made[steps] = folder + "/out/cabinet.qxa";
}

// A step of the scripted user in the dialog titled `on`.
QJsonObject qtStep(const QString& on, QJsonObject step)
{
    step["on"] = on;
    return step;
}

QJsonObject pick(const QJsonArray& part, const QString& object, const QString& on)
{
    return QJsonObject{{"pick", QJsonObject{{"document", "cabinet.qxa"}, {"part", part}, {"object", object}}}, {"on", on}};
}

// What a play of the act stored before it and after each of its steps, the writes of each kind
// each step asked for, and the kinds of the writes the host refused.
struct Played {
    StoredState before;
    std::vector<StoredState> after;
    std::vector<std::array<std::uint64_t, qxhost::writeKinds>> writes;
    std::set<Write> refusedKinds;
    int status = -1;
    QString err;
};

// The act (steps) played on the project, with the point armed from the start of step `armed` (from 1)
// to the end of the last one when given.
Played play(const QString& project, const QJsonArray& steps, const QString& folder, RefusalPoint* point = nullptr, int armed = 1)
{
    QDir().mkpath(folder);
    const QString script = editedSampleScenario(folder, [&steps](QJsonArray& all) { all = steps; });
    Played played;
    qxhost::SessionOptions options = sampleOptions(folder + "/out", script);
    options.openPath = project;
    const QString outDir = options.outDir;
    std::array<std::uint64_t, qxhost::writeKinds> counts{};
    options.stepHooks.before = [&](int step, const QString&, qxhost::World& world) {
        for (int k = 0; k < qxhost::writeKinds; ++k)
            counts[std::size_t(k)] = world.writes().count(Write(k));
        if (step == 1)
            played.before = qxhost::storedState(world, outDir);
        if (point && step == armed) {
            point->arm(world);
            world.writes().onRefusal = [&played](Write kind) { played.refusedKinds.insert(kind); };
        }
    };
    options.stepHooks.after = [&](int step, const QString&, qxhost::World& world) {
        std::uint64_t asked = 0;
        for (int k = 0; k < qxhost::writeKinds; ++k) {
            counts[std::size_t(k)] = world.writes().count(Write(k)) - counts[std::size_t(k)];
            asked += counts[std::size_t(k)];
        }
        played.writes.push_back(counts);
        // A step that asked for no write stored nothing new, nor told anything but in a window.
        played.after.push_back(asked == 0 && step < int(steps.size()) ? (played.after.empty() ? played.before : played.after.back())
                                                                      : qxhost::storedState(world, outDir));
        if (point && step == int(steps.size())) {
            point->disarm(world);
            world.writes().onRefusal = nullptr;
        }
        // The documents are judged as they stand: none is saved at the end.
        return step < int(steps.size());
    };
    const SessionRun run = runSession(options);
    played.status = run.status;
    played.err = run.err;
    return played;
}

// The entries of a state that are documents, by their file names, without ids; a file stands for a
// document only while that is not open.
std::map<QString, QByteArray> documentsOf(const StoredState& s)
{
    std::map<QString, QByteArray> out;
    for (auto it = s.entries.cbegin(); it != s.entries.cend(); ++it) {
        const QString name = QFileInfo(it.key().mid(it.key().indexOf(u' ') + 1)).fileName();
        if (!name.endsWith(".qxa") && !name.endsWith(".qxp"))
            continue;
        if (it.key().startsWith("file ") && s.entries.contains("document " + it.key().mid(5)))
            continue;
        out[name] = QJsonDocument(withoutIds(QJsonDocument::fromJson(it.value()).object()).toObject()).toJson(QJsonDocument::Compact);
    }
    return out;
}

// The documents whose data differ between two states.
QStringList differing(const StoredState& a, const StoredState& b)
{
    const std::map<QString, QByteArray> da = documentsOf(a), db = documentsOf(b);
    QStringList out;
    for (const auto& [name, data] : da)
        if (const auto other = db.find(name); other == db.end() || other->second != data)
            out << name;
    for (const auto& [name, data] : db)
        if (!da.contains(name))
            out << name;
    return out;
}

// Every attribute table of a document's data with its number of rows, by where it stands: a part's
// by its path key, an object's by its name.
std::map<QString, qsizetype> tableRows(const QByteArray& data)
{
    std::map<QString, qsizetype> out;
    const QJsonObject def = QJsonDocument::fromJson(data).object();
    const auto tables = [&out](const QString& owner, const QJsonArray& list) {
        for (qsizetype k = 0; k < list.size(); ++k)
            out[QStringLiteral("%1 table %2").arg(owner).arg(k)] = list[k].toObject().value("rows").toArray().size();
    };
    std::map<QString, int> seen;
    for (const QJsonValue& o : def.value("objects").toArray()) {
        const QString name = o.toObject().value("name").toString();
        tables(QStringLiteral("object %1#%2").arg(name).arg(++seen[name]), o.toObject().value("tables").toArray());
    }
    const QJsonObject occurrences = def.value("occurrenceTables").toObject();
    for (auto it = occurrences.begin(); it != occurrences.end(); ++it)
        tables("part " + it.key(), it.value().toArray());
    return out;
}

// The tables a step left empty or took away that the state before it and the successful run after
// it hold with rows.
QStringList emptied(const StoredState& before, const StoredState& success, const StoredState& refused)
{
    QStringList out;
    const std::map<QString, QByteArray> was = documentsOf(before), kept = documentsOf(success), now = documentsOf(refused);
    for (const auto& [name, data] : now) {
        if (!was.contains(name) || !kept.contains(name))
            continue;
        const std::map<QString, qsizetype> rowsWas = tableRows(was.at(name)), rowsKept = tableRows(kept.at(name)), rowsNow = tableRows(data);
        for (const auto& [table, rows] : rowsWas)
            if (rows > 0 && rowsKept.contains(table) && rowsKept.at(table) > 0 && (!rowsNow.contains(table) || rowsNow.at(table) == 0))
                out << name + ": " + table;
    }
    return out;
}

// Whether a message names a document: by its file name, or its base name as a word (a harness's file
// by the harness).
bool named(const QString& document, const QStringList& messages)
{
    const QRegularExpression word(QStringLiteral("(?<![\\w.])(%1|%2)(?!\\w)")
                                      .arg(QRegularExpression::escape(document), QRegularExpression::escape(QFileInfo(document).completeBaseName())),
                                  QRegularExpression::UseUnicodePropertiesOption);
    return std::any_of(messages.begin(), messages.end(), [&word](const QString& m) { return word.match(m).hasMatch(); });
}

// A play with a refusal judged against the successful one.
void judge(const Played& success, const Played& p)
{
    static const QRegularExpression notUndone(QString::fromUtf8("Не удалось отменить изменения в документе (.+?): "));
    ASSERT_EQ(p.status, 0) << p.err.toStdString();
    ASSERT_EQ(p.after.size(), success.after.size());
    const QStringList told = beyond(p.after.back().messages, success.after.back().messages);
    for (std::size_t s = 0; s < p.after.size(); ++s)
        EXPECT_EQ(emptied(s == 0 ? p.before : p.after[s - 1], success.after[s], p.after[s]).join(", ").toStdString(), "") << "step " << s + 1;
    for (const QString& document : differing(p.before, p.after.back()))
        EXPECT_TRUE(named(document, told)) << document.toStdString() << " left changed and not named; told:\n"
                                           << told.join('\n').toStdString();
    const std::map<QString, QByteArray> before = documentsOf(p.before), end = documentsOf(p.after.back());
    for (const QString& message : told)
        for (auto it = notUndone.globalMatch(message); it.hasNext();) {
            const QString document = it.next().captured(1);
            EXPECT_FALSE(end.contains(document) && before.contains(document) && end.at(document) == before.at(document))
                << "called not undone, holds the state before: " << message.toStdString();
        }
    EXPECT_FALSE(p.refusedKinds.contains(Write::BeginEdit) && told.isEmpty()) << "a refused BeginEdit not told";
}

// The act played once as is, then again with each write of its last step (the Cancel) refused in
// turn and, of each step before it, the first, middle and last write of each kind: that write alone
// and every write from it on. Returns how many points the host refused at.
int everyWriteRefused(const QString& project, const QJsonArray& steps, const QString& folder)
{
    const Played success = play(project, steps, folder + "/success");
    EXPECT_EQ(success.status, 0) << success.err.toStdString();
    if (success.after.size() != std::size_t(steps.size()))
        return 0;
    // A Cancel takes back the whole act.
    EXPECT_EQ(differing(success.before, success.after.back()).join(", ").toStdString(), "");
    int n = 0, refused = 0;
    const auto played = [&](RefusalPoint& point, int step) {
        const Played p = play(project, steps, folder + QStringLiteral("/%1").arg(++n), &point, step);
        if (point.refused())
            judge(success, p);
    };
    const int last = int(steps.size());
    for (const Refusing way : {Refusing::One, Refusing::EverythingFrom}) {
        refused += EveryRefusal(way, std::nullopt, [&](RefusalPoint& point) { played(point, last); });
        for (int step = 1; step < last; ++step)
            for (int k = 0; k < qxhost::writeKinds; ++k) {
                const int of = int(success.writes[std::size_t(step - 1)][std::size_t(k)]);
                const std::set<int> ns = of == 0 ? std::set<int>() : std::set<int>{1, (of + 1) / 2, of};
                for (const int at : ns) {
                    RefusalPoint point(at, way, Write(k));
                    SCOPED_TRACE("step " + std::to_string(step) + ": " + point.describe() + " refused");
                    played(point, step);
                    refused += point.refused() ? 1 : 0;
                }
            }
    }
    return refused;
}

TEST(DialogCancels, DesignationsLinksTakenBack)
{
    // M1's row linked to the relay K1, K2's row to the fan, then Cancel.
    const QString on = designationsTitle;
    const QJsonArray steps{
        QJsonObject{{"command", 300}},
        qtStep(on, {{"qt", "selectRows"}, {"name", "treeWidget"}, {"column", 2}, {"texts", QJsonArray{"M1"}}}),
        qtStep(on, {{"qt", "trigger"},
                    {"name", "action_SpecModelInAssembly"},
                    {"user", QJsonArray{pick({6, 0}, "Connect", QString::fromUtf8("Выбрать компонент")),
                                        QJsonObject{{"pressButton", "enter"}, {"on", QString::fromUtf8("Выбрать компонент")}}}}}),
        qtStep(on, {{"qt", "selectRows"}, {"name", "treeWidget"}, {"column", 2}, {"texts", QJsonArray{"K2"}}}),
        qtStep(on, {{"qt", "trigger"},
                    {"name", "action_SpecModelInAssembly"},
                    {"user", QJsonArray{pick({2, 0}, "Connect", QString::fromUtf8("Выбрать компонент")),
                                        QJsonObject{{"pressButton", "enter"}, {"on", QString::fromUtf8("Выбрать компонент")}}}}}),
        qtStep(on, {{"qt", "click"}, {"name", "pushButton_Cancel"}}),
    };
    QTemporaryDir dir;
    EXPECT_GT(everyWriteRefused(sampleProjectAfter(82), steps, dir.path()), 10);
}

// Models placed for K1 (the file the user picks) and K2 (from the catalogue, a file the cabinet did
// not hold), then Cancel with each property write refused in turn, once and from then on: a property
// the host did not let back in a file whose only part the Cancel deleted is not called not undone.
TEST(DialogCancels, DesignationsPlacedModelsTakenBackWithTheirPropertiesRefused)
{
    const QString on = designationsTitle;
    const QJsonArray steps{
        QJsonObject{{"command", 300}},
        qtStep(on, {{"qt", "selectRows"}, {"name", "treeWidget"}, {"column", 2}, {"texts", QJsonArray{"K1", "K2"}}}),
        qtStep(on, {{"qt", "trigger"}, {"name", "action_InsertModelToAssembly"}, {"user", QJsonArray{QJsonObject{{"openFile", "relay.qxa"}}}}}),
        qtStep(on, {{"qt", "click"}, {"name", "pushButton_Cancel"}}),
    };
    QTemporaryDir dir;
    const QString project = samples("project/cabinet.qxa");
    const Played success = play(project, steps, dir.filePath("success"));
    ASSERT_EQ(success.status, 0) << success.err.toStdString();
    int n = 0, refused = 0;
    for (const Refusing way : {Refusing::One, Refusing::KindFrom})
        refused += EveryRefusal(way, Write::SetProperty, [&](RefusalPoint& point) {
            SCOPED_TRACE(point.describe());
            const Played p = play(project, steps, dir.filePath(QString::number(++n)), &point, int(steps.size()));
            if (point.refused())
                judge(success, p);
        });
    EXPECT_GT(refused, 0);
}

// The composition opened on W1 and a tube of "Трубка ТУТ 10/5" added on Трасса 1 and Трасса 4.
QJsonArray compositionTubesAdded()
{
    const QString on = compositionTitle;
    const QString choosing = QString::fromUtf8("Выбор материалов");
    return QJsonArray{
        QJsonObject{{"command", 201}},
        qtStep(on, {{"qt", "clickRow"}, {"name", "treeWidget"}, {"column", 1}, {"text", "W1"}}),
        qtStep(on, {{"qt", "click"},
                    {"name", "pushButton_Add"},
                    {"user", QJsonArray{QJsonObject{{"setCheck", 1}, {"checked", true}, {"on", choosing}},
                                        pick({3}, QString::fromUtf8("Трасса 1"), choosing), pick({3}, QString::fromUtf8("Трасса 4"), choosing),
                                        QJsonObject{{"setCheck", 7}, {"checked", true}, {"on", choosing}},
                                        QJsonObject{{"pressControl", 9}, {"on", choosing}},
                                        QJsonObject{{"qt", "selectRows"}, {"name", "tableWidget"}, {"column", 1},
                                                    {"texts", QJsonArray{QString::fromUtf8("Трубка ТУТ 10/5")}}},
                                        QJsonObject{{"qt", "click"}, {"name", "pushButton_Accept"}},
                                        QJsonObject{{"pressControl", 11}, {"on", choosing}}}}}),
    };
}

TEST(DialogCancels, CompositionTubesTakenBack)
{
    QJsonArray steps = compositionTubesAdded();
    steps.append(qtStep(compositionTitle, {{"qt", "click"}, {"name", "pushButton_Cancel"}}));
    QTemporaryDir dir;
    EXPECT_GT(everyWriteRefused(sampleProjectAfter(82), steps, dir.path()), 10);
}

// The dialog stays open while the user opens another document: its Cancel takes the tubes out of W1
// all the same, though relay.qxa, which holds none of them, is the active document by then.
TEST(DialogCancels, CompositionTubesTakenBackWhileAnotherDocumentIsActive)
{
    QJsonArray steps = compositionTubesAdded();
    steps.append(QJsonObject{{"open", "relay.qxa"}});
    steps.append(qtStep(compositionTitle, {{"qt", "reject"}}));
    QTemporaryDir dir;
    EXPECT_GT(everyWriteRefused(sampleProjectAfter(82), steps, dir.path()), 10);
}

// loom.qxa as the sample holds it: W9's tube "Трубка ТУТ 6/3" carries more rows than a tube laid by
// the pick (its "material" row) and a body named by the host. Its Del, then Cancel: the tube comes
// back as it was, every row and its body, and W9.qxa holds what it held at the opening.
TEST(DialogCancels, CompositionDelOfAStoredTubeTakenBackWhole)
{
    const QString on = compositionTitle;
    QTemporaryDir dir;
    qxhost::SessionOptions options = sampleOptions(
        dir.filePath("out"),
        writeLoomScript(dir, {R"({"command": 201})",
                              QStringLiteral(R"({"qt": "selectRows", "name": "tableWidget", "column": 0, "texts": ["Трубка ТУТ 6/3"], "on": "%1"})").arg(on),
                              QStringLiteral(R"({"qt": "click", "name": "pushButton_Del", "on": "%1"})").arg(on),
                              QStringLiteral(R"({"qt": "click", "name": "pushButton_Cancel", "on": "%1"})").arg(on)}));
    const QString outDir = options.outDir;
    std::vector<QByteArray> harness;
    options.stepHooks.after = [&](int, const QString&, qxhost::World& world) {
        const QByteArray data = qxhost::storedState(world, outDir).entries.value("document W9.qxa");
        harness.push_back(QJsonDocument(withoutIds(QJsonDocument::fromJson(data).object()).toObject()).toJson(QJsonDocument::Compact));
        return true;
    };
    const SessionRun run = runSession(options);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    ASSERT_EQ(harness.size(), 5u);
    // The Del took the tube out; the Cancel put loom.qxa back as the opening found it.
    EXPECT_NE(harness[3], harness[1]);
    StoredState opening, cancelled;
    opening.entries.insert("document W9.qxa", harness[1]);
    cancelled.entries.insert("document W9.qxa", harness[4]);
    EXPECT_EQ(harness[4], harness[1]) << qxhost::storedDifferences(opening, cancelled).join('\n').toStdString();
}

} // namespace dialog_cancels
