// The library's debug output: one logging category, "vivev", whose debug messages are off unless
// the user turns them on (QT_LOGGING_RULES="vivev.debug=true"). A host's log stays quiet.
#pragma once

#include <QLoggingCategory>

// Defined in the header: a part of the library built on its own (a fuzz target) needs no other file.
inline const QLoggingCategory& vivevLog()
{
    static const QLoggingCategory category("vivev", QtInfoMsg);
    return category;
}
