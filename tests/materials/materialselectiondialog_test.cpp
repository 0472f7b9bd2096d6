// Add, Del and "Применить для..." of the composition dialog on real widgets, with the material
// selection process run by the scripted user: rows and ids in the cache, tubes in the harness part,
// and what Ok and Cancel make of them.
#include "materialselectionfixture.h"

#include "frame/MaterialTables.h"
#include "frame/MaterialTube.h"
#include "frame/MultiSelectComboBox.h"
#include "host/agent.h"
#include "host/panel.h"
#include "host/writegate.h"
#include "materials/DlgCompositionWisp.h"
#include "materials/ProcessSelectMaterial.h"
#include "support/modalscript.h"
#include "support/refusals.h"
#include "support/tableview.h"

#include <QApplication>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>

#include <array>
#include <functional>
#include <optional>

using namespace qxapi;
using qxhost::Step;
using Ids = CProcessSelectMaterial::ControlId;

namespace {

MaterialRecord dialogMaterial(const QString& name, const QString& id)
{
    return {.mark = "М-1", .id = id, .document = "ГОСТ 2", .value = "2.5", .count = "4", .unit = "м", .unitMass = "0.1",
            .name = name, .section = "Материалы", .adapter = "0"};
}

class MaterialSelectionDialogTest : public MaterialHarnessTest {
protected:
    void SetUp() override
    {
        MaterialHarnessTest::SetUp();
        writeSettingsFile("vuror3U_mat.loa", "ТУТ 16/8\tТУ 2247\tм\t0.019\t16\t8\t");
        socket = harness->child(L"Socket").designate(L"W1", L"XS1").part();
        harness->child(L"Plug").designate(L"W1", L"XS2");
        a = segment(L"A", {0, 0, 0}, {2500, 0, 0});
        contour(L"Маршрут 1", {a}, L"5");
        EXPECT_TRUE(SaveParamsMaterialsPart(harness->part(), {dialogMaterial("Трубка", "4"), dialogMaterial("Лента", "2")}));
        EXPECT_TRUE(SaveParamsMaterialsPart(socket, {dialogMaterial("Кольцо", "3")}));
    }
    void TearDown() override
    {
        delete dialog;
        socket = {};
        a = {};
        activeDocumentForDialog = {};
        MaterialHarnessTest::TearDown();
    }
    void open()
    {
        dialog = new DlgCompositionWisp();
        dialog->funcInitUI();
        dialog->show();
    }
    QTableWidget* table() const { return dialog->findChild<QTableWidget*>("tableWidget"); }
    bool click(const char* button) { return Step::qtClick(button).fn(dialog); }
    void clickRow(const QString& designation) { ASSERT_TRUE(Step::qtClickRow("treeWidget", 1, designation).fn(dialog)); }
    void selectRow(int row) { table()->selectRow(row); }
    // One material pick that measures A, shows the tube and types the count, then "Завершить".
    void queuePick(const std::wstring& count)
    {
        world().agent() << Step::setCheck(Ids::idFromModel, true) << Step::pick(api(a)) << Step::setCheck(Ids::idInModel, true)
                        << Step::pressControl(Ids::idSelect) << Step::qtSelectRows("tableWidget", 1, {"ТУТ 16/8"})
                        << Step::qtClick("pushButton_Accept") << Step::typeCell(Ids::idGrid, 1, 2, count)
                        << Step::pressControl(Ids::idFinish);
    }
    int runs() { return static_cast<int>(world().calls("Run").size()); }
    QStringList ids(const CompositionKey& key) const
    {
        QStringList out;
        for (const QStringList& r : dialog->cachedRows().value(key))
            out << r.value(compositionIdEntry);
        return out;
    }

    IPartPtr socket;
    qxhost::Ref<qxhost::ModelObj> a;
    DlgCompositionWisp* dialog = nullptr;
};

} // namespace

TEST_F(MaterialSelectionDialogTest, AddOnAConnectorKeepsTheRowsThereAndTheTubesInTheHarness)
{
    open();
    for (const char* button : {"pushButton_Add", "pushButton_Del"})
        EXPECT_TRUE(dialog->findChild<QPushButton*>(button)->isEnabled()) << button;
    clickRow("XS1");
    queuePick(L"abc");
    ASSERT_TRUE(click("pushButton_Add"));
    EXPECT_FALSE(world().agent().failed());
    EXPECT_EQ(runs(), 1);
    EXPECT_FALSE(dialog->materialPickRunning());
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_EQ(dialog->windowOpacity(), 1.0);

    ASSERT_EQ(RowCount(table()), 2);
    EXPECT_EQ(CellText(table(), 1, 0), "ТУТ 16/8");
    EXPECT_EQ(CellText(table(), 1, 2), "2.500");
    // A count that is no number shows 0.
    EXPECT_EQ(CellText(table(), 1, 3), "0");
    EXPECT_EQ(CellText(table(), 1, 4), "м");
    EXPECT_EQ(ids({"W1", "XS1"}), (QStringList{"3", "5"}));
    EXPECT_EQ(MaterialTubes(harness->part(), "5").size(), 1u);
    EXPECT_TRUE(MaterialTubes(socket, "5").empty());

    ASSERT_TRUE(click("pushButton_Ok"));
    const std::vector<MaterialRecord> onSocket = GetParamsMaterialsPart(socket);
    ASSERT_EQ(onSocket.size(), 2u);
    const MaterialRecord& added = onSocket[1];
    EXPECT_EQ((QStringList{added.mark, added.id, added.document, added.value, added.count}),
              (QStringList{"ТУТ 16/8", "5", "ТУ 2247", "2.500", "0"}));
    EXPECT_EQ(GetParamsMaterialsPart(harness->part()).size(), 2u);
}

TEST_F(MaterialSelectionDialogTest, CancelDuringAddOnlyMinimisesAndCancelsAfterwardsDropTheMaterialWithItsTube)
{
    open();
    world().agent() << Step::setCheck(Ids::idFromModel, true) << Step::pick(api(a)) << Step::setCheck(Ids::idInModel, true)
                    << Step::pressControl(Ids::idSelect) << Step::qtSelectRows("tableWidget", 1, {"ТУТ 16/8"})
                    << Step::qtClick("pushButton_Accept");
    // While the process runs the dialog is disabled; a close is refused and Cancel only minimises it.
    world().agent() << probe([this] {
        EXPECT_TRUE(dialog->materialPickRunning());
        EXPECT_FALSE(dialog->isEnabled());
        EXPECT_FALSE(dialog->close());
        ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "on_pushButton_Cancel_clicked"));
        EXPECT_TRUE(dialog->isMinimized());
        EXPECT_TRUE(dialog->isVisible());
    }) << Step::pressControl(Ids::idFinish);
    ASSERT_TRUE(click("pushButton_Add"));
    EXPECT_EQ(RowCount(table()), 3);
    EXPECT_EQ(MaterialTubes(harness->part(), "5").size(), 1u);
    // Cancel now closes; the material is not stored, and its tube goes with it.
    const std::vector<MaterialRecord> before = GetParamsMaterialsPart(harness->part());
    ASSERT_TRUE(click("pushButton_Cancel"));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(GetParamsMaterialsPart(harness->part()), before);
    EXPECT_TRUE(MaterialTubes(harness->part(), "5").empty());
}

TEST_F(MaterialSelectionDialogTest, WhileAPickRunsTheWindowRefusesToCloseAndStepsAside)
{
    open();
    world().agent() << probe([this] {
        EXPECT_TRUE(dialog->materialPickRunning());
        ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "on_pushButton_Cancel_clicked"));
        EXPECT_TRUE(dialog->isMinimized());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(dialog->close());
        EXPECT_TRUE(dialog->isVisible());
        dialog->showNormal();
        QEvent activation(QEvent::ActivationChange);
        QApplication::sendEvent(dialog, &activation);
        EXPECT_TRUE(dialog->isMinimized());
    }) << Step::pressButton(pbEsc);
    ASSERT_TRUE(click("pushButton_Add"));
    EXPECT_FALSE(world().agent().failed());
    EXPECT_FALSE(dialog->materialPickRunning());
    EXPECT_TRUE(dialog->close());
}

TEST_F(MaterialSelectionDialogTest, DelRemovesTheRowAndExactlyTheTubesOfItsId)
{
    ASSERT_TRUE(BuildMaterialTubes(harness->part(), {spline(a)}, "Трубка", 2, 3, 0, 4));
    ASSERT_TRUE(BuildMaterialTubes(harness->part(), {spline(a)}, "Лента", 2, 3, 0, 2));
    ASSERT_TRUE(BuildMaterialTubes(harness->part(), {spline(a)}, "Лента", 2, 3, 0, 2));
    open();
    ModalScript modal(world());
    modal.answerMessage();
    ASSERT_TRUE(click("pushButton_Del"));
    ASSERT_EQ(modal.messages().size(), 1u);
    EXPECT_EQ(modal.messages().front().text, "Выберите строку таблицы!");
    EXPECT_EQ(RowCount(table()), 2);

    selectRow(1);
    ASSERT_TRUE(click("pushButton_Del"));
    ASSERT_EQ(RowCount(table()), 1);
    EXPECT_EQ(CellText(table(), 0, 7), "Трубка");
    EXPECT_EQ(ids({"W1", ""}), QStringList{"4"});
    EXPECT_TRUE(MaterialTubes(harness->part(), "2").empty());
    EXPECT_EQ(MaterialTubes(harness->part(), "4").size(), 1u);
    EXPECT_TRUE(SameObject(ActiveDocument3D()->GetPartInEdit(), ActiveDocument3D()->GetTopPart()));

    // Cancel keeps the material stored and lays its tubes again, with their material and id.
    ASSERT_TRUE(click("pushButton_Cancel"));
    EXPECT_EQ(GetParamsMaterialsPart(harness->part()).size(), 2u);
    const std::vector<IModelObjectPtr> back = MaterialTubes(harness->part(), "2");
    ASSERT_EQ(back.size(), 2u);
    for (const IModelObjectPtr& tube : back) {
        const std::optional<MaterialTubeLaying> laid = ReadMaterialTube(tube);
        ASSERT_TRUE(laid);
        EXPECT_EQ(laid->name, "Лента");
        EXPECT_EQ((std::array<double, 2>{laid->rmin, laid->rmax}), (std::array<double, 2>{2, 3}));
        ASSERT_EQ(laid->path.size(), 1u);
        EXPECT_TRUE(SameObject(laid->path.front(), spline(a)));
    }
    EXPECT_EQ(MaterialTubes(harness->part(), "4").size(), 1u);
}

TEST_F(MaterialSelectionDialogTest, ClosingWithoutOkTakesBackTheTubeChangesOfTheOpeningAndOkKeepsThem)
{
    ASSERT_TRUE(BuildMaterialTubes(harness->part(), {spline(a)}, "Лента", 2, 3, 0, 2));
    const auto materialTubes = [this] {
        QStringList ids;
        for (const IModelObjectPtr& pipe : harness->part()->GetModelContainer()->GetObjects(qx3d_PipeElement))
            if (const std::optional<MaterialTubeLaying> tube = ReadMaterialTube(pipe))
                ids << QString::number(tube->id);
        ids.sort();
        return ids;
    };
    // Every tube in the model is one of a stored material, as the unfolding and "SpcObjects" see them.
    const auto agree = [this, &materialTubes] {
        EXPECT_EQ(materialTubes().size(), qsizetype(StoredMaterialTubes(harness->part()).size()));
    };
    const struct {
        const char* what;
        std::function<void()> close;
        QStringList after;
    } cases[] = {
        // Add a material, Del it again, Del "Лента": the frame's close lays "Лента" again only.
        {"frame", [this] { EXPECT_TRUE(dialog->close()); }, {"2"}},
        {"Cancel", [this] { ASSERT_TRUE(click("pushButton_Cancel")); }, {"2"}},
        // Ok keeps both: the picked material's tube gone with its row, "Лента" gone.
        {"Ok", [this] { ASSERT_TRUE(click("pushButton_Ok")); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        queuePick(L"1");
        ASSERT_TRUE(click("pushButton_Add"));
        ASSERT_EQ(RowCount(table()), 3);
        EXPECT_EQ(materialTubes(), (QStringList{"2", "5"}));
        selectRow(2);
        ASSERT_TRUE(click("pushButton_Del"));
        selectRow(1);
        ASSERT_TRUE(click("pushButton_Del"));
        EXPECT_TRUE(materialTubes().isEmpty());
        c.close();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(materialTubes(), c.after);
        agree();
        delete dialog;
        dialog = nullptr;
    }
}

// A sleeve measured along A and B and shown there, added with the host refusing each write of each
// kind the Add makes, in turn: either it is laid whole (both tubes with their rows, measured along
// them), or the user is told once and nothing of it is left, the panel keeping the picks and the
// measured length for another try, and OK stores the materials as they were. A harness the host
// does not open for measuring is told at once and not measured in: the sleeve chosen after it comes
// unmeasured and without tubes.
TEST_F(MaterialSelectionDialogTest, AnAddWhoseTubesTheHostRefusesAddsNothingAndIsToldOnce)
{
    const qxhost::Ref<qxhost::ModelObj> b = segment(L"B", {2500, 0, 0}, {2500, 1000, 0});
    contour(L"Маршрут 2", {b}, L"5");
    // The stored materials by mark, id and measured mark; OK writes their numbers in its own form.
    const auto materials = [this] {
        QStringList out;
        for (const MaterialRecord& material : GetParamsMaterialsPart(harness->part()))
            out << QStringList{material.mark, material.id, material.body}.join('|');
        return out;
    };
    for (const qxhost::Write kind : {qxhost::Write::BeginEdit, qxhost::Write::CreateObject, qxhost::Write::UpdateObject,
                                     qxhost::Write::CreateAttribute, qxhost::Write::AddRow, qxhost::Write::SetCell}) {
        EveryRefusal(Refusing::One, kind, [&](RefusalPoint& point) {
            delete dialog;
            open();
            clickRow("W1");
            const QStringList stored = materials();
            const int rows = RowCount(table());
            const std::size_t laid = pipes().size();
            int gridRows = 0;
            QString length;
            world().agent() << Step::setCheck(Ids::idFromModel, true) << Step::pick(api(a)) << Step::pick(api(b))
                            << Step::setCheck(Ids::idInModel, true) << Step::pressControl(Ids::idSelect)
                            << Step::qtSelectRows("tableWidget", 1, {"ТУТ 16/8"}) << Step::qtClick("pushButton_Accept")
                            << probe([&] {
                                   gridRows = IPropertyGridPtr(world().findPanel(L"Выбор материалов")->control(Ids::idGrid))->GetRowCount();
                                   length = QString::fromStdWString(
                                       IPropertyEditPtr(world().findPanel(L"Выбор материалов")->control(Ids::idLength))->GetText());
                               })
                            << Step::pressControl(Ids::idFinish);
            point.refusing(world(), [&] { ASSERT_TRUE(click("pushButton_Add")); });
            EXPECT_FALSE(world().agent().failed());
            const bool told = !world().messages.empty();
            const bool measured = !length.isEmpty();
            if (told) {
                ASSERT_EQ(world().messages.size(), 1u);
                EXPECT_EQ(world().messages[0].text, L"Не удалось записать изменения в документ cabinet.qxa.");
                EXPECT_EQ(gridRows, measured ? 2 : 3);
                EXPECT_TRUE(!measured || length == "3.500") << length.toStdString();
                EXPECT_EQ(RowCount(table()), rows + (measured ? 0 : 1));
                EXPECT_EQ(pipes().size(), laid);
            } else {
                EXPECT_EQ(gridRows, 3);
                EXPECT_EQ(RowCount(table()), rows + 1);
                ASSERT_EQ(pipes().size(), laid + 2);
                for (std::size_t k = laid; k < laid + 2; ++k)
                    EXPECT_EQ(ReadMaterialTube(pipes()[k]).value_or(MaterialTubeLaying{}).name, "ТУТ 16/8 ТУ 2247") << k;
            }
            ASSERT_TRUE(click("pushButton_Ok"));
            const QStringList after = materials();
            if (told && measured) {
                EXPECT_EQ(after, stored);
            } else if (told) {
                ASSERT_EQ(after.size(), stored.size() + 1);
                EXPECT_FALSE(after.back().contains("model:")) << after.back().toStdString();
            } else {
                ASSERT_EQ(after.size(), stored.size() + 1);
                EXPECT_TRUE(after.back().startsWith("ТУТ 16/8|")) << after.back().toStdString();
                EXPECT_TRUE(after.back().endsWith("|model:3.500")) << after.back().toStdString();
            }
        });
    }
}

// Closing without OK lays again the tube a Del took; one the host does not take is named once as not
// brought back, and no part of it is left.
TEST_F(MaterialSelectionDialogTest, ATubeTheHostDoesNotLayAgainAtCancelIsTold)
{
    ASSERT_TRUE(BuildMaterialTubes(harness->part(), {spline(a)}, "Лента", 2, 3, 0, 2));
    open();
    selectRow(1);
    ASSERT_TRUE(click("pushButton_Del"));
    ASSERT_TRUE(pipes().empty());
    world().messages.clear();
    world().writes().refuseNth(3, qxhost::Write::AddRow);
    ASSERT_TRUE(click("pushButton_Cancel"));
    world().writes().disarm();
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(world().messages[0].text, L"Не удалось отменить изменения в документе cabinet.qxa: объект «Жгут/Лента».");
    EXPECT_TRUE(pipes().empty());
}

TEST_F(MaterialSelectionDialogTest, ADesignationWithoutHarnessPartOpensNoProcessAndDeletesNoTube)
{
    ASSERT_TRUE(BuildMaterialTubes(harness->part(), {spline(a)}, "Трубка", 2, 3, 0, 4));
    open();
    // The harness is re-designated behind the dialog's back: W1 now finds no harness part.
    EXPECT_TRUE(AddRowAttribute(ApiObject(harness->part()), 0, "refdes_1", "W9", {}));
    EXPECT_TRUE(AddRowAttribute(ApiObject(harness->part()), 0, "cord_name", "W9", {}));
    world().noteEdit();
    ASSERT_TRUE(click("pushButton_Add"));
    EXPECT_EQ(runs(), 0);
    EXPECT_EQ(RowCount(table()), 2);
    EXPECT_TRUE(dialog->isEnabled());

    selectRow(0);
    ASSERT_TRUE(click("pushButton_Del"));
    EXPECT_EQ(RowCount(table()), 1);
    EXPECT_EQ(MaterialTubes(harness->part(), "4").size(), 1u);
}

TEST_F(MaterialSelectionDialogTest, ApplyToCopiesRowsAndUnsavedEditsWithTheirIds)
{
    open();
    clickRow("XS1");
    auto* button = dialog->findChild<QPushButton*>("pushButton_ApplyTo");
    EXPECT_TRUE(button->isEnabled());
    auto* combo = dialog->findChild<MultiSelectComboBox*>("comboBox_ApplyTo");
    ModalScript modal(world());
    modal.answerMessage();
    ASSERT_TRUE(click("pushButton_ApplyTo"));
    ASSERT_EQ(modal.messages().size(), 1u);
    EXPECT_EQ(modal.messages().front().text, "Ничего не выбрано");

    SetCellText(table(), 0, 3, "7");
    auto* model = qobject_cast<QStandardItemModel*>(combo->model());
    ASSERT_TRUE(model);
    ASSERT_EQ(combo->selectedItems().size(), 0);
    model->item(0)->setCheckState(Qt::Checked);
    ASSERT_EQ(combo->selectedItems(), QStringList{"XS2 (Plug)"});
    ASSERT_TRUE(click("pushButton_ApplyTo"));
    const CompositionRows copied = dialog->cachedRows().value({"W1", "XS2"});
    ASSERT_EQ(copied.size(), 1);
    EXPECT_EQ(copied[0].value(7), "Кольцо");
    EXPECT_EQ(copied[0].value(3), "7");
    EXPECT_EQ(copied[0].value(compositionIdEntry), "3");
    // The source's own cache is written only when the user leaves it.
    EXPECT_EQ(dialog->cachedRows().value({"W1", "XS1"})[0].value(3), "4");

    // A single harness offers no other harness: the button is off and does nothing.
    clickRow("W1");
    EXPECT_EQ(combo->count(), 0);
    EXPECT_FALSE(button->isEnabled());
}

TEST(MaterialSelectionRecords, ShortRecordsArePaddedAndQuantitiesThatAreNoNumberBecomeZero)
{
    const struct {
        QStringList row;
        QString value, count, id;
        QStringList shown; // value, count, unit, name, id
    } cases[] = {
        // Completed by "Завершить".
        {{"Трубка", "ТУТ", "ТУ", "м", "0.01", "10", "5", ""}, "2.5", "3", "7", {"2.5", "3", "м", "Трубка", "7"}},
        {{"Трубка", "ТУТ", "ТУ", "м", "0.01", "10", "5", ""}, "", "abc", "8", {"0", "0", "м", "Трубка", "8"}},
        // Ended another way: the eight fields of the table only.
        {{"Лента", "ЛЭС", "ГОСТ", "кг", "0.5", "-", "-", ""}, "", "", "", {"0", "0", "кг", "Лента", ""}},
        {{"Бирка"}, "", "", "", {"0", "0", "", "Бирка", ""}},
        {{}, "", "", "", {"0", "0", "", "", ""}},
    };
    for (const auto& c : cases) {
        const MaterialPick pick{ParseMaterialRow(c.row), c.value, c.count, c.id};
        const QStringList row = CompositionRowFromPick(pick, "Материалы");
        ASSERT_EQ(row.size(), compositionRowSize);
        EXPECT_EQ((QStringList{row[2], row[3], row[4], row[7], row[compositionIdEntry]}), c.shown) << c.row.join('|').toStdString();
        EXPECT_EQ(row[8], "Материалы");
        EXPECT_EQ(row[10], "");
    }
    // A length measured on the model keeps its mark as the row's body.
    const MaterialPick measured{ParseMaterialRow({"Трубка", "ТУТ", "ТУ", "м", "0.01", "10", "5", ""}), "0.150", "1", "7", "model:0.150"};
    EXPECT_EQ(CompositionRowFromPick(measured, "Материалы")[10], "model:0.150");
}
