// What the report tells of an import into an assembly: the element-list rows written, the
// harnesses created, the connections added or replaced and the material tables written.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

namespace qxhost {

class Document;

struct ImportSnapshot {
    std::vector<std::wstring> elementList;
    std::vector<std::wstring> connections;
    QStringList harnesses;
    // Designation of a part -> its material tables (those with a "maksId" row): the table's index
    // and how often its cells were written.
    QMap<QString, std::vector<std::pair<int, int>>> materials;
};

ImportSnapshot snapshotImport(Document& doc);

// "import into file: element list ...; harness ... created; N connections added; ..."; "" when
// nothing changed.
QString describeImport(const QString& file, const ImportSnapshot& before, const ImportSnapshot& after);

} // namespace qxhost
