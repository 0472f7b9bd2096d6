// The first phases of the unfolding build: the harness prepared and copied, the routes ordered by
// length and walked, the node lists laid out and checked before any part is made.
#include "documents/CCableScanning.h"
#include "documents/UnfoldingBranches.h"
#include "documents/UnfoldingFinishing.h"
#include "documents/UnfoldingSnapshot.h"
#include "documents/UnfoldingTarget.h"
#include "documents/VertexFillets.h"

#include "components/SetAsCord.h"
#include "connections/pinsearch.h"
#include "connections/records.h"
#include "connections/splineends.h"
#include "connections/usableroutes.h"
#include "journal/Journal.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/DebugLog.h"
#include "journal/attributes.h"
#include "frame/globals.h"
#include "frame/pickedobjects.h"
#include "frame/SafeFiles.h"
#include "journal/storages.h"
#include "frame/tolerances.h"
#include "materials/LocalParts.h"
#include "routing/routesearch.h"

#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QDir>
#include <QHash>

#include <array>
#include <algorithm>
#include <memory>

using namespace qxapi;

namespace {

bool vertexPoint(const ICurveVertexParamPtr& vertex, std::array<double, 3>* point)
{
    if (!vertex)
        return false;
    double r = 0;
    vertex->GetPoint((*point)[0], (*point)[1], (*point)[2], r);
    return true;
}

// The end points and last vertex index of a segment that can be a link of a walk: a spline of at
// least two vertices that is no connection link line.
bool chainSplineEnds(const IModelObjectPtr& segment, std::array<double, 3>* start, std::array<double, 3>* end, int* last)
{
    const ISpline3DPtr spline(segment);
    if (!spline)
        return false;
    const IColorParamPtr color = segment->GetColorParam();
    if (color && color->GetColor() == connectionLinkColor)
        return false;
    *last = spline->GetVertexCount() - 1;
    return *last >= 1 && vertexPoint(spline->GetVertexParam(0), start) && vertexPoint(spline->GetVertexParam(*last), end);
}

double curveLength(const IModelObjectPtr& object)
{
    const IMathCurve3DPtr curve = object ? object->GetMathCurve() : IMathCurve3DPtr();
    return curve ? curve->GetLength(qxLUnMM) : 0.0;
}

// Name, ends and (when asked) length of every segment of a route contour, by position; a segment
// that is no spline has none of them.
ContourSegments readSegments(const std::vector<IModelObjectPtr>& edges, bool lengths = true)
{
    ContourSegments out;
    for (const IModelObjectPtr& segment : edges) {
        if (!ISpline3DPtr(segment)) {
            out.append(SegmentInfo());
            continue;
        }
        SegmentInfo info{QString::fromStdWString(segment->GetName()), lengths ? curveLength(segment) : 0.0};
        info.hasEnds = SplineEndIndex::readEnds(segment, info.first, info.last);
        out.append(info);
    }
    return out;
}

std::vector<IModelObjectPtr> contourSegments(const IModelObjectPtr& contour)
{
    const IContour3DPtr shape(contour);
    return shape ? shape->GetSegments() : std::vector<IModelObjectPtr>();
}

// What the user is told of the ends of usable routes without their connector, read while the routes
// still stand: a connector the unfolding could not place at all, by its route; then the connectors
// that stand elsewhere, with the routes that end without them. Empty when there is none.
QString unplacedConnectorsMessage(const std::vector<UnplacedConnector>& unplaced, const std::vector<IModelObjectPtr>& contours,
                                  const std::vector<QString>& paramsCord, const std::vector<bool>& usable)
{
    QStringList nowhere, elsewhere;
    for (const UnplacedConnector& end : unplaced) {
        const auto i = std::size_t(end.route);
        // A route its record cannot use is not drawn: its row is named once with the others left out.
        if (i < usable.size() && !usable[i])
            continue;
        const QString route = i < contours.size() && i < paramsCord.size() ? UnfoldingRouteTitle(contours[i], paramsCord[i]) : QString();
        if (end.nowhere)
            nowhere << QStringLiteral("Разъём %1 не размещён на развертке: трасса %2 не заканчивается в его точке подключения.")
                           .arg(end.designation, route);
        else
            elsewhere << route + ": " + end.designation;
    }
    if (!elsewhere.isEmpty())
        nowhere << QStringLiteral("Развертка построена, но соединитель, поставленный на развертке в другом месте, не поставлен на "
                                  "концы трасс:\n%1")
                       .arg(elsewhere.join('\n'));
    return nowhere.join('\n');
}

} // namespace

Written CCableScanning::RenameSameNamesSplines(IPartPtr part)
{
    const IModelContainerPtr container = part ? part->GetModelContainer() : IModelContainerPtr();
    if (!container)
        return true;
    const std::vector<IModelObjectPtr> splines = container->GetObjects(qx3d_spline);
    std::vector<SplineNaming> naming(splines.size());
    QHash<QString, int> bearers;
    for (std::size_t i = 0; i < splines.size(); ++i) {
        naming[i].present = bool(splines[i]);
        naming[i].name = splines[i] ? QString::fromStdWString(splines[i]->GetName()) : QString();
        ++bearers[naming[i].name];
    }
    // Only what the renaming asks: the colour of an unnamed spline, the tables where a name repeats.
    for (std::size_t i = 0; i < splines.size(); ++i) {
        if (!splines[i])
            continue;
        if (naming[i].name.isEmpty())
            if (const IColorParamPtr colour = splines[i]->GetColorParam())
                naming[i].linkLine = colour->GetColor() == connectionLinkColor;
        if (bearers.value(naming[i].name) > 1 && !naming[i].name.contains(QStringLiteral("Del")))
            naming[i].hasTables = GetCountAttributes(IQuorixAPIObjectPtr(splines[i])) != 0;
    }
    for (const SplineRename& rename : UniqueSplineNames(naming)) {
        const IModelObjectPtr& spline = splines[rename.spline];
        if (!spline)
            continue;
        spline->SetName(rename.name.toStdWString());
        if (!spline->Update())
            return false;
    }
    return true;
}

bool CCableScanning::GetSplineForPoint(IQuorixDocument3DPtr document, ICurveVertexParamPtr vertex,
                                       std::vector<IModelObjectPtr> splines, ISpline3DPtr* spline, int* indexSpline,
                                       int* indexVertex)
{
    const IPartPtr top = document ? document->GetTopPart() : IPartPtr();
    if (!top || !spline || !indexSpline || !indexVertex)
        return false;
    std::array<double, 3> at{};
    if (vertex && !vertexPoint(vertex, &at))
        return false;
    for (std::size_t i = 0; i < splines.size(); ++i) {
        const ISpline3DPtr candidate(splines[i]);
        std::array<double, 3> start{}, end{};
        int last = 0;
        if (!chainSplineEnds(splines[i], &start, &end, &last))
            continue;
        const int count = last + 1;
        int entry = -1;
        if (!vertex) {
            if (FindObjectsByPoint(top, start[0], start[1], start[2], curvesMeetTolerance).size() == 1)
                entry = 0;
            else if (FindObjectsByPoint(top, end[0], end[1], end[2], curvesMeetTolerance).size() == 1)
                entry = count - 1;
        } else if (!SameObject(candidate, *spline)) {
            if (PointsMeet(at, start, pointsCoincideTolerance))
                entry = 0;
            else if (PointsMeet(at, end, pointsCoincideTolerance))
                entry = count - 1;
        }
        if (entry < 0)
            continue;
        *spline = candidate;
        *indexSpline = static_cast<int>(i);
        *indexVertex = entry;
        return true;
    }
    return false;
}

Walk CCableScanning::WalkContour(const IQuorixDocument3DPtr& document, const std::vector<IModelObjectPtr>& edges,
                                 const SplineEndIndex* freeEnds)
{
    // The segments' ends read once per walk: the steps after the first then cost no host call.
    std::vector<WalkSegment> segments(edges.size());
    std::vector<IAPIObjectPtr> identities;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        WalkSegment& e = segments[i];
        e.usable = chainSplineEnds(edges[i], &e.start, &e.end, &e.last);
        if (!e.usable)
            continue;
        identities.push_back(Identity(edges[i]));
        e.curve = reinterpret_cast<CurveKey>(identities.back().get());
    }

    // The chain starts where GetSplineForPoint finds a free end.
    WalkPair start;
    bool started = false;
    if (freeEnds) {
        // A free end as GetSplineForPoint finds it, the route curves of the part near it looked up
        // in the build's index instead of read from the host again for every candidate.
        started = FirstWalkEnd(
            segments,
            [freeEnds](const std::array<double, 3>& p, std::size_t) {
                int near = 0;
                for (std::size_t k : freeEnds->endingNear(p[0], p[1], p[2], curvesMeetTolerance))
                    if (IsRouteCurveEligible(freeEnds->splines()[k].curve) && ++near > 1)
                        return false;
                return near == 1;
            },
            &start);
    } else if (!edges.empty()) {
        ISpline3DPtr spline;
        started = GetSplineForPoint(document, {}, edges, &spline, &start.first, &start.second);
    }
    // Both ends of the route lie where other route curves end too (routes formed to one connection
    // point of a connector): the route's own chain ends there all the same.
    if (!started)
        started = LoneWalkEnd(segments, &start);
    return started ? ChainWalk(segments, start) : PlaceholderWalk();
}

std::vector<RouteLayoutReading> CCableScanning::ReadHarnessRoutes(const IPartPtr& part)
{
    std::vector<RouteLayoutReading> routes;
    const IModelContainerPtr container = part ? part->GetModelContainer() : IModelContainerPtr();
    if (!container)
        return routes;
    // The walks over the part's own route curves, their ends read once for every route.
    const SplineEndIndex freeEnds(part);
    const IQuorixDocument3DPtr document = ActiveDocument3D();
    for (const IModelObjectPtr& contour : container->GetObjects(qx3d_Contour3D)) {
        RouteLayoutReading route;
        const std::vector<IModelObjectPtr> edges = contourSegments(contour);
        route.length = curveLength(contour);
        route.segments = readSegments(edges);
        route.walk = edges.empty() ? PlaceholderWalk() : WalkContour(document, edges, &freeEnds);
        if (!IsPlaceholderWalk(route.walk))
            ReadRowAttribute(IQuorixAPIObjectPtr(contour), 0, "name", &route.commonLine);
        routes.push_back(std::move(route));
    }
    return routes;
}

std::vector<RouteLayoutReading> CCableScanning::ReadHarnessRoutes(const IPartPtr& part, const HarnessRouteObjects& kept)
{
    std::vector<RouteLayoutReading> routes;
    std::unique_ptr<SplineEndIndex> own;
    const SplineEndIndex* freeEnds = SplineEndScope::indexFor(part);
    if (!freeEnds)
        freeEnds = (own = std::make_unique<SplineEndIndex>(part)).get();
    const IQuorixDocument3DPtr document = ActiveDocument3D();
    for (std::size_t k = 0; k < kept.contours.size() && k < kept.segments.size(); ++k) {
        RouteLayoutReading route;
        const std::vector<IModelObjectPtr>& edges = kept.segments[k];
        route.segments = readSegments(edges, false);
        route.walk = edges.empty() ? PlaceholderWalk() : WalkContour(document, edges, freeEnds);
        if (!IsPlaceholderWalk(route.walk) && k < kept.commonLines.size())
            route.commonLine = kept.commonLines[k];
        routes.push_back(std::move(route));
    }
    return routes;
}

void CCableScanning::GetStartEndCommonPoints(std::vector<IModelObjectPtr> contours, Walks listContours, int num1,
                                             int num2, int* numStart, int* numEnd)
{
    QList<ContourSegments> segments;
    for (std::size_t i = 0; i < contours.size(); ++i)
        segments.append(int(i) == num1 || int(i) == num2 ? readSegments(contourSegments(contours[i])) : ContourSegments());
    CopyCommonEntries(&listScans, listContours, segments, num1, num2, numStart, numEnd);
}

bool CCableScanning::PrepareHarnessForScan(const QString& harnessFile, std::vector<RouteLayoutReading>* readingsOut,
                                           QString* cordOut, LeftOutRows* left)
{
    // The harness file holds the unique spline names before it is copied: renamed outside an edit
    // they would not be the harness's.
    const IDocumentsPtr docs = quorixApp ? quorixApp->GetDocuments() : IDocumentsPtr();
    if (const IOpenDocumentParamPtr docParam = docs->CreateOpenDocumentParam(); docParam && !partCord->BeginEdit(docParam)) {
        ShowHarnessError(NotWrittenMessage(QFileInfo(harnessFile).fileName()));
        return false;
    }
    const Written renamed = RenameSameNamesSplines(partCord);
    partCord->EndEdit(true);
    if (!renamed) {
        ShowHarnessError(NotWrittenMessage(QFileInfo(harnessFile).fileName()));
        return false;
    }
    // The routes as the harness in the model holds them. The copy of its file cannot evaluate the
    // splines bound to connector pins through the assembly, so their lengths and ends are read here.
    std::vector<RouteLayoutReading>& readings = *readingsOut = ReadHarnessRoutes(partCord);
    // The harness's designation, for a refusal.
    QString& cord = *cordOut;
    ReadRowAttribute(IQuorixAPIObjectPtr(partCord), 0, QStringLiteral("cord_name"), &cord);
    // Routes over a loop of branches cannot be laid flat, in whatever order they come: refused
    // before anything is asked, copied or made.
    if (const QStringList loop = RoutesBranchLoop(readings); !loop.isEmpty()) {
        ShowHarnessError(BranchLoopMessage(cord, loop));
        return false;
    }
    // The route question asked once of every route: the unfolding draws the wires its bill of
    // materials lists.
    const IModelContainerPtr container = partCord->GetModelContainer();
    const RouteAnswers answers =
        AskEveryRoute(partCord, ParseConnectionRecords(GetStoragesData(ActiveDocument3D(), ConnectionTableStorage())),
                      container ? container->GetObjects(qx3d_Contour3D) : std::vector<IModelObjectPtr>());
    // The unfolding is copied with the harness's bill of materials as it now stands: one the host
    // refused, or whose part files could not be written, is not copied into an unfolding (told), as
    // the harness keeps its earlier one.
    bool refused = false;
    QString unwritten;
    *left = CreateLocalDetailsForMaterials(partCord, &answers, &refused, &unwritten);
    if (refused || !unwritten.isEmpty())
        return false;
    // The snapshot names the segments of the material tubes as the renaming left them.
    ReadParamsCord(partCord);
    routesUsable.assign(paramsCord.size(), false);
    for (std::size_t k = 0; k < paramsCord.size(); ++k)
        routesUsable[k] = answers.usable(k);
    return true;
}

namespace {

// The unfolding's file as the user chose it, checked; empty when cancelled or refused (the refusal
// told).
QString ChooseUnfoldingFile(const QString& harnessFile, const IQuorixDocument3DPtr& assembly)
{
    const QString defaultPath = UnfoldingDefaultPath(harnessFile);
    const QString chosen =
        QFileDialog::getSaveFileName(nullptr, translateTextToQString(L"Сохранить файл"), defaultPath, "(*.qxa)");
    if (chosen.isEmpty())
        return {};
    // The answer as the user typed it may be relative or a Qt resource name; the file written is the
    // one it names in the dialog's folder, or none.
    const QString nameScanCord = UnfoldingTargetFile(chosen, QFileInfo(defaultPath).path());
    if (nameScanCord.isEmpty()) {
        ShowUnfoldingError(QStringLiteral("Недопустимое имя файла развертки: ") + QDir::toNativeSeparators(chosen));
        return {};
    }
    const QString assemblyFile = QString::fromStdWString(IQuorixDocumentPtr(assembly)->GetFilePath());
    if (const QString problem = UnfoldingTargetProblem(nameScanCord, harnessFile, assemblyFile, assembly->GetTopPart());
        !problem.isEmpty()) {
        ShowUnfoldingError(problem);
        return {};
    }
    // An unfolding open in the host is not built over: the user closes it first.
    if (OpenDocumentOfFile(nameScanCord)) {
        ShowUnfoldingError(QStringLiteral("Развертка %1 открыта. Закройте её и постройте развертку заново.")
                             .arg(QFileInfo(nameScanCord).fileName()));
        return {};
    }
    if (const QString problem = UnfoldingReplaceProblem(nameScanCord); !problem.isEmpty()) {
        ShowUnfoldingError(problem);
        return {};
    }
    return nameScanCord;
}

} // namespace

QString CCableScanning::WalkCopiedRoutes(const IQuorixDocument3DPtr& docCord, const IPartPtr& partTop,
                                         const std::vector<IModelObjectPtr>& contours,
                                         std::vector<RouteLayoutReading>& readings)
{
    const std::size_t n = contours.size();
    paramsCord.resize(std::max(paramsCord.size(), n));
    pipesParams.resize(std::max(pipesParams.size(), n));
    routesUsable.resize(std::max(routesUsable.size(), n), false);

    // Every route walked, over the route curves' ends read once for every walk of this build.
    const SplineEndIndex freeEnds(partTop);
    for (std::size_t k = 0; k < n; ++k) {
        const IModelObjectPtr& contour = contours[k];
        const IContour3DPtr shape(contour);
        const std::vector<IModelObjectPtr> edges = shape ? shape->GetSegments() : std::vector<IModelObjectPtr>();
        RouteLayoutReading& reading = readings[k];
        reading.walk = edges.empty() ? PlaceholderWalk() : WalkContour(docCord, edges, &freeEnds);
        // A route whose segments do not join end to end would be laid out without the rest.
        if (!edges.empty() && !WalkCoversSegments(reading.walk, int(edges.size())))
            return QStringLiteral("Развертку построить нельзя: сегменты трассы %1 не соединены конец с концом")
                .arg(UnfoldingRouteTitle(contour, paramsCord[k]));
        reading.commonLine.clear();
        if (!IsPlaceholderWalk(reading.walk))
            ReadRowAttribute(IQuorixAPIObjectPtr(contour), 0, "name", &reading.commonLine);
    }
    return {};
}

QString CCableScanning::OrderRoutesByLayout(std::vector<IModelObjectPtr>& contours,
                                            const std::vector<RouteLayoutReading>& readings, const QString& cord,
                                            UnfoldingLayout* laid)
{
    const std::size_t n = contours.size();
    // The snapshot and the readings follow their contour into the order of the layout.
    const UnfoldingLayout& layout = *laid = LayOutRoutes(readings);
    {
        const std::vector<IModelObjectPtr> listed = contours;
        const std::vector<QString> params = paramsCord;
        const std::vector<QList<QString>> pipes = pipesParams;
        const std::vector<bool> usable = routesUsable;
        for (std::size_t i = 0; i < n; ++i) {
            const auto from = std::size_t(layout.order[int(i)]);
            contours[i] = listed[from];
            paramsCord[i] = params[from];
            pipesParams[i] = pipes[from];
            routesUsable[i] = usable[from];
        }
    }
    listScans = layout.listScans;
    for (int i = 0; i < listScans.size(); ++i)
        qCDebug(vivevLog) << "unfolding route" << i << listScans[i];

    // A layout the later phases cannot read stops here, before any part is made.
    if (!layout.loop.isEmpty())
        return BranchLoopMessage(cord, layout.loop);
    if (const int bad = layout.unreadable; bad >= 0) {
        const auto title = [&](int k) { return UnfoldingRouteTitle(contours[std::size_t(k)], paramsCord[std::size_t(k)]); };
        const QString route = bad < int(n) ? title(bad) : QString();
        if (n == 0)
            return QStringLiteral("Развертку построить нельзя: в жгуте нет трасс");
        if (bad == 0)
            return QStringLiteral("Развертку построить нельзя: у самой длинной трассы %1 нет цепочки "
                                  "сегментов от свободного конца до свободного конца")
                .arg(route);
        // The routes laid before it, whatever their lengths: equal ones too.
        constexpr int named = 10;
        QStringList before;
        for (int k = 0; k < bad && k < named && k < int(n); ++k)
            before << title(k);
        if (bad > named)
            before << QStringLiteral("и ещё %1").arg(bad - named);
        return QStringLiteral("Развертку построить нельзя: трасса %1 не имеет общих сегментов ни с одной из трасс, "
                              "уложенных до неё (%2)")
            .arg(route, before.join(QStringLiteral(", ")));
    }
    return {};
}

QString CCableScanning::MakeUnfoldingParts(const IQuorixDocumentPtr& docScan, const std::vector<IModelObjectPtr>& contours,
                                           const UnfoldingLayout& layout, const QString& nameScanCord,
                                           const QString& notWritten, QString* unplaced)
{
    const IQuorixDocument3DPtr docCord(docScan);
    const Walks& listContours = layout.listContours;
    // The branches: parts on the line, route polylines over them, joined, freed of the harness's
    // mating and fanned out.
    UnfoldingAssembly unfolding = OpenUnfoldingAssembly(docCord);
    if (const QString problem = MakeBranchParts(&unfolding, listScans, nameScanCord); !problem.isEmpty())
        return problem;
    docScan->Activate();
    if (!MakeRoutePolylines(&unfolding, contours, listContours, layout.listContoursCommons, paramsCord, routesUsable, isRounding) ||
        !MakeJunctionMates(&unfolding, listScans, listContours))
        return notWritten;
    // A connector the harness's mates still hold would not fan out: no unfolding.
    if (!RemoveConnectorMating(&unfolding))
        return notWritten;
    ChooseJunctionEnds(&unfolding);
    if (!FanOutBranches(&unfolding))
        return notWritten;
    bool refused = false;
    const std::vector<UnplacedConnector> unplacedEnds = PlaceUnfoldingConnectors(&unfolding, contours, listContours, &refused);
    if (refused)
        return notWritten;
    *unplaced = unplacedConnectorsMessage(unplacedEnds, contours, paramsCord, routesUsable);
    if (!FinishScanCord(docCord, unfolding.routeLines, &refused))
        return refused ? notWritten : QStringLiteral("Не удалось сохранить развертку в ") + QDir::toNativeSeparators(nameScanCord);
    return {};
}

IQuorixDocument3DPtr CCableScanning::BuildScanCord(QString harnessFile)
{
    const IQuorixDocument3DPtr assembly = ActiveDocument3D();
    const IDocumentsPtr docs = quorixApp ? quorixApp->GetDocuments() : IDocumentsPtr();
    if (!assembly || !docs || !partCord || harnessFile.isEmpty())
        return {};

    std::vector<RouteLayoutReading> readings;
    QString cord;
    LeftOutRows left;
    if (!PrepareHarnessForScan(harnessFile, &readings, &cord, &left))
        return {};
    // The bill of materials laid above is the harness's now: a build that stops short of the
    // unfolding tells why in one message, which names the bill as kept.
    QString unplaced;
    IQuorixDocument3DPtr placed;
    QStringList told;
    {
        const NotSavedFiles gathered;
        placed = LayUnfolding(harnessFile, readings, cord, &unplaced);
        if (!gathered.files().isEmpty())
            told << NotSavedMessage(gathered.files());
        told << gathered.notStored();
    }
    if (!placed && !told.isEmpty())
        told << BillKeptMessage(partCord);
    if (!told.isEmpty())
        ShowNotStored(told.join(u'\n'));
    if (placed && !unplaced.isEmpty() && quorixApp)
        quorixApp->MessageBox(translateTextToWString(unplaced.toStdWString()), captionMessage.toStdWString(), qxMessageWarning,
                              qxButtonSetOk, 1);
    // The rows whose wires the bill and the unfolding leave out, named once: the bill laid above
    // stands whether or not the unfolding was placed.
    ReportLeftOutRows({{cord, left}});
    return placed;
}

IQuorixDocument3DPtr CCableScanning::LayUnfolding(const QString& harnessFile, std::vector<RouteLayoutReading>& readings,
                                                 const QString& cord, QString* unplaced)
{
    const IQuorixDocument3DPtr assembly = ActiveDocument3D();
    const IDocumentsPtr docs = quorixApp->GetDocuments();
    const QString nameScanCord = ChooseUnfoldingFile(harnessFile, assembly);
    if (nameScanCord.isEmpty())
        return {};
    // The new unfolding is made under a name of its own beside the target and moved over it only
    // once built and saved: until then an earlier unfolding keeps its name, and on any other way
    // out the new file goes.
    FileBuiltBeside fresh(nameScanCord);
    if (!fresh.copyFrom(harnessFile)) {
        ShowUnfoldingError(QStringLiteral("Не удалось скопировать файл жгута в ") + QDir::toNativeSeparators(nameScanCord));
        return {};
    }
    const IQuorixDocumentPtr docScan = docs->Open(fresh.path().toStdWString(), true, false);
    if (!docScan) {
        assembly->Activate();
        ShowUnfoldingError(QStringLiteral("Не удалось открыть копию жгута ") + QDir::toNativeSeparators(nameScanCord));
        return {};
    }
    // Every refusal from here on closes the copy unsaved and goes back to the assembly; a write the
    // host refuses is told by the unfolding's name.
    const QString notWritten = NotWrittenMessage(QFileInfo(nameScanCord).fileName());
    const auto giveUp = [&](const QString& message) {
        docScan->Close(qxCloseDiscard);
        assembly->Activate();
        ShowUnfoldingError(message);
        return IQuorixDocument3DPtr();
    };
    docScan->Activate();
    const IQuorixDocument3DPtr docCord(docScan);
    const IPartPtr partTop = docCord ? docCord->GetTopPart() : IPartPtr();
    const IModelContainerPtr modCord = partTop ? partTop->GetModelContainer() : IModelContainerPtr();
    std::vector<IModelObjectPtr> contours = modCord ? modCord->GetObjects(qx3d_Contour3D) : std::vector<IModelObjectPtr>();
    if (partTop) {
        // The copy must not pass for the harness it was made from.
        if (!DeleteAllAttributes(IQuorixAPIObjectPtr(partTop)))
            return giveUp(notWritten);
        // The harness's file may not hold its new names yet (a host may write an ended edit only when
        // the assembly is saved); the same renaming of the same names gives the copy the same ones.
        if (!RenameSameNamesSplines(partTop))
            return giveUp(notWritten);
    }

    // The copy holds the harness's routes in the same order, as the snapshot does; a copy that does
    // not is no copy of the harness read.
    if (contours.size() != readings.size())
        return giveUp(QStringLiteral("Развертку построить нельзя: трассы в файле жгута %1 не совпадают с моделью")
                          .arg(QDir::toNativeSeparators(harnessFile)));
    if (const QString problem = WalkCopiedRoutes(docCord, partTop, contours, readings); !problem.isEmpty())
        return giveUp(problem);
    UnfoldingLayout layout;
    if (const QString problem = OrderRoutesByLayout(contours, readings, cord, &layout); !problem.isEmpty())
        return giveUp(problem);
    if (const QString problem = MakeUnfoldingParts(docScan, contours, layout, nameScanCord, notWritten, unplaced);
        !problem.isEmpty())
        return giveUp(problem);
    return PutUnfoldingInPlace(docScan, &fresh, nameScanCord, assembly);
}

bool CCableScanning::FinishScanCord(const IQuorixDocument3DPtr& docCord, const std::vector<IModelObjectPtr>& routeLines, bool* refused)
{
    const auto refuse = [refused] {
        if (refused)
            *refused = true;
        return false;
    };
    IPartPtr partTop = docCord ? docCord->GetTopPart() : IPartPtr();
    if (!partTop)
        return false;
    // The harness's own tubes and "Common" group go with its splines; not rebuilt before, since the
    // copy cannot build the contours they run along.
    if (!DeleteHarnessTubes(docCord))
        return refuse();
    partTop->SetUpdateEnabled(true);
    partTop->Rebuild(true);
    docCord->Rebuild();
    if (isRounding && !SetRadiusNodes(false))
        return refuse();
    // The tubes are laid while the route splines still stand; an unfolding short of a tube is not
    // saved.
    if (!MakeUnfoldingMaterialTubes(partTop, pipesParams))
        return refuse();
    if (const IModelContainerPtr modelContLines = partTop->GetModelContainer()) {
        // Each list is taken before its first deletion and goes in one call: a call per object made
        // every deletion scan the whole model again, quadratic in the harness.
        for (int kind : {int(qx3d_spline), int(qx3d_UserObjectOperation)}) {
            std::vector<IQuorixAPIObjectPtr> objects;
            for (const IModelObjectPtr& object : modelContLines->GetObjects(kind))
                objects.emplace_back(object);
            if (!objects.empty() && !DeleteModelObjects(docCord, objects))
                return refuse();
        }
    }
    partTop = docCord->GetTopPart();
    if (isTable && !CreateTablesContacts(partTop, routeLines))
        return refuse();
    return IQuorixDocumentPtr(docCord)->Save();
}

Written CCableScanning::CreateTubeMaterials(IPartPtr part, std::vector<IModelObjectPtr> path, double rmin, double rmax,
                                            long color, QString name)
{
    return CreateUnfoldingMaterialTube(part, path, rmin, rmax, color, name);
}

Written CCableScanning::CreateTablesContacts(IPartPtr part, const std::vector<IModelObjectPtr>& routeLines)
{
    return CreateContactTables(part, paramsParts, paramsCord, routeLines);
}

Written CCableScanning::CreateTube(IPartPtr part, IModelObjectPtr path, double r, long color, QString name)
{
    return CreateUnfoldingTube(part, path, r, color, name);
}
