// What showing the selected connection of the table of connections in the model reads, kept while
// the dialog's data and the model stay as they are, so that a selection change does no work that
// grows with the harness. The dialog forgets it whenever a handler changes records, rows or model.
#pragma once

#include "connection_table/ConnectionEditing.h"
#include "connections/pinsearch.h"
#include "connections/splineends.h"
#include "frame/partsearch.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QTreeWidgetItem;

class ShownConnectionCache {
public:
    // The harness parts of the assembly, as GetCords lists them.
    const PartList& cords();
    // The contours of the part at position cord of cords() whose first table's "trassa_id" is id, in
    // the container's order.
    const std::vector<qxapi::IModelObjectPtr>& contours(std::size_t cord, const QString& id);
    // The position in rows[harness] of the last cached row whose first texts.size() texts are texts;
    // -1 when none. A position remembered for rows changed since is looked for again.
    int lastShownRow(const QMap<QString, QList<QStringList>>& rows, const QString& harness, const QStringList& texts);
    // searchInMapID's answer through lastShownRow: the field idColumn of the last cached row matching
    // the row's texts; "" when none matches.
    QString idOf(const QMap<QString, QList<QStringList>>& rows, const QTreeWidgetItem* item, int idColumn);
    // The position of the first record of the id; -1 when none or the id is empty. A position
    // remembered for records changed since is looked for again.
    int firstRecord(const std::vector<ConnectionRecord>& records, const QString& id);

    // While one lives, the searches of connection pins and of spline ends read and fill the cache's
    // indexes instead of indexes of their own.
    class SearchScope {
    public:
        explicit SearchScope(ShownConnectionCache& cache) : pins_(cache.pins_), ends_(cache.splineEnds_) {}

    private:
        PartsPinsSearchScope pins_;
        SplineEndScope ends_;
    };

private:
    PartsPinsMemo pins_;
    SplineEndIndexes splineEnds_;
    std::optional<PartList> cords_;
    std::vector<std::optional<QHash<QString, std::vector<qxapi::IModelObjectPtr>>>> contours_;
    // The first lookup of each kind scans instead of indexing: a click that changes the data shows
    // one connection before the cache is forgotten again. Later lookups build the index once.
    // Per harness and texts count: the rows by the hash of their first texts, last row first (no
    // key is copied); an entry without index was scanned once.
    QHash<std::pair<QString, qsizetype>, std::optional<HashedPositions>> shown_;
    // The records by the hash of their ids, first record first.
    std::optional<HashedPositions> records_;
    bool recordsScanned_ = false;
};
