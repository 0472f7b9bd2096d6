// What a 3D document has besides its model: events, selection, highlight groups, its window
// (frame) and draw mode.
#pragma once

#include "host/events.h"
#include "host/object.h"

#include <qxapi/qxapi.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include <unordered_map>

namespace qxhost {

class Document;

class SelectionManager : public Impl<qxapi::ISelectionManager> {
public:
    explicit SelectionManager(Document& doc);
    void Select(const std::vector<qxapi::IQuorixAPIObjectPtr>& objects) override;
    void Unselect(const std::vector<qxapi::IQuorixAPIObjectPtr>& objects) override;
    void UnselectAll() override;
    bool IsSelected(const qxapi::IQuorixAPIObjectPtr& object) override;
    std::vector<qxapi::IQuorixAPIObjectPtr> GetSelectedObjects() override;
    qxapi::ISelectionManagerEventsPtr GetEvents() override;

    // The user's selection: replaces the selection, then fires selection-changed.
    void userSelect(const std::vector<qxapi::IQuorixAPIObjectPtr>& objects);
    // The user's pick joins the selection (last), then selection-changed fires.
    void userAdd(const qxapi::IQuorixAPIObjectPtr& object);
    void drop() { doc_.reset(); }
    void clear();

    std::vector<qxapi::IQuorixAPIObjectPtr> items;
    Ref<SelectionEvents> events;

private:
    bool alive(const char* method);
    void add(const qxapi::IQuorixAPIObjectPtr& object);
    bool holds(const qxapi::IQuorixAPIObjectPtr& object) const;
    Ref<Document> doc_;
    // The identities of items: a long selection answers membership at once.
    std::unordered_map<const qxapi::IAPIObject*, qxapi::IAPIObjectPtr> identities_;
};

// One highlight group of a document.
class ChooseManager : public Impl<qxapi::IChooseManager> {
public:
    ChooseManager(Document& doc, int group);
    void Choose(const std::vector<qxapi::IQuorixAPIObjectPtr>& objects) override;
    void Unchoose(const std::vector<qxapi::IQuorixAPIObjectPtr>& objects) override;
    void UnchooseAll() override;
    int GetCurrentGroup() override { return group_; }
    void SetGroupColor(int group, int colour) override;

private:
    bool alive(const char* method);
    Ref<Document> doc_;
    int group_;
};

// Drawing of a paint event, recorded.
class GLRecorder : public Impl<qxapi::IOpenGLObject> {
public:
    struct Primitive {
        int mode = 0;
        double r = 0, g = 0, b = 0;
        double pointSize = 1;
        std::vector<std::array<double, 3>> vertices;
    };
    void Begin(int mode) override;
    void SetColor(double r, double g, double b) override;
    void SetPointSize(double size) override { pointSize_ = size; }
    void AddVertex(double x, double y, double z) override;
    void End() override;

    std::vector<Primitive> primitives;

private:
    bool open_ = false;
    double r_ = 0, g_ = 0, b_ = 0, pointSize_ = 1;
};

class PressedKeys : public Impl<qxapi::IPressedKeys> {};

class DocumentFrame : public Impl<qxapi::IDocumentFrame> {
public:
    explicit DocumentFrame(Document& doc);
    qxapi::IDocumentFrameEventsPtr GetEvents() override;
    void Redraw() override;
    bool WindowToModel(int mode, int x, int y, double& X, double& Y, double& Z) override;

    // A scripted repaint: begin paint, then end paint with a recording GL object.
    void paint();
    void drop() { doc_.reset(); }

    Ref<FrameEvents> events;
    int redraws = 0;
    bool repaintPending = false;
    // Window pixel to model point, as the test sets it; (x, y, 0) by default.
    std::function<bool(int x, int y, double& X, double& Y, double& Z)> mapping;
    // What the paint handlers drew, per repaint.
    std::vector<std::vector<GLRecorder::Primitive>> paints;

private:
    Ref<Document> doc_;
};

struct DocumentRuntime {
    explicit DocumentRuntime(Document& doc);
    ~DocumentRuntime();
    // The document closed (or the world ends): events go dead, references are let go.
    void shutDown();

    Ref<DocumentEvents> events;
    Ref<Document3DEvents> events3d;
    Ref<SelectionManager> selection;
    Ref<DocumentFrame> frame;
    std::map<std::wstring, Ref<ModelObjectEvents>> modelEvents;
    // Highlighted objects per group, and group colours.
    std::map<int, std::vector<qxapi::IQuorixAPIObjectPtr>> highlight;
    std::map<int, int> groupColors;
    int nextGroup = 1;
    int drawMode = 0;
};

} // namespace qxhost
