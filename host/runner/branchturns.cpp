#include "host/runner/branchturns.h"

#include "host/document.h"
#include "host/references.h"
#include "host/runner/components.h"
#include "host/runner/unfolding.h"

#include <qxapi/qxapi.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <set>

namespace qxhost {

namespace {

using TurnPoint3 = std::array<double, 3>;

// The positioner's turns of one part of the document, as recorded.
struct RecordedTurn {
    int child = -1;
    std::array<double, 6> axis{};
    double radians = 0;
};

std::vector<RecordedTurn> recordedTurns(Document& doc, const std::vector<CallRecord>& calls, std::size_t from)
{
    std::vector<RecordedTurn> out;
    std::array<double, 6> axis{};
    // The part being turned, -1 when none is.
    int child = -1;
    for (std::size_t i = from; i < calls.size(); ++i) {
        const CallRecord& c = calls[i];
        if (c.object != "Positioner")
            continue;
        const QString args = qs(c.arguments);
        if (c.method == "SetAxis") {
            const QStringList numbers = args.split(' ');
            for (std::size_t k = 0; k < axis.size(); ++k)
                axis[k] = k < std::size_t(numbers.size()) ? numbers[qsizetype(k)].toDouble() : 0.0;
        } else if (c.method == "SetPart") {
            const std::vector<int> path = pathFromKey(args.section(' ', 0, 0));
            const bool here = args.section(' ', 1, 1).toInt() == qxapi::pnRotate && args.section(' ', 2) == qs(doc.path());
            child = here && path.size() == 1 ? path.front() : -1;
        } else if (c.method == "Rotate" && child >= 0) {
            out.push_back({child, axis, args.toDouble()});
        } else if (c.method == "Finish") {
            child = -1;
        }
    }
    return out;
}

TurnPoint3 endInTop(Document& doc, const UnfoldingBranchPart& b, int end)
{
    double x = 0, y = 0, z = 0, r = 0;
    b.line->GetVertexParam(end == 0 ? 0 : b.line->GetVertexCount() - 1)->GetPoint(x, y, z, r);
    qxapi::IQuorixDocument3DPtr(&doc)->GetTopPart()->ConvertPoint(x, y, z, b.part);
    return {x, y, z};
}

bool liesOnAxis(const TurnPoint3& p, const std::array<double, 6>& axis)
{
    const double d[3] = {axis[3] - axis[0], axis[4] - axis[1], axis[5] - axis[2]};
    const double v[3] = {p[0] - axis[0], p[1] - axis[1], p[2] - axis[2]};
    const double cross[3] = {d[1] * v[2] - d[2] * v[1], d[2] * v[0] - d[0] * v[2], d[0] * v[1] - d[1] * v[0]};
    const double length = std::hypot(d[0], d[1], d[2]);
    return length > 0 && std::hypot(cross[0], cross[1], cross[2]) / length < 1e-6;
}

// A number as the report shows it: to three decimals, without a trailing zero or a negative zero.
QString turnNumber(double value)
{
    const double rounded = std::round(value * 1000.0) / 1000.0;
    return QString::number(rounded == 0.0 ? 0.0 : rounded, 'g', 12);
}

QString turnPoint(const TurnPoint3& p)
{
    return "(" + turnNumber(p[0]) + ", " + turnNumber(p[1]) + ", " + turnNumber(p[2]) + ")";
}

// The children of the branches joined to the pivot of branch b by a coincidence mate that acts.
std::set<int> neighboursAt(Document& doc, const UnfoldingBranchPart& b, int pivot, const std::vector<UnfoldingBranchPart>& branches)
{
    const auto branchVertex = [&](const std::optional<Target>& t) -> const UnfoldingBranchPart* {
        if (!t || t->path.size() != 1 || t->vertex < 0)
            return nullptr;
        for (const UnfoldingBranchPart& other : branches)
            if (other.child == t->path.front() && other.lineId == t->id)
                return &other;
        return nullptr;
    };
    std::set<int> out;
    for (const MateData& m : doc.definition()->mates) {
        if (m.excluded || m.type != qxapi::mc_Coincidence)
            continue;
        const std::optional<Target> first = resolveRelative(doc, {}, m.first);
        const std::optional<Target> second = resolveRelative(doc, {}, m.second);
        const UnfoldingBranchPart* a = branchVertex(first);
        const UnfoldingBranchPart* c = branchVertex(second);
        if (!a || !c || a == c)
            continue;
        if (a->child == b.child && first->vertex == b.vertexIds[std::size_t(pivot)])
            out.insert(c->child);
        if (c->child == b.child && second->vertex == b.vertexIds[std::size_t(pivot)])
            out.insert(a->child);
    }
    return out;
}

// Whether the bends of the top part's polylines carry the radius each stores in its row "radius":
// "fillets back", "fillets off at N of M bends" or "no fillets". A bend is an inner vertex the way
// through which is longer than the straight way between its neighbours by more than 0.1.
QString filletState(Document& doc)
{
    int bends = 0, off = 0;
    for (const ObjectData& o : doc.definition()->objects) {
        if (o.kind != qxapi::qx3d_polyline || o.tables.empty() || !o.tables.front())
            continue;
        bool readable = false;
        const double radius = rowValue(o.tables.front(), L"radius").toDouble(&readable);
        const qxapi::IPolyLinePtr line(handleOfTarget(doc, Target{{}, o.id}));
        if (!readable || radius <= 0.01 || !line)
            continue;
        std::vector<std::array<double, 4>> v(std::size_t(std::max(line->GetVertexCount(), 0)));
        for (std::size_t k = 0; k < v.size(); ++k)
            line->GetVertexParam(int(k))->GetPoint(v[k][0], v[k][1], v[k][2], v[k][3]);
        const auto distance = [](const std::array<double, 4>& a, const std::array<double, 4>& b) {
            return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
        };
        for (std::size_t k = 1; k + 1 < v.size(); ++k) {
            if (distance(v[k - 1], v[k]) + distance(v[k], v[k + 1]) - 0.1 <= distance(v[k - 1], v[k + 1]))
                continue;
            ++bends;
            if (std::abs(v[k][3] - radius) > 1e-9)
                ++off;
        }
    }
    if (bends == 0)
        return QStringLiteral("no fillets");
    return off == 0 ? QStringLiteral("fillets back") : QStringLiteral("fillets off at %1 of %2 bends").arg(off).arg(bends);
}

} // namespace

BranchTurnsSnapshot snapshotBranchTurns(Document& doc)
{
    BranchTurnsSnapshot s;
    if (doc.closed() || !doc.definition())
        return s;
    for (const UnfoldingBranchPart& b : unfoldingBranchParts(doc)) {
        s.fixed[b.child] = doc.definition()->children[std::size_t(b.child)].fixed;
        s.ends[b.child] = {endInTop(doc, b, 0), endInTop(doc, b, 1)};
    }
    return s;
}

QStringList describeBranchTurns(Document& doc, const BranchTurnsSnapshot& before, const std::vector<CallRecord>& calls,
                                std::size_t from)
{
    if (doc.closed() || !doc.definition())
        return {};
    const std::vector<RecordedTurn> turns = recordedTurns(doc, calls, from);
    if (turns.empty())
        return {};
    const std::vector<UnfoldingBranchPart> branches = unfoldingBranchParts(doc);
    const BranchTurnsSnapshot after = snapshotBranchTurns(doc);
    QStringList lines;
    std::set<int> told;
    for (const RecordedTurn& first : turns) {
        const auto b = std::find_if(branches.begin(), branches.end(), [&](const UnfoldingBranchPart& p) { return p.child == first.child; });
        if (b == branches.end() || !before.ends.count(b->child) || !told.insert(b->child).second)
            continue;
        const BranchEnds& was = before.ends.at(b->child);
        const BranchEnds& now = after.ends.at(b->child);
        // The ends each turn went about: where they stand now, or stood before the step.
        double radians = 0;
        std::set<int> pivots;
        for (const RecordedTurn& t : turns) {
            if (t.child != b->child)
                continue;
            radians += t.radians;
            for (int end = 0; end < 2; ++end)
                if (liesOnAxis(now[std::size_t(end)], t.axis) || liesOnAxis(was[std::size_t(end)], t.axis))
                    pivots.insert(end);
        }
        QString about, moved;
        if (pivots.size() == 1) {
            const int pivot = *pivots.begin();
            about = QStringLiteral("about its vertex %1").arg(pivot + 1);
            moved = "far end " + turnPoint(was[std::size_t(1 - pivot)]) + QString::fromUtf8(" \u2192 ") + turnPoint(now[std::size_t(1 - pivot)]);
        } else {
            about = pivots.empty() ? QStringLiteral("about an axis off its ends") : QStringLiteral("about its vertices 1 and 2");
            moved = "ends " + turnPoint(was[0]) + QString::fromUtf8(" \u2192 ") + turnPoint(now[0]) + ", " + turnPoint(was[1]) +
                    QString::fromUtf8(" \u2192 ") + turnPoint(now[1]);
        }
        const std::set<int> neighbours = pivots.size() == 1 ? neighboursAt(doc, *b, *pivots.begin(), branches) : std::set<int>();
        QStringList holds, released;
        for (const UnfoldingBranchPart& other : branches) {
            const bool fixedNow = after.fixed.count(other.child) && after.fixed.at(other.child);
            const bool fixedBefore = before.fixed.count(other.child) && before.fixed.at(other.child);
            if (fixedNow)
                holds << (neighbours.count(other.child) ? "neighbour " : "") + other.name + " fixed";
            else if (fixedBefore && other.child != b->child)
                released << other.name;
        }
        if (holds.isEmpty())
            holds << QStringLiteral("nothing fixed");
        if (!released.isEmpty())
            holds << released.join(", ") + " released";
        lines << "branch " + b->name + " turned " + turnNumber(radians * 180.0 / std::numbers::pi) + QString::fromUtf8("\u00b0 ") +
                     about + " (" + holds.join(", ") + "): " + moved + "; " + filletState(doc);
    }
    if (lines.isEmpty())
        return {};
    lines << rewrittenPictureLine(doc);
    return lines;
}

} // namespace qxhost
