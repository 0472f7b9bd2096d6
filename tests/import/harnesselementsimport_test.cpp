// Filling one harness subassembly from an exchange file: its own rows, their models, the move of
// the first one, and the caller's element list kept on every path.
#include "components/HarnessSubassembly.h"
#include "frame/MaterialTables.h"
#include "frame/funcAppConfig.h"
#include "frame/globals.h"
#include "frame/pickedobjects.h"
#include "host/files.h"
#include "host/writegate.h"
#include "import/HarnessElementsImport.h"
#include "support/filebytes.h"
#include "support/libraryfixture.h"
#include "support/refusals.h"
#include "support/storagevalues.h"
#include "support/tablerows.h"

#include <QDir>
#include <QFile>
#include <QStringList>

using namespace qxapi;

namespace {

const QVector<QString> callerList{"Блок#ИЗД.1#A1##", "Шкаф#ИЗД.2#A2##"};

ImportRecord apparatus(const QString& designation, const QString& harness, const QString& model = "connector.qxp")
{
    return {{"BCO apparatus", designation}, {"BCO harness", harness}, {"Name", "Вилка " + designation},
            {"Path3DModel", model}};
}

QString row(const QString& designation, const QString& model = "connector.qxp")
{
    return " Вилка " + designation + " ##" + designation + "#" + model +
           "#MaksId=$ParentId=$Parameter1=$Parameter2=$Block=$CounterPart=$Вид изделия=$";
}

class HarnessElementsImport : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        scene().file("connector.qxp", L"Вилка", [](qxhost::PartBuilder&) {}, true);
        const QString w1 = scene().file("W1.qxa", L"Жгут 1", [](qxhost::PartBuilder& top) {
            top.child(L"Колодка").bodyBox({-10, 5, 0}, {10, 25, 8});
        });
        const QString w7 = scene().file("W7.qxa", L"Жгут 7", [](qxhost::PartBuilder&) {});
        qxhost::PartBuilder top = scene().assembly("stand.qxa", L"Стенд");
        top.insert(w1).rows({{L"cord_name", L"W1", L"БЦО Жгута"}});
        top.insert(w7).rows({{L"cord_name", L"W7", L"БЦО Жгута"}});
        assembly = &top.document();
        dataConfig = QStringList(settingsEntryCount);
        dataConfig[cfgPath3DModel] = world_->documentsDir();
        tableElements = callerList;
    }
    void TearDown() override
    {
        tableElements.clear();
        assembly.reset();
        LibraryTest::TearDown();
    }
    QString docs(const QString& name) const { return QDir(world_->documentsDir()).filePath(name); }
    // An exchange file with the tables given, each a list of records.
    QString exchange(const QList<ImportRecord>& apparatusRows, const QList<ImportRecord>& terminalRows)
    {
        QString xml = "<QE_EXPORT><tables>";
        const auto table = [&](const char* name, const QList<ImportRecord>& rows) {
            xml += QString("<table name=\"%1\"><rows>").arg(name);
            for (const ImportRecord& r : rows) {
                xml += "<row><columns>";
                for (auto it = r.begin(); it != r.end(); ++it)
                    xml += QString("<column name=\"%1\" value=\"%2\"/>").arg(it.key(), it.value());
                xml += "</columns></row>";
            }
            xml += "</rows></table>";
        };
        table("Apparatus", apparatusRows);
        table("Terminals", terminalRows);
        xml += "</tables></QE_EXPORT>";
        const QString path = docs("exchange.xml");
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(xml.toUtf8());
        return path;
    }
    // The harness file as saved: its element list and its components' origins.
    std::vector<std::wstring> harnessList(std::vector<std::array<double, 3>>* origins = nullptr)
    {
        qxhost::Ref<qxhost::Document> own = world().openDocument(docs("W7.qxa").toStdWString(), false);
        const std::vector<std::wstring> values = storageValues(*own, L"Перечень_элементов");
        if (origins) {
            const IPartsPtr parts = own->GetTopPart()->GetParts();
            for (int i = 0; i < parts->GetCount(); ++i) {
                std::array<double, 3> o{};
                parts->GetItem(i)->GetPlacement()->GetOrigin(o[0], o[1], o[2]);
                origins->push_back(o);
            }
        }
        own->Close(qxCloseDiscard);
        return values;
    }

    qxhost::Ref<qxhost::Document> assembly;
};

} // namespace

TEST_F(HarnessElementsImport, RowsOfTheHarnessApparatusFirst)
{
    ImportTable apparatusTable{{0, apparatus("XS1", "W7")}, {1, apparatus("XS2", "w7")}, {2, apparatus("XS3", " W7")},
                               {3, apparatus("A1", "")},    {4, apparatus("XS4", "W7")}};
    apparatusTable[5] = {{"BCO apparatus", "XS5"}, {"BCO harness", "W7"}};
    const ImportTable terminals{{0, {{"BCO terminal", "X1"}, {"BCO Harness", "W7"}, {"Name", "Клемма"}}}};
    const QVector<QString> rows = HarnessElementRows(apparatusTable, terminals, "W7");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], row("XS1"));
    EXPECT_EQ(rows[1], row("XS4"));
    EXPECT_TRUE(rows[2].startsWith(" Клемма ##X1##")) << rows[2].toStdString();
}

TEST_F(HarnessElementsImport, TheHarnessGetsItsListAndModelsTheFirstMovedClearOfEveryHarness)
{
    // A model named with folders is looked for by its bare name.
    const QString file = exchange({apparatus("XS5", "W7"), apparatus("XS6", "W7", "..\\models/connector.qxp"), apparatus("A5", "")},
                                  {{{"BCO terminal", "X1"}, {"BCO harness", "W7"}, {"Name", "Клемма"}}});
    ImportPEForCableFromXML(file, "W7");

    EXPECT_EQ(tableElements, callerList);
    std::vector<std::array<double, 3>> origins;
    const std::vector<std::wstring> list = harnessList(&origins);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(QString::fromStdWString(list[0]), row("XS5"));
    EXPECT_EQ(QString::fromStdWString(list[1]), row("XS6", "..\\models/connector.qxp"));
    // X1 has no model: listed, not inserted. The first part moved is left free, the other untouched.
    const std::vector<qxhost::CallRecord> fixed = world().calls("SetFixed");
    ASSERT_EQ(fixed.size(), 1u);
    EXPECT_TRUE(fixed[0].arguments.ends_with(L" 0")) << QString::fromStdWString(fixed[0].arguments).toStdString();
    ASSERT_EQ(origins.size(), 2u);
    EXPECT_GE(origins[0][0], 10.0);
    EXPECT_GE(origins[0][1], 25.0);
    EXPECT_GE(origins[0][2], 8.0);
    EXPECT_TRUE(SameObject(world().application().GetActiveDocument(), IQuorixDocumentPtr(assembly.get())));
}

// A harness file the disk cannot take: it stays byte for byte, gets no component, and is told, in a
// message or to an import gathering the files it could not write.
TEST_F(HarnessElementsImport, AHarnessFileThatCannotBeWrittenGetsNothingAndIsTold)
{
    const QString xml = exchange({apparatus("XS1", "W7")}, {});
    const QByteArray before = readBytes(docs("W7.qxa"));
    const auto told = [](const QString& text) { return text.startsWith("Не удалось сохранить файл «") && text.endsWith("W7.qxa»."); };
    world().expectDiagnostics();
    {
        const qxhost::FileSizeLimit full(0);
        ASSERT_TRUE(full.active());
        ImportPEForCableFromXML(xml, "W7");
    }
    ASSERT_EQ(world().messages.size(), 1u);
    EXPECT_TRUE(told(QString::fromStdWString(world().messages[0].text)));
    EXPECT_EQ(readBytes(docs("W7.qxa")), before);
    EXPECT_EQ(tableElements, callerList);
    {
        const NotSavedFiles gathered;
        const qxhost::FileSizeLimit full(0);
        ImportPEForCableFromXML(xml, "W7");
        ASSERT_EQ(gathered.files().size(), 1);
        EXPECT_TRUE(told(NotSavedMessage(gathered.files()[0])));
    }
    EXPECT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(readBytes(docs("W7.qxa")), before);
}

// A rename of the harness's components that its file cannot take: the file stays byte for byte and
// is told; with room the same rename is written.
TEST_F(HarnessElementsImport, ARenameTheHarnessFileCannotTakeIsToldAndLeavesTheFile)
{
    ImportPEForCableFromXML(exchange({apparatus("XS5", "W7")}, {}), "W7");
    ASSERT_EQ(harnessList().size(), 1u);
    const QByteArray before = readBytes(docs("W7.qxa"));
    const QHash<QString, QString> rows{{"XS8", row("XS8")}};
    world().messages.clear();
    world().expectDiagnostics();
    {
        const qxhost::FileSizeLimit full(0);
        ASSERT_TRUE(full.active());
        EXPECT_FALSE(RenameHarnessComponents("W7", {{"XS5", "XS8"}}, rows));
    }
    ASSERT_EQ(world().messages.size(), 1u);
    const QString told = QString::fromStdWString(world().messages[0].text);
    EXPECT_TRUE(told.startsWith("Не удалось сохранить файл «") && told.endsWith("W7.qxa».")) << told.toStdString();
    EXPECT_EQ(readBytes(docs("W7.qxa")), before);
    EXPECT_TRUE(SameObject(world().application().GetActiveDocument(), IQuorixDocumentPtr(assembly.get())));

    EXPECT_TRUE(RenameHarnessComponents("W7", {{"XS5", "XS8"}}, rows));
    EXPECT_EQ(world().messages.size(), 1u);
    EXPECT_EQ(harnessList(), std::vector<std::wstring>{row("XS8").toStdWString()});
}

// The harness file refusing the marking of a component it renames: told as that file's, never as
// the materials of a harness named like the component.
TEST_F(HarnessElementsImport, ARenamedComponentsMarkingTheFileRefusesNamesTheFile)
{
    ImportPEForCableFromXML(exchange({apparatus("XS5", "W7")}, {}), "W7");
    world().messages.clear();
    world().writes().refuseNth(1, qxhost::Write::AddRow);
    EXPECT_FALSE(RenameHarnessComponents("W7", {{"XS5", "XS8"}}, {{"XS8", row("XS8")}}));
    world().writes().disarm();
    QStringList told;
    for (const auto& m : world().messages)
        told << QString::fromStdWString(m.text);
    EXPECT_TRUE(told.contains("Не удалось записать изменения в документ W7.qxa.")) << told.join(" / ").toStdString();
    EXPECT_FALSE(told.join(" / ").contains("XS5")) << told.join(" / ").toStdString();
}

// The harness's refresh in the assembly after the import, the host refusing one row at each point
// in turn: the assembly's W7 keeps its material tables whole, and the failure goes to the import's
// final message.
TEST_F(HarnessElementsImport, ARefreshTheHostRefusesInPartKeepsTheMaterialsAndIsGathered)
{
    const IPartPtr w7 = ActiveDocument3D()->GetTopPart()->GetParts()->GetItem(1);
    ASSERT_TRUE(SaveParamsMaterialsPart(w7, {{.mark = "Трубка", .id = "1", .document = "ГОСТ", .value = "0.3", .count = "2"},
                                             {.mark = "Лента", .id = "2", .document = "ТУ", .value = "1", .count = "1"}}));
    const QStringList tables = TableRowsOf(w7, 0);
    const QStringList materials = TableRowsOf(w7, 1);
    int refused = 0;
    EveryRefusal(Refusing::One, qxhost::Write::AddRow, [&](RefusalPoint& point) {
        const NotSavedFiles gathered;
        point.arm(world());
        RefreshHarnessInAssembly(ActiveDocument3D(), w7, "W7");
        point.disarm(world());
        EXPECT_EQ(TableRowsOf(w7, 1), materials);
        if (gathered.notStored().isEmpty())
            return;
        ++refused;
        // The harness's tables stand on its part in stand.qxa: that document is named too.
        EXPECT_EQ(gathered.notStored(), QStringList{MaterialsNotSavedMessage("W7") + u'\n' + NotWrittenMessage("stand.qxa")});
        EXPECT_EQ(TableRowsOf(w7, 0), tables);
    }, {.last = 10});
    EXPECT_GT(refused, 0);
    EXPECT_TRUE(world().messages.empty());
}

// Two connectors imported into W7, with each write of one kind the host refuses in turn, each try in
// a fresh project: a connector the host does not take in whole is gathered for the import's final
// message as one the harness lacks, a refused leader names the assembly; an update that applies
// nothing the import wrote loses nothing and is not told; the harness keeps its list and the rest;
// nothing is shown on the way. The write taken whole imports both with their leaders.
TEST_F(HarnessElementsImport, AComponentOrALeaderTheHostRefusesIsGatheredNamingItsDocument)
{
    const auto leaders = [] {
        return ActiveDocument3D()->GetTopPart()->GetModelContainer()->GetObjects(qx3d_leader3D).size();
    };
    const auto components = [this] {
        qxhost::Ref<qxhost::Document> own = world().openDocument(docs("W7.qxa").toStdWString(), false);
        const int count = own->GetTopPart()->GetParts()->GetCount();
        own->Close(qxCloseDiscard);
        return count;
    };
    for (const qxhost::Write kind : {qxhost::Write::AddComponent, qxhost::Write::CreateObject, qxhost::Write::UpdatePart}) {
        EveryRefusal(Refusing::One, kind, [&](RefusalPoint& point) {
            TearDown();
            SetUp();
            const QString xml = exchange({apparatus("XS5", "W7"), apparatus("XS6", "W7")}, {});
            const NotSavedFiles gathered;
            const bool refused = point.refusing(world(), [&] { ImportPEForCableFromXML(xml, "W7"); });
            EXPECT_TRUE(world().messages.empty());
            EXPECT_EQ(harnessList(), (std::vector<std::wstring>{row("XS5").toStdWString(), row("XS6").toStdWString()}));
            if (!refused) {
                ASSERT_GT(point.n, 1);
                EXPECT_TRUE(gathered.notStored().isEmpty());
                EXPECT_EQ(components(), 2);
                EXPECT_EQ(leaders(), 2u);
                return;
            }
            // A connector left out has no leader; a refused leader leaves its connector in; a refused
            // update of a part left in (its properties', the harness's) leaves everything made.
            const std::pair<int, std::size_t> made{components(), leaders()};
            const QStringList told = gathered.notStored();
            const std::pair<int, std::size_t> oneLeft{1, 1}, leaderLeft{2, 1}, whole{2, 2};
            const QString lacking = MissingComponentsMessage("W7", {point.n == 1 ? "XS5" : "XS6"});
            if (kind == qxhost::Write::CreateObject) {
                EXPECT_EQ(made, leaderLeft);
                EXPECT_EQ(told, QStringList{NotWrittenMessage("stand.qxa")});
            } else if (made == whole) {
                EXPECT_EQ(kind, qxhost::Write::UpdatePart);
                EXPECT_TRUE(told.isEmpty()) << told.join(" / ").toStdString();
            } else {
                EXPECT_EQ(made, oneLeft);
                EXPECT_EQ(told, QStringList{lacking});
            }
        });
    }
}

TEST_F(HarnessElementsImport, NothingChangesWithoutTheHarnessOrItsDocument)
{
    const QString file = exchange({apparatus("XS5", "W7")}, {});
    ImportPEForCableFromXML(file, "W9");
    EXPECT_EQ(tableElements, callerList);
    EXPECT_TRUE(harnessList().empty());

    world().hooks().failOpen.insert(docs("W7.qxa").toStdWString());
    world().hooks().failOpen.insert(qxhost::World::canonical(docs("W7.qxa").toStdWString()));
    ImportPEForCableFromXML(file, "W7");
    world().hooks().failOpen.clear();
    EXPECT_EQ(tableElements, callerList);
    EXPECT_TRUE(harnessList().empty());
    EXPECT_TRUE(SameObject(world().application().GetActiveDocument(), IQuorixDocumentPtr(assembly.get())));
}

TEST_F(HarnessElementsImport, AFileWithoutItsRowsKeepsTheStoredListAndStillRefreshes)
{
    {
        qxhost::Ref<qxhost::Document> own = world().openDocument(docs("W7.qxa").toStdWString(), false);
        qxhost::Scene::storage(*own, L"Перечень_элементов", {L"Старый#ИЗД#XS9##"});
        own->Close(qxCloseSave);
    }
    const int rebuilds = assembly->rebuilds;
    ImportPEForCableFromXML(exchange({apparatus("XS5", "W8")}, {}), "W7");
    EXPECT_EQ(harnessList(), std::vector<std::wstring>{L"Старый#ИЗД#XS9##"});
    EXPECT_EQ(tableElements, callerList);
    EXPECT_GT(assembly->rebuilds, rebuilds);
}
