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
#include <map>
#include <numbers>
#include <optional>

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
    Point2 shift{};
};

struct LaidLeader {
    QString name;
    QString text;
    std::optional<Target> on;
    std::array<double, 3> at{};
};

struct UnfoldingView {
    QString file;
    std::map<int, LaidBranch> branches; // by child position
    std::vector<const MateData*> mates;
    std::vector<LaidLeader> leaders;
    // Child position -> designation of the marked parts that are no branches.
    std::map<int, QString> connectors;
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

const LaidBranch* branchOf(const UnfoldingView& view, const std::optional<Target>& t)
{
    if (!t || t->path.size() != 1)
        return nullptr;
    const auto it = view.branches.find(t->path.front());
    return it == view.branches.end() ? nullptr : &it->second;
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
        for (int k = 0; k < 2; ++k) {
            double x = 0, y = 0, z = 0, r = 0;
            p.line->GetVertexParam(k == 0 ? 0 : p.line->GetVertexCount() - 1)->GetPoint(x, y, z, r);
            b.local[std::size_t(k)] = {x, y};
        }
        b.length = std::hypot(b.local[1][0] - b.local[0][0], b.local[1][1] - b.local[0][1]);
        const ChildData& c = def->children[std::size_t(p.child)];
        b.fixed = c.fixed;
        b.turn = std::atan2(c.placement.axes[0][1], c.placement.axes[0][0]) * 180.0 / std::numbers::pi;
        b.shift = {c.placement.origin[0], c.placement.origin[1]};
        out.emplace(p.child, b);
    }
    return out;
}

// The direction of a branch's polyline, first vertex to last, in its own frame, in degrees.
double lineDirection(const LaidBranch& b)
{
    return std::atan2(b.local[1][1] - b.local[0][1], b.local[1][0] - b.local[0][0]) * 180.0 / std::numbers::pi;
}

// An acting mate between two branches' polylines: the branches, and the value it holds (an angle
// mate's, a parallel mate's 0; Opposite adds 180°).
struct LineMate {
    const LaidBranch* first = nullptr;
    const LaidBranch* second = nullptr;
    double value = 0;
};
std::optional<LineMate> lineMate(Document& doc, const UnfoldingView& view, const MateData& m)
{
    if (m.excluded || (m.type != qxapi::mc_Angle && m.type != qxapi::mc_Parallel))
        return std::nullopt;
    const std::optional<Target> a = resolveRelative(doc, {}, m.first);
    const std::optional<Target> b = resolveRelative(doc, {}, m.second);
    const LaidBranch* pa = branchOf(view, a);
    const LaidBranch* pb = branchOf(view, b);
    if (!pa || !pb || a->id != pa->lineId || b->id != pb->lineId)
        return std::nullopt;
    return LineMate{pa, pb, (m.type == qxapi::mc_Angle ? m.value : 0.0) + (m.alignment == qxapi::qxMCAlignmentOpposite ? 180.0 : 0.0)};
}

// The turn of `to` against `from` held by a mate between their polylines that acts: an angle mate
// holds the angle between the two polylines' directions, a parallel mate keeps the frames alike.
std::optional<double> relativeTurn(Document& doc, const UnfoldingView& view, const LaidBranch& from, const LaidBranch& to)
{
    std::optional<double> parallel;
    for (const MateData* m : view.mates) {
        const std::optional<LineMate> line = lineMate(doc, view, *m);
        if (!line)
            continue;
        std::optional<double> turn;
        if (line->first == &from && line->second == &to)
            turn = line->value;
        else if (line->first == &to && line->second == &from)
            turn = -line->value;
        if (turn && m->type == qxapi::mc_Angle)
            return *turn + lineDirection(from) - lineDirection(to);
        if (turn && !parallel)
            parallel = turn;
    }
    return parallel;
}

// The turn an acting angle mate holds `to` at against a branch already placed, whichever branch it
// was reached through: the host solves the mates together, so a branch fanned about a junction's
// fixed end keeps its angle when it is joined there to another branch.
std::optional<double> angleToPlaced(Document& doc, const UnfoldingView& view, const LaidBranch& to)
{
    for (const MateData* m : view.mates) {
        const std::optional<LineMate> line = m->type == qxapi::mc_Angle ? lineMate(doc, view, *m) : std::nullopt;
        if (!line)
            continue;
        if (line->second == &to && line->first->placed)
            return line->first->turn + lineDirection(*line->first) - lineDirection(to) + line->value;
        if (line->first == &to && line->second->placed)
            return line->second->turn + lineDirection(*line->second) - lineDirection(to) - line->value;
    }
    return std::nullopt;
}

// Joins every branch reachable from placed ones by coincidence mates: moved so that the two vertices
// meet, turned as the mates between the two polylines hold it.
void spreadFromPlaced(Document& doc, UnfoldingView* view)
{
    for (bool moved = true; moved;) {
        moved = false;
        for (const MateData* m : view->mates) {
            if (m->excluded || m->type != qxapi::mc_Coincidence)
                continue;
            const std::optional<Target> a = resolveRelative(doc, {}, m->first);
            const std::optional<Target> b = resolveRelative(doc, {}, m->second);
            const LaidBranch* pa = branchOf(*view, a);
            const LaidBranch* pb = branchOf(*view, b);
            if (!pa || !pb || pa == pb || pa->placed == pb->placed || slotOf(*pa, *a) < 0 || slotOf(*pb, *b) < 0)
                continue;
            const bool firstPlaced = pa->placed;
            const LaidBranch& from = firstPlaced ? *pa : *pb;
            LaidBranch& to = view->branches.at((firstPlaced ? pb : pa)->child);
            const int fromVertex = firstPlaced ? slotOf(*pa, *a) : slotOf(*pb, *b);
            const int toVertex = firstPlaced ? slotOf(*pb, *b) : slotOf(*pa, *a);
            to.turn = angleToPlaced(doc, *view, to).value_or(from.turn + relativeTurn(doc, *view, from, to).value_or(0.0));
            const Point2 meet = laidPoint(from, from.local[std::size_t(fromVertex)]);
            const Point2 own = turned(to.local[std::size_t(toVertex)], to.turn);
            to.shift = {meet[0] - own[0], meet[1] - own[1]};
            to.placed = true;
            moved = true;
        }
    }
}

// The host solves no mates, so the picture lays the branches out itself: the first fixed branch
// where it stands and all joined to it from there, then the next one left, then the unfixed rest.
void layOut(Document& doc, UnfoldingView* view)
{
    for (const bool fixedFirst : {true, false})
        for (auto& [i, b] : view->branches)
            if (!b.placed && (b.fixed || !fixedFirst)) {
                b.placed = true;
                spreadFromPlaced(doc, view);
            }
}

UnfoldingView readView(Document& doc)
{
    UnfoldingView view;
    view.file = QFileInfo(QString::fromStdWString(doc.path())).fileName();
    view.branches = readBranches(doc);
    const DefinitionPtr def = doc.definition();
    for (const MateData& m : def->mates)
        view.mates.push_back(&m);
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
    layOut(doc, &view);
    return view;
}

// Where a connector stands in the layout: at the branch vertex a coincidence mate joins to one of
// its points.
std::optional<Point2> connectorPoint(Document& doc, const UnfoldingView& view, int child)
{
    for (const MateData* m : view.mates) {
        if (m->excluded || m->type != qxapi::mc_Coincidence)
            continue;
        const std::optional<Target> a = resolveRelative(doc, {}, m->first);
        const std::optional<Target> b = resolveRelative(doc, {}, m->second);
        if (!a || !b)
            continue;
        const LaidBranch* branch = branchOf(view, a);
        if (branch && slotOf(*branch, *a) >= 0 && !b->path.empty() && b->path.front() == child)
            return laidPoint(*branch, branch->local[std::size_t(slotOf(*branch, *a))]);
    }
    return std::nullopt;
}

// The route polylines of the top part in the layout: each vertex where the branch vertex it is bound
// to lies.
std::vector<std::pair<QString, std::vector<Point2>>> routeLines(Document& doc, const UnfoldingView& view)
{
    std::vector<std::pair<QString, std::vector<Point2>>> out;
    const qxapi::IModelContainerPtr container = topPartOf(doc)->GetModelContainer();
    for (const qxapi::IModelObjectPtr& object : container->GetObjects(qxapi::qx3d_polyline)) {
        const qxapi::IPolyLinePtr line(object);
        std::vector<Point2> points;
        for (int k = 0; line && k < line->GetVertexCount(); ++k) {
            const qxapi::ICurveVertexParamPtr vertex = line->GetVertexParam(k);
            const qxapi::IModelObjectPtr bound = vertex ? vertex->GetAssociatedObject() : qxapi::IModelObjectPtr();
            const std::optional<Target> t = bound ? targetOf(bound) : std::nullopt;
            const LaidBranch* branch = branchOf(view, t);
            if (branch && slotOf(*branch, *t) >= 0)
                points.push_back(laidPoint(*branch, branch->local[std::size_t(slotOf(*branch, *t))]));
        }
        out.emplace_back(QString::fromStdWString(object->GetName()), points);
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

QString svgText(const QString& text)
{
    return text.toHtmlEscaped();
}

// A tube the library laid for a material: a pipe element whose first table has a "material" row.
bool isMaterialTube(const ObjectData& o)
{
    if (o.kind != qxapi::qx3d_PipeElement || o.tables.empty() || !o.tables.front() || o.tables.front()->deleted)
        return false;
    const auto& rows = o.tables.front()->rows;
    return std::any_of(rows.begin(), rows.end(), [](const auto& row) { return row.size() >= 3 && row[row.size() - 3] == L"material"; });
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
    const QFileInfo file(QString::fromStdWString(doc.path()));
    const QString path = file.dir().filePath(file.completeBaseName() + ".svg");
    const QByteArray bytes = unfoldingSvg(doc).toUtf8();
    UnfoldingPicture picture;
    picture.fileName = QFileInfo(path).fileName();
    QFile old(path);
    picture.unchanged = old.open(QIODevice::ReadOnly) && old.readAll() == bytes;
    old.close();
    picture.written = writeWholeFile(path, bytes, nullptr);
    return picture;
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
    const UnfoldingView view = readView(doc);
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
    std::vector<TextBox> taken;
    constexpr double branchFont = 7;
    constexpr double leaderFont = 6;
    for (const auto& [i, b] : view.branches) {
        const Point2 p0 = laidPoint(b, b.local[0]);
        const Point2 p1 = laidPoint(b, b.local[1]);
        grow(p0);
        grow(p1);
        shapes << QStringLiteral("<polyline class=\"branch\" points=\"%1 %2\"/>").arg(xy(p0), xy(p1));
        const Point2 mid{(p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2};
        const QString label = b.name + " " + unfoldingNumber(b.length);
        taken.push_back(textBox(mid[0] + 4, -mid[1] - 6, int(label.size()), 1, branchFont));
        grow({taken.back().x0, -taken.back().y0});
        grow({taken.back().x1, -taken.back().y1});
        shapes << QStringLiteral("<text class=\"branch\" x=\"%1\" y=\"%2\">%3</text>")
                      .arg(unfoldingNumber(mid[0] + 4), unfoldingNumber(-mid[1] - 6), svgText(label));
    }
    for (const auto& [name, points] : routeLines(doc, view)) {
        QStringList xs;
        for (const Point2& p : points)
            xs << xy(p);
        if (xs.size() > 1)
            shapes << QStringLiteral("<polyline class=\"route\" points=\"%1\"><title>%2</title></polyline>").arg(xs.join(' '), svgText(name));
    }
    std::map<int, Point2> placed;
    for (const auto& [child, designation] : view.connectors)
        if (const std::optional<Point2> p = connectorPoint(doc, view, child)) {
            placed.emplace(child, *p);
            grow(*p);
            shapes << QStringLiteral("<rect class=\"connector\" x=\"%1\" y=\"%2\" width=\"8\" height=\"8\"><title>%3</title></rect>")
                          .arg(unfoldingNumber((*p)[0] - 4), unfoldingNumber(-(*p)[1] - 4), svgText(designation));
        }
    const auto lines = routeLines(doc, view);
    std::map<std::pair<double, double>, int> linesAt;
    constexpr double lineHeight = 7.2;
    for (const LaidLeader& l : view.leaders) {
        std::optional<Point2> anchor;
        if (l.on && !l.on->path.empty() && placed.count(l.on->path.front())) {
            anchor = placed.at(l.on->path.front());
        } else if (!l.on || !l.on->path.empty()) {
            // A leader on a connector's axis: the connector it is named after.
            for (const auto& [child, designation] : view.connectors)
                if (placed.count(child) && (l.name == designation || l.name.startsWith(designation + "_")))
                    anchor = placed.at(child);
        } else if (l.on && l.on->path.empty()) {
            // A label on a route polyline stands at the end it was made at.
            const qxapi::IModelContainerPtr container = topPartOf(doc)->GetModelContainer();
            const std::vector<qxapi::IModelObjectPtr> polylines = container->GetObjects(qxapi::qx3d_polyline);
            for (std::size_t k = 0; k < polylines.size() && k < lines.size(); ++k) {
                const std::optional<Target> t = targetOf(polylines[k]);
                const qxapi::IPolyLinePtr line(polylines[k]);
                if (!t || t->id != l.on->id || !line || lines[k].second.empty())
                    continue;
                double x = 0, y = 0, z = 0, r = 0;
                line->GetVertexParam(0)->GetPoint(x, y, z, r);
                const bool start = std::hypot(x - l.at[0], y - l.at[1]) < 1e-6;
                anchor = start ? lines[k].second.front() : lines[k].second.back();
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
        Point2 text{(*anchor)[0] + 20, (*anchor)[1] + 20 + lineHeight * (used + std::max<int>(int(rows.size()), 1) - 1)};
        used += int(rows.size()) + 1;
        TextBox box = textBox(text[0], -text[1], longest, int(rows.size()), leaderFont);
        while (std::any_of(taken.begin(), taken.end(), [&box](const TextBox& t) { return t.meets(box); })) {
            text[1] += lineHeight;
            ++used;
            box = textBox(text[0], -text[1], longest, int(rows.size()), leaderFont);
        }
        taken.push_back(box);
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
    for (const MateData* m : view.mates) {
        ++kinds[m->type];
        if (m->excluded)
            ++excluded[m->type];
        if (m->type != qxapi::mc_Angle || m->excluded)
            continue;
        const LaidBranch* turnedBranch = branchOf(view, resolveRelative(doc, {}, m->second));
        double value = m->value + (m->alignment == qxapi::qxMCAlignmentOpposite ? 180.0 : 0.0);
        value = std::fmod(std::fmod(value, 360.0) + 360.0, 360.0);
        if (turnedBranch)
            turns << turnedBranch->name + " turned " + unfoldingNumber(value) + QString::fromUtf8("\u00b0");
    }
    QStringList placed;
    for (const auto& [child, designation] : view.connectors)
        if (connectorPoint(doc, view, child))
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
        const LaidBranch* branch = branchOf(view, along);
        if (!branch || along->id != branch->lineId)
            continue;
        tubes << QString::fromUtf8("\u00d8 ") + unfoldingNumber(o.extra.value("diameter").toDouble()) + "/" +
                     unfoldingNumber(o.extra.value("innerDiameter").toDouble()) + " on " + branch->name;
    }

    const UnfoldingPicture picture = writeUnfoldingPicture(doc);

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
    parts << "material tubes laid again: " + QString::number(laid);
    return {"unfolding " + QFileInfo(QString::fromStdWString(doc.path())).fileName() + " updated: " + parts.join("; "),
            rewrittenPictureLine(doc)};
}

} // namespace qxhost
