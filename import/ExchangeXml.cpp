#include "import/ExchangeXml.h"

#include "frame/SafeFiles.h"
#include "frame/XmlGuard.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFileInfo>

#include <optional>

namespace {

// Exchange files are a handful of levels deep; rows may be wrapped, but not this far.
constexpr int maxExchangeDepth = 512;

void setReason(ExchangeReadResult* reason, ExchangeReadResult value)
{
    if (reason)
        *reason = value;
}

// An element as a reason shows it: its tag and its "name" when it has one, a long name cut.
QString elementText(QStringView tag, const std::optional<QStringView>& name)
{
    constexpr qsizetype shown = 80;
    QString text = QLatin1Char('<') + tag.toString();
    if (name) {
        text += QLatin1String(" name=\"");
        text += name->left(shown);
        if (name->size() > shown)
            text += QStringLiteral("…");
        text += QLatin1Char('"');
    }
    return text + QLatin1Char('>');
}

// The element a reader stands on, for a reason, with its line.
ExchangeElement elementAt(const QXmlStreamReader& reader)
{
    const QStringView name = reader.attributes().value(QLatin1String("name"));
    return {elementText(reader.qualifiedName(), name.isNull() ? std::nullopt : std::optional<QStringView>(name)),
            reader.lineNumber()};
}

// An element of more attributes than an exchange element has, when the file holds one: looked for
// before any parse, which would take the square of their count.
bool crowded(const QByteArray& bytes, ExchangeElement* where)
{
    const std::optional<XmlElementAt> element = CrowdedXmlElement(bytes, maxExchangeAttributes);
    if (element && where)
        *where = {elementText(element->tag, element->name ? std::optional<QStringView>(*element->name) : std::nullopt),
                  element->line};
    return element.has_value();
}

ExchangeReadResult parseExchange(const QByteArray& bytes, QDomDocument& document, ExchangeElement* where)
{
    // Values are bounded before the model is built: a huge one never reaches a record.
    const auto bounded = [&](const QXmlStreamReader& reader) {
        for (const QXmlStreamAttribute& attribute : reader.attributes())
            if (attribute.value().size() > maxExchangeValueChars) {
                if (where)
                    *where = elementAt(reader);
                return false;
            }
        return true;
    };
    switch (XmlShapeOf(bytes, maxExchangeDepth, false, bounded)) {
    case XmlShape::DocumentType:
        return ExchangeReadResult::DocumentType;
    case XmlShape::TooDeep:
        return ExchangeReadResult::TooDeep;
    case XmlShape::Refused:
        return ExchangeReadResult::ValueTooLong;
    case XmlShape::Acceptable:
        break;
    }
    if (!document.setContent(bytes, true))
        return ExchangeReadResult::NotWellFormed;
    if (!document.doctype().name().isEmpty())
        return ExchangeReadResult::DocumentType;
    return ExchangeReadResult::Read;
}

// Every element named tag inside root, in document order, to visit.
template <class Visit>
void forEachNamed(const QDomNode& root, const QString& tag, Visit visit)
{
    ForEachXmlElement(root, [&](const QDomElement& e) {
        if (e.nodeName() == tag)
            visit(e);
        return true;
    });
}

// Reads one table element into table; true when a record was stored.
bool readTableElement(const QDomElement& tableElement, ImportTable& table)
{
    static const QString rowsTag = QStringLiteral("rows");
    static const QString rowTag = QStringLiteral("row");
    static const QString columnsTag = QStringLiteral("columns");
    static const QString columnTag = QStringLiteral("column");
    static const QString nameAttribute = QStringLiteral("name");
    static const QString valueAttribute = QStringLiteral("value");
    bool stored = false;
    int rowNumber = 0;
    forEachNamed(tableElement, rowsTag, [&](const QDomElement& rows) {
        forEachNamed(rows, rowTag, [&](const QDomElement& row) {
            const QDomElement columns = FirstChildXmlElement(row, columnsTag);
            if (columns.isNull())
                return;
            ImportRecord record;
            forEachNamed(columns, columnTag, [&](const QDomElement& column) {
                record.insert(column.attribute(nameAttribute), column.attribute(valueAttribute));
            });
            table.insert(rowNumber, record);
            ++rowNumber;
            stored = true;
        });
    });
    return stored;
}

// Reads the asked tables out of a parsed document in one walk over its tables; the first second
// table of an asked name goes to repeated.
void readTables(const QDomDocument& document, const QStringList& names, QList<ImportTable>& tables,
                QList<ExchangeReadResult>& reasons, ExchangeElement& repeated)
{
    tables = QList<ImportTable>(names.size());
    const QString root = document.documentElement().tagName();
    if (root != QLatin1String("QE_EXPORT") && root != QLatin1String("QX_EXPORT")) {
        reasons = QList<ExchangeReadResult>(names.size(), ExchangeReadResult::WrongRoot);
        return;
    }
    const QDomElement tablesElement = FirstChildXmlElement(document.documentElement(), QStringLiteral("tables"));
    if (tablesElement.isNull()) {
        reasons = QList<ExchangeReadResult>(names.size(), ExchangeReadResult::NoTables);
        return;
    }
    reasons = QList<ExchangeReadResult>(names.size(), ExchangeReadResult::NoSuchTable);
    QList<bool> met(names.size(), false);
    forEachNamed(tablesElement, QStringLiteral("table"), [&](const QDomElement& tableElement) {
        const QString name = tableElement.attribute(QStringLiteral("name"));
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (names[i] != name)
                continue;
            if (met[i] && repeated.element.isEmpty())
                repeated = {elementText(tableElement.tagName(), tableElement.hasAttribute(QStringLiteral("name"))
                                                                     ? std::optional<QStringView>(name)
                                                                     : std::nullopt),
                            tableElement.lineNumber()};
            met[i] = true;
            if (readTableElement(tableElement, tables[i]))
                reasons[i] = ExchangeReadResult::Read;
        }
    });
}

// What the one pass over the markup came to.
enum class Streamed {
    Read,    // tables and reasons filled
    Refused, // the file is refused for refusal
    Unusual, // a table, rows or row inside another of its kind, or a prefixed name: read through the model
};

// Reads the asked tables in one pass of a stream reader, with the guard's checks in the same pass,
// and gives what the model's walk gives for files whose tables, rows and rows of rows do not nest.
// A file's model takes some forty times its size; the pass keeps only the records.
Streamed streamTables(const QByteArray& bytes, const QStringList& names, QList<ImportTable>& tables,
                      QList<ExchangeReadResult>& reasons, ExchangeElement* where, ExchangeElement& repeated,
                      ExchangeReadResult& refusal)
{
    static const QString rowsTag = QStringLiteral("rows");
    static const QString rowTag = QStringLiteral("row");
    static const QString columnsTag = QStringLiteral("columns");
    static const QString columnTag = QStringLiteral("column");
    static const QString tableTag = QStringLiteral("table");
    static const QString nameAttribute = QStringLiteral("name");
    static const QString valueAttribute = QStringLiteral("value");
    tables = QList<ImportTable>(names.size());
    reasons = QList<ExchangeReadResult>(names.size(), ExchangeReadResult::NoSuchTable);
    QXmlStreamReader reader(bytes);
    int depth = 0;
    bool exchangeRoot = false;
    bool tablesFound = false;
    // Depths of the elements open now, -1 when none is.
    int tablesDepth = -1;
    int tableDepth = -1;
    int rowsDepth = -1;
    int rowDepth = -1;
    int columnsDepth = -1;
    QList<qsizetype> targets; // the asked tables the open table is
    QList<bool> met(names.size(), false);
    ImportTable current;
    ImportRecord record;
    bool rowHasColumns = false;
    int rowNumber = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            refusal = ExchangeReadResult::DocumentType;
            return Streamed::Refused;
        case QXmlStreamReader::StartElement: {
            if (++depth > maxExchangeDepth) {
                refusal = ExchangeReadResult::TooDeep;
                return Streamed::Refused;
            }
            const QXmlStreamAttributes attributes = reader.attributes();
            bool prefixed = !reader.prefix().isEmpty();
            for (const QXmlStreamAttribute& attribute : attributes) {
                if (attribute.value().size() > maxExchangeValueChars) {
                    if (where)
                        *where = elementAt(reader);
                    refusal = ExchangeReadResult::ValueTooLong;
                    return Streamed::Refused;
                }
                prefixed = prefixed || !attribute.prefix().isEmpty();
            }
            // The model looks some prefixed names up by their local part: such files are read by it.
            if (prefixed)
                return Streamed::Unusual;
            const QStringView tag = reader.qualifiedName();
            if (depth == 1) {
                exchangeRoot = tag == QLatin1String("QE_EXPORT") || tag == QLatin1String("QX_EXPORT");
            } else if (!exchangeRoot) {
            } else if (tablesDepth < 0) {
                // Only the first "tables" child of the root holds tables.
                if (!tablesFound && depth == 2 && tag == QLatin1String("tables")) {
                    tablesFound = true;
                    tablesDepth = depth;
                }
            } else if (tag == tableTag) {
                if (tableDepth >= 0)
                    return Streamed::Unusual;
                tableDepth = depth;
                targets.clear();
                const QStringView name = attributes.value(nameAttribute);
                for (qsizetype i = 0; i < names.size(); ++i)
                    if (names[i] == name) {
                        if (met[i] && repeated.element.isEmpty())
                            repeated = elementAt(reader);
                        met[i] = true;
                        targets << i;
                    }
                current.clear();
                rowNumber = 0;
            } else if (tableDepth < 0 || targets.isEmpty()) {
            } else if (tag == rowsTag) {
                if (rowsDepth >= 0)
                    return Streamed::Unusual;
                rowsDepth = depth;
            } else if (rowsDepth < 0) {
            } else if (tag == rowTag) {
                if (rowDepth >= 0)
                    return Streamed::Unusual;
                rowDepth = depth;
                rowHasColumns = false;
                record.clear();
            } else if (rowDepth < 0) {
            } else if (columnsDepth < 0) {
                // Only the row's first "columns" child holds its columns.
                if (!rowHasColumns && depth == rowDepth + 1 && tag == columnsTag) {
                    rowHasColumns = true;
                    columnsDepth = depth;
                }
            } else if (tag == columnTag) {
                record.insert(attributes.value(nameAttribute).toString(), attributes.value(valueAttribute).toString());
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (depth == columnsDepth) {
                columnsDepth = -1;
            } else if (depth == rowDepth) {
                if (rowHasColumns)
                    current.insert(rowNumber++, record);
                rowDepth = -1;
            } else if (depth == rowsDepth) {
                rowsDepth = -1;
            } else if (depth == tableDepth) {
                // A later table of the same name overwrites by row number.
                for (const qsizetype i : targets) {
                    if (current.isEmpty())
                        continue;
                    reasons[i] = ExchangeReadResult::Read;
                    if (tables[i].isEmpty())
                        tables[i] = current;
                    else
                        for (auto it = current.cbegin(); it != current.cend(); ++it)
                            tables[i].insert(it.key(), it.value());
                }
                tableDepth = -1;
            } else if (depth == tablesDepth) {
                tablesDepth = -1;
            }
            --depth;
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        refusal = ExchangeReadResult::NotWellFormed;
        return Streamed::Refused;
    }
    if (!exchangeRoot || !tablesFound) {
        tables = QList<ImportTable>(names.size());
        reasons = QList<ExchangeReadResult>(names.size(),
                                            exchangeRoot ? ExchangeReadResult::NoTables : ExchangeReadResult::WrongRoot);
    }
    return Streamed::Read;
}

} // namespace

namespace {

// The tables through the model, the file's elements known to hold no more attributes than the bound.
void readByModel(const QByteArray& bytes, const QStringList& tableNames, QList<ImportTable>& tables,
                 QList<ExchangeReadResult>* reasons, ExchangeElement* where, ExchangeElement* repeated)
{
    QList<ExchangeReadResult> found;
    QDomDocument document;
    ExchangeElement second;
    const ExchangeReadResult parsed = parseExchange(bytes, document, where);
    if (parsed == ExchangeReadResult::Read)
        readTables(document, tableNames, tables, found, second);
    else
        found = QList<ExchangeReadResult>(tableNames.size(), parsed);
    if (reasons)
        *reasons = found;
    if (repeated)
        *repeated = second;
}

} // namespace

void ReadExchangeTablesByModel(const QByteArray& bytes, const QStringList& tableNames, QList<ImportTable>& tables,
                               QList<ExchangeReadResult>* reasons, ExchangeElement* where, ExchangeElement* repeated)
{
    if (crowded(bytes, where)) {
        if (reasons)
            *reasons = QList<ExchangeReadResult>(tableNames.size(), ExchangeReadResult::TooManyAttributes);
        if (repeated)
            *repeated = {};
        return;
    }
    readByModel(bytes, tableNames, tables, reasons, where, repeated);
}

void ReadExchangeTables(const QByteArray& bytes, const QStringList& tableNames, QList<ImportTable>& tables,
                        QList<ExchangeReadResult>* reasons, ExchangeElement* where, ExchangeElement* repeated)
{
    QList<ImportTable> read;
    QList<ExchangeReadResult> found;
    ExchangeElement second;
    ExchangeReadResult refusal = ExchangeReadResult::Read;
    Streamed streamed = Streamed::Refused;
    if (crowded(bytes, where))
        refusal = ExchangeReadResult::TooManyAttributes;
    else
        streamed = streamTables(bytes, tableNames, read, found, where, second, refusal);
    switch (streamed) {
    case Streamed::Unusual:
        readByModel(bytes, tableNames, tables, reasons, where, repeated);
        return;
    case Streamed::Refused:
        found = QList<ExchangeReadResult>(tableNames.size(), refusal);
        second = {};
        break;
    case Streamed::Read:
        tables = std::move(read);
        break;
    }
    if (reasons)
        *reasons = found;
    if (repeated)
        *repeated = second;
}

bool ReadExchangeTable(const QByteArray& bytes, const QString& tableName, ImportTable& table, ExchangeReadResult* reason)
{
    QList<ImportTable> tables;
    QList<ExchangeReadResult> reasons;
    ReadExchangeTables(bytes, {tableName}, tables, &reasons);
    setReason(reason, reasons.front());
    if (tables.isEmpty())
        return false;
    table = tables.front();
    return reasons.front() == ExchangeReadResult::Read;
}

bool ReadExchangeTableFile(const QString& pathToFile, const QString& tableName, ImportTable& table,
                           ExchangeReadResult* reason)
{
    const RegularFileContent file = ReadRegularFile(pathToFile, maxExchangeFileBytes);
    if (!file.read) {
        const QFileInfo info(pathToFile);
        const bool tooLarge = file.exists && info.isFile() && info.size() > maxExchangeFileBytes;
        setReason(reason, tooLarge ? ExchangeReadResult::TooLarge : ExchangeReadResult::Unreadable);
        return false;
    }
    return ReadExchangeTable(file.bytes, tableName, table, reason);
}

bool readXMLForTableConnect(QString& pathToFile, ImportTable* mapDataTable, QString nameTagTable)
{
    ImportTable ignored;
    return ReadExchangeTableFile(pathToFile, nameTagTable, mapDataTable ? *mapDataTable : ignored);
}

QString getDataForKey(ImportTable mapXML, int num, QString key)
{
    if (num < 0 || num >= mapXML.size())
        return {};
    return std::next(mapXML.cbegin(), num)->value(key);
}
