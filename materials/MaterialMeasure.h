// Measuring a material on the model: the route segments picked in a harness, checked to form a
// chain, give a length, a lateral area and the bundle diameter that the material must cover.
#pragma once

#include "connections/bundle.h"
#include "frame/MaterialRecord.h"

#include <qxapi/qxapi.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The bundle diameter of a segment: the shared bundle of the route contours along it, as forming
// sizes the tube of the stretch, rounded to three decimals; 0 without any.
double SegmentBundleDiameter(const qxapi::IModelObjectPtr& segment, double kd);
// The lateral area in m² of a length in mm at a diameter in mm.
double LateralArea(double diameter, double length);

// The route contours built on the segment as members of its bundle; contours without a "diam" row
// do not count.
std::vector<BundleRoute> SegmentBundleRoutes(const qxapi::IModelObjectPtr& segment);
// The length in mm of the curve of the segment's first edge; 0 without one.
double SegmentLength(const qxapi::IModelObjectPtr& segment);
// The segment a picked vertex stands for: the last spline of the part, in the host's order, whose
// curve passes within 0.01 of the point; empty when none does.
qxapi::IModelObjectPtr SplineAtPoint(const qxapi::IPartPtr& part, double x, double y, double z);

// Asked when a segment's diameter d exceeds the diameter in force; true keeps the one in force.
using KeepDiameterInForce = std::function<bool(double d, double inForce)>;

struct SegmentsMeasure {
    double length = 0;   // mm
    double area = 0;     // m²
    double diameter = 0; // mm, the diameter in force at the end
    // The segments measured, in selection order.
    std::vector<qxapi::ISpline3DPtr> edges;
    // Segments that do not meet the entry before them; they leave the selection.
    std::vector<qxapi::IQuorixAPIObjectPtr> detached;
};

// Measures the selection in its order. Entries that are not segments are passed over; a segment
// after a segment must meet it end to end as route curves meet for the route search
// (curvesMeetTolerance), else it is detached and the next one is still compared with it. The diameter in force starts as the typed text (empty or no number: 0);
// with no text typed, the first segment's diameter becomes the one in force, and from then on a
// larger segment diameter is put to keep.
SegmentsMeasure MeasureSegments(const std::vector<qxapi::IQuorixAPIObjectPtr>& selection, const QString& typedDiameter,
                                double kd, const KeepDiameterInForce& keep);

// The "body" field of a material whose quantity is a length measured on the model along its tubes:
// the mark and the length in metres (as MeasuredText writes it) the quantity was given.
QString ModelMeasureMark(const QString& metres);
// The length in metres (as MeasuredText writes it) that the tubes of a material (by its id) in
// harness run along now, when its quantity came from the model measure and was not typed
// over since (the quantity still reads as the measured one); empty otherwise, and when harness
// holds no tube of the material.
QString MeasureMaterialAgain(const qxapi::IPartPtr& harness, const MaterialRecord& material);
