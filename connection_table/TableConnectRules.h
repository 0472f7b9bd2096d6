// What the table of connections decides, as plain functions over plain values: the tree a fill
// shows, the harnesses an Add or a Change opens, what a Change takes from a selection, and what a
// colour, a tip or a link line makes of a connection. The dialog keeps the host calls and widgets.
#pragma once

#include "connections/records.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// The type a row carries for a stored type: an empty one is block to block.
QString ShownConnectionType(const QString& storedType);

// The tree of connections as a fill builds it from the stored records.
struct TableContents {
    // Per harness the cached rows (CachedConnectionRow) of its records, in record order.
    QMap<QString, QList<QStringList>> cachedRows;
    // The harness rows in the order of the tree: natural order of their names.
    QStringList harnesses;
    // The wires and cables, and the chains, of the filter lists, each once in the order first met.
    QStringList cables;
    QStringList chains;
};
// An empty record holds no connection and gives no row. colourRows are the colours file's lines.
TableContents TableContentsOf(const std::vector<ConnectionRecord>& records, const QStringList& colourRows);

// The harnesses of records (field 3 up to its first '*'), each once in the order first met: those
// the table shows expanded after an Add or a Change.
QStringList HarnessesOfRecords(const std::vector<ConnectionRecord>& records);

// A selected connection row as a Change reads it: the id and type of its cached row, both "" when
// none matches its texts.
struct SelectedConnection {
    QString id;
    QString type;
};
// What a Change makes of a selection.
struct ChangeRequest {
    enum Verdict {
        // The change dialog opens on records, of type.
        Open,
        // Nothing opens and nothing is said: a row names no record, or no known type.
        Refused,
        // Rows of both types are selected.
        DifferentTypes,
        // Block-to-block rows change one at a time.
        OneBlockOnly,
    };
    Verdict verdict = Open;
    QString type;
    std::vector<ConnectionRecord> records;
};
// rows are the selected connection rows in selection order, selectedCount all selected rows,
// harness rows counted. A contact row brings every contact record of its wire, each once.
ChangeRequest ChangeRequestOf(const QList<SelectedConnection>& rows, qsizetype selectedCount,
                              const std::vector<ConnectionRecord>& records);

// The colour code a Change writes for a record's colour when nothing is edited: the code of the
// colour's name in the colours file, "0" when the file names none.
QString ColourWrittenBack(const QStringList& colourRows, const ConnectionRecord& record);

// The record with its colour code (field 5) set to code; a record too short to hold one is kept.
ConnectionRecord RecordWithColour(ConnectionRecord record, const QString& code);
// The harness of a record's start address: field 1 up to its first '*'.
QString RecordStartHarness(const ConnectionRecord& record);
// The warning naming the rows a move to target left where they were, each "start-end: connectors"
// with the connectors target lacks; the first few named and the rest counted.
QString RowsNotMovedText(const QString& target, const QStringList& rows);

// The ends a tip is put on or taken off.
enum class TipEnd { Start, End, Both };
// The lug columns of the tree for the ends, start first; each one's count is in the next column.
QList<int> LugColumns(TipEnd ends);
// The lug column whose count column is column; -1 when column holds no count.
int LugColumnOfCount(int column);

// The name of the link line of a connection whose address (GetConnectionAdress) is adress: from
// pin to pin, the harness-side end where the record names one.
QString LinkLineName(const std::vector<QString>& adress);
