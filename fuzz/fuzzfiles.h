// What the file-reading fuzz targets share: a failed property ends the run, and one temporary
// folder holds the files they write.
#pragma once

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace fuzzfiles {

inline void require(bool ok)
{
    if (!ok)
        std::abort();
}

inline const QTemporaryDir& folder()
{
    static const QTemporaryDir dir;
    return dir;
}

// Writes the input as the file at path; gives the bytes written.
inline QByteArray put(const QString& path, const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return bytes;
}

} // namespace fuzzfiles
