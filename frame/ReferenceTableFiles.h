// The files of the reference tables (cables and wires, tips and clamps, materials): a full list and
// a list of favourites each, one record a line, its stored fields separated by tabs.
//
// A dialog shows a table of N columns: column 0 is the name (stored field 1, a blank, stored
// field 2) and is not stored; column k shows stored field k. A record has N - 1 stored fields.
#pragma once

#include "frame/StoredNumbers.h"
#include "journal/Written.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

struct TableRowText;

inline constexpr char cablesFileName[] = "vuror3U_cab.loa";
inline constexpr char cablesFavouritesFileName[] = "vuror3U_cab.sel";
inline constexpr char tipsFileName[] = "vuror3U_pin.loa";
inline constexpr char tipsFavouritesFileName[] = "Vuror3U_pin.sel";
inline constexpr char materialsFileName[] = "vuror3U_mat.loa";
inline constexpr char materialsFavouritesFileName[] = "vuror3U_mat.sel";

// The name shown for a record whose stored fields start with brand and document.
// room: characters to reserve after it.
QString ReferenceRowName(QStringView field1, QStringView field2, qsizetype room = 0);

// The rows of a table of columns columns from the lines of its file: empty lines skipped, each
// row the name followed by the stored fields, padded or cut to the column count.
QList<QStringList> ReferenceRowsFromLines(const QStringList& lines, int columns);
// The same rows as read, each cell a piece of its row's text.
QList<TableRowText> ReferenceRowTextsFromLines(const QStringList& lines, int columns);

// A column of a reference table that holds a number: a cell must hold a finite number (with '.' as
// separator, or ',' too where allowed) from least (excluded unless leastIncluded) up to most (a
// million unless given), as its readers take it (kind: a number they take as 0 is 0 here); or "-"
// where that stands for none; or, where its readers take any text that is no number as none, such a
// text. An empty cell passes only where its readers take it as none (emptyAllowed).
struct ReferenceNumberColumn {
    int column = 0;
    double least = 0;
    bool leastIncluded = true;
    bool dashAllowed = false;
    bool commaAllowed = false;
    bool textAllowed = false;
    bool emptyAllowed = true;
    StoredNumberKind kind = StoredNumberKind::Double;
    // Beyond any cable, tip or material: a value this large is a damaged row, and sums of it overflow.
    double most = 1e6;
};

// Whether a cell's text is what the column allows.
bool ReferenceNumberFits(QString text, const ReferenceNumberColumn& number);
// How a stored number that does not fit is named in a message: "<field> «<value>»", a long value by
// its first 32 characters and "…".
QString NumberFaultText(QStringView field, QStringView value);
// Whether every number cell of the row holds what its column allows.
bool ReferenceRowNumbersFit(const TableRowText& row, const QList<ReferenceNumberColumn>& columns);

// The file content of the given records (stored fields only): each value trimmed, values joined
// with tabs, records with "\n", no line end after the last.
QByteArray ReferenceTableContent(const QList<QStringList>& records);

// Adds the record (its stored fields in stored order) to the favourites file at path unless a
// line of the file already equals it exactly. The file is created when missing; one that exists
// but could not be read whole is left alone. True when the file holds the record afterwards; a
// write that fails is told (ShowNotSaved) and keeps the file as it was.
Written AddRecordToFavourites(const QString& path, const QStringList& fields);
// The same for a record the user has just picked: the pick stands whether or not the favourites
// take it. notSaved, the tables the pick itself could not save, and the favourites when they could
// not be written are told in one message.
void AddPickToFavourites(const QString& path, const QStringList& fields, QStringList notSaved = {});
