// Contact lists of components: the rows of the "Contact" storages of blocks, connectors and harnesses
// ("designation#number#name#chain#check state#marking"), and the pins named in a connector's model.
#pragma once

#include "journal/Written.h"

#include "connections/contactrow.h"

#include <qxapi/qxapi.h>

#include <QString>

#include <utility>
#include <vector>

// Name of a contacts storage: "Contact" followed directly by the designation (bare in a component's
// own document).
std::wstring ContactStorageName(const QString& designation);

// The contacts storages of components renamed together in doc (each pair from, to) moved to their new
// designations: each storage's rows in their order, with their chains, a row's designation that named
// from naming to; a storage under to is replaced, and one under from that no pair refills goes. All
// are read before any is written, so designations that swap or pass along keep every contact. A
// component with no rows under from leaves to as it is. False when the host refused a write: every
// storage is then as it was, as far as the host lets it back (the rest noted in the open journal).
Written RenameContactStorages(const qxapi::IQuorixDocument3DPtr& doc, const std::vector<std::pair<QString, QString>>& renames);

// Contact rows made from the names of the objects in part's model: "pin_" anywhere in a name (any
// case; the contact name is the rest), and "cont_1", "cont_2"... or names holding ";1;", ";2;"... in
// unbroken order. Field 0 of every row is refPart.
std::vector<QString> GetOnlyPins(qxapi::IPartPtr part, QString refPart);

// The contact list of a component: connector refPart of block refBlock, the block itself (refPart
// empty or "---"), or partUnit when given. Taken from the contacts storages (the block's document,
// then the component's own), else from the component's model. When any contact is checked, only the
// checked ones (every one with allRows, for an editor that writes the list back). Each pair is
// (contact name, chain), or with fullTable (the whole row, "").
std::vector<std::pair<QString, QString>> GetPins(QString refBlock, QString refPart, bool fullTable,
                                                 qxapi::IPartPtr partUnit = {}, bool allRows = false);
// The same for a block already found, refBlock being the designation it carries: callers that
// resolve many designations at once spare the walk of the assembly. A null block has no contacts.
std::vector<std::pair<QString, QString>> GetPinsOfBlock(qxapi::IPartPtr block, QString refBlock, QString refPart,
                                                        bool fullTable, bool allRows = false);

// For the address vector of a connection: copies the contact lists of the block-side connectors of
// both ends into the harness's own document, under the designations of the harness connectors that
// meet them. The document active on entry is active again afterwards. False, after the message
// naming it, when a list or the harness's file could not be written. Lists the harness holds already
// are not written again; written (when given) takes the name of the harness's document when the
// lists changed it.
Written ReWriteContacts(std::vector<QString> vecAdress, QString* written = nullptr);
