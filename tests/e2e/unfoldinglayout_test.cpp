// Command 500 through the loaded module on harnesses whose branches the layout line would lay on one
// another: the sample W1 as its forming leaves it (a loop, with contact curves bound to the pins
// through the assembly) and a junction whose two legs a jumper joins.
#include "host/agent.h"
#include "host/document.h"
#include "host/runner/unfolding.h"
#include "host/world.h"
#include "support/modulefixture.h"
#include "support/samplerun.h"
#include "support/unfoldingpicture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <map>

namespace {

using qxhost::ModelObj;
using qxhost::PartBuilder;
using qxhost::Ref;
using qxhost::Step;

double lengthOf(const qxapi::IModelObjectPtr& curve) { return curve->GetMathCurve()->GetLength(qxapi::qxLUnMM); }

// The sample scenario's first steps, then what more is given, then W1 unfolded into
// "Развертка_W1.qxa"; the session's output goes to dir/out.
SessionRun unfoldW1After(const QTemporaryDir& dir, qsizetype steps, const QJsonArray& more = {})
{
    const QString script = editedSampleScenario(dir.path(), [&](QJsonArray& all) {
        const QJsonArray sample = all;
        while (all.size() > steps)
            all.removeLast();
        for (const QJsonValue& step : more)
            all.append(step.isDouble() ? sample[step.toInt()] : step);
        const QString panel = QStringLiteral("Создать/обновить развертку жгута/кабеля");
        all.append(QJsonObject{{"command", 500},
                               {"user", QJsonArray{QJsonObject{{"chooseItem", 1}, {"text", "W1"}, {"on", panel}},
                                                   QJsonObject{{"pressControl", 2}, {"on", panel}},
                                                   QJsonObject{{"openFile", "Развертка_W1.qxa"}}}}});
    });
    return runSession(sampleOptions(dir.filePath("out"), script));
}

} // namespace

TEST(UnfoldingOfTheSampleLoop, W1AsItsFormingLeavesItLaysEverySegmentAtItsLengthAndNoBranchOnAnother)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const SessionRun run = unfoldW1After(dir, 73);
    const QString out = dir.filePath("out");
    ASSERT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString() << run.out.toStdString();
    // W1 is a loop: XS2 stands at the end of the first route, and the two routes that reach it the
    // other way round are named.
    EXPECT_TRUE(run.out.contains(QStringLiteral("не поставлен на концы трасс: | Трасса_XS1:2_XS2:2: XS2 | Трасса_XS2_XS3: XS2")))
        << run.out.toStdString();

    qxhost::World world;
    // The segments as the harness in the model measures them.
    std::map<std::wstring, double> model;
    double routeLength = 0;
    std::vector<std::wstring> routeSegments;
    {
        Ref<qxhost::Document> cabinet = world.openDocument(QDir(out).filePath("cabinet.qxa").toStdWString());
        ASSERT_TRUE(cabinet);
        const qxapi::IModelContainerPtr w1 = PartBuilder(*cabinet, {3}).part()->GetModelContainer();
        for (const qxapi::IModelObjectPtr& spline : w1->GetObjects(qxapi::qx3d_spline))
            model[spline->GetName()] = lengthOf(spline);
        for (const qxapi::IModelObjectPtr& contour : w1->GetObjects(qxapi::qx3d_Contour3D))
            if (contour->GetName() == L"Трасса_XS1:1_XS2:1") {
                routeLength = lengthOf(contour);
                for (const qxapi::IModelObjectPtr& segment : qxapi::IContour3DPtr(contour)->GetSegments())
                    routeSegments.push_back(segment->GetName());
            }
    }
    ASSERT_NEAR(routeLength, 359.2, 0.05);
    Ref<qxhost::Document> unfolding = world.openDocument(QDir(out).filePath("Развертка_W1.qxa").toStdWString());
    ASSERT_TRUE(unfolding);
    std::map<std::wstring, double> laid;
    for (const qxhost::UnfoldingBranchPart& branch : qxhost::unfoldingBranchParts(*unfolding))
        laid[branch.name.toStdWString()] = lengthOf(qxapi::IModelObjectPtr(branch.line));
    // The contact curves, bound to the pins through the assembly, at their length in the model.
    for (const wchar_t* contact : {L"Контакт_XS1:1", L"Контакт_XS2:1"}) {
        ASSERT_TRUE(laid.count(contact)) << QString::fromWCharArray(contact).toStdString();
        EXPECT_GT(laid[contact], 4.2);
        EXPECT_NEAR(laid[contact], model[contact], 1e-3) << QString::fromWCharArray(contact).toStdString();
    }
    // The route polylines, made before the file was moved over its name, stay bound to the branches.
    const std::vector<qxapi::IModelObjectPtr> polylines =
        PartBuilder(*unfolding, {}).part()->GetModelContainer()->GetObjects(qxapi::qx3d_polyline);
    int routes = 0;
    for (const qxapi::IModelObjectPtr& polyline : polylines) {
        if (!QString::fromStdWString(polyline->GetName()).startsWith(QStringLiteral("Трасса")))
            continue;
        ++routes;
        const qxapi::IPolyLinePtr line(polyline);
        for (int k = 0; k < line->GetVertexCount(); ++k)
            EXPECT_TRUE(line->GetVertexParam(k)->GetAssociatedObject()) << QString::fromStdWString(polyline->GetName()).toStdString() << " " << k;
    }
    EXPECT_GT(routes, 0);
    double sum = 0;
    for (const std::wstring& segment : routeSegments)
        sum += laid[segment];
    EXPECT_NEAR(sum, routeLength, 0.01);

    QFile picture(QDir(out).filePath("Развертка_W1.svg"));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    const std::vector<PictureBranch> branches = pictureBranches(QString::fromUtf8(picture.readAll()));
    EXPECT_EQ(branches.size(), laid.size());
    EXPECT_EQ(overlappingBranches(branches), QStringList());
}

TEST(UnfoldingOfTheSampleLoop, W1FormedAgainAfterItsCutKeepsNoTubeOrGroupOfTheHarness)
{
    // The sample scenario through the cut of "Трасса 3", W1 formed again (its harness then holds
    // route, "Common" and material tubes and the "Common" group), then unfolded: a run without host
    // diagnostics. The route of XS2 – XS3 drawn by hand is built along the route curves first, so
    // that every route shares a stretch with a longer one, as the unfolding needs.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString panel = QStringLiteral("Создать модель жгута");
    const SessionRun run =
        unfoldW1After(dir, 105,
                      {QJsonObject{{"command", 940}}, 65, QJsonObject{{"selectCell", 4}, {"row", 3}, {"column", 1}, {"on", panel}}, 67,
                       QJsonObject{{"pressControl", 61}, {"on", panel}}, 68, QJsonObject{{"pressButton", "esc"}, {"on", panel}}});
    ASSERT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString() << run.out.toStdString();
    ASSERT_TRUE(run.out.contains(QStringLiteral("tube added to W1: Common"))) << run.out.toStdString();

    QFile file(QDir(dir.filePath("out")).filePath("Развертка_W1.qxa"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray objects = QJsonDocument::fromJson(file.readAll()).object().value("objects").toArray();
    QSet<int> ids;
    for (const QJsonValue& o : objects)
        ids.insert(o.toObject().value("id").toInt());
    int tubes = 0;
    for (const QJsonValue& value : objects) {
        const QJsonObject o = value.toObject();
        const int kind = o.value("kind").toInt();
        EXPECT_NE(kind, int(qxapi::qx3d_spline));
        EXPECT_NE(kind, int(qxapi::qx3d_Contour3D));
        if (kind != qxapi::qx3d_PipeElement && kind != qxapi::qx3d_MacroObject)
            continue;
        EXPECT_NE(o.value("name").toString(), QStringLiteral("Common"));
        tubes += kind == qxapi::qx3d_PipeElement;
        // Every object of the top part a tube runs along or a group holds is there.
        const QJsonObject data = o.value("data").toObject();
        for (const char* refs : {"trajectory", "members"})
            for (const QJsonValue& ref : data.value(refs).toArray()) {
                if (ref.toObject().value("occ").toString().isEmpty()) {
                    EXPECT_TRUE(ids.contains(ref.toObject().value("id").toInt())) << o.value("name").toString().toStdString();
                }
            }
    }
    // A tube along each of the three route polylines and the material tubes along two branches.
    EXPECT_EQ(tubes, 5);
}

TEST(UnfoldingOfTheSampleLoop, AnUnfoldingOfW1IsNotUpdatedOverTheRouteItsCutLaidAnew)
{
    // W1 unfolded as its forming leaves it, then the sample on to the cut of "Трасса 3", under the
    // route picked over "Трасса 1" and "Трасса 3", and W1 formed again as above; then "Обновить",
    // and, the unfolding closed, "Создать" again.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString formPanel = QStringLiteral("Создать модель жгута");
    const QString panel = QStringLiteral("Создать/обновить развертку жгута/кабеля");
    const auto unfold = [&panel](int button) {
        return QJsonObject{{"command", 500},
                           {"user", QJsonArray{QJsonObject{{"chooseItem", 1}, {"text", "W1"}, {"on", panel}},
                                               QJsonObject{{"pressControl", button}, {"on", panel}},
                                               QJsonObject{{"openFile", "Развертка_W1.qxa"}}}}};
    };
    const QJsonObject cabinet{{"activate", "cabinet.qxa"}};
    const QString script = editedSampleScenario(dir.path(), [&](QJsonArray& all) {
        const QJsonArray sample = all;
        QJsonArray steps;
        for (int i = 0; i < 73; ++i)
            steps.append(sample[i]);
        steps.append(unfold(2));
        steps.append(cabinet);
        for (int i = 73; i < 105; ++i)
            steps.append(sample[i]);
        for (const QJsonValue& step : QJsonArray{QJsonObject{{"command", 940}}, sample[65],
                                                 QJsonObject{{"selectCell", 4}, {"row", 3}, {"column", 1}, {"on", formPanel}},
                                                 sample[67], QJsonObject{{"pressControl", 61}, {"on", formPanel}}, sample[68],
                                                 QJsonObject{{"pressButton", "esc"}, {"on", formPanel}}, cabinet, unfold(3),
                                                 QJsonObject{{"close", "Развертка_W1.qxa"}, {"options", 1}}, cabinet, unfold(2)})
            steps.append(step);
        all = steps;
    });
    const SessionRun run = runSession(sampleOptions(dir.filePath("out"), script));
    ASSERT_EQ(run.status, qxhost::ExitOk) << run.err.toStdString() << run.out.toStdString();
    ASSERT_TRUE(reportOfStep(run.out, 74).contains("unfolding Развертка_W1.qxa of W1")) << run.out.toStdString();
    const QString update = reportOfStep(run.out, 116);
    EXPECT_TRUE(update.contains("message Вельтрон: Развертку обновить нельзя: трасса Трасса_XS1:1_XS2:1 проходит по другим "
                                "кривым; постройте развертку заново"))
        << update.toStdString() << run.out.toStdString();
    EXPECT_FALSE(update.contains("unfolding Развертка_W1.qxa updated")) << update.toStdString();
    // Closed and built again, the unfolding draws the routes as they now run: none over the cut curve.
    const QString again = reportOfStep(run.out, 119);
    EXPECT_TRUE(again.contains("unfolding Развертка_W1.qxa of W1: 5 branches")) << again.toStdString();
    EXPECT_FALSE(again.contains("Трасса 3")) << again.toStdString();
}

namespace {

class UnfoldingJunction : public ModuleHostTest {};

} // namespace

TEST_F(UnfoldingJunction, AJumperBetweenTwoLegsLeavesNoLegOnAnother)
{
    // XS0 – J over the trunk, J – XS1 and J – XS2 over two legs; the jumper XS1 – XS2 over both legs
    // is the longest route, so the trunk is laid against a leg, back over the other one.
    const QString harness = scene().file("W5.qxa", L"Жгут W5", [](PartBuilder& top) {
        top.harness(L"W5");
        auto trunk = top.spline(L"Ствол", {{0, 0, 0}, {50, 0, 0}});
        auto leg1 = top.spline(L"Отвод XS1", {{50, 100, 0}, {50, 0, 0}});
        auto leg2 = top.spline(L"Отвод XS2", {{50, 0, 0}, {130, 0, 0}});
        const auto route = [&top](const std::wstring& name, const std::vector<Ref<ModelObj>>& curves, const std::wstring& id) {
            Ref<ModelObj> r = top.route(name, curves, id);
            PartBuilder::rows(*r, {{L"diam", L"2", {}}, {L"color", L"255", {}}, {L"chain", L"K" + id, {}}});
        };
        route(L"Трасса_XS1_XS2", {leg1, leg2}, L"1");
        route(L"Трасса_XS0_XS1", {trunk, leg1}, L"2");
        route(L"Трасса_XS0_XS2", {trunk, leg2}, L"3");
    });
    PartBuilder top = scene().assembly("bench.qxa", L"Стол");
    top.insert(harness).rows({{L"cord_name", L"W5", {}}, {L"refdes", L"W5", {}}, {L"refdes_1", L"W5", {}}});
    qxapi::IQuorixDocumentPtr(&top.document())->Activate();
    ASSERT_NO_FATAL_FAILURE(loadModule());

    const QString target = QDir(world().documentsDir()).filePath(QStringLiteral("Развертка_W5.qxa"));
    world().agent() << Step::pressControl(2) << Step::openFile(target.toStdWString());
    module.run(500);
    for (const auto& m : world().messages)
        ADD_FAILURE() << QString::fromStdWString(m.text).toStdString();

    const qxapi::IQuorixDocumentPtr active = world().application().GetActiveDocument();
    ASSERT_TRUE(active && QDir::cleanPath(QString::fromStdWString(active->GetFilePath())) == QDir::cleanPath(target));
    auto& unfolding = dynamic_cast<qxhost::Document&>(*active.get());
    const std::vector<PictureBranch> branches = pictureBranches(qxhost::unfoldingSvg(unfolding));
    ASSERT_EQ(branches.size(), 3u);
    EXPECT_EQ(overlappingBranches(branches), QStringList());
    std::map<QString, const PictureBranch*> byName;
    for (const PictureBranch& b : branches)
        byName[b.name] = &b;
    // The jumper's legs run on in line; the trunk, laid back over a leg, stands across both.
    EXPECT_NEAR(angleBetween(*byName["Отвод XS1"], *byName["Отвод XS2"]), 0, 1e-6);
    EXPECT_NEAR(angleBetween(*byName["Ствол"], *byName["Отвод XS2"]), 90, 1e-6);
    // No angle mate turns a branch of the first route, whose parts stand fixed.
    const qxapi::IMateConstraints3DPtr mates = qxapi::IQuorixDocument3DPtr(active)->GetMateConstraints();
    int angles = 0;
    for (int i = 0; i < mates->GetCount(); ++i) {
        const qxapi::IMateConstraint3DPtr mate = mates->GetItem(i);
        if (mate->GetType() != qxapi::mc_Angle)
            continue;
        ++angles;
        EXPECT_EQ(mate->GetSecondObject()->GetPart()->GetName(), L"Ствол");
    }
    EXPECT_EQ(angles, 1);
}
