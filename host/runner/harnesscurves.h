// What the report tells of the curves of harness parts: each spline and polyline with its vertex
// count, its end points in the assembly and whether it is hidden, told when a step adds, changes or
// removes one; and the route contours and tubes a step adds or removes, by name.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

namespace qxhost {

class Document;

struct HarnessCurve {
    int id = 0;
    QString name;
    // "spline", "polyline", "route contour" or "tube".
    QString kind;
    int vertices = 0;
    // The first and last vertex in the top part's coordinates, as last built.
    QString from, to;
    bool hidden = false;
    // Where the curve lives, to read the bindings of an added spline's ends.
    Document* doc = nullptr;
    std::vector<int> path;
    // What is told of the curve: a harness that only moves among the components is unchanged.
    bool operator==(const HarnessCurve& other) const
    {
        return id == other.id && name == other.name && kind == other.kind && vertices == other.vertices && from == other.from &&
               to == other.to && hidden == other.hidden;
    }
};

// Document file name -> harness designation -> its curves in creation order, for the harnesses
// among the top part's children.
struct HarnessCurvesSnapshot {
    QMap<QString, QMap<QString, std::vector<HarnessCurve>>> documents;
    bool operator==(const HarnessCurvesSnapshot&) const = default;
};

// Adds the harness curves of the document, filed under its file name; reads the model only.
void snapshotHarnessCurves(Document& doc, const QString& fileName, HarnessCurvesSnapshot& into);

// One line per curve added, changed or removed in the documents open before and after, harness by
// harness: "curve added to W2: Трасса 1, spline of 5 vertices from (0.0, 60.0, 20.0) to (150.0,
// 60.0, 40.0)". An added spline's end bound to an object is preceded by the object's name and one
// that keeps a tangency followed by ", tangent" (or ", tangent reversed"): "from Connect (0.0, 60.0,
// 20.0) to pin_1 (-3.0, 57.0, 20.0), tangent". A renamed curve shows its new name ("Трасса 3 (now Deleted)"); "route contour
// removed from W1: Трасса_XS1:1_XS2:1".
QStringList describeHarnessCurveChanges(const HarnessCurvesSnapshot& before, const HarnessCurvesSnapshot& after);

} // namespace qxhost
