// Values from an exchange file go into '#'-separated rows and records, '*'/':' addresses, '&'/'$'
// lists and "key=value$" extras. Each value has the separators of the format it goes into replaced by
// their full-width look-alikes, and tab, CR and LF by a blank, so that it can never split the text
// it is written into. Stored formats and their readers stay as they are.
#pragma once

#include <QString>

enum class ImportValueFormat {
    ElementField,   // a field of an element-list row: '#'
    ExtrasValue,    // a value of the extras of an element-list row: '#', '$', '='
    Designation,    // a designation of a block, connector or harness: '#', '*', '&', '$', ';', ':'
    Address,        // "From" or "To": as a designation, but the first ':' (before the contact) stays
    RecordParameter, // a parameter of a connection record, a cable or lug field: '#', '&', '$', ';'
    MaterialField,  // a field of a material record: '$'
};

// value made safe for format; counts it when it changed, unless count is false (a value only
// looked up, which is counted where it is stored).
QString SanitizeImportValue(const QString& value, ImportValueFormat format, bool count = true);

// The number of values changed since the last reset, for the import's final message.
int SanitizedImportValueCount();
void ResetSanitizedImportValueCount();
