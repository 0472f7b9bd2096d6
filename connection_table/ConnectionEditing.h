// Editing stored connections as plain strings: the records a Change gathers, the rows the change
// dialog restores from a record, the filter test of the tree, the address rewrite of a move to
// another harness and the cable-partner update of a deletion. Qt Core only, so that the record fuzz
// target reaches all of it.
#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

// Positions of the entries of a list under their keys, in list order. Made once for a click over
// many rows, so that each row is found in constant time; a taken position is not found again.
template <class Key>
class PositionIndex {
public:
    void add(const Key& key, int position) { positions_[key].append(position); }
    // The positions of key not yet taken, in list order.
    QList<int> all(const Key& key) const { return positions_.value(key); }
    // The first of them; -1 when none.
    int first(const Key& key) const
    {
        const auto it = positions_.constFind(key);
        return it == positions_.cend() || it->isEmpty() ? -1 : it->front();
    }
    void take(const Key& key, int position)
    {
        const auto it = positions_.find(key);
        if (it != positions_.end())
            it->removeOne(position);
    }

private:
    QHash<Key, QList<int>> positions_;
};

// What a click over many rows of the table of connections looks up, indexed once: the cached rows
// of each harness by their twelve shown texts, and the records by their ids (an empty id names no
// record, so none is indexed).
struct ConnectionLookups {
    ConnectionLookups(const QMap<QString, QList<QStringList>>& cachedRows, const std::vector<QString>& records);

    QHash<QString, PositionIndex<QStringList>> shown;
    PositionIndex<QString> records;
};

// The connection id of a record (field 6); "" when the record has fewer fields.
QString RecordConnectionId(const QString& record);

// The wire id of a contact record with exactly one non-empty cable; "" otherwise.
QString SingleCableWireId(const QString& record);
// Positions of the contact records (type "1", one cable) whose wire id is wireId, in table order and
// not yet in taken; each found position is added to taken. An empty wireId gathers nothing.
QList<int> ContactRecordsOfWire(const std::vector<QString>& records, const QString& wireId, QList<int>* taken);

// The wire row (14 fields) the change dialog restores for cable i of a block-to-block record.
QStringList RestoredWireRow(const QString& record, int cable, const QString& colourName);
// Number of cables of a record (field 7 split at '&', empty pieces dropped).
int RecordCableCount(const QString& record);
// The contact row (21 fields, its two end addresses last) the change dialog restores for a
// contact-by-contact record; the cable flag is the stored cable's own (cable field 11).
QStringList RestoredContactRow(const QString& record, const QString& colourName);

// The columns of the tree a filter kind searches: 1 blocks (1 and 2), 2 harness (0), 3 chain (7),
// any other kind wires and cables (5).
QList<int> FilterColumns(int kind);
// A cached row matches when one of the columns contains text (case-sensitive), or, for an empty
// text, when one of them is empty.
bool FilterRowMatches(const QStringList& row, const QList<int>& columns, const QString& text);

// The record with the harness part of its fields 1 and 3 replaced by target: "old*X" becomes
// "target*X", "old" becomes "target*", further parts are dropped.
QString MoveRecordToHarness(const QString& record, const QString& target);

// The wire id a deleted contact row hands to its partner: cable field 9 when fields 11 and 3 are "1",
// else "".
QString PartnerCableId(const QString& cableList);
// The partner's cached cable text with field 12 set to "1" (padded to 13 fields when shorter).
QString PartnerCableListMarked(const QString& cableList);
// The record whose first cable entry with field 9 equal to cableId gets field 3 "1"; unchanged when
// cableId is empty or no entry carries it.
QString PartnerRecordMarked(const QString& record, const QString& cableId);
