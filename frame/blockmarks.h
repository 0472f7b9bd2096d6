// The part searches that also tell which parts carry the harness row "cord_name", read in the same
// reading of table 0 as their designations, so that a dialog listing blocks and harnesses reads each
// part once.
#pragma once

#include "frame/partsearch.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// ReadRowsAttribute, with found telling whether each key has a row.
int ReadRowsAttributeFound(qxapi::IQuorixAPIObjectPtr object, int index, const QStringList& codes, QStringList* values,
                           QList<bool>* found);

// FindBlocksAndIndex, with harnesses telling for each entry whether its part has a "cord_name" row.
PartList FindBlocksAndHarnesses(qxapi::IPartPtr topPart, QHash<QString, qxapi::IPartPtr>* firstByDesignation,
                                std::vector<bool>* harnesses);
