// Searches of the part tree by the marking rows of table 0: "refdes_1" (a block, and each connector
// of it), "refdes_2" (a connector), "cord_name" (a harness). Walks pass over excluded parts together
// with everything under them.
#pragma once

#include <qxapi/qxapi.h>

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include "frame/globals.h"

#include <map>
#include <utility>
#include <vector>

// The value of a marking row of a part's table 0; empty when the row is absent.
QString ReadPartMark(qxapi::IPartPtr part, const char* key);

// Whether the searches pass over part (and everything under it): its feature is excluded.
bool PartExcluded(const qxapi::IPartPtr& part);

using PartList = std::vector<std::pair<qxapi::IPartPtr, QString>>;
using ObjectList = std::vector<std::pair<qxapi::IModelObjectPtr, QString>>;

// Blocks and connectors below topPart (the active document's top part when null), depth first:
// with refdes1 empty every block; with refdes1 a block's designation, with allParts its connectors,
// else the block itself (first hit per level) or, with refdes2, that connector of it.
PartList FindParts(qxapi::IPartPtr topPart, QString refdes1, QString refdes2, bool allParts);
void GetParts(qxapi::IPartPtr part, QString refdes1, QString refdes2, bool allParts, PartList* partOut);

// For every designation, the part that FindParts(topPart, designation, "", false) gives first: the
// first part in depth-first order whose "refdes_1" carries it, excluded parts passed over as there.
// One walk for all designations, where a list of n elements would cost n walks.
// With harnesses, also the pairs GetCords("") gives for topPart's children (each direct child,
// excluded ones passed over, whose "cord_name" is not empty, with that name, in child order; without
// the top part GetCords adds when there is none): each child's table is read once for both.
QHash<QString, qxapi::IPartPtr> FirstPartsByDesignation(qxapi::IPartPtr topPart, PartList* harnesses = nullptr);

// For every designation pair (block, connector) met below topPart, the part that
// FindParts(topPart, block, connector, false) gives first, and for every block designation with an
// empty second one the part FindParts(topPart, block, "", false) gives first; from one walk.
std::map<std::pair<QString, QString>, qxapi::IPartPtr> FirstPartsByDesignationPair(qxapi::IPartPtr topPart);

// The children of parts by name, the first of each name as IParts::FindByName finds it: one pass
// for many look-ups, where a search per name would pass over all children each time.
QHash<QString, qxapi::IPartPtr> ChildPartsByName(const qxapi::IPartsPtr& parts);

// True when canonicalFile (a canonical path) is the source file of a component of topPart, at any
// level: a new file there would replace that component wherever it is used.
bool IsComponentFile(qxapi::IPartPtr topPart, const QString& canonicalFile);

// FindParts(topPart, "", "", true) and FirstPartsByDesignation(topPart) from one walk.
PartList FindBlocksAndIndex(qxapi::IPartPtr topPart, QHash<QString, qxapi::IPartPtr>* firstByDesignation);

// The same search; each entry carries the part's path key ("2#0#": child positions, each with '#').
PartList FindPartsKey(qxapi::IPartPtr topPart, QString refdes1, QString refdes2, bool allParts);
void GetPartsKey(qxapi::IPartPtr part, QString refdes1, QString refdes2, bool allParts, PartList* partOut, QString key);
// The part a path key leads to below topPart (the active document's top part when null).
qxapi::IPartPtr GetPartForKey(qxapi::IPartPtr topPart, QString key);

// The harnesses among the direct children of the active document's top part: all of them when refdes
// is empty, else the one of that name with its position in *index. Never empty: without a match the
// single entry is the top part with an empty name and *index is -1.
PartList GetCords(QString refdes, int* index);

// The refusal of a harness whose source file another harness occurrence of the active assembly also
// shows: forming it would delete the other's routes from the shared file, and the wire table, the
// specification objects and the unfolding would list the file's routes once per occurrence. The
// message names the file and the harnesses; empty when the file is the harness's own. With cord
// empty, any harness so shared is refused.
QString SharedHarnessFileMessage(const QString& cord);
// Shows that refusal when there is one; true when the harness is refused.
bool RefuseSharedHarnessFile(const QString& cord);

// Objects of one type in part whose row nameAttribute, in any table, holds one of the values.
ObjectList GetObjectsByAttributes(qxapi::IPartPtr part, qxObj3dTypeEnum typesObject, QString nameAttribute,
                                  QStringList valuesAttribute);

