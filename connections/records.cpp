#include "connections/records.h"

#include "frame/NamedFields.h"
#include "frame/PlantedFaults.h"
#include "frame/ReferenceTableFiles.h"
#include "frame/StoredNumbers.h"

#include <QHash>
#include <QSet>
#include <QStringView>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// The first n fields of s split at sep; missing ones stay empty.
template <std::size_t N>
void leadingFields(QStringView s, QChar sep, QStringView (&out)[N])
{
    qsizetype begin = 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (begin > s.size()) {
            out[i] = {};
            continue;
        }
        const qsizetype end = s.indexOf(sep, begin);
        out[i] = end < 0 ? s.mid(begin) : s.mid(begin, end - begin);
        begin = end < 0 ? s.size() + 1 : end + 1;
    }
}

// The named fields of a record and of a cable entry, in their stored order.
constexpr QString ConnectionRecord::* recordMembers[recordFieldCount] = {
    &ConnectionRecord::beginAddress, &ConnectionRecord::cordBeginAddress, &ConnectionRecord::endAddress,
    &ConnectionRecord::cordEndAddress, &ConnectionRecord::marks, &ConnectionRecord::color,
    &ConnectionRecord::id, &ConnectionRecord::cables, &ConnectionRecord::exchangeIds,
    &ConnectionRecord::type, &ConnectionRecord::chain, &ConnectionRecord::lugs};
constexpr QString CableEntry::* cableMembers[cableFieldCount] = {
    &CableEntry::mark,       &CableEntry::wireCount,      &CableEntry::document,     &CableEntry::coreCount,
    &CableEntry::section,    &CableEntry::diametr,        &CableEntry::mass,         &CableEntry::mountAllowance,
    &CableEntry::sagAllowance, &CableEntry::id,           &CableEntry::materialId,   &CableEntry::kind,
    &CableEntry::coreNumber, &CableEntry::wireDiametr};

// An address split as the text with '*' appended and split at '*': the text before the first
// asterisk and the text between the first and the second one (empty when there is none).
struct AddressParts {
    QStringView first;
    QStringView second;
};

AddressParts splitAddress(QStringView field)
{
    enum Piece { first, second, pieceCount };
    QStringView pieces[pieceCount];
    leadingFields(field, u'*', pieces);
    return {pieces[first], pieces[second]};
}

// The pin of an address part: the text after its first ':' up to the next ':' or the end.
QStringView pinOf(QStringView part) { return SeparatedField(part, u':', 1); }

// The part with every ':' + pin removed (every ':' when the pin is empty).
QString withoutPin(QStringView part, QStringView pin)
{
    QString s = part.toString();
    if (!s.contains(u':'))
        return s;
    QString removed(1, u':');
    removed += pin;
    return s.remove(removed);
}

// A harness-side field with every "harness*" taken out.
QString withoutCord(QStringView field, const QString& cord) { return field.toString().remove(cord + u'*'); }

// The part and the pin of a harness-side end.
struct CordEnd {
    QString part;
    QString pin;
};

CordEnd cordEndOf(const AddressParts& a)
{
    const QStringView pin = pinOf(a.second);
    return {withoutPin(a.second, pin), pin.toString()};
}

bool partPresent(const QString& part) { return !part.isEmpty() && !part.contains(QLatin1String("--")); }

bool containsAny(const QString& str, QStringView chars)
{
    for (QChar c : str)
        if (chars.contains(c))
            return true;
    return false;
}

} // namespace

namespace {

// The address vector of the four address fields of a record.
std::vector<QString> adressOf(const QStringView (&f)[recParams])
{
    std::vector<QString> out;
    out.reserve(adressCount);

    // Block sides: the pin belongs to the part when there is one, else to the block.
    for (QStringView field : {f[recBeginAddress], f[recEndAddress]}) {
        const AddressParts a = splitAddress(field);
        const QStringView pin = pinOf(a.second.isEmpty() ? a.first : a.second);
        out.push_back(withoutPin(a.first, pin));
        out.push_back(withoutPin(a.second, pin));
        out.push_back(pin.toString());
    }

    // Harness sides: the harness name comes from the start field only.
    const AddressParts cordBegin = splitAddress(f[recCordBeginAddress]);
    const QString cord = cordBegin.first.toString();
    out.push_back(cord);
    for (const AddressParts& a : {cordBegin, splitAddress(f[recCordEndAddress])}) {
        const CordEnd end = cordEndOf(a);
        out.push_back(end.part);
        out.push_back(end.pin);
    }

    out.push_back(f[recBeginAddress].toString());
    out.push_back(f[recEndAddress].toString());
    out.push_back(withoutCord(f[recCordBeginAddress], cord));
    out.push_back(withoutCord(f[recCordEndAddress], cord));
    return out;
}

} // namespace

std::vector<QString> GetConnectionAdress(const ConnectionRecord& record)
{
    if (record.isEmpty())
        return {};
    const QStringView f[recParams] = {record.beginAddress, record.cordBeginAddress, record.endAddress,
                                      record.cordEndAddress};
    return adressOf(f);
}

bool ConnectionRecord::isEmpty() const
{
    return fieldCount <= 1 && beyond.isEmpty() &&
           std::all_of(std::begin(recordMembers), std::end(recordMembers),
                       [this](QString ConnectionRecord::* member) { return (this->*member).isEmpty(); });
}

namespace {

// Where "harness*" stands in field at or after from; -1 when nowhere.
qsizetype cordAt(QStringView field, QStringView cord, qsizetype from)
{
    for (qsizetype at = field.indexOf(cord, from); at >= 0; at = field.indexOf(cord, at + 1))
        if (at + cord.size() < field.size() && field[at + cord.size()] == u'*')
            return at;
    return -1;
}

// withoutCord as a view of the field where it can be one: no "harness*" in it, or one at its start.
QStringView withoutCordView(QStringView field, QStringView cord, QString* scratch)
{
    // The usual field, "harness*part", told by its asterisks alone.
    const qsizetype star = field.indexOf(u'*');
    if (star < 0)
        return field;
    if (star == cord.size() && field.startsWith(cord) && field.indexOf(u'*', star + 1) < 0)
        return field.mid(star + 1);
    const qsizetype first = cordAt(field, cord, 0);
    if (first < 0)
        return field;
    if (first == 0 && cordAt(field, cord, cord.size() + 1) < 0)
        return field.mid(cord.size() + 1);
    *scratch = withoutCord(field, cord.toString());
    return *scratch;
}

// The list fields of a record, given its address fields, cable list and chain.
ConnectionListViews listViewsOf(QStringView beginAddress, QStringView cordBeginAddress, QStringView endAddress,
                                QStringView cordEndAddress, QStringView cables, QStringView chain,
                                QString* cordBeginScratch, QString* cordEndScratch)
{
    ConnectionListViews out;
    out.cord = splitAddress(cordBeginAddress).first;
    out.beginField = beginAddress;
    out.endField = endAddress;
    out.cordBeginField = withoutCordView(cordBeginAddress, out.cord, cordBeginScratch);
    out.cordEndField = withoutCordView(cordEndAddress, out.cord, cordEndScratch);
    out.cables = cables;
    out.chain = chain;
    return out;
}

} // namespace

ConnectionListViews GetConnectionListViews(const ConnectionRecord& record, QString* cordBeginScratch,
                                           QString* cordEndScratch)
{
    return listViewsOf(record.beginAddress, record.cordBeginAddress, record.endAddress, record.cordEndAddress,
                       record.cables, record.chain, cordBeginScratch, cordEndScratch);
}

ConnectionMatchFields GetConnectionMatchFields(QStringView strConnection)
{
    ConnectionMatchFields out;
    if (strConnection.isEmpty())
        return out;
    constexpr int wanted = RecordFieldOf(prmCables) + 1;
    QStringView f[wanted];
    qsizetype begin = 0;
    for (; out.fields < wanted && begin <= strConnection.size(); ++out.fields) {
        const qsizetype end = strConnection.indexOf(u'#', begin);
        f[out.fields] = end < 0 ? strConnection.mid(begin) : strConnection.mid(begin, end - begin);
        begin = end < 0 ? strConnection.size() + 1 : end + 1;
    }
    const AddressParts cordBegin = splitAddress(f[recCordBeginAddress]);
    out.cord = cordBegin.first.toString();
    CordEnd start = cordEndOf(cordBegin);
    CordEnd finish = cordEndOf(splitAddress(f[recCordEndAddress]));
    out.cordBeginPart = std::move(start.part);
    out.cordBeginPin = std::move(start.pin);
    out.cordEndPart = std::move(finish.part);
    out.cordEndPin = std::move(finish.pin);
    out.id = f[RecordFieldOf(prmId)];
    out.cables = f[RecordFieldOf(prmCables)];
    return out;
}

QStringView CordOfAddress(QStringView address) { return splitAddress(address).first; }

QStringView PartOfAddress(QStringView address) { return splitAddress(address).second; }

QStringView CableIdOf(QStringView cable) { return SeparatedField(cable, u'$', cabId); }

QStringView CablesOfRecord(QStringView record) { return SeparatedField(record, u'#', RecordFieldOf(prmCables)); }

bool IsJumper(const std::vector<QString>& adress)
{
    return int(adress.size()) > adrCordEndPart && !adress[adrCordBeginPart].isEmpty() &&
           adress[adrCordBeginPart] == adress[adrCordEndPart];
}

std::vector<QString> GetConnectionParams(const ConnectionRecord& record)
{
    if (record.isEmpty())
        return {};
    std::vector<QString> out;
    const int fields = std::max(record.fieldCount, int(recordFieldCount + record.beyond.size()));
    out.reserve(std::size_t(std::max<int>(recordParamCount, fields - recParams)));
    for (int i = recParams; i < fields; ++i)
        out.push_back(i < recordFieldCount ? record.*recordMembers[i] : record.beyond[i - recordFieldCount]);
    if (out.size() < recordParamCount)
        out.resize(recordParamCount);
    return out;
}

namespace {

// The lug vector of a record's lug field.
std::vector<QString> lugParamsOf(QStringView lugs)
{
    std::vector<QString> out(lugVectorCount);
    enum LugEnd { start, finish, endCount };
    QStringView ends[endCount];
    leadingFields(lugs, u'&', ends);
    constexpr int perEnd = lugVectorCount / endCount;
    for (const LugEnd end : {start, finish}) {
        QStringView fields[perEnd];
        leadingFields(ends[end], u'$', fields);
        for (int k = 0; k < perEnd; ++k)
            out[LugAt(LugFieldIndex(k), end == finish)] = fields[k].toString();
    }
    return out;
}

} // namespace

std::vector<QString> GetLugParams(const ConnectionRecord& record) { return lugParamsOf(record.lugs); }

QStringList GetCablesList(std::vector<QString> params)
{
    if (params.size() <= prmCables)
        return {};
    return params[prmCables].split(u'&', Qt::SkipEmptyParts);
}

ConnectionRecord ParseConnectionRecord(QStringView record) { return SplitNamedFields(record, u'#', recordMembers); }

QString FormatConnectionRecord(const ConnectionRecord& record) { return JoinNamedFields(record, u'#', recordMembers); }

std::vector<ConnectionRecord> ParseConnectionRecords(const std::vector<QString>& stored)
{
    std::vector<ConnectionRecord> records;
    records.reserve(stored.size());
    for (const QString& record : stored)
        records.push_back(ParseConnectionRecord(record));
    return records;
}

std::vector<QString> FormatConnectionRecords(const std::vector<ConnectionRecord>& records)
{
    std::vector<QString> stored;
    stored.reserve(records.size());
    for (const ConnectionRecord& record : records)
        stored.push_back(FormatConnectionRecord(record));
    return stored;
}

CableEntry GetCableParams(QStringView cable) { return SplitNamedFields(cable, u'$', cableMembers); }

QString FormatCableEntry(const CableEntry& entry) { return JoinNamedFields(entry, u'$', cableMembers); }

ExchangeIds GetExchangeIds(QStringView field)
{
    const qsizetype separator = field.indexOf(u'$');
    if (separator < 0 || field.indexOf(u'$', separator + 1) >= 0)
        return {};
    return {field.left(separator).toString(), field.sliced(separator + 1).toString(), true};
}

int ConnectionIdValue(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

int CableIdValue(QStringView id, bool* number)
{
    return int(StoredNumberValue(id.toString(), StoredNumberKind::Integer, number));
}

int SharedCableId(QStringView id)
{
    const int value = CableIdValue(id);
    return value > 0 ? value : 0;
}

QList<CableEntry> CableEntriesOf(QStringView cables)
{
    QList<CableEntry> entries;
    for (QStringView cable : cables.split(u'&', Qt::SkipEmptyParts))
        entries.append(GetCableParams(cable));
    return entries;
}

ConnectionRecord WithCableEntries(ConnectionRecord fields, const std::function<void(CableEntry& entry)>& edit)
{
    if (!fields.holds(RecordFieldOf(prmCables)))
        return fields;
    QStringList cables = fields.cables.split(u'&');
    for (QString& cable : cables) {
        CableEntry entry = GetCableParams(cable);
        const CableEntry before = entry;
        edit(entry);
        if (entry != before)
            cable = FormatCableEntry(entry);
    }
    fields.cables = cables.join(u'&');
    return fields;
}

namespace {

// A number above 0, which the field must hold when required; a number from least on, or none.
// Each as its reader takes it: a diameter in single precision, the wires and cores of a cable as a
// whole number, a lug's count as a quantity.
constexpr ReferenceNumberColumn diameterAboveZero() { return {0, 0, false, false, false, false, false, StoredNumberKind::Single}; }
constexpr ReferenceNumberColumn countFromOne(StoredNumberKind kind = StoredNumberKind::Integer)
{
    return {0, 1, true, false, false, false, true, kind};
}
constexpr ReferenceNumberColumn massFromZero(bool dash = false) { return {0, 0, true, dash, false, false, true}; }
// A cable's id in the project: a whole number as the readers take it, an int.
constexpr ReferenceNumberColumn cableIdFromZero()
{
    return {0, 0, true, false, false, false, true, StoredNumberKind::Integer, double(std::numeric_limits<int>::max())};
}

void addFault(QStringList* faults, const char16_t* field, QStringView value)
{
    const QString fault = NumberFaultText(QStringView(field), value);
    if (!faults->contains(fault))
        faults->append(fault);
}

void noteFault(QStringList* faults, const char16_t* field, QStringView value, const ReferenceNumberColumn& allowed)
{
    if (!ReferenceNumberFits(value.toString(), allowed))
        addFault(faults, field, value);
}

} // namespace

namespace {

// Every number of a record a reader computes from, by the one rule. An empty cell is out of range
// but where it has a meaning of its own: a wire count (one wire), a cable's core count (a single wire
// has none), a mass (none), a cable id (an older table's, which the table of connections numbers), a
// core number (the wire table numbers the core), a lug's mass (the import writes none) and count (one
// lug). The diameter is required.
QStringList numberFaults(QStringView cables, QStringView lugs)
{
    QStringList faults;
    for (QStringView text : cables.split(u'&', Qt::SkipEmptyParts)) {
        const CableEntry cable = GetCableParams(text);
        NoteWireCountFault(cable.wireCount, &faults);
        noteFault(&faults, u"количество жил", cable.coreCount, countFromOne());
        NoteDiameterFault(cable.diametr, &faults);
        NoteMassFault(cable.mass, &faults);
        NoteCableIdFault(cable.id, &faults);
        NoteCoreNumberFault(cable.coreNumber, &faults);
    }
    enum LugEnd { start, finish, endCount };
    QStringView ends[endCount];
    leadingFields(lugs, u'&', ends);
    for (QStringView lug : ends) {
        QStringView fields[lugFieldCount];
        leadingFields(lug, u'$', fields);
        // A mass the catalogue gives as "-" is none.
        noteFault(&faults, u"масса наконечника", fields[lugMass], massFromZero(true));
        noteFault(&faults, u"количество наконечников", fields[lugCount], countFromOne());
    }
    return faults;
}

} // namespace

QStringList RecordNumberFaults(const ConnectionRecord& record) { return numberFaults(record.cables, record.lugs); }

void NoteWireCountFault(QStringView wireCount, QStringList* faults)
{
    noteFault(faults, u"количество проводов", wireCount, countFromOne());
}

void NoteDiameterFault(QStringView diameter, QStringList* faults) { noteFault(faults, u"диаметр", diameter, diameterAboveZero()); }

void NoteMassFault(QStringView mass, QStringList* faults) { noteFault(faults, u"масса", mass, massFromZero()); }

void NoteCableIdFault(QStringView id, QStringList* faults) { noteFault(faults, u"id кабеля", id, cableIdFromZero()); }

void NoteCoreNumberFault(QStringView number, QStringList* faults) { noteFault(faults, u"номер жилы", number, countFromOne()); }

namespace {

// Two stored numbers the readers take as one; text that is no number only as the same text.
bool sameStoredNumber(const QString& a, const QString& b, StoredNumberKind kind)
{
    bool first = false;
    bool second = false;
    const double x = StoredNumberValue(a, kind, &first);
    const double y = StoredNumberValue(b, kind, &second);
    return first && second ? x == y : a.trimmed() == b.trimmed();
}

} // namespace

bool CableIdentity::operator==(const CableIdentity& other) const
{
    return mark.trimmed() == other.mark.trimmed() && document.trimmed() == other.document.trimmed() &&
           sameStoredNumber(coreCount, other.coreCount, StoredNumberKind::Integer) &&
           (PlantedFault("cableIdentityByText") ? diametr.trimmed() == other.diametr.trimmed()
                                                : sameStoredNumber(diametr, other.diametr, StoredNumberKind::Single));
}

int CableIdentity::cores() const
{
    bool number = false;
    const double count = StoredNumberValue(coreCount, StoredNumberKind::Integer, &number);
    return number && count >= 1 ? int(count) : std::numeric_limits<int>::max();
}

CableTally::CableTally(std::size_t entries) { cables_.reserve(qsizetype(entries)); }

CableTally::Weight CableTally::weigh(QStringView entry)
{
    QStringView fields[cabId + 1];
    leadingFields(entry, u'$', fields);
    // An entry naming no cable is a wire of its own.
    const int id = SharedCableId(fields[cabId]);
    if (id == 0)
        return Weight::Core;
    const auto known = cables_.find(id);
    if (known == cables_.end()) {
        cables_.insert(id, {fields[cabMark], fields[cabDocument], fields[cabCoreCount], fields[cabDiametr]});
        return Weight::Core;
    }
    Cable& cable = *known;
    // Another mark under the id: no core of that cable, whatever its numbers say.
    if (cable.mark.trimmed() != fields[cabMark].trimmed()) {
        if (!PlantedFault("markConflictsKept"))
            return Weight::MarkConflict;
        ++cable.entries;
        return Weight::Core;
    }
    const CableIdentity first{{}, cable.document.toString(), cable.coreCount.toString(), cable.diametr.toString()};
    if (!(first == CableIdentity{{}, fields[cabDocument].toString(), fields[cabCoreCount].toString(), fields[cabDiametr].toString()}))
        return Weight::OtherCable;
    if (cable.cores == 0)
        cable.cores = CableIdentity{{}, {}, cable.coreCount.toString(), {}}.cores();
    if (cable.entries >= cable.cores)
        return Weight::BeyondCores;
    ++cable.entries;
    return Weight::Core;
}

const CableTally::Cable* CableTally::cable(QStringView id) const
{
    const int cable = SharedCableId(id);
    const auto known = cable != 0 ? cables_.constFind(cable) : cables_.cend();
    return known == cables_.cend() ? nullptr : &*known;
}

QStringView CableTally::mark(QStringView id) const
{
    const Cable* known = cable(id);
    return known ? known->mark : QStringView();
}

QStringView CableTally::coreCount(QStringView id) const
{
    const Cable* known = cable(id);
    return known ? known->coreCount : QStringView();
}

std::vector<QStringList> RecordTableFaults(const std::vector<ConnectionRecord>& table)
{
    std::vector<QStringList> faults(table.size());
    QSet<int> seen;
    seen.reserve(qsizetype(table.size()));
    CableTally cables(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const ConnectionRecord& record = table[i];
        // An empty record is no connection: it has no id to lend.
        if (record.isEmpty())
            continue;
        bool number = false;
        const int id = record.id.toInt(&number, 10);
        if (!number || seen.contains(id))
            addFault(&faults[i], u"id", record.id);
        if (number)
            seen.insert(id);
        for (const QStringView entry : QStringView(record.cables).tokenize(u'&', Qt::SkipEmptyParts)) {
            const QStringView cable = CableIdOf(entry);
            switch (cables.weigh(entry)) {
            case CableTally::Weight::Core:
                break;
            case CableTally::Weight::MarkConflict:
                if (const QString conflict = MarkConflictFault(cable, SeparatedField(entry, u'$', cabMark), cables.mark(cable));
                    !faults[i].contains(conflict))
                    faults[i].append(conflict);
                break;
            case CableTally::Weight::OtherCable:
            case CableTally::Weight::BeyondCores:
                addFault(&faults[i], u"id кабеля", cable);
                break;
            }
        }
    }
    return faults;
}

namespace {

// The word a conflict of marks starts with.
constexpr QStringView markWord = u"марка «";

} // namespace

QString MarkConflictFault(QStringView cableId, QStringView mark, QStringView cableMark)
{
    // Each quoted as a number fault quotes its value, so that a line holds it.
    const QString quoted = NumberFaultText(u"марка", mark);
    const QString cable = NumberFaultText(u"отличается от марки кабеля", cableMark);
    return quoted + u' ' + cable + QStringLiteral(" (") + NumberFaultText(u"id кабеля", cableId) + u')';
}

bool IsMarkConflictFault(QStringView fault) { return fault.startsWith(markWord); }

SplitFaults SplitMarkConflicts(const QStringList& faults)
{
    SplitFaults split;
    for (const QString& fault : faults)
        (IsMarkConflictFault(fault) ? split.marks : split.others).append(fault);
    return split;
}

QStringList RecordFaults(const ConnectionRecord& record, const QStringList& tableFaults)
{
    QStringList faults = RecordNumberFaults(record);
    for (const QString& fault : tableFaults)
        if (!faults.contains(fault))
            faults.append(fault);
    return faults;
}

bool SameWiresAndCables(const ConnectionRecord& a, const ConnectionRecord& b)
{
    const QList<CableEntry> first = CableEntriesOf(a.cables);
    const QList<CableEntry> second = CableEntriesOf(b.cables);
    if (first.size() != second.size())
        return false;
    for (qsizetype i = 0; i < first.size(); ++i) {
        const CableEntry& x = first[i];
        const CableEntry& y = second[i];
        if (x.mark.trimmed() != y.mark.trimmed())
            return false;
        if (x.wireCount != y.wireCount || x.document != y.document || x.coreCount != y.coreCount ||
            x.diametr != y.diametr || x.mass != y.mass || x.id != y.id || x.coreNumber != y.coreNumber ||
            x.wireDiametr != y.wireDiametr)
            return false;
    }
    return true;
}

QString CreateConnectionString(QStringList params) { return FormatConnectionRecord(CreateConnectionRecord(std::move(params))); }

ConnectionRecord CreateConnectionRecord(QStringList params)
{
    if (params.size() < adressCount)
        params.resize(adressCount);
    // A block address without a part is the bare designation; a harness address keeps its '*'.
    const auto blockSide = [&params](ConnectionValueIndex block, ConnectionValueIndex part) {
        return partPresent(params[part]) ? params[block] + u'*' + params[part] : params[block];
    };
    const auto cordSide = [&params](ConnectionValueIndex part) {
        return partPresent(params[part]) ? params[valCord] + u'*' + params[part] : params[valCord] + u'*';
    };
    ConnectionRecord record;
    record.beginAddress = blockSide(valBeginBlock, valBeginPart);
    record.cordBeginAddress = cordSide(valCordBeginPart);
    record.endAddress = blockSide(valEndBlock, valEndPart);
    record.cordEndAddress = cordSide(valCordEndPart);
    record.marks = params[ConnectionValueOf(prmMarks)];
    record.color = params[ConnectionValueOf(prmColor)];
    record.id = params[ConnectionValueOf(prmId)];
    record.cables = params[ConnectionValueOf(prmCables)];
    record.exchangeIds = params[ConnectionValueOf(prmExchangeIds)];
    record.type = params[ConnectionValueOf(prmType)];
    record.chain = params[ConnectionValueOf(prmChain)];
    record.lugs = params[ConnectionValueOf(prmLugs)];
    return record;
}

void CreateCableList(const CableEntry& entry, QString* cableString)
{
    if (!cableString)
        return;
    if (!cableString->isEmpty())
        *cableString += u'&';
    *cableString += FormatCableEntry(entry);
}

bool CheckString(QString str) { return !containsAny(str, u"!\"$%&*+/:;<=>?@[\\]^{|}~"); }

bool CheckDesignation(const QString& str) { return CheckString(str) && !str.contains(u'#'); }

bool CheckContactCell(const QString& str, bool contactName)
{
    return !containsAny(str, contactName ? QStringView(u"#:*&$") : QStringView(u"#"));
}

bool CheckChainName(const QString& str) { return !containsAny(str, u"#$&"); }

bool CheckLineCell(const QString& str) { return !containsAny(str, u"\t\r\n"); }

ConnectionRecord RenameInConnectionRecord(ConnectionRecord fields, const QString& harness, const QString& from, const QString& to)
{
    if (from.isEmpty() || from == to)
        return fields;
    // The text of field that ends where the first of stops ends its head.
    const auto headLength = [](const QString& field, QStringView stops) {
        for (qsizetype i = 0; i < field.size(); ++i)
            if (stops.contains(field[i]))
                return i;
        return field.size();
    };
    const auto renameAt = [&](QString& field, qsizetype at, qsizetype length) {
        if (QStringView(field).mid(at, length) == from)
            field.replace(at, length, to);
    };
    const struct {
        RecordFieldIndex index;
        QString ConnectionRecord::* field;
        bool harnessSide;
    } addresses[] = {{recBeginAddress, &ConnectionRecord::beginAddress, false},
                     {recCordBeginAddress, &ConnectionRecord::cordBeginAddress, true},
                     {recEndAddress, &ConnectionRecord::endAddress, false},
                     {recCordEndAddress, &ConnectionRecord::cordEndAddress, true}};
    for (const auto& address : addresses) {
        if (!fields.holds(address.index))
            break;
        QString& field = fields.*address.field;
        if (harness.isEmpty()) {
            // "block*part:pin", "block:pin" or "harness*part:pin": the name before '*' (or ':').
            renameAt(field, 0, headLength(field, address.harnessSide ? u"*" : u"*:"));
            continue;
        }
        const qsizetype star = field.indexOf(u'*');
        if (!address.harnessSide || star < 0 || QStringView(field).left(star) != harness)
            continue;
        const QString rest = field.mid(star + 1);
        renameAt(field, star + 1, headLength(rest, u":"));
    }
    return fields;
}
