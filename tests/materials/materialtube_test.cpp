// Material tubes: one pipe per path curve in the harness part, its sizes, colour, name and bodies,
// and the table by which the composition dialog finds it again.
#include "materialselectionfixture.h"

#include "frame/MaterialNumbers.h"
#include "frame/MaterialTube.h"

using namespace qxapi;

namespace {

using MaterialTubeTest = MaterialHarnessTest;

} // namespace

TEST_F(MaterialTubeTest, EachCurveGetsItsPipeWithTheMaterialsTable)
{
    const auto a = segment(L"A", {0, 0, 0}, {100, 0, 0});
    const auto b = segment(L"B", {100, 0, 0}, {100, 50, 0});
    const auto c = segment(L"C", {100, 50, 0}, {150, 50, 0});
    ASSERT_TRUE(BuildMaterialTubes(harness->part(), {spline(a), spline(b), spline(c)}, "Трубка ТУТ 10/5", 2, 3, 255, 7));

    const auto built = pipes();
    ASSERT_EQ(built.size(), 3u);
    const qxhost::Ref<qxhost::ModelObj> path[] = {a, b, c};
    for (std::size_t i = 0; i < built.size(); ++i) {
        const IModelObjectPtr& pipe = built[i];
        EXPECT_EQ(pipe->GetName(), L"Трубка ТУТ 10/5");
        EXPECT_EQ(pipe->GetColorParam()->GetColor(), 255u);
        const IPipeElementPtr element(pipe);
        // Outer from the outer radius, inner from the inner one.
        EXPECT_EQ(element->GetDiameter(), 6.0);
        EXPECT_EQ(pipeData(pipe).value("innerDiameter").toDouble(), 4.0);
        ASSERT_EQ(element->GetTrajectory().size(), 1u);
        EXPECT_TRUE(SameObject(element->GetTrajectory().front(), mo(path[i])));
        const QJsonObject body = pipeData(pipe).value("bodies").toArray().at(0).toObject();
        EXPECT_EQ(body.value("name").toString(), "Трубка ТУТ 10/5");
        EXPECT_EQ(body.value("mass").toDouble(-1), 0.0);
        EXPECT_EQ(body.value("secondValue").toDouble(-1), 0.0);

        EXPECT_EQ(GetCountAttributes(ApiObject(pipe)), 1);
        QStringList values;
        ReadRowsAttribute(ApiObject(pipe), 0, {"name", "rmin", "rmax", "color", "id"}, &values);
        EXPECT_EQ(values, (QStringList{"Трубка ТУТ 10/5", "2", "3", "255", "7"}));
    }
    EXPECT_EQ(MaterialTubes(harness->part(), "7"), built);
    EXPECT_TRUE(MaterialTubes(harness->part(), "8").empty());
}

TEST_F(MaterialTubeTest, SizesAreWrittenWithSixSignificantDigits)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {{2.5, "2.5"}, {3, "3"}, {0, "0"}, {1234567.0, "1.23457e+06"}, {0.1 + 0.2, "0.3"}};
    for (const auto& c : cases)
        EXPECT_EQ(MaterialSizeText(c.value), c.text) << c.value;

    const auto a = segment(L"A", {0, 0, 0}, {100, 0, 0});
    ASSERT_TRUE(BuildMaterialTubes(harness->part(), {spline(a)}, "Лента", 0, 2.5, 0, 1));
    ASSERT_EQ(pipes().size(), 1u);
    EXPECT_EQ(row(pipes().front(), "rmin"), "0");
    EXPECT_EQ(row(pipes().front(), "rmax"), "2.5");
}

TEST_F(MaterialTubeTest, NothingIsLeftWithoutAPathOrABody)
{
    const auto a = segment(L"A", {0, 0, 0}, {100, 0, 0});
    ASSERT_TRUE(BuildMaterialTubes(harness->part(), {}, "Трубка", 2, 3, 0, 1));
    EXPECT_TRUE(pipes().empty());
    // No sizes, or an inner size that does not stay below the outer one: no body, so no pipe.
    ASSERT_TRUE(BuildMaterialTubes(harness->part(), {spline(a)}, "Без размеров", 0, 0, 0, 2));
    ASSERT_TRUE(BuildMaterialTubes(harness->part(), {spline(a)}, "Узкая", 3, 2, 0, 3));
    EXPECT_TRUE(pipes().empty());
    EXPECT_TRUE(MaterialTubes(harness->part(), "2").empty());
    // The in-place edit opened for the tubes is closed again.
    EXPECT_TRUE(SameObject(ActiveDocument3D()->GetPartInEdit(), ActiveDocument3D()->GetTopPart()));
}
