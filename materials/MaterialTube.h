// A harness material shown in the model: one coloured pipe per path curve, with the material's
// inner and outer radius, and on each pipe a table naming the material and carrying its id, by
// which the composition dialog finds the pipes again.
#pragma once

#include <qxapi/qxapi.h>

#include <QString>

#include <string>

#include <vector>

// Builds the pipes in part (opened for editing in place meanwhile): outer diameter 2·rmax, inner
// 2·rmin, the colour code and the name on pipe and bodies, and the rows name, rmin, rmax, color,
// id. A curve whose pipe makes no body (no sizes, inner not below outer) leaves no pipe. An empty
// path builds nothing.
void BuildMaterialTubes(const qxapi::IPartPtr& part, const std::vector<qxapi::ISpline3DPtr>& pathObject,
                        const QString& name, double rmin, double rmax, long color, int id);

// Gives the result bodies of a built pipe the name and no mass of their own; false when the pipe
// made none.
bool NameMaterialTubeBodies(const qxapi::IModelObjectPtr& pipe, const std::wstring& name);

// The pipes of part built for the material id.
std::vector<qxapi::IModelObjectPtr> MaterialTubes(const qxapi::IPartPtr& part, const QString& id);

// The highest material id any pipe of part carries; 0 when none carries one.
quint32 HighestMaterialTubeId(const qxapi::IPartPtr& part);

// Deletes the pipes of part built for each of the material ids, through the active document inside
// an in-place edit of part (one deletion per pipe); nothing is opened when there is none.
void DeleteMaterialTubes(const qxapi::IPartPtr& part, const std::vector<QString>& ids);
