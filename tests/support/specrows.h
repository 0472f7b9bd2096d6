// The rows of a specification description as tests read them.
#pragma once

#include "host/specification.h"

#include <QString>
#include <QStringList>

// Committed rows of the description as texts by column name: "name=text" joined by "|", empty cells
// left out.
inline QStringList specRowTexts(const qxhost::SpecDescriptionData& d)
{
    QStringList out;
    for (const auto& row : d.rows) {
        if (!row->committed)
            continue;
        QStringList cells;
        for (std::size_t c = 0; c < d.columns.size(); ++c) {
            const std::wstring text = qxhost::specCellText(row->cells[c]);
            if (!text.empty())
                cells << QString::fromStdWString(d.columns[c].name + L"=" + text);
        }
        out << cells.join('|');
    }
    return out;
}
