#include "documents/UnfoldingFinishing.h"

#include "components/PosLeaders.h"
#include "connections/contactrow.h"
#include "connections/pinsearch.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/attributes.h"
#include "frame/globals.h"
#include "frame/partsearch.h"
#include "frame/storages.h"

#include <QSet>
#include <QStringList>

#include <array>
#include <limits>
#include <optional>

using namespace qxapi;

namespace {

// A point of a part, in the top part's coordinates.
struct UnfoldingPoint {
    IModelObjectPtr object;
    std::array<double, 3> at{};
};

// The points of one part by kind: conjunctive, control, 3D.
struct UnfoldingPartPoints {
    std::array<std::vector<UnfoldingPoint>, 3> kinds;
};

template <class Point>
std::vector<UnfoldingPoint> unfoldingPointsOf(const IPartPtr& top, const IPartPtr& part, const IModelContainerPtr& container,
                                              int kind)
{
    std::vector<UnfoldingPoint> out;
    for (const IModelObjectPtr& object : container->GetObjects(kind)) {
        const SmartPtr<Point> point(object);
        if (!point)
            continue;
        UnfoldingPoint p{object, {}};
        point->GetPoint(p.at[0], p.at[1], p.at[2]);
        top->ConvertPoint(p.at[0], p.at[1], p.at[2], part);
        out.push_back(p);
    }
    return out;
}

// The points of every child part, read once: nothing in the assembly moves while the connectors
// are placed, and a route end asked every part anew.
std::vector<UnfoldingPartPoints> readUnfoldingPoints(const IPartPtr& top, const IPartsPtr& parts)
{
    std::vector<UnfoldingPartPoints> out(std::size_t(parts->GetCount()));
    for (int k = 0; k < parts->GetCount(); ++k) {
        const IPartPtr part = parts->GetItem(k);
        const IModelContainerPtr container = part ? part->GetModelContainer() : IModelContainerPtr();
        if (!container)
            continue;
        UnfoldingPartPoints& points = out[std::size_t(k)];
        points.kinds[0] = unfoldingPointsOf<IConjunctivePoint>(top, part, container, qx3d_conjunctivePoint);
        points.kinds[1] = unfoldingPointsOf<IControlPoint>(top, part, container, qx3d_controlPoint);
        points.kinds[2] = unfoldingPointsOf<IPoint3D>(top, part, container, qx3d_point3D);
    }
    return out;
}

bool unfoldingVertexPoint(const ISpline3DPtr& spline, int index, std::array<double, 3>* at)
{
    const ICurveVertexParamPtr vertex = spline->GetVertexParam(index);
    if (!vertex)
        return false;
    double r = 0;
    vertex->GetPoint((*at)[0], (*at)[1], (*at)[2], r);
    return true;
}

bool unfoldingCoincide(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    return CoincidenceOfPoint3D(a[0], a[1], a[2], b[0], b[1], b[2], unfoldingConnectorTolerance);
}

IModelObjectPtr firstSubObject(const IModelObjectPtr& object, int kind)
{
    const IFeaturePtr feature(object);
    const std::vector<IModelObjectPtr> found = feature ? feature->GetObjects({kind}) : std::vector<IModelObjectPtr>();
    return found.empty() ? IModelObjectPtr() : found.front();
}

// The names of a part's leaders, each leader read once: the leaders are only added to while the
// connectors are placed, so a route end asks only for those added since the last one.
class LeaderNames {
public:
    explicit LeaderNames(const ILeaders3DPtr& leaders) : leaders_(leaders) {}
    bool contains(const QString& name)
    {
        const int count = leaders_ ? leaders_->GetCount() : 0;
        for (; read_ < count; ++read_)
            if (const IModelObjectPtr leader{leaders_->GetItem(read_)})
                names_.insert(QString::fromStdWString(leader->GetName()));
        return names_.contains(name);
    }

private:
    ILeaders3DPtr leaders_;
    int read_ = 0;
    QSet<QString> names_;
};

// Mates the branch of the end segment to the connector point object (and, when the end segment runs
// inside the connector, its vertex to the second point objectConnect).
void mateUnfoldingBranch(UnfoldingAssembly* unfolding, const IPartPtr& partLocal, const std::wstring& name, bool atStart,
                         const IModelObjectPtr& object, const IModelObjectPtr& objectConnect)
{
    partLocal->SetFixed(true);
    const IPolyLinePtr linePart(partLocal->FindObjectByName(name, qx3d_polyline, true, false));
    // A branch part without its polyline cannot be mated.
    if (!linePart)
        return;
    const bool second = objectConnect && !SameObject(objectConnect, object);
    const int count = linePart->GetVertexCount();
    const bool twoPoint = second && count >= 3;
    const int index = atStart ? (twoPoint ? 1 : 0) : (twoPoint ? count - 2 : count - 1);
    const ICurveVertexParamPtr vertexParamLocal = linePart->GetVertexParam(index);
    const IModelObjectPtr vertexObject = vertexParamLocal ? vertexParamLocal->GetVertexObject() : IModelObjectPtr();
    if (!vertexObject || !unfolding->matesCord)
        return;
    if (const IMateConstraint3DPtr mate = unfolding->matesCord->AddMate(mc_Coincidence)) {
        mate->SetFirstObject(vertexObject);
        if (const IModelObjectPtr vertex = firstSubObject(second ? objectConnect : object, qx3d_vertex)) {
            mate->SetSecondObject(vertex);
            mate->SetValue(0.0);
            mate->Update();
        }
    }
    if (const IMateConstraint3DPtr mate = unfolding->matesCord->AddMate(mc_Parallel)) {
        mate->SetFirstObject(IModelObjectPtr(linePart));
        if (const IModelObjectPtr edge = firstSubObject(object, qx3d_edge)) {
            mate->SetSecondObject(edge);
            mate->SetAlignment(atStart ? qxMCAlignmentCooriented : qxMCAlignmentOpposite);
            mate->SetValue(0.0);
            mate->Update();
        }
    }
}

// Fields of a record split at sep, padded to width.
QStringList unfoldingFields(const QString& record, QChar sep, int width)
{
    QStringList fields = record.split(sep);
    while (fields.size() < width)
        fields.append(QString());
    return fields;
}

} // namespace

void PlaceUnfoldingConnectors(UnfoldingAssembly* unfolding, const std::vector<IModelObjectPtr>& contours,
                              const Walks& listContours)
{
    const IPartPtr partTop = unfolding->partTop;
    const IPartsPtr parts = partTop ? partTop->GetParts() : IPartsPtr();
    if (!parts)
        return;
    const std::vector<UnfoldingPartPoints> points = readUnfoldingPoints(partTop, parts);
    const ISymbols3DContainerPtr symbols3DCont(partTop);
    LeaderNames leaderNames(symbols3DCont ? symbols3DCont->GetLeaders() : ILeaders3DPtr());
    for (int i = 0; i < listContours.size() && std::size_t(i) < contours.size(); ++i) {
        const Walk& mapSplines = listContours[i];
        if (IsPlaceholderWalk(mapSplines) || mapSplines.size() < 2)
            continue;
        const IContour3DPtr contour(contours[std::size_t(i)]);
        const std::vector<IModelObjectPtr> splines = contour ? contour->GetSegments() : std::vector<IModelObjectPtr>();
        const bool several = splines.size() > 1;
        for (int j = 0; j < mapSplines.size(); j += mapSplines.size() - 1) {
            const WalkPair pair = mapSplines[j];
            const ISpline3DPtr spline =
                pair.first >= 0 && std::size_t(pair.first) < splines.size() ? ISpline3DPtr(splines[std::size_t(pair.first)]) : ISpline3DPtr();
            // A segment that is no spline leaves its end out.
            if (!spline)
                continue;
            const int last = spline->GetVertexCount() - 1;
            std::array<double, 3> first{}, end{};
            if (last < 1 || !unfoldingVertexPoint(spline, 0, &first) || !unfoldingVertexPoint(spline, last, &end))
                continue;
            const bool atStart = pair.second == 0;
            const std::array<double, 3> node = atStart ? first : end;
            const std::array<double, 3> far = atStart ? end : first;

            IModelObjectPtr object;
            IModelObjectPtr objectConnect;
            for (const UnfoldingPartPoints& part : points) {
                for (std::size_t kind = 0; kind < part.kinds.size(); ++kind) {
                    // Control and 3D points only while no point has been found.
                    if (kind > 0 && object)
                        break;
                    for (const UnfoldingPoint& p : part.kinds[kind]) {
                        if (unfoldingCoincide(node, p.at))
                            object = p.object;
                        if (several && unfoldingCoincide(far, p.at))
                            objectConnect = p.object;
                    }
                }
                if (object && !several)
                    break;
            }
            if (!object)
                continue;
            const IPartPtr part = object->GetPart();
            if (!part || SameObject(part, partTop) || GetCountAttributes(IQuorixAPIObjectPtr(part)) <= 0)
                continue;
            part->SetFixed(false);
            const std::wstring name = IModelObjectPtr(spline)->GetName();
            if (const IPartPtr partLocal = UnfoldingPartByName(unfolding, name))
                mateUnfoldingBranch(unfolding, partLocal, name, atStart, object, objectConnect);
            QString data;
            ReadRowAttribute(IQuorixAPIObjectPtr(part), 0, QStringLiteral("refdes_1"), &data);
            if (!leaderNames.contains(data))
                AddPosLeaderBlock(part);
        }
    }
}

void MakeUnfoldingMaterialTubes(const IPartPtr& partTop, const std::vector<QList<QString>>& pipesParams)
{
    const IPartsPtr parts = partTop ? partTop->GetParts() : IPartsPtr();
    if (!parts)
        return;
    const QHash<QString, IPartPtr> branches = ChildPartsByName(parts);
    for (const QList<QString>& strPipeParams : pipesParams)
        for (const QString& record : strPipeParams) {
            const QStringList pipeParams = record.split(';');
            if (pipeParams.size() < 6)
                continue;
            const std::wstring nameSpline = pipeParams[5].toStdWString();
            const IPartPtr partLocal = branches.value(pipeParams[5]);
            const IModelObjectPtr linePart = partLocal ? partLocal->FindObjectByName(nameSpline, qx3d_polyline, true, false)
                                                       : IModelObjectPtr();
            if (!IPolyLinePtr(linePart))
                continue;
            bool colourRead = false;
            const int color = pipeParams[3].toInt(&colourRead);
            CreateUnfoldingMaterialTube(partTop, {linePart}, pipeParams[1].toDouble(), pipeParams[2].toDouble(),
                                        colourRead ? color : 0, pipeParams[0]);
        }
}

QString ContactTableText(const std::vector<QString>& contacts)
{
    QString text = translateTextToQString(L"Конт. - Цепь") + "\n";
    for (const QString& row : contacts) {
        const QStringList fields = SplitContactRow(row);
        if (fields[cfChain].isEmpty())
            continue;
        text += fields[cfName] + " - " + fields[cfChain] + "\n";
    }
    return text;
}

void CreateContactTables(const IPartPtr& part, const std::vector<QString>& paramsParts, const std::vector<QString>& paramsCord)
{
    const IPartsPtr parts = part ? part->GetParts() : IPartsPtr();
    const ISymbols3DContainerPtr symbols(part);
    const ILeaders3DPtr leaders = symbols ? symbols->GetLeaders() : ILeaders3DPtr();
    if (!parts || !leaders)
        return;
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    const QString suffix = QString::fromStdWString(translateTextToWString(L"табл"));
    for (std::size_t i = 0; i < paramsParts.size(); ++i) {
        const QString& designation = paramsParts[i];
        if (designation.isEmpty() || i > std::size_t(std::numeric_limits<int>::max()))
            continue;
        const std::vector<QString> contacts = GetStoragesData(doc, (QStringLiteral("Contact") + designation).toStdWString());
        if (contacts.empty())
            continue;
        LeaderPlacement placement;
        // A connector without a part, an axis or a box has nowhere to hold its table.
        if (!PartLeaderPlacement(parts->GetItem(int(i)), &placement) || !placement.boxed)
            continue;
        AddLeader3D(leaders, placement, ContactTableText(contacts), designation + "_" + suffix);
    }

    const IModelContainerPtr container = part->GetModelContainer();
    const std::vector<IModelObjectPtr> polylines = container ? container->GetObjects(qx3d_polyline) : std::vector<IModelObjectPtr>();
    // The designations of the assembly's parts, gathered once when a route first asks: a search
    // per route end walked the parts again.
    std::optional<QHash<QString, IPartPtr>> designated;
    const auto designatedPart = [&designated](const QString& designation) {
        // An empty designation finds any block, as the search does.
        if (designation.isEmpty())
            return !FindParts(IPartPtr(), designation, QString(), false).empty();
        if (!designated)
            designated = FirstPartsByDesignation(IPartPtr());
        return designated->contains(designation);
    };
    for (std::size_t i = 0; i < paramsCord.size() && i < polylines.size(); ++i) {
        const QStringList fields = unfoldingFields(paramsCord[i], '#', 8);
        const QString& chain = fields[5];
        const IPolyLinePtr polyline(polylines[i]);
        const int count = polyline ? polyline->GetVertexCount() : 0;
        if (chain.isEmpty() || count < 1)
            continue;
        for (const bool start : {true, false}) {
            const QString& address = start ? fields[3] : fields[4];
            if (address.isEmpty() || designatedPart(address.split(':').front()))
                continue;
            const ICurveVertexParamPtr vertex = polyline->GetVertexParam(start ? 0 : count - 1);
            if (!vertex)
                continue;
            LeaderPlacement placement;
            double r = 0;
            vertex->GetPoint(placement.a[0], placement.a[1], placement.a[2], r);
            placement.on = polylines[i];
            placement.p1[0] = placement.a[0] + 30;
            placement.p1[1] = placement.a[1];
            placement.p1[2] = placement.a[2] + 30;
            placement.p2[0] = placement.a[0] + 60;
            placement.p2[1] = placement.a[1];
            placement.p2[2] = placement.a[2] + 60;
            AddLeader3D(leaders, placement, address + " " + chain, QString());
        }
    }
}
