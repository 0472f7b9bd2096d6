// Editing stored connections as plain values: the records a Change gathers, the rows the change
// dialog restores from a record, the filter test of the tree, the address rewrite of a move to
// another harness and the cable-partner update of a deletion. Qt Core only, so that the record fuzz
// target reaches all of it.
#pragma once

#include "connections/records.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

// Positions of the entries of a list chained under the hashes of their keys, in list order: built
// with one hash per entry and no copy of any key, so that a click over many rows indexes a whole
// table cheaply and finds each row in constant time. The caller tells by matches which positions of
// a hash hold its key; a taken position is not found again.
class HashedPositions {
public:
    // A hash of a text, cheap for the short texts of records: four characters a step; chained
    // through seed for several texts.
    static std::size_t hashOf(QStringView text, std::size_t seed = 14695981039346656037ull)
    {
        const char16_t* c = text.utf16();
        qsizetype left = text.size();
        for (; left >= 4; left -= 4, c += 4) {
            std::uint64_t four;
            std::memcpy(&four, c, sizeof four);
            seed = (seed ^ four) * 0x9E3779B97F4A7C15ull;
            seed ^= seed >> 29;
        }
        for (; left > 0; --left, ++c)
            seed = (seed ^ *c) * 1099511628211ull;
        // The length ends the text, so that "ab","c" and "a","bc" differ.
        return (seed ^ std::size_t(text.size())) * 0x9E3779B97F4A7C15ull;
    }

    // Positions of one hash are chained in the order added: firstOf finds them in that order.
    void add(std::size_t hash, int position);
    // Whether any position was added under hash.
    bool contains(std::size_t hash) const { return chains_.contains(hash); }
    void take(int position);
    // The first position of hash, not taken, that matches accepts; -1 when none.
    int firstOf(std::size_t hash, const std::function<bool(int)>& matches);

private:
    struct Chain {
        int first;
        int last;
    };
    QHash<std::size_t, Chain> chains_;
    std::vector<int> next_;
    std::vector<bool> taken_;
};

// What a click over many rows of the table of connections looks up, indexed once: the cached rows
// of each harness by their twelve shown texts, and the records by their ids (an empty id names no
// record, so none is indexed). Lookups compare with the lists as they are now: a cached row whose
// shown texts changed is no longer found under the old ones.
class ConnectionLookups {
public:
    ConnectionLookups(const QMap<QString, QList<QStringList>>& cachedRows,
                      const std::vector<ConnectionRecord>& records);
    // Only rows that one of keys (shown texts, the harness first) may find are indexed: a row whose
    // harness and second text no key carries is never hashed. shownRow answers as without keys for
    // any of them.
    ConnectionLookups(const QMap<QString, QList<QStringList>>& cachedRows, const std::vector<ConnectionRecord>& records,
                      const QList<QStringList>& keys);

    // The first cached row of the harness, not taken, whose first twelve texts are key; -1 when none.
    int shownRow(const QString& harness, const QStringList& key);
    void takeShown(const QString& harness, int row);
    // The first record of the id, not taken; -1 when none or the id is empty.
    int record(const QString& id);
    void takeRecord(int position);

private:
    ConnectionLookups(const QMap<QString, QList<QStringList>>& cachedRows, const std::vector<ConnectionRecord>& records,
                      const QList<QStringList>* keys);

    const QMap<QString, QList<QStringList>>& cachedRows_;
    const std::vector<ConnectionRecord>& table_;
    QHash<QString, HashedPositions> shown_;
    HashedPositions records_;
};

// The wire id of a contact record with exactly one non-empty cable; "" otherwise.
QString SingleCableWireId(const ConnectionRecord& record);
// Positions of the contact records (type "1", one cable) whose wire id is wireId, in table order and
// not yet in taken; each found position is added to taken. An empty wireId gathers nothing.
QList<int> ContactRecordsOfWire(const std::vector<ConnectionRecord>& records, const QString& wireId, QList<int>* taken);

// The wire row (WireRowIndex) the change dialog restores for cable i of a block-to-block record.
QStringList RestoredWireRow(const ConnectionRecord& record, int cable, const QString& colourName);
// Number of cables of a record (its cable list split at '&', empty pieces dropped).
int RecordCableCount(const ConnectionRecord& record);
// The contact row (ContactRowIndex, its two end addresses last) the change dialog restores for a
// contact-by-contact record; the cable flag is the stored cable's own kind.
QStringList RestoredContactRow(const ConnectionRecord& record, const QString& colourName);

// True when the change dialog reads returned back as it read stored: the same type, addresses,
// wires and cables, chain, numbers and lugs, and returned carries colourWrittenBack, the colour code
// a Change writes for stored's colour when nothing is edited. Nothing the dialog shows was edited.
bool ChangeLeftUnedited(const ConnectionRecord& stored, const ConnectionRecord& returned, const QString& colourWrittenBack);
// returned with the allowances (of mounting and of sagging) that stored holds for the wires and
// cables it kept, each found by its wire id; the others keep what returned holds.
ConnectionRecord WithStoredAllowances(const ConnectionRecord& stored, const ConnectionRecord& returned);
// The record a Change keeps for stored when the dialog returned returned: stored itself when nothing
// was edited, else returned with the stored allowances of the wires and cables it kept.
ConnectionRecord ChangedRecordToKeep(const ConnectionRecord& stored, const ConnectionRecord& returned,
                                     const QString& colourWrittenBack);

// The columns of the tree a filter kind searches: 1 blocks (both block-side addresses), 2 harness,
// 3 chain, any other kind wires and cables.
QList<int> FilterColumns(int kind);
// A cached row matches when one of the columns contains text (case-sensitive), or, for an empty
// text, when one of them is empty.
bool FilterRowMatches(const QStringList& row, const QList<int>& columns, const QString& text);

// The record with the harness of its harness-side addresses replaced by target: "old*X" becomes
// "target*X", "old" becomes "target*", further parts are dropped.
ConnectionRecord MoveRecordToHarness(ConnectionRecord record, const QString& target);

// The connections whose share of a cable changes when records leave or join harnesses, given as pairs
// of harness and cable list: pairs of harness and connection id of the records of
// table in one of those harnesses that carry a cable id of one of them, each record once, in table
// order; the records of the connections in passed (those that moved) are not among them. An id that
// is empty or reads as 0 names no cable.
QList<std::pair<QString, QString>> CableSharers(const std::vector<ConnectionRecord>& table,
                                                const QList<std::pair<QString, QString>>& changed,
                                                const QSet<QString>& passed = {});

// The wire id a deleted contact row hands to its partner: the cable entry's id when it is a core
// ("1") of a cable of one core ("1"), else "".
QString PartnerCableId(const QString& cableList);
// The partner's cached cable text with its core number set to "1" (the fields up to it written).
QString PartnerCableListMarked(const QString& cableList);
// The record whose first cable entry with the id cableId gets the core count "1"; unchanged when
// cableId is empty or no entry carries it.
ConnectionRecord PartnerRecordMarked(ConnectionRecord record, const QString& cableId);
