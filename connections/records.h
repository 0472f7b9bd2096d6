// The connection record: one string per connection, as the table of connections stores it.
//
// Fields are separated by '#': start address, start address in the harness, finish address, finish
// address in the harness, then the parameters 0 to 7 (marks, colour, id, cable list, exchange ids,
// type, chain, lugs). Addresses use '*' between block (or harness) and part and ':' before the pin;
// the cable list joins cable entries by '&', each entry's fields by '$'; the lug field is the start
// lug, '&', the finish lug, each '$'-separated. Nothing is escaped, so the checks below keep the
// separators out of texts the user types.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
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
inline constexpr int lugFieldCount = 6;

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

// The stored types of a connection (prmType): block to block, and contact by contact.
inline constexpr QStringView blockConnectionType = u"0";
inline constexpr QStringView contactConnectionType = u"1";

// Positions of the '#'-separated fields of a record: the four addresses, then the parameters.
enum RecordFieldIndex : int {
    recBeginAddress = 0,
    recCordBeginAddress = 1,
    recEndAddress = 2,
    recCordEndAddress = 3,
    recParams = 4,
};
// The record field of parameter p.
constexpr int RecordFieldOf(ConnectionParamIndex p) { return int(recParams) + int(p); }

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

// Indexes of a lug entry ('$'-separated, one per end of the lug field).
enum LugFieldIndex : int {
    lugName = 0,
    lugSize = 1,
    lugMass = 2,
    lugSection = 3,
    lugCatalogueId = 4,
    lugCount = 5,
};
// Where field of the lug at one end stands in the lug vector (GetLugParams): the ends interleaved.
constexpr std::size_t LugAt(LugFieldIndex field, bool finish) { return std::size_t(2 * field + (finish ? 1 : 0)); }

// A connection record split at '#', each field as stored; a field the record lacks is empty.
// fieldCount is how many fields the stored text had and beyond holds those past the twelfth, so
// that FormatConnectionRecord gives the stored text back byte for byte, short or long. Every field
// starts empty, so that a record may be written naming only some of them.
struct ConnectionRecord {
    QString beginAddress{};      // block side of the start: "block*part:pin"
    QString cordBeginAddress{};  // harness side of the start: "harness*part:pin"
    QString endAddress{};        // block side of the finish
    QString cordEndAddress{};    // harness side of the finish
    QString marks{};             // the marks of the wires and cables, joined by "; "
    QString color{};             // colour code
    QString id{};                // connection id, unique in the table
    QString cables{};            // cable list: cable entries joined by '&'
    QString exchangeIds{};       // "MaksId$ParentId" of an imported connection
    QString type{};              // "0" (or empty) block to block, "1" contact to contact
    QString chain{};
    QString lugs{};              // start lug '&' finish lug
    QStringList beyond{};
    int fieldCount = recordFieldCount;

    // Whether the stored text reached field (a RecordFieldIndex, or RecordFieldOf a parameter).
    bool holds(int field) const { return fieldCount > field; }
    // Writes the record up to field at least, the empty fields before it too.
    void reach(int field) { fieldCount = std::max(fieldCount, field + 1); }
    // True when the record is written as empty text: an empty stored record holds no connection.
    bool isEmpty() const;
    bool operator==(const ConnectionRecord&) const = default;
};
ConnectionRecord ParseConnectionRecord(QStringView record);
// The fields joined by '#': as many as fieldCount, beyond and the last non-empty field ask for.
QString FormatConnectionRecord(const ConnectionRecord& record);
// A stored table read once into records, and written back from them, each record byte for byte.
std::vector<ConnectionRecord> ParseConnectionRecords(const std::vector<QString>& stored);
std::vector<QString> FormatConnectionRecords(const std::vector<ConnectionRecord>& records);

// One cable entry split at '$', each field as stored; fieldCount and beyond as in ConnectionRecord.
struct CableEntry {
    QString mark{};            // mark of the wire or cable
    QString wireCount{};       // number of wires
    QString document{};        // standard of the wire or cable
    QString coreCount{};       // number of cores of the cable
    QString section{};         // always written empty
    QString diametr{};         // outer diameter, mm (of the whole cable for a core)
    QString mass{};            // mass per unit of length
    QString mountAllowance{};  // the settings' mounting allowance when the entry was written
    QString sagAllowance{};    // the settings' sagging allowance when the entry was written
    QString id{};              // cable id in the project; the cores of one cable share it
    QString materialId{};      // catalogue identifier
    QString kind{};            // "0" a single wire, "1" a core of a multi-core cable
    QString coreNumber{};      // number of the core in its cable
    QString wireDiametr{};     // outer diameter of the single wire or core
    QStringList beyond{};
    int fieldCount = cableFieldCount;

    bool holds(int field) const { return fieldCount > field; }
    void reach(int field) { fieldCount = std::max(fieldCount, field + 1); }
    bool operator==(const CableEntry&) const = default;
};
// One cable entry as named fields (the stored text split at '$').
CableEntry GetCableParams(QStringView cable);
// The entry's fields joined by '$', counted as FormatConnectionRecord counts them.
QString FormatCableEntry(const CableEntry& entry);

// Positions of the 15 values CreateConnectionString builds a record from: block, part, block,
// part, harness, harness part at the start and at the finish, then parameter p at valParams + p.
enum ConnectionValueIndex : int {
    valBeginBlock = 0,
    valBeginPart = 1,
    valEndBlock = 2,
    valEndPart = 3,
    valCord = 4,
    valCordBeginPart = 5,
    valCordEndPart = 6,
    valParams = 7,
};
constexpr int ConnectionValueOf(ConnectionParamIndex p) { return int(valParams) + int(p); }

// The 15 address strings of a record; empty for an empty record.
std::vector<QString> GetConnectionAdress(const ConnectionRecord& record);
// What a list of stored connections shows of a record, as views into its fields, for lists of
// thousands of records: the harness and the address fields as GetConnectionAdress gives them
// (adrCord, adrBeginField, adrEndField, adrCordBeginField, adrCordEndField), and parameters
// prmCables and prmChain. A harness-side field that cannot be one (the harness named in it more
// than once, or not at its start) is built into its scratch string, which must then outlive the
// views.
struct ConnectionListViews {
    QStringView cord;
    QStringView beginField;
    QStringView endField;
    QStringView cordBeginField;
    QStringView cordEndField;
    QStringView cables;
    QStringView chain;
};
// Tens of thousands of greyed cells read them on each paint.
ConnectionListViews GetConnectionListViews(const ConnectionRecord& record, QString* cordBeginScratch,
                                           QString* cordEndScratch);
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
// The id field of one cable entry, as GetCableParams(cable).id gives it.
QStringView CableIdOf(QStringView cable);
// What an address names before its first '*': the harness of a harness-side address, the block
// (with its pin when it has no part) of a block-side one.
QStringView CordOfAddress(QStringView address);
// What an address names between its first and its second '*': the part, with its pin; empty when
// it has none.
QStringView PartOfAddress(QStringView address);
// True when both harness-side ends of a record's address vector lie on one connector of its harness
// (a jumper between two of its contacts): there is no route to build, none is missed.
bool IsJumper(const std::vector<QString>& adress);
// Record fields 4 to the last, at least 8 of them; empty for an empty record.
std::vector<QString> GetConnectionParams(const ConnectionRecord& record);
// The lugs of both ends interleaved: index 2k is field k of the start lug, 2k + 1 of the finish lug.
std::vector<QString> GetLugParams(const ConnectionRecord& record);
// The exchange identifiers of an imported connection (prmExchangeIds, "MaksId$ParentId"): given
// only when the field splits at '$' into exactly these two.
struct ExchangeIds {
    QString maksId;
    QString parentId;
    bool given = false;
};
ExchangeIds GetExchangeIds(QStringView field);
// The non-empty cable entries of parameter 3.
QStringList GetCablesList(std::vector<QString> params);
// The non-empty cable entries of a cable list, each as named fields.
QList<CableEntry> CableEntriesOf(QStringView cables);

// A stored id as a base-10 32-bit integer; empty text, text that is no number and values out of
// range read as 0.
int ConnectionIdValue(const QString& text);
// A cable entry's id as every reader takes it: a whole number an int holds, blanks at the ends and a
// fraction of zeros allowed ("3", " 3" and "3.0" are 3); 0 for text that is none. number, when given,
// tells whether it is one at all.
int CableIdValue(QStringView id, bool* number = nullptr);
// The cable a cable entry's id names, 0 for none: an entry without a whole id above 0 (an older
// table's, which has no id) is a wire of its own, sharing its route, length and diameter with none.
int SharedCableId(QStringView id);
// The record with each entry of its cable list (split at '&', empty entries too) passed to edit; a
// record that does not reach its cable list is returned as it is. An entry edit leaves alone keeps
// its text.
ConnectionRecord WithCableEntries(ConnectionRecord record, const std::function<void(CableEntry& entry)>& edit);
// The numbers of a record its readers cannot use, each as "<field> «<value>»": a cable entry's wire
// or core count, diameter, mass, cable id or core number (whole numbers), or a lug's mass or count,
// that is no finite number in its range or one the readers would take as 0 where 0 is refused (an
// entry's diameter is required; where the others may be empty is listed where they are checked).
// Empty when every number fits. Allowances are not among them (a bad one is read as the settings'
// value), nor the wire's extra field, a catalogue's text.
QStringList RecordNumberFaults(const ConnectionRecord& record);
// Each adds to *faults, once, a stored number of a cable (as a cable entry or a route's rows hold it)
// that its readers cannot use, as RecordNumberFaults names it: a wire count, a diameter (of a cable,
// or of the bundle a route was sized for), a mass, a cable id, a core number.
void NoteWireCountFault(QStringView wireCount, QStringList* faults);
void NoteDiameterFault(QStringView diameter, QStringList* faults);
void NoteMassFault(QStringView mass, QStringList* faults);
void NoteCableIdFault(QStringView id, QStringList* faults);
void NoteCoreNumberFault(QStringView number, QStringList* faults);
// What the readers take a cable id to stand for: the entries that carry one id are the cores of one
// cable, of one mark, document, core count and diameter, and no more of them than it has cores. The
// mark and document are compared without the blanks at their ends, the core count and the diameter
// as the numbers their readers take ("2" and "2.0", "5.2" and "5.20" are one).
struct CableIdentity {
    QString mark;
    QString document;
    QString coreCount;
    QString diametr;
    bool operator==(const CableIdentity& other) const;
    // How many entries may carry its id: its core count, any number without one.
    int cores() const;
};
// The cable entries of a table of connections weighed one by one in table order, as every document
// weighs them: the first entry of a cable id stands for its cable; a later one is one of its cores, a
// conflict of marks (another mark under the id), or no core of it: another cable's (another document,
// core count or diameter), or a core more than the cable has. The entries are read where they stand:
// the texts weighed must outlive the tally.
class CableTally {
public:
    enum class Weight { Core, MarkConflict, OtherCable, BeyondCores };
    // Room for the cables of that many entries.
    explicit CableTally(std::size_t entries = 0);
    // The next entry, one cable of a record's cable list as stored. An entry whose id is no whole
    // number is its own fault (an older table's has none): not weighed, Core.
    Weight weigh(QStringView entry);
    // The mark and the core count of the cable of id as its first entry gives them; empty before one.
    QStringView mark(QStringView id) const;
    QStringView coreCount(QStringView id) const;

private:
    struct Cable {
        QStringView mark;
        QStringView document;
        QStringView coreCount;
        QStringView diametr;
        int entries = 1;
        // How many entries may carry its id (CableIdentity::cores), read at its second entry.
        int cores = 0;
    };
    const Cable* cable(QStringView id) const;
    QHash<int, Cable> cables_;
};
// The cable list of a record as stored (its field of cable entries), a view into it.
QStringView CablesOfRecord(QStringView record);
// Per record of a table, in table order, what makes it no connection of its own beside the others,
// each as "<field> «<value>»": its id, read as a decimal number (the readers take any other text as
// 0), when it is empty, no such number, or the number an earlier record's id already reads as (it
// would lend that record's route); a cable entry's id that earlier entries of another cable of the
// same mark carry, or as many as its cable has cores ("id кабеля": its core would join that cable).
// An entry whose mark is not the mark of the id's first entry in table order is a conflict of marks
// (MarkConflictFault), no bad number. Empty for a record with none.
std::vector<QStringList> RecordTableFaults(const std::vector<ConnectionRecord>& table);
// How a cable entry is named whose mark differs from the mark of the first entry of its cable id:
// "марка «<mark>» отличается от марки кабеля «<cable's>» (id кабеля «<id>»)", each text as far as
// a message line holds it.
QString MarkConflictFault(QStringView cableId, QStringView mark, QStringView cableMark);
// Whether a fault RecordTableFaults names is a conflict of marks: no number field is "марка".
bool IsMarkConflictFault(QStringView fault);
// A record's faults told apart: the conflicts of marks, and its other faults.
struct SplitFaults {
    QStringList marks;
    QStringList others;
};
SplitFaults SplitMarkConflicts(const QStringList& faults);
// The faults of a record of a table: its numbers (RecordNumberFaults), then those of tableFaults.
QStringList RecordFaults(const ConnectionRecord& record, const QStringList& tableFaults);
// True when two records carry the same wires and cables, in order: marks, quantities, documents,
// cores, diameters, masses, wire ids, core numbers and further parameters.
bool SameWiresAndCables(const ConnectionRecord& a, const ConnectionRecord& b);

// A record from 15 values (ConnectionValueIndex). A part that is empty or holds "--" is left out:
// a block-side address is then the bare block, a harness-side one the harness and '*'.
ConnectionRecord CreateConnectionRecord(QStringList params);
// The same record as stored text.
QString CreateConnectionString(QStringList params);
// The record with designation from renamed to. With harness empty, from is a block or a harness:
// it is renamed where it stands as the block of a block-side address or as the harness of a
// harness-side one. With harness given, from is a component of that harness: it is renamed where it
// stands as the part of a harness-side address of that harness. Everything else stays as it is.
ConnectionRecord RenameInConnectionRecord(ConnectionRecord record, const QString& harness, const QString& from, const QString& to);
// Appends one cable entry to a cable list, after a '&' when the list is not empty.
void CreateCableList(const CableEntry& entry, QString* cableString);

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
