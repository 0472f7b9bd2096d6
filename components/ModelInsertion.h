// Bringing the 3D model of one element-list row into the active assembly: from the reference
// catalogue, or from a model file found in the models folder, taken from an identical block already
// placed, or chosen by the user. The new part lands at the far corner of the assembly's box; it is
// neither named nor designated here. It is made in the open journal, whose undo gives its model file
// back the name and marking it had at the insertion and deletes it. Every failure gives a null part and no message: where a model
// was there to insert and the host did not take it in, *refused (when given) is set, and the caller
// tells the user once.
#pragma once

#include <qxapi/part.h>

#include <QString>

#include <string>

// The first file called fileName (exact, case-sensitive) in dir or below, in the order the file
// system lists them; symbolic links to folders are not followed. "" when there is none.
QString SearchFile(const QString& dir, const QString& fileName);

// The model file nameModel from the models folder (settings entry 0), else the model file of the
// first placed block with this name and marking (other than replaced, the block the new part is to
// replace), else the file the user picks. After an insertion the models folder follows the file's
// folder (in memory only).
qxapi::IPartPtr InsertModelFromPath(QString nameModel, QString name, QString marking, qxapi::IPartPtr replaced = {},
                                    bool* refused = nullptr);

// The model of catalogue object loc, through a fresh integrator of the catalogue.
qxapi::IPartPtr InsertModelFromLibrary(QString loc, QString name, QString marking, bool* refused = nullptr);

// The name and marking a model file had before a part of it took a row's: a part that goes again
// gives them back (GiveBackModelNames).
struct ModelNames {
    std::wstring name;
    std::wstring marking;
};

// Inserts the model of the first element-list row designated refdes, names it and marks it as the
// block refdes with its connectors; null when there is no such row or no model came in. replaced:
// the row's present block, still marked, which is not taken as an identical block. A part the host
// does not let update or mark whole is deleted again, its model file's name and marking given back, and
// *refused set as for a model not taken in; one the host keeps is named by the open journal, and given
// in *kept (when given), whose own file the caller may have meant to write. *given (when given) gets
// the model file's name and marking from before. The part is made in the open journal, whose undo
// gives the model file its name and marking back and deletes the part, its marking with it.
qxapi::IPartPtr InsertModelToAssembly(QString refdes, qxapi::IPartPtr replaced = {}, bool* refused = nullptr,
                                      qxapi::IPartPtr* kept = nullptr, ModelNames* given = nullptr);

// Gives the model file of part the name and marking it had before the part took a row's: the part
// goes again, and the file keeps its own.
void GiveBackModelNames(const qxapi::IPartPtr& part, const ModelNames& names);
