#include "connections/records.h"

#include <QStringView>

#include <algorithm>

namespace {

// The field at index of s split at sep with empty parts kept; empty when s has fewer fields.
QStringView fieldAt(QStringView s, QChar sep, int index)
{
    qsizetype begin = 0;
    for (int i = 0; i < index; ++i) {
        const qsizetype next = s.indexOf(sep, begin);
        if (next < 0)
            return {};
        begin = next + 1;
    }
    const qsizetype end = s.indexOf(sep, begin);
    return end < 0 ? s.mid(begin) : s.mid(begin, end - begin);
}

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

// An address split as the text with '*' appended and split at '*': the text before the first
// asterisk and the text between the first and the second one (empty when there is none).
struct AddressParts {
    QStringView first;
    QStringView second;
};

AddressParts splitAddress(QStringView field)
{
    QStringView parts[2];
    leadingFields(field, u'*', parts);
    return {parts[0], parts[1]};
}

// The pin of an address part: the text after its first ':' up to the next ':' or the end.
QStringView pinOf(QStringView part) { return fieldAt(part, u':', 1); }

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

std::vector<QString> GetConnectionAdress(QString strConnection)
{
    std::vector<QString> out;
    if (strConnection.isEmpty())
        return out;
    QStringView f[4];
    leadingFields(strConnection, u'#', f);
    out.reserve(adressCount);

    // Block sides: the pin belongs to the part when there is one, else to the block.
    for (QStringView field : {f[0], f[2]}) {
        const AddressParts a = splitAddress(field);
        const QStringView pin = pinOf(a.second.isEmpty() ? a.first : a.second);
        out.push_back(withoutPin(a.first, pin));
        out.push_back(withoutPin(a.second, pin));
        out.push_back(pin.toString());
    }

    // Harness sides: the harness name comes from the start field only.
    const AddressParts cordBegin = splitAddress(f[1]);
    const QString cord = cordBegin.first.toString();
    out.push_back(cord);
    for (const AddressParts& a : {cordBegin, splitAddress(f[3])}) {
        const CordEnd end = cordEndOf(a);
        out.push_back(end.part);
        out.push_back(end.pin);
    }

    out.push_back(f[0].toString());
    out.push_back(f[2].toString());
    out.push_back(withoutCord(f[1], cord));
    out.push_back(withoutCord(f[3], cord));
    return out;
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

} // namespace

ConnectionListViews GetConnectionListViews(QStringView strConnection, QString* cordBeginScratch, QString* cordEndScratch)
{
    ConnectionListViews out;
    if (strConnection.isEmpty())
        return out;
    QStringView f[4 + prmChain + 1];
    leadingFields(strConnection, u'#', f);
    out.cord = splitAddress(f[1]).first;
    out.beginField = f[0];
    out.endField = f[2];
    out.cordBeginField = withoutCordView(f[1], out.cord, cordBeginScratch);
    out.cordEndField = withoutCordView(f[3], out.cord, cordEndScratch);
    out.cables = f[4 + prmCables];
    out.chain = f[4 + prmChain];
    return out;
}

ConnectionListFields GetConnectionListFields(QString strConnection)
{
    QString cordBegin, cordEnd;
    const ConnectionListViews v = GetConnectionListViews(strConnection, &cordBegin, &cordEnd);
    return {v.cord.toString(),          v.beginField.toString(),   v.endField.toString(), v.cordBeginField.toString(),
            v.cordEndField.toString(), v.cables.toString(),       v.chain.toString()};
}

ConnectionMatchFields GetConnectionMatchFields(QStringView strConnection)
{
    ConnectionMatchFields out;
    if (strConnection.isEmpty())
        return out;
    constexpr int wanted = 4 + prmCables + 1;
    QStringView f[wanted];
    qsizetype begin = 0;
    for (; out.fields < wanted && begin <= strConnection.size(); ++out.fields) {
        const qsizetype end = strConnection.indexOf(u'#', begin);
        f[out.fields] = end < 0 ? strConnection.mid(begin) : strConnection.mid(begin, end - begin);
        begin = end < 0 ? strConnection.size() + 1 : end + 1;
    }
    const AddressParts cordBegin = splitAddress(f[1]);
    out.cord = cordBegin.first.toString();
    CordEnd start = cordEndOf(cordBegin);
    CordEnd finish = cordEndOf(splitAddress(f[3]));
    out.cordBeginPart = std::move(start.part);
    out.cordBeginPin = std::move(start.pin);
    out.cordEndPart = std::move(finish.part);
    out.cordEndPin = std::move(finish.pin);
    out.id = f[4 + prmId];
    out.cables = f[4 + prmCables];
    return out;
}

QStringView CableIdOf(QStringView cable) { return fieldAt(cable, u'$', cabId); }

bool IsJumper(const std::vector<QString>& adress)
{
    return int(adress.size()) > adrCordEndPart && !adress[adrCordBeginPart].isEmpty() &&
           adress[adrCordBeginPart] == adress[adrCordEndPart];
}

std::vector<QString> GetConnectionParams(QString strConnection)
{
    std::vector<QString> out;
    if (strConnection.isEmpty())
        return out;
    const QList<QStringView> fields = QStringView(strConnection).split(u'#');
    out.reserve(std::max<std::size_t>(recordParamCount, static_cast<std::size_t>(fields.size())));
    for (qsizetype i = 4; i < fields.size(); ++i)
        out.push_back(fields[i].toString());
    if (out.size() < recordParamCount)
        out.resize(recordParamCount);
    return out;
}

std::vector<QString> GetLugParams(QString strConnection)
{
    std::vector<QString> out(lugVectorCount);
    const QStringView lugs = fieldAt(strConnection, u'#', 4 + prmLugs);
    QStringView ends[2];
    leadingFields(lugs, u'&', ends);
    constexpr int perEnd = lugVectorCount / 2;
    for (int side = 0; side < 2; ++side) {
        QStringView fields[perEnd];
        leadingFields(ends[side], u'$', fields);
        for (int k = 0; k < perEnd; ++k)
            out[static_cast<std::size_t>(2 * k + side)] = fields[k].toString();
    }
    return out;
}

QStringList GetCablesList(std::vector<QString> params)
{
    if (params.size() <= prmCables)
        return {};
    return params[prmCables].split(u'&', Qt::SkipEmptyParts);
}

QStringList GetCableParams(QString cable)
{
    QStringList fields = cable.split(u'$');
    fields.resize(cableFieldCount);
    return fields;
}

QString WithCableEntries(const QString& record, const std::function<void(QStringList& entry)>& edit)
{
    QStringList fields = record.split(u'#');
    if (fields.size() <= 7)
        return record;
    QStringList cables = fields[7].split(u'&');
    for (QString& cable : cables) {
        QStringList entry = cable.split(u'$');
        const QStringList before = entry;
        edit(entry);
        if (entry != before)
            cable = entry.join(u'$');
    }
    fields[7] = cables.join(u'&');
    return fields.join(u'#');
}

bool SameWiresAndCables(const QString& a, const QString& b)
{
    const auto entries = [](const QString& record) {
        QList<QStringList> out;
        for (const QString& cable : PadFields(record.split(u'#'), recordFieldCount)[7].split(u'&', Qt::SkipEmptyParts))
            out.append(PadFields(cable.split(u'$'), cableFieldCount));
        return out;
    };
    const QList<QStringList> first = entries(a);
    const QList<QStringList> second = entries(b);
    if (first.size() != second.size())
        return false;
    for (qsizetype i = 0; i < first.size(); ++i) {
        if (first[i][cabMark].trimmed() != second[i][cabMark].trimmed())
            return false;
        for (int f : {cabWireCount, cabDocument, cabCoreCount, cabDiametr, cabMass, cabId, cabCoreNumber, cabWireDiametr})
            if (first[i][f] != second[i][f])
                return false;
    }
    return true;
}

QString CreateConnectionString(QStringList params)
{
    if (params.size() < adressCount)
        params.resize(adressCount);
    QString out;
    qsizetype length = 11;
    for (qsizetype i = 0; i < adressCount; ++i)
        length += params[i].size() + 1;
    out.reserve(length);

    // A block address without a part is the bare designation; a harness address keeps its '*'.
    auto blockSide = [&](int block, int part) {
        out += params[block];
        if (partPresent(params[part])) {
            out += u'*';
            out += params[part];
        }
    };
    auto cordSide = [&](int part) {
        out += params[4];
        out += u'*';
        if (partPresent(params[part]))
            out += params[part];
    };
    blockSide(0, 1);
    out += u'#';
    cordSide(5);
    out += u'#';
    blockSide(2, 3);
    out += u'#';
    cordSide(6);
    for (qsizetype i = 7; i < adressCount; ++i) {
        out += u'#';
        out += params[i];
    }
    return out;
}

void CreateCableList(QStringList params, QString* cableString)
{
    if (!cableString)
        return;
    if (params.size() < cableFieldCount)
        params.resize(cableFieldCount);
    if (!cableString->isEmpty())
        *cableString += u'&';
    for (qsizetype i = 0; i < cableFieldCount; ++i) {
        if (i > 0)
            *cableString += u'$';
        *cableString += params[i];
    }
}

bool CheckString(QString str) { return !containsAny(str, u"!\"$%&*+/:;<=>?@[\\]^{|}~"); }

bool CheckDesignation(const QString& str) { return CheckString(str) && !str.contains(u'#'); }

bool CheckContactCell(const QString& str, bool contactName)
{
    return !containsAny(str, contactName ? QStringView(u"#:*&$") : QStringView(u"#"));
}

bool CheckChainName(const QString& str) { return !containsAny(str, u"#$&"); }

bool CheckLineCell(const QString& str) { return !containsAny(str, u"\t\r\n"); }

QString RenameInConnectionRecord(const QString& record, const QString& harness, const QString& from, const QString& to)
{
    if (from.isEmpty() || from == to)
        return record;
    QStringList fields = record.split(u'#', Qt::KeepEmptyParts);
    // The text of field that ends where the first of stops ends its head.
    const auto headLength = [](const QString& field, QStringView stops) {
        for (qsizetype i = 0; i < field.size(); ++i)
            if (stops.contains(field[i]))
                return i;
        return field.size();
    };
    const auto renameAt = [&](QString& field, qsizetype at, qsizetype length) {
        if (QStringView(field).mid(at, length) != from)
            return false;
        field.replace(at, length, to);
        return true;
    };
    bool renamed = false;
    for (int f = 0; f < 4 && f < fields.size(); ++f) {
        QString& field = fields[f];
        const bool harnessSide = f % 2 == 1;
        if (harness.isEmpty()) {
            // "block*part:pin", "block:pin" or "harness*part:pin": the name before '*' (or ':').
            renamed |= renameAt(field, 0, headLength(field, harnessSide ? u"*" : u"*:"));
            continue;
        }
        const qsizetype star = field.indexOf(u'*');
        if (!harnessSide || star < 0 || QStringView(field).left(star) != harness)
            continue;
        const QString rest = field.mid(star + 1);
        renamed |= renameAt(field, star + 1, headLength(rest, u":"));
    }
    return renamed ? fields.join(u'#') : record;
}
