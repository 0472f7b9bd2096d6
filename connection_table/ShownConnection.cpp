#include "connection_table/ShownConnection.h"

#include "connection_table/ConnectionTable.h"
#include "frame/attributes.h"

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

bool recordHasId(const std::vector<QString>& records, int position, const QString& id)
{
    QStringView found;
    return position >= 0 && std::size_t(position) < records.size() && RecordIdField(records[std::size_t(position)], &found) &&
           found == id;
}

const std::vector<IModelObjectPtr> none;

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
    auto index = shown_.find(key);
    const auto valid = [&](int r) { return r >= 0 && r < list->size() && rowStartsWith(list->at(r), texts); };
    if (index != shown_.end()) {
        const auto found = index->constFind(texts);
        // Rows only change under handlers that forget the cache; a row gone or changed all the same
        // (the lists are open to their owner) has the harness read again.
        if (found == index->cend() || valid(found.value()))
            return found == index->cend() ? -1 : found.value();
    }
    QHash<QStringList, int> byTexts;
    for (int r = 0; r < list->size(); ++r)
        if (list->at(r).size() >= texts.size())
            byTexts.insert(list->at(r).mid(0, texts.size()), r);
    index = shown_.insert(key, byTexts);
    const auto found = index->constFind(texts);
    return found == index->cend() ? -1 : found.value();
}

QString ShownConnectionCache::idOf(const QMap<QString, QList<QStringList>>& rows, const QTreeWidgetItem* item, int idColumn)
{
    QStringList texts;
    for (int c = 0; c < item->columnCount(); ++c)
        texts.append(item->text(c));
    const int row = lastShownRow(rows, item->text(0), texts);
    return row < 0 ? QString() : rows.value(item->text(0)).at(row).value(idColumn);
}

int ShownConnectionCache::firstRecord(const std::vector<QString>& records, const QString& id)
{
    if (id.isEmpty())
        return -1;
    if (records_) {
        const auto found = records_->constFind(id);
        // Records only change under handlers that forget the cache; one gone or changed all the same
        // (the list is open to its owner) has the list read again.
        if (found == records_->cend())
            return -1;
        if (recordHasId(records, found.value(), id))
            return found.value();
    }
    records_.emplace();
    for (std::size_t i = 0; i < records.size(); ++i) {
        QStringView found;
        if (RecordIdField(records[i], &found) && !found.isEmpty()) {
            const QString key = found.toString();
            if (!records_->contains(key))
                records_->insert(key, int(i));
        }
    }
    const auto found = records_->constFind(id);
    return found == records_->cend() ? -1 : found.value();
}
