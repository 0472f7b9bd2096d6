// Reading the stand-in's own files (documents, scenes, scripts): only regular files, never more
// than a bound, so that a device or a FIFO named as a file neither exhausts memory nor hangs.
#pragma once

#include <qxequip/standin.h>

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace qxhost {

// The bound the stand-in's catalogue loader keeps too.
inline constexpr qint64 maxHostFileBytes = qxequip::standin::maxFileBytes;

// The whole content of a regular file of at most maxBytes; false with the cause otherwise.
bool readRegularFile(const QString& path, QByteArray* content, QString* error, qint64 maxBytes = maxHostFileBytes);

// The file as a JSON object; false with the cause ("not a JSON object" for an array or a scalar).
bool readJsonObjectFile(const QString& path, QJsonObject* json, QString* error);

} // namespace qxhost
