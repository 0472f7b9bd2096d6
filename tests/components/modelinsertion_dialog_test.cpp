// "Разместить модель" in the designations dialog: the selected rows' models placed, named,
// designated and given their own row's properties.
#include "components/ModelInsertion.h"
#include "designationsfixture.h"
#include "frame/partsearch.h"
#include "support/casename.h"
#include "support/qtprinters.h"
#include "frame/funcAppConfig.h"

#include "host/agent.h"
#include "host/writegate.h"
#include "support/refusals.h"

#include <qxequip/standin.h>

#include <QAction>
#include <QDir>
#include <QFile>

#include <map>

namespace {

class ModelInsertionDialog : public DesignationsTest {
protected:
    void SetUp() override
    {
        DesignationsTest::SetUp();
        models = world().root() + "/models";
        QDir().mkpath(models);
        const QString built = scene().file("relay.qxa", L"Реле", [](qxhost::PartBuilder& b) {
            b.child(L"Разъём X1").designate(L"X1");
        });
        ASSERT_TRUE(QFile::rename(built, models + "/relay.qxa"));
        dataConfig = QStringList(settingsEntryCount);
        dataConfig[cfgPath3DModel] = models;
    }
    void place() { dialog->findChild<QAction*>("action_InsertModelToAssembly")->trigger(); }
    int children() const { return top->part()->GetParts()->GetCount(); }
    static QString MaksId(const qxapi::IPartPtr& part)
    {
        const qxapi::IPropertyMngPtr mng = ActiveDocument3D()->GetPropertyMng();
        for (int i = 0; i < mng->GetCount(); ++i)
            if (mng->GetItem(i)->GetName() == L"MaksId") {
                qxapi::PropertyValue value;
                bool fromSource = false;
                qxapi::IPropertyKeeperPtr(part)->GetValue(mng->GetItem(i), value, true, fromSource);
                return QString::fromStdWString(value.GetString());
            }
        return {};
    }

    QString models;
};

TEST_F(ModelInsertionDialog, TheRowIsTakenByDesignationAndReinsertingUnmarksTheOldPart)
{
    list({L"Реле#РЭС-9#B2#relay.qxa#MaksId=2", L"Реле#РЭС-10#A1#relay.qxa#MaksId=1"});
    open();
    ASSERT_NE(rowOf("A1"), nullptr);
    rowOf("A1")->setSelected(true);
    place();

    ASSERT_EQ(children(), 1);
    const qxapi::IPartPtr first = top->part()->GetParts()->GetItem(0);
    EXPECT_EQ(QString::fromStdWString(first->GetMarking()), "РЭС-10");
    EXPECT_EQ(ReadPartMark(first, "refdes_1"), "A1");
    EXPECT_EQ(MaksId(first), "1");
    EXPECT_EQ(rowOf("A1")->text(3), "Да");
    ASSERT_EQ(rowOf("A1")->childCount(), 1);
    EXPECT_EQ(rowOf("A1")->child(0)->text(2), "X1");
    EXPECT_EQ(rowOf("B2")->childCount(), 0);
    EXPECT_TRUE(dialog->isEnabled());

    place();
    ASSERT_EQ(children(), 2);
    EXPECT_EQ(ReadPartMark(top->part()->GetParts()->GetItem(0), "refdes_1"), "");
    EXPECT_EQ(ReadPartMark(top->part()->GetParts()->GetItem(1), "refdes_1"), "A1");
    EXPECT_EQ(rowOf("A1")->childCount(), 2);
}

TEST_F(ModelInsertionDialog, NothingSelectedOnlyMovesAndRestoresTheDialog)
{
    list({L"Реле#РЭС-9#B2#relay.qxa#"});
    open();
    dialog->move(120, 90);
    const QPoint before = dialog->pos();
    const Qt::WindowFlags flags = dialog->windowFlags();
    place();
    EXPECT_EQ(dialog->pos(), before);
    EXPECT_EQ(dialog->windowFlags(), flags);
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(children(), 0);
    EXPECT_EQ(rowOf("B2")->childCount(), 0);
}

// K1 placed already and K2 not, both placed again with each write of one kind the host refuses in
// turn: a row whose new part the host does not take whole keeps what it had, its half-made part gone
// again with what it wrote into the model file; the other row is placed, and the user is told once.
// The write taken whole places both.
class ModelInsertionRefused : public ModelInsertionDialog, public ::testing::WithParamInterface<qxhost::Write> {};

TEST_P(ModelInsertionRefused, ARowTheHostRefusesKeepsItsBlockAndIsToldOnce)
{
    list({L"Реле#РЭС-9#K1#relay.qxa#MaksId=1", L"Реле#РЭС-10#K2#relay.qxa#MaksId=2"});
    const qxapi::IQuorixDocument3DPtr assembly = ActiveDocument3D();
    EveryRefusal(Refusing::One, GetParam(), [&](RefusalPoint& point) {
        // Each try from the same start: K1's block alone in the assembly.
        dialog.reset();
        std::vector<qxapi::IQuorixAPIObjectPtr> placed;
        for (int i = 0; i < children(); ++i)
            placed.emplace_back(top->part()->GetParts()->GetItem(i));
        assembly->DeleteObjects(placed);
        open();
        rowOf("K1")->setSelected(true);
        place();
        ASSERT_EQ(children(), 1);
        const qxapi::IPartPtr old = top->part()->GetParts()->GetItem(0);
        tree()->clearSelection();
        rowOf("K1")->setSelected(true);
        rowOf("K2")->setSelected(true);
        const bool refused = point.refusing(world(), [this] { place(); });
        EXPECT_TRUE(dialog->isEnabled());
        // Each designation on one part at most, and a row says "Да" when a part carries it.
        std::map<QString, std::vector<qxapi::IPartPtr>> carriers;
        for (int i = 0; i < children(); ++i) {
            const qxapi::IPartPtr part = top->part()->GetParts()->GetItem(i);
            carriers[ReadPartMark(part, "refdes_1")].push_back(part);
        }
        const bool newK1 = carriers["K1"].size() == 1 && !qxapi::SameObject(carriers["K1"].front(), old);
        EXPECT_EQ(carriers["K1"].size(), 1u);
        EXPECT_LE(carriers["K2"].size(), 1u);
        for (const QString k : {"K1", "K2"})
            EXPECT_EQ(rowOf(k)->text(3), carriers[k].empty() ? "" : "Да") << k.toStdString();
        // No part of this try stands without its designation; K1's old block does once replaced.
        EXPECT_EQ(carriers[""].size(), newK1 ? 1u : 0u);
        // The model file holds the marking of the last row placed from it whole: a part that went
        // again gave back what it took.
        const qxhost::DefinitionPtr model = world().loadDefinition((models + "/relay.qxa").toStdWString());
        ASSERT_TRUE(model);
        EXPECT_EQ(model->marking, carriers["K2"].empty() ? L"РЭС-9" : L"РЭС-10") << point.describe();
        if (!refused) {
            ASSERT_GT(point.n, 1);
            EXPECT_TRUE(world().messages.empty());
            EXPECT_TRUE(newK1);
            EXPECT_EQ(MaksId(carriers["K2"].front()), "2");
            return;
        }
        EXPECT_EQ(children(), 2);
        ASSERT_EQ(world().messages.size(), 1u);
        // K2 placed alone leaves relay.qxa with its properties and its row's name and marking, named
        // as kept; K1's properties are there already.
        const QString kept = carriers["K2"].empty()
                                 ? QString()
                                 : "\nСохранены изменения в документе relay.qxa: свойства модели K2, наименование и обозначение модели K2.";
        EXPECT_EQ(QString::fromStdWString(world().messages[0].text), "Не удалось записать изменения в документ cabinet.qxa." + kept);
    });
}

INSTANTIATE_TEST_SUITE_P(Writes, ModelInsertionRefused,
                         ::testing::Values(qxhost::Write::AddComponent, qxhost::Write::UpdatePart, qxhost::Write::CreateAttribute,
                                           qxhost::Write::AddRow, qxhost::Write::SetProperty, qxhost::Write::DeleteTable),
                         [](const ::testing::TestParamInfo<qxhost::Write>& kind) {
                             return std::string(qxhost::writeName(kind.param));
                         });

struct RouteCase {
    const char* reference;
    bool catalogue;
};

class ModelInsertionRoute : public ModelInsertionDialog, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(ModelInsertionRoute, OnlyTheExactCatalogueWordGoesToTheCatalogue)
{
    qxequip::standin::SetCatalogueAvailable(true);
    if (!GetParam().catalogue)
        world().agent() << qxhost::Step::cancelFile();
    tableElements = {QString("Реле#РЭС#K1#") + GetParam().reference};
    EXPECT_FALSE(InsertModelToAssembly("K1"));
    EXPECT_EQ(qxequip::standin::Calls("InsertObjectModel").size(), GetParam().catalogue ? 1u : 0u);
    EXPECT_EQ(world().calls("OpenFile").size(), GetParam().catalogue ? 0u : 1u);
    EXPECT_FALSE(InsertModelToAssembly("K9"));
    EXPECT_FALSE(InsertModelToAssembly(""));
}

INSTANTIATE_TEST_SUITE_P(References, ModelInsertionRoute,
                         ::testing::Values(RouteCase{"lib:BOSimple:17", true}, RouteCase{"BOSimple", true},
                                           RouteCase{"bosimple:17", false}),
                         [](const ::testing::TestParamInfo<RouteCase>& tested) { return caseName(tested.param.reference); });

} // namespace
