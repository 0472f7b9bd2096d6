// The attribute tables of a part occurrence as its document holds them, for tests that check what
// the library left there.
#pragma once

#include "host/document.h"
#include "host/part.h"

#include <qxapi/qxapi.h>

#include <QString>
#include <QStringList>

#include <algorithm>

// The tables of the occurrence from index first on: each table's rows (key, value and description
// joined by '|') after a line naming its index.
inline QStringList TableRowsOf(const qxapi::IPartPtr& part, int first)
{
    QStringList out;
    auto* occ = dynamic_cast<qxhost::PartOcc*>(part.get());
    if (!occ)
        return out;
    const qxhost::Tables& tables = occ->document().definition()->occurrenceTables[qxhost::pathKey(occ->path())];
    for (std::size_t t = std::size_t(std::max(first, 0)); t < tables.size(); ++t) {
        out << QStringLiteral("table %1").arg(t);
        for (const auto& row : tables[t]->rows()) {
            QStringList cells;
            for (const std::wstring& cell : row)
                cells << QString::fromStdWString(cell);
            out << cells.join(u'|');
        }
    }
    return out;
}
