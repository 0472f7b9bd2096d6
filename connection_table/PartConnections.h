// The connections the information window lists for a block or one of its connectors, read from the
// stored table of connections. Qt Core only, so the stored-table fuzz target reads tables this way.
#pragma once

#include "connections/records.h"

#include <QString>

#include <vector>

// One line per record with the block at either end or as its harness; when connector is true, per
// record one of whose ends holds both the block and the part (a block's end, or a harness-side end
// of the harness): "from_to (harnessFrom_harnessTo)" then crlf. Records too short to hold their
// addresses are passed over.
QString PartConnectionLines(const std::vector<ConnectionRecord>& table, const QString& block, const QString& part,
                            bool connector, const QString& crlf);
