// What the report tells of the local parts of harnesses: the members of each harness's macro object
// "SpcObjects" with their quantity, length and mass.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace qxhost {

class Document;

// Harness designation -> its "SpcObjects" told on one line ("SpcObjects in W1: 3 parts: ЛентаПВХ:
// quantity 1.000, mass 0.020; …"), for the harnesses among the top part's children that have one.
struct LocalPartsSnapshot {
    QMap<QString, QString> lines;
    QMap<QString, int> macroIds;
    QMap<QString, int> partCounts;
    bool operator==(const LocalPartsSnapshot&) const = default;
};

LocalPartsSnapshot snapshotLocalParts(Document& doc);

// The harnesses whose "SpcObjects" a step changed: the whole line when its parts changed; one made
// anew with the same parts as "specification objects of W1 rebuilt: 3 parts".
QStringList describeLocalPartsChanges(const LocalPartsSnapshot& before, const LocalPartsSnapshot& after);

} // namespace qxhost
