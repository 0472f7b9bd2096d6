#include "host/runner/explorer.h"

#include "host/application.h"
#include "host/curves.h"
#include "host/document.h"
#include "host/model.h"
#include "host/panel.h"
#include "host/process.h"
#include "host/runner/script.h"
#include "host/world.h"

#include <qxapi/qxapi.h>

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyleOptionViewItem>
#include <QValidator>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace qxhost {

Choices::Choices(std::uint64_t seed) : state_(seed)
{
    // Without this, seed s + 1 would draw what seed s draws one later.
    state_ = next() ^ 0x2545f4914f6cdd1dULL;
}

std::uint64_t Choices::next()
{
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

int Choices::below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

bool Choices::chance(double p) { return static_cast<double>(next() >> 11) * 0x1.0p-53 < p; }

int Choices::weighted(const std::vector<double>& weights)
{
    double total = 0;
    for (double w : weights)
        total += std::max(0.0, w);
    if (total <= 0)
        return -1;
    double at = static_cast<double>(next() >> 11) * 0x1.0p-53 * total;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] <= 0)
            continue;
        if (at < weights[i])
            return static_cast<int>(i);
        at -= weights[i];
    }
    for (std::size_t i = weights.size(); i-- > 0;)
        if (weights[i] > 0)
            return static_cast<int>(i);
    return -1;
}

namespace {

QString documentFile(const Document& doc) { return QFileInfo(qs(doc.path())).fileName(); }

// A widget the script can name: an object name of its own, not one of Qt's inner widgets.
bool scriptNamed(const QObject* o) { return o && !o->objectName().isEmpty() && !o->objectName().startsWith(QLatin1String("qt_")); }

bool usable(const QWidget* w) { return w && w->isVisible() && w->isEnabled(); }

// An action aimed at the window, panel or process of that caption.
auto aimedAt(const QString& on)
{
    return [on](QJsonObject action) {
        action.insert("on", on);
        return action;
    };
}

QString windowAim(const QWidget* w) { return w->windowTitle().isEmpty() ? w->objectName() : w->windowTitle(); }

// The free-standing panels open now, the last opened last.
std::vector<PanelBase*> panelsOpen(World& world)
{
    std::vector<PanelBase*> out;
    for (PanelBase* p : world.registry()->panels)
        if (p->freeStanding() && p->open())
            out.push_back(p);
    return out;
}

Process* innermostProcess(World& world)
{
    auto& processes = world.app().processes();
    for (auto it = processes.rbegin(); it != processes.rend(); ++it)
        if ((*it)->running())
            return *it;
    return nullptr;
}

ControlState* controlOf(const qxapi::IPropertyControlPtr& control) { return dynamic_cast<ControlState*>(control.get()); }

// The row paths of a view, depth first, at most limit of them.
std::vector<std::vector<int>> viewRowPaths(QAbstractItemView* view, int limit = 300)
{
    std::vector<std::vector<int>> out;
    QAbstractItemModel* model = view ? view->model() : nullptr;
    if (!model)
        return out;
    std::function<void(const QModelIndex&, std::vector<int>)> walk = [&](const QModelIndex& parent, std::vector<int> path) {
        for (int r = 0; r < model->rowCount(parent) && static_cast<int>(out.size()) < limit; ++r) {
            std::vector<int> here = path;
            here.push_back(r);
            out.push_back(here);
            const QModelIndex first = model->index(r, 0, parent);
            if (model->hasChildren(first))
                walk(first, here);
        }
    };
    walk(QModelIndex(), {});
    return out;
}

QModelIndex viewCell(QAbstractItemModel* model, const std::vector<int>& path, int column = 0)
{
    QModelIndex row;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] < 0 || path[i] >= model->rowCount(row))
            return {};
        row = model->index(path[i], i + 1 == path.size() ? column : 0, row);
    }
    return row;
}

QJsonArray partPath(const std::vector<int>& path)
{
    QJsonArray out;
    for (int i : path)
        out.append(i);
    return out;
}

// An object of a document the user may pick: its part's path, name, kind and vertex count.
struct Pickable {
    std::vector<int> part;
    QString name;
    int kind = 0;
    int vertices = 0;
};

std::vector<Pickable> pickables(Document& doc, int limit = 600)
{
    std::vector<Pickable> out;
    std::function<void(const std::vector<int>&, int)> walk = [&](const std::vector<int>& path, int depth) {
        Definition* def = doc.definitionAt(path);
        if (!def || static_cast<int>(out.size()) >= limit)
            return;
        for (const ObjectData& o : def->objects) {
            if (o.name.empty())
                continue;
            const bool curve = o.kind == qxapi::qx3d_spline || o.kind == qxapi::qx3d_polyline;
            if (curve || o.kind == qxapi::qx3d_point3D || o.kind == qxapi::qx3d_Contour3D)
                out.push_back({path, qs(o.name), o.kind, curve ? static_cast<int>(storedVertices(o).size()) : 0});
        }
        if (depth >= 2)
            return;
        for (int i = 0; i < static_cast<int>(def->children.size()); ++i) {
            std::vector<int> child = path;
            child.push_back(i);
            out.push_back({child, QString(), qxapi::qx3d_part, 0});
            walk(child, depth + 1);
        }
    };
    walk({}, 0);
    return out;
}

QJsonObject pickRef(const Document& doc, const Pickable& t)
{
    QJsonObject ref{{"document", documentFile(doc)}, {"part", partPath(t.part)}};
    if (!t.name.isEmpty())
        ref.insert("object", t.name);
    return ref;
}

const QStringList typedNumbers{"1", "2", "3", "5", "0.5", "0.35", "12.75", "0", "-1", "1e9", "abc"};
const QStringList typedDesignations{"A1", "A2", "A7", "M1", "M2", "K1", "XS1", "XS5", "XS9", "X1", "W1", "W3", "W7", "W9"};

// The names of the files of a folder that a file dialog's filters take ("*.xml" of "XML (*.xml)").
QStringList filesTaken(const QString& folder, const QString& filter)
{
    QStringList patterns;
    const QRegularExpression glob(QStringLiteral("\\*\\.[\\w]+"));
    for (auto it = glob.globalMatch(filter); it.hasNext();)
        patterns << it.next().captured(0);
    if (patterns.isEmpty())
        patterns << QStringLiteral("*.qxa") << QStringLiteral("*.qxp") << QStringLiteral("*.xml");
    QStringList files = QDir(folder).entryList(patterns, QDir::Files, QDir::Name);
    files.removeIf([](const QString& f) { return f.startsWith(u'.'); });
    return files;
}

// Whether the user can type into the cell: its delegate opens an editor there that takes text (a
// line edit, or one inside the editor), as a double click shows; the editor is made and dropped.
bool cellTakesText(QAbstractItemView* view, const QModelIndex& cell)
{
    if (!cell.isValid() || !(cell.flags() & Qt::ItemIsEditable) || !(cell.flags() & Qt::ItemIsEnabled))
        return false;
    QAbstractItemDelegate* delegate = view->itemDelegateForIndex(cell);
    if (!delegate)
        return false;
    QStyleOptionViewItem option;
    option.rect = view->visualRect(cell);
    QWidget* editor = delegate->createEditor(view->viewport(), option, cell);
    const bool takes = editor && (qobject_cast<QLineEdit*>(editor) || editor->findChild<QLineEdit*>());
    delete editor;
    return takes;
}

// Whether a click on the first row that shows text in column makes it the current one, as the
// user sees a row taken: a cell enabled and selectable, no widget of its own over it.
bool rowClickable(QAbstractItemView* view, int column, const QString& text)
{
    QAbstractItemModel* model = view ? view->model() : nullptr;
    if (!model || !view->isVisible() || view->selectionMode() == QAbstractItemView::NoSelection)
        return false;
    for (const std::vector<int>& path : viewRowPaths(view, 100000)) {
        const QModelIndex cell = viewCell(model, path, column);
        if (cell.data(Qt::DisplayRole).toString() != text)
            continue;
        return (cell.flags() & Qt::ItemIsEnabled) && (cell.flags() & Qt::ItemIsSelectable) && !view->indexWidget(cell);
    }
    return false;
}

} // namespace

std::vector<QWidget*> libraryWindows()
{
    std::vector<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            out.push_back(w);
    std::sort(out.begin(), out.end(), [](const QWidget* a, const QWidget* b) {
        return std::pair(a->windowTitle(), a->objectName()) < std::pair(b->windowTitle(), b->objectName());
    });
    return out;
}

Explorer::Explorer(World& world, Options options)
    : world_(world), options_(std::move(options)), choices_(options_.seed), aside_(options_.seed ^ 0x6a09e667f3bcc908ULL),
      ways_(options_.seed ^ 0x3c6ef372fe94f82bULL)
{
}

int& Explorer::actionsIn(const std::string& where) { return actions_[where]; }

int Explorer::windowNumber(QWidget* window)
{
    // A window gone leaves a null pointer behind: one made where it stood is another.
    for (const auto& [seen, number] : windows_)
        if (seen == window)
            return number;
    windows_.emplace_back(window, static_cast<int>(windows_.size()) + 1);
    return windows_.back().second;
}

namespace {

// A route that a drag breaks: the end of it joined to another route's, and a link whose way starts
// on the route's other end (its nearest route end), so that with the joint gone no way is left.
struct RouteBreak {
    std::vector<int> part;
    QString route;
    int vertex = 0;
    geometry::Vec joint;
    QString link;
};

// The breaks the harness parts of a document offer: in each part (below the top, two levels at
// most) its route splines, whose ends meet at joints, and its links, the curves carrying a table.
std::vector<RouteBreak> routeBreaks(Document& doc)
{
    struct Curve {
        QString name;
        std::vector<geometry::Vec> points;
    };
    std::vector<RouteBreak> out;
    std::function<void(const std::vector<int>&, int)> walk = [&](const std::vector<int>& path, int depth) {
        Definition* def = doc.definitionAt(path);
        if (!def)
            return;
        if (!path.empty()) {
            std::vector<Curve> routes;
            std::vector<Curve> links;
            for (const ObjectData& o : def->objects) {
                if (o.name.empty() || o.hidden || (o.kind != qxapi::qx3d_spline && o.kind != qxapi::qx3d_polyline))
                    continue;
                Curve c{qs(o.name), {}};
                for (const QJsonValue& v : storedVertices(o))
                    c.points.push_back(storedPoint(v.toObject()));
                if (c.points.size() < 2)
                    continue;
                if (!o.tables.empty())
                    links.push_back(std::move(c));
                else if (o.kind == qxapi::qx3d_spline)
                    routes.push_back(std::move(c));
            }
            const auto joined = [&routes](std::size_t r, const geometry::Vec& end) {
                for (std::size_t k = 0; k < routes.size(); ++k)
                    if (k != r && ((routes[k].points.front() - end).norm() < 0.01 || (routes[k].points.back() - end).norm() < 0.01))
                        return true;
                return false;
            };
            for (const Curve& link : links)
                for (const geometry::Vec& pin : {link.points.front(), link.points.back()}) {
                    // The route end the search for this link starts from.
                    std::size_t nearest = routes.size();
                    bool atFront = true;
                    double best = 0;
                    for (std::size_t r = 0; r < routes.size(); ++r)
                        for (const bool front : {true, false}) {
                            const double d = ((front ? routes[r].points.front() : routes[r].points.back()) - pin).norm();
                            if (nearest == routes.size() || d < best) {
                                nearest = r;
                                atFront = front;
                                best = d;
                            }
                        }
                    if (nearest == routes.size())
                        continue;
                    const Curve& route = routes[nearest];
                    const geometry::Vec& other = atFront ? route.points.back() : route.points.front();
                    if (joined(nearest, other))
                        out.push_back({path, route.name, atFront ? static_cast<int>(route.points.size()) - 1 : 0, other, link.name});
                }
        }
        if (depth >= 2)
            return;
        for (int i = 0; i < static_cast<int>(def->children.size()); ++i) {
            std::vector<int> child = path;
            child.push_back(i);
            walk(child, depth + 1);
        }
    };
    walk({}, 0);
    return out;
}

QString startKey(const Document& doc, const Pickable& t)
{
    QStringList path;
    for (int i : t.part)
        path << QString::number(i);
    return documentFile(doc) + u'|' + path.join(u'.') + u'|' + t.name;
}

} // namespace

void Explorer::stepBegins()
{
    atStart_.clear();
    for (const auto& d : world_.app().documents())
        if (!d->closed())
            for (const Pickable& t : pickables(*d))
                atStart_[startKey(*d, t)] = t.vertices;
}

std::optional<QJsonObject> Explorer::choose(const std::vector<Candidate>& candidates)
{
    std::vector<double> weights;
    for (const Candidate& c : candidates)
        weights.push_back(c.weight);
    const int at = choices_.weighted(weights);
    if (at < 0)
        return std::nullopt;
    return candidates[static_cast<std::size_t>(at)].action;
}

std::optional<QString> Explorer::typeable(const QLineEdit* edit, const QString& wanted)
{
    // A field that checks what is typed takes only what it lets through, key by key: the text
    // wanted, else a number of the list that it takes whole.
    const auto takes = [edit](QString t) {
        if (edit->maxLength() < t.size() || !edit->inputMask().isEmpty())
            return false;
        // Each key let through, and the whole text taken as it stands.
        const QValidator* v = edit->validator();
        for (qsizetype k = 1; v && k <= t.size(); ++k) {
            QString part = t.left(k);
            int at = static_cast<int>(k);
            const QValidator::State state = v->validate(part, at);
            if (state == QValidator::Invalid || part != t.left(k) || (k == t.size() && state != QValidator::Acceptable))
                return false;
        }
        return true;
    };
    if (takes(wanted))
        return wanted;
    for (int tries = 0; tries < 6; ++tries)
        if (const QString n = typedNumbers[choices_.below(typedNumbers.size())]; takes(n))
            return n;
    return std::nullopt;
}

QString Explorer::text(const QString& like)
{
    bool number = false;
    like.toDouble(&number);
    const int roll = choices_.below(10);
    if (number ? roll < 8 : roll < 2)
        return typedNumbers[choices_.below(typedNumbers.size())];
    if (roll < 9 || like.isEmpty())
        return typedDesignations[choices_.below(typedDesignations.size())];
    return like + QStringLiteral("1");
}

std::optional<QJsonObject> Explorer::breakRoute()
{
    const QString panel = QStringLiteral("Создать модель жгута");
    const std::vector<PanelBase*> panels = panelsOpen(world_);
    const bool clear = libraryWindows().empty() && panels.empty();
    const bool onPanel = libraryWindows().empty() && !panels.empty() && qs(panels.back()->caption) == panel;
    switch (break_) {
    case Break::undrawn: {
        // The drag, the panel opened, the pick and the panel closed: all four or none.
        Document* active = clear && options_.steps - given_ >= 3 ? world_.app().active() : nullptr;
        const std::vector<RouteBreak> breaks = active ? routeBreaks(*active) : std::vector<RouteBreak>();
        if (breaks.empty())
            return std::nullopt;
        if (!aside_.chance(0.35)) {
            break_ = Break::passed;
            return std::nullopt;
        }
        const RouteBreak& b = breaks[static_cast<std::size_t>(aside_.below(static_cast<int>(breaks.size())))];
        const int side = aside_.chance(0.5) ? 1 : -1;
        const QJsonArray to{std::round(b.joint.x()) + side * 10 * (1 + aside_.below(6)), std::round(b.joint.y()) + 10 * (aside_.below(13) - 6),
                            std::round(b.joint.z()) + 10 * (aside_.below(3) - 1)};
        QJsonObject route{{"document", documentFile(*active)}, {"part", partPath(b.part)}, {"object", b.route}, {"vertex", b.vertex}};
        brokenLink_ = QJsonObject{{"document", documentFile(*active)}, {"part", partPath(b.part)}, {"object", b.link}};
        break_ = Break::dragged;
        return QJsonObject{{"moveVertex", route}, {"to", to}};
    }
    case Break::dragged:
        break_ = clear ? Break::opened : Break::passed;
        return clear ? std::optional<QJsonObject>(QJsonObject{{"command", 940}}) : std::nullopt;
    case Break::opened: {
        const QJsonObject pick{{"pressControl", 8}, {"on", panel}};
        break_ = onPanel && stepFits(world_, options_.folder, pick) ? Break::picking : Break::passed;
        gaveRoutePick_ = break_ == Break::picking;
        return gaveRoutePick_ ? std::optional<QJsonObject>(pick) : std::nullopt;
    }
    case Break::picking:
    case Break::picked:
        break_ = Break::passed;
        return onPanel ? std::optional<QJsonObject>(QJsonObject{{"pressButton", "esc"}, {"on", panel}}) : std::nullopt;
    case Break::passed:
        break;
    }
    return std::nullopt;
}

QStringList Explorer::otherDocuments() const
{
    Document* active = world_.app().active();
    QStringList others;
    for (const auto& d : world_.app().documents())
        if (!d->closed() && d->IsVisible() && d.get() != active)
            others << documentFile(*d);
    return others;
}

std::optional<QJsonObject> Explorer::activateOther(Choices& draws)
{
    const QStringList others = otherDocuments();
    if (others.isEmpty())
        return std::nullopt;
    return QJsonObject{{"activate", others[draws.below(static_cast<int>(others.size()))]}};
}

std::optional<QJsonObject> Explorer::switchDocument()
{
    // Only where a window or panel of the library stays open; a modal one keeps the user in it.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || (libraryWindows().empty() && panelsOpen(world_).empty()))
        return std::nullopt;
    if (otherDocuments().isEmpty() || !ways_.chance(0.1))
        return std::nullopt;
    return activateOther(ways_);
}

QJsonObject Explorer::leaveWindow(const QJsonObject& reject)
{
    QJsonObject way = reject;
    const int roll = ways_.below(10);
    if (roll >= 3)
        way.insert("qt", roll < 7 ? QStringLiteral("esc") : QStringLiteral("close"));
    return way;
}

std::optional<QJsonObject> Explorer::next()
{
    if (given_ >= options_.steps)
        return std::nullopt;
    ++given_;
    gaveRoutePick_ = false;
    if (std::optional<QJsonObject> step = breakRoute())
        return step;
    if (std::optional<QJsonObject> step = switchDocument())
        return step;
    std::optional<QJsonObject> step;
    for (int tries = 0; tries < 5 && !step; ++tries) {
        std::vector<QWidget*> windows = libraryWindows();
        const std::vector<PanelBase*> panels = panelsOpen(world_);
        // A window the library keeps disabled (its document is not the active one) takes nothing: the
        // user goes back to a document instead.
        const bool shown = !windows.empty();
        std::erase_if(windows, [](const QWidget* w) { return !w->isEnabled(); });
        if (shown && windows.empty()) {
            step = activateOther(choices_);
            break;
        }
        if (!windows.empty()) {
            QWidget* w = windows[static_cast<std::size_t>(choices_.below(static_cast<int>(windows.size())))];
            // The information window follows what the user selects in the model.
            if (w->objectName() == QLatin1String("PropertyPartsDlg") && choices_.chance(0.6))
                if (Document* doc = world_.app().active()) {
                    std::vector<Pickable> targets = pickables(*doc);
                    std::erase_if(targets, [](const Pickable& t) { return t.kind != qxapi::qx3d_point3D && t.kind != qxapi::qx3d_Contour3D; });
                    if (!targets.empty()) {
                        step = QJsonObject{{"select", QJsonArray{pickRef(*doc, targets[static_cast<std::size_t>(choices_.below(static_cast<int>(targets.size())))])}}};
                        continue;
                    }
                }
            step = inWindow(w);
        } else if (!panels.empty()) {
            step = onPanel(*panels.back(), panels.back()->caption, false);
        } else {
            step = topLevel();
        }
    }
    return step;
}

std::optional<QJsonObject> Explorer::topLevel()
{
    std::vector<Candidate> c;
    Document* active = world_.app().active();
    const bool unfolding = active && documentFile(*active).startsWith(QStringLiteral("Развертка"));
    const std::pair<int, double> commands[] = {
        {200, 14}, {300, 12}, {940, 12}, {201, 7},  {591, 5}, {540, 5}, {500, 6}, {501, unfolding ? 14.0 : 1.0}, {592, 4},
        {595, 4},  {906, 3},  {907, 4},  {908, 3},  {220, 3}, {400, 3}, {10, 1.5}, {800, 0.5},
    };
    for (const auto& [number, weight] : commands)
        c.push_back({weight, QJsonObject{{"command", number}}});
    QStringList open;
    for (const auto& d : world_.app().documents())
        if (!d->closed())
            open << documentFile(*d);
    for (const QString& file : QDir(options_.folder).entryList({QStringLiteral("*.qxa")}, QDir::Files, QDir::Name))
        if (!open.contains(file))
            c.push_back({5.0 / 6, QJsonObject{{"open", file}}});
    for (const QString& file : open) {
        if (!active || file != documentFile(*active))
            c.push_back({6.0 / std::max<qsizetype>(1, open.size() - 1), QJsonObject{{"activate", file}}});
        c.push_back({2.5 / open.size(), QJsonObject{{"close", file}, {"options", qxapi::qxCloseSave}}});
        c.push_back({0.5 / open.size(), QJsonObject{{"close", file}, {"options", qxapi::qxCloseDiscard}}});
    }
    if (active) {
        std::vector<Pickable> targets = pickables(*active);
        std::vector<Pickable> curves;
        std::copy_if(targets.begin(), targets.end(), std::back_inserter(curves),
                     [](const Pickable& t) { return t.vertices >= 2 && !t.part.empty(); });
        if (!curves.empty()) {
            const Pickable& t = curves[static_cast<std::size_t>(choices_.below(static_cast<int>(curves.size())))];
            const int vertex = choices_.chance(0.5) ? (choices_.chance(0.5) ? 0 : t.vertices - 1) : choices_.below(t.vertices);
            // Where the vertex stands now, in its part, and a short drag from there.
            std::array<double, 3> at{0, 0, 0};
            if (Definition* def = active->definitionAt(t.part))
                for (const ObjectData& o : def->objects)
                    if (qs(o.name) == t.name) {
                        const QJsonArray vertices = storedVertices(o);
                        if (vertex < vertices.size()) {
                            const geometry::Vec p = storedPoint(vertices[vertex].toObject());
                            at = {p.x(), p.y(), p.z()};
                        }
                        break;
                    }
            QJsonObject ref = pickRef(*active, t);
            ref.insert("vertex", vertex);
            const QJsonArray to{std::round(at[0]) + 10 * (choices_.below(13) - 6), std::round(at[1]) + 10 * (choices_.below(13) - 6),
                                std::round(at[2]) + 10 * (choices_.below(3) - 1)};
            c.push_back({7, QJsonObject{{"moveVertex", ref}, {"to", to}}});
        }
        std::vector<Pickable> picked;
        std::copy_if(targets.begin(), targets.end(), std::back_inserter(picked),
                     [](const Pickable& t) { return t.kind == qxapi::qx3d_point3D || t.kind == qxapi::qx3d_Contour3D; });
        if (!picked.empty())
            c.push_back({1.5, QJsonObject{{"select", QJsonArray{pickRef(*active, picked[static_cast<std::size_t>(choices_.below(static_cast<int>(picked.size())))])}}}});
    }
    return choose(c);
}

std::optional<QJsonObject> Explorer::inWindow(QWidget* window)
{
    int& done = actionsIn("window " + windowAim(window).toStdString() + "#" + std::to_string(windowNumber(window)));
    ++done;
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
        std::vector<Candidate> c;
        const std::pair<QMessageBox::StandardButton, const char*> answers[] = {
            {QMessageBox::Ok, "ok"}, {QMessageBox::Yes, "yes"}, {QMessageBox::No, "no"}, {QMessageBox::Cancel, "cancel"}};
        for (const auto& [button, name] : answers)
            if (box->button(button))
                c.push_back({button == QMessageBox::Cancel ? 0.5 : 1.0, QJsonObject{{"answer", QLatin1String(name)}}});
        return c.empty() ? std::optional<QJsonObject>(QJsonObject{{"qt", "reject"}}) : choose(c);
    }
    if (auto* files = qobject_cast<QFileDialog*>(window)) {
        const QStringList selected = files->selectedFiles();
        return fileAnswer(files->nameFilters().join(u' '), files->acceptMode() == QFileDialog::AcceptSave,
                          selected.isEmpty() ? QString() : QFileInfo(selected.first()).fileName());
    }
    const QString on = windowAim(window);
    const auto aimed = aimedAt(on);
    // Closing grows likelier with every action taken in the window.
    const double closing = 0.15 + 0.12 * done;
    std::vector<Candidate> c;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!scriptNamed(b) || !usable(b) || (qobject_cast<QRadioButton*>(b) && b->isChecked()) || b->window() != window)
            continue;
        const QString name = b->objectName();
        double weight = 1.0;
        if (name.contains(QLatin1String("Ok")) || name.contains(QLatin1String("Accept")))
            weight = closing;
        else if (name.contains(QLatin1String("Cancel")) || name.contains(QLatin1String("Reject")))
            weight = closing * 0.6;
        c.push_back({weight, aimed({{"qt", "click"}, {"name", name}})});
    }
    for (QAction* a : window->findChildren<QAction*>())
        if (scriptNamed(a) && a->isEnabled())
            c.push_back({1.0, aimed({{"qt", "trigger"}, {"name", a->objectName()}})});
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        if (!scriptNamed(view) || !view->isVisible() || !view->model() || view->window() != window)
            continue;
        QAbstractItemModel* model = view->model();
        const std::vector<std::vector<int>> rows = viewRowPaths(view);
        if (rows.empty())
            continue;
        const QString name = view->objectName();
        // Rows selected: one, or a few that need not follow each other.
        QJsonArray chosen;
        const int count = choices_.chance(0.55) ? 1 : 2 + choices_.below(2);
        for (int k = 0; k < count; ++k) {
            const QJsonArray path = partPath(rows[static_cast<std::size_t>(choices_.below(static_cast<int>(rows.size())))]);
            if (!chosen.contains(path))
                chosen.append(path);
        }
        c.push_back({1.6, aimed({{"qt", "selectRows"}, {"name", name}, {"rows", chosen}})});
        const std::vector<int>& row = rows[static_cast<std::size_t>(choices_.below(static_cast<int>(rows.size())))];
        const int column = choices_.below(std::max(1, model->columnCount()));
        const QModelIndex cell = viewCell(model, row, column);
        const QString shownText = cell.data(Qt::DisplayRole).toString();
        if (!shownText.isEmpty() && rowClickable(view, column, shownText))
            c.push_back({0.5, aimed({{"qt", "clickRow"}, {"name", name}, {"column", column}, {"text", shownText}})});
        // An edit where the row takes one: a designation renamed, a quantity typed.
        std::vector<int> editable;
        for (int k = 0; k < model->columnCount(); ++k)
            if (const QModelIndex e = viewCell(model, row, k); !e.data(Qt::DisplayRole).toString().isEmpty() && cellTakesText(view, e))
                editable.push_back(k);
        if (!editable.empty()) {
            const int k = editable[static_cast<std::size_t>(choices_.below(static_cast<int>(editable.size())))];
            const QString was = viewCell(model, row, k).data(Qt::DisplayRole).toString();
            c.push_back({1.2, aimed({{"qt", "editCell"}, {"name", name}, {"row", was}, {"column", k}, {"text", text(was)}})});
        }
        if (row.size() == 1 && (cell.flags() & Qt::ItemIsUserCheckable) && (cell.flags() & Qt::ItemIsEnabled))
            c.push_back({0.5, aimed({{"qt", "checkCell"}, {"name", name}, {"row", row.front()}, {"column", column},
                                     {"checked", cell.data(Qt::CheckStateRole).toInt() != Qt::Checked}})});
        for (int k = 0; k < model->columnCount() && row.size() == 1; ++k)
            if (auto* combo = qobject_cast<QComboBox*>(view->indexWidget(viewCell(model, row, k))); combo && combo->count() > 1)
                for (int t = 0; t < model->columnCount(); ++t)
                    if (const QString key = viewCell(model, row, t).data(Qt::DisplayRole).toString(); !key.isEmpty() && t != k) {
                        c.push_back({0.6, aimed({{"qt", "chooseInCell"}, {"name", name}, {"row", key}, {"rowColumn", t}, {"column", k},
                                                 {"text", combo->itemText(choices_.below(combo->count()))}})});
                        break;
                    }
    }
    for (QLineEdit* e : window->findChildren<QLineEdit*>())
        if (scriptNamed(e) && usable(e) && !e->isReadOnly() && !qobject_cast<QComboBox*>(e->parentWidget()) &&
            !qobject_cast<QAbstractSpinBox*>(e->parentWidget()) && e->window() == window)
            if (const std::optional<QString> typed = typeable(e, text(e->text())))
                c.push_back({0.5, aimed({{"qt", "typeText"}, {"name", e->objectName()}, {"text", *typed}})});
    for (QComboBox* box : window->findChildren<QComboBox*>())
        if (scriptNamed(box) && usable(box) && box->count() > 0 && box->window() == window)
            c.push_back({0.4, aimed({{"qt", "setText"}, {"name", box->objectName()}, {"text", box->itemText(choices_.below(box->count()))}})});
    for (QAbstractSpinBox* spin : window->findChildren<QAbstractSpinBox*>())
        if (scriptNamed(spin) && usable(spin) && spin->window() == window && (qobject_cast<QSpinBox*>(spin) || qobject_cast<QDoubleSpinBox*>(spin)))
            c.push_back({0.2, aimed({{"qt", "setText"}, {"name", spin->objectName()}, {"text", typedNumbers[choices_.below(6)]}})});
    c.push_back({closing * 0.5, aimed({{"qt", "reject"}})});
    std::optional<QJsonObject> chosen = choose(c);
    if (chosen && chosen->value("qt").toString() == QLatin1String("reject"))
        return leaveWindow(*chosen);
    return chosen;
}

std::optional<QJsonObject> Explorer::onPanel(const PanelBase& panel, const std::wstring& caption, bool process)
{
    int& done = actionsIn("panel " + QString::fromStdWString(caption).toStdString() + "#" + std::to_string(panel.serial));
    ++done;
    const QString on = qs(caption);
    const auto aimed = aimedAt(on);
    const double closing = 0.1 + 0.1 * done;
    std::vector<Candidate> c;
    for (const qxapi::IPropertyControlPtr& control : panel.controls()) {
        ControlState* s = controlOf(control);
        if (!s || !s->visible || !s->enabled)
            continue;
        const bool hasId = s->id != qxapi::qxNoControlId;
        if (dynamic_cast<ButtonControl*>(s) && hasId) {
            c.push_back({1.2, aimed({{"pressControl", s->id}})});
        } else if (auto* list = dynamic_cast<ListControl*>(s); list && hasId && list->GetCount() > 1) {
            c.push_back({0.8, aimed({{"chooseItem", s->id}, {"index", choices_.below(list->GetCount())}})});
        } else if (auto* edits = dynamic_cast<EditListControl*>(s); edits && hasId && edits->GetCount() > 0) {
            const int item = choices_.below(edits->GetCount());
            c.push_back({0.4, aimed({{"chooseItem", s->id}, {"index", item}})});
            c.push_back({0.6, aimed({{"checkItem", s->id}, {"index", item}, {"checked", !edits->IsItemChecked(item)}})});
        } else if (auto* box = dynamic_cast<CheckBoxControl*>(s); box && hasId) {
            c.push_back({0.5, aimed({{"setCheck", s->id}, {"checked", !box->checked}})});
        } else if (auto* edit = dynamic_cast<EditControl*>(s); edit && !s->readOnly) {
            c.push_back({0.3, aimed({{"typeText", hasId ? QJsonValue(s->id) : QJsonValue(qs(s->caption))}, {"text", text(qs(edit->text))}})});
        } else if (dynamic_cast<SpinEditControl*>(s) && !s->readOnly && hasId) {
            c.push_back({0.3, aimed({{"typeText", s->id}, {"text", typedNumbers[choices_.below(6)]}})});
        } else if (auto* grid = dynamic_cast<GridControl*>(s); grid && hasId && grid->GetRowCount() > 1) {
            const int row = 1 + choices_.below(grid->GetRowCount() - 1);
            c.push_back({1.0, aimed({{"selectCell", s->id}, {"row", row}, {"column", std::min(1, grid->GetColumnCount() - 1)}})});
            if (grid->GetColumnCount() > 2 && !s->readOnly)
                c.push_back({0.4, aimed({{"typeCell", s->id}, {"row", row}, {"column", 2}, {"text", typedDesignations[choices_.below(typedDesignations.size())]}})});
        }
    }
    c.push_back({closing, aimed({{"pressButton", "esc"}})});
    c.push_back({closing * (process ? 0.8 : 0.3), aimed({{"pressButton", "enter"}})});
    return choose(c);
}

std::optional<QJsonObject> Explorer::inProcess(const std::wstring& caption)
{
    Process* process = innermostProcess(world_);
    if (!process)
        return std::nullopt;
    const std::string key = "process " + qs(caption).toStdString() + "#" + std::to_string(process->runSerial());
    // How long the user stays in a process is drawn when it starts: then it leaves it, as the host
    // ends it when the user closes it.
    auto [patience, fresh] = patience_.try_emplace(key, 0);
    if (fresh)
        patience->second = 3 + choices_.below(12);
    int& done = actionsIn(key);
    const QString on = qs(caption);
    const auto aimed = aimedAt(on);
    // Told, not left to the host: a session played again has its next actions queued already.
    if (++done > patience->second)
        return aimed({{"hostEnd", true}});
    // What the process asks to be picked, as its caption says.
    const struct {
        const char* caption;
        double points, curves, contours, parts, vertices, edges, mouse;
    } kinds[] = {
        {"Разделить траекторию", 0.1, 0.2, 0.0, 0.0, 1.4, 0.0, 0.0},
        {"Повернуть ветви", 0.0, 0.2, 0.0, 0.0, 0.0, 1.4, 0.0},
        {"Выбор компонентов", 1.6, 0.0, 0.0, 0.1, 0.0, 0.0, 0.0},
        {"Выбрать компонент", 1.6, 0.0, 0.0, 0.1, 0.0, 0.0, 0.0},
        {"Позиционировать", 1.6, 0.0, 0.0, 0.1, 0.0, 0.0, 0.0},
        {"Указать маршрут", 0.1, 1.2, 0.4, 0.0, 0.0, 0.0, 0.0},
        {"Выбор материалов", 0.0, 1.2, 0.4, 0.0, 0.0, 0.0, 0.0},
        {"Копировать", 0.0, 1.2, 0.3, 0.0, 0.0, 0.0, 0.0},
        {"Построить кисточку", 0.2, 0.3, 0.2, 0.0, 0.0, 0.0, 0.0},
        {"Построить траекторию", 0.7, 0.1, 0.0, 0.0, 0.0, 0.0, 1.2},
        {"Указать компоненты", 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0},
    };
    std::array<double, 7> weights{0.5, 0.5, 0.2, 0.2, 0.1, 0.05, 0.2};
    for (const auto& k : kinds)
        if (on.contains(QString::fromUtf8(k.caption)))
            weights = {k.points, k.curves, k.contours, k.parts, k.vertices, k.edges, k.mouse};
    std::vector<Candidate> c;
    Document& doc = process->document();
    // Only what was there when the step began: a script names it before the step runs.
    std::vector<Pickable> targets;
    for (Pickable& t : pickables(doc))
        if (const auto at = atStart_.find(startKey(doc, t)); at != atStart_.end()) {
            t.vertices = std::min(t.vertices, at->second);
            targets.push_back(std::move(t));
        }
    const auto some = [&](const std::function<bool(const Pickable&)>& which) -> const Pickable* {
        std::vector<const Pickable*> found;
        for (const Pickable& t : targets)
            if (which(t))
                found.push_back(&t);
        return found.empty() ? nullptr : found[static_cast<std::size_t>(choices_.below(static_cast<int>(found.size())))];
    };
    const bool selects = on.contains(QStringLiteral("Указать компоненты"));
    const auto pickOf = [&](const QJsonObject& ref) {
        return selects ? aimed({{"select", QJsonArray{ref}}}) : aimed({{"pick", ref}});
    };
    if (const Pickable* t = some([](const Pickable& x) { return x.kind == qxapi::qx3d_point3D; }))
        c.push_back({weights[0], pickOf(pickRef(doc, *t))});
    if (const Pickable* t = some([](const Pickable& x) { return x.vertices >= 2; }))
        c.push_back({weights[1], pickOf(pickRef(doc, *t))});
    if (const Pickable* t = some([](const Pickable& x) { return x.kind == qxapi::qx3d_Contour3D; }))
        c.push_back({weights[2], pickOf(pickRef(doc, *t))});
    if (const Pickable* t = some([](const Pickable& x) { return x.kind == qxapi::qx3d_part; }))
        c.push_back({weights[3], pickOf(pickRef(doc, *t))});
    if (const Pickable* t = some([](const Pickable& x) { return x.vertices >= 2; })) {
        QJsonObject ref = pickRef(doc, *t);
        ref.insert("vertex", choices_.below(t->vertices));
        c.push_back({weights[4], pickOf(ref)});
    }
    if (const Pickable* t = some([](const Pickable& x) { return x.kind == qxapi::qx3d_polyline && x.vertices >= 2; })) {
        QJsonObject ref = pickRef(doc, *t);
        ref.insert("edge", choices_.below(t->vertices - 1));
        c.push_back({weights[5], pickOf(ref)});
    }
    c.push_back({weights[6], aimed({{"mouse", QJsonArray{choices_.below(41) * 10, choices_.below(41) * 10}}, {"action", "move"}})});
    c.push_back({weights[6] * 0.8 + 0.05, aimed({{"pick", QJsonValue::Null}})});
    if (ProcessParam* params = process->params())
        if (std::optional<QJsonObject> onParams = onPanel(*params, caption, true))
            c.push_back({1.4, *onParams});
    return choose(c);
}

std::optional<QJsonObject> Explorer::fileAnswer(const QString& filter, bool save, const QString& suggested)
{
    if (choices_.chance(0.12))
        return QJsonObject{{"openFile", QJsonValue::Null}};
    QStringList files = filesTaken(options_.folder, filter);
    if (save) {
        // A new file most times; now and then one that is there, whose replacing the library must
        // handle.
        if (!files.isEmpty() && choices_.chance(0.1))
            return QJsonObject{{"openFile", files[choices_.below(files.size())]}};
        const QString name = suggested.isEmpty() ? QStringLiteral("Файл_%1.qxa").arg(given_) : suggested;
        return QJsonObject{{"openFile", name}};
    }
    QStringList offered;
    for (const QString& f : options_.exchangeFiles)
        if (files.contains(f))
            offered << f;
    if (!offered.isEmpty() && choices_.chance(0.75))
        return QJsonObject{{"openFile", offered[choices_.below(offered.size())]}};
    if (files.isEmpty())
        return QJsonObject{{"openFile", QJsonValue::Null}};
    return QJsonObject{{"openFile", files[choices_.below(files.size())]}};
}

std::optional<QJsonObject> Explorer::improvise(UserAgent::Asked asked, const std::wstring& what)
{
    switch (asked) {
    case UserAgent::Asked::Window: {
        QWidget* modal = QApplication::activePopupWidget();
        if (!modal)
            modal = QApplication::activeModalWidget();
        if (modal)
            return inWindow(modal);
        const std::vector<PanelBase*> panels = panelsOpen(world_);
        if (panels.empty())
            return std::nullopt;
        if (std::optional<QJsonObject> step = switchDocument())
            return step;
        return onPanel(*panels.back(), panels.back()->caption, false);
    }
    case UserAgent::Asked::Process:
        // The link picked, then the process left: the search the pick starts is what is wanted.
        if (break_ == Break::picking && qs(what).contains(QStringLiteral("Указать маршрут"))) {
            break_ = Break::picked;
            return aimedAt(qs(what))({{"pick", brokenLink_}});
        }
        if (break_ == Break::picked && qs(what).contains(QStringLiteral("Указать маршрут")))
            return aimedAt(qs(what))({{"hostEnd", true}});
        return inProcess(what);
    case UserAgent::Asked::Message:
        // A question is answered either way; a message that only tells, with OK. Every answer is
        // given, so that a session played again with its actions queued gives each box its own.
        if (what.find(L'?') != std::wstring::npos)
            return QJsonObject{{"answer", choices_.chance(0.65) ? "yes" : "no"}};
        return QJsonObject{{"answer", "ok"}};
    case UserAgent::Asked::File:
        return fileAnswer(qs(what), false, {});
    }
    return std::nullopt;
}

bool stepFits(World& world, const QString& folder, const QJsonObject& step, QString* why)
{
    const auto no = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    for (const char* host : {"hostRefuses", "storedText", "fileSizeLimit"})
        if (step.contains(QLatin1String(host)))
            return true;
    const std::vector<QWidget*> windows = libraryWindows();
    const std::vector<PanelBase*> panels = panelsOpen(world);
    if (step.contains("command")) {
        if (!windows.empty() || !panels.empty())
            return no(QStringLiteral("a window of the library is open"));
        return true;
    }
    const QString on = step.value("on").toString();
    if (step.contains("qt")) {
        QWidget* window = nullptr;
        for (QWidget* w : windows)
            if (w->windowTitle() == on || w->objectName() == on)
                window = w;
        if (!window)
            return no(QStringLiteral("%1 is not open").arg(on));
        const QString kind = step.value("qt").toString();
        const QString name = step.value("name").toString();
        if (kind == "reject" || kind == "accept" || kind == "esc" || kind == "close")
            return true;
        if (kind == "trigger") {
            auto* action = window->findChild<QAction*>(name);
            return action && action->isEnabled() ? true : no(QStringLiteral("%1 is not there or not enabled").arg(name));
        }
        QWidget* widget = window->findChild<QWidget*>(name);
        if (!usable(widget))
            return no(QStringLiteral("%1 is not shown or not enabled").arg(name));
        if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
            QAbstractItemModel* model = view->model();
            if (!model)
                return no(QStringLiteral("%1 shows nothing").arg(name));
            if (step.contains("rows")) {
                for (const QJsonValue& p : step.value("rows").toArray()) {
                    std::vector<int> path;
                    for (const QJsonValue& i : p.isArray() ? p.toArray() : QJsonArray{p})
                        path.push_back(i.toInt(-1));
                    if (!viewCell(model, path).isValid())
                        return no(QStringLiteral("%1 has no such row").arg(name));
                }
                return true;
            }
            QStringList texts;
            int column = step.value("column").toInt();
            if (kind == "selectRows")
                for (const QJsonValue& t : step.value("texts").toArray())
                    texts << t.toString();
            else if (kind == "clickRow" && !rowClickable(view, column, step.value("text").toString()))
                return no(QStringLiteral("%1 shows no row %2 to click").arg(name, step.value("text").toString()));
            else if (kind == "editCell")
                texts << step.value("row").toString();
            else if (kind == "chooseInCell") {
                texts << step.value("row").toString();
                column = step.value("rowColumn").toInt();
            } else if (kind == "checkCell")
                return step.value("row").toInt() < model->rowCount() ? true : no(QStringLiteral("%1 has no such row").arg(name));
            // Rows chosen by their texts are those of the texts shown: one at least. A row named by
            // its text for a click or an edit must be there.
            int found = 0;
            for (const QString& t : texts) {
                bool shownHere = false;
                for (const std::vector<int>& path : viewRowPaths(view, 100000)) {
                    const QModelIndex cell = viewCell(model, path, column);
                    shownHere = shownHere || (cell.data(Qt::DisplayRole).toString() == t && (kind != "editCell" || cellTakesText(view, cell)));
                }
                found += shownHere ? 1 : 0;
                if (!shownHere && kind != "selectRows")
                    return no(QStringLiteral("%1 shows no row %2").arg(name, t));
            }
            if (kind == "selectRows" && found == 0)
                return no(QStringLiteral("%1 shows none of the rows %2").arg(name, texts.join(QStringLiteral(", "))));
        }
        return true;
    }
    static const QStringList panelActions{"pressControl", "chooseItem", "setCheck", "typeText", "checkItem", "selectCell", "typeCell", "pressButton", "notify"};
    for (const QString& action : panelActions) {
        if (!step.contains(action))
            continue;
        const PanelBase* panel = nullptr;
        for (PanelBase* p : panels)
            if (qs(p->caption) == on)
                panel = p;
        if (!panel)
            return no(QStringLiteral("the panel %1 is not open").arg(on));
        if (action == "pressButton" || action == "notify")
            return true;
        const QJsonValue id = step.value(action);
        const qxapi::IPropertyControlPtr control = id.isString() ? panel->control(id.toString().toStdWString()) : panel->control(id.toInt());
        const ControlState* s = controlOf(control);
        if (!s || !s->visible || !s->enabled)
            return no(QStringLiteral("no control %1 shown and enabled on %2").arg(id.toVariant().toString(), on));
        if (action == "chooseItem" && step.contains("index")) {
            const int index = step.value("index").toInt();
            const auto* list = dynamic_cast<const ListControl*>(s);
            const auto* edits = dynamic_cast<const EditListControl*>(s);
            if (!(list && index < static_cast<int>(list->items.size())) && !(edits && edits->inside(index)))
                return no(QStringLiteral("control %1 has no item %2").arg(id.toInt()).arg(index));
        }
        return true;
    }
    if (step.contains("open"))
        return QFileInfo::exists(QDir(folder).filePath(step.value("open").toString())) ? true : no(QStringLiteral("no such file"));
    // The rest names documents and objects: it fits where they can be found.
    ScriptStep parsed;
    QString error;
    Step made;
    if (!parseStep(step, &parsed, &error) || !makeStep(world, folder, parsed.action, &made, &error))
        return no(error);
    return true;
}

int userActionsThatFit(World& world, const QString& folder, const QJsonObject& step, QString* why)
{
    ScriptStep parsed;
    QString error;
    // One that does not parse is left whole to the play, which tells why.
    if (!parseStep(step, &parsed, &error))
        return static_cast<int>(step.value("user").toArray().size());
    for (std::size_t i = 0; i < parsed.user.size(); ++i)
        if (Step made; !makeStep(world, folder, parsed.user[i], &made, &error)) {
            if (why)
                *why = error;
            return static_cast<int>(i);
        }
    return static_cast<int>(parsed.user.size());
}

} // namespace qxhost
