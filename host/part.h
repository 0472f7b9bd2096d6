// Handles of part occurrences and of the model objects reached through them.
#pragma once

#include "host/document.h"
#include "host/object.h"

#include <qxapi/qxapi.h>

#include <array>
#include <vector>

namespace qxhost {

class PartOcc;

class Parts : public Impl<qxapi::IParts> {
public:
    explicit Parts(PartOcc& part);
    int GetCount() override;
    qxapi::IPartPtr GetItem(int index) override;
    qxapi::IPartPtr FindByName(const std::wstring& name) override;
    qxapi::IPartPtr AddFromFile(const std::wstring& path, bool external, bool option) override;

private:
    Ref<PartOcc> part_;
};

class PartFeature : public Impl<qxapi::IFeature> {
public:
    explicit PartFeature(PartOcc& part);
    bool IsExcluded() override;
    void SetExcluded(bool excluded) override;
    std::vector<qxapi::IModelObjectPtr> GetObjects(const std::vector<int>& types) override;
    std::wstring GetName() override;

private:
    Ref<PartOcc> part_;
};

class ModelContainer : public Impl<qxapi::IModelContainer> {
public:
    explicit ModelContainer(PartOcc& part);
    std::vector<qxapi::IModelObjectPtr> GetObjects(int type) override;
    qxapi::IModelObjectPtr CreateObject(int type) override;

private:
    Ref<PartOcc> part_;
};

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

// One part occurrence: a document and a child path from its top part.
class PartOcc : public Impl<qxapi::IPart, qxapi::IModelObject, qxapi::IQuorixAPIObject> {
public:
    PartOcc(Document& doc, std::vector<int> path);
    std::string describe() const override;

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
    // IModelObject
    int GetType() override { return qxapi::qx3d_part; }
    qxapi::IPartPtr GetPart() override { return GetParentPart(); }
    bool IsHidden() override;
    void SetHidden(bool hidden) override;
    qxapi::IColorParamPtr GetColorParam() override { return {}; }
    // IQuorixAPIObject
    int GetAPIObjectType() override { return qxapi::qxObjectPart; }
    qxapi::IQuorixAPIObjectPtr GetParent() override;

    Document& document() { return *doc_; }
    const std::vector<int>& path() const { return path_; }
    // The part's definition, or nullptr when the occurrence is gone; records a diagnostic then.
    Definition* definition(const char* method);
    ChildData* child() { return doc_ ? doc_->childAt(path_) : nullptr; }
    void release()
    {
        container_.reset();
        doc_.reset();
    }

private:
    Ref<Document> doc_;
    std::vector<int> path_;
    Ref<ModelContainer> container_;
};

// A model object reached through one part occurrence; it is its own feature and colour holder, and
// a route contour when it is one.
class ModelObj : public Impl<qxapi::IModelObject, qxapi::IQuorixAPIObject, qxapi::IFeature, qxapi::IColorParam>,
                 public qxapi::IContour3D {
public:
    ModelObj(Document& doc, std::vector<int> path, int id);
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
    // IQuorixAPIObject
    int GetAPIObjectType() override;
    qxapi::IQuorixAPIObjectPtr GetParent() override;
    // IFeature
    bool IsExcluded() override;
    void SetExcluded(bool excluded) override;
    std::vector<qxapi::IModelObjectPtr> GetObjects(const std::vector<int>& types) override;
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

    Document& document() { return *doc_; }
    // nullptr once the document has closed.
    Document* documentOrNull() const { return doc_.get(); }
    const std::vector<int>& path() const { return path_; }
    int id() const { return id_; }
    bool isDefault() const { return id_ < 0; }
    // The object's data; nullptr (and a diagnostic) when it was deleted or its document closed.
    ObjectData* data(const char* method);
    Definition* owner(const char* method);
    void release() { doc_.reset(); }

protected:
    qxapi::IAPIObject* queryBase(const char* iid) override;

private:
    void changed();
    ObjectData* contour(const char* method);

    Ref<Document> doc_;
    std::vector<int> path_;
    int id_;
};

// A vertex object of a model object: the point at one index of the object's "vertices" list.
class VertexObj : public Impl<qxapi::IModelObject, qxapi::IQuorixAPIObject, qxapi::IVertex> {
public:
    VertexObj(Document& doc, std::vector<int> path, int ownerId, int index);
    std::string describe() const override;

    // IModelObject
    int GetType() override { return qxapi::qx3d_vertex; }
    std::wstring GetName() override { return {}; }
    void SetName(const std::wstring&) override {}
    qxapi::IPartPtr GetPart() override;
    qxapi::IFeaturePtr GetFeature() override;
    bool IsHidden() override;
    void SetHidden(bool) override {}
    bool Update() override;
    qxapi::IColorParamPtr GetColorParam() override { return {}; }
    // IQuorixAPIObject
    int GetAPIObjectType() override { return qxapi::qxObjectVertex; }
    qxapi::IQuorixAPIObjectPtr GetParent() override;
    // IVertex
    void GetPoint(double& x, double& y, double& z) override;

    void release() { doc_.reset(); }

private:
    Ref<ModelObj> owner(const char* method);

    Ref<Document> doc_;
    std::vector<int> path_;
    int ownerId_;
    int index_;
};

// The points of an object's vertices, kept in its data as "vertices": [{"point": [x, y, z]}, ...].
std::vector<std::array<double, 3>> vertexPoints(const ObjectData& object);
void setVertexPoints(ObjectData& object, const std::vector<std::array<double, 3>>& points);

int apiTypeOfKind(int kind);

} // namespace qxhost
