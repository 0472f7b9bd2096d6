// Counting the bytes this process reads, so that a test shows a file was not read by the count, not
// by the clock: rchar of /proc/self/io, every byte passed by a read call, from any file.
#pragma once

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>

inline qint64 bytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// The bytes read from its making on.
class BytesRead {
public:
    BytesRead() : from_(bytesReadSoFar()) { EXPECT_GE(from_, 0) << "/proc/self/io cannot be read"; }
    qint64 count() const { return bytesReadSoFar() - from_; }

private:
    qint64 from_;
};

// Far less than any of the oversized files the tests offer, far more than the small files and
// resources a dialog reads when it opens.
inline constexpr qint64 fewBytesRead = 1024 * 1024;
