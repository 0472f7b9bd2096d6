// The command table of the library (command number -> the subsystem function that runs it) and the
// hooks that the frame calls into the subsystems through. Only this folder sees every subsystem.
#pragma once

#include "frame/Vivev.h"

// The table and the hooks as the frame receives them at load.
LibraryHooks LibraryCommandHooks();
// Hands them to the frame at once (for test fixtures that run commands without loading the module).
void InstallLibraryHooks();
