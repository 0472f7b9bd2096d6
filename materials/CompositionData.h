// The harnesses of an assembly with their connectors, and their materials, read from the model
// for the composition dialog and written back as material tables.
#pragma once

#include "journal/Written.h"

#include <qxapi/qxapi.h>

#include "frame/partsearch.h"
#include "materials/CompositionRows.h"

#include <vector>

// One entry per harness, in natural order of the designations: element 0 is the harness part,
// then its connectors in natural order of theirs. A designation found twice is listed once, with
// the part the search meets first, so that no part is read or saved twice.
using CompositionTree = std::vector<PartList>;

// The harnesses below topPart. When topPart is itself a harness (*contextCord is then set), only
// the part below it that carries its name as designation.
CompositionTree ReadCompositionTree(const qxapi::IPartPtr& topPart, bool* contextCord);

// The connectors of a harness, in the order the search finds them.
PartList GetPartsForBlock(const std::pair<qxapi::IPartPtr, QString>& block);

// The composition rows of every harness and connector of the tree.
CompositionMap ReadCompositionMaterials(const CompositionTree& tree);

// Replaces the material tables of every harness and connector of the tree by the rows cached for
// it; their own table 0 stays. Parts outside the tree are left alone. All or nothing: false, with the
// harness whose tables (its own or a connector's) could not be written in *harness, when every part
// kept the tables it had.
Written SaveCompositionMaterials(const CompositionTree& tree, const CompositionMap& map, QString* harness);
