// The wire-table document of command 591: the copy of the template beside the assembly, its rows by
// column keyword, and the failures that leave the assembly active and no document half written.
#include "support/filebytes.h"
#include "support/qtprinters.h"
#include "wiretablefixture.h"

#include <QFile>

#include <sys/stat.h>

using namespace qxhost;

namespace {

const std::wstring owner = L"VivevCCreateWireTable";

class WireTable : public WireTableFixture {
protected:
    void SetUp() override
    {
        WireTableFixture::SetUp();
        w1 = std::make_unique<PartBuilder>(top->harnessPart(L"Жгут 1", L"W1"));
        // Two cores of cable 7, and a single wire.
        wire(*w1, 350, {L"X10:1", L"X11:1", {}, {}, L"W9", L"K1", {{L"КГ 2x0,5", L"7", L""}}}, L"0.1");
        wire(*w1, 300, {L"X10:2", L"X12:1", {}, {}, L"W9", L"K2", {{L"КГ 2x0,5", L"7", L""}}}, L"0.1");
        wire(*w1, 250, {L"X11:2", L"", {}, L"X9:2", L"W9", L"K3", {{L"ПВ-3 0,75", L"8", L""}}}, L"0.1");
    }
    void TearDown() override
    {
        docSpec = {};
        w1.reset();
        WireTableFixture::TearDown();
    }

    // Runs the command and presses the button.
    void runAndPress()
    {
        world().agent() << Step::pressControl(CCreateWireTable::createButtonId);
        CCreateWireTable table;
        docSpec = table.WrittenTable();
    }
    void useTemplate(const QString& file)
    {
        QFile::remove(patternPath());
        ASSERT_TRUE(QFile::copy(file, patternPath()));
    }
    QString patternPath() { return QDir(world().libraryDir()).filePath("Pattern.qxs"); }
    QString target() { return docsPath("W12_TC.qxs"); }
    QString activeName() { return QString::fromStdWString(world().app().active()->GetName()); }

    std::unique_ptr<PartBuilder> w1;
    qxapi::IQuorixDocumentPtr docSpec;
};

} // namespace

TEST_F(WireTable, TheButtonWritesACopyOfTheTemplateWithOneRowPerWireAndShowsIt)
{
    runAndPress();
    ASSERT_TRUE(docSpec);
    SpecificationDocument* spec = openSpecification(target());
    ASSERT_TRUE(spec);
    EXPECT_EQ(activeName(), "W12_TC.qxs");
    EXPECT_EQ(world().liveHandlers(owner), 0);
    ASSERT_EQ(spec->spec().descriptions.size(), 1u);
    const QStringList rows = rowTexts(*spec->spec().descriptions[0]);
    const QStringList expected = {
        "Примечание=Таблица проводов жгутов / длины с припусками, м",
        "Жгут=W9|Откуда=X10:1|Куда=X11:1|Длина, м=0.550|Маркировка=K1|Тип=КГ 2x0,5|Данные=1",
        "Жгут=W9|Откуда=X10:2|Куда=X12:1|Длина, м=0.500|Маркировка=K2|Тип=КГ 2x0,5|Данные=2",
        "Жгут=W9|Откуда=X11:2|Куда=X9:2|Длина, м=0.450|Маркировка=K3|Данные=ПВ-3 0,75",
    };
    EXPECT_EQ(rows, expected);
    // The file on disk is the whole table: it was filled and saved before it took the target's name.
    EXPECT_TRUE(readBytes(target()).contains("X12:1"));
    EXPECT_EQ(QDir(world().documentsDir()).entryList({"W12_TC.qxs.*"}, QDir::Files | QDir::Hidden), QStringList());
    // In order: written, the assembly activated, the process stopped, the table activated.
    std::vector<std::string> order;
    for (const CallRecord& c : world().calls())
        if (c.method == "Commit" || c.method == "Stop" || c.method == "UnchooseAll" || c.method == "UnselectAll")
            if (order.empty() || order.back() != c.method)
                order.push_back(c.method);
    EXPECT_EQ(order, (std::vector<std::string>{"Commit", "UnchooseAll", "UnselectAll", "Stop"}));
}

TEST_F(WireTable, KeywordsMatchAsTheirCaseRulesSayAndADescriptionIsAddedWhenTheTemplateLacksOne)
{
    ASSERT_NO_FATAL_FAILURE(useTemplate(VIVEV_SOURCE_DIR "/tests/fixtures/specification/NoDescription.qxs"));
    runAndPress();
    SpecificationDocument* spec = openSpecification(target());
    ASSERT_TRUE(spec);
    ASSERT_EQ(spec->spec().descriptions.size(), 2u);
    const SpecDescriptionData& added = *spec->spec().descriptions[1];
    EXPECT_EQ(added.layout, L"eCAD_gr.lyt");
    EXPECT_TRUE(added.flag);
    EXPECT_EQ(rowTexts(*spec->spec().descriptions[0]), QStringList{"Обозначение=ВЛТР.001"});
    // "жгут" takes the harness in both its items, "откуда" nothing, "Жгут и Тип" the later keyword
    // (empty for the single wire).
    const QStringList expected = {
        "жгут=W9 / W9|Откуда=X10:1|Жгут и Тип=КГ 2x0,5|Длина, м=0.550|Данные=1",
        "жгут=W9 / W9|Откуда=X10:2|Жгут и Тип=КГ 2x0,5|Длина, м=0.500|Данные=2",
        "жгут=W9 / W9|Откуда=X11:2|Длина, м=0.450|Данные=ПВ-3 0,75",
    };
    EXPECT_EQ(rowTexts(added), expected);
}

TEST_F(WireTable, AHeadingOnlyGridStillWritesAFreshCopyAndAnEarlierOpenTableIsDiscarded)
{
    // An earlier table, open with an unsaved row, and a model without wires now.
    writeBytes(target(), readBytes(patternPath()));
    Ref<Document> earlier = world().openDocument(target().toStdWString(), false);
    ASSERT_TRUE(earlier);
    {
        auto rows = GetSpecificationDescriptions(qxapi::IQuorixDocumentPtr(static_cast<qxapi::IQuorixDocument3D*>(earlier.get())))
                        ->GetItem(0)
                        ->GetBaseObjects();
        qxapi::ISpecificationBaseObjectPtr row = rows->Add(1, 0);
        row->Commit();
    }
    earlier.reset();
    top->document().DeleteObjects({mo(curves[0]), mo(curves[1]), mo(curves[2])});

    runAndPress();
    SpecificationDocument* spec = openSpecification(target());
    ASSERT_TRUE(spec);
    EXPECT_EQ(rowTexts(*spec->spec().descriptions[0]).size(), 1) << "the template's row only";
    QStringList closed;
    for (const CallRecord& close : world().calls("Close")) {
        EXPECT_EQ(qs(close.arguments).section(' ', 0, 0), "0");
        closed << qs(close.arguments).section(' ', 1);
    }
    EXPECT_TRUE(closed.contains(QFileInfo(target()).canonicalFilePath())) << closed.join(", ").toStdString();
}

TEST_F(WireTable, ATargetThatIsNoPlainWritableFileIsRefusedByNameAndLeftAsItWas)
{
    const QByteArray earlierBytes = "{\"qxhost\": 1, \"kind\": \"specification\", \"descriptions\": []}";
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString says;
        std::function<void()> check;
    } cases[] = {
        {"a read-only earlier table",
         [&] {
             writeBytes(target(), earlierBytes);
             QFile::setPermissions(target(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
         },
         "только для чтения",
         [&] {
             EXPECT_EQ(readBytes(target()), earlierBytes);
             const QFile::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                                 QFile::ReadOther | QFile::WriteOther;
             EXPECT_EQ(QFile::permissions(target()) & modeBits, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
         }},
        {"a folder", [&] { QDir().mkpath(target() + "/inside"); }, "не файл",
         [&] { EXPECT_TRUE(QFileInfo(target() + "/inside").isDir()); }},
        {"a link to the assembly", [&] { ASSERT_TRUE(QFile::link(docsPath("W12.qxa"), target())); }, "символическая ссылка",
         [&] { EXPECT_TRUE(QFileInfo(target()).isSymLink()); }},
    };
    ASSERT_TRUE(top->document().Save());
    const QByteArray assemblyBytes = readBytes(docsPath("W12.qxa"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        world().messages.clear();
        runAndPress();
        EXPECT_FALSE(docSpec);
        EXPECT_EQ(activeName(), "W12.qxa");
        ASSERT_EQ(world().messages.size(), 1u);
        const QString text = qs(world().messages[0].text);
        EXPECT_TRUE(text.contains(target()) && text.contains(c.says)) << text.toStdString();
        c.check();
        EXPECT_EQ(readBytes(docsPath("W12.qxa")), assemblyBytes);
        EXPECT_EQ(QDir(world().documentsDir()).entryList({"W12_TC.qxs.*"}, QDir::AllEntries | QDir::Hidden), QStringList());
        QFile::setPermissions(target(), QFile::ReadOwner | QFile::WriteOwner);
        QDir(target()).removeRecursively();
        QFile::remove(target());
    }
}

TEST_F(WireTable, AFailureAtAnyStepLeavesTheEarlierTableOrTheCompleteNewOne)
{
    const QByteArray earlierBytes = "{\"qxhost\": 1, \"kind\": \"specification\", \"descriptions\": []}";
    // The host refuses to open the table being made, then the finished one.
    for (const QString& refused : {target() + ".~*", target()}) {
        SCOPED_TRACE(refused.toStdString());
        writeBytes(target(), earlierBytes);
        world().hooks().failOpen = {refused.toStdWString()};
        world().messages.clear();
        runAndPress();
        world().hooks().failOpen.clear();
        EXPECT_FALSE(docSpec);
        const QByteArray now = readBytes(target());
        if (refused == target())
            EXPECT_TRUE(now.contains("X12:1")) << "the complete new table";
        else
            EXPECT_EQ(now, earlierBytes);
        ASSERT_EQ(world().messages.size(), 1u);
        EXPECT_TRUE(qs(world().messages[0].text).contains(target()));
        EXPECT_EQ(QDir(world().documentsDir()).entryList({"W12_TC.qxs.*"}, QDir::Files | QDir::Hidden), QStringList());
    }
}

TEST_F(WireTable, FailuresTellTheUserLeaveTheAssemblyActiveAndTheEarlierTableInPlace)
{
    const QByteArray earlierBytes = "{\"qxhost\": 1, \"kind\": \"specification\", \"descriptions\": []}";
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString named;
    } cases[] = {
        {"missing template", [this] { QFile::remove(patternPath()); }, patternPath()},
        {"template not a file", [this] { QFile::remove(patternPath()); QDir().mkpath(patternPath()); }, patternPath()},
        {"corrupt template", [this] { writeBytes(patternPath(), "{\"qxhost\": 1, \"kind\": \"specification\", \"descriptions\": [1]}"); }, target()},
    };
    const QByteArray pattern = readBytes(patternPath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(patternPath()).removeRecursively();
        writeBytes(patternPath(), pattern);
        writeBytes(target(), earlierBytes);
        c.arrange();
        world().messages.clear();
        runAndPress();
        ::chmod(QFile::encodeName(world().documentsDir()).constData(), 0755);
        EXPECT_FALSE(docSpec);
        EXPECT_EQ(activeName(), "W12.qxa");
        EXPECT_EQ(world().app().documents().size(), 1u);
        EXPECT_EQ(readBytes(target()), earlierBytes);
        ASSERT_EQ(world().messages.size(), 1u);
        EXPECT_EQ(world().messages[0].caption, L"Вельтрон");
        EXPECT_TRUE(qs(world().messages[0].text).contains(c.named)) << qs(world().messages[0].text).toStdString();
        EXPECT_EQ(QDir(world().documentsDir()).entryList({"W12_TC.qxs.*"}, QDir::Files | QDir::Hidden), QStringList());
        EXPECT_EQ(world().liveHandlers(owner), 0);
    }
}

TEST_F(WireTable, AnAssemblyWithoutTheSuffixGetsTheMessageAndStaysOpenAndIntact)
{
    const QString odd = docsPath("W12.asm");
    ASSERT_TRUE(top->document().SaveAs(odd.toStdWString()));
    const QByteArray before = readBytes(odd);
    runAndPress();
    EXPECT_FALSE(docSpec);
    EXPECT_EQ(activeName(), "W12.asm");
    EXPECT_EQ(readBytes(odd), before);
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_TRUE(qs(world().messages[0].text).contains(odd));
}

TEST_F(WireTable, TheHostEndingTheProcessWritesAndActivatesNothing)
{
    world().agent() << Step::hostEnd();
    {
        CCreateWireTable table;
        EXPECT_FALSE(table.WrittenTable());
    }
    EXPECT_FALSE(QFile::exists(target()));
    EXPECT_EQ(activeName(), "W12.qxa");
    EXPECT_EQ(world().liveHandlers(owner), 0);
    EXPECT_TRUE(world().calls("Open").empty());
}

// The table is written from the grid's cells: a text the user typed over a route's wire there
// would be written as that wire, so the grid takes no typing.
TEST_F(WireTable, TheGridTakesNoTypingAndTheTableListsTheWiresTheRoutesCarry)
{
    world().agent() << Step::typeCell(CCreateWireTable::gridId, 3, 2, L"W1");
    {
        CCreateWireTable table;
        EXPECT_FALSE(table.WrittenTable());
    }
    const std::vector<std::string> failures = world().agent().takeFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures.front().find("is read-only"), std::string::npos) << failures.front();
    runAndPress();
    SpecificationDocument* spec = openSpecification(target());
    ASSERT_TRUE(spec);
    EXPECT_TRUE(rowTexts(*spec->spec().descriptions.at(0)).contains("Жгут=W9|Откуда=X11:2|Куда=X9:2|Длина, м=0.450|Маркировка=K3|Данные=ПВ-3 0,75"));
}

TEST_F(WireTable, AnUnwritableFolderGetsTheMessageAndNoDocument)
{
    // A folder nobody can write into, the superuser included: its path runs through a regular file.
    const QString folder = docsPath("sub");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(top->document().SaveAs((folder + "/W12.qxa").toStdWString()));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    writeBytes(folder, "a file where the folder was");
    runAndPress();
    EXPECT_FALSE(docSpec);
    EXPECT_EQ(activeName(), "W12.qxa");
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_TRUE(qs(world().messages[0].text).contains(folder + "/W12_TC.qxs")) << qs(world().messages[0].text).toStdString();
    EXPECT_EQ(readBytes(folder), "a file where the folder was");
}
