#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>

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
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
