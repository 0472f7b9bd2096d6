#include "host/runner/unfolding.h"

#include "host/document.h"
#include "host/files.h"
#include "host/references.h"
#include "host/runner/components.h"

#include <qxapi/qxapi.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

namespace qxhost {

namespace {

using Point2 = std::array<double, 2>;

// A branch part: its polyline's two vertices in its own frame, and where the layout puts it.
struct LaidBranch {
    int child = 0;
    QString name;
    int lineId = 0;
    // The ids of the polyline's first and last vertex.
    std::array<int, 2> vertexIds{-1, -1};
    std::array<Point2, 2> local{};
    double length = 0;
    bool fixed = false;
    bool placed = false;
    double turn = 0; // degrees
    // The turn its placement holds: what the positioner gave it, the build laying every branch
    // unturned on the layout line. The host carries no other part along with a turned one.
    double ownTurn = 0;
    // Its ends in the top part as the document holds them.
    std::array<std::array<double, 3>, 2> ends{};
    // The end its turns went about, -1 for an unturned branch: a turn about an end keeps it where
    // the build laid it, on the layout line.
    int pivot = -1;
    // Where the build laid it, unturned.
    Point2 builtShift{};
    Point2 shift{};
    // Positions in the view's mates, in their order: the acting coincidence mates that join a vertex
    // of this branch to a vertex of another, the acting mates between this polyline and another, and
    // those switched off.
    std::vector<std::size_t> joins, lines, linesOff;
};

struct LaidLeader {
    QString name;
    QString text;
    std::optional<Target> on;
    std::array<double, 3> at{};
};

// A mate of the unfolding with its two objects resolved once, and the branches they belong to.
struct ViewMate {
    const MateData* data = nullptr;
    std::optional<Target> first, second;
    LaidBranch* a = nullptr;
    LaidBranch* b = nullptr;
    // The two vertex slots of a coincidence mate between branch vertices (-1 for none).
    int slotA = -1, slotB = -1;
};

struct UnfoldingView {
    QString file;
    std::map<int, LaidBranch> branches; // by child position
    std::vector<ViewMate> mates;
    std::vector<LaidLeader> leaders;
    // Child position -> designation of the marked parts that are no branches.
    std::map<int, QString> connectors;
    // Child position -> where the connector stands: the branch vertex a coincidence mate joins to
    // one of its points.
    std::map<int, Point2> connectorPoints;
};

QString unfoldingNumber(double value) { return QString::number(value, 'g', 6); }

qxapi::IPartPtr topPartOf(Document& doc) { return qxapi::IQuorixDocument3DPtr(&doc)->GetTopPart(); }

Point2 turned(const Point2& p, double degrees)
{
    const double a = degrees * std::numbers::pi / 180.0;
    return {p[0] * std::cos(a) - p[1] * std::sin(a), p[0] * std::sin(a) + p[1] * std::cos(a)};
}

Point2 laidPoint(const LaidBranch& b, const Point2& local)
{
    const Point2 p = turned(local, b.turn);
    return {p[0] + b.shift[0], p[1] + b.shift[1]};
}

// 0 or 1 for the first or last vertex of the branch's polyline, -1 for any other object.
int slotOf(const LaidBranch& b, const Target& t)
{
    if (t.id != b.lineId || t.vertex < 0)
        return -1;
    return t.vertex == b.vertexIds[0] ? 0 : t.vertex == b.vertexIds[1] ? 1 : -1;
}

// The branch an object lies in: a polyline or vertex of a child of the top part that is a branch.
template <class Branches>
auto branchOf(Branches& branches, const std::optional<Target>& t) -> decltype(&branches.begin()->second)
{
    if (!t || t->path.size() != 1)
        return nullptr;
    const auto it = branches.find(t->path.front());
    return it == branches.end() ? nullptr : &it->second;
}

// The turn of a branch part's placement in the picture, in degrees, from the direction of its x
// axis: the unfolding lies in XY, where branch turning turns a part about Z; a turn a positioner
// gives a part about Y is unfolded into it, the angle off +x kept (+a about Y draws as +a about Z).
double placementTurn(const std::array<double, 3>& x)
{
    const double off = std::hypot(x[1], x[2]);
    const double angle = std::atan2(off, x[0]) * 180.0 / std::numbers::pi;
    return x[1] - x[2] < 0 ? -angle : angle;
}

std::map<int, LaidBranch> readBranches(Document& doc)
{
    std::map<int, LaidBranch> out;
    const DefinitionPtr def = doc.definition();
    for (const UnfoldingBranchPart& p : unfoldingBranchParts(doc)) {
        LaidBranch b;
        b.child = p.child;
        b.name = p.name;
        b.lineId = p.lineId;
        b.vertexIds = p.vertexIds;
        const ChildData& c = def->children[std::size_t(p.child)];
        for (int k = 0; k < 2; ++k) {
            double x = 0, y = 0, z = 0, r = 0;
            p.line->GetVertexParam(k == 0 ? 0 : p.line->GetVertexCount() - 1)->GetPoint(x, y, z, r);
            b.local[std::size_t(k)] = {x, y};
            for (std::size_t i = 0; i < 3; ++i)
                b.ends[std::size_t(k)][i] = c.placement.origin[i] + c.placement.axes[0][i] * x + c.placement.axes[1][i] * y +
                                            c.placement.axes[2][i] * z;
        }
        b.length = std::hypot(b.local[1][0] - b.local[0][0], b.local[1][1] - b.local[0][1]);
        b.fixed = c.fixed;
        b.ownTurn = placementTurn(c.placement.axes[0]);
        b.turn = b.ownTurn;
        // Unfolded as the turn is: model z draws as -y.
        b.shift = {c.placement.origin[0], c.placement.origin[1] - c.placement.origin[2]};
        b.builtShift = b.shift;
        out.emplace(p.child, b);
    }
    return out;
}

// The direction of a branch's polyline, first vertex to last, in its own frame, in degrees.
double lineDirection(const LaidBranch& b)
{
    return std::atan2(b.local[1][1] - b.local[0][1], b.local[1][0] - b.local[0][0]) * 180.0 / std::numbers::pi;
}

// An acting mate between two branches' polylines: the value it holds (an angle mate's, a parallel
// mate's 0; Opposite adds 180°).
bool isLineMate(const ViewMate& m, bool excluded = false)
{
    const MateData& d = *m.data;
    return d.excluded == excluded && (d.type == qxapi::mc_Angle || d.type == qxapi::mc_Parallel) && m.a && m.b &&
           m.first->id == m.a->lineId && m.second->id == m.b->lineId;
}
double lineValue(const ViewMate& m)
{
    return (m.data->type == qxapi::mc_Angle ? m.data->value : 0.0) + (m.data->alignment == qxapi::qxMCAlignmentOpposite ? 180.0 : 0.0);
}

// An acting coincidence mate between a vertex of one branch and a vertex of another.
bool isJoin(const ViewMate& m)
{
    return !m.data->excluded && m.data->type == qxapi::mc_Coincidence && m.a && m.b && m.a != m.b && m.slotA >= 0 && m.slotB >= 0;
}

// The turn of `to` against `from` held by a mate between their polylines that acts: an angle mate
// holds the angle between the two polylines' directions, a parallel mate keeps the frames alike.
std::optional<double> relativeTurn(const UnfoldingView& view, const LaidBranch& from, const LaidBranch& to)
{
    std::optional<double> parallel;
    for (std::size_t k : to.lines) {
        const ViewMate& m = view.mates[k];
        std::optional<double> turn;
        if (m.a == &from && m.b == &to)
            turn = lineValue(m);
        else if (m.a == &to && m.b == &from)
            turn = -lineValue(m);
        if (turn && m.data->type == qxapi::mc_Angle)
            return *turn + lineDirection(from) - lineDirection(to);
        if (turn && !parallel)
            parallel = turn;
    }
    return parallel;
}

// The turn one of the mates (positions in the view's mates) holds `to` at against a branch already
// placed, whichever branch it was reached through: an angle mate first, then a parallel one. The host
// solves the mates together, so a branch fanned about a junction's fixed end keeps its angle when it
// is joined there to another branch.
std::optional<double> turnToPlaced(const UnfoldingView& view, const LaidBranch& to, const std::vector<std::size_t>& mates, int type)
{
    for (std::size_t k : mates) {
        const ViewMate& m = view.mates[k];
        if (m.data->type != type)
            continue;
        if (m.b == &to && m.a->placed)
            return m.a->turn + lineValue(m) + (type == qxapi::mc_Angle ? lineDirection(*m.a) - lineDirection(to) : 0.0);
        if (m.a == &to && m.b->placed)
            return m.b->turn - lineValue(m) + (type == qxapi::mc_Angle ? lineDirection(*m.b) - lineDirection(to) : 0.0);
    }
    return std::nullopt;
}
std::optional<double> angleToPlaced(const UnfoldingView& view, const LaidBranch& to)
{
    return turnToPlaced(view, to, to.lines, qxapi::mc_Angle);
}

// Where the build held a branch that no acting mate holds: a turn switched the mates to its
// neighbour off, and they held it at their angle until then; with none switched off, unturned.
double turnLetGo(const UnfoldingView& view, const LaidBranch& to)
{
    for (const int type : {qxapi::mc_Angle, qxapi::mc_Parallel})
        if (const std::optional<double> held = turnToPlaced(view, to, to.linesOff, type))
            return *held;
    return 0;
}

// Marks a branch placed and offers the joins that may now place its neighbours.
void markPlaced(UnfoldingView* view, LaidBranch& b, std::set<std::size_t>* acting)
{
    b.placed = true;
    for (std::size_t k : b.joins) {
        const ViewMate& m = view->mates[k];
        if (m.a->placed != m.b->placed)
            acting->insert(k);
    }
}

// Joins every branch reachable from placed ones by coincidence mates: moved so that the two vertices
// meet, turned as the mates between the two polylines hold it. The joins are taken in passes over
// the mates in their order, as long as one joins a placed branch to one not placed yet; only the
// joins of placed branches are looked at, so the whole layout costs what the unfolding holds.
void spreadFromPlaced(UnfoldingView* view, std::set<std::size_t> acting)
{
    std::size_t next = 0;
    while (!acting.empty()) {
        auto it = acting.lower_bound(next);
        if (it == acting.end())
            it = acting.begin();
        const std::size_t k = *it;
        acting.erase(it);
        next = k + 1;
        const ViewMate& m = view->mates[k];
        if (m.a->placed == m.b->placed)
            continue;
        const bool firstPlaced = m.a->placed;
        const LaidBranch& from = firstPlaced ? *m.a : *m.b;
        LaidBranch& to = firstPlaced ? *m.b : *m.a;
        const int fromVertex = firstPlaced ? m.slotA : m.slotB;
        const int toVertex = firstPlaced ? m.slotB : m.slotA;
        if (const std::optional<double> angle = angleToPlaced(*view, to))
            to.turn = *angle;
        else if (const std::optional<double> relative = relativeTurn(*view, from, to))
            to.turn = from.turn + *relative;
        else
            to.turn = turnLetGo(*view, to);
        const Point2 meet = laidPoint(from, from.local[std::size_t(fromVertex)]);
        const Point2 own = turned(to.local[std::size_t(toVertex)], to.turn);
        to.shift = {meet[0] - own[0], meet[1] - own[1]};
        markPlaced(view, to, &acting);
    }
}

void layOutFrom(UnfoldingView* view, LaidBranch& b)
{
    std::set<std::size_t> acting;
    markPlaced(view, b, &acting);
    spreadFromPlaced(view, std::move(acting));
}

// The host solves no mates, so the picture lays the branches out itself, first as the build left
// them: from the first branch that no angle mate turns (the build lays the longest route first and
// fans none of it), where the build laid it, and all joined to it from there; then the rest, each
// with those joined to it.
void layOutAsBuilt(UnfoldingView* view)
{
    std::set<const LaidBranch*> fanned;
    for (const ViewMate& m : view->mates)
        if (m.data->type == qxapi::mc_Angle && m.b)
            fanned.insert(m.b);
    for (auto& [i, b] : view->branches) {
        b.placed = false;
        b.turn = 0;
        b.shift = b.builtShift;
    }
    for (auto& [i, b] : view->branches)
        if (!b.placed && !fanned.count(&b))
            layOutFrom(view, b);
    for (auto& [i, b] : view->branches)
        if (!b.placed)
            layOutFrom(view, b);
}

// A turn about a vertex keeps that vertex on the layout line where the build laid it; a turn by a
// half turn leaves both ends on the line, and then the pivot is the end that still meets the
// branches joined to it.
void findPivots(UnfoldingView* view)
{
    constexpr double onLine = 1e-6;
    const auto off = [](const std::array<double, 3>& p) { return std::hypot(p[1], p[2]); };
    const auto meets = [view](const LaidBranch& b, int slot) {
        for (std::size_t k : b.joins) {
            const ViewMate& m = view->mates[k];
            const bool first = m.a == &b && m.slotA == slot;
            if (!first && !(m.b == &b && m.slotB == slot))
                continue;
            const LaidBranch& other = first ? *m.b : *m.a;
            const std::array<double, 3>& p = b.ends[std::size_t(slot)];
            const std::array<double, 3>& q = other.ends[std::size_t(first ? m.slotB : m.slotA)];
            if (std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]) < onLine)
                return true;
        }
        return false;
    };
    for (auto& [i, b] : view->branches) {
        if (std::abs(b.ownTurn) < 1e-9)
            continue;
        const double off0 = off(b.ends[0]), off1 = off(b.ends[1]);
        if (off0 < onLine && off1 < onLine)
            b.pivot = meets(b, 1) && !meets(b, 0) ? 1 : 0;
        else
            b.pivot = off1 < off0 ? 1 : 0;
        const std::array<double, 3>& p = b.ends[std::size_t(b.pivot)];
        const Point2& local = b.local[std::size_t(b.pivot)];
        b.builtShift = {p[0] - local[0], p[1] - p[2] - local[1]};
    }
}

// A motion of the picture's plane: turned by `turn` degrees about the origin, then moved by `shift`.
struct PlaneMotion {
    double turn = 0;
    Point2 shift{};
    Point2 operator()(const Point2& p) const
    {
        const Point2 t = turned(p, turn);
        return {t[0] + shift[0], t[1] + shift[1]};
    }
    // This motion after a turn by degrees about the point `about`.
    PlaneMotion afterTurnAbout(const Point2& about, double degrees) const
    {
        const Point2 t = turned(about, degrees);
        return {turn + degrees, (*this)({about[0] - t[0], about[1] - t[1]})};
    }
};

// Then the turns, as a host that solves the mates shows them: a branch turned about its vertex takes
// along everything joined to it beyond that vertex, while what is joined to it there stays. So every
// branch moves as the branch it is reached from, turned at their joint by the turns made there. The
// layout is reached from what stays where it stood: the fixed branch (the neighbour across the last
// pivot); with nothing fixed, the branch turned last, which stands where the turn put it.
void applyTurns(UnfoldingView* view, const std::vector<int>& lastTurned)
{
    bool anyTurned = false;
    for (const auto& [i, b] : view->branches)
        anyTurned = anyTurned || b.pivot >= 0;
    if (!anyTurned)
        return;
    std::map<const LaidBranch*, PlaneMotion> motion;
    const auto ownTurnAbout = [](const LaidBranch& b, int slot) { return b.pivot == slot ? b.ownTurn : 0.0; };
    const auto spread = [&](LaidBranch& start) {
        PlaneMotion first;
        if (start.pivot >= 0)
            first = first.afterTurnAbout(laidPoint(start, start.local[std::size_t(start.pivot)]), start.ownTurn);
        motion.emplace(&start, first);
        std::vector<LaidBranch*> queue{&start};
        for (std::size_t n = 0; n < queue.size(); ++n) {
            LaidBranch& from = *queue[n];
            for (std::size_t k : from.joins) {
                const ViewMate& m = view->mates[k];
                const bool fromFirst = m.a == &from;
                LaidBranch& to = fromFirst ? *m.b : *m.a;
                if (motion.count(&to))
                    continue;
                const int fromSlot = fromFirst ? m.slotA : m.slotB;
                const int toSlot = fromFirst ? m.slotB : m.slotA;
                const double degrees = ownTurnAbout(to, toSlot) - ownTurnAbout(from, fromSlot);
                motion.emplace(&to, motion.at(&from).afterTurnAbout(laidPoint(to, to.local[std::size_t(toSlot)]), degrees));
                queue.push_back(&to);
            }
        }
    };
    LaidBranch* start = nullptr;
    for (auto& [i, b] : view->branches)
        if (!start && b.fixed)
            start = &b;
    if (!start && lastTurned.size() == 1)
        if (const auto it = view->branches.find(lastTurned.front()); it != view->branches.end())
            start = &it->second;
    if (start)
        spread(*start);
    for (const bool turnedFirst : {true, false})
        for (auto& [i, b] : view->branches)
            if (!motion.count(&b) && (b.pivot >= 0) == turnedFirst)
                spread(b);
    for (auto& [i, b] : view->branches) {
        const PlaneMotion& g = motion.at(&b);
        const Point2 origin = g(b.shift);
        b.turn += g.turn;
        b.shift = origin;
    }
}

UnfoldingView readView(Document& doc)
{
    UnfoldingView view;
    view.file = QFileInfo(QString::fromStdWString(doc.path())).fileName();
    view.branches = readBranches(doc);
    const DefinitionPtr def = doc.definition();
    view.mates.reserve(def->mates.size());
    for (const MateData& data : def->mates) {
        ViewMate m;
        m.data = &data;
        m.first = resolveRelative(doc, {}, data.first);
        m.second = resolveRelative(doc, {}, data.second);
        m.a = branchOf(view.branches, m.first);
        m.b = branchOf(view.branches, m.second);
        m.slotA = m.a ? slotOf(*m.a, *m.first) : -1;
        m.slotB = m.b ? slotOf(*m.b, *m.second) : -1;
        const std::size_t k = view.mates.size();
        view.mates.push_back(m);
        if (isJoin(m)) {
            m.a->joins.push_back(k);
            m.b->joins.push_back(k);
        } else if (isLineMate(m)) {
            m.a->lines.push_back(k);
            if (m.b != m.a)
                m.b->lines.push_back(k);
        } else if (isLineMate(m, true)) {
            m.a->linesOff.push_back(k);
            if (m.b != m.a)
                m.b->linesOff.push_back(k);
        }
    }
    for (int i = 0; i < int(def->children.size()); ++i) {
        if (view.branches.count(i))
            continue;
        const auto it = def->occurrenceTables.find(pathKey({i}));
        if (it != def->occurrenceTables.end() && !it->second.empty() && it->second.front() && !it->second.front()->deleted)
            if (const QString designation = rowValue(it->second.front(), L"refdes_1"); !designation.isEmpty())
                view.connectors.emplace(i, designation);
    }
    const qxapi::ISymbols3DContainerPtr symbols(topPartOf(doc));
    const qxapi::ILeaders3DPtr leaders = symbols ? symbols->GetLeaders() : qxapi::ILeaders3DPtr();
    for (int k = 0; leaders && k < leaders->GetCount(); ++k) {
        const qxapi::IBaseLeader3DPtr leader = leaders->GetItem(k);
        LaidLeader l;
        l.name = QString::fromStdWString(qxapi::IModelObjectPtr(leader)->GetName());
        if (const qxapi::ILeaderPtr text{leader}; text && text->GetText())
            l.text = QString::fromStdWString(text->GetText()->GetString());
        if (const qxapi::IBranchs3DPtr branches{leader}; branches && branches->GetBranchCount() > 0)
            if (const qxapi::IModelObjectPtr on = branches->GetBranch(0, l.at[0], l.at[1], l.at[2]))
                l.on = targetOf(on);
        view.leaders.push_back(l);
    }
    findPivots(&view);
    layOutAsBuilt(&view);
    applyTurns(&view, doc.lastTurned());
    // A connector stands at the branch vertex the first coincidence mate joins to one of its points.
    for (const ViewMate& m : view.mates) {
        if (m.data->excluded || m.data->type != qxapi::mc_Coincidence || !m.first || !m.second || m.slotA < 0 || m.second->path.empty())
            continue;
        const int child = m.second->path.front();
        if (view.connectors.count(child) && !view.connectorPoints.count(child))
            view.connectorPoints.emplace(child, laidPoint(*m.a, m.a->local[std::size_t(m.slotA)]));
    }
    return view;
}

// A route polyline of the top part in the layout: each vertex where the branch vertex it is bound
// to lies, and where its first vertex stands in the model.
struct RouteLine {
    QString name;
    std::optional<Target> target;
    std::vector<Point2> points;
    Point2 start{};
};

std::vector<RouteLine> routeLines(Document& doc, const UnfoldingView& view)
{
    std::vector<RouteLine> out;
    const qxapi::IModelContainerPtr container = topPartOf(doc)->GetModelContainer();
    for (const qxapi::IModelObjectPtr& object : container->GetObjects(qxapi::qx3d_polyline)) {
        const qxapi::IPolyLinePtr line(object);
        RouteLine route;
        route.name = QString::fromStdWString(object->GetName());
        route.target = targetOf(object);
        for (int k = 0; line && k < line->GetVertexCount(); ++k) {
            const qxapi::ICurveVertexParamPtr vertex = line->GetVertexParam(k);
            if (k == 0 && vertex) {
                double x = 0, y = 0, z = 0, r = 0;
                vertex->GetPoint(x, y, z, r);
                route.start = {x, y};
            }
            const qxapi::IModelObjectPtr bound = vertex ? vertex->GetAssociatedObject() : qxapi::IModelObjectPtr();
            const std::optional<Target> t = bound ? targetOf(bound) : std::nullopt;
            const LaidBranch* branch = branchOf(view.branches, t);
            if (branch && slotOf(*branch, *t) >= 0)
                route.points.push_back(laidPoint(*branch, branch->local[std::size_t(slotOf(*branch, *t))]));
        }
        out.push_back(std::move(route));
    }
    return out;
}

bool isTable(const LaidLeader& l) { return l.text.contains('\n') && l.text.indexOf('\n') < l.text.size() - 1; }

// The room a text takes in the picture (y down), from its baseline, its longest row and its rows, at
// a font of size px; the width is a generous guess, so that two texts that fit apart stand apart.
struct TextBox {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool meets(const TextBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};
TextBox textBox(double x, double baseline, int longest, int rows, double px)
{
    return {x, baseline - px, x + 0.62 * px * longest, baseline + 1.2 * px * (std::max(rows, 1) - 1) + 0.3 * px};
}

// The texts drawn so far, binned in square cells: a text is looked for only among those whose
// cells it covers, so placing every text of a large unfolding costs what the picture holds.
class TakenTexts {
public:
    void add(const TextBox& box)
    {
        const std::size_t k = boxes_.size();
        boxes_.push_back(box);
        visit(box, [&](const Cell& c) { cells_[c].push_back(k); });
    }
    bool meets(const TextBox& box) const
    {
        bool met = false;
        visit(box, [&](const Cell& c) {
            if (const auto it = cells_.find(c); !met && it != cells_.end())
                met = std::any_of(it->second.begin(), it->second.end(), [&](std::size_t k) { return boxes_[k].meets(box); });
        });
        return met;
    }
    const TextBox& last() const { return boxes_.back(); }

private:
    using Cell = std::pair<long long, long long>;
    static constexpr double cell = 64;
    template <class Visit>
    static void visit(const TextBox& box, Visit&& visitCell)
    {
        const auto at = [](double v) { return static_cast<long long>(std::floor(v / cell)); };
        for (long long x = at(box.x0); x <= at(box.x1); ++x)
            for (long long y = at(box.y0); y <= at(box.y1); ++y)
                visitCell(Cell{x, y});
    }
    std::vector<TextBox> boxes_;
    std::map<Cell, std::vector<std::size_t>> cells_;
};

// A branch as the picture draws it, its ends in the layout's frame (y up).
using DrawnBranch = std::array<Point2, 2>;

// Whether segments ab and cd cross at a point inside both.
bool segmentsCross(const Point2& a, const Point2& b, const Point2& c, const Point2& d)
{
    const auto side = [](const Point2& p, const Point2& q, const Point2& r) {
        return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
    };
    const double c1 = side(a, b, c), c2 = side(a, b, d), c3 = side(c, d, a), c4 = side(c, d, b);
    return ((c1 < 0 && c2 > 0) || (c1 > 0 && c2 < 0)) && ((c3 < 0 && c4 > 0) || (c3 > 0 && c4 < 0));
}

// Whether segment ab (picture coordinates, y down) runs through the box: clipped to it, something
// of it is left.
bool segmentMeetsBox(const Point2& a, const Point2& b, const TextBox& box)
{
    double from = 0, to = 1;
    const double d[2] = {b[0] - a[0], b[1] - a[1]};
    const double low[2] = {box.x0, box.y0}, high[2] = {box.x1, box.y1};
    for (int k = 0; k < 2; ++k) {
        if (d[k] == 0) {
            if (a[std::size_t(k)] < low[k] || a[std::size_t(k)] > high[k])
                return false;
            continue;
        }
        double t0 = (low[k] - a[std::size_t(k)]) / d[k], t1 = (high[k] - a[std::size_t(k)]) / d[k];
        if (t0 > t1)
            std::swap(t0, t1);
        from = std::max(from, t0);
        to = std::min(to, t1);
    }
    return from <= to;
}

// Whether a text at `text` (its box given) with its leader from `anchor` keeps to the anchor's side
// of every branch in `others`: the leader crosses none of them and the box, widened by half a
// branch's stroke, takes in no part of one.
bool onAnchorSide(const Point2& anchor, const Point2& text, const TextBox& box, const std::vector<DrawnBranch>& others,
                  double halfStroke)
{
    const TextBox widened{box.x0 - halfStroke, box.y0 - halfStroke, box.x1 + halfStroke, box.y1 + halfStroke};
    return std::none_of(others.begin(), others.end(), [&](const DrawnBranch& b) {
        return segmentsCross(anchor, text, b[0], b[1]) ||
               segmentMeetsBox({b[0][0], -b[0][1]}, {b[1][0], -b[1][1]}, widened);
    });
}

QString svgText(const QString& text)
{
    return text.toHtmlEscaped();
}

// A tube the library laid for a material: a pipe element whose first table has a "material" row.
bool isMaterialTube(const ObjectData& o)
{
    if (o.kind != qxapi::qx3d_PipeElement || o.tables.empty() || !o.tables.front() || o.tables.front()->deleted)
        return false;
    return o.tables.front()->keyValue(L"material") != nullptr;
}

QString svgOf(Document& doc, const UnfoldingView& view)
{
    QStringList shapes;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    const auto grow = [&](const Point2& p) {
        // The picture's y runs down.
        const double x = p[0], y = -p[1];
        minX = any ? std::min(minX, x) : x;
        maxX = any ? std::max(maxX, x) : x;
        minY = any ? std::min(minY, y) : y;
        maxY = any ? std::max(maxY, y) : y;
        any = true;
    };
    const auto xy = [](const Point2& p) { return unfoldingNumber(p[0]) + "," + unfoldingNumber(-p[1]); };
    // Every text already drawn; a later one moves up from its place until it is clear of them all.
    TakenTexts taken;
    constexpr double branchFont = 7;
    constexpr double leaderFont = 6;
    constexpr double branchStroke = 6;
    std::vector<DrawnBranch> drawn;
    for (const auto& [i, b] : view.branches) {
        const Point2 p0 = laidPoint(b, b.local[0]);
        const Point2 p1 = laidPoint(b, b.local[1]);
        drawn.push_back({p0, p1});
        grow(p0);
        grow(p1);
        shapes << QStringLiteral("<polyline class=\"branch\" points=\"%1 %2\"/>").arg(xy(p0), xy(p1));
        const Point2 mid{(p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2};
        const QString label = b.name + " " + unfoldingNumber(b.length);
        taken.add(textBox(mid[0] + 4, -mid[1] - 6, int(label.size()), 1, branchFont));
        grow({taken.last().x0, -taken.last().y0});
        grow({taken.last().x1, -taken.last().y1});
        shapes << QStringLiteral("<text class=\"branch\" x=\"%1\" y=\"%2\">%3</text>")
                      .arg(unfoldingNumber(mid[0] + 4), unfoldingNumber(-mid[1] - 6), svgText(label));
    }
    const std::vector<RouteLine> lines = routeLines(doc, view);
    // Route polyline id -> its position among the lines.
    std::unordered_map<int, std::size_t> lineAt;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].target)
            lineAt.emplace(lines[k].target->id, k);
        QStringList xs;
        for (const Point2& p : lines[k].points)
            xs << xy(p);
        if (xs.size() > 1)
            shapes << QStringLiteral("<polyline class=\"route\" points=\"%1\"><title>%2</title></polyline>").arg(xs.join(' '), svgText(lines[k].name));
    }
    const std::map<int, Point2>& placed = view.connectorPoints;
    for (const auto& [child, designation] : view.connectors)
        if (const auto p = placed.find(child); p != placed.end()) {
            grow(p->second);
            shapes << QStringLiteral("<rect class=\"connector\" x=\"%1\" y=\"%2\" width=\"8\" height=\"8\"><title>%3</title></rect>")
                          .arg(unfoldingNumber(p->second[0] - 4), unfoldingNumber(-p->second[1] - 4), svgText(designation));
        }
    // A connector's leaders by the designation they are named after.
    std::map<QString, int> connectorNamed;
    for (const auto& [child, designation] : view.connectors)
        if (placed.count(child))
            connectorNamed[designation] = child;
    std::map<std::pair<double, double>, int> linesAt;
    constexpr double lineHeight = 7.2;
    for (const LaidLeader& l : view.leaders) {
        std::optional<Point2> anchor;
        if (l.on && !l.on->path.empty() && placed.count(l.on->path.front())) {
            anchor = placed.at(l.on->path.front());
        } else if (!l.on || !l.on->path.empty()) {
            // A leader on a connector's axis: the connector it is named after, the last of them.
            std::optional<int> named;
            if (const auto it = connectorNamed.find(l.name); it != connectorNamed.end())
                named = it->second;
            for (qsizetype cut = l.name.indexOf('_'); cut >= 0; cut = l.name.indexOf('_', cut + 1))
                if (const auto it = connectorNamed.find(l.name.left(cut)); it != connectorNamed.end())
                    named = std::max(named.value_or(it->second), it->second);
            if (named)
                anchor = placed.at(*named);
        } else if (l.on && l.on->path.empty()) {
            // A label on a route polyline stands at the end it was made at.
            if (const auto it = lineAt.find(l.on->id); it != lineAt.end() && !lines[it->second].points.empty()) {
                const RouteLine& line = lines[it->second];
                const bool start = std::hypot(line.start[0] - l.at[0], line.start[1] - l.at[1]) < 1e-6;
                anchor = start ? line.points.front() : line.points.back();
            }
        }
        if (!anchor)
            continue;
        // The texts of one anchor stand one above the other, and clear of every text drawn before.
        const QStringList rows = l.text.split('\n', Qt::SkipEmptyParts);
        int longest = 0;
        for (const QString& row : rows)
            longest = std::max(longest, int(row.size()));
        int& used = linesAt[{(*anchor)[0], (*anchor)[1]}];
        const Point2 first{(*anchor)[0] + 20, (*anchor)[1] + 20 + lineHeight * (used + std::max<int>(int(rows.size()), 1) - 1)};
        used += int(rows.size()) + 1;
        const auto boxAt = [&](const Point2& at) { return textBox(at[0], -at[1], longest, int(rows.size()), leaderFont); };
        // A text is read as belonging to a branch it stands across: it keeps to its anchor's side of
        // every branch that does not end at the anchor (a turned branch may bring it near one).
        std::vector<DrawnBranch> others;
        const auto endsAt = [&anchor](const Point2& p) { return std::hypot(p[0] - (*anchor)[0], p[1] - (*anchor)[1]) < 1e-6; };
        std::copy_if(drawn.begin(), drawn.end(), std::back_inserter(others),
                     [&](const DrawnBranch& b) { return !endsAt(b[0]) && !endsAt(b[1]); });
        const auto clear = [&](const Point2& at, const TextBox& box) {
            return !taken.meets(box) && onAnchorSide(*anchor, at, box, others, branchStroke / 2);
        };
        // Up from the first place, clear of every text drawn before, until the text stands above
        // everything drawn; then down from it until it stands below. With no such place the first
        // one up clear of the texts is taken.
        std::optional<Point2> place, freeOfTexts;
        int up = 0;
        for (int k = 0; !place; ++k) {
            const Point2 at{first[0], first[1] + lineHeight * k};
            const TextBox box = boxAt(at);
            if (!freeOfTexts && !taken.meets(box)) {
                freeOfTexts = at;
                up = k;
            }
            if (clear(at, box)) {
                place = at;
                up = k;
            } else if (box.y1 < minY) {
                break;
            }
        }
        for (int k = 1; !place; ++k) {
            const Point2 at{first[0], first[1] - lineHeight * k};
            const TextBox box = boxAt(at);
            if (clear(at, box)) {
                place = at;
                up = 0;
            } else if (box.y0 > maxY) {
                break;
            }
        }
        const Point2 text = place.value_or(*freeOfTexts);
        used += up;
        const TextBox box = boxAt(text);
        taken.add(box);
        grow(*anchor);
        grow({box.x0, -box.y0});
        grow({box.x1, -box.y1});
        shapes << QStringLiteral("<line class=\"leader\" x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\"/>")
                      .arg(unfoldingNumber((*anchor)[0]), unfoldingNumber(-(*anchor)[1]), unfoldingNumber(text[0]),
                           unfoldingNumber(-text[1]));
        QString spans;
        for (int r = 0; r < rows.size(); ++r)
            spans += QStringLiteral("<tspan x=\"%1\" dy=\"%2\">%3</tspan>")
                         .arg(unfoldingNumber(text[0]), r == 0 ? QStringLiteral("0") : QStringLiteral("1.2em"), svgText(rows[r]));
        shapes << QStringLiteral("<text class=\"%1\" x=\"%2\" y=\"%3\">%4</text>")
                      .arg(isTable(l) ? "table" : "label", unfoldingNumber(text[0]), unfoldingNumber(-text[1]), spans);
    }
    const double margin = 30;
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"%1 %2 %3 %4\" width=\"%5\" height=\"%6\">\n")
                      .arg(unfoldingNumber(minX - margin), unfoldingNumber(minY - margin), unfoldingNumber(maxX - minX + 2 * margin),
                           unfoldingNumber(maxY - minY + 2 * margin), unfoldingNumber(3 * (maxX - minX + 2 * margin)),
                           unfoldingNumber(3 * (maxY - minY + 2 * margin)));
    svg += QStringLiteral("<title>%1</title>\n").arg(svgText(view.file));
    svg += QStringLiteral("<style>polyline{fill:none} .branch{stroke:#888;stroke-width:6;stroke-linecap:round} "
                          "text.branch{stroke:none;fill:#444;font:7px sans-serif} .route{stroke:#c33;stroke-width:1} "
                          ".connector{fill:#36c} .leader{stroke:#333;stroke-width:0.5} "
                          "text.table,text.label{font:6px monospace;fill:#111}</style>\n");
    for (const QString& shape : shapes)
        svg += shape + "\n";
    svg += "</svg>\n";
    return svg;
}


UnfoldingPicture writePicture(Document& doc, const UnfoldingView& view)
{
    const QFileInfo file(QString::fromStdWString(doc.path()));
    const QString path = file.dir().filePath(file.completeBaseName() + ".svg");
    const QByteArray bytes = svgOf(doc, view).toUtf8();
    UnfoldingPicture picture;
    picture.fileName = QFileInfo(path).fileName();
    QFile old(path);
    picture.unchanged = old.open(QIODevice::ReadOnly) && old.readAll() == bytes;
    old.close();
    picture.written = writeWholeFile(path, bytes, nullptr);
    return picture;
}

} // namespace

std::vector<UnfoldingBranchPart> unfoldingBranchParts(Document& doc)
{
    std::vector<UnfoldingBranchPart> out;
    const DefinitionPtr def = doc.definition();
    const qxapi::IPartsPtr parts = def ? topPartOf(doc)->GetParts() : qxapi::IPartsPtr();
    for (int i = 0; parts && i < int(def->children.size()); ++i) {
        Definition* child = doc.definitionAt({i});
        if (!child)
            continue;
        ObjectData* line = nullptr;
        for (ObjectData& o : child->objects)
            if (o.kind == qxapi::qx3d_polyline && o.name == child->name)
                line = &o;
        UnfoldingBranchPart b;
        b.part = parts->GetItem(i);
        b.line = line && b.part ? qxapi::IPolyLinePtr(b.part->FindObjectByName(child->name, qxapi::qx3d_polyline, true, false))
                                : qxapi::IPolyLinePtr();
        if (!b.line || b.line->GetVertexCount() < 2)
            continue;
        b.child = i;
        b.name = QString::fromStdWString(child->name);
        b.lineId = line->id;
        const QJsonArray vertices = curveVertices(*line);
        if (!vertices.isEmpty()) {
            b.vertexIds[0] = vertices.first().toObject().value("id").toInt(-1);
            b.vertexIds[1] = vertices.last().toObject().value("id").toInt(-1);
        }
        out.push_back(b);
    }
    return out;
}

UnfoldingPicture writeUnfoldingPicture(Document& doc)
{
    return writePicture(doc, readView(doc));
}

QString rewrittenPictureLine(Document& doc)
{
    const UnfoldingPicture picture = writeUnfoldingPicture(doc);
    return "  " + picture.fileName + (picture.written ? " written" : " not written") +
           (picture.written && picture.unchanged ? " (bytes unchanged)" : "");
}

bool isUnfoldingDocument(Document& doc)
{
    if (doc.closed() || !doc.definition())
        return false;
    for (int i = 0; i < int(doc.definition()->children.size()); ++i)
        if (const Definition* child = doc.definitionAt({i}))
            for (const ObjectData& o : child->objects)
                if (o.kind == qxapi::qx3d_polyline && o.name == child->name && !child->name.empty())
                    return true;
    return false;
}

QString unfoldingSvg(Document& doc)
{
    return svgOf(doc, readView(doc));
}

QStringList describeUnfolding(Document& doc, const std::vector<Document*>& others)
{
    const UnfoldingView view = readView(doc);
    const DefinitionPtr def = doc.definition();
    // The harness it was made from: a part of another open document that carries "cord_name" and
    // whose model has the unfolding's name.
    QString harness = QString::fromStdWString(def->name);
    for (Document* other : others) {
        if (other == &doc || other->closed() || !other->definition())
            continue;
        for (const auto& [key, tables] : other->definition()->occurrenceTables) {
            if (tables.empty() || !tables.front() || tables.front()->deleted)
                continue;
            const QString cord = rowValue(tables.front(), L"cord_name");
            const Definition* part = other->definitionAt(pathFromKey(QString::fromStdWString(key)));
            if (!cord.isEmpty() && part && part != def.get() && part->name == def->name)
                harness = cord;
        }
    }

    QStringList branches, turns, fixed;
    for (const auto& [i, b] : view.branches) {
        branches << b.name + " " + unfoldingNumber(b.length);
        if (b.fixed)
            fixed << b.name;
    }
    std::map<int, int> kinds, excluded;
    for (const ViewMate& mate : view.mates) {
        const MateData* m = mate.data;
        ++kinds[m->type];
        if (m->excluded)
            ++excluded[m->type];
        if (m->type != qxapi::mc_Angle || m->excluded)
            continue;
        double value = m->value + (m->alignment == qxapi::qxMCAlignmentOpposite ? 180.0 : 0.0);
        value = std::fmod(std::fmod(value, 360.0) + 360.0, 360.0);
        if (mate.b)
            turns << mate.b->name + " turned " + unfoldingNumber(value) + QString::fromUtf8("\u00b0");
    }
    QStringList placed;
    for (const auto& [child, designation] : view.connectors)
        if (view.connectorPoints.count(child))
            placed << designation;
    QStringList tables, labels, positions, tableLines;
    for (const LaidLeader& l : view.leaders) {
        if (isTable(l)) {
            tables << l.name;
            tableLines << "table " + l.name + ": " + l.text.split('\n', Qt::SkipEmptyParts).join(" | ");
        } else if (l.on && l.on->path.empty()) {
            labels << "\"" + l.text + "\"";
        } else {
            positions << l.name;
        }
    }
    QStringList tubes;
    for (const ObjectData& o : def->objects) {
        const QJsonArray trajectory = o.extra.value("trajectory").toArray();
        if (!isMaterialTube(o) || trajectory.isEmpty())
            continue;
        const std::optional<Target> along = resolveRelative(doc, {}, trajectory.first().toObject());
        const LaidBranch* branch = branchOf(view.branches, along);
        if (!branch || along->id != branch->lineId)
            continue;
        tubes << QString::fromUtf8("\u00d8 ") + unfoldingNumber(o.extra.value("diameter").toDouble()) + "/" +
                     unfoldingNumber(o.extra.value("innerDiameter").toDouble()) + " on " + branch->name;
    }

    const UnfoldingPicture picture = writePicture(doc, view);

    QStringList parts;
    QString shape = plural(int(branches.size()), "branch", "branches") + " (" + branches.join(", ") + " mm)";
    if (!turns.isEmpty())
        shape += ", " + turns.join(", ") + (turns.size() == 1 ? " at the junction" : " at the junctions");
    parts << shape;
    parts << (placed.isEmpty() ? QStringLiteral("no connector placed") : "connectors " + placed.join(", ") + " placed");
    if (!tables.isEmpty())
        parts << "tables " + tables.join(", ");
    if (!labels.isEmpty())
        parts << (labels.size() == 1 ? "end label " : "end labels ") + labels.join(", ");
    if (!tubes.isEmpty())
        parts << (tubes.size() == 1 ? "material tube " : "material tubes ") + tubes.join(", ");
    parts << picture.fileName + (picture.written ? " written" : " not written");
    QStringList lines{"unfolding " + view.file + " of " + harness + ": " + parts.join("; ")};
    QStringList mates;
    for (const auto& [type, name] : std::map<int, QString>{{qxapi::mc_Coincidence, "coincidence"}, {qxapi::mc_Parallel, "parallel"}, {qxapi::mc_Angle, "angle"}})
        if (kinds[type] > 0)
            mates << QString::number(kinds[type]) + " " + name + (excluded[type] > 0 ? QStringLiteral(" (%1 excluded)").arg(excluded[type]) : "");
    lines << "  mates: " + mates.join(", ") + "; fixed: " + (fixed.isEmpty() ? QStringLiteral("none") : fixed.join(", ")) +
                 "; position leaders: " + (positions.isEmpty() ? QStringLiteral("none") : positions.join(", "));
    for (const QString& t : tableLines)
        lines << "  " + t;
    return lines;
}

UnfoldingState snapshotUnfolding(Document& doc)
{
    UnfoldingState s;
    for (const auto& [i, b] : readBranches(doc))
        s.lengths.emplace_back(b.name, b.length);
    for (const ObjectData& o : doc.definition()->objects) {
        if (isMaterialTube(o))
            s.materialTubeIds.push_back(o.id);
        if (o.kind != qxapi::qx3d_MacroObject || o.name != L"SpcObjects")
            continue;
        const qxapi::IMacroObject3DPtr macro(qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(doc.object({}, o.id).get())));
        s.spcObjectsId = o.id;
        s.spcParts = macro ? int(macro->GetObjects().size()) : 0;
    }
    return s;
}

QStringList describeUnfoldingUpdate(Document& doc, const UnfoldingState& before, const UnfoldingState& after)
{
    QStringList changed;
    for (const auto& [name, length] : after.lengths) {
        const auto was = std::find_if(before.lengths.begin(), before.lengths.end(), [&n = name](const auto& l) { return l.first == n; });
        if (was != before.lengths.end() && std::abs(was->second - length) > 1e-6)
            changed << name + " " + unfoldingNumber(was->second) + QString::fromUtf8(" \u2192 ") + unfoldingNumber(length);
    }
    int laid = 0;
    for (int id : after.materialTubeIds)
        laid += std::find(before.materialTubeIds.begin(), before.materialTubeIds.end(), id) == before.materialTubeIds.end();
    const bool spcReplaced = after.spcObjectsId >= 0 && after.spcObjectsId != before.spcObjectsId;
    if (changed.isEmpty() && laid == 0 && !spcReplaced)
        return {};
    QStringList parts{changed.isEmpty() ? QStringLiteral("branch lengths unchanged") : changed.join(", ") + " mm"};
    if (spcReplaced)
        parts << "SpcObjects: " + plural(after.spcParts, QStringLiteral("part"), QStringLiteral("parts"));
    else if (after.spcObjectsId >= 0 && after.spcObjectsId == before.spcObjectsId)
        parts << "SpcObjects kept: " + plural(after.spcParts, QStringLiteral("part"), QStringLiteral("parts"));
    parts << "material tubes laid again: " + QString::number(laid);
    return {"unfolding " + QFileInfo(QString::fromStdWString(doc.path())).fileName() + " updated: " + parts.join("; "),
            rewrittenPictureLine(doc)};
}

} // namespace qxhost
