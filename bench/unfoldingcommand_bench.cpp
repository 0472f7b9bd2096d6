// A whole unfolding (command 500 through the loaded module: the panel, the copy, the layout, the
// connectors, tubes, tables and the save) of a harness of 250, 500 and 1,000 routes, beside the same
// unfolding in raw host calls (RawUnfolding): the panel's reads and the harness's snapshot (each of
// its tubes read once), the harness edited, the file dialog, the copy opened, the routes walked over
// their splines' ends read once, the node lists laid out, a part document per segment made, saved,
// added from its file and mated, the route polylines with their tubes and rows, the junction, fan
// and connector mates, the leaders, the fillets, the splines deleted, the save and the saved
// unfolding opened again under its name. The baseline makes no panel controls and runs no panel
// process. Prints the ratio per size and its growth when the harness doubles; the counters show that
// both make the same unfolding. The routes share a trunk, each over a stretch of at most sharedSpan
// trunk pieces, so doubling the routes doubles the harness's objects and its route segments alike.
// The harness holds what forming leaves in it: a tube along every route contour and a "Common" tube
// along each trunk piece that routes share, laid along an edge of a route there.
//
// Most of the memory traffic of either side is the stand-in's: its documents as JSON objects,
// written out as JSON text at every save of a segment's part and of the unfolding, so the growth of
// either varies from run to run with the machine's other work.
#include "heldheap.h"
#include "ratio.h"
#include "rawattributes.h"
#include "rawunfolding.h"

#include "host/agent.h"
#include "host/application.h"
#include "host/document.h"
#include "host/runner/module.h"
#include "host/scene.h"
#include "host/world.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_map>

using namespace qxapi;
using qxhost::PartBuilder;
using qxhost::Ref;
using qxhost::ModelObj;

namespace {

constexpr int routeSizes[] = {250, 500, 1000};

// How many trunk pieces a route runs over at most.
constexpr int sharedSpan = 8;

// A trunk of n pieces along x with a leg of two pieces up from every trunk node but the first, and
// a designated connector with two contacts at the trunk's start and at every leg's end. Route k
// runs from node k + 1 back along the trunk over at most sharedSpan pieces and out along the leg
// there (or to the start connector) and along leg k: every trunk piece carries up to sharedSpan
// routes.
void buildHarness(PartBuilder& top, int routes)
{
    top.harness(L"W1");
    std::vector<Ref<ModelObj>> trunk, legA, legB;
    for (int i = 0; i < routes; ++i)
        trunk.push_back(top.spline(L"T" + std::to_wstring(i), {{10.0 * i, 0, 0}, {10.0 * (i + 1), 0, 0}}));
    PartBuilder start = top.child(L"Разъем");
    start.designate(L"XS0");
    start.point(L"Connect", {0, 0, 0});
    for (int k = 0; k < routes; ++k) {
        const double x = 10.0 * (k + 1);
        legA.push_back(top.spline(L"La" + std::to_wstring(k), {{x, 0, 0}, {x, 5, 0}}));
        legB.push_back(top.spline(L"Lb" + std::to_wstring(k), {{x, 5, 0}, {x, 10, 0}}));
    }
    for (int k = 0; k < routes; ++k) {
        const int first = std::max(0, k + 1 - sharedSpan);
        std::vector<Ref<ModelObj>> curves;
        if (first > 0) {
            curves.push_back(legB[static_cast<std::size_t>(first - 1)]);
            curves.push_back(legA[static_cast<std::size_t>(first - 1)]);
        }
        curves.insert(curves.end(), trunk.begin() + first, trunk.begin() + k + 1);
        curves.push_back(legA[static_cast<std::size_t>(k)]);
        curves.push_back(legB[static_cast<std::size_t>(k)]);
        const std::wstring id = std::to_wstring(k + 1);
        const std::wstring from = first > 0 ? L"XS" + std::to_wstring(first) + L":2" : L"XS0:" + id;
        Ref<ModelObj> route = top.route(L"R" + id, curves, id);
        PartBuilder::rows(*route, {{L"diam", L"3", {}}, {L"color", L"255", {}}, {L"refBegin", from, {}},
                                   {L"refEnd", L"XS" + id + L":1", {}}, {L"chain", L"K" + id, {}}});
        // Forming lays each route's tube along its contour, and the "Common" tube of a trunk piece
        // that routes share along the edge of the first route there: route k's last trunk piece.
        top.tube(L"Провод", route, 3, 255);
        if (k + 1 < routes) {
            const std::vector<IModelObjectPtr> edges =
                IModelObjectPtr(static_cast<IModelObject*>(route.get()))->GetFeature()->GetObjects({qx3d_edge});
            const std::size_t onTrunk = (first > 0 ? 2 : 0) + std::size_t(k - first);
            if (onTrunk < edges.size()) {
                Ref<ModelObj> common = top.object(qx3d_PipeElement, L"Common", 255);
                common->SetDiameter(3 * std::sqrt(double(std::min(sharedSpan, routes - k))));
                common->SetTrajectory({edges[onTrunk]});
                common->SetOperationResult(qxOperationNewBody);
                common->Update();
            }
        }
        PartBuilder end = top.child(L"Разъем");
        end.designate(L"XS" + id).origin(10.0 * (k + 1), 10, 0);
        end.point(L"Connect", {0, 0, 0});
    }
}

struct CommandBench {
    qxhost::World world;
    qxhost::Module module;
    QString harnessFile;
    qxhost::Ref<qxhost::Document> loom;

    explicit CommandBench(int routes)
    {
        harnessFile = world.scene().file("W1.qxa", L"Жгут W1", [routes](PartBuilder& top) { buildHarness(top, routes); });
        PartBuilder top = world.scene().assembly("loom.qxa", L"Стенд");
        top.insert(harnessFile).rows({{L"cord_name", L"W1", {}}, {L"refdes", L"W1", {}}, {L"refdes_1", L"W1", {}}});
        loom = &top.document();
        QString error;
        if (!module.open(QStringLiteral(VIVEV_LIB_DIR "/vivev.so"), &error) || !module.load(world, &error))
            std::fprintf(stderr, "module: %s\n", qPrintable(error));
        IQuorixDocumentPtr(loom.get())->Activate();
        world.clearCalls();
    }
    // The scripted user names the unfolding's file in the save dialog. A whole unfolding of the
    // larger harness outlasts the user's default budget.
    void answerTarget()
    {
        world.agent().budget().maxTime = std::chrono::minutes(10);
        world.agent().restartClock();
        world.agent() << qxhost::Step::openFile(
            QDir(world.documentsDir()).filePath(QStringLiteral("Развертка_W1.qxa")).toStdWString());
    }
    ~CommandBench()
    {
        loom.reset();
        module.unload();
    }
};

std::unique_ptr<CommandBench> fixture;

// A fresh fixture, made while the timing is paused.
CommandBench& freshBench(benchmark::State& state)
{
    state.PauseTiming();
    fixture.reset();
    fixture = std::make_unique<CommandBench>(int(state.range(0)));
    return *fixture;
}

// What an unfolding holds, shown beside each figure: the job and its baseline make the same.
struct Made {
    int parts = -1, mates = 0, leaders = 0, tubes = 0, lines = 0;
    void report(benchmark::State& state) const
    {
        state.counters["parts"] = parts;
        state.counters["mates"] = mates;
        state.counters["leaders"] = leaders;
        state.counters["tubes"] = tubes;
        state.counters["lines"] = lines;
    }
};

Made countMade(const IQuorixDocument3DPtr& unfolding)
{
    Made made;
    if (!unfolding)
        return made;
    const IPartPtr top = unfolding->GetTopPart();
    made.parts = top->GetParts()->GetCount();
    made.mates = unfolding->GetMateConstraints()->GetCount();
    made.leaders = ISymbols3DContainerPtr(top)->GetLeaders()->GetCount();
    made.tubes = int(top->GetModelContainer()->GetObjects(qx3d_PipeElement).size());
    made.lines = int(top->GetModelContainer()->GetObjects(qx3d_polyline).size());
    return made;
}

void UnfoldingCommand(benchmark::State& state)
{
    Made made;
    for (auto _ : state) {
        CommandBench& f = freshBench(state);
        f.world.agent() << qxhost::Step::pressControl(2);
        f.answerTarget();
        state.ResumeTiming();
        f.module.run(500);
        state.PauseTiming();
        const IQuorixDocument3DPtr unfolding(f.world.application().GetActiveDocument());
        made = countMade(unfolding && !qxapi::SameObject(unfolding, IQuorixDocumentPtr(f.loom.get())) ? unfolding
                                                                                                       : IQuorixDocument3DPtr());
        state.ResumeTiming();
    }
    made.report(state);
}

// ---------------------------------------------------------------- the baseline in raw host calls

// What one route of the harness holds: its snapshot fields (diameter, tube body, colour, ends,
// chain, id, radius), its material tube records (name, radii, colour, segment) and its walk.
struct RawRoute {
    IModelObjectPtr contour;
    double length = 0;
    QStringList params;
    std::vector<QStringList> pipes;
    std::vector<IModelObjectPtr> segments;
    std::vector<std::wstring> names;
    std::vector<double> lengths;
    std::vector<std::pair<int, int>> walk; // (segment, entry vertex), the closing pair included
    bool named = false;
    QStringList nodes;
};

// A branch part of the unfolding: the part, its polyline and the polyline's two vertex objects.
struct RawBranch {
    IPartPtr part;
    IPolyLinePtr line;
    IModelObjectPtr vertex[2];
};

// A mate as read once from the collection.
struct RawMate {
    IMateConstraint3DPtr mate;
    int type = -1;
    IModelObjectPtr object[2];
    const IAPIObject* id[2] = {nullptr, nullptr};
    const IAPIObject* part[2] = {nullptr, nullptr};
};

// Identities, kept alive while their pointers serve as keys.
struct RawIds {
    std::vector<IAPIObjectPtr> held;
    const IAPIObject* of(const IAPIObjectPtr& id)
    {
        held.push_back(id);
        return id.get();
    }
    template <typename I>
    const IAPIObject* of(const SmartPtr<I>& p)
    {
        return p ? of(qxapi::Identity(p)) : nullptr;
    }
};

using RawPoint = std::array<double, 3>;

QString rawNumber(double v) { return QString::number(v, 'g', 6); }

bool rawNear(const RawPoint& a, const RawPoint& b, double eps)
{
    return std::abs(a[0] - b[0]) < eps && std::abs(a[1] - b[1]) < eps && std::abs(a[2] - b[2]) < eps;
}

// Points binned in cells of the tolerance: a query looks in the 27 cells around it.
class RawGrid {
public:
    explicit RawGrid(double cell) : cell_(cell) {}
    void add(const RawPoint& p, int value) { cells_[key(p, 0, 0, 0)].push_back(value); }
    template <typename Visit>
    void near(const RawPoint& p, Visit visit) const
    {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz)
                    if (const auto it = cells_.find(key(p, dx, dy, dz)); it != cells_.end())
                        for (int v : it->second)
                            visit(v);
    }

private:
    std::tuple<long long, long long, long long> key(const RawPoint& p, int dx, int dy, int dz) const
    {
        return {std::llround(std::floor(p[0] / cell_)) + dx, std::llround(std::floor(p[1] / cell_)) + dy,
                std::llround(std::floor(p[2] / cell_)) + dz};
    }
    double cell_;
    std::map<std::tuple<long long, long long, long long>, std::vector<int>> cells_;
};

RawPoint rawVertex(const ICurveVertexParamPtr& vertex)
{
    RawPoint p{};
    double r = 0;
    vertex->GetPoint(p[0], p[1], p[2], r);
    return p;
}

// The rows of table 0 of an object, by key (the last row of a key wins).
std::map<std::wstring, std::wstring> rawRows(const IQuorixDocument3DPtr& doc, const IQuorixAPIObjectPtr& object)
{
    std::map<std::wstring, std::wstring> rows;
    RawTableRows(doc, object, [&rows](int table, const std::wstring& key, const std::wstring& value) {
        if (table == 0)
            rows[key] = value;
    });
    return rows;
}

// A leader from a on the object on, its corner at p1 and its text at p2; named name, or by its text.
void rawLeader(const ILeaders3DPtr& leaders, const RawPoint& a, const IModelObjectPtr& on, const RawPoint& p1,
               const RawPoint& p2, const std::wstring& text, const std::wstring& name)
{
    const IBaseLeader3DPtr leader = leaders->AddLeader(qx3d_leader3D);
    IBranchs3DPtr(leader)->AddBranch(a[0], a[1], a[2], on);
    leader->SetLeaderOption(2);
    IBranchs3DPtr(leader)->SetPoint(p1[0], p1[1], p1[2]);
    leader->SetPosition(p2[0], p2[1], p2[2]);
    const ILeaderPtr arrows(leader);
    arrows->SetArrowOptions(0, 0);
    arrows->GetText()->SetString(text);
    const IModelObjectPtr object(leader);
    object->SetName(name.empty() ? arrows->GetText()->GetString() : name);
    object->Update();
}

// A leader on a part's axis, placed by the part's box and origin.
void rawPartLeader(const ILeaders3DPtr& leaders, const IPartPtr& part, const std::wstring& text, const std::wstring& name)
{
    double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
    RawPoint origin{};
    part->GetOverallBox(true, false, x1, y1, z1, x2, y2, z2);
    part->GetPlacement()->GetOrigin(origin[0], origin[1], origin[2]);
    const std::vector<IModelObjectPtr> axes = part->GetFeature()->GetObjects({qx3d_axisOZ});
    if (axes.empty())
        return;
    const double px = origin[0] + std::abs(x1 - x2), pz = origin[2] + std::abs(z1 - z2);
    rawLeader(leaders, origin, axes.front(), {px, 0, pz}, {px + 40, 0, pz + 40}, text, name);
}

// The unfolding of the fixture's harness as the command's steps order it, in raw host calls: the
// panel's reads (harnesses, designations, the table of connections, the chosen harness selected,
// its routes' rows, tube bodies and radii, its parts' designations, its pipe elements); the harness
// edited and its spline names read; its local parts made again; the file dialog; the harness file
// copied, opened and its top part's tables deleted; the routes measured, ordered and walked over
// their segments' ends; the node lists laid out; one part document per segment made, saved, added
// from the file and mated to the top plane; per route a polyline bound to the branch ends, its tube
// and its rows; the junction mates; every mate read and the connector mating looked for; the
// junction ends counted and the branches fanned out by angle mates with the overlap test; every
// part's points read once and each route end's connector mated and given its leader; the rebuild,
// the fillets, the material tubes, the splines and user operations deleted, the contact tables and
// the save. Returns the unfolding document.
IQuorixDocument3DPtr rawUnfold(CommandBench& f)
{
    IApplication& app = f.world.application();
    const IDocumentsPtr docs = app.GetDocuments();
    const IQuorixDocument3DPtr doc(app.GetActiveDocument());
    const IPartPtr top = doc->GetTopPart();
    const std::wstring library = RawTableLibrary(app);

    // The panel: the harnesses of the assembly, every designation, the table of connections; the
    // first harness chosen and selected; its snapshot.
    IPartPtr harness;
    const IPartsPtr assemblyParts = top->GetParts();
    for (int i = 0; i < assemblyParts->GetCount(); ++i) {
        const IPartPtr child = assemblyParts->GetItem(i);
        if (!harness && !rawRows(doc, IQuorixAPIObjectPtr(child))[L"cord_name"].empty())
            harness = child;
    }
    RawDesignations(doc, top, [](const IPartPtr&, const std::wstring&, const std::wstring&) {});
    RawStoredList(doc, L"Таблица соединений");
    const ISelectionManagerPtr selection = doc->GetSelectionManager();
    selection->UnselectAll();
    harness->GetName();
    harness->GetMarking();
    selection->Select({IQuorixAPIObjectPtr(harness)});
    const QString fileCord = QString::fromStdWString(harness->GetSourceFileName());
    const IModelContainerPtr harnessModel = harness->GetModelContainer();
    // Each tube read once: the splines of its trajectory, and its rows when it lies on one.
    struct RawTube {
        std::map<std::wstring, std::wstring> rows;
        int listedWith = -1;
    };
    RawIds tubeIds;
    std::vector<RawTube> tubes;
    std::unordered_map<const IAPIObject*, std::vector<std::size_t>> tubesOn;
    for (const IModelObjectPtr& pipe : harnessModel->GetObjects(qx3d_PipeElement)) {
        std::vector<IModelObjectPtr> splines;
        for (const IModelObjectPtr& curve : IPipeElementPtr(pipe)->GetTrajectory())
            if (ISpline3DPtr(curve))
                splines.push_back(curve);
        if (splines.empty())
            continue;
        for (const IModelObjectPtr& spline : splines)
            tubesOn[tubeIds.of(spline)].push_back(tubes.size());
        tubes.push_back({rawRows(doc, IQuorixAPIObjectPtr(pipe)), -1});
    }
    std::vector<RawRoute> routes;
    for (const IModelObjectPtr& contour : harnessModel->GetObjects(qx3d_Contour3D)) {
        std::map<std::wstring, std::wstring> rows = rawRows(doc, IQuorixAPIObjectPtr(contour));
        std::wstring sweep;
        for (const IModelObjectPtr& related : contour->GetRelatedObjects(qxRelDependents))
            if (IQuorixAPIObjectPtr(related)->GetAPIObjectType() == qxObjectEvolution)
                sweep = related->GetName();
        RawRoute route;
        for (const std::wstring& field : {rows[L"diam"], sweep, rows[L"color"], rows[L"refBegin"], rows[L"refEnd"],
                                          rows[L"chain"], rows[L"trassa_id"]})
            route.params << QString::fromStdWString(field);
        route.params << rawNumber(IContour3DPtr(contour)->GetBendRadius());
        // A tube goes with the first route over one of its splines.
        for (const IModelObjectPtr& segment : IContour3DPtr(contour)->GetSegments())
            if (const auto on = tubesOn.find(tubeIds.of(segment)); on != tubesOn.end())
                for (std::size_t t : on->second)
                    if (RawTube& tube = tubes[t]; tube.listedWith < 0 || tube.listedWith == int(routes.size())) {
                        tube.listedWith = int(routes.size());
                        route.pipes.push_back({QString::fromStdWString(tube.rows[L"name"]), QString::fromStdWString(tube.rows[L"rmin"]),
                                               QString::fromStdWString(tube.rows[L"rmax"]), QString::fromStdWString(tube.rows[L"color"]),
                                               QString(), QString::fromStdWString(segment->GetName())});
                    }
        routes.push_back(std::move(route));
    }
    std::vector<std::wstring> partDesignations;
    const IPartsPtr harnessParts = harness->GetParts();
    for (int i = 0; i < harnessParts->GetCount(); ++i)
        partDesignations.push_back(rawRows(doc, IQuorixAPIObjectPtr(harnessParts->GetItem(i)))[L"refdes_2"]);

    // The harness's spline names made unique in its own document; its material tables counted.
    harness->BeginEdit(docs->CreateOpenDocumentParam());
    std::set<std::wstring> splineNames;
    for (const IModelObjectPtr& spline : harnessModel->GetObjects(qx3d_spline))
        splineNames.insert(spline->GetName());
    harness->EndEdit(true);

    // The harness's local parts made again: its routes' rows and lengths read, the group of the
    // previous ones looked for, a fresh "SpcObjects" made, the material tables of the harness and
    // its connectors and the table of connections read, the connectors' designations read, the
    // assembly rebuilt.
    harness->BeginEdit(docs->CreateOpenDocumentParam());
    for (const IModelObjectPtr& contour : harnessModel->GetObjects(qx3d_Contour3D)) {
        RawTableRows(doc, IQuorixAPIObjectPtr(contour), [](int, const std::wstring&, const std::wstring&) {});
        contour->GetMathCurve()->GetLength(qxLUnM);
    }
    harness->FindObjectByName(L"SpcObjects", qx3d_MacroObject, true, false);
    const IModelObjectPtr group = harnessModel->CreateObject(qx3d_MacroObject);
    group->SetName(L"SpcObjects");
    harness->SetUpdateEnabled(false);
    doc->SetUpdateEnabled(false);
    doc->SetSecondUpdateEnabled(false);
    RawTables(doc, IQuorixAPIObjectPtr(harness));
    RawDesignations(doc, harness, [&doc](const IPartPtr& part, const std::wstring&, const std::wstring&) {
        RawTables(doc, IQuorixAPIObjectPtr(part));
    });
    RawStoredList(doc, L"Таблица соединений");
    IMacroObject3DPtr(group)->AddObjects({});
    group->Update();
    for (int i = 0; i < harnessParts->GetCount(); ++i)
        rawRows(doc, IQuorixAPIObjectPtr(harnessParts->GetItem(i)));
    harness->SetUpdateEnabled(true);
    harness->EndEdit(true);
    doc->SetUpdateEnabled(true);
    doc->SetSecondUpdateEnabled(true);
    doc->Rebuild();

    // The target, the copy, opened.
    const QFileInfo harnessFile(fileCord);
    const QString nameScanCord = QFileDialog::getSaveFileName(
        nullptr, QStringLiteral("Сохранить файл"), harnessFile.path() + "/Развертка_" + harnessFile.fileName(), "(*.qxa)");
    for (int i = 0; i < docs->GetCount(); ++i)
        if (QString::fromStdWString(docs->GetItem(i)->GetName()) == QFileInfo(nameScanCord).fileName())
            return {};
    QFile::remove(nameScanCord);
    QFile::copy(fileCord, nameScanCord);
    const IQuorixDocumentPtr docScan = docs->Open(nameScanCord.toStdWString(), true, false);
    docScan->Activate();
    const IQuorixDocument3DPtr docCord(docScan);
    const IPartPtr partTop = docCord->GetTopPart();
    for (const IAttributePtr& table : RawTables(docCord, IQuorixAPIObjectPtr(partTop)))
        table->Delete(L"", {IQuorixAPIObjectPtr(partTop->GetDefaultObject(qx3d_pointCS))});
    const IModelContainerPtr modCord = partTop->GetModelContainer();
    const std::vector<IModelObjectPtr> contours = modCord->GetObjects(qx3d_Contour3D);

    // Longest route first (selection sort, the snapshot alongside).
    for (std::size_t i = 0; i < contours.size(); ++i) {
        routes[i].contour = contours[i];
        routes[i].length = contours[i]->GetMathCurve()->GetLength(qxLUnMM);
    }
    for (std::size_t i = 0; i < routes.size(); ++i) {
        std::size_t longest = i;
        for (std::size_t j = i + 1; j < routes.size(); ++j)
            if (routes[j].length > routes[longest].length)
                longest = j;
        std::swap(routes[i], routes[longest]);
    }

    // The walks: the free ends from the ends of every spline of the top part, read once; each
    // route chained over its own segments' ends.
    RawGrid ends(1.0);
    std::vector<RawPoint> endPoints;
    for (const IModelObjectPtr& spline : modCord->GetObjects(qx3d_spline)) {
        const ISpline3DPtr s(spline);
        for (int v : {0, s->GetVertexCount() - 1}) {
            endPoints.push_back(rawVertex(s->GetVertexParam(v)));
            ends.add(endPoints.back(), int(endPoints.size()) - 1);
        }
    }
    const auto freeEnd = [&](const RawPoint& p) {
        int near = 0;
        ends.near(p, [&](int k) { near += rawNear(endPoints[std::size_t(k)], p, 1.0) ? 1 : 0; });
        return near == 1;
    };
    for (RawRoute& route : routes) {
        route.segments = IContour3DPtr(route.contour)->GetSegments();
        std::vector<std::array<RawPoint, 2>> segmentEnds;
        std::vector<int> last;
        for (const IModelObjectPtr& segment : route.segments) {
            const ISpline3DPtr s(segment);
            last.push_back(s->GetVertexCount() - 1);
            segmentEnds.push_back({rawVertex(s->GetVertexParam(0)), rawVertex(s->GetVertexParam(last.back()))});
            route.names.push_back(segment->GetName());
            route.lengths.push_back(segment->GetMathCurve()->GetLength(qxLUnMM));
        }
        int at = -1, entry = 0;
        for (std::size_t k = 0; k < segmentEnds.size() && at < 0; ++k)
            for (int side : {0, 1})
                if (at < 0 && freeEnd(segmentEnds[k][std::size_t(side)])) {
                    at = int(k);
                    entry = side == 0 ? 0 : last[k];
                }
        if (at < 0)
            continue;
        std::vector<bool> used(segmentEnds.size());
        for (;;) {
            route.walk.emplace_back(at, entry);
            used[std::size_t(at)] = true;
            const RawPoint leave = segmentEnds[std::size_t(at)][entry == 0 ? 1 : 0];
            int next = -1;
            for (std::size_t k = 0; k < segmentEnds.size() && next < 0; ++k)
                if (!used[k] && (rawNear(segmentEnds[k][0], leave, 0.1) || rawNear(segmentEnds[k][1], leave, 0.1))) {
                    next = int(k);
                    entry = rawNear(segmentEnds[k][0], leave, 0.1) ? 0 : last[k];
                }
            if (next < 0)
                break;
            at = next;
        }
        route.walk.emplace_back(at, entry == 0 ? last[std::size_t(at)] : 0);
        route.named = !RawFirstTableValue(docCord, IQuorixAPIObjectPtr(route.contour), L"name").isEmpty();
    }

    // The node lists: the longest route along the line from 0; every other one takes the entries of
    // the segments it shares with a longer route and lays its own outward from them.
    const auto entry = [](double p0, const std::wstring& name, double p2, double l, const QString& tail) {
        return rawNumber(p0) + ';' + QString::fromStdWString(name) + ';' + rawNumber(p2) + ';' + rawNumber(l) + ';' + tail;
    };
    std::unordered_map<std::wstring, QString> shared;
    for (std::size_t i = 0; i < routes.size(); ++i) {
        RawRoute& route = routes[i];
        const auto& walk = route.walk;
        if (walk.empty() || route.named)
            continue;
        route.nodes = QStringList(qsizetype(walk.size()));
        if (i == 0) {
            double x = 0;
            for (std::size_t k = 0; k < walk.size(); ++k) {
                const double l = route.lengths[std::size_t(walk[k].first)], x1 = x;
                x += l;
                route.nodes[qsizetype(k)] = walk[k].second == 0 ? entry(x1, route.names[std::size_t(walk[k].first)], x, l, k ? "-1" : " -1")
                                                                : entry(x, route.names[std::size_t(walk[k].first)], x1, l, k ? "-1" : " -1");
            }
        } else {
            int numStart = std::numeric_limits<int>::max(), numEnd = -1;
            for (std::size_t k = 0; k + 1 < walk.size(); ++k)
                if (const auto it = shared.find(route.names[std::size_t(walk[k].first)]); it != shared.end()) {
                    route.nodes[qsizetype(k)] = it->second.left(it->second.lastIndexOf(';') + 1);
                    numStart = std::min(numStart, int(k));
                    numEnd = std::max(numEnd, int(k));
                }
            for (int k = numStart - 1; numEnd >= 0 && k >= 0; --k) {
                const double l = route.lengths[std::size_t(walk[std::size_t(k)].first)];
                const QStringList next = route.nodes[k + 1].split(';');
                const double p0 = next[0].toDouble(), p2 = next[2].toDouble();
                const double x01 = walk[std::size_t(k) + 1].second == 0 ? p0 : p2;
                const double x02 = (walk[std::size_t(k) + 1].second == 0) == (p2 > p0) ? x01 - l : x01 + l;
                const std::wstring& name = route.names[std::size_t(walk[std::size_t(k)].first)];
                route.nodes[k] = walk[std::size_t(k)].second == 0 ? entry(x02, name, x01, l, QString::number(numStart))
                                                                   : entry(x01, name, x02, l, QString::number(numStart));
            }
            for (int k = numEnd + 1; numEnd >= 0 && k < int(walk.size()); ++k) {
                const double l = route.lengths[std::size_t(walk[std::size_t(k)].first)];
                const QStringList before = route.nodes[k - 1].split(';');
                const double q0 = before[0].toDouble(), q2 = before[2].toDouble();
                const bool leftAtFirst = walk[std::size_t(k) - 1].second > 0;
                const double x01 = leftAtFirst ? q0 : q2;
                const double x02 = leftAtFirst == (q0 > q2) ? x01 + l : x01 - l;
                const std::wstring& name = route.names[std::size_t(walk[std::size_t(k)].first)];
                route.nodes[k] = walk[std::size_t(k)].second == 0 ? entry(x01, name, x02, l, QString::number(numEnd))
                                                                   : entry(x02, name, x01, l, QString::number(numEnd));
            }
        }
        std::unordered_map<std::wstring, QString> own;
        for (std::size_t k = 0; k + 1 < walk.size(); ++k)
            own[route.names[std::size_t(walk[k].first)]] = route.nodes[qsizetype(k)];
        for (auto& [name, text] : own)
            shared.try_emplace(name, text);
    }

    // The branch parts: one part document per segment, saved, added from its file, placed, fixed
    // on the longest route, its plane mated to the top plane.
    const IPartsPtr parts = partTop->GetParts();
    const IModelObjectPtr planeTop = partTop->GetDefaultObject(qx3d_planeXOY);
    IMateConstraints3DPtr matesCord = docCord->GetMateConstraints();
    const std::wstring nameLocal = (QFileInfo(nameScanCord).absolutePath() + "/local.qxp").toStdWString();
    std::unordered_map<std::wstring, RawBranch> branches;
    std::set<std::wstring> partNames;
    for (int i = 0; i < parts->GetCount(); ++i)
        partNames.insert(parts->GetItem(i)->GetName());
    for (std::size_t i = 0; i < routes.size(); ++i)
        for (qsizetype j = 0; j + 1 < routes[i].nodes.size(); ++j) {
            const QStringList fields = routes[i].nodes[j].split(';');
            const std::wstring name = fields[1].toStdWString();
            if (!partNames.insert(name).second)
                continue;
            const double p0 = fields[0].toDouble(), p2 = fields[2].toDouble();
            const IQuorixDocument3DPtr docLocal(docs->Create(qxDocumentPart, false));
            const IPartPtr partLocal = docLocal->GetTopPart();
            partLocal->BeginEdit(docs->CreateOpenDocumentParam());
            partLocal->SetPartFlag(false);
            const IModelObjectPtr lineObject = partLocal->GetModelContainer()->CreateObject(qx3d_polyline);
            const IPolyLinePtr line(lineObject);
            const ICurveVertexParamPtr vp1 = line->InsertVertex(0);
            vp1->SetPoint(0, 0, 0, 0);
            vp1->Commit();
            const ICurveVertexParamPtr vp2 = line->InsertVertex(1);
            vp2->SetPoint(p2 - p0, 0, 0, 0);
            vp2->Commit();
            lineObject->SetName(name);
            lineObject->Update();
            partLocal->SetName(name);
            partLocal->EndEdit(true);
            IQuorixDocumentPtr(docLocal)->SaveAs(nameLocal);
            IQuorixDocumentPtr(docLocal)->Close(qxCloseSave);
            const IPartPtr part = parts->AddFromFile(nameLocal, false, false);
            part->GetPlacement()->SetOrigin(p0, 0, 0);
            part->SetName(name);
            part->SetPartFlag(false);
            part->Update();
            part->ApplyPlacement(false);
            if (i == 0)
                part->SetFixed(true);
            QFile::remove(QString::fromStdWString(nameLocal));
            const IMateConstraint3DPtr mate = matesCord->AddMate(mc_Parallel);
            mate->SetFirstObject(planeTop);
            mate->SetSecondObject(part->GetDefaultObject(qx3d_planeXOY));
            mate->SetValue(0.0);
            RawBranch& branch = branches[name];
            branch.part = part;
            branch.line = IPolyLinePtr(part->GetModelContainer()->GetObjects(qx3d_polyline).front());
            for (int v : {0, 1})
                branch.vertex[v] = branch.line->GetVertexParam(v)->GetVertexObject();
        }

    // The route polylines over the branch ends, each with its tube and its rows.
    std::vector<IModelObjectPtr> routeLines;
    for (const RawRoute& route : routes) {
        if (route.walk.empty())
            continue;
        const IModelObjectPtr lineObject = modCord->CreateObject(qx3d_polyline);
        const IPolyLinePtr line(lineObject);
        int vertices = 0;
        for (const auto& [segment, vertex] : route.walk) {
            const auto it = branches.find(route.names[std::size_t(segment)]);
            if (it == branches.end())
                continue;
            const ICurveVertexParamPtr vertexPart = it->second.line->GetVertexParam(vertex > 0 ? 1 : 0);
            const RawPoint p = rawVertex(vertexPart);
            const ICurveVertexParamPtr vertexLine = line->InsertVertex(vertices++);
            vertexLine->SetPoint(p[0], p[1], p[2], 0);
            vertexLine->SetAssociatedObject(vertexPart->GetVertexObject());
            vertexLine->Commit();
        }
        lineObject->SetName(route.contour->GetName());
        lineObject->Update();
        RawLayPipe(docCord, library, partTop, {lineObject}, route.params[0].toDouble(), 0,
                   std::uint32_t(route.params[2].toLong()), route.params[1].toStdWString(), false);
        RawAddTable(docCord, library, IQuorixAPIObjectPtr(lineObject),
                    {{L"trassa_id", route.params[6].toStdWString(), L"id"},
                     {L"diam", route.params[0].toStdWString(), L"diam"},
                     {L"radius", route.params[7].toStdWString(), L"radius"}});
        routeLines.push_back(lineObject);
    }

    // The junction mates: per pair of consecutive segments of a route, once.
    std::vector<IMateConstraint3DPtr> junctions;
    std::set<std::wstring> madeJunctions;
    for (const RawRoute& route : routes) {
        if (route.named || route.walk.empty())
            continue;
        for (std::size_t j = 0; j + 2 < route.walk.size(); ++j) {
            const std::wstring& name1 = route.names[std::size_t(route.walk[j].first)];
            const std::wstring& name2 = route.names[std::size_t(route.walk[j + 1].first)];
            if (madeJunctions.count(name1 + name2) || madeJunctions.count(name2 + name1))
                continue;
            const RawBranch& b1 = branches[name1];
            const RawBranch& b2 = branches[name2];
            const IMateConstraint3DPtr coincidence = matesCord->AddMate(mc_Coincidence);
            coincidence->SetFirstObject(b1.vertex[route.walk[j].second == 0 ? 1 : 0]);
            coincidence->SetSecondObject(b2.vertex[route.walk[j + 1].second > 0 ? 1 : 0]);
            coincidence->SetValue(0.0);
            coincidence->Update();
            const IMateConstraint3DPtr parallel = matesCord->AddMate(mc_Parallel);
            parallel->SetFirstObject(IModelObjectPtr(b1.line));
            parallel->SetSecondObject(IModelObjectPtr(b2.line));
            parallel->SetValue(0.0);
            parallel->Update();
            junctions.push_back(coincidence);
            madeJunctions.insert(name1 + name2);
            madeJunctions.insert(name2 + name1);
        }
    }

    // Every mate read once: the connector mating (a mate with a marked part) deleted with its
    // mating points, then the mating points of the top part.
    RawIds ids;
    matesCord = docCord->GetMateConstraints();
    const auto matingName = [](const IModelObjectPtr& object) {
        const std::wstring name = object ? object->GetName() : std::wstring();
        return name.find(L"direct") != std::wstring::npos || name.find(L"key") != std::wstring::npos;
    };
    const auto marked = [&](const IModelObjectPtr& object) {
        const IPartPtr part = object ? object->GetPart() : IPartPtr();
        return part && !RawTables(docCord, IQuorixAPIObjectPtr(part)).empty();
    };
    for (int k = matesCord->GetCount() - 1; k >= 0; --k) {
        const IMateConstraint3DPtr mate = matesCord->GetItem(k);
        const IModelObjectPtr o1 = mate->GetFirstObject(), o2 = mate->GetSecondObject();
        if (qxapi::SameObject(o1, planeTop) || qxapi::SameObject(o2, planeTop) || (!marked(o1) && !marked(o2)))
            continue;
        docCord->DeleteObjects({IQuorixAPIObjectPtr(mate)});
        for (const IModelObjectPtr& o : {o1, o2})
            if (matingName(o))
                docCord->DeleteObjects({IQuorixAPIObjectPtr(o)});
    }
    for (int kind : {int(qx3d_conjunctivePoint), int(qx3d_controlPoint)}) {
        const std::vector<IModelObjectPtr> points = modCord->GetObjects(kind);
        for (auto it = points.rbegin(); it != points.rend(); ++it)
            if (matingName(*it))
                docCord->DeleteObjects({IQuorixAPIObjectPtr(*it)});
    }
    std::vector<RawMate> mates(std::size_t(matesCord->GetCount()));
    std::unordered_map<const IAPIObject*, int> holders;
    std::unordered_map<const IAPIObject*, std::vector<std::size_t>> coincidencesOf;
    std::map<std::pair<const IAPIObject*, const IAPIObject*>, std::size_t> joining;
    for (std::size_t k = 0; k < mates.size(); ++k) {
        RawMate& m = mates[k];
        m.mate = matesCord->GetItem(int(k));
        m.type = m.mate->GetType();
        for (int s : {0, 1}) {
            m.object[s] = s == 0 ? m.mate->GetFirstObject() : m.mate->GetSecondObject();
            m.id[s] = ids.of(m.object[s]);
            m.part[s] = m.object[s] ? ids.of(m.object[s]->GetPart()) : nullptr;
        }
        if (m.type != mc_Coincidence)
            continue;
        for (int s : {0, 1})
            if (m.id[s] && (s == 0 || m.id[1] != m.id[0])) {
                ++holders[m.id[s]];
                coincidencesOf[m.id[s]].push_back(k);
            }
        joining[{std::min(m.part[0], m.part[1]), std::max(m.part[0], m.part[1])}] = k;
    }

    // The junction ends: the end held by more junction mates stays, the other turns about it.
    std::vector<IModelObjectPtr> objectsFix;
    std::vector<std::vector<IModelObjectPtr>> objectsRotate;
    std::unordered_map<const IAPIObject*, std::size_t> fixedAt;
    for (const IMateConstraint3DPtr& junction : junctions) {
        const IModelObjectPtr o1 = junction->GetFirstObject(), o2 = junction->GetSecondObject();
        const IAPIObject* id1 = ids.of(o1);
        const IAPIObject* id2 = ids.of(o2);
        const bool swap = holders[id2] > holders[id1];
        const auto [at, fresh] = fixedAt.try_emplace(swap ? id2 : id1, objectsFix.size());
        if (fresh) {
            objectsFix.push_back(swap ? o2 : o1);
            objectsRotate.emplace_back();
        }
        objectsRotate[at->second].push_back(swap ? o1 : o2);
    }

    // The fan: every branch after the first at a fixed end gets its parallel mate excluded and an
    // angle mate to the fixed branch, turned over when it lies on the fixed branch.
    partTop->SetUpdateEnabled(false);
    matesCord = docCord->GetMateConstraints();
    for (std::size_t i = 0; i < objectsFix.size(); ++i) {
        const std::size_t n = objectsRotate[i].size();
        if (n < 2)
            continue;
        const IPartPtr partFix = objectsFix[i]->GetPart();
        const IPolyLinePtr line1(partFix->GetModelContainer()->GetObjects(qx3d_polyline).front());
        const IMathCurve3DPtr curve = IModelObjectPtr(line1)->GetMathCurve();
        const IAPIObject* fixId = ids.of(partFix);
        bool sign = true;
        int counter = 0;
        double angle = 0;
        for (std::size_t j = 1; j < n; ++j) {
            if (sign)
                angle = counter * (180.0 / double(n)) - 90.0;
            else {
                angle = -angle;
                ++counter;
            }
            sign = !sign;
            const IPartPtr partTurn = objectsRotate[i][j]->GetPart();
            const IPolyLinePtr line2(partTurn->GetModelContainer()->GetObjects(qx3d_polyline).front());
            const IAPIObject* turnId = ids.of(partTurn);
            if (const auto it = joining.find({std::min(fixId, turnId), std::max(fixId, turnId)}); it != joining.end()) {
                const RawMate& m = mates[it->second];
                const IAPIObject* vertex = m.part[1] == turnId ? m.id[1] : m.id[0];
                for (std::size_t k : coincidencesOf[vertex])
                    if (k + 1 < mates.size() && mates[k + 1].type == mc_Parallel) {
                        IFeaturePtr(mates[k + 1].mate)->SetExcluded(true);
                        mates[k + 1].mate->Update();
                    }
            }
            const double value = angle < 0 ? angle + 360.0 : angle;
            const IMateConstraint3DPtr mate = matesCord->AddMate(mc_Angle);
            mate->SetAlignment(qxMCAlignmentCooriented);
            mate->SetFirstObject(IModelObjectPtr(line1));
            mate->SetSecondObject(IModelObjectPtr(line2));
            mate->SetValue(value);
            mate->Update();
            if (std::abs(value) == 90.0)
                continue;
            RawPoint p1 = rawVertex(line2->GetVertexParam(0)), p2 = rawVertex(line2->GetVertexParam(1));
            partFix->ConvertPoint(p1[0], p1[1], p1[2], partTurn);
            partFix->ConvertPoint(p2[0], p2[1], p2[2], partTurn);
            double t = 0;
            if (curve->IsPointOnCurve(p1[0], p1[1], p1[2], t, 0) && curve->IsPointOnCurve(p2[0], p2[1], p2[2], t, 0)) {
                mate->SetAlignment(qxMCAlignmentOpposite);
                mate->Update();
            }
        }
    }

    // The connectors: every part's points read once, in the top part's coordinates; at each route
    // end the connector point found, the connector freed, the branch fixed and mated to it, and the
    // connector given its leader once.
    struct Found {
        IModelObjectPtr object;
        int part = 0, kind = 0;
        RawPoint at{};
    };
    std::vector<Found> points;
    RawGrid pointGrid(0.1);
    for (int k = 0; k < parts->GetCount(); ++k) {
        const IPartPtr part = parts->GetItem(k);
        const IModelContainerPtr container = part->GetModelContainer();
        for (int kind : {0, 1, 2}) {
            const int type = kind == 0 ? int(qx3d_conjunctivePoint) : kind == 1 ? int(qx3d_controlPoint) : int(qx3d_point3D);
            for (const IModelObjectPtr& object : container->GetObjects(type)) {
                Found p{object, k, kind, {}};
                if (kind == 0)
                    IConjunctivePointPtr(object)->GetPoint(p.at[0], p.at[1], p.at[2]);
                else if (kind == 1)
                    IControlPointPtr(object)->GetPoint(p.at[0], p.at[1], p.at[2]);
                else
                    IPoint3DPtr(object)->GetPoint(p.at[0], p.at[1], p.at[2]);
                partTop->ConvertPoint(p.at[0], p.at[1], p.at[2], part);
                points.push_back(p);
                pointGrid.add(p.at, int(points.size()) - 1);
            }
        }
    }
    const ILeaders3DPtr leaders = ISymbols3DContainerPtr(partTop)->GetLeaders();
    std::set<std::wstring> leadered;
    for (int k = 0; k < leaders->GetCount(); ++k)
        leadered.insert(IModelObjectPtr(leaders->GetItem(k))->GetName());
    for (const RawRoute& route : routes) {
        if (route.named || route.walk.size() < 2)
            continue;
        const bool several = route.segments.size() > 1;
        for (std::size_t j : {std::size_t(0), route.walk.size() - 1}) {
            const auto [segment, vertex] = route.walk[j];
            const ISpline3DPtr spline(route.segments[std::size_t(segment)]);
            const int last = spline->GetVertexCount() - 1;
            const RawPoint first = rawVertex(spline->GetVertexParam(0)), end = rawVertex(spline->GetVertexParam(last));
            const RawPoint node = vertex == 0 ? first : end, far = vertex == 0 ? end : first;
            std::vector<int> candidates;
            pointGrid.near(node, [&](int k) { candidates.push_back(k); });
            if (several)
                pointGrid.near(far, [&](int k) { candidates.push_back(k); });
            std::sort(candidates.begin(), candidates.end());
            candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
            IModelObjectPtr object, objectConnect;
            int objectPart = -1;
            for (int k : candidates) {
                const Found& p = points[std::size_t(k)];
                if (!several && object && p.part != objectPart)
                    break;
                if (p.kind > 0 && object)
                    continue;
                if (rawNear(node, p.at, 0.1)) {
                    object = p.object;
                    objectPart = p.part;
                }
                if (several && rawNear(far, p.at, 0.1))
                    objectConnect = p.object;
            }
            if (!object)
                continue;
            const IPartPtr part = object->GetPart();
            if (!part || qxapi::SameObject(part, partTop))
                continue;
            std::map<std::wstring, std::wstring> rows = rawRows(docCord, IQuorixAPIObjectPtr(part));
            if (rows.empty())
                continue;
            part->SetFixed(false);
            const std::wstring& name = route.names[std::size_t(segment)];
            if (const auto it = branches.find(name); it != branches.end()) {
                const RawBranch& branch = it->second;
                branch.part->SetFixed(true);
                const bool second = objectConnect && !qxapi::SameObject(objectConnect, object);
                const int count = branch.line->GetVertexCount();
                const bool twoPoint = second && count >= 3;
                const IModelObjectPtr at = branch.line->GetVertexParam(vertex == 0 ? (twoPoint ? 1 : 0) : (twoPoint ? count - 2 : count - 1))
                                               ->GetVertexObject();
                const IMateConstraint3DPtr coincidence = matesCord->AddMate(mc_Coincidence);
                coincidence->SetFirstObject(at);
                const std::vector<IModelObjectPtr> vertices = IFeaturePtr(second ? objectConnect : object)->GetObjects({qx3d_vertex});
                if (!vertices.empty()) {
                    coincidence->SetSecondObject(vertices.front());
                    coincidence->SetValue(0.0);
                    coincidence->Update();
                }
                const IMateConstraint3DPtr parallel = matesCord->AddMate(mc_Parallel);
                parallel->SetFirstObject(IModelObjectPtr(branch.line));
                const std::vector<IModelObjectPtr> edges = IFeaturePtr(object)->GetObjects({qx3d_edge});
                if (!edges.empty()) {
                    parallel->SetSecondObject(edges.front());
                    parallel->SetAlignment(vertex == 0 ? qxMCAlignmentCooriented : qxMCAlignmentOpposite);
                    parallel->SetValue(0.0);
                    parallel->Update();
                }
            }
            const std::wstring designation = rows[L"refdes_1"];
            if (rows[L"cord_name"].empty() && !designation.empty() && leadered.insert(designation).second)
                rawPartLeader(leaders, part, designation, designation);
        }
    }

    // The finishing: the rebuild, the fillets of the route polylines, the material tubes, the
    // splines and user operations deleted, the contact tables, the save.
    partTop->SetUpdateEnabled(true);
    partTop->Rebuild(true);
    docCord->Rebuild();
    for (const IModelObjectPtr& object : modCord->GetObjects(qx3d_polyline)) {
        const IPolyLinePtr line(object);
        const double radius = RawFirstTableValue(docCord, IQuorixAPIObjectPtr(object), L"radius").toDouble();
        std::vector<ICurveVertexParamPtr> vertices;
        std::vector<RawPoint> at;
        for (int v = 0; v < line->GetVertexCount(); ++v) {
            vertices.push_back(line->GetVertexParam(v));
            at.push_back(rawVertex(vertices.back()));
        }
        const auto distance = [&](std::size_t a, std::size_t b) {
            return std::hypot(at[a][0] - at[b][0], at[a][1] - at[b][1], at[a][2] - at[b][2]);
        };
        for (std::size_t v = 1; v + 1 < vertices.size(); ++v)
            if (distance(v, v - 1) + distance(v, v + 1) - 0.1 > distance(v + 1, v - 1)) {
                if (const IModelObjectPtr bound = vertices[v]->GetAssociatedObject())
                    vertices[v]->SetAssociatedObject(bound, radius);
                else
                    vertices[v]->SetPoint(at[v][0], at[v][1], at[v][2], radius);
                vertices[v]->Commit();
            }
        for (std::size_t v : {std::size_t(0), vertices.size() - 1})
            if (const IModelObjectPtr bound = vertices[v]->GetAssociatedObject()) {
                vertices[v]->SetAssociatedObject(bound, 0.0);
                vertices[v]->Commit();
            }
        object->Update();
    }
    for (const RawRoute& route : routes)
        for (const QStringList& pipe : route.pipes)
            if (const auto it = branches.find(pipe[5].toStdWString()); it != branches.end())
                RawLayPipe(docCord, library, partTop, {IModelObjectPtr(it->second.line)}, 2 * pipe[2].toDouble(),
                           2 * pipe[1].toDouble(), std::uint32_t(pipe[3].toInt()), pipe[0].toStdWString(), true);
    for (int kind : {int(qx3d_spline), int(qx3d_UserObjectOperation)}) {
        std::vector<IQuorixAPIObjectPtr> objects;
        for (const IModelObjectPtr& object : modCord->GetObjects(kind))
            objects.emplace_back(object);
        if (!objects.empty())
            docCord->DeleteObjects(objects);
    }
    for (std::size_t i = 0; i < partDesignations.size(); ++i) {
        if (partDesignations[i].empty())
            continue;
        const std::vector<QString> contacts = RawStoredList(docCord, L"Contact" + partDesignations[i]);
        QString text = "Конт. - Цепь\n";
        for (const QString& contact : contacts)
            if (const QStringList fields = contact.split('#'); !fields.value(3).isEmpty())
                text += fields[2] + " - " + fields[3] + '\n';
        if (!contacts.empty())
            rawPartLeader(leaders, parts->GetItem(int(i)), text.toStdWString(), partDesignations[i] + L"_табл");
    }
    std::set<std::wstring> designations;
    RawDesignations(docCord, partTop, [&designations](const IPartPtr&, const std::wstring& block, const std::wstring&) {
        designations.insert(block);
    });
    const std::vector<IModelObjectPtr> polylines = modCord->GetObjects(qx3d_polyline);
    for (std::size_t i = 0; i < routes.size() && i < polylines.size(); ++i) {
        const QStringList& fields = routes[i].params;
        const IPolyLinePtr line(polylines[i]);
        if (fields[5].isEmpty() || line->GetVertexCount() < 1)
            continue;
        for (const bool start : {true, false}) {
            const QString& address = start ? fields[3] : fields[4];
            if (address.isEmpty() || designations.count(address.split(':').front().toStdWString()))
                continue;
            const RawPoint a = rawVertex(line->GetVertexParam(start ? 0 : line->GetVertexCount() - 1));
            rawLeader(leaders, a, polylines[i], {a[0] + 30, a[1], a[2] + 30}, {a[0] + 60, a[1], a[2] + 60},
                      (address + ' ' + fields[5]).toStdWString(), {});
        }
    }
    docScan->Save();
    // Built beside its target, the unfolding is closed, moved over the target and opened there.
    docScan->Close(qxCloseDiscard);
    const IQuorixDocumentPtr placed = docs->Open(nameScanCord.toStdWString(), true, false);
    placed->Activate();
    return IQuorixDocument3DPtr(placed);
}

void RawUnfolding(benchmark::State& state)
{
    Made made;
    for (auto _ : state) {
        CommandBench& f = freshBench(state);
        f.answerTarget();
        state.ResumeTiming();
        const IQuorixDocument3DPtr unfolding = rawUnfold(f);
        state.PauseTiming();
        made = countMade(unfolding);
        state.ResumeTiming();
    }
    made.report(state);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    holdHeap(std::size_t{512} << 20);
    return runSizedPair(argc, argv, "routes", routeSizes,
                        "UnfoldingCommand", UnfoldingCommand, "RawUnfolding", RawUnfolding,
                        [] { fixture.reset(); }, 1);
}
