// A harness material shown in the model: one coloured pipe per path curve, with the material's
// inner and outer radius, and on each pipe a table naming the material and carrying its id, by
// which the composition dialog finds the pipes again.
#pragma once

#include "journal/Written.h"
#include "journal/attributes.h"

#include <qxapi/qxapi.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Builds the pipes in part (opened for editing in place meanwhile): outer diameter 2·rmax, inner
// 2·rmin, the colour code and the name on pipe and bodies, and the rows name, rmin, rmax, color,
// id. Sizes that give no body (no outer size, inner not below outer) and an empty path build
// nothing; a pipe the host updates without a body is deleted again. The tubes are laid whole or not at all: when the host refuses the edit or any
// write of a pipe (its creation, its update or a body's, its table or a row), every pipe of the call
// is deleted again and the result is false. *laid (when given) is the number of pipes left.
Written BuildMaterialTubes(const qxapi::IPartPtr& part, const std::vector<qxapi::ISpline3DPtr>& pathObject,
                           const QString& name, double rmin, double rmax, long color, int id, int* laid = nullptr);

// Gives the result bodies of a built pipe the name and no mass of their own; false when the pipe
// made none. *refused (when given) is set when the host refused a body's update.
bool NameMaterialTubeBodies(const qxapi::IModelObjectPtr& pipe, const std::wstring& name, bool* refused = nullptr);

// The pipes of part built for the material id.
std::vector<qxapi::IModelObjectPtr> MaterialTubes(const qxapi::IPartPtr& part, const QString& id);

// The highest material id any pipe of part carries; 0 when none carries one.
quint32 HighestMaterialTubeId(const qxapi::IPartPtr& part);

// Deletes the pipes of part built for each of the material ids, through the document that holds part
// (whichever is active) inside an in-place edit of part (one deletion per pipe); nothing is opened
// when there is none. False when the host refused a deletion (noted in the open journal).
Written DeleteMaterialTubes(const qxapi::IPartPtr& part, const std::vector<QString>& ids);

// A material tube as it can be laid again: the curves of its path and what its rows say.
struct MaterialTubeLaying {
    std::vector<qxapi::ISpline3DPtr> path;
    QString name;
    double rmin = 0;
    double rmax = 0;
    long color = 0;
    int id = 0;
    // Its table 0 whole, every row as it was, laid again as it stands.
    std::vector<AttributeRow> rows;
    // Its bodies' names when the pick would name them otherwise; empty, named as the pick names them.
    std::vector<std::wstring> bodyNames;
};

// What a pipe built for a material says of itself (its table 0); none for a pipe without a numeric
// "id" row. Curves of its path that are no splines are left out.
std::optional<MaterialTubeLaying> ReadMaterialTube(const qxapi::IModelObjectPtr& pipe);

// Lays the tube again in part, whole or not at all, as BuildMaterialTubes does.
Written LayMaterialTube(const qxapi::IPartPtr& part, const MaterialTubeLaying& tube, int* laid = nullptr);

// The faults of the radii on the material tubes of part (MaterialTubeNumberFaults), by the material id
// the tubes carry; ids whose tubes have none are not listed.
QHash<QString, QStringList> MaterialTubeFaults(const qxapi::IPartPtr& part);

// The pipes of a harness part built for a material the harness stores: one whose id is a material
// table of the harness part or of one of its connectors. In the host's order. A material the bill of
// materials leaves out (its row's numbers, or the radii of one of its tubes, cannot be used) has none.
std::vector<qxapi::IModelObjectPtr> StoredMaterialTubes(const qxapi::IPartPtr& harness);

// Every material tube of part whose path runs along `from` is laid again with `from` replaced by the
// curves `to`, with its material, name and id, and then deleted through doc. A tube that gives no new
// pipe stays. *relaid (when given) is the number of tubes laid again. False when the host refused to
// delete the old ones: the new ones stand beside them, and the journal names the old ones.
Written RelayMaterialTubes(const qxapi::IQuorixDocument3DPtr& doc, const qxapi::IPartPtr& part,
                           const qxapi::IModelObjectPtr& from, const std::vector<qxapi::ISpline3DPtr>& to,
                           int* relaid = nullptr);
