#include "routing/tangentdirection.h"

using namespace qxapi;

Written SetShorterTangent(const ISpline3DPtr& spline, int index, const IModelObjectPtr& constraint, bool* reversed)
{
    const IModelObjectPtr object(spline);
    if (reversed)
        *reversed = false;
    if (!spline || !object)
        return false;
    spline->SetTransitionType(index, qxSTTConstraint);
    spline->SetConstraintKind(index, qxNByPBPCTangent);
    spline->SetConstraintObject(index, constraint);
    spline->SetConstraintReverse(index, false);
    if (!object->Update())
        return false;
    // The curve handle follows the spline's shape through later rebuilds.
    const IMathCurve3DPtr curve = object->GetMathCurve();
    const double asFound = curve ? curve->GetLength(qxLUnMM) : 0.0;
    spline->SetConstraintReverse(index, true);
    if (!object->Update())
        return false;
    if (const double longer = curve ? curve->GetLength(qxLUnMM) : 0.0; longer > asFound) {
        spline->SetConstraintReverse(index, false);
        return object->Update();
    }
    if (reversed)
        *reversed = true;
    return true;
}
