// Reading the files of the settings folder, which may be shared between users: only regular files
// are opened (a FIFO or a device in their place would block the host), and never more than a bound.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A settings file or table larger than this is refused as unreadable.
inline constexpr qint64 maxSettingsFileBytes = 16 * 1024 * 1024;

struct RegularFileContent {
    // Something is there under that name (for a link: its target).
    bool exists = false;
    // A regular file within the bound, read whole.
    bool read = false;
    QByteArray bytes;
};

// Reads the file at path when it is a regular file of at most maxBytes bytes. Never waits on a FIFO
// or device. With followLinks false a symbolic link counts as existing but is never opened.
RegularFileContent ReadRegularFile(const QString& path, qint64 maxBytes = maxSettingsFileBytes, bool followLinks = true);

// The lines of a text: each ends at LF, CRLF or a bare CR; a line end after the last line gives no
// extra empty line; an empty text has no lines.
QStringList SplitTextLines(const QString& text);

// False when the XML nests elements deeper than maxDepth; the scan stops at that point.
bool XmlDepthWithin(const QByteArray& xml, int maxDepth);

// A file moved aside while a new one takes its name: unless the new one is kept, it is removed and
// the earlier file comes back under its name, byte for byte; when kept, the earlier one is removed.
class FileSetAside {
public:
    explicit FileSetAside(QString path);
    ~FileSetAside();
    FileSetAside(const FileSetAside&) = delete;
    FileSetAside& operator=(const FileSetAside&) = delete;

    // Moves an existing regular file aside (beside it, under a name no file has) and copies from in
    // its place; false when either fails or something other than a file stands at the path.
    bool copyFrom(const QString& from);
    void keep() { kept_ = true; }

private:
    QString path_;
    QString aside_;
    bool made_ = false;
    bool kept_ = false;
};
