// Marking a block of an assembly as an electrical component (with its connectors and its contacts
// storage), and taking the marking off again.
#pragma once

#include "frame/Written.h"

#include "frame/attributes.h"

#include <qxapi/qxapi.h>

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The marking tables (table 0) of parts as they were before a re-marking, to be put back when it
// fails: per object, its rows, or none when it had no table.
class MarkingBefore {
public:
    // Notes the object's table 0 in the active document, unless it is noted already.
    void note(const qxapi::IQuorixAPIObjectPtr& object);
    // Every noted table as it was: rows rewritten, a table made since deleted. False when the host
    // refused a write.
    Written putBack() const;
    // Of the noted objects, the marking tables now empty with no table after them are deleted: the
    // removal of a marking leaves an object without tables. False when the host refused a deletion.
    Written dropEmptied() const;

private:
    qxapi::IQuorixDocument3DPtr doc_;
    std::vector<std::pair<qxapi::IQuorixAPIObjectPtr, std::optional<std::vector<AttributeRow>>>> tables_;
};

// Gives the block part of the active assembly the designation refdes: rows "refdes_1" and "name"
// on the block, and on every connector of it the rows of the same connector in the block's own
// document ("refdes_1" of the block, "refdes_2", "name", "box", "alias"). When the assembly holds a
// contacts storage "Contact"+refdes, it is rewritten with all its rows, checked or not, in their
// order, into docActive (null: the active document); no storage is created. The block's document
// is closed again only when this call opened it hidden. The target document is left active. The
// tables it writes are noted in before first, when given. False when the host refused a row or the
// storage.
Written DesignBlockAsElectricalComponent(qxapi::IPartPtr part, QString refdes,
                                         qxapi::IQuorixDocument3DPtr docActive = {},
                                         MarkingBefore* before = nullptr);

// Deletes every attribute table of the block and of the connectors under it marked with refdes,
// then the leaders of the block and its connectors. Nested blocks and connectors marked under other
// designations keep theirs; an empty designation takes only the block's own tables. Without
// withLeaders the leaders named refdes stay (they may be another block's of the same designation).
// False when the host refused a deletion: the first refused ends it (no leader goes then), and the
// tables before it stay.
Written RemoveBlockAsElectricalComponent(qxapi::IPartPtr part, QString refdes, bool withLeaders = true);

// The tables that removal deletes, as they were: per object, its tables' rows in order.
struct BlockMarking {
    std::vector<std::pair<qxapi::IQuorixAPIObjectPtr, std::vector<std::vector<AttributeRow>>>> tables;
};
// RemoveBlockAsElectricalComponent without the leaders, giving back what it read before deleting;
// *taken (when given) tells whether the host deleted every table.
BlockMarking TakeBlockMarking(qxapi::IPartPtr part, QString refdes, bool* taken = nullptr);
// The tables taken, each object's missing ones appended again in their order (a deletion the host
// refused left the first ones in place). False when the host refused one.
Written PutBackBlockMarking(const BlockMarking& marking);

// Moves the marking of part (a block of the active assembly) from designationOld (empty: it carries
// none) to designation: the old marking taken off as RemoveBlockAsElectricalComponent takes it, then
// written as DesignBlockAsElectricalComponent writes it. False when the host refused a write: the
// part and its connectors then get back the tables they had, and the old designation's leaders stay.
Written RemarkBlock(const qxapi::IPartPtr& part, const QString& designationOld, const QString& designation);

// The marking rows that RemoveBlockAsElectricalComponent takes (without the leaders), taken from
// table 0 alone: every other table (a harness's or connector's materials) stays where it is. The
// tables emptied are noted in before first. False when the host refused a deletion.
Written ClearBlockMarking(qxapi::IPartPtr part, QString refdes, MarkingBefore* before);
