// What the report tells of the components of a document: blocks with their connectors and leaders,
// harnesses, and the element-list and contacts storages.
#pragma once

#include "host/model.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace qxhost {

// "1 row", "2 rows": n and the word that fits it.
QString plural(int n, const QString& one, const QString& many);
// The value of the last row of an attribute table with the key; empty when none has it.
QString rowValue(const TablePtr& table, const wchar_t* key);

class Document;

// Every harness among the top part's children (a child whose first table carries "cord_name"),
// with its occurrence key, path, harness name and model.
void forEachTopHarness(Document& doc,
                       const std::function<void(const std::wstring& key, const std::vector<int>& path, const QString& cord,
                                                const Definition& harness)>& visit);

struct ComponentsSnapshot {
    // Block designation -> designations of its connectors, in the order of their paths.
    QMap<QString, QStringList> blocks;
    // Block designation -> path key of the block, so that a block re-designated in place is told
    // as renamed.
    QMap<QString, std::wstring> blockPaths;
    // Block designation -> file name of the block's model.
    QMap<QString, QString> blockFiles;
    // Block designation -> its position among the top part's children, for blocks placed there; and,
    // for a block whose model holds parts of its own and contact points at its top (a terminal-block
    // kit), the names of those points.
    QMap<QString, int> blockPositions;
    QMap<QString, QStringList> kitPins;
    QStringList harnesses;
    // Harness designation -> the file name of its subassembly ("" when embedded) and whether it has
    // no parts of its own; the number of the top part's children, so that a harness placed by the
    // step is told as created.
    QMap<QString, QString> harnessFiles;
    QMap<QString, bool> harnessEmpty;
    QMap<QString, int> harnessPositions;
    // Harness designation -> names of the link lines drawn in it, in the order of its objects.
    QMap<QString, QStringList> linkLines;
    // Harness designation -> material id -> the number of tubes drawn in it for that material.
    QMap<QString, QMap<QString, int>> materialTubes;
    int children = 0;
    // Designation -> leaders named after it or after one of its connectors.
    QMap<QString, int> leaders;
    // "Contact…" and element-list storages -> their values.
    QMap<QString, std::vector<std::wstring>> storages;
    // Harness ("W1") or connector ("W1*XS1") -> its materials (tables after table 0), each as
    // "name, count N".
    QMap<QString, QStringList> materials;

    bool operator==(const ComponentsSnapshot&) const = default;
};

ComponentsSnapshot snapshotComponents(Document& doc);

// One line per change, in a harness engineer's words ("A1 marked: 1 connector (X1), 2 leaders",
// "M1 renamed M2: 1 connector (X1)", "M1 linked to fan.qxa and marked: 1 connector (X1)" for a
// listed row that got its block, "K1 placed from relay.qxa: 1 connector (X1)" for a listed row whose
// model was put into the assembly, "… placed from the catalogue" when the row names a catalogue object,
// "terminal-block kit XT1 formed: Terminal_XT1.qxa, pins Pin_1, Pin_2", "link lines in W1: 2
// (Связь_XS1:1_XS2:1, Связь_XS1:2_XS2:2)", "materials of W1: 1 (Трубка, count 3)", "tubes of
// material 2 in W1: 2").
// With the document's file name, a contacts line also names the file and the chains the rows carry
// ("contacts of A2 saved in cabinet.qxa: 4 rows, chains +24В, Корпус").
QStringList describeComponentChanges(const ComponentsSnapshot& before, const ComponentsSnapshot& after,
                                     const QString& file = {});

// The contacts storages of a component file saved by the host, one line each, named after the block
// that the open documents insert from that file ("contacts of M1*X1 saved in fan.qxa: 2 rows").
QStringList describeSavedComponentFile(const std::vector<Document*>& openDocuments, const std::wstring& path);

} // namespace qxhost
