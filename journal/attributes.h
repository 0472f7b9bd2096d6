// Attribute tables: rows of key, value and description on model objects, in tables of the
// library's one attribute type. Object forms work in the active 3D document.
#pragma once

#include "journal/Written.h"

#include <qxapi/qxapi.h>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The library's attribute type and the attribute library file in the system-files folder.
inline constexpr std::uint64_t attributeTypeKey = 234464693681ULL;
inline constexpr const char* attributeLibraryFile = "cable.qxl";

// Any model object, part or curve as the object attributes hang on; empty when it is none.
template <class Object>
qxapi::IQuorixAPIObjectPtr ApiObject(const Object& object)
{
    return qxapi::IQuorixAPIObjectPtr(object);
}

Written CreateAttribute(qxapi::IQuorixAPIObjectPtr object);
Written CreateAttributeForDocument(qxapi::IQuorixDocument3DPtr doc, qxapi::IQuorixAPIObjectPtr object);

// Writes the row with key code (the last one when several), appending it when absent. False when
// there is no such table or the host refuses a write; the table is then as it was.
Written AddRowAttribute(qxapi::IQuorixAPIObjectPtr object, int index, QString code, QString data, QString descript);
Written AddRowAttributeForDocument(qxapi::IQuorixDocument3DPtr doc, qxapi::IQuorixAPIObjectPtr object, int index,
                                   QString code, QString data, QString descript);

// A row of a table: key, value and description.
struct AttributeRow {
    QString code, data, descript;
    friend bool operator==(const AttributeRow&, const AttributeRow&) = default;
};

// The rows written in order into table index, each as AddRowAttribute writes it, from one reading of
// the table; with createWhenNone a table is created first when the object has none. Returns how many
// rows were written.
[[nodiscard]] int AddRowsAttribute(qxapi::IQuorixAPIObjectPtr object, int index, const std::vector<AttributeRow>& rows,
                                   bool createWhenNone);

// Reads the value of the last row with key code into *data; false when no row has that key.
bool ReadRowAttribute(qxapi::IQuorixAPIObjectPtr object, int index, QString code, QString* data);
bool ReadRowAttributeForDocument(qxapi::IQuorixDocument3DPtr doc, qxapi::IQuorixAPIObjectPtr object, int index,
                                 QString code, QString* data);

// The values of several keys of table index in one reading, each as ReadRowAttribute gives it (empty
// without a row); returns the object's number of tables, 0 when it has none.
int ReadRowsAttribute(qxapi::IQuorixAPIObjectPtr object, int index, const QStringList& codes, QStringList* values);

// The values of several keys in every table from index first on, one list per table, each as
// ReadRowsAttribute gives it; the object's tables are fetched once.
std::vector<QStringList> ReadRowsOfTables(qxapi::IQuorixAPIObjectPtr object, int first, const QStringList& codes);

// Every row of table index, in order; empty when there is no such table.
std::vector<AttributeRow> ReadAttributeRowsForDocument(qxapi::IQuorixDocument3DPtr doc, qxapi::IQuorixAPIObjectPtr object,
                                                       int index);
// Table index made to hold exactly rows, in order: the rows that differ from what it holds are laid
// after the old ones before those go, so a host that stops taking writes leaves the old rows (at
// worst both, the open journal naming them). False when there is no such table or the host refused
// a write; the rest is then left undone for the journal to take back.
Written ReplaceAttributeRowsForDocument(qxapi::IQuorixDocument3DPtr doc, qxapi::IQuorixAPIObjectPtr object, int index,
                                        const std::vector<AttributeRow>& rows);

int GetCountAttributes(qxapi::IQuorixAPIObjectPtr object);
int GetCountAttributesForDocument(qxapi::IQuorixDocument3DPtr doc, qxapi::IQuorixAPIObjectPtr object);

// Deletes table index; no such table is nothing to delete. False when the host refused the deletion.
Written DeleteAttribute(qxapi::IQuorixAPIObjectPtr object, int index);
Written DeleteAttributeForDocument(qxapi::IQuorixDocument3DPtr doc, qxapi::IQuorixAPIObjectPtr object, int index);

// Deletes every table, the last first; the first one the host refuses ends it, false then, the
// tables before it left in place.
Written DeleteAllAttributes(qxapi::IQuorixAPIObjectPtr object);
Written DeleteAllAttributesForDocument(qxapi::IQuorixDocument3DPtr doc, qxapi::IQuorixAPIObjectPtr object);

// Copies every table of the source after the destination's own tables. False when the host refused
// a table or a row.
Written CopyAttributes(qxapi::IQuorixAPIObjectPtr objectSource, qxapi::IQuorixAPIObjectPtr objectDest);

// CopyAttributes (nothing copied from a null source), then the last row with key code of the
// destination's table index, its own or a copied one, rewritten with data and descript as
// AddRowAttribute rewrites a row; no row is added when none has the key. Every table is fetched and
// every copied cell read and written once. False when the host refused a table, a row or a cell.
Written CopyAttributesRewritingRow(qxapi::IQuorixAPIObjectPtr objectSource, qxapi::IQuorixAPIObjectPtr objectDest, int index,
                                   QString code, QString data, QString descript);

// While one is open, what the writers above write into a table added to it is laid after the rows
// the table held when added, which the writers no longer find by their keys (the readers, taking the
// last row of a key, find the new ones); finish() then deletes those old rows. So a marking written
// anew stands whole before the old one goes, as a storage does.
class RowsLaidAnew {
public:
    RowsLaidAnew();
    // Ends the laying; a laying not finished leaves the old rows (the journal takes the new back).
    ~RowsLaidAnew();
    RowsLaidAnew(const RowsLaidAnew&) = delete;
    RowsLaidAnew& operator=(const RowsLaidAnew&) = delete;

    // Lays table index of object in doc anew; false when it has no such table.
    bool add(qxapi::IQuorixDocument3DPtr doc, qxapi::IQuorixAPIObjectPtr object, int index);
    // Deletes the old rows of every table added, the last row first, each recorded in the open
    // journal; the first the host refuses ends it, false then.
    Written finish();
    // How many rows of table are old ones of this laying or an outer one (0 when it is not laid anew).
    int oldRows(const qxapi::IAttributePtr& table) const;

    struct Table;

private:
    std::vector<Table> tables_;
    RowsLaidAnew* outer_ = nullptr;
};

// Deletes tables numEnd down to numBegin; indexes out of range at that moment are skipped. The first
// deletion the host refuses ends it: false then, the tables below it left in place.
Written DeleteAttributesByNumber(qxapi::IModelObjectPtr object, int numBegin, int numEnd);
