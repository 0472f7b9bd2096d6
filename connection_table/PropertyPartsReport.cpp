// The two searches behind a report of the information window: the connector (or block) section
// from the contact lists and the stored connections, and the route contours that run through an
// object of a harness.
#include "connection_table/PartConnections.h"
#include "connection_table/PropertyPartsDlg.h"

#include "connections/contacts.h"
#include "connections/curvetests.h"
#include "connections/records.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "frame/globals.h"
#include "journal/storages.h"

using namespace qxapi;

namespace {


QString caption(const wchar_t* text) { return QString::fromStdWString(translateTextToWString(text)); }

int typeOf(const IModelObjectPtr& object)
{
    const IQuorixAPIObjectPtr api(object);
    return api ? api->GetAPIObjectType() : 0;
}

bool contains(const QVector<IModelObjectPtr>& list, const IModelObjectPtr& object)
{
    for (const IModelObjectPtr& o : list)
        if (SameObject(o, object))
            return true;
    return false;
}

// The objects of a contour that a generating line is compared with: the contour's own edges, then
// for each segment the first edge of its feature and the segment itself.
std::vector<IModelObjectPtr> contourCandidates(const IModelObjectPtr& contour)
{
    std::vector<IModelObjectPtr> candidates;
    if (IFeaturePtr feature = contour->GetFeature())
        candidates = feature->GetObjects({qx3d_edge});
    const IContour3DPtr asContour(contour);
    if (!asContour)
        return candidates;
    for (const IModelObjectPtr& segment : asContour->GetSegments()) {
        if (!segment)
            continue;
        if (IFeaturePtr feature = segment->GetFeature()) {
            const std::vector<IModelObjectPtr> edges = feature->GetObjects({qx3d_edge});
            if (!edges.empty())
                candidates.push_back(edges.front());
        }
        candidates.push_back(segment);
    }
    return candidates;
}

bool matches(const IModelObjectPtr& candidate, const IModelObjectPtr& generatingLine)
{
    if (!candidate)
        return false;
    const int a = typeOf(candidate);
    const int b = typeOf(generatingLine);
    if (a == qxObjectSpline3D && b == qxObjectSpline3D)
        return SameObject(candidate, generatingLine);
    if (a == qxObjectEdge && b == qxObjectEdge) {
        bool direct = false;
        return IsOverlapEdges(IEdgePtr(candidate), IEdgePtr(generatingLine), &direct);
    }
    return false;
}

// The tube whose body holds the face; the last such pipe element of the part wins.
IModelObjectPtr tubeOfFace(const IModelContainerPtr& container, const IModelObjectPtr& face)
{
    IModelObjectPtr tube;
    for (const IModelObjectPtr& pipe : container->GetObjects(qx3d_PipeElement)) {
        const IFeaturePtr feature = pipe ? pipe->GetFeature() : IFeaturePtr();
        if (!feature)
            continue;
        for (const IModelObjectPtr& f : feature->GetObjects({qx3d_face}))
            if (SameObject(f, face))
                tube = pipe;
    }
    return tube;
}

} // namespace

QString ReportSeparator() { return QString(63, u'-') + reportLineEnd; }

QString PropertyPartsDlg::GetConnectorPropertys(FoundPart block, FoundPart part)
{
    QString strProperty;
    if (!block.first)
        return strProperty;
    const bool connector = bool(part.first);
    const QString colon = QStringLiteral(": ");
    const QString designation = connector ? part.second : block.second;
    const IPartPtr described = connector ? part.first : block.first;

    strProperty += caption(L"БЦО") + colon + designation + reportLineEnd;
    strProperty += caption(L"Обозначение") + colon + QString::fromStdWString(described->GetMarking()) + reportLineEnd;
    strProperty += caption(L"Наименование") + colon + QString::fromStdWString(described->GetName()) + reportLineEnd;
    if (connector)
        strProperty += caption(L"Входит в") + colon + block.second + u' ' + QString::fromStdWString(block.first->GetName()) +
                       reportLineEnd;

    QString strChains = caption(L"Контакт") + QStringLiteral(" - ") + caption(L"Цепь") + reportLineEnd;
    const auto pinSignals = GetPins(block.second, connector ? part.second : QString(), false, IPartPtr());
    for (const auto& [contact, chain] : pinSignals)
        strChains += contact + QStringLiteral(" - ") + chain + reportLineEnd;
    strProperty += strChains;

    QString strConnects = caption(L"Соединения") + u':' + reportLineEnd;
    // Without an active 3D document there is no table of connections to read.
    const IQuorixDocument3DPtr doc = ActiveDocument3D();
    const std::vector<ConnectionRecord> tableConnections =
        doc ? ParseConnectionRecords(GetStoragesData(doc, ConnectionTableStorage())) : std::vector<ConnectionRecord>();
    strConnects += PartConnectionLines(tableConnections, block.second, part.second, connector, reportLineEnd);
    strProperty += strConnects;
    strProperty += ReportSeparator();
    return strProperty;
}

QVector<IModelObjectPtr> PropertyPartsDlg::GetContours(IPartPtr part, IModelObjectPtr object)
{
    QVector<IModelObjectPtr> result;
    if (!part || !object)
        return result;
    const int type = typeOf(object);
    if (type == qxObjectContour3D) {
        result = {object, IModelObjectPtr()};
        return result;
    }
    const IModelContainerPtr container = part->GetModelContainer();
    if (!container)
        return result;

    IModelObjectPtr evolution;
    if (type == qxObjectFace)
        evolution = tubeOfFace(container, object);
    else if (type == qxObjectPipeElement)
        evolution = object;

    std::vector<IModelObjectPtr> path;
    if (const IPipeElementPtr tube = IPipeElementPtr(evolution))
        path = tube->GetTrajectory();
    if (!path.empty() && typeOf(path.front()) == qxObjectContour3D) {
        result = {path.front(), evolution};
        return result;
    }

    IModelObjectPtr generatingLine;
    if (type == qxObjectEdge || type == qxObjectSpline3D)
        generatingLine = object;
    else if (evolution && !path.empty())
        generatingLine = path.front();
    if (!generatingLine)
        return result;

    for (const IModelObjectPtr& contour : container->GetObjects(qx3d_Contour3D)) {
        if (!contour)
            continue;
        for (const IModelObjectPtr& candidate : contourCandidates(contour))
            if (matches(candidate, generatingLine) && !contains(result, contour))
                result.push_back(contour);
    }
    result.push_back(evolution);
    return result;
}
