// Sessions nobody chose. From a seed, a session of the scripted user over the sample project: a
// prefix of one of the samples' roads (or none), then what the explorer (host/runner/explorer.h)
// takes on screen, step by step, with files of the electrical design generated for it to import
// (connectors renamed, onto free designations and onto taken ones, cables of several cores under
// one id and one mark or two, colours the table lacks, rows of one end, marks and masses changed,
// rows dropped and doubled). Each step that writes has a chance that the host refuses one of its
// writes: that write alone, every later write of its kind, or every later write, until the dialog
// the step lies in is closed; the route pick of a route the explorer broke has its deletions refused
// (the splines of a search given up).
//
// After every step of every play: the journal's end check (a journal of the library's writes that
// ended neither kept, told nor given up, "vivev.journal"), the cross-document check
// (documentcheck.h) and, at a dialog's Cancel, the state at the dialog's opening. Each refused step
// is judged (refusaljudge.h) against the state before it and the same session played with nothing
// refused from it on. A session is played once with nothing refused, choosing where the first
// refusal goes; then again with it, on from the dialog's OK with steps of its own, choosing where the
// next one goes; and so on.
//
// A failing seed shrinks to the shortest prefix of its session that fails by the same rule, with
// the refusals and steps it can do without left out, and is written as a scenario file that
// `qxhost --script` plays (the refusals as the host's own steps, "hostRefuses").
#pragma once

#include "host/runner/explorer.h"
#include "host/runner/script.h"
#include "host/runner/session.h"
#include "host/runner/storedstate.h"
#include "host/world.h"
#include "host/writegate.h"
#include "support/documentcheck.h"
#include "support/refusaljudge.h"
#include "support/samplerun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace simulation {

using qxhost::Choices;
using qxhost::StoredState;
using qxhost::Write;

// What the host refuses at a point: that write alone, every later one of its kind, every later one.
inline const char* const lastingWays[] = {"", "kind", "everything"};

// A failure and the rule that found it: "journal" (a journal ended neither kept, told nor given up),
// a rule of the document check ("bill of materials", "wire table", ...), "refusal: ..." (the judge:
// how the refused step went unnoticed), "scripted user" (a step the explorer gave that did not fit
// what was open), "host" (what the stand-in host reported failed).
struct Failure {
    QString rule;
    QString text;
    // The step of the session (from 1, counting the refusals' own host steps) after which it showed.
    int step = 0;
};

// A scenario: the head of a script (settings, catalogue, files, ...) and its top-level steps.
struct Scenario {
    QJsonObject head;
    std::vector<QJsonObject> steps;
    QJsonObject script() const
    {
        QJsonObject out = head;
        QJsonArray list;
        for (const QJsonObject& s : steps)
            list.append(s);
        out.insert("steps", list);
        return out;
    }
};

// Whether a step is a refusal's own: the host set to refuse from it ("point" names the refusal), or
// set to take every write again.
inline bool refusalStep(const QJsonObject& step) { return step.contains("hostRefuses") && step.contains("point"); }

// One step of a play as it went.
struct Played {
    // As played, with the actions improvised inside it appended to its "user" ones.
    QJsonObject step;
    // The step's own number across the plays of a seed: a step played again keeps it.
    int uid = 0;
    // Whether the step was given to the play (one played again, a road's) rather than taken by the
    // explorer on what it saw.
    bool given = false;
    // Whether the explorer took it as the route pick of a route it had just broken
    // (Explorer::gaveRoutePick): the session's refusal goes to its deletions.
    bool routePick = false;
    std::array<std::uint64_t, qxhost::writeKinds> writes{};
    bool windowOpen = false;
    StoredState after;
    documentcheck::Read documents;
    QStringList disagreements;
    QStringList journal;
    // What the host noted of calls it could not make sense of (a table written after its deletion).
    QStringList diagnostics;
    // The writes the host had refused since the session began.
    std::uint64_t refusedBy = 0;
    // In the play's judged steps (PlayPlan::toldFrom): the messages told, each with the state where
    // the action of the user that told it ended; the state where the host refused the step's first
    // write.
    refusaljudge::ToldAt toldAt;
    std::optional<StoredState> atRefusal;
    std::uint64_t totalWrites() const
    {
        std::uint64_t n = 0;
        for (std::uint64_t w : writes)
            n += w;
        return n;
    }
};

struct Play {
    StoredState start;
    documentcheck::Read startDocuments;
    std::vector<Played> steps;
    // The steps not taken for they did not fit what was open, and why.
    QStringList skipped;
    int status = 0;
    QString err;
    const StoredState& after(int index) const { return index <= 0 ? start : steps[static_cast<std::size_t>(index - 1)].after; }
    const documentcheck::Read& documentsAfter(int index) const
    {
        return index <= 0 ? startDocuments : steps[static_cast<std::size_t>(index - 1)].documents;
    }
    // The index (from 1) of the step of uid, 0 when it was not played.
    int indexOf(int uid) const
    {
        for (std::size_t i = 0; i < steps.size(); ++i)
            if (steps[i].uid == uid)
                return static_cast<int>(i) + 1;
        return 0;
    }
    // The lines of the user's steps that did not fit what was open ("qxhost: step N: ..."); with
    // taken, only those of steps the explorer took on what it saw: a step given that no longer fits
    // (a road's, where a refusal left another dialog) ends the play where it stands.
    QStringList userFailures(bool taken = false) const
    {
        static const QRegularExpression numbered(QStringLiteral("^qxhost: step (\\d+)"));
        QStringList out;
        for (const QString& line : err.split(u'\n')) {
            if (!line.startsWith(QLatin1String("qxhost: ")))
                continue;
            const int step = numbered.match(line).captured(1).toInt();
            if (!taken || (step >= 1 && step <= static_cast<int>(steps.size()) && !steps[static_cast<std::size_t>(step - 1)].given))
                out << line.mid(8);
        }
        return out;
    }
    // What the host reported failed at the end, but for what is told per step (journal faults and
    // diagnostics): each failure with the lines below it.
    QStringList hostFailures() const
    {
        QStringList told;
        for (const Played& p : steps)
            told << p.diagnostics;
        QStringList out;
        enum { none, failure, diagnostics } within = none;
        for (const QString& line : err.split(u'\n')) {
            if (line.startsWith(QLatin1String("host: "))) {
                within = line.contains(refusaljudge::journalEndCheck) ? none
                         : line.contains(QLatin1String("unexpected host diagnostics")) ? diagnostics
                                                                                        : failure;
                if (within == failure)
                    out << line.mid(6);
            } else if (within == failure && line.startsWith(u' ') && !out.isEmpty()) {
                out.back() += u' ' + line.trimmed();
            } else if (within == diagnostics && line.startsWith(u' ')) {
                // Those the host noted at its end, after the last step.
                if (!told.removeOne(line.trimmed()))
                    out << line.trimmed();
            } else {
                within = none;
            }
        }
        return out;
    }
};

// What a play takes: the fixed steps (each with its uid), then the explorer's when it explores.
struct PlayPlan {
    QJsonObject head;
    std::vector<QJsonObject> fixed;
    std::vector<int> uids;
    bool explore = false;
    int exploreSteps = 0;
    std::uint64_t explorerSeed = 1;
    QStringList exchangeFiles;
    QString module;
    // The uid the next new step takes.
    int* nextUid = nullptr;
    // The index (from 1) the play gives the fixed step after the one of uid: after its refusal's
    // steps, where they follow it.
    int indexAfter(int uid) const
    {
        for (std::size_t i = 0; i < uids.size(); ++i)
            if (uids[i] == uid) {
                std::size_t k = i + 1;
                while (k < fixed.size() && refusalStep(fixed[k]))
                    ++k;
                return static_cast<int>(k);
            }
        return static_cast<int>(fixed.size());
    }
    // After each step, with the play so far: false ends the play there.
    std::function<bool(Play&)> after;
    // The uids of the first and the last step whose messages are noted with the state where the
    // action that told them ended (Played::toldAt, atRefusal): a refused step and the step that
    // closed its dialog; none for the last, to the play's end. Each action of those steps stores the
    // state once more.
    int toldFrom = 0;
    int toldUntil = 0;
};

// While it lives, hashes are made with one seed in every process: the library writes what it keeps
// in hashes in their order, so that with a seed drawn per process the n-th write of a step, and so
// what a refusal of it leaves, would differ from one play to the next. qxhost plays a scenario so
// with QT_HASH_SEED=0.
struct DeterministicHashes {
    DeterministicHashes() { QHashSeed::setDeterministicGlobalSeed(); }
    ~DeterministicHashes() { QHashSeed::resetRandomGlobalSeed(); }
    DeterministicHashes(const DeterministicHashes&) = delete;
    DeterministicHashes& operator=(const DeterministicHashes&) = delete;
};

// Plays a plan in outDir (emptied first when an earlier play made it).
inline Play play(const PlayPlan& plan, const QString& workDir)
{
    const DeterministicHashes hashes;
    Play out;
    QDir().mkpath(workDir);
    const QString scriptPath = workDir + "/script.json";
    {
        QJsonObject script = plan.head;
        script.insert("steps", QJsonArray());
        QFile f(scriptPath);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(QJsonDocument(script).toJson());
    }
    const QString outDir = workDir + "/out";
    qxhost::SessionOptions options = sampleOptions(outDir, scriptPath);
    options.modulePath = plan.module;
    std::size_t fixedAt = 0;
    std::unique_ptr<qxhost::Explorer> explorer;
    QJsonObject current;
    int currentUid = 0;
    bool improvising = false;
    // A step given whose actions named what this play lacks: the explorer goes on where they stop.
    bool improvisingRest = false;
    bool routePick = false;
    std::size_t diagnosticsSeen = 0;
    std::array<std::uint64_t, qxhost::writeKinds> counts{};
    std::size_t journalSeen = 0;
    // In the steps whose messages are noted: the messages (the host's, then Qt's) the step's actions
    // so far told, noted with the state their action ended in; the state at the step's first refusal.
    bool noting = false;
    std::pair<std::size_t, std::size_t> messagesSeen;
    refusaljudge::ToldAt toldAt;
    std::optional<StoredState> atRefusal;
    const auto actionEnds = [&](qxhost::World& world, const StoredState& state) {
        const std::pair<std::size_t, std::size_t> now{world.messages.size(), world.qtMessages.size()};
        // StoredState lists the host's messages, then Qt's.
        for (std::size_t k = messagesSeen.first; k < now.first; ++k)
            toldAt.push_back({state.messages.value(static_cast<qsizetype>(k)), state});
        for (std::size_t k = messagesSeen.second; k < now.second; ++k)
            toldAt.push_back({state.messages.value(static_cast<qsizetype>(now.first + k)), state});
        messagesSeen = now;
    };
    bool stopped = false;
    const auto explorerFor = [&](qxhost::World& world) -> qxhost::Explorer& {
        if (!explorer) {
            explorer = std::make_unique<qxhost::Explorer>(
                world, qxhost::Explorer::Options{plan.explorerSeed, QDir(outDir).absolutePath(), plan.explore ? plan.exploreSteps : 0,
                                                 plan.exchangeFiles});
            world.agent().setOnRunOut([&world, &explorer, &current, &improvising, &improvisingRest, outDir](qxhost::UserAgent::Asked asked,
                                                                                                        const std::wstring& what) {
                // A step played again takes the actions it took; where they do not fit, it stops,
                // but where they named what the play lacks the explorer goes on.
                if (!improvising && !improvisingRest)
                    return;
                const std::optional<QJsonObject> action = explorer->improvise(asked, what);
                if (!action)
                    return;
                qxhost::ScriptStep parsed;
                qxhost::Step step;
                QString error;
                if (!qxhost::parseStep(*action, &parsed, &error) || !qxhost::makeStep(world, QDir(outDir).absolutePath(), parsed.action, &step, &error))
                    return;
                QJsonArray user = current.value("user").toArray();
                user.append(*action);
                current.insert("user", user);
                world.agent().queue(std::move(step));
            });
            world.agent().setOnAct([&world, &noting, &actionEnds, outDir] {
                if (noting)
                    actionEnds(world, qxhost::storedState(world, outDir));
            });
            world.writes().onRefusal = [&world, &noting, &atRefusal, outDir](Write) {
                if (noting && !atRefusal)
                    atRefusal = qxhost::storedState(world, outDir);
            };
        }
        return *explorer;
    };
    options.stepHooks.before = [&](int step, const QString&, qxhost::World& world) {
        explorerFor(world);
        if (step == 1) {
            out.start = qxhost::storedState(world, outDir);
            out.startDocuments = documentcheck::readDocuments(world);
        }
        for (int k = 0; k < qxhost::writeKinds; ++k)
            counts[static_cast<std::size_t>(k)] = world.writes().count(static_cast<Write>(k));
        noting = noting || (plan.toldFrom != 0 && currentUid == plan.toldFrom);
        messagesSeen = {world.messages.size(), world.qtMessages.size()};
        toldAt.clear();
        atRefusal.reset();
    };
    options.stepHooks.after = [&](int, const QString&, qxhost::World& world) {
        Played& p = out.steps.emplace_back();
        p.step = current;
        p.uid = currentUid;
        p.given = !improvising;
        p.routePick = routePick;
        for (int k = 0; k < qxhost::writeKinds; ++k)
            p.writes[static_cast<std::size_t>(k)] = world.writes().count(static_cast<Write>(k)) - counts[static_cast<std::size_t>(k)];
        p.windowOpen = libraryWindowOpen(world);
        p.after = qxhost::storedState(world, outDir);
        const documentcheck::Read& before = out.documentsAfter(static_cast<int>(out.steps.size()) - 1);
        p.documents = documentcheck::readDocuments(world, &before);
        p.disagreements = documentcheck::checkDocuments(before, p.documents);
        for (; journalSeen < world.journalFaults().size(); ++journalSeen)
            p.journal << QString::fromStdString(world.journalFaults()[journalSeen]);
        for (; diagnosticsSeen < world.diagnostics().size(); ++diagnosticsSeen)
            p.diagnostics << QString::fromStdString(world.diagnostics()[diagnosticsSeen]);
        p.refusedBy = world.writes().refused();
        if (noting) {
            actionEnds(world, p.after);
            p.toldAt = std::move(toldAt);
            toldAt.clear();
            p.atRefusal = std::move(atRefusal);
            atRefusal.reset();
            noting = plan.toldUntil == 0 || currentUid != plan.toldUntil;
        }
        if (plan.after && !plan.after(out)) {
            stopped = true;
            return false;
        }
        return true;
    };
    options.nextStep = [&](qxhost::World& world) -> std::optional<QJsonObject> {
        while (fixedAt < plan.fixed.size()) {
            QJsonObject step = plan.fixed[fixedAt];
            const int uid = plan.uids[fixedAt];
            ++fixedAt;
            if (QString why; !qxhost::stepFits(world, QDir(outDir).absolutePath(), step, &why)) {
                out.skipped << QStringLiteral("step %1 not taken: %2").arg(uid).arg(why);
                continue;
            }
            // Its actions up to the first that names a part, object or document a refusal left out
            // of this play; from there the user takes what is on screen.
            const int fit = qxhost::userActionsThatFit(world, QDir(outDir).absolutePath(), step);
            improvisingRest = fit < step.value("user").toArray().size();
            if (improvisingRest) {
                QJsonArray user = step.value("user").toArray();
                while (user.size() > fit)
                    user.removeLast();
                step.insert("user", user);
            }
            current = step;
            currentUid = uid;
            improvising = false;
            routePick = false;
            explorerFor(world).stepBegins();
            return current;
        }
        if (const std::optional<QJsonObject> step = explorerFor(world).next()) {
            current = *step;
            currentUid = plan.nextUid ? (*plan.nextUid)++ : 0;
            improvising = true;
            improvisingRest = false;
            routePick = explorerFor(world).gaveRoutePick();
            explorerFor(world).stepBegins();
            return current;
        }
        return std::nullopt;
    };
    const SessionRun run = runSession(options);
    out.status = stopped ? 0 : run.status;
    out.err = run.err;
    // The report beside the play, for whoever reads a seed's work folder.
    QFile report(workDir + "/report.txt");
    if (report.open(QIODevice::WriteOnly | QIODevice::Truncate))
        report.write((run.out + run.err).toUtf8());
    // And the steps as they were played, the actions improvised inside them among them.
    QJsonArray played;
    for (const Played& p : out.steps)
        played.append(p.step);
    QFile steps(workDir + "/played.json");
    if (steps.open(QIODevice::WriteOnly | QIODevice::Truncate))
        steps.write(QJsonDocument(played).toJson());
    return out;
}

// The rule of a line of the document check: what stands before its first colon.
inline QString documentRule(const QString& line) { return line.section(u':', 0, 0); }

// The rule of a point the judge found silent, by its reason.
inline QString refusalRule(const QString& why)
{
    const std::pair<const char*, const char*> rules[] = {
        {"journal end check", "journal"},
        {"the documents disagree", "refusal: the documents disagree"},
        {"emptied a table", "refusal: a table emptied"},
        {"called not written", "refusal: called not written"},
        {"called not undone", "refusal: called not undone"},
        {"called not deleted", "refusal: called not deleted"},
        {"told as a success", "refusal: told as a success"},
        {"left changed and not named", "refusal: left changed and not named"},
        {"nothing said", "refusal: nothing said"},
    };
    for (const auto& [found, rule] : rules)
        if (why.contains(QLatin1String(found)))
            return QString::fromUtf8(rule);
    return QStringLiteral("refusal: silent");
}

// A refusal of a play: the index of its arming step in the refused play, the uids of the refused
// step and of the step that closed its dialog, and how it lasted.
struct Refusal {
    int point = 0;
    int step = 0;
    int closing = 0;
    QString kind;
    int n = 1;
    int of = 1;
    QString lasting;
    // A write between the first and the last of its kind: judged, never the one the session goes on
    // from, so that a seed goes on the same road as before such writes were refused.
    bool between = false;
    QString describe() const
    {
        return QStringLiteral("%1 %2 of %3%4").arg(kind).arg(n).arg(of)
            .arg(lasting == "kind" ? QStringLiteral(" with every later one of its kind")
                 : lasting == "everything" ? QStringLiteral(" with every later write") : QString());
    }
};

// A refused step judged: the refused play against the reference (the same steps with nothing
// refused from the refused step on).
struct RefusalJudged {
    refusaljudge::Verdict verdict = refusaljudge::Verdict::NotReached;
    QString why;
    // The index in the refused play of the last step judged.
    int at = 0;
};

// Whether a step is a dialog's Cancel: it takes back whatever its dialog wrote, each undo a write
// of its own the host may refuse.
inline bool cancelStep(const QJsonObject& step)
{
    return step.value("qt").toString() == QLatin1String("click") && step.value("name").toString() == QLatin1String("pushButton_Cancel");
}

// Whether a step takes back what its dialog wrote: its Cancel, or the dialog closed without OK (its
// reject, Esc or the window's close button).
inline bool takesBack(const QJsonObject& step)
{
    static const QStringList closings{"reject", "esc", "close"};
    return cancelStep(step) || closings.contains(step.value("qt").toString());
}

inline RefusalJudged judgeRefusal(const Play& reference, const Play& refused, const Refusal& r)
{
    using namespace refusaljudge;
    RefusalJudged j;
    const int first = reference.indexOf(r.step);
    const int closing = reference.indexOf(r.closing);
    const int refusedFirst = refused.indexOf(r.step);
    if (first <= 0 || closing < first || refusedFirst <= 0)
        return j;
    // The host's count of refused writes when the step began: after the step before it.
    const std::uint64_t before = refusedFirst >= 2 ? refused.steps[static_cast<std::size_t>(refusedFirst - 2)].refusedBy : 0;
    if (refused.steps[static_cast<std::size_t>(refusedFirst - 1)].refusedBy <= before) {
        j.why = QStringLiteral("write %1 never came").arg(r.describe());
        return j;
    }
    RefusedSteps steps{reference.after(first - 1), {}, {}, {}, !r.lasting.isEmpty()};
    steps.successRefusedBefore = first >= 2 ? reference.steps[static_cast<std::size_t>(first - 2)].refusedBy : 0;
    QStringList disagreements;
    QStringList journal;
    int last = refusedFirst;
    for (int k = first; k <= closing; ++k) {
        const int at = refused.indexOf(reference.steps[static_cast<std::size_t>(k - 1)].uid);
        // Past the refused step, a step the refused play left out or played otherwise (the user went
        // on with what the refusal left on screen) has no successful run to be held to: the point is
        // judged where both plays last did the same.
        if (k > first && (at <= 0 || refused.steps[static_cast<std::size_t>(at - 1)].step != reference.steps[static_cast<std::size_t>(k - 1)].step))
            break;
        if (at <= 0)
            continue;
        const Played& p = refused.steps[static_cast<std::size_t>(at - 1)];
        steps.success.push_back(&reference.steps[static_cast<std::size_t>(k - 1)].after);
        steps.refused.push_back(&p.after);
        steps.refusedBy.push_back(p.refusedBy);
        steps.successRefusedBy.push_back(reference.steps[static_cast<std::size_t>(k - 1)].refusedBy);
        steps.undoes.push_back(takesBack(reference.steps[static_cast<std::size_t>(k - 1)].step));
        steps.toldAt.push_back(&p.toldAt);
        steps.atRefusal.push_back(p.atRefusal ? &*p.atRefusal : nullptr);
        last = at;
    }
    // The refused play's own steps between, the refusal's host steps among them.
    for (int at = refusedFirst; at <= last; ++at) {
        const Played& p = refused.steps[static_cast<std::size_t>(at - 1)];
        for (const QString& d : p.disagreements)
            disagreements << QStringLiteral("after step %1: %2").arg(at).arg(d);
        journal << p.journal;
    }
    StepsJudgement o = judgeRefusedSteps(steps);
    judgeDisagreements(o, disagreements);
    if (!journal.isEmpty()) {
        o.verdict = Verdict::Silent;
        o.why = refusaljudge::journalEndCheck + u' ' + journal.join(QStringLiteral("; ")) + (o.why.isEmpty() ? QString() : "; " + o.why);
    }
    if (last < refused.indexOf(r.closing) || refused.indexOf(r.closing) == 0)
        if (const QStringList stops = refused.userFailures(); !stops.isEmpty())
            o.why = QStringLiteral("the user's steps stopped: %1").arg(stops.join(QStringLiteral("; "))) + (o.why.isEmpty() ? QString() : "; " + o.why);
    j.verdict = o.verdict;
    j.why = o.why;
    // What a silent point left otherwise than the successful run, to trace it by.
    if (o.verdict == Verdict::Silent && !o.differences.isEmpty())
        j.why += QStringLiteral(" (differs from the successful run: %1)").arg(o.differences.mid(0, 4).join(QStringLiteral("; ")));
    j.at = last;
    return j;
}

// The steps of a play as the check of a dialog's Cancel reads them.
inline std::vector<refusaljudge::DialogStep> dialogSteps(const Play& p)
{
    std::vector<refusaljudge::DialogStep> out;
    for (const Played& s : p.steps)
        out.push_back({refusaljudge::dialogStepKind(s.step), s.step.value("on").toString(), &s.after, s.windowOpen, s.refusedBy});
    return out;
}

// The failures a play shows from its step from on (from 1) to its end, but for the steps of the
// refusals' windows, which the judge answers for: each journal fault, each disagreement of the
// documents, the user's steps that did not fit, what the host reported.
inline void collectFailures(const Play& p, int from, const std::vector<std::pair<int, int>>& windows, std::vector<Failure>& out,
                            bool userToo)
{
    for (int i = std::max(1, from); i <= static_cast<int>(p.steps.size()); ++i) {
        const Played& s = p.steps[static_cast<std::size_t>(i - 1)];
        for (const QString& j : s.journal)
            out.push_back({QStringLiteral("journal"), j, i});
        for (const QString& d : s.diagnostics)
            out.push_back({QStringLiteral("host diagnostics"), d, i});
        const bool judged = std::any_of(windows.begin(), windows.end(), [i](const std::pair<int, int>& w) { return i >= w.first && i <= w.second; });
        if (!judged)
            for (const QString& d : s.disagreements)
                out.push_back({documentRule(d), d, i});
    }
    for (const refusaljudge::NotTakenBack& n : refusaljudge::cancelsHeldToOpening(dialogSteps(p), from))
        out.push_back({QStringLiteral("cancel: not the state at the opening"), n.differences.join(QStringLiteral("; ")), n.step});
    if (userToo)
        for (const QString& f : p.userFailures(true))
            out.push_back({QStringLiteral("scripted user"), f, static_cast<int>(p.steps.size())});
    for (const QString& f : p.hostFailures())
        out.push_back({QStringLiteral("host"), f, static_cast<int>(p.steps.size())});
}

// ---------------------------------------------------------------------------------------------
// Files of the electrical design, generated.

struct ExchangeTable {
    QString name;
    std::vector<std::vector<std::pair<QString, QString>>> rows;
};

struct ExchangeFile {
    QString root;
    std::vector<ExchangeTable> tables;

    ExchangeTable* table(const QString& name)
    {
        for (ExchangeTable& t : tables)
            if (t.name == name)
                return &t;
        return nullptr;
    }
    static QString value(const std::vector<std::pair<QString, QString>>& row, const QString& column)
    {
        for (const auto& [k, v] : row)
            if (k == column)
                return v;
        return {};
    }
    static void set(std::vector<std::pair<QString, QString>>& row, const QString& column, const QString& v)
    {
        for (auto& [k, old] : row)
            if (k == column) {
                old = v;
                return;
            }
        row.emplace_back(column, v);
    }
    static void remove(std::vector<std::pair<QString, QString>>& row, const QString& column)
    {
        std::erase_if(row, [&column](const auto& c) { return c.first == column; });
    }
};

inline ExchangeFile readExchange(const QString& path)
{
    ExchangeFile f;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return f;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement())
            continue;
        const QString name = xml.name().toString();
        if (f.root.isEmpty())
            f.root = name;
        else if (name == QLatin1String("table"))
            f.tables.push_back({xml.attributes().value("name").toString(), {}});
        else if (name == QLatin1String("row") && !f.tables.empty())
            f.tables.back().rows.emplace_back();
        else if (name == QLatin1String("column") && !f.tables.empty() && !f.tables.back().rows.empty())
            f.tables.back().rows.back().emplace_back(xml.attributes().value("name").toString(), xml.attributes().value("value").toString());
    }
    return f;
}

inline void writeExchange(const ExchangeFile& f, const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(f.root);
    xml.writeStartElement("tables");
    for (const ExchangeTable& t : f.tables) {
        xml.writeStartElement("table");
        xml.writeAttribute("name", t.name);
        xml.writeStartElement("rows");
        for (const auto& row : t.rows) {
            xml.writeStartElement("row");
            xml.writeStartElement("columns");
            for (const auto& [k, v] : row) {
                xml.writeStartElement("column");
                xml.writeAttribute("name", k);
                xml.writeAttribute("value", v);
                xml.writeEndElement();
            }
            xml.writeEndElement();
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
}

// A file of the electrical design changed as a later design would change it, by chance: what it
// changed, one line a change.
inline QStringList mutateExchange(ExchangeFile& f, Choices& choices)
{
    QStringList told;
    ExchangeTable* apparatus = f.table("Apparatus");
    ExchangeTable* connections = f.table("Connections");
    if (!apparatus || !connections || connections->rows.empty())
        return told;
    const auto any = [&choices](auto& rows) -> auto& { return rows[static_cast<std::size_t>(choices.below(static_cast<int>(rows.size())))]; };
    QStringList designations;
    for (const auto& row : apparatus->rows)
        designations << ExchangeFile::value(row, "BCO apparatus");
    if (ExchangeTable* harnesses = f.table("Harnesses"))
        for (const auto& row : harnesses->rows)
            designations << ExchangeFile::value(row, "BCO harness");
    const int changes = 1 + choices.below(3);
    for (int c = 0; c < changes; ++c) {
        switch (choices.below(9)) {
        case 0: { // a connector renamed: onto a free designation, or onto one the file or the project gives another
            std::vector<std::size_t> connectors;
            for (std::size_t i = 0; i < apparatus->rows.size(); ++i)
                if (!ExchangeFile::value(apparatus->rows[i], "BCO harness").isEmpty())
                    connectors.push_back(i);
            if (connectors.empty())
                break;
            auto& row = apparatus->rows[connectors[static_cast<std::size_t>(choices.below(static_cast<int>(connectors.size())))]];
            const QString from = ExchangeFile::value(row, "BCO apparatus");
            const QStringList taken = designations + QStringList{"A1", "A2", "M1", "XS1", "XS2", "XS10", "XS11"};
            const QString to = choices.chance(0.55) ? QStringLiteral("XS%1").arg(40 + choices.below(40)) : taken[choices.below(taken.size())];
            if (to == from)
                break;
            ExchangeFile::set(row, "BCO apparatus", to);
            for (auto& connection : connections->rows)
                for (const char* end : {"From", "To"}) {
                    const QString at = ExchangeFile::value(connection, end);
                    if (at.section(u':', 0, 0) == from)
                        ExchangeFile::set(connection, end, to + u':' + at.section(u':', 1));
                }
            told << QStringLiteral("%1 renamed %2").arg(from, to);
            break;
        }
        case 1: { // cores of one cable: one mark, or two under one id
            const int cores = std::min<int>(static_cast<int>(connections->rows.size()), 2 + choices.below(2));
            const QString number = QStringLiteral("C%1").arg(7 + choices.below(3));
            const int from = choices.below(static_cast<int>(connections->rows.size()) - cores + 1);
            const QString mark = ExchangeFile::value(connections->rows[static_cast<std::size_t>(from)], "CableType");
            const bool conflicting = choices.chance(0.35);
            for (int k = 0; k < cores; ++k) {
                auto& row = connections->rows[static_cast<std::size_t>(from + k)];
                ExchangeFile::set(row, "NumberCable", number);
                ExchangeFile::set(row, "NumberWire", QString::number(k + 1));
                ExchangeFile::set(row, "NumberWireMax", QString::number(cores));
                ExchangeFile::set(row, "DiameterCable", QStringLiteral("5.2"));
                ExchangeFile::set(row, "DiameterWireExt", QStringLiteral("1.4"));
                ExchangeFile::set(row, "CableType", conflicting && k == cores - 1 ? QStringLiteral("КГ 3х0,75") : mark);
            }
            told << QStringLiteral("cable %1 of %2 cores%3").arg(number).arg(cores).arg(conflicting ? ", two marks" : "");
            break;
        }
        case 2: { // a colour, one the table of colours lacks now and then
            const QStringList colours{"Бирюзовый", "Небесно-голубой", "Красный", "Синий", "Белый"};
            const QString colour = colours[choices.below(colours.size())];
            ExchangeFile::set(any(connections->rows), "Color", colour);
            told << QStringLiteral("colour %1").arg(colour);
            break;
        }
        case 3: { // a row of one end: its other end gone, or at a block's pin
            auto& row = any(connections->rows);
            if (choices.chance(0.5)) {
                ExchangeFile::remove(row, "To");
                told << QStringLiteral("a row without its end");
            } else {
                ExchangeFile::set(row, "From", QStringLiteral("A5:%1").arg(1 + choices.below(4)));
                told << QStringLiteral("a row from a block's pin");
            }
            break;
        }
        case 4: { // another wire
            const QStringList marks{"ПВ-3 0,5", "ПВ-3 0,75", "МГШВ 0,5", "МГТФ 0,35", "КГ 2х1,0"};
            const QString mark = marks[choices.below(marks.size())];
            ExchangeFile::set(any(connections->rows), "CableType", mark);
            told << QStringLiteral("mark %1").arg(mark);
            break;
        }
        case 5: { // a row dropped
            if (connections->rows.size() > 1) {
                connections->rows.erase(connections->rows.begin() + choices.below(static_cast<int>(connections->rows.size())));
                told << QStringLiteral("a row dropped");
            }
            break;
        }
        case 6: { // a row doubled under another id
            auto row = any(connections->rows);
            ExchangeFile::set(row, "MaksId", QString::number(ExchangeFile::value(row, "MaksId").toInt() + 1000));
            connections->rows.push_back(row);
            told << QStringLiteral("a row doubled");
            break;
        }
        case 7: { // a mass another program wrote oddly
            const QStringList masses{"nan", "-0.1", "1e9", "0,5", ""};
            const QString mass = masses[choices.below(masses.size())];
            ExchangeFile::set(any(connections->rows), "Massa", mass);
            told << QStringLiteral("mass «%1»").arg(mass);
            break;
        }
        default: { // a material's quantity
            if (ExchangeTable* materials = f.table("Materials"); materials && !materials->rows.empty()) {
                const QStringList quantities{"0.25", "2", "0,5", "-1", "0"};
                const QString q = quantities[choices.below(quantities.size())];
                ExchangeFile::set(any(materials->rows), "Quantity", q);
                told << QStringLiteral("material quantity %1").arg(q);
            }
            break;
        }
        }
    }
    return told;
}

// Designations given anew all at once (from, to), in every table: elements' and materials' rows,
// connection ends; the harness columns too where harnesses says so.
inline void renameEverywhere(ExchangeFile& f, const std::map<QString, QString>& to, bool harnesses)
{
    const auto renamed = [&to](const QString& d) {
        const auto it = to.find(d);
        return it == to.end() ? d : it->second;
    };
    for (ExchangeTable& t : f.tables)
        for (auto& row : t.rows)
            for (auto& [column, value] : row)
                if (column == QLatin1String("BCO apparatus") || (harnesses && (column == QLatin1String("BCO harness") || column == QLatin1String("Designation"))))
                    value = renamed(value);
                else if ((column == QLatin1String("From") || column == QLatin1String("To")) && value.contains(u':'))
                    value = renamed(value.section(u':', 0, 0)) + u':' + value.section(u':', 1);
}

// Now and then, one element's identity changed as a later design's program changes it: one element
// (MaksId) under two designations, a harness renamed with its MaksId kept (in its own row alone, or
// everywhere), two connectors' designations swapped, a chain of renames. What it changed.
inline QStringList mutateIdentities(ExchangeFile& f, Choices& choices)
{
    QStringList told;
    ExchangeTable* apparatus = f.table("Apparatus");
    ExchangeTable* harnesses = f.table("Harnesses");
    if (!apparatus || apparatus->rows.empty() || !choices.chance(0.45))
        return told;
    std::vector<std::size_t> connectors;
    for (std::size_t i = 0; i < apparatus->rows.size(); ++i)
        if (!ExchangeFile::value(apparatus->rows[i], "BCO harness").isEmpty())
            connectors.push_back(i);
    const auto designation = [apparatus](std::size_t i) { return ExchangeFile::value(apparatus->rows[i], "BCO apparatus"); };
    // Two connectors of the file, a then b.
    const auto twoConnectors = [&]() -> std::optional<std::pair<std::size_t, std::size_t>> {
        if (connectors.size() < 2)
            return std::nullopt;
        const int a = choices.below(static_cast<int>(connectors.size()));
        const int b = (a + 1 + choices.below(static_cast<int>(connectors.size()) - 1)) % static_cast<int>(connectors.size());
        return std::pair{connectors[static_cast<std::size_t>(a)], connectors[static_cast<std::size_t>(b)]};
    };
    switch (choices.below(4)) {
    case 0: { // its row written twice: again under another designation, before or after it
        const std::size_t at = static_cast<std::size_t>(choices.below(static_cast<int>(apparatus->rows.size())));
        auto row = apparatus->rows[at];
        const bool connector = !ExchangeFile::value(row, "BCO harness").isEmpty();
        const QString other = connector ? QStringLiteral("XS%1").arg(80 + choices.below(20)) : QStringLiteral("A%1").arg(80 + choices.below(20));
        ExchangeFile::set(row, "BCO apparatus", other);
        const bool before = choices.chance(0.5);
        apparatus->rows.insert(apparatus->rows.begin() + static_cast<std::ptrdiff_t>(before ? at : at + 1), row);
        told << QStringLiteral("%1 written also as %2%3 (MaksId %4)")
                    .arg(designation(before ? at + 1 : at), other, before ? QStringLiteral(" before it") : QString(), ExchangeFile::value(row, "MaksId"));
        break;
    }
    case 1: { // the harness renamed, its MaksId kept
        if (!harnesses || harnesses->rows.empty())
            break;
        auto& row = harnesses->rows.front();
        const QString from = ExchangeFile::value(row, "BCO harness");
        const QString to = QStringLiteral("W%1").arg(40 + choices.below(40));
        if (from.isEmpty() || to == from)
            break;
        if (choices.chance(0.5)) {
            renameEverywhere(f, {{from, to}}, true);
            told << QStringLiteral("harness %1 renamed %2 everywhere").arg(from, to);
        } else {
            ExchangeFile::set(row, "BCO harness", to);
            ExchangeFile::set(row, "Designation", to);
            told << QStringLiteral("harness %1 renamed %2 in its own row").arg(from, to);
        }
        break;
    }
    case 2: { // two connectors' designations swapped
        const auto two = twoConnectors();
        if (!two)
            break;
        const QString a = designation(two->first);
        const QString b = designation(two->second);
        renameEverywhere(f, {{a, b}, {b, a}}, false);
        told << QStringLiteral("%1 and %2 swapped").arg(a, b);
        break;
    }
    default: { // a chain: one takes the other's designation, the other a new one
        const auto two = twoConnectors();
        if (!two)
            break;
        const QString a = designation(two->first);
        const QString b = designation(two->second);
        const QString c = QStringLiteral("XS%1").arg(80 + choices.below(20));
        renameEverywhere(f, {{a, b}, {b, c}}, false);
        told << QStringLiteral("%1 renamed %2, %2 renamed %3").arg(a, b, c);
        break;
    }
    }
    return told;
}

// The files the user brought for a seed: the loom's and the editing road's, and one changed file
// of each design of the samples, its elements' identities changed now and then by choices of their
// own (so that a seed whose files keep them draws all else as before). The names of the generated
// ones.
inline QStringList bringFiles(const QString& folder, Choices& choices, Choices& identities)
{
    QDir().mkpath(folder);
    for (const char* from : {"loom-exchange", "editing-files"})
        for (const QString& name : QDir(samples(from)).entryList(QDir::Files))
            QFile::copy(samples(from) + "/" + name, folder + "/" + name);
    QStringList generated;
    const std::pair<const char*, const char*> designs[] = {
        {"project/exchange.xml", "Импорт W7.xml"}, {"loom-exchange/W9.xml", "Импорт W9.xml"}, {"editing-files/rack.xml", "Импорт W12.xml"}};
    for (const auto& [from, to] : designs) {
        ExchangeFile f = readExchange(samples(from));
        mutateExchange(f, choices);
        mutateIdentities(f, identities);
        writeExchange(f, folder + "/" + QString::fromUtf8(to));
        generated << QString::fromUtf8(to);
    }
    return generated;
}

// ---------------------------------------------------------------------------------------------
// Seeds.

struct Options {
    QString module = QStringLiteral(VIVEV_LIB_DIR "/vivev.so");
    // The explorer's steps after the road's prefix: from half of this to this.
    int explored = 14;
    int refusals = 4;
    // Each refused step refused in every kind it writes, in turn (chooseRefusals).
    bool everyKind = false;
    // Checks of candidate scenarios the shrinking of a failure may take.
    int shrinkChecks = 24;
    // Where failing scenarios are written (none: not written).
    QString printDir;
};

struct SeedResult {
    std::uint64_t seed = 0;
    QString road;
    int prefix = 0;
    // The session's steps as last played, the refusals' own host steps left out.
    int steps = 0;
    // The refused steps judged, and their verdicts.
    int points = 0;
    std::map<QString, int> verdicts;
    std::vector<Failure> failures;
    Scenario scenario;
    // The first failure shrunk and written, where it could be played again.
    std::optional<Scenario> shrunk;
    QString shrunkRule;
    QString printed;
    QStringList generated;
    double seconds = 0;
};

// The roads of the samples a session may start on.
inline const QStringList roadNames{"scenario.json", "loom-scenario.json", "editing-scenario.json", "cancel-scenario.json"};

// Whether a step imports a file of the electrical design: the harness it makes writes the
// properties of its components' models, one model's as often as components share it.
inline bool importStep(const QJsonObject& step)
{
    return step.value("qt").toString() == QLatin1String("trigger") &&
           step.value("name").toString() == QLatin1String("action_ImportFromQuorixElectric");
}

inline std::vector<QJsonObject> roadSteps(const QString& road)
{
    QFile file(samples(road));
    file.open(QIODevice::ReadOnly);
    std::vector<QJsonObject> out;
    for (const QJsonValue& v : QJsonDocument::fromJson(file.readAll()).object().value("steps").toArray())
        out.push_back(v.toObject());
    return out;
}

inline QJsonObject sessionHead(const QString& filesDir, const QJsonArray& picks)
{
    // A step is taken for a hanging one only after two minutes: a busy machine slows a step, it does
    // not fail it.
    return {{"qxscript", 1},
            {"stepBudget", 120},
            {"settings", samples("settings")},
            {"files", filesDir},
            {"catalogue", QJsonObject{{"folder", samples("catalogue")}, {"models", QJsonObject{{"BOSimple.RP21", "relay_rp21.qxa"}}}, {"picks", picks}}},
            {"exchangeLibrary", QJsonObject{{"file", "exchange.xml"}}}};
}

// The steps of a play with the refusal of point armed before the step of uid and taken off after
// the step of uid until, as fixed steps of the next play (with their uids).
inline void withRefusal(const Play& p, const Refusal& r, int until, std::vector<QJsonObject>& fixed, std::vector<int>& uids, int& nextUid)
{
    for (const Played& s : p.steps) {
        if (s.uid == r.step) {
            QJsonObject arm{{"hostRefuses", r.kind}, {"nth", r.n}, {"point", r.point}};
            if (!r.lasting.isEmpty())
                arm.insert("lasting", r.lasting);
            fixed.push_back(arm);
            uids.push_back(nextUid++);
        }
        fixed.push_back(s.step);
        uids.push_back(s.uid);
        if (s.uid == until) {
            fixed.push_back(QJsonObject{{"hostRefuses", QJsonValue::Null}, {"point", r.point}});
            uids.push_back(nextUid++);
            break;
        }
    }
}

// The kinds of write a step made.
inline std::vector<int> writtenKinds(const Played& s)
{
    std::vector<int> kinds;
    for (int k = 0; k < qxhost::writeKinds; ++k)
        if (s.writes[static_cast<std::size_t>(k)] > 0)
            kinds.push_back(k);
    return kinds;
}

// The ways of refusing the step of index at (from 0) in one kind it writes, as chooseRefusals tells.
inline std::vector<Refusal> refusalsAt(const Play& p, int at, int kind, int point, bool everyKind)
{
    const Played& s = p.steps[static_cast<std::size_t>(at)];
    int closing = s.uid;
    for (std::size_t i = static_cast<std::size_t>(at); i < p.steps.size(); ++i)
        if (!p.steps[i].windowOpen || i + 1 == p.steps.size()) {
            closing = p.steps[i].uid;
            break;
        }
    const std::vector<int> kinds = writtenKinds(s);
    const int of = static_cast<int>(s.writes[static_cast<std::size_t>(kind)]);
    std::vector<Refusal> out;
    for (const int n : {1, of}) {
        for (const char* way : lastingWays) {
            Refusal r;
            r.point = point;
            r.step = s.uid;
            r.closing = closing;
            r.kind = QString::fromUtf8(qxhost::writeName(static_cast<Write>(kind)).data());
            r.of = of;
            r.n = n;
            r.lasting = QString::fromUtf8(way);
            out.push_back(r);
        }
        if (of == 1)
            break;
    }
    if (everyKind)
        for (const int other : kinds) {
            const int ofOther = static_cast<int>(s.writes[static_cast<std::size_t>(other)]);
            for (const int n : {1, ofOther}) {
                if (other == kind)
                    break;
                Refusal r = out.front();
                r.kind = QString::fromUtf8(qxhost::writeName(static_cast<Write>(other)).data());
                r.of = ofOther;
                r.n = n;
                r.lasting.clear();
                out.push_back(r);
                if (ofOther == 1)
                    break;
            }
        }
    const std::size_t tried = out.size();
    for (std::size_t i = 0; i < tried; ++i)
        if (const Refusal& r = out[i]; r.n == 1 && r.lasting.isEmpty() && r.of > 2) {
            Refusal midway = r;
            midway.n = (r.of + 1) / 2;
            midway.between = true;
            out.push_back(midway);
        }
    return out;
}

// Where the next refusal goes in a play that ran to its end, after its step of index from: a step
// that writes, drawn with a weight that grows with how much it writes (the imports, formings,
// renames and OKs that write much have the most to lose), one of the kinds it writes (each kind
// alike); then each way of refusing it is tried at its first write of that kind and at its last:
// that write alone, every later one of its kind, every later write, until its dialog is closed.
// With everyKind, the step's other kinds are refused in turn too, each at its first write and at
// its last, that write alone: the narrow roads (a property refused and written again later, an undo
// refused that an older one makes good) lie behind one write of one kind, seldom the one drawn.
// Where a kind has writes between its first and its last, the one midway is refused too, that write
// alone (last, after the others): a write the step makes again later, as the property a second
// component of the same model writes, is made good only where the refused one was not the last.
// With to, no step after the step of index to is drawn.
inline std::vector<Refusal> chooseRefusals(const Play& p, int from, int point, Choices& choices, bool everyKind = false, int to = -1)
{
    std::vector<double> weights;
    for (std::size_t i = 0; i < p.steps.size(); ++i) {
        const Played& s = p.steps[i];
        const bool host = s.step.contains("hostRefuses") || s.step.contains("storedText") || s.step.contains("fileSizeLimit");
        // A Cancel's undos are drawn as often as the writes they take back.
        const double cancel = cancelStep(s.step) ? 4.0 : 1.0;
        weights.push_back(static_cast<int>(i) < from || (to >= 0 && static_cast<int>(i) > to) || host ? 0.0 : cancel * std::log2(1.0 + static_cast<double>(s.totalWrites())));
    }
    const int at = choices.weighted(weights);
    if (at < 0)
        return {};
    const std::vector<int> kinds = writtenKinds(p.steps[static_cast<std::size_t>(at)]);
    return refusalsAt(p, at, kinds[static_cast<std::size_t>(choices.below(static_cast<int>(kinds.size())))], point, everyKind);
}

// A scenario checked as it stands: played with its refusals and, for each, with nothing refused
// from it on up to its dialog's OK; the failures it shows, by the same rules as a seed.
struct Checked {
    std::vector<Failure> failures;
    int points = 0;
    std::map<QString, int> verdicts;
    Play played;
};

inline Checked checkScenario(const Scenario& scenario, const Options& o, const QString& workDir)
{
    Checked out;
    PlayPlan full;
    full.head = scenario.head;
    full.module = o.module;
    for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
        full.fixed.push_back(scenario.steps[i]);
        full.uids.push_back(static_cast<int>(i) + 1);
        // The messages from the first refused step on are noted with the states around their actions.
        if (!full.toldFrom && i > 0 && refusalStep(scenario.steps[i - 1]) && !scenario.steps[i - 1].value("hostRefuses").isNull())
            full.toldFrom = static_cast<int>(i) + 1;
    }
    out.played = play(full, workDir + "/all");
    std::vector<std::pair<int, int>> windows;
    std::vector<int> points;
    for (const QJsonObject& s : scenario.steps)
        if (refusalStep(s) && !s.value("hostRefuses").isNull() && std::find(points.begin(), points.end(), s.value("point").toInt()) == points.end())
            points.push_back(s.value("point").toInt());
    for (int point : points) {
        // The same steps with this refusal and those after it left out, up to its dialog's OK.
        PlayPlan reference = full;
        reference.fixed.clear();
        reference.uids.clear();
        int armAt = 0;
        for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
            const QJsonObject& s = scenario.steps[i];
            if (refusalStep(s) && s.value("point").toInt() >= point) {
                if (s.value("point").toInt() == point && !s.value("hostRefuses").isNull())
                    armAt = static_cast<int>(i) + 1;
                continue;
            }
            reference.fixed.push_back(s);
            reference.uids.push_back(static_cast<int>(i) + 1);
        }
        const int stepUid = armAt + 1;
        bool seen = false;
        int closing = 0;
        reference.after = [&](Play& p) {
            const Played& s = p.steps.back();
            seen = seen || s.uid == stepUid;
            if (seen && !s.windowOpen) {
                closing = s.uid;
                return false;
            }
            return true;
        };
        const Play ref = play(reference, workDir + QStringLiteral("/reference%1").arg(point));
        if (!closing)
            continue;
        Refusal r;
        r.point = point;
        r.step = stepUid;
        r.closing = closing;
        const QJsonObject arm = scenario.steps[static_cast<std::size_t>(armAt - 1)];
        r.kind = arm.value("hostRefuses").toString();
        r.n = arm.value("nth").toInt(1);
        r.lasting = arm.value("lasting").toString();
        const RefusalJudged j = judgeRefusal(ref, out.played, r);
        ++out.points;
        ++out.verdicts[QString::fromUtf8(refusaljudge::verdictName(j.verdict))];
        if (j.verdict == refusaljudge::Verdict::Silent)
            out.failures.push_back({refusalRule(j.why), r.describe() + " refused at step " + QString::number(armAt + 1) + ": " + j.why, j.at});
        windows.emplace_back(out.played.indexOf(stepUid), out.played.indexOf(closing) + 1);
    }
    collectFailures(out.played, 1, windows, out.failures, true);
    return out;
}

// Writes a scenario where qxhost plays it: the script, with the files it brings in a folder beside
// it; the command line that plays it.
inline QString printScenario(const Scenario& scenario, const QString& path)
{
    QJsonObject script = scenario.script();
    const QString files = QFileInfo(path).completeBaseName() + "-files";
    const QString from = scenario.head.value("files").toString();
    QDir().mkpath(QFileInfo(path).absolutePath() + "/" + files);
    for (const QString& name : QDir(from).entryList(QDir::Files))
        QFile::copy(from + "/" + name, QFileInfo(path).absolutePath() + "/" + files + "/" + name);
    script.insert("files", files);
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(QJsonDocument(script).toJson());
    return QStringLiteral("QT_HASH_SEED=0 qxhost --script %1 %2").arg(path, samples("project/cabinet.qxa"));
}

inline Scenario readScenario(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QJsonObject script = QJsonDocument::fromJson(f.readAll()).object();
    Scenario s;
    for (const QJsonValue& v : script.value("steps").toArray())
        s.steps.push_back(v.toObject());
    script.remove("steps");
    if (const QString files = script.value("files").toString(); !files.isEmpty() && QFileInfo(files).isRelative())
        script.insert("files", QFileInfo(path).absolutePath() + "/" + files);
    s.head = script;
    return s;
}

// The steps of a play as a scenario.
inline Scenario scenarioOf(const QJsonObject& head, const Play& p, int upTo = -1)
{
    Scenario s;
    s.head = head;
    for (int i = 0; i < static_cast<int>(p.steps.size()) && (upTo < 0 || i < upTo); ++i)
        s.steps.push_back(p.steps[static_cast<std::size_t>(i)].step);
    return s;
}

// A failing scenario made as short as it can be while it fails by the same rule: the refusals it
// can do without left out, then runs of its steps, halves first, down to single steps; taken as it
// was last played.
inline std::optional<Scenario> shrink(Scenario failing, const QString& rule, const Options& o, const QString& workDir)
{
    int checks = 0;
    std::optional<Play> lastPlay;
    const auto fails = [&](const Scenario& s) {
        ++checks;
        Checked c = checkScenario(s, o, workDir + QStringLiteral("/check%1").arg(checks));
        const bool same = std::any_of(c.failures.begin(), c.failures.end(), [&rule](const Failure& f) { return f.rule == rule; });
        if (same)
            lastPlay = std::move(c.played);
        return same;
    };
    if (!fails(failing))
        return std::nullopt;
    // The refusals, newest first: each left out where the failure stays.
    std::vector<int> points;
    for (const QJsonObject& s : failing.steps)
        if (refusalStep(s) && !s.value("hostRefuses").isNull())
            points.insert(points.begin(), s.value("point").toInt());
    for (int point : points) {
        if (checks >= o.shrinkChecks)
            break;
        Scenario without = failing;
        std::erase_if(without.steps, [point](const QJsonObject& s) { return refusalStep(s) && s.value("point").toInt() == point; });
        if (without.steps.size() != failing.steps.size() && fails(without))
            failing = without;
    }
    // Runs of steps, the last step (where it fails) kept.
    for (std::size_t run = std::max<std::size_t>(1, failing.steps.size() / 2); run >= 1 && checks < o.shrinkChecks; run /= 2) {
        for (std::size_t at = 0; at + 1 < failing.steps.size() && checks < o.shrinkChecks;) {
            const std::size_t end = std::min(at + run, failing.steps.size() - 1);
            bool refusalInside = false;
            for (std::size_t k = at; k < end; ++k)
                refusalInside = refusalInside || refusalStep(failing.steps[k]);
            Scenario without = failing;
            without.steps.erase(without.steps.begin() + static_cast<std::ptrdiff_t>(at), without.steps.begin() + static_cast<std::ptrdiff_t>(end));
            if (!refusalInside && end > at && fails(without))
                failing = without;
            else
                at = end;
        }
        if (run == 1)
            break;
    }
    if (lastPlay)
        failing = scenarioOf(failing.head, *lastPlay);
    return failing;
}

// One seed: the session generated and played with its refusals, each judged; the first failure
// shrunk and written when o.printDir is given.
inline SeedResult runSeed(std::uint64_t seed, const Options& o, const QString& workDir)
{
    QElapsedTimer clock;
    clock.start();
    SeedResult result;
    result.seed = seed;
    Choices choices(seed * 0x9e3779b97f4a7c15ULL + 1);
    Choices identities(seed * 0x94d049bb133111ebULL + 3);
    const QString filesDir = workDir + "/files";
    result.generated = bringFiles(filesDir, choices, identities);
    QJsonArray picks{"WIRE-MGTF-0.35"};
    const char* const ids[] = {"WIRE-MGTF-0.35", "CABLE-MKESh-3x0.5", "LUG-NShVI-0.5-8", "MAT-TV40-6"};
    for (int k = 0; k < 5; ++k)
        picks.append(choices.chance(0.2) ? QJsonValue(QJsonValue::Null) : QJsonValue(QString::fromUtf8(ids[choices.below(4)])));
    const QJsonObject head = sessionHead(filesDir, picks);
    // A prefix of a road, or none.
    std::vector<QJsonObject> fixed;
    // The road through the dialogs' Cancels is taken up to one of its Cancels, the editing road up to
    // one of its imports.
    if (const int road = choices.below(5); road < 4) {
        result.road = roadNames[road];
        std::vector<QJsonObject> steps = roadSteps(result.road);
        if (road == 3 || road == 2) {
            const auto endsThere = road == 3 ? cancelStep : importStep;
            std::vector<int> ends;
            // An import the road itself plays with the host refusing is the road's own point.
            for (std::size_t i = 0; i < steps.size(); ++i)
                if (endsThere(steps[i]) && !(i > 0 && steps[i - 1].contains("hostRefuses")))
                    ends.push_back(static_cast<int>(i) + 1);
            result.prefix = ends[static_cast<std::size_t>(choices.below(static_cast<int>(ends.size())))];
        } else {
            result.prefix = choices.below(static_cast<int>(steps.size()) + 1);
        }
        fixed.assign(steps.begin(), steps.begin() + result.prefix);
        // Now and then the designations window the road's Cancel would close is left by Esc or its
        // close button instead, which end each of its links and placements whole; drawn from a
        // stream of its own, so that the seed draws all else as before.
        if (Choices leaving(seed * 0xbf58476d1ce4e5b9ULL + 5);
            road == 3 && fixed.back().value("on").toString() == QString::fromUtf8("Позиционные обозначения, контакты и цепи") && leaving.chance(0.4)) {
            QJsonObject& last = fixed.back();
            last = QJsonObject{{"qt", leaving.chance(0.5) ? "esc" : "close"}, {"on", last.value("on")}};
        }
    }
    const int explored = o.explored / 2 + choices.below(o.explored - o.explored / 2 + 1);
    const int total = result.prefix + explored;
    int nextUid = 1;
    std::vector<int> uids;
    for (std::size_t i = 0; i < fixed.size(); ++i)
        uids.push_back(nextUid++);

    const auto stepsOf = [](const std::vector<QJsonObject>& steps) {
        return static_cast<int>(std::count_if(steps.begin(), steps.end(), [](const QJsonObject& s) { return !refusalStep(s); }));
    };
    // The road's steps go on after a refusal's dialog, as the user goes on with what was meant.
    const int roadSteps = static_cast<int>(fixed.size());
    const auto plan = [&](int round) {
        PlayPlan p;
        p.head = head;
        p.module = o.module;
        p.exchangeFiles = result.generated;
        p.nextUid = &nextUid;
        p.explorerSeed = seed * 1000003ULL + static_cast<std::uint64_t>(round);
        return p;
    };
    // The session with nothing refused, to its end.
    PlayPlan unrefused = plan(0);
    unrefused.fixed = fixed;
    unrefused.uids = uids;
    unrefused.explore = true;
    unrefused.exploreSteps = total - roadSteps;
    Play reference = play(unrefused, workDir + "/play0");
    collectFailures(reference, 1, {}, result.failures, true);
    for (const QString& skipped : reference.skipped)
        result.failures.push_back({QStringLiteral("scripted user"), skipped, 0});
    result.scenario = scenarioOf(head, reference);
    Choices chooser(seed * 7919ULL + 104729ULL);
    int from = 0;
    for (int round = 1; round <= o.refusals && result.failures.empty(); ++round) {
        // A session on the road through the Cancels refuses first the Cancel it ended on; one on the
        // editing road the import it ended on, its property writes too at the midway one: the
        // components of one model write the model's properties each, and a refused one is made good
        // by the next.
        const bool atRoadEnd = round == 1 && (result.road == roadNames[3] || result.road == roadNames[2]);
        std::vector<Refusal> ways;
        if (atRoadEnd)
            ways = chooseRefusals(reference, result.prefix - 1, round, chooser, o.everyKind, result.prefix - 1);
        if (atRoadEnd && result.road == roadNames[2] && !ways.empty()) {
            const QString property = QString::fromUtf8(qxhost::writeName(Write::SetProperty).data());
            const Played& at = reference.steps[static_cast<std::size_t>(reference.indexOf(ways.front().step) - 1)];
            const int of = static_cast<int>(at.writes[static_cast<std::size_t>(Write::SetProperty)]);
            if (of > 1 && std::none_of(ways.begin(), ways.end(), [&property](const Refusal& r) { return r.kind == property; })) {
                Refusal midway = ways.front();
                midway.kind = property;
                midway.of = of;
                midway.n = (of + 1) / 2;
                midway.lasting.clear();
                midway.between = true;
                ways.push_back(midway);
            }
        }
        // The route pick of a route the explorer broke: the deletions of its search are refused.
        for (int i = from; ways.empty() && i < static_cast<int>(reference.steps.size()); ++i)
            if (const Played& pick = reference.steps[static_cast<std::size_t>(i)]; pick.routePick && pick.writes[static_cast<std::size_t>(Write::DeleteObjects)] > 0)
                ways = refusalsAt(reference, i, static_cast<int>(Write::DeleteObjects), round, o.everyKind);
        if (ways.empty())
            ways = chooseRefusals(reference, from, round, chooser, o.everyKind);
        if (ways.empty())
            break;
        // One way goes on past the dialog's OK, with what is left of the road and steps of its own:
        // the next refusal's reference; drawn among the drawn kind's ways, so that a seed goes on
        // the same road with every kind refused as without.
        const int drawnWays = static_cast<int>(
            std::count_if(ways.begin(), ways.end(), [&ways](const Refusal& r) { return r.kind == ways.front().kind && !r.between; }));
        const std::size_t goesOn = static_cast<std::size_t>(chooser.below(drawnWays));
        std::optional<Play> next;
        // The ways between go first: each is judged alone and ends where its dialog is closed, and
        // one that fails spares the plays of the others.
        std::vector<std::size_t> order(ways.size());
        for (std::size_t w = 0; w < order.size(); ++w)
            order[w] = w;
        std::stable_partition(order.begin(), order.end(), [&ways](std::size_t w) { return ways[w].between; });
        for (const std::size_t w : order) {
            if (!result.failures.empty())
                break;
            const Refusal& r = ways[w];
            PlayPlan p = plan(round);
            withRefusal(reference, r, r.lasting.isEmpty() ? r.step : r.closing, p.fixed, p.uids, nextUid);
            p.toldFrom = r.step;
            p.toldUntil = r.closing;
            // The dialog's other steps, up to its OK, after the host takes writes again.
            if (r.lasting.isEmpty()) {
                bool after = false;
                for (const Played& s : reference.steps) {
                    if (after) {
                        p.fixed.push_back(s.step);
                        p.uids.push_back(s.uid);
                    }
                    after = after || s.uid == r.step;
                    if (after && s.uid == r.closing)
                        break;
                }
            }
            if (w == goesOn) {
                for (int uid = r.closing + 1; uid <= roadSteps; ++uid) {
                    p.fixed.push_back(fixed[static_cast<std::size_t>(uid - 1)]);
                    p.uids.push_back(uid);
                }
                p.explore = true;
                p.exploreSteps = std::max(0, total - stepsOf(p.fixed));
            } else {
                // Judged where its dialog is closed: the play ends there, or where the host takes
                // writes again after this refusal (not after an earlier round's).
                const int closing = r.closing;
                const bool lasting = !r.lasting.isEmpty();
                const int point = r.point;
                p.after = [closing, lasting, point](Play& played) {
                    const Played& s = played.steps.back();
                    return !(s.uid == closing && !lasting) &&
                           !(lasting && refusalStep(s.step) && s.step.value("hostRefuses").isNull() && s.step.value("point").toInt() == point);
                };
            }
            Play refused = play(p, workDir + QStringLiteral("/play%1-%2").arg(round).arg(w));
            const RefusalJudged j = judgeRefusal(reference, refused, r);
            ++result.points;
            ++result.verdicts[QString::fromUtf8(refusaljudge::verdictName(j.verdict))];
            if (j.verdict == refusaljudge::Verdict::Silent)
                result.failures.push_back({refusalRule(j.why),
                                           r.describe() + " refused at step " + QString::number(refused.indexOf(r.step)) + ": " + j.why, j.at});
            // The steps before the refusal were checked in the play before; the dialog's steps the
            // judge answers for, and where the user's given steps stopped there.
            const std::vector<std::pair<int, int>> windows{{refused.indexOf(r.step), j.at + 1}};
            collectFailures(refused, refused.indexOf(r.step), windows, result.failures, static_cast<int>(refused.steps.size()) > j.at + 1);
            if (!result.failures.empty() || w == goesOn) {
                result.scenario = scenarioOf(head, refused);
                result.steps = stepsOf(result.scenario.steps);
                next = std::move(refused);
            }
        }
        if (!next)
            break;
        from = next->indexOf(ways[goesOn].closing) + 1;
        reference = std::move(*next);
    }
    result.steps = stepsOf(result.scenario.steps);
    if (!result.failures.empty() && !o.printDir.isEmpty()) {
        const Failure& first = result.failures.front();
        const int upTo = first.step > 0 ? first.step : static_cast<int>(result.scenario.steps.size());
        const Scenario prefix = scenarioOf(head, reference, upTo);
        result.shrunk = shrink(prefix, first.rule, o, workDir + "/shrink");
        result.shrunkRule = first.rule;
        if (result.shrunk) {
            QDir().mkpath(o.printDir);
            result.printed = printScenario(*result.shrunk, QStringLiteral("%1/seed-%2.json").arg(o.printDir).arg(seed));
        }
    }
    result.seconds = clock.elapsed() / 1000.0;
    return result;
}

// A seed's result as one JSON line for scripts/simulate.
inline QJsonObject resultJson(const SeedResult& r)
{
    QJsonArray failures;
    for (const Failure& f : r.failures)
        failures.append(QJsonObject{{"rule", f.rule}, {"text", f.text}, {"step", f.step}});
    QJsonObject verdicts;
    for (const auto& [v, n] : r.verdicts)
        verdicts.insert(v, n);
    return {{"seed", QString::number(r.seed)},
            {"road", r.road},
            {"prefix", r.prefix},
            {"steps", r.steps},
            {"points", r.points},
            {"verdicts", verdicts},
            {"failures", failures},
            {"shrunkRule", r.shrunkRule},
            {"shrunkSteps", r.shrunk ? static_cast<int>(r.shrunk->steps.size()) : 0},
            {"printed", r.printed},
            {"generated", QJsonArray::fromStringList(r.generated)},
            {"seconds", r.seconds}};
}

} // namespace simulation
