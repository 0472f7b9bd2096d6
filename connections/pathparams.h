// The connection attribute set on a route contour: table 0 with the connection's own rows (id,
// colour, addresses, harness, chain, bundle diameter, allowances), then one table per cable.
#pragma once

#include "connections/records.h"
#include "journal/Written.h"

#include <qxapi/qxapi.h>

#include <QMap>
#include <QString>

#include <vector>

// Entries of the vector GetConnectionPathParams returns: the values of table 0, then the cables.
enum PathParamIndex : int {
    pathId = 0,
    pathColor = 1,
    pathBeginBlock = 2,
    pathBeginPart = 3,
    pathCordBeginPart = 4,
    pathEndBlock = 5,
    pathEndPart = 6,
    pathCordEndPart = 7,
    pathCord = 8,
    pathChain = 9,
    pathDiametr = 10,
    pathBeginField = 11,
    pathEndField = 12,
    pathCordBeginField = 13,
    pathCordEndField = 14,
    pathMountAllowance = 15,
    pathSagAllowanceMetres = 16,
    pathSagAllowancePercent = 17,
    pathCables = 18,
    pathParamCount = 19,
};

// Fields of one cable block of entry 18: 11 values, each followed by '$', the last by '&'.
enum PathCableIndex : int {
    pathCableMark = 0,
    pathCableWireCount = 1,
    pathCableDocument = 2,
    pathCableCoreCount = 3,
    pathCableDiametr = 4,
    pathCableMass = 5,
    pathCableId = 6,
    pathCableMaterialId = 7,
    pathCableMaksId = 8,
    pathCableParentId = 9,
    pathCableCoreNumber = 10,
    pathCableFieldCount = 11,
};

// Writes the set on a freshly created route contour from the record's parameter and address vectors.
// A table the host refuses is skipped with its rows; a refused table 0 writes nothing more. False
// when the host refused a table or a row: the caller deletes the contour, which stands for no route.
Written AddConnectionParams(qxapi::IContour3DPtr path, std::vector<QString> params, std::vector<QString> adress,
                            double diametr);
// The naming rows of table 0 that a route contour carries for the record (colour, addresses, harness,
// chain), by key: what a change of names alone rewrites on a built route.
QMap<QString, QString> ConnectionNameRows(const std::vector<QString>& params, const std::vector<QString>& adress);
// Writes those rows into the contour's table 0, from one reading of it; the bundle diameter, the
// allowances and the cable tables stay. False when a row could not be written.
Written WriteConnectionNameRows(qxapi::IContour3DPtr path, const QMap<QString, QString>& rows);
// The 19 strings that GetConnectionPathParams reads back from a route contour of the record once
// AddConnectionParams has written its set: the same rows, allowances from the settings of now.
std::vector<QString> ConnectionPathParams(const std::vector<QString>& params, const std::vector<QString>& adress, double diametr);
// The connection sets of the jumpers of harness cord in a table of connections, in table order: a
// jumper has no route contour, yet it is a wire to cut and buy, of route length 0. A jumper whose
// numbers cannot be used (RecordNumberFaults) is left out.
std::vector<std::vector<QString>> JumperPathParams(const std::vector<ConnectionRecord>& table, const QString& cord);
// The 19 strings read back from a contour; empty when it carries no table.
std::vector<QString> GetConnectionPathParams(qxapi::IContour3DPtr path);
// The numbers a route contour holds of its own that their readers compute from and cannot use, as
// RecordNumberFaults names a record's: the bundle diameter of table 0 and its allowances (up to
// mostMountAllowance a side and mostSagAllowance), and each cable table's wire count, mass, cable id
// and core number (a row it lacks reads empty). From the strings GetConnectionPathParams read, or read
// from the contour (those rows alone; none for a contour without tables). cableIds, when given, gets
// each cable table's "ID_Cable" in order.
QStringList RouteNumberFaults(const std::vector<QString>& pathParams, QStringList* cableIds = nullptr);
QStringList RouteNumberFaults(qxapi::IContour3DPtr path, QStringList* cableIds = nullptr);
// Adds the cable ids of one contour's cable list (entry 18) to the counts: each non-empty entry counts
// its id field (0 when it is not an integer).
void CountPathCableIds(const QString& cableList, QMap<int, int>* counts);

// For a harness part: cable id to the number of cable entries of its route contours that carry it.
QMap<int, int> GetCountCordsForIdCable(qxapi::IPartPtr partCord);
