// Reading tables out of exchange files, and refusing the files it cannot trust.
#include "frame/globals.h"
#include "import/ExchangeXml.h"
#include "support/bytesread.h"
#include "support/filebytes.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <QStringEncoder>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

const QString fixtures = QStringLiteral(VIVEV_SOURCE_DIR "/tests/fixtures/exchange/");

QByteArray fixture(const char* name) { return readBytes(fixtures + QLatin1String(name)); }

ImportTable read(const QByteArray& bytes, const char* table, bool* ok = nullptr,
                 ExchangeReadResult* reason = nullptr)
{
    ImportTable map;
    const bool result = ReadExchangeTable(bytes, QString::fromUtf8(table), map, reason);
    if (ok)
        *ok = result;
    return map;
}

QStringList values(const ImportTable& table, const QString& column = QStringLiteral("n"))
{
    QStringList out;
    for (const ImportRecord& record : table)
        out << record.value(column);
    return out;
}

} // namespace

TEST(ExchangeReader, ReadsTablesByTheirRules)
{
    const QByteArray xml = fixture("tables.xml");

    bool ok = false;
    const ImportTable twelve = read(xml, "Twelve", &ok);
    EXPECT_TRUE(ok);
    // The file's order: the eleventh row comes after the tenth, not after the second.
    EXPECT_EQ(twelve.keys(), QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(values(twelve), QStringList({"v0", "v1", "v2", "v3", "v4", "v5", "v6", "v7", "v8", "v9", "v10", "v11"}));

    // A row without "columns" takes no number; an empty "columns" is an empty record; only the first
    // "columns" counts; a missing value is empty, a repeated column keeps the later; entities resolve.
    const ImportTable rows = read(xml, "Rows");
    ASSERT_EQ(rows.keys(), QList<int>({0, 1}));
    EXPECT_TRUE(rows[0].isEmpty());
    const ImportRecord expected{{"kept", "later"}, {"novalue", ""}, {"deep", QString::fromUtf8("&<Ж")}};
    EXPECT_EQ(rows[1], expected);

    EXPECT_EQ(values(read(xml, "Wrapped")), QStringList({"w"}));
    EXPECT_EQ(values(read(xml, "Twice")), QStringList({"b0", "a1", "a2"})) << "the later table overwrites by key";

    struct Missing {
        const char* table;
        ExchangeReadResult reason;
    };
    const Missing missing[] = {
        {"Empty", ExchangeReadResult::NoSuchTable},
        {"Hidden", ExchangeReadResult::NoSuchTable},  // "tables" below the root's child
        {"Second", ExchangeReadResult::NoSuchTable},  // only the first "tables" counts
        {"twelve", ExchangeReadResult::NoSuchTable},  // names are case-sensitive
        {"Twelve ", ExchangeReadResult::NoSuchTable},
    };
    for (const Missing& m : missing) {
        ExchangeReadResult reason = ExchangeReadResult::Read;
        ImportTable map{{99, {}}};
        EXPECT_FALSE(ReadExchangeTable(xml, QString::fromUtf8(m.table), map, &reason)) << m.table;
        EXPECT_TRUE(map.isEmpty()) << m.table;
        EXPECT_EQ(reason, m.reason) << m.table;
    }
}

TEST(ExchangeReader, OnlyTheTwoRootNamesAreExchangeFiles)
{
    QByteArray xml = fixture("tables.xml");
    EXPECT_EQ(read(xml.replace("QE_EXPORT", "QX_EXPORT"), "Twelve").size(), 12);
    ExchangeReadResult reason = ExchangeReadResult::Read;
    bool ok = true;
    EXPECT_TRUE(read(xml.replace("QX_EXPORT", "qx_export"), "Twelve", &ok, &reason).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(reason, ExchangeReadResult::WrongRoot);
    read("<QE_EXPORT><other/></QE_EXPORT>", "Twelve", &ok, &reason);
    EXPECT_EQ(reason, ExchangeReadResult::NoTables);
}

TEST(ExchangeReader, SeveralTablesFromOneParseMatchSingleReads)
{
    const QByteArray xml = fixture("tables.xml");
    const QStringList names{"Twelve", "Twice", "Missing", "Twelve"};
    QList<ImportTable> tables;
    QList<ExchangeReadResult> reasons;
    ReadExchangeTables(xml, names, tables, &reasons);
    ASSERT_EQ(tables.size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        ExchangeReadResult reason = ExchangeReadResult::Read;
        EXPECT_EQ(tables[i], read(xml, names[i].toUtf8().constData(), nullptr, &reason)) << names[i].toStdString();
        EXPECT_EQ(reasons[i], reason);
    }
}

TEST(ExchangeReader, TheOnePassReadsWhatTheDocumentModelReads)
{
    const auto wrap = [](const char* tables) {
        return QByteArray("<QE_EXPORT><tables>") + tables + "</tables></QE_EXPORT>";
    };
    const QByteArray row = "<row><columns><column name=\"n\" value=\"r\"/></columns></row>";
    const struct {
        const char* title;
        QByteArray bytes;
    } cases[] = {
        {"fixture", fixture("tables.xml")},
        {"sample", readBytes(QStringLiteral(VIVEV_SOURCE_DIR "/samples/project/exchange.xml"))},
        {"malformed", fixture("malformed.xml")},
        {"wrong root", fixture("wrongroot.xml")},
        {"no tables", "<QX_EXPORT><table name=\"T\"/></QX_EXPORT>"},
        {"table in table", wrap("<table name=\"T\"><rows>" + row + "<table name=\"U\"><rows>" + row + "</rows></table></rows></table>")},
        {"table in an unasked table", wrap("<table name=\"X\"><table name=\"T\"><rows>" + row + "</rows></table></table>")},
        {"rows in rows", wrap("<table name=\"T\"><rows>" + row + "<rows>" + row + "</rows></rows></table>")},
        {"rows in a row", wrap("<table name=\"T\"><rows><row><rows>" + row + "</rows><columns/></row></rows></table>")},
        {"row in row", wrap("<table name=\"T\"><rows><row>" + row + "<columns><column name=\"o\"/></columns></row></rows></table>")},
        {"columns in columns", wrap("<table name=\"T\"><rows><row><columns><columns><column name=\"a\" value=\"1\">"
                                    "<column name=\"b\"/></column></columns></columns></row></rows></table>")},
        {"unnamed table", wrap("<table><rows>" + row + "</rows></table>")},
        {"prefixed", "<QE_EXPORT xmlns:p=\"urn:p\"><tables><p:table name=\"T\"><rows>" + row +
                         "</rows></p:table><table p:name=\"T\" name=\"U\"><rows><row><columns><column p:name=\"x\" "
                         "name=\"n\" value=\"y\"/></columns></row></rows></table></tables></QE_EXPORT>"},
        {"prefixed root", "<p:QE_EXPORT xmlns:p=\"urn:p\"><tables><table name=\"T\"><rows>" + row +
                              "</rows></table></tables></p:QE_EXPORT>"},
        {"prefixed name after the plain one", wrap("<table name=\"T\" xmlns:p=\"urn:p\" p:name=\"U\"><rows>" + row +
                                                   "</rows></table>")},
        {"default namespace", "<QE_EXPORT xmlns=\"urn:q\"><tables><table name=\"T\"><rows>" + row + "</rows></table></tables></QE_EXPORT>"},
        {"undeclared prefix", wrap("<p:table name=\"T\"/>")},
        {"long value", wrap("<table name=\"T\"><rows><row><columns><column name=\"n\" value=\"" +
                            QByteArray(maxExchangeValueChars + 1, 'x') + "\"/></columns></row></rows></table>")},
        {"text outside the root", "<QE_EXPORT/>x"},
        {"a table twice", wrap("<table name=\"U\"/>\n<table name=\"T\"><rows>" + row + "</rows></table>\n<table\n name=\"T\"/>")},
        {"a table twice, nested", wrap("<table name=\"T\"><rows>" + row + "<table name=\"T\"/></rows></table>")},
        {"too many attributes", wrap("<table name=\"T\" " + QByteArray("a=\"\" ").repeated(maxExchangeAttributes) + "/>")},
    };
    const QStringList names{"T", "U", "", "Twelve", "Rows", "Wrapped", "Twice", "Hidden", "Second", "Connections",
                            "Apparatus", "T"};
    for (const auto& c : cases) {
        QList<ImportTable> streamed{{{99, {}}}};
        QList<ImportTable> modelled = streamed;
        QList<ExchangeReadResult> streamedReasons;
        QList<ExchangeReadResult> modelledReasons;
        ExchangeElement streamedWhere;
        ExchangeElement modelledWhere;
        ExchangeElement streamedRepeat;
        ExchangeElement modelledRepeat;
        ReadExchangeTables(c.bytes, names, streamed, &streamedReasons, &streamedWhere, &streamedRepeat);
        ReadExchangeTablesByModel(c.bytes, names, modelled, &modelledReasons, &modelledWhere, &modelledRepeat);
        EXPECT_EQ(streamed, modelled) << c.title;
        EXPECT_EQ(streamedReasons, modelledReasons) << c.title;
        EXPECT_EQ(streamedWhere.element, modelledWhere.element) << c.title;
        EXPECT_EQ(streamedWhere.line, modelledWhere.line) << c.title;
        EXPECT_EQ(streamedRepeat.element, modelledRepeat.element) << c.title;
        EXPECT_EQ(streamedRepeat.line, modelledRepeat.line) << c.title;
    }
}

TEST(ExchangeReader, TheConnectionsConverterStopsAtARecordOfTheWrongWidth)
{
    ImportTable connections = read(fixture("tables.xml"), "Connections");
    ASSERT_EQ(connections.size(), 3);
    QList<QList<QString>> lists;
    EXPECT_TRUE(getDataFromMapToList(&connections, "Connections", lists));
    ASSERT_EQ(lists.size(), 1) << "the 17-column record stops the conversion";
    EXPECT_EQ(lists[0].size(), 18);
    EXPECT_EQ(lists[0][2], "a2");  // "From", in title order
    QList<QList<std::pair<QString, QString>>> pairs;
    EXPECT_TRUE(getDataFromMapToPair(&connections, "Connections", pairs));
    ASSERT_EQ(pairs.size(), 1);
    EXPECT_EQ(pairs[0][17], std::make_pair(QStringLiteral("LengthWire"), QStringLiteral("a17")));

    EXPECT_FALSE(getDataFromMapToList(&connections, "Lugs", lists)) << "20 empty titles fit no record";
    ImportRecord foreign{{"From", "x"}, {"Other", "y"}};
    QStringList row{"stale"};
    EXPECT_FALSE(readRowTableFromMapToList(&foreign, listTitleColConnections, row));
    EXPECT_TRUE(row.isEmpty());

    EXPECT_EQ(getDataForKey(connections, 2, "From"), "c2");
    EXPECT_EQ(getDataForKey(connections, 3, "From"), "") << "past the records";
    EXPECT_EQ(getDataForKey(connections, -1, "From"), "");
}

TEST(ExchangeReader, RefusesWhatItCannotTrustWithAReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The entity names a FIFO: opening it would block the test for good.
    const QString fifo = dir.filePath("secret");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray doctype = fixture("doctype.xml");
    doctype.replace("ENTITY_TARGET", QFile::encodeName(fifo));
    QByteArray deep = "<QE_EXPORT><tables>";
    for (int i = 0; i < 2000; ++i)
        deep += "<a>";

    struct Refused {
        const char* title;
        QByteArray bytes;
        ExchangeReadResult reason;
    };
    const Refused refused[] = {
        {"malformed", fixture("malformed.xml"), ExchangeReadResult::NotWellFormed},
        {"wrong root", fixture("wrongroot.xml"), ExchangeReadResult::WrongRoot},
        {"document type", doctype, ExchangeReadResult::DocumentType},
        {"too deep", deep, ExchangeReadResult::TooDeep},
        {"empty", QByteArray(), ExchangeReadResult::NotWellFormed},
    };
    for (const Refused& r : refused) {
        const QString path = dir.filePath(QString::fromUtf8(r.title) + ".xml");
        writeBytes(path, r.bytes);
        ImportTable map{{0, {{"kept", "yes"}}}};
        ExchangeReadResult reason = ExchangeReadResult::Read;
        EXPECT_FALSE(ReadExchangeTableFile(path, "T", map, &reason)) << r.title;
        EXPECT_EQ(reason, r.reason) << r.title;
        // A file that never parsed leaves the caller's map as it was.
        EXPECT_EQ(map.size(), r.reason == ExchangeReadResult::WrongRoot ? 0 : 1) << r.title;
    }

    const QString large = dir.filePath("large.xml");
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(maxExchangeFileBytes + 1));  // sparse
    }
    const QString pipe = dir.filePath("pipe.xml");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const std::pair<QString, ExchangeReadResult> files[] = {
        {large, ExchangeReadResult::TooLarge},
        {pipe, ExchangeReadResult::Unreadable},
        {dir.filePath("absent.xml"), ExchangeReadResult::Unreadable},
        {dir.path(), ExchangeReadResult::Unreadable},
    };
    // None is read: the large file is refused by its size, the FIFO would hang the test until its
    // timeout.
    for (const auto& [path, expected] : files) {
        const BytesRead read;
        ImportTable map{{0, {}}};
        ExchangeReadResult reason = ExchangeReadResult::Read;
        EXPECT_FALSE(ReadExchangeTableFile(path, "T", map, &reason)) << path.toStdString();
        EXPECT_EQ(reason, expected) << path.toStdString();
        EXPECT_EQ(map.size(), 1);
        EXPECT_LT(read.count(), fewBytesRead) << path.toStdString();
    }

    QString path = fixtures + "tables.xml";
    ImportTable map;
    EXPECT_TRUE(readXMLForTableConnect(path, &map, "Wrapped"));
    EXPECT_EQ(values(map), QStringList({"w"}));
}

TEST(ExchangeReader, TheSampleExchangeFileGivesTheSampleHarness)
{
    const QByteArray xml = readBytes(QStringLiteral(VIVEV_SOURCE_DIR "/samples/project/exchange.xml"));
    QList<ImportTable> tables;
    QList<ExchangeReadResult> reasons;
    ReadExchangeTables(xml, {"Harnesses", "Apparatus", "Terminals", "Connections", "Lugs", "Materials"}, tables, &reasons);
    ASSERT_EQ(tables.size(), 6);
    const QList<qsizetype> sizes{tables[0].size(), tables[1].size(), tables[2].size(),
                                 tables[3].size(), tables[4].size(), tables[5].size()};
    EXPECT_EQ(sizes, QList<qsizetype>({1, 4, 0, 3, 1, 1}));
    EXPECT_EQ(reasons[2], ExchangeReadResult::NoSuchTable);
    EXPECT_EQ(tables[0][0].value("BCO harness"), "W7");
    EXPECT_EQ(tables[1][2].value("CounterPart"), "A5.X1");
    EXPECT_EQ(tables[3][2].value("NumberCable"), "C1");
}

TEST(ExchangeReader, AValueLongerThanTheBoundRefusesTheFileNamingItsElement)
{
    const auto file = [](const QString& value, const char* attribute = "value") {
        return QStringLiteral("<QE_EXPORT><tables>\n<table name=\"T\"><rows><row><columns>\n"
                              "<column name=\"n\" value=\"a\"/>\n<column name=\"Name\" %1=\"%2\"/>\n"
                              "</columns></row></rows></table></tables></QE_EXPORT>")
            .arg(QLatin1String(attribute), value)
            .toUtf8();
    };
    // Counted in characters as the parser gives them: 4,096 Cyrillic letters (8 KiB) and an entity
    // that resolves to one character are within the bound.
    ImportTable map;
    ExchangeReadResult reason = ExchangeReadResult::Read;
    EXPECT_TRUE(ReadExchangeTable(file(QString(maxExchangeValueChars, u'Щ')), "T", map, &reason));
    EXPECT_EQ(map[0].value("Name").size(), maxExchangeValueChars);
    EXPECT_TRUE(ReadExchangeTable(file(QString(maxExchangeValueChars - 1, u'x') + "&amp;"), "T", map, &reason));

    // One character more, in the value or in any other attribute: refused before any table is read.
    for (const char* attribute : {"value", "note"}) {
        ImportTable kept{{0, {{"kept", "yes"}}}};
        QList<ImportTable> tables;
        QList<ExchangeReadResult> reasons;
        ExchangeElement where;
        ReadExchangeTables(file(QString(maxExchangeValueChars + 1, u'x'), attribute), {"T"}, tables, &reasons, &where);
        EXPECT_EQ(reasons, QList<ExchangeReadResult>({ExchangeReadResult::ValueTooLong})) << attribute;
        EXPECT_EQ(where.element, "<column name=\"Name\">") << attribute;
        EXPECT_EQ(where.line, 4) << attribute;
        EXPECT_FALSE(ReadExchangeTable(file(QString(5000, u'x'), attribute), "T", kept, &reason));
        EXPECT_EQ(reason, ExchangeReadResult::ValueTooLong);
        EXPECT_EQ(kept.size(), 1) << "the caller's map is untouched";
    }
    // A long name is shown cut.
    ExchangeElement where;
    QList<ImportTable> tables;
    const QString longName(maxExchangeValueChars + 1, u'N');
    ReadExchangeTables(QStringLiteral("<QE_EXPORT><tables><table name=\"%1\"/></tables></QE_EXPORT>").arg(longName).toUtf8(),
                       {"T"}, tables, nullptr, &where);
    EXPECT_EQ(where.element, "<table name=\"" + QString(80, u'N') + "…\">");
}

TEST(ExchangeReader, ASecondTableOfAnAskedNameIsToldWithItsElement)
{
    const QByteArray xml = fixture("tables.xml");
    QList<ImportTable> tables;
    QList<ExchangeReadResult> reasons;
    ExchangeElement repeated;
    ReadExchangeTables(xml, {"Twelve", "Twice"}, tables, &reasons, nullptr, &repeated);
    EXPECT_EQ(repeated.element, "<table name=\"Twice\">");
    EXPECT_EQ(repeated.line, 46);
    // Told, not read otherwise: the tables come as the one-table reader gives them.
    EXPECT_EQ(reasons, QList<ExchangeReadResult>({ExchangeReadResult::Read, ExchangeReadResult::Read}));
    EXPECT_EQ(values(tables[1]), QStringList({"b0", "a1", "a2"}));
    // A repeat of a table not asked for is none of the reader's business.
    ReadExchangeTables(xml, {"Twelve", "Rows"}, tables, &reasons, nullptr, &repeated);
    EXPECT_TRUE(repeated.element.isEmpty());
}

TEST(ExchangeReader, AnElementOfMoreAttributesThanTheBoundIsRefusedBeforeAnyParse)
{
    // n attributes on the second column of line 3; quoted values, comments and character data with
    // '=' in them count for nothing.
    const auto file = [](int n, const QByteArray& around = {}) {
        QByteArray attributes;
        for (int i = 0; i < n; ++i)
            attributes += " a" + QByteArray::number(i) + "='x=y'";
        return "<QE_EXPORT><tables><table name=\"T\"><rows><row><columns>\n<column name=\"n\" value=\"a=b=c\"/>" + around +
               "\n<column name=\"Name\"" + attributes + "/></columns></row></rows></table></tables></QE_EXPORT>";
    };
    const QByteArray noise = "<!-- = = = --><![CDATA[= = =]]><?pi a=1 b=2?>";
    // In UTF-16 with its mark, as a writer may give it.
    const auto utf16 = [](const QByteArray& utf8) {
        QStringEncoder encode(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        return QByteArray(encode(QString::fromUtf8(utf8)));
    };
    const struct {
        const char* title;
        QByteArray bytes;
        bool refused;
    } cases[] = {
        {"at the bound", file(maxExchangeAttributes - 1, noise), false},
        {"at the bound, UTF-16", utf16(file(maxExchangeAttributes - 1, noise)), false},
        {"one more", file(maxExchangeAttributes), true},
        {"one more, UTF-16", utf16(file(maxExchangeAttributes)), true},
        {"200,000", file(200000), true},
    };
    for (const auto& c : cases) {
        for (const bool byModel : {false, true}) {
            QList<ImportTable> tables;
            QList<ExchangeReadResult> reasons;
            ExchangeElement where;
            (byModel ? ReadExchangeTablesByModel : ReadExchangeTables)(c.bytes, {"T"}, tables, &reasons, &where, nullptr);
            if (!c.refused) {
                EXPECT_EQ(reasons, QList<ExchangeReadResult>({ExchangeReadResult::Read})) << c.title;
                continue;
            }
            EXPECT_EQ(reasons, QList<ExchangeReadResult>({ExchangeReadResult::TooManyAttributes})) << c.title;
            EXPECT_EQ(where.element, "<column name=\"Name\">") << c.title;
            EXPECT_EQ(where.line, 3) << c.title;
        }
    }
}
