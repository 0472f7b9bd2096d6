// A small builder of documents for tests and the runner: assemblies, component files, parts with
// marking rows, model objects and storages.
#pragma once

#include "host/document.h"
#include "host/part.h"
#include "host/world.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace qxhost {

struct Row {
    std::wstring key;
    std::wstring value;
    std::wstring description;
};

class PartBuilder {
public:
    PartBuilder(Document& doc, std::vector<int> path) : doc_(&doc), path_(std::move(path)) {}

    // A child embedded in this part's definition.
    PartBuilder child(const std::wstring& name, bool detail = false);
    // A child linked to a component file.
    PartBuilder insert(const QString& file);
    PartBuilder& marking(const std::wstring& marking);
    PartBuilder& excluded(bool excluded = true);
    PartBuilder& origin(double x, double y, double z);
    // A part model without the default axis OZ.
    PartBuilder& withoutAxisOZ();
    // A body box of the part's model in its own frame (two opposite corners).
    PartBuilder& bodyBox(const std::array<double, 3>& corner1, const std::array<double, 3>& corner2);
    // The part's axes in its parent (rows X, Y, Z; orthonormal).
    PartBuilder& axes(const std::array<double, 3>& x, const std::array<double, 3>& y, const std::array<double, 3>& z);
    // Appends rows to the part's table at index (tables up to it are created on its origin point).
    PartBuilder& rows(const std::vector<Row>& rows, int table = 0);
    // Shortcuts for the marking rows of blocks, connectors and harnesses.
    PartBuilder& designate(const std::wstring& refdes1, const std::wstring& refdes2 = {});
    PartBuilder& harness(const std::wstring& cordName);
    // A model object of the part; returns its handle.
    Ref<ModelObj> object(int kind, const std::wstring& name, std::uint32_t color = 0);
    // A pin object ("pin_1", "cont_1", "Connect", ...): a short straight segment whose first vertex is
    // the contact point; made without any vertex when withVertex is false.
    Ref<ModelObj> pin(const std::wstring& name, std::array<double, 3> contact, bool withVertex = true);
    // A point object (kind qx3d_point3D).
    Ref<ModelObj> point(const std::wstring& name, std::array<double, 3> at);
    // A point pin of a terminal model: an unnamed short spline from the contact along +X and a control
    // (qx3d_controlPoint) or conjunctive (qx3d_conjunctivePoint) point named name on its first vertex;
    // a conjunctive point takes the spline's edge as its first edge.
    Ref<ModelObj> pointPin(const std::wstring& name, int kind, std::array<double, 3> contact);
    // The two points a connector is mated by: the control point "key" on the contact point of its
    // "Connect" (at the origin when it has none) and the conjunctive point "direct" with one edge,
    // a short spline from the origin along the mating axis +X.
    PartBuilder& matingPoints();
    // A spline or polyline through free points.
    Ref<ModelObj> spline(const std::wstring& name, const std::vector<std::array<double, 3>>& points, std::uint32_t color = 0);
    Ref<ModelObj> polyline(const std::wstring& name, const std::vector<std::array<double, 3>>& points);
    // A spline from one object's point to another's, its end vertices bound to them (vertex objects,
    // other curves' vertices, points); free points may lie between.
    Ref<ModelObj> splineBetween(const std::wstring& name, const qxapi::IModelObjectPtr& from, const qxapi::IModelObjectPtr& to,
                                const std::vector<std::array<double, 3>>& between = {}, std::uint32_t color = 0);
    // A connection link line of the table of connections: colour 0xFF00FFFF, an "id" row, bound at
    // both ends.
    Ref<ModelObj> link(const std::wstring& id, const qxapi::IModelObjectPtr& from, const qxapi::IModelObjectPtr& to);
    // A route contour over the curves (in that order) with its "trassa_id" row, filleted with
    // bendRadius when it is above 0, and built.
    Ref<ModelObj> route(const std::wstring& name, const std::vector<Ref<ModelObj>>& curves, const std::wstring& id,
                        double bendRadius = 0);
    // A tube of the diameter along a route contour, built.
    Ref<ModelObj> tube(const std::wstring& name, const Ref<ModelObj>& contour, double diameter, std::uint32_t color = 0);

    // A device block: a child carrying "refdes_1".
    PartBuilder block(const std::wstring& name, const std::wstring& refdes);
    // A connector part: "Connect" (or mainPoint, "" for none) at its origin and one pin object of
    // each name ("pin_1", "cont_2", "A;3;") with its contact point at (pitch·k, 0, 0), k = 1, 2, ...
    PartBuilder connector(const std::wstring& name, const std::vector<std::wstring>& pins, double pitch = 2.5,
                          const std::wstring& mainPoint = L"Connect");
    // A harness subassembly: "cord_name", "refdes" and "refdes_1" rows carrying its designation.
    PartBuilder harnessPart(const std::wstring& name, const std::wstring& designation);
    // The contact point (first vertex) of this part's own object of that name; empty when none.
    qxapi::IModelObjectPtr contact(const std::wstring& objectName) const;

    // The embodiments of the part's model, and the one this occurrence shows.
    PartBuilder& embodiments(int count, int current = 0);
    PartBuilder& embodiment(int current);
    // Appends rows to an object's table at index.
    static void rows(ModelObj& object, const std::vector<Row>& rows, int table = 0);

    qxapi::IPartPtr part() const;
    Document& document() const { return *doc_; }
    const std::vector<int>& path() const { return path_; }

private:
    Definition& definition() const;

    Ref<Document> doc_;
    std::vector<int> path_;
};

class Scene {
public:
    explicit Scene(World& world) : world_(world) {}

    // A new assembly (or part) document saved as fileName in the documents folder, open and active.
    PartBuilder assembly(const QString& fileName, const std::wstring& name = {});
    PartBuilder detail(const QString& fileName, const std::wstring& name = {});
    // A component file built, saved and closed; returns its full path.
    QString file(const QString& fileName, const std::wstring& name, const std::function<void(PartBuilder&)>& build,
                 bool detail = false);
    // Writes a storage into a document's own collection.
    static void storage(Document& doc, const std::wstring& name, const std::vector<std::wstring>& values);

private:
    PartBuilder make3d(const QString& fileName, const std::wstring& name, bool detail, bool visible);

    World& world_;
};

} // namespace qxhost
