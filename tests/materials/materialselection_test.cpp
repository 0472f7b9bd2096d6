// The material selection process "Выбор материалов" run modally over harness W1 with a scripted
// user: its panel, materials from the table, its favourites and the catalogue, typed and measured
// quantities, tubes in the model, and how each way of ending leaves the document.
#include "materialselectionfixture.h"
#include "frame/funcAppConfig.h"

#include "frame/MaterialNumbers.h"
#include "frame/MaterialTube.h"
#include "host/agent.h"
#include "host/docruntime.h"
#include "host/panel.h"
#include "materials/MaterialMeasure.h"
#include "materials/ProcessSelectMaterial.h"

#include <qxequip/standin.h>

#include <QLineEdit>
#include <QWidget>

#include <optional>

using namespace qxapi;
using qxhost::Step;
using Ids = CProcessSelectMaterial::ControlId;

namespace {

// Two sleeves and a tape, as stored in the materials table (the name column is not stored).
const QByteArray selectionMaterialsTable = "ТУТ 10/5\tТУ 2247\tм\t0.011\t10\t5\tтермоусаживаемая\n"
                                  "ТУТ 16/8\tТУ 2247\tм\t0.019\t16\t8\t\n"
                                  "ЛЭС 0,2х20\tГОСТ 1\tкг\t0.5\t-\t-";

class MaterialSelectionTest : public MaterialHarnessTest {
protected:
    void SetUp() override
    {
        MaterialHarnessTest::SetUp();
        writeSettingsFile("vuror3U_mat.loa", selectionMaterialsTable);
        captionMessage = QStringLiteral("Вельтрон");
        // A: 2,500 mm under contours of 4 and 6; B goes on from A's end under the 6 one.
        a = segment(L"A", {0, 0, 0}, {2500, 0, 0});
        b = segment(L"B", {2500, 0, 0}, {2500, 1000, 0});
        // C (5) and D (7) chained elsewhere.
        c = segment(L"C", {0, 2000, 0}, {1000, 2000, 0});
        d = segment(L"D", {1000, 2000, 0}, {3000, 2000, 0});
        r1 = contour(L"Маршрут 1", {a}, L"4");
        contour(L"Маршрут 2", {a, b}, L"6");
        contour(L"Маршрут 3", {c}, L"5");
        contour(L"Маршрут 4", {d}, L"7");
        ActiveDocument3D()->SetDrawMode(3);
    }
    void TearDown() override
    {
        process.reset();
        a = b = c = d = r1 = {};
        MaterialHarnessTest::TearDown();
    }
    qxhost::UserAgent& agent() { return world().agent(); }
    // "Выбрать" with the row of the materials table whose mark is mark (none: the dialog is
    // cancelled).
    static std::vector<Step> choose(const QString& mark)
    {
        std::vector<Step> steps{Step::pressControl(Ids::idSelect)};
        if (mark.isEmpty()) {
            steps.push_back(Step::qtReject());
            return steps;
        }
        steps.push_back(Step::qtSelectRows("tableWidget", 1, {mark}));
        steps.push_back(Step::qtClick("pushButton_Accept"));
        return steps;
    }
    // Runs the process over W1 (largest id 4) with the steps, then the ending (none: the steps end it).
    void run(std::vector<Step> steps, std::optional<Step> ending = Step::pressButton(pbEsc))
    {
        process = std::make_unique<CProcessSelectMaterial>(MaterialPickInput{harness->part(), 4});
        for (Step& s : steps)
            agent() << std::move(s);
        if (ending)
            agent() << *ending;
        process->CreatePanel();
        ExpectProbesReached(probes);
        EXPECT_FALSE(agent().failed());
    }
    // The running process's panel and its controls by id.
    qxhost::PanelBase* panel() { return world().findPanel(L"Выбор материалов"); }
    template <class Control>
    Control control(int id)
    {
        return Control(panel()->control(id));
    }
    QString box(const IPropertyEditPtr& edit) const { return QString::fromStdWString(edit->GetText()); }
    QStringList gridRow(int row)
    {
        QStringList cells;
        for (int col = 0; col < 4; ++col)
            cells << QString::fromStdWString(control<IPropertyGridPtr>(Ids::idGrid)->GetCellText(row, col));
        return cells;
    }
    // The document as the process found it: display mode, no part in edit, no handler of the process.
    void expectDocumentRestored(const std::string& how)
    {
        EXPECT_EQ(ActiveDocument3D()->GetDrawMode(), 3) << how;
        EXPECT_TRUE(SameObject(ActiveDocument3D()->GetPartInEdit(), ActiveDocument3D()->GetTopPart())) << how;
        EXPECT_EQ(world().liveHandlers(L"VivevCProcessSelectMaterial"), 0) << how;
    }

    std::unique_ptr<CProcessSelectMaterial> process;
    qxhost::Ref<qxhost::ModelObj> a, b, c, d, r1;
};

} // namespace

TEST_F(MaterialSelectionTest, ThePanelOfTwelveControlsAndItsHint)
{
    run({probe([this] {
        const struct {
            int id;
            int kind;
            const wchar_t* caption;
            bool shown;
        } controls[] = {
            {Ids::idFromModel, qxControlCheckBox, L"Подобрать по модели", true},
            {Ids::idDiameter, qxControlEditStr, L"Диаметр, мм", false},
            {Ids::idParameter, qxControlListStr, L"Параметр", false},
            {Ids::idLength, qxControlEditStr, L"Длина, м", false},
            {Ids::idArea, qxControlEditStr, L"Площадь, кв. м", false},
            {Ids::idLayers, qxControlSpinEdit, L"Количество слоев", false},
            {Ids::idInModel, qxControlCheckBox, L"Отобразить в модели", false},
            {Ids::idColour, qxControlColor, L"Цвет", false},
            {Ids::idSource, qxControlListStr, L"Источник", true},
            {Ids::idSelect, qxControlTextButton, L"Выбрать", true},
            {Ids::idGrid, qxControlGrid, nullptr, true},
            {Ids::idFinish, qxControlTextButton, L"Завершить", true},
        };
        const std::vector<IPropertyControlPtr> all = panel()->controls();
        ASSERT_EQ(all.size(), 15u); // three hidden note edits follow
        for (int i = 0; i < 12; ++i) {
            const IPropertyControlPtr control = all[std::size_t(i)];
            EXPECT_EQ(control->GetId(), controls[i].id) << i;
            EXPECT_EQ(control->GetType(), controls[i].kind) << i;
            if (controls[i].caption) {
                EXPECT_EQ(control->GetCaption(), controls[i].caption) << i;
            }
            EXPECT_EQ(control->IsVisible(), controls[i].shown) << i;
        }
        for (std::size_t i = 12; i < 15; ++i)
            EXPECT_FALSE(all[i]->IsVisible());
        EXPECT_EQ(control<IPropertyListPtr>(Ids::idSource)->GetCurrentText(), L"Текстовый файл");
        EXPECT_EQ(control<IPropertyListPtr>(Ids::idParameter)->GetCurrentText(), L"Длина");
        EXPECT_EQ(control<IPropertySpinEditPtr>(Ids::idLayers)->GetValue(), 1.0);
        EXPECT_EQ(gridRow(0), (QStringList{"Наименование", "Значение", "Количество", "Ед. изм."}));
        EXPECT_EQ(control<IPropertyGridPtr>(Ids::idGrid)->GetRowCount(), 2);
    })});
    const auto hints = world().calls("SetHint");
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints.front().arguments,
              L"Внимание\nЗначение длины вводить в М\nЗначение площади вводить в КВ.М\nЗначение массы вводить в КГ");
    EXPECT_EQ(world().calls("Prepare").size(), 1u);
    EXPECT_TRUE(process->Result().materials.empty());
    expectDocumentRestored("Esc");
}

TEST_F(MaterialSelectionTest, TypedQuantitiesComeBackWithIdsInTheOrderAdded)
{
    std::vector<Step> steps = choose("ТУТ 10/5");
    for (Step& s : choose("ЛЭС 0,2х20"))
        steps.push_back(std::move(s));
    // A cancelled table adds nothing.
    for (Step& s : choose({}))
        steps.push_back(std::move(s));
    steps.push_back(probe([this] {
        EXPECT_EQ(control<IPropertyGridPtr>(Ids::idGrid)->GetRowCount(), 4);
        EXPECT_EQ(gridRow(1).mid(1), (QStringList{"", "1", "м"}));
        EXPECT_EQ(gridRow(2).mid(1), (QStringList{"", "1", "кг"}));
        EXPECT_EQ(gridRow(3), (QStringList{"", "", "", ""}));
    }));
    steps.push_back(Step::typeCell(Ids::idGrid, 1, 1, L"2.5"));
    steps.push_back(Step::typeCell(Ids::idGrid, 2, 2, L"3"));
    steps.push_back(Step::typeCell(Ids::idGrid, 2, 3, L"г"));
    steps.push_back(Step::pressControl(Ids::idFinish));
    run(std::move(steps), std::nullopt);

    ASSERT_EQ(process->Result().materials.size(), 2u);
    const MaterialPick& first = process->Result().materials[0];
    ASSERT_EQ(FormatMaterialRow(first.row).size(), materialRowSize);
    EXPECT_TRUE(first.row.name.startsWith("ТУТ 10/5"));
    // Typed quantities carry no mark of the model measure.
    EXPECT_EQ(StoredMaterialFields(first.row), (QStringList{"ТУТ 10/5", "ТУ 2247", "м", "0.011", "10", "5", "термоусаживаемая"}));
    EXPECT_EQ((QStringList{first.value, first.count, first.id, first.measure}), (QStringList{"2.5", "1", "5", ""}));
    const MaterialPick& second = process->Result().materials[1];
    ASSERT_EQ(FormatMaterialRow(second.row).size(), materialRowSize);
    EXPECT_EQ(FormatMaterialRow(second.row).mid(3), (QStringList{"г", "0.5", "-", "-", ""}));
    EXPECT_EQ((QStringList{second.value, second.count, second.id, second.measure}), (QStringList{"", "3", "6", ""}));
    EXPECT_EQ(process->Result().ids, (std::vector<QString>{"5", "6"}));
    // Each pick from the full table joined the favourites once, name left out.
    EXPECT_EQ(QString::fromUtf8(settingsFile("vuror3U_mat.sel")), "ТУТ 10/5\tТУ 2247\tм\t0.011\t10\t5\tтермоусаживаемая\nЛЭС 0,2х20\tГОСТ 1\tкг\t0.5\t-\t-\t");
    expectDocumentRestored("Завершить");
}

TEST_F(MaterialSelectionTest, FavouritesAreReadAndWrittenOnlyWhenThatIsSafe)
{
    const QByteArray favourites = "ТУТ 10/5\tТУ 2247\tм\t0.011\t10\t5\tтермоусаживаемая";
    writeSettingsFile("vuror3U_mat.sel", favourites);
    std::vector<Step> steps{Step::chooseItem(Ids::idSource, L"Избранное")};
    for (Step& s : choose("ТУТ 10/5"))
        steps.push_back(std::move(s));
    steps.push_back(Step::chooseItem(Ids::idSource, L"Текстовый файл"));
    // Already among the favourites: not added again.
    for (Step& s : choose("ТУТ 10/5"))
        steps.push_back(std::move(s));
    run(std::move(steps), Step::pressButton(pbEnter));
    ASSERT_EQ(process->Result().materials.size(), 2u);
    EXPECT_EQ(process->Result().materials[0].row.outerSize, "10");
    EXPECT_EQ(settingsFile("vuror3U_mat.sel"), favourites);

    // A favourites file that could not be read whole is never rewritten; the pick still counts.
    const QByteArray unreadable = "ТУТ\t\xff\xfe broken\n";
    writeSettingsFile("vuror3U_mat.sel", unreadable);
    run(choose("ТУТ 16/8"), Step::pressButton(pbEnter));
    ASSERT_EQ(process->Result().materials.size(), 1u);
    EXPECT_EQ(process->Result().materials[0].row.innerSize, "8");
    EXPECT_EQ(settingsFile("vuror3U_mat.sel"), unreadable);
    // Enter completes the record as "Завершить" does.
    EXPECT_EQ(process->Result().materials[0].count, "1");
    EXPECT_EQ(process->Result().materials[0].id, "5");
}

TEST_F(MaterialSelectionTest, AreaTimesLayersGivesTheValue)
{
    std::vector<Step> steps{Step::setCheck(Ids::idFromModel, true), Step::chooseItem(Ids::idParameter, L"Площадь"),
                            probe([this] {
                                EXPECT_TRUE(control<IPropertyEditPtr>(Ids::idArea)->IsVisible());
                                EXPECT_TRUE(control<IPropertySpinEditPtr>(Ids::idLayers)->IsVisible());
                                EXPECT_FALSE(control<IPropertyEditPtr>(Ids::idLength)->IsVisible());
                            }),
                            Step::typeText(Ids::idArea, L"0.2"), Step::typeText(Ids::idLayers, L"3")};
    for (Step& s : choose("ЛЭС 0,2х20"))
        steps.push_back(std::move(s));
    // Measuring off with the parameter left at the area: the edits and layers were reset, so 0.00.
    steps.push_back(Step::setCheck(Ids::idFromModel, false));
    for (Step& s : choose("ЛЭС 0,2х20"))
        steps.push_back(std::move(s));
    steps.push_back(probe([this] {
        EXPECT_EQ(gridRow(1).value(1), "0.60");
        EXPECT_EQ(gridRow(2).value(1), "0.00");
        EXPECT_EQ(control<IPropertySpinEditPtr>(Ids::idLayers)->GetValue(), 1.0);
    }));
    run(std::move(steps));
}

TEST_F(MaterialSelectionTest, PicksMeasureTheChainOfSegments)
{
    const IQuorixAPIObjectPtr junction(spline(b)->GetVertexParam(0)->GetVertexObject());
    run({
        Step::setCheck(Ids::idFromModel, true),
        probe([this] {
            EXPECT_TRUE(control<IPropertyEditPtr>(Ids::idDiameter)->IsVisible());
            EXPECT_TRUE(control<IPropertyEditPtr>(Ids::idLength)->IsVisible());
            EXPECT_FALSE(control<IPropertyEditPtr>(Ids::idArea)->IsVisible());
            EXPECT_TRUE(control<IPropertyCheckBoxPtr>(Ids::idInModel)->IsVisible());
            EXPECT_FALSE(control<IPropertyColorPtr>(Ids::idColour)->IsVisible());
            EXPECT_EQ(ActiveDocument3D()->GetDrawMode(), 0);
            EXPECT_TRUE(SameObject(ActiveDocument3D()->GetPartInEdit(), harness->part()));
            EXPECT_TRUE(mo(r1)->IsHidden());
        }),
        // "Отобразить в модели" with nothing measured unticks itself.
        Step::setCheck(Ids::idInModel, true),
        probe([this] { EXPECT_FALSE(control<IPropertyCheckBoxPtr>(Ids::idInModel)->IsChecked()); }),
        Step::pick(api(a)),
        probe([this] {
            EXPECT_EQ(box(control<IPropertyEditPtr>(Ids::idLength)), "2.500");
            EXPECT_EQ(box(control<IPropertyEditPtr>(Ids::idArea)), "0.056");
            EXPECT_EQ(box(control<IPropertyEditPtr>(Ids::idDiameter)), "7.071");
            EXPECT_EQ(process->MeasuredSegments().size(), 1u);
        }),
        Step::setCheck(Ids::idInModel, true),
        probe([this] {
            EXPECT_TRUE(control<IPropertyCheckBoxPtr>(Ids::idInModel)->IsChecked());
            EXPECT_TRUE(control<IPropertyColorPtr>(Ids::idColour)->IsVisible());
        }),
        // The same segment again leaves the selection; with none left the tube box is unticked.
        Step::pick(api(a)),
        probe([this] {
            EXPECT_TRUE(process->MeasuredSegments().empty());
            EXPECT_FALSE(control<IPropertyCheckBoxPtr>(Ids::idInModel)->IsChecked());
        }),
        // A vertex at the junction of A and B stands for B, the later segment.
        Step::pick(junction),
        probe([this] {
            ASSERT_EQ(process->MeasuredSegments().size(), 1u);
            EXPECT_TRUE(SameObject(process->MeasuredSegments().front(), mo(b)));
            EXPECT_EQ(box(control<IPropertyEditPtr>(Ids::idLength)), "1.000");
        }),
        // Unticking ends the edit and restores the display mode.
        Step::setCheck(Ids::idFromModel, false),
        probe([this] {
            EXPECT_EQ(ActiveDocument3D()->GetDrawMode(), 3);
            EXPECT_TRUE(SameObject(ActiveDocument3D()->GetPartInEdit(), ActiveDocument3D()->GetTopPart()));
            EXPECT_FALSE(control<IPropertyEditPtr>(Ids::idDiameter)->IsVisible());
        }),
        // A pick while measuring is off changes nothing.
        Step::pick(api(a)),
        probe([this] { EXPECT_EQ(process->MeasuredSegments().size(), 1u); }),
    });
    expectDocumentRestored("Esc after measuring");
}

TEST_F(MaterialSelectionTest, ALargerSegmentDiameterIsAskedAbout)
{
    for (int answer : {qxAnswerYes, qxAnswerNo}) {
        const std::size_t messages = world().messages.size();
        run({Step::setCheck(Ids::idFromModel, true), Step::pick(api(c)), Step::pick(api(d)), Step::answer(answer),
             probe([this, answer] {
                 const double kept = answer == qxAnswerYes ? 5.0 : 7.0;
                 EXPECT_EQ(box(control<IPropertyEditPtr>(Ids::idDiameter)), MeasuredText(kept));
                 EXPECT_EQ(box(control<IPropertyEditPtr>(Ids::idArea)), MeasuredText(LateralArea(5, 1000) + LateralArea(kept, 2000)));
             })});
        ASSERT_EQ(world().messages.size(), messages + 1);
        EXPECT_EQ(world().messages.back().text, L"Диаметр указанного участка 7.000 > 5.000 Оставить меньшее значение?");
        EXPECT_EQ(world().messages.back().caption, L"Вельтрон");
    }
}

TEST_F(MaterialSelectionTest, AChosenMaterialIsShownAlongTheMeasuredSegments)
{
    std::vector<Step> steps{Step::setCheck(Ids::idFromModel, true), Step::pick(api(a)), Step::pick(api(b)),
                            Step::setCheck(Ids::idInModel, true)};
    // The table opens filtered by the measured diameter: only the 16/8 sleeve fits over 7.071.
    steps.push_back(Step::pressControl(Ids::idSelect));
    steps.push_back(Step::qt(
        [](QWidget* w) {
            auto* edit = w->findChild<QLineEdit*>("lineEdit_Filter");
            return edit && edit->text() == "7.071";
        },
        "filter"));
    steps.push_back(Step::qtSelectRows("tableWidget", 1, {"ТУТ 16/8"}));
    steps.push_back(Step::qtClick("pushButton_Accept"));
    steps.push_back(probe([this] {
        EXPECT_EQ(gridRow(1).value(1), "3.500");
        EXPECT_TRUE(process->MeasuredSegments().empty());
        EXPECT_EQ(box(control<IPropertyEditPtr>(Ids::idDiameter)), "");
    }));
    steps.push_back(Step::pressControl(Ids::idFinish));
    run(std::move(steps), std::nullopt);

    const auto built = pipes();
    ASSERT_EQ(built.size(), 2u);
    for (const IModelObjectPtr& pipe : built) {
        EXPECT_EQ(row(pipe, "id"), "5");
        EXPECT_EQ(row(pipe, "rmin"), "3.5355");
        EXPECT_EQ(row(pipe, "rmax"), "8");
    }
    ASSERT_EQ(process->Result().materials.size(), 1u);
    EXPECT_EQ(process->Result().materials[0].value, "3.500");
    // Measured along the tubes it drew: the bill of materials measures it again.
    EXPECT_EQ(process->Result().materials[0].measure, "model:3.500");
    expectDocumentRestored("Завершить after measuring");
}

TEST_F(MaterialSelectionTest, AMeasuredLengthTypedOverOrChangedInTheGridIsNoLongerMarkedAsMeasured)
{
    std::vector<Step> steps{Step::setCheck(Ids::idFromModel, true), Step::pick(api(a)), Step::pick(api(b)),
                            Step::setCheck(Ids::idInModel, true), Step::typeText(Ids::idLength, L"4")};
    for (Step& s : choose("ТУТ 16/8"))
        steps.push_back(std::move(s));
    steps.push_back(Step::pick(api(a)));
    steps.push_back(Step::pick(api(b)));
    for (Step& s : choose("ТУТ 16/8"))
        steps.push_back(std::move(s));
    steps.push_back(Step::typeCell(Ids::idGrid, 2, 1, L"0.5"));
    steps.push_back(Step::pressControl(Ids::idFinish));
    run(std::move(steps), std::nullopt);
    ASSERT_EQ(process->Result().materials.size(), 2u);
    EXPECT_EQ(process->Result().materials[0].value, "4");
    EXPECT_EQ(process->Result().materials[0].measure, "");
    // The grid's value is what the record keeps; the mark still names the measured 3.500, which
    // the bill of materials takes for a typed quantity since the two differ.
    EXPECT_EQ(process->Result().materials[1].value, "0.5");
    EXPECT_EQ(process->Result().materials[1].measure, "model:3.500");
}

TEST_F(MaterialSelectionTest, ASeparatorInAPickedMaterialIsTheSameLookAlikeInTubeAndMaterial)
{
    writeSettingsFile("vuror3U_mat.loa", "Тр$убка 16/8\tТУ 2247\tм\t0.019\t16\t8\t\n");
    std::vector<Step> steps{Step::setCheck(Ids::idFromModel, true), Step::pick(api(a)), Step::pick(api(b)),
                            Step::setCheck(Ids::idInModel, true), Step::pressControl(Ids::idSelect),
                            Step::qtSelectRows("tableWidget", 1, {"Тр$убка 16/8"}), Step::qtClick("pushButton_Accept"),
                            Step::pressControl(Ids::idFinish)};
    run(std::move(steps), std::nullopt);
    ASSERT_EQ(process->Result().materials.size(), 1u);
    const QString material = process->Result().materials[0].row.name;
    EXPECT_TRUE(material.contains("Тр＄убка")) << material.toStdString();
    EXPECT_FALSE(material.contains('$'));
    const auto built = pipes();
    ASSERT_FALSE(built.empty());
    for (const IModelObjectPtr& pipe : built)
        EXPECT_EQ(row(pipe, "name"), material);
}

TEST_F(MaterialSelectionTest, ACatalogueMaterialWithoutSizesIsDrawnOverTheBundle)
{
    namespace standin = qxequip::standin;
    dataConfig[cfgStorage] = "Склад";
    dataConfig[cfgUser] = "ivanov";
    dataConfig[cfgPassword] = "dummy-pass";
    dataConfig[cfgIdWindows] = "0";
    standin::SetCatalogueAvailable(true);
    standin::SetDescription(L"bare", L"<object/>");
    standin::QueuePick(L"bare");
    run({Step::setCheck(Ids::idFromModel, true), Step::pick(api(a)), Step::setCheck(Ids::idInModel, true),
         Step::chooseItem(Ids::idSource, L"Справочник"), Step::pressControl(Ids::idSelect)},
        Step::pressButton(pbEnter));
    ASSERT_EQ(process->Result().materials.size(), 1u);
    // The record keeps the outer size as the catalogue gave it.
    EXPECT_EQ(process->Result().materials[0].row.outerSize, "");
    const auto built = pipes();
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(row(built.front(), "rmax"), "3.5355");
    EXPECT_EQ(row(built.front(), "rmin"), "3.5255");
}

TEST_F(MaterialSelectionTest, OnlyFinishOrEnterHandMaterialsBackAndEveryEndingRestoresTheDocument)
{
    const struct {
        const char* how;
        Step ending;
        std::size_t records;
    } cases[] = {
        {"Esc", Step::pressButton(pbEsc), 0},
        {"Enter", Step::pressButton(pbEnter), 1},
        {"host end", Step::hostEnd(), 0},
        {"host stop", Step::hostStop(), 0},
        {"Завершить", Step::pressControl(Ids::idFinish), 1},
    };
    for (const auto& ending : cases) {
        std::vector<Step> steps{Step::setCheck(Ids::idFromModel, true), Step::pick(api(a))};
        for (Step& s : choose("ТУТ 10/5"))
            steps.push_back(std::move(s));
        steps.push_back(Step::typeCell(Ids::idGrid, 1, 2, L"2"));
        run(std::move(steps), ending.ending);
        ASSERT_EQ(process->Result().materials.size(), ending.records) << ending.how;
        EXPECT_EQ(process->Result().ids.size(), ending.records) << ending.how;
        if (ending.records > 0) {
            // Measured, but drawn nowhere: nothing to measure again along.
            const MaterialPick& picked = process->Result().materials[0];
            EXPECT_EQ((QStringList{picked.value, picked.count, picked.id, picked.measure}), (QStringList{"2.500", "2", "5", ""}))
                << ending.how;
        }
        expectDocumentRestored(ending.how);
    }
}

TEST_F(MaterialSelectionTest, AnEndingWithoutFinishTakesBackTheTubesItDrew)
{
    // A tube of a material stored earlier is not the pick's to take.
    ASSERT_TRUE(BuildMaterialTubes(harness->part(), {spline(c)}, "Лента", 2, 3, 0, 4));
    for (const Step& ending : {Step::pressButton(pbEsc), Step::hostStop()}) {
        std::vector<Step> steps{Step::setCheck(Ids::idFromModel, true), Step::pick(api(a)), Step::pick(api(b)),
                                Step::setCheck(Ids::idInModel, true)};
        for (Step& s : choose("ТУТ 16/8"))
            steps.push_back(std::move(s));
        steps.push_back(probe([this] { EXPECT_EQ(pipes().size(), 3u); }));
        steps.push_back(Step::pick(api(d)));
        steps.push_back(Step::setCheck(Ids::idInModel, true));
        for (Step& s : choose("ТУТ 16/8"))
            steps.push_back(std::move(s));
        steps.push_back(probe([this] { EXPECT_EQ(pipes().size(), 4u); }));
        run(std::move(steps), ending);
        EXPECT_TRUE(process->Result().materials.empty());
        const auto left = pipes();
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(row(left.front(), "id"), "4");
        expectDocumentRestored("after the tubes went");
    }
}
