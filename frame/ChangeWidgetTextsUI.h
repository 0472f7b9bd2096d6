// Translation of texts through the host dictionary.
#pragma once

#include <QString>
#include <QStringList>

#include <string>

class QWidget;

// One host call each; an empty dictionary (before the first command) returns the text unchanged.
QString translateTextToQString(std::wstring text);
std::wstring translateTextToWString(std::wstring text);

// Translates in place the fixed texts of a form's widgets, menus and tool bars below parent
// (labels, buttons, group-box titles, combo-box items, menu and tool-bar titles and actions).
// Window titles, tool tips, headers and the items of views are left to the dialogs.
void setWidgetTextsUI(QWidget* parent);

// Appends to lines the dictionary line "text"="text" of each of those texts, once per line.
void getWidgetTextsUI(QWidget* parent, QStringList& lines);

// Fetches the dictionary again; unless change is set, collects like getWidgetTextsUI.
void ChangeWidgetTextsUI(QWidget* parent, QStringList& lines, bool change);

// The dictionary line of a text: the text as both key and value, each in double quotes.
QString dictionaryLine(const QString& text);
