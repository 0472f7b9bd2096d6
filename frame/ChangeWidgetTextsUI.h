// Translation of texts through the host dictionary.
#pragma once

#include <QString>
#include <QStringList>

#include <string>

class QWidget;

// One host call each; an empty dictionary (before the first command) returns the text unchanged.
QString translateTextToQString(std::wstring text);
std::wstring translateTextToWString(std::wstring text);
