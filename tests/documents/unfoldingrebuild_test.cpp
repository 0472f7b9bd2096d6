// The rebuild of an unfolding: route lengths and specification copies read from the harness, the
// branch ends moved, "SpcObjects" replaced, the material tubes laid again, and the cases where the
// chosen file is left alone.
#include "unfoldingfixture.h"

#include "support/filebytes.h"
#include "support/temporaryroot.h"

#include "documents/UnfoldingRebuild.h"
#include "documents/UnfoldingTarget.h"
#include "frame/PropertyList.h"
#include "journal/attributes.h"

#include "host/curves.h"
#include "host/files.h"
#include "host/world.h"
#include "support/refusals.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

using namespace qxapi;
using qxhost::PartBuilder;

namespace {

class UnfoldingRebuild : public UnfoldingFixture {
protected:
    static double branchLength(const IQuorixDocument3DPtr& u, const std::wstring& name)
    {
        const IPartPtr branch = u->GetTopPart()->GetParts()->FindByName(name);
        const std::vector<IModelObjectPtr> lines = branch->GetModelContainer()->GetObjects(qx3d_polyline);
        return lines.front()->GetMathCurve()->GetLength(qxLUnMM);
    }
    static IPolyLinePtr branchLine(const IQuorixDocument3DPtr& u, const std::wstring& name)
    {
        const IPartPtr branch = u->GetTopPart()->GetParts()->FindByName(name);
        return IPolyLinePtr(branch->GetModelContainer()->GetObjects(qx3d_polyline).front());
    }
    static std::array<double, 4> vertex(const IPolyLinePtr& line, int i)
    {
        std::array<double, 4> p{};
        line->GetVertexParam(i)->GetPoint(p[0], p[1], p[2], p[3]);
        return p;
    }
    static std::vector<std::wstring> materialTubeNames(const IQuorixDocument3DPtr& u)
    {
        std::vector<std::wstring> names;
        for (const IModelObjectPtr& o : objects(u, qx3d_PipeElement)) {
            QString material;
            if (ReadRowAttribute(IQuorixAPIObjectPtr(o), 0, "material", &material))
                names.push_back(o->GetName());
        }
        return names;
    }
    // The route curve of W9 of that name.
    qxhost::Ref<qxhost::ModelObj> curve(const wchar_t* name) const
    {
        const IModelObjectPtr c = at({0})->FindObjectByName(name, qx3d_spline, true, false);
        return qxhost::Ref<qxhost::ModelObj>(dynamic_cast<qxhost::ModelObj*>(c.get()));
    }
    // The user drags the end vertex of "Отвод 1" in W9 to x.
    void stretchLeg(double x)
    {
        const IModelObjectPtr leg = at({0})->FindObjectByName(L"Отвод 1", qx3d_spline, true, false);
        ISpline3DPtr(leg)->GetVertexParam(1)->SetPoint(x, 0, 0, 0);
        leg->Update();
        world().noteEdit();
    }
    UnfoldingRebuildResult rebuild(const QString& answer)
    {
        scanning.SetHarness(at({0}));
        agent() << (answer.isEmpty() ? qxhost::Step::cancelFile() : qxhost::Step::openFile(answer.toStdWString()));
        return scanning.ReBuildScanCord(QString::fromStdWString(at({0})->GetSourceFileName()));
    }
    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // W9's unfolding built onto target and closed, the assembly active again: the bytes saved.
    QByteArray buildClosed(const QString& target)
    {
        if (const IQuorixDocument3DPtr u = build(at({0}), target))
            IQuorixDocumentPtr(u)->Close(qxCloseDiscard);
        doc()->Activate();
        return bytes(target);
    }
    // The property names and objects as the rebuild takes them, and the object of one name.
    struct Properties {
        QList<QString> names;
        QList<IPropertyPtr> objects;
        IPropertyPtr of(const wchar_t* name) const { return objects.value(names.indexOf(QString::fromWCharArray(name))); }
    };
    static Properties properties()
    {
        Properties p;
        GetPropertyes(p.names, p.objects);
        return p;
    }
    // Route 1 carries a wire, "ПуГВ 1х1,5": its local part is as long as the route. Returns the route.
    IModelObjectPtr carryWire()
    {
        const IModelObjectPtr contour = at({0})->FindObjectByName(L"XS10-XS11", qx3d_Contour3D, true, false);
        if (!contour)
            return {};
        PartBuilder::rows(*dynamic_cast<qxhost::ModelObj*>(contour.get()),
                          {{L"dop_conn", L"0", {}}, {L"dop_creep_m", L"0", {}}, {L"dop_creep_p", L"0", {}}});
        PartBuilder::rows(*dynamic_cast<qxhost::ModelObj*>(contour.get()),
                          {{L"cable_name", L"ПуГВ 1х1,5", {}}, {L"n_cable", L"1", {}}, {L"doc", L"ТУ 16", {}}, {L"n_thread", L"1", {}},
                           {L"diam", L"3.5", {}}, {L"Massa", L"0.02", {}}, {L"ID_Cable", L"1", {}}},
                          1);
        world().noteEdit();
        return contour;
    }
    // Makes W9's "SpcObjects" group a detail and an assembly carrying these quantity texts and
    // lengths; returns the two parts.
    std::array<IPartPtr, 2> groupSpecification(const Properties& p, const std::array<std::pair<std::wstring, double>, 2>& values)
    {
        PartBuilder harness(*assembly, {0});
        const std::array<IPartPtr, 2> parts{harness.child(L"Трубка", true).part(), harness.child(L"Набор", false).part()};
        std::vector<IModelObjectPtr> members;
        for (std::size_t i = 0; i < 2; ++i) {
            IPropertyKeeperPtr(parts[i])->SetValue(p.of(L"Количество"), PropertyValue(values[i].first), true);
            IPropertyKeeperPtr(parts[i])->SetValue(p.of(L"Длина"), PropertyValue(values[i].second), true);
            members.emplace_back(parts[i]);
        }
        // A group of these two alone, in place of the one a build has left.
        if (const IMacroObject3DPtr old{at({0})->FindObjectByName(L"SpcObjects", qx3d_MacroObject, true, false)}) {
            std::vector<IQuorixAPIObjectPtr> gone{IQuorixAPIObjectPtr(old)};
            for (const IModelObjectPtr& member : old->GetObjects())
                gone.emplace_back(member);
            doc()->DeleteObjects(gone);
        }
        const IModelObjectPtr macro = at({0})->GetModelContainer()->CreateObject(qx3d_MacroObject);
        macro->SetName(L"SpcObjects");
        IMacroObject3DPtr(macro)->AddObjects(members);
        macro->Update();
        world().noteEdit();
        return parts;
    }
};

} // namespace

TEST_F(UnfoldingRebuild, RouteSplinesSkipConnectionLinesAndDelNames)
{
    const QString w5 = scene().file("W5.qxa", L"Жгут W5", [](PartBuilder& top) {
        top.spline(L"S1", {{0, 0, 0}, {30, 0, 0}});
        top.spline(L"Deleted", {{0, 0, 0}, {0, 10, 0}});
        top.spline(L"S2", {{0, 0, 0}, {0, 0, 20}}, connectionLineMarkerColour);
        top.spline(L"del_1", {{0, 0, 0}, {0, 40, 0}});
        top.spline(L"SegDel", {{0, 0, 0}, {50, 0, 0}});
    });
    PartBuilder(*assembly, {}).insert(w5);
    const QList<QPair<QString, double>> lengths = RouteSplineLengths(at({2}));
    ASSERT_EQ(lengths.size(), 2);
    EXPECT_EQ(lengths[0], qMakePair(QStringLiteral("S1"), 30.0));
    EXPECT_EQ(lengths[1], qMakePair(QStringLiteral("del_1"), 40.0));
    // W7's spline only, W7 has no route splines named Del.
    EXPECT_TRUE(RouteSplineLengths(IPartPtr()).isEmpty());
}

TEST_F(UnfoldingRebuild, SpecificationCopiesAreSavedWithTheirQuantityAndLength)
{
    const Properties p = properties();
    ASSERT_TRUE(p.of(L"Количество"));
    ASSERT_TRUE(p.of(L"Длина"));
    const std::array<IPartPtr, 2> parts = groupSpecification(p, {{{L"2.5", 1200}, {L"2,5", 300}}});

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const int documentsBefore = openDocuments();
    const SpecificationCopies copies = SaveSpecificationCopies(at({0}), folder.path(), p.names, p.objects);
    EXPECT_EQ(copies.files, QStringList({folder.path() + "/0.qxp", folder.path() + "/1.qxa"}));
    for (const QString& f : copies.files)
        EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_EQ(copies.counts, QList<double>({2.5, 0.0}));
    EXPECT_EQ(copies.lengths, QList<std::optional<double>>({1200.0, 300.0}));
    // The parts' own documents are closed again.
    EXPECT_EQ(openDocuments(), documentsBefore);
    // A part whose length is empty has none; one of 0 has 0.
    IPropertyKeeperPtr(parts[0])->SetValue(p.of(L"Длина"), PropertyValue(std::wstring(L" ")), true);
    IPropertyKeeperPtr(parts[1])->SetValue(p.of(L"Длина"), PropertyValue(std::wstring(L"0")), true);
    EXPECT_EQ(SaveSpecificationCopies(at({0}), folder.path(), p.names, p.objects).lengths,
              QList<std::optional<double>>({std::nullopt, 0.0}));
    // Without the property names nothing is read, the copies are still made.
    const SpecificationCopies bare = SaveSpecificationCopies(at({0}), folder.path(), {}, {});
    EXPECT_EQ(bare.files.size(), 2);
    EXPECT_TRUE(bare.counts.isEmpty());
}

TEST_F(UnfoldingRebuild, BranchEndsMoveByTheSideAwayFromTheOrigin)
{
    const IQuorixDocument3DPtr u = build(at({0}), file("Развертка_W9.qxa"));
    ASSERT_TRUE(u);
    struct Case {
        std::array<double, 2> x; // vertex 0 and vertex 1 before
        double y; // of vertex 1
        double l;
        std::array<double, 2> after;
        bool changed;
    };
    const std::vector<Case> cases{
        {{0, 150}, 0, 150.01, {0, 150}, false},
        {{0, 150}, 0, 150.011, {0, 150.011}, true},
        {{0, -150}, 0, 180, {0, -180}, true},
        {{0.1, 0}, 0, 180, {180, 0}, true},
        {{-150, 0}, 0, 180, {-180, 0}, true},
        // A far end at x = 0 has no direction: it goes to +l.
        {{0, 0}, 50, 180, {0, 180}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.l);
        const IPolyLinePtr line = branchLine(u, L"Отвод 1");
        line->GetVertexParam(0)->SetPoint(c.x[0], 0, 0, 5);
        line->GetVertexParam(1)->SetPoint(c.x[1], c.y, 0, 5);
        IModelObjectPtr(line)->Update();
        const QList<BranchLengthChange> changes = MoveUnfoldingBranchEnds(u->GetTopPart(), {{QStringLiteral("Отвод 1"), c.l}});
        EXPECT_EQ(changes.size(), c.changed ? 1 : 0);
        const IPolyLinePtr after = branchLine(u, L"Отвод 1");
        EXPECT_NEAR(vertex(after, 0)[0], c.after[0], 1e-9);
        EXPECT_NEAR(vertex(after, 1)[0], c.after[1], 1e-9);
        if (c.changed) {
            EXPECT_EQ(vertex(after, 0)[3], 0);
            EXPECT_EQ(vertex(after, 1)[3], 0);
        }
    }
    // A route without a branch part of its name is passed over.
    EXPECT_TRUE(MoveUnfoldingBranchEnds(u->GetTopPart(), {{QStringLiteral("Нет"), 5}}).isEmpty());
}

TEST_F(UnfoldingRebuild, TheRebuildFollowsTheHarnessAndLeavesTheUnfoldingOpenUnsaved)
{
    const QString target = file("Развертка_W9.qxa");
    const IQuorixDocument3DPtr u = build(at({0}), target);
    ASSERT_TRUE(u);
    const QByteArray saved = bytes(target);
    doc()->Activate();
    stretchLeg(380);

    // Temporary folders of the rebuild land in a folder of the test's own.
    const TemporaryRoot tempRoot;
    const UnfoldingRebuildResult result = rebuild(target);
    ASSERT_TRUE(result.updated);
    EXPECT_EQ(result.unfoldingFile, "Развертка_W9.qxa");
    ASSERT_EQ(result.changes.size(), 1);
    EXPECT_EQ(result.changes[0].name, "Отвод 1");
    EXPECT_NEAR(result.changes[0].before, 150, 1e-6);
    EXPECT_NEAR(result.changes[0].after, 180, 1e-6);
    // The open unfolding was used as it stands, made active, and not saved.
    EXPECT_TRUE(SameObject(world().application().GetActiveDocument(), IQuorixDocumentPtr(u)));
    EXPECT_NEAR(branchLength(u, L"Отвод 1"), 180, 1e-6);
    EXPECT_EQ(bytes(target), saved);
    // One tube per material and segment, also after a second rebuild.
    EXPECT_EQ(materialTubeNames(u), std::vector<std::wstring>{L"Трубка ТУТ 6/3"});
    EXPECT_EQ(result.materialTubes, 1);
    doc()->Activate();
    const UnfoldingRebuildResult again = rebuild(target);
    EXPECT_TRUE(again.changes.isEmpty());
    EXPECT_EQ(materialTubeNames(u).size(), 1u);
    EXPECT_EQ(objects(u, qx3d_MacroObject).size(), 1u);
    // No copy of a specification part is left behind.
    EXPECT_TRUE(tempRoot.empty());
    EXPECT_TRUE(messages().empty());
}

TEST_F(UnfoldingRebuild, TheUpdateLaysEachRouteTubeAgainWithItsRoutesDiameterAndColour)
{
    const QString target = file("Развертка_W9.qxa");
    const IQuorixDocument3DPtr u = build(at({0}), target);
    ASSERT_TRUE(u);
    // The tubes along the route polylines (no "material" row): diameter and colour, per route.
    const auto routeTubes = [&u] {
        std::map<std::wstring, std::vector<std::pair<double, std::uint32_t>>> out;
        for (const IModelObjectPtr& pipe : objects(u, qx3d_PipeElement)) {
            QString material;
            const std::vector<IModelObjectPtr> path = IPipeElementPtr(pipe)->GetTrajectory();
            if (ReadRowAttribute(IQuorixAPIObjectPtr(pipe), 0, "material", &material) || path.size() != 1 || !IPolyLinePtr(path.front()))
                continue;
            out[path.front()->GetName()].emplace_back(IPipeElementPtr(pipe)->GetDiameter(), pipe->GetColorParam()->GetColor());
        }
        return out;
    };
    using Tubes = std::vector<std::pair<double, std::uint32_t>>;
    EXPECT_EQ(routeTubes()[L"XS10-XS11"], (Tubes{{3.0, 255u}}));
    doc()->Activate();
    // Formed again after a wire change on record 1 (a thicker wire) and a colour change on record 3.
    const auto rows = [this](const wchar_t* route, const std::vector<qxhost::Row>& added) {
        const IModelObjectPtr contour = at({0})->FindObjectByName(route, qx3d_Contour3D, true, false);
        ASSERT_TRUE(contour);
        PartBuilder::rows(*dynamic_cast<qxhost::ModelObj*>(contour.get()), added);
    };
    rows(L"XS10-XS11", {{L"diam", L"3.5", {}}});
    rows(L"XS11-XS12", {{L"color", L"65280", {}}});
    world().noteEdit();

    for (int update = 1; update <= 2; ++update) {
        SCOPED_TRACE(update);
        const UnfoldingRebuildResult result = rebuild(target);
        ASSERT_TRUE(result.updated);
        EXPECT_EQ(result.routeTubes, 3);
        const auto tubes = routeTubes();
        EXPECT_EQ(tubes.size(), 3u);
        EXPECT_EQ(tubes.at(L"XS10-XS11"), (Tubes{{3.5, 255u}}));
        EXPECT_EQ(tubes.at(L"XS10-XS12"), (Tubes{{3.0, 255u}}));
        EXPECT_EQ(tubes.at(L"XS11-XS12"), (Tubes{{3.0, 65280u}}));
        // The route's row follows, and the material tube stays one.
        QString diam;
        for (const IModelObjectPtr& line : objects(u, qx3d_polyline))
            if (line->GetName() == L"XS10-XS11")
                ReadRowAttribute(IQuorixAPIObjectPtr(line), 0, "diam", &diam);
        EXPECT_EQ(diam, "3.5");
        EXPECT_EQ(materialTubeNames(u), std::vector<std::wstring>{L"Трубка ТУТ 6/3"});
        doc()->Activate();
    }
    EXPECT_TRUE(messages().empty());
}

// An update that changes no route keeps the very tubes the build laid, a longer leg too (the tubes
// follow their polylines); once a route is thicker, each is laid again.
TEST_F(UnfoldingRebuild, AnUpdateThatChangesNoRouteKeepsItsTubes)
{
    const QString target = file("Развертка_W9.qxa");
    const IQuorixDocument3DPtr u = build(at({0}), target);
    ASSERT_TRUE(u);
    const auto routeTubes = [&u] {
        std::vector<IModelObjectPtr> out;
        for (const IModelObjectPtr& pipe : objects(u, qx3d_PipeElement))
            if (QString material; !ReadRowAttribute(IQuorixAPIObjectPtr(pipe), 0, "material", &material))
                out.push_back(pipe);
        return out;
    };
    const std::vector<IModelObjectPtr> built = routeTubes();
    ASSERT_EQ(built.size(), 3u);
    for (const bool stretched : {false, true}) {
        SCOPED_TRACE(stretched ? "a longer leg" : "nothing changed");
        doc()->Activate();
        if (stretched)
            stretchLeg(380);
        const UnfoldingRebuildResult result = rebuild(target);
        ASSERT_TRUE(result.updated);
        EXPECT_EQ(result.changes.isEmpty(), !stretched);
        const std::vector<IModelObjectPtr> kept = routeTubes();
        ASSERT_EQ(kept.size(), 3u);
        for (std::size_t k = 0; k < kept.size(); ++k)
            EXPECT_TRUE(SameObject(kept[k], built[k])) << k;
    }

    doc()->Activate();
    const IModelObjectPtr contour = at({0})->FindObjectByName(L"XS10-XS11", qx3d_Contour3D, true, false);
    ASSERT_TRUE(contour);
    PartBuilder::rows(*dynamic_cast<qxhost::ModelObj*>(contour.get()), {{L"diam", L"3.5", {}}});
    world().noteEdit();
    ASSERT_TRUE(rebuild(target).updated);
    const std::vector<IModelObjectPtr> relaid = routeTubes();
    ASSERT_EQ(relaid.size(), 3u);
    for (const IModelObjectPtr& tube : relaid)
        EXPECT_TRUE(std::none_of(built.begin(), built.end(), [&tube](const IModelObjectPtr& b) { return SameObject(tube, b); }));
    EXPECT_TRUE(messages().empty());
}

TEST_F(UnfoldingRebuild, EachUpdateLeavesOnePartPerItemWithTheLatestLength)
{
    const IModelObjectPtr contour = carryWire();
    ASSERT_TRUE(contour);
    const QString target = file("Развертка_W9.qxa");
    const IQuorixDocument3DPtr u = build(at({0}), target);
    ASSERT_TRUE(u);
    const Properties p = properties();
    const auto length = [&p](const IPartPtr& part) {
        PropertyValue value;
        bool fromSource = false;
        IPropertyKeeperPtr(part)->GetValue(p.of(L"Длина"), value, true, fromSource);
        return value.GetDouble();
    };
    // Per name, how many parts of the unfolding's top part bear it, and the group's lengths.
    const auto specification = [&] {
        std::map<std::wstring, std::pair<int, double>> out;
        const IMacroObject3DPtr group(u->GetTopPart()->FindObjectByName(L"SpcObjects", qx3d_MacroObject, true, false));
        for (const IModelObjectPtr& member : group ? group->GetObjects() : std::vector<IModelObjectPtr>())
            out[member->GetName()].second = length(IPartPtr(member));
        const IPartsPtr parts = u->GetTopPart()->GetParts();
        for (int i = 0; i < parts->GetCount(); ++i)
            if (const auto it = out.find(IModelObjectPtr(parts->GetItem(i))->GetName()); it != out.end())
                ++it->second.first;
        return out;
    };
    ASSERT_EQ(specification().size(), 2u);
    for (const double x : {380.0, 420.0}) {
        SCOPED_TRACE(x);
        doc()->Activate();
        stretchLeg(x);
        contour->Update();
        ASSERT_TRUE(rebuild(target).updated);
        const auto parts = specification();
        ASSERT_EQ(parts.size(), 2u);
        for (const auto& [name, entry] : parts)
            EXPECT_EQ(entry.first, 1) << QString::fromStdWString(name).toStdString();
        // The wire runs along Ствол (200) and Отвод 1.
        EXPECT_NEAR(parts.at(L"ПуГВ1х1,5ТУ16").second, x / 1000, 1e-6);
    }
}

// The update gives the unfolding's specification parts the values a new build of the same harness
// has: a wire its length, the sleeve measured on the model its new quantity and no length, as the
// harness's own part has none.
TEST_F(UnfoldingRebuild, TheUpdateGivesTheSpecificationPartsTheValuesANewBuildHas)
{
    const IModelObjectPtr wired = carryWire();
    ASSERT_TRUE(wired);
    PartBuilder(*assembly, {0}).rows({{L"body", L"model:0.15", {}}}, 1);
    world().noteEdit();
    const Properties p = properties();
    // "part: Количество / Длина" for each part of an unfolding's "SpcObjects", as texts, sorted.
    const auto values = [&p](const IQuorixDocumentPtr& unfolding) {
        QStringList out;
        const IQuorixDocument3DPtr u(unfolding);
        const IMacroObject3DPtr group(u ? u->GetTopPart()->FindObjectByName(L"SpcObjects", qx3d_MacroObject, true, false) : IModelObjectPtr());
        for (const IModelObjectPtr& member : group ? group->GetObjects() : std::vector<IModelObjectPtr>()) {
            QStringList texts;
            for (const wchar_t* name : {L"Количество", L"Длина"}) {
                PropertyValue value;
                bool fromSource = false;
                IPropertyKeeperPtr(member)->GetValue(p.of(name), value, true, fromSource);
                texts << QString::fromStdWString(value.GetString());
            }
            out << QString::fromStdWString(member->GetName()) + ": " + texts.join(" / ");
        }
        out.sort();
        return out;
    };
    const QString target = file("Развертка_W9.qxa");
    ASSERT_TRUE(build(at({0}), target));
    EXPECT_EQ(values(world().application().GetActiveDocument()),
              QStringList({"ПуГВ1х1,5ТУ16: 0.350 / 0.350", "ТрубкаТУТ6/3ТУ2247: 0.150 / "}));
    doc()->Activate();
    stretchLeg(380);
    wired->Update();
    ASSERT_TRUE(rebuild(target).updated);
    const QStringList updated = values(world().application().GetActiveDocument());
    EXPECT_EQ(updated, QStringList({"ПуГВ1х1,5ТУ16: 0.380 / 0.380", "ТрубкаТУТ6/3ТУ2247: 0.180 / "}));
    doc()->Activate();
    ASSERT_TRUE(build(at({0}), file("Развертка_W9_2.qxa")));
    EXPECT_EQ(values(world().application().GetActiveDocument()), updated);
}

TEST_F(UnfoldingRebuild, ACancelOrAFileThatIsNoUnfoldingOfTheHarnessChangesNothing)
{
    const QString target = file("Развертка_W9.qxa");
    ASSERT_TRUE(build(at({0}), target));
    IQuorixDocumentPtr(world().application().GetActiveDocument())->Close(qxCloseDiscard);
    doc()->Activate();
    stretchLeg(380);
    const QByteArray saved = bytes(target);
    const int documents = openDocuments();

    // The dialog opens on the default path; the user cancels it.
    QString offered;
    scanning.SetHarness(at({0}));
    agent() << qxhost::Step::qt([&offered](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return false;
        offered = dialog->directory().absolutePath();
        if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"))
            offered += "/" + name->text();
        dialog->reject();
        return true;
    });
    EXPECT_FALSE(scanning.ReBuildScanCord(QString::fromStdWString(at({0})->GetSourceFileName())).updated);
    EXPECT_EQ(offered, QFileInfo(target).absoluteFilePath());
    EXPECT_EQ(openDocuments(), documents);

    // W7's unfolding is no unfolding of W9: a message, nothing opened stays, nothing changed.
    const QString other = file("Развертка_W7.qxa");
    ASSERT_TRUE(build(at({1}), other));
    IQuorixDocumentPtr(world().application().GetActiveDocument())->Close(qxCloseDiscard);
    doc()->Activate();
    const QByteArray otherSaved = bytes(other);
    EXPECT_FALSE(rebuild(other).updated);
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(openDocuments(), documents);
    EXPECT_EQ(bytes(other), otherSaved);
    EXPECT_TRUE(assemblyActive());

    // An open document of the same name in another folder is not taken: the file chosen is opened.
    QDir(world_->documentsDir()).mkdir("elsewhere");
    ASSERT_TRUE(QFile::copy(other, file("elsewhere/Развертка_W9.qxa")));
    const IQuorixDocumentPtr stranger = world().application().GetDocuments()->Open(file("elsewhere/Развертка_W9.qxa").toStdWString(), true, false);
    ASSERT_TRUE(stranger);
    doc()->Activate();
    const UnfoldingRebuildResult result = rebuild(target);
    EXPECT_TRUE(result.updated);
    EXPECT_FALSE(SameObject(world().application().GetActiveDocument(), stranger));
    EXPECT_EQ(bytes(target), saved);
}

TEST_F(UnfoldingRebuild, AnUnfoldingOfOtherRoutesThanTheHarnessHasIsLeftAsItIs)
{
    const QString target = file("Развертка_W9.qxa");
    const QByteArray saved = buildClosed(target);
    ASSERT_FALSE(saved.isEmpty());
    stretchLeg(380);
    const IModelObjectPtr route = at({0})->FindObjectByName(L"XS11-XS12", qx3d_Contour3D, true, false);
    ASSERT_TRUE(route);
    const auto unchanged = [&](const char* what, const std::wstring& told) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(rebuild(target).updated);
        EXPECT_EQ(bytes(target), saved);
        EXPECT_TRUE(assemblyActive());
        EXPECT_EQ(messages(), std::vector<std::wstring>{withBillKept(told)});
        world_->messages.clear();
    };

    // A route deleted since the build: the unfolding still holds it, and says so by its name.
    doc()->DeleteObjects({IQuorixAPIObjectPtr(route)});
    unchanged("a route gone", L"Развертку обновить нельзя: трассы XS11-XS12 развертки нет в жгуте");
    // A route of another record added since under the gone one's name is not that route.
    qxhost::PartBuilder harness(*assembly, {0});
    const auto trunk = at({0})->FindObjectByName(L"Ствол", qx3d_spline, true, false);
    ASSERT_TRUE(trunk);
    UnfoldingFixture::route(harness, L"XS11-XS12", {harness.spline(L"Прямая", {{350, 0, 0}, {350, 40, 0}})}, L"4");
    unchanged("a route added", L"Развертку обновить нельзя: трассы XS11-XS12 развертки нет в жгуте");
    // The unfolding opened to be read is closed again.
    EXPECT_EQ(openDocuments(), 1);
}

// A route renamed in the harness (its record kept) is the same route: the update goes through and its
// polyline takes the new name; a name the host refuses leaves the old one, and the user is told.
TEST_F(UnfoldingRebuild, ARouteRenamedWithItsRecordKeptIsUpdatedUnderItsNewName)
{
    const QString target = file("Развертка_W9.qxa");
    const IQuorixDocument3DPtr u = build(at({0}), target);
    ASSERT_TRUE(u);
    doc()->Activate();
    const auto routeNames = [&u] {
        std::vector<std::wstring> names;
        for (const IModelObjectPtr& line : objects(u, qx3d_polyline)) {
            QString id;
            if (ReadRowAttribute(IQuorixAPIObjectPtr(line), 0, "trassa_id", &id))
                names.push_back(line->GetName() + L"=" + id.toStdWString());
        }
        return names;
    };
    const auto rename = [this](const wchar_t* from, const wchar_t* to) {
        const IModelObjectPtr contour = at({0})->FindObjectByName(from, qx3d_Contour3D, true, false);
        ASSERT_TRUE(contour);
        contour->SetName(to);
        ASSERT_TRUE(contour->Update());
        world().noteEdit();
    };
    rename(L"XS10-XS11", L"XS10-XS13");
    UnfoldingRebuildResult r = rebuild(target);
    ASSERT_TRUE(r.updated);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(routeNames(), (std::vector<std::wstring>{L"XS10-XS13=1", L"XS10-XS12=2", L"XS11-XS12=3"}));

    doc()->Activate();
    rename(L"XS10-XS13", L"XS10-XS14");
    qxhost::failNextUpdate(world(), u->GetTopPart()->FindObjectByName(L"XS10-XS13", qx3d_polyline, true, false));
    r = rebuild(target);
    ASSERT_TRUE(r.updated);
    EXPECT_EQ(r.routeNamesKept, QStringList{"XS10-XS14"});
    EXPECT_EQ(routeNames(), (std::vector<std::wstring>{L"XS10-XS13=1", L"XS10-XS12=2", L"XS11-XS12=3"}));
    EXPECT_EQ(messages(), std::vector<std::wstring>{withBillKept(L"Не удалось записать изменения в документ Развертка_W9.qxa.")});
}

// The harness's parts cannot be copied (the temporary folder's place taken by a file, the disk full):
// the update keeps the unfolding's own list and says so once, naming the file; with room the same
// update lays the list anew.
TEST_F(UnfoldingRebuild, AListThatCannotBeCopiedIsKeptAndTheFileNamed)
{
    const QString target = file("Развертка_W9.qxa");
    const IQuorixDocument3DPtr u = build(at({0}), target);
    ASSERT_TRUE(u);
    // The group and its members by identity; held, as the host gives the same object to each lookup
    // only while someone holds it.
    const auto group = [&u] {
        std::vector<IAPIObjectPtr> out;
        const IModelObjectPtr macro = u->GetTopPart()->FindObjectByName(L"SpcObjects", qx3d_MacroObject, true, false);
        if (!macro)
            return out;
        out.push_back(Identity(macro));
        for (const IModelObjectPtr& member : IMacroObject3DPtr(macro)->GetObjects())
            out.push_back(Identity(member));
        return out;
    };
    const std::vector<IAPIObjectPtr> before = group();
    ASSERT_GE(before.size(), 2u);
    const int children = u->GetTopPart()->GetParts()->GetCount();
    const TemporaryRoot tempRoot;
    const QString blocked = tempRoot.dir.filePath("not-a-folder");
    {
        QFile f(blocked);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString told = QStringLiteral("Объекты спецификации развертки Развертка_W9.qxa не обновлены: не удалось записать файл «");
    const auto toldUnfolding = [&] {
        std::vector<QString> out;
        for (const std::wstring& text : messages())
            if (QString::fromStdWString(text).startsWith(told))
                out.push_back(QString::fromStdWString(text));
        return out;
    };
    world().expectDiagnostics();
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full);
        world_->messages.clear();
        doc()->Activate();
        stretchLeg(full ? 420 : 380);
        UnfoldingRebuildResult result;
        if (full) {
            const qxhost::FileSizeLimit limit(0);
            ASSERT_TRUE(limit.active());
            result = rebuild(target);
        } else {
            qputenv("TMPDIR", blocked.toUtf8());
            result = rebuild(target);
            qputenv("TMPDIR", tempRoot.dir.path().toUtf8());
        }
        ASSERT_TRUE(result.updated);
        EXPECT_TRUE(result.specificationKept);
        EXPECT_EQ(result.specificationParts, 0);
        const std::vector<QString> texts = toldUnfolding();
        ASSERT_EQ(texts.size(), 1u);
        // The harness's own new part is the first file not written: no copy of a list it does not
        // hold is tried.
        EXPECT_TRUE(texts[0].endsWith("/material.qxp».")) << texts[0].toStdString();
        EXPECT_EQ(group(), before);
        EXPECT_EQ(u->GetTopPart()->GetParts()->GetCount(), children);
        // The branch still follows the harness.
        EXPECT_NEAR(branchLength(u, L"Отвод 1"), full ? 220 : 180, 1e-6);
    }
    QFile::remove(blocked);
    world_->messages.clear();
    doc()->Activate();
    const UnfoldingRebuildResult result = rebuild(target);
    EXPECT_FALSE(result.specificationKept);
    EXPECT_EQ(result.specificationParts, int(before.size()) - 1);
    EXPECT_TRUE(toldUnfolding().empty());
    EXPECT_NE(group(), before);
    EXPECT_EQ(group().size(), before.size());
    EXPECT_EQ(u->GetTopPart()->GetParts()->GetCount(), children);
    EXPECT_TRUE(tempRoot.entries().isEmpty()) << tempRoot.entries().join(", ").toStdString();
}

// A route laid since the build over other curves than its unfolding route (a curve cut in two, a
// route searched or picked anew) is refused by name before anything changes; the same curves walked
// from the other end are the same route.
TEST_F(UnfoldingRebuild, ARouteOnOtherCurvesIsRefusedByNameAndTheFileStays)
{
    const QString target = file("Развертка_W9.qxa");
    const QByteArray saved = buildClosed(target);
    ASSERT_FALSE(saved.isEmpty());
    PartBuilder harness(*assembly, {0});
    // Route XS10-XS11 (Ствол, Отвод 1) laid again, under its name and id, over these curves.
    const auto relay = [&](const std::vector<qxhost::Ref<qxhost::ModelObj>>& curves) {
        const IModelObjectPtr old = at({0})->FindObjectByName(L"XS10-XS11", qx3d_Contour3D, true, false);
        ASSERT_TRUE(old);
        doc()->DeleteObjects({IQuorixAPIObjectPtr(old)});
        UnfoldingFixture::route(harness, L"XS10-XS11", curves, L"1");
        world().noteEdit();
    };
    // The same curves listed from the other end: the update goes through.
    relay({curve(L"Отвод 1"), curve(L"Ствол")});
    ASSERT_TRUE(rebuild(target).updated);
    EXPECT_TRUE(messages().empty());
    IQuorixDocumentPtr(world().application().GetActiveDocument())->Close(qxCloseDiscard);
    doc()->Activate();

    const std::wstring refused = L"Развертку обновить нельзя: трасса XS10-XS11 проходит по другим кривым; постройте развертку заново";
    const struct {
        const char* what;
        std::function<std::vector<qxhost::Ref<qxhost::ModelObj>>()> curves;
    } cases[] = {
        {"Отвод 1 cut in two", [&] {
             return std::vector{curve(L"Ствол"), harness.spline(L"", {{200, 0, 0}, {260, 0, 0}}),
                                harness.spline(L"", {{260, 0, 0}, {350, 0, 0}})};
         }},
        {"a detour", [&] {
             return std::vector{curve(L"Ствол"), harness.spline(L"Обход", {{200, 0, 0}, {275, 80, 0}, {350, 0, 0}})};
         }},
        // A route picked over the trunk and both legs' curves.
        {"a picked route", [&] {
             return std::vector{curve(L"Ствол"), curve(L"Отвод 2"), harness.spline(L"Перемычка", {{200, 100, 0}, {350, 0, 0}})};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world_->messages.clear();
        relay(c.curves());
        EXPECT_FALSE(rebuild(target).updated);
        EXPECT_EQ(messages(), std::vector<std::wstring>{withBillKept(refused)});
        EXPECT_EQ(bytes(target), saved);
        EXPECT_TRUE(assemblyActive());
        EXPECT_EQ(openDocuments(), 1);
    }
    // Built anew, the unfolding draws the route over the curves it now runs on.
    world_->messages.clear();
    const IQuorixDocument3DPtr again = build(at({0}), target);
    ASSERT_TRUE(again) << (messages().empty() ? std::string() : QString::fromStdWString(messages().back()).toStdString());
    EXPECT_TRUE(again->GetTopPart()->GetParts()->FindByName(L"Перемычка"));
    EXPECT_NE(bytes(target), saved);
}

TEST_F(UnfoldingRebuild, RoutesOverALoopOfBranchesAreRefusedBeforeAnythingChanges)
{
    const QString target = file("Развертка_W9.qxa");
    const QByteArray saved = buildClosed(target);
    ASSERT_FALSE(saved.isEmpty());
    // A tail on from Отвод 1's end, reached over Отвод 1 and over a bow beside it.
    PartBuilder harness(*assembly, {0});
    auto tail = harness.spline(L"Хвост", {{350, 0, 0}, {450, 0, 0}});
    UnfoldingFixture::route(harness, L"XS10-XS13", {curve(L"Ствол"), curve(L"Отвод 1"), tail}, L"4");
    UnfoldingFixture::route(harness, L"XS10-XS14",
                            {curve(L"Ствол"), harness.spline(L"Обход 1", {{200, 0, 0}, {275, 80, 0}}),
                             harness.spline(L"Обход 2", {{275, 80, 0}, {350, 0, 0}}), tail},
                            L"5");
    world().noteEdit();
    const IModelObjectPtr spc = at({0})->FindObjectByName(L"SpcObjects", qx3d_MacroObject, true, false);
    ASSERT_TRUE(spc);
    const std::size_t parts = IMacroObject3DPtr(spc)->GetObjects().size();

    // No file is asked for.
    scanning.SetHarness(at({0}));
    EXPECT_FALSE(scanning.ReBuildScanCord(QString::fromStdWString(at({0})->GetSourceFileName())).updated);
    EXPECT_EQ(messages(), std::vector<std::wstring>{
                              L"Развертка не построена: трассы жгута W9 проходят по замкнутому контуру ветвей (Обход 1, Отвод 1, Обход 2)."});
    // Nothing asked, nothing opened, the harness's list not made again, the file as it was.
    EXPECT_EQ(openDocuments(), 1);
    EXPECT_TRUE(assemblyActive());
    EXPECT_TRUE(qxapi::SameObject(at({0})->FindObjectByName(L"SpcObjects", qx3d_MacroObject, true, false), spc));
    EXPECT_EQ(IMacroObject3DPtr(spc)->GetObjects().size(), parts);
    EXPECT_EQ(bytes(target), saved);
}

// The update with the host refusing one write at a time, of every kind, each in turn: each thing the
// update changes (the branches' lengths, the route polylines with their tubes, the "SpcObjects"
// group, the material tubes) is as the update with nothing refused leaves it or as it was, never
// half made; the user is told once when anything was kept; the file stays as it was. A write refused
// before the unfolding is opened (the harness's own list is the materials' to keep) is held to the
// message and the file only. Then every write of the kind from the n-th on: a thing whose put-back
// the host refused as well is named in the messages as not undone or not deleted.
TEST_F(UnfoldingRebuild, EachPartOfTheUnfoldingIsUpdatedOrKeptWhateverWriteTheHostRefuses)
{
    const QString target = file("Развертка_W9.qxa");
    const QByteArray saved = buildClosed(target);
    ASSERT_FALSE(saved.isEmpty());
    const auto pieces = [this, &target] {
        qxhost::Ref<qxhost::Document> u = world().openDocument(target.toStdWString());
        const auto out = unfoldingPieces(IQuorixDocument3DPtr(u.get()));
        u->Close(qxCloseDiscard);
        doc()->Activate();
        return out;
    };
    const auto before = pieces();
    // The harness changed since the build: a longer leg, a thicker route, a wider sleeve.
    stretchLeg(380);
    const IQuorixAPIObjectPtr route(at({0})->FindObjectByName(L"XS10-XS11", qx3d_Contour3D, true, false));
    const IQuorixAPIObjectPtr sleeve(at({0})->FindObjectByName(L"Трубка ТУТ 6/3", qx3d_PipeElement, true, false));
    ASSERT_TRUE(AddRowAttribute(route, 0, "diam", "5", "diam"));
    ASSERT_TRUE(AddRowAttribute(sleeve, 0, "rmax", "4", {}));
    world().noteEdit();
    const auto closeUpdated = [this] {
        IQuorixDocumentPtr(world().application().GetActiveDocument())->Close(qxCloseDiscard);
        doc()->Activate();
    };
    ASSERT_TRUE(rebuild(target).updated);
    ASSERT_TRUE(messages().empty());
    const auto updated = unfoldingPieces(IQuorixDocument3DPtr(world().application().GetActiveDocument()));
    closeUpdated();
    for (const UnfoldingPiece piece : {PieceBranches, PieceRoutes, PieceMaterialTubes})
        ASSERT_NE(updated[piece], before[piece]) << piece;
    // Whether the refused write was made with the unfolding open.
    bool inUnfolding = false;
    world().writes().onRefusal = [&](qxhost::Write) { inUnfolding = inUnfolding || bool(OpenDocumentOfFile(target)); };
    int kept = 0;
    // With a host that keeps refusing (every write of the kind from the n-th on), a part whose
    // put-back the host refused too is left otherwise, named in the one message as not undone or
    // not deleted.
    int named = 0;
    const auto harnessTold = [this] {
        const std::vector<std::wstring> shown = messages();
        return std::any_of(shown.begin(), shown.end(), [](const std::wstring& m) { return m.starts_with(L"Объекты спецификации жгута"); });
    };
    for (const bool persistent : {false, true})
    for (int k = 0; k < qxhost::writeKinds; ++k) {
        const auto kind = static_cast<qxhost::Write>(k);
        EveryRefusal(persistent ? Refusing::KindFrom : Refusing::One, kind, [&](RefusalPoint& point) {
            ASSERT_LT(point.n, 400);
            inUnfolding = false;
            UnfoldingRebuildResult result;
            point.refusing(world(), [&] {
                result = rebuild(target);
                // An update stopped before it asks for the file leaves the answer unplayed.
                agent().clear();
            });
            EXPECT_EQ(bytes(target), saved);
            if (result.updated) {
                const auto now = unfoldingPieces(IQuorixDocument3DPtr(world().application().GetActiveDocument()));
                QStringList toldLines;
                for (const std::wstring& message : messages())
                    toldLines << QString::fromStdWString(message);
                const QString told = toldLines.join('\n');
                for (int piece = 0; inUnfolding && piece < pieceCount; ++piece)
                    if (now[piece] != updated[piece]) {
                        ++kept;
                        if (now[piece] == before[piece])
                            continue;
                        EXPECT_TRUE(persistent) << piece;
                        EXPECT_TRUE(told.contains("Не удалось отменить изменения в документе") ||
                                    told.contains("Не удалось удалить объекты документа"))
                            << piece << "\n" << told.toStdString();
                        ++named;
                    }
                // Kept refusing, the harness's own bill of materials and the unfolding each tell theirs.
                if (inUnfolding && now != updated) {
                    EXPECT_GE(messages().size(), 1u);
                    EXPECT_LE(messages().size(), persistent ? 3u : 1u);
                }
                // A part file of the harness's bill not written: the harness and the unfolding that
                // keeps its list each tell theirs.
                if (harnessTold()) {
                    EXPECT_TRUE(told.contains("Объекты спецификации развертки Развертка_W9.qxa не обновлены: не удалось записать файл"))
                        << told.toStdString();
                }
                closeUpdated();
            } else {
                EXPECT_GE(messages().size(), 1u);
                EXPECT_TRUE(assemblyActive());
            }
            EXPECT_LE(messages().size(), persistent ? 3u : result.updated && harnessTold() ? 2u : 1u);
            // Every connector still stands in the harness: a refusal is never told as one lost.
            for (const std::wstring& message : messages())
                EXPECT_EQ(message.find(L"не найден в жгуте"), std::wstring::npos) << QString::fromStdWString(message).toStdString();
        });
    }
    world().writes().onRefusal = nullptr;
    EXPECT_GT(kept, 10);
    // The host that keeps refusing does refuse put-backs at some points.
    EXPECT_GT(named, 0);
}

TEST_F(UnfoldingRebuild, ConnectorsFollowTheHarnessOrAreRefusedWhenTheirPartIsGone)
{
    // A harness with the connectors XS1 and XS2 of one component file, a route between them and a
    // contact list for each.
    const QString connector = scene().file("Разъем.qxp", L"Разъем", [](PartBuilder& top) { top.point(L"Connect", {0, 0, 0}); }, true);
    const QString harnessFile = scene().file("WK.qxa", L"Жгут WK", [&connector](PartBuilder& top) {
        top.rows({{L"cord_name", L"WK", {}}});
        top.insert(connector).designate(L"XS1").origin(0, 0, 0);
        top.insert(connector).designate(L"XS2").origin(100, 0, 0);
        route(top, L"XS1-XS2", {top.spline(L"Прямая", {{0, 0, 0}, {100, 0, 0}})}, L"1");
        qxhost::Scene::storage(top.document(), L"ContactXS1", {L"XS1#1#1#K1#2#"});
        qxhost::Scene::storage(top.document(), L"ContactXS2", {L"XS2#1#1#K1#2#"});
    });
    PartBuilder(*assembly, {}).insert(harnessFile).rows({{L"cord_name", L"WK", {}}, {L"refdes", L"WK", {}}, {L"refdes_1", L"WK", {}}});
    PartBuilder(*assembly, {2, 0}).designate(L"WK", L"XS1");
    PartBuilder(*assembly, {2, 1}).designate(L"WK", L"XS2");
    const QString target = file("Развертка_WK.qxa");
    if (const IQuorixDocument3DPtr u = build(at({2}), target))
        IQuorixDocumentPtr(u)->Close(qxCloseDiscard);
    doc()->Activate();
    const QByteArray saved = bytes(target);
    ASSERT_FALSE(saved.isEmpty());
    const auto update = [this, &target] {
        scanning.SetHarness(at({2}));
        agent() << qxhost::Step::openFile(target.toStdWString());
        return scanning.ReBuildScanCord(QString::fromStdWString(at({2})->GetSourceFileName()));
    };
    const auto leaders = [](const IQuorixDocument3DPtr& u) {
        QStringList out;
        const ILeaders3DPtr all = ISymbols3DContainerPtr(u->GetTopPart())->GetLeaders();
        for (int i = 0; i < all->GetCount(); ++i)
            out << QString::fromStdWString(IModelObjectPtr(all->GetItem(i))->GetName()) + ": " +
                       QString::fromStdWString(ILeaderPtr(all->GetItem(i))->GetText()->GetString());
        out.sort();
        return out;
    };
    const auto inHarness = [this, &harnessFile](const std::function<void(qxhost::Document&)>& edit) {
        qxhost::Ref<qxhost::Document> own = world().openDocument(harnessFile.toStdWString());
        edit(*own);
        own->Close(qxCloseSave);
        doc()->Activate();
    };

    // XS1's chain 1 is K9 now: its table is written in place, as a new build has it.
    inHarness([](qxhost::Document& own) {
        for (const auto& collection : own.definition()->collections)
            for (const auto& storage : collection ? collection->storages : decltype(collection->storages)())
                if (storage && storage->name == L"ContactXS1")
                    storage->values = {L"XS1#1#1#K9#2#"};
        own.markChanged();
    });
    const UnfoldingRebuildResult result = update();
    ASSERT_TRUE(result.updated);
    EXPECT_EQ(result.connectorsChanged, 1);
    const QStringList updated = leaders(IQuorixDocument3DPtr(world().application().GetActiveDocument()));
    EXPECT_TRUE(updated.contains("XS1_табл: Конт. - Цепь\n1 - K9\n")) << updated.join(" | ").toStdString();
    IQuorixDocumentPtr(world().application().GetActiveDocument())->Close(qxCloseDiscard);
    doc()->Activate();
    const IQuorixDocument3DPtr fresh = build(at({2}), file("Развертка_WK2.qxa"));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(updated, leaders(fresh));
    IQuorixDocumentPtr(fresh)->Close(qxCloseDiscard);
    doc()->Activate();
    world_->messages.clear();

    // The harness the host does not open to read its connectors: the unfolding is left as it was and
    // named as not written, the bill laid before it as kept, and no connector is called lost.
    const QByteArray beforeRefusal = bytes(target);
    world().writes().refuseNth(1, qxhost::Write::BeginEdit);
    EXPECT_FALSE(update().updated);
    world().writes().disarm();
    agent().clear();
    EXPECT_EQ(messages(), std::vector<std::wstring>{L"Не удалось записать изменения в документ Развертка_WK.qxa.\n"
                                                    L"Сохранены изменения в документе WK.qxa: объекты спецификации жгута WK."});
    EXPECT_EQ(bytes(target), beforeRefusal);
    world_->messages.clear();

    // A row added to XS1 in the harness, the host refusing a row at every point of the update in
    // turn: the unfolding's XS1 either takes the row or keeps the rows it had, and the user is told.
    const auto rowsOfXS1 = [](const IQuorixDocument3DPtr& u) {
        const IPartsPtr parts = u->GetTopPart()->GetParts();
        for (int i = 0; i < parts->GetCount(); ++i) {
            const std::vector<AttributeRow> rows = ReadAttributeRowsForDocument(u, IQuorixAPIObjectPtr(parts->GetItem(i)), 0);
            if (std::any_of(rows.begin(), rows.end(), [](const AttributeRow& r) { return r.code == "refdes_1" && r.data == "XS1"; })) {
                QStringList out;
                for (const AttributeRow& r : rows)
                    out << r.code + '=' + r.data;
                return out;
            }
        }
        return QStringList();
    };
    const QByteArray start = bytes(target);
    QStringList before;
    {
        qxhost::Ref<qxhost::Document> u = world().openDocument(target.toStdWString());
        before = rowsOfXS1(IQuorixDocument3DPtr(u.get()));
        u->Close(qxCloseDiscard);
        doc()->Activate();
    }
    ASSERT_FALSE(before.isEmpty());
    inHarness([](qxhost::Document& own) { PartBuilder(own, {0}).rows({{L"note", L"экран", {}}}); });
    int refusals = 0;
    EveryRefusal(Refusing::One, qxhost::Write::AddRow, [&](RefusalPoint& point) {
        ASSERT_LT(point.n, 400);
        writeBytes(target, start);
        UnfoldingRebuildResult r;
        point.refusing(world(), [&] { r = update(); });
        if (r.updated) {
            const QStringList rows = rowsOfXS1(IQuorixDocument3DPtr(world().application().GetActiveDocument()));
            if (r.connectorsKept.isEmpty()) {
                EXPECT_EQ(rows, QStringList(before) << "note=экран");
            } else {
                ++refusals;
                EXPECT_EQ(r.connectorsKept, QStringList{"XS1"});
                EXPECT_EQ(rows, before);
                const std::vector<std::wstring> told = messages();
                EXPECT_NE(std::find(told.begin(), told.end(),
                                    withBillKept(L"Разъёмы развертки " + r.unfoldingFile.toStdWString() +
                                                     L" не обновлены: не удалось записать их строки (XS1).",
                                                 L"WK.qxa", L"WK")),
                          told.end());
            }
            IQuorixDocumentPtr(world().application().GetActiveDocument())->Close(qxCloseDiscard);
        }
        doc()->Activate();
    });
    EXPECT_GT(refusals, 0);
    writeBytes(target, start);
    world_->messages.clear();

    // XS2's part is gone from the harness: the unfolding's XS2 is copied from no part of it.
    inHarness([](qxhost::Document& own) { own.DeleteObjects({IQuorixAPIObjectPtr(PartBuilder(own, {1}).part())}); });
    EXPECT_FALSE(update().updated);
    EXPECT_EQ(messages(), std::vector<std::wstring>{withBillKept(L"Развертку обновить нельзя: разъём XS2 не найден в жгуте; постройте развертку заново",
                                                                 L"WK.qxa", L"WK")});
    EXPECT_EQ(bytes(target), saved);
    EXPECT_TRUE(assemblyActive());
    EXPECT_EQ(openDocuments(), 1);
}

TEST_F(UnfoldingRebuild, NonNumericQuantityTextsReadAsZero)
{
    const Properties p = properties();
    struct Case {
        const wchar_t* text;
        double count;
    };
    const Case cases[] = {{L"3", 3}, {L"0.5", 0.5}, {L"", 0}, {L"три", 0}, {L"2,5", 0}, {L"1.5 шт", 0}};
    const IPartPtr detail = groupSpecification(p, {{{L"1", 10}, {L"1", 20}}})[0];
    QTemporaryDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.text).toStdString());
        IPropertyKeeperPtr(detail)->SetValue(p.of(L"Количество"), PropertyValue(std::wstring(c.text)), true);
        const SpecificationCopies copies = SaveSpecificationCopies(at({0}), folder.path(), p.names, p.objects);
        ASSERT_FALSE(copies.counts.isEmpty());
        EXPECT_EQ(copies.counts.front(), c.count);
    }
}

TEST_F(UnfoldingRebuild, SpecificationPartsReplaceTheGroupAndOnlyTheValuesTheListsHoldAreWritten)
{
    const Properties p = properties();
    const IQuorixDocument3DPtr u = build(at({0}), file("Развертка_W9.qxa"));
    ASSERT_TRUE(u);
    groupSpecification(p, {{{L"7", 70}, {L"8", 80}}});
    struct Case {
        const char* what;
        QList<double> counts;
        QList<std::optional<double>> lengths;
        // What is written, sorted: "Длина=…" and "Количество=…" per part.
        QStringList written;
    };
    const std::vector<Case> cases{
        {"both lists whole", {3, 2}, {0.5, 1234.5}, {"Длина=0.500", "Длина=1234.500", "Количество=2.000", "Количество=3.000"}},
        // Shorter than the parts: the missing value is not written, the copy keeps its own.
        {"counts short", {3}, {0.5, 1}, {"Длина=0.500", "Длина=1.000", "Количество=3.000"}},
        {"no lengths", {3, 2}, {}, {"Количество=2.000", "Количество=3.000"}},
        // A part without a length of its own keeps none.
        {"one part without a length", {3, 2}, {std::nullopt, 0}, {"Длина=0.000", "Количество=2.000", "Количество=3.000"}},
    };
    QTemporaryDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc()->Activate();
        SpecificationCopies copies = SaveSpecificationCopies(at({0}), folder.path(), p.names, p.objects);
        ASSERT_EQ(copies.files.size(), 2);
        copies.counts = c.counts;
        copies.lengths = c.lengths;
        world().clearCalls();
        EXPECT_EQ(ReplaceUnfoldingSpecification(u, copies, p.names, p.objects), 2);
        QStringList written;
        for (const qxhost::CallRecord& call : world().calls("SetValue"))
            written << QString::fromStdWString(call.arguments);
        written.sort();
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(world().calls("Update").size(), std::size_t(c.written.size()));
        for (const QString& f : copies.files)
            EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
        const std::vector<IModelObjectPtr> macros = objects(u, qx3d_MacroObject);
        ASSERT_EQ(macros.size(), 1u);
        EXPECT_EQ(IMacroObject3DPtr(macros.front())->GetObjects().size(), 2u);
    }
    // An empty list of copies still replaces the group, by an empty one.
    const IModelObjectPtr old = objects(u, qx3d_MacroObject).front();
    EXPECT_EQ(ReplaceUnfoldingSpecification(u, {}, p.names, p.objects), 0);
    const std::vector<IModelObjectPtr> macros = objects(u, qx3d_MacroObject);
    ASSERT_EQ(macros.size(), 1u);
    EXPECT_FALSE(SameObject(macros.front(), old));
    EXPECT_EQ(macros.front()->GetName(), L"SpcObjects");
    EXPECT_TRUE(IMacroObject3DPtr(macros.front())->GetObjects().empty());
}

TEST_F(UnfoldingRebuild, MaterialTubesAreLaidAgainAndOtherPipesStay)
{
    const IQuorixDocument3DPtr u = build(at({0}), file("Развертка_W9.qxa"));
    ASSERT_TRUE(u);
    // A pipe the user made in the unfolding, without a "material" row.
    const IModelObjectPtr own = u->GetTopPart()->GetModelContainer()->CreateObject(qx3d_PipeElement);
    own->SetName(L"Своя");
    world().noteEdit();
    ASSERT_EQ(materialTubeNames(u), std::vector<std::wstring>{L"Трубка ТУТ 6/3"});
    const auto pipes = [&] {
        std::vector<IModelObjectPtr> out = objects(u, qx3d_PipeElement);
        std::erase_if(out, [](const IModelObjectPtr& o) {
            QString material;
            return ReadRowAttribute(IQuorixAPIObjectPtr(o), 0, "material", &material);
        });
        return out;
    };
    const std::vector<IModelObjectPtr> unmarked = pipes();
    ASSERT_FALSE(unmarked.empty());

    // Nothing to lay: the marked tube goes all the same.
    EXPECT_EQ(RelayUnfoldingMaterialTubes(u, {}), 0);
    EXPECT_TRUE(materialTubeNames(u).empty());
    // Two strings of one segment: two tubes along it.
    EXPECT_EQ(RelayUnfoldingMaterialTubes(u, {{"Т1;2;3;255;0;Отвод 1", "Т2;1;2;0;0;Отвод 1"}}), 2);
    EXPECT_EQ(materialTubeNames(u), (std::vector<std::wstring>{L"Т1", L"Т2"}));
    const std::vector<IModelObjectPtr> kept = pipes();
    ASSERT_EQ(kept.size(), unmarked.size());
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_TRUE(SameObject(kept[i], unmarked[i]));
}

TEST_F(UnfoldingRebuild, AHarnessWithoutRouteSplinesStillComesToTheDialog)
{
    const QString bare = scene().file("W5.qxa", L"Жгут W5", [](PartBuilder& top) { top.rows({{L"cord_name", L"W5", {}}}); });
    PartBuilder(*assembly, {}).insert(bare).rows({{L"cord_name", L"W5", {}}});
    EXPECT_TRUE(RouteSplineLengths(at({2})).isEmpty());
    scanning.SetHarness(at({2}));
    agent() << qxhost::Step::cancelFile();
    EXPECT_FALSE(scanning.ReBuildScanCord(QString::fromStdWString(at({2})->GetSourceFileName())).updated);
    EXPECT_EQ(agent().pending(), 0u);
    EXPECT_TRUE(messages().empty());
}

TEST_F(UnfoldingRebuild, AFileThatCannotBeOpenedIsNamed)
{
    const QString target = file("Развертка_W9.qxa");
    ASSERT_TRUE(build(at({0}), target));
    IQuorixDocumentPtr(world().application().GetActiveDocument())->Close(qxCloseDiscard);
    doc()->Activate();
    // Cut short, as a copy broken off halfway leaves it.
    const QString truncated = file("Развертка_обрыв.qxa");
    {
        QFile f(truncated);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes(target).left(40));
    }
    ASSERT_TRUE(QDir(world_->documentsDir()).mkdir("Развертка_папка.qxa"));
    // The host notes that it could not read the broken file.
    world().expectDiagnostics();
    const int documents = openDocuments();
    for (const QString& name : {QStringLiteral("Развертка_обрыв.qxa"), QStringLiteral("Развертка_папка.qxa"), QStringLiteral("Развертка_нет.qxa")}) {
        SCOPED_TRACE(name.toStdString());
        const std::size_t told = messages().size();
        EXPECT_FALSE(rebuild(file(name)).updated);
        ASSERT_EQ(messages().size(), told + 1);
        EXPECT_NE(messages().back().find(name.toStdWString()), std::wstring::npos);
        EXPECT_EQ(openDocuments(), documents);
        EXPECT_TRUE(assemblyActive());
    }
}
