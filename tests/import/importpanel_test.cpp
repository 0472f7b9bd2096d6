// The panel "Импорт": its choices, the placement box that follows the check list, and the endings
// that import nothing.
#include "frame/globals.h"
#include "host/agent.h"
#include "import/CImportFromXMLParams.h"
#include "support/libraryfixture.h"

using namespace qxapi;
using qxhost::Step;

namespace {

using P = CImportFromXMLParams;

class ImportPanel : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        scene().assembly("stand.qxa", L"Стенд");
    }
    qxhost::UserAgent& agent() { return world().agent(); }
    int handlersLeft() const { return world_->liveHandlers(L"VivevCImportFromXMLParams"); }
    static bool imports(const P& p) { return p.Result().any(); }
    qxapi::IPropertyControlPtr control(int id) const { return panelControl(L"Импорт", id); }
};

} // namespace

TEST_F(ImportPanel, PlacementFollowsTheFirstTwoItems)
{
    P panel;
    agent() << Step::hostEnd();
    panel.CreatePanel();
    const IPropertyControlPtr list = control(P::importListId);
    const IPropertyControlPtr box = control(P::placementId);
    const IPropertyEditListPtr items(list);
    const IPropertyCheckBoxPtr placement(box);
    ASSERT_TRUE(items && placement);
    placement->SetChecked(true);
    panel.ChangeControlValue(box);
    for (int item : {0, 1}) {
        items->SetItemChecked(item, false);
        panel.CheckItemControl(list, item, false);
        EXPECT_FALSE(placement->IsEnabled()) << item;
        EXPECT_FALSE(placement->IsChecked()) << item;
        // Materials alone change nothing while the box is disabled.
        items->SetItemChecked(2, false);
        panel.CheckItemControl(list, 2, false);
        EXPECT_FALSE(placement->IsEnabled()) << item;
        items->SetItemChecked(item, true);
        panel.CheckItemControl(list, item, true);
        EXPECT_TRUE(placement->IsEnabled()) << item;
        EXPECT_TRUE(placement->IsChecked()) << item << ": the earlier state comes back";
    }
    EXPECT_EQ(handlersLeft(), 0);
}

TEST_F(ImportPanel, ImportReadsTheChoicesAndTheSourceByPosition)
{
    struct Case {
        const char* title;
        int dataType;
        std::vector<Step> steps;
        bool pe, table, material, placement, project;
    };
    std::vector<Case> cases;
    cases.push_back({"all, no placement", 0, {}, true, true, true, false, false});
    cases.push_back({"placement", 0, {Step::setCheck(P::placementId, true)}, true, true, true, true, false});
    cases.push_back({"placement then a disabled box", 0,
                     {Step::setCheck(P::placementId, true), Step::checkItem(P::importListId, 1, false)}, true, false, true,
                     false, false});
    cases.push_back({"materials only", 0,
                     {Step::checkItem(P::importListId, 0, false), Step::checkItem(P::importListId, 1, false)}, false, false,
                     true, false, false});
    cases.push_back({"project", 1, {Step::chooseItem(P::sourceListId, 1)}, true, true, true, false, true});
    cases.push_back({"file of source 1", 1, {}, true, true, true, false, false});
    for (Case& c : cases) {
        P panel(c.dataType);
        for (Step& s : c.steps)
            agent() << std::move(s.on(L"Импорт"));
        agent() << Step::pressControl(P::importButtonId).on(L"Импорт");
        panel.CreatePanel();
        const IPropertyListPtr source(control(P::sourceListId));
        ASSERT_TRUE(source) << c.title;
        EXPECT_EQ(source->GetCount(), c.dataType == 1 ? 2 : 1) << c.title;
        const ImportChoices& got = panel.Result();
        EXPECT_EQ(got.importPe, c.pe) << c.title;
        EXPECT_EQ(got.importTable, c.table) << c.title;
        EXPECT_EQ(got.importMaterial, c.material) << c.title;
        EXPECT_EQ(got.isPlacement, c.placement) << c.title;
        EXPECT_EQ(got.isProjectSM, c.project) << c.title;
        EXPECT_EQ(handlersLeft(), 0) << c.title;
    }
}

TEST_F(ImportPanel, EveryOtherEndingImportsNothing)
{
    struct Case {
        const char* title;
        Step end;
    };
    Case cases[] = {
        {"Esc", Step::pressButton(pbEsc)},
        {"frame deactivated", Step::deactivateFrame()},
        {"host end", Step::hostEnd()},
    };
    for (Case& c : cases) {
        P panel(1);
        agent() << Step::setCheck(P::placementId, true).on(L"Импорт") << Step::chooseItem(P::sourceListId, 1)
                << std::move(c.end);
        panel.CreatePanel();
        EXPECT_FALSE(imports(panel)) << c.title;
        EXPECT_FALSE(panel.Result().isPlacement) << c.title;
        EXPECT_FALSE(panel.Result().isProjectSM) << c.title;
        EXPECT_EQ(handlersLeft(), 0) << c.title;
    }
}

TEST_F(ImportPanel, WithoutAnAssemblyNothingRuns)
{
    world().app().closeAll();
    P panel;
    panel.CreatePanel();
    EXPECT_FALSE(imports(panel));
    EXPECT_FALSE(control(P::importListId));
}
