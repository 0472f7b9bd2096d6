#include "host/files.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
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
    return readRegularFile(path, &bytes, error) && parseJsonObject(path, bytes, json, error);
}

bool parseJsonObject(const QString& path, const QByteArray& bytes, QJsonObject* json, QString* error)
{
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

WholeFileWriter::WholeFileWriter(const QString& path) : file_(path)
{
    // Unbuffered: a write that falls short shows in its own count. A buffered one would fail only
    // in the flush at commit, which the commit does not notice.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        error_ = file_.errorString();
}

bool WholeFileWriter::write(QByteArrayView bytes)
{
    if (!error_.isEmpty())
        return false;
    if (file_.write(bytes.data(), bytes.size()) != bytes.size()) {
        error_ = file_.errorString();
        if (error_.isEmpty())
            error_ = QStringLiteral("short write");
        return false;
    }
    return true;
}

bool WholeFileWriter::commit(QString* error)
{
    if (error_.isEmpty() && (!file_.flush() || ::fsync(file_.handle()) != 0))
        error_ = QString::fromLocal8Bit(std::strerror(errno));
    if (error_.isEmpty() && !file_.commit())
        error_ = file_.errorString();
    if (error_.isEmpty())
        return true;
    file_.cancelWriting();
    if (error)
        *error = error_;
    return false;
}

bool writeWholeFile(const QString& path, QByteArrayView bytes, QString* error)
{
    WholeFileWriter file(path);
    file.write(bytes);
    return file.commit(error);
}

bool copyWholeFile(const QString& from, const QString& to, QString* error)
{
    QString localError;
    if (!error)
        error = &localError;
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) {
        *error = QStringLiteral("%1 exists").arg(to);
        return false;
    }
    QByteArray bytes;
    return readRegularFile(from, &bytes, error) && writeWholeFile(to, bytes, error);
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    rlimit limit{};
    if (bytes < 0 || ::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    previous_ = limit.rlim_cur;
    // Only the soft limit is lowered, so that it can be raised again.
    limit.rlim_cur = std::min<rlim_t>(static_cast<rlim_t>(bytes), limit.rlim_max);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    if (previousHandler_ == SIG_ERR)
        return;
    active_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    if (!active_)
        std::signal(SIGXFSZ, previousHandler_);
}

FileSizeLimit::~FileSizeLimit()
{
    if (!active_)
        return;
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(previous_);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler_);
}

} // namespace qxhost
