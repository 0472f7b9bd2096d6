// Construction points: control points (on a base object they are attached to, or at their own
// coordinates) and conjunctive points (on a base point, with the edges that give their direction).
// Their data: "base", "firstEdge", "secondEdge" references (host/references.h), "point" (the own or
// last known point), "firstEdgeFlag", "secondEdgeSwitch", "guideFlag" and, set by a fixture,
// "secondEdgeCondition".
#pragma once

#include "host/curves.h"

#include <optional>
#include <vector>

namespace qxhost {

bool isConstructionPoint(const ObjectData& object);
// A construction point standing on a base object.
bool followsBase(const ObjectData& object);
// The base object's point in the coordinates of the point's part (path), remembered as the point's
// last known point; nothing when the base is gone.
std::optional<geometry::Vec> basePoint(Document& doc, const std::vector<int>& path, ObjectData& point, int depth);
// Builds the point: false when its base is gone (it keeps its last point).
bool updatePoint(ModelObj& point);
// A conjunctive point as a feature: its own vertex; its first and second edges, or its base's
// edges when it has none.
std::vector<qxapi::IModelObjectPtr> conjunctiveFeatureObjects(ModelObj& point, ObjectData& data, const std::vector<int>& types);

} // namespace qxhost
