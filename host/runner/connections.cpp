#include "host/runner/connections.h"

#include "host/document.h"

#include <algorithm>

namespace qxhost {

namespace {

const std::wstring storageName = L"Таблица соединений";

// Cable entries of an earlier format: fewer than 13 fields, or a wire id (field 9) that is no number.
int oldEntries(const std::vector<std::wstring>& records)
{
    int count = 0;
    for (const std::wstring& record : records) {
        const QString cables = QString::fromStdWString(record).section(u'#', 7, 7);
        for (const QString& entry : cables.split(u'&', Qt::SkipEmptyParts)) {
            const QStringList fields = entry.split(u'$');
            bool number = false;
            if (fields.size() >= 13)
                fields.at(9).toInt(&number);
            count += number ? 0 : 1;
        }
    }
    return count;
}

QString records(std::size_t n) { return QString::number(n) + (n == 1 ? " record" : " records"); }

// An address without its contact number.
QString withoutContact(const QString& address) { return address.section(u':', 0, 0); }

// The connection a record belongs to as the user formed it: a block-to-block record alone, the
// contact records of one pair of connectors through one pair of harness connectors together.
QString connectionKey(const QStringList& f, int index)
{
    if (f.value(9) != QLatin1String("1"))
        return "#" + QString::number(index);
    return QStringList{withoutContact(f.value(0)), withoutContact(f.value(1)), withoutContact(f.value(2)),
                       withoutContact(f.value(3))}
        .join(u'#');
}

struct Connection {
    QStringList first;
    QStringList wires;
    QStringList cables;
};

QList<Connection> connectionsOf(const std::vector<std::wstring>& stored)
{
    QList<Connection> out;
    QStringList keys;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const QStringList f = QString::fromStdWString(stored[i]).split(u'#');
        if (f.size() < 10)
            continue;
        const QString key = connectionKey(f, int(i));
        qsizetype at = keys.indexOf(key);
        if (at < 0) {
            keys << key;
            out.append({f, {}, {}});
            at = keys.size() - 1;
        }
        Connection& c = out[at];
        for (const QString& entry : f.value(7).split(u'&', Qt::SkipEmptyParts)) {
            const QStringList e = entry.split(u'$');
            const QString mark = e.value(0).trimmed();
            // A contact wire counts once per record; a cable, or a block-to-block entry of several
            // cores, by its mark.
            const bool cable = e.value(11) == QLatin1String("1") || e.value(3).toInt() > 1;
            if (cable && !c.cables.contains(mark))
                c.cables << mark;
            else if (!cable)
                c.wires << mark;
        }
    }
    return out;
}

QString describeConnection(const Connection& c)
{
    const QStringList& f = c.first;
    const auto harnessPart = [](const QString& field) { return withoutContact(field.section(u'*', 1)); };
    QStringList what;
    if (f.value(9) == QLatin1String("1") && !c.wires.isEmpty())
        what << QString::number(c.wires.size()) + (c.wires.size() == 1 ? " wire" : " wires");
    else
        for (const QString& wire : c.wires)
            what << "wire " + wire;
    for (const QString& cable : c.cables)
        what << "cable " + cable;
    // A connection not laid through harness connectors says so in words.
    const QString harness = f.value(1).section(u'*', 0, 0);
    const QString from = harnessPart(f.value(1));
    const QString to = harnessPart(f.value(3));
    QString through;
    if (harness.isEmpty())
        through = " without a harness";
    else if (from.isEmpty() && to.isEmpty())
        through = " through " + harness + " without harness connectors";
    else
        through = " through " + harness + " (" + (from.isEmpty() ? QStringLiteral("no connector") : from) + ", " +
                  (to.isEmpty() ? QStringLiteral("no connector") : to) + ")";
    return withoutContact(f.value(0)) + QString::fromUtf8(" \u2013 ") + withoutContact(f.value(2)) + through +
           (what.isEmpty() ? QString() : ", " + what.join(", "));
}

// For each stored record, the number (from 1) of the connection it belongs to; 0 for no record.
std::vector<int> connectionNumbers(const std::vector<std::wstring>& stored)
{
    std::vector<int> numbers(stored.size(), 0);
    QStringList keys;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const QStringList f = QString::fromStdWString(stored[i]).split(u'#');
        if (f.size() < 10)
            continue;
        const QString key = connectionKey(f, int(i));
        if (!keys.contains(key))
            keys << key;
        numbers[i] = int(keys.indexOf(key)) + 1;
    }
    return numbers;
}

// The marks of a connection's wires and cables, each once, in order.
QString marksOf(const Connection& c)
{
    QStringList marks;
    for (const QString& m : c.wires + c.cables)
        if (!marks.contains(m))
            marks << m;
    return marks.join(", ");
}

// The name of the first line of the colours file with that code (R + G*256 + B*65536).
QString colourName(const QStringList& colourLines, const QString& code)
{
    for (const QString& line : colourLines) {
        const QStringList rgb = line.section(u'\t', 2, 2).split(u',');
        if (rgb.size() == 3 && !code.isEmpty() &&
            QString::number(rgb[0].toInt() + rgb[1].toInt() * 256 + rgb[2].toInt() * 65536) == code)
            return line.section(u'\t', 0, 0);
    }
    return {};
}

// The tips of a lug field by their type-sizes: "НКИ 1,5-4 at both ends", "НКИ 1,5-4 at the start", "none".
QString describeTips(const QString& lugs)
{
    const QString start = lugs.section(u'&', 0, 0).section(u'$', 0, 0);
    const QString end = lugs.section(u'&', 1, 1).section(u'$', 0, 0);
    if (!start.isEmpty() && start == end)
        return start + " at both ends";
    QStringList parts;
    if (!start.isEmpty())
        parts << start + " at the start";
    if (!end.isEmpty())
        parts << end + " at the end";
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(", ");
}

// Records changed in place or taken out: a line per connection changed or deleted, with its new
// colour and tips.
QStringList describeEdits(const std::vector<std::wstring>& was, const std::vector<std::wstring>& now,
                          const QStringList& colourLines)
{
    QStringList lines;
    const std::vector<int> wasNumbers = connectionNumbers(was);
    const QList<Connection> earlier = connectionsOf(was);
    if (was.size() == now.size()) {
        const QList<Connection> later = connectionsOf(now);
        QList<int> changed;
        for (std::size_t i = 0; i < was.size(); ++i)
            if (was[i] != now[i] && wasNumbers[i] > 0 && !changed.contains(wasNumbers[i]))
                changed << wasNumbers[i];
        for (int n : std::as_const(changed)) {
            if (n > later.size() || n > earlier.size())
                continue;
            // Told only when the connection's wires or cables are other ones now.
            const Connection& c = later[n - 1];
            const QString number = QString::number(n);
            if (!marksOf(c).isEmpty() && marksOf(c) != marksOf(earlier[n - 1])) {
                const bool cable = !c.cables.isEmpty() && c.wires.isEmpty();
                lines << "connection " + number + ": " + (cable ? "cable" : "wire") + " changed to " + marksOf(c);
            }
            const QStringList before = earlier[n - 1].first;
            if (c.first.value(5) != before.value(5)) {
                const QString name = colourName(colourLines, c.first.value(5));
                lines << "connection " + number + " colour: " + (name.isEmpty() ? QStringLiteral("unnamed") : name) + " (" +
                             c.first.value(5) + ")";
            }
            if (c.first.value(11) != before.value(11))
                lines << "connection " + number + " tips: " + describeTips(c.first.value(11));
        }
        return lines;
    }
    // Removed records: a connection with none of its records left is deleted.
    std::vector<std::wstring> left = now;
    QList<int> touched;
    std::vector<bool> gone(was.size(), false);
    for (std::size_t i = 0; i < was.size(); ++i) {
        auto at = std::find(left.begin(), left.end(), was[i]);
        if (at != left.end())
            left.erase(at);
        else
            gone[i] = true;
    }
    for (std::size_t i = 0; i < was.size(); ++i) {
        const int n = wasNumbers[i];
        if (!gone[i] || n == 0 || touched.contains(n))
            continue;
        touched << n;
        bool whole = true;
        for (std::size_t k = 0; k < was.size(); ++k)
            whole = whole && (wasNumbers[k] != n || gone[k]);
        lines << "connection " + QString::number(n) + (whole ? " deleted: " + describeConnection(earlier[n - 1])
                                                              : ": some of its contact records deleted");
    }
    return lines;
}

} // namespace

std::optional<std::vector<std::wstring>> snapshotConnections(Document& doc)
{
    const DefinitionPtr def = doc.definition();
    if (!def || doc.closed())
        return std::nullopt;
    for (const auto& collection : def->collections)
        for (const auto& storage : collection ? collection->storages : std::vector<StoragePtr>())
            if (!storage->removed && storage->name == storageName)
                return storage->values;
    return std::nullopt;
}

QStringList describeConnectionChanges(const QString& file, const std::optional<std::vector<std::wstring>>& before,
                                      const std::optional<std::vector<std::wstring>>& after, const QStringList& colourLines)
{
    if (!after || before == after)
        return {};
    const QString what = "table of connections of " + file;
    if (before && before->size() == after->size() && oldEntries(*before) > 0 && oldEntries(*after) == 0) {
        // Sound records are left as they were: the line names the upgraded ones when some were.
        QStringList upgraded;
        for (std::size_t i = 0; i < after->size(); ++i)
            if ((*before)[i] != (*after)[i])
                upgraded << QString::number(i + 1);
        if (upgraded.size() == static_cast<qsizetype>(after->size()))
            return {what + " upgraded: " + records(after->size()) + ", wire ids renumbered"};
        return {what + " upgraded: " + records(upgraded.size()) + " of " + QString::number(after->size()) + " (" +
                upgraded.join(", ") + "), new wire ids given"};
    }
    QStringList lines = {what + " saved: " + records(after->size())};
    // Records appended behind the earlier ones: the connections added, numbered on.
    const std::vector<std::wstring> none;
    const std::vector<std::wstring>& was = before ? *before : none;
    if (after->size() > was.size() && std::equal(was.begin(), was.end(), after->begin())) {
        const QList<Connection> earlier = connectionsOf(was);
        const QList<Connection> now = connectionsOf(*after);
        for (qsizetype i = earlier.size(); i < now.size(); ++i)
            lines << "connection " + QString::number(i + 1) + " added: " + describeConnection(now[i]);
    } else if (before) {
        lines << describeEdits(*before, *after, colourLines);
    }
    return lines;
}

} // namespace qxhost
