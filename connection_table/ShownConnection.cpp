#include "connection_table/ShownConnection.h"

#include "connection_table/ConnectionTable.h"
#include "journal/attributes.h"

#include <QTreeWidgetItem>

using namespace qxapi;

namespace {

bool rowStartsWith(const QStringList& row, const QStringList& texts)
{
    if (row.size() < texts.size())
        return false;
    for (qsizetype c = 0; c < texts.size(); ++c)
        if (row.at(c) != texts.at(c))
            return false;
    return true;
}

bool recordHasId(const std::vector<ConnectionRecord>& records, int position, const QString& id)
{
    return position >= 0 && std::size_t(position) < records.size() && records[std::size_t(position)].id == id;
}

const std::vector<IModelObjectPtr> none;

// The hash of the first count texts of a row (count at most the row's size).
std::size_t textsHash(const QStringList& row, qsizetype count)
{
    std::size_t hash = HashedPositions::hashOf(count > 0 ? QStringView(row.at(0)) : QStringView());
    for (qsizetype c = 1; c < count; ++c)
        hash = HashedPositions::hashOf(row.at(c), hash);
    return (hash ^ std::size_t(count)) * 0x9E3779B97F4A7C15ull;
}

} // namespace

const PartList& ShownConnectionCache::cords()
{
    if (!cords_) {
        cords_ = GetCords(QString(), nullptr);
        contours_.assign(cords_->size(), std::nullopt);
    }
    return *cords_;
}

const std::vector<IModelObjectPtr>& ShownConnectionCache::contours(std::size_t cord, const QString& id)
{
    const PartList& parts = cords();
    if (cord >= parts.size())
        return none;
    auto& byId = contours_[cord];
    if (!byId) {
        byId.emplace();
        const IPartPtr& part = parts[cord].first;
        if (const IModelContainerPtr container = part ? part->GetModelContainer() : IModelContainerPtr())
            for (const IModelObjectPtr& object : container->GetObjects(qx3d_Contour3D)) {
                QString value;
                if (ReadRowAttribute(ApiObject(object), 0, QStringLiteral("trassa_id"), &value))
                    (*byId)[value].push_back(object);
            }
    }
    const auto found = byId->constFind(id);
    return found == byId->cend() ? none : found.value();
}

int ShownConnectionCache::lastShownRow(const QMap<QString, QList<QStringList>>& rows, const QString& harness,
                                       const QStringList& texts)
{
    const auto list = rows.constFind(harness);
    if (list == rows.cend())
        return -1;
    const std::pair<QString, qsizetype> key{harness, texts.size()};
    const std::size_t hash = textsHash(texts, texts.size());
    const auto valid = [&](int r) { return r >= 0 && r < list->size() && rowStartsWith(list->at(r), texts); };
    auto index = shown_.find(key);
    if (index == shown_.end()) {
        shown_.insert(key, std::nullopt);
        for (int r = int(list->size()) - 1; r >= 0; --r)
            if (valid(r))
                return r;
        return -1;
    }
    if (*index) {
        const int found = (*index)->firstOf(hash, valid);
        // Rows only change under handlers that forget the cache; a row gone or changed all the same
        // (the lists are open to their owner) has the harness read again.
        if (found >= 0 || !(*index)->contains(hash))
            return found;
    }
    HashedPositions byTexts;
    for (int r = int(list->size()) - 1; r >= 0; --r)
        if (list->at(r).size() >= texts.size())
            byTexts.add(textsHash(list->at(r), texts.size()), r);
    *index = std::move(byTexts);
    return (*index)->firstOf(hash, valid);
}

QString ShownConnectionCache::idOf(const QMap<QString, QList<QStringList>>& rows, const QTreeWidgetItem* item, int idColumn)
{
    QStringList texts;
    for (int c = 0; c < item->columnCount(); ++c)
        texts.append(item->text(c));
    const int row = lastShownRow(rows, item->text(0), texts);
    return row < 0 ? QString() : rows.value(item->text(0)).at(row).value(idColumn);
}

int ShownConnectionCache::firstRecord(const std::vector<ConnectionRecord>& records, const QString& id)
{
    if (id.isEmpty())
        return -1;
    const std::size_t hash = HashedPositions::hashOf(id);
    const auto matches = [&](int position) { return recordHasId(records, position, id); };
    if (records_) {
        const int found = records_->firstOf(hash, matches);
        // Records only change under handlers that forget the cache; one gone or changed all the same
        // (the list is open to its owner) has the list read again.
        if (found >= 0 || !records_->contains(hash))
            return found;
    } else if (!recordsScanned_) {
        recordsScanned_ = true;
        for (std::size_t i = 0; i < records.size(); ++i)
            if (matches(int(i)))
                return int(i);
        return -1;
    }
    records_.emplace();
    for (std::size_t i = 0; i < records.size(); ++i)
        if (!records[i].id.isEmpty())
            records_->add(HashedPositions::hashOf(records[i].id), int(i));
    return records_->firstOf(hash, matches);
}
