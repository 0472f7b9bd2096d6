// A stand-in world with the library's globals pointing at it; the globals are reset before the
// world goes, so that no host reference counts as leaked.
#pragma once

#include "support/hostfixture.h"

#include "frame/globals.h"

class LibraryTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        quorixApp = &world().application();
    }
    void TearDown() override
    {
        quorixApp = nullptr;
        dictionary = {};
        ownDir.clear();
        settingsDir.clear();
        dataConfig.clear();
        HostTest::TearDown();
    }
};
