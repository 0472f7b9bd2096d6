// The connections the information window lists for a block or one of its connectors, read from the
// stored table of connections. Qt Core only, so the stored-table fuzz target reads tables this way.
#pragma once

#include <QString>

#include <vector>

// One line per record that the block carries (as either block or as the harness) and, when connector
// is true, that runs through the part: "from_to (harness from_harness to)" then crlf. Records too
// short to hold their addresses are passed over.
QString PartConnectionLines(const std::vector<QString>& table, const QString& block, const QString& part, bool connector,
                            const QString& crlf);
