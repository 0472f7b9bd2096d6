// How the library's readers take the numbers stored as text in records, cable entries, route rows
// and material tables; and so what a check of the numbers that come in must see, that a number the
// readers take as 0 is 0 to the check as well. Needs Qt Core only.
#pragma once

#include <QString>

enum class StoredNumberKind {
    Single,  // an outer diameter: the bundle sums diameters in single precision
    Double,  // a mass, a quantity, a count of a material, an allowance
    Integer, // a count: decimal digits within 32 bits, with a fraction of zeros at most ("3.0" is 3)
};

// The value the readers take from text, in the kind's precision ('.' as the decimal point, blanks
// at the ends allowed): 0 for text that is no number of the kind, and for a number too small for
// the kind to hold as a normal number (it would underflow, or be held denormal); a number too large
// for single precision is endless there. "nan" and "inf" stay what they are: each reader decides
// what they count as. number, when given, tells whether the text is a number of the kind at all.
double StoredNumberValue(const QString& text, StoredNumberKind kind, bool* number = nullptr);
