// The connection record: one string per connection, as the table of connections stores it.
//
// Fields are separated by '#': start address, start address in the harness, finish address, finish
// address in the harness, then the parameters 0 to 7 (marks, colour, id, cable list, exchange ids,
// type, chain, lugs). Addresses use '*' between block (or harness) and part and ':' before the pin;
// the cable list joins cable entries by '&', each entry's fields by '$'; the lug field is the start
// lug, '&', the finish lug, each '$'-separated. Nothing is escaped, so the checks below keep the
// separators out of texts the user types.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <vector>

// Widths the readers pad to: a short or garbled record never makes a caller index past its fields.
// What a list of connectors, pins or designations shows when nothing is chosen.
inline const QString nothingChosen = QStringLiteral("---");

// The list with at least count fields, missing ones empty.
inline QStringList PadFields(QStringList list, int count)
{
    if (list.size() < count)
        list.resize(count);
    return list;
}

inline constexpr int recordFieldCount = 12;
inline constexpr int recordParamCount = 8;
inline constexpr int adressCount = 15;
inline constexpr int cableFieldCount = 14;
inline constexpr int lugVectorCount = 20;

// Indexes of the address vector.
enum AdressIndex : int {
    adrBeginBlock = 0,
    adrBeginPart = 1,
    adrBeginPin = 2,
    adrEndBlock = 3,
    adrEndPart = 4,
    adrEndPin = 5,
    adrCord = 6,
    adrCordBeginPart = 7,
    adrCordBeginPin = 8,
    adrCordEndPart = 9,
    adrCordEndPin = 10,
    adrBeginField = 11,
    adrEndField = 12,
    adrCordBeginField = 13,
    adrCordEndField = 14,
};

// Indexes of the parameter vector (record field 4 + index).
enum ConnectionParamIndex : int {
    prmMarks = 0,
    prmColor = 1,
    prmId = 2,
    prmCables = 3,
    prmExchangeIds = 4,
    prmType = 5,
    prmChain = 6,
    prmLugs = 7,
};

// Indexes of a cable entry.
enum CableFieldIndex : int {
    cabMark = 0,
    cabWireCount = 1,
    cabDocument = 2,
    cabCoreCount = 3,
    cabSection = 4,
    cabDiametr = 5,
    cabMass = 6,
    cabMountAllowance = 7,
    cabSagAllowance = 8,
    cabId = 9,
    cabMaterialId = 10,
    cabKind = 11,
    cabCoreNumber = 12,
    cabWireDiametr = 13,
};

// The 15 address strings of a record; empty for an empty record.
std::vector<QString> GetConnectionAdress(QString strConnection);
// What a list of stored connections shows of a record, read without splitting the rest: the
// harness and the address fields as GetConnectionAdress gives them (adrCord, adrBeginField,
// adrEndField, adrCordBeginField, adrCordEndField), and parameters prmCables and prmChain.
struct ConnectionListFields {
    QString cord;
    QString beginField;
    QString endField;
    QString cordBeginField;
    QString cordEndField;
    QString cables;
    QString chain;
};
ConnectionListFields GetConnectionListFields(QString strConnection);
// The same fields as views into the record, for lists of thousands of records; a harness-side field
// that cannot be one (the harness named in it more than once, or not at its start) is built into
// its scratch string, which must then outlive the views.
struct ConnectionListViews {
    QStringView cord;
    QStringView beginField;
    QStringView endField;
    QStringView cordBeginField;
    QStringView cordEndField;
    QStringView cables;
    QStringView chain;
};
ConnectionListViews GetConnectionListViews(QStringView strConnection, QString* cordBeginScratch, QString* cordEndScratch);
// What an import matches and numbers a stored record by, in one walk over its leading fields: the
// harness and both harness-side ends as GetConnectionAdress gives them (adrCord, adrCordBeginPart,
// adrCordBeginPin, adrCordEndPart, adrCordEndPin), and views of parameters prmId and prmCables (empty
// when missing). fields counts the '#'-separated fields, up to 4 + prmCables + 1; 0 for an empty record.
struct ConnectionMatchFields {
    QString cord;
    QString cordBeginPart;
    QString cordBeginPin;
    QString cordEndPart;
    QString cordEndPin;
    QStringView id;
    QStringView cables;
    int fields = 0;
};
ConnectionMatchFields GetConnectionMatchFields(QStringView strConnection);
// The id field of one cable entry, as GetCableParams(cable)[cabId] gives it.
QStringView CableIdOf(QStringView cable);
// True when both harness-side ends of a record's address vector lie on one connector of its harness
// (a jumper between two of its contacts): there is no route to build, none is missed.
bool IsJumper(const std::vector<QString>& adress);
// Record fields 4 to the last, at least 8 of them; empty for an empty record.
std::vector<QString> GetConnectionParams(QString strConnection);
// The lugs of both ends interleaved: index 2k is field k of the start lug, 2k + 1 of the finish lug.
std::vector<QString> GetLugParams(QString strConnection);
// The non-empty cable entries of parameter 3.
QStringList GetCablesList(std::vector<QString> params);
// One cable entry split into exactly 14 fields.
QStringList GetCableParams(QString cable);
// The record with each entry of its cable list (field 7, split at '&' and '$') passed to edit; a
// record of fewer fields is returned as it is. An entry edit leaves alone keeps its text.
QString WithCableEntries(const QString& record, const std::function<void(QStringList& entry)>& edit);
// True when two records carry the same wires and cables, in order: marks, quantities, documents,
// cores, diameters, masses, wire ids, core numbers and further parameters.
bool SameWiresAndCables(const QString& a, const QString& b);

// A record from 15 values: block, part, block, part, harness, harness part, harness part at the
// start and end, then parameters 0 to 7. A part that is empty or holds "--" is left out.
QString CreateConnectionString(QStringList params);
// The record with designation from renamed to. With harness empty, from is a block or a harness:
// it is renamed where it stands as the block of a block-side address or as the harness of a
// harness-side one. With harness given, from is a component of that harness: it is renamed where it
// stands as the part of a harness-side address of that harness. Everything else stays as it is.
QString RenameInConnectionRecord(const QString& record, const QString& harness, const QString& from, const QString& to);
// Appends one cable entry (14 fields) to a cable list, after a '&' when the list is not empty.
void CreateCableList(QStringList params, QString* cableString);

// True when the text holds none of the 23 characters refused in designations and names.
bool CheckString(QString str);

// Checks of texts typed where they enter a '#'-separated row: each is false when the text holds a
// separator of the format it goes into.
// A designation of a block, connector or harness: CheckString and no '#'.
bool CheckDesignation(const QString& str);
// A cell of a contact row; the contact-name column also goes into addresses and cable lists.
bool CheckContactCell(const QString& str, bool contactName);
// A chain name ('$' and '&' separate the chain lists of the settings and the connections).
bool CheckChainName(const QString& str);
// A cell of a tab-separated, line-based table (colour names, reference tables).
bool CheckLineCell(const QString& str);
