// The library module itself, opened with dlopen and loaded into a fresh stand-in world.
#pragma once

#include "host/runner/module.h"
#include "support/hostfixture.h"

#include <QApplication>
#include <QString>
#include <QWidget>

#include <string>

class ModuleHostTest : public HostTest {
protected:
    void TearDown() override
    {
        module.unload();
        HostTest::TearDown();
    }
    // Call through ASSERT_NO_FATAL_FAILURE: a module that does not load ends the test.
    void loadModule()
    {
        QString error;
        ASSERT_TRUE(module.open(QStringLiteral(VIVEV_LIB_DIR "/vivev.so"), &error)) << error.toStdString();
        ASSERT_TRUE(module.load(world(), &error)) << error.toStdString();
    }

    // The visible top-level window with the title; nullptr when none is shown.
    static QWidget* visibleWindow(const std::wstring& title)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == QString::fromStdWString(title))
                return w;
        return nullptr;
    }

    qxhost::Module module;
};
