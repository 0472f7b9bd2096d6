// Marking a subassembly as a harness (or cable): its name and product designation, and the five
// harness rows, on the component in the assembly and on the top part of its own file.
#pragma once

#include "journal/Written.h"

#include "journal/attributes.h"

#include <qxapi/qxapi.h>

#include <QString>

#include <string>
#include <vector>

// Gives part its name and marking, creates its table 0 when it has none and writes the harness rows
// "cord_name", "refdes", "refdes_1" (all refdes), "name" and "number" there, each in place when the
// key is present. doc is the document through which part is addressed (null: the active one). False
// when the host refused the table or a row.
Written WriteHarnessMarking(qxapi::IQuorixDocument3DPtr doc, qxapi::IPartPtr part, const QString& refdes,
                            const QString& name, const QString& mark);

// Shows the host's error box with the library's caption (text translated).
void ShowHarnessError(const QString& text);

// What SetAsCord writes on a subassembly, as it was before: the name and marking of the component
// and of the top part of its own document, and that top part's marking table (absent, or its rows).
struct HarnessMarkingBefore {
    bool read = false;
    std::wstring name, marking;
    std::wstring ownName, ownMarking;
    bool ownTable = false;
    std::vector<AttributeRow> ownRows;
    // The component's marking table in the assembly.
    bool table = false;
    std::vector<AttributeRow> rows;
};

// Marks the subassembly part of the active assembly as the harness refdes, there and in its own
// document, which is opened hidden, rebuilt and closed with its changes saved; the assembly is
// active again afterwards. False, with nothing changed, when refdes is empty (silently), holds a
// character refused in designations or '#' (after the message "Недопустимые символы БЦО " with the
// designation), the part's own document cannot be opened, or its file cannot be written (after
// NotSavedMessage naming it: the component and the document get back what they held). Done, it is
// recorded in the open journal: its undo gives the own document and the component what they held.
Written SetAsCord(qxapi::IPartPtr part, QString refdes, QString name, QString mark);

// Puts back what SetAsCord read into before: the own document gets its top part's name, marking and table again and
// is saved (or, without save, closed again as it is, unsaved), the component its name and marking;
// the assembly is active again afterwards. The component's own rows in the assembly are not touched.
// False when the host refused a row; a save it refuses is told by the save, naming the file.
Written RestoreHarnessMarking(qxapi::IPartPtr part, const HarnessMarkingBefore& before, bool save = true);
