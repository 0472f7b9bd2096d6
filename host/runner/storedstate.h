// What a session has stored at one moment, to tell whether a step completed, put back or lost what
// it wrote: every open document's data as the stand-in writes its files (tables, storages, objects,
// mates, children, properties), with the definitions of the files they link; every file of the
// output folder but Qt's own settings (its file dialogs' history); and the messages shown so far. Handles, counters and the session's own folder
// names are left out, so two sessions that play alike store equal states.
#pragma once

#include "host/world.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace qxhost {

struct StoredState {
    // "document <file>" and "file <path below the output folder>", each with its text.
    QMap<QString, QByteArray> entries;
    // The host's and the library's own message boxes, as describeMessage tells them, and the type
    // of each (qxMessageInformation, qxMessageWarning, ...; 0 for a box without one).
    QStringList messages;
    QList<int> messageTypes;
    bool sameData(const StoredState& other) const { return entries == other.entries; }
};

StoredState storedState(World& world, const QString& outDir);

// What differs between two states, one short line per document or file, the messages left out:
// "document W1.qxa: objects +Трасса 2, Трасса 1 (tables); storages".
QStringList storedDifferences(const StoredState& before, const StoredState& after);

// A message box as the user saw it, on one line: "message Внимание!: Дублирование БЦО! → OK".
QString describeMessage(const MessageRecord& m);

} // namespace qxhost
