// Texts from outside the table (an exchange file, a reference or favourites file, a material typed
// or picked) go into formats whose fields are split at separator characters. Each separator in such
// a text is replaced by its full-width look-alike, and tab, CR and LF by a blank, so that the text
// can never split the field it is written into. Stored formats and their readers stay as they are.
#pragma once

#include <QString>
#include <QStringView>

// A parameter of a connection record, a cable or lug field: '#', '&', '$', ';'.
inline constexpr QStringView recordSeparators = u"#&$;";
// A field of a material record: '$'.
inline constexpr QStringView materialSeparators = u"$";

// text with the separators made full-width; with keepFirstColon the first ':' stays (the
// designation:contact of an address). changed, when given, tells whether anything was replaced.
inline QString ReplaceSeparators(const QString& text, QStringView separators, bool keepFirstColon = false,
                                 bool* changed = nullptr)
{
    QString result = text;
    bool replaced = false;
    for (QChar& c : result) {
        if (c == u'\t' || c == u'\r' || c == u'\n') {
            c = u' ';
            replaced = true;
        } else if (c == u':' && keepFirstColon) {
            keepFirstColon = false;
        } else if (separators.contains(c)) {
            c = QChar(c.unicode() + 0xFEE0); // the full-width form of an ASCII character
            replaced = true;
        }
    }
    if (changed)
        *changed = replaced;
    return result;
}
