// What the stand-in host's report tells of a branch of an unfolding turned by the component
// positioner, over a small unfolding: the trunk "Ствол" (0..200 on x) and the legs "Отвод 1"
// (200..350) and "Отвод 2" (200..300), joined at x = 200 by coincidence mates, and a route polyline
// in the top part with a fillet of 7 at its bend.
#include "support/hostfixture.h"
#include "host/runner/branchturns.h"
#include "host/runner/unfolding.h"
#include "support/qtprinters.h"
#include "support/unfoldingpicture.h"

#include "host/document.h"
#include "qxapi/document.h"
#include "qxapi/geometry.h"
#include "qxapi/model.h"

#include <QFile>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

using namespace qxhost;
using namespace qxapi;

namespace {

class BranchTurningReport : public HostTest {
protected:
    struct Unfolding {
        Ref<Document> doc;
        IPartPtr trunk, leg1, leg2;
        Ref<ModelObj> route;
    };

    Unfolding unfolding(const QString& file)
    {
        PartBuilder top = scene().assembly(file, L"Развертка");
        Unfolding u;
        u.doc = &top.document();
        u.trunk = branch(top, L"Ствол", 0, 200);
        u.leg1 = branch(top, L"Отвод 1", 200, 150);
        u.leg2 = branch(top, L"Отвод 2", 200, 100);
        mate(u, mc_Coincidence, vertexObject(u.trunk, 1), vertexObject(u.leg1, 0));
        mate(u, mc_Coincidence, vertexObject(u.trunk, 1), vertexObject(u.leg2, 0));
        mate(u, mc_Angle, IModelObjectPtr(line(u.trunk)), IModelObjectPtr(line(u.leg2)));
        mate(u, mc_Coincidence, vertexObject(u.leg1, 0), vertexObject(u.leg2, 0));
        u.trunk->SetFixed(true);
        u.leg2->SetFixed(true);
        u.route = top.polyline(L"Трасса", {{0, 0, 0}, {200, 0, 0}, {200, 0, 100}});
        PartBuilder::rows(*u.route, {{L"radius", L"7", {}}});
        setFillet(u, 7);
        return u;
    }
    static IPartPtr branch(PartBuilder& top, const std::wstring& name, double x, double length)
    {
        PartBuilder part = top.child(name).origin(x, 0, 0);
        part.polyline(name, {{0, 0, 0}, {length, 0, 0}});
        return part.part();
    }
    static IPolyLinePtr line(const IPartPtr& part)
    {
        return IPolyLinePtr(part->GetModelContainer()->GetObjects(qx3d_polyline).front());
    }
    static IModelObjectPtr vertexObject(const IPartPtr& part, int k) { return line(part)->GetVertexParam(k)->GetVertexObject(); }
    static IQuorixDocument3DPtr doc3d(const Unfolding& u) { return IQuorixDocument3DPtr(static_cast<IQuorixDocument3D*>(u.doc.get())); }
    static void mate(const Unfolding& u, int type, const IModelObjectPtr& a, const IModelObjectPtr& b)
    {
        const IMateConstraint3DPtr m = doc3d(u)->GetMateConstraints()->AddMate(type);
        m->SetFirstObject(a);
        m->SetSecondObject(b);
    }
    static void setFillet(const Unfolding& u, double r)
    {
        const ICurveVertexParamPtr bend = IPolyLinePtr(mo(u.route))->GetVertexParam(1);
        bend->SetPoint(200, 0, 0, r);
        bend->Commit();
    }
    // Turns the part about the line through its polyline's vertex parallel to Y, as the
    // branch-turning panel does.
    static void turn(const Unfolding& u, const IPartPtr& part, int vertex, double degrees)
    {
        double x = 0, y = 0, z = 0, r = 0;
        line(part)->GetVertexParam(vertex)->GetPoint(x, y, z, r);
        doc3d(u)->GetTopPart()->ConvertPoint(x, y, z, part);
        const IComponentPositionerPtr positioner = doc3d(u)->GetComponentPositioner();
        positioner->SetAxis(x, 0, z, x, 10, z);
        positioner->SetPart(part, pnRotate);
        positioner->Rotate(degrees * std::numbers::pi / 180.0);
        positioner->Finish();
    }
    static IMateConstraint3DPtr lastMate(const Unfolding& u)
    {
        const IMateConstraints3DPtr mates = doc3d(u)->GetMateConstraints();
        return mates->GetItem(mates->GetCount() - 1);
    }
    QStringList told(const Unfolding& u, const BranchTurnsSnapshot& before, std::size_t from)
    {
        return describeBranchTurns(*u.doc, before, world().calls(), from);
    }
};

TEST_F(BranchTurningReport, ATurnIsToldWithItsPivotWhatHoldsTheFarEndAndTheFillets)
{
    struct Case {
        const char* what;
        // One press each: the vertex turned about (0: the junction end, 1: the free end), degrees.
        std::vector<std::pair<int, double>> presses;
        bool neighbourFixed;
        double filletAfter;
        const char* line;
    };
    const Case cases[] = {
        {"a turn at the junction", {{0, 30}}, true, 7,
         "branch Отвод 2 turned 30° about its vertex 1 (neighbour Отвод 1 fixed, Ствол released): far end (300, 0, 0) → "
         "(286.603, 0, -50); fillets back"},
        {"two presses add up", {{0, 45}, {0, 45}}, true, 7,
         "branch Отвод 2 turned 90° about its vertex 1 (neighbour Отвод 1 fixed, Ствол released): far end (300, 0, 0) → "
         "(200, 0, -100); fillets back"},
        {"a free end holds nothing", {{1, -90}}, false, 7,
         "branch Отвод 2 turned -90° about its vertex 2 (nothing fixed, Ствол released): far end (200, 0, 0) → "
         "(300, 0, -100); fillets back"},
        {"fillets not given back", {{0, 30}}, true, 0,
         "branch Отвод 2 turned 30° about its vertex 1 (neighbour Отвод 1 fixed, Ствол released): far end (300, 0, 0) → "
         "(286.603, 0, -50); fillets off at 1 of 1 bends"},
        {"turns about both ends", {{0, 90}, {1, 90}}, true, 7,
         "branch Отвод 2 turned 180° about its vertices 1 and 2 (Отвод 1 fixed, Ствол released): ends (200, 0, 0) → "
         "(300, 0, -100), (300, 0, 0) → (200, 0, -100); fillets back"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = QStringLiteral("U%1.qxa").arg(++n);
        const Unfolding u = unfolding(file);
        const BranchTurnsSnapshot before = snapshotBranchTurns(*u.doc);
        const std::size_t from = world().calls().size();
        for (const IPartPtr& part : {u.trunk, u.leg1, u.leg2})
            part->SetFixed(false);
        if (c.neighbourFixed)
            u.leg1->SetFixed(true);
        setFillet(u, c.filletAfter);
        for (const auto& [vertex, degrees] : c.presses)
            turn(u, u.leg2, vertex, degrees);
        const QStringList lines = told(u, before, from);
        ASSERT_EQ(lines.size(), 2) << lines.join("\n").toStdString();
        EXPECT_EQ(lines[0], QString::fromUtf8(c.line));
        EXPECT_EQ(lines[1], "  " + QString(file).replace(".qxa", ".svg") + " written");
    }
}

TEST_F(BranchTurningReport, OnlyTurnsOfItsOwnBranchesAreToldAndThePictureIsDrawnAgain)
{
    const Unfolding u = unfolding("U.qxa");
    const Unfolding other = unfolding("V.qxa");
    const BranchTurnsSnapshot before = snapshotBranchTurns(*u.doc);
    std::size_t from = world().calls().size();
    // A turn in another unfolding, a move and a positioner without a part tell nothing here.
    turn(other, other.leg2, 0, 30);
    const IComponentPositionerPtr positioner = doc3d(u)->GetComponentPositioner();
    positioner->SetPart(u.leg2, pnMove);
    positioner->Rotate(1);
    positioner->Finish();
    positioner->Rotate(1);
    EXPECT_EQ(told(u, before, from), QStringList());
    EXPECT_FALSE(QFile::exists(QString::fromStdWString(u.doc->path()).replace(".qxa", ".svg")));

    from = world().calls().size();
    turn(u, u.leg2, 0, 30);
    const QStringList first = told(u, before, from);
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first[1], "  U.svg written");
    QFile picture(QString::fromStdWString(u.doc->path()).replace(".qxa", ".svg"));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    EXPECT_TRUE(picture.readAll().contains("Отвод 2"));
    // Told again over the same state, the picture is the same.
    EXPECT_EQ(told(u, before, from).value(1), "  U.svg written (bytes unchanged)");
}

// A two-level tree as the unfolding's build leaves it: every part on the layout line, unturned, the
// trunk "Ствол" fixed; "Отвод 1" runs on from the trunk and "Отвод 2" is fanned off it at 60°, and at
// the end of "Отвод 1" the branch "Ветвь 1" runs on and "Ветвь 2" is fanned off at -60° (a
// coincidence and a parallel mate along each route, the parallel one switched off where an angle
// mate fans the branch).
class BranchTurningTree : public BranchTurningReport {
protected:
    struct Tree {
        Unfolding u;
        IPartPtr twig1, twig2;
        IMateConstraint3DPtr trunkToLeg2, leg1ToTwig2;
    };
    Tree tree(const QString& file)
    {
        PartBuilder top = scene().assembly(file, L"Развертка");
        Tree t;
        t.u.doc = &top.document();
        t.u.trunk = branch(top, L"Ствол", 0, 200);
        t.u.leg1 = branch(top, L"Отвод 1", 200, 150);
        t.u.leg2 = branch(top, L"Отвод 2", 350, 100);
        t.twig1 = branch(top, L"Ветвь 1", 450, 60);
        t.twig2 = branch(top, L"Ветвь 2", 510, 150);
        const auto along = [&](const IPartPtr& a, const IPartPtr& b, bool on) {
            mate(t.u, mc_Coincidence, vertexObject(a, 1), vertexObject(b, 0));
            mate(t.u, mc_Parallel, IModelObjectPtr(line(a)), IModelObjectPtr(line(b)));
            IFeaturePtr(lastMate(t.u))->SetExcluded(!on);
        };
        along(t.u.trunk, t.u.leg1, true);
        along(t.u.leg1, t.twig1, true);
        along(t.u.leg1, t.twig2, false);
        along(t.u.trunk, t.u.leg2, false);
        const auto fan = [&](const IPartPtr& a, const IPartPtr& b, double degrees) {
            mate(t.u, mc_Angle, IModelObjectPtr(line(a)), IModelObjectPtr(line(b)));
            lastMate(t.u)->SetValue(degrees);
            return lastMate(t.u);
        };
        t.trunkToLeg2 = fan(t.u.trunk, t.u.leg2, 60);
        t.leg1ToTwig2 = fan(t.u.leg1, t.twig2, -60);
        t.u.trunk->SetFixed(true);
        return t;
    }
    static std::map<QString, PictureBranch> picture(const Unfolding& u)
    {
        std::map<QString, PictureBranch> out;
        for (const PictureBranch& b : pictureBranches(unfoldingSvg(*u.doc)))
            out.emplace(b.name, b);
        return out;
    }
    static void expectJoined(const PictureBranch& from, const PictureBranch& to)
    {
        EXPECT_NEAR(std::hypot(from.to[0] - to.from[0], from.to[1] - to.from[1]), 0, 1e-3) << from.name.toStdString() << " " << to.name.toStdString();
    }
    // What the mates hold, wherever the picture stands.
    static void expectHeld(std::map<QString, PictureBranch>& p, double twig2Angle)
    {
        std::vector<PictureBranch> all;
        for (const auto& [name, b] : p)
            all.push_back(b);
        ASSERT_EQ(all.size(), 5u);
        EXPECT_EQ(overlappingBranches(all), QStringList());
        EXPECT_NEAR(angleBetween(p["Ствол"], p["Отвод 1"]), 0, 1e-3);
        EXPECT_NEAR(angleBetween(p["Ствол"], p["Отвод 2"]), 60, 1e-3);
        EXPECT_NEAR(angleBetween(p["Отвод 1"], p["Ветвь 1"]), 0, 1e-3);
        EXPECT_NEAR(angleBetween(p["Отвод 1"], p["Ветвь 2"]), twig2Angle, 1e-3);
        expectJoined(p["Ствол"], p["Отвод 1"]);
        expectJoined(p["Ствол"], p["Отвод 2"]);
        expectJoined(p["Отвод 1"], p["Ветвь 1"]);
        expectJoined(p["Отвод 1"], p["Ветвь 2"]);
    }
};

// The sample's unfolding in small, as its build leaves it: "Ствол" (0..200 on x, fixed) with "Отвод 1"
// (180) running on from its end and "Отвод 2" (100) fanned at 270° there, the connector XS2 at the far
// end of "Отвод 2" with three leaders: its name, a contact table of twelve rows and an end label.
class BranchTurningLabels : public BranchTurningReport {
protected:
    struct Labelled {
        Unfolding u;
        IMateConstraint3DPtr fan;
    };
    Labelled labelled(const QString& file)
    {
        PartBuilder top = scene().assembly(file, L"Развертка");
        Labelled t;
        t.u.doc = &top.document();
        t.u.trunk = branch(top, L"Ствол", 0, 200);
        t.u.leg1 = branch(top, L"Отвод 1", 200, 180);
        t.u.leg2 = branch(top, L"Отвод 2", 380, 100);
        PartBuilder xs2 = top.child(L"Разъем").designate(L"XS2");
        const Ref<ModelObj> connect = xs2.point(L"Connect", {0, 0, 0});
        mate(t.u, mc_Coincidence, vertexObject(t.u.trunk, 1), vertexObject(t.u.leg1, 0));
        mate(t.u, mc_Parallel, IModelObjectPtr(line(t.u.trunk)), IModelObjectPtr(line(t.u.leg1)));
        mate(t.u, mc_Coincidence, vertexObject(t.u.trunk, 1), vertexObject(t.u.leg2, 0));
        mate(t.u, mc_Angle, IModelObjectPtr(line(t.u.trunk)), IModelObjectPtr(line(t.u.leg2)));
        t.fan = lastMate(t.u);
        t.fan->SetValue(270);
        mate(t.u, mc_Coincidence, vertexObject(t.u.leg2, 1), mo(connect));
        t.u.trunk->SetFixed(true);
        QString table = QStringLiteral("Конт. - Цепь\n");
        for (int k = 1; k <= 12; ++k)
            table += QStringLiteral("%1 - K%1\n").arg(k);
        // On the connector's axis, each named after it as the build names them.
        const ILeaders3DPtr leaders = ISymbols3DContainerPtr(top.part())->GetLeaders();
        for (const auto& [name, text] : {std::pair{QStringLiteral("XS2"), QStringLiteral("XS2")}, std::pair{QStringLiteral("XS2_табл"), table},
                                         std::pair{QStringLiteral("XS2_X9:2"), QStringLiteral("X9:2 K3")}}) {
            const IBaseLeader3DPtr leader = leaders->AddLeader(qx3d_leader3D);
            IBranchs3DPtr(leader)->AddBranch(0, 0, 0, xs2.part()->GetDefaultObject(qx3d_axisOZ));
            ILeaderPtr(leader)->GetText()->SetString(text.toStdWString());
            IModelObjectPtr(leader)->SetName(name.toStdWString());
            IModelObjectPtr(leader)->Update();
        }
        return t;
    }
    // Each text of the picture whose leader crosses, or whose rows run across, a branch that does
    // not end where the leader starts: "<first row> across <branch>". A row is taken as wide as
    // the monospace font of 6 sets it.
    static QStringList acrossOtherBranches(const QString& svg)
    {
        const auto cross = [](const std::array<double, 2>& a, const std::array<double, 2>& b, const std::array<double, 2>& c,
                              const std::array<double, 2>& d) {
            const auto side = [](const auto& p, const auto& q, const auto& r) {
                return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
            };
            return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
        };
        QStringList out;
        for (const PictureLabel& label : pictureLabels(svg))
            for (const PictureBranch& b : pictureBranches(svg)) {
                const auto at = [&label](const std::array<double, 2>& p) {
                    return std::hypot(p[0] - label.anchor[0], p[1] - label.anchor[1]) < 1e-3;
                };
                if (at(b.from) || at(b.to))
                    continue;
                bool across = cross(label.anchor, label.at, b.from, b.to);
                for (qsizetype r = 0; r < label.rows.size(); ++r) {
                    // The row's box: from the top of its letters to below its baseline.
                    const double base = label.at[1] + 7.2 * double(r), right = label.at[0] + 3.6 * double(label.rows[r].size());
                    const std::array<std::array<double, 2>, 4> corners{{{label.at[0], base - 6}, {right, base - 6}, {right, base + 1.8}, {label.at[0], base + 1.8}}};
                    for (std::size_t k = 0; k < 4; ++k)
                        across = across || cross(corners[k], corners[(k + 1) % 4], b.from, b.to);
                }
                if (across)
                    out << label.rows.value(0) + " across " + b.name;
            }
        return out;
    }
};

// The turn that brings the connector at the end of "Отвод 2" beneath "Отвод 1", as the sample's
// step 114 does: the texts that no longer fit between them keep below, none stands across "Отвод 1"
// or the trunk nor reads as theirs.
TEST_F(BranchTurningLabels, ATurnedBranchsTextsStayOnTheirSideOfEveryOtherBranch)
{
    const Labelled t = labelled("L.qxa");
    ASSERT_EQ(pictureLabels(unfoldingSvg(*t.u.doc)).size(), 3u) << unfoldingSvg(*t.u.doc).toStdString();
    EXPECT_EQ(acrossOtherBranches(unfoldingSvg(*t.u.doc)), QStringList());
    // As the turning panel leaves it: the neighbour across the pivot fixed, the trunk let go, the
    // fan's angle mate off, the branch turned 30° about the junction.
    t.u.trunk->SetFixed(false);
    t.u.leg1->SetFixed(true);
    IFeaturePtr(t.fan)->SetExcluded(true);
    turn(t.u, t.u.leg2, 0, 30);
    const QString svg = unfoldingSvg(*t.u.doc);
    const std::vector<PictureLabel> labels = pictureLabels(svg);
    ASSERT_EQ(labels.size(), 3u);
    std::map<QString, PictureBranch> branches;
    for (const PictureBranch& b : pictureBranches(svg))
        branches.emplace(b.name, b);
    // The far end of "Отвод 2" below "Отвод 1" (y runs down), within its length.
    const PictureBranch& leg2 = branches["Отвод 2"];
    ASSERT_GT(leg2.to[1], 50) << svg.toStdString();
    ASSERT_GT(leg2.to[0], branches["Отвод 1"].from[0]) << svg.toStdString();
    EXPECT_EQ(acrossOtherBranches(svg), QStringList()) << svg.toStdString();
    // Every text stands beside the connector, all three below the branches they do not belong to.
    for (const PictureLabel& label : labels)
        EXPECT_GT(label.at[1], 0) << label.rows.value(0).toStdString();
}

TEST_F(BranchTurningTree, ABranchTurnedAtItsJunctionTurnsFromWhereItsMatesHeldIt)
{
    // As the turning panel leaves it: everything let go but the neighbour across the pivot, the
    // angle mate of the pair off, the branch turned 90° about the junction.
    const Tree t = tree("T.qxa");
    std::map<QString, PictureBranch> before = picture(t.u);
    expectHeld(before, 60);
    t.u.trunk->SetFixed(false);
    t.u.leg1->SetFixed(true);
    IFeaturePtr(t.leg1ToTwig2)->SetExcluded(true);
    turn(t.u, t.twig2, 0, 90);
    std::map<QString, PictureBranch> after = picture(t.u);
    // -60° held, then 90° more: 30° off "Отвод 1", not 90° off the layout line.
    expectHeld(after, 30);
}

TEST_F(BranchTurningTree, WithNothingFixedTheTurnedBranchStandsWhereTheTurnPutItAndTheMatesCarryTheRest)
{
    const Tree t = tree("T.qxa");
    const BranchTurnsSnapshot snapshot = snapshotBranchTurns(*t.u.doc);
    std::map<QString, PictureBranch> before = picture(t.u);
    const std::size_t from = world().calls().size();
    // A free end has no neighbour: nothing is fixed and no mate is switched off.
    t.u.trunk->SetFixed(false);
    turn(t.u, t.twig1, 1, 90);
    const QStringList lines = told(t.u, snapshot, from);
    ASSERT_EQ(lines.size(), 2) << lines.join("\n").toStdString();
    EXPECT_EQ(lines[1], "  T.svg written");
    std::map<QString, PictureBranch> after = picture(t.u);
    expectHeld(after, 60);
    // The whole tree turned with it, each branch a quarter turn off where it was drawn.
    for (const auto& [name, b] : before)
        EXPECT_NEAR(angleBetween(b, after[name]), 90, 1e-3) << name.toStdString();
}

} // namespace
