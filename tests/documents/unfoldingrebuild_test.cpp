// The rebuild of an unfolding: route lengths and specification copies read from the harness, the
// branch ends moved, "SpcObjects" replaced, the material tubes laid again, and the cases where the
// chosen file is left alone.
#include "unfoldingfixture.h"

#include "documents/UnfoldingRebuild.h"
#include "frame/attributes.h"
#include "materials/PropertyList.h"

#include "host/world.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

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
        scanning.partCord = at({0});
        agent() << (answer.isEmpty() ? qxhost::Step::cancelFile() : qxhost::Step::openFile(answer.toStdWString()));
        return scanning.ReBuildScanCord(QString::fromStdWString(at({0})->GetSourceFileName()));
    }
    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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
    QList<QString> names;
    QList<IPropertyPtr> properties;
    GetPropertyes(names, properties);
    const auto property = [&](const wchar_t* name) { return properties.value(names.indexOf(QString::fromWCharArray(name))); };
    ASSERT_TRUE(property(L"Количество"));
    ASSERT_TRUE(property(L"Длина"));

    PartBuilder harness(*assembly, {0});
    PartBuilder detail = harness.child(L"Трубка", true);
    PartBuilder group = harness.child(L"Набор", false);
    const auto write = [&](const IPartPtr& part, const wchar_t* quantity, double length) {
        IPropertyKeeperPtr(part)->SetValue(property(L"Количество"), PropertyValue(std::wstring(quantity)), true);
        IPropertyKeeperPtr(part)->SetValue(property(L"Длина"), PropertyValue(length), true);
    };
    write(detail.part(), L"2.5", 1200);
    write(group.part(), L"2,5", 300);
    const IModelObjectPtr macro = at({0})->GetModelContainer()->CreateObject(qx3d_MacroObject);
    macro->SetName(L"SpcObjects");
    IMacroObject3DPtr(macro)->AddObjects({IModelObjectPtr(detail.part()), IModelObjectPtr(group.part())});
    macro->Update();
    world().noteEdit();

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const int documentsBefore = openDocuments();
    const SpecificationCopies copies = SaveSpecificationCopies(at({0}), folder.path(), names, properties);
    EXPECT_EQ(copies.files, QStringList({folder.path() + "/0.qxp", folder.path() + "/1.qxa"}));
    for (const QString& f : copies.files)
        EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_EQ(copies.counts, QList<double>({2.5, 0.0}));
    EXPECT_EQ(copies.lengths, QList<double>({1200.0, 300.0}));
    // The parts' own documents are closed again.
    EXPECT_EQ(openDocuments(), documentsBefore);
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
    QTemporaryDir tempRoot;
    ASSERT_TRUE(tempRoot.isValid());
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", tempRoot.path().toUtf8());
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
    EXPECT_TRUE(QDir(tempRoot.path()).isEmpty());
    qputenv("TMPDIR", oldTemp);
    EXPECT_TRUE(messages().empty());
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
    scanning.partCord = at({0});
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
