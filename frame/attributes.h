// Attribute tables: rows of key, value and description on model objects, in tables of the
// library's one attribute type. Object forms work in the active 3D document.
#pragma once

#include <qxapi/qxapi.h>

#include <QString>
#include <QStringList>

#include <cstdint>

// The library's attribute type and the attribute library file in the system-files folder.
inline constexpr std::uint64_t attributeTypeKey = 234464693681ULL;
inline constexpr const char* attributeLibraryFile = "cable.qxl";

// Any model object, part or curve as the object attributes hang on; empty when it is none.
template <class Object>
qxapi::IQuorixAPIObjectPtr ApiObject(const Object& object)
{
    return qxapi::IQuorixAPIObjectPtr(object);
}

bool CreateAttribute(qxapi::IQuorixAPIObjectPtr object);
bool CreateAttributeForDocument(qxapi::IQuorixDocument3DPtr doc, qxapi::IQuorixAPIObjectPtr object);

// Writes the row with key code (the last one when several), appending it when absent. False when
// there is no such table or the host refuses a write; the table is then as it was.
bool AddRowAttribute(qxapi::IQuorixAPIObjectPtr object, int index, QString code, QString data, QString descript);
bool AddRowAttributeForDocument(qxapi::IQuorixDocument3DPtr doc, qxapi::IQuorixAPIObjectPtr object, int index,
                                QString code, QString data, QString descript);

// Reads the value of the last row with key code into *data; false when no row has that key.
bool ReadRowAttribute(qxapi::IQuorixAPIObjectPtr object, int index, QString code, QString* data);
bool ReadRowAttributeForDocument(qxapi::IQuorixDocument3DPtr doc, qxapi::IQuorixAPIObjectPtr object, int index,
                                 QString code, QString* data);

// The values of several keys of table index in one reading, each as ReadRowAttribute gives it (empty
// without a row); returns the object's number of tables, 0 when it has none.
int ReadRowsAttribute(qxapi::IQuorixAPIObjectPtr object, int index, const QStringList& codes, QStringList* values);

int GetCountAttributes(qxapi::IQuorixAPIObjectPtr object);
int GetCountAttributesForDocument(qxapi::IQuorixDocument3DPtr doc, qxapi::IQuorixAPIObjectPtr object);

void DeleteAttribute(qxapi::IQuorixAPIObjectPtr object, int index);
void DeleteAttributeForDocument(qxapi::IQuorixDocument3DPtr doc, qxapi::IQuorixAPIObjectPtr object, int index);

void DeleteAllAttributes(qxapi::IQuorixAPIObjectPtr object);
void DeleteAllAttributesForDocument(qxapi::IQuorixDocument3DPtr doc, qxapi::IQuorixAPIObjectPtr object);

// Copies every table of the source after the destination's own tables.
void CopyAttributes(qxapi::IQuorixAPIObjectPtr objectSource, qxapi::IQuorixAPIObjectPtr objectDest);

// Deletes tables numEnd down to numBegin; indexes out of range at that moment are skipped.
void DeleteAttributesByNumber(qxapi::IModelObjectPtr object, int numBegin, int numEnd);
