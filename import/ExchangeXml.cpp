#include "import/ExchangeXml.h"

#include "frame/SafeFiles.h"
#include "frame/XmlGuard.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFileInfo>

namespace {

// Exchange files are a handful of levels deep; rows may be wrapped, but not this far.
constexpr int maxExchangeDepth = 512;

void setReason(ExchangeReadResult* reason, ExchangeReadResult value)
{
    if (reason)
        *reason = value;
}

// The element a reader stands on, for a reason: its tag, its "name" when it has one, and its line.
ExchangeElement elementAt(const QXmlStreamReader& reader)
{
    constexpr qsizetype shown = 80;
    const QStringView name = reader.attributes().value(QLatin1String("name"));
    QString text = QLatin1Char('<') + reader.qualifiedName().toString();
    if (!name.isNull()) {
        text += QLatin1String(" name=\"");
        text += name.left(shown);
        if (name.size() > shown)
            text += QStringLiteral("…");
        text += QLatin1Char('"');
    }
    return {text + QLatin1Char('>'), reader.lineNumber()};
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
            table.insert(QString::number(rowNumber), record);
            ++rowNumber;
            stored = true;
        });
    });
    return stored;
}

// Reads the asked tables out of a parsed document in one walk over its tables.
void readTables(const QDomDocument& document, const QStringList& names, QList<ImportTable>& tables,
                QList<ExchangeReadResult>& reasons)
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
    forEachNamed(tablesElement, QStringLiteral("table"), [&](const QDomElement& tableElement) {
        const QString name = tableElement.attribute(QStringLiteral("name"));
        for (qsizetype i = 0; i < names.size(); ++i)
            if (names[i] == name && readTableElement(tableElement, tables[i]))
                reasons[i] = ExchangeReadResult::Read;
    });
}

} // namespace

void ReadExchangeTables(const QByteArray& bytes, const QStringList& tableNames, QList<ImportTable>& tables,
                        QList<ExchangeReadResult>* reasons, ExchangeElement* where)
{
    QList<ExchangeReadResult> found;
    QDomDocument document;
    const ExchangeReadResult parsed = parseExchange(bytes, document, where);
    if (parsed == ExchangeReadResult::Read)
        readTables(document, tableNames, tables, found);
    else
        found = QList<ExchangeReadResult>(tableNames.size(), parsed);
    if (reasons)
        *reasons = found;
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
