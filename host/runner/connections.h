// What the report tells of the table of connections of a document: its stored records, and
// whether a change of them was the upgrade of records of an earlier format.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace qxhost {

class Document;

// The records of the storage "Таблица соединений" of the document; none when it has no such storage.
std::optional<std::vector<std::wstring>> snapshotConnections(Document& doc);

// One line when the records changed ("table of connections of old_table.qxa upgraded: 3 records,
// wire ids renumbered", or "… upgraded: 1 record of 4 (4), new wire ids given" when sound records
// were left as they were); empty when they did not. Records appended add a line per connection they
// form ("connection 2 added: A2 – M1 through W1 (XS2, XS3), cable МКЭШ 2х0,5"), contact records of
// one pair of connectors being one connection. Records changed in place give
// "connection 1: wire changed to ПВ 0,75", "connection 1 colour: Красный (255)" (named by the lines
// of the colours file) and "connection 2 tips: НКИ 1,5-4 at both ends"; records taken out
// "connection 3 deleted: …".
QStringList describeConnectionChanges(const QString& file, const std::optional<std::vector<std::wstring>>& before,
                                      const std::optional<std::vector<std::wstring>>& after,
                                      const QStringList& colourLines = {});

} // namespace qxhost
