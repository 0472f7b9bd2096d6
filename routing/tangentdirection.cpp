#include "routing/tangentdirection.h"

using namespace qxapi;

namespace {

double rebuiltLength(const IModelObjectPtr& object, const IMathCurve3DPtr& curve)
{
    object->Update();
    return curve ? curve->GetLength(qxLUnMM) : 0.0;
}

} // namespace

bool SetShorterTangent(const ISpline3DPtr& spline, int index, const IModelObjectPtr& constraint)
{
    const IModelObjectPtr object(spline);
    if (!spline || !object)
        return false;
    spline->SetTransitionType(index, qxSTTConstraint);
    spline->SetConstraintKind(index, qxNByPBPCTangent);
    spline->SetConstraintObject(index, constraint);
    spline->SetConstraintReverse(index, false);
    object->Update();
    // The curve handle follows the spline's shape through later rebuilds.
    const IMathCurve3DPtr curve = object->GetMathCurve();
    const double asFound = curve ? curve->GetLength(qxLUnMM) : 0.0;
    spline->SetConstraintReverse(index, true);
    const double reversed = rebuiltLength(object, curve);
    if (reversed > asFound) {
        spline->SetConstraintReverse(index, false);
        object->Update();
        return false;
    }
    return true;
}
