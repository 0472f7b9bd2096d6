#include "components/DesignationRules.h"

#include "components/ElementRows.h"
#include "connections/records.h"

#include <algorithm>
#include <iterator>

ElementListing ListElements(const QList<QStringList>& rows, const QSet<QString>& blocks, const QSet<QString>& harnesses)
{
    ElementListing listing;
    listing.placements.reserve(rows.size());
    // The lists keep their first-come order; the sets answer "listed already" without a walk.
    QSet<QString> namesSeen;
    QSet<QString> harnessEntriesSeen;
    QSet<QString> harnessNames;
    for (const QStringList& fields : rows) {
        const QString& name = fields.at(ElementName);
        const QString& marking = fields.at(ElementMarking);
        const QString& designation = fields.at(ElementDesignation);
        ElementPlacement placement = ElementPlacement::NotPlaced;
        // An empty designation is carried by no part.
        if (!designation.isEmpty()) {
            if (blocks.contains(designation))
                placement = ElementPlacement::Placed;
            if (harnesses.contains(designation)) {
                placement = ElementPlacement::Harness;
                const QString entry = name + QLatin1Char(' ') + marking;
                if (!harnessEntriesSeen.contains(entry)) {
                    harnessEntriesSeen.insert(entry);
                    listing.harnesses.append(entry);
                }
                if (!name.isEmpty())
                    harnessNames.insert(name);
            }
        }
        if (!name.isEmpty() && !namesSeen.contains(name) && !harnessNames.contains(name)) {
            namesSeen.insert(name);
            listing.names.append(name);
        }
        if (!marking.isEmpty())
            listing.markings.append(marking);
        listing.placements.append(placement);
    }
    return listing;
}

DesignationEdit CheckEditedDesignation(const QString& typed, const QStringList& designations, int own)
{
    DesignationEdit edit;
    if (typed.isEmpty()) {
        edit.verdict = DesignationEdit::Empty;
        return edit;
    }
    // A separator or a refused character would break the element-list row and the marking rows.
    if (!CheckDesignation(typed)) {
        edit.verdict = DesignationEdit::Refused;
        return edit;
    }
    for (int r = 0; r < designations.size(); ++r)
        if (r != own && designations.at(r) == typed)
            edit.sameRows.append(r);
    return edit;
}

DesignationCheck CheckRowDesignations(const QStringList& designations)
{
    DesignationCheck check;
    const qsizetype count = designations.size();
    // The first row whose designation comes again, and the next row that repeats it; counted in one
    // pass, so that long lists are not compared pair by pair.
    QHash<QString, int> uses;
    uses.reserve(count);
    for (const QString& designation : designations)
        ++uses[designation];
    for (int i = 0; i < count; ++i) {
        const QString& designation = designations.at(i);
        if (uses.value(designation) < 2)
            continue;
        for (int j = i + 1; j < count; ++j)
            if (designations.at(j) == designation) {
                check.verdict = DesignationCheck::Repeated;
                check.rows = {i, j};
                return check;
            }
    }
    for (int i = 0; i < count; ++i)
        if (designations.at(i).isEmpty())
            check.rows.append(i);
    if (!check.rows.isEmpty())
        check.verdict = DesignationCheck::Empty;
    return check;
}

std::vector<QString> ElementListOfRows(const QList<QStringList>& rowFields, const QStringList& designations)
{
    std::vector<QString> rows;
    rows.reserve(std::size_t(rowFields.size()));
    for (qsizetype i = 0; i < rowFields.size(); ++i) {
        QStringList fields = rowFields.at(i);
        if (fields.isEmpty())
            continue;
        while (fields.size() <= ElementDesignation)
            fields.append(QString());
        fields[ElementDesignation] = designations.value(i);
        rows.push_back(JoinElementRow(fields));
    }
    return rows;
}

namespace {

// The parts the rows hold, by identity.
QSet<const void*> partsOfRows(const std::vector<EntryPart>& entries, const QList<int>& rowEntries)
{
    QSet<const void*> parts;
    parts.reserve(rowEntries.size());
    for (const int num : rowEntries)
        if (num >= 0 && entries[std::size_t(num)].part)
            parts.insert(entries[std::size_t(num)].part);
    return parts;
}

std::vector<std::size_t> entriesOutside(const std::vector<EntryPart>& entries, const QSet<const void*>& held)
{
    std::vector<std::size_t> left;
    for (std::size_t n = 0; n < entries.size(); ++n)
        if (entries[n].part && !held.contains(entries[n].part))
            left.push_back(n);
    return left;
}

} // namespace

std::vector<std::size_t> EntriesLeftWithoutRow(const std::vector<EntryPart>& entries, const QList<int>& rowEntries)
{
    return entriesOutside(entries, partsOfRows(entries, rowEntries));
}

DesignationsPlan PlanDesignations(const QStringList& designations, const QList<int>& rowEntries,
                                  const std::vector<EntryPart>& entries, bool leaders)
{
    DesignationsPlan plan;
    const auto gone = [&plan](const QString& designation) {
        if (!designation.isEmpty() && !plan.leadersGone.contains(designation))
            plan.leadersGone.append(designation);
    };
    for (const int row : RowsRenamed(designations, rowEntries, entries)) {
        const std::size_t n = std::size_t(rowEntries.at(row));
        const QString& from = entries[n].designation;
        const QString& to = designations.at(row);
        plan.renamedFrom.append(from);
        if (!entries[n].part)
            continue;
        plan.renames.push_back({n, from, to});
        plan.contactMoves.emplace_back(from, to);
        gone(from);
    }
    const QSet<QString> carried(designations.cbegin(), designations.cend());
    for (const std::size_t n : EntriesLeftWithoutRow(entries, rowEntries)) {
        plan.unmarked.push_back(n);
        // Leaders of a designation a remaining row carries are that row's.
        if (!carried.contains(entries[n].designation))
            gone(entries[n].designation);
    }
    if (leaders)
        for (const QString& designation : designations)
            gone(designation);
    return plan;
}

QList<int> RowsRenamed(const QStringList& designations, const QList<int>& rowEntries, const std::vector<EntryPart>& entries)
{
    QList<int> renamed;
    for (int i = 0; i < rowEntries.size(); ++i) {
        const int num = rowEntries.at(i);
        if (num >= 0 && entries[std::size_t(num)].designation != designations.at(i))
            renamed.append(i);
    }
    return renamed;
}

int RowTakingACarriedDesignation(const QList<int>& renamed, const QStringList& designations, const QList<int>& rowEntries,
                                 const std::vector<EntryPart>& entries, const DesignationCarriers& model,
                                 const DesignatedElement** carrier)
{
    // A part this OK moves to another designation, or unmarks with its deleted row, gives its own up.
    const QSet<const void*> held = partsOfRows(entries, rowEntries);
    QSet<const void*> released = held;
    for (const std::size_t n : entriesOutside(entries, held))
        released.insert(entries[n].part);
    for (const int row : renamed) {
        const EntryPart& entry = entries[std::size_t(rowEntries.at(row))];
        DesignatedElement given;
        given.part = entry.part;
        given.newPart = true;
        if (!entry.part)
            for (const DesignatedElement* element : model.carrying(entry.designation))
                if (element->part) {
                    given = *element;
                    break;
                }
        if (const DesignatedElement* other = OtherCarrier(model, designations.at(row), given, released)) {
            if (carrier)
                *carrier = other;
            return row;
        }
    }
    return -1;
}

QStringList RecordsLeftBehind(const QStringList& designationsLeft, const std::vector<ConnectionRecord>& records)
{
    QSet<QString> wanted(designationsLeft.begin(), designationsLeft.end());
    // An empty designation names nothing, not the records whose fields are empty.
    wanted.remove(QString());
    QHash<QString, int> counts;
    for (const ConnectionRecord& record : records) {
        const std::vector<QString> adress = GetConnectionAdress(record);
        if (adress.size() < static_cast<std::size_t>(adressCount))
            continue;
        // A record through one block at both ends, or through a harness or harness connector of the
        // same name, counts once.
        QSet<QString> named;
        for (int field : {adrBeginBlock, adrEndBlock, adrCord, adrCordBeginPart, adrCordEndPart})
            if (wanted.contains(adress[static_cast<std::size_t>(field)]))
                named.insert(adress[static_cast<std::size_t>(field)]);
        for (const QString& designation : named)
            ++counts[designation];
    }
    QStringList lines;
    for (const QString& designation : designationsLeft)
        if (counts.value(designation) > 0)
            lines << designation + QStringLiteral(": ") + QString::number(counts.value(designation));
    lines.removeDuplicates();
    return lines;
}

QString GeneratedDesignation(std::size_t n, const QSet<QString>& taken)
{
    QString designation;
    do
        designation = QStringLiteral("RefDes ") + QString::number(n++);
    while (taken.contains(designation));
    return designation;
}

std::vector<QString> WithoutAddedRows(std::vector<QString> stored, const std::vector<QString>& added, bool* dropped)
{
    *dropped = false;
    // The rows were appended: the last equal row of the stored list is each one's.
    for (auto row = added.rbegin(); row != added.rend(); ++row) {
        const auto at = std::find(stored.rbegin(), stored.rend(), *row);
        if (at == stored.rend())
            continue;
        stored.erase(std::next(at).base());
        *dropped = true;
    }
    return stored;
}

void FollowRewrittenRows(QStringList& rows, const std::vector<std::pair<QString, QString>>& rewritten)
{
    for (const auto& [before, after] : rewritten)
        for (QString& row : rows)
            if (row == before)
                row = after;
}

QHash<QString, QStringList> TypedDesignationsAfterImport(const QList<std::pair<QString, QString>>& rows,
                                                         const std::vector<std::pair<QString, QString>>& rewritten)
{
    // An element the import renamed keeps what was typed for it.
    QHash<QString, QString> renamed;
    for (const auto& [before, after] : rewritten)
        if (const QString from = ElementRowDesignation(before), to = ElementRowDesignation(after); from != to)
            renamed.insert(from, to);
    QHash<QString, QStringList> typed;
    for (const auto& [stored, shown] : rows)
        if (shown != stored)
            typed[renamed.value(stored, stored)].append(shown);
    return typed;
}
