// Handles of part occurrences and of the model objects reached through them.
#pragma once

#include "host/document.h"
#include "host/object.h"

#include <qxapi/qxapi.h>

#include <QJsonArray>
#include <QJsonObject>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qxhost {

class PartOcc;
struct ContourBuild;
namespace geometry {
class Curve;
}

class Parts : public Impl<qxapi::IParts> {
public:
    explicit Parts(PartOcc& part);
    int GetCount() override;
    qxapi::IPartPtr GetItem(int index) override;
    qxapi::IPartPtr FindByName(const std::wstring& name) override;
    qxapi::IPartPtr AddFromFile(const std::wstring& path, bool external, bool option) override;
    // host/subassembly.cpp
    qxapi::IPartPtr FormSubassembly(const std::vector<qxapi::IPartPtr>& parts, const std::wstring& fileName) override;
    // host/components.cpp
    qxapi::IPartPtr CreateComponentInFile(const std::wstring& fileName, const qxapi::IModelObjectPtr& plane) override;

    // Whether the index of names is current; a child renamed through its own occurrence (an embedded
    // one, whose name no other child shares) is moved in it at once.
    bool namesCurrent() const;
    void renamed(int index, const std::wstring& from, const std::wstring& to);

private:
    // The children's positions by name, current while the world's edit count (plus one) is the one
    // noted: an edit of the part tree or of a name elsewhere makes it again on the next lookup, and an
    // addition through this handle files the new child at once.
    std::map<std::wstring, std::set<int>> byName_;
    std::uint64_t byNameEdits_ = 0;
    Ref<PartOcc> part_;
};

class PartFeature : public Impl<qxapi::IFeature> {
public:
    explicit PartFeature(PartOcc& part);
    bool IsExcluded() override;
    void SetExcluded(bool excluded) override;
    std::vector<qxapi::IModelObjectPtr> GetObjects(const std::vector<int>& types) override;
    std::wstring GetName() override;
    std::vector<qxapi::IBodyPtr> GetBodies() override { return {}; }

private:
    Ref<PartOcc> part_;
};

class ModelContainer : public Impl<qxapi::IModelContainer> {
public:
    explicit ModelContainer(PartOcc& part);
    std::vector<qxapi::IModelObjectPtr> GetObjects(int type) override;
    qxapi::IModelObjectPtr CreateObject(int type) override;
    qxapi::IMacroObjects3DPtr GetMacroObjects() override;

private:
    Ref<PartOcc> part_;
};

// The macro objects of a part occurrence, looked up afresh on every call (host/macros.cpp).
class MacroObjects : public Impl<qxapi::IMacroObjects3D> {
public:
    explicit MacroObjects(PartOcc& part);
    int GetCount() override;
    qxapi::IMacroObject3DPtr GetItem(int index) override;
    qxapi::IMacroObject3DPtr FindByName(const std::wstring& name) override;

private:
    std::vector<qxapi::IMacroObject3DPtr> macros();
    Ref<PartOcc> part_;
};

// Removes every reference to the objects (by definition and id, still present) from the members of
// the document's macros, in one walk.
void leaveMacros(Document& doc, const std::set<std::pair<Definition*, int>>& gone);

// The embodiments of an occurrence: the count of its definition, the current index of the occurrence
// (of the definition for a top part).
class Embodiments : public Impl<qxapi::IEmbodimentsManager> {
public:
    explicit Embodiments(PartOcc& part);
    int GetCount() override;
    int GetCurrent() override;
    void SetCurrent(int index) override;

private:
    Ref<PartOcc> part_;
};

// One part occurrence: a document and a child path from its top part. It also answers as the keeper
// of its model's property values.
class PartOcc : public Impl<qxapi::IPart, qxapi::IModelObject, qxapi::IQuorixAPIObject, qxapi::ISymbols3DContainer>,
                public qxapi::IPropertyKeeper {
public:
    PartOcc(Document& doc, std::vector<int> path);
    std::string describe() const override;
    long AddRef() override { return Impl::AddRef(); }
    long Release() override { return Impl::Release(); }
    qxapi::IAPIObject* QueryInterface(const char* iid) override { return Impl::QueryInterface(iid); }

    // IPart
    std::wstring GetName() override;
    void SetName(const std::wstring& name) override;
    std::wstring GetMarking() override;
    void SetMarking(const std::wstring& marking) override;
    bool IsDetail() override;
    qxapi::IPartsPtr GetParts() override;
    qxapi::IFeaturePtr GetFeature() override;
    qxapi::IModelContainerPtr GetModelContainer() override;
    qxapi::IModelObjectPtr GetDefaultObject(int type) override;
    qxapi::IPartPtr GetParentPart() override;
    std::wstring GetSourceFileName() override;
    qxapi::IEmbodimentsManagerPtr GetEmbodimentsManager() override;
    qxapi::IModelObjectPtr FindObjectByName(const std::wstring& name, int type, bool wholeName, bool inSubParts) override;
    bool Update() override;
    // Placements and point conversion (host/curves.cpp).
    void ConvertPoint(double& x, double& y, double& z, const qxapi::IPartPtr& from) override;
    qxapi::IPlacement3DPtr GetPlacement() override;
    void ApplyPlacement(bool flag) override;
    // The box over the part's points, curves, body box and children (host/leaders.cpp).
    bool GetOverallBox(bool first, bool second, double& x1, double& y1, double& z1, double& x2, double& y2,
                       double& z2) override;
    // ISymbols3DContainer: the leaders among the part's own objects (host/leaders.cpp).
    qxapi::ILeaders3DPtr GetLeaders() override;
    // In-place editing (host/contours.cpp).
    qxapi::IQuorixDocument3DPtr BeginEdit(const qxapi::IOpenDocumentParamPtr& param) override;
    void EndEdit(bool saveToFile) override;
    void SetUpdateEnabled(bool enabled) override;
    void SetSecondUpdateEnabled(bool enabled) override;
    // The part flag and the mass settings (host/components.cpp).
    void SetPartFlag(bool flag) override;
    qxapi::IMassInertiaParamPtr GetMassInertiaParam() override;
    // The fixed flag of the occurrence and the part's rebuild (host/components.cpp).
    bool IsFixed() override;
    void SetFixed(bool fixed) override;
    void Rebuild(bool flag) override;
    double GetMass() override;
    void SetStateFlag(bool flag) override;
    // IModelObject
    int GetType() override { return qxapi::qx3d_part; }
    qxapi::IPartPtr GetPart() override { return GetParentPart(); }
    bool IsHidden() override;
    void SetHidden(bool hidden) override;
    qxapi::IColorParamPtr GetColorParam() override { return {}; }
    qxapi::IMathCurve3DPtr GetMathCurve() override { return {}; }
    std::vector<qxapi::IModelObjectPtr> GetRelatedObjects(int) override { return {}; }
    // IQuorixAPIObject
    int GetAPIObjectType() override { return qxapi::qxObjectPart; }
    qxapi::IQuorixAPIObjectPtr GetParent() override;
    // IPropertyKeeper (host/properties.cpp)
    bool GetValue(const qxapi::IPropertyPtr& property, qxapi::PropertyValue& out, bool flag, bool& fromSource) override;
    bool SetValue(const qxapi::IPropertyPtr& property, const qxapi::PropertyValue& value, bool flag) override;
    qxapi::IUserDataStoragePtr GetUserData(const qxapi::IPropertyPtr& property, bool flag, bool& fromSource) override;

    Document& document() { return *doc_; }
    // nullptr once the document has closed.
    Document* documentOrNull() const { return doc_.get(); }
    const std::vector<int>& path() const { return path_; }
    void setPath(std::vector<int> path)
    {
        path_ = std::move(path);
        definitionEdits_ = 0;
        parentEdits_ = 0;
        originEdits_ = 0;
    }
    // The part's definition, or nullptr when the occurrence is gone; records a diagnostic then.
    Definition* definition(const char* method);
    ChildData* child();
    // The handle of the part's children when one was made.
    Parts* partsHandle() const { return parts_.get(); }
    void release()
    {
        container_.reset();
        feature_.reset();
        parts_.reset();
        origin_.reset();
        doc_.reset();
    }

protected:
    qxapi::IAPIObject* queryBase(const char* iid) override;

private:
    Ref<Document> doc_;
    std::vector<int> path_;
    Ref<ModelContainer> container_;
    // Kept as the container is: a walk over the tree asks every part for both.
    Ref<PartFeature> feature_;
    Ref<Parts> parts_;
    // The definitions of the part and of its parent, and its origin point, as the document last gave
    // them, trusted while the world's edit count (plus one) is the one noted: a walk over the tree
    // asks each part for them several times.
    Definition* definition_ = nullptr;
    std::uint64_t definitionEdits_ = 0;
    Definition* parent_ = nullptr;
    std::uint64_t parentEdits_ = 0;
    Ref<ModelObj> origin_;
    std::uint64_t originEdits_ = 0;
};

// A model object reached through one part occurrence; it is its own feature and colour holder, and
// a route contour, a spline, a polyline or a point when it is one.
class ModelObj : public Impl<qxapi::IModelObject, qxapi::IQuorixAPIObject, qxapi::IFeature, qxapi::IColorParam>,
                 public qxapi::IContour3D,
                 public qxapi::ISpline3D,
                 public qxapi::IPolyLine,
                 public qxapi::IPoint3D,
                 public qxapi::IBaseLeader3D,
                 public qxapi::IBranchs3D,
                 public qxapi::ILeader,
                 public qxapi::IPipeElement,
                 public qxapi::IControlPoint,
                 public qxapi::IConjunctivePoint,
                 public qxapi::IMacroObject3D {
public:
    ModelObj(Document& doc, std::vector<int> path, int id);
    ~ModelObj() override;
    std::string describe() const override;
    long AddRef() override { return Impl::AddRef(); }
    long Release() override { return Impl::Release(); }
    qxapi::IAPIObject* QueryInterface(const char* iid) override { return Impl::QueryInterface(iid); }

    // IModelObject
    int GetType() override;
    std::wstring GetName() override;
    void SetName(const std::wstring& name) override;
    qxapi::IPartPtr GetPart() override;
    qxapi::IFeaturePtr GetFeature() override;
    bool IsHidden() override;
    void SetHidden(bool hidden) override;
    bool Update() override;
    qxapi::IColorParamPtr GetColorParam() override;
    qxapi::IMathCurve3DPtr GetMathCurve() override;
    std::vector<qxapi::IModelObjectPtr> GetRelatedObjects(int kind) override;
    // IQuorixAPIObject
    int GetAPIObjectType() override;
    qxapi::IQuorixAPIObjectPtr GetParent() override;
    // IFeature
    bool IsExcluded() override;
    void SetExcluded(bool excluded) override;
    std::vector<qxapi::IModelObjectPtr> GetObjects(const std::vector<int>& types) override;
    std::vector<qxapi::IBodyPtr> GetBodies() override;
    // IColorParam
    std::uint32_t GetColor() override;
    void SetColor(std::uint32_t color) override;
    // IContour3D: settings and segments are kept; the chain is built by the contour's update.
    void SetBuildingType(int type) override;
    void SetContourType(int type) override;
    void AddSegment(const qxapi::IModelObjectPtr& curve) override;
    std::vector<qxapi::IModelObjectPtr> GetSegments() override;
    void SetCutMode(int mode) override;
    double GetBendRadius() override;
    void SetBendRadius(double radius) override;
    // ISpline3D and IPolyLine (host/curves.cpp).
    int GetVertexCount() override;
    qxapi::ICurveVertexParamPtr GetVertexParam(int index) override;
    qxapi::ICurveVertexParamPtr InsertVertex(int position) override;
    void DeleteVertex(int position) override;
    int GetTransitionType(int index) override;
    void SetTransitionType(int index, int type) override;
    int GetConstraintKind(int index) override;
    void SetConstraintKind(int index, int kind) override;
    qxapi::IModelObjectPtr GetConstraintObject(int index) override;
    void SetConstraintObject(int index, const qxapi::IModelObjectPtr& object) override;
    bool GetConstraintReverse(int index) override;
    void SetConstraintReverse(int index, bool reverse) override;
    // IPoint3D, IControlPoint and IConjunctivePoint: the point in the owning part's coordinates.
    void GetPoint(double& x, double& y, double& z) override;
    // IBaseLeader3D, IBranchs3D and ILeader of a leader (host/leaders.cpp).
    int GetLeaderType() override;
    int GetLeaderOption() override;
    void SetLeaderOption(int option) override;
    void GetPosition(double& x, double& y, double& z) override;
    void SetPosition(double x, double y, double z) override;
    void AddBranch(double x, double y, double z, const qxapi::IModelObjectPtr& object) override;
    int GetBranchCount() override;
    qxapi::IModelObjectPtr GetBranch(int index, double& x, double& y, double& z) override;
    // A leader's point or a control point's point, by the object's kind.
    void SetPoint(double x, double y, double z) override;
    void GetBranchPoint(double& x, double& y, double& z) override;
    void SetArrowOptions(int first, int second) override;
    qxapi::ITextPtr GetText() override;
    // The leader's data ("leader" in the object's data); nullptr (and a diagnostic) when the object
    // is no leader.
    ObjectData* leaderData(const char* method);
    void changeLeader(const char* method, const std::function<void(QJsonObject&)>& change);
    // IPipeElement (host/contours.cpp): settings are kept; the body is made by the pipe's update.
    void SetDiameter(double diameter) override;
    double GetDiameter() override;
    void SetInnerDiameter(double diameter) override;
    void SetTrajectory(const std::vector<qxapi::IModelObjectPtr>& objects) override;
    std::vector<qxapi::IModelObjectPtr> GetTrajectory() override;
    void SetOperationResult(int result) override;

    // The chain of a contour as last built (built now when it was built before the document was
    // saved); nullptr when it has none.
    std::shared_ptr<const ContourBuild> contourBuild();
    // Chains the contour's segments; false (the previous chain kept) when they make no chain.
    bool rebuildContour();
    // Makes the pipe's one body when its trajectory and diameters allow, else removes it.
    bool rebuildPipe();
    // The number of bodies of a built pipe.
    int bodyCount();
    // IControlPoint and IConjunctivePoint (host/points.cpp).
    void AttachTo(const qxapi::IModelObjectPtr& object) override;
    void Commit() override;
    void setControlPoint(double x, double y, double z);
    void SetBaseObject(const qxapi::IModelObjectPtr& object) override;
    bool SetFirstEdge(const qxapi::IModelObjectPtr& edge) override;
    bool GetFirstEdgeFlag() override;
    void SetFirstEdgeFlag(bool flag) override;
    bool GetSecondEdgeCondition() override;
    void SetSecondEdge(const qxapi::IModelObjectPtr& edge) override;
    void SetSecondEdgeSwitch(bool on) override;
    bool GetGuideFlag() override;
    void SetGuideFlag(bool flag) override;
    // IMacroObject3D (host/macros.cpp): members kept as references in the macro's data.
    int GetCount() override;
    qxapi::IModelObjectPtr GetItem(int index) override;
    std::vector<qxapi::IModelObjectPtr> GetObjects() override;
    void AddObjects(const std::vector<qxapi::IModelObjectPtr>& objects) override;

    // The curve of a spline or polyline as last built, built now when it never was; nullptr when it
    // cannot be built.
    std::shared_ptr<const geometry::Curve> curve();
    // Builds the curve from the current vertices; false (the previous curve kept) when it cannot be.
    bool rebuildCurve();
    bool isCurve();

    Document& document() { return *doc_; }
    // nullptr once the document has closed.
    Document* documentOrNull() const { return doc_.get(); }
    const std::vector<int>& path() const { return path_; }
    void setPath(std::vector<int> path)
    {
        path_ = std::move(path);
        originTablesEdits_ = 0;
    }
    int id() const { return id_; }
    bool isDefault() const { return id_ < 0; }
    // The occurrence tables an origin point carries, as the document found them at an edit count of
    // the world (plus one); nullptr when not found at that count.
    Tables* keptOriginTables(std::uint64_t edits) const { return originTablesEdits_ == edits ? originTables_ : nullptr; }
    void keepOriginTables(Tables* tables, std::uint64_t edits)
    {
        originTables_ = tables;
        originTablesEdits_ = edits;
    }
    // The object's data; nullptr (and a diagnostic) when it was deleted or its document closed.
    ObjectData* data(const char* method);
    Definition* owner(const char* method);
    // The object's data in def, looked for where this handle last found it.
    ObjectData* in(Definition& def) { return def.object(id_, place_); }
    void release() { doc_.reset(); }

protected:
    qxapi::IAPIObject* queryBase(const char* iid) override;

private:
    void changed();
    // Hands the handle to its document for good once it builds a curve or a chain.
    void keepBuilt();
    ObjectData* contour(const char* method);
    ObjectData* curveData(const char* method);
    // Changes the vertex entry at index of a curve; false (and a diagnostic) when there is none or
    // change declines.
    bool editVertex(const char* method, int index, const std::function<bool(VertexList&, VertexEntry&)>& change);
    std::vector<qxapi::IModelObjectPtr> featureObjects(ObjectData& d, const std::vector<int>& types);

    Ref<Document> doc_;
    std::vector<int> path_;
    int id_;
    std::size_t place_ = 0;
    std::shared_ptr<const geometry::Curve> curve_;
    bool curveTried_ = false;
    std::shared_ptr<const ContourBuild> contour_;
    bool contourTried_ = false;
    bool keptBuilt_ = false;
    Tables* originTables_ = nullptr;
    std::uint64_t originTablesEdits_ = 0;
};

// A sub-object of a model object (a vertex object, an edge): it lies in the object's part and has
// the object as its feature. Calls on one that its object no longer holds record a diagnostic.
template <class... I>
class SubObject : public Impl<qxapi::IModelObject, qxapi::IQuorixAPIObject, I...> {
public:
    SubObject(Document& doc, std::vector<int> path, int ownerId) : doc_(&doc), path_(std::move(path)), ownerId_(ownerId) {}

    // IModelObject
    std::wstring GetName() override { return {}; }
    void SetName(const std::wstring&) override {}
    qxapi::IPartPtr GetPart() override
    {
        Ref<ModelObj> o = owner("IModelObject::GetPart");
        return o ? o->GetPart() : qxapi::IPartPtr();
    }
    qxapi::IFeaturePtr GetFeature() override
    {
        Ref<ModelObj> o = owner("IModelObject::GetFeature");
        return o ? qxapi::IFeaturePtr(static_cast<qxapi::IFeature*>(o.get())) : qxapi::IFeaturePtr();
    }
    bool IsHidden() override
    {
        Ref<ModelObj> o = owner("IModelObject::IsHidden");
        return o && o->IsHidden();
    }
    void SetHidden(bool) override {}
    bool Update() override { return static_cast<bool>(owner("IModelObject::Update")); }
    qxapi::IColorParamPtr GetColorParam() override { return {}; }
    // IQuorixAPIObject
    qxapi::IQuorixAPIObjectPtr GetParent() override { return qxapi::IQuorixAPIObjectPtr(GetPart()); }

    void release() { doc_.reset(); }
    Document* documentOrNull() const { return doc_.get(); }
    // Whether the owner's data holds this sub-object, without a diagnostic.
    bool heldIn(ObjectData& owner) { return heldBy(owner); }
    const std::vector<int>& path() const { return path_; }
    void setPath(std::vector<int> path) { path_ = std::move(path); }
    int ownerId() const { return ownerId_; }

protected:
    // Whether the owner's data still holds this sub-object.
    virtual bool heldBy(ObjectData& owner) = 0;

    Ref<ModelObj> owner(const char* method)
    {
        if (!doc_ || doc_->closed()) {
            if (doc_)
                doc_->world().diagnostic(std::string(method) + " on " + this->describe() + " of a closed document");
            return {};
        }
        Ref<ModelObj> o = doc_->object(path_, ownerId_);
        ObjectData* d = o->data(method);
        if (!d)
            return {};
        if (!heldBy(*d)) {
            doc_->world().diagnostic(std::string(method) + " on " + this->describe() + " that is gone");
            return {};
        }
        return o;
    }

    Ref<Document> doc_;
    std::vector<int> path_;
    int ownerId_;
};

// A vertex object of a model object: one entry of the object's "vertices" list, known by its vertex
// id, so that it stays the same vertex when others are inserted or deleted; id 0 is a point object's
// own point.
class VertexObj : public SubObject<qxapi::IVertex> {
public:
    VertexObj(Document& doc, std::vector<int> path, int ownerId, int vertexId);
    ~VertexObj() override;
    std::string describe() const override;

    int GetType() override { return qxapi::qx3d_vertex; }
    qxapi::IMathCurve3DPtr GetMathCurve() override { return {}; }
    std::vector<qxapi::IModelObjectPtr> GetRelatedObjects(int kind) override;
    int GetAPIObjectType() override { return qxapi::qxObjectVertex; }
    // IVertex
    void GetPoint(double& x, double& y, double& z) override;

    int vertexId() const { return vertexId_; }

private:
    bool heldBy(ObjectData& owner) override;
    int vertexId_;
};

// The points of an object's vertices, kept as its vertex list (stored as "vertices": [{"id": n,
// "point": [x, y, z]}, ...]); a point object keeps its one point as "point": [x, y, z].
std::vector<std::array<double, 3>> vertexPoints(const ObjectData& object);
void setVertexPoints(ObjectData& object, const std::vector<std::array<double, 3>>& points);

int apiTypeOfKind(int kind);

} // namespace qxhost
