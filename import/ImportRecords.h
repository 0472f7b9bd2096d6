// The pure builders of an import: element-list rows, counterpart lists, ids, and the wire, lug and
// cable parameters of connection records, each from import records of the exchange XML. Every value
// taken from a record passes SanitizeImportValue for the format it goes into.
#pragma once

#include "connections/records.h"
#include "import/ExchangeXml.h"

#include <QHash>
#include <QSet>

#include <vector>

// The harness designation of a record: "BCO harness" when not empty, else "BCO Harness".
QString GetHarness(const ImportRecord& record);

// The element-list row of an apparatus, terminal or harness record: the component form when it has a
// component designation ("BCO apparatus", else "BCO terminal"), else the harness form when it has a
// harness designation; "" without "Name" or without either designation.
QString CreateElementString(ImportRecord record);

// True when a designation, made safe as the import stores it, passes the rule the designations dialog
// applies to what is typed (CheckString): "/", a backslash and the like never reach a row or a record. An
// empty designation names nothing and passes.
bool ImportedDesignationAllowed(const QString& designation);

// The numbers of a row that no cable or material has, each as the column and its value
// ("DiameterCable «nan»"), in the order checked; empty when all fit. They are checked as the
// reference tables check theirs: a finite number up to a million, within the column's range as the
// readers take the number (one they take as 0 is 0); an empty cell only where its readers take it
// as none. A connection: the cable's outer diameter ("DiameterCable", given, > 0) and the wire's
// ("DiameterWireExt", > 0) in single precision, the mass ("Massa", >= 0), the number of cores
// ("NumberWireMax", >= 1) and the core's number ("NumberWire", >= 1) as whole numbers.
QStringList ConnectionNumberFaults(const ImportRecord& connection);
// A material: the quantity ("Quantity", given, >= 0), the count ("Count", given, >= 1) and the mass
// ("Massa", >= 0).
QStringList MaterialNumberFaults(const ImportRecord& material);

// Indexes of a counterpart list.
enum CounterPartIndex : int {
    cpHarness = 0,
    cpFrom = 1,
    cpTo = 2,
    cpFromBlock = 3,
    cpFromCounterPart = 4,
    cpToBlock = 5,
    cpToCounterPart = 6,
    counterPartCount = 7,
};

// The harness of a connection, "From" and "To" whole, and for each end the "Block" and the
// "CounterPart" (without its block prefix) of the apparatus row of the same harness that the end
// names; the last matching row wins, and an empty end names none.
QStringList GetCordCounterPart(ImportRecord connection, QList<ImportRecord> listApparatus);

// The apparatus rows by harness and designation, the last of equal ones kept; the rows must outlive
// it. One index serves every connection of an import.
class ApparatusIndex {
public:
    explicit ApparatusIndex(const QList<ImportRecord>& listApparatus);
    // The row of that harness with that designation; null for an empty designation or none.
    const ImportRecord* find(const QString& harness, const QString& designation) const;

private:
    QHash<QString, const ImportRecord*> rows;
};
QStringList GetCordCounterPart(const ImportRecord& connection, const ApparatusIndex& apparatus);
// The first designation of a counterpart list that ImportedDesignationAllowed refuses, of the harness,
// the connector of each end (before its ':') and each end's block and counterpart; empty when all pass.
QString RefusedCounterPartDesignation(const QStringList& adress);

// The stored records of a table of connections by the harness-side ends the lookup compares, built
// once for all the connections of an import. Each record is found at most once: rows of one file
// that join the same ends take the stored records of those ends in table order, so a re-import of
// the same file gives every row the id it had. The table must outlive the index.
// Stored text, read by views of the few fields matched: an import matches against thousands of records.
class ConnectionEndIndex {
public:
    explicit ConnectionEndIndex(const std::vector<QString>& tableConnections);
    // The first record not yet found that joins the harness-side ends adress[cpFrom] and
    // adress[cpTo] of harness adress[cpHarness], in either direction, now found; -1 when none (and
    // for an empty end). Records too short to hold an address and an id are never found.
    int take(const QStringList& adress);
    bool taken(std::size_t index) const { return index < found.size() && found[index]; }
    // The connection id of the record at index.
    QString id(int index) const;
    // The cable list of the record at index, a view into the table; the id of its first cable entry
    // (empty when it has none).
    QStringView cables(std::size_t index) const { return index < cableLists.size() ? cableLists[index] : QStringView(); }
    QString firstCableId(std::size_t index) const;
    // The records not found of each harness given, in table order.
    std::vector<std::size_t> notTaken(const QSet<QString>& harnesses) const;
    // The highest connection and cable ids of the table; ids that are not numbers of the signed
    // 32-bit range count as 0, and ids below 0 are ignored. A cable id is read as every reader of
    // it reads one (SharedCableId: " 7" and "7.0" are 7).
    int highestConnectionId() const { return connectionMax; }
    int highestCableId() const { return cableMax; }

private:
    // The records of one harness and ordered pair of ends, in table order, and the first of them
    // that may not be found yet.
    struct Records {
        std::vector<int> rows;
        std::size_t next = 0;
    };
    int first(Records* records);

    // Views of each record's id and cable list, into the table.
    std::vector<QStringView> ids;
    std::vector<QStringView> cableLists;
    // Each record's harness, by its number among the harnesses of the table (-1: none).
    std::vector<int> harnessOf;
    QHash<QString, int> harnessNumbers;
    QHash<QString, Records> byEnds;
    int connectionMax = 0;
    int cableMax = 0;
    std::vector<bool> found;
};

// Indexes of the wire parameters.
enum WireParamIndex : int { wpChain = 0, wpColor = 1, wpType = 2, wpMaksId = 3, wpParentId = 4, wpId = 5 };

// The colours file of settingsDir, read once for all the rows of an import; the code of each colour
// name (getColorCodeByName) found once.
class ImportColours {
public:
    ImportColours();
    QString code(const QString& name) const;

private:
    QStringList lines;
    mutable QHash<QString, QString> codes;
};

// Chain, colour code (from the colours file, read once for all the rows of an import), type ("1"
// when an end, block or counterpart holds ':'), exchange ids and the next connection id (the counter
// advances).
QStringList GetParamsConnection(const ImportRecord& connection, const QStringList& adress, int* maxIDConnection,
                                const ImportColours& colours);

// The lug parameter of a connection: start lug, '&', finish lug, each from the last "Lugs" row whose
// "ID_Lug" equals the end's id (an empty id matches none), or "".
QString GetParamsLugs(ImportRecord connection, QList<ImportRecord> listLugs);

// The "Lugs" rows by "ID_Lug", the last of equal ones kept; the rows must outlive it. One index
// serves every connection of an import.
class LugIndex {
public:
    explicit LugIndex(const QList<ImportRecord>& listLugs);
    // The row of that id; null for an empty id or none.
    const ImportRecord* find(const QString& id) const;

private:
    QHash<QString, const ImportRecord*> rows;
};
QString GetParamsLugs(const ImportRecord& connection, const LugIndex& listLugs);

// The cable entry (14 fields) of a connection; rows of one "NumberCable" share one cable id, others
// take the next id of the counter.
QString GetParamsCable(ImportRecord connection, int* maxIDCable, QMap<QString, QString>& numberCables);
// The same entry, typed.
CableEntry ImportCableEntry(const ImportRecord& connection, int* maxIDCable, QMap<QString, QString>& numberCables);

