#include "host/files.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qxhost {

bool readRegularFile(const QString& path, QByteArray* content, QString* error, qint64 maxBytes)
{
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking: a FIFO is refused below instead of waiting for a writer.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct stat info {};
    QString problem;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        problem = QStringLiteral("%1 is not a regular file").arg(path);
    else if (info.st_size > maxBytes)
        problem = QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(maxBytes);
    QByteArray bytes;
    if (problem.isEmpty()) {
        bytes.resize(static_cast<qsizetype>(info.st_size));
        qint64 total = 0;
        while (total < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + total, static_cast<size_t>(bytes.size() - total));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            total += n;
        }
        if (total != bytes.size())
            problem = QStringLiteral("cannot read %1 whole").arg(path);
    }
    ::close(fd);
    if (!problem.isEmpty()) {
        *error = problem;
        return false;
    }
    *content = std::move(bytes);
    return true;
}

bool readJsonObjectFile(const QString& path, QJsonObject* json, QString* error)
{
    QByteArray bytes;
    if (!readRegularFile(path, &bytes, error))
        return false;
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError) {
        *error = QStringLiteral("%1 is not a JSON object: %2 at byte %3").arg(path, parse.errorString()).arg(parse.offset);
        return false;
    }
    if (!doc.isObject()) {
        *error = QStringLiteral("%1 is not a JSON object: it holds a JSON %2").arg(path, doc.isArray() ? "array" : "value");
        return false;
    }
    *json = doc.object();
    return true;
}

} // namespace qxhost
