// A stand-in world for the settings dialogs: the library's globals point at it, and small helpers
// read and write the files of its folders.
#pragma once

#include "support/filebytes.h"
#include "support/libraryfixture.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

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
