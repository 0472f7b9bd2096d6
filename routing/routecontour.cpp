#include "routing/routecontour.h"

#include "connections/routeends.h"
#include "frame/ChangeWidgetTextsUI.h"
#include "journal/Journal.h"
#include "journal/attributes.h"
#include "frame/globals.h"
#include "frame/tolerances.h"
#include "routing/formingrules.h"

#include <cmath>

using namespace qxapi;

namespace {

// Opens the part for editing in place; the document when it could be opened. *open is set when the
// part is in edit afterwards, opened here or before: a part the host does not open takes nothing.
IQuorixDocument3DPtr beginEdit(const IPartPtr& part, bool* open)
{
    IOpenDocumentParamPtr param = NewOpenDocumentParam();
    const IQuorixDocument3DPtr edited = part->BeginEdit(param);
    const IQuorixDocument3DPtr active = ActiveDocument3D();
    *open = edited || (active && SameObject(active->GetPartInEdit(), part));
    return edited;
}

// An object made for a route that came out unusable goes again.
void deleteObject(const IModelObjectPtr& object) { DropModelObjects(ActiveDocument3D(), {IQuorixAPIObjectPtr(object)}); }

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
    // Told for the harness's own file, where its curves are.
    const IQuorixAPIObjectPtr inModel = vecpath.empty() ? IQuorixAPIObjectPtr() : IQuorixAPIObjectPtr(vecpath.front());
    bool open = false;
    const IQuorixDocument3DPtr edited = beginEdit(part, &open);
    if (!open) {
        Journal::noteRefused(IQuorixDocumentPtr(ActiveDocument3D()), inModel);
        return {};
    }
    IContour3DPtr result;
    IModelContainerPtr container = part->GetModelContainer();
    IModelObjectPtr object = MakeModelObject(ActiveDocument3D(), container, qx3d_Contour3D, inModel);
    IContour3DPtr contour(object);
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
    bool open = false;
    const IQuorixDocument3DPtr edited = beginEdit(part, &open);
    // A part the host does not open keeps the route, named.
    if (!open) {
        Journal::noteNotDeleted(IQuorixDocumentPtr(ActiveDocument3D()), {IQuorixAPIObjectPtr(path)});
        return;
    }
    deleteObject(IModelObjectPtr(path));
    if (edited)
        part->EndEdit(true);
}

Written CreateTube(IPartPtr part, IContour3DPtr path, double r, long color)
{
    if (!part || !path)
        return true;
    const IQuorixAPIObjectPtr pathObject(path);
    bool open = false;
    const IQuorixDocument3DPtr edited = beginEdit(part, &open);
    if (!open) {
        Journal::noteRefused(IQuorixDocumentPtr(ActiveDocument3D()), pathObject);
        return false;
    }
    IModelContainerPtr container = part->GetModelContainer();
    // The name lists the cables: "mark(wires);" per cable table, the tables after the connection's.
    QString name;
    for (int i = 1; pathObject && i < GetCountAttributes(pathObject); ++i) {
        QString mark, wires;
        ReadRowAttribute(pathObject, i, QStringLiteral("cable_name"), &mark);
        ReadRowAttribute(pathObject, i, QStringLiteral("n_cable"), &wires);
        name += mark + "(" + wires + ");";
    }
    if (name.isEmpty())
        name = QString::fromStdWString(translateTextToWString(L"Провод"));
    IModelObjectPtr object = MakeModelObject(ActiveDocument3D(), container, qx3d_PipeElement, pathObject);
    IPipeElementPtr pipe(object);
    bool whole = false;
    // A pipe of a real size along a built contour has a body: one the host did not make whole was
    // refused, and is told for the harness's own file.
    const bool sized = std::isfinite(r) && r > 0;
    bool refused = false;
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
    }
    if (refused)
        Journal::noteRefused(IQuorixDocumentPtr(ActiveDocument3D()), pathObject);
    if (edited)
        part->EndEdit(true);
    return whole;
}
