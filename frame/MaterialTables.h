// Harness materials stored on a harness or connector part: one attribute table per material after
// the part's own table 0, fifteen rows each.
#pragma once

#include "frame/MaterialRecord.h"
#include "journal/Written.h"

#include <qxapi/qxapi.h>

#include <QSet>
#include <QString>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

// Appends one material table per record, in order: its fifteen named fields, the ones a short record
// never had empty; fields beyond them are not stored. A table the host refuses skips its record; the
// rows never land in a table that was there before. A row the host refuses ends the write, and its
// table goes. A part without any table first gets an empty own table 0. False when a record was not
// written whole.
Written SaveParamsMaterialsPart(qxapi::IPartPtr part, const std::vector<MaterialRecord>& materials);

// The material tables of parts (each part once), each replaced by its records, for all of them
// together: every part's new tables are written after its old ones, and the old ones go only once
// all the new ones are whole. Otherwise the new ones go again and every part keeps the tables it had;
// so too when the host refuses to delete an old one: the tables deleted before it are written again
// (as far as the host lets the putting back too). False then, with the index in parts of the one
// whose tables could not be replaced in *failed.
using PartMaterials = std::pair<qxapi::IPartPtr, std::vector<MaterialRecord>>;
Written ReplaceParamsMaterialsParts(const std::vector<PartMaterials>& parts, std::size_t* failed = nullptr);

// "Не удалось сохранить материалы жгута <harness>.", translated, shown once (ShowNotStored).
QString MaterialsNotSavedMessage(const QString& harness);
void ShowMaterialsNotSaved(const QString& harness);
// write in a journal of its own: kept when whole; otherwise what it did is taken back and told once,
// with that message and whatever the host did not let back (a material left twice, or lost, is
// named). harness is read once write has run.
Written WriteMaterialsOrTell(const QString& harness, const std::function<Written()>& write);

// One record of fifteen fields per material table (tables 1 and up), each field as its row holds it.
// The rows are found by key, so tables written with other keys or in another order read too; absent
// keys give empty fields.
std::vector<MaterialRecord> GetParamsMaterialsPart(qxapi::IPartPtr part);

// The highest material number ("id" row) in the tables of object from table first on; 0 when none
// carries a number.
quint32 HighestMaterialId(const qxapi::IQuorixAPIObjectPtr& object, int first);

// The material numbers ("id" rows, trimmed) stored for a harness: in the material tables of the
// harness part and of its connectors (the parts below it designated with its "cord_name"), of the
// materials whose numbers can be used (MaterialRowNumberFaults).
QSet<QString> StoredMaterialIds(const qxapi::IPartPtr& harness);
