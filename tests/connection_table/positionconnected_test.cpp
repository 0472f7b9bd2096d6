// The positioning button of the table of connections: the connectors at both ends of the selected
// connections mated with their counterparts in the harness, each pair once per press.
#include "support/modalscript.h"
#include "twoharnessfixture.h"

#include "host/mates.h"
#include "host/references.h"

#include <algorithm>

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
        SaveStoragesData(qxapi::IQuorixDocument3DPtr(), storage, records);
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
    int matings() const { return int(world_->calls("BeginEdit").size()); }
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
    EXPECT_EQ(dialog->tableConnections.size(), 3u);
}

TEST_F(PositionConnected, ABlockWithoutTheNamedConnectorIsMatedItselfAndAnUnknownHarnessNotAtAll)
{
    open({record("W1", 1, "1", "A1*X9"), record("W9", 1, "2")});
    select({row("W1", 0), row("W9", 0)});
    click("pushButton_Connect_Position");
    EXPECT_EQ(pairs(), (std::vector<std::string>{"2#0# <- 0#", "2#1# <- 1#0#"}));
    EXPECT_TRUE(world().qtMessages.empty());
}

TEST_F(PositionConnected, AVanishedRecordEndsThePressAndTheEarlierPairsStayMated)
{
    TableConnectDlg& d = open({record("W1", 1, "1"), record("W1", 2, "2"), record("W2", 1, "3")});
    select({row("W1", 0), row("W1", 1), row("W2", 0)});
    d.tableConnections.erase(d.tableConnections.begin() + 1);
    click("pushButton_Connect_Position");
    EXPECT_EQ(pairs(), (std::vector<std::string>{"2#0# <- 0#0#", "2#1# <- 1#0#"}));
}

} // namespace
