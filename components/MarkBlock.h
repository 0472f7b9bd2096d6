// Marking a block of an assembly as an electrical component (with its connectors and its contacts
// storage), and taking the marking off again.
#pragma once

#include "journal/Written.h"

#include "journal/attributes.h"

#include <qxapi/qxapi.h>

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// Gives the block part of the active assembly the designation refdes: rows "refdes_1" and "name"
// on the block, and on every connector of it the rows of the same connector in the block's own
// document ("refdes_1" of the block, "refdes_2", "name", "box", "alias"). When the assembly holds a
// contacts storage "Contact"+refdes, it is rewritten with all its rows, checked or not, in their
// order, into docActive (null: the active document) where that does not hold them so already; no
// storage is created. The block's document is closed again only when this call opened it hidden.
// The target document is left active. Whole or not at all: false, with every table and the storage
// as they were (as far as the host lets them back), when the host refused a row or the storage.
Written DesignBlockAsElectricalComponent(qxapi::IPartPtr part, QString refdes,
                                         qxapi::IQuorixDocument3DPtr docActive = {});

// Deletes every attribute table of the block and of the connectors under it marked with refdes,
// then the leaders of the block and its connectors. Nested blocks and connectors marked under other
// designations keep theirs; an empty designation takes only the block's own tables. Without
// withLeaders the leaders named refdes stay (they may be another block's of the same designation).
// False when the host refused a deletion: the first refused ends it (no leader goes then), and the
// tables before it stay deleted, recorded in the open journal with their rows to come back.
Written RemoveBlockAsElectricalComponent(qxapi::IPartPtr part, QString refdes, bool withLeaders = true);

// Moves the marking of part (a block of the active assembly) from designationOld (empty: it carries
// none) to designation: written as DesignBlockAsElectricalComponent writes it, laid before the old
// marking goes as RemoveBlockAsElectricalComponent takes it, and last the old designation's leaders
// deleted. False when the host refused a write: the part and its connectors then get back the tables
// they had, and the old designation's leaders stay. Leaders the host keeps are noted in the open
// journal. With leadersGone given, the old designation is added to it instead, for the caller to
// delete its leaders later (a dialog whose Cancel must find them).
Written RemarkBlock(const qxapi::IPartPtr& part, const QString& designationOld, const QString& designation,
                    QStringList* leadersGone = nullptr);

// The marking rows that RemoveBlockAsElectricalComponent takes (without the leaders), from table 0
// alone, laid anew in laying: the marking written next stands after them, and they go at its
// finish; every other table (a harness's or connector's materials) stays where it is. The objects
// whose table 0 is laid anew are added to *marked.
void LayBlockMarkingAnew(qxapi::IPartPtr part, QString refdes, RowsLaidAnew& laying, std::vector<qxapi::IQuorixAPIObjectPtr>* marked);
// Of those objects, once the laying finished, the marking tables left empty with no table after them
// are deleted: the removal of a marking leaves an object without tables. False when the host refused
// a deletion.
Written DropEmptiedMarkings(const std::vector<qxapi::IQuorixAPIObjectPtr>& emptied);
