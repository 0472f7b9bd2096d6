#include "host/world.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>

namespace {

// A journal of the library's host writes that ended neither kept, told nor given up fails the test
// it ended in; while a stand-in world lives, the world collects it instead and fails at teardown.
QtMessageHandler qtDefault = nullptr;

void failJournalFaults(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (qxhost::isJournalFault(type, context))
        ADD_FAILURE() << "journal end check: " << text.toStdString();
    else
        qxhost::passQtMessage(qtDefault, type, context, text);
}

} // namespace

int main(int argc, char** argv)
{
    // Test discovery and CI run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The machines run in the C locale; the real host runs in the user's.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Each test process keeps Qt's own settings (the file dialogs' last folder among them) to
    // itself: shared with the user and with the tests running beside it, a dialog could open in
    // whatever folder another process left there.
    QTemporaryDir configHome;
    if (configHome.isValid())
        qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
    qtDefault = qInstallMessageHandler(&failJournalFaults);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
