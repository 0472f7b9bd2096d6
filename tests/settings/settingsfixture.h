// A stand-in world for the settings dialogs: the library's globals point at it, and small helpers
// read and write the files of its folders.
#pragma once

#include "support/libraryfixture.h"
#include "support/qtprinters.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <ostream>

inline void PrintTo(const QByteArray& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(content), content.size());
}

class SettingsTest : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        folder_ = world().root() + "/settings";
        QDir().mkpath(folder_);
    }

    // A folder of the user's own for the working files.
    QString folder() const { return folder_; }
    QString file(const QString& name) const { return folder_ + "/" + name; }
    // The host's own settings folder.
    QString defaultDir() const { return world_->folder(qxapi::qxConfigurations) + "/Vuror3U"; }

    QString folder_;
};
