// The walks of the route contours from one free end to the other, the node lists of a harness, and
// the harnesses whose layout cannot be read, refused before anything is built.
#include "unfoldingfixture.h"

#include "support/samplerun.h"

#include <QTemporaryDir>

using namespace qxapi;
using qxhost::Step;

namespace {

class UnfoldingWalks : public UnfoldingFixture {
protected:
    // The harness file opened as a document, its contours' walks.
    std::vector<Walk> walksOf(const QString& path)
    {
        qxhost::Ref<qxhost::Document> own = world().openDocument(path.toStdWString());
        const IQuorixDocument3DPtr d(static_cast<IQuorixDocument3D*>(own.get()));
        std::vector<Walk> walks;
        for (const IModelObjectPtr& contour : objects(d, qx3d_Contour3D))
            walks.push_back(scanning.WalkContour(d, IContour3DPtr(contour)->GetSegments()));
        return walks;
    }
};

} // namespace

TEST_F(UnfoldingWalks, ChainsRunFromAFreeEndInChainOrder)
{
    EXPECT_EQ(walksOf(shortFile), std::vector<Walk>{Walk({{0, 0}, {0, 1}})});

    // Three splines listed out of chain order, and a link line first in the list.
    const QString chain = scene().file("chain.qxa", L"Цепь", [](qxhost::PartBuilder& top) {
        auto s1 = top.spline(L"S1", {{0, 0, 0}, {10, 0, 0}});
        auto s2 = top.spline(L"S2", {{10, 0, 0}, {20, 0, 0}});
        auto s3 = top.spline(L"S3", {{20, 0, 0}, {30, 0, 0}});
        top.route(L"R", {s2, s3, s1}, L"1");
    });
    EXPECT_EQ(walksOf(chain), std::vector<Walk>{Walk({{1, 1}, {0, 1}, {2, 1}, {2, 0}})});

    // Both ends where other curves end too: the walk starts at the first listed segment's end that
    // no other segment of the route meets.
    const QString shared = scene().file("shared.qxa", L"Общие концы", [](qxhost::PartBuilder& top) {
        auto s1 = top.spline(L"S1", {{0, 0, 0}, {10, 0, 0}});
        auto s2 = top.spline(L"S2", {{20, 0, 0}, {10, 0, 0}});
        top.spline(L"Контакт 1", {{0, 0, 0}, {-5, 5, 0}});
        top.spline(L"Контакт 2", {{25, 5, 0}, {20, 0, 0}});
        top.route(L"R", {s2, s1}, L"1");
    });
    EXPECT_EQ(walksOf(shared), std::vector<Walk>{Walk({{0, 0}, {1, 1}, {1, 0}})});

    // A step never goes back to the spline it came from, and an empty list finds nothing.
    ISpline3DPtr spline;
    int indexSpline = 7, indexVertex = 7;
    EXPECT_FALSE(scanning.GetSplineForPoint(doc(), {}, {}, &spline, &indexSpline, &indexVertex));
    EXPECT_EQ(indexSpline, 7);
}

TEST_F(UnfoldingWalks, TheLoomIsLaidOnOneLine)
{
    ASSERT_TRUE(build(at({0}), file("Развертка_W9.qxa")));
    ASSERT_EQ(scanning.NodeLists().size(), 3);
    EXPECT_EQ(scanning.NodeLists()[0], (QStringList{"0;Ствол;200;200; -1", "200;Отвод 1;350;150;-1", "500;Отвод 1;350;150;-1"}));
    EXPECT_EQ(scanning.NodeLists()[1], (QStringList{"0;Ствол;200;200;", "200;Отвод 2;300;100;0", "400;Отвод 2;300;100;0"}));
    EXPECT_EQ(scanning.NodeLists()[2], (QStringList{"200;Отвод 1;350;150;", "200;Отвод 2;300;100;", "400;Отвод 2;300;100;1"}));
    EXPECT_TRUE(world_->messages.empty());
}

TEST_F(UnfoldingWalks, EqualRoutesKeepTheHostOrderAndTheSnapshotFollows)
{
    // Two routes of one length: the one listed first stays first, its parameters beside it.
    const QString twins = scene().file("twins.qxa", L"Близнецы", [](qxhost::PartBuilder& top) {
        auto trunk = top.spline(L"Ствол", {{0, 0, 0}, {100, 0, 0}});
        auto up = top.spline(L"Вверх", {{100, 0, 0}, {100, 50, 0}});
        auto down = top.spline(L"Вниз", {{100, 0, 0}, {100, -50, 0}});
        auto shortLeg = top.spline(L"Короткий", {{500, 0, 0}, {500, 10, 0}});
        route(top, L"Короткая", {shortLeg}, L"1");
        route(top, L"Вверх", {trunk, up}, L"2");
        route(top, L"Вниз", {trunk, down}, L"3");
    });
    qxhost::PartBuilder(*assembly, {}).insert(twins).rows({{L"cord_name", L"W2", {}}});
    // The short route shares nothing: refused, but only after the order and the lists were made.
    EXPECT_FALSE(build(at({2}), file("Развертка_twins.qxa")));
    EXPECT_TRUE(scanning.RouteParams()[0].contains("#K2#2#"));
    EXPECT_TRUE(scanning.RouteParams()[1].contains("#K3#3#"));
    EXPECT_TRUE(scanning.RouteParams()[2].contains("#K1#1#"));
    EXPECT_EQ(scanning.NodeLists()[0].first(), "0;Ствол;100;100; -1");
}

TEST_F(UnfoldingWalks, LayoutsThatCannotBeReadAreRefusedBeforeAnythingIsBuilt)
{
    // An isolated branch, and a longest route that carries a name.
    const QString isolated = scene().file("isolated.qxa", L"Разрыв", [](qxhost::PartBuilder& top) {
        route(top, L"Длинная", {top.spline(L"Длинный", {{0, 0, 0}, {100, 0, 0}})}, L"1");
        route(top, L"Отдельная", {top.spline(L"Отдельный", {{0, 50, 0}, {0, 80, 0}})}, L"2");
    });
    qxhost::PartBuilder(*assembly, {}).insert(isolated).rows({{L"cord_name", L"W3", {}}});
    const QString named = scene().file("named.qxa", L"Жгут с общей трассой", [](qxhost::PartBuilder& top) {
        qxhost::PartBuilder::rows(*buildLoom(top), {{L"name", L"Общий", {}}});
    });
    qxhost::PartBuilder(*assembly, {}).insert(named).rows({{L"cord_name", L"W4", {}}});
    const struct {
        std::vector<int> harness;
        QString target;
        std::wstring route;
    } cases[] = {{{2}, file("Развертка_isolated.qxa"), L"Отдельная"}, {{3}, file("Развертка_named.qxa"), L"XS10-XS11"}};
    for (const auto& c : cases) {
        const std::size_t told = world_->messages.size();
        const int open = openDocuments();
        EXPECT_FALSE(build(at(c.harness), c.target));
        ASSERT_EQ(world_->messages.size(), told + 1);
        EXPECT_NE(world_->messages.back().text.find(c.route), std::wstring::npos) << qxhost::qs(world_->messages.back().text).toStdString();
        EXPECT_FALSE(QFile::exists(c.target));
        EXPECT_EQ(openDocuments(), open);
        EXPECT_TRUE(assemblyActive());
    }
}

TEST_F(UnfoldingWalks, RoutesOverALoopOfBranchesAreRefusedNamingTheLoopWhateverTheirOrder)
{
    // Between the junctions J1 (100, 0) and J2 (400, 0): "Прямой" one way, "Петля 1" and "Петля 2"
    // the other; from J2 the legs "Отвод А" and "Отвод Б".
    const auto looped = [this](const QString& file, bool straightLonger, bool oneLeg) {
        return scene().file(file, L"Петля", [=](qxhost::PartBuilder& top) {
            auto trunk = top.spline(L"Ствол", {{0, 0, 0}, {100, 0, 0}});
            auto straight = straightLonger ? top.spline(L"Прямой", {{100, 0, 0}, {250, -400, 0}, {400, 0, 0}})
                                           : top.spline(L"Прямой", {{100, 0, 0}, {400, 0, 0}});
            auto loop1 = top.spline(L"Петля 1", {{100, 0, 0}, {250, 200, 0}});
            auto loop2 = top.spline(L"Петля 2", {{250, 200, 0}, {400, 0, 0}});
            auto legA = top.spline(L"Отвод А", {{400, 0, 0}, {500, 0, 0}});
            auto legB = top.spline(L"Отвод Б", {{400, 0, 0}, {400, -100, 0}});
            route(top, L"Прямо", {trunk, straight, legA}, L"1");
            route(top, L"В обход", {trunk, loop1, loop2, oneLeg ? legA : legB}, L"2");
        });
    };
    const struct {
        const char* what;
        QString file;
    } cases[] = {
        // The route round the loop is the longest, and it leaves J2 by another leg than the
        // straight one: no route is without a longer one to be laid against.
        {"the longest round the loop", looped("round.qxa", false, false)},
        {"the shortest round the loop", looped("straight.qxa", true, false)},
        {"both on to one leg", looped("oneleg.qxa", false, true)},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring cord = L"W1" + std::to_wstring(n++);
        qxhost::PartBuilder(*assembly, {}).insert(c.file).rows({{L"cord_name", cord, {}}});
        const QString target = file("Развертка_" + c.file);
        const int open = openDocuments();
        world_->messages.clear();
        // Refused before the user is asked for a file.
        scanning.SetHarness(at({n + 1}));
        scanning.ReadParamsCord(at({n + 1}));
        EXPECT_FALSE(scanning.BuildScanCord(QString::fromStdWString(at({n + 1})->GetSourceFileName())));
        EXPECT_EQ(messages(), std::vector<std::wstring>{L"Развертка не построена: трассы жгута " + cord +
                                                        L" проходят по замкнутому контуру ветвей (Петля 1, Прямой, Петля 2)."});
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_EQ(openDocuments(), open);
        EXPECT_TRUE(assemblyActive());
    }
}

// A star of three 200 mm cables, each from its own pin of one connector: no route shares a curve or
// an end with another, and none is longer. The refusal names the route and the routes it shares
// nothing with, true for equal lengths.
TEST_F(UnfoldingWalks, RoutesThatShareNoCurveAreRefusedInWordsTrueForEqualLengths)
{
    const QString star = scene().file("star.qxa", L"Звезда", [](qxhost::PartBuilder& top) {
        auto ray1 = top.spline(L"Луч 1", {{5, 0, 0}, {205, 0, 0}});
        auto ray2 = top.spline(L"Луч 2", {{0, 5, 0}, {0, 205, 0}});
        auto ray3 = top.spline(L"Луч 3", {{-5, 0, 0}, {-205, 0, 0}});
        route(top, L"Трасса_XS1_XS2", {ray1}, L"1");
        route(top, L"Трасса_XS1_XS3", {ray2}, L"2");
        route(top, L"Трасса_XS1_XS4", {ray3}, L"3");
    });
    qxhost::PartBuilder(*assembly, {}).insert(star).rows({{L"cord_name", L"W5", {}}});
    world_->messages.clear();
    EXPECT_FALSE(build(at({2}), file("Развертка_star.qxa")));
    EXPECT_EQ(messages(), std::vector<std::wstring>{withBillKept(L"Развертку построить нельзя: трасса Трасса_XS1_XS3 не имеет общих "
                                                                 L"сегментов ни с одной из трасс, уложенных до неё (Трасса_XS1_XS2)",
                                                                 L"star.qxa", L"W5")});
    EXPECT_FALSE(QFile::exists(file("Развертка_star.qxa")));
}

TEST_F(UnfoldingWalks, TheSampleLoomUnfoldsOntoOneLine)
{
    ASSERT_TRUE(QDir(world_->documentsDir()).mkpath("samples"));
    for (const char* name : {"loom.qxa", "W9.qxa", "connector_2pin.qxp"}) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(VIVEV_SOURCE_DIR "/samples/project/") + name, file(QString("samples/") + name)));
    }
    qxhost::Ref<qxhost::Document> loom = world().openDocument(file("samples/loom.qxa").toStdWString());
    const IPartPtr w9 = qxhost::PartBuilder(*loom, {0}).part();
    const IQuorixDocument3DPtr unfolding = build(w9, file("samples/Развертка_W9.qxa"));
    ASSERT_TRUE(unfolding);
    // The harness's local parts are made anew before it is copied.
    EXPECT_TRUE(w9->FindObjectByName(L"SpcObjects", qx3d_MacroObject, true, false));
    EXPECT_EQ(scanning.NodeLists()[0], (QStringList{"0;Ствол;200;200; -1", "200;Отвод 1;350;150;-1", "500;Отвод 1;350;150;-1"}));
    EXPECT_EQ(scanning.NodeLists()[1][1], "200;Отвод 2;300;100;0");
    EXPECT_EQ(scanning.RouteTubes()[0], QList<QString>{"Трубка ТУТ 6/3;1.5;3;65280;1;Отвод 1"});
    EXPECT_EQ(scanning.RouteParams()[2].split('#').value(4), "X9:2");
    EXPECT_TRUE(world_->messages.empty());
}

TEST_F(UnfoldingWalks, RepeatedSplineNamesBecomeDistinct)
{
    const struct {
        std::vector<std::wstring> names;
        std::vector<bool> tables;
        std::vector<std::wstring> renamed;
        // Connection lines of the table of connections, no route splines.
        std::vector<bool> links = {};
    } cases[] = {
        {{L"X", L"X", L"Y", L"X"}, {false, false, false, false}, {L"X", L"X#1", L"Y", L"X#2"}},
        {{L"A#1", L"A", L"A"}, {false, false, false}, {L"A#1", L"A", L"A#2"}},
        {{L"X", L"X", L"X"}, {true, false, false}, {L"X#1", L"X", L"X#2"}},
        {{L"X", L"X", L"X#1"}, {false, false, false}, {L"X", L"X#2", L"X#1"}},
        // An unnamed route spline gets "#k" of its own, k above the highest in use.
        {{L"Del X", L"Del X", L""}, {false, false, false}, {L"Del X", L"Del X", L"#1"}},
        {{L"", L"X", L"#2", L"", L"#x"}, {false, false, false, true, false}, {L"#3", L"X", L"#2", L"#4", L"#x"}},
        {{L"", L"", L""}, {false, false, false}, {L"", L"#1", L"#2"}, {true, false, true}},
        {{L"Z", L"Z"}, {true, true}, {L"Z", L"Z#1"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString name = QString("names%1.qxa").arg(n++);
        const QString path = scene().file(name, L"Имена", [&c](qxhost::PartBuilder& top) {
            for (std::size_t i = 0; i < c.names.size(); ++i) {
                const bool link = i < c.links.size() && c.links[i];
                auto s = top.spline(c.names[i], {{double(i), 0, 0}, {double(i), 10, 0}}, link ? connectionLineMarkerColour : 0u);
                if (c.tables[i])
                    qxhost::PartBuilder::rows(*s, {{L"cord_name", L"W1", {}}});
            }
        });
        qxhost::Ref<qxhost::Document> own = world().openDocument(path.toStdWString());
        const IQuorixDocument3DPtr d(static_cast<IQuorixDocument3D*>(own.get()));
        EXPECT_TRUE(scanning.RenameSameNamesSplines(d->GetTopPart()));
        std::vector<std::wstring> names;
        for (const IModelObjectPtr& spline : objects(d, qx3d_spline))
            names.push_back(spline->GetName());
        EXPECT_EQ(names, c.renamed) << name.toStdString();
        own->Close(qxCloseDiscard);
    }
}

TEST_F(UnfoldingWalks, TheCopyCarriesTheHarnessNamesMadeUnique)
{
    // Two routes over splines of one name: the harness and its unfolding both get them apart.
    const QString twice = scene().file("twice.qxa", L"Повтор", [](qxhost::PartBuilder& top) {
        auto trunk = top.spline(L"Участок", {{0, 0, 0}, {100, 0, 0}});
        auto leg = top.spline(L"Участок", {{100, 0, 0}, {100, 40, 0}});
        route(top, L"Длинная", {trunk, leg}, L"1");
        route(top, L"Короткая", {leg}, L"2");
    });
    qxhost::PartBuilder(*assembly, {}).insert(twice).rows({{L"cord_name", L"W2", {}}});
    const IQuorixDocument3DPtr unfolding = build(at({2}), file("Развертка_twice.qxa"));
    ASSERT_TRUE(unfolding);
    // The unfolding's splines are gone once it is finished; its branches carry the names.
    std::vector<std::wstring> names;
    const IPartsPtr branches = unfolding->GetTopPart()->GetParts();
    for (int i = 0; i < branches->GetCount(); ++i)
        names.push_back(branches->GetItem(i)->GetName());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Участок", L"Участок#1"}));
    EXPECT_EQ(scanning.NodeLists()[1], (QStringList{"100;Участок#1;140;40;", "100;Участок#1;60;40;0"}));
    doc()->Activate();
    EXPECT_EQ(at({2})->GetModelContainer()->GetObjects(qx3d_spline)[1]->GetName(), L"Участок#1");
}

TEST_F(UnfoldingWalks, AStepMatchesEndsWithinATenthOnEveryAxis)
{
    // A link line first in the list is passed over but counted; an end exactly 0.1 away is no match.
    const QString steps = scene().file("steps.qxa", L"Шаги", [](qxhost::PartBuilder& top) {
        top.spline(L"Связь", {{-10, 0, 0}, {0, 0, 0}}, 0xFF00FFFFu);
        top.spline(L"Далеко", {{0.1, 0, 0}, {20, 0, 0}});
        top.spline(L"Близко", {{0.0999, 0.0999, -0.0999}, {20, 5, 0}});
        top.spline(L"Начало", {{-5, 5, 0}, {0, 0, 0}});
    });
    qxhost::Ref<qxhost::Document> own = world().openDocument(steps.toStdWString());
    const IQuorixDocument3DPtr d(static_cast<IQuorixDocument3D*>(own.get()));
    const std::vector<IModelObjectPtr> splines = objects(d, qx3d_spline);
    ISpline3DPtr current(splines[3]);
    int indexSpline = -1, indexVertex = -1;
    ASSERT_TRUE(scanning.GetSplineForPoint(d, current->GetVertexParam(1), splines, &current, &indexSpline, &indexVertex));
    EXPECT_EQ(indexSpline, 2);
    EXPECT_EQ(indexVertex, 0);
    // From there, only the spline it came from meets the vertex: nothing is found.
    ASSERT_FALSE(scanning.GetSplineForPoint(d, current->GetVertexParam(0), {splines[2], splines[0]}, &current, &indexSpline,
                                            &indexVertex));
    EXPECT_EQ(indexSpline, 2);
}

TEST(UnfoldingWalksOfTheDemo, W1AsTheDemoFormsItUnfolds)
{
    // The sample scenario forms W1 (its route picking left at the automatic route): the route of its
    // third connection shares the stretch to XS2 with the other two, so the three make one tree and
    // the unfolding is made. The scenario ends before W1 gets brush splines or a route drawn by hand.
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString script = editedSampleScenario(out.path(), [](QJsonArray& steps) {
        for (qsizetype i = 0; i < steps.size(); ++i)
            if (const int command = steps[i].toObject().value("command").toInt(); command == 595 || command == 908) {
                while (steps.size() > i)
                    steps.removeLast();
                break;
            }
        for (QJsonValueRef step : steps) {
            QJsonObject object = step.toObject();
            if (object.value("pressControl").toInt() != 8 || !object.contains("user"))
                continue;
            const QJsonValue firstPick = object.value("user").toArray().first();
            object["user"] = QJsonArray{firstPick, QJsonObject{{"pressButton", "esc"}, {"on", "Указать маршрут"}}};
            step = object;
        }
    });
    const SessionRun run = runSession(sampleOptions(out.filePath("out"), script));
    ASSERT_EQ(run.status, 0) << run.err.toStdString();

    qxhost::World world;
    quorixApp = &world.application();
    {
        qxhost::Ref<qxhost::Document> cabinet = world.openDocument(QDir(out.filePath("out")).filePath("cabinet.qxa").toStdWString());
        const IPartPtr w1 = qxhost::PartBuilder(*cabinet, {3}).part();
        CCableScanning scanning;
        scanning.SetHarness(w1);
        scanning.ReadParamsCord(w1);
        ASSERT_EQ(scanning.RouteParams().size(), 3u);
        const QString target = QDir(out.filePath("out")).filePath("Развертка_W1.qxa");
        world.agent() << Step::openFile(target.toStdWString());
        EXPECT_TRUE(scanning.BuildScanCord(QString::fromStdWString(w1->GetSourceFileName())));
        EXPECT_TRUE(world.messages.empty()) << qxhost::qs(world.messages.front().text).toStdString();
        EXPECT_TRUE(QFile::exists(target));
        scanning.Release();
    }
    quorixApp = nullptr;
}

TEST_F(UnfoldingWalks, OddInputIsRefusedWithTheMessage)
{
    // A spline whose ends coincide, a name with ';' and rows that hold the separators.
    const QString odd = scene().file("odd.qxa", L"Странный", [](qxhost::PartBuilder& top) {
        auto dot = top.spline(L"Точка", {{5, 5, 0}, {5, 5, 0}});
        auto piece = top.spline(L"A;B", {{5, 5, 0}, {15, 5, 0}});
        qxhost::Ref<qxhost::ModelObj> contour = top.object(qx3d_Contour3D, L"Трасса");
        contour->AddSegment(mo(dot));
        contour->AddSegment(mo(piece));
        qxhost::PartBuilder::rows(*contour, {{L"diam", L"x#y", {}}, {L"trassa_id", L";;", {}}});
    });
    qxhost::PartBuilder(*assembly, {}).insert(odd).rows({{L"cord_name", L"W6", {}}});
    const QString target = file("Развертка_odd.qxa");
    EXPECT_FALSE(build(at({2}), target));
    EXPECT_EQ(scanning.RouteParams(), std::vector<QString>{"x#y######;;#0"});
    // The refusal, then the connections the bill laid before it leaves without a route.
    ASSERT_EQ(world_->messages.size(), 2u);
    EXPECT_EQ(world_->messages[1].text.rfind(L"Не у всех соединений жгута есть трассы:", 0), 0u);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(assemblyActive());
}
