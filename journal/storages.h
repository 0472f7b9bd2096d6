// Document storages: named lists of strings kept in a host document. A null document stands for
// the active one.
#pragma once

#include "journal/Written.h"

#include <qxapi/qxapi.h>

#include <QHash>
#include <QString>
#include <QVector>

#include <functional>
#include <string>
#include <vector>

// The storages of an assembly that hold the library's lists, by their names in the words of the
// host's language: the one spelling every reader and writer uses. The table of connections holds one
// record a connection, the element list one row an element.
std::wstring ConnectionTableStorage();
std::wstring ElementListStorage();

std::vector<QString> GetStoragesData(qxapi::IQuorixDocument3DPtr doc, std::wstring nameStorage);
QVector<QString> GetStoragesData(qxapi::IQuorixDocumentPtr doc, std::wstring nameStorage);

// The document's storages by name, from one walk: for a command that reads many storages in a row
// and edits none between. Each name answers what GetStoragesData answers at the time it was made.
class StoragesReader {
public:
    explicit StoragesReader(qxapi::IQuorixDocument3DPtr doc);
    std::vector<QString> read(const std::wstring& nameStorage) const;

private:
    // The storages of each name in the walk's order: collection by collection, each in its order.
    QHash<QString, std::vector<qxapi::IUserDataStoragePtr>> byName_;
};

// Replaces the storages of that name by one holding vecData. False when the host did not store the
// list whole; the earlier list then stays as it was.
Written SaveStoragesData(qxapi::IQuorixDocument3DPtr doc, std::wstring nameStorage, std::vector<QString> vecData);
Written SaveStoragesData(qxapi::IQuorixDocument3DPtr doc, std::wstring nameStorage, QVector<QString> vecData);
// Appends rows to the list of that name, as SaveStoragesData stores it. Its undo drops those rows
// again from the list as it stands then (each once, the last of its text), so that what was stored
// over it meanwhile stays; a row changed meanwhile is no longer the one appended and stays too.
Written AppendStoragesData(qxapi::IQuorixDocument3DPtr doc, const std::wstring& nameStorage, const std::vector<QString>& rows);
// What a list that was not saved held, as its message names it.
enum class StoredList { Connections, ElementList, Contacts, ContactChains };
// "Не удалось сохранить <what> документа <document>.", translated, what being "таблицу соединений",
// "перечень элементов", "контакты" or "цепи контактов", doc (null: the active document) named by
// its name; shown once by the caller of a save that failed (ShowNotStored).
QString StoragesNotSavedMessage(qxapi::IQuorixDocument3DPtr doc, StoredList what);
void ShowStoragesNotSaved(qxapi::IQuorixDocument3DPtr doc, StoredList what);
// The one reader told, by the storage's name, each time SaveStoragesData has saved: what shows a
// stored table while it is open (the harness panel) follows it at once. An empty function stops it.
void FollowSavedStorages(std::function<void(const std::wstring&)> follower);
// Whether the document (null: the active one) holds a storage of that name, empty or not.
bool HasStoragesData(qxapi::IQuorixDocument3DPtr doc, const std::wstring& nameStorage);
// Removes every storage of that name from the document; true when there was one.
bool RemoveStoragesData(qxapi::IQuorixDocument3DPtr doc, std::wstring nameStorage);
