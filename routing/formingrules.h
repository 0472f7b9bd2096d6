// What the harness-building panel decides, over plain values: which record a grid row stands for,
// which rows are jumpers, which chain a route built again keeps, which harness part is chosen, the
// forming parameters, the bend radius a shared stretch widens to and where a contact segment joins
// the route curves. The panel keeps the host calls and the widgets.
#pragma once

#include "connections/curveends.h"
#include "connections/records.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// The listed rows of the harness grid: per grid row r >= 1 (entry r - 1), the connection id and
// the index of its record in the table.
struct CordGridRows {
    std::vector<int> ids;
    std::vector<int> records;
    // The faults of each row's record, as the listing found them (RecordFaults).
    std::vector<QStringList> faults{};
};

// The record grid row `row` stands for; none when the row or its record is not listed.
const ConnectionRecord* RowRecord(const CordGridRows& rows, const std::vector<ConnectionRecord>& table, int row);
// The faults of the record grid row `row` stands for: a row with any gets no route. None for a row
// not listed.
QStringList RowFaults(const CordGridRows& rows, int row);

// A row's record split for building: its address and parameter fields.
struct RowConnection {
    std::vector<QString> adress;
    std::vector<QString> params;
};

// The fields of the row's record; none when the row is not listed or its record lacks fields.
std::optional<RowConnection> RowConnectionOf(const CordGridRows& rows, const std::vector<ConnectionRecord>& table, int row);

// True when the row stands for a jumper: both its ends on one connector, no route needed.
bool IsJumperRow(const CordGridRows& rows, const std::vector<ConnectionRecord>& table, int row);

// The grid row whose record is the connection of record (the same id, or for a record without one,
// the same record); 0 when none.
int RowOfConnection(const CordGridRows& rows, const std::vector<ConnectionRecord>& table, const ConnectionRecord& record);

// A route contour whose own id row reads routeId is the route of the connection of that id; no
// connection without an id has one, and a contour without the row (routeId empty) is nobody's.
bool CarriesConnection(const QString& routeId, const QString& connectionId);

// The rows a route carrying the stored id clears: those whose record's id and listed id are both
// that number. None for an id that is no decimal number.
std::vector<int> RowsOfRouteId(const CordGridRows& rows, const std::vector<ConnectionRecord>& table, const QString& routeId);

// Per grid row (entry r for row r, entry 0 the header): the row had a route before a build of all
// (its mark was empty) and needs one (it is no jumper); marks holds the mark cell of each grid row.
std::vector<bool> RowsRoutedBefore(const CordGridRows& rows, const std::vector<ConnectionRecord>& table,
                                   const std::vector<std::wstring>& marks);

// The connection id whose chain row r keeps when built again: only a row that had a route.
std::optional<int> KeptChainId(const CordGridRows& rows, const std::vector<bool>& routedBefore, int row);

// True when a kept chain still reaches both ends of its row: some curve of it has an end at each.
bool ChainReachesEnds(const std::vector<CurveEnds>& chain, const FormingPoint& from, const FormingPoint& to);

// True when the curves join end to end into one chain (open or closed) at ends this close: each end
// meets at most one end of another curve, and every curve is reached. None is no chain.
bool FormsOneChain(const std::vector<CurveEnds>& curves, double tolerance);

// An entry of the harness list names harness cord: it has a part and the same, non-empty name. The
// empty name of an assembly without harnesses names no harness part.
template <class Part>
bool IsHarnessEntry(const std::pair<Part, QString>& entry, const QString& cord)
{
    return bool(entry.first) && !entry.second.isEmpty() && entry.second == cord;
}

// The entry whose part the rows are built in: the last one naming cord; -1 when none.
template <class Part>
int ChosenHarnessEntry(const std::vector<std::pair<Part, QString>>& entries, const QString& cord)
{
    int chosen = -1;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (IsHarnessEntry(entries[i], cord))
            chosen = int(i);
    return chosen;
}

// The settings forming reads: the bundle factor, the colour of "Common" tubes and the bend factor.
struct FormingParams {
    float kd = 0;
    long color = 0;
    double kr = 0;
};

// Entries 7, 1 and 8 of the settings; a missing or unreadable entry reads as 0.
FormingParams ReadFormingParams(const QStringList& config);

// Keeps for each route id the widest bundle diameter of the stretches it runs along.
void TakeWidestBundle(std::map<QString, double>* widest, const QString& id, double diameter);

// The bend radius a route of that widest bundle gets: diameter times kr, taken only when it is a
// finite number wider than the route's radius already.
std::optional<double> WidenedBendRadius(double diameter, double kr, double earlier);

// The one message telling the rows left without a route ("start - end" lines); empty for none.
QString UnroutedRowsMessage(const QStringList& lines);

// The address a contact segment at one end is named by: the harness address of that end, or the
// block's when the record has none.
QString ContactAddress(std::vector<QString> adress, bool from);

// The route curve end a contact segment from pin joins: the nearest end, within farthest, of a curve
// none of whose ends is at a listed pin; ties go to the first curve and its start.
struct RouteEnd {
    std::size_t curve = 0;
    int end = 0;
};
std::optional<RouteEnd> NearestFreeRouteEnd(const FormingPoint& pin, const std::vector<CurveEnds>& curves,
                                            const std::vector<FormingPoint>& listedPins, double farthest);
