// The import from the designations dialog's menu "Импорт", through the loaded module: an exchange
// file chosen by the user, then the same data from the other library's project.
#include "host/agent.h"
#include "host/files.h"
#include "host/model.h"
#include "host/runner/mates.h"
#include "support/filebytes.h"
#include "support/modulefixture.h"
#include "support/refusals.h"
#include "support/storagevalues.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTimer>
#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QXmlStreamReader>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

using qxhost::ExchangeExport;
using qxhost::Step;

namespace {

const std::wstring designationsTitle = L"Позиционные обозначения, контакты и цепи";

class ImportDriver : public ModuleHostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        sample = QStringLiteral(VIVEV_SOURCE_DIR "/samples/project/exchange.xml");
        const QString connector = scene().file("connector_4pin.qxp", L"Вилка", [&](qxhost::PartBuilder& c) {
            if (!unitConnectors.empty())
                c.matingPoints();
        }, true);
        const auto unit = [&](qxhost::PartBuilder& u) {
            if (!unitConnectors.empty())
                u.insert(connector);
        };
        const QString power = scene().file("power_unit.qxa", L"Блок питания", unit);
        const QString control = scene().file("control_unit.qxa", L"Блок управления", unit);
        top = std::make_unique<qxhost::PartBuilder>(scene().assembly("stand.qxa", L"Стенд"));
        top->insert(power);
        top->insert(control);
        // The units as the file's blocks A5 and A6, each connector with the designation given.
        for (std::size_t i = 0; i < unitConnectors.size(); ++i) {
            const std::wstring block = i == 0 ? L"A5" : L"A6";
            qxhost::PartBuilder(top->document(), {int(i)}).designate(block);
            qxhost::PartBuilder(top->document(), {int(i), 0}).designate(block, unitConnectors[i]);
        }
        // What is stored before the import stays.
        qxhost::Scene::storage(top->document(), L"Перечень_элементов", {L"Реле#ИЗД.3#K1##"});
        qxhost::Scene::storage(top->document(), L"Таблица соединений",
                               {L"K1*X1:1#W1*XP1:1#K1*X1:2#W1*XP1:2#ПВ-3#0#7#ПВ-3$1$$$$1.6$$$$4$$0$$#$#0#A#&"});
        // A file there before any command.
        stale = docs("old.xml");
        QFile(sample).copy(stale);
        if (!planted) {
            ASSERT_NO_FATAL_FAILURE(loadModule());
            return;
        }
        // The module of the planted faults, with the one named acting.
        qputenv("VIVEV_PLANTED_FAULT", planted);
        QString error;
        ASSERT_TRUE(module.open(QStringLiteral(VIVEV_LIB_DIR "/vivev_planted.so"), &error)) << error.toStdString();
        ASSERT_TRUE(module.load(world(), &error)) << error.toStdString();
    }
    void TearDown() override
    {
        module.unload();
        top.reset();
        if (planted)
            qunsetenv("VIVEV_PLANTED_FAULT");
        HostTest::TearDown();
    }
    QString docs(const QString& name) const { return QDir(world_->documentsDir()).filePath(name); }
    std::vector<std::wstring> storage(const std::wstring& name) const { return storageValues(top->document(), name); }
    QStringList designations() const
    {
        QStringList out;
        for (const std::wstring& row : storage(L"Перечень_элементов"))
            out << QString::fromStdWString(row).split(u'#').value(2);
        return out;
    }
    QStringList records() const
    {
        QStringList out;
        for (const std::wstring& r : storage(L"Таблица соединений"))
            out << QString::fromStdWString(r);
        return out;
    }
    // The attribute tables of the component at index of the stand.
    qxhost::Tables tablesOf(int index) const
    {
        const auto& tables = top->document().definition()->occurrenceTables;
        const auto it = tables.find(qxhost::pathKey({index}));
        return it == tables.end() ? qxhost::Tables() : it->second;
    }
    static std::wstring value(const qxhost::TablePtr& table, const std::wstring& key)
    {
        for (const auto& row : table->rows())
            if (row.size() > 1 && row[0] == key)
                return row[1];
        return {};
    }
    // The import of source with the user's steps after the panel's "Импорт" (what the panel gets
    // first may be given).
    void import(int source, std::vector<Step> after, std::vector<Step> onPanel = {})
    {
        if (!QApplication::activeModalWidget() && !visibleWindow(designationsTitle))
            module.run(300);
        for (Step& s : onPanel)
            world().agent() << std::move(s.on(L"Импорт"));
        world().agent() << Step::pressControl(1).on(L"Импорт");
        for (Step& s : after)
            world().agent() << std::move(s);
        const char* action = source == 0 ? "action_ImportFromQuorixElectric" : "action_ImportFromSAPRMax";
        EXPECT_TRUE(world().agent().play(std::move(Step::qtTrigger(action).on(designationsTitle))));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The first import of the sample: the harness panel and its save dialog for W7, the model of
    // its first connector chosen once.
    void importSample(std::vector<Step> onPanel = {})
    {
        import(0, {Step::openFile(sample.toStdWString()), Step::pressControl(1).on(L"Создать подсборку жгута"),
                   Step::openFile(docs("W7.qxa").toStdWString()), Step::openFile(docs("connector_4pin.qxp").toStdWString())},
               std::move(onPanel));
    }
    // The sample with each replacement made, saved under name in the documents folder.
    QString sampleWith(const QString& name, const std::vector<std::pair<QByteArray, QByteArray>>& replacements) const
    {
        QByteArray xml = readBytes(sample);
        for (const auto& [from, to] : replacements)
            xml.replace(from, to);
        const QString path = docs(name);
        writeBytes(path, xml);
        return path;
    }
    // The element list and the number of components of a harness file of the documents folder.
    std::pair<QStringList, int> harnessFile(const QString& name)
    {
        qxhost::Ref<qxhost::Document> own = world().openDocument(docs(name).toStdWString(), false);
        QStringList list;
        for (const std::wstring& row : storageValues(*own, L"Перечень_элементов"))
            list << QString::fromStdWString(row).split(u'#').value(2);
        const int parts = own->GetTopPart()->GetParts()->GetCount();
        own->Close(qxapi::qxCloseDiscard);
        return {list, parts};
    }
    // The marking the assembly's copy of W7 gives its two connectors, "W7*XS5" and the like.
    QStringList harnessConnectors() const
    {
        QStringList connectors;
        const auto& tables = top->document().definition()->occurrenceTables;
        for (int i = 0; i < 2; ++i)
            if (const auto it = tables.find(qxhost::pathKey({2, i})); it != tables.end() && !it->second.empty())
                connectors << QString::fromStdWString(value(it->second[0], L"refdes_1") + L"*" + value(it->second[0], L"refdes_2"));
        return connectors;
    }
    // The stand as text: the tables of its parts, its storages, its components, and every file of
    // the documents folder with its bytes; equal texts, nothing changed.
    QString standState() const
    {
        QString out;
        const qxhost::DefinitionPtr stand = top->document().definition();
        for (const auto& [key, tables] : stand->occurrenceTables)
            for (const qxhost::TablePtr& rows : tables)
                if (rows && !rows->deleted)
                    for (const auto& row : rows->rows())
                        out += QString::fromStdWString(key + L" " + row.front()) + u'=' +
                               QString::fromStdWString(row.size() > 1 ? row[1] : std::wstring()) + u'\n';
        // Storages by name: a storage written again may stand elsewhere among them.
        std::map<std::wstring, std::vector<std::wstring>> storages;
        for (const qxhost::CollectionPtr& collection : stand->collections)
            for (const qxhost::StoragePtr& stored : collection ? collection->storages : std::vector<qxhost::StoragePtr>())
                if (!stored->removed)
                    storages[stored->name] = stored->values;
        for (const auto& [name, values] : storages)
            for (const std::wstring& value : values)
                out += QString::fromStdWString(name + L": " + value) + u'\n';
        out += QStringLiteral("components: %1\n").arg(top->part()->GetParts()->GetCount());
        // The exchange files the user writes there are no part of it.
        for (const QFileInfo& file : QDir(world_->documentsDir()).entryInfoList(QDir::Files, QDir::Name))
            if (file.suffix() != QLatin1String("xml"))
            out += file.fileName() + u' ' + QString::fromLatin1(readBytes(file.filePath()).toHex()) + u'\n';
        return out;
    }
    // Files the import refuses for giving one designation to two elements: each the sample with its
    // replacements, refused with its message, the stand as it was; then what else holds.
    struct RefusedFile {
        const char* what;
        std::vector<std::pair<QByteArray, QByteArray>> replacements;
        const wchar_t* told;
    };
    void expectRefused(const std::vector<RefusedFile>& files, const std::function<void()>& also)
    {
        int n = 0;
        for (const RefusedFile& f : files) {
            SCOPED_TRACE(f.what);
            const QString file = sampleWith(QStringLiteral("refused%1.xml").arg(++n), f.replacements);
            const QString before = standState();
            import(0, {Step::openFile(file.toStdWString())});
            EXPECT_EQ(lastMessage(), std::wstring(L"Импорт не выполнен: ") + f.told);
            EXPECT_EQ(standState(), before);
            also();
        }
    }
    std::wstring lastMessage() const { return world_->messages.empty() ? std::wstring() : world_->messages.back().text; }
    // The sample's row of "Apparatus" whose "BCO apparatus" is designation, as its file writes it.
    QByteArray sampleRow(const QByteArray& designation) const
    {
        const QByteArray xml = readBytes(sample);
        const qsizetype at = xml.indexOf("<column name=\"BCO apparatus\" value=\"" + designation + "\"/>");
        const qsizetype begin = xml.lastIndexOf("        <row>", at);
        const qsizetype end = xml.indexOf("</row>\n", at) + qsizetype(sizeof("</row>\n") - 1);
        return at < 0 ? QByteArray() : xml.mid(begin, end - begin);
    }
    // The replacement that writes the sample's row of designation twice, once with each value of
    // replaced changed (the copy first when first): one element under two designations.
    std::pair<QByteArray, QByteArray> rowTwice(const QByteArray& designation, const std::pair<QByteArray, QByteArray>& replaced,
                                               bool first) const
    {
        const QByteArray row = sampleRow(designation);
        QByteArray copy = row;
        copy.replace(replaced.first, replaced.second);
        return {row, first ? copy + row : row + copy};
    }
    // What holds the element list and the table of connections to one to one: one row per "MaksId"
    // and per designation, and no two records of one harness through the same pair of ends.
    void expectOneToOne() const
    {
        QStringList designations;
        QStringList ids;
        for (const std::wstring& row : storage(L"Перечень_элементов")) {
            const QString text = QString::fromStdWString(row);
            designations << text.section(u'#', 2, 2);
            if (const QString id = QRegularExpression("MaksId=([^$]*)\\$").match(text).captured(1); !id.isEmpty())
                ids << id;
        }
        const QStringList listed = designations;
        EXPECT_EQ(designations.removeDuplicates(), 0) << listed.join(' ').toStdString();
        EXPECT_EQ(ids.removeDuplicates(), 0) << ids.join(' ').toStdString();
        QSet<QString> ends;
        for (const QString& record : records()) {
            QStringList pair{record.section(u'#', 1, 1), record.section(u'#', 3, 3)};
            pair.sort();
            EXPECT_FALSE(ends.contains(pair.join(u'|'))) << record.toStdString();
            ends.insert(pair.join(u'|'));
        }
    }
    // The rows of table 0 of the top part of a harness file of the documents folder, "key=value".
    QStringList harnessFileMarking(const QString& name)
    {
        qxhost::Ref<qxhost::Document> own = world().openDocument(docs(name).toStdWString(), false);
        QStringList rows;
        const auto& tables = own->definition()->occurrenceTables;
        if (const auto it = tables.find(L""); it != tables.end() && !it->second.empty())
            for (const auto& row : it->second[0]->rows())
                if (row.size() > 1)
                    rows << QString::fromStdWString(row[0] + L"=" + row[1]);
        own->Close(qxapi::qxCloseDiscard);
        return rows;
    }
    void withLibrary(ExchangeExport::When when, int delayMs = 0, const QString& source = {})
    {
        ExchangeExport exchange;
        exchange.source = source.isEmpty() ? sample : source;
        exchange.when = when;
        exchange.delayMs = delayMs;
        world().app().addExportingLibrary(exchange);
    }

    std::unique_ptr<qxhost::PartBuilder> top;
    QString sample;
    QString stale;
    // Set before SetUp: the designations of the connectors of the units A5 and A6, every connector
    // model with its mating points. Empty: the units are bare and undesignated.
    std::vector<std::wstring> unitConnectors;
    // Set before SetUp: the planted fault that acts, in the module built with them; none, the module.
    const char* planted = nullptr;
};

// The stand's units designated A5 and A6, each with its connector X1: blocks of the model, as the
// electrical design lists them.
class ImportDriverOnBlocks : public ImportDriver {
protected:
    ImportDriverOnBlocks() { unitConnectors = {L"X1", L"X1"}; }
};

} // namespace

TEST_F(ImportDriver, TheSampleComesInOnceAndASecondImportReplaces)
{
    withLibrary(ExchangeExport::When::Now);
    importSample();
    EXPECT_EQ(designations(), QStringList({"K1", "W7", "A5", "A6", "XS5", "XS6"}));
    QStringList stored = records();
    ASSERT_EQ(stored.size(), 4) << stored.join('\n').toStdString();
    EXPECT_TRUE(stored[0].startsWith("K1*X1:1#W1*XP1:1#"));
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(stored[i].split('#').size(), 12) << stored[i].toStdString();
        EXPECT_TRUE(stored[i].startsWith(QString("A5*X1#W7*XS5:%1#A6*X1#W7*XS6:%1#").arg(i))) << stored[i].toStdString();
        // Numbered on from the stored id 7.
        EXPECT_EQ(stored[i].split('#').value(6), QString::number(7 + i));
    }
    const auto w7 = tablesOf(2);
    ASSERT_EQ(w7.size(), 2u);
    EXPECT_EQ(value(w7[0], L"cord_name"), L"W7");
    EXPECT_EQ(value(w7[1], L"maksId"), L"720");
    EXPECT_EQ(value(w7[1], L"name"), L"Трубка ТУТ 6/3");
    EXPECT_EQ(value(w7[1], L"id"), L"1");
    EXPECT_EQ(lastMessage(), L"Импорт завершён\nЗаписей добавлено: 9, заменено: 0\nСтрок пропущено: 0\nЗначений изменено: 0");
    // The first connector inserted into the new harness, moved clear of the others, is left free.
    const std::vector<qxhost::CallRecord> fixed = world().calls("SetFixed");
    ASSERT_EQ(fixed.size(), 1u);
    EXPECT_TRUE(fixed[0].arguments.ends_with(L" 0"));
    {
        qxhost::Ref<qxhost::Document> own = world().openDocument(docs("W7.qxa").toStdWString(), false);
        EXPECT_FALSE(own->GetTopPart()->GetParts()->GetItem(0)->IsFixed());
        own->Close(qxapi::qxCloseDiscard);
    }

    import(1, {}, {Step::chooseItem(4, 1)});
    EXPECT_EQ(designations(), QStringList({"K1", "W7", "A5", "A6", "XS5", "XS6"}));
    const QStringList again = records();
    ASSERT_EQ(again.size(), 4);
    for (int i = 1; i < 4; ++i) {
        // The same ends, ids and cables: a replaced record keeps its cable's id, so that an
        // unchanged file changes no cable and no route.
        EXPECT_EQ(again[i].section('#', 0, 7), stored[i].section('#', 0, 7)) << again[i].toStdString();
    }
    EXPECT_EQ(tablesOf(2).size(), 2u);
    EXPECT_EQ(lastMessage(), L"Импорт завершён\nЗаписей добавлено: 0, заменено: 9\nСтрок пропущено: 0\nЗначений изменено: 0");
    EXPECT_FALSE(QFile::exists(docs("exchange.xml"))) << "the file read is deleted";
    EXPECT_TRUE(QFile::exists(stale)) << "a file from before is kept";
}

// A disk that takes no more: the harness W7 cannot be made, and the final message says the import
// is not complete and names its file.
TEST_F(ImportDriver, AFileThatCannotBeWrittenLeavesTheImportIncomplete)
{
    world().expectDiagnostics();
    {
        const qxhost::FileSizeLimit full(0);
        ASSERT_TRUE(full.active());
        import(0, {Step::openFile(sample.toStdWString()), Step::pressControl(1).on(L"Создать подсборку жгута"),
                   Step::openFile(docs("W7.qxa").toStdWString())});
    }
    const QString told = QString::fromStdWString(lastMessage());
    EXPECT_TRUE(told.startsWith("Импорт не завершён\nНе удалось сохранить файл «") && told.contains("W7.qxa».\n"))
        << told.toStdString();
    EXPECT_FALSE(told.contains("Импорт завершён"));
    EXPECT_FALSE(QFile::exists(docs("W7.qxa")));
}

namespace {

// The attribute tables the first import of the sample makes, counted from the tables of its file: a
// marking per element row, the harness's twice (in the assembly and in its own document), and one
// table per material.
int SampleImportTables()
{
    QFile file(QStringLiteral(VIVEV_SOURCE_DIR "/samples/project/exchange.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QHash<QString, int> tablesPerRow{{"Harnesses", 2}, {"Apparatus", 1}, {"Terminals", 1}, {"Materials", 1}};
    QXmlStreamReader xml(&file);
    QString table;
    int count = 0;
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"table")
            table = xml.attributes().value(QLatin1String("name")).toString();
        else if (xml.name() == u"row")
            count += tablesPerRow.value(table);
    }
    return count;
}

} // namespace

TEST_F(ImportDriver, TheSampleImportMakesTheTablesItsRowsAsk)
{
    const std::uint64_t before = world().writes().count(qxhost::Write::CreateAttribute);
    importSample();
    EXPECT_EQ(world().writes().count(qxhost::Write::CreateAttribute) - before, std::uint64_t(SampleImportTables()));
}

// Each table of the first import the host refuses in turn (the new harness's marking, its materials):
// the final message says the import is not complete, never "Импорт завершён" over it.
class ImportDriverRefusals : public ImportDriver, public testing::WithParamInterface<int> {};

TEST_P(ImportDriverRefusals, ATableTheHostRefusesLeavesTheImportIncomplete)
{
    world().expectDiagnostics();
    RefusalPoint point(GetParam(), Refusing::One, qxhost::Write::CreateAttribute);
    ASSERT_TRUE(point.refusing(world(), [&] { importSample(); })) << "the import makes fewer tables than its file asks";
    // Without its harness the import asks for no connector model.
    world().agent().clear();
    const QString told = QString::fromStdWString(lastMessage());
    EXPECT_TRUE(told.startsWith("Импорт не завершён\n")) << told.toStdString();
    for (const auto& message : world().messages)
        EXPECT_FALSE(QString::fromStdWString(message.text).startsWith("Импорт завершён"));
}

INSTANTIATE_TEST_SUITE_P(EveryTable, ImportDriverRefusals, testing::Range(1, SampleImportTables() + 1));

// A table of connections the host does not store: the stored records stay as they were, and the
// final message says the import is not complete and names the document.
TEST_F(ImportDriver, ATableOfConnectionsTheHostDoesNotStoreLeavesTheImportIncomplete)
{
    const QStringList before = records();
    world().writes().refuseEvery(qxhost::Write::AddStorage);
    import(0, {Step::openFile(sample.toStdWString())}, {Step::checkItem(3, 0, false)});
    world().writes().disarm();
    EXPECT_EQ(records(), before);
    const QString told = QString::fromStdWString(lastMessage());
    EXPECT_TRUE(told.startsWith("Импорт не завершён\nНе удалось сохранить таблицу соединений документа stand.qxa.\n"))
        << told.toStdString();
}

// The wait running out, and what it leaves alone meanwhile, are tested on the wait itself with a short
// time (tests/import): through the command it takes the whole six seconds.
TEST_F(ImportDriver, TheOtherLibrarysLateFileIsWaitedForAndOnlyItsFileIsTaken)
{
    // The user saves notes there while the import waits; the exchange file comes after them.
    const QByteArray notes = "<notes><note>Купить кабель</note></notes>";
    const QString mynotes = docs("mynotes.xml");
    QObject context;
    QTimer::singleShot(100, &context, [&] { writeBytes(mynotes, notes); });
    withLibrary(ExchangeExport::When::Later, 400);
    import(1, {}, {Step::chooseItem(4, 1), Step::checkItem(3, 0, false)});
    EXPECT_EQ(records().size(), 4) << lastMessage();
    EXPECT_FALSE(QFile::exists(docs("exchange.xml")));
    EXPECT_EQ(readBytes(mynotes), notes);
}

TEST_F(ImportDriver, RefusalsImportNothing)
{
    // The other library is missing.
    import(1, {}, {Step::chooseItem(4, 1)});
    EXPECT_EQ(lastMessage(), L"Импорт не выполнен: Не найдена библиотека «САПР «Макс»»");
    // A file the reader refuses, and a cancelled choice.
    const QString typed = docs("typed.xml");
    QFile f(typed);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<!DOCTYPE x [<!ENTITY e \"e\">]><QE_EXPORT><tables/></QE_EXPORT>");
    f.close();
    import(0, {Step::openFile(typed.toStdWString())});
    EXPECT_EQ(lastMessage(), L"Импорт не выполнен: файл объявляет тип документа");
    const std::size_t messages = world().messages.size();
    import(0, {Step::cancelFile()});
    EXPECT_EQ(world().messages.size(), messages);
    EXPECT_EQ(designations(), QStringList({"K1"}));
    EXPECT_EQ(records().size(), 1);
}

TEST_F(ImportDriver, SeparatorsInValuesAreStoredSanitizedAndCounted)
{
    QFile in(sample);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray xml = in.readAll();
    xml.replace("value=\"МГШВ 0,5\"", "value=\"М$Г&amp;1\"");
    xml.replace("value=\"+24V\"", "value=\"+24#V&#10;\"");
    xml.replace("value=\"Трубка ТУТ 6/3\"", "value=\"Трубка $6\"");
    const QString odd = docs("odd.xml");
    QFile out(odd);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(xml);
    out.close();
    // No element list: no harness is made, the connections and the materials of W7 still come.
    import(0, {Step::openFile(odd.toStdWString())}, {Step::checkItem(3, 0, false)});
    const QStringList stored = records();
    ASSERT_EQ(stored.size(), 4);
    for (int i = 1; i < 3; ++i) {
        const QStringList fields = stored[i].split('#');
        ASSERT_EQ(fields.size(), 12) << stored[i].toStdString();
        EXPECT_EQ(fields[4], "М＄Г＆1");
        EXPECT_EQ(fields[7].split('$').size(), 14);
    }
    EXPECT_EQ(stored[1].split('#').value(10), "+24＃V ");
    // W7 is not in the stand: its material row is skipped, named.
    EXPECT_EQ(lastMessage(), L"Импорт завершён\nЗаписей добавлено: 3, заменено: 0\nСтрок пропущено: 1\nСтроки пропущены:\n"
                             L"Materials, строка 1: в сборке нет компонента «W7»\nЗначений изменено: 3");
}

TEST_F(ImportDriver, AHarnessDesignationWithASeparatorGetsItsConnectorsAndList)
{
    const QString odd = sampleWith("w7.xml", {{"value=\"W7\"", "value=\"W;7\""}});
    import(0, {Step::openFile(odd.toStdWString()), Step::pressControl(1).on(L"Создать подсборку жгута"),
               Step::openFile(docs("W7.qxa").toStdWString()), Step::openFile(docs("connector_4pin.qxp").toStdWString())});
    EXPECT_EQ(designations(), QStringList({"K1", "W；7", "A5", "A6", "XS5", "XS6"}));
    const auto [list, parts] = harnessFile("W7.qxa");
    EXPECT_EQ(list, QStringList({"XS5", "XS6"}));
    EXPECT_EQ(parts, 2);
    const QStringList stored = records();
    ASSERT_EQ(stored.size(), 4);
    EXPECT_TRUE(stored[1].startsWith("A5*X1#W；7*XS5:1#A6*X1#W；7*XS6:1#")) << stored[1].toStdString();
    const auto w7 = tablesOf(2);
    ASSERT_EQ(w7.size(), 2u);
    EXPECT_EQ(value(w7[0], L"cord_name"), L"W；7");
    EXPECT_EQ(value(w7[1], L"maksId"), L"720");
    // The harness's seven values in the file, each altered once as it is read.
    EXPECT_EQ(lastMessage(), L"Импорт завершён\nЗаписей добавлено: 9, заменено: 0\nСтрок пропущено: 0\nЗначений изменено: 7");
}

// The rule of the designations dialog holds for the import: a connector designated "X\S5" in the
// file is not taken, nor are the connections through it; they count as rows skipped.
TEST_F(ImportDriver, ADesignationTheDialogWouldRefuseIsSkippedWithItsConnections)
{
    const QString odd = sampleWith("slash.xml", {{"value=\"XS5", "value=\"X\\S5"}});
    import(0, {Step::openFile(odd.toStdWString()), Step::pressControl(1).on(L"Создать подсборку жгута"),
               Step::openFile(docs("W7.qxa").toStdWString()), Step::openFile(docs("connector_4pin.qxp").toStdWString())});
    EXPECT_EQ(designations(), QStringList({"K1", "W7", "A5", "A6", "XS6"}));
    EXPECT_EQ(harnessFile("W7.qxa"), std::make_pair(QStringList({"XS6"}), 1));
    const QStringList stored = records();
    EXPECT_EQ(stored.size(), 1) << stored.join('\n').toStdString();
    for (const QString& record : stored)
        EXPECT_FALSE(record.contains("S5")) << record.toStdString();
    // The element and its three connections, each named with why.
    const std::wstring refused = L": недопустимые символы в обозначении «X\\S5»\n";
    EXPECT_EQ(lastMessage(), L"Импорт завершён\nЗаписей добавлено: 5, заменено: 0\nСтрок пропущено: 4\nСтроки пропущены:\n"
                             L"Apparatus, строка 3" + refused + L"Connections, строка 1" + refused + L"Connections, строка 2" +
                                 refused + L"Connections, строка 3" + refused + L"Значений изменено: 0");
}

// A file of striped colour names the colours table lacks, and a cable's shield to its drain, a row of
// one end: the records are stored without a colour and the shield row is left out; the message names
// each colour with its rows, and the row with why.
TEST_F(ImportDriver, ColoursTheTableLacksAndARowOfOneEndAreNamed)
{
    const QByteArray lugs = "      </rows>\n    </table>\n    <table name=\"Lugs\">";
    const QString striped = sampleWith("striped.xml", {{"value=\"Красный\"", "value=\"WHGN\""},
                                                       {"value=\"Синий\"", "value=\"WHGN\""},
                                                       {"value=\"Белый\"", "value=\"WHOG\""},
                                                       {lugs, "        <row>\n          <columns>\n"
                                                              "            <column name=\"BCO harness\" value=\"W7\"/>\n"
                                                              "            <column name=\"From\" value=\"XS5:4\"/>\n"
                                                              "          </columns>\n        </row>\n" + lugs}});
    import(0, {Step::openFile(striped.toStdWString()), Step::pressControl(1).on(L"Создать подсборку жгута"),
               Step::openFile(docs("W7.qxa").toStdWString()), Step::openFile(docs("connector_4pin.qxp").toStdWString())});
    const QStringList stored = records();
    ASSERT_EQ(stored.size(), 4) << stored.join('\n').toStdString();
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(stored[i].section('#', 5, 5), QString()) << stored[i].toStdString();
    EXPECT_EQ(lastMessage(), L"Импорт завершён\nЗаписей добавлено: 9, заменено: 0\nСтрок пропущено: 1\nСтроки пропущены:\n"
                             L"Connections, строка 4: у соединения один конец «XS5:4»\n"
                             L"Цвет «WHGN» не найден в таблице цветов: Connections, строки 1, 2\n"
                             L"Цвет «WHOG» не найден в таблице цветов: Connections, строка 3\nЗначений изменено: 0");
}

// The file renames XS5 (its "MaksId" 705) to XS6, which the harness has, though the element list no
// longer lists it: the import is refused before anything changes, naming both.
TEST_F(ImportDriver, ARenameOntoADesignationTheHarnessHasIsRefusedWithNothingChanged)
{
    importSample();
    std::vector<std::wstring> list = storage(L"Перечень_элементов");
    std::erase_if(list, [](const std::wstring& row) { return QString::fromStdWString(row).split(u'#').value(2) == "XS6"; });
    for (const qxhost::CollectionPtr& collection : top->document().definition()->collections)
        for (const qxhost::StoragePtr& stored : collection ? collection->storages : std::vector<qxhost::StoragePtr>())
            if (stored->name == L"Перечень_элементов" && !stored->removed)
                stored->values = list;
    const QStringList before = records();
    const QByteArray harness = readBytes(docs("W7.qxa"));
    const QString onto = sampleWith("onto.xml", {{"<column name=\"BCO apparatus\" value=\"XS5\"/>", "<column name=\"BCO apparatus\" value=\"XS6\"/>"}});
    import(0, {Step::openFile(onto.toStdWString())});
    EXPECT_EQ(lastMessage(), L"Импорт не выполнен: БЦО XS6 было бы у двух элементов: соединитель XS5 жгута W7 (Apparatus, "
                             L"строка 3, MaksId 705) и соединитель XS6 жгута W7 (в модели, не в перечне элементов)");
    EXPECT_EQ(storage(L"Перечень_элементов"), list);
    EXPECT_EQ(records(), before);
    EXPECT_EQ(readBytes(docs("W7.qxa")), harness);
}

// Files that would give one designation to two elements, on the stand as the sample's import leaves
// it, every element listed: a harness connector renamed onto the one its harness lists beside it, a
// block given the harness's designation, the harness given a block's, a block renamed onto another.
// Each is refused before anything changes, naming both elements and their rows.
TEST_F(ImportDriverOnBlocks, AFileGivingOneDesignationToTwoElementsIsRefusedWithNothingChanged)
{
    importSample();
    ASSERT_EQ(designations(), QStringList({"K1", "W7", "A5", "A6", "XS5", "XS6"}));
    ASSERT_EQ(harnessConnectors(), QStringList({"W7*XS5", "W7*XS6"}));
    const QByteArray blockA5 = "<column name=\"BCO apparatus\" value=\"A5\"/>";
    expectRefused({
        {"XS6 renamed XS5, its wires with it", {{"value=\"XS6", "value=\"XS5"}},
         L"БЦО XS5 было бы у двух элементов: соединитель XS6 жгута W7 (Apparatus, строка 4, MaksId 706) и "
         L"соединитель XS5 жгута W7 (перечень элементов, строка 5, MaksId 705)"},
        {"block A5 written W7", {{blockA5, "<column name=\"BCO apparatus\" value=\"W7\"/>"}},
         L"БЦО W7 было бы у двух элементов: блок A5 (Apparatus, строка 1, MaksId 501) и "
         L"жгут W7 (перечень элементов, строка 2, MaksId 700)"},
        {"harness W7 written A5 wherever it is named", {{"value=\"W7\"", "value=\"A5\""}},
         L"БЦО A5 было бы у двух элементов: жгут W7 (Harnesses, строка 1, MaksId 700) и "
         L"блок A5 (перечень элементов, строка 3, MaksId 501)"},
        {"block A5 renamed A6", {{blockA5, "<column name=\"BCO apparatus\" value=\"A6\"/>"}},
         L"БЦО A6 было бы у двух элементов: блок A5 (Apparatus, строка 1, MaksId 501) и "
         L"блок A6 (перечень элементов, строка 4, MaksId 601)"},
    }, [this] { EXPECT_EQ(harnessFile("W7.qxa"), std::make_pair(QStringList({"XS5", "XS6"}), 2)); });
}

// A first import, nothing of the file listed yet: two elements of the file that one designation
// would name, or one the model gives another element of, refuse it before anything is made.
TEST_F(ImportDriver, AFirstImportGivingOneDesignationTwiceIsRefusedBeforeAnythingIsMade)
{
    expectRefused({
        {"two connectors of the file", {{"value=\"XS6", "value=\"XS5"}},
         L"БЦО XS5 было бы у двух элементов: соединитель XS5 жгута W7 (Apparatus, строка 3, MaksId 705) и "
         L"соединитель XS5 жгута W7 (Apparatus, строка 4, MaksId 706)"},
        {"a harness and a block of the file", {{"value=\"W7\"", "value=\"A5\""}},
         L"БЦО A5 было бы у двух элементов: жгут A5 (Harnesses, строка 1, MaksId 700) и "
         L"блок A5 (Apparatus, строка 1, MaksId 501)"},
        {"a block of the file and the harness its connectors name",
         {{"<column name=\"BCO apparatus\" value=\"A6\"/>", "<column name=\"BCO apparatus\" value=\"W7\"/>"},
          {"<column name=\"BCO harness\" value=\"W7\"/>\n            <column name=\"Name\"", "<column name=\"Name\""}},
         L"БЦО W7 было бы у двух элементов: блок W7 (Apparatus, строка 2, MaksId 601) и жгут W7 (Apparatus, строка 3)"},
    }, [this] { EXPECT_FALSE(QFile::exists(docs("W7.qxa"))); });
}

// The first import's new harness left short by the host (its second component not taken in); the same
// file again with the host refusing every insertion names the component the harness lacks, never
// "завершён"; once more with nothing refused, it puts the component in as the first would have,
// marked in the assembly, and is complete.
TEST_F(ImportDriver, AnImportCompletesTheHarnessAnEarlierRefusedImportLeftShortOrNamesWhatItLacks)
{
    world().expectDiagnostics();
    world().writes().refuseNth(3, qxhost::Write::AddComponent);
    importSample();
    world().writes().disarm();
    ASSERT_EQ(harnessFile("W7.qxa"), std::make_pair(QStringList({"XS5", "XS6"}), 1));
    ASSERT_TRUE(lastMessage().starts_with(L"Импорт не завершён")) << QString::fromStdWString(lastMessage()).toStdString();

    world().writes().refuseEvery(qxhost::Write::AddComponent);
    import(0, {Step::openFile(sample.toStdWString())});
    world().writes().disarm();
    const QString told = QString::fromStdWString(lastMessage());
    EXPECT_TRUE(told.startsWith("Импорт не завершён\n") && told.contains("\nВ жгуте W7 нет компонентов: XS6\n")) << told.toStdString();

    import(0, {Step::openFile(sample.toStdWString())});
    EXPECT_EQ(harnessFile("W7.qxa"), std::make_pair(QStringList({"XS5", "XS6"}), 2));
    EXPECT_EQ(harnessConnectors(), QStringList({"W7*XS5", "W7*XS6"}));
    EXPECT_EQ(lastMessage(), L"Импорт завершён\nЗаписей добавлено: 0, заменено: 9\nСтрок пропущено: 0\nЗначений изменено: 0");
}

// The first import's harness left short (its second component refused), then the same file again with
// every write refused from the first property of a model on: the harness's own file takes the
// connectors it lacked and keeps them, saved, while the stand's writes are refused. The message names
// W7.qxa with what it keeps, though its other lines name the harness W7 («W7*XS5»).
TEST_F(ImportDriver, AnImportCompletingAHarnessWhileTheHostRefusesNamesTheHarnessFileItKeeps)
{
    world().expectDiagnostics();
    world().writes().refuseNth(2, qxhost::Write::AddComponent);
    importSample();
    world().writes().disarm();
    world().writes().refuseEverythingFrom(1, qxhost::Write::UpdateObject);
    import(0, {Step::openFile(sample.toStdWString()), Step::openFile(docs("connector_4pin.qxp").toStdWString())});
    world().writes().disarm();
    const QString told = QString::fromStdWString(lastMessage());
    ASSERT_TRUE(told.startsWith("Импорт не завершён\n")) << told.toStdString();
    const std::pair<QStringList, int> harness = harnessFile("W7.qxa");
    ASSERT_EQ(harness.second, 2) << "the harness file keeps both connectors";
    EXPECT_TRUE(told.contains(QRegularExpression("\nСохранены изменения в документе W7\\.qxa: [^\n]*объект «[^\n]+\\.\n")))
        << told.toStdString();
}

// The first import with the host refusing the harness itself: the file's rows stay listed, so the
// message names the harness not made (its connectors with it), not only the files it could not write.
TEST_F(ImportDriver, AHarnessTheHostRefusesToMakeIsNamedWhileItsRowsStayListed)
{
    world().expectDiagnostics();
    world().writes().refuseEvery(qxhost::Write::AddComponent);
    import(0, {Step::openFile(sample.toStdWString()), Step::pressControl(1).on(L"Создать подсборку жгута"),
               Step::openFile(docs("W7.qxa").toStdWString())});
    world().writes().disarm();
    EXPECT_TRUE(harnessConnectors().isEmpty());
    EXPECT_TRUE(designations().contains("W7") && designations().contains("XS5")) << designations().join(' ').toStdString();
    const QString told = QString::fromStdWString(lastMessage());
    EXPECT_TRUE(told.startsWith("Импорт не завершён\n") && told.contains("\nжгут «W7» не создан\n")) << told.toStdString();
}

// The first import's refresh of its new harness in the assembly refused: the harness file holds both
// components and the model file their properties, named as kept; the same file again puts no
// component in twice, refreshes the assembly's copy and is complete.
TEST_F(ImportDriver, ARefusedRefreshNamesWhatIsKeptAndTheNextImportRefreshesWithoutInsertingAgain)
{
    world().writes().refuseNth(1, qxhost::Write::DeleteRow);
    importSample();
    world().writes().disarm();
    const QString told = QString::fromStdWString(lastMessage());
    EXPECT_TRUE(told.startsWith("Импорт не завершён\n") && told.contains("\nНе удалось сохранить материалы жгута W7.\n") &&
                told.contains("\nСохранены изменения в документе connector_4pin.qxp: свойства модели XS5, свойства модели XS6.\n"))
        << told.toStdString();
    EXPECT_EQ(harnessFile("W7.qxa"), std::make_pair(QStringList({"XS5", "XS6"}), 2));

    import(0, {Step::openFile(sample.toStdWString())});
    EXPECT_EQ(harnessFile("W7.qxa"), std::make_pair(QStringList({"XS5", "XS6"}), 2));
    EXPECT_EQ(harnessConnectors(), QStringList({"W7*XS5", "W7*XS6"}));
    EXPECT_EQ(lastMessage(), L"Импорт завершён\nЗаписей добавлено: 0, заменено: 9\nСтрок пропущено: 0\nЗначений изменено: 0");
}

TEST_F(ImportDriver, MaterialsWithoutIdAndRepeatedConnectionIdsKeepTheirPlacesOnAReimport)
{
    // The material has no "MaksId"; the first two wires share their id and ends, one stored reversed.
    const QString file = sampleWith("again.xml", {{"<column name=\"MaksId\" value=\"720\"/>", ""},
                                                  {"value=\"XS5:2\"", "value=\"XS6:1\""},
                                                  {"value=\"XS6:2\"", "value=\"XS5:1\""},
                                                  {"value=\"712\"", "value=\"711\""}});
    import(0, {Step::openFile(file.toStdWString()), Step::pressControl(1).on(L"Создать подсборку жгута"),
               Step::openFile(docs("W7.qxa").toStdWString()), Step::openFile(docs("connector_4pin.qxp").toStdWString())});
    const auto idsByChain = [this] {
        QStringList out;
        for (const QString& record : records())
            out << record.section('#', 10, 10) + '=' + record.section('#', 6, 6);
        return out;
    };
    const QStringList first = idsByChain();
    EXPECT_EQ(first, QStringList({"A=7", "+24V=8", "GND=9", "CAN=10"}));
    ASSERT_EQ(tablesOf(2).size(), 2u);
    for (int round = 0; round < 2; ++round) {
        import(0, {Step::openFile(file.toStdWString())});
        EXPECT_EQ(idsByChain(), first) << "round " << round;
        const auto w7 = tablesOf(2);
        ASSERT_EQ(w7.size(), 2u) << "one table for the material";
        EXPECT_EQ(value(w7[1], L"name"), L"Трубка ТУТ 6/3");
        EXPECT_EQ(value(w7[1], L"id"), L"1");
        EXPECT_EQ(lastMessage(), L"Импорт завершён\nЗаписей добавлено: 0, заменено: 9\nСтрок пропущено: 0\nЗначений изменено: 0");
    }
}

// A reimport rewriting W7's material (another quantity and name) with the host refusing every cell
// from the n-th on, for each n up to past the import's last: the material is rewritten whole, or
// keeps its rows, or the message names the tables left changed; never a mix told as nothing.
TEST_F(ImportDriver, AMaterialRewrittenWithAHostThatKeepsRefusingIsWholeOrKeptOrNamed)
{
    world().expectDiagnostics();
    importSample();
    const QString file = sampleWith("quantity.xml", {{"value=\"0.5\"", "value=\"0.75\""}, {"value=\"Трубка ТУТ 6/3\"", "value=\"Трубка ТУТ 8/4\""}});
    const auto material = [this] {
        const auto w7 = tablesOf(2);
        return w7.size() > 1 ? w7[1]->rows() : decltype(w7[1]->rows())();
    };
    EveryRefusal(Refusing::KindFrom, qxhost::Write::SetCell, [&](RefusalPoint& point) {
        const auto before = material();
        ASSERT_FALSE(before.empty());
        const bool refused = point.refusing(world(), [&] { import(0, {Step::openFile(file.toStdWString())}); });
        const auto after = material();
        const auto w7 = tablesOf(2);
        ASSERT_EQ(w7.size(), 2u);
        const bool rewritten = value(w7[1], L"name") == L"Трубка ТУТ 8/4" && value(w7[1], L"value") == L"0.75";
        if (!refused) {
            EXPECT_TRUE(rewritten);
            EXPECT_EQ(lastMessage(), L"Импорт завершён\nЗаписей добавлено: 0, заменено: 9\nСтрок пропущено: 0\nЗначений изменено: 0");
            return;
        }
        if (after == before || rewritten)
            return;
        // Left part-way: the message names W7's tables as changed.
        QStringList told;
        for (const auto& message : world().messages)
            told << QString::fromStdWString(message.text);
        EXPECT_TRUE(told.join('\n').contains("Не удалось отменить изменения в документе")) << told.join('\n').toStdString();
    });
}

TEST_F(ImportDriver, AConnectorRenamedInTheFileIsRenamedWithItsRecordsNotAddedBesideIt)
{
    importSample();
    const QStringList first = records();
    ASSERT_EQ(first.size(), 4);
    // XS6 is XS7 in the electrical design now; its "MaksId" 706 stays.
    const QString renamed = sampleWith("renamed.xml", {{"value=\"XS6", "value=\"XS7"}});
    import(0, {Step::openFile(renamed.toStdWString())});

    EXPECT_EQ(designations(), QStringList({"K1", "W7", "A5", "A6", "XS5", "XS7"}));
    int withId706 = 0;
    for (const std::wstring& row : storage(L"Перечень_элементов"))
        withId706 += QString::fromStdWString(row).contains("MaksId=706$") ? 1 : 0;
    EXPECT_EQ(withId706, 1);
    const QStringList again = records();
    ASSERT_EQ(again.size(), 4) << again.join('\n').toStdString();
    for (int i = 1; i < 4; ++i) {
        EXPECT_TRUE(again[i].startsWith(QString("A5*X1#W7*XS5:%1#A6*X1#W7*XS7:%1#").arg(i))) << again[i].toStdString();
        // The record replaced keeps its id.
        EXPECT_EQ(again[i].section('#', 6, 6), first[i].section('#', 6, 6));
    }
    EXPECT_EQ(lastMessage(), L"Импорт завершён\nЗаписей добавлено: 0, заменено: 8\nСтрок пропущено: 0\n"
                             L"Значений изменено: 0\nЭлементов переименовано: 1");
    // The harness's own file, closed again, and the assembly's copy of it know the connector as XS7 only.
    EXPECT_EQ(world().app().documents().size(), 1u);
    EXPECT_EQ(harnessFile("W7.qxa"), std::make_pair(QStringList({"XS5", "XS7"}), 2));
    EXPECT_EQ(harnessConnectors(), QStringList({"W7*XS5", "W7*XS7"}));
}

// One element is one designation, both ways, and a refusal says which way the file breaks it: one
// element (its "MaksId") under two designations, in either order, a connector or a block, on a first
// import and on the stand as it leaves it; a harness renamed in its own row while the rows of its
// components and connections still name it as it was; two harnesses' connectors under one
// designation, which the one element list of the assembly cannot tell apart. Each refused with
// nothing changed.
TEST_F(ImportDriverOnBlocks, AFileBreakingOneElementOneDesignationIsRefusedNamingHow)
{
    const std::pair<QByteArray, QByteArray> xs9{"value=\"XS5\"", "value=\"XS9\""};
    const std::pair<QByteArray, QByteArray> a9{"value=\"A5\"", "value=\"A9\""};
    const auto twice = [](const wchar_t* first, const wchar_t* second, const wchar_t* firstText, const wchar_t* secondText,
                          const wchar_t* maksId) {
        return QString::fromWCharArray(L"один элемент был бы под двумя БЦО, %1 и %2 (MaksId %3): %4 и %5")
            .arg(QString::fromWCharArray(first), QString::fromWCharArray(second), QString::fromWCharArray(maksId),
                 QString::fromWCharArray(firstText), QString::fromWCharArray(secondText))
            .toStdWString();
    };
    const std::wstring xs9First = twice(L"XS9", L"XS5", L"соединитель XS9 жгута W7 (Apparatus, строка 3, MaksId 705)",
                                        L"соединитель XS5 жгута W7 (Apparatus, строка 4, MaksId 705)", L"705");
    expectRefused({{"a first import: XS9, then XS5", {rowTwice("XS5", xs9, true)}, xs9First.c_str()}},
                  [this] { EXPECT_FALSE(QFile::exists(docs("W7.qxa"))); });

    importSample();
    const std::wstring xs9Last = twice(L"XS5", L"XS9", L"соединитель XS5 жгута W7 (Apparatus, строка 3, MaksId 705)",
                                       L"соединитель XS9 жгута W7 (Apparatus, строка 4, MaksId 705)", L"705");
    const std::wstring a9Last =
        twice(L"A5", L"A9", L"блок A5 (Apparatus, строка 1, MaksId 501)", L"блок A9 (Apparatus, строка 2, MaksId 501)", L"501");
    const QByteArray harnessRow = "<column name=\"BCO harness\" value=\"W7\"/>\n            <column name=\"Name\" value=\"Жгут питания\"/>";
    QByteArray harnessW8 = harnessRow;
    harnessW8.replace("W7", "W8");
    QByteArray otherHarness = sampleRow("XS5");
    otherHarness.replace("value=\"W7\"", "value=\"W9\"").replace("value=\"705\"", "value=\"905\"");
    expectRefused({
        {"XS9, then XS5", {rowTwice("XS5", xs9, true)}, xs9First.c_str()},
        {"XS5, then XS9", {rowTwice("XS5", xs9, false)}, xs9Last.c_str()},
        {"A5, then A9", {rowTwice("A5", a9, false)}, a9Last.c_str()},
        {"W7 written W8 in its own row alone", {{harnessRow, harnessW8}},
         L"жгут W7 (перечень элементов, строка 2, MaksId 700) переименован в файле в W8 (Harnesses, строка 1), но строки "
         L"файла называют его прежним БЦО W7: Apparatus, строки 3, 4; Connections, строки 1, 2, 3"},
        {"a connector XS5 of a harness W9 beside W7's", {{sampleRow("XS6"), sampleRow("XS6") + otherHarness}},
         L"БЦО XS5 было бы у двух элементов: соединитель XS5 жгута W9 (Apparatus, строка 5, MaksId 905) и соединитель XS5 "
         L"жгута W7 (перечень элементов, строка 5, MaksId 705); перечень элементов у сборки один, без жгутов: соединители "
         L"разных жгутов не могут носить одно БЦО"},
    }, [this] {
        expectOneToOne();
        EXPECT_EQ(harnessFile("W7.qxa"), std::make_pair(QStringList({"XS5", "XS6"}), 2));
    });
}

// The module with the plan's one-way lookup of "MaksId" planted: the file giving XS5 as XS9 and as
// XS5 is taken, and the element list lists 705 twice, as the check of every import above finds.
class ImportDriverPlanted : public ImportDriver {
protected:
    ImportDriverPlanted() { planted = "maksIdOneWay"; }
};

TEST_F(ImportDriverPlanted, TheOneWayMaksIdLookupIsFound)
{
    importSample();
    const QString file = sampleWith("twice.xml", {rowTwice("XS5", {"value=\"XS5\"", "value=\"XS9\""}, true)});
    import(0, {Step::openFile(file.toStdWString())});
    EXPECT_TRUE(lastMessage().starts_with(L"Импорт завершён")) << QString::fromStdWString(lastMessage()).toStdString();
    int withId705 = 0;
    for (const std::wstring& row : storage(L"Перечень_элементов"))
        withId705 += QString::fromStdWString(row).contains("MaksId=705$") ? 1 : 0;
    EXPECT_EQ(withId705, 2);
}

// Files whose renames pass designations along, each ending one to one: the harness renamed wherever
// the file names it, two connectors swapped, a chain of two, two blocks swapped. Each is taken whole:
// the element list, the records (their ids kept), the harness's marking in the assembly and in its
// own file, its connectors, and the blocks' marking follow.
struct PassedAlong {
    const char* what; // the case's name
    std::vector<std::pair<QByteArray, QByteArray>> replacements;
    QStringList designations;
    const char* records;  // the start of record k, with %1 for k
    QStringList harness;  // the harness file's element list
    QStringList connectors;
    QStringList blocks;   // the units' designations
    int renamed;
    int replaced;
};

class ImportDriverPassedAlong : public ImportDriverOnBlocks, public testing::WithParamInterface<PassedAlong> {};

TEST_P(ImportDriverPassedAlong, IsTakenWholeOneToOne)
{
    const PassedAlong& c = GetParam();
    importSample();
    const QStringList first = records();
    import(0, {Step::openFile(sampleWith("along.xml", c.replacements).toStdWString())});
    EXPECT_EQ(lastMessage(), QStringLiteral("Импорт завершён\nЗаписей добавлено: 0, заменено: %1\nСтрок пропущено: 0\n"
                                            "Значений изменено: 0\nЭлементов переименовано: %2")
                                 .arg(c.replaced)
                                 .arg(c.renamed)
                                 .toStdWString());
    EXPECT_EQ(designations(), c.designations);
    expectOneToOne();
    const QStringList again = records();
    ASSERT_EQ(again.size(), 4) << again.join('\n').toStdString();
    EXPECT_EQ(again[0], first[0]);
    for (int i = 1; i < 4; ++i) {
        EXPECT_TRUE(again[i].startsWith(QString::fromUtf8(c.records).arg(i))) << again[i].toStdString();
        EXPECT_EQ(again[i].section('#', 6, 6), first[i].section('#', 6, 6));
    }
    const QString harness = c.designations.value(1);
    EXPECT_EQ(value(tablesOf(2)[0], L"cord_name"), harness.toStdWString());
    EXPECT_EQ(tablesOf(2).size(), 2u) << "the harness keeps its material";
    EXPECT_TRUE(harnessFileMarking("W7.qxa").contains("cord_name=" + harness)) << harnessFileMarking("W7.qxa").join(' ').toStdString();
    EXPECT_EQ(harnessFile("W7.qxa"), std::make_pair(c.harness, 2));
    EXPECT_EQ(harnessConnectors(), c.connectors);
    EXPECT_EQ(QStringList({QString::fromStdWString(value(tablesOf(0)[0], L"refdes_1")),
                           QString::fromStdWString(value(tablesOf(1)[0], L"refdes_1"))}),
              c.blocks);
}

INSTANTIATE_TEST_SUITE_P(
    Renames, ImportDriverPassedAlong,
    testing::Values(
        PassedAlong{"HarnessW7RenamedW8Everywhere", {{"value=\"W7\"", "value=\"W8\""}},
                    {"K1", "W8", "A5", "A6", "XS5", "XS6"}, "A5*X1#W8*XS5:%1#A6*X1#W8*XS6:%1#", {"XS5", "XS6"},
                    {"W8*XS5", "W8*XS6"}, {"A5", "A6"}, 1, 8},
        PassedAlong{"ConnectorsXS5AndXS6Swapped", {{"value=\"XS5", "value=\"XS@"}, {"value=\"XS6", "value=\"XS5"}, {"value=\"XS@", "value=\"XS6"}},
                    {"K1", "W7", "A5", "A6", "XS6", "XS5"}, "A5*X1#W7*XS6:%1#A6*X1#W7*XS5:%1#", {"XS6", "XS5"},
                    {"W7*XS6", "W7*XS5"}, {"A5", "A6"}, 2, 7},
        PassedAlong{"XS6RenamedXS7AndXS5RenamedXS6", {{"value=\"XS6", "value=\"XS7"}, {"value=\"XS5", "value=\"XS6"}},
                    {"K1", "W7", "A5", "A6", "XS6", "XS7"}, "A5*X1#W7*XS6:%1#A6*X1#W7*XS7:%1#", {"XS6", "XS7"},
                    {"W7*XS6", "W7*XS7"}, {"A5", "A6"}, 2, 7},
        PassedAlong{"BlocksA5AndA6Swapped", {{"value=\"A5", "value=\"A@"}, {"value=\"A6", "value=\"A5"}, {"value=\"A@", "value=\"A6"}},
                    {"K1", "W7", "A6", "A5", "XS5", "XS6"}, "A6*X1#W7*XS5:%1#A5*X1#W7*XS6:%1#", {"XS5", "XS6"},
                    {"W7*XS5", "W7*XS6"}, {"A6", "A5"}, 2, 7}),
    [](const testing::TestParamInfo<PassedAlong>& point) { return std::string(point.param.what); });

// A re-import that carries W7 but no longer its wire XS5:3 – XS6:3: the wire stays, as the import
// replaces and adds, and the message names it with its harness.
TEST_F(ImportDriver, AReimportLackingAWireOfItsHarnessLeavesItNamed)
{
    importSample();
    const QStringList first = records();
    QByteArray xml = readBytes(sample);
    const qsizetype at = xml.indexOf("<column name=\"From\" value=\"XS5:3\"/>");
    const qsizetype begin = xml.lastIndexOf("        <row>", at);
    const QString file = sampleWith("lacking.xml", {{xml.mid(begin, xml.indexOf("</row>\n", at) + 7 - begin), ""}});
    import(0, {Step::openFile(file.toStdWString())});
    EXPECT_EQ(records(), first);
    EXPECT_EQ(lastMessage(), L"Импорт завершён\nЗаписей добавлено: 0, заменено: 8\nСтрок пропущено: 0\n"
                             L"В файле нет соединений жгута W7, они оставлены в таблице соединений: XS5:3 – XS6:3\n"
                             L"Значений изменено: 0");
}

// The rename of XS6 to XS7 with the host refusing every write of a kind: the message counts as
// renamed only an element whose row, part and file all took the new designation.
class ImportDriverRenameRefused : public ImportDriver, public testing::WithParamInterface<qxhost::Write> {};

TEST_P(ImportDriverRenameRefused, CountsOnlyWhatWasStored)
{
    world().expectDiagnostics();
    importSample();
    const QString renamed = sampleWith("renamed.xml", {{"value=\"XS6", "value=\"XS7"}});
    world().writes().refuseEvery(GetParam());
    import(0, {Step::openFile(renamed.toStdWString())});
    world().writes().disarm();
    const QString told = QString::fromStdWString(lastMessage());
    const int counted = told.contains("\nЭлементов переименовано: 1") ? 1 : 0;
    // The harness's file as written, not as the host holds it.
    const bool stored = designations().contains("XS7") && readBytes(docs("W7.qxa")).contains("XS7") &&
                        harnessConnectors().contains("W7*XS7");
    EXPECT_EQ(counted, stored ? 1 : 0) << told.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Writes, ImportDriverRenameRefused,
                         testing::Values(qxhost::Write::AddStorage, qxhost::Write::AddRow, qxhost::Write::SetCell,
                                         qxhost::Write::DeleteRow, qxhost::Write::Save, qxhost::Write::UpdatePart),
                         [](const testing::TestParamInfo<qxhost::Write>& point) {
                             return std::string(qxhost::writeName(point.param));
                         });

// A connector and a block renamed in the file take their contacts, with their chains, to the new
// designation: the connector's in the harness's own file, the block's in the assembly.
class RenamedContacts : public ImportDriver {
protected:
    void SetUp() override
    {
        ImportDriver::SetUp();
        importSample();
        {
            qxhost::Ref<qxhost::Document> own = world().openDocument(docs("W7.qxa").toStdWString(), false);
            qxhost::Scene::storage(*own, L"ContactXS6", {L"XS6#1#1#+24V#2#", L"XS6#2#2#GND#2#", L"X1#3#3###"});
            ASSERT_TRUE(own->Save());
            own->Close(qxapi::qxCloseDiscard);
        }
        qxhost::Scene::storage(top->document(), L"ContactA6", {L"A6#1#1#CAN##"});
        renamed = sampleWith("renamed.xml", {{"value=\"XS6", "value=\"XS7"}, {"value=\"A6", "value=\"A9"}});
    }
    std::vector<std::wstring> inHarnessFile(const std::wstring& name)
    {
        qxhost::Ref<qxhost::Document> own = world().openDocument(docs("W7.qxa").toStdWString(), false);
        std::vector<std::wstring> rows = storageValues(*own, name);
        own->Close(qxapi::qxCloseDiscard);
        return rows;
    }
    QString renamed;
};

TEST_F(RenamedContacts, MoveToTheNewDesignations)
{
    import(0, {Step::openFile(renamed.toStdWString())});
    EXPECT_EQ(lastMessage(), L"Импорт завершён\nЗаписей добавлено: 0, заменено: 7\nСтрок пропущено: 0\n"
                             L"Значений изменено: 0\nЭлементов переименовано: 2");
    // A row copied from the block's connector keeps its designation.
    EXPECT_EQ(inHarnessFile(L"ContactXS7"), (std::vector<std::wstring>{L"XS7#1#1#+24V#2#", L"XS7#2#2#GND#2#", L"X1#3#3###"}));
    EXPECT_TRUE(inHarnessFile(L"ContactXS6").empty());
    EXPECT_EQ(storage(L"ContactA9"), std::vector<std::wstring>{L"A9#1#1#CAN##"});
    EXPECT_TRUE(storage(L"ContactA6").empty());
}

TEST_F(RenamedContacts, ARefusedWriteLeavesThemAndNamesTheFile)
{
    world().writes().refuseEveryNamed(qxhost::Write::AddStorage, L"ContactXS7");
    world().writes().refuseEveryNamed(qxhost::Write::AddStorage, L"ContactA9");
    import(0, {Step::openFile(renamed.toStdWString())});
    world().writes().disarm();
    const QString told = QString::fromStdWString(lastMessage());
    EXPECT_TRUE(told.startsWith("Импорт не завершён\n")) << told.toStdString();
    EXPECT_EQ(told.count("Не удалось сохранить файл «"), 2) << told.toStdString();
    EXPECT_TRUE(told.contains("W7.qxa».\n")) << told.toStdString();
    EXPECT_TRUE(told.contains("stand.qxa».\n")) << told.toStdString();
    EXPECT_EQ(inHarnessFile(L"ContactXS6"), (std::vector<std::wstring>{L"XS6#1#1#+24V#2#", L"XS6#2#2#GND#2#", L"X1#3#3###"}));
    EXPECT_TRUE(inHarnessFile(L"ContactXS7").empty());
    EXPECT_EQ(storage(L"ContactA6"), std::vector<std::wstring>{L"A6#1#1#CAN##"});
}

TEST_F(ImportDriver, AHarnessConnectorRenamedInTheDialogToldWithTheRecordsLeftUnderItsOldName)
{
    importSample();
    const QStringList before = records();
    world().agent() << Step::answer(qxapi::qxAnswerOk);
    EXPECT_TRUE(world().agent().play(std::move(Step::qtEditCell("treeWidget", "XS6", 2, "XS8").on(designationsTitle))));
    EXPECT_TRUE(world().agent().play(std::move(Step::qtClick("pushButton_Ok").on(designationsTitle))));
    ASSERT_FALSE(world().qtMessages.empty());
    EXPECT_EQ(world().qtMessages.back().text, L"Записи таблицы соединений остались под прежним БЦО:\nXS6: 3");
    // Saved in the tree's order; the records keep the connector's old designation.
    EXPECT_EQ(designations(), QStringList({"A5", "A6", "K1", "W7", "XS5", "XS8"}));
    EXPECT_EQ(records(), before);
}

// An import in this opening writes the new harness's file and its connectors' model file, which keep
// it whatever the OK stores: an OK the host refuses names both as kept beside its refusal.
TEST_F(ImportDriver, AnOkRefusedAfterAnImportNamesTheFilesTheImportWrote)
{
    importSample();
    EXPECT_TRUE(world().agent().play(std::move(Step::qtEditCell("treeWidget", "A5", 2, "A7").on(designationsTitle))));
    world().writes().refuseEvery(qxhost::Write::AddStorage);
    EXPECT_TRUE(world().agent().play(std::move(Step::qtClick("pushButton_Ok").on(designationsTitle))));
    world().writes().disarm();
    const QString told = QString::fromStdWString(lastMessage());
    EXPECT_TRUE(told.startsWith("Не удалось сохранить ")) << told.toStdString();
    EXPECT_TRUE(told.contains(QRegularExpression("\\nСохранены изменения в документе W7\\.qxa: подсборка жгута W7, [^\\n]*\\n")))
        << told.toStdString();
    EXPECT_TRUE(told.endsWith("\nСохранены изменения в документе connector_4pin.qxp: свойства модели XS5, свойства модели XS6."))
        << told.toStdString();
    EXPECT_EQ(told.count("stand.qxa: "), 0) << told.toStdString();
}

TEST_F(ImportDriver, AValueTooLongRefusesTheFileWithItsReason)
{
    const QByteArray longName = QString(5000, u'Ж').toUtf8();
    const QString file = sampleWith("long.xml", {{"value=\"Жгут питания\"", "value=\"" + longName + "\""}});
    const std::wstring refused =
        L"Импорт не выполнен: значение длиннее 4096 знаков в элементе <column name=\"Name\">, строка 9";
    import(0, {Step::openFile(file.toStdWString())});
    EXPECT_EQ(lastMessage(), refused);
    // From the other library: refused the same, and its file, once read, is deleted.
    withLibrary(ExchangeExport::When::Now, 0, file);
    import(1, {}, {Step::chooseItem(4, 1)});
    EXPECT_EQ(lastMessage(), refused);
    EXPECT_FALSE(QFile::exists(docs("exchange.xml")));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(designations(), QStringList({"K1"}));
    EXPECT_EQ(records().size(), 1);
    EXPECT_TRUE(tablesOf(0).empty());
}

// A file the import cannot take whole is refused whole, from the user's file and from the other
// library alike: nothing imported, nothing counted, the element that stops it named.
TEST_F(ImportDriver, AFileOfTwoTablesOfOneNameOrOfACrowdedElementIsRefusedNamingIt)
{
    const QByteArray second = "<table name=\"Connections\"><rows><row><columns><column name=\"BCO harness\" value=\"W7\"/>"
                              "<column name=\"From\" value=\"XS5:4\"/><column name=\"To\" value=\"XS6:4\"/></columns></row>"
                              "</rows></table>\n  </tables>";
    QByteArray crowd;
    for (int i = 0; i < 200000; ++i)
        crowd += " a" + QByteArray::number(i) + "=\"\"";
    const struct {
        const char* title;
        std::pair<QByteArray, QByteArray> replacement;
        std::wstring message;
    } cases[] = {
        {"twice", {"</tables>", second}, L"Импорт не выполнен: вторая таблица <table name=\"Connections\">, строка "},
        {"crowded", {"value=\"Жгут питания\"", "value=\"Жгут питания\"" + crowd},
         L"Импорт не выполнен: больше 64 атрибутов в элементе <column name=\"Name\">, строка 9"},
    };
    // The other library exports whatever the file holds when asked.
    const QString file = docs("refused.xml");
    withLibrary(ExchangeExport::When::Now, 0, file);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const QByteArray bytes = readBytes(sampleWith("refused.xml", {c.replacement}));
        std::wstring refused = c.message;
        // The second table stands on the line of the first's end.
        if (refused.back() == L' ')
            refused += std::to_wstring(bytes.left(bytes.lastIndexOf("<table name=\"Connections\"")).count('\n') + 1);
        import(0, {Step::openFile(file.toStdWString())});
        EXPECT_EQ(lastMessage(), refused);
        import(1, {}, {Step::chooseItem(4, 1)});
        EXPECT_EQ(lastMessage(), refused);
        EXPECT_FALSE(QFile::exists(docs("exchange.xml")));
        EXPECT_EQ(designations(), QStringList({"K1"}));
        EXPECT_EQ(records().size(), 1);
        EXPECT_TRUE(tablesOf(0).empty());
    }
}

namespace {

const std::wstring importedMessage =
    L"Импорт завершён\nЗаписей добавлено: 0, заменено: 9\nСтрок пропущено: 0\nЗначений изменено: 0";

// The stand's units designated A5 and A6 with their connectors X1, every connector with its mating
// points: the sample's harness W7 can be placed where its connectors meet them.
class ImportPlacementThroughModule : public ImportDriver {
protected:
    ImportPlacementThroughModule() { unitConnectors = {L"X1", L"X1"}; }
    // An import of the sample into the stand as it is, with the panel's steps; the pairs its new
    // mates join.
    QStringList importAgain(std::vector<Step> onPanel)
    {
        const qxhost::MatesSnapshot before = qxhost::snapshotMates(top->document());
        import(0, {Step::openFile(sample.toStdWString())}, std::move(onPanel));
        return qxhost::describeMateChanges(before, top->document());
    }
};

// The same stand, but A6's connector is designated X2: the ends at A6*X1 meet the block A6, which
// has no mating points.
class ImportPlacementWithoutCounterpart : public ImportPlacementThroughModule {
protected:
    ImportPlacementWithoutCounterpart() { unitConnectors = {L"X1", L"X2"}; }
};

} // namespace

TEST_F(ImportPlacementThroughModule, CheckedTheSampleMatesEachConnectorOnceAndStoresWhatUncheckedStores)
{
    const qxhost::MatesSnapshot before = qxhost::snapshotMates(top->document());
    importSample();
    EXPECT_TRUE(qxhost::describeMateChanges(before, top->document()).isEmpty());
    const std::vector<std::wstring> first = storage(L"Таблица соединений");
    ASSERT_EQ(first.size(), 4u);

    EXPECT_EQ(importAgain({Step::setCheck(2, true)}),
              QStringList({"XS5 mated to A5*X1: key, direct opposite", "XS6 mated to A6*X1: key, direct opposite"}));
    EXPECT_EQ(lastMessage(), importedMessage + L"\nПар соединителей сопряжено: 2, концов не размещено: 0");
    const QStringList checked = records();

    // From the same table, unchecked: the same records, nothing mated, nothing more told.
    for (const auto& collection : top->document().definition()->collections)
        for (const auto& stored : collection ? collection->storages : std::vector<qxhost::StoragePtr>())
            if (stored->name == L"Таблица соединений" && !stored->removed)
                stored->values = first;
    world().noteEdit();
    EXPECT_TRUE(importAgain({}).isEmpty());
    EXPECT_EQ(records(), checked);
    EXPECT_EQ(lastMessage(), importedMessage);

    // Checked, then disabled by the element list unchecked: no placement.
    EXPECT_TRUE(importAgain({Step::setCheck(2, true), Step::checkItem(3, 0, false)}).isEmpty());
    EXPECT_EQ(lastMessage(), L"Импорт завершён\nЗаписей добавлено: 0, заменено: 4\nСтрок пропущено: 0\nЗначений изменено: 0");
}

TEST_F(ImportPlacementWithoutCounterpart, EndsThatCannotBeMatedAreCountedAndTheOthersPlaced)
{
    // Placed at the first import, in the harness the import has just made.
    const qxhost::MatesSnapshot before = qxhost::snapshotMates(top->document());
    importSample({Step::setCheck(2, true)});
    EXPECT_EQ(qxhost::describeMateChanges(before, top->document()), QStringList({"XS5 mated to A5*X1: key, direct opposite"}));
    EXPECT_EQ(lastMessage(), L"Импорт завершён\nЗаписей добавлено: 9, заменено: 0\nСтрок пропущено: 0\nЗначений изменено: 0\n"
                             L"Пар соединителей сопряжено: 1, концов не размещено: 3");
    EXPECT_EQ(importAgain({Step::setCheck(2, true)}), QStringList({"XS5 mated to A5*X1: key, direct opposite"}));
    EXPECT_EQ(lastMessage(), importedMessage + L"\nПар соединителей сопряжено: 1, концов не размещено: 3");
}

// The designation sweep: every path that gives a designation (the import's new element, its rename
// and its new harness; the designations dialog's OK and "Обновить"; the marking of a block and of a
// harness; a terminal kit; a new harness subassembly) against the designation of an element of each
// kind on the stand as the sample's import leaves it, every element listed: the block A6, the harness
// W7, its connector XS6. Each is refused with nothing changed and both elements named; the same
// element keeping its own designation, and a designation no element carries, are taken. After every
// attempt no designation is carried twice.
namespace designation_sweep {

enum class Kind { Block, Harness, Connector, Same, Fresh };

// One path that gives a designation, tried on the stand with designation d.
struct Path {
    const char* name;
    // The designation the path gives for the same element; empty where the path makes a new one.
    QString same;
    QString fresh;
    // Done before the stand is taken as it was: what the attempt starts from.
    std::function<void(const QString& d)> prepare;
    std::function<void(const QString& d)> attempt;
    // How the refusal names the element given d.
    std::function<QString(const QString& d)> given;
    // Refused as an import is, naming the elements by their rows.
    bool importing = false;
};

const QString carriers[] = {"A6", "W7", "XS6"};
// How the refusals name the element of the stand of each kind: by its row when the import names it,
// by its kind and designation in the dialog.
const QString importCarrier[] = {"блок A6 (перечень элементов, строка 4, MaksId 601)",
                                 "жгут W7 (перечень элементов, строка 2, MaksId 700)",
                                 "соединитель XS6 жгута W7 (перечень элементов, строка 6, MaksId 706)"};
const QString dialogCarrier[] = {"блок A6 «", "жгут W7 «", "соединитель XS6 жгута W7 «"};

class DesignationSweep : public ImportDriverOnBlocks, public testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ImportDriverOnBlocks::SetUp();
        const auto unit = [](qxhost::PartBuilder& b) { b.child(L"Вилка X1").designate(L"X1"); };
        sensor = top->insert(scene().file("sensor.qxa", L"Датчик", [&unit](qxhost::PartBuilder& b) {
                         unit(b);
                         b.child(L"Корпус", true).object(qxapi::qx3d_face, L"face");
                     })).part();
        cable = top->insert(scene().file("power_cable.qxa", L"Кабель питания", unit)).part();
        const QString terminal = scene().file("terminal.qxa", L"Клемма", [](qxhost::PartBuilder& b) { b.bodyBox({0, 0, 0}, {3, 4, 5}); }, true);
        for (int i = 0; i < 2; ++i)
            terminals.push_back(top->insert(terminal));
        importSample();
        close();
        ASSERT_EQ(designations(), QStringList({"K1", "W7", "A5", "A6", "XS5", "XS6"}));
    }
    void TearDown() override
    {
        terminals.clear();
        sensor = cable = {};
        ImportDriverOnBlocks::TearDown();
    }

    void play(Step step)
    {
        EXPECT_TRUE(world().agent().play(std::move(step.on(designationsTitle))));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void open()
    {
        if (!visibleWindow(designationsTitle))
            module.run(300);
    }
    void close()
    {
        if (visibleWindow(designationsTitle))
            play(Step::qtClick("pushButton_Cancel"));
    }
    void answer() { world().agent() << Step::answer(qxapi::qxAnswerOk); }
    // Types d into the designation cell of the row of from; a designation another row shows is warned
    // of, and stays typed.
    void edit(const QString& from, const QString& d, bool warned)
    {
        if (warned)
            answer();
        play(Step::qtEditCell("treeWidget", from, 2, d));
    }
    // The sensor or the cable added through the panel "Указать компоненты" with d typed.
    void add(const qxapi::IPartPtr& part, const QString& d, bool refused)
    {
        world().agent() << Step::select({qxapi::IQuorixAPIObjectPtr(part)}).on(L"Указать компоненты")
                        << Step::typeCell(0, 1, 2, d.toStdWString()) << Step::pressControl(2);
        if (refused)
            answer();
        play(Step::qtTrigger("action_AddToListItems"));
    }
    // The row of d linked with the sensor, picked by a face of it.
    void link(const QString& d, bool refused)
    {
        play(Step::qtSelectRows("treeWidget", 2, {d}));
        const qxapi::IPartPtr housing = sensor->GetParts()->GetItem(1);
        world().agent() << Step::pick(housing->FindObjectByName(L"face", 0, true, false)).on(L"Выбрать компонент")
                        << Step::pressButton(qxapi::pbEnter).on(L"Выбрать компонент");
        if (refused)
            answer();
        play(Step::qtTrigger("action_SpecModelInAssembly"));
    }
    // The sample with rows added at the end of the table before the table next.
    QString sampleWithRows(const QString& name, const QByteArray& next, const QByteArray& rows)
    {
        const QByteArray end = "      </rows>\n    </table>\n    <table name=\"" + next + "\">";
        return sampleWith(name, {{end, rows + end}});
    }
    static QByteArray row(const std::vector<std::pair<const char*, QString>>& columns)
    {
        QByteArray out = "        <row><columns>";
        for (const auto& [column, value] : columns)
            out += "<column name=\"" + QByteArray(column) + "\" value=\"" + value.toUtf8() + "\"/>";
        return out + "</columns></row>\n";
    }

    // The designation of each element of the stand's model, once per element: a harness ("cord_name"),
    // a connector of a harness ("refdes_2" under it), a block ("refdes_1" alone); the last row of a
    // key is its value.
    QStringList modelDesignations() const
    {
        const auto& tables = top->document().definition()->occurrenceTables;
        const auto mark = [&](const std::vector<int>& path, const std::wstring& key) {
            std::wstring value;
            if (const auto it = tables.find(qxhost::pathKey(path)); it != tables.end() && !it->second.empty() &&
                                                                    it->second.front() && !it->second.front()->deleted)
                for (const auto& r : it->second.front()->rows())
                    if (r.size() > 1 && r[0] == key)
                        value = r[1];
            return QString::fromStdWString(value);
        };
        QStringList out;
        std::function<void(const qxapi::IPartPtr&, const std::vector<int>&, const QString&)> walk =
            [&](const qxapi::IPartPtr& part, const std::vector<int>& path, const QString& harness) {
                const qxapi::IPartsPtr children = part ? part->GetParts() : qxapi::IPartsPtr();
                for (int i = 0; children && i < children->GetCount(); ++i) {
                    std::vector<int> at = path;
                    at.push_back(i);
                    const QString cord = mark(at, L"cord_name"), block = mark(at, L"refdes_1"), connector = mark(at, L"refdes_2");
                    if (!cord.isEmpty())
                        out << cord;
                    else if (!connector.isEmpty() && !harness.isEmpty() && block == harness)
                        out << connector;
                    else if (connector.isEmpty() && !block.isEmpty() && block != harness)
                        out << block;
                    walk(children->GetItem(i), at, cord.isEmpty() ? harness : cord);
                }
            };
        walk(top->part(), {}, QString());
        return out;
    }
    static bool once(const QStringList& list) { return QSet<QString>(list.begin(), list.end()).size() == list.size(); }

    qxapi::IPartPtr sensor, cable;
    std::vector<qxhost::PartBuilder> terminals;
    // The attempt under way gives a designation another element carries.
    bool refusing = false;

    // The paths, by the parameter's number.
    Path path(int n)
    {
        DesignationSweep& t = *this;
        const auto importFile = [&t](const QString& file) { t.import(0, {Step::openFile(file.toStdWString())}); };
        switch (n) {
        case 0:
            // K1 is listed without an exchange id or a part: the file's element may be it.
            return {"the import's new element", "K1", "A9", {},
                    [&t, importFile](const QString& d) {
                        importFile(t.sampleWithRows("new.xml", "Terminals",
                                                    row({{"BCO apparatus", d}, {"Name", "Датчик"}, {"MaksId", "950"}})));
                    },
                    [](const QString& d) { return QString("блок %1 (Apparatus, строка 5, MaksId 950)").arg(d); }, true};
        case 1:
            return {"the import's rename", "XS5", "XS9", {},
                    [&t, importFile](const QString& d) {
                        importFile(t.sampleWith("rename.xml", {{"value=\"XS5", "value=\"" + d.toUtf8()}}));
                    },
                    [](const QString&) { return QString("соединитель XS5 жгута W7 (Apparatus, строка 3, MaksId 705)"); }, true};
        case 2:
            return {"the import's new harness", "W7", "W8", {},
                    [&t](const QString& d) {
                        // The same element: a second row of W7 with its exchange id.
                        const QString id = d == "W7" && !t.refusing ? "700" : "800";
                        const QString file = t.sampleWithRows("harness.xml", "Apparatus",
                                                              row({{"BCO harness", d}, {"Name", "Жгут 2"}, {"MaksId", id}}));
                        std::vector<Step> made;
                        if (d == "W8")
                            made = {Step::pressControl(1).on(L"Создать подсборку жгута"), Step::openFile(t.docs("W8.qxa").toStdWString())};
                        made.insert(made.begin(), Step::openFile(file.toStdWString()));
                        t.import(0, std::move(made));
                    },
                    [](const QString& d) { return QString("жгут %1 (Harnesses, строка 2, MaksId 800)").arg(d); }, true};
        case 3:
            return {"the dialog's OK", "A5", "A9", {},
                    [&t](const QString& d) {
                        t.open();
                        if (d != "A5")
                            t.edit("A5", d, t.refusing);
                        // Refused, or taken with the records through A5 left under it, told.
                        if (d != "A5")
                            t.answer();
                        t.play(Step::qtClick("pushButton_Ok"));
                    },
                    {}};
        case 4:
            return {"the dialog's \"Обновить\"", "A5", "A9", {},
                    [&t](const QString& d) {
                        t.open();
                        if (d != "A5")
                            t.edit("A5", d, t.refusing);
                        t.play(Step::qtClickRow("treeWidget", 1, "ВИВЕ.436234.005"));
                        if (d != "A5")
                            t.answer();
                        t.play(Step::qtTrigger("action_UpdateContentBlock"));
                    },
                    [](const QString&) { return QString("блок A5 «Блок Блок питания»"); }};
        case 5:
            return {"the marking of a block", {}, "B1", {},
                    [&t](const QString& d) {
                        t.open();
                        t.add(t.sensor, d, t.refusing);
                    },
                    [](const QString&) { return QString("блок «Датчик»"); }};
        case 6:
            return {"the marking of a harness", "W9", "W8",
                    [&t](const QString&) {
                        t.open();
                        t.add(t.cable, "W9", false);
                    },
                    [&t](const QString& d) {
                        if (d != "W9")
                            t.edit("W9", d, t.refusing);
                        t.play(Step::qtClickRow("treeWidget", 0, "Кабель питания"));
                        if (t.refusing)
                            t.answer();
                        t.play(Step::qtTrigger("action_AssignCableOrWisp"));
                    },
                    [](const QString&) { return QString("блок W9 «Кабель питания»"); }};
        case 7:
            return {"a terminal kit", {}, "XT1",
                    [&t](const QString& d) {
                        std::vector<QString> rows;
                        for (std::size_t i = 0; i < t.terminals.size(); ++i) {
                            const QString terminal = QString("%1_%2").arg(d).arg(i + 1);
                            t.terminals[i].designate(terminal.toStdWString());
                            rows.push_back("Клемма##" + terminal + "####");
                        }
                        for (const qxhost::CollectionPtr& collection : t.top->document().definition()->collections)
                            for (const qxhost::StoragePtr& stored : collection ? collection->storages : std::vector<qxhost::StoragePtr>())
                                if (stored->name == L"Перечень_элементов" && !stored->removed)
                                    for (const QString& r : rows)
                                        stored->values.push_back(r.toStdWString());
                        t.open();
                    },
                    [&t](const QString& d) {
                        t.play(Step::qtSelectRows("treeWidget", 2, {d + "_1", d + "_2"}));
                        if (t.refusing)
                            t.answer();
                        t.play(Step::qtTrigger("action_CreateTerminalBlockKit"));
                    },
                    [](const QString& d) { return QString("блок «Клеммник наборный %1»").arg(d); }};
        default:
            return {"a new harness subassembly", {}, "W8", {},
                    [&t](const QString& d) {
                        t.open();
                        t.world().agent() << Step::typeText(11, d.toStdWString()).on(L"Создать подсборку жгута")
                                          << Step::typeText(12, L"ИЗД.08") << Step::typeText(13, L"Жгут 2") << Step::pressControl(1);
                        if (t.refusing)
                            t.world().agent() << Step::hostEnd();
                        else
                            t.world().agent() << Step::openFile(t.docs(d + ".qxa").toStdWString());
                        t.play(Step::qtTrigger("action_CreateSelectOfCableOrWisp"));
                    },
                    [](const QString&) { return QString("жгут «Жгут 2»"); }};
        }
    }
};


// Each path in turn against a block, a harness and a harness connector (refused), the same element
// and a free designation (taken); a kind the path cannot meet (a new part has no designation of its
// own yet) is passed over.
TEST_P(DesignationSweep, AGivenDesignationAnotherElementCarriesIsRefusedNamingBoth)
{
    const Path p = path(GetParam());
    SCOPED_TRACE(p.name);
    for (const Kind kind : {Kind::Block, Kind::Harness, Kind::Connector, Kind::Same, Kind::Fresh}) {
        const int k = static_cast<int>(kind);
        refusing = k < 3;
        const QString d = refusing ? carriers[k] : kind == Kind::Same ? p.same : p.fresh;
        if (d.isEmpty())
            continue;
        SCOPED_TRACE(d.toStdString());
        if (p.prepare)
            p.prepare(d);
        const QString before = standState();
        const std::size_t qtBefore = world().qtMessages.size();
        const std::size_t hostBefore = world_->messages.size();
        p.attempt(d);
        for (const std::string& failure : world().agent().takeFailures())
            ADD_FAILURE() << failure;
        EXPECT_EQ(world().agent().pending(), 0u);
        world().agent().clear();
        QStringList told;
        for (std::size_t i = qtBefore; i < world().qtMessages.size(); ++i)
            told << QString::fromStdWString(world().qtMessages[i].text);
        for (std::size_t i = hostBefore; i < world_->messages.size(); ++i)
            told << QString::fromStdWString(world_->messages[i].text);
        const QString both = QString("БЦО %1 было бы у двух элементов: ").arg(d);
        if (refusing) {
            if (const QString after = standState(); after != before) {
                const QStringList was = before.split('\n'), is = after.split('\n');
                QStringList differ;
                for (const QString& line : is)
                    if (!was.contains(line))
                        differ << "+ " + line.left(300);
                for (const QString& line : was)
                    if (!is.contains(line))
                        differ << "- " + line.left(300);
                ADD_FAILURE() << "changed:\n" << differ.join('\n').toStdString();
            }
            ASSERT_FALSE(told.isEmpty());
            const QString refusal = told.last();
            if (!p.given) {
                // Both rows of the tree carry it: OK selects both.
                EXPECT_EQ(refusal, "Дублирование БЦО!");
                QStringList selected;
                for (QTreeWidgetItem* item : visibleWindow(designationsTitle)->findChild<QTreeWidget*>("treeWidget")->selectedItems())
                    selected << item->text(2);
                EXPECT_EQ(selected, QStringList({d, d}));
            } else if (!p.importing) {
                EXPECT_TRUE(refusal.startsWith("Дублирование БЦО!\n" + both + p.given(d) + " и " + dialogCarrier[k]))
                    << refusal.toStdString();
            } else {
                EXPECT_EQ(refusal, "Импорт не выполнен: " + both + p.given(d) + " и " + importCarrier[k]);
            }
        } else {
            EXPECT_TRUE((designations() + modelDesignations()).contains(d));
            EXPECT_FALSE(told.join('\n').contains("было бы у двух элементов")) << told.join('\n').toStdString();
        }
        EXPECT_TRUE(once(designations())) << designations().join(", ").toStdString();
        EXPECT_TRUE(once(modelDesignations())) << modelDesignations().join(", ").toStdString();
        close();
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, DesignationSweep, testing::Range(0, 9));

// A link gives the part picked the row's designation, which the row's own part lets go: refused where
// another element of the model carries it (a harness connector's row has no part of its own to let
// it go), taken for a row no part carries.
TEST_F(DesignationSweep, ALinkGivesARowsDesignationOnlyWhereNoOtherElementKeepsIt)
{
    open();
    const QString before = standState();
    const std::size_t told = world().qtMessages.size();
    link("XS6", true);
    ASSERT_EQ(world().qtMessages.size(), told + 1);
    EXPECT_TRUE(QString::fromStdWString(world().qtMessages.back().text)
                    .startsWith("Дублирование БЦО!\nБЦО XS6 было бы у двух элементов: блок «Датчик» и соединитель XS6 жгута W7 «"))
        << QString::fromStdWString(world().qtMessages.back().text).toStdString();
    EXPECT_EQ(standState(), before);

    link("K1", false);
    EXPECT_EQ(world().qtMessages.size(), told + 1);
    EXPECT_TRUE(modelDesignations().contains("K1"));
    EXPECT_TRUE(once(modelDesignations())) << modelDesignations().join(", ").toStdString();
    for (const std::string& failure : world().agent().takeFailures())
        ADD_FAILURE() << failure;
    close();
}

// A harness's row is no block: no model is placed for it, it goes into no terminal kit and is linked
// with no part, nor is a harness linked with a block's row; each is told, and the stand stays as it was.
TEST_F(DesignationSweep, AHarnessIsNoBlockToPlaceGatherOrLink)
{
    open();
    const QString before = standState();
    // Some object of the harness's model, picked for the harness.
    qxapi::IModelObjectPtr pin;
    std::function<void(const qxapi::IPartPtr&)> find = [&](const qxapi::IPartPtr& part) {
        if (const qxapi::IModelContainerPtr container = part->GetModelContainer(); container && !pin)
            if (const auto objects = container->GetObjects(qxapi::qx3d_unknown); !objects.empty())
                pin = objects.front();
        for (int i = 0; !pin && i < part->GetParts()->GetCount(); ++i)
            find(part->GetParts()->GetItem(i));
    };
    const auto& tables = top->document().definition()->occurrenceTables;
    for (int i = 0; i < top->part()->GetParts()->GetCount(); ++i)
        if (const auto it = tables.find(qxhost::pathKey({i})); it != tables.end() && !it->second.empty() && !value(it->second[0], L"cord_name").empty())
            find(top->part()->GetParts()->GetItem(i));
    ASSERT_TRUE(pin);
    const struct {
        const char* row;
        const char* action;
        bool picks;
        const char* told;
    } cases[] = {
        {"W7", "action_InsertModelToAssembly", false, "Модель жгута не размещается командой «Разместить модель»: жгут W7 «"},
        {"W7", "action_CreateTerminalBlockKit", false, "Жгут не входит в наборный клеммник: жгут W7 «"},
        {"W7", "action_SpecModelInAssembly", false, "Жгут не связывается с моделью блока: жгут W7 «"},
        {"K1", "action_SpecModelInAssembly", true, "Жгут не связывается с моделью блока: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " on " + c.row);
        const std::size_t told = world().qtMessages.size();
        play(Step::qtSelectRows("treeWidget", 2, {c.row}));
        if (c.picks)
            world().agent() << Step::pick(pin).on(L"Выбрать компонент") << Step::pressButton(qxapi::pbEnter).on(L"Выбрать компонент");
        answer();
        play(Step::qtTrigger(c.action));
        for (const std::string& failure : world().agent().takeFailures())
            ADD_FAILURE() << failure;
        ASSERT_EQ(world().qtMessages.size(), told + 1);
        EXPECT_TRUE(QString::fromStdWString(world().qtMessages.back().text).startsWith(QString::fromUtf8(c.told)))
            << QString::fromStdWString(world().qtMessages.back().text).toStdString();
        EXPECT_EQ(standState(), before);
        for (const std::string& failure : world().agent().takeFailures())
            ADD_FAILURE() << failure;
    }
    // OK keeps the harness whole.
    play(Step::qtClick("pushButton_Ok"));
    const QStringList model = modelDesignations();
    for (const char* d : {"W7", "XS5", "XS6"})
        EXPECT_TRUE(model.contains(d)) << d << ": " << model.join(", ").toStdString();
}

} // namespace designation_sweep
