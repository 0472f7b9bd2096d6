#include "frame/ChangeWidgetTextsUI.h"

#include "frame/globals.h"

std::wstring translateTextToWString(std::wstring text)
{
    if (!dictionary)
        return text;
    return dictionary->Translate(text);
}

QString translateTextToQString(std::wstring text) { return QString::fromStdWString(translateTextToWString(std::move(text))); }
