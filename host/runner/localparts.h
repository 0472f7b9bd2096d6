// What the report tells of the local parts of harnesses: the members of each harness's macro object
// "SpcObjects" with their quantity, length and mass.
#pragma once

#include <QMap>
#include <QString>

namespace qxhost {

class Document;

// Harness designation -> its "SpcObjects" told on one line ("SpcObjects in W1: 3 parts: ЛентаПВХ:
// quantity 1.000, mass 0.020; …"), for the harnesses among the top part's children that have one.
// A macro object made anew by a step is told again, even when its parts are the same.
struct LocalPartsSnapshot {
    QMap<QString, QString> lines;
    QMap<QString, int> macroIds;
    bool operator==(const LocalPartsSnapshot&) const = default;
};

LocalPartsSnapshot snapshotLocalParts(Document& doc);

} // namespace qxhost
