// Mating a harness connector with its counterpart in a block: the copies of the counterpart's
// points in the harness, the two coincidence mates, the earlier mates replaced, and every input that
// must leave the model as it was.
#include "connections/SetPartsConnect.h"

#include "support/libraryfixture.h"

#include "host/mates.h"
#include "host/references.h"
#include "host/writegate.h"
#include "support/refusals.h"

#include <algorithm>
#include <memory>

using namespace qxhost;
using namespace qxapi;

namespace {

// Block A1 with connector X1 (pins 1 to 3) and harness W1 with connector XS1, both with their
// mating points; XS1 is fixed.
class ConnectorMating : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        top = std::make_unique<PartBuilder>(scene().assembly("cabinet.qxa"));
        a1 = std::make_unique<PartBuilder>(top->block(L"Блок", L"A1"));
        x1 = std::make_unique<PartBuilder>(a1->connector(L"Вилка", {L"pin_1", L"pin_2", L"pin_3"}));
        x1->designate(L"A1", L"X1").matingPoints();
        w1 = std::make_unique<PartBuilder>(top->harnessPart(L"Жгут", L"W1"));
        xs1 = std::make_unique<PartBuilder>(w1->connector(L"Розетка", {L"pin_1"}).origin(0, 50, 0));
        xs1->designate(L"W1", L"XS1").matingPoints();
        xs1->part()->SetFixed(true);
        world().clearCalls();
    }
    void TearDown() override
    {
        for (std::unique_ptr<PartBuilder>* p : {&xs1, &w1, &x1, &a1, &top})
            p->reset();
        LibraryTest::TearDown();
    }

    Document& doc() const { return top->document(); }
    const std::vector<MateData>& mates() const { return doc().definition()->mates; }
    static IModelObjectPtr own(const PartBuilder& p, const wchar_t* name) { return p.part()->FindObjectByName(name, 0, true, false); }
    // The objects of the part's own model with that name.
    static std::vector<Ref<ModelObj>> named(const PartBuilder& p, const wchar_t* name)
    {
        std::vector<Ref<ModelObj>> found;
        for (const IModelObjectPtr& o : p.part()->GetModelContainer()->GetObjects(0))
            if (o->GetName() == name)
                found.emplace_back(dynamic_cast<ModelObj*>(o.get()));
        return found;
    }
    // The point of the part's own model with that name and type.
    static IModelObjectPtr pointOf(const PartBuilder& p, const wchar_t* name, int type) { return p.part()->FindObjectByName(name, type, true, false); }
    // The object a mate's side, or a point's base, refers to.
    template <typename Reference>
    IModelObjectPtr target(const Reference& reference, const std::vector<int>& from = {})
    {
        const std::optional<Target> t = resolveRelative(doc(), from, reference);
        return t ? handleOfTarget(doc(), *t) : IModelObjectPtr();
    }
    IModelObjectPtr baseOf(const Ref<ModelObj>& copy) { return target(copy->data("test")->extra.value("base").toObject(), copy->path()); }
    IMateConstraint3DPtr addMate(const IModelObjectPtr& first, const IModelObjectPtr& second)
    {
        IMateConstraint3DPtr m = doc().GetMateConstraints()->AddMate(mc_Coincidence);
        m->SetFirstObject(first);
        m->SetSecondObject(second);
        return m;
    }
    std::vector<std::wstring> deleted() const
    {
        std::vector<std::wstring> out;
        for (const CallRecord& c : world_->calls("Deleted"))
            out.push_back(c.arguments);
        return out;
    }
    // What a mating leaves in the model: the mates, the points named in W1 and XS1's fixed flag.
    struct State {
        std::size_t mates;
        std::size_t keys;
        std::size_t directs;
        bool fixed;
        bool operator==(const State&) const = default;
    };
    State state() const { return {mates().size(), named(*w1, L"key").size(), named(*w1, L"direct").size(), xs1->part()->IsFixed()}; }
    // The new pair of mates and copies tie XS1 to X1's points.
    void expectMated(int alignment)
    {
        ASSERT_EQ(mates().size(), 2u);
        const std::vector<Ref<ModelObj>> keys = named(*w1, L"key");
        const std::vector<Ref<ModelObj>> directs = named(*w1, L"direct");
        ASSERT_EQ(keys.size(), 1u);
        ASSERT_EQ(directs.size(), 1u);
        EXPECT_TRUE(SameObject(baseOf(keys[0]), own(*x1, L"key")));
        EXPECT_TRUE(SameObject(baseOf(directs[0]), own(*x1, L"direct")));
        const MateData& key = mates()[0];
        const MateData& direct = mates()[1];
        EXPECT_EQ(key.type, mc_Coincidence);
        EXPECT_EQ(key.alignment, 0);
        EXPECT_TRUE(SameObject(target(key.first), own(*xs1, L"key")));
        EXPECT_TRUE(SameObject(target(key.second), mo(keys[0])));
        EXPECT_EQ(direct.type, mc_Coincidence);
        EXPECT_EQ(direct.alignment, alignment);
        EXPECT_EQ(direct.value, 0.0);
        EXPECT_TRUE(SameObject(target(direct.first), own(*xs1, L"direct")));
        EXPECT_TRUE(SameObject(target(direct.second), mo(directs[0])));
        EXPECT_FALSE(xs1->part()->IsFixed());
    }

    // Harness W2 in a file of its own, inserted in the assembly, with connector XS1 and its points.
    PartBuilder linkedHarness()
    {
        const QString harnessFile = scene().file("W2.qxa", L"Жгут 2", [](PartBuilder& h) {
            h.harness(L"W2");
            h.connector(L"Розетка", {L"pin_1"}).designate(L"W2", L"XS1").matingPoints();
        });
        return top->insert(harnessFile);
    }

    std::unique_ptr<PartBuilder> top, a1, x1, w1, xs1;
};

TEST_F(ConnectorMating, TheDirectionFlagAlignsTheDirectMateAndASecondCallReplacesTheFirst)
{
    for (const bool dir : {true, false, false}) {
        SCOPED_TRACE(dir);
        EXPECT_EQ(SetPartsConnect(x1->part(), xs1->part(), dir), Mating::Mated);
        expectMated(dir ? qxMCAlignmentCooriented : qxMCAlignmentOpposite);
    }
    // Each call opened the harness for editing, rebuilt it, closed the edit and cleared the selection.
    std::vector<std::string> calls;
    for (const CallRecord& c : world().calls())
        if (c.method == "BeginEdit" || c.method == "EndEdit" || c.method == "Rebuild")
            calls.push_back(c.method + " " + QString::fromStdWString(c.arguments).toStdString());
    EXPECT_EQ(calls.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 3),
              (std::vector<std::string>{"BeginEdit 1# 1", "Rebuild 1# 1", "EndEdit 1# 0"}));
    EXPECT_TRUE(SameObject(doc().GetPartInEdit(), top->part()));
    EXPECT_EQ(world().calls("UnselectAll").size(), 3u);
}

TEST_F(ConnectorMating, TheDirectCopyTakesTheSecondEdgeOnlyWhenThereIsOneAndTheConditionHolds)
{
    IConjunctivePointPtr original(own(*x1, L"direct"));
    original->SetFirstEdgeFlag(true);
    original->SetGuideFlag(true);
    const Ref<ModelObj> other = x1->spline(L"ось 2", {{0, 0, 0}, {0, 0, 5}});
    struct Case {
        const char* what;
        bool secondEdge;
        bool condition;
        std::size_t edges;
    };
    for (const Case& c : {Case{"one edge, condition true", false, true, 1}, Case{"two edges, condition false", true, false, 1},
                          Case{"two edges, condition true", true, true, 2}}) {
        SCOPED_TRACE(c.what);
        if (c.secondEdge)
            original->SetSecondEdge(mo(other)->GetFeature()->GetObjects({qx3d_edge}).at(0));
        dynamic_cast<ModelObj*>(original.get())->data("test")->extra.insert("secondEdgeCondition", c.condition);
        EXPECT_EQ(SetPartsConnect(x1->part(), xs1->part(), false), Mating::Mated);
        const std::vector<Ref<ModelObj>> copies = named(*w1, L"direct");
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0]->GetObjects({qx3d_edge}).size(), c.edges);
        const QJsonObject& data = copies[0]->data("test")->extra;
        EXPECT_TRUE(data.value("firstEdgeFlag").toBool());
        EXPECT_EQ(data.contains("secondEdge"), c.edges == 2);
        EXPECT_EQ(data.value("secondEdgeSwitch").toBool(), c.edges == 2);
        EXPECT_EQ(data.value("guideFlag").toBool(), c.edges == 2);
    }
}

TEST_F(ConnectorMating, EarlierMatesOfBothConnectorsGoEachOnceAndOnlyCopiesOfEarlierMatingsWithThem)
{
    const Ref<ModelObj> loose = top->point(L"T", {0, 0, 100});
    const Ref<ModelObj> sleeve = w1->point(L"S", {0, 0, 50});
    const Ref<ModelObj> other = a1->point(L"U", {0, 0, 10});
    // What an earlier mating left in W1, and points that only look like it.
    w1->object(qx3d_controlPoint, L"key");
    w1->object(qx3d_conjunctivePoint, L"direct");
    w1->object(qx3d_controlPoint, L"direct");
    a1->object(qx3d_controlPoint, L"key");
    addMate(own(*x1, L"pin_1"), own(*x1, L"pin_2"));                 // within X1: listed twice, deleted once
    addMate(mo(loose), own(*x1, L"pin_3"));                          // X1 second: T stays
    addMate(own(*x1, L"key"), own(*x1, L"direct"));                  // X1's own points stay
    addMate(own(*xs1, L"pin_1"), mo(sleeve));                        // on XS1: S stays
    addMate(mo(other), a1->part()->GetDefaultObject(qx3d_planeXOY)); // elsewhere: stays
    addMate(own(*xs1, L"key"), own(*w1, L"key"));                    // the copies of an earlier mating go
    addMate(own(*xs1, L"direct"), own(*w1, L"direct"));
    addMate(own(*x1, L"pin_3"), pointOf(*w1, L"direct", qx3d_controlPoint)); // a control point named "direct" stays
    addMate(pointOf(*a1, L"key", qx3d_controlPoint), own(*xs1, L"pin_1"));   // a "key" of another part stays

    EXPECT_EQ(SetPartsConnect(x1->part(), xs1->part(), false), Mating::Mated);

    const std::vector<std::wstring> gone = deleted();
    for (const wchar_t* mate : {L"mate 1", L"mate 2", L"mate 3", L"mate 4", L"mate 6", L"mate 7", L"mate 8", L"mate 9"})
        EXPECT_EQ(std::count(gone.begin(), gone.end(), mate), 1) << QString::fromWCharArray(mate).toStdString();
    EXPECT_EQ(std::count(gone.begin(), gone.end(), L"mate 5"), 0);
    for (const wchar_t* pin : {L"pin_1", L"pin_2", L"pin_3", L"key", L"direct"})
        EXPECT_TRUE(own(*x1, pin)) << QString::fromWCharArray(pin).toStdString();
    EXPECT_TRUE(own(*xs1, L"pin_1"));
    EXPECT_TRUE(own(*top, L"T"));
    EXPECT_TRUE(own(*w1, L"S"));
    EXPECT_TRUE(pointOf(*w1, L"direct", qx3d_controlPoint));
    EXPECT_TRUE(pointOf(*a1, L"key", qx3d_controlPoint));
    // The earlier copies gave way to this mating's: one "key", and a "direct" beside the look-alike.
    ASSERT_EQ(mates().size(), 3u);
    EXPECT_TRUE(SameObject(target(mates()[0].first), mo(other)));
    EXPECT_EQ(named(*w1, L"key").size(), 1u);
    EXPECT_EQ(named(*w1, L"direct").size(), 2u);
}

TEST_F(ConnectorMating, AMatingOfOneSessionMeetsWhatAnEarlierMatingOfItReplaced)
{
    PartBuilder xs2 = w1->connector(L"Розетка 2", {L"pin_1"});
    xs2.designate(L"W1", L"XS2").matingPoints();
    {
        MatingSession session;
        EXPECT_EQ(session.Mate(x1->part(), xs1->part(), false), Mating::Mated);
        // Again: the first copies are replaced, their deletion put off.
        EXPECT_EQ(session.Mate(x1->part(), xs1->part(), false), Mating::Mated);
        // W1 standing for its own connector: its points are the second mating's copies, not the
        // first's, which are about to go.
        EXPECT_EQ(session.Mate(w1->part(), xs2.part(), false), Mating::Mated);
    }
    const std::vector<Ref<ModelObj>> keys = named(*w1, L"key");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_TRUE(SameObject(baseOf(keys[0]), own(*x1, L"key")));
    EXPECT_TRUE(SameObject(baseOf(keys[1]), mo(keys[0])));
    ASSERT_EQ(mates().size(), 2u);
    EXPECT_TRUE(SameObject(target(mates()[0].first), own(xs2, L"key")));
    EXPECT_TRUE(SameObject(target(mates()[0].second), mo(keys[1])));
}

TEST_F(ConnectorMating, BadInputLeavesMatesCopiesAndFixedFlagsAsTheyWere)
{
    addMate(own(*xs1, L"pin_1"), mo(w1->point(L"S", {0, 0, 50})));
    PartBuilder x2 = a1->connector(L"Вилка 2", {L"pin_1"});
    x2.designate(L"A1", L"X2").pointPin(L"key", qx3d_controlPoint, {0, 0, 0});
    x2.object(qx3d_conjunctivePoint, L"direct"); // no base, no edges
    top->matingPoints();
    PartBuilder noKey = w1->connector(L"Розетка 2", {L"pin_1"});
    noKey.designate(L"W1", L"XS2").pointPin(L"direct", qx3d_conjunctivePoint, {0, 0, 0});
    noKey.part()->SetFixed(true);
    struct Case {
        const char* what;
        IPartPtr part1, part2;
    };
    const State before = state();
    world().clearCalls();
    for (const Case& c : {Case{"no block connector", {}, xs1->part()}, Case{"no harness connector", x1->part(), {}},
                          Case{"harness connector without key", x1->part(), noKey.part()},
                          Case{"block without points of its own", a1->part(), xs1->part()},
                          Case{"direct point without edges", x2.part(), xs1->part()},
                          Case{"harness side without a parent", x1->part(), top->part()}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SetPartsConnect(c.part1, c.part2, false), Mating::NotMatable);
        EXPECT_EQ(state(), before);
        EXPECT_TRUE(noKey.part()->IsFixed());
        EXPECT_TRUE(world().calls("Deleted").empty());
        EXPECT_TRUE(world().calls("SetFixed").empty());
    }

    // Connectors deleted since they were taken.
    const IPartPtr block = x1->part();
    const IPartPtr harness = xs1->part();
    doc().definitionAt(a1->path())->children.clear();
    doc().definitionAt(w1->path())->children.clear();
    // Changed behind the host's back: what it derived from the part tree must be read afresh.
    world().noteEdit();
    world().noteTreeEdit();
    EXPECT_EQ(SetPartsConnect(block, harness, false), Mating::NotMatable);
    EXPECT_EQ(mates().size(), before.mates);
    EXPECT_TRUE(named(*w1, L"key").empty());
    EXPECT_TRUE(world().calls("Deleted").empty());
    world().expectDiagnostics();
}

TEST_F(ConnectorMating, AConnectorUnderTheTopPartIsMatedInTheAssemblyItself)
{
    PartBuilder loose = top->connector(L"Розетка", {L"pin_1"});
    loose.matingPoints();
    EXPECT_EQ(SetPartsConnect(x1->part(), loose.part(), true), Mating::Mated);
    ASSERT_EQ(mates().size(), 2u);
    EXPECT_EQ(named(*top, L"key").size(), 1u);
    EXPECT_EQ(named(*top, L"direct").size(), 1u);
    EXPECT_TRUE(SameObject(target(mates()[1].first), own(loose, L"direct")));
    EXPECT_EQ(mates()[1].alignment, qxMCAlignmentCooriented);
    EXPECT_TRUE(SameObject(doc().GetPartInEdit(), top->part()));
}

TEST_F(ConnectorMating, MatesAndCopiesInALinkedHarnessSurviveSaveAndReopen)
{
    PartBuilder w2 = linkedHarness();
    const IPartPtr connector = w2.part()->GetParts()->GetItem(0);
    connector->SetFixed(true);
    EXPECT_EQ(SetPartsConnect(x1->part(), connector, false), Mating::Mated);
    const std::wstring path = doc().path();
    ASSERT_TRUE(doc().Save());
    ASSERT_TRUE(doc().Close(qxCloseDiscard));
    for (std::unique_ptr<PartBuilder>* p : {&xs1, &w1, &x1, &a1, &top})
        p->reset();

    Ref<Document> reopened = world().openDocument(path);
    const IPartPtr harness = reopened->GetTopPart()->GetParts()->GetItem(2);
    const IMateConstraints3DPtr mates = reopened->GetMateConstraints();
    ASSERT_EQ(mates->GetCount(), 2);
    EXPECT_EQ(mates->GetItem(0)->GetFirstObject()->GetName(), L"key");
    EXPECT_TRUE(SameObject(mates->GetItem(0)->GetSecondObject()->GetPart(), harness));
    EXPECT_TRUE(SameObject(mates->GetItem(1)->GetSecondObject(), harness->FindObjectByName(L"direct", 0, true, false)));
    EXPECT_FALSE(harness->GetParts()->GetItem(0)->IsFixed());
    IControlPointPtr copy(harness->FindObjectByName(L"key", 0, true, false));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(IModelObjectPtr(copy)->Update());
}

// A mating the host refuses is put back; where the host keeps what it made, the document holding it
// has what the mating meant and is not called not written: the harness file keeps the copies, the
// assembly the mates.
TEST_F(ConnectorMating, ARefusedMatingNamesOnlyTheDocumentsThatDoNotHoldIt)
{
    PartBuilder w2 = linkedHarness();
    const IPartPtr connector = w2.part()->GetParts()->GetItem(0);
    const QString harness = QStringLiteral("Не удалось записать изменения в документ W2.qxa.");
    const QString assembly = QStringLiteral("Не удалось записать изменения в документ cabinet.qxa.");
    struct Case {
        const char* what;
        Refusing way;
        Write kind;
        int n;
        QString message;
        std::size_t matesLeft, copiesLeft;
    };
    for (const Case& c : {Case{"a mate refused, the copies taken back", Refusing::One, Write::AddMate, 1, harness + u'\n' + assembly, 0, 0},
                          Case{"the key copy refused, the direct one kept", Refusing::EverythingFrom, Write::CreateObject, 2,
                               harness + u'\n' + assembly, 0, 1},
                          Case{"the first mate refused, the copies kept", Refusing::EverythingFrom, Write::AddMate, 1, assembly, 0, 2},
                          Case{"the second mate's update refused, everything kept", Refusing::EverythingFrom, Write::UpdateMate, 2, {}, 2, 2}}) {
        SCOPED_TRACE(c.what);
        RefusalPoint point(c.n, c.way, c.kind);
        MatingSession session;
        point.arm(world());
        EXPECT_EQ(session.Mate(x1->part(), connector, false), Mating::NotWritten);
        EXPECT_FALSE(session.Finish());
        EXPECT_TRUE(point.disarm(world()));
        EXPECT_EQ(session.RefusedMessage(), c.message);
        std::vector<IQuorixAPIObjectPtr> left;
        for (int i = 0; i < doc().GetMateConstraints()->GetCount(); ++i)
            left.emplace_back(doc().GetMateConstraints()->GetItem(i));
        EXPECT_EQ(left.size(), c.matesLeft);
        for (const wchar_t* name : {L"key", L"direct"}) {
            for (const Ref<ModelObj>& copy : named(w2, name))
                left.emplace_back(mo(copy));
        }
        EXPECT_EQ(left.size(), c.matesLeft + c.copiesLeft);
        // The next case starts from a harness never mated.
        if (!left.empty()) {
            ASSERT_TRUE(doc().DeleteObjects(left));
        }
    }
}

} // namespace
