// References from data of one occurrence to objects of the same document that hold wherever that
// occurrence's model is shown: {"occ": "i#j#", "id": n} relative to the occurrence, with "vertex" or
// "edge" for a sub-object. Id 0 names the part at that path itself, negative ids its default objects.
// Objects outside the occurrence are referred to through the document's path (curves.h).
#pragma once

#include "host/curves.h"

#include <QJsonObject>

#include <optional>
#include <vector>

namespace qxhost {

// Nothing when the object is empty, deleted, of another document or cannot be kept.
std::optional<ObjectRef> relativeRef(Document& doc, const std::vector<int>& from, const qxapi::IModelObjectPtr& object);
// The same as JSON, for references kept in an object's data.
std::optional<QJsonObject> relativeReference(Document& doc, const std::vector<int>& from, const qxapi::IModelObjectPtr& object);
std::optional<Target> resolveRelative(Document& doc, const std::vector<int>& from, const QJsonObject& reference);
std::optional<Target> resolveRelative(Document& doc, const std::vector<int>& from, const ObjectRef& reference);
qxapi::IModelObjectPtr handleOfTarget(Document& doc, const Target& target);

} // namespace qxhost
