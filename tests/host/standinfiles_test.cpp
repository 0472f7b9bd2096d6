// The stand-in's document files are outside input too: only regular files of a bounded size are
// read, a damaged file is refused naming its cause, and nothing is written that could not be read
// back.
#include "host/application.h"
#include "host/curves.h"
#include "host/document.h"
#include "host/files.h"
#include "host/model.h"
#include "host/scene.h"
#include "host/world.h"
#include "support/bytesread.h"
#include "support/filebytes.h"
#include "support/hostfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace qxapi;

namespace {

class StandinFilesTest : public HostTest {
protected:
    QString docPath(const QString& name) const { return QDir(world_->documentsDir()).filePath(name); }
    QString write(const QString& name, const QByteArray& content)
    {
        QFile f(docPath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }
    QString fifo(const QString& name)
    {
        const QString path = docPath(name);
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        return path;
    }
    static QByteArray assembly(const QByteArray& rest) { return R"({"qxhost": 1, "kind": "assembly", )" + rest + "}"; }
    // A chain of embedded components depth levels deep.
    static QByteArray nested(int depth)
    {
        QByteArray json = "{}";
        for (int i = 0; i < depth; ++i)
            json = R"({"children": [{"embedded": )" + json + "}]}";
        json.chop(1);
        return R"({"qxhost": 1, "kind": "assembly", )" + json.mid(1) + "}";
    }
};

TEST_F(StandinFilesTest, DamagedDocumentsAreRefusedNamingTheCauseAtOnce)
{
    struct Case {
        const char* what;
        QString path;
        const char* cause;
    };
    const Case cases[] = {
        {"a device", "/dev/zero", "not a regular file"},
        {"a FIFO", fifo("pipe.qxa"), "not a regular file"},
        {"a JSON array", write("array.qxa", "[1, 2]"), "not a JSON object: it holds a JSON array"},
        {"an id outside int", write("bigid.qxa", assembly(R"("objects": [{"id": 2147483648}])")), "valid id"},
        {"a fractional id", write("halfid.qxa", assembly(R"("objects": [{"id": 1.5}])")), "valid id"},
        {"a negative colour", write("colour.qxa", assembly(R"("objects": [{"id": 1, "color": -1}])")), "colour outside"},
        {"a colour above 32 bits", write("colour2.qxa", assembly(R"("objects": [{"id": 1, "color": 4294967296}])")),
         "colour outside"},
        {"a repeated id", write("twice.qxa", assembly(R"("objects": [{"id": 3}, {"id": 4}, {"id": 3}])")),
         "two model objects with the id 3"},
        {"a name of the wrong type", write("name.qxa", assembly(R"("top": {"name": 5})")),
         "field \"name\" of the top part is not a text"},
        {"children of the wrong type", write("children.qxa", assembly(R"("children": {"a": 1})")),
         "field \"children\" of the document is not a list"},
        {"a component path of the wrong type", write("external.qxa", assembly(R"("children": [{"external": 7}])")),
         "field \"external\" of a child component is not a text"},
        // Read as empty, these would be written back empty over what the file held.
        {"a storage collection of the wrong type", write("storages.qxa", assembly(R"("storages": [{"name": "Таблица"}])")),
         "a storage collection is neither a list nor null"},
        {"a storage of the wrong type", write("storage.qxa", assembly(R"("storages": [["Таблица"]])")),
         "the storages of a collection hold an entry of another type"},
        {"storage values of the wrong type", write("values.qxa", assembly(R"("storages": [[{"name": "Т", "values": "a"}]])")),
         "field \"values\" of a storage is not a list"},
        {"a storage value of the wrong type", write("value.qxa", assembly(R"("storages": [[{"name": "Т", "values": ["a", 1]}]])")),
         "the values of a storage hold an entry of another type"},
        {"a table row of the wrong type", write("row.qxa", assembly(R"("objects": [{"id": 1, "tables": [{"rows": ["a"]}]}])")),
         "the rows of an attribute table hold an entry of another type"},
        {"a table cell of the wrong type", write("cell.qxa", assembly(R"("objects": [{"id": 1, "tables": [{"rows": [["a", 1, "c"]]}]}])")),
         "the cells of an attribute row hold an entry of another type"},
        {"occurrence tables of the wrong type", write("occ.qxa", assembly(R"("occurrenceTables": {"1#": [5]})")),
         "attribute tables hold an entry of another type"},
        {"a property of the wrong type", write("property.qxa", assembly(R"("top": {"properties": {"Масса": 5}})")),
         "a property is not an object"},
        {"a mate of the wrong type", write("mate.qxa", assembly(R"("mates": [{"id": 1, "first": 3}])")),
         "field \"first\" of a mate is not an object"},
        {"mates of the wrong type", write("mates.qxa", assembly(R"("mates": {"id": 1})")), "field \"mates\" of the document is not a list"},
        {"a tree 600 levels deep", write("deep.qxa", nested(600)), "nest"},
        {"a tree just too deep", write("deep101.qxa", nested(qxhost::maxEmbeddedDepth + 1)), "nested deeper than 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(qxhost::readDocumentFile(c.path, &error));
        EXPECT_TRUE(error.contains(c.cause)) << error.toStdString();
    }
    QString error;
    EXPECT_TRUE(qxhost::readDocumentFile(write("deep100.qxa", nested(100)), &error)) << error.toStdString();
}

TEST_F(StandinFilesTest, AComponentThatCannotBeReadOrContainsItselfIsNamed)
{
    const QString pipe = fifo("pipe.qxp");
    const QString self = docPath("self.qxa");
    struct Case {
        const char* what;
        QString component;
        const char* cause;
    };
    const Case cases[] = {
        {"a device", "/dev/zero", "not a regular file"},
        {"a FIFO", pipe, "not a regular file"},
        {"itself", self, "contains itself"},
        {"a damaged file", write("broken.qxp", "{\"qxhost\": "), "not a JSON object"},
    };
    world().expectDiagnostics();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = write("self.qxa", assembly(R"("children": [{"external": ")" + c.component.toUtf8() + "\"}]"));
        // Neither the device nor the FIFO is read: one gives bytes without end, the other none ever.
        const BytesRead read;
        qxhost::DefinitionPtr def = world().loadDefinition(path.toStdWString());
        ASSERT_TRUE(def);
        EXPECT_TRUE(world().componentProblem(def).contains(c.cause)) << world().componentProblem(def).toStdString();
        EXPECT_LT(read.count(), fewBytesRead);
        world().forgetDefinition(def->path);
    }
    // A missing component is no such cause: it shows as an empty part.
    const QString fine = write("fine.qxa", assembly(R"("children": [{"external": "/nowhere/part.qxp"}])"));
    EXPECT_EQ(world().componentProblem(world().loadDefinition(fine.toStdWString())), "");
}

TEST_F(StandinFilesTest, NothingIsSavedThatCouldNotBeReadBack)
{
    auto chain = [](int depth) {
        auto top = std::make_shared<qxhost::Definition>();
        qxhost::Definition* d = top.get();
        for (int i = 0; i < depth; ++i) {
            qxhost::ChildData child;
            child.embedded = std::make_shared<qxhost::Definition>();
            d->children.push_back(child);
            d = d->children.back().embedded.get();
        }
        return top;
    };
    QString error;
    EXPECT_FALSE(qxhost::writeDocumentFile(*chain(600), docPath("deep.qxa"), &error));
    EXPECT_TRUE(error.contains("nested deeper than 100")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(docPath("deep.qxa")));
    ASSERT_TRUE(qxhost::writeDocumentFile(*chain(100), docPath("deep.qxa"), &error)) << error.toStdString();
    EXPECT_TRUE(qxhost::readDocumentFile(docPath("deep.qxa"), &error)) << error.toStdString();
}

TEST_F(StandinFilesTest, ALargeDocumentIsWrittenCompactAndReadsBack)
{
    qxhost::Definition def;
    for (int i = 0; i < 20000; ++i)
        def.addObject(55, L"o").color = 0xFFFFFFFFu;
    QString error;
    ASSERT_TRUE(qxhost::writeDocumentFile(def, docPath("large.qxa"), &error));
    QFile f(docPath("large.qxa"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains('\n'));
    const qxhost::DefinitionPtr back = qxhost::readDocumentFile(docPath("large.qxa"), &error);
    ASSERT_TRUE(back) << error.toStdString();
    ASSERT_EQ(back->objects.size(), 20000u);
    EXPECT_EQ(back->objects.back().color, 0xFFFFFFFFu);
    EXPECT_EQ(back->objects.back().id, 20000);
}

// A document of several megabytes is written in pieces as its text is made; a disk that fills after
// the first pieces leaves the earlier file as it was and nothing beside it.
TEST_F(StandinFilesTest, ALargeDocumentThatCannotBeWrittenWholeLeavesTheEarlierFile)
{
    qxhost::Definition def;
    for (int i = 0; i < 40000; ++i)
        def.addObject(qx3d_spline, L"кривая " + std::to_wstring(i)).extra = QJsonObject{{"note", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"}};
    const QString path = write("big.qxa", "earlier");
    QString error;
    {
        qxhost::FileSizeLimit full(1500000);
        ASSERT_TRUE(full.active());
        EXPECT_FALSE(qxhost::writeDocumentFile(def, path, &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readBytes(path), QByteArray("earlier"));
    EXPECT_EQ(QDir(world().documentsDir()).entryList(QDir::Files | QDir::Hidden), QStringList{"big.qxa"});
    ASSERT_TRUE(qxhost::writeDocumentFile(def, path, &error)) << error.toStdString();
    EXPECT_GT(QFileInfo(path).size(), 3000000);
    const qxhost::DefinitionPtr back = qxhost::readDocumentFile(path, &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(qxhost::definitionToJson(*back, true), qxhost::definitionToJson(def, true));
}

// Every document is written compact, as Qt's own writer would write what it holds, so that a file
// read and written again keeps its bytes; texts that need escaping and numbers that need all their
// digits read back as they were.
TEST_F(StandinFilesTest, CurveVerticesOfEveryFormAreWrittenBackAsRead)
{
    // Vertices once used are kept as fields where they have the usual form; any other form, and
    // keys of their own, go back to the file as they came.
    const QJsonArray vertices = QJsonDocument::fromJson(R"([
        {"id": 1, "point": [0, -0, 1.5e-300], "r": 2.5, "assoc": {"occ": "0#", "id": 3, "vertex": 1}},
        {"id": 2, "point": [1, 2], "r": "5", "assoc": 7, "transition": 1, "kind": 2, "reverse": true},
        {"id": 3, "point": ["x", 0, 0], "constraint": {"id": 4}, "метка": "ж", "assoc": {"id": 2, "in": "/в/б.qxa", "occ": "1#"}},
        {"id": 5, "assoc": {"id": 2, "vertex": 1.5}},
        {"id": 6, "assoc": {"id": 2, "edge": 0}},
        {"id": 4, "point": [1e308, -1e-308, 123456789012], "r": -0}
    ])").array();
    ASSERT_EQ(vertices.size(), 6);
    qxhost::Definition def;
    qxhost::ObjectData& curve = def.addObject(qx3d_spline, L"S");
    curve.extra = QJsonObject{{"vertices", vertices}, {"nextVertex", 7}};
    ASSERT_EQ(qxhost::vertexList(curve).entries.size(), 6u);
    QString error;
    ASSERT_TRUE(qxhost::writeDocumentFile(def, docPath("vertices.qxa"), &error)) << error.toStdString();
    QFile f(docPath("vertices.qxa"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject written = QJsonDocument::fromJson(f.readAll()).object();
    const QJsonObject data = written.value("objects").toArray().at(0).toObject().value("data").toObject();
    EXPECT_EQ(QJsonDocument(data.value("vertices").toArray()).toJson(QJsonDocument::Compact),
              QJsonDocument(vertices).toJson(QJsonDocument::Compact));
    EXPECT_EQ(data.value("nextVertex").toInt(), 7);
}

TEST_F(StandinFilesTest, DataRepeatedThroughADocumentReadsAsWrittenAndChangesOneObjectAtATime)
{
    // Tubes of one wire hold the same bodies, routes along one path the same segments.
    const QJsonObject bodies{{"bodies", QJsonArray{QJsonObject{{"mass", 0}, {"name", "ПВ-3"}}}},
                             {"segments", QJsonArray{QJsonObject{{"occ", "0#"}, {"id", 1}}}}};
    qxhost::Definition def;
    for (int i = 0; i < 3; ++i)
        def.addObject(qx3d_PipeElement, L"T").extra = bodies;
    QString error;
    ASSERT_TRUE(qxhost::writeDocumentFile(def, docPath("shared.qxa"), &error)) << error.toStdString();
    const qxhost::DefinitionPtr back = qxhost::readDocumentFile(docPath("shared.qxa"), &error);
    ASSERT_TRUE(back) << error.toStdString();
    for (const qxhost::ObjectData& o : back->objects)
        EXPECT_EQ(o.extra, bodies);
    QJsonArray changed = back->objects.at(0).extra.value("bodies").toArray();
    changed[0] = QJsonObject{{"mass", 3}};
    back->objects.at(0).extra.insert("bodies", changed);
    EXPECT_EQ(back->objects.at(1).extra, bodies);
    EXPECT_EQ(back->objects.at(0).extra.value("bodies"), (QJsonArray{QJsonObject{{"mass", 3}}}));
    EXPECT_EQ(qxhost::definitionToJson(*back, true).value("objects").toArray().at(1), qxhost::definitionToJson(def, true).value("objects").toArray().at(1));
}

TEST_F(StandinFilesTest, ADocumentIsWrittenAsQtWritesItAndReadsBackWhole)
{
    const std::wstring awkward = L"\"кавычки\" \\ tab\t line\n bell\x07 № 😀 end";
    qxhost::Definition def;
    def.name = awkward;
    def.marking = L"ВЛТР.468000.001";
    def.mass = QJsonObject{{"mass", 0.1}};
    def.bodyBox = std::array<double, 6>{-40, 0, 0, 40, 1e-300, 30.25};
    def.properties[L"Масса"] = qxhost::PropertyData{L"1,5", true, {{L"ключ", L"значение"}}};
    qxhost::ObjectData& curve = def.addObject(qx3d_spline, awkward);
    curve.color = 0xFFFFFFFFu;
    curve.hidden = true;
    curve.extra = QJsonObject{{"points", QJsonArray{QJsonValue(QJsonArray{0.1, -0.0, 1.0 / 3})}}, {"note", QString::fromStdWString(awkward)}};
    auto table = std::make_shared<qxhost::TableData>();
    table->appendRow({L"refdes", L"W1", L""});
    table->appendRow({L"", awkward, L"x"});
    curve.tables.push_back(table);
    qxhost::ChildData linked;
    linked.externalPath = L"/tmp/блок.qxa";
    linked.placement.origin = {100, 60.5, -20};
    def.children.push_back(linked);
    qxhost::ChildData embedded;
    embedded.embedded = std::make_shared<qxhost::Definition>();
    embedded.embedded->name = L"Вложенная";
    embedded.embedded->children.push_back(linked);
    embedded.fixed = true;
    def.children.push_back(embedded);
    def.mates.push_back(qxhost::MateData{1, 3, qxhost::ObjectRef({0}, 1), qxhost::ObjectRef({}, -1), 2.5, 1, false});
    def.nextMateId = 2;
    def.occurrenceTables[L"0#"] = {table};
    def.occurrenceTables[L"1#0#"] = {};
    auto collection = std::make_shared<qxhost::CollectionData>();
    collection->storages.push_back(std::make_shared<qxhost::StorageData>(qxhost::StorageData{L"Таблица соединений", {L"A1*X1:1#", L"", awkward}}));
    def.collections = {collection, nullptr};
    def.path = docPath("awkward.qxa").toStdWString();

    QString error;
    ASSERT_TRUE(qxhost::writeDocumentFile(def, docPath("awkward.qxa"), &error)) << error.toStdString();
    QFile f(docPath("awkward.qxa"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_EQ(QJsonDocument::fromJson(bytes).toJson(QJsonDocument::Compact), bytes);
    EXPECT_EQ(QJsonDocument::fromJson(bytes).object().value("path"), docPath("awkward.qxa"));

    const qxhost::DefinitionPtr back = qxhost::readDocumentFile(docPath("awkward.qxa"), &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(back->name, awkward);
    EXPECT_EQ(back->objects.at(0).name, awkward);
    EXPECT_EQ(back->objects.at(0).tables.at(0)->rows().at(1).at(1), awkward);
    EXPECT_EQ(back->objects.at(0).extra, curve.extra);
    EXPECT_EQ(back->children.at(1).embedded->children.at(0).externalPath, L"/tmp/блок.qxa");
    EXPECT_EQ(back->collections.at(0)->storages.at(0)->values.at(2), awkward);
    EXPECT_FALSE(back->collections.at(1));
    EXPECT_EQ(qxhost::definitionToJson(*back, true), qxhost::definitionToJson(def, true));
    // Cells of equal text read from one file share it; a table edited keeps the others as read.
    back->objects.at(0).tables.at(0)->setCell(1, 1, L"другое");
    back->occurrenceTables.at(L"0#").at(0)->eraseRow(0);
    EXPECT_EQ(back->occurrenceTables.at(L"0#").at(0)->rows(), (std::vector<std::vector<std::wstring>>{{L"", awkward, L"x"}}));
    EXPECT_EQ(back->objects.at(0).tables.at(0)->rows(),
              (std::vector<std::vector<std::wstring>>{{L"refdes", L"W1", L""}, {L"", L"другое", L"x"}}));
}

// A document is read list element by list element rather than as one tree; whatever the layout of
// its text, it reads as Qt's parser reads the whole, and a damaged one is refused for the same reason
// at the same byte.
TEST_F(StandinFilesTest, ADocumentReadInPartsReadsAsTheWholeText)
{
    qxhost::Definition def;
    def.name = L"Жгут \"W1\"";
    for (int i = 0; i < 3; ++i) {
        qxhost::ObjectData& o = def.addObject(qx3d_spline, L"s" + std::to_wstring(i) + L" [{\"}]");
        o.extra = QJsonObject{{"vertices", QJsonArray{QJsonObject{{"id", 1}, {"point", QJsonArray{0, i, 1e-7}}}}},
                              {"note", "] } , \\"}};
    }
    qxhost::ChildData linked;
    linked.externalPath = L"/tmp/блок [1].qxa";
    def.children.push_back(linked);
    qxhost::ChildData embedded;
    embedded.embedded = std::make_shared<qxhost::Definition>();
    embedded.embedded->addObject(qx3d_point3D, L"p");
    def.children.push_back(embedded);
    for (int id : {1, 2})
        def.mates.push_back(qxhost::MateData{id, 3, qxhost::ObjectRef({0}, id), qxhost::ObjectRef({}, -1), 0, 1, false});
    const QString path = docPath("parts.qxa");
    def.path = path.toStdWString();
    QString error;
    ASSERT_TRUE(qxhost::writeDocumentFile(def, path, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray compact = f.readAll();
    f.close();

    QByteArray escapedKey = compact;
    escapedKey.replace("\"objects\":", "\"obj\\u0065cts\":");
    QByteArray twice = compact;
    twice.replace("{\"children\":", "{\"children\":[],\"children\":");
    struct Variant {
        const char* what;
        QByteArray text;
    };
    const Variant variants[] = {
        {"compact", compact},
        {"indented", QJsonDocument::fromJson(compact).toJson(QJsonDocument::Indented)},
        {"spaces around every comma and colon", QByteArray(compact).replace(",", " ,\n\t").replace("\":", "\" :\r ")},
        {"a key escaped", escapedKey},
        {"a key twice", twice},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.what);
        ASSERT_TRUE(v.text == compact || v.text.size() > compact.size()) << "the variant was not made";
        write("parts.qxa", v.text);
        const qxhost::DefinitionPtr back = qxhost::readDocumentFile(path, &error);
        const qxhost::DefinitionPtr whole = qxhost::definitionFromJson(QJsonDocument::fromJson(v.text).object(), true, &error);
        ASSERT_TRUE(back && whole) << error.toStdString();
        EXPECT_EQ(qxhost::definitionToJson(*back, true), qxhost::definitionToJson(*whole, true));
        EXPECT_EQ(back->objects.size(), 3u);
        EXPECT_EQ(back->mates.size(), 2u);
    }

    // Damage inside the second model object, inside a mate, and between the lists.
    const QByteArray damaged[] = {
        QByteArray(compact).replace("\"name\":\"s1", "\"name\" \"s1"),
        QByteArray(compact).replace("\"alignment\":1,\"excluded\":false,\"first\":{\"id\":2",
                                    "\"alignment\":1,\"excluded\":fals,\"first\":{\"id\":2"),
        QByteArray(compact).replace("],\"detail\"", "]\"detail\""),
        compact + "x",
    };
    for (const QByteArray& text : damaged) {
        ASSERT_NE(text, compact) << "the damage was not made";
        write("parts.qxa", text);
        QString expected;
        QJsonObject ignored;
        EXPECT_FALSE(qxhost::parseJsonObject(path, text, &ignored, &expected));
        EXPECT_FALSE(qxhost::readDocumentFile(path, &error));
        EXPECT_EQ(error, expected);
    }
    // A repeated mate id is told as before, whatever the order the mates are read in.
    write("parts.qxa", QByteArray(compact).replace("\"id\":2,\"second\"", "\"id\":1,\"second\""));
    EXPECT_FALSE(qxhost::readDocumentFile(path, &error));
    EXPECT_EQ(error, "a mate without a valid id");
}

// A closed document lets its model go when the host closes it, not when the last handle the library
// keeps to it is let go; the handles answer as gone.
TEST_F(StandinFilesTest, AClosedDocumentLetsItsModelGoWhileHandlesToItRemain)
{
    const QString file = scene().file("kept.qxa", L"Развертка", [](qxhost::PartBuilder& p) { p.spline(L"s", {{0, 0, 0}, {10, 0, 0}}); });
    const IQuorixDocumentPtr doc = world().application().GetDocuments()->Open(file.toStdWString(), true, false);
    ASSERT_TRUE(doc);
    const IPartPtr top = IQuorixDocument3DPtr(doc)->GetTopPart();
    const std::vector<IModelObjectPtr> objects = top->GetModelContainer()->GetObjects(qx3d_spline);
    ASSERT_EQ(objects.size(), 1u);
    const std::weak_ptr<qxhost::Definition> model = dynamic_cast<qxhost::Document&>(*doc).definition();
    ASSERT_TRUE(doc->Close(qxCloseDiscard));
    EXPECT_TRUE(model.expired());
    EXPECT_EQ(objects.front()->GetName(), L"");
    EXPECT_TRUE(top->GetModelContainer() == nullptr || top->GetModelContainer()->GetObjects(qx3d_spline).empty());
    world().clearDiagnostics();
}

// A world that cannot make its temporary folder says so: its files would otherwise go by relative
// names into the working folder that every process started there shares.
TEST(StandinWorldFolder, AWorldWithoutItsTemporaryFolderSaysSo)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString formerFolder = QDir::currentPath();
    const QByteArray formerTemp = qgetenv("TMPDIR");
    // A file where the temporary folder should be: no folder can be made below it.
    const QString notAFolder = QDir(work.path()).filePath("file");
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    qputenv("TMPDIR", notAFolder.toLocal8Bit());
    std::vector<std::string> failures;
    qxhost::setFailureHandler([&failures](const std::string& message) { failures.push_back(message); });
    {
        qxhost::World world;
    }
    qxhost::setFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    if (formerTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", formerTemp);
    QDir::setCurrent(formerFolder);
    ASSERT_FALSE(failures.empty());
    EXPECT_EQ(failures.front().rfind("no temporary folder for the world", 0), 0u) << failures.front();
}

} // namespace

TEST_F(StandinFilesTest, AnEditEndedWithSavingIsWrittenAtOnceAndStaysWrittenHoweverTheDocumentEnds)
{
    const QString harnessFile =
        scene().file("W1.qxa", L"Жгут", [](qxhost::PartBuilder& p) { p.spline(L"a", {{0, 0, 0}, {10, 0, 0}}); });
    auto objectsInFile = [&] {
        QStringList names;
        if (const qxhost::DefinitionPtr def = qxhost::readDocumentFile(harnessFile, nullptr))
            for (const qxhost::ObjectData& o : def->objects)
                names << QString::fromStdWString(o.name);
        return names;
    };
    const struct {
        const char* how;
        std::function<void(qxhost::Document&)> finish;
    } ways[] = {
        {"saved", [](qxhost::Document& d) { d.Save(); }},
        {"closed with saving", [](qxhost::Document& d) { d.Close(qxCloseSave); }},
        {"closed without saving", [](qxhost::Document& d) { d.Close(qxCloseDiscard); }},
        {"left open at the end", [this](qxhost::Document&) { world().app().closeAll(); }},
    };
    int made = 0;
    for (const auto& way : ways) {
        qxhost::PartBuilder top = scene().assembly(QString("top%1.qxa").arg(made));
        IPartPtr harness = top.insert(harnessFile).part();
        harness->BeginEdit(world().application().GetDocuments()->CreateOpenDocumentParam());
        const std::wstring name = L"made " + std::to_wstring(++made);
        harness->GetModelContainer()->CreateObject(qx3d_spline)->SetName(name);
        harness->EndEdit(true);
        EXPECT_TRUE(objectsInFile().contains(QString::fromStdWString(name))) << way.how;
        way.finish(top.document());
        EXPECT_TRUE(objectsInFile().contains(QString::fromStdWString(name))) << way.how;
    }
    // Every call stays in the log.
    EXPECT_EQ(world().calls("EndEdit").size(), std::size(ways));
}

TEST_F(StandinFilesTest, AnEditEndedWithSavingWritesOnlyWhatChangedAndAnEditEndedWithoutWritesNothing)
{
    const QString harnessFile =
        scene().file("W1.qxa", L"Жгут", [](qxhost::PartBuilder& p) { p.spline(L"a", {{0, 0, 0}, {10, 0, 0}}); });
    qxhost::PartBuilder top = scene().assembly("top.qxa");
    IPartPtr harness = top.insert(harnessFile).part();
    auto edit = [&](const std::wstring& name, bool save) {
        harness->BeginEdit(world().application().GetDocuments()->CreateOpenDocumentParam());
        if (!name.empty())
            harness->GetModelContainer()->CreateObject(qx3d_spline)->SetName(name);
        harness->EndEdit(save);
    };
    edit(L"first", true);
    ASSERT_TRUE(QFile::exists(harnessFile));
    // A file taken away after its last write is not written again by an edit that changed nothing.
    ASSERT_TRUE(QFile::remove(harnessFile));
    edit({}, true);
    EXPECT_FALSE(QFile::exists(harnessFile));
    edit(L"second", false);
    EXPECT_FALSE(QFile::exists(harnessFile));
    edit(L"third", true);
    const qxhost::DefinitionPtr written = qxhost::readDocumentFile(harnessFile, nullptr);
    ASSERT_TRUE(written);
    QStringList names;
    for (const qxhost::ObjectData& o : written->objects)
        names << QString::fromStdWString(o.name);
    EXPECT_EQ(names, (QStringList{"a", "first", "second", "third"}));
}

TEST_F(StandinFilesTest, AnEditNestedInAnEditOfTheSamePartIsWrittenWhenTheOutermostEnds)
{
    const QString harnessFile =
        scene().file("W1.qxa", L"Жгут", [](qxhost::PartBuilder& p) { p.spline(L"a", {{0, 0, 0}, {10, 0, 0}}); });
    auto namesInFile = [&] {
        QStringList names;
        if (const qxhost::DefinitionPtr def = qxhost::readDocumentFile(harnessFile, nullptr))
            for (const qxhost::ObjectData& o : def->objects)
                names << QString::fromStdWString(o.name);
        return names;
    };
    // The outer edit's own flag does not take back the write an inner end asked for.
    for (const bool outerSaves : {true, false}) {
        qxhost::PartBuilder top = scene().assembly(QString("top%1.qxa").arg(outerSaves));
        IPartPtr harness = top.insert(harnessFile).part();
        auto params = world().application().GetDocuments()->CreateOpenDocumentParam();
        const std::wstring name = outerSaves ? L"inner saved, outer too" : L"inner saved, outer not";
        harness->BeginEdit(params);
        harness->BeginEdit(params);
        harness->GetModelContainer()->CreateObject(qx3d_spline)->SetName(name);
        harness->EndEdit(true);
        EXPECT_FALSE(namesInFile().contains(QString::fromStdWString(name))) << outerSaves;
        harness->EndEdit(outerSaves);
        EXPECT_TRUE(namesInFile().contains(QString::fromStdWString(name))) << outerSaves;
        top.document().Close(qxCloseDiscard);
    }
}

TEST_F(StandinFilesTest, AClosedDocumentIsReadFromDiskWhenOpenedAgain)
{
    const QString harness = scene().file("W1.qxa", L"Жгут", [](qxhost::PartBuilder& p) { p.spline(L"new", {{0, 0, 0}, {20, 0, 0}}); });
    auto namesIn = [](const IQuorixDocument3DPtr& doc) {
        QStringList names;
        for (const auto& o : doc->GetTopPart()->GetModelContainer()->GetObjects(0))
            names << QString::fromStdWString(o->GetName());
        return names;
    };
    auto open = [&](const QString& path) {
        return IQuorixDocument3DPtr(world().application().GetDocuments()->Open(path.toStdWString(), true, false));
    };
    for (const int options : {int(qxCloseSave), int(qxCloseDiscard)}) {
        const QString unfolding =
            scene().file("unfolding.qxa", L"Развертка", [](qxhost::PartBuilder& p) { p.spline(L"old", {{0, 0, 0}, {10, 0, 0}}); });
        IQuorixDocument3DPtr doc = open(unfolding);
        ASSERT_TRUE(doc);
        EXPECT_EQ(namesIn(doc), QStringList{"old"}) << options;
        doc->GetTopPart()->GetModelContainer()->CreateObject(qx3d_spline)->SetName(L"made");
        ASSERT_TRUE(doc->Close(options));
        // Another file copied over it, as an unfolding made afresh copies its harness.
        ASSERT_TRUE(QFile::remove(unfolding));
        ASSERT_TRUE(QFile::copy(harness, unfolding));
        doc = open(unfolding);
        ASSERT_TRUE(doc);
        EXPECT_EQ(namesIn(doc), QStringList{"new"}) << options;
        EXPECT_EQ(doc->GetTopPart()->GetName(), L"Жгут") << options;
        ASSERT_TRUE(doc->Close(qxCloseDiscard));
        ASSERT_TRUE(QFile::remove(unfolding));
    }
}

// A file moved or copied under another name opens the same: a curve bound to a contact of one of its
// components stays bound, as the unfolding built beside its target and moved over it needs.
TEST_F(StandinFilesTest, AFileMovedOrCopiedUnderAnotherNameKeepsItsCurvesBound)
{
    const QString built = scene().file("built.qxa", L"Развертка", [](qxhost::PartBuilder& p) {
        qxhost::PartBuilder x1 = p.connector(L"X1", {L"pin_1", L"pin_2"}).origin(0, 50, 0);
        p.spline(L"route", {{0, 0, 0}, {1, 0, 0}})->GetVertexParam(1)->SetAssociatedObject(x1.contact(L"pin_2"));
    });
    const QString moved = docPath("moved.qxa");
    const QString copied = docPath("copied.qxa");
    ASSERT_TRUE(QFile::copy(built, copied));
    ASSERT_TRUE(QFile::rename(built, moved));
    for (const QString& path : {moved, copied}) {
        const IQuorixDocument3DPtr doc(world().application().GetDocuments()->Open(path.toStdWString(), true, false));
        ASSERT_TRUE(doc) << path.toStdString();
        const std::vector<IModelObjectPtr> splines = doc->GetTopPart()->GetModelContainer()->GetObjects(qx3d_spline);
        ASSERT_EQ(splines.size(), 1u);
        const ICurveVertexParamPtr end = ISpline3DPtr(splines[0])->GetVertexParam(1);
        EXPECT_TRUE(end->GetAssociatedObject()) << path.toStdString();
        double x = 0, y = 0, z = 0, r = 0;
        end->GetPoint(x, y, z, r);
        EXPECT_NEAR(y, 50, 5) << path.toStdString();
        ASSERT_TRUE(doc->Close(qxCloseDiscard));
    }
}

// A project copied whole into another folder, the old one still there, reads its own copies: its
// component links and the curve of its harness bound through the assembly to a contact of a block.
// A file copied alone still finds its components where they were.
TEST_F(StandinFilesTest, AProjectCopiedWholeReadsItsOwnFilesAndBindingsWhileTheOldFolderStays)
{
    const QDir first(QDir(world().root()).filePath("first"));
    const QDir second(QDir(world().root()).filePath("second"));
    const QDir alone(QDir(world().root()).filePath("alone"));
    for (const QDir& dir : {first, second, alone})
        ASSERT_TRUE(QDir().mkpath(dir.path()));
    const QString block = scene().file(first.filePath("block.qxa"), L"Блок", [](qxhost::PartBuilder& b) {
        b.connector(L"X1", {L"pin_1"}).origin(0, 50, 0);
    });
    const QString harness = scene().file(first.filePath("W1.qxa"), L"Жгут", [](qxhost::PartBuilder&) {});
    {
        qxhost::PartBuilder top = scene().assembly(first.filePath("cabinet.qxa"));
        top.insert(block);
        const IModelObjectPtr pin = qxhost::PartBuilder(top.document(), {0, 0}).contact(L"pin_1");
        ASSERT_TRUE(pin);
        qxhost::PartBuilder w1 = top.insert(harness);
        w1.spline(L"Контакт", {{0, 0, 0}, {-10, 0, 0}})->GetVertexParam(0)->SetAssociatedObject(pin);
        ASSERT_TRUE(top.document().Save());
        ASSERT_TRUE(top.document().Close(qxCloseDiscard));
    }
    for (const QString& name : first.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(first.filePath(name), second.filePath(name))) << name.toStdString();
    ASSERT_TRUE(QFile::copy(first.filePath("cabinet.qxa"), alone.filePath("cabinet.qxa")));

    struct Case {
        QDir opened;
        QDir components;
        bool bound;
    };
    // The harness read in place holds its binding for the document it was made in, not for a copy.
    for (const Case& c : {Case{second, second, true}, Case{alone, first, false}}) {
        SCOPED_TRACE(c.opened.path().toStdString());
        const IQuorixDocument3DPtr doc(
            world().application().GetDocuments()->Open(c.opened.filePath("cabinet.qxa").toStdWString(), true, false));
        ASSERT_TRUE(doc);
        const IPartsPtr parts = doc->GetTopPart()->GetParts();
        ASSERT_EQ(parts->GetCount(), 2);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(QFileInfo(QString::fromStdWString(parts->GetItem(i)->GetSourceFileName())).path(),
                      QFileInfo(c.components.path()).canonicalFilePath());
        const ISpline3DPtr spline(parts->GetItem(1)->FindObjectByName(L"Контакт", qx3d_spline, true, false));
        ASSERT_TRUE(spline);
        const ICurveVertexParamPtr end = spline->GetVertexParam(0);
        EXPECT_EQ(bool(end->GetAssociatedObject()), c.bound);
        if (c.bound) {
            double x = 0, y = 0, z = 0, r = 0;
            end->GetPoint(x, y, z, r);
            EXPECT_NEAR(y, 50, 1e-9);
        }
        ASSERT_TRUE(doc->Close(qxCloseDiscard));
    }
}

TEST_F(StandinFilesTest, AComponentStillShownElsewhereKeepsItsModelWhenADocumentOfItCloses)
{
    const QString harnessFile =
        scene().file("W1.qxa", L"Жгут", [](qxhost::PartBuilder& p) { p.spline(L"a", {{0, 0, 0}, {10, 0, 0}}); });
    qxhost::PartBuilder top = scene().assembly("top.qxa");
    IPartPtr harness = top.insert(harnessFile).part();
    IQuorixDocument3DPtr own(world().application().GetDocuments()->Open(harnessFile.toStdWString(), false, false));
    ASSERT_TRUE(own);
    own->GetTopPart()->GetModelContainer()->CreateObject(qx3d_spline)->SetName(L"made");
    ASSERT_TRUE(own->Close(qxCloseSave));
    // The assembly still shows the harness: the same model, with what its own document made.
    EXPECT_EQ(harness->GetModelContainer()->GetObjects(qx3d_spline).size(), 2u);
    ASSERT_TRUE(QFile::remove(harnessFile));
    EXPECT_EQ(harness->GetModelContainer()->GetObjects(qx3d_spline).size(), 2u);
}

TEST_F(StandinFilesTest, AComponentLinkedOnlyFromAFileReadKeepsTheModelItsClosingDocumentLeavesUnsaved)
{
    const QString harnessFile =
        scene().file("W1.qxa", L"Жгут", [](qxhost::PartBuilder& p) { p.spline(L"a", {{0, 0, 0}, {10, 0, 0}}); });
    qxhost::PartBuilder top = scene().assembly("top.qxa");
    top.insert(harnessFile);
    const std::wstring topPath = top.document().path();
    ASSERT_TRUE(top.document().Close(qxCloseSave));
    // An assembly whose only link to its harness is the one its file names: a copy of both under
    // names no document has linked before.
    const QDir folder = QFileInfo(harnessFile).dir();
    const QString copy = folder.filePath("W7.qxa"), assembly = folder.filePath("top7.qxa");
    ASSERT_TRUE(QFile::copy(harnessFile, copy));
    QFile in(QString::fromStdWString(topPath));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QFile out(assembly);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(in.readAll().replace("W1.qxa", "W7.qxa"));
    out.close();
    const IDocumentsPtr docs = world().application().GetDocuments();
    const IQuorixDocument3DPtr opened(docs->Open(assembly.toStdWString(), true, false));
    ASSERT_TRUE(opened);
    const IPartPtr harness = opened->GetTopPart()->GetParts()->GetItem(0);
    ASSERT_TRUE(harness);
    const IQuorixDocument3DPtr own(docs->Open(copy.toStdWString(), false, false));
    ASSERT_TRUE(own);
    own->GetTopPart()->GetModelContainer()->CreateObject(qx3d_spline)->SetName(L"made");
    ASSERT_TRUE(IQuorixDocumentPtr(own)->Close(qxCloseDiscard));
    // Still the assembly's model, with what its own document made, not the file read again.
    EXPECT_EQ(harness->GetModelContainer()->GetObjects(qx3d_spline).size(), 2u);
}

// A disk that takes no more (here a file-size limit, as on a filled disk): every write that falls
// short fails and leaves the earlier file byte for byte; the changes stay in memory and are written
// once there is room again.
TEST_F(StandinFilesTest, AWriteThatFallsShortFailsAndLeavesTheEarlierFile)
{
    const QString harnessFile =
        scene().file("W1.qxa", L"Жгут", [](qxhost::PartBuilder& p) { p.spline(L"a", {{0, 0, 0}, {10, 0, 0}}); });
    qxhost::PartBuilder top = scene().assembly("top.qxa");
    IPartPtr harness = top.insert(harnessFile).part();
    const QString topFile = QString::fromStdWString(top.document().path());
    ASSERT_TRUE(top.document().Save());
    const QString tableFile = docPath("table.qxs");
    writeBytes(tableFile, readBytes(QDir(world().libraryDir()).filePath("Pattern.qxs")));
    const IQuorixDocumentPtr table = world().application().GetDocuments()->Open(tableFile.toStdWString(), false, false);
    ASSERT_TRUE(table);
    const QStringList files{harnessFile, topFile, tableFile};
    std::vector<QByteArray> before;
    for (const QString& f : files)
        before.push_back(readBytes(f));
    const auto unchanged = [&](const char* after) {
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(readBytes(files[int(i)]), before[i]) << after << ": " << files[int(i)].toStdString();
        // No part of a new file is left beside them either.
        EXPECT_EQ(QDir(world().documentsDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                  (QStringList{"W1.qxa", "table.qxs", "top.qxa"}));
    };
    world().expectDiagnostics();
    {
        qxhost::FileSizeLimit full(100);
        ASSERT_TRUE(full.active());
        harness->BeginEdit(world().application().GetDocuments()->CreateOpenDocumentParam());
        harness->GetModelContainer()->CreateObject(qx3d_spline)->SetName(L"kept");
        harness->EndEdit(true);
        unchanged("an edit ended with saving");
        EXPECT_FALSE(top.document().Save());
        unchanged("a save");
        EXPECT_FALSE(table->Save());
        unchanged("a save of a specification");
        EXPECT_FALSE(top.document().Close(qxCloseSave));
        unchanged("a close with saving");
    }
    ASSERT_EQ(world().diagnostics().size(), 6u);
    for (const std::string& d : world().diagnostics())
        EXPECT_EQ(d.rfind("cannot write ", 0), 0u) << d;
    // Each write that failed is told as a save that failed, the edit's with the harness's file.
    const auto failed = world().calls("SaveFailed");
    ASSERT_EQ(failed.size(), 4u);
    EXPECT_EQ(failed[0].arguments, qxhost::World::canonical(harnessFile.toStdWString()));

    // The changes were kept: with room again they are written.
    const qxhost::Ref<qxhost::Document> again = world().openDocument(topFile.toStdWString(), true);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->Save());
    const qxhost::DefinitionPtr written = qxhost::readDocumentFile(harnessFile, nullptr);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->objects.back().name, L"kept");
}
