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
    const auto replaces = [&separators, &keepFirstColon](QChar c) {
        if (c == u':' && keepFirstColon) {
            keepFirstColon = false;
            return false;
        }
        return c == u'\t' || c == u'\r' || c == u'\n' || separators.contains(c);
    };
    // Most texts hold no separator: they are handed back without a copy.
    qsizetype first = 0;
    while (first < text.size() && !replaces(text[first]))
        ++first;
    if (changed)
        *changed = first < text.size();
    if (first == text.size())
        return text;
    QString result = text;
    for (qsizetype i = first; i < result.size(); ++i) {
        QChar& c = result[i];
        if (i > first && !replaces(c))
            continue;
        // The full-width form of an ASCII character sits 0xFEE0 above it.
        c = (c == u'\t' || c == u'\r' || c == u'\n') ? QChar(u' ') : QChar(c.unicode() + 0xFEE0);
    }
    return result;
}
