// What the document check reads of the stored tables, by its own reading of their formats and of the
// rules the documents follow: a connection record's twelve fields, its addresses, its cable entries
// and lugs; which records every document leaves out (a number its readers cannot use, an id or a
// cable id that another record's already stands for, a mark that is not its cable's); how the wire
// table numbers the cores of a cable; a harness material's row and its numbers; the number texts the
// documents write. It shares no code with the library it judges: where both read one format, each
// reads it by itself, so that a fault in the library's reader is not the check's too.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace documentcheck {

// A connection record as the table of connections stores it: twelve fields joined by '#'.
struct StoredRecord {
    QString beginAddress, cordBeginAddress, endAddress, cordEndAddress;
    QString marks, color, id, cables, exchangeIds, type, chain, lugs;
};

// A wire, or a core of a cable, as a record's cable list holds it: fourteen fields joined by '$';
// fields counts those the stored entry had.
struct WireEntry {
    QString mark, wireCount, document, coreCount, section, diameter, mass, mountAllowance, sagAllowance, id, materialId, kind,
        coreNumber, wireDiameter;
    qsizetype fields = 0;
};

// The lug at one end of a connection: six fields joined by '$'.
struct LugEnd {
    QString name, size, mass, section, catalogueId, count;
};

// A connection record with what the check reads of it.
struct Record {
    StoredRecord stored;
    QString id;
    // The whole start and finish fields ("A1*X1:1") and the harness-side fields without the harness
    // ("XS1:1").
    QString begin, end, beginField, endField;
    // The harness, the harness connector and pin of each end; the block and its connector and pin.
    QString cord, beginPart, endPart, beginPin, endPin;
    QString beginBlock, beginBlockPart, beginBlockPin, endBlock, endBlockPart, endBlockPin;
    // The entries forming writes a cable table for, in order: those of two fields or more.
    std::vector<WireEntry> entries;
    // Every non-empty entry of its cable list, as the wire table and the core numbers read them.
    std::vector<WireEntry> allEntries;
    std::array<LugEnd, 2> lugs;
    // Why every document leaves it out; empty for a record they take.
    QStringList faults;
    // Both harness-side ends on one harness connector: a wire with no route to lay.
    bool jumper = false;
    // How the grid and the messages name its row: each end in the harness, else at the block.
    QString from() const { return beginPart.isEmpty() ? begin : beginField; }
    QString to() const { return endPart.isEmpty() ? end : endField; }
    QString line() const { return from() + QStringLiteral(" - ") + to(); }
};

namespace stored {

inline QStringList padded(const QString& text, QChar separator, qsizetype count)
{
    QStringList out = text.split(separator);
    while (out.size() < count)
        out << QString();
    return out;
}

inline StoredRecord parseRecord(const QString& text)
{
    const QStringList f = padded(text, u'#', 12);
    return {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11]};
}

// The non-empty entries of a cable list ('&' between them; an empty part is none).
inline std::vector<WireEntry> wireEntries(const QString& cables)
{
    std::vector<WireEntry> out;
    for (const QString& text : cables.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype fields = text.count(u'$') + 1;
        const QStringList f = padded(text, u'$', 14);
        out.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11], f[12], f[13], fields});
    }
    return out;
}

inline std::array<LugEnd, 2> lugEnds(const QString& lugs)
{
    const QStringList ends = padded(lugs, u'&', 2);
    std::array<LugEnd, 2> out;
    for (std::size_t k = 0; k < 2; ++k) {
        const QStringList f = padded(ends[qsizetype(k)], u'$', 6);
        out[k] = {f[0], f[1], f[2], f[3], f[4], f[5]};
    }
    return out;
}

// The address fields of a record: at the block side the block, its connector and pin; at the harness
// side the harness, then each end's connector and pin. A pin is the text after the first ':' of the
// connector (of the block where it has none), and every ':' with that pin is taken out of the names.
inline void readAddresses(const StoredRecord& s, Record& r)
{
    const auto blockSide = [](const QString& field, QString& block, QString& part, QString& pin) {
        const QStringList l = (field + u'*').split(u'*');
        pin = ((l[1].isEmpty() ? l[0] : l[1]) + u':').split(u':')[1];
        const QString withPin = u':' + pin;
        block = QString(l[0]).remove(withPin);
        part = QString(l[1]).remove(withPin);
    };
    blockSide(s.beginAddress, r.beginBlock, r.beginBlockPart, r.beginBlockPin);
    blockSide(s.endAddress, r.endBlock, r.endBlockPart, r.endBlockPin);
    const auto harnessSide = [](const QString& field, QString& part, QString& pin) {
        const QStringList l = (field + u'*').split(u'*');
        pin = (l[1] + u':').split(u':')[1];
        part = QString(l[1]).remove(u':' + pin);
        return l[0];
    };
    r.cord = harnessSide(s.cordBeginAddress, r.beginPart, r.beginPin);
    harnessSide(s.cordEndAddress, r.endPart, r.endPin);
    r.begin = s.beginAddress;
    r.end = s.endAddress;
    const QString prefix = r.cord + u'*';
    r.beginField = QString(s.cordBeginAddress).remove(prefix);
    r.endField = QString(s.cordEndAddress).remove(prefix);
}

// Numbers as the stored texts write them: '.' the decimal point, blanks at the ends allowed.
inline std::optional<double> decimal(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// A whole number: digits, and at most a fraction of zeros ("3" and "3.0" are 3; "2.5" is none).
inline std::optional<qint64> whole(const QString& text)
{
    QString digits = text.trimmed();
    if (const qsizetype point = digits.indexOf(u'.'); point >= 0) {
        for (qsizetype k = point + 1; k < digits.size(); ++k)
            if (digits[k] != u'0')
                return std::nullopt;
        digits.truncate(point);
    }
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// No cable, tip or material holds a number this large: a value beyond it is a damaged row, and sums
// of it run away.
inline constexpr double mostStoredValue = 1e6;

// A count (of wires, cores, lugs, pieces) or a core number: a whole number from 1; empty where it
// may be (the Part gives empty a meaning: one wire, no core count, one lug, a core numbered by the
// table).
inline bool countFits(const QString& text, bool emptyAllowed = true)
{
    if (text.trimmed().isEmpty())
        return emptyAllowed;
    const std::optional<qint64> n = whole(text);
    return n && *n >= 1 && double(*n) <= mostStoredValue;
}

// A mass (of a metre, of a lug, of a unit) or an amount: a finite number from 0; a lug's mass the
// catalogue gives as "-" is none.
inline bool massFits(const QString& text, bool emptyAllowed = true, bool dashAllowed = false)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return emptyAllowed;
    if (dashAllowed && t == QLatin1String("-"))
        return true;
    const std::optional<double> v = decimal(t);
    return v && std::isfinite(*v) && *v >= 0 && *v <= mostStoredValue;
}

// An outer diameter: required, a finite number above 0 that the bundle, summed in single precision,
// does not take as 0.
inline bool diameterFits(const QString& text)
{
    const std::optional<double> v = decimal(text);
    return v && std::isfinite(*v) && *v >= double(FLT_MIN) && *v <= mostStoredValue;
}

// A cable id: a whole number from 0 that an int holds; empty (an older table's entry) is none.
inline bool cableIdFits(const QString& text)
{
    if (text.trimmed().isEmpty())
        return true;
    const std::optional<qint64> n = whole(text);
    return n && *n >= 0 && *n <= INT_MAX;
}

// The cable an entry's id names: a whole number above 0, else 0, a wire of its own.
inline qint64 cableId(const QString& id)
{
    const std::optional<qint64> n = whole(id);
    return n && *n > 0 && *n <= INT_MAX ? *n : 0;
}
inline qint64 cableOf(const WireEntry& e) { return cableId(e.id); }

// The numbers of a record its readers cannot use, each as "<field> «<value>»".
inline QStringList numberFaults(const std::vector<WireEntry>& entries, const std::array<LugEnd, 2>& lugs)
{
    QStringList faults;
    const auto note = [&faults](bool fits, const char* field, const QString& value) {
        if (fits)
            return;
        const QString fault = QStringLiteral("%1 «%2»").arg(QString::fromUtf8(field), value);
        if (!faults.contains(fault))
            faults << fault;
    };
    for (const WireEntry& e : entries) {
        note(countFits(e.wireCount), "wires", e.wireCount);
        note(countFits(e.coreCount), "cores", e.coreCount);
        note(diameterFits(e.diameter), "diameter", e.diameter);
        note(massFits(e.mass), "mass", e.mass);
        note(cableIdFits(e.id), "cable id", e.id);
        note(countFits(e.coreNumber), "core number", e.coreNumber);
    }
    for (const LugEnd& lug : lugs) {
        note(massFits(lug.mass, true, true), "lug mass", lug.mass);
        note(countFits(lug.count), "lug count", lug.count);
    }
    return faults;
}

// Whether two stored numbers are the same number (or, where either is none, the same text).
inline bool sameNumber(const QString& a, const QString& b)
{
    const std::optional<double> x = decimal(a), y = decimal(b);
    return x && y ? *x == *y : a.trimmed() == b.trimmed();
}

// How many entries may carry a cable's id: its core count, any number where it gives none.
inline qint64 coresOf(const QString& coreCount)
{
    const std::optional<qint64> n = whole(coreCount);
    return n && *n >= 1 ? *n : std::numeric_limits<qint64>::max();
}
inline qint64 coresOf(const WireEntry& e) { return coresOf(e.coreCount); }

// What the entries that carry one cable id must share to be cores of that one cable: its mark and
// document (blanks at the ends aside), its core count and diameter as numbers ("2" and "2.0", "5.2"
// and "5.20" are one).
struct CableIdentity {
    QString mark, document, coreCount, diameter;
    bool sameCable(const CableIdentity& other) const
    {
        return sameDocument(other) && mark.trimmed() == other.mark.trimmed();
    }
    // All but the mark: another mark is a conflict of its own.
    bool sameDocument(const CableIdentity& other) const
    {
        return document.trimmed() == other.document.trimmed() && sameNumber(coreCount, other.coreCount) && sameNumber(diameter, other.diameter);
    }
};
inline CableIdentity identityOf(const WireEntry& e) { return {e.mark, e.document, e.coreCount, e.diameter}; }

// What makes each record of a table (in table order) no connection of its own beside the others: an
// id that is empty, no whole number, or one an earlier record's already reads as (it would take that
// record's route); an entry under a cable id whose first entry, in table order, gives another mark
// (a conflict of marks), another document, core count or diameter, or whose cable has no core left
// for it.
inline void tableFaults(std::vector<Record>& records)
{
    QSet<qint64> ids;
    struct Cable {
        CableIdentity first;
        qint64 carried;
    };
    QHash<qint64, Cable> cables;
    for (Record& r : records) {
        const std::optional<qint64> id = whole(r.id);
        const bool number = id && !r.id.contains(u'.') && *id >= INT_MIN && *id <= INT_MAX;
        if (!number || ids.contains(*id))
            r.faults << QStringLiteral("id «%1»").arg(r.id);
        if (number)
            ids.insert(*id);
        for (const WireEntry& e : r.allEntries) {
            const qint64 cable = cableOf(e);
            if (cable == 0)
                continue;
            const auto known = cables.find(cable);
            if (known == cables.end()) {
                cables.insert(cable, {identityOf(e), 1});
            } else if (known->first.mark.trimmed() != e.mark.trimmed()) {
                r.faults << QStringLiteral("mark «%1» of cable %2, whose mark is «%3»").arg(e.mark).arg(cable).arg(known->first.mark);
            } else if (!known->first.sameDocument(identityOf(e)) || known->carried >= coresOf(known->first.coreCount)) {
                r.faults << QStringLiteral("cable id «%1»").arg(e.id);
            } else {
                ++known->carried;
            }
        }
    }
}

} // namespace stored

// The records of a stored table, each read once: its addresses, its entries and lugs, and the faults
// that keep it out of every document. An empty stored text is no record.
inline std::vector<Record> readRecords(const std::vector<QString>& table)
{
    std::vector<Record> out;
    out.reserve(table.size());
    for (const QString& text : table) {
        if (text.isEmpty())
            continue;
        Record r;
        r.stored = stored::parseRecord(text);
        r.id = r.stored.id;
        stored::readAddresses(r.stored, r);
        r.allEntries = stored::wireEntries(r.stored.cables);
        for (const WireEntry& e : r.allEntries)
            if (e.fields >= 2)
                r.entries.push_back(e);
        r.lugs = stored::lugEnds(r.stored.lugs);
        r.faults = stored::numberFaults(r.allEntries, r.lugs);
        r.jumper = !r.beginPart.isEmpty() && r.beginPart == r.endPart;
        out.push_back(std::move(r));
    }
    stored::tableFaults(out);
    return out;
}

// The core numbers the wire table gives the records of a harness that are cores of a cable, by
// record id. A row is a core when its last entry's cable has more than one core (or does not say how
// many) and the entry says it is a core, or another entry of the harness's records carries its cable
// id. Per cable, in table order, a core keeps the number its record carries and one without is given
// 1, 2, ... skipping the numbers the cable's records carry, over every record of the cable in the
// table, routed or not, left out or not: no row's number depends on another's route or fault. Only the
// rows the documents list (no fault, an id) are given.
inline QHash<QString, QString> coreNumbers(const std::vector<Record>& records, const QString& cord)
{
    QHash<qint64, int> carriers;
    std::vector<const Record*> rows;
    for (const Record& r : records) {
        if (r.cord != cord || r.allEntries.empty())
            continue;
        rows.push_back(&r);
        for (const WireEntry& e : r.allEntries)
            if (const qint64 cable = stored::cableOf(e))
                ++carriers[cable];
    }
    QHash<qint64, QSet<qint64>> taken;
    std::vector<bool> core;
    for (const Record* r : rows) {
        const WireEntry& last = r->allEntries.back();
        const qint64 cable = stored::cableOf(last);
        const bool severalCores = stored::coresOf(last) > 1;
        core.push_back(severalCores && (last.kind.trimmed() == QLatin1String("1") || (cable && carriers.value(cable) > 1)));
        if (const std::optional<qint64> carried = stored::whole(last.coreNumber); carried && cable)
            taken[cable].insert(*carried);
    }
    QHash<QString, QString> out;
    QHash<qint64, qint64> next;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (!core[k])
            continue;
        const Record& r = *rows[k];
        const WireEntry& last = r.allEntries.back();
        QString number = last.coreNumber;
        if (number.isEmpty()) {
            // A core without a cable id is the only core of its cable the table knows.
            const qint64 cable = stored::cableOf(last);
            qint64 n = cable ? next.value(cable, 1) : 1;
            if (cable) {
                QSet<qint64>& used = taken[cable];
                while (used.contains(n))
                    ++n;
                used.insert(n);
                next.insert(cable, n + 1);
            }
            number = QString::number(n);
        }
        if (r.faults.isEmpty() && !r.id.isEmpty())
            out.insert(r.id, number);
    }
    return out;
}

// A number the documents write: three decimals, no "-0.000".
inline QString numberText(double value) { return QString::number(std::isfinite(value) ? value + 0.0 : 0.0, 'f', 3); }

// A number as the readers take a stored text: 0 for text that is no finite number.
inline double plainNumber(const QString& text)
{
    const std::optional<double> v = stored::decimal(text);
    return v && std::isfinite(*v) ? *v : 0.0;
}

// A harness material as its table stores it, row by key; the fields the bill reads.
struct MaterialRow {
    QString mark, id, document, value, count, unitMass, number, section, body;
};

namespace stored {

// The numbers of a material row the bill cannot use: the amount of one item and the mass of a unit
// are numbers from 0 (only the mass may be empty), the count of items a whole number from 1.
inline bool materialFits(const MaterialRow& m)
{
    return massFits(m.value, false) && countFits(m.count, false) && massFits(m.unitMass);
}

// The radii of a material tube the bill cannot use: rmin a number from 0, rmax one above it.
inline bool tubeFits(const QString& rmin, const QString& rmax)
{
    if (!massFits(rmin, false) || !massFits(rmax, false))
        return false;
    return plainNumber(rmax) > plainNumber(rmin);
}

// The mark a material measured on the model keeps in its "body" field: the length in metres it was
// given, three decimals.
inline const QString modelMeasure = QStringLiteral("model:");

} // namespace stored

} // namespace documentcheck
