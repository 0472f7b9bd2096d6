// A user who looks at what is open and takes, by chance drawn from a seed, one of the actions a user
// could take there: the next top-level step of a session between steps (a command, an action in the
// open window or panel, a document opened, switched to or closed, a curve's vertex dragged), and the
// action inside a dialog, message box, file dialog, panel or process where the queued ones ran out.
// It chooses only among what is on screen and can be done (a button shown and enabled, a row there,
// an object of the document), and gives each action in the script's form (host/runner/script.h), so
// that a session it played can be written down and played again as it was. Now and then it breaks a
// route and asks the harness panel for the way of a link through it (breakRoute), and switches to
// another document while a window or panel of the library stays open (switchDocument).
#pragma once

#include "host/agent.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QLineEdit;
class QWidget;

namespace qxhost {

class World;
class PanelBase;

// Choices drawn from a seed: the same on every machine and with every standard library (splitmix64).
class Choices {
public:
    // Seeds that differ in any way give unrelated choices (the seed is mixed before the first).
    explicit Choices(std::uint64_t seed);
    std::uint64_t next();
    // From 0 to n - 1; 0 when n <= 0.
    int below(int n);
    bool chance(double p);
    // An index drawn by the weights given; -1 when none is above 0.
    int weighted(const std::vector<double>& weights);

private:
    std::uint64_t state_;
};

class Explorer {
public:
    struct Options {
        std::uint64_t seed = 1;
        // The output folder: the documents and the files the user brought.
        QString folder;
        // The top-level steps it gives at most.
        int steps = 30;
        // The files the user may import (bare names in the folder), offered first by file dialogs
        // that open exchange files.
        QStringList exchangeFiles;
    };
    Explorer(World& world, Options options);

    // The next top-level step as the session stands now; none once its steps are given.
    std::optional<QJsonObject> next();
    // A top-level step begins (one it gave or another): the objects there are now are those the
    // actions inside it may name, as a script names them before the step runs.
    void stepBegins();
    // One action for what the user is asked for (see UserAgent::setOnRunOut); none leaves it to
    // the agent (a process the host ends as the user closes it, a message's default answer).
    std::optional<QJsonObject> improvise(UserAgent::Asked asked, const std::wstring& what);
    int given() const { return given_; }
    // Whether the last step given is the route pick of a route just broken (see breakRoute): the
    // search for its link finds no way, and deletes again the splines it made for the search.
    bool gaveRoutePick() const { return gaveRoutePick_; }

private:
    struct Candidate {
        double weight;
        QJsonObject action;
    };
    std::optional<QJsonObject> choose(const std::vector<Candidate>& candidates);
    std::optional<QJsonObject> topLevel();
    std::optional<QJsonObject> inWindow(QWidget* window);
    std::optional<QJsonObject> onPanel(const PanelBase& panel, const std::wstring& caption, bool process);
    std::optional<QJsonObject> inProcess(const std::wstring& caption);
    std::optional<QJsonObject> fileAnswer(const QString& filter, bool save, const QString& suggested);
    QString text(const QString& like);
    std::optional<QString> typeable(const QLineEdit* edit, const QString& wanted);
    // How many actions the user took in a window, panel or process it still stands in.
    int& actionsIn(const std::string& where);
    // Each window the user has seen by a number in the order it came, the same on every run: an
    // address is not, as the heap lays out what a run's events made.
    int windowNumber(QWidget* window);
    // Now and then, drawn from a stream of its own so that a session without it draws all else as
    // before: a route's end dragged off the joint it shares with another route, then the harness
    // panel's route pick of a link whose way ran through that joint, and the panel closed. Its next
    // step while it lasts; none when it is not (or no longer) taken.
    std::optional<QJsonObject> breakRoute();
    // Now and then, drawn from a stream of its own like breakRoute's: another open document made the
    // active one while a window or panel of the library stays open, the user going on in it after.
    std::optional<QJsonObject> switchDocument();
    // Another open document made the active one, drawn from draws; none where there is no other.
    std::optional<QJsonObject> activateOther(Choices& draws);
    QStringList otherDocuments() const;
    // How a window is left other than by its buttons, drawn from that stream: the dialog's reject
    // as its program calls it, Esc, or the window's close button.
    QJsonObject leaveWindow(const QJsonObject& reject);

    World& world_;
    Options options_;
    Choices choices_;
    int given_ = 0;
    std::map<std::string, int> actions_;
    std::vector<std::pair<QPointer<QWidget>, int>> windows_;
    // How many actions the user takes in a process before leaving it, drawn when it is first seen.
    std::map<std::string, int> patience_;
    // The objects of the open documents when the step began ("file|path|name"), with their vertices.
    std::map<QString, int> atStart_;
    // The route breaking: drawn once, where a document first offers a route to break.
    enum class Break { undrawn, passed, dragged, opened, picking, picked };
    Break break_ = Break::undrawn;
    Choices aside_;
    // The switches of documents and the ways of leaving a window.
    Choices ways_;
    QJsonObject brokenLink_;
    bool gaveRoutePick_ = false;
};

// Whether a step in the script's form can be taken on what is open now: the window, panel or
// process it aims at is open, the widget, control, row or object it names is there, shown and
// enabled, the document is open; a command only where no window of the library is open. A step of
// a session played again after a refusal changed what is open is not taken where it does not fit.
bool stepFits(World& world, const QString& folder, const QJsonObject& step, QString* why = nullptr);

// How many of a step's "user" actions, from the first, can be named now: each names a document,
// part or object that is there (a script names them before the step runs). A step played again
// after a refusal left something out can take its actions up to the first that names it, no further.
int userActionsThatFit(World& world, const QString& folder, const QJsonObject& step, QString* why = nullptr);

// The library's windows the user sees now, in an order the same on every run (by title and name).
std::vector<QWidget*> libraryWindows();

} // namespace qxhost
