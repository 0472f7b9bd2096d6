// The finishing of an unfolding: rebuilt, fillets and tables as the options ask, material tubes laid
// before the route splines go, the harness's operations removed, and the document saved.
#include "unfoldingfixture.h"

#include "journal/attributes.h"

#include "host/world.h"

using namespace qxapi;
using qxhost::PartBuilder;

namespace {

class UnfoldingFinishing : public UnfoldingFixture {
protected:
    void SetUp() override
    {
        UnfoldingFixture::SetUp();
        // The loom's harness again, with a user-object operation in its top part.
        const QString w8 = scene().file("W8.qxa", L"Жгут W8", [](PartBuilder& top) {
            top.harness(L"W8");
            buildLoom(top);
            top.object(qx3d_UserObjectOperation, L"Операция");
        });
        PartBuilder(*assembly, {}).insert(w8).rows({{L"cord_name", L"W8", {}}}).rows(loomMaterial(), 1);
    }
    // Position of the first call of the method at or after from; -1 when none.
    std::ptrdiff_t callAt(const std::string& object, const std::string& method, std::size_t from = 0)
    {
        const auto& calls = world().calls();
        for (std::size_t i = from; i < calls.size(); ++i)
            if (calls[i].object == object && calls[i].method == method)
                return std::ptrdiff_t(i);
        return -1;
    }
    std::ptrdiff_t lastCallAt(const std::string& object, const std::string& method)
    {
        const auto& calls = world().calls();
        for (std::size_t i = calls.size(); i-- > 0;)
            if (calls[i].object == object && calls[i].method == method)
                return std::ptrdiff_t(i);
        return -1;
    }
    // The fillet radius of the middle vertex of the route that folds back over the junction.
    static double foldRadius(const IQuorixDocument3DPtr& d)
    {
        for (const IModelObjectPtr& o : objects(d, qx3d_polyline))
            if (o->GetName() == L"XS11-XS12") {
                double x = 0, y = 0, z = 0, r = 0;
                IPolyLinePtr(o)->GetVertexParam(1)->GetPoint(x, y, z, r);
                return r;
            }
        return -1;
    }
    static int leaderCount(const IQuorixDocument3DPtr& d)
    {
        return ISymbols3DContainerPtr(d->GetTopPart())->GetLeaders()->GetCount();
    }
    static std::vector<IModelObjectPtr> materialTubes(const IQuorixDocument3DPtr& d)
    {
        std::vector<IModelObjectPtr> out;
        for (const IModelObjectPtr& o : objects(d, qx3d_PipeElement)) {
            QString name;
            const std::vector<IModelObjectPtr> path = IPipeElementPtr(o)->GetTrajectory();
            if (ReadRowAttribute(IQuorixAPIObjectPtr(o), 0, "material", &name) && path.size() == 1 && IPolyLinePtr(path.front()))
                out.push_back(o);
        }
        return out;
    }
};

} // namespace

TEST_F(UnfoldingFinishing, TheOptionsSkipFilletsOrTablesOnly)
{
    struct Case {
        bool rounding, table;
        double fold;
        bool labels;
    };
    int n = 0;
    for (const Case& c : {Case{true, false, 10, false}, Case{false, true, 0, true}, Case{true, true, 10, true}}) {
        SCOPED_TRACE(n);
        scanning.SetOptions(c.rounding, c.table);
        const std::size_t from = world().calls().size();
        const IQuorixDocument3DPtr u = build(at({2}), file(QStringLiteral("Развертка_%1.qxa").arg(++n)));
        ASSERT_TRUE(u);
        EXPECT_EQ(foldRadius(u), c.fold);
        // The harness's connectors carry no designations: every end of a chain leads out of it.
        EXPECT_EQ(leaderCount(u), c.labels ? 6 : 0);
        // Every other step runs either way.
        EXPECT_EQ(materialTubes(u).size(), 1u);
        EXPECT_TRUE(objects(u, qx3d_spline).empty());
        EXPECT_TRUE(objects(u, qx3d_UserObjectOperation).empty());
        EXPECT_GE(callAt("Document", "Save", from), 0);
        EXPECT_TRUE(messages().empty());
        IQuorixDocumentPtr(u)->Close(qxCloseDiscard);
        doc()->Activate();
    }
}

TEST_F(UnfoldingFinishing, StepsRunInTheirOrderAndTheSavedFileReopens)
{
    const QString target = file("Развертка_W8.qxa");
    const std::size_t from = world().calls().size();
    const IQuorixDocument3DPtr u = build(at({2}), target);
    ASSERT_TRUE(u);
    const std::ptrdiff_t switchOn = callAt("Part", "SetUpdateEnabled", from);
    const std::ptrdiff_t rebuild = callAt("Part", "Rebuild", from);
    const std::ptrdiff_t deletion = callAt("Document", "DeleteObjects", std::size_t(rebuild));
    const std::ptrdiff_t table = callAt("Leaders", "AddLeader", std::size_t(rebuild));
    const std::ptrdiff_t save = callAt("Document", "Save", std::size_t(rebuild));
    ASSERT_GE(switchOn, 0);
    EXPECT_LT(switchOn, rebuild);
    // The material tube's bodies are made before the first spline goes.
    const std::ptrdiff_t tube = callAt("Body", "Update", std::size_t(callAt("CurveVertexParam", "Commit", std::size_t(rebuild))));
    EXPECT_LT(rebuild, tube);
    EXPECT_LT(tube, deletion);
    EXPECT_LT(deletion, table);
    EXPECT_LT(table, save);
    EXPECT_EQ(lastCallAt("Document", "Save"), save);
    EXPECT_TRUE(assemblyActive() == false);
    EXPECT_TRUE(SameObject(world().application().GetActiveDocument(), IQuorixDocumentPtr(u)));

    const int mates = u->GetMateConstraints()->GetCount();
    IQuorixDocumentPtr(u)->Close(qxCloseDiscard);
    const IQuorixDocument3DPtr again(world().application().GetDocuments()->Open(target.toStdWString(), true, false));
    ASSERT_TRUE(again);
    const IPartsPtr parts = again->GetTopPart()->GetParts();
    for (const wchar_t* branch : {L"Ствол", L"Отвод 1", L"Отвод 2"})
        EXPECT_TRUE(parts->FindByName(branch)) << QString::fromWCharArray(branch).toStdString();
    EXPECT_EQ(again->GetMateConstraints()->GetCount(), mates);
    EXPECT_EQ(materialTubes(again).size(), 1u);
    EXPECT_EQ(leaderCount(again), 6);
    EXPECT_TRUE(objects(again, qx3d_spline).empty());
    EXPECT_TRUE(objects(again, qx3d_UserObjectOperation).empty());
    IQuorixDocumentPtr(again)->Close(qxCloseDiscard);
}
