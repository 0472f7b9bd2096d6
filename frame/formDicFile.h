// Developer tools for the translation dictionary: collect the library's texts from its sources and
// dialogs as dictionary lines ("text"="text"), write them to the dictionary file and read it back.
// Nothing in the library calls them.
#pragma once

#include "journal/Written.h"

#include <QMap>
#include <QString>
#include <QStringList>

class QWidget;

// The dictionary file: "Cable_ru-RU.dic" in the user's home folder.
QString dicFilePath();

// Appends the lines of the fixed texts of a dialog, as the widget-text translation finds them.
void readWidgetTextsUI(QWidget* parent, QStringList& lines);
// Appends the lines of every wide literal (L"..." and L'...', taken as written) in the C and C++
// sources under rootPath and every folder below it, hidden ones included. Neither collector
// appends a line the list already holds.
void readCppTexts(const QString& rootPath, QStringList& listStr);

// Writes lines to the dictionary file, one a line; an empty list leaves the file as it is. False when
// the file could not be written whole; it then keeps its earlier content.
Written writeDicFile(QStringList& lines);
// Every entry of the dictionary file; a later line with the same key wins.
QMap<QString, QString> readDicFileToMap();
// The value of the first entry whose key is Text; empty when there is none.
QString readTextFromDic(const QString& Text);
