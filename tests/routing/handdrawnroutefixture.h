// The drawing process "Построить траекторию" over the harness-panel assembly: free mode (as command
// 908 runs it) and connection mode for the connection from X1's pin 1 to X2's pin 1 (as the harness
// panel runs it, with W1 open for editing). Checks run inside the modal run, where a probe step
// stands in the script (a mouse press, which the process ignores).
#pragma once

#include "harnesspanelfixture.h"

#include "routing/ProcessBuildRoute.h"

#include "frame/globals.h"
#include "host/docruntime.h"
#include "host/document.h"
#include "host/panel.h"
#include "support/probequeue.h"

#include <deque>
#include <functional>

// True while the object is still one of the part's own objects (not deleted).
inline bool inPart(const qxhost::PartBuilder& part, const qxapi::IModelObjectPtr& object)
{
    for (const auto& o : part.part()->GetModelContainer()->GetObjects(qxapi::qx3d_unknown))
        if (qxapi::SameObject(o, object))
            return true;
    return false;
}

class HandDrawnRouteFixture : public HarnessPanelFixture {
protected:
    using Ids = CProcessBuildRoute::ControlId;
    using Step = qxhost::Step;

    void TearDown() override
    {
        draw.reset();
        HarnessPanelFixture::TearDown();
    }

    qxhost::UserAgent& agent() { return world().agent(); }
    qxhost::DocumentFrame& frame() { return *top->document().runtime().frame; }
    static qxapi::IQuorixAPIObjectPtr api(const qxapi::IModelObjectPtr& o) { return qxapi::IQuorixAPIObjectPtr(o); }
    static qxapi::IQuorixAPIObjectPtr api(const qxhost::Ref<qxhost::ModelObj>& o) { return qxapi::IQuorixAPIObjectPtr(mo(o)); }

    // A step that runs the check where it stands in the script.
    Step probe(std::function<void()> check)
    {
        return QueueProbe(probes, std::move(check), Step::mouseDown(0, 0));
    }
    // A click on nothing at window point (x, y): the cursor moves there, then the pick.
    static std::vector<Step> clickAt(int x, int y) { return {Step::mouseMove(x, y), Step::pick(qxapi::IQuorixAPIObjectPtr())}; }
    static std::vector<Step> concat(std::vector<std::vector<Step>> parts)
    {
        std::vector<Step> out;
        for (auto& part : parts)
            for (Step& s : part)
                out.push_back(std::move(s));
        return out;
    }

    // Runs the process with the steps; the script running out ends it as the host does.
    void run(std::vector<Step> steps, bool connection = false, const QString& record = {})
    {
        qxapi::IPartPtr w1 = harness->part();
        if (connection) {
            w1->BeginEdit(NewOpenDocumentParam());
            draw = std::make_unique<CProcessBuildRoute>(
                w1, ParseConnectionRecord(record.isEmpty() ? HarnessPanelFixture::record("A1*X1:1", "A2*X2:1", "1") : record),
                QMap<int, int>());
        } else {
            draw = std::make_unique<CProcessBuildRoute>();
        }
        const auto events = ActiveDocument3D()->GetDocumentFrame()->GetEvents();
        events->AddMouseDownHandler(probeOwner, ProbeRunner(probes));
        for (Step& s : steps)
            agent() << std::move(s);
        draw->CreatePanel();
        if (connection)
            w1->EndEdit(draw->RouteBuilt());
        events->RemoveHandlers(probeOwner);
        ExpectProbesReached(probes);
        EXPECT_FALSE(agent().failed());
    }

    std::vector<qxapi::IModelObjectPtr> harnessObjects(int kind) const
    {
        return harness->part()->GetModelContainer()->GetObjects(kind);
    }
    std::vector<qxapi::IModelObjectPtr> topObjects(int kind) const { return top->part()->GetModelContainer()->GetObjects(kind); }
    // The splines a test drew: those of W1 other than R1, R2 and R3.
    std::vector<qxapi::ISpline3DPtr> drawnSplines() const
    {
        std::vector<qxapi::ISpline3DPtr> out;
        for (const auto& o : harnessObjects(qxapi::qx3d_spline))
            if (!qxapi::SameObject(o, mo(r1)) && !qxapi::SameObject(o, mo(r2)) && !qxapi::SameObject(o, mo(r3)))
                out.emplace_back(o);
        return out;
    }
    static Point vertexPoint(const qxapi::ISpline3DPtr& spline, int index)
    {
        Point p{};
        double r = 0;
        spline->GetVertexParam(index)->GetPoint(p[0], p[1], p[2], r);
        return p;
    }
    static double vertexWeight(const qxapi::ISpline3DPtr& spline, int index)
    {
        Point p{};
        double r = 0;
        spline->GetVertexParam(index)->GetPoint(p[0], p[1], p[2], r);
        return r;
    }
    static Point pointOf(const Point3D& p) { return {p.x, p.y, p.z}; }
    static Point cursorOf(const CProcessBuildRoute& d) { return pointOf(d.Cursor()); }
    static Point previousOf(const CProcessBuildRoute& d) { return pointOf(d.Previous()); }
    // The process's panel and its controls, by caption.
    qxhost::PanelBase* drawPanel() const { return world_->findPanel(L"Построить траекторию"); }
    template <class I = qxapi::IPropertyControl>
    qxapi::SmartPtr<I> control(const std::wstring& caption) const
    {
        qxhost::PanelBase* panel = drawPanel();
        return qxapi::SmartPtr<I>(panel ? panel->control(caption) : qxapi::IPropertyControlPtr());
    }
    // The part in edit is the top part again and every edit begun was ended once.
    ::testing::AssertionResult editsBalanced() const
    {
        if (!qxapi::SameObject(ActiveDocument3D()->GetPartInEdit(), top->part()))
            return ::testing::AssertionFailure() << "a part is still in edit";
        const auto begun = world_->calls("BeginEdit").size();
        const auto ended = world_->calls("EndEdit").size();
        if (begun != ended)
            return ::testing::AssertionFailure() << begun << " edits begun, " << ended << " ended";
        return ::testing::AssertionSuccess();
    }

    static constexpr const wchar_t* owner = L"VivevCProcessBuildRoute";
    static constexpr const wchar_t* probeOwner = L"HandDrawnRouteProbe";
    std::unique_ptr<CProcessBuildRoute> draw;
    ProbeQueue probes;
};
