#include "routing/routecontour.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "frame/Journal.h"
#include "frame/attributes.h"
#include "frame/globals.h"
#include "frame/tolerances.h"
#include "routing/formingrules.h"
#include "routing/routeends.h"

#include <cmath>

using namespace qxapi;

namespace {

// Opens the part for editing in place; the document when it could be opened.
IQuorixDocument3DPtr beginEdit(const IPartPtr& part)
{
    IOpenDocumentParamPtr param = NewOpenDocumentParam();
    return part->BeginEdit(param);
}

// An object made for a route that came out unusable goes again.
void deleteObject(const IModelObjectPtr& object) { DropModelObjects(ActiveDocument3D(), {IQuorixAPIObjectPtr(object)}); }

// An object made for a route goes again with the open journal's undo.
void recordMade(const IModelObjectPtr& object)
{
    Journal::recordMade(ActiveDocument3D(), IQuorixAPIObjectPtr(object));
}

// Curves that join end to end as the host joins a contour's segments build one: a contour over
// them that did not build was refused, not impossible.
bool joinsAsContour(const std::vector<IModelObjectPtr>& curves)
{
    const std::vector<CurveEnds> ends = ChainEnds(curves);
    return !curves.empty() && ends.size() == curves.size() && FormsOneChain(ends, contourEndTolerance);
}

} // namespace

Rebuilt RebuildWithChange(const IModelObjectPtr& object, const std::function<void()>& apply, const std::function<void()>& takeBack)
{
    if (object->Update())
        return Rebuilt::withChange;
    takeBack();
    if (!object->Update())
        return Rebuilt::unbuilt;
    // It builds without the change: one more rebuild with it tells the geometry's verdict.
    apply();
    if (object->Update())
        return Rebuilt::withChange;
    takeBack();
    return object->Update() ? Rebuilt::without : Rebuilt::unbuilt;
}

IContour3DPtr CreatePath(IPartPtr part, std::vector<IModelObjectPtr> vecpath, float radius, QString namePath)
{
    if (!part)
        return {};
    const IQuorixDocument3DPtr edited = beginEdit(part);
    IContour3DPtr result;
    IModelContainerPtr container = part->GetModelContainer();
    IModelObjectPtr object = container ? container->CreateObject(qx3d_Contour3D) : IModelObjectPtr();
    IContour3DPtr contour(object);
    // Told for the harness's own file, where its curves are.
    const IQuorixAPIObjectPtr inModel = vecpath.empty() ? IQuorixAPIObjectPtr() : IQuorixAPIObjectPtr(vecpath.front());
    if (!contour && container)
        Journal::noteRefused(IQuorixDocumentPtr(ActiveDocument3D()), inModel);
    if (contour) {
        contour->SetBuildingType(qxCBTEdges);
        contour->SetContourType(qxCTSpace);
        for (const auto& curve : vecpath)
            contour->AddSegment(curve);
        const auto fillets = [&] {
            contour->SetCutMode(qxECMCircle);
            contour->SetBendRadius(static_cast<double>(radius));
        };
        const bool filleted = vecpath.size() >= 2;
        if (filleted)
            fillets();
        object->SetName(namePath.toStdWString());
        bool built = false;
        if (filleted) {
            // Sharp joints when the fillets do not fit; the radius stays as set.
            built = RebuildWithChange(object, fillets, [&] { contour->SetCutMode(qxECMLineSeg); }) != Rebuilt::unbuilt;
        } else {
            built = object->Update();
            if (!built) {
                contour->SetCutMode(qxECMLineSeg);
                built = object->Update();
            }
        }
        if (built && object->GetMathCurve()) {
            result = contour;
            recordMade(object);
        } else {
            if (!built && joinsAsContour(vecpath))
                Journal::noteRefused(IQuorixDocumentPtr(ActiveDocument3D()), inModel);
            deleteObject(object); // a contour that cannot be built is not left in the harness
        }
    }
    if (edited)
        part->EndEdit(true);
    return result;
}

void DeletePath(const IPartPtr& part, const IContour3DPtr& path)
{
    if (!part || !path)
        return;
    const IQuorixDocument3DPtr edited = beginEdit(part);
    deleteObject(IModelObjectPtr(path));
    if (edited)
        part->EndEdit(true);
}

Written CreateTube(IPartPtr part, IContour3DPtr path, double r, long color)
{
    if (!part || !path)
        return true;
    const IQuorixDocument3DPtr edited = beginEdit(part);
    IModelContainerPtr container = part->GetModelContainer();
    // The name lists the cables: "mark(wires);" per cable table, the tables after the connection's.
    QString name;
    const IQuorixAPIObjectPtr pathObject(path);
    for (int i = 1; pathObject && i < GetCountAttributes(pathObject); ++i) {
        QString mark, wires;
        ReadRowAttribute(pathObject, i, QStringLiteral("cable_name"), &mark);
        ReadRowAttribute(pathObject, i, QStringLiteral("n_cable"), &wires);
        name += mark + "(" + wires + ");";
    }
    if (name.isEmpty())
        name = QString::fromStdWString(translateTextToWString(L"Провод"));
    IModelObjectPtr object = container ? container->CreateObject(qx3d_PipeElement) : IModelObjectPtr();
    IPipeElementPtr pipe(object);
    bool whole = false;
    // A pipe of a real size along a built contour has a body: one the host did not make whole was
    // refused, and is told for the harness's own file.
    const bool sized = std::isfinite(r) && r > 0;
    bool refused = !pipe && container;
    if (pipe) {
        pipe->SetDiameter(2 * r);
        pipe->SetTrajectory({IModelObjectPtr(path)});
        if (IColorParamPtr colour = object->GetColorParam())
            colour->SetColor(static_cast<std::uint32_t>(color));
        object->SetName(name.toStdWString());
        pipe->SetOperationResult(qxOperationNewBody);
        whole = object->Update();
        refused = !whole && sized;
        IFeaturePtr feature(object);
        const std::vector<IBodyPtr> bodies = whole && feature ? feature->GetBodies() : std::vector<IBodyPtr>();
        whole = whole && !bodies.empty();
        for (const auto& body : bodies) {
            IMassInertiaParamPtr mass = body ? body->GetMassInertiaParam() : IMassInertiaParamPtr();
            if (!mass)
                continue;
            body->SetName(name.toStdWString());
            body->SetOption(false);
            mass->SetMass(0.0);
            mass->SetSecondValue(0.0);
            mass->SetMassMode(qxManualMass);
            if (!body->Update()) {
                whole = false;
                refused = true;
            }
        }
        // A sweep that made no body, or whose bodies kept the host's mass, leaves no pipe behind.
        if (!whole)
            deleteObject(object);
        else
            recordMade(object);
    }
    if (refused)
        Journal::noteRefused(IQuorixDocumentPtr(ActiveDocument3D()), pathObject);
    if (edited)
        part->EndEdit(true);
    return whole;
}
