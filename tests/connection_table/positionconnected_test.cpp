// The positioning button of the table of connections: the connectors at both ends of the selected
// connections mated with their counterparts in the harness, each pair once per press.
#include "connections/SetPartsConnect.h"
#include "support/modalscript.h"
#include "support/typedrecord.h"
#include "twoharnessfixture.h"

#include "host/mates.h"
#include "host/references.h"
#include "host/writegate.h"
#include "support/refusals.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

using namespace qxhost;

namespace {

// A contact-by-contact record of one wire from A1*X1 to A2*X1 through XS1 and XS2 of the harness.
QString record(const QString& harness, int pin, const QString& id, const QString& from = "A1*X1")
{
    const QString p = QString::number(pin);
    return QStringList{from + ":" + p, harness + "*XS1:" + p, "A2*X1:" + p, harness + "*XS2:" + p, "ПВ", "0", id,
                       "ПВ$1$ГОСТ 6323$1$$1.5$0.02$0.1$5$" + id + "$$0$1$", "", "1", "Ц" + p, "$&$"}
        .join('#');
}

// Every connector of the fixture, and block A1 itself, carries its mating points.
class PositionConnected : public TwoHarnessTable {
protected:
    void SetUp() override
    {
        TwoHarnessTable::SetUp();
        for (const std::vector<int>& path : std::vector<std::vector<int>>{{0}, {0, 0}, {1, 0}, {2, 0}, {2, 1}, {3, 0}, {3, 1}})
            PartBuilder(top->document(), path).matingPoints();
    }
    TableConnectDlg& open(const std::vector<QString>& records)
    {
        EXPECT_TRUE(SaveStoragesData(qxapi::IQuorixDocument3DPtr(), storage, records));
        return openDialog();
    }
    const std::vector<MateData>& mates() const { return top->document().definition()->mates; }
    // The mated pairs, "harness connector <- part of the copy's base", in mate order.
    std::vector<std::string> pairs()
    {
        Document& doc = top->document();
        std::vector<std::string> out;
        for (const MateData& m : mates()) {
            const std::optional<Target> first = resolveRelative(doc, {}, m.first);
            const std::optional<Target> copy = resolveRelative(doc, {}, m.second);
            if (!first || !copy || m.alignment == 0)
                continue;
            const ObjectData* data = doc.definitionAt(copy->path)->object(copy->id);
            const std::optional<Target> base = resolveRelative(doc, copy->path, data->extra.value("base").toObject());
            const auto key = [](const std::vector<int>& path) { return QString::fromStdWString(pathKey(path)).toStdString(); };
            out.push_back(key(first->path) + " <- " + (base ? key(base->path) : "?"));
        }
        return out;
    }
    // Each mating adds its two mates.
    int matings() const { return int(world_->calls("AddMate").size()) / 2; }
    // What the matings leave in the model: the mates with their objects and alignment, the objects
    // of each harness part by kind and name, and the harness connectors' fixed flags.
    std::vector<std::string> model()
    {
        Document& doc = top->document();
        std::vector<std::string> out;
        const auto key = [](const std::optional<Target>& t) {
            return t ? QString::fromStdWString(pathKey(t->path)).toStdString() + std::to_string(t->id) : std::string("?");
        };
        for (const MateData& m : mates())
            out.push_back("mate " + std::to_string(m.type) + " " + key(resolveRelative(doc, {}, m.first)) + " " +
                          std::to_string(m.alignment) + " " + std::to_string(m.value));
        for (PartBuilder* harness : {w1.get(), w2.get()}) {
            std::map<std::string, int> objects;
            for (const qxapi::IModelObjectPtr& o : harness->part()->GetModelContainer()->GetObjects(0))
                ++objects[std::to_string(o->GetType()) + " " + QString::fromStdWString(o->GetName()).toStdString()];
            for (const auto& [what, count] : objects)
                out.push_back(what + " x" + std::to_string(count));
        }
        for (PartBuilder* connector : {xs1.get(), xs2.get(), ys1.get(), ys2.get()})
            out.push_back(connector->part()->IsFixed() ? "fixed" : "free");
        std::vector<std::string> paired = pairs();
        out.insert(out.end(), paired.begin(), paired.end());
        return out;
    }
};

TEST_F(PositionConnected, NothingSelectedWarnsAndChangesNothing)
{
    open({record("W1", 1, "1")});
    ModalScript script(world());
    script.answerMessage();
    click("pushButton_Connect_Position");
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].text, "Выберите соединение!");
    EXPECT_EQ(script.messages()[0].title, "Внимание!");
    EXPECT_TRUE(mates().empty());
    EXPECT_EQ(matings(), 0);
}

TEST_F(PositionConnected, EachPairIsMatedOncePerPressHarnessRowsIgnoredAndAgainOnTheNextPress)
{
    open({record("W1", 1, "1"), record("W1", 2, "2"), record("W2", 1, "3")});
    select({harnessRow("W1"), row("W1", 0), row("W1", 1), row("W2", 0)});
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        click("pushButton_Connect_Position");
        EXPECT_EQ(matings(), 4 * press);
        EXPECT_EQ(pairs(), (std::vector<std::string>{"2#0# <- 0#0#", "2#1# <- 1#0#", "3#0# <- 0#0#", "3#1# <- 1#0#"}));
        EXPECT_TRUE(std::all_of(mates().begin(), mates().end(), [](const MateData& m) { return m.alignment != 1; }));
    }
    EXPECT_EQ(Stored(dialog->records()).size(), 3u);
}

// A second press with the host refusing each write of its matings in turn: a pair whose mating is
// refused keeps its earlier mates and copies, every other pair is mated anew, and the refusal is told
// once. The edits after the first two are the harnesses' rebuilds, whose mates stand; past the
// copies' eight updates the host refuses its own rebuild of a harness, which the press never sees.
TEST_F(PositionConnected, APairTheHostRefusesAWriteOfKeepsItsEarlierMatesAndTheRefusalIsTold)
{
    open({record("W1", 1, "1"), record("W1", 2, "2"), record("W2", 1, "3")});
    select({row("W1", 0), row("W1", 1), row("W2", 0)});
    click("pushButton_Connect_Position");
    const auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    const std::vector<std::string> mated = sorted(model());
    // The mates of each harness connector, by id.
    const auto matesById = [this] {
        std::map<std::wstring, std::set<int>> ids;
        for (const MateData& m : mates())
            if (const std::optional<Target> first = resolveRelative(top->document(), {}, m.first))
                ids[pathKey(first->path)].insert(m.id);
        return ids;
    };
    for (const Write kind : {Write::BeginEdit, Write::CreateObject, Write::UpdateObject, Write::AddMate, Write::UpdateMate})
        EveryRefusal(Refusing::One, kind, [&](RefusalPoint& point) {
            const int n = point.n;
            const auto before = matesById();
            const bool refused = point.refusing(world(), [this] { click("pushButton_Connect_Position"); });
            EXPECT_EQ(sorted(model()), mated);
            const auto after = matesById();
            ASSERT_EQ(after.size(), 4u);
            int kept = 0;
            for (const auto& [connector, ids] : after) {
                const std::set<int>& earlier = before.at(connector);
                if (ids == earlier)
                    ++kept;
                else
                    EXPECT_TRUE(std::none_of(ids.begin(), ids.end(), [&](int id) { return earlier.count(id) > 0; }));
            }
            if (!refused) {
                ASSERT_GT(n, 1);
                EXPECT_EQ(kept, 0);
                EXPECT_TRUE(world().messages.empty());
                return;
            }
            const bool hostOwn = kind == Write::UpdateObject && n > 8;
            EXPECT_EQ(kept, hostOwn || (kind == Write::BeginEdit && n > 2) ? 0 : 1);
            ASSERT_EQ(world().messages.size(), hostOwn ? 0u : 1u);
            if (!hostOwn) {
                EXPECT_EQ(world().messages[0].text, L"Не удалось записать изменения в документ cabinet.qxa.");
            }
        });
}

TEST_F(PositionConnected, ABlockWithoutTheNamedConnectorIsMatedItselfAndAnUnknownHarnessNotAtAll)
{
    open({record("W1", 1, "1", "A1*X9"), record("W9", 1, "2")});
    select({row("W1", 0), row("W9", 0)});
    click("pushButton_Connect_Position");
    EXPECT_EQ(pairs(), (std::vector<std::string>{"2#0# <- 0#", "2#1# <- 1#0#"}));
    EXPECT_TRUE(world().qtMessages.empty());
}

TEST_F(PositionConnected, OnePressLeavesTheModelAsMatingAndRebuildingPairByPairDoes)
{
    const std::vector<QString> records = {record("W1", 1, "1"), record("W1", 2, "2"), record("W2", 1, "3"),
                                          record("W1", 1, "4", "A1*X9")};
    for (PartBuilder* connector : {xs1.get(), xs2.get(), ys1.get(), ys2.get()})
        connector->part()->SetFixed(true);
    // One pair at a time, each mating rebuilding its harness, in the order the press meets them: XS1
    // and XS2 of W1, XS1 of W1 again with block A1 itself (which replaces its first mating), then
    // XS1 and XS2 of W2.
    const qxapi::IPartPtr a1 = PartBuilder(top->document(), {0}).part();
    const qxapi::IPartPtr a1x1 = PartBuilder(top->document(), {0, 0}).part();
    const qxapi::IPartPtr a2x1 = PartBuilder(top->document(), {1, 0}).part();
    open(records);
    for (const auto& [block, harness] : std::vector<std::pair<qxapi::IPartPtr, qxapi::IPartPtr>>{
             {a1x1, xs1->part()}, {a2x1, xs2->part()}, {a1, xs1->part()}, {a1x1, ys1->part()}, {a2x1, ys2->part()}})
        EXPECT_EQ(SetPartsConnect(block, harness, false), Mating::Mated);
    const std::vector<std::string> pairByPair = model();
    EXPECT_EQ(world_->calls("Rebuild").size(), 5u);

    // The press mates the same pairs in the same order, each harness rebuilt once at the end.
    world().clearCalls();
    select({row("W1", 0), row("W1", 1), row("W1", 2), row("W2", 0)});
    click("pushButton_Connect_Position");
    EXPECT_EQ(matings(), 5);
    EXPECT_EQ(world_->calls("Rebuild").size(), 2u);
    EXPECT_EQ(model(), pairByPair);
    EXPECT_EQ(world_->calls("BeginEdit").size(), world_->calls("EndEdit").size());
}

TEST_F(PositionConnected, AVanishedRecordEndsThePressAndTheEarlierPairsStayMated)
{
    TableConnectDlg& d = open({record("W1", 1, "1"), record("W1", 2, "2"), record("W2", 1, "3")});
    select({row("W1", 0), row("W1", 1), row("W2", 0)});
    std::vector<ConnectionRecord> kept = d.records();
    kept.erase(kept.begin() + 1);
    d.setRecords(kept);
    click("pushButton_Connect_Position");
    EXPECT_EQ(pairs(), (std::vector<std::string>{"2#0# <- 0#0#", "2#1# <- 1#0#"}));
}

} // namespace
