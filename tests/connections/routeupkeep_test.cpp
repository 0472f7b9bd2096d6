// Routes follow their records: a change of names alone gives a harness's route contours their rows,
// their name and their tubes' colour as forming would give them from the records as they are now,
// all of a harness's routes or none of them.
#include "connections/pathparams.h"
#include "connections/records.h"
#include "connections/routename.h"
#include "connections/routeupkeep.h"
#include "journal/attributes.h"
#include "frame/funcAppConfig.h"
#include "frame/globals.h"

#include "support/casename.h"
#include "support/libraryfixture.h"
#include "support/qtprinters.h"
#include "support/refusals.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <map>

using namespace qxhost;

namespace {

// Connection k of a generated project: A1*X1:k in XS1:k to A2*X1:k+5 in XS2:k+5, chain "Цепь k".
ConnectionRecord recordOf(int k)
{
    return ParseConnectionRecord(QStringLiteral("A1*X1:%1#W1*XS1:%1#A2*X1:%2#W1*XS2:%2#ПВ-3 0,5#0#%1#"
                                                "ПВ-3 0,5$1$ГОСТ 6323-79$1$0.5$2.5$0.01$50$30$%1#$#0#Цепь %1#")
                                     .arg(k)
                                     .arg(k + 5));
}

qxapi::IModelObjectPtr modelOf(const Ref<ModelObj>& object)
{
    return qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(object.get()));
}

class RouteUpkeep : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        dataConfig = QStringList(settingsEntryCount);
        top = std::make_unique<PartBuilder>(scene().assembly("cabinet.qxa"));
        harness = std::make_unique<PartBuilder>(top->harnessPart(L"Жгут", L"W1"));
        // Three routes as forming lays them, each along a trunk of its own, with its tube.
        for (int k = 1; k <= 3; ++k) {
            records.push_back(recordOf(k));
            const Ref<ModelObj> trunk = harness->spline(L"Ствол " + std::to_wstring(k), {{0, 0, 10.0 * k}, {100, 0, 10.0 * k}});
            const std::vector<QString> adress = GetConnectionAdress(records.back());
            const Ref<ModelObj> contour = harness->object(qxapi::qx3d_Contour3D, RoutePathName(adress).toStdWString());
            contour->SetBuildingType(qxapi::qxCBTEdges);
            contour->SetContourType(qxapi::qxCTSpace);
            contour->AddSegment(modelOf(trunk));
            ASSERT_TRUE(contour->Update());
            ASSERT_TRUE(AddConnectionParams(qxapi::IContour3DPtr(modelOf(contour)), GetConnectionParams(records.back()), adress, 2.5));
            harness->tube(L"ПВ-3 0,5(1);", contour, 2.5);
        }
    }
    void TearDown() override
    {
        harness.reset();
        top.reset();
        LibraryTest::TearDown();
    }

    std::vector<qxapi::IModelObjectPtr> objects(int kind) const
    {
        return harness->part()->GetModelContainer()->GetObjects(kind);
    }
    static std::wstring rowsOf(const qxapi::IModelObjectPtr& contour)
    {
        QString rows;
        for (const AttributeRow& row : ReadAttributeRowsForDocument(ActiveDocument3D(), ApiObject(contour), 0))
            rows += row.code + '=' + row.data + '=' + row.descript + ';';
        return rows.toStdWString();
    }
    // Every route contour and tube of the harness as the user and the documents see them: names,
    // the rows of table 0, colours.
    std::map<std::wstring, std::wstring> routes() const
    {
        std::map<std::wstring, std::wstring> out;
        for (const qxapi::IModelObjectPtr& contour : objects(qxapi::qx3d_Contour3D))
            out[contour->GetName()] = rowsOf(contour);
        for (const qxapi::IModelObjectPtr& tube : objects(qxapi::qx3d_PipeElement))
            out[L"tube " + std::to_wstring(tube->GetColorParam()->GetColor())] += tube->GetName() + L"|";
        return out;
    }
    // The edits of the records, each changed by change.
    std::vector<RecordEdit> edits(const std::function<ConnectionRecord(ConnectionRecord)>& change) const
    {
        std::vector<RecordEdit> out;
        for (const ConnectionRecord& record : records)
            out.push_back({record, change(record)});
        return out;
    }

    std::unique_ptr<PartBuilder> top;
    std::unique_ptr<PartBuilder> harness;
    std::vector<ConnectionRecord> records;
};

} // namespace

namespace {

struct NamesCase {
    const char* name;
    std::function<ConnectionRecord(ConnectionRecord)> change;
    std::vector<std::wstring> names;
};

void PrintTo(const NamesCase& c, std::ostream* os) { *os << c.name; }

class RouteNames : public RouteUpkeep, public ::testing::WithParamInterface<NamesCase> {};

} // namespace

TEST_P(RouteNames, AChangeOfNamesGivesTheRoutesWhatFormingWouldGiveThem)
{
    const std::vector<RecordEdit> changed = edits(GetParam().change);
    const RoutesKept kept = KeepRoutesTrue(changed);
    EXPECT_TRUE(kept.rerouted.isEmpty());
    EXPECT_TRUE(kept.notRenamed.isEmpty());
    // What forming writes for each changed record, on a contour of another harness.
    PartBuilder formed = top->harnessPart(L"Жгут 2", L"W2");
    std::map<std::wstring, std::wstring> expected;
    for (const RecordEdit& edit : changed) {
        const Ref<ModelObj> contour = formed.object(qxapi::qx3d_Contour3D, L"");
        ASSERT_TRUE(AddConnectionParams(qxapi::IContour3DPtr(modelOf(contour)), GetConnectionParams(edit.after),
                                        GetConnectionAdress(edit.after), 2.5));
        expected[RoutePathName(GetConnectionAdress(edit.after)).toStdWString()] = rowsOf(modelOf(contour));
    }
    expected[L"tube " + std::to_wstring(changed[0].after.color.toUInt())] = L"ПВ-3 0,5(1);|ПВ-3 0,5(1);|ПВ-3 0,5(1);|";
    EXPECT_EQ(routes(), expected);
    std::vector<std::wstring> names;
    for (const auto& [name, rows] : routes())
        if (name.starts_with(L"Трасса"))
            names.push_back(name);
    EXPECT_EQ(names, GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RouteNames,
    ::testing::Values(
        NamesCase{"the harness connector renamed", [](ConnectionRecord r) { return RenameInConnectionRecord(std::move(r), "W1", "XS2", "XS9"); },
                  {L"Трасса_XS1:1_XS9:6", L"Трасса_XS1:2_XS9:7", L"Трасса_XS1:3_XS9:8"}},
        NamesCase{"the block renamed", [](ConnectionRecord r) { return RenameInConnectionRecord(std::move(r), "", "A2", "A7"); },
                  {L"Трасса_XS1:1_XS2:6", L"Трасса_XS1:2_XS2:7", L"Трасса_XS1:3_XS2:8"}},
        NamesCase{"the chain and the colour changed",
                  [](ConnectionRecord r) {
                      r.chain += QStringLiteral("А");
                      r.color = QStringLiteral("255");
                      return r;
                  },
                  {L"Трасса_XS1:1_XS2:6", L"Трасса_XS1:2_XS2:7", L"Трасса_XS1:3_XS2:8"}}),
    NameOfCase());

// The connector's rename with every write the host refuses in turn, of any kind: the harness's edit
// leaves every route, its rows and its tube as they were and names the harness; the rename the host
// takes whole names all three.
TEST_F(RouteUpkeep, ARenameTheHostRefusesAnywhereLeavesEveryRouteAsItWas)
{
    // The colour too, so that the tubes are written.
    QHash<QString, QHash<QString, RecordEdit>> recoloured;
    for (RecordEdit edit : edits([](ConnectionRecord r) { return RenameInConnectionRecord(std::move(r), "W1", "XS2", "XS9"); })) {
        edit.after.color = QStringLiteral("255");
        recoloured["W1"].insert(GetConnectionParams(edit.before)[prmId], edit);
    }
    const std::map<std::wstring, std::wstring> before = routes();
    const int refused = EveryRefusal(Refusing::One, std::nullopt, [&](RefusalPoint& point) {
        point.arm(world());
        const QStringList notRenamed = RenameRoutes(recoloured);
        if (!point.disarm(world())) {
            EXPECT_TRUE(notRenamed.isEmpty());
            return;
        }
        EXPECT_EQ(notRenamed, QStringList({"W1"}));
        EXPECT_EQ(routes(), before);
    });
    // The edit of the part, the two rows of each route, its name and its tube, at least.
    EXPECT_GT(refused, 3 * (2 * 3 + 1 + 1));
    EXPECT_EQ(routes().count(L"Трасса_XS1:3_XS9:8"), 1u);
    EXPECT_EQ(routes().count(L"tube 255"), 1u);
}

// Routes whose rename the host refused name what their records no longer do: keeping the routes of
// the renamed records true takes them away with their tubes, and their harness is to be formed again.
TEST_F(RouteUpkeep, RoutesWhoseRenameTheHostRefusesGo)
{
    world().writes().refuseNth(1, qxhost::Write::SetCell);
    const RoutesKept kept =
        KeepRoutesTrue(edits([](ConnectionRecord r) { return RenameInConnectionRecord(std::move(r), "W1", "XS2", "XS9"); }));
    world().writes().disarm();
    EXPECT_EQ(kept.notRenamed, QStringList({"W1"}));
    EXPECT_EQ(kept.rerouted, QStringList({"W1"}));
    EXPECT_TRUE(objects(qxapi::qx3d_Contour3D).empty());
    EXPECT_TRUE(objects(qxapi::qx3d_PipeElement).empty());
}
