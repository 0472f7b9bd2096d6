// A stand-in world with the library's globals pointing at it, and the settings' dialogs handed to
// the frame as at load; the globals are reset before the world goes, so that no host reference
// counts as leaked.
#pragma once

#include "support/hostfixture.h"

#include "frame/Vivev.h"
#include "frame/globals.h"
#include "settings/ReferencePicks.h"

class LibraryTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        quorixApp = &world().application();
        LibraryHooks hooks;
        hooks.pickReference = &RunReferencePick;
        hooks.pickColour = &RunColourPick;
        SetLibraryHooks(std::move(hooks));
    }
    void TearDown() override
    {
        SetLibraryHooks({});
        quorixApp = nullptr;
        dictionary = {};
        ownDir.clear();
        settingsDir.clear();
        dataConfig.clear();
        HostTest::TearDown();
    }
};
