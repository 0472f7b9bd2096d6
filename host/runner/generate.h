// Large sample projects for measuring how the harness commands scale: N connections between N/5
// blocks, each a part file with a 12-pin connector, and a harness W1 with a mating connector per
// block, its contact list, a trunk and a leg per connector of route curves, the element list and
// the N records of the table of connections.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QTextStream>

namespace qxhost {

// The scene of a generated project of `connections` connections (at least 10, a multiple of 5).
QJsonObject generatedHarnessScene(int connections);

// Exports the generated scene into outDir with its scripts beside it: "panel.json" opens the
// harness panel, "forming.json" opens it and forms the harness; on the formed project
// "specification.json" makes W1's specification objects (540) and "wiretable.json" its wire table
// (591); "import.json" imports "exchange.xml", the same blocks, connectors and connections as the
// electrical design exports them, from the dialog of command 300. Returns an ExitStatus.
int exportGeneratedProject(int connections, const QString& outDir, QTextStream& out, QTextStream& err);

} // namespace qxhost
