// Reading the stand-in's own files (documents, scenes, scripts): only regular files, never more
// than a bound, so that a device or a FIFO named as a file neither exhausts memory nor hangs.
// Writing them: a file is written whole or the write fails, leaving the earlier file.
#pragma once

#include <qxequip/standin.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QSaveFile>
#include <QString>

namespace qxhost {

// The bound the stand-in's catalogue loader keeps too.
inline constexpr qint64 maxHostFileBytes = qxequip::standin::maxFileBytes;

// The whole content of a regular file of at most maxBytes; false with the cause otherwise.
bool readRegularFile(const QString& path, QByteArray* content, QString* error, qint64 maxBytes = maxHostFileBytes);

// The file as a JSON object; false with the cause ("not a JSON object" for an array or a scalar).
bool readJsonObjectFile(const QString& path, QJsonObject* json, QString* error);
// The same of the bytes read from path.
bool parseJsonObject(const QString& path, const QByteArray& bytes, QJsonObject* json, QString* error);

// A file written whole: the bytes go into a new file beside path, every write counted, and take the
// file's place only at commit, after a flush and a sync. Until then, and for good when any step
// fails (a full disk, a file-size limit), the file at path stays as it was.
class WholeFileWriter {
public:
    explicit WholeFileWriter(const QString& path);
    // Appends bytes; false, now and at commit, once any write has fallen short.
    bool write(QByteArrayView bytes);
    // False with the cause when the file could not be written whole; the earlier file stays.
    bool commit(QString* error);

private:
    QSaveFile file_;
    QString error_;
};

// The whole of bytes as the file at path, or false with the cause and the earlier file as it was.
bool writeWholeFile(const QString& path, QByteArrayView bytes, QString* error);

// A whole copy of the regular file from as a new file to; false with the cause when to exists or
// the copy could not be made whole.
bool copyWholeFile(const QString& from, const QString& to, QString* error);

// While it lives, the process writes no file beyond bytes: a write past the limit fails (EFBIG), as
// on a disk filled to the brim, instead of stopping the process. Lifted as it was at its end.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // False when the limit could not be set.
    bool active() const { return active_; }

private:
    bool active_ = false;
    unsigned long long previous_ = 0;
    void (*previousHandler_)(int) = nullptr;
};

} // namespace qxhost
