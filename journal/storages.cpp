#include "journal/storages.h"

#include "frame/ChangeWidgetTextsUI.h"
#include "journal/Journal.h"
#include "frame/globals.h"
#include "frame/pickedobjects.h"

#include <algorithm>
#include <iterator>

using namespace qxapi;

std::wstring ConnectionTableStorage() { return translateTextToWString(L"Таблица соединений"); }

std::wstring ElementListStorage() { return translateTextToWString(L"Перечень_элементов"); }

namespace {

// Calls visit(storage, name) for every storage of the document, collection by collection.
template <class Visit>
void walkStorages(const IUserDataStoragesMngPtr& manager, Visit visit)
{
    if (!manager)
        return;
    for (int i = 0; i < manager->GetCount(); ++i) {
        const IUserDataStoragesPtr collection = manager->GetItem(i);
        if (!collection)
            continue;
        for (int j = 0; j < collection->GetCount(); ++j)
            if (const IUserDataStoragePtr storage = collection->GetItem(j))
                visit(storage, QString::fromStdWString(storage->GetName()));
    }
}

template <class Out>
void appendValues(const IUserDataStoragePtr& storage, Out* result)
{
    // Exactly the stored count: an empty value keeps its place and the ones after it.
    const int count = storage->GetCount();
    for (int k = 0; k < count; ++k) {
        StorageValue value;
        storage->GetValue(k, value);
        result->push_back(QString::fromStdWString(value.GetString()));
    }
}

template <class Out>
Out readStorages(const IUserDataStoragesMngPtr& manager, const std::wstring& nameStorage)
{
    Out result;
    const QString wanted = QString::fromStdWString(nameStorage);
    walkStorages(manager, [&](const IUserDataStoragePtr& storage, const QString& name) {
        if (name == wanted)
            appendValues(storage, &result);
    });
    return result;
}

// Removes every storage of that name but keep; true when one went.
bool removeStorages(const IUserDataStoragesMngPtr& manager, const std::wstring& nameStorage,
                    const IUserDataStoragePtr& keep)
{
    bool removed = false;
    const QString wanted = QString::fromStdWString(nameStorage);
    for (int i = 0; i < manager->GetCount(); ++i) {
        const IUserDataStoragesPtr collection = manager->GetItem(i);
        if (!collection)
            continue;
        for (int j = collection->GetCount() - 1; j >= 0; --j) {
            const IUserDataStoragePtr storage = collection->GetItem(j);
            if (storage && !(keep && SameObject(storage, keep)) && QString::fromStdWString(storage->GetName()) == wanted) {
                collection->Remove(L"", j);
                removed = true;
            }
        }
    }
    return removed;
}

// Removes that one storage from its collection.
void removeStorage(const IUserDataStoragesPtr& collection, const IUserDataStoragePtr& storage)
{
    for (int j = collection->GetCount() - 1; j >= 0; --j)
        if (const IUserDataStoragePtr item = collection->GetItem(j); item && SameObject(item, storage)) {
            collection->Remove(L"", j);
            return;
        }
}

void tellSaved(const std::wstring& nameStorage);

// Records how to bring the storages of that name back to rows: removed when there were none.
void recordStorage(const IQuorixDocument3DPtr& doc, const std::wstring& nameStorage, std::vector<QString> rows)
{
    Journal::record(IQuorixDocumentPtr(doc), {JournalSubject::Storage, {}, QString::fromStdWString(nameStorage), Identity(doc).get(), true},
                    [doc, nameStorage, rows = std::move(rows)]() -> Written {
                        if (rows.empty()) {
                            RemoveStoragesData(doc, nameStorage);
                            tellSaved(nameStorage);
                            return true;
                        }
                        return SaveStoragesData(doc, nameStorage, rows);
                    });
}

// How a list is recorded in the open journal: written back whole, or left to the writer.
enum class Recorded { whole, byWriter };

template <class List>
bool saveStorages(IQuorixDocument3DPtr doc, const std::wstring& nameStorage, const List& vecData, Recorded recorded = Recorded::whole)
{
    if (!doc)
        doc = ActiveDocument3D();
    if (!doc)
        return false;
    const IUserDataStoragesMngPtr manager = doc->GetStorageManager();
    if (!manager)
        return false;
    // The list as it was, for the journal to bring back. A document that holds the list already, in
    // one storage, is not written: a write that changes nothing cannot be refused.
    int held = 0;
    std::vector<QString> before;
    const QString wanted = QString::fromStdWString(nameStorage);
    walkStorages(manager, [&](const IUserDataStoragePtr& storage, const QString& name) {
        if (name == wanted) {
            ++held;
            appendValues(storage, &before);
        }
    });
    if (held == 1 && std::equal(before.begin(), before.end(), vecData.begin(), vecData.end()))
        return true;
    IUserDataStoragesPtr target;
    if (const int count = manager->GetCount(); count > 0)
        target = manager->GetItem(count - 1);
    if (!target)
        target = manager->GetForObject(IQuorixAPIObjectPtr());
    if (!target)
        return false;
    // The new list is complete before the old one goes, so a refused add loses nothing.
    const IUserDataStoragePtr fresh = target->Add(nameStorage);
    if (!fresh) {
        Journal::noteRefused(IQuorixDocumentPtr(doc));
        return false;
    }
    for (const QString& text : vecData) {
        StorageValue value;
        value.SetString(text.toStdWString());
        fresh->AppendValue(L"", value, L"");
    }
    // A value the host did not take would shorten the list: the old one stays instead.
    if (fresh->GetCount() != static_cast<int>(vecData.size())) {
        removeStorage(target, fresh);
        Journal::noteRefused(IQuorixDocumentPtr(doc));
        return false;
    }
    removeStorages(manager, nameStorage, fresh);
    if (recorded == Recorded::whole)
        recordStorage(doc, nameStorage, std::move(before));
    return true;
}

} // namespace

std::vector<QString> GetStoragesData(IQuorixDocument3DPtr doc, std::wstring nameStorage)
{
    if (!doc)
        doc = ActiveDocument3D();
    return doc ? readStorages<std::vector<QString>>(doc->GetStorageManager(), nameStorage) : std::vector<QString>();
}

bool HasStoragesData(IQuorixDocument3DPtr doc, const std::wstring& nameStorage)
{
    if (!doc)
        doc = ActiveDocument3D();
    bool found = false;
    const QString wanted = QString::fromStdWString(nameStorage);
    if (doc)
        walkStorages(doc->GetStorageManager(), [&](const IUserDataStoragePtr&, const QString& name) { found = found || name == wanted; });
    return found;
}

QVector<QString> GetStoragesData(IQuorixDocumentPtr doc, std::wstring nameStorage)
{
    if (!doc && quorixApp)
        doc = quorixApp->GetActiveDocument();
    return doc ? readStorages<QVector<QString>>(doc->GetStorageManager(), nameStorage) : QVector<QString>();
}

StoragesReader::StoragesReader(IQuorixDocument3DPtr doc)
{
    if (!doc)
        doc = ActiveDocument3D();
    if (doc)
        walkStorages(doc->GetStorageManager(),
                     [this](const IUserDataStoragePtr& storage, const QString& name) { byName_[name].push_back(storage); });
}

std::vector<QString> StoragesReader::read(const std::wstring& nameStorage) const
{
    std::vector<QString> result;
    const auto found = byName_.constFind(QString::fromStdWString(nameStorage));
    if (found != byName_.cend())
        for (const IUserDataStoragePtr& storage : *found)
            appendValues(storage, &result);
    return result;
}

namespace {

std::function<void(const std::wstring&)>& savedStoragesFollower()
{
    static std::function<void(const std::wstring&)> follower;
    return follower;
}

// Told after the save, so that the follower reads what was saved; a copy, since the follower may
// stop following meanwhile.
void tellSaved(const std::wstring& nameStorage)
{
    if (const std::function<void(const std::wstring&)> follower = savedStoragesFollower())
        follower(nameStorage);
}

} // namespace

void FollowSavedStorages(std::function<void(const std::wstring&)> follower)
{
    savedStoragesFollower() = std::move(follower);
}

Written SaveStoragesData(IQuorixDocument3DPtr doc, std::wstring nameStorage, std::vector<QString> vecData)
{
    if (!saveStorages(std::move(doc), nameStorage, vecData))
        return false;
    tellSaved(nameStorage);
    return true;
}

Written SaveStoragesData(IQuorixDocument3DPtr doc, std::wstring nameStorage, QVector<QString> vecData)
{
    if (!saveStorages(std::move(doc), nameStorage, vecData))
        return false;
    tellSaved(nameStorage);
    return true;
}

Written AppendStoragesData(IQuorixDocument3DPtr doc, const std::wstring& nameStorage, const std::vector<QString>& rows)
{
    if (!doc)
        doc = ActiveDocument3D();
    if (!doc)
        return false;
    std::vector<QString> list = GetStoragesData(doc, nameStorage);
    list.insert(list.end(), rows.begin(), rows.end());
    if (!saveStorages(doc, nameStorage, list, Recorded::byWriter))
        return false;
    tellSaved(nameStorage);
    Journal::record(IQuorixDocumentPtr(doc), {JournalSubject::Storage, {}, QString::fromStdWString(nameStorage)},
                    [doc, nameStorage, rows]() -> Written {
                        std::vector<QString> stands = GetStoragesData(doc, nameStorage);
                        bool dropped = false;
                        for (auto row = rows.rbegin(); row != rows.rend(); ++row)
                            if (const auto at = std::find(stands.rbegin(), stands.rend(), *row); at != stands.rend()) {
                                stands.erase(std::next(at).base());
                                dropped = true;
                            }
                        return !dropped || SaveStoragesData(doc, nameStorage, stands);
                    });
    return true;
}

QString StoragesNotSavedMessage(IQuorixDocument3DPtr doc, StoredList what)
{
    if (!doc)
        doc = ActiveDocument3D();
    const QString name = doc ? QString::fromStdWString(IQuorixDocumentPtr(doc)->GetName()) : QString();
    const wchar_t* text = L"Не удалось сохранить таблицу соединений документа %1.";
    switch (what) {
    case StoredList::Connections:
        break;
    case StoredList::ElementList:
        text = L"Не удалось сохранить перечень элементов документа %1.";
        break;
    case StoredList::Contacts:
        text = L"Не удалось сохранить контакты документа %1.";
        break;
    case StoredList::ContactChains:
        text = L"Не удалось сохранить цепи контактов документа %1.";
        break;
    }
    return translateTextToQString(text).arg(name);
}

void ShowStoragesNotSaved(IQuorixDocument3DPtr doc, StoredList what)
{
    ShowNotStored(StoragesNotSavedMessage(std::move(doc), what));
}

bool RemoveStoragesData(IQuorixDocument3DPtr doc, std::wstring nameStorage)
{
    if (!doc)
        doc = ActiveDocument3D();
    const IUserDataStoragesMngPtr manager = doc ? doc->GetStorageManager() : IUserDataStoragesMngPtr();
    if (!manager)
        return false;
    std::vector<QString> before;
    if (Journal::recording())
        before = readStorages<std::vector<QString>>(manager, nameStorage);
    if (!removeStorages(manager, nameStorage, IUserDataStoragePtr()))
        return false;
    if (!before.empty())
        recordStorage(doc, nameStorage, std::move(before));
    return true;
}
