// What the report tells of the splines a step adds to harness parts: where each end lies, in the
// top part's coordinates, the object it is bound to, and the tangency it keeps.
#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace qxhost {

class Document;

// The harness parts among the top parts' children ("document#harness path"), and the splines in
// them (harness key#object id); link lines, told on their own, are left out. Taken from the
// documents' definitions alone, so that looking changes nothing that is saved.
struct HarnessSplinesSnapshot {
    struct Spline {
        Document* doc = nullptr;
        std::vector<int> path;
        int id = 0;
        QString cord, name;
    };
    QSet<QString> harnesses;
    QMap<QString, Spline> splines;
};

void snapshotHarnessSplines(Document& doc, const QString& file, HarnessSplinesSnapshot& into);
// One line per spline that after holds and before does not, in a harness that before held already
// (the splines of a document just opened are not added by the step).
QStringList describeAddedHarnessSplines(const HarnessSplinesSnapshot& before, const HarnessSplinesSnapshot& after);

} // namespace qxhost
