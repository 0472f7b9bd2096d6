// Names of a terminal-block kit, taken from the designations of its terminal rows: the kit's
// designation and file, the pin of each terminal, and which model objects of a terminal are its
// contacts. Needs only Qt Core.
#pragma once

#include <QString>

// What one terminal row gives the kit.
struct TerminalDesignation {
    QString prefix; // the kit's designation
    QString pin;    // the terminal's pin name in the kit
};

// "XT1_5" gives XT1 and Pin_5 (split at '_', empty parts skipped); a designation without a second
// part is its own prefix and takes its place in the selection: "XT3" third selected gives Pin_2.
TerminalDesignation SplitTerminalDesignation(const QString& designation, int position);

// A prefix that may name the kit's file beside the assembly: not empty, no character refused in
// designations, not "." or "..", no '#' or '*'.
bool CheckTerminalPrefix(const QString& prefix);

// The kit's file name (no folder): "Terminal_" + prefix + ".qxa".
QString TerminalKitFileName(const QString& prefix);

// A contact object of a terminal: its lower-case name holds "pin_" or "cont_", or ";n; " where n is
// the object's place in the terminal's object list, from 0.
bool IsTerminalContactName(const QString& name, int number);
