// The library module as the host sees it: a shared object opened with dlopen, its two entries, and
// the command handler it registers when loaded into an application.
#pragma once

#include "host/world.h"

#include <qxapi/qxapi.h>

#include <QString>

#include <functional>

namespace qxhost {

using CommandHandler = std::function<void(unsigned int, qxapi::qxRunCommandModeEnum)>;

// The library-actions object through which the library registers its command handler.
class LibraryActions : public qxapi::IQuorixLibraryActions {
public:
    void SetCommandHandler(CommandHandler given) override { handler = std::move(given); }
    CommandHandler handler;
};

class Module {
public:
    Module() = default;
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // Opens the module and resolves both entries; false with a reason in error.
    bool open(const QString& path, QString* error);
    // LoadQuorixLibrary with the world's application; false when the library refuses or registers
    // no command handler.
    bool load(World& world, QString* error);
    // The host's way of running a command: the library becomes the current one, then its handler
    // is called.
    void run(unsigned int commandId);
    // The end of the session: the application's end, UnloadQuorixLibrary, then the module is
    // closed. Safe to call twice.
    void unload();

    bool isOpen() const { return handle_ != nullptr; }
    bool isLoaded() const { return world_ != nullptr; }
    QString path() const { return path_; }

private:
    void close();

    void* handle_ = nullptr;
    QString path_;
    LoadQuorixLibraryFn load_ = nullptr;
    UnloadQuorixLibraryFn unload_ = nullptr;
    LibraryActions actions_;
    World* world_ = nullptr;
};

// The module built beside the stand-in (the build tree's library folder).
QString defaultModulePath();

} // namespace qxhost
