// The tab-separated text tables of the settings folder (reference tables, favourites, colours):
// reading them whole, rewriting them whole, and the characters their cells must not hold.
#pragma once

#include "frame/SafeFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

#include <utility>

// A text file read whole: UTF-8, a leading byte-order mark dropped, lines ending at LF, CRLF or a
// bare CR; a line end after the last line gives no extra empty line. Only a regular file of at most
// maxSettingsFileBytes is read; anything else counts as existing but not opened.
struct TextFileLines {
    bool exists = false;
    // Opened and read; false also for a folder of that name.
    bool opened = false;
    // Every byte decoded as UTF-8; false when some were replaced while decoding.
    bool exact = false;
    QStringList lines;

    // A file is rewritten only when it was missing or its content was read without loss, so that
    // a rewrite never destroys what could not be shown.
    bool mayRewrite() const { return !exists || (opened && exact); }
};

TextFileLines ReadTextFileLines(const QString& path);

// Tabs and line breaks would split a cell of a tab-separated table into several.
bool HasTableSeparator(const QString& text);

// The values of a tab-separated line, padded with empty values or cut to exactly count.
QStringList SplitTableLine(const QString& line, int count);

// A row of a table as read: its cells are pieces of one text, so that a large table is read
// without copying each field.
struct TableRowText {
    QString source;
    // Start and length in source of each cell; cells past the last are empty.
    QVarLengthArray<std::pair<qsizetype, qsizetype>, 8> cells;

    // Adds as cells the first count tab-separated values of source from position from on, padded
    // with empty cells, as SplitTableLine cuts them.
    void addValues(qsizetype from, int count);
    void addEmptyCell() { cells.append({0, 0}); }
    QStringView cell(qsizetype column) const
    {
        if (column < 0 || column >= cells.size())
            return {};
        return QStringView(source).mid(cells[column].first, cells[column].second);
    }
    // Every cell as a text of its own.
    QStringList texts() const;
};
