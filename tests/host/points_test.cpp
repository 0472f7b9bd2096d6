#include "support/hostfixture.h"

using namespace qxhost;

namespace {

class StandinPoints : public HostTest {
protected:
    static qxapi::IModelObjectPtr model(const Ref<ModelObj>& o) { return qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(o.get())); }
    template <class I>
    static std::array<double, 3> pointOf(const I& p)
    {
        std::array<double, 3> out{};
        p->GetPoint(out[0], out[1], out[2]);
        return out;
    }
    static qxapi::IModelObjectPtr firstVertex(const Ref<ModelObj>& o) { return model(o)->GetFeature()->GetObjects({qxapi::qx3d_vertex}).at(0); }
    static qxapi::IModelObjectPtr firstEdge(const Ref<ModelObj>& o) { return model(o)->GetFeature()->GetObjects({qxapi::qx3d_edge}).at(0); }
};

TEST_F(StandinPoints, ControlPointAttachedToAVertexFollowsItsPartWhenMoved)
{
    PartBuilder top = scene().assembly("a.qxa");
    PartBuilder block = top.child(L"A1");
    block.origin(10, 0, 0);
    Ref<ModelObj> pin = block.pin(L"pin_1", {1, 2, 3});
    qxapi::IControlPointPtr key = top.part()->GetModelContainer()->CreateObject(qxapi::qx3d_controlPoint);
    ASSERT_TRUE(key);
    EXPECT_FALSE(qxapi::IConjunctivePointPtr(key));

    key->AttachTo(firstVertex(pin));
    key->SetPoint(11, 2, 3);
    key->Commit();
    EXPECT_EQ(pointOf(key), (std::array<double, 3>{11, 2, 3}));

    block.part()->GetPlacement()->SetOrigin(20, 5, 0);
    block.part()->ApplyPlacement(true);
    EXPECT_EQ(pointOf(key), (std::array<double, 3>{21, 7, 3}));
    // Its own vertex, which curves bind to, is there too.
    qxapi::IVertexPtr own = qxapi::IModelObjectPtr(key)->GetFeature()->GetObjects({qxapi::qx3d_vertex}).at(0);
    EXPECT_EQ(pointOf(own), (std::array<double, 3>{21, 7, 3}));
    Ref<ModelObj> end = top.point(L"end", {21, 7, 13});
    Ref<ModelObj> wire = top.splineBetween(L"wire", qxapi::IModelObjectPtr(own), model(end));
    EXPECT_TRUE(model(wire)->Update());
    EXPECT_NEAR(model(wire)->GetMathCurve()->GetLength(qxapi::qxLUnMM), 10.0, 1e-9);

    // The base gone, the point keeps where it was and no longer builds.
    top.document().DeleteObjects({qxapi::IQuorixAPIObjectPtr(model(pin))});
    EXPECT_EQ(pointOf(key), (std::array<double, 3>{21, 7, 3}));
    EXPECT_FALSE(qxapi::IModelObjectPtr(key)->Update());
    const auto log = world().calls("AttachTo");
    ASSERT_EQ(log.size(), 1u);
}

TEST_F(StandinPoints, ConjunctivePointTakesAnEdgeAsItsFirstEdgeButNotAFace)
{
    PartBuilder top = scene().assembly("a.qxa");
    Ref<ModelObj> line = top.spline(L"line", {{0, 0, 0}, {5, 0, 0}});
    Ref<ModelObj> face = top.object(qxapi::qx3d_face, L"face");
    Ref<ModelObj> gone = top.spline(L"gone", {{0, 1, 0}, {5, 1, 0}});
    qxapi::IModelObjectPtr goneEdge = firstEdge(gone);
    top.document().DeleteObjects({qxapi::IQuorixAPIObjectPtr(model(gone))});

    qxapi::IConjunctivePointPtr direct = top.part()->GetModelContainer()->CreateObject(qxapi::qx3d_conjunctivePoint);
    ASSERT_TRUE(direct);
    EXPECT_EQ(qxapi::IQuorixAPIObjectPtr(direct)->GetAPIObjectType(), qxapi::qxObjectConjunctivePoint);
    direct->SetBaseObject(firstVertex(line));
    EXPECT_FALSE(direct->GetSecondEdgeCondition());
    EXPECT_FALSE(direct->SetFirstEdge(model(face)));
    EXPECT_FALSE(direct->SetFirstEdge(goneEdge));
    EXPECT_TRUE(direct->SetFirstEdge(firstEdge(line)));
    EXPECT_TRUE(direct->GetSecondEdgeCondition());
    direct->SetFirstEdgeFlag(true);
    direct->SetGuideFlag(true);
    EXPECT_TRUE(direct->GetFirstEdgeFlag());
    EXPECT_TRUE(direct->GetGuideFlag());

    qxapi::IFeaturePtr feature = qxapi::IModelObjectPtr(direct)->GetFeature();
    const auto edges = feature->GetObjects({qxapi::qx3d_edge});
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_TRUE(qxapi::SameObject(edges[0], firstEdge(line)));
    const auto vertices = feature->GetObjects({qxapi::qx3d_vertex});
    ASSERT_EQ(vertices.size(), 1u);
    EXPECT_EQ(pointOf(qxapi::IVertexPtr(vertices[0])), (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(world().calls("SetFirstEdge").size(), 3u);
    EXPECT_EQ(world().diagnostics().size(), 1u); // the deleted edge
    world().expectDiagnostics();
}

TEST_F(StandinPoints, PointPinsAndPointsOnThemSurviveSaveAndReopenWithTheirBases)
{
    const QString term = scene().file("term.qxp", L"Клемма", [](PartBuilder& p) {
        p.pointPin(L"Pin_1", qxapi::qx3d_conjunctivePoint, {1, 2, 3});
        p.pointPin(L"key", qxapi::qx3d_controlPoint, {4, 0, 0});
    }, true);
    PartBuilder top = scene().assembly("kit.qxa");
    PartBuilder terminal = top.insert(term);
    terminal.origin(10, 0, 0);
    const std::wstring path = top.document().path();
    {
        qxapi::IPartPtr t = terminal.part();
        qxapi::IModelObjectPtr pin = t->FindObjectByName(L"Pin_1", qxapi::qx3d_conjunctivePoint, true, false);
        qxapi::IModelObjectPtr key = t->FindObjectByName(L"key", qxapi::qx3d_controlPoint, true, false);
        ASSERT_TRUE(pin && key);
        // The pin's feature gives the edge that a copy of it takes.
        const auto edges = pin->GetFeature()->GetObjects({qxapi::qx3d_edge});
        ASSERT_EQ(edges.size(), 1u);
        EXPECT_TRUE(qxapi::SameObject(edges[0]->GetPart(), t));

        qxapi::IModelContainerPtr kit = top.part()->GetModelContainer();
        qxapi::IConjunctivePointPtr copy = kit->CreateObject(qxapi::qx3d_conjunctivePoint);
        copy->SetBaseObject(pin);
        EXPECT_TRUE(copy->SetFirstEdge(edges[0]));
        qxapi::IModelObjectPtr(copy)->SetName(L"Pin_1");
        EXPECT_TRUE(qxapi::IModelObjectPtr(copy)->Update());
        qxapi::IControlPointPtr keyCopy = kit->CreateObject(qxapi::qx3d_controlPoint);
        keyCopy->AttachTo(key);
        qxapi::IModelObjectPtr(keyCopy)->SetName(L"key");
    }
    ASSERT_TRUE(top.document().Save());
    ASSERT_TRUE(top.document().Close(qxapi::qxCloseDiscard));

    Ref<Document> doc = world().openDocument(path);
    qxapi::IPartPtr kitTop = doc->GetTopPart();
    qxapi::IConjunctivePointPtr copy = kitTop->FindObjectByName(L"Pin_1", qxapi::qx3d_conjunctivePoint, true, false);
    qxapi::IControlPointPtr keyCopy = kitTop->FindObjectByName(L"key", qxapi::qx3d_controlPoint, true, false);
    ASSERT_TRUE(copy && keyCopy);
    EXPECT_EQ(pointOf(copy), (std::array<double, 3>{11, 2, 3}));
    EXPECT_EQ(pointOf(keyCopy), (std::array<double, 3>{14, 0, 0}));
    const auto edges = qxapi::IModelObjectPtr(copy)->GetFeature()->GetObjects({qxapi::qx3d_edge});
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_TRUE(qxapi::SameObject(edges[0]->GetPart(), kitTop->GetParts()->GetItem(0)));

    // Moving the terminal carries both.
    kitTop->GetParts()->GetItem(0)->GetPlacement()->SetOrigin(0, 0, 0);
    EXPECT_EQ(pointOf(copy), (std::array<double, 3>{1, 2, 3}));
    EXPECT_EQ(pointOf(keyCopy), (std::array<double, 3>{4, 0, 0}));
}

TEST_F(StandinPoints, DeadBaseObjectsAreRefusedWithADiagnostic)
{
    PartBuilder top = scene().assembly("a.qxa");
    Ref<ModelObj> line = top.spline(L"line", {{0, 0, 0}, {5, 0, 0}});
    qxapi::IModelObjectPtr vertex = firstVertex(line);
    PartBuilder other = scene().assembly("b.qxa");
    Ref<ModelObj> foreign = other.spline(L"line", {{0, 0, 0}, {5, 0, 0}});
    top.document().Activate();
    qxapi::IConjunctivePointPtr direct = top.part()->GetModelContainer()->CreateObject(qxapi::qx3d_conjunctivePoint);
    qxapi::IControlPointPtr key = top.part()->GetModelContainer()->CreateObject(qxapi::qx3d_controlPoint);
    direct->SetBaseObject(vertex);
    key->AttachTo(vertex);
    key->AttachTo(firstVertex(foreign));
    top.document().DeleteObjects({qxapi::IQuorixAPIObjectPtr(model(line))});
    direct->SetBaseObject(vertex);
    EXPECT_EQ(world().diagnostics().size(), 2u);
    // The earlier bases are kept: the points stay where they were.
    EXPECT_EQ(pointOf(direct), (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(pointOf(key), (std::array<double, 3>{0, 0, 0}));
    EXPECT_FALSE(qxapi::IModelObjectPtr(direct)->Update());
    world().expectDiagnostics();
}

} // namespace
