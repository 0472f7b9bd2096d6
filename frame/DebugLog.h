// The library's debug output: one logging category, "vivev", whose debug messages are off unless
// the user turns them on (QT_LOGGING_RULES="vivev.debug=true"). A host's log stays quiet.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(vivevLog)
