// The route-picking process over harness W1 of the harness-panel assembly (route curves R1, R2, R3
// from X1's pin 1 to X2's pin 1), with link lines and probes: checks run inside the modal run, at
// the place of a step in the script.
#pragma once

#include "harnesspanelfixture.h"

#include "routing/ProcessGetRoute.h"

#include "host/docruntime.h"
#include "host/document.h"
#include "host/panel.h"
#include "support/probequeue.h"

#include <deque>
#include <functional>

class RoutePickingFixture : public HarnessPanelFixture {
protected:
    using Ids = CProcessGetRoute::ControlId;

    void SetUp() override
    {
        HarnessPanelFixture::SetUp();
        records = {record("A1*X1:1", "A2*X2:1", "1"), record("A1*X1:2", "A2*X2:2", "2")};
    }
    void TearDown() override
    {
        route.reset();
        HarnessPanelFixture::TearDown();
    }

    qxhost::UserAgent& agent() { return world().agent(); }
    static qxapi::IQuorixAPIObjectPtr api(const qxhost::Ref<qxhost::ModelObj>& o) { return qxapi::IQuorixAPIObjectPtr(mo(o)); }
    static qxapi::IQuorixAPIObjectPtr api(const qxapi::IModelObjectPtr& o) { return qxapi::IQuorixAPIObjectPtr(o); }
    static qxapi::IQuorixAPIObjectPtr api(const qxapi::IControlPointPtr& o) { return qxapi::IQuorixAPIObjectPtr(o); }

    // The link line of connection id between pins k of X1 and X2.
    qxhost::Ref<qxhost::ModelObj> link(const std::wstring& id, int k = 1) { return harness->link(id, pin(*x1, k), pin(*x2, k)); }
    // The vertex object at index of a curve.
    static qxapi::IQuorixAPIObjectPtr vertexOf(const qxhost::Ref<qxhost::ModelObj>& curve, int index)
    {
        const qxapi::ISpline3DPtr spline(mo(curve));
        return qxapi::IQuorixAPIObjectPtr(spline->GetVertexParam(index)->GetVertexObject());
    }

    // A step that runs the check where it stands in the script.
    qxhost::Step probe(std::function<void()> check)
    {
        return QueueProbe(probes, std::move(check), qxhost::Step::mouseMove(0, 0));
    }
    // Runs the process over W1 with the steps and then Esc (unless it ended before).
    void run(std::vector<qxhost::Step> steps, bool esc = true)
    {
        route = std::make_unique<CProcessGetRoute>(RoutePickInput{harness->part(), cableIds, Typed(records)});
        const auto frame = ActiveDocument3D()->GetDocumentFrame()->GetEvents();
        frame->AddMouseMoveHandler(probeOwner, ProbeRunner(probes));
        for (qxhost::Step& s : steps)
            agent() << std::move(s);
        if (esc)
            agent() << qxhost::Step::pressButton(qxapi::pbEsc);
        route->CreatePanel();
        frame->RemoveHandlers(probeOwner);
        ExpectProbesReached(probes);
        EXPECT_FALSE(agent().failed());
    }

    static std::vector<std::wstring> items(const qxapi::IPropertyEditListPtr& list)
    {
        std::vector<std::wstring> out;
        for (int i = 0; list && i < list->GetCount(); ++i)
            out.push_back(list->GetItemText(i));
        return out;
    }
    static std::vector<bool> ticks(const qxapi::IPropertyEditListPtr& list)
    {
        std::vector<bool> out;
        for (int i = 0; list && i < list->GetCount(); ++i)
            out.push_back(list->IsItemChecked(i));
        return out;
    }
    // The panel of the process and its controls by id.
    qxhost::PanelBase* panel() { return world().findPanel(L"Указать маршрут"); }
    template <class Control>
    Control control(int id)
    {
        return Control(panel()->control(id));
    }
    qxapi::IPropertyEditListPtr linkList() { return control<qxapi::IPropertyEditListPtr>(Ids::idListLink); }
    qxapi::IPropertyEditListPtr curveList() { return control<qxapi::IPropertyEditListPtr>(Ids::idListSpline); }
    std::vector<std::wstring> links() { return items(linkList()); }
    std::vector<std::wstring> curves() { return items(curveList()); }
    int groupColour() const
    {
        const auto& colours = top->document().runtime().groupColors;
        return colours.empty() ? -1 : colours.rbegin()->second;
    }
    std::vector<qxapi::IModelObjectPtr> harnessObjects(int kind) const
    {
        return harness->part()->GetModelContainer()->GetObjects(kind);
    }
    int splineCount() const { return int(harnessObjects(qxapi::qx3d_spline).size()); }

    static constexpr const wchar_t* probeOwner = L"RoutePickingProbe";
    std::vector<QString> records;
    // The wire counts per cable id the next run is given.
    QMap<int, int> cableIds;
    std::unique_ptr<CProcessGetRoute> route;
    ProbeQueue probes;
};
