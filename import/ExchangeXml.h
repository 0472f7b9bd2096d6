// The exchange XML of an electrical-design program: named tables of rows, each row a set of named
// columns with text values. A table is read into a map from row number to import record (column
// name to text). The file comes from outside: it must be a regular file within a size bound, without
// a document type and not nested too deep, or it is refused with a reason.
//
// The map orders its rows by their numbers, so records come in the file's order (0, 1, 2, ..., 10,
// 11) and every importer, and whatever lists them, takes them in that order.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <utility>

using ImportRecord = QMap<QString, QString>;
using ImportTable = QMap<int, ImportRecord>;

// The largest exchange file read; a larger one is refused.
inline constexpr qint64 maxExchangeFileBytes = 64 * 1024 * 1024;
// The longest attribute value of an exchange file: values are names, designations, marks and
// numbers; a file with a longer one is refused.
inline constexpr qsizetype maxExchangeValueChars = 4096;
// The most attributes one element of an exchange file holds (a column has two); a file with an
// element of more is refused before it is parsed.
inline constexpr int maxExchangeAttributes = 64;

// Why a table gave no records, for the caller's message.
enum class ExchangeReadResult {
    Read,              // at least one record
    Unreadable,        // missing, not a regular file, or not readable
    TooLarge,          // over maxExchangeFileBytes
    NotWellFormed,     // not well-formed XML
    DocumentType,      // declares a document type
    TooDeep,           // elements nested deeper than the reader goes
    ValueTooLong,      // an attribute value longer than maxExchangeValueChars
    TooManyAttributes, // an element of more than maxExchangeAttributes attributes
    WrongRoot,         // document element neither "QE_EXPORT" nor "QX_EXPORT"
    NoTables,          // no "tables" child of the document element
    NoSuchTable,       // no row with "columns" in a table of that name
    TableRepeated,     // a second table of an asked name: told by ReadExchangeTables, refused by the import
};

// Reads the table named tableName out of the exchange XML in bytes into table. When the bytes are
// refused or not well-formed, table is untouched; otherwise it is emptied first. Two tables of the
// same name both go into the map, the later overwriting by row number.
bool ReadExchangeTable(const QByteArray& bytes, const QString& tableName, ImportTable& table,
                       ExchangeReadResult* reason = nullptr);

// The same for several tables out of one parse: tables[i] gets the table named tableNames[i], and
// reasons, when given, the reason of each. For a value too long or an element of too many
// attributes, where gets the element. When the file holds a second table of an asked name, repeated
// gets that table's element (its element stays empty otherwise); the tables are read as above.
struct ExchangeElement {
    QString element; // the tag with its "name" attribute, as in the file
    qint64 line = 0;
};
void ReadExchangeTables(const QByteArray& bytes, const QStringList& tableNames, QList<ImportTable>& tables,
                        QList<ExchangeReadResult>* reasons = nullptr, ExchangeElement* where = nullptr,
                        ExchangeElement* repeated = nullptr);
// The same through a document model of the whole file: what ReadExchangeTables gives, at many times
// the memory; it reads this way the files whose tables or rows nest in one another.
void ReadExchangeTablesByModel(const QByteArray& bytes, const QStringList& tableNames, QList<ImportTable>& tables,
                               QList<ExchangeReadResult>* reasons = nullptr, ExchangeElement* where = nullptr,
                               ExchangeElement* repeated = nullptr);

// The same, reading the file at pathToFile first.
bool ReadExchangeTableFile(const QString& pathToFile, const QString& tableName, ImportTable& table,
                           ExchangeReadResult* reason = nullptr);

// The table nameTagTable of the file pathToFile into mapDataTable; true when a record was stored.
bool readXMLForTableConnect(QString& pathToFile, ImportTable* mapDataTable, QString nameTagTable);

// title becomes the column titles of connections (type 1) or apparatus (type 0), empty otherwise.
void getTagFromImportXmlData(QStringList& title, int type);

// One record to its texts in the order of listTitleCol; false, output empty, when the record has a
// column that is no title.
bool readRowTableFromMapToList(ImportRecord* mapRowTable, const QStringList& listTitleCol, QStringList& listRowTable);
bool readRowTableFromMapToPair(ImportRecord* mapRowTable, const QStringList& listTitleCol,
                               QList<std::pair<QString, QString>>& pairRowTable);

// A table to lists in the title order of its name, in row order. Stops at an unknown table name or a record whose column count differs from the titles; rows converted
// before a stop stay. False for an empty map (output untouched) or when no row was converted.
bool getDataFromMapToList(ImportTable* mapDataTable, QString nameTagTable, QList<QList<QString>>& listDataTable);
bool getDataFromMapToPair(ImportTable* mapDataTable, QString nameTagTable,
                          QList<QList<std::pair<QString, QString>>>& pairDataTable);

// Column key of the record at position num in row order; "" when there is no such record or column.
QString getDataForKey(ImportTable mapXML, int num, QString key);
