// The branch phases of the unfolding: branch parts on the line, route polylines over them with
// their tubes, junction mates, the removal of the harness's mating, and the fan at the junctions.
#include "unfoldingfixture.h"

#include "documents/UnfoldingBranches.h"
#include "frame/SafeFiles.h"
#include "journal/attributes.h"
#include "materials/LocalParts.h"
#include "support/unfoldingpicture.h"

#include "host/mates.h"
#include "host/runner/unfolding.h"
#include "host/world.h"
#include "support/filebytes.h"
#include "support/refusals.h"

#include <QDirIterator>
#include <QFileInfo>

using namespace qxapi;

namespace {

// An empty unfolding assembly that the phases are handed one by one.
class BranchPhases : public UnfoldingFixture {
protected:
    void SetUp() override
    {
        UnfoldingFixture::SetUp();
        qxhost::PartBuilder top = scene().assembly("Развертка.qxa", L"Развертка");
        unfoldingDoc = &top.document();
        unfolding = OpenUnfoldingAssembly(IQuorixDocument3DPtr(static_cast<IQuorixDocument3D*>(unfoldingDoc.get())));
    }
    void TearDown() override
    {
        unfolding = UnfoldingAssembly();
        unfoldingDoc.reset();
        UnfoldingFixture::TearDown();
    }
    QString target() const { return file("Развертка.qxa"); }
    IPartPtr branch(const QString& name) const
    {
        return unfolding.partTop->GetParts()->FindByName(name.toStdWString());
    }
    static IPolyLinePtr lineOf(const IPartPtr& part)
    {
        const auto lines = part->GetModelContainer()->GetObjects(qx3d_polyline);
        return lines.empty() ? IPolyLinePtr() : IPolyLinePtr(lines.front());
    }
    static std::array<double, 3> pointOf(const IPolyLinePtr& line, int index)
    {
        std::array<double, 3> p{};
        double r = 0;
        line->GetVertexParam(index)->GetPoint(p[0], p[1], p[2], r);
        return p;
    }
    static std::array<double, 3> originOf(const IPartPtr& part)
    {
        std::array<double, 3> p{};
        part->GetPlacement()->GetOrigin(p[0], p[1], p[2]);
        return p;
    }
    static qxhost::MateData& record(const IMateConstraint3DPtr& mate)
    {
        return *dynamic_cast<qxhost::MateObj&>(*mate.get()).data("test");
    }
    std::vector<IMateConstraint3DPtr> allMates() const
    {
        std::vector<IMateConstraint3DPtr> out;
        const IMateConstraints3DPtr mates = unfolding.docCord->GetMateConstraints();
        for (int i = 0; i < mates->GetCount(); ++i)
            out.push_back(mates->GetItem(i));
        return out;
    }
    QStringList folderEntries() const
    {
        QStringList out;
        QDirIterator it(QFileInfo(target()).absolutePath(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            out.append(it.next());
        out.sort();
        return out;
    }

    // The example layout: route 0 over A (entered at its first vertex) and B (entered at its last),
    // route 1 over B again and C far out on the line, written in exponent form.
    static QList<QStringList> exampleLists()
    {
        return {{"0;A;10;10; -1", "15.5;B;10;5.5;-1", "15.5;B;21;5.5;-1"},
                {"15.5;B;10;5.5;", "1.23457e+06;C;15.5;1;", "1.23457e+06;C;15.5;1;"}};
    }
    static Walks exampleWalks() { return {{{0, 0}, {1, 1}, {1, 0}}, {{0, 0}, {1, 0}, {1, 1}}}; }

    qxhost::Ref<qxhost::Document> unfoldingDoc;
    UnfoldingAssembly unfolding;
};

class BranchParts : public BranchPhases {};
class RoutePolylines : public BranchPhases {};
class JunctionMates : public BranchPhases {};
class UnfoldingFan : public BranchPhases {};

} // namespace

TEST_F(BranchParts, BranchPartsLieOnTheLineAsTheNodeListsGiveThem)
{
    QFile user(QFileInfo(target()).absolutePath() + "/local.qxp");
    ASSERT_TRUE(user.open(QIODevice::WriteOnly));
    user.write("the user's own");
    user.close();
    const QStringList before = folderEntries();

    EXPECT_TRUE(MakeBranchParts(&unfolding, exampleLists(), target()).isEmpty());
    // One part per segment: the shared B once, closing entries none.
    ASSERT_EQ(unfolding.partTop->GetParts()->GetCount(), 3);
    struct Expect {
        QString name;
        double origin;
        double end;
        bool fixed;
    };
    // Only the parts of route 0 are fixed.
    for (const Expect& e : {Expect{"A", 0, 10, true}, Expect{"B", 15.5, -5.5, true}, Expect{"C", 1234570, 15.5 - 1234570, false}}) {
        SCOPED_TRACE(e.name.toStdString());
        const IPartPtr part = branch(e.name);
        ASSERT_TRUE(part);
        EXPECT_EQ(originOf(part), (std::array<double, 3>{e.origin, 0, 0}));
        EXPECT_EQ(part->IsFixed(), e.fixed);
        ASSERT_EQ(part->GetModelContainer()->GetObjects(qx3d_polyline).size(), 1u);
        const IPolyLinePtr line = lineOf(part);
        EXPECT_EQ(QString::fromStdWString(IModelObjectPtr(line)->GetName()), e.name);
        ASSERT_EQ(line->GetVertexCount(), 2);
        EXPECT_EQ(pointOf(line, 0), (std::array<double, 3>{0, 0, 0}));
        EXPECT_EQ(pointOf(line, 1), (std::array<double, 3>{e.end, 0, 0}));
    }
    // Each part held parallel to the top plane, in the order made.
    const auto mates = allMates();
    ASSERT_EQ(mates.size(), 3u);
    for (std::size_t i = 0; i < mates.size(); ++i) {
        EXPECT_EQ(mates[i]->GetType(), mc_Parallel);
        EXPECT_TRUE(SameObject(mates[i]->GetFirstObject(), unfolding.planeTop));
        EXPECT_TRUE(SameObject(mates[i]->GetSecondObject()->GetPart(), unfolding.partTop->GetParts()->GetItem(int(i))));
    }
    // The user's file is untouched and no part file is left.
    EXPECT_EQ(folderEntries(), before);
    ASSERT_TRUE(user.open(QIODevice::ReadOnly));
    EXPECT_EQ(user.readAll(), QByteArray("the user's own"));
}

TEST_F(BranchParts, APartThatCannotBeMadeStopsWithAMessageAndLeavesNoFile)
{
    const QStringList before = folderEntries();
    for (bool failCreate : {true, false}) {
        SCOPED_TRACE(failCreate ? "create" : "save");
        world().writes().disarm();
        world().writes().refuseEvery(failCreate ? qxhost::Write::CreateDocument : qxhost::Write::SaveAs);
        UnfoldingAssembly fresh = OpenUnfoldingAssembly(unfolding.docCord);
        EXPECT_FALSE(MakeBranchParts(&fresh, exampleLists(), target()).isEmpty());
        EXPECT_EQ(unfolding.partTop->GetParts()->GetCount(), 0);
        EXPECT_EQ(folderEntries(), before);
    }
}

TEST_F(JunctionMates, JunctionsJoinConsecutiveSegmentsOnce)
{
    // Route 1 runs back over B and A; route 2 is one segment long; route 3 has no walk.
    QList<QStringList> lists = exampleLists();
    lists[1] = {"15.5;B;10;5.5;", "0;A;10;10;", "0;A;10;10;"};
    lists.append(QStringList{"1.23457e+06;C;15.5;1;", "1.23457e+06;C;15.5;1;"});
    lists.append(QStringList{"0;A;10;10;", "15.5;B;10;5.5;", "15.5;B;10;5.5;"});
    Walks walks = exampleWalks();
    walks[1] = {{0, 1}, {1, 1}, {1, 0}};
    walks.append({{0, 0}, {0, 1}});
    walks.append(PlaceholderWalk());
    ASSERT_TRUE(MakeBranchParts(&unfolding, lists, target()).isEmpty());
    const int planeMates = int(allMates().size());
    EXPECT_TRUE(MakeJunctionMates(&unfolding, lists, walks));

    ASSERT_EQ(unfolding.mates.size(), 2u);
    const auto mates = allMates();
    ASSERT_EQ(int(mates.size()), planeMates + 2);
    EXPECT_TRUE(SameObject(mates[std::size_t(planeMates)], unfolding.mates[0]));
    EXPECT_EQ(unfolding.mates[0]->GetType(), mc_Coincidence);
    EXPECT_EQ(unfolding.mates[1]->GetType(), mc_Parallel);
    // A is left at its vertex 1, B entered at its vertex 1.
    EXPECT_TRUE(SameObject(unfolding.mates[0]->GetFirstObject(), lineOf(branch("A"))->GetVertexParam(1)->GetVertexObject()));
    EXPECT_TRUE(SameObject(unfolding.mates[0]->GetSecondObject(), lineOf(branch("B"))->GetVertexParam(1)->GetVertexObject()));
    EXPECT_TRUE(SameObject(unfolding.mates[1]->GetFirstObject(), lineOf(branch("A"))));
    EXPECT_TRUE(SameObject(unfolding.mates[1]->GetSecondObject(), lineOf(branch("B"))));
}

namespace {

qxapi::IModelObjectPtr modelOf(const qxhost::Ref<qxhost::ModelObj>& o)
{
    return qxapi::IModelObjectPtr(static_cast<qxapi::IModelObject*>(o.get()));
}

} // namespace

TEST_F(JunctionMates, RemovalTakesOnlyTheMatingOfMarkedParts)
{
    qxhost::PartBuilder top(*unfoldingDoc, {});
    qxhost::PartBuilder xs = top.child(L"XS1").designate(L"XS1");
    qxhost::PartBuilder plain1 = top.child(L"Ветвь 1");
    qxhost::PartBuilder plain2 = top.child(L"Ветвь 2");
    const auto onPlane = xs.point(L"keyhole", {0, 0, 0});
    const auto keyway = xs.point(L"keyway", {1, 0, 0});
    const auto capitalKey = plain1.point(L"Key", {2, 0, 0});
    const auto direct = xs.point(L"Direct", {3, 0, 0});
    const auto direction = xs.point(L"direction", {4, 0, 0});
    const auto plainKey = plain1.point(L"key", {5, 0, 0});
    const auto plainDirect = plain2.point(L"direct", {6, 0, 0});
    top.pointPin(L"key", qx3d_conjunctivePoint, {7, 0, 0});
    top.pointPin(L"Key", qx3d_controlPoint, {8, 0, 0});
    top.pointPin(L"a keyb", qx3d_controlPoint, {9, 0, 0});
    const IMateConstraints3DPtr mates = unfolding.docCord->GetMateConstraints();
    auto mate = [&](const IModelObjectPtr& a, const IModelObjectPtr& b) {
        const IMateConstraint3DPtr m = mates->AddMate(mc_Coincidence);
        m->SetFirstObject(a);
        m->SetSecondObject(b);
        return m;
    };
    const auto stays1 = mate(unfolding.planeTop, modelOf(onPlane));
    const auto stays2 = mate(modelOf(plainKey), modelOf(plainDirect));
    mate(modelOf(keyway), modelOf(capitalKey));
    mate(modelOf(direct), modelOf(direction));

    EXPECT_TRUE(RemoveConnectorMating(&unfolding));
    const auto left = allMates();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(SameObject(left[0], stays1));
    EXPECT_TRUE(SameObject(left[1], stays2));
    struct Expect {
        qxhost::PartBuilder* part;
        const wchar_t* name;
        bool kept;
    };
    for (const Expect& e : {Expect{&xs, L"keyhole", true}, Expect{&xs, L"keyway", false}, Expect{&plain1, L"Key", true},
                            Expect{&xs, L"Direct", true}, Expect{&xs, L"direction", false}, Expect{&plain1, L"key", true},
                            Expect{&plain2, L"direct", true}}) {
        SCOPED_TRACE(QString::fromWCharArray(e.name).toStdString());
        EXPECT_EQ(bool(e.part->part()->FindObjectByName(e.name, 0, true, false)), e.kept);
    }
    // The top part's own mating points go by the same name test, whatever their kind.
    EXPECT_TRUE(objects(unfolding.docCord, qx3d_conjunctivePoint).empty());
    const auto controls = objects(unfolding.docCord, qx3d_controlPoint);
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(controls[0]->GetName(), L"Key");
}

TEST_F(UnfoldingFan, TheEndLaidFirstStaysFixedAndEveryBranchOffItsLineTurns)
{
    struct Case {
        const char* what;
        QList<QStringList> lists;
        Walks walks;
        // Per node: the fixed end, then the ends about it (the first stays in line), as "name:vertex".
        std::vector<QStringList> nodes;
    };
    const std::vector<Case> cases = {
        {"one branch", {{"0;A;10;10; -1", "0;A;10;10;-1"}}, {{{0, 0}, {0, 1}}}, {}},
        {"a chain", {{"0;A;10;10; -1", "10;B;20;10;-1", "10;B;20;10;-1"}}, {{{0, 0}, {1, 0}, {1, 1}}}, {{"A:1", "B:0"}}},
        // C leaves B's start back over A; B holds more junctions, A was laid first.
        {"laid back over the line",
         {{"0;A;10;10; -1", "10;B;20;10;-1", "10;B;20;10;-1"}, {"10;C;2;8;1", "10;B;20;10;", "10;B;20;10;1"}},
         {{{0, 0}, {1, 0}, {1, 1}}, {{0, 1}, {1, 0}, {1, 1}}},
         {{"A:1", "B:0", "C:0"}}},
        // The jumper L1 – L2 is laid first; the trunk T, laid against L1, joins both at J; L2 stays
        // in line with L1 although T holds as many junctions.
        {"a jumper laid first",
         {{"0;L1;100;100; -1", "100;L2;180;80;-1", "100;L2;180;80;-1"},
          {"150;T;100;50;1", "0;L1;100;100;", "0;L1;100;100;1"},
          {"150;T;100;50;", "100;L2;180;80;", "100;L2;180;80;1"}},
         {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 1}, {1, 0}}, {{0, 0}, {1, 0}, {1, 1}}},
         {{"L1:1", "L2:0", "T:1"}}},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qxhost::PartBuilder top = scene().assembly(QString("Узлы%1.qxa").arg(++k));
        UnfoldingAssembly u = OpenUnfoldingAssembly(IQuorixDocument3DPtr(static_cast<IQuorixDocument3D*>(&top.document())));
        ASSERT_TRUE(MakeBranchParts(&u, c.lists, file("Узлы.qxa")).isEmpty());
        EXPECT_TRUE(MakeJunctionMates(&u, c.lists, c.walks));
        ChooseJunctionEnds(&u);
        const auto endOf = [](const IModelObjectPtr& object) {
            if (!object)
                return QString("none");
            const IPartPtr part = object->GetPart();
            const bool first = SameObject(object, lineOf(part)->GetVertexParam(0)->GetVertexObject());
            return QString::fromStdWString(part->GetName()) + (first ? ":0" : ":1");
        };
        std::vector<QStringList> nodes;
        for (std::size_t i = 0; i < u.objectsFix.size(); ++i) {
            QStringList node{endOf(u.objectsFix[i])};
            for (const IModelObjectPtr& end : u.objectsRotate[i])
                node << endOf(end);
            nodes.push_back(node);
        }
        EXPECT_EQ(nodes, c.nodes);
    }
}

TEST_F(UnfoldingFan, TheTurnedBranchesLeaveTheNodeOnBothSides)
{
    // A and B in line; D comes back from B's start over A, meeting the node with its last vertex as
    // A does; C goes on from A's end over B.
    const QList<QStringList> lists = {{"0;A;10;10; -1", "10;B;20;10;-1", "10;B;20;10;-1"},
                                      {"2;D;10;8;1", "10;B;20;10;", "10;B;20;10;1"},
                                      {"0;A;10;10;", "10;C;18;8;1", "10;C;18;8;1"}};
    const Walks walks = {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 0}, {1, 1}}};
    ASSERT_TRUE(MakeBranchParts(&unfolding, lists, target()).isEmpty());
    EXPECT_TRUE(MakeJunctionMates(&unfolding, lists, walks));
    ChooseJunctionEnds(&unfolding);
    EXPECT_TRUE(FanOutBranches(&unfolding));

    // The fan's -90 for D is half a turn further for its polyline, which runs into the node as A's
    // does; C at +90 runs out of it.
    std::vector<std::pair<std::wstring, double>> angles;
    for (const IMateConstraint3DPtr& mate : allMates())
        if (mate->GetType() == mc_Angle) {
            angles.emplace_back(mate->GetSecondObject()->GetPart()->GetName(), record(mate).value);
            EXPECT_EQ(record(mate).alignment, qxMCAlignmentCooriented);
        }
    EXPECT_EQ(angles, (std::vector<std::pair<std::wstring, double>>{{L"D", 90}, {L"C", 90}}));
    // So they stand across A on either side of the node.
    const std::vector<PictureBranch> branches = pictureBranches(qxhost::unfoldingSvg(*unfoldingDoc));
    ASSERT_EQ(branches.size(), 4u);
    EXPECT_EQ(overlappingBranches(branches), QStringList());
    EXPECT_NEAR(angleBetween(branches[0], branches[2]), 90, 1e-6);
    EXPECT_NEAR(angleBetween(branches[2], branches[3]), 0, 1e-6);
}

TEST_F(UnfoldingFan, AnglesAlternateAndCloseInPerPair)
{
    const std::vector<std::vector<double>> table = {{270}, {270, 90}, {270, 90, 315}, {270, 90, 306, 54},
                                                    {270, 90, 300, 60, 330}};
    for (std::size_t i = 0; i < table.size(); ++i) {
        const int n = int(i) + 2;
        for (std::size_t k = 0; k < table[i].size(); ++k) {
            SCOPED_TRACE(std::to_string(n) + " " + std::to_string(k + 1));
            EXPECT_NEAR(FanAngle(n, int(k) + 1), table[i][k], 1e-9);
        }
    }
}

namespace {

QJsonObject extraOf(const IModelObjectPtr& o)
{
    return dynamic_cast<qxhost::ModelObj&>(*o.get()).data("test")->extra;
}

// The pipe element that runs along a path, empty when none.
IModelObjectPtr tubeAlong(const IQuorixDocument3DPtr& doc, const IModelObjectPtr& path)
{
    for (const IModelObjectPtr& pipe : doc->GetTopPart()->GetModelContainer()->GetObjects(qx3d_PipeElement)) {
        const auto trajectory = IPipeElementPtr(pipe)->GetTrajectory();
        if (trajectory.size() == 1 && SameObject(trajectory[0], path))
            return pipe;
    }
    return {};
}

QString rowOf(const IModelObjectPtr& o, const QString& key)
{
    QString value;
    ReadRowAttribute(IQuorixAPIObjectPtr(o), 0, key, &value);
    return value;
}

} // namespace

TEST_F(UnfoldingFan, TheFanTurnsTheFurtherBranchesAndFlipsOneLyingOnTheFixedOne)
{
    struct Case {
        const char* what;
        QString endOfC;
        int alignment;
    };
    int k = 0;
    for (const Case& c : {Case{"C lies on A", "2", qxMCAlignmentOpposite}, Case{"C leaves A", "30", qxMCAlignmentCooriented}}) {
        SCOPED_TRACE(c.what);
        qxhost::PartBuilder top = scene().assembly(QString("Веер%1.qxa").arg(++k));
        UnfoldingAssembly fan = OpenUnfoldingAssembly(IQuorixDocument3DPtr(static_cast<IQuorixDocument3D*>(&top.document())));
        // A, then B on from its end; C and D from the same end, D back over A.
        const QList<QStringList> lists = {{"0;A;10;;", "10;B;20;;", "10;B;20;;"},
                                          {"0;A;10;;", "10;C;" + c.endOfC + ";;", "10;C;" + c.endOfC + ";;"},
                                          {"0;A;10;;", "10;D;4;;", "10;D;4;;"}};
        const Walks walks = {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 0}, {1, 1}}};
        ASSERT_TRUE(MakeBranchParts(&fan, lists, file("Веер.qxa")).isEmpty());
        EXPECT_TRUE(MakeJunctionMates(&fan, lists, walks));
        ChooseJunctionEnds(&fan);
        ASSERT_EQ(fan.objectsFix.size(), 1u);
        ASSERT_EQ(fan.objectsRotate[0].size(), 3u);
        EXPECT_TRUE(FanOutBranches(&fan));

        const IMateConstraints3DPtr mates = fan.docCord->GetMateConstraints();
        // Four plane mates, three junctions, two angle mates last.
        ASSERT_EQ(mates->GetCount(), 4 + 6 + 2);
        auto part = [&](const char* name) { return fan.partTop->GetParts()->FindByName(QString(name).toStdWString()); };
        for (int i = 0; i < 10; ++i) {
            const IMateConstraint3DPtr m = mates->GetItem(i);
            // Only the parallel mates of C and D at the fixed end are off; B keeps its own.
            const bool off = i == 7 || i == 9;
            EXPECT_EQ(record(m).excluded, off) << i;
            if (off) {
                EXPECT_EQ(m->GetType(), mc_Parallel);
            }
        }
        struct Angle {
            const char* branch;
            double value;
            int alignment;
        };
        const Angle angles[] = {{"C", 270, c.alignment}, {"D", 90, qxMCAlignmentCooriented}};
        for (int i = 0; i < 2; ++i) {
            const IMateConstraint3DPtr m = mates->GetItem(10 + i);
            EXPECT_EQ(m->GetType(), mc_Angle);
            EXPECT_TRUE(SameObject(m->GetFirstObject(), lineOf(part("A"))));
            EXPECT_TRUE(SameObject(m->GetSecondObject(), lineOf(part(angles[i].branch))));
            EXPECT_EQ(record(m).value, angles[i].value);
            // D at +90 lies on A as well, but is never tested.
            EXPECT_EQ(record(m).alignment, angles[i].alignment) << angles[i].branch;
        }
    }
}

TEST_F(RoutePolylines, RoutePolylinesFollowTheirBranchesWithTubesAndRows)
{
    const QList<QStringList> lists = {{"0;A;10;;", "10;B;20;;", "10;B;20;;"}};
    ASSERT_TRUE(MakeBranchParts(&unfolding, lists, target()).isEmpty());
    // A route contour over A and B in the unfolding, and a named one over B alone.
    qxhost::PartBuilder top(*unfoldingDoc, {});
    const auto a = top.spline(L"A", {{0, 0, 0}, {10, 0, 0}});
    const auto b = top.spline(L"B", {{10, 0, 0}, {20, 0, 0}});
    const auto own = top.spline(L"Свой", {{20, 0, 0}, {30, 0, 0}});
    const IModelObjectPtr route = modelOf(top.route(L"Трасса", {a, b}, L"1"));
    const IModelObjectPtr named = modelOf(top.route(L"Общая", {b, own}, L"2"));
    const IModelObjectPtr bare = modelOf(top.route(L"Пустая", {a}, L"3"));
    const Walks walks = {{{0, 0}, {1, 0}, {1, 1}}, PlaceholderWalk(), PlaceholderWalk()};
    const Walks commons = {PlaceholderWalk(), {{0, 0}, {1, 0}, {1, 1}}, PlaceholderWalk()};
    const std::vector<QString> params = {"3#Жгут 1#255####1#12.5", "x2#Жгут 2#зелёный####2#8", "4#Жгут 3#0####3#1"};
    for (bool rounding : {true, false}) {
        SCOPED_TRACE(rounding ? "rounded" : "sharp");
        const std::size_t before = objects(unfolding.docCord, qx3d_polyline).size();
        EXPECT_TRUE(MakeRoutePolylines(&unfolding, {route, named, bare}, walks, commons, params, {true, true, true}, rounding));
        const auto lines = objects(unfolding.docCord, qx3d_polyline);
        // No polyline for the route without a walk.
        ASSERT_EQ(lines.size(), before + 2);
        const IModelObjectPtr first = lines[lines.size() - 2];
        const IModelObjectPtr second = lines.back();
        EXPECT_EQ(first->GetName(), L"Трасса");
        EXPECT_EQ(IPolyLinePtr(first)->GetVertexCount(), 3);
        // The named route keeps only the walk point on a branch part.
        EXPECT_EQ(second->GetName(), L"Общая");
        ASSERT_EQ(IPolyLinePtr(second)->GetVertexCount(), 1);
        EXPECT_EQ(pointOf(IPolyLinePtr(second), 0), (std::array<double, 3>{10, 0, 0}));

        EXPECT_EQ(rowOf(first, "trassa_id"), "1");
        EXPECT_EQ(rowOf(first, "diam"), "3");
        EXPECT_EQ(rowOf(first, "radius"), rounding ? "12.5" : "0");
        const IModelObjectPtr tube = tubeAlong(unfolding.docCord, first);
        ASSERT_TRUE(tube);
        EXPECT_EQ(IPipeElementPtr(tube)->GetDiameter(), 3.0);
        EXPECT_EQ(tube->GetName(), L"Жгут 1");
        EXPECT_EQ(tube->GetColorParam()->GetColor(), 255u);
        EXPECT_EQ(GetCountAttributes(IQuorixAPIObjectPtr(tube)), 0);
        const QJsonObject body = extraOf(tube).value("bodies").toArray().at(0).toObject();
        EXPECT_EQ(body.value("name").toString(), "Жгут 1");
        EXPECT_EQ(body.value("option").toBool(true), false);
        EXPECT_EQ(body.value("mass").toDouble(-1), 0.0);
        EXPECT_EQ(body.value("secondValue").toDouble(-1), 0.0);
        EXPECT_EQ(body.value("massMode").toInt(), qxManualMass);
        // Garbage diameter and colour give 0.
        const IModelObjectPtr garbage = tubeAlong(unfolding.docCord, second);
        ASSERT_TRUE(garbage);
        EXPECT_EQ(IPipeElementPtr(garbage)->GetDiameter(), 0.0);
        EXPECT_EQ(garbage->GetColorParam()->GetColor(), 0u);
    }
    // Moving branch B carries the vertices bound to it.
    const IPartPtr b2 = branch("B");
    b2->GetPlacement()->SetOrigin(10, 5, 0);
    b2->ApplyPlacement(false);
    const auto lines = objects(unfolding.docCord, qx3d_polyline);
    const IPolyLinePtr first(lines[lines.size() - 2]);
    EXPECT_EQ(pointOf(first, 0), (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(pointOf(first, 1), (std::array<double, 3>{10, 5, 0}));
    EXPECT_EQ(pointOf(first, 2), (std::array<double, 3>{20, 5, 0}));
}

TEST_F(BranchParts, TheLoomHarnessUnfoldsIntoThreeJoinedBranches)
{
    doc()->Activate();
    const IQuorixDocument3DPtr unfolded = build(at({0}), file("Развертка_W9.qxa"));
    ASSERT_TRUE(unfolded);
    EXPECT_TRUE(messages().empty());
    const IPartsPtr parts = unfolded->GetTopPart()->GetParts();
    auto part = [&](const wchar_t* name) { return parts->FindByName(name); };
    ASSERT_TRUE(part(L"Ствол"));
    ASSERT_TRUE(part(L"Отвод 1"));
    ASSERT_TRUE(part(L"Отвод 2"));
    EXPECT_TRUE(part(L"Ствол")->IsFixed());
    EXPECT_TRUE(part(L"Отвод 1")->IsFixed());
    // In line on the unfolding: the trunk from 0 to 200, the first leg on from there.
    EXPECT_EQ(originOf(part(L"Ствол"))[0] + pointOf(lineOf(part(L"Ствол")), 1)[0], originOf(part(L"Отвод 1"))[0]);
    // Three route polylines of three vertices each, with their tubes.
    int routes = 0;
    for (const IModelObjectPtr& line : objects(unfolded, qx3d_polyline)) {
        ++routes;
        EXPECT_EQ(IPolyLinePtr(line)->GetVertexCount(), 3);
        const IModelObjectPtr tube = tubeAlong(unfolded, line);
        ASSERT_TRUE(tube);
        EXPECT_EQ(IPipeElementPtr(tube)->GetDiameter(), 3.0);
    }
    EXPECT_EQ(routes, 3);

    const IMateConstraints3DPtr mates = unfolded->GetMateConstraints();
    ASSERT_EQ(mates->GetCount(), 3 + 6 + 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(mates->GetItem(i)->GetType(), mc_Parallel);
    const IMateConstraint3DPtr angle = mates->GetItem(9);
    EXPECT_EQ(angle->GetType(), mc_Angle);
    EXPECT_EQ(record(angle).value, 270.0);
    EXPECT_TRUE(SameObject(angle->GetFirstObject()->GetPart(), part(L"Ствол")));
    EXPECT_TRUE(SameObject(angle->GetSecondObject()->GetPart(), part(L"Отвод 2")));
    // The parallel mates right after the coincidence mates at the second leg's first vertex are off.
    const IModelObjectPtr legStart = lineOf(part(L"Отвод 2"))->GetVertexParam(0)->GetVertexObject();
    int off = 0;
    for (int i = 3; i < 9; ++i) {
        const IMateConstraint3DPtr m = mates->GetItem(i);
        EXPECT_EQ(m->GetType(), i % 2 == 1 ? mc_Coincidence : mc_Parallel);
        if (i % 2 == 0) {
            const IMateConstraint3DPtr before = mates->GetItem(i - 1);
            const bool atLeg = SameObject(before->GetFirstObject(), legStart) || SameObject(before->GetSecondObject(), legStart);
            EXPECT_EQ(record(m).excluded, atLeg) << i;
            off += record(m).excluded ? 1 : 0;
        }
    }
    EXPECT_EQ(off, 2);
}

// The build with the host refusing one write at a time, of every kind, each in turn: the unfolding is
// saved whole, as the build with nothing refused saves it (every row a rebuild reads its routes by,
// every mate, tube and leader), or not at all, the copy closed, the assembly active again and the
// user told once. A write refused before the copy is made (the harness's own list is the materials'
// to keep) is held to the second half only.
TEST_F(BranchParts, AnUnfoldingIsSavedWholeOrNotAtAllWhateverWriteTheHostRefuses)
{
    doc()->Activate();
    const QString target = file("Развертка_W9.qxa");
    const int open = openDocuments();
    // Fillets and labels too. W9's own list as a build leaves it: the builds below find it as it is.
    scanning.SetOptions(true, true);
    const IQuorixDocument3DPtr first = build(at({0}), target);
    ASSERT_TRUE(first);
    IQuorixDocumentPtr(first)->Close(qxCloseDiscard);
    doc()->Activate();
    QFile::remove(target);
    const IQuorixDocument3DPtr built = build(at({0}), target);
    ASSERT_TRUE(built);
    for (const IModelObjectPtr& line : objects(built, qx3d_polyline))
        for (const char* key : {"trassa_id", "diam", "radius"})
            EXPECT_TRUE(ReadRowAttributeForDocument(built, IQuorixAPIObjectPtr(line), 0, key, nullptr)) << key;
    const auto whole = unfoldingPieces(built);
    // Its labels and fan too.
    ASSERT_EQ(whole[PieceLabelsAndMates].filter("86 ").size(), 6);
    ASSERT_GE(whole[PieceLabelsAndMates].filter("mate 6").size(), 1);
    IQuorixDocumentPtr(built)->Close(qxCloseDiscard);
    doc()->Activate();
    ASSERT_TRUE(messages().empty());
    // Whether the refused write was one of the copy's.
    bool inCopy = false;
    world().writes().onRefusal = [this, &inCopy](qxhost::Write) {
        const IDocumentsPtr docs = world().application().GetDocuments();
        for (int i = 0; i < docs->GetCount(); ++i)
            inCopy = inCopy || QFileInfo(QString::fromStdWString(docs->GetItem(i)->GetFilePath())).fileName().startsWith("Развертка_W9.qxa.~");
    };
    int refusedInCopy = 0;
    for (int k = 0; k < qxhost::writeKinds; ++k) {
        const auto kind = static_cast<qxhost::Write>(k);
        EveryRefusal(Refusing::One, kind, [&](RefusalPoint& point) {
            ASSERT_LT(point.n, 400);
            QFile::remove(target);
            inCopy = false;
            IQuorixDocument3DPtr unfolded;
            point.refusing(world(), [&] { unfolded = build(at({0}), target); });
            // A build stopped before the file was asked for leaves the answer unasked.
            agent().clear();
            refusedInCopy += inCopy ? 1 : 0;
            if (unfolded) {
                if (inCopy) {
                    EXPECT_EQ(unfoldingPieces(unfolded), whole);
                }
                EXPECT_LE(messages().size(), 1u);
                IQuorixDocumentPtr(unfolded)->Close(qxCloseDiscard);
                doc()->Activate();
            } else {
                EXPECT_FALSE(QFile::exists(target));
                EXPECT_EQ(messages().size(), 1u);
                EXPECT_TRUE(assemblyActive());
            }
            EXPECT_EQ(openDocuments(), open);
        });
    }
    world().writes().onRefusal = nullptr;
    EXPECT_GT(refusedInCopy, 40);
}

// A build killed in an earlier session left its new file beside the unfolding and a folder of branch
// files: the next build removes them and leaves the unfolding beside the harness, with the user's own
// files named as earlier builds named theirs standing byte for byte.
TEST_F(BranchParts, TheNextBuildRemovesWhatAKilledOneLeftBesideTheUnfolding)
{
    doc()->Activate();
    const QString target = file("Развертка_W9.qxa");
    const QString branches = target + ".~zz9zz9zz9z";
    writeBytes(target + ".~0123456789", "killed build");
    ASSERT_TRUE(QDir().mkdir(branches));
    writeBytes(branches + "/branch-3.qxp", "branch");
    const QStringList users{"Развертка_W9.qxa.new", "Развертка_W9.qxa.new.~0123456789", "vivev-branches-Zz9Zz9/branch-3.qxp"};
    ASSERT_TRUE(QDir().mkdir(file("vivev-branches-Zz9Zz9")));
    for (const QString& name : users)
        writeBytes(file(name), name.toUtf8());
    // As the next session's load marks it.
    StartFileSession();
    const IQuorixDocument3DPtr built = build(at({0}), target);
    ASSERT_TRUE(built);
    IQuorixDocumentPtr(built)->Close(qxCloseDiscard);
    doc()->Activate();
    EXPECT_EQ(QDir(world_->documentsDir()).entryList({"Развертка_W9.qxa*", "vivev-branches-*"}, QDir::AllEntries | QDir::Hidden),
              (QStringList{"vivev-branches-Zz9Zz9", "Развертка_W9.qxa", "Развертка_W9.qxa.new", "Развертка_W9.qxa.new.~0123456789"}));
    for (const QString& name : users)
        EXPECT_EQ(readBytes(file(name)), name.toUtf8()) << name.toStdString();
}

TEST_F(BranchParts, TheBuildStopsAndClosesTheCopyWhenAPartCannotBeMade)
{
    doc()->Activate();
    // The harness's bill of materials, which the build brings up to date first, is let through (one
    // the host refuses stops the build before the copy); every part after it is refused.
    const std::uint64_t before = world().writes().count(qxhost::Write::CreateDocument);
    CreateLocalDetailsForMaterials(at({0}));
    const auto billDocuments = static_cast<int>(world().writes().count(qxhost::Write::CreateDocument) - before);
    world_->messages.clear();
    world().writes().refuseFrom(billDocuments + 1, qxhost::Write::CreateDocument);
    const int open = openDocuments();
    EXPECT_FALSE(build(at({0}), file("Развертка_W9.qxa")));
    world().writes().disarm();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].find(L"Объекты спецификации жгута"), std::wstring::npos);
    EXPECT_EQ(openDocuments(), open);
    EXPECT_TRUE(assemblyActive());
    EXPECT_FALSE(QFile::exists(file("Развертка_W9.qxa")));
    // Nor the new file, nor the branch files' folder.
    EXPECT_EQ(QDir(world_->documentsDir()).entryList({"Развертка_W9.qxa*"}, QDir::AllEntries | QDir::Hidden), QStringList());
}
