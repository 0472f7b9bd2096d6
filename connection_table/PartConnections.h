// The connections the information window lists for a block or one of its connectors, read from the
// stored table of connections. Qt Core only, so the stored-table fuzz target reads tables this way.
#pragma once

#include "connections/records.h"

#include <QString>

#include <vector>

// One line per record with the block at either end or as its harness and, when connector is true,
// with the part at one of its four addresses: "from_to (harnessFrom_harnessTo)" then crlf. Records
// too short to hold their addresses are passed over.
QString PartConnectionLines(const std::vector<ConnectionRecord>& table, const QString& block, const QString& part,
                            bool connector, const QString& crlf);
