// The stand-in of the equipment library, set up by tests and the stand-in host program only: the
// harness library never includes this header.
//
// The stand-in catalogue holds object descriptions by id (loaded from fixture files), answers the
// pick dialog from a queue of scripted answers and inserts fixture parts as catalogue models. Every
// call is recorded; a password is recorded masked.
#pragma once

#include "qxequip/equipment.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qxequip::standin {

// What the inserter does for an object id.
enum class Insertion {
    AddNothing,          // no part is added, an empty handle comes back
    AddAndReturn,        // the object's model file is added to the active assembly and returned
    AddAndReturnEmpty,   // the model file is added, but an empty handle comes back
};

// One call on the catalogue functions or the inserter.
struct Call {
    std::string method;        // "QueryText", "PickObject", "GetObjectDescription", "Connect", "InsertObjectModel"
    int integrator = 0;        // serial number of the inserter that was called (1, 2, ...); 0 for the catalogue functions
    std::wstring location;     // PickObject
    std::wstring connection;   // GetObjectDescription, Connect
    bool integrated = false;
    std::wstring user;
    std::wstring password;     // masked: "***" when one was given, "" otherwise
    std::wstring id;           // the picked or asked object id, or the inserted object's id
    std::wstring text;         // InsertObjectModel: the text argument
    bool optionsCleared = false;   // InsertObjectModel: options {false, 0}
    bool placementEmpty = false;   // InsertObjectModel
    int flags = 0;                 // InsertObjectModel
    bool accepted = false;     // the log-in data matched the catalogue's account (or no account is set)
    std::wstring answer;       // PickObject: the id returned; GetObjectDescription: the id described
};

// Back to the start: no catalogue, no descriptions, no picks, no account, no calls, no holders'
// contents, no application.
QXEQUIP_EXPORT void Reset();

// The catalogue is available (the holders hand out functions and inserters) or not.
QXEQUIP_EXPORT void SetCatalogueAvailable(bool available);
QXEQUIP_EXPORT bool CatalogueAvailable();

// The application into whose active assembly models are inserted; may be null.
QXEQUIP_EXPORT void SetApplication(qxapi::IApplication* application);

// Misuse of the stand-in (a pick with no scripted answer left) is reported here; without a handler
// it is only counted.
QXEQUIP_EXPORT void SetFailureHandler(std::function<void(const std::string&)> handler);
QXEQUIP_EXPORT int FailureCount();

// The most the stand-in reads of one file: documents of a few hundred thousand objects stay well
// below it.
inline constexpr long long maxFileBytes = 512LL * 1024 * 1024;

// Object descriptions. LoadFolder reads every "*.xml" file of folder (UTF-8) as the description of
// the id that is its base name, and every "*.qxp"/"*.qxa" file as the model of that id (insertion
// AddAndReturn). Only regular files of at most maxFileBytes are read; others (a link to a device, a
// FIFO) are skipped. False when the folder, or a description file in it, cannot be read.
QXEQUIP_EXPORT bool LoadFolder(const std::wstring& folder);
QXEQUIP_EXPORT void SetDescription(const std::wstring& id, const std::wstring& xml);
QXEQUIP_EXPORT std::map<std::wstring, std::wstring> Descriptions();

// Models: the file of an id's model and what the inserter does with it.
QXEQUIP_EXPORT void SetModel(const std::wstring& id, const std::wstring& partFile, Insertion insertion);
QXEQUIP_EXPORT void SetInsertion(const std::wstring& id, Insertion insertion);

// The catalogue's account: with one set, log-ins that are neither integrated nor give this user and
// password are refused (no description, Connect false).
QXEQUIP_EXPORT void SetAccount(const std::wstring& user, const std::wstring& password);

// Scripted answers of the pick dialog, in order: an id, or nullopt for the user's cancel.
QXEQUIP_EXPORT void QueuePick(std::optional<std::wstring> answer);
QXEQUIP_EXPORT std::size_t PendingPicks();

QXEQUIP_EXPORT std::vector<Call> Calls();
QXEQUIP_EXPORT std::vector<Call> Calls(const std::string& method);
QXEQUIP_EXPORT void ClearCalls();
// Inserters made so far.
QXEQUIP_EXPORT int IntegratorsMade();

} // namespace qxequip::standin
