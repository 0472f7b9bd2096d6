// The sample scenario played as the demo plays it, then again with the host refusing one write of
// one step: after the step (and after the OK of the dialog the step lies in) the stored state must
// be the successful run's, or the state before the step with a message the successful run did not
// show, or a partial state with such a message and without the step's report of success.
#include "support/samplerun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include <dlfcn.h>
#include <execinfo.h>

using qxhost::StoredState;
using qxhost::Write;

namespace {

// One refusal: the n-th write of a kind made by a top-level step (of the `of` it makes).
struct Point {
    int step = 0;
    Write kind = Write::AddRow;
    int n = 1;
    int of = 1;
    QString id() const { return QStringLiteral("%1:%2:%3").arg(step).arg(QString::fromUtf8(qxhost::writeName(kind).data())).arg(n); }
};

enum class Verdict { Done, PutBack, Partial, Silent, NotReached };

const char* verdictName(Verdict v)
{
    switch (v) {
    case Verdict::Done:
        return "done";
    case Verdict::PutBack:
        return "put back and told";
    case Verdict::Partial:
        return "partial and told";
    case Verdict::Silent:
        return "SILENT";
    case Verdict::NotReached:
        return "not reached";
    }
    return "";
}

struct Outcome {
    Verdict verdict = Verdict::NotReached;
    // The step after which the state was judged, and what differed from the successful run there.
    int judgedAt = 0;
    QStringList differences;
    QStringList newMessages;
    QString why;
    // Inside a dialog: what differed from the successful run right after the step.
    QStringList afterStep;
    QStringList site;
};

// Where the library asked for the write: the innermost frames in the module, as offsets into its
// file (scripts/refusal-sweep names them with addr2line).
QStringList librarySite()
{
    void* frames[64];
    const int count = backtrace(frames, 64);
    QStringList site;
    for (int i = 0; i < count && site.size() < 5; ++i) {
        Dl_info info;
        if (dladdr(frames[i], &info) == 0 || !info.dli_fname || !QString::fromLocal8Bit(info.dli_fname).endsWith("/vivev.so"))
            continue;
        // A return address: the call stands just before it.
        site << "0x" + QString::number(reinterpret_cast<quintptr>(frames[i]) - reinterpret_cast<quintptr>(info.dli_fbase) - 1, 16);
    }
    return site;
}

// Messages of a that b has not, counted one by one.
QStringList messagesBeyond(const QStringList& a, QStringList b)
{
    QStringList out;
    for (const QString& m : a)
        if (!b.removeOne(m))
            out << m;
    return out;
}

// A message that only asks the user something is no report of success.
bool question(const QString& message)
{
    return !message.endsWith(QString::fromUtf8("\u2192 OK"));
}

// Judges the state a refused run stored against the state before the step and the successful
// run's at the same step; the step's report of success is what the successful run showed in the
// step itself (later steps of its dialog report their own work).
void judge(const StoredState& before, const StoredState& afterStep, const StoredState& success, const StoredState& refused, Outcome& o)
{
    o.differences = qxhost::storedDifferences(success, refused);
    o.newMessages = messagesBeyond(refused.messages, success.messages);
    if (refused.sameData(success)) {
        o.verdict = Verdict::Done;
        return;
    }
    if (o.newMessages.isEmpty()) {
        o.verdict = Verdict::Silent;
        return;
    }
    if (refused.sameData(before)) {
        o.verdict = Verdict::PutBack;
        return;
    }
    // A partial result told as a success is no better than an untold one.
    const QStringList told = messagesBeyond(refused.messages, before.messages);
    for (const QString& m : messagesBeyond(afterStep.messages, before.messages))
        if (!question(m) && told.contains(m)) {
            o.why += QString(o.why.isEmpty() ? "" : "; ") + "told as a success: " + m;
            o.verdict = Verdict::Silent;
            return;
        }
    o.verdict = Verdict::Partial;
}

class Sweep {
public:
    explicit Sweep(const QString& outDir) : outDir_(outDir)
    {
        qxhost::SessionOptions options = sampleOptions(outDir_);
        recordSteps(options, baseline_);
        const SessionRun run = runSession(options);
        ok_ = run.status == 0 && !baseline_.steps.empty();
        if (!ok_)
            ADD_FAILURE() << "the successful run failed:\n" << run.err.toStdString();
    }
    bool ok() const { return ok_; }
    const RecordedRun& baseline() const { return baseline_; }

    // The command a step belongs to: its own, or that of the window it acts in; 0 for the user's
    // own actions on documents.
    int command(int step) const
    {
        for (int s = step; s >= 1; --s) {
            const QString action = baseline_.steps[static_cast<std::size_t>(s - 1)].action;
            if (action.startsWith("command "))
                return action.mid(8).toInt();
            if (!action.startsWith("the user: ") || s == 1 || !baseline_.steps[static_cast<std::size_t>(s - 2)].windowOpen)
                return 0;
        }
        return 0;
    }

    QString describe(int step) const
    {
        const QString action = baseline_.steps[static_cast<std::size_t>(step - 1)].action;
        const int c = command(step);
        return QStringLiteral("step %1 (%2)").arg(step).arg(c == 0 || action.startsWith("command ") ? action : QStringLiteral("command %1 / %2").arg(c).arg(action));
    }

    // Every write of a kind a step makes when it makes few; the first, the last and three spaced
    // between otherwise.
    std::vector<Point> allPoints() const
    {
        std::vector<Point> points;
        for (std::size_t s = 0; s < baseline_.steps.size(); ++s)
            for (int k = 0; k < qxhost::writeKinds; ++k) {
                const int of = static_cast<int>(baseline_.steps[s].writes[static_cast<std::size_t>(k)]);
                std::set<int> ns;
                for (int i = 0; i <= 4 && of > 0; ++i)
                    ns.insert(of <= 5 ? std::min(i + 1, of) : std::max(1, (of * i + 2) / 4));
                for (int n : ns)
                    points.push_back({static_cast<int>(s) + 1, static_cast<Write>(k), n, of});
            }
        return points;
    }

    // The step after which the window open after step is closed again (the step itself when none is).
    int closingStep(int step) const
    {
        int m = step;
        while (m < static_cast<int>(baseline_.steps.size()) && baseline_.steps[static_cast<std::size_t>(m - 1)].windowOpen)
            ++m;
        return m;
    }

    Outcome play(const Point& p) const
    {
        const int last = closingStep(p.step);
        Outcome o;
        std::uint64_t refusedBefore = 0;
        bool reached = false;
        std::optional<StoredState> state;
        std::optional<StoredState> atStep;
        int stoppedAt = 0;
        qxhost::SessionOptions options = sampleOptions(outDir_);
        options.stepHooks.before = [&](int step, const QString&, qxhost::World& world) {
            if (step != p.step)
                return;
            refusedBefore = world.writes().refused();
            world.writes().refuseNth(p.n, p.kind);
            world.writes().onRefusal = [&o](Write) { o.site = librarySite(); };
        };
        options.stepHooks.after = [&](int step, const QString&, qxhost::World& world) {
            if (step == p.step) {
                world.writes().disarm();
                world.writes().onRefusal = nullptr;
                reached = world.writes().refused() > refusedBefore;
            }
            stoppedAt = step;
            // The state is judged right after the step and where the run ends: the dialog's OK, or
            // a step where the script stopped.
            if (step >= p.step)
                state = qxhost::storedState(world, outDir_);
            if (step == p.step)
                atStep = state;
            return step < last;
        };
        const SessionRun run = runSession(options);
        if (!reached) {
            o.why = QStringLiteral("write %1 of %2 never came").arg(p.n).arg(QString::fromUtf8(qxhost::writeName(p.kind).data()));
            return o;
        }
        o.judgedAt = stoppedAt;
        if (stoppedAt < last)
            o.why = QStringLiteral("the script stopped at step %1: %2").arg(stoppedAt).arg(run.err.trimmed().section('\n', 0, 0));
        const StoredState& before = p.step == 1 ? baseline_.start : baseline_.steps[static_cast<std::size_t>(p.step - 2)].after;
        const StoredState& afterStep = baseline_.steps[static_cast<std::size_t>(p.step - 1)].after;
        judge(before, afterStep, baseline_.steps[static_cast<std::size_t>(stoppedAt - 1)].after, *state, o);
        if (stoppedAt > p.step) {
            // Inside a dialog or a panel the step itself must be sound too: a later step may cover
            // what it lost without a word.
            Outcome itself;
            judge(before, afterStep, afterStep, *atStep, itself);
            o.afterStep = itself.differences;
            if (itself.verdict == Verdict::Silent && o.verdict != Verdict::Silent) {
                o.why += QString(o.why.isEmpty() ? "" : "; ") + "silent right after the step, " + verdictName(o.verdict) + " after step " +
                         QString::number(stoppedAt);
                o.verdict = Verdict::Silent;
            }
        }
        return o;
    }

    QString line(const Point& p, const Outcome& o) const
    {
        QString text = QStringLiteral("%1: %2 %3 of %4: %5").arg(describe(p.step)).arg(QString::fromUtf8(qxhost::writeName(p.kind).data())).arg(p.n).arg(p.of).arg(verdictName(o.verdict));
        if (o.judgedAt != p.step && o.judgedAt > 0)
            text += QStringLiteral(" (judged after step %1)").arg(o.judgedAt);
        if (!o.why.isEmpty())
            text += "; " + o.why;
        if (!o.differences.isEmpty())
            text += "; differs from the successful run: " + o.differences.join("; ");
        if (!o.afterStep.isEmpty())
            text += "; after the step itself: " + o.afterStep.join("; ");
        if (!o.newMessages.isEmpty())
            text += "; messages: " + o.newMessages.join(" / ");
        return text;
    }

    QJsonObject record(const Point& p, const Outcome& o) const
    {
        return {{"id", p.id()},
                {"step", p.step},
                {"action", baseline_.steps[static_cast<std::size_t>(p.step - 1)].action},
                {"command", command(p.step)},
                {"kind", QString::fromUtf8(qxhost::writeName(p.kind).data())},
                {"n", p.n},
                {"of", p.of},
                {"verdict", verdictName(o.verdict)},
                {"judgedAt", o.judgedAt},
                {"why", o.why},
                {"differences", QJsonArray::fromStringList(o.differences)},
                {"afterStep", QJsonArray::fromStringList(o.afterStep)},
                {"site", QJsonArray::fromStringList(o.site)},
                {"messages", QJsonArray::fromStringList(o.newMessages)}};
    }

private:
    QString outDir_;
    RecordedRun baseline_;
    bool ok_ = false;
};

// The points CI plays: every kind of write and the roads where refusals went unnoticed, each named
// by the step's action so that a changed scenario shows here.
struct SamplePoint {
    int step;
    const char* action;
    Write kind;
    // 0: the last write of the kind in the step.
    int n;
};
const SamplePoint samplePoints[] = {
    {7, "closes W1.qxa", Write::DeleteRow, 1},
    {9, "action_AddToListItems", Write::AddRow, 1},
    {9, "action_AddToListItems", Write::SetCell, 0},
    {11, "action_SpecModelInAssembly", Write::CreateAttribute, 1},
    {12, "pushButton_Ok", Write::AddStorage, 1},
    {21, "action_InsertModelToAssembly", Write::UpdatePart, 1},
    {23, "action_CreateTerminalBlockKit", Write::AddComponent, 1},
    {37, "pushButton_Connect_Add", Write::Save, 1},
    {49, "pushButton_Connect_Color", Write::BeginEdit, 1},
    {54, "pushButton_Connect_CreateLines", Write::AddRow, 0},
    {54, "pushButton_Connect_CreateLines", Write::CreateObject, 1},
    {72, "pressControl", Write::AddRow, 1},
    {72, "pressControl", Write::UpdateContour, 1},
    {74, "command 220", Write::AddMate, 1},
    {85, "pushButton_Add", Write::AddRow, 0},
    {86, "pushButton_Ok", Write::DeleteTable, 1},
    {92, "action_ImportFromQuorixElectric", Write::AddRow, 0},
    {97, "command 595", Write::BeginEdit, 1},
    {98, "command 908", Write::BeginEdit, 1},
    {107, "command 500", Write::AddRow, 0},
    {107, "command 500", Write::UpdateMate, 1},
    {108, "moves vertex", Write::UpdateObject, 1},
    {112, "command 540", Write::CreateDocument, 1},
    {112, "command 540", Write::SetProperty, 1},
    {112, "command 540", Write::SaveAs, 1},
};

// VIVEV_SWEEP=full plays every point (VIVEV_SWEEP_POINT="step:kind:n" one of them alone);
// VIVEV_SWEEP_SHARE="i/n" takes every n-th from the i-th (from 0);
// VIVEV_SWEEP_OUT names a file that gets one JSON line per point, and a point it already holds is
// not played again (scripts/refusal-sweep).
TEST(RefusalSweep, AStateIsJudgedByTheSuccessfulRunTheStateBeforeAndTheMessages)
{
    const auto state = [](const char* table, QStringList messages) {
        StoredState s;
        s.entries.insert("document W1.qxa", table);
        s.messages = std::move(messages);
        return s;
    };
    const QString done = QString::fromUtf8("message Вельтрон: Импорт завершён \u2192 OK");
    const QString failed = QString::fromUtf8("message Вельтрон: Не удалось записать изменения в документ W1.qxa. \u2192 OK");
    const QString asked = QString::fromUtf8("message Вельтрон: Оставить меньшее значение? \u2192 No");
    const StoredState before = state("a", {});
    const StoredState success = state("ab", {asked, done});
    const struct {
        const char* what;
        StoredState refused;
        Verdict verdict;
    } cases[] = {
        {"as the successful run, whatever was said", state("ab", {failed}), Verdict::Done},
        {"put back and told", state("a", {failed}), Verdict::PutBack},
        {"partial and told", state("a-", {asked, failed}), Verdict::Partial},
        {"put back, nothing said", state("a", {asked, done}), Verdict::Silent},
        {"partial, nothing said", state("a-", {asked, done}), Verdict::Silent},
        {"partial, told and reported done", state("a-", {failed, done}), Verdict::Silent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome o;
        judge(before, success, success, c.refused, o);
        EXPECT_EQ(o.verdict, c.verdict);
        EXPECT_EQ(o.differences.isEmpty(), c.verdict == Verdict::Done);
    }
    // A success a later step of the dialog reports is that step's own.
    Outcome later;
    judge(before, state("a", {asked}), success, state("a-", {failed, done}), later);
    EXPECT_EQ(later.verdict, Verdict::Partial);
}

// Two plays of the scenario store the same after every step and make the same writes: what the
// sweep compares differs by the refusal alone.
TEST(SampleRunStoredState, TwoPlaysStoreTheSameAfterEveryStep)
{
    const RecordedRun& first = sampleScenario().recorded;
    QTemporaryDir dir;
    const Sweep again(dir.filePath("elsewhere"));
    ASSERT_TRUE(again.ok());
    const RecordedRun& second = again.baseline();
    ASSERT_EQ(first.steps.size(), second.steps.size());
    EXPECT_EQ(qxhost::storedDifferences(first.start, second.start), QStringList());
    for (std::size_t i = 0; i < first.steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1) + ": " + first.steps[i].action.toStdString());
        EXPECT_EQ(qxhost::storedDifferences(first.steps[i].after, second.steps[i].after), QStringList());
        EXPECT_EQ(first.steps[i].after.messages, second.steps[i].after.messages);
        EXPECT_EQ(first.steps[i].writes, second.steps[i].writes);
        EXPECT_EQ(first.steps[i].windowOpen, second.steps[i].windowOpen);
    }
}

TEST(RefusalSweep, EveryRefusalIsDoneOrToldInTheSampleScenario)
{
    QTemporaryDir dir;
    Sweep sweep(dir.filePath("out"));
    ASSERT_TRUE(sweep.ok());
    const bool full = qEnvironmentVariable("VIVEV_SWEEP") == "full";
    std::vector<Point> points;
    if (full) {
        points = sweep.allPoints();
        // One point alone, by its id ("92:SetCell:1"), to look at it closely.
        if (const QString only = qEnvironmentVariable("VIVEV_SWEEP_POINT"); !only.isEmpty())
            std::erase_if(points, [&only](const Point& p) { return p.id() != only; });
    } else {
        for (const SamplePoint& s : samplePoints) {
            ASSERT_LE(s.step, static_cast<int>(sweep.baseline().steps.size()));
            const RecordedStep& step = sweep.baseline().steps[static_cast<std::size_t>(s.step - 1)];
            ASSERT_TRUE(step.action.contains(QString::fromUtf8(s.action))) << "step " << s.step << " is now " << step.action.toStdString();
            const int of = static_cast<int>(step.writes[static_cast<std::size_t>(s.kind)]);
            ASSERT_GT(of, 0) << sweep.describe(s.step).toStdString() << " makes no " << qxhost::writeName(s.kind);
            points.push_back({s.step, s.kind, s.n == 0 ? of : s.n, of});
        }
    }
    int share = 0;
    int shares = 1;
    if (const QString s = qEnvironmentVariable("VIVEV_SWEEP_SHARE"); !s.isEmpty()) {
        share = s.section('/', 0, 0).toInt();
        shares = std::max(1, s.section('/', 1, 1).toInt());
    }
    QSet<QString> done;
    QFile out(qEnvironmentVariable("VIVEV_SWEEP_OUT"));
    if (!out.fileName().isEmpty()) {
        if (out.open(QIODevice::ReadOnly))
            for (const QByteArray& line : out.readAll().split('\n'))
                if (const QJsonObject o = QJsonDocument::fromJson(line).object(); o.contains("verdict"))
                    done.insert(o.value("id").toString());
        out.close();
        ASSERT_TRUE(out.open(QIODevice::Append));
        // What the successful run wrote and left open, step by step, for the reader of the results.
        if (out.size() == 0) {
            QJsonArray steps;
            for (const RecordedStep& step : sweep.baseline().steps) {
                QJsonObject writes;
                for (int k = 0; k < qxhost::writeKinds; ++k)
                    if (const auto n = step.writes[static_cast<std::size_t>(k)])
                        writes.insert(QString::fromUtf8(qxhost::writeName(static_cast<Write>(k)).data()), static_cast<double>(n));
                steps.append(QJsonObject{{"action", step.action}, {"windowOpen", step.windowOpen}, {"writes", writes}});
            }
            out.write(QJsonDocument(QJsonObject{{"steps", steps}}).toJson(QJsonDocument::Compact) + "\n");
        }
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        if (static_cast<int>(i % static_cast<std::size_t>(shares)) != share || done.contains(p.id()))
            continue;
        if (out.isOpen()) {
            out.write(QJsonDocument(QJsonObject{{"begin", p.id()}, {"step", p.step}, {"kind", QString::fromUtf8(qxhost::writeName(p.kind).data())}, {"n", p.n}, {"of", p.of}, {"action", sweep.baseline().steps[static_cast<std::size_t>(p.step - 1)].action}, {"command", sweep.command(p.step)}}).toJson(QJsonDocument::Compact) + "\n");
            out.flush();
        }
        const Outcome o = sweep.play(p);
        if (out.isOpen()) {
            out.write(QJsonDocument(sweep.record(p, o)).toJson(QJsonDocument::Compact) + "\n");
            out.flush();
        }
        EXPECT_NE(o.verdict, Verdict::Silent) << sweep.line(p, o).toStdString();
        if (!full) {
            EXPECT_NE(o.verdict, Verdict::NotReached) << sweep.line(p, o).toStdString();
        }
    }
}

} // namespace
