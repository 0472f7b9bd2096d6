// The tab-separated text tables of the settings folder (reference tables, favourites, colours):
// reading them whole, rewriting them whole, and the characters their cells must not hold.
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <functional>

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

// Replaces the whole file by content; the old content stays as it was when anything fails.
// permissions, when given, are set before the new content takes the file's place. beforeCommit,
// when given, runs once the new content is ready to take its place; false from it cancels.
bool SaveWholeFile(const QString& path, const QByteArray& content, QFileDevice::Permissions permissions = {},
                   const std::function<bool()>& beforeCommit = {});

// Tabs and line breaks would split a cell of a tab-separated table into several.
bool HasTableSeparator(const QString& text);

// The values of a tab-separated line, padded with empty values or cut to exactly count.
QStringList SplitTableLine(const QString& line, int count);
