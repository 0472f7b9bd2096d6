// The texts of a harness's local parts: numbers read and written, names compared without blanks,
// section numbers, lug counts and the quantity of a wire. Needs Qt Core only.
#pragma once

#include <QString>

// A number with a "." decimal point whatever the user's locale, blanks at the ends allowed; 0 when
// the text is empty or does not read as a finite number, or as one the readers take as 0
// (StoredNumberValue in double precision).
double PlainNumber(const QString& text);
// Fixed-point with three decimals, a "." and no grouping; 0.000 for what is not a finite number.
QString NumberText(double value);
// The text without its blanks (U+0020 only): names and designations of local parts compare so.
QString WithoutBlanks(QString text);

// The translated words that name the specification sections, in the order they are looked for.
struct SectionWords {
    QString details;
    QString standard;
    QString other;
    QString materials;
};
// The number of a specification section: each word found in the text (case-sensitive, anywhere)
// sets it, a later word winning: 20, 25, 30, 35; 30 when none is found.
int SectionNumber(const QString& section, const SectionWords& words);

// The count of lugs at one connection end: the text as written when it reads as a whole number
// above 0 in the 32-bit range (StoredNumberValue; "3.0" is written "3"), otherwise "1".
QString LugCountText(const QString& count);

// The allowances of one route, as its connection attribute set holds them.
struct RouteAllowances {
    QString mount;        // metres, counted once for each end
    QString sagMetres;    // metres
    QString sagPercent;   // percent of the route length
};
// Metres of wire of one cable entry: the longest route of its cable (metres) with the allowances of
// the entry's own route (StoredAllowance), times the number of wires (below 0.5 or unreadable: one), shared among the
// `entries` entries of that cable in the harness.
double WireQuantity(double longestRoute, const RouteAllowances& allowances, const QString& wireCount, int entries);
