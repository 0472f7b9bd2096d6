// The material tubes of an unfolding: one per record of the harness's tubes, along the polyline of
// the branch of its segment, marked for the rebuild.
#include "unfoldingfixture.h"

#include "documents/UnfoldingFinishing.h"
#include "frame/MaterialTube.h"
#include "journal/attributes.h"
#include "frame/globals.h"
#include "harness_tools/CutSpline.h"
#include "routing/routecontour.h"

#include "host/part.h"

using namespace qxapi;
using qxhost::PartBuilder;

namespace {

class UnfoldingTubes : public UnfoldingFixture {
protected:
    void SetUp() override
    {
        UnfoldingFixture::SetUp();
        PartBuilder top = scene().assembly("T.qxa", L"Развертка");
        unfoldingDoc = &top.document();
        top.child(L"A").polyline(L"A", {{0, 0, 0}, {10, 0, 0}});
        top.child(L"B").polyline(L"B", {{0, 0, 0}, {20, 0, 0}});
        // A part named like a segment that holds no polyline of that name.
        top.child(L"C").polyline(L"другая", {{0, 0, 0}, {5, 0, 0}});
        IQuorixDocumentPtr(unfoldingDoc.get())->Activate();
    }
    void TearDown() override
    {
        unfoldingDoc.reset();
        UnfoldingFixture::TearDown();
    }
    IPartPtr partTop() const { return PartBuilder(*unfoldingDoc, {}).part(); }

    struct Tube {
        QString name;
        double outer = 0;
        double inner = 0;
        std::uint32_t color = 0;
        QString along;
        QString material;
        bool marked = false;
        bool operator==(const Tube&) const = default;
    };
    // The pipes of the top part of the unfolding, the test's own unless another is given.
    std::vector<Tube> tubes(IPartPtr top = {}) const
    {
        std::vector<Tube> out;
        for (const IModelObjectPtr& o : (top ? top : partTop())->GetModelContainer()->GetObjects(qx3d_PipeElement)) {
            Tube t;
            t.name = QString::fromStdWString(o->GetName());
            const IPipeElementPtr pipe(o);
            t.outer = pipe->GetDiameter();
            t.inner = dynamic_cast<qxhost::ModelObj&>(*o.get()).data("test")->extra.value("innerDiameter").toDouble();
            t.color = o->GetColorParam()->GetColor();
            const std::vector<IModelObjectPtr> path = pipe->GetTrajectory();
            t.along = path.size() == 1 ? QString::fromStdWString(path.front()->GetPart()->GetName()) : QString("?");
            t.marked = ReadRowAttribute(IQuorixAPIObjectPtr(o), 0, "material", &t.material);
            out.push_back(t);
        }
        return out;
    }
    qxhost::Ref<qxhost::Document> unfoldingDoc;
};

} // namespace

TEST_F(UnfoldingTubes, OneTubePerRecordOfEveryRoute)
{
    // Nothing to lay: no tubes.
    EXPECT_TRUE(MakeUnfoldingMaterialTubes(partTop(), {}));
    EXPECT_TRUE(MakeUnfoldingMaterialTubes(partTop(), {{}, {}}));
    EXPECT_TRUE(tubes().empty());

    EXPECT_TRUE(MakeUnfoldingMaterialTubes(partTop(), {
        {"Трубка ТУТ;2;3;65280;1;A", "Колпачок;1;1.5;12a;0;B"},
        // A route the connector phase skipped still has its tubes laid.
        {},
        {";1;4;;7;B", "Лишняя;1;2;3;4", "Без ветви;1;2;3;0;Z", "Не та линия;1;2;3;0;C", "Широкая;1;2;99999999999;0;A"},
    }));
    const std::vector<Tube> expected{
        // The first diameter is the outer one: 2·rmax, as on the model's own material tube.
        {"Трубка ТУТ", 6, 4, 65280, "A", "Трубка ТУТ", true},
        {"Колпачок", 3, 2, 0, "B", "Колпачок", true},
        // An empty name still marks the tube.
        {"", 8, 2, 0, "B", "", true},
        {"Широкая", 4, 2, 0, "A", "Широкая", true},
    };
    EXPECT_EQ(tubes(), expected);
}

TEST_F(UnfoldingTubes, TheLoomsTubeHasTheSameDiametersInTheModelAndTheUnfolding)
{
    doc()->Activate();
    scanning.ReadParamsCord(at({0}));
    ASSERT_EQ(scanning.RouteTubes().size(), 3u);
    IQuorixDocumentPtr(unfoldingDoc.get())->Activate();
    // The model's tube: outer 6 for rmax 3.
    const IModelObjectPtr model = at({0})->FindObjectByName(L"Трубка ТУТ 6/3", qx3d_PipeElement, true, false);
    ASSERT_TRUE(model);
    PartBuilder(*unfoldingDoc, {}).child(L"Отвод 1").polyline(L"Отвод 1", {{0, 0, 0}, {150, 0, 0}});
    EXPECT_TRUE(MakeUnfoldingMaterialTubes(partTop(), scanning.RouteTubes()));
    const std::vector<Tube> laid = tubes();
    ASSERT_EQ(laid.size(), 1u);
    EXPECT_EQ(laid[0].outer, IPipeElementPtr(model)->GetDiameter());
    EXPECT_EQ(laid[0].inner, 3);
    EXPECT_EQ(laid[0].along, "Отвод 1");
}

TEST_F(UnfoldingTubes, ASleeveOnACutSplineIsDrawnOnBothHalvesWhichAreNamedBranches)
{
    // W6: one route over "Трасса 2", of three vertices, with a sleeve of material 1 of W6.
    const QString w6 = scene().file("W6.qxa", L"Жгут W6", [](PartBuilder& top) {
        top.harness(L"W6");
        route(top, L"XS1-XS2", {top.spline(L"Трасса 2", {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}})}, L"1");
    });
    PartBuilder(*assembly, {}).insert(w6).rows({{L"cord_name", L"W6", {}}}).rows(loomMaterial(), 1);
    doc()->Activate();
    const IPartPtr harness = at({2});
    const IModelObjectPtr spline = harness->FindObjectByName(L"Трасса 2", qx3d_spline, true, false);
    ASSERT_TRUE(spline);
    int laid = 0;
    ASSERT_TRUE(BuildMaterialTubes(harness, {ISpline3DPtr(spline)}, "Трубка ТУТ 6/3", 1.5, 3, 65280, 1, &laid));
    ASSERT_EQ(laid, 1);

    // Cut at its middle vertex, then formed again: the route runs over the two halves.
    harness->BeginEdit(NewOpenDocumentParam());
    ASSERT_EQ(CutSplineAt(doc(), harness, ISpline3DPtr(spline), 1, false), CutOutcome::Made);
    std::vector<IModelObjectPtr> halves;
    for (const IModelObjectPtr& curve : harness->GetModelContainer()->GetObjects(qx3d_spline))
        if (!curve->IsHidden())
            halves.push_back(curve);
    ASSERT_EQ(halves.size(), 2u);
    // The sleeve went over to the halves, one tube on each, as material 1.
    const std::vector<IModelObjectPtr> sleeves = MaterialTubes(harness, "1");
    ASSERT_EQ(sleeves.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        const std::optional<MaterialTubeLaying> sleeve = ReadMaterialTube(sleeves[k]);
        ASSERT_TRUE(sleeve);
        ASSERT_EQ(sleeve->path.size(), 1u);
        EXPECT_TRUE(SameObject(sleeve->path.front(), halves[k]));
        EXPECT_EQ(sleeve->name, "Трубка ТУТ 6/3");
        EXPECT_EQ(sleeve->rmax, 3);
    }
    const IContour3DPtr formed = CreatePath(harness, halves, 10, "XS1-XS2");
    ASSERT_TRUE(formed);
    PartBuilder::rows(*dynamic_cast<qxhost::ModelObj*>(IModelObjectPtr(formed).get()),
                      {{L"trassa_id", L"1", {}}, {L"diam", L"3", {}}, {L"color", L"255", {}}});
    harness->EndEdit(true);
    world_->messages.clear();

    const IQuorixDocument3DPtr u = build(harness, file("Развертка_W6.qxa"));
    ASSERT_TRUE(u);
    // The halves carry names of their own, the branches of the unfolding bear them, and each
    // draws its piece of the sleeve.
    EXPECT_EQ(halves[0]->GetName(), L"#1");
    EXPECT_EQ(halves[1]->GetName(), L"#2");
    for (const wchar_t* branch : {L"#1", L"#2"})
        EXPECT_TRUE(u->GetTopPart()->GetParts()->FindByName(branch)) << QString::fromWCharArray(branch).toStdString();
    std::vector<Tube> drawn = tubes(u->GetTopPart());
    std::erase_if(drawn, [](const Tube& t) { return !t.marked; });
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].along, "#1");
    EXPECT_EQ(drawn[1].along, "#2");
    EXPECT_EQ(drawn[0].material, "Трубка ТУТ 6/3");
    EXPECT_TRUE(messages().empty());
}
