#include "frame/SafeFiles.h"

#include "frame/XmlGuard.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

RegularFileContent ReadRegularFile(const QString& path, qint64 maxBytes, bool followLinks)
{
    RegularFileContent result;
    if (path.isEmpty())
        return result;
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if ((followLinks ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info)) != 0)
        return result;
    result.exists = true;
    if (!S_ISREG(info.st_mode))
        return result;
    // Non-blocking, so that a FIFO swapped in after the check cannot hold the open.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (followLinks ? 0 : O_NOFOLLOW);
    const int fd = ::open(name.constData(), flags);
    if (fd < 0)
        return result;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= maxBytes;
    QByteArray bytes;
    if (ok) {
        bytes.resize(static_cast<qsizetype>(info.st_size));
        qint64 total = 0;
        char extra = 0;
        for (;;) {
            const bool atEnd = total >= bytes.size();
            const ssize_t n = atEnd ? ::read(fd, &extra, 1) : ::read(fd, bytes.data() + total, static_cast<size_t>(bytes.size() - total));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 || (atEnd && n > 0)) {
                // An error, or the file grew while being read.
                ok = false;
                break;
            }
            if (n == 0)
                break;
            total += n;
        }
        bytes.resize(static_cast<qsizetype>(total));
    }
    ::close(fd);
    if (ok) {
        result.read = true;
        result.bytes = std::move(bytes);
    }
    return result;
}

QStringList SplitTextLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != u'\n' && c != u'\r')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

bool XmlDepthWithin(const QByteArray& xml, int maxDepth)
{
    return XmlShapeOf(xml, maxDepth, true) != XmlShape::TooDeep;
}

FileSetAside::FileSetAside(QString path) : path_(std::move(path)) {}

FileSetAside::~FileSetAside()
{
    if (kept_) {
        if (!aside_.isEmpty())
            QFile::remove(aside_);
        return;
    }
    if (made_)
        QFile::remove(path_);
    if (!aside_.isEmpty())
        QFile::rename(aside_, path_);
}

bool FileSetAside::copyFrom(const QString& from)
{
    const QFileInfo target(path_);
    if (target.exists() || target.isSymLink()) {
        // A folder or a link is never moved in place of the user's file.
        if (!target.isFile() || target.isSymLink())
            return false;
        for (int i = 0; aside_.isEmpty() && i < 1000; ++i) {
            const QString candidate = path_ + QStringLiteral(".old%1").arg(i);
            if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink()) {
                if (!QFile::rename(path_, candidate))
                    return false;
                aside_ = candidate;
            }
        }
        if (aside_.isEmpty())
            return false;
    }
    made_ = QFile::copy(from, path_);
    return made_;
}
