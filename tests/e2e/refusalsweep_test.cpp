// A scenario of the samples played as the demo plays it, then again with the host refusing a write
// of one step: that write alone, or every write of its kind from it on, or every write of any kind
// from it on (a host that keeps refusing, until the dialog the step lies in is closed). After the
// step (and after the OK of the dialog the step lies in) the stored state must be the successful
// run's, or the state before the step with a message the successful run did not show, or a partial
// state with such messages naming every document left changed; never with the step's own report of
// success. Whatever was said, no table of rows the successful run keeps may be left empty, and no
// message may call a document not written that holds the successful run's state, or not undone that
// holds the state before.
#include "host/application.h"
#include "host/document.h"
#include "host/part.h"
#include "qxapi/enums.h"
#include "qxapi/geometry.h"
#include "qxapi/model.h"
#include "qxapi/part.h"
#include "support/refusaljudge.h"
#include "support/qtprinters.h"
#include "support/refusals.h"
#include "support/samplerun.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <execinfo.h>

using qxhost::StoredState;
using qxhost::Write;
using namespace refusaljudge;

namespace {

// How long the host refuses: the one write; every write of its kind from it on; every write of any
// kind from it on.
enum class Persist { Single, Kind, All };

const char* persistName(Persist p)
{
    switch (p) {
    case Persist::Single:
        return "single";
    case Persist::Kind:
        return "kind";
    case Persist::All:
        return "all";
    }
    return "";
}

// One refusal: the n-th write of a kind made by a top-level step (of the `of` it makes).
struct Point {
    int step = 0;
    Write kind = Write::AddRow;
    int n = 1;
    int of = 1;
    QString id() const { return QStringLiteral("%1:%2:%3").arg(step).arg(QString::fromUtf8(qxhost::writeName(kind).data())).arg(n); }
};

// A point played and judged.
struct Outcome : StepsJudgement {
    // The step after which the state was judged.
    int judgedAt = 0;
    // Where the library asked for the first write refused.
    QStringList site;
};

// Where the library asked for the first write refused: the innermost frames in the module, as
// offsets into its file (scripts/refusal-sweep names them with addr2line).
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

// The document check over a point's own run, from its step on: each step's documents against the
// step's before. A point whose documents are done or put back yet disagree is silent all the same.
struct DocumentsFollowed {
    documentcheck::Read last;
    QStringList disagreements;

    void after(int step, qxhost::World& world)
    {
        for (const QString& d : documentcheck::checkStep(world, last))
            disagreements << QStringLiteral("after step %1: %2").arg(step).arg(d);
    }

    void judge(Outcome& o) const { judgeDisagreements(o, disagreements); }
};

class Sweep {
public:
    // The scenario of the samples named (relative to the samples folder), its output in outDir.
    explicit Sweep(const QString& outDir, const QString& scenario = QStringLiteral("scenario.json"))
        : outDir_(outDir), scenario_(scenario)
    {
        qxhost::SessionOptions options = sampleOptions(outDir_, samples(scenario_));
        // VIVEV_SWEEP_MODULE sweeps another build of the module (the planted faults' one).
        if (const QString module = qEnvironmentVariable("VIVEV_SWEEP_MODULE"); !module.isEmpty())
            options.modulePath = module;
        recordSteps(options, baseline_);
        const SessionRun run = runSession(options);
        ok_ = run.status == 0 && !baseline_.steps.empty();
        if (!ok_)
            ADD_FAILURE() << "the successful run of " << scenario_.toStdString() << " failed:\n" << run.err.toStdString();
    }
    bool ok() const { return ok_; }
    const RecordedRun& baseline() const { return baseline_; }
    const QString& scenario() const { return scenario_; }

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

    // The successful run's documents that disagree after the steps from first to last, one line each.
    QStringList referenceDisagreements(int first = 1, int last = -1) const
    {
        QStringList out;
        for (int s = first; s <= (last < 0 ? int(baseline_.steps.size()) : last); ++s)
            for (const QString& d : baseline_.steps[static_cast<std::size_t>(s - 1)].disagreements)
                out << QStringLiteral("after step %1: %2").arg(s).arg(d);
        return out;
    }

    Outcome play(const Point& p, Persist persist) const
    {
        const int last = closingStep(p.step);
        // A successful run whose documents disagree is no state to judge a refusal by.
        if (const QStringList faulty = referenceDisagreements(p.step, last); !faulty.isEmpty()) {
            Outcome o;
            o.verdict = Verdict::ReferenceDisagrees;
            o.why = "the successful run's documents disagree " + faulty.join("; ");
            return o;
        }
        DocumentsFollowed documents{baseline_.documentsBefore(p.step), {}};
        QStringList site;
        std::uint64_t refusedBefore = 0;
        bool reached = false;
        // What was stored, and how many writes were refused, by the end of each step from the point's on.
        std::map<int, StoredState> states;
        std::map<int, std::uint64_t> refusedBy;
        int stoppedAt = 0;
        qxhost::SessionOptions options = sampleOptions(outDir_, samples(scenario_));
        // VIVEV_SWEEP_MODULE sweeps another build of the module (the planted faults' one).
        if (const QString module = qEnvironmentVariable("VIVEV_SWEEP_MODULE"); !module.isEmpty())
            options.modulePath = module;
        options.stepHooks.before = [&](int step, const QString&, qxhost::World& world) {
            if (step != p.step)
                return;
            refusedBefore = world.writes().refused();
            RefusalPoint(p.n, persist == Persist::Single ? Refusing::One : persist == Persist::Kind ? Refusing::KindFrom : Refusing::EverythingFrom,
                         p.kind)
                .arm(world);
            world.writes().onRefusal = [&site](Write) {
                if (site.isEmpty())
                    site = librarySite();
            };
        };
        options.stepHooks.after = [&](int step, const QString&, qxhost::World& world) {
            if (step == p.step)
                reached = world.writes().refused() > refusedBefore;
            // A host that keeps refusing does so until the dialog the step lies in is closed.
            if (step == (persist == Persist::Single ? p.step : last)) {
                world.writes().disarm();
                world.writes().onRefusal = nullptr;
            }
            stoppedAt = step;
            // The state is judged right after the step and where the run ends: the dialog's OK, or
            // a step where the script stopped.
            if (step >= p.step) {
                documents.after(step, world);
                states[step] = qxhost::storedState(world, outDir_);
                refusedBy[step] = world.writes().refused();
            }
            return step < last;
        };
        const SessionRun run = runSession(options);
        if (!reached) {
            Outcome o;
            o.why = QStringLiteral("write %1 of %2 never came").arg(p.n).arg(QString::fromUtf8(qxhost::writeName(p.kind).data()));
            return o;
        }
        const auto after = [this](int step) -> const StoredState& {
            return step == 0 ? baseline_.start : baseline_.steps[static_cast<std::size_t>(step - 1)].after;
        };
        RefusedSteps judged{after(p.step - 1), {}, {}, {}, persist != Persist::Single};
        for (int s = p.step; s <= stoppedAt; ++s) {
            judged.success.push_back(&after(s));
            judged.refused.push_back(&states[s]);
            judged.refusedBy.push_back(refusedBy[s]);
            judged.undoes.push_back(baseline_.steps[static_cast<std::size_t>(s - 1)].action.endsWith(" pushButton_Cancel"));
        }
        Outcome o;
        static_cast<StepsJudgement&>(o) = judgeRefusedSteps(judged);
        o.judgedAt = stoppedAt;
        o.site = site;
        documents.judge(o);
        // A journal of the library's writes that ended neither kept, told nor given up fails the
        // point, whatever the state.
        if (const qsizetype at = run.err.indexOf(journalEndCheck); at >= 0) {
            o.verdict = o.formerly = Verdict::Silent;
            o.why = run.err.mid(at).section("\nhost: ", 0, 0).simplified() + (o.why.isEmpty() ? QString() : "; " + o.why);
        }
        if (stoppedAt < last)
            o.why = QStringLiteral("the script stopped at step %1: %2").arg(stoppedAt).arg(run.err.trimmed().section('\n', 0, 0)) +
                    (o.why.isEmpty() ? QString() : "; " + o.why);
        return o;
    }

    QString line(const Point& p, Persist persist, const Outcome& o) const
    {
        QString text = QStringLiteral("%1 (%2): %3: %4 %5 of %6, %7: %8")
                           .arg(scenario_)
                           .arg(persistName(persist))
                           .arg(describe(p.step))
                           .arg(QString::fromUtf8(qxhost::writeName(p.kind).data()))
                           .arg(p.n)
                           .arg(p.of)
                           .arg(persist == Persist::Single ? "refused" : persist == Persist::Kind ? "refused with every later one of its kind" : "refused with every later write")
                           .arg(verdictName(o.verdict));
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

    QJsonObject record(const Point& p, Persist persist, const Outcome& o) const
    {
        return {{"id", p.id()},
                {"road", scenario_},
                {"persist", persistName(persist)},
                {"step", p.step},
                {"action", baseline_.steps[static_cast<std::size_t>(p.step - 1)].action},
                {"command", command(p.step)},
                {"kind", QString::fromUtf8(qxhost::writeName(p.kind).data())},
                {"n", p.n},
                {"of", p.of},
                {"verdict", verdictName(o.verdict)},
                {"formerly", verdictName(o.formerly)},
                {"judgedAt", o.judgedAt},
                {"why", o.why},
                {"differences", QJsonArray::fromStringList(o.differences)},
                {"afterStep", QJsonArray::fromStringList(o.afterStep)},
                {"site", QJsonArray::fromStringList(o.site)},
                {"messages", QJsonArray::fromStringList(o.newMessages)}};
    }

private:
    QString outDir_;
    QString scenario_;
    RecordedRun baseline_;
    bool ok_ = false;
};

// A state of the documents given (name, text) with the messages given (text, type).
StoredState stateOf(const QList<std::pair<const char*, const char*>>& documents, const QList<std::pair<QString, int>>& messages)
{
    StoredState s;
    for (const auto& [name, text] : documents)
        s.entries.insert(QStringLiteral("document ") + QString::fromUtf8(name), text);
    for (const auto& [text, type] : messages) {
        s.messages << text;
        s.messageTypes << type;
    }
    return s;
}

QString boxText(const char* text, const char* answer = "OK")
{
    return QString::fromUtf8("message Вельтрон: %1 \u2192 %2").arg(QString::fromUtf8(text), QString::fromUtf8(answer));
}

constexpr int informationBox = qxapi::qxMessageInformation;
constexpr int warningBox = qxapi::qxMessageWarning;
constexpr int errorBox = qxapi::qxMessageError;
constexpr int questionBox = qxapi::qxMessageQuestion;


// Judges a refused state of a step that lies in no dialog.
Verdict judgedAlone(const StoredState& before, const StoredState& success, const StoredState& refused)
{
    return judgePoint({before, success, refused, success, refused, {claimsOf(before, success, refused)}, false}).verdict;
}

// The points CI plays on a road: every kind of write and the roads where refusals went unnoticed,
// each named by the step's action so that a changed scenario shows here.
struct SamplePoint {
    int step;
    const char* action;
    Write kind;
    // 0: the last write of the kind in the step.
    int n;
    Persist persist = Persist::Single;
    // A silent point the whole sweep lists for the library to mend: played, and expected silent
    // until it is mended, when the mark comes off.
    bool silentNow = false;
};

// Plays the points given on the road, or every point of it in full (VIVEV_SWEEP=full, with
// VIVEV_SWEEP_POINT="step:kind:n" one of them alone, or several, and whole steps by number,
// separated by commas); VIVEV_SWEEP_SHARE="i/n" takes every n-th from
// the i-th (from 0); VIVEV_SWEEP_OUT names a file that gets one JSON line per point, and a point it
// already holds is not played again (scripts/refusal-sweep).
void sweepRoad(const Sweep& road, Persist persist, std::vector<Point> points, bool full, const QSet<QString>& silentNow = {})
{
    if (full) {
        points = road.allPoints();
        if (const QStringList only = qEnvironmentVariable("VIVEV_SWEEP_POINT").split(u',', Qt::SkipEmptyParts); !only.isEmpty())
            std::erase_if(points, [&only](const Point& p) {
                return !only.contains(p.id()) && !only.contains(QString::number(p.step));
            });
    }
    int share = 0;
    int shares = 1;
    if (const QString s = qEnvironmentVariable("VIVEV_SWEEP_SHARE"); full && !s.isEmpty()) {
        share = s.section('/', 0, 0).toInt();
        shares = std::max(1, s.section('/', 1, 1).toInt());
    }
    QSet<QString> done;
    QFile out(full ? qEnvironmentVariable("VIVEV_SWEEP_OUT") : QString());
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
            for (const RecordedStep& step : road.baseline().steps) {
                QJsonObject writes;
                for (int k = 0; k < qxhost::writeKinds; ++k)
                    if (const auto n = step.writes[static_cast<std::size_t>(k)])
                        writes.insert(QString::fromUtf8(qxhost::writeName(static_cast<Write>(k)).data()), static_cast<double>(n));
                steps.append(QJsonObject{{"action", step.action}, {"windowOpen", step.windowOpen}, {"writes", writes}});
            }
            out.write(QJsonDocument(QJsonObject{{"road", road.scenario()},
                                                {"persist", persistName(persist)},
                                                {"steps", steps},
                                                {"disagreements", QJsonArray::fromStringList(road.referenceDisagreements())}})
                          .toJson(QJsonDocument::Compact) +
                      "\n");
        }
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        if (static_cast<int>(i % static_cast<std::size_t>(shares)) != share || done.contains(p.id()))
            continue;
        if (out.isOpen()) {
            out.write(QJsonDocument(QJsonObject{{"begin", p.id()},
                                                {"road", road.scenario()},
                                                {"persist", persistName(persist)},
                                                {"step", p.step},
                                                {"kind", QString::fromUtf8(qxhost::writeName(p.kind).data())},
                                                {"n", p.n},
                                                {"of", p.of},
                                                {"action", road.baseline().steps[static_cast<std::size_t>(p.step - 1)].action},
                                                {"command", road.command(p.step)}})
                          .toJson(QJsonDocument::Compact) +
                      "\n");
            out.flush();
        }
        const Outcome o = road.play(p, persist);
        if (out.isOpen()) {
            out.write(QJsonDocument(road.record(p, persist, o)).toJson(QJsonDocument::Compact) + "\n");
            out.flush();
        }
        if (silentNow.contains(p.id()))
            EXPECT_EQ(o.verdict, Verdict::Silent) << "no longer silent, take its mark off: " << road.line(p, persist, o).toStdString();
        else
            EXPECT_NE(o.verdict, Verdict::Silent) << road.line(p, persist, o).toStdString();
        if (!full) {
            EXPECT_NE(o.verdict, Verdict::NotReached) << road.line(p, persist, o).toStdString();
        }
    }
}

// The sample points of one kind of refusal on a road, checked against the road's steps.
std::vector<Point> sampled(const Sweep& road, const std::vector<SamplePoint>& sample, Persist persist, QSet<QString>& silentNow)
{
    std::vector<Point> points;
    for (const SamplePoint& s : sample) {
        if (s.persist != persist)
            continue;
        EXPECT_LE(s.step, static_cast<int>(road.baseline().steps.size()));
        if (s.step > static_cast<int>(road.baseline().steps.size()))
            continue;
        const RecordedStep& step = road.baseline().steps[static_cast<std::size_t>(s.step - 1)];
        EXPECT_TRUE(step.action.contains(QString::fromUtf8(s.action))) << "step " << s.step << " is now " << step.action.toStdString();
        const int of = static_cast<int>(step.writes[static_cast<std::size_t>(s.kind)]);
        EXPECT_GT(of, 0) << road.describe(s.step).toStdString() << " makes no " << qxhost::writeName(s.kind);
        if (of <= 0)
            continue;
        points.push_back({s.step, s.kind, s.n == 0 ? of : std::min(s.n, of), of});
        if (s.silentNow)
            silentNow.insert(points.back().id());
    }
    return points;
}

// Two plays of a road store the same after every step and make the same writes: what the sweep
// compares differs by the refusal alone.
void expectAlike(const RecordedRun& first, const RecordedRun& second)
{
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

// The successful run's documents agree after every step.
void expectReferenceAgrees(const Sweep& road)
{
    for (std::size_t i = 0; i < road.baseline().steps.size(); ++i)
        for (const QString& d : road.baseline().steps[i].disagreements)
            ADD_FAILURE() << "the successful run of " << road.scenario().toStdString() << " disagrees after "
                          << road.describe(int(i) + 1).toStdString() << ": " << d.toStdString();
}

// The successful run of a road (a scenario of the samples), played once in a test program for all
// the points of its sample that the program plays.
const Sweep& playedRoad(const QString& scenario)
{
    static QTemporaryDir dir;
    static std::map<QString, std::unique_ptr<Sweep>> roads;
    std::unique_ptr<Sweep>& road = roads[scenario];
    if (!road)
        road = std::make_unique<Sweep>(dir.filePath(QFileInfo(scenario).completeBaseName()), scenario);
    return *road;
}

// A point of a road's sample, a test of its own: ctest's shards share a sample by its points.
struct SampleCase {
    const char* road;
    SamplePoint point;
};

// "step27_AddStorage_1_kind"; n 0 is the step's last write of the kind.
std::string samplePointName(const SamplePoint& p)
{
    return "step" + std::to_string(p.step) + "_" + std::string(qxhost::writeName(p.kind)) + "_" +
           (p.n == 0 ? std::string("last") : std::to_string(p.n)) + "_" + persistName(p.persist);
}

std::string sampleCaseName(const testing::TestParamInfo<SampleCase>& info) { return samplePointName(info.param.point); }

// The points of each road whose every line and branch of the library other tests and points run
// too, as scripts/release-only-coverage measures them: they only run those paths again. The
// sanitizer stage leaves them to the Release stage, which plays every point (tests/CMakeLists.txt);
// a point not named here is played in both.
const std::set<std::pair<std::string, std::string>> pathsRunElsewhere = {
    {"scenario.json", "step7_DeleteRow_1_single"},      {"scenario.json", "step9_AddRow_1_single"},
    {"scenario.json", "step9_SetCell_last_single"},     {"scenario.json", "step11_CreateAttribute_1_single"},
    {"scenario.json", "step12_AddStorage_1_single"},    {"scenario.json", "step21_UpdatePart_1_single"},
    {"scenario.json", "step23_AddComponent_1_single"},  {"scenario.json", "step23_AddMate_1_kind"},
    {"scenario.json", "step27_AddStorage_1_kind"},
    {"scenario.json", "step54_AddRow_1_all"},           {"scenario.json", "step54_AddRow_last_single"},
    {"scenario.json", "step54_CreateObject_1_single"},  {"scenario.json", "step69_CreateObject_3_kind"},
    {"scenario.json", "step69_UpdateObject_5_single"},  {"scenario.json", "step72_AddRow_1_single"},
    {"scenario.json", "step72_UpdateContour_1_kind"},   {"scenario.json", "step72_UpdateContour_1_single"},
    {"scenario.json", "step72_UpdateContour_3_kind"},   {"scenario.json", "step74_AddMate_1_single"},
    {"scenario.json", "step77_AddMate_3_single"},       {"scenario.json", "step85_AddRow_last_single"},
    {"scenario.json", "step86_AddRow_1_kind"},          {"scenario.json", "step86_DeleteTable_1_single"},
    {"scenario.json", "step92_AddComponent_3_single"},  {"scenario.json", "step92_CreateAttribute_4_kind"},
    {"scenario.json", "step97_BeginEdit_1_single"},     {"scenario.json", "step98_BeginEdit_1_single"},
    {"scenario.json", "step102_UpdateContour_2_single"},
    {"scenario.json", "step107_AddComponent_1_single"}, {"scenario.json", "step107_AddRow_last_single"},
    {"scenario.json", "step107_CreateDocument_1_all"},  {"scenario.json", "step107_UpdateMate_1_single"},
    {"scenario.json", "step112_CreateDocument_1_single"},
    {"scenario.json", "step112_SaveAs_1_single"},       {"scenario.json", "step112_SetProperty_1_single"},
    {"loom-scenario.json", "step3_SetCell_1_single"},   {"loom-scenario.json", "step7_BeginEdit_1_kind"},
    {"loom-scenario.json", "step7_CreateObject_1_all"}, {"loom-scenario.json", "step9_SaveAs_1_single"},
    {"loom-scenario.json", "step12_AddStorage_3_single"}, {"loom-scenario.json", "step14_BeginEdit_1_all"},
    {"loom-scenario.json", "step14_SaveAs_1_single"},   {"loom-scenario.json", "step17_SetCell_1_single"},
    {"loom-scenario.json", "step17_SetCell_2_kind"},    {"loom-scenario.json", "step20_AddStorage_1_all"},
};

// The points of a road's sample whose paths no other test runs, or (again) those that only run
// paths the others run.
std::vector<SampleCase> sampleCases(const char* road, const std::vector<SamplePoint>& sample, bool again)
{
    std::vector<SampleCase> cases;
    for (const SamplePoint& point : sample)
        if (pathsRunElsewhere.contains({road, samplePointName(point)}) == again)
            cases.push_back({road, point});
    return cases;
}

const std::vector<SamplePoint> sampleRoad = {
    {7, "closes W1.qxa", Write::DeleteRow, 1},
    {9, "action_AddToListItems", Write::AddRow, 1},
    {9, "action_AddToListItems", Write::SetCell, 0},
    {11, "action_SpecModelInAssembly", Write::CreateAttribute, 1},
    {12, "pushButton_Ok", Write::AddStorage, 1},
    // A harness file's marking refused: the assembly's rows, on a table the dialog made, go back too.
    {16, "action_AssignCableOrWisp", Write::AddRow, 4},
    {21, "action_InsertModelToAssembly", Write::UpdatePart, 1},
    {23, "action_CreateTerminalBlockKit", Write::AddComponent, 1},
    // The dialog keeps the connection when the harness file is not saved; the table of connections
    // written before it goes back.
    {37, "pushButton_Connect_Add", Write::Save, 1},
    {54, "pushButton_Connect_CreateLines", Write::AddRow, 0},
    {54, "pushButton_Connect_CreateLines", Write::CreateObject, 1},
    // Forming with a route's rows or its tube refused: the routes laid go again, told by W1.qxa.
    {69, "pressControl", Write::AddRow, 1},
    {69, "pressControl", Write::UpdateObject, 5},
    {72, "pressControl", Write::AddRow, 1},
    {72, "pressControl", Write::UpdateContour, 1},
    // Route picking whose object updates the host refuses while W1.qxa stores what the successful
    // run stores: nothing is called not written.
    // The connecting spline's update refused: it only served the search for the proposed route.
    {72, "pressControl", Write::UpdateObject, 1},
    // A laid contour hidden by an update refused: the hidden flag is stored all the same.
    {72, "pressControl", Write::UpdateObject, 14},
    // The shared stretches' group updated after its objects were added: stored all the same.
    {72, "pressControl", Write::UpdateObject, 21},
    // Forming again with the deletion of the earlier bill refused: its local parts stand in W1.qxa,
    // and the message names W1.qxa for them.
    {72, "pressControl", Write::DeleteObjects, 0},
    {102, "pressControl", Write::DeleteObjects, 0},
    {74, "command 220", Write::AddMate, 1},
    {85, "pushButton_Add", Write::AddRow, 0},
    {86, "pushButton_Ok", Write::DeleteTable, 1},
    {92, "action_ImportFromQuorixElectric", Write::AddRow, 0, Persist::Single},
    // The import's new harness W7 left short of its second connector: named as one W7 lacks, and
    // the connector's model file, which keeps the first one's properties, as kept.
    {92, "action_ImportFromQuorixElectric", Write::AddComponent, 3},
    // The import's mating refused: its copies left in W7.qxa, its mates in stand.qxa, both named.
    {94, "action_ImportFromQuorixElectric", Write::AddMate, 1},
    {97, "command 595", Write::BeginEdit, 1},
    {98, "command 908", Write::BeginEdit, 1},
    // The drawn route whose contour the host does not build: the connection keeps the route it had.
    {102, "pressControl", Write::UpdateContour, 2},
    // The copy into W1 refused, the one into the cable made after it: the cable's file is named as
    // kept once the panel closes.
    {104, "command 906", Write::BeginEdit, 1},
    // A cut whose curves the host keeps refusing: the old curve kept renamed is named in W1.qxa.
    {105, "command 907", Write::UpdateObject, 4, Persist::Kind},
    {107, "command 500", Write::AddRow, 0},
    // The harness's bill of materials refused: the build stops, told by W9.qxa.
    {107, "command 500", Write::AddComponent, 1},
    {107, "command 500", Write::UpdateMate, 1},
    {112, "command 540", Write::CreateDocument, 1},
    {112, "command 540", Write::SetProperty, 1},
    {112, "command 540", Write::SaveAs, 1},
    // Refusals that last: the rename by the designations dialog with its storages refused, route
    // picking with its contour updates refused, forming with its new objects refused, the
    // composition's OK with its rows refused, link lines and the unfolding's build with everything
    // refused from one write on.
    {27, "pushButton_Ok", Write::AddStorage, 1, Persist::Kind},
    {72, "pressControl", Write::UpdateContour, 1, Persist::Kind},
    {72, "pressControl", Write::UpdateContour, 3, Persist::Kind},
    {69, "pressControl", Write::CreateObject, 3, Persist::Kind},
    {86, "pushButton_Ok", Write::AddRow, 1, Persist::Kind},
    {54, "pushButton_Connect_CreateLines", Write::AddRow, 1, Persist::All},
    {107, "command 500", Write::CreateDocument, 1, Persist::All},
    // A harness or a kit the host would not make while it keeps refusing: the assembly, which the
    // dialog's OK stores again, is named with the file; a model the host keeps, by its own file.
    {16, "action_AssignCableOrWisp", Write::AddRow, 1, Persist::Kind},
    {23, "action_CreateTerminalBlockKit", Write::AddMate, 1, Persist::Kind},
    {21, "action_InsertModelToAssembly", Write::UpdatePart, 3, Persist::All},
    {23, "action_CreateTerminalBlockKit", Write::AddRow, 5, Persist::All},
    // A mating put back that the host keeps whole: the copies kept in W1.qxa are named as not
    // deleted, and W1.qxa, which holds them as meant, is not called not written.
    {74, "command 220", Write::AddMate, 2, Persist::All},
    {77, "pushButton_Connect_Position", Write::AddMate, 3},
    {85, "pushButton_Add", Write::AddRow, 5, Persist::All},
    // The import's new harness with its connectors' marking tables refused from the first on: each
    // connector goes again, its model file's name and marking given back; W7.qxa, stand.qxa and the
    // model file are named.
    {92, "action_ImportFromQuorixElectric", Write::CreateAttribute, 4, Persist::Kind},
    // The new harness's file refused its save once filled, and every write after it: the model file
    // of its connectors is named as kept.
    {92, "action_ImportFromQuorixElectric", Write::Save, 3, Persist::All},
};

// The loom's road: the import's rename after forming and unfolding, 540 after a drag of a leg with
// a measured sleeve, Change of a formed connection, a material table imported.
const std::vector<SamplePoint> loomRoad = {
    // A material row of W9 refused: named with loom.qxa, whose harness part holds the table.
    {3, "action_ImportFromQuorixElectric", Write::SetCell, 1},
    {12, "action_ImportFromQuorixElectric", Write::AddStorage, 1, Persist::Kind},
    // The renamed connector's marking refused in W9.qxa: the assembly's list and table take the new
    // designation all the same, loom.qxa named as kept beside the harness file.
    {12, "action_ImportFromQuorixElectric", Write::AddRow, 1},
    // The table of connections refused once W9.qxa carries the new designation: its routes are put
    // back and W9 is named with loom.qxa.
    {12, "action_ImportFromQuorixElectric", Write::AddStorage, 3},
    {14, "command 500", Write::BeginEdit, 1, Persist::All},
    // A part file of the harness's bill of materials not saved: the build stops there, and the
    // update keeps the unfolding's list, told by the unfolding's file.
    {9, "command 500", Write::SaveAs, 1},
    {14, "command 500", Write::SaveAs, 1},
    // The copy keeps the harness's tables: closing it must not pass for closing the harness, whose
    // assembly would take the copy's rows.
    {9, "command 500", Write::DeleteTable, 1},
    {17, "command 540", Write::CreateDocument, 1, Persist::Kind},
    // The sleeve's length measured again and refused: the stored material keeps the old length, W9.qxa
    // its bill of materials, and loom.qxa is named; with its value refused and every cell after, the
    // row is as it was and is not named as not undone.
    {17, "command 540", Write::SetCell, 1},
    {17, "command 540", Write::SetCell, 2, Persist::Kind},
    // The changed table refused after the Change took the changed wire's route: the route's deletion
    // kept in W9.qxa is named with it.
    {20, "pushButton_Connect_Change", Write::AddStorage, 1, Persist::All},
    {7, "pushButton_Add", Write::CreateObject, 1, Persist::All},
    // Every edit refused from the measuring's on: the sleeve's tube is not laid, and the OK then
    // writes the composition without it, so loom.qxa is named with W9.qxa.
    {7, "pushButton_Add", Write::BeginEdit, 1, Persist::Kind},
};

// The road that edits after forming: Change of a formed connection, the harness formed again, a
// branch end dragged off its connector before 540, 591 and the unfolding's update, a record's mass
// stored as "nan", the stand's import refused part-way and made again.
const std::vector<SamplePoint> editingRoad = {
    // The bill of materials of the first forming refused a part's file.
    {8, "pressControl", Write::CreateDocument, 1},
    // The route of the changed wire, deleted by the Change, refused its deletion: the route kept in
    // W12.qxa is named, and the changed table kept in rack.qxa.
    {14, "pushButton_Connect_Change", Write::DeleteObjects, 1},
    {31, "command 540", Write::CreateDocument, 1},
    {34, "command 500", Write::SaveAs, 1},
};

// The road of the dialogs' Cancels, each after its actions: the designations dialog's links and its
// Add and "Обновить", the composition's Add and Delete, the table of connections' Add, Delete and
// Change; mating, the brush, the copy and the cut of a formed route.
const std::vector<SamplePoint> cancelRoad = {
    // The designations dialog's Add with the element list refused from then on: the models placed
    // after it keep the properties their own file took, which the refused OK names.
    {2, "action_AddToListItems", Write::AddStorage, 1, Persist::Kind},
    // Links with every write refused from their last on, through the Cancel: the former part keeps
    // its marking until OK, so no part is left without its table.
    {18, "action_SpecModelInAssembly", Write::SetCell, 0, Persist::All},
    {20, "action_SpecModelInAssembly", Write::DeleteRow, 1, Persist::All},
    // The designations dialog's Cancel after two links, a marking row refused: the links go back, the
    // document named.
    {23, "pushButton_Cancel", Write::AddRow, 1},
    // The same Cancel with the deletion of a link's marking row refused: the rows it replaced are
    // laid again first, so neither part is left without them.
    {23, "pushButton_Cancel", Write::DeleteRow, 1},
    // "Обновить" after an Add with a marking row refused, then the Cancel: the part keeps what the
    // Add gave it, as when the update is done.
    {28, "action_UpdateContentBlock", Write::AddRow, 1},
    // The composition's Add with every write refused from its second object on, then its Cancel.
    {32, "pushButton_Add", Write::CreateObject, 2, Persist::All},
    // The composition's Cancel with the new tubes' deletion refused, or with everything refused.
    {35, "pushButton_Cancel", Write::DeleteObjects, 1},
    {35, "pushButton_Cancel", Write::BeginEdit, 1, Persist::All},
    // The table's Add with the table refused from then on; Delete of a formed connection whose route
    // the host keeps; Cancel with everything refused.
    {41, "pushButton_Connect_Add", Write::AddStorage, 1, Persist::Kind},
    {43, "pushButton_Connect_Del", Write::DeleteObjects, 1},
    {46, "pushButton_Cancel", Write::AddStorage, 1, Persist::All},
    // The cut of a formed route with its first curve update refused.
    {47, "command 907", Write::UpdateObject, 1},
};

} // namespace

TEST(RefusalSweep, AStateIsJudgedByTheSuccessfulRunTheStateBeforeAndTheMessages)
{
    const QString done = boxText("Импорт завершён");
    const QString failed = boxText("Не удалось записать изменения в документ W1.qxa.");
    const QString cabinetNotWritten = boxText("Не удалось записать изменения в документ cabinet.qxa.");
    const QString asked = boxText("Оставить меньшее значение?", "No");
    const StoredState before = stateOf({{"W1.qxa", "a"}}, {});
    const StoredState success = stateOf({{"W1.qxa", "ab"}}, {{asked, questionBox}, {done, informationBox}});
    const struct {
        const char* what;
        StoredState refused;
        Verdict verdict;
    } cases[] = {
        {"as the successful run, whatever was asked", stateOf({{"W1.qxa", "ab"}}, {{asked, questionBox}}), Verdict::Done},
        {"as the successful run, and called not written", stateOf({{"W1.qxa", "ab"}}, {{failed, errorBox}}), Verdict::Silent},
        {"put back and told", stateOf({{"W1.qxa", "a"}}, {{failed, errorBox}}), Verdict::PutBack},
        {"partial and told", stateOf({{"W1.qxa", "a-"}}, {{asked, questionBox}, {failed, errorBox}}), Verdict::Partial},
        {"put back, nothing said", stateOf({{"W1.qxa", "a"}}, {{asked, questionBox}, {done, informationBox}}), Verdict::Silent},
        {"partial, nothing said", stateOf({{"W1.qxa", "a-"}}, {{asked, questionBox}, {done, informationBox}}), Verdict::Silent},
        {"partial, told and reported done", stateOf({{"W1.qxa", "a-"}}, {{failed, errorBox}, {done, informationBox}}), Verdict::Silent},
        {"put back, told and reported done", stateOf({{"W1.qxa", "a"}}, {{failed, errorBox}, {done, informationBox}}), Verdict::Silent},
        {"partial, told by the harness the file holds",
         stateOf({{"W1.qxa", "a-"}}, {{boxText("Не удалось сохранить материалы жгута W1."), errorBox}}), Verdict::Partial},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(judgedAlone(before, success, c.refused), c.verdict);
    }
    // The user closes the assembly, and the closing's own writes in W1.qxa are refused and told:
    // the documents the close took away, as the successful run's did, are no change left unnamed;
    // their files tell what was stored.
    {
        StoredState open = stateOf({{"cabinet.qxa", "c"}, {"W1.qxa", "a"}}, {});
        const auto files = [](StoredState s, const char* w1) {
            s.entries.insert(QStringLiteral("file cabinet.qxa"), "c");
            s.entries.insert(QStringLiteral("file W1.qxa"), w1);
            return s;
        };
        open = files(open, "a");
        EXPECT_EQ(judgedAlone(open, files(stateOf({}, {}), "ab"), files(stateOf({}, {{failed, errorBox}}), "a")), Verdict::Partial);
        // The close saving what the user changed before in the assembly, in both runs alike: the
        // user's save, not the command's, wrote it.
        const auto savedByTheClose = [&files](StoredState s, const char* w1) {
            s = files(s, w1);
            s.entries.insert(QStringLiteral("file cabinet.qxa"), "c2");
            return s;
        };
        EXPECT_EQ(judgedAlone(open, savedByTheClose(stateOf({}, {}), "ab"), savedByTheClose(stateOf({}, {{failed, errorBox}}), "a")),
                  Verdict::Partial);
        // A document the refused run closed where the successful run keeps it open is one.
        EXPECT_EQ(judgedAlone(open, files(stateOf({{"cabinet.qxa", "c"}}, {}), "ab"), files(stateOf({}, {{failed, errorBox}}), "a")),
                  Verdict::Silent);
    }
    // Every sentence by which the library calls what it names not written or not saved is held to
    // the state as "not written" is (EveryPlantedFaultIsSilent): told of a document, a file, or a
    // harness's or block's tables that hold what the command meant, it makes the point silent, where
    // the same state without the rule passes; told of one that does not, it tells. The cabinet marks
    // the harness W1 and the fan M1 and stores a list; W1.qxa is open and saved to its file.
    {
        const char* cabinetBefore = R"({"occurrenceTables": {"1": [{"rows": [["refdes_1", "M1", ""]]}],
                                                            "3": [{"rows": [["refdes", "W1", ""]]}]}, "storages": ["r1"]})";
        const char* cabinetMeant = R"({"occurrenceTables": {"1": [{"rows": [["refdes_1", "M1", ""]]}],
                                                           "3": [{"rows": [["refdes", "W1", ""]]}]}, "storages": ["r1", "r2"]})";
        const auto state = [](const char* cabinet, const char* w1, const char* w1File, const char* sentence = nullptr) {
            StoredState s = stateOf({{"cabinet.qxa", cabinet}, {"W1.qxa", w1}}, {});
            s.entries.insert(QStringLiteral("file W1.qxa"), w1File);
            if (sentence) {
                s.messages << boxText(sentence);
                s.messageTypes << errorBox;
            }
            return s;
        };
        const StoredState was = state(cabinetBefore, "w0", "w0");
        const StoredState meant = state(cabinetMeant, "w1", "w1");
        struct Held {
            const char* cabinet;
            const char* w1;
            const char* w1File;
        };
        const Held cabinetAsMeant{cabinetMeant, "w0", "w0"};
        const Held cabinetAsBefore{cabinetBefore, "w0", "w0"};
        const Held w1SavedAsMeant{cabinetBefore, "w1", "w1"};
        const struct {
            const char* sentence;
            Held untrue;
            Held trueOne;
            Verdict trueVerdict;
        } sentences[] = {
            {"Не удалось сохранить таблицу соединений документа cabinet.qxa.", cabinetAsMeant, cabinetAsBefore, Verdict::PutBack},
            {"Не удалось сохранить цепи контактов документа cabinet.qxa.", cabinetAsMeant, cabinetAsBefore, Verdict::PutBack},
            {"Не удалось построить кисточку в документе cabinet.qxa.", cabinetAsMeant, cabinetAsBefore, Verdict::PutBack},
            // A block's tables live in the document that marks it.
            {"Не удалось сохранить материалы жгута M1.", {cabinetMeant, "w1", "w1"}, cabinetAsBefore, Verdict::PutBack},
            {"Не удалось изменить БЦО блока M1.", {cabinetMeant, "w1", "w1"}, cabinetAsBefore, Verdict::PutBack},
            // A harness's, in the document that marks it and in its own file: true while either differs.
            {"Не удалось сохранить материалы жгута W1.", {cabinetMeant, "w1", "w1"}, w1SavedAsMeant, Verdict::Partial},
            // A file, by what the file holds, whatever its open document holds.
            {"Не удалось сохранить файл «/out/W1.qxa».", w1SavedAsMeant, {cabinetBefore, "w1", "w0"}, Verdict::Partial},
            {"Не удалось записать развертку в /out/W1.qxa", w1SavedAsMeant, {cabinetBefore, "w1", "w0"}, Verdict::Partial},
        };
        for (const auto& c : sentences) {
            SCOPED_TRACE(c.sentence);
            const StoredState untrue = state(c.untrue.cabinet, c.untrue.w1, c.untrue.w1File, c.sentence);
            const PointStates planted{was, meant, untrue, meant, untrue, {claimsOf(was, meant, untrue)}, false};
            const Judgement judged = judgePoint(planted);
            EXPECT_EQ(judged.verdict, Verdict::Silent) << verdictName(judged.verdict);
            EXPECT_TRUE(judged.why.startsWith("a message belies the state: called not ")) << judged.why.toStdString();
            EXPECT_NE(judgePoint(planted, 0).verdict, Verdict::Silent);
            EXPECT_EQ(judgedAlone(was, meant, state(c.trueOne.cabinet, c.trueOne.w1, c.trueOne.w1File, c.sentence)), c.trueVerdict);
            // Told of what the successful run left as it was (a drawing both runs drop at its end, the
            // same rows written again and put back), it is true: nothing it names holds a write.
            EXPECT_EQ(judgedAlone(was, was, state(cabinetBefore, "w0", "w0", c.sentence)), Verdict::Done);
        }
        // "Not undone" is held to the state the undo brings back: a command's own, the state before
        // it; a dialog's Cancel's, the steps before it taken back as the successful run did.
        const char* notUndone = "Не удалось отменить изменения в документе cabinet.qxa: таблица соединений.";
        const struct {
            const char* what;
            const StoredState& before;
            const StoredState& success;
            Held held;
            bool undoes;
            bool silent;
        } undos[] = {
            {"a command refused whole", was, meant, cabinetAsBefore, false, true},
            {"a Cancel refused whole", meant, was, {cabinetMeant, "w1", "w1"}, true, false},
            {"a Cancel that took back all", meant, was, cabinetAsBefore, true, true},
            // What a Cancel took back is no half it keeps: only what it could not take back is named.
            {"a Cancel that took back the harness file, not the assembly", meant, was, {cabinetMeant, "w0", "w0"}, true, false},
        };
        for (const auto& u : undos) {
            SCOPED_TRACE(u.what);
            const StoredState held = state(u.held.cabinet, u.held.w1, u.held.w1File, notUndone);
            const Judgement judged = judgePoint({u.before, u.success, held, u.success, held, {claimsOf(u.before, u.success, held)}, false, false, u.undoes});
            EXPECT_EQ(judged.verdict == Verdict::Silent, u.silent) << verdictName(judged.verdict) << " " << judged.why.toStdString();
        }
    }
    // A table the successful run empties too is no table emptied by the refusal.
    const char* marked = R"({"occurrenceTables": {"1": [{"rows": [["refdes_1", "M1", ""]]}]}})";
    const char* unmarked = R"({"occurrenceTables": {"1": [{"rows": []}]}})";
    const char* unmarkedListed = R"({"occurrenceTables": {"1": [{"rows": []}]}, "storages": ["list"]})";
    EXPECT_EQ(judgedAlone(stateOf({{"cabinet.qxa", marked}}, {}), stateOf({{"cabinet.qxa", unmarkedListed}}, {}),
                          stateOf({{"cabinet.qxa", unmarked}}, {{cabinetNotWritten, errorBox}})),
              Verdict::Partial);
    // A message is held to the states of the step that told it: W1.qxa, not written at the step,
    // is written whole by the OK.
    const StoredState tube = stateOf({{"W1.qxa", "a+tube"}}, {});
    const StoredState noTube = stateOf({{"W1.qxa", "a"}}, {{failed, errorBox}});
    const StoredState saved = stateOf({{"W1.qxa", "a+tube+rows"}}, {});
    const StoredState savedAfterAll = stateOf({{"W1.qxa", "a+tube+rows"}}, {{failed, errorBox}});
    EXPECT_EQ(judgePoint({before, tube, noTube, saved, savedAfterAll, {claimsOf(before, tube, noTube)}, true}).verdict, Verdict::Done);
    // An object made again as it was, under a new id and with the counter past it, is put back.
    const StoredState keyed = stateOf({{"W1.qxa", R"({"nextId": 2, "objects": [{"id": 1, "name": "key"}]})"}}, {});
    const StoredState rekeyed = stateOf({{"W1.qxa", R"({"nextId": 4, "objects": [{"id": 3, "name": "key"}]})"}}, {{failed, errorBox}});
    EXPECT_EQ(judgedAlone(keyed, stateOf({{"W1.qxa", R"({"nextId": 3, "objects": [{"id": 1, "name": "key"}, {"id": 2, "name": "mate"}]})"}}, {}),
                          rekeyed),
              Verdict::PutBack);
    // A success a later step of the dialog reports is that step's own.
    const StoredState askedOnly = stateOf({{"W1.qxa", "a"}}, {{asked, questionBox}});
    const StoredState laterDone = stateOf({{"W1.qxa", "a-"}}, {{failed, errorBox}, {done, informationBox}});
    EXPECT_EQ(judgePoint({before, askedOnly, askedOnly, success, laterDone, {claimsOf(before, askedOnly, askedOnly)}, true}).verdict,
              Verdict::Partial);
    // Nor does a later step of the dialog the refusal did not reach, reporting its own work alike.
    const QString notDone = boxText("Импорт не завершён | Не удалось записать изменения в документ W1.qxa.");
    const QString againDone = boxText("Импорт завершён | Записей добавлено: 0, заменено: 8");
    const StoredState imported = stateOf({{"W1.qxa", "ab"}}, {{done, informationBox}});
    const StoredState importedAgain = stateOf({{"W1.qxa", "ab"}}, {{done, informationBox}, {againDone, informationBox}});
    const StoredState notImported = stateOf({{"W1.qxa", "a-"}}, {{notDone, informationBox}});
    const StoredState notImportedThenAgain = stateOf({{"W1.qxa", "a-"}}, {{notDone, informationBox}, {againDone, informationBox}});
    EXPECT_EQ(judgePoint({before, imported, notImported, importedAgain, notImportedThenAgain, {claimsOf(before, imported, notImported)}, true})
                  .verdict,
              Verdict::Partial);
    // An import the refusal did not stop, done whole, then a later one the host refuses: what the
    // first wrote is no half kept, and the later one names what it left changed alone.
    {
        const QString standNotWritten = boxText("Импорт не завершён | Не удалось сохранить таблицу соединений документа stand.qxa.");
        const StoredState was = stateOf({{"W1.qxa", "a"}, {"stand.qxa", "s"}}, {});
        const StoredState first = stateOf({{"W1.qxa", "ab"}, {"stand.qxa", "s"}}, {{done, informationBox}});
        const StoredState second = stateOf({{"W1.qxa", "ab"}, {"stand.qxa", "s2"}}, {{done, informationBox}, {againDone, informationBox}});
        const StoredState secondRefused =
            stateOf({{"W1.qxa", "ab"}, {"stand.qxa", "s-"}}, {{done, informationBox}, {standNotWritten, informationBox}});
        const Judgement judged = judgePoint({was, first, first, second, secondRefused,
                                             {claimsOf(was, first, first), claimsOf(first, second, secondRefused)}, true, true});
        EXPECT_EQ(judged.verdict, Verdict::Partial) << judged.why.toStdString();
        // The later import's own refusal left untold is silent all the same.
        const StoredState untold = stateOf({{"W1.qxa", "ab"}, {"stand.qxa", "s-"}}, {{done, informationBox}, {failed, errorBox}});
        EXPECT_EQ(judgePoint({was, first, first, second, untold, {claimsOf(was, first, first), claimsOf(first, second, untold)}, true, true})
                      .verdict,
                  Verdict::Silent);
    }
    // A host that kept refusing refuses the later import too: its report of success is no more true.
    EXPECT_EQ(judgePoint({before,
                          imported,
                          notImported,
                          importedAgain,
                          notImportedThenAgain,
                          {claimsOf(before, imported, notImported), claimsOf(imported, importedAgain, notImportedThenAgain)},
                          true,
                          true})
                  .verdict,
              Verdict::Silent);
    // An import the refusal did not stop reports its success truly; the dialog's OK the host then
    // refuses tells its own refusal, and the end differs by it alone.
    const StoredState okRefused = stateOf({{"W1.qxa", "ab-"}}, {{done, informationBox}, {failed, errorBox}});
    const StoredState okSaved = stateOf({{"W1.qxa", "abc"}}, {{done, informationBox}});
    EXPECT_EQ(judgePoint({before, imported, imported, okSaved, okRefused,
                          {claimsOf(before, imported, imported), claimsOf(imported, okSaved, okRefused)}, true, true})
                  .verdict,
              Verdict::Partial);
    // A warning both runs show is no report of success, and the refusal told beside it tells.
    const QString unrouted = boxText("Не у всех соединений жгута есть трассы: | XS10:1 - XS11:1");
    const StoredState warned = stateOf({{"W1.qxa", "ab"}}, {{unrouted, warningBox}});
    EXPECT_EQ(judgedAlone(before, warned, stateOf({{"W1.qxa", "a-"}}, {{unrouted, warningBox}, {failed, errorBox}})), Verdict::Partial);
    // Nor is the message of work not done that a road's own refusal makes the successful run tell,
    // however alike its head: the refused run's message is judged by what it names.
    const QString notComplete = boxText("Импорт не завершён | Не удалось сохранить файл «W7.qxa». | Записей добавлено: 8");
    const StoredState importRefused = stateOf({{"W1.qxa", "ab"}}, {{notComplete, informationBox}});
    const QString namesW1 = boxText("Импорт не завершён | Не удалось сохранить файл «W7.qxa». | "
                                    "Не удалось записать изменения в документ W1.qxa. | Записей добавлено: 8");
    EXPECT_EQ(judgedAlone(before, importRefused, stateOf({{"W1.qxa", "a-"}}, {{namesW1, informationBox}})), Verdict::Partial);
    EXPECT_EQ(judgedAlone(before, importRefused, stateOf({{"W1.qxa", "a-"}}, {{notComplete, informationBox}})), Verdict::Silent);
    // A document the command opened and left holding what its file holds is as it was, whatever the
    // successful run wrote into it (the model file whose name a placed terminal took): the message
    // naming the assembly names all that changed. Left holding the terminal's name, it is a change.
    {
        const char* own = R"({"top": {"marking": "ИЗД.09", "name": "Жгут W9"}})";
        const char* taken = R"({"top": {"marking": "ЗНИ-4", "name": "Клемма проходная 4"}})";
        StoredState was = stateOf({{"cabinet.qxa", "c"}}, {});
        was.entries.insert(QStringLiteral("file W9.qxa"), own);
        const auto opened = [own](const char* cabinet, const char* w9, const QList<std::pair<QString, int>>& messages) {
            StoredState s = stateOf({{"cabinet.qxa", cabinet}, {"W9.qxa", w9}}, messages);
            s.entries.insert(QStringLiteral("file W9.qxa"), own);
            return s;
        };
        const StoredState placed = opened("c+XT1_1", taken, {});
        EXPECT_EQ(judgedAlone(was, placed, opened("c+kept", own, {{cabinetNotWritten, errorBox}})), Verdict::Partial);
        EXPECT_EQ(judgedAlone(was, placed, opened("c+kept", taken, {{cabinetNotWritten, errorBox}})), Verdict::Silent);
    }
    // A road that has the host refuse from a later step on refuses there in both runs: where the
    // refused run was refused no more than the successful one, the refusal judged reached no later
    // step, and what that step changed and told is the step's own. Refused more there, the refusal
    // reached it, and what it left otherwise than the successful run's same step must be named.
    {
        const QString standNotWritten = boxText("Не удалось записать изменения в документ stand.qxa.");
        const QString connectorNotWritten = boxText("Не удалось записать изменения в документ connector_4pin.qxp.");
        const StoredState was = stateOf({{"stand.qxa", "s"}, {"connector_4pin.qxp", "p"}}, {});
        const StoredState first = stateOf({{"stand.qxa", "s2"}, {"connector_4pin.qxp", "p"}}, {{done, informationBox}});
        const StoredState firstRefused = stateOf({{"stand.qxa", "s-"}, {"connector_4pin.qxp", "p"}}, {{standNotWritten, errorBox}});
        const StoredState second =
            stateOf({{"stand.qxa", "s2"}, {"connector_4pin.qxp", "p-"}}, {{done, informationBox}, {connectorNotWritten, errorBox}});
        const StoredState secondRefused =
            stateOf({{"stand.qxa", "s-"}, {"connector_4pin.qxp", "p--"}}, {{standNotWritten, errorBox}, {connectorNotWritten, errorBox}});
        for (const auto& [refusedThere, verdict] : {std::pair<std::uint64_t, Verdict>{3, Verdict::Partial}, {4, Verdict::Silent}}) {
            const RefusedSteps steps{was, {&first, &second}, {&firstRefused, &secondRefused}, {1, 1 + refusedThere}, true, {}, {0, 3}};
            const StepsJudgement judged = judgeRefusedSteps(steps);
            EXPECT_EQ(judged.verdict, verdict) << refusedThere << ": " << judged.why.toStdString();
        }
    }
    // The successful run refused in the step itself told its refusal; the refused run, left otherwise
    // and telling the same, is told of what that message names, and of nothing else. Where the
    // successful run was refused nothing there, the same message is no word of the refusal judged.
    {
        const QString specNotWritten = boxText("Объекты спецификации жгута W1 не обновлены: не удалось записать изменения в документ W1.qxa.");
        const StoredState was = stateOf({{"W1.qxa", "a"}, {"cabinet.qxa", "c"}}, {});
        const StoredState specRefused = stateOf({{"W1.qxa", "a+tube"}, {"cabinet.qxa", "c"}}, {{specNotWritten, errorBox}});
        const StoredState inW1 = stateOf({{"W1.qxa", "a+bare tube"}, {"cabinet.qxa", "c"}}, {{specNotWritten, errorBox}});
        const StoredState inCabinet = stateOf({{"W1.qxa", "a+tube"}, {"cabinet.qxa", "c-"}}, {{specNotWritten, errorBox}});
        const struct {
            const StoredState& refused;
            std::uint64_t successRefused;
            const char* why;
        } sharedMessages[] = {{inW1, 1, ""}, {inCabinet, 1, "left changed and not named: cabinet.qxa"}, {inW1, 0, "nothing said"}};
        for (const auto& c : sharedMessages) {
            RefusedSteps steps{was, {&specRefused}, {&c.refused}, {2}, false, {}, {c.successRefused}};
            const StepsJudgement judged = judgeRefusedSteps(steps);
            EXPECT_EQ(judged.verdict, *c.why ? Verdict::Silent : Verdict::Partial) << judged.why.toStdString();
            EXPECT_EQ(judged.why.left(static_cast<qsizetype>(std::strlen(c.why))), QString::fromUtf8(c.why)) << judged.why.toStdString();
        }
    }
}

// Faults planted in a refused run's state, each of which the judge must find silent, and for the
// fault planted.
TEST(RefusalSweep, EveryPlantedFaultIsSilent)
{
    const QString cabinetNotWritten = boxText("Не удалось записать изменения в документ cabinet.qxa.");
    const QString w1NotWritten = boxText("Не удалось записать изменения в документ W1.qxa.");
    const QString complete = boxText("Импорт завершён | Записей добавлено: 9, заменено: 0 | Строк пропущено: 0");
    const QString completeFewer = boxText("Импорт завершён | Записей добавлено: 8, заменено: 0 | Строк пропущено: 0");
    const QString w7NotWritten = boxText("Не удалось записать изменения в документ W7.qxa.");
    // A harness W1 and a fan M1 with its socket marked in cabinet.qxa, as the state before and the
    // successful run keep them, and with their tables left empty.
    const char* harnessRows = R"({"occurrenceTables": {"3": [{"rows": [["cord_name", "W1", ""], ["refdes", "W1", ""], ["refdes_1", "W1", ""]]}]}})";
    const char* harnessEmptied = R"({"occurrenceTables": {"3": [{"rows": []}]}})";
    const char* fanRows = R"({"occurrenceTables": {"1": [{"rows": [["refdes_1", "M1", ""], ["name", "Вентилятор", ""]]}],
                                                   "1.0": [{"rows": [["refdes_1", "M1", ""], ["refdes_2", "X1", ""]]}]}})";
    const char* fanRenamed = R"({"occurrenceTables": {"1": [{"rows": [["refdes_1", "M2", ""], ["name", "Вентилятор", ""]]}],
                                                      "1.0": [{"rows": [["refdes_1", "M2", ""], ["refdes_2", "X1", ""]]}]}})";
    const char* fanEmptied = R"({"occurrenceTables": {"1": [{"rows": []}], "1.0": [{"rows": []}]}})";
    const QString w1Materials = boxText("Не удалось сохранить материалы жгута W1. | "
                                        "Не удалось отменить изменения в документе cabinet.qxa: атрибуты «Жгут W1».");
    const QString m1Materials = boxText("Не удалось сохранить материалы жгута M1. | "
                                        "Не удалось отменить изменения в документе cabinet.qxa: атрибуты «Вентилятор», атрибуты «Вентилятор/Розетка 2РМ14».");
    const QString importNotDone = boxText("Импорт не завершён | Не удалось записать изменения в документ stand.qxa. | "
                                          "Не удалось записать изменения в документ W7.qxa. | "
                                          "Не удалось записать изменения в документ connector_4pin.qxp.");
    const QString loomNotDone = boxText("Импорт не завершён | Не удалось записать изменения в документ W9.qxa. | "
                                        "Не удалось записать изменения в документ loom.qxa.");
    const QString matingNotWritten = boxText("Не удалось записать изменения в документ stand.qxa. | Не удалось записать изменения в документ W7.qxa.");
    const QString unfoldingNotWritten = boxText("Не удалось записать изменения в документ Развертка_W9.qxa.");
    const struct {
        const char* what;
        StoredState before, successAtStep, refusedAtStep, successAtEnd, refusedAtEnd;
        bool inside;
        const char* why;
        bool laterRule = false;
    } cases[] = {
        // "Добавить" of the composition whose tube rows are refused leaves the row-less pipe in
        // W1.qxa, and the dialog names the assembly.
        {"a leftover told under another document's name", stateOf({{"cabinet.qxa", "m"}, {"W1.qxa", "t"}}, {}),
         stateOf({{"cabinet.qxa", "m"}, {"W1.qxa", "t+tube+rows"}}, {}),
         stateOf({{"cabinet.qxa", "m"}, {"W1.qxa", "t+tube"}}, {{cabinetNotWritten, errorBox}}),
         stateOf({{"cabinet.qxa", "m+material"}, {"W1.qxa", "t+tube+rows"}}, {}),
         stateOf({{"cabinet.qxa", "m"}, {"W1.qxa", "t+tube"}}, {{cabinetNotWritten, errorBox}}), true,
         "left changed and not named: W1.qxa"},
        // Two blocks swapped: the first renamed in the assembly, then the harness file refuses its
        // contacts; the refusal is told under the right name, but the first rename is never taken
        // back and both blocks are A2.
        {"a put-back skipped", stateOf({{"cabinet.qxa", "A1=b1 A2=b2"}, {"W1.qxa", "A1 A2"}}, {}),
         stateOf({{"cabinet.qxa", "A2=b1 A1=b2"}, {"W1.qxa", "A2 A1"}}, {}),
         stateOf({{"cabinet.qxa", "A2=b1 A2=b2"}, {"W1.qxa", "A1 A2"}}, {{w1NotWritten, errorBox}}),
         stateOf({{"cabinet.qxa", "A2=b1 A1=b2"}, {"W1.qxa", "A2 A1"}}, {}),
         stateOf({{"cabinet.qxa", "A2=b1 A2=b2"}, {"W1.qxa", "A1 A2"}}, {{w1NotWritten, errorBox}}), false,
         "left changed and not named: cabinet.qxa"},
        // The table of connections of cabinet.qxa lost a record; only the harness file is named.
        {"a dropped row", stateOf({{"cabinet.qxa", "r1 r2"}, {"W1.qxa", "t"}}, {}),
         stateOf({{"cabinet.qxa", "r1 r2 r3"}, {"W1.qxa", "t+route"}}, {}),
         stateOf({{"cabinet.qxa", "r1"}, {"W1.qxa", "t"}}, {{w1NotWritten, errorBox}}),
         stateOf({{"cabinet.qxa", "r1 r2 r3"}, {"W1.qxa", "t+route"}}, {}),
         stateOf({{"cabinet.qxa", "r1"}, {"W1.qxa", "t"}}, {{w1NotWritten, errorBox}}), false,
         "left changed and not named: cabinet.qxa"},
        // The import lost a harness file's list, names the file and still says complete, counting
        // one record less.
        {"an import that says complete", stateOf({{"stand.qxa", "s"}}, {}),
         stateOf({{"stand.qxa", "s+list"}, {"W7.qxa", "xs5 xs6"}}, {{complete, informationBox}}),
         stateOf({{"stand.qxa", "s+list"}, {"W7.qxa", "xs5"}}, {{w7NotWritten, errorBox}, {completeFewer, informationBox}}),
         stateOf({{"stand.qxa", "s+list"}, {"W7.qxa", "xs5 xs6"}}, {{complete, informationBox}}),
         stateOf({{"stand.qxa", "s+list"}, {"W7.qxa", "xs5"}}, {{w7NotWritten, errorBox}, {completeFewer, informationBox}}), false,
         "told as a success: "},
        // Inside a dialog the step keeps what it wrote without a word; the OK then writes the whole
        // of it again and tells that something was not written: after the OK it looks put back.
        {"a put-back inside a dialog, judged right after the step", stateOf({{"W1.qxa", "t"}}, {}),
         stateOf({{"W1.qxa", "t+tube+rows"}}, {}), stateOf({{"W1.qxa", "t+tube"}}, {}), stateOf({{"W1.qxa", "t+tube+rows"}}, {}),
         stateOf({{"W1.qxa", "t+tube+rows"}}, {{w1NotWritten, errorBox}}), true, "silent right after the step (nothing said)"},
        // Closing W1.qxa with every write refused from the first row on: the assembly's harness has
        // lost its marking rows, which the journal could not add back, and the library no longer
        // finds it by its name; the message names the table.
        {"a harness's table emptied at the close of its file", stateOf({{"cabinet.qxa", harnessRows}}, {}),
         stateOf({{"cabinet.qxa", harnessRows}}, {}), stateOf({{"cabinet.qxa", harnessEmptied}}, {{w1Materials, errorBox}}),
         stateOf({{"cabinet.qxa", harnessRows}}, {}), stateOf({{"cabinet.qxa", harnessEmptied}}, {{w1Materials, errorBox}}), false,
         "emptied a table the successful run keeps: cabinet.qxa: part 3 table 0", true},
        // Renaming the fan M1 with its rows refused: the fan and its socket are left without rows.
        {"a block's tables emptied by its rename", stateOf({{"cabinet.qxa", fanRows}}, {}),
         stateOf({{"cabinet.qxa", fanRenamed}}, {}), stateOf({{"cabinet.qxa", fanEmptied}}, {{m1Materials, errorBox}}),
         stateOf({{"cabinet.qxa", fanRenamed}}, {}), stateOf({{"cabinet.qxa", fanEmptied}}, {{m1Materials, errorBox}}), false,
         "emptied a table the successful run keeps: cabinet.qxa: part 1 table 0, cabinet.qxa: part 1.0 table 0", true},
        // The import's new harness: W7.qxa and its connector's model file hold every change the
        // successful run makes, and are called not written beside stand.qxa, which is not.
        {"an import's new harness called not written", stateOf({{"stand.qxa", "s"}}, {}),
         stateOf({{"stand.qxa", "s+list"}, {"W7.qxa", "xs5 xs6"}, {"connector_4pin.qxp", "pins"}}, {}),
         stateOf({{"stand.qxa", "s"}, {"W7.qxa", "xs5 xs6"}, {"connector_4pin.qxp", "pins"}}, {{importNotDone, informationBox}}),
         stateOf({{"stand.qxa", "s+list"}, {"W7.qxa", "xs5 xs6"}, {"connector_4pin.qxp", "pins"}}, {}),
         stateOf({{"stand.qxa", "s"}, {"W7.qxa", "xs5 xs6"}, {"connector_4pin.qxp", "pins"}}, {{importNotDone, informationBox}}), false,
         "a message belies the state: called not written, holds the successful run's state: W7.qxa; "
         "called not written, holds the successful run's state: connector_4pin.qxp", true},
        // The mating import inside the designations dialog calls W7.qxa not written beside stand.qxa,
        // though it holds the successful run's copies; the dialog's OK writes the list in stand.qxa.
        {"a mating import's harness called not written at its step", stateOf({{"stand.qxa", "s"}, {"W7.qxa", "xs5"}}, {}),
         stateOf({{"stand.qxa", "s+mates"}, {"W7.qxa", "xs5+copy"}}, {}),
         stateOf({{"stand.qxa", "s"}, {"W7.qxa", "xs5+copy"}}, {{matingNotWritten, errorBox}}),
         stateOf({{"stand.qxa", "s+mates+list"}, {"W7.qxa", "xs5+copy"}}, {}),
         stateOf({{"stand.qxa", "s+list"}, {"W7.qxa", "xs5+copy"}}, {{matingNotWritten, errorBox}}), true,
         "a message belies the state: called not written, holds the successful run's state: W7.qxa", true},
        // The loom's import renaming a connector after forming: loom.qxa holds the new designation
        // as the successful run's does, W9.qxa does not.
        {"a renaming import's assembly called not written", stateOf({{"loom.qxa", "XS76"}, {"W9.qxa", "XS76"}}, {}),
         stateOf({{"loom.qxa", "XS79"}, {"W9.qxa", "XS79"}}, {}), stateOf({{"loom.qxa", "XS79"}, {"W9.qxa", "XS76"}}, {{loomNotDone, informationBox}}),
         stateOf({{"loom.qxa", "XS79"}, {"W9.qxa", "XS79"}}, {}), stateOf({{"loom.qxa", "XS79"}, {"W9.qxa", "XS76"}}, {{loomNotDone, informationBox}}),
         false, "a message belies the state: called not written, holds the successful run's state: loom.qxa", true},
        // The composition's OK with its second table refused and one row deletion of the undo refused:
        // the table's deletion takes the row with it, yet the message says the harness stayed changed.
        {"an undo called failed that put everything back", stateOf({{"cabinet.qxa", harnessRows}}, {}),
         stateOf({{"cabinet.qxa", "m+materials"}}, {}), stateOf({{"cabinet.qxa", harnessRows}}, {{w1Materials, errorBox}}),
         stateOf({{"cabinet.qxa", "m+materials"}}, {}), stateOf({{"cabinet.qxa", harnessRows}}, {{w1Materials, errorBox}}), false,
         "a message belies the state: called not undone, holds the state before: cabinet.qxa", true},
        // The unfolding's build refused: W9.qxa keeps its new bill of materials, as the successful run
        // writes it, and only the unfolding is named.
        {"a half kept and not named", stateOf({{"loom.qxa", "l"}, {"W9.qxa", "bill"}}, {}),
         stateOf({{"loom.qxa", "l"}, {"W9.qxa", "bill2"}, {"Развертка_W9.qxa", "u"}}, {}),
         stateOf({{"loom.qxa", "l"}, {"W9.qxa", "bill2"}}, {{unfoldingNotWritten, errorBox}}),
         stateOf({{"loom.qxa", "l"}, {"W9.qxa", "bill2"}, {"Развертка_W9.qxa", "u"}}, {}),
         stateOf({{"loom.qxa", "l"}, {"W9.qxa", "bill2"}}, {{unfoldingNotWritten, errorBox}}), false, "left changed and not named: W9.qxa", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PointStates states{c.before,       c.successAtStep, c.refusedAtStep, c.successAtEnd, c.refusedAtEnd, {claimsOf(c.before, c.successAtStep, c.refusedAtStep)},
                                 c.inside};
        const Judgement o = judgePoint(states);
        EXPECT_EQ(o.verdict, Verdict::Silent) << verdictName(o.verdict);
        EXPECT_TRUE(o.why.startsWith(QString::fromUtf8(c.why))) << o.why.toStdString();
        // The faults the later rules find passed for told under the first ones.
        EXPECT_EQ(judgePoint(states, 0).verdict != Verdict::Silent, c.laterRule) << verdictName(judgePoint(states, 0).verdict);
    }
}

// A refused run that tells and leaves what the rules ask is not silent: an import whose summary
// turned to not complete repeats the report of the harness it copied and names the assembly it left
// changed; a Cancel whose deletion of an inserted model's part the host refused keeps the model's
// document open, where the successful run closed it, holding again what its file holds.
TEST(RefusalSweep, APartsReportOrAModelBackToItsFileIsNoSilence)
{
    const QString copied = boxText("Жгут W7 скопирован из жгута W9 без трасс, трубок, линий связей и объектов спецификации: жгут W7 не сформирован.");
    const QString complete = boxText("Импорт завершён | Записей добавлено: 9, заменено: 0");
    const QString notComplete = boxText("Импорт не завершён | Не удалось записать изменения в документ loom.qxa. | Записей добавлено: 9, заменено: 0");
    const StoredState loom = stateOf({{"loom.qxa", "l"}}, {});
    const StoredState copiedWhole = stateOf({{"loom.qxa", "l+W7"}}, {{copied, informationBox}, {complete, informationBox}});
    const StoredState rowsKept = stateOf({{"loom.qxa", "l+W7 with rows kept"}}, {{copied, informationBox}, {notComplete, informationBox}});

    const char* storedW12 = R"({"kind": "assembly", "path": "/out/W12.qxa", "qxhost": 1, "top": {"name": "Жгут W12"}})";
    const auto withW12File = [storedW12](StoredState s) {
        s.entries.insert("file W12.qxa", storedW12);
        return s;
    };
    const StoredState inserted = withW12File(stateOf({{"cabinet.qxa", "c+part"}, {"W12.qxa", R"({"top": {"name": "Блок управления"}})"}}, {}));
    const StoredState cancelled = withW12File(stateOf({{"cabinet.qxa", "c"}}, {}));
    const StoredState partKept = withW12File(stateOf({{"cabinet.qxa", "c+part"}, {"W12.qxa", R"({"top": {"name": "Жгут W12"}})"}},
                                                     {{boxText("Не удалось удалить объекты документа cabinet.qxa: «Жгут W12»."), errorBox}}));
    const StoredState nameKept = withW12File(stateOf({{"cabinet.qxa", "c+part"}, {"W12.qxa", R"({"top": {"name": "Блок"}})"}},
                                                     {{boxText("Не удалось удалить объекты документа cabinet.qxa: «Жгут W12»."), errorBox}}));
    const struct {
        const char* what;
        const StoredState &before, &success, &refused;
        Verdict verdict;
    } cases[] = {
        {"the copy's report beside the import not complete", loom, copiedWhole, rowsKept, Verdict::Partial},
        {"the inserted model back to its file", inserted, cancelled, partKept, Verdict::Partial},
        {"the inserted model left otherwise than its file", inserted, cancelled, nameKept, Verdict::Silent},
    };
    for (const auto& c : cases)
        EXPECT_EQ(judgedAlone(c.before, c.success, c.refused), c.verdict) << c.what;
}

// A document is named by its file, or by its base name outside an object's title: "W1" in
// «Жгут W1/SpcObjects» is an object of whichever document holds it, not the file W1.qxa. The host's
// own word that an assembly the user closes stays open unsaved names what the assembly holds.
TEST(RefusalSweep, ADocumentIsNamedByItsFileNotByATitleThatHoldsItsName)
{
    StoredState held;
    held.entries.insert("document cabinet.qxa", R"({"children": [{"external": "/out/W1.qxa"}], "top": {"name": "Шкаф"}})");
    held.entries.insert("document W1.qxa", R"({"top": {"name": "Жгут W1"}, "objects": [{"name": "SpcObjects"}]})");
    StoredState apart = held;
    apart.entries.insert("document cabinet.qxa", R"({"children": [], "top": {"name": "Шкаф"}})");
    const QString hostClose = boxText("Не удалось сохранить документ «cabinet.qxa». Документ не закрыт.");
    const struct {
        QString message;
        const StoredState* state;
        bool names;
    } cases[] = {
        {boxText("Не удалось записать изменения в документ W1.qxa."), &held, true},
        {boxText("Не удалось сохранить файл «/out/W1.qxa»."), &held, true},
        {boxText("Не удалось сохранить материалы жгута W1."), &held, true},
        {boxText("Импорт не завершён | жгут «W1» не создан"), &held, true},
        {boxText("Не удалось удалить объекты документа cabinet.qxa: «Жгут W1/SpcObjects»."), &held, false},
        {boxText("Не удалось отменить изменения в документе cabinet.qxa: атрибуты «Жгут W1»."), &held, false},
        {boxText("Не удалось записать изменения в документ cabinet.qxa."), &held, false},
        {hostClose, &held, true},
        {hostClose, &apart, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        EXPECT_EQ(namesEntry("document W1.qxa", {c.message}, c.state), c.names);
    }
}

// Objects told not deleted are held to the document the message names: the bill's group of W1
// stands in W1.qxa, shown in cabinet.qxa as the part «Жгут W1». Named as cabinet.qxa's, the point is
// silent, where the same state without the rule passes; named as W1.qxa's, by a title read from
// either document, it tells; a title that leads nowhere (an object without a name) is not judged.
TEST(RefusalSweep, ObjectsToldNotDeletedAreHeldToTheDocumentThatHoldsThem)
{
    const auto state = [](const char* w1, const char* message = nullptr) {
        StoredState s = stateOf({{"cabinet.qxa", R"({"children": [{"external": "/out/W1.qxa"}], "top": {"name": "Шкаф"}})"}, {"W1.qxa", w1}}, {});
        if (message) {
            s.messages << boxText(message);
            s.messageTypes << errorBox;
        }
        return s;
    };
    const char* oneBill = R"({"top": {"name": "Жгут W1"}, "objects": [{"name": "SpcObjects"}]})";
    const char* twoBills = R"({"top": {"name": "Жгут W1"}, "objects": [{"name": "SpcObjects"}, {"name": "SpcObjects"}]})";
    const StoredState before = state(oneBill);
    const StoredState success = state(R"({"top": {"name": "Жгут W1"}, "objects": [{"name": "SpcObjects", "new": true}]})");
    const struct {
        const char* message;
        const char* why;
    } cases[] = {
        {"Не удалось записать изменения в документ W1.qxa. | Не удалось удалить объекты документа cabinet.qxa: «Жгут W1/SpcObjects».",
         "a message belies the state: called not deleted of cabinet.qxa, held by W1.qxa: «Жгут W1/SpcObjects» (partial and told otherwise)"},
        {"Не удалось записать изменения в документ W1.qxa. | Не удалось удалить объекты документа W1.qxa: «Жгут W1/SpcObjects».", ""},
        {"Не удалось записать изменения в документ W1.qxa. | Не удалось удалить объекты документа W1.qxa: «SpcObjects».", ""},
        {"Не удалось записать изменения в документ W1.qxa. | Не удалось удалить объекты документа cabinet.qxa: «сплайн» (2).", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const StoredState refused = state(twoBills, c.message);
        const PointStates states{before, success, refused, success, refused, {claimsOf(before, success, refused)}, false};
        const Judgement judged = judgePoint(states);
        EXPECT_EQ(judged.why.toStdString(), c.why);
        EXPECT_EQ(judged.verdict, *c.why ? Verdict::Silent : Verdict::Partial) << verdictName(judged.verdict);
        EXPECT_EQ(judgePoint(states, 0).verdict, Verdict::Partial);
    }
}

// A host that keeps refusing reaches a later step of the dialog: what that step stored as the
// successful run's same step did is its own work, done whole, and need not be named; what it left
// otherwise must be.
TEST(RefusalSweep, ALaterStepsOwnCompleteWorkNeedNotBeNamed)
{
    const QString w1NotWritten = boxText("Не удалось записать изменения в документ W1.qxa.");
    const StoredState was = stateOf({{"W1.qxa", "a"}, {"stand.qxa", "s"}}, {});
    const StoredState first = stateOf({{"W1.qxa", "ab"}, {"stand.qxa", "s"}}, {});
    const StoredState firstRefused = stateOf({{"W1.qxa", "a"}, {"stand.qxa", "s"}}, {{w1NotWritten, errorBox}});
    const StoredState second = stateOf({{"W1.qxa", "ab"}, {"stand.qxa", "s2"}}, {});
    const struct {
        const char* what;
        StoredState secondRefused;
        const char* why;
    } cases[] = {
        {"stored as the successful run's", stateOf({{"W1.qxa", "a"}, {"stand.qxa", "s2"}}, {{w1NotWritten, errorBox}}), ""},
        {"left otherwise", stateOf({{"W1.qxa", "a"}, {"stand.qxa", "s-"}}, {{w1NotWritten, errorBox}}), "left changed and not named: stand.qxa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RefusedSteps steps{was, {&first, &second}, {&firstRefused, &c.secondRefused}, {1, 2}, true};
        const StepsJudgement judged = judgeRefusedSteps(steps);
        EXPECT_EQ(judged.verdict, *c.why ? Verdict::Silent : Verdict::Partial) << judged.why.toStdString();
        EXPECT_EQ(judged.why.left(static_cast<qsizetype>(std::strlen(c.why))), QString::fromUtf8(c.why)) << judged.why.toStdString();
    }
}

// A dialog's Cancel is held to the state its dialog stored right after it opened, whatever the run
// with nothing refused did: it takes back what the dialog's actions wrote, but for what an action it
// keeps (an import, a connection's route) or the host's own step between changed; a dialog the host
// refused a write in is the refusal judge's.
TEST(RefusalSweep, ACancelIsHeldToTheStateAtItsDialogsOpening)
{
    const StoredState opening = stateOf({{"W1.qxa", "t"}, {"stand.qxa", "s"}}, {});
    const StoredState added = stateOf({{"W1.qxa", "t+tube"}, {"stand.qxa", "s"}}, {});
    const StoredState imported = stateOf({{"W1.qxa", "t"}, {"stand.qxa", "s+W7"}}, {});
    const StoredState importedAdded = stateOf({{"W1.qxa", "t+tube"}, {"stand.qxa", "s+W7"}}, {});
    const StoredState dragged = stateOf({{"W1.qxa", "t+drag"}, {"stand.qxa", "s"}}, {});
    const StoredState draggedAdded = stateOf({{"W1.qxa", "t+drag+tube"}, {"stand.qxa", "s"}}, {});
    // The table of connections: a changed connection takes its route from W1.qxa, which stands, and
    // writes the table, which the Cancel writes back, the list going to the end of its collection.
    const auto cabinet = [](const char* table, const char* w1) {
        return stateOf({{"cabinet.qxa", table}, {"W1.qxa", w1}}, {});
    };
    const StoredState tableOpening = cabinet(R"({"storages": [[{"name": "T", "values": ["r1"]}, {"name": "L", "values": []}]]})",
                                             R"({"objects": [{"name": "route"}]})");
    const StoredState changed = cabinet(R"({"storages": [[{"name": "L", "values": []}, {"name": "T", "values": ["r1*"]}]]})", R"({"objects": []})");
    const StoredState changeTakenBack = cabinet(R"({"storages": [[{"name": "L", "values": []}, {"name": "T", "values": ["r1"]}]]})",
                                                R"({"objects": []})");
    // The composition's Add measured on the model: the route contours it hid stay hidden.
    const StoredState shown = stateOf({{"W1.qxa", R"({"objects": [{"name": "route", "hidden": false}]})"}}, {});
    const StoredState measured = stateOf({{"W1.qxa", R"({"objects": [{"name": "route", "hidden": true}, {"name": "tube"}]})"}}, {});
    const StoredState hidden = stateOf({{"W1.qxa", R"({"objects": [{"name": "route", "hidden": true}]})"}}, {});
    const QString window = QStringLiteral("Состав жгута");
    using K = DialogStep::Kind;
    const auto step = [&window](K kind, const StoredState& after, std::uint64_t refusedBy = 0, bool host = false) {
        return DialogStep{kind, host ? QString() : window, &after, kind != K::TakesBack, refusedBy};
    };
    const struct {
        const char* what;
        std::vector<DialogStep> steps;
        const char* left;
    } cases[] = {
        {"the Add taken back", {step(K::Other, opening), step(K::Action, added), step(K::TakesBack, opening)}, ""},
        {"the Add's tube left", {step(K::Other, opening), step(K::Action, added), step(K::TakesBack, added)}, "document W1.qxa"},
        {"an import the dialog keeps", {step(K::Other, opening), step(K::Kept, imported), step(K::Action, importedAdded), step(K::TakesBack, imported)}, ""},
        {"the import kept, the tube left",
         {step(K::Other, opening), step(K::Kept, imported), step(K::Action, importedAdded), step(K::TakesBack, importedAdded)},
         "document W1.qxa"},
        {"the host's own drag between", {step(K::Other, opening), step(K::Other, dragged, 0, true), step(K::Action, draggedAdded), step(K::TakesBack, dragged)}, ""},
        {"a write refused in the dialog", {step(K::Other, opening), step(K::Action, added, 1), step(K::TakesBack, added, 1)}, ""},
        {"the contours hidden for a measure", {step(K::Other, shown), step(K::Action, measured), step(K::TakesBack, hidden)}, ""},
        {"the measured tube left", {step(K::Other, shown), step(K::Action, measured), step(K::TakesBack, measured)}, "document W1.qxa (objects)"},
        {"a change's route deleted, its table taken back",
         {step(K::Other, tableOpening), step(K::KeepsModel, changed), step(K::TakesBack, changeTakenBack)}, ""},
        {"a change's table left", {step(K::Other, tableOpening), step(K::KeepsModel, changed), step(K::TakesBack, changed)},
         "document cabinet.qxa (storages)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<NotTakenBack> left = cancelsHeldToOpening(c.steps);
        ASSERT_EQ(left.size(), *c.left ? 1u : 0u);
        if (*c.left) {
            EXPECT_EQ(left.front().step, static_cast<int>(c.steps.size()));
            EXPECT_TRUE(left.front().differences.join(u'\n').startsWith(QString::fromUtf8(c.left))) << left.front().differences.join(u'\n').toStdString();
        }
    }
}

// A part's table counts as emptied only where the same part stands at its key before the step and in
// the successful run: a terminal's marking is, a kit's that took the place of the terminal it holds
// is no table of the terminal's.
TEST(RefusalSweep, ATableIsEmptiedOnlyOfThePartThatStandsAtItsKey)
{
    const auto cabinet = [](const char* first, const char* tables) {
        StoredState s;
        s.entries.insert("document cabinet.qxa",
                         QStringLiteral(R"({"children": [{"external": "/project/%1"}, {"external": "/project/fan.qxa"}], "occurrenceTables": {%2}})")
                             .arg(QString::fromUtf8(first), QString::fromUtf8(tables))
                             .toUtf8());
        return s;
    };
    const char* terminalMarked = R"("0#": [{"rows": [["refdes_1", "A1", ""]]}], "1#": [{"rows": [["refdes_1", "M1", ""]]}])";
    const char* kitMarked = R"("0#": [{"rows": [["refdes_1", "A6", ""]]}], "1#": [{"rows": [["refdes_1", "M1", ""]]}])";
    const char* firstBare = R"("1#": [{"rows": [["refdes_1", "M1", ""]]}])";
    const StoredState before = cabinet("power_unit.qxa", terminalMarked);
    const struct {
        const char* what;
        StoredState success, refused;
        const char* emptied;
    } cases[] = {
        {"the terminal marked in the successful run", cabinet("power_unit.qxa", terminalMarked), cabinet("power_unit.qxa", firstBare),
         "cabinet.qxa: part 0# table 0"},
        {"a kit in the terminal's place", cabinet("Terminal_A6.qxa", kitMarked), cabinet("Terminal_A6.qxa", firstBare), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusaljudge::emptiedTables(before, c.success, c.refused).join(", ").toStdString(), c.emptied);
    }
}

// Two plays of the sample scenario store the same after every step and make the same writes.
TEST(SampleRunStoredState, TwoPlaysStoreTheSameAfterEveryStep)
{
    QTemporaryDir dir;
    const Sweep again(dir.filePath("elsewhere"));
    ASSERT_TRUE(again.ok());
    expectAlike(sampleScenario().recorded, again.baseline());
}

// Two plays of the loom's road, and of the Cancels' road, store the same after every step and make the
// same writes: what the sweep compares differs by the refusal alone.
TEST(RefusalSweep, TwoPlaysOfTheLoomAndCancelsRoadsStoreTheSameAfterEveryStep)
{
    for (const char* scenario : {"loom-scenario.json", "cancel-scenario.json"}) {
        SCOPED_TRACE(scenario);
        const Sweep& road = playedRoad(QString::fromUtf8(scenario));
        ASSERT_TRUE(road.ok());
        QTemporaryDir dir;
        const Sweep again(dir.filePath("elsewhere"), QString::fromUtf8(scenario));
        ASSERT_TRUE(again.ok());
        expectAlike(road.baseline(), again.baseline());
    }
}

// Reading a curve's vertices for the first time stores nothing: W1's curves, written in the scene's
// short form, read the same before and after the library's first look at them, so that two runs
// that read them at different moments (one putting back what the other kept) store alike.
TEST(RefusalSweep, ACurveReadForTheFirstTimeStoresTheSame)
{
    QTemporaryDir dir;
    QFile script(dir.filePath("script.json"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(R"({"qxscript": 1, "steps": [{"activate": "cabinet.qxa"}]})");
    script.close();
    qxhost::SessionOptions options = sampleOptions(dir.filePath("out"), script.fileName());
    StoredState unread;
    StoredState read;
    int curves = 0;
    options.stepHooks.after = [&](int, const QString&, qxhost::World& world) {
        unread = qxhost::storedState(world, options.outDir);
        const qxapi::IPartPtr w1(static_cast<qxapi::IPart*>(world.app().active()->part({3}).get()));
        for (const qxapi::IModelObjectPtr& o : w1->GetModelContainer()->GetObjects(qxapi::qx3d_unknown))
            if (const qxapi::ISpline3DPtr spline{o}; spline && spline->GetVertexParam(0))
                ++curves;
        read = qxhost::storedState(world, options.outDir);
        return true;
    };
    ASSERT_EQ(runSession(options).status, 0);
    EXPECT_EQ(curves, 4);
    EXPECT_EQ(qxhost::storedDifferences(unread, read), QStringList());
    EXPECT_TRUE(unread.sameData(read));
}

// Every point left to the Release stage is a point of its road's sample: one renamed or taken out
// goes from the list too.
TEST(RefusalSweep, ThePointsLeftToTheReleaseStageAreOfTheSample)
{
    for (const auto& entry : pathsRunElsewhere) {
        const std::vector<SamplePoint>& sample = entry.first == "scenario.json" ? sampleRoad : loomRoad;
        EXPECT_TRUE(std::any_of(sample.begin(), sample.end(), [&entry](const SamplePoint& p) { return samplePointName(p) == entry.second; }))
            << entry.first << " " << entry.second;
    }
}

// Each point of a road's sample, in its own way of refusing, is done or told.
class RefusalSweepSample : public testing::TestWithParam<SampleCase> {};

TEST_P(RefusalSweepSample, IsDoneOrTold)
{
    const Sweep& road = playedRoad(QString::fromUtf8(GetParam().road));
    ASSERT_TRUE(road.ok());
    const SamplePoint& point = GetParam().point;
    QSet<QString> silentNow;
    const std::vector<Point> points = sampled(road, {point}, point.persist, silentNow);
    ASSERT_EQ(points.size(), 1u);
    sweepRoad(road, point.persist, points, false, silentNow);
}

INSTANTIATE_TEST_SUITE_P(Demo, RefusalSweepSample, testing::ValuesIn(sampleCases("scenario.json", sampleRoad, false)), sampleCaseName);
INSTANTIATE_TEST_SUITE_P(DemoAgain, RefusalSweepSample, testing::ValuesIn(sampleCases("scenario.json", sampleRoad, true)),
                         sampleCaseName);
INSTANTIATE_TEST_SUITE_P(Loom, RefusalSweepSample, testing::ValuesIn(sampleCases("loom-scenario.json", loomRoad, false)),
                         sampleCaseName);
INSTANTIATE_TEST_SUITE_P(LoomAgain, RefusalSweepSample, testing::ValuesIn(sampleCases("loom-scenario.json", loomRoad, true)),
                         sampleCaseName);
INSTANTIATE_TEST_SUITE_P(Editing, RefusalSweepSample, testing::ValuesIn(sampleCases("editing-scenario.json", editingRoad, false)),
                         sampleCaseName);
INSTANTIATE_TEST_SUITE_P(Cancels, RefusalSweepSample, testing::ValuesIn(sampleCases("cancel-scenario.json", cancelRoad, false)),
                         sampleCaseName);

// VIVEV_SWEEP=full (scripts/refusal-sweep) plays every point of the road VIVEV_SWEEP_SCENARIO names
// (a scenario of the samples folder, "scenario.json" by default), refusing as VIVEV_SWEEP_PERSIST
// says: "kind" every write of the point's kind from it on, "all" every write of any kind from it on;
// one write alone otherwise. Without it, the sample (RefusalSweepSample) stands for the sweep.
TEST(RefusalSweep, EveryRefusalIsDoneOrToldInTheSampleScenario)
{
    if (qEnvironmentVariable("VIVEV_SWEEP") != "full")
        GTEST_SKIP() << "the whole sweep runs with VIVEV_SWEEP=full (scripts/refusal-sweep)";
    const QString persist = qEnvironmentVariable("VIVEV_SWEEP_PERSIST");
    ASSERT_TRUE(persist.isEmpty() || persist == "kind" || persist == "all") << persist.toStdString();
    QTemporaryDir dir;
    const Sweep road(dir.filePath("out"), qEnvironmentVariable("VIVEV_SWEEP_SCENARIO", QStringLiteral("scenario.json")));
    ASSERT_TRUE(road.ok());
    sweepRoad(road, persist == "kind" ? Persist::Kind : persist == "all" ? Persist::All : Persist::Single, {}, true);
}

// Every Cancel of the roads' successful runs brings back what its dialog's actions wrote: the
// documents hold the state at the dialog's opening again, but for what the dialog keeps by design.
TEST(RefusalSweep, EveryCancelOfTheRoadsBringsBackTheStateAtItsDialogsOpening)
{
    for (const char* scenario : {"scenario.json", "loom-scenario.json", "editing-scenario.json", "cancel-scenario.json"}) {
        SCOPED_TRACE(scenario);
        const Sweep& road = playedRoad(QString::fromUtf8(scenario));
        ASSERT_TRUE(road.ok());
        QFile file(samples(scenario));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonArray script = QJsonDocument::fromJson(file.readAll()).object().value("steps").toArray();
        ASSERT_EQ(static_cast<std::size_t>(script.size()), road.baseline().steps.size());
        std::vector<DialogStep> steps;
        // A dialog the road's own refusals reach is the refusal judge's.
        std::uint64_t refusals = 0;
        for (qsizetype i = 0; i < script.size(); ++i) {
            const QJsonObject step = script[i].toObject();
            const RecordedStep& played = road.baseline().steps[static_cast<std::size_t>(i)];
            refusals += step.contains("hostRefuses") && !step.value("hostRefuses").isNull();
            steps.push_back({dialogStepKind(step), step.value("on").toString(), &played.after, played.windowOpen, refusals});
        }
        for (const NotTakenBack& left : cancelsHeldToOpening(steps))
            ADD_FAILURE() << road.describe(left.step).toStdString() << " left: " << left.differences.join("; ").toStdString();
    }
}

// The successful runs of the loom's, the editing and the Cancels' road agree after every step, as the
// demo's (SampleRunDocuments): a reference that disagrees would pass its faults to every point.
TEST(RefusalSweep, TheOtherRoadsSuccessfulRunsAgreeAfterEveryStep)
{
    for (const char* scenario : {"loom-scenario.json", "editing-scenario.json", "cancel-scenario.json"}) {
        const Sweep& road = playedRoad(QString::fromUtf8(scenario));
        ASSERT_TRUE(road.ok()) << scenario;
        expectReferenceAgrees(road);
    }
}
