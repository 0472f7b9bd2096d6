// Mates of a document: records of a type, two objects, a value, an alignment and an excluded state,
// kept in the definition of the document that made them. Nothing is solved.
#pragma once

#include "host/document.h"
#include "host/object.h"

#include <qxapi/qxapi.h>

#include <array>

namespace qxhost {

class MateObj : public Impl<qxapi::IMateConstraint3D, qxapi::IFeature, qxapi::IQuorixAPIObject> {
public:
    MateObj(Document& doc, int id);
    ~MateObj() override;
    std::string describe() const override;

    // IMateConstraint3D
    int GetType() override;
    qxapi::IModelObjectPtr GetFirstObject() override;
    void SetFirstObject(const qxapi::IModelObjectPtr& object) override;
    qxapi::IModelObjectPtr GetSecondObject() override;
    void SetSecondObject(const qxapi::IModelObjectPtr& object) override;
    void SetValue(double value) override;
    void SetAlignment(int alignment) override;
    bool Update() override;
    // IFeature
    bool IsExcluded() override;
    void SetExcluded(bool excluded) override;
    std::vector<qxapi::IModelObjectPtr> GetObjects(const std::vector<int>&) override { return {}; }
    std::vector<qxapi::IBodyPtr> GetBodies() override { return {}; }
    std::wstring GetName() override { return {}; }
    // IQuorixAPIObject
    int GetAPIObjectType() override { return qxapi::qxObjectMate; }
    qxapi::IQuorixAPIObjectPtr GetParent() override;

    int id() const { return id_; }
    Document* documentOrNull() const { return doc_.get(); }
    // The mate's record; nullptr (and a diagnostic) when it was deleted or its document closed.
    MateData* data(const char* method);
    // Where the record was last seen among the definition's mates: where data() looks first.
    void seenAt(std::size_t position) { at_ = position; }
    void release() { doc_.reset(); }

private:
    qxapi::IModelObjectPtr object(const char* method, bool first);
    void setObject(const char* method, bool first, const qxapi::IModelObjectPtr& object);
    void changed();

    Ref<Document> doc_;
    int id_;
    std::size_t at_ = 0;
};

class MateConstraints : public Impl<qxapi::IMateConstraints3D> {
public:
    explicit MateConstraints(Document& doc) : doc_(&doc) {}
    int GetCount() override;
    qxapi::IMateConstraint3DPtr GetItem(int index) override;
    qxapi::IMateConstraint3DPtr AddMate(int type) override;

private:
    Ref<Document> doc_;
};

// Turns a part of the document about an axis given in top-part coordinates. Only the part itself
// moves: parts mated to it are not carried along. Each call is recorded: SetAxis with its six
// numbers, SetPart with the part's path key, the type and the document's path, Rotate with the
// radians, Finish.
class ComponentPositioner : public Impl<qxapi::IComponentPositioner> {
public:
    explicit ComponentPositioner(Document& doc) : doc_(&doc) {}
    void SetAxis(double x1, double y1, double z1, double x2, double y2, double z2) override;
    void SetPart(const qxapi::IPartPtr& part, int type) override;
    void Rotate(double radians) override;
    void Finish() override;

private:
    Ref<Document> doc_;
    std::array<double, 6> axis_{};
    qxapi::IPartPtr part_;
    int type_ = -1;
};

// A new mate record, last in the definition's mates.
MateData& appendMate(Definition& def, int type);
bool isMate(const qxapi::IQuorixAPIObjectPtr& object);
// Deletes a mate of the document and records it; false when it is gone already or of another document.
bool deleteMate(Document& doc, const qxapi::IQuorixAPIObjectPtr& mate);
// Deletes, and records, the document's mates that refer to one of the objects (by definition and id,
// through any occurrence of it).
void deleteMatesReferencing(Document& doc, const std::set<std::pair<Definition*, int>>& objects);

} // namespace qxhost
