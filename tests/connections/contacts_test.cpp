#include "connections/contacts.h"
#include "host/files.h"

#include "adress.h"
#include "journal/storages.h"
#include "support/qtprinters.h"

#include "support/libraryfixture.h"

using namespace qxhost;

namespace {

using Pairs = std::vector<std::pair<QString, QString>>;

// The strings of a storage as the document's file keeps them; nothing when the storage is absent.
std::optional<std::vector<std::wstring>> storedInFile(const QString& path, const std::wstring& name)
{
    DefinitionPtr def = readDocumentFile(path, nullptr);
    if (!def)
        return std::nullopt;
    std::optional<std::vector<std::wstring>> out;
    for (const auto& col : def->collections)
        for (const auto& s : col ? col->storages : std::vector<StoragePtr>())
            if (s->name == name)
                out = s->values;
    return out;
}

// ---------------------------------------------------------------- pin rows of a model

class OnlyPins : public LibraryTest {
protected:
    std::vector<QString> rowsOf(const std::vector<std::wstring>& names, const QString& refPart = {})
    {
        PartBuilder part = scene().assembly("a.qxa").child(L"X1", true);
        for (const std::wstring& name : names)
            part.object(qxapi::qx3d_spline, name);
        return GetOnlyPins(part.part(), refPart);
    }
};

TEST_F(OnlyPins, RowsByTheThreeRules)
{
    struct Case {
        std::vector<std::wstring> names;
        std::vector<QString> rows;
    };
    const Case cases[] = {
        {{L"cont_1", L"cont_2", L"cont_3"}, {"#1#1###", "#2#2###", "#3#3###"}},
        {{L"cont_2", L"cont_1"}, {"#1#1###"}},
        {{L"cont_1", L"cont_3"}, {"#1#1###"}},
        {{L"cont_10", L"Cont_1", L"xcont_1"}, {}},
        {{L"a;1;b", L"c;2;"}, {"#1#1##2###", "#2#2##2###"}},
        {{L";1;2;"}, {"#1#1##2###"}},
        {{L";12;"}, {}},
        {{L"PIN_A1", L"X_Pin_Y", L"pin_", L"pin_pin_5"}, {"#1#A1###", "#2#X_Y###", "#3####", "#4#5###"}},
        {{L"pin_7", L"pin_3"}, {"#1#7###", "#2#3###"}},
        {{L"pin_;1;"}, {"#1#;1;###", "#1#1##2###"}},
        {{L"Connect", L"Main port", L"Трасса"}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rowsOf(c.names), c.rows) << qs(c.names.front()).toStdString();
}

TEST_F(OnlyPins, TheDesignationFillsFieldZero)
{
    EXPECT_EQ(rowsOf({L"pin_1", L"cont_1"}, "X1"), (std::vector<QString>{"X1#1#1###", "X1#1#1###"}));
    EXPECT_TRUE(GetOnlyPins({}, "X1").empty());
}

// ---------------------------------------------------------------- contact lists of components

// A block file with connector X1 (pins 1..3) and the contacts storage of X1; a connector file with a
// bare "Contact" storage; an assembly with block A1 (X1) and block A2 (connector X2 from the
// connector file).
class Components : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        connectorFile = scene().file("connector.qxp", L"Розетка", [this](PartBuilder& c) {
            c.pin(L"pin_1", {0, 0, 0});
            c.pin(L"pin_2", {2, 0, 0});
            Scene::storage(c.document(), L"Contact", connectorRows);
        }, true);
        blockFile = scene().file("block.qxa", L"Блок", [this](PartBuilder& b) {
            b.connector(L"X1", {L"pin_1", L"pin_2", L"pin_3"});
            Scene::storage(b.document(), L"ContactX1", blockRows);
        });
        top = std::make_unique<PartBuilder>(scene().assembly("a.qxa"));
        a1 = std::make_unique<PartBuilder>(top->insert(blockFile));
        a1->designate(L"A1");
        PartBuilder(top->document(), {0, 0}).designate(L"A1", L"X1");
        a2 = std::make_unique<PartBuilder>(top->block(L"Блок 2", L"A2"));
        x2 = std::make_unique<PartBuilder>(a2->insert(connectorFile));
        x2->designate(L"A2", L"X2");
    }
    void TearDown() override
    {
        top.reset();
        a1.reset();
        a2.reset();
        x2.reset();
        LibraryTest::TearDown();
    }

    void setBlockRows(const std::vector<std::wstring>& rows)
    {
        Ref<Document> doc = world().openDocument(ws(blockFile), false);
        EXPECT_TRUE(SaveStoragesData(qxapi::IQuorixDocument3DPtr(static_cast<qxapi::IQuorixDocument3D*>(doc.get())), L"ContactX1", toQ(rows)));
        doc->Close(qxapi::qxCloseSave);
    }
    static std::vector<QString> toQ(const std::vector<std::wstring>& rows)
    {
        std::vector<QString> out;
        for (const auto& r : rows)
            out.push_back(qs(r));
        return out;
    }
    std::size_t openDocuments() { return world().app().documents().size(); }
    Document* active() { return world().app().active(); }

    std::vector<std::wstring> blockRows{L"X1#1#A#Ц1#0#", L"X1#2#B#Ц2#2#м2", L"X1#3#C##0#", L"X1#4#D#Ц4#2#", L"X1#5#E#Ц5##"};
    std::vector<std::wstring> connectorRows{L"#1#K1#Цепь К1##", L"#2#K2###"};
    QString connectorFile, blockFile;
    std::unique_ptr<PartBuilder> top, a1, a2, x2;
};

TEST_F(Components, CheckedContactsOnlyWhenAnyIsChecked)
{
    EXPECT_EQ(GetPins("A1", "X1", false, {}), (Pairs{{"B", "Ц2"}, {"D", "Ц4"}}));
    setBlockRows({L"X1#1#A#Ц1#0#", L"X1#2#B#Ц2##", L"X1#3#C##x#"});
    EXPECT_EQ(GetPins("A1", "X1", false, {}), (Pairs{{"A", "Ц1"}, {"B", "Ц2"}, {"C", ""}}));
    // The check state is read as a number.
    setBlockRows({L"X1#1#A#Ц1#02#", L"X1#2#B#Ц2#0#"});
    EXPECT_EQ(GetPins("A1", "X1", false, {}), (Pairs{{"A", "Ц1"}}));
}

TEST_F(Components, FullTableGivesTheRowsAsStored)
{
    setBlockRows({L"X1#1#A#Ц1#2#м#extra", L"X1#2"});
    EXPECT_EQ(GetPins("A1", "X1", true, {}), (Pairs{{"X1#1#A#Ц1#2#м#extra", ""}}));
    setBlockRows({L"X1#2"});
    EXPECT_EQ(GetPins("A1", "X1", false, {}), (Pairs{{"", ""}}));
}

TEST_F(Components, ReadingLeavesTheAssemblyActiveAndClosesWhatItOpened)
{
    GetPins("A1", "X1", false, {});
    EXPECT_EQ(active(), &top->document());
    EXPECT_EQ(openDocuments(), 1u);
    // A block document the user has open stays open.
    Ref<Document> open = world().openDocument(ws(blockFile), true);
    top->document().Activate();
    EXPECT_EQ(GetPins("A1", "X1", false, {}).size(), 2u);
    EXPECT_FALSE(open->closed());
    EXPECT_EQ(active(), &top->document());
}

TEST_F(Components, TheConnectorsOwnListWhenTheBlockHasNone)
{
    // A2's document holds no "ContactX2": the connector's own document is asked for "Contact".
    EXPECT_EQ(GetPins("A2", "X2", true, {}), (Pairs{{"#1#K1#Цепь К1##", ""}, {"#2#K2###", ""}}));
    EXPECT_EQ(openDocuments(), 1u);
}

TEST_F(Components, TheModelsPinNamesWhenNoListIsStored)
{
    Ref<Document> conn = world().openDocument(ws(connectorFile), false);
    EXPECT_TRUE(SaveStoragesData(qxapi::IQuorixDocument3DPtr(static_cast<qxapi::IQuorixDocument3D*>(conn.get())), L"Contact",
                     std::vector<QString>()));
    conn->Close(qxapi::qxCloseSave);
    EXPECT_EQ(GetPins("A2", "X2", true, {}), (Pairs{{"X2#1#1###", ""}, {"X2#2#2###", ""}}));
    // A connector that is not under the block: nothing, and the model is not read.
    EXPECT_TRUE(GetPins("A2", "X9", true, {}).empty());
}

TEST_F(Components, PlaceholderConnectorMeansTheBlockItself)
{
    Scene::storage(top->document(), L"ContactA1", {L"A1#1#P#Q#0#"});
    EXPECT_EQ(GetPins("A1", "---", false, {}), (Pairs{{"P", "Q"}}));
    EXPECT_EQ(GetPins("A1", "", false, {}), (Pairs{{"P", "Q"}}));
    // Without a list in the assembly nor in the block's document: the block's model, field 0 "---".
    EXPECT_EQ(GetPins("A2", "---", true, {}), Pairs{});
    PartBuilder a3 = top->block(L"Блок 3", L"A3");
    a3.pin(L"pin_9", {0, 0, 0});
    EXPECT_EQ(GetPins("A3", "---", true, {}), (Pairs{{"---#1#9###", ""}}));
}

TEST_F(Components, UnknownOrEmptyBlockGivesNothingAndOpensNothing)
{
    world().clearCalls();
    EXPECT_TRUE(GetPins("A9", "X1", false, {}).empty());
    EXPECT_TRUE(GetPins("", "X1", false, {}).empty());
    EXPECT_TRUE(GetPins("", "", false, {}).empty());
    EXPECT_TRUE(world().calls("Open").empty());
}

TEST_F(Components, GivenPartIgnoresTheConnectorAndComesBackToTheEntryDocument)
{
    // A connector part given directly, hidden, without a stored list in the assembly: its own
    // document's "Contact" is read and that document closed; the assembly is active again and no
    // call reached the closed document.
    EXPECT_EQ(GetPins("A2", "X9", false, x2->part()), (Pairs{{"K1", "Цепь К1"}, {"K2", ""}}));
    EXPECT_EQ(active(), &top->document());
    EXPECT_EQ(openDocuments(), 1u);
    EXPECT_TRUE(world().diagnostics().empty());

    // With no list anywhere the model rows carry an empty designation.
    Ref<Document> conn = world().openDocument(ws(connectorFile), false);
    EXPECT_TRUE(SaveStoragesData(qxapi::IQuorixDocument3DPtr(static_cast<qxapi::IQuorixDocument3D*>(conn.get())), L"Contact",
                     std::vector<QString>()));
    conn->Close(qxapi::qxCloseSave);
    EXPECT_EQ(GetPins("A2", "X2", true, x2->part()), (Pairs{{"#1#1###", ""}, {"#2#2###", ""}}));
    EXPECT_EQ(active(), &top->document());
}

// ---------------------------------------------------------------- contacts copied into a harness

// Blocks A1 and A2 from their own files, each with connector X1/X2 and its list; harness W1 from its
// own file with connectors XP1 and XP2.
class HarnessContacts : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        block1 = scene().file("A1.qxa", L"Блок 1", [](PartBuilder& b) {
            b.connector(L"X1", {L"pin_1"});
            Scene::storage(b.document(), L"ContactX1", {L"X1#1#A#Ц1#2#", L"X1#2#B#Ц2#0#"});
        });
        block2 = scene().file("A2.qxa", L"Блок 2", [](PartBuilder& b) {
            b.connector(L"X2", {L"pin_1"});
            Scene::storage(b.document(), L"ContactX2", {L"X2#1#C#Ц1#2#"});
        });
        cord = scene().file("W1.qxa", L"Жгут", [](PartBuilder& h) {
            h.connector(L"XP1", {L"pin_1"});
            h.connector(L"XP2", {L"pin_1"});
            Scene::storage(h.document(), L"ContactXP2", {L"old"});
        });
        top = std::make_unique<PartBuilder>(scene().assembly("a.qxa"));
        top->insert(block1).designate(L"A1");
        top->insert(block2).designate(L"A2");
        top->insert(cord).harness(L"W1").designate(L"W1");
        Scene::storage(top->document(), L"ContactA2", {L"A2#7#G#Ц7#2#"});
    }
    void TearDown() override
    {
        top.reset();
        LibraryTest::TearDown();
    }

    std::optional<std::vector<std::wstring>> inHarness(const std::wstring& name) { return storedInFile(cord, name); }
    std::size_t openDocuments() { return world().app().documents().size(); }

    QString block1, block2, cord;
    std::unique_ptr<PartBuilder> top;
};

TEST_F(HarnessContacts, EachEndsListIsCopiedUnderItsHarnessConnector)
{
    EXPECT_TRUE(ReWriteContacts(adressOf({"A1", "X1", "1", "A2", "X2", "1", "W1", "XP1", "1", "XP2", "1"})));
    EXPECT_EQ(inHarness(L"ContactXP1"), (std::vector<std::wstring>{L"X1#1#A#Ц1#2#", L"X1#2#B#Ц2#0#"}));
    EXPECT_EQ(inHarness(L"ContactXP2"), (std::vector<std::wstring>{L"X2#1#C#Ц1#2#"}));
    EXPECT_EQ(world().app().active(), &top->document());
    EXPECT_EQ(openDocuments(), 1u);
    // Once more with nothing changed: the same lists.
    EXPECT_TRUE(ReWriteContacts(adressOf({"A1", "X1", "1", "A2", "X2", "1", "W1", "XP1", "1", "XP2", "1"})));
    EXPECT_EQ(inHarness(L"ContactXP1")->size(), 2u);
    EXPECT_EQ(inHarness(L"ContactXP2")->size(), 1u);
}

TEST_F(HarnessContacts, AListTheHostRefusesIsToldAsTheContacts)
{
    world().writes().refuseEvery(qxhost::Write::AddStorage);
    EXPECT_FALSE(ReWriteContacts(adressOf({"A1", "X1", "1", "A2", "X2", "1", "W1", "XP1", "1", "XP2", "1"})));
    world().writes().disarm();
    ASSERT_EQ(world().messages.size(), 1u);
    const QString told = QString::fromStdWString(world().messages[0].text);
    EXPECT_TRUE(told.startsWith("Не удалось сохранить контакты документа ")) << told.toStdString();
    EXPECT_EQ(inHarness(L"ContactXP2"), (std::vector<std::wstring>{L"old"}));
}

TEST_F(HarnessContacts, OneHarnessConnectorAtBothEndsHoldsTheEndsList)
{
    EXPECT_TRUE(ReWriteContacts(adressOf({"A1", "X1", "1", "A2", "X2", "1", "W1", "XP1", "1", "XP1", "2"})));
    EXPECT_EQ(inHarness(L"ContactXP1"), (std::vector<std::wstring>{L"X2#1#C#Ц1#2#"}));
}

TEST_F(HarnessContacts, AnEndWithoutConnectorReadsTheBlocksListInTheAssembly)
{
    world().clearCalls();
    EXPECT_TRUE(ReWriteContacts(adressOf({"A1", "--", "", "A2", "", "", "W1", "XP1", "", "XP2", ""})));
    // A1 has no list of its own in the assembly: XP1 is left as it was; A2's is copied.
    EXPECT_EQ(inHarness(L"ContactXP1"), std::nullopt);
    EXPECT_EQ(inHarness(L"ContactXP2"), (std::vector<std::wstring>{L"A2#7#G#Ц7#2#"}));
    // No block document was opened, only the harness's.
    ASSERT_EQ(world().calls("Open").size(), 1u);
    EXPECT_EQ(world().calls("Open")[0].arguments, ws(cord) + L" hidden");
}

TEST_F(HarnessContacts, AConnectorWithoutAListKeepsTheHarnessCopy)
{
    // A2's model has no list for X9: the harness's list of XP2 stays as it was.
    EXPECT_TRUE(ReWriteContacts(adressOf({"A1", "X1", "1", "A2", "X9", "1", "W1", "XP1", "1", "XP2", "1"})));
    EXPECT_EQ(inHarness(L"ContactXP1"), (std::vector<std::wstring>{L"X1#1#A#Ц1#2#", L"X1#2#B#Ц2#0#"}));
    EXPECT_EQ(inHarness(L"ContactXP2"), (std::vector<std::wstring>{L"old"}));
    EXPECT_EQ(world().app().active(), &top->document());
}

TEST_F(HarnessContacts, HarnessConnectorNotGivenIsNotWritten)
{
    world().clearCalls();
    EXPECT_TRUE(ReWriteContacts(adressOf({"A1", "X1", "1", "A2", "X2", "1", "W1", "---", "1", "", "1"})));
    EXPECT_EQ(inHarness(L"ContactXP1"), std::nullopt);
    EXPECT_EQ(inHarness(L"ContactXP2"), (std::vector<std::wstring>{L"old"}));
    // The harness document was opened, and closed without saving: nothing was written into it.
    const auto closes = world().calls("Close");
    ASSERT_FALSE(closes.empty());
    EXPECT_EQ(closes.back().arguments, L"0 " + ws(cord));
}

TEST_F(HarnessContacts, AnEndWhoseBlockIsMissingLeavesTheHarnessListAlone)
{
    EXPECT_TRUE(ReWriteContacts(adressOf({"A1", "X1", "1", "A9", "X9", "1", "W1", "XP1", "1", "XP2", "1"})));
    EXPECT_EQ(inHarness(L"ContactXP2"), (std::vector<std::wstring>{L"old"}));
    EXPECT_EQ(inHarness(L"ContactXP1")->size(), 2u);
    // A block whose document cannot be opened counts as missing.
    world().hooks().failOpen.insert(ws(block1));
    EXPECT_TRUE(ReWriteContacts(adressOf({"A1", "X1", "1", "A2", "X2", "1", "W1", "XP1", "1", "XP2", "1"})));
    EXPECT_EQ(inHarness(L"ContactXP1")->size(), 2u);
    EXPECT_EQ(world().app().active(), &top->document());
}

TEST_F(HarnessContacts, EmptyHarnessDesignationWritesNothing)
{
    world().clearCalls();
    EXPECT_TRUE(ReWriteContacts(adressOf({"A1", "X1", "1", "A2", "X2", "1", "", "XP1", "1", "XP2", "1"})));
    EXPECT_EQ(inHarness(L"ContactXP1"), std::nullopt);
    for (const auto& call : world().calls("Open"))
        EXPECT_NE(call.arguments, ws(cord) + L" hidden");
}

TEST_F(HarnessContacts, DocumentsTheUserHasOpenStayOpen)
{
    Ref<Document> harnessDoc = world().openDocument(ws(cord), true);
    Ref<Document> blockDoc = world().openDocument(ws(block1), true);
    top->document().Activate();
    EXPECT_TRUE(ReWriteContacts(adressOf({"A1", "X1", "1", "A2", "X2", "1", "W1", "XP1", "1", "XP2", "1"})));
    EXPECT_FALSE(harnessDoc->closed());
    EXPECT_FALSE(blockDoc->closed());
    EXPECT_EQ(world().app().active(), &top->document());
    // The open harness document shows the copied lists; they reach its file when the user saves.
    const auto shown = GetStoragesData(qxapi::IQuorixDocument3DPtr(static_cast<qxapi::IQuorixDocument3D*>(harnessDoc.get())),
                                       L"ContactXP1");
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_TRUE(harnessDoc->Save());
    EXPECT_EQ(inHarness(L"ContactXP1")->size(), 2u);
}

// A harness file the disk cannot take: false after the message naming it, the file byte for byte,
// and the assembly active again.
TEST_F(HarnessContacts, AHarnessFileThatCannotBeWrittenIsToldAndLeftAsItWas)
{
    QFile file(cord);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    world().expectDiagnostics();
    {
        const qxhost::FileSizeLimit full(0);
        ASSERT_TRUE(full.active());
        EXPECT_FALSE(ReWriteContacts(adressOf({"A1", "X1", "1", "A2", "X2", "1", "W1", "XP1", "1", "XP2", "1"})));
    }
    ASSERT_EQ(world().messages.size(), 1u);
    const QString told = QString::fromStdWString(world().messages[0].text);
    EXPECT_TRUE(told.startsWith("Не удалось сохранить файл «") && told.endsWith("W1.qxa».")) << told.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(world().app().active(), &top->document());
    EXPECT_TRUE(ReWriteContacts(adressOf({"A1", "X1", "1", "A2", "X2", "1", "W1", "XP1", "1", "XP2", "1"})));
}

TEST_F(HarnessContacts, ListsStayInTheHarnessFileWhenItIsOpenedAgain)
{
    EXPECT_TRUE(ReWriteContacts(adressOf({"A1", "X1", "1", "A2", "X2", "1", "W1", "XP1", "1", "XP2", "1"})));
    Ref<Document> reopened = world().openDocument(ws(cord), false);
    const auto rows = GetStoragesData(qxapi::IQuorixDocument3DPtr(static_cast<qxapi::IQuorixDocument3D*>(reopened.get())),
                                      L"ContactXP2");
    EXPECT_EQ(rows, (std::vector<QString>{"X2#1#C#Ц1#2#"}));
    reopened->Close(qxapi::qxCloseDiscard);
}

} // namespace
