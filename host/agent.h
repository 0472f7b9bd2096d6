// The scripted user: steps queued by a test and delivered where a real user would act: inside a
// modal process run, inside Qt modal loops and the library's own event-loop waits once the loop has
// handled everything it was given (a look posted behind it whenever a window shows or hides, a
// panel opens or closes, or a step ends), and to host message boxes and file dialogs. What the user
// does follows from what happened, never from the clock, so a session goes the same way on a busy
// machine. A script that does not fit what is open fails the test and unwinds instead of hanging.
#pragma once

#include "host/object.h"

#include <qxapi/qxapi.h>

#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QObject;
class QTimer;
class QWidget;

namespace qxhost {

class World;
class Process;
class Waker;
class PanelBase;
class PropertyManager;

struct Step {
    enum class Kind {
        Pick,
        Select,
        PressButton,
        PressControl,
        ChooseItem,
        SetCheck,
        TypeText,
        CheckItem,
        SelectCell,
        TypeCell,
        Notify,
        Command,
        MouseMove,
        MouseDown,
        Repaint,
        DeactivateFrame,
        Activate,
        Open,
        Close,
        EditObject,
        MoveVertex,
        HostEnd,
        HostStop,
        Answer,
        OpenFile,
        Qt,
    };

    // On the running process or a shown panel.
    static Step pick(const qxapi::IQuorixAPIObjectPtr& object);
    template <class I>
    static Step pick(const qxapi::SmartPtr<I>& object)
    {
        return pick(qxapi::IQuorixAPIObjectPtr(object));
    }
    static Step pressButton(int button);
    static Step pressControl(int id);
    static Step pressControl(int id, int code);
    static Step chooseItem(int id, const std::wstring& text);
    static Step chooseItem(int id, int index);
    static Step setCheck(int id, bool checked);
    static Step typeText(int id, const std::wstring& text);
    static Step checkItem(int id, int index, bool checked);
    static Step selectCell(int id, int row, int column);
    static Step typeCell(int id, int row, int column, const std::wstring& text);
    static Step notify();
    static Step command(int number);
    static Step hostEnd();
    static Step hostStop();
    // On the frame of the running process's document (or of the active document).
    static Step mouseMove(int x, int y);
    static Step mouseDown(int x, int y);
    static Step repaint();
    static Step deactivateFrame();
    // The user's own window and model actions. A selection is made in the window of the objects'
    // document, which the click makes the active one when no process runs.
    static Step select(const std::vector<qxapi::IQuorixAPIObjectPtr>& objects);
    static Step activate(const qxapi::IQuorixDocumentPtr& doc);
    static Step open(const std::wstring& path, bool visible = true);
    static Step close(const qxapi::IQuorixDocumentPtr& doc, int options = qxapi::qxCloseDiscard);
    static Step editObject(const qxapi::IModelObjectPtr& object);
    // Drags vertex k of a spline or polyline to (x, y, z) in its part's coordinates; its rounding
    // radius stays.
    static Step moveVertex(const qxapi::IModelObjectPtr& curve, int vertex, double x, double y, double z);
    // Answers: a host message box or a QMessageBox (qxAnswerOk, qxAnswerYes, qxAnswerNo, or 2 for
    // Cancel); a host file dialog or a QFileDialog.
    static Step answer(int button);
    static Step openFile(const std::wstring& path);
    static Step cancelFile();
    // Esc pressed in the dialog, as the user leaves it by the keyboard (the key goes to the widget
    // that has the focus, and on up to the dialog); the window's close button.
    static Step qtEsc();
    static Step qtCloseWindow();
    // A function on the active modal Qt widget; false fails the script.
    static Step qt(std::function<bool(QWidget*)> fn, std::string what = "qt function");
    static Step qtSetText(const QString& objectName, const QString& text);
    static Step qtClick(const QString& objectName);
    // Types text into the line edit of that name as a user does, key by key over its selected
    // whole text, so that textEdited fires (qtSetText sets it as a program does, without it); what
    // the field then shows is the dialog's, as the user sees it.
    static Step qtTypeText(const QString& objectName, const QString& text);
    static Step qtAccept();
    static Step qtReject();
    // On an item view (a tree, table or list) of the dialog: select exactly the rows whose cell in
    // column shows one of texts; open the editor of the cell in column of the first row whose cell
    // there shows rowText and can be edited, type text and confirm it with Enter.
    static Step qtSelectRows(const QString& viewName, int column, const QStringList& texts);
    // The same by position, for rows whose texts repeat: each path gives the row's index among the
    // top-level rows, then among the rows under that one, and so on (from 0).
    static Step qtSelectRowsAt(const QString& viewName, const std::vector<std::vector<int>>& paths);
    static Step qtEditCell(const QString& viewName, const QString& rowText, int column, const QString& text);
    // Chooses text in the combo box that is the cell widget in column of that row (a table's cell).
    static Step qtChooseInCell(const QString& viewName, const QString& rowText, int textColumn, int column,
                               const QString& text);
    // Triggers the dialog's QAction of that object name (it must be enabled).
    static Step qtTrigger(const QString& actionName);
    // Ticks or unticks the check box of the cell at row (counted from 0; a tree's top-level row) and
    // column, as a click on it does; the cell must be enabled and checkable by the user.
    static Step qtCheckCell(const QString& viewName, int row, int column, bool checked);
    // Clicks with the mouse the cell in column of the first row that shows text there (expanding
    // the rows above it, as the user opens a tree); the view selects it and reports the click.
    static Step qtClickRow(const QString& viewName, int column, const QString& text);

    // Names the target: a process or panel caption, a Qt dialog's object name or title, or a
    // message box's caption. With no modal widget open, a Qt step so aimed acts on the open
    // (modeless) window of that title or object name.
    Step& on(const std::wstring& aim)
    {
        target = aim;
        return *this;
    }

    std::string describe() const;

    Kind kind = Kind::Notify;
    std::wstring target;
    qxapi::IQuorixAPIObjectPtr object;
    std::vector<qxapi::IQuorixAPIObjectPtr> objects;
    qxapi::IQuorixDocumentPtr document;
    qxapi::IModelObjectPtr modelObject;
    int id = qxapi::qxNoControlId;
    // A control without an id of its own is named by its caption instead.
    std::wstring caption;
    int code = 0;
    bool hasCode = false;
    int index = -1;
    int row = 0;
    int column = 0;
    int number = 0;
    bool flag = false;
    bool cancel = false;
    std::array<double, 3> point{};
    std::wstring text;
    std::function<bool(QWidget*)> fn;
    std::string what;
};

// Limits that keep a broken script from hanging a test binary: guards that fail a run, never what
// decides when the user acts.
struct Budget {
    int maxSteps = 10000;
    std::chrono::milliseconds maxTime{30000};
    int maxFireDepth = 32;
};

class UserAgent {
public:
    explicit UserAgent(World& world);
    ~UserAgent();
    UserAgent(const UserAgent&) = delete;
    UserAgent& operator=(const UserAgent&) = delete;

    // Queues steps for the next modal run or Qt dialog.
    UserAgent& queue(Step step);
    UserAgent& queue(std::vector<Step> steps);
    UserAgent& operator<<(Step step) { return queue(std::move(step)); }
    // Plays a step at once, between commands; false when it did not fit what is open.
    bool play(Step step);
    std::size_t pending() const { return steps_.size(); }
    void clear() { steps_.clear(); }

    Budget& budget() { return budget_; }
    // The time budget counts from the agent's creation, and again from each script queued when none
    // is waiting; a session of many steps restarts it at each step, so that a long scenario is not
    // taken for a hanging one.
    void restartClock() { start_ = std::chrono::steady_clock::now(); }
    // The user acts only in event loops nested deeper than the one running now (the level when the
    // world was made, by default); a runner that plays its own main loop calls this inside it.
    void rebase();
    // When strict, a script that runs out while a process runs fails instead of ending it.
    void setStrict(bool strict) { strict_ = strict; }
    // What the user is asked for where the queued steps ran out: a modal Qt window or a
    // free-standing panel that waits, a running process (what: its caption), a host message box
    // (what: its text) or a host file dialog (what: its filter).
    enum class Asked { Window, Process, Message, File };
    // Called where the queued steps ran out while the user is asked for something, before the
    // agent ends or fails for want of a step: a driver that looks at what is open may queue the
    // next steps there, as a user decides on the spot. Steps it queues count as the script's.
    void setOnRunOut(std::function<void(Asked asked, const std::wstring& what)> hook) { onRunOut_ = std::move(hook); }
    // Called as the user takes a queued action that answers no message box or file dialog, before
    // it runs: a driver may note there the state the user's last action left.
    void setOnAct(std::function<void()> hook) { onAct_ = std::move(hook); }

    bool failed() const { return !failures_.empty(); }
    const std::vector<std::string>& failures() const { return failures_; }
    // Takes the failures, so that they are not reported at the end of the test.
    std::vector<std::string> takeFailures();
    // What the user did and what the host fired, in order.
    const std::vector<std::string>& trace() const { return trace_; }
    int stepsPlayed() const { return played_; }

    // Host side.
    void drive(Process& process);
    bool takeAnswer(const std::wstring& text, const std::wstring& caption, int& answer);
    bool takeFile(std::wstring& path, const std::wstring& filter = {});
    bool enterFire(const std::string& source);
    void leaveFire();
    // What the user waits on may have changed (a panel shown, enabled or closed): the user looks
    // again once the event loop has handled what is pending. Qt windows shown and hidden are seen
    // without it.
    void wake();
    void fail(const std::string& message);
    // Reports failures still held (at the end of the test) and lets go of every step.
    void finish();

private:
    friend class Waker;
    void startScript();
    // Run: inside a modal process; Wake: inside an event loop, where it has handled what was pending;
    // Play: between top-level steps.
    enum class Where { Run, Wake, Play };
    // Asks the driver for steps where none is queued; whether one is queued now.
    bool improvise(Asked asked, const std::wstring& what);

    // The look the event loop runs once it has handled what was pending: the next step where the
    // user is asked for one, or the unwinding of a failed script.
    void look();
    // The guard: fails a script over its time budget, and looks again where a wait was left without
    // a look pending.
    void guard();
    bool perform(const Step& step, Where where);
    // perform, with the loop it runs in marked busy: a look taken by that loop itself (a handler
    // that processes events) waits until the step ends; loops the step opens are the user's.
    bool performAt(const Step& step, Where where);
    bool performOnPanel(const Step& step, PanelBase& panel);
    bool performQt(const Step& step, QWidget* modal);
    bool performQtOn(const Step& step, QWidget* modal);
    bool overBudget();
    // Closes one thing left open by a failed script; whether there was one.
    bool unwindQt();
    // Whether a modal Qt widget or a free-standing panel waits on the user now.
    bool waiting() const;
    PanelBase* panelFor(const Step& step, Where where);
    Process* processFor(const Step& step);
    bool mismatch(const Step& step, const std::string& why);
    // Takes the next queued step, telling onAct_ where it is an action of its own.
    Step takeStep();

    World& world_;
    std::deque<Step> steps_;
    Budget budget_;
    bool strict_ = false;
    std::vector<std::string> failures_;
    std::vector<std::string> trace_;
    int played_ = 0;
    int fireDepth_ = 0;
    bool lookPosted_ = false;
    bool finished_ = false;
    int baseLoopLevel_ = 0;
    // The loop level of the step being performed (the base one when none is): the user acts only in
    // loops nested deeper.
    int busyLevel_ = 0;
    std::chrono::steady_clock::time_point start_;
    std::vector<PropertyManager*> unwoundPanels_;
    std::function<void(Asked, const std::wstring&)> onRunOut_;
    std::function<void()> onAct_;
    std::unique_ptr<Waker> waker_;
    QTimer* guard_ = nullptr;
};

// The host's standard dialogs; answers come from the script.
class ApplicationDialogs : public Impl<qxapi::IApplicationDialogs> {
public:
    explicit ApplicationDialogs(World& world) : world_(world) {}
    std::wstring OpenFile(std::uintptr_t parent, const std::wstring& defaultExt, const std::wstring& filter,
                          const std::wstring& suggestedPath, int option1, int option2) override;

private:
    World& world_;
};

} // namespace qxhost
