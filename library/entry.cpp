// The two functions the host looks up in the module; everything else stays hidden.
#include "library/commands.h"

#include <qxapi/library_entry.h>

#define VIVEV_EXPORT __attribute__((visibility("default")))

extern "C" VIVEV_EXPORT bool LoadQuorixLibrary(qxapi::IApplication& app, qxapi::IQuorixLibraryActions& libaryActions)
{
    return InitLibrary(app, libaryActions, LibraryCommandHooks());
}

extern "C" VIVEV_EXPORT void UnloadQuorixLibrary() { ReleaseLibrary(); }
