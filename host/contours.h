// Route contours, pipe elements and their bodies and faces in the stand-in, and the parameters of
// in-place editing.
#pragma once

#include "host/geometry.h"
#include "host/part.h"

#include <optional>
#include <string>
#include <vector>

namespace qxhost {

// One piece of a built contour: a trimmed segment (qxNurbs3D) or a fillet arc (qxArc3D), as its
// spans in the whole chain: a piece is not kept twice.
struct ContourPiece {
    int firstSpan = 0;
    int spanCount = 0;
    int curveType = 0;
};

// The chain of a contour as last built: its pieces in chain order and their concatenation.
struct ContourBuild {
    std::vector<ContourPiece> pieces;
    geometry::Curve whole;
    // The piece as a curve of its own.
    geometry::Curve piece(std::size_t i) const { return whole.spans(pieces[i].firstSpan, pieces[i].spanCount); }
};

// Chains the contour's segments (any order and orientation, ends within tolerance) and fillets the
// joints in cut mode 2; nothing, with the reason, when the segments do not make one chain.
std::optional<ContourBuild> buildContour(Document& doc, const std::vector<int>& path, const ObjectData& contour,
                                         double tolerance, std::string* reason);

// Rebuilds the document's contours, then its pipes (those at or below the occurrence under), each
// in creation order. The host's own rebuild (hostOwn: after the user's drag) asks no leave of the
// refusals armed for the library's writes, as a rebuild the library asks for does.
void rebuildContoursAndPipes(Document& doc, const std::vector<int>& under = {}, bool hostOwn = false);

// The stand-in's kind of a sweep (a body swept along a trajectory, API type qxObjectEvolution): the
// library makes none, a fixture may add one along a route contour by its "trajectory", which makes
// it one of the contour's dependants like a pipe.
inline constexpr int sweepKind = 20001;

// A reference to a whole object kept in a contour's segments or a pipe's trajectory by the object
// at the occurrence owner: the object's path in the document and the owner's ("at"), so that the
// same definition read through another occurrence (its own file opened alone, a copy of it, the
// assembly that holds it) finds the same object.
QJsonObject objectReference(const ModelObj& object, const std::vector<int>& owner);
// The path a kept reference names when its owner sits at owner. A reference without "at" names a
// path of the document as it stands.
std::vector<int> referencePath(const QJsonObject& reference, const std::vector<int>& owner);
// The object a kept reference names; empty when it is gone.
qxapi::IModelObjectPtr referencedObject(Document& doc, const QJsonObject& reference, const std::vector<int>& owner);

// A face of a built pipe, one per body.
class FaceObj : public SubObject<> {
public:
    FaceObj(Document& doc, std::vector<int> path, int ownerId, int index);
    ~FaceObj() override;
    std::string describe() const override;

    int GetType() override { return qxapi::qx3d_face; }
    qxapi::IMathCurve3DPtr GetMathCurve() override { return {}; }
    std::vector<qxapi::IModelObjectPtr> GetRelatedObjects(int) override { return {}; }
    int GetAPIObjectType() override { return qxapi::qxObjectFace; }

    int index() const { return index_; }

private:
    bool heldBy(ObjectData& owner) override;
    int index_;
};

// A result body of a built pipe; its settings live in the pipe's data, so they are saved with it.
class BodyObj : public Impl<qxapi::IBody, qxapi::IQuorixAPIObject> {
public:
    BodyObj(Document& doc, std::vector<int> path, int pipeId, int index);
    ~BodyObj() override;
    std::string describe() const override;

    std::wstring GetName() override;
    void SetName(const std::wstring& name) override;
    void SetOption(bool option) override;
    qxapi::IMassInertiaParamPtr GetMassInertiaParam() override;
    bool Update() override;
    int GetAPIObjectType() override { return qxapi::qxObjectBody; }
    qxapi::IQuorixAPIObjectPtr GetParent() override;

    // Changes the body's entry; false (and a diagnostic) when the body is gone.
    bool edit(const char* method, const std::function<void(QJsonObject&)>& change);
    bool read(const char* method, QJsonObject* entry);
    void release() { doc_.reset(); }
    World* world() { return doc_ ? &doc_->world() : nullptr; }
    const std::vector<int>& path() const { return path_; }
    int pipeId() const { return pipeId_; }
    int index() const { return index_; }

private:
    Ref<Document> doc_;
    std::vector<int> path_;
    int pipeId_;
    int index_;
};

// The mass settings of a body: every call is recorded and kept in the body's entry.
class BodyMass : public Impl<qxapi::IMassInertiaParam> {
public:
    explicit BodyMass(BodyObj& body) : body_(&body) {}
    void SetMassMode(int mode) override;
    void SetMass(double mass) override;
    void SetSecondValue(double value) override;
    void SetOption(int option) override;
    void SetTextNumber(const std::wstring& text, double value) override;

private:
    void set(const char* method, const char* key, const QJsonValue& value, const std::wstring& logged);
    Ref<BodyObj> body_;
};

class OpenDocumentParam : public Impl<qxapi::IOpenDocumentParam> {
public:
    void SetInPlace(bool inPlace) override { inPlace_ = inPlace; }
    bool GetInPlace() override { return inPlace_; }

private:
    bool inPlace_ = true;
};

} // namespace qxhost
