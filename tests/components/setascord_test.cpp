// Marking an existing subassembly as a harness, in the assembly and in its own file.
#include "harnessfixture.h"

#include "components/MarkingRows.h"
#include "components/SetAsCord.h"
#include "frame/partsearch.h"
#include "host/files.h"
#include "support/refusals.h"

using namespace qxapi;

namespace {

class SetAsCordTest : public HarnessFixture {
protected:
    // After a SetAsCord of the cable that could not be saved: told once, naming the cable's file,
    // which is byte for byte as it was; the component carries nothing of the marking.
    void expectToldAndLeftAsItWas(const QByteArray& fileBefore, const std::wstring& nameBefore)
    {
        ASSERT_EQ(world().messages.size(), 1u);
        const QString told = QString::fromStdWString(world().messages[0].text);
        EXPECT_TRUE(told.startsWith("Не удалось сохранить файл «") && told.endsWith("power_cable.qxa».")) << told.toStdString();
        EXPECT_EQ(bytes(cableFile), fileBefore);
        EXPECT_EQ(tableCount(L"2#"), 0);
        EXPECT_EQ(cable()->GetName(), nameBefore);
        EXPECT_EQ(cable()->GetMarking(), L"");
        EXPECT_NE(ClassifyPart(cable()), PartKind::Harness);
        EXPECT_TRUE(assemblyActive());
    }
};

} // namespace

TEST_F(SetAsCordTest, MarksTheComponentAndTheTopPartOfItsOwnFile)
{
    const int before = openDocuments();
    ASSERT_TRUE(SetAsCord(cable(), "W2", "Кабель питания", "ИЗД.02"));

    EXPECT_EQ(rows(L"2#"), harnessRows(L"W2", L"Кабель питания", L"ИЗД.02"));
    EXPECT_EQ(cable()->GetMarking(), L"ИЗД.02");
    EXPECT_TRUE(assemblyActive());
    EXPECT_EQ(openDocuments(), before);
    // The file was saved with the same rows on its top part.
    EXPECT_EQ(fileTopRows(cableFile), harnessRows(L"W2", L"Кабель питания", L"ИЗД.02"));
    EXPECT_EQ(marking, L"ИЗД.02");
    EXPECT_EQ(name, L"Кабель питания");

    // The harness rules and a search by designation both find it.
    EXPECT_EQ(ClassifyPart(cable()), PartKind::Harness);
    const PartList found = FindParts(IPartPtr(), "W2", "", false);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(SameObject(found[0].first, cable()));
    int index = -1;
    const PartList cords = GetCords("W2", &index);
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(SameObject(cords.at(0).first, cable()));
}

TEST_F(SetAsCordTest, MarkingAgainRewritesInPlaceAndKeepsMaterialTables)
{
    ASSERT_TRUE(SetAsCord(w1(), "W7", "Жгут", "ИЗД.07"));
    ASSERT_TRUE(SetAsCord(w1(), "W8", "Жгут 8", ""));

    EXPECT_EQ(rows(L"1#"), harnessRows(L"W8", L"Жгут 8", L""));
    EXPECT_EQ(rows(L"1#", 1), (Rows{{L"material", L"Трубка", L""}}));
    EXPECT_EQ(tableCount(L"1#"), 2);
    // In the file, the earlier "cord_name" row is rewritten and the others follow it once each.
    EXPECT_EQ(fileTopRows(harnessFile), harnessRows(L"W8", L"Жгут 8", L""));
}

TEST_F(SetAsCordTest, RefusedDesignationsChangeNothing)
{
    const struct {
        QString refdes;
        bool message;
    } cases[] = {{"", false}, {"W/2", true}, {"W:2", true}, {"W#2", true}, {"W*2", true}};
    const QByteArray fileBefore = bytes(cableFile);
    for (const auto& c : cases) {
        world().messages.clear();
        EXPECT_FALSE(SetAsCord(cable(), c.refdes, "Кабель", "ИЗД")) << c.refdes.toStdString();
        EXPECT_EQ(rows(L"2#"), Rows{}) << c.refdes.toStdString();
        EXPECT_EQ(cable()->GetName(), L"Кабель питания");
        ASSERT_EQ(world().messages.size(), c.message ? 1u : 0u) << c.refdes.toStdString();
        if (c.message) {
            EXPECT_EQ(world().messages[0].text, L"Недопустимые символы БЦО " + c.refdes.toStdWString());
            EXPECT_EQ(world().messages[0].type, qxMessageError);
            EXPECT_EQ(world().messages[0].buttons, qxButtonSetOk);
            EXPECT_EQ(world().messages[0].flag, 1);
        }
    }
    EXPECT_EQ(bytes(cableFile), fileBefore);
}

TEST_F(SetAsCordTest, ASubassemblyWithoutItsOwnFileIsLeftAsItWas)
{
    EXPECT_FALSE(SetAsCord(embedded(), "W5", "Жгут", "ИЗД"));
    EXPECT_EQ(rows(L"3#"), Rows{});
    EXPECT_EQ(embedded()->GetName(), L"Встроенная сборка");
    EXPECT_TRUE(assemblyActive());
    // Nor is the assembly itself a subassembly.
    EXPECT_FALSE(SetAsCord(doc()->GetTopPart(), "W5", "Жгут", "ИЗД"));
    EXPECT_EQ(rows(L""), Rows{});
    EXPECT_TRUE(assemblyActive());
}

// A harness file that cannot take the marking (a disk that takes no more): the message names it,
// the file stays byte for byte and the component carries nothing of the marking, now or after the
// assembly is saved with room.
TEST_F(SetAsCordTest, AHarnessFileThatCannotBeWrittenLeavesBothPlacesAsTheyWere)
{
    const QByteArray fileBefore = bytes(cableFile);
    const std::wstring nameBefore = cable()->GetName();
    world().expectDiagnostics();
    {
        const qxhost::FileSizeLimit full(0);
        ASSERT_TRUE(full.active());
        EXPECT_FALSE(SetAsCord(cable(), "W2", "Кабель питания", "ИЗД.02"));
    }
    expectToldAndLeftAsItWas(fileBefore, nameBefore);

    ASSERT_TRUE(assembly->Save());
    EXPECT_EQ(fileTopRows(cableFile), Rows{});
    EXPECT_EQ(marking, L"");
}

// A marking row the host refuses, at each of the ten in turn (five in the assembly, five in the
// harness file): the file is not saved and the message names it; both places are as they were.
TEST_F(SetAsCordTest, AMarkingRowTheHostRefusesLeavesBothPlacesAsTheyWere)
{
    const QByteArray fileBefore = bytes(cableFile);
    const std::wstring nameBefore = cable()->GetName();
    const int refused = EveryRefusal(Refusing::One, qxhost::Write::AddRow, [&](RefusalPoint& point) {
        bool marked = false;
        point.refusing(world(), [&] { marked = static_cast<bool>(SetAsCord(cable(), "W2", "Кабель питания", "ИЗД.02")); });
        if (!point.refused()) {
            EXPECT_TRUE(marked);
            EXPECT_TRUE(world().messages.empty());
            EXPECT_EQ(ClassifyPart(cable()), PartKind::Harness);
            return;
        }
        EXPECT_FALSE(marked);
        expectToldAndLeftAsItWas(fileBefore, nameBefore);
    });
    EXPECT_EQ(refused, 10);
}
