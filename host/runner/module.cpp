#include "host/runner/module.h"

#include "host/application.h"

#include <QCoreApplication>
#include <QFile>
#include <QEvent>
#include <QFileInfo>

#include <dlfcn.h>

#ifndef QXHOST_DEFAULT_MODULE
#define QXHOST_DEFAULT_MODULE ""
#endif

namespace qxhost {

QString defaultModulePath() { return QString::fromUtf8(QXHOST_DEFAULT_MODULE); }

Module::~Module() { unload(); }

bool Module::open(const QString& path, QString* error)
{
    close();
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("no module at %1").arg(path);
        return false;
    }
    // A bare name would make dlopen search the library path instead of loading the file checked.
    const QString file = QFileInfo(path).absoluteFilePath();
    // The module stays mapped after dlclose: objects of Qt's registries may still point into it.
    handle_ = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle_) {
        *error = QStringLiteral("cannot open the module %1: %2").arg(path, QString::fromLocal8Bit(dlerror()));
        return false;
    }
    path_ = file;
    load_ = reinterpret_cast<LoadQuorixLibraryFn>(dlsym(handle_, "LoadQuorixLibrary"));
    unload_ = reinterpret_cast<UnloadQuorixLibraryFn>(dlsym(handle_, "UnloadQuorixLibrary"));
    const char* missing = !load_ ? "LoadQuorixLibrary" : !unload_ ? "UnloadQuorixLibrary" : nullptr;
    if (missing) {
        *error = QStringLiteral("the module %1 has no entry %2").arg(path, QString::fromLatin1(missing));
        close();
        return false;
    }
    return true;
}

bool Module::load(World& world, QString* error)
{
    if (!handle_) {
        *error = QStringLiteral("no module is open");
        return false;
    }
    if (!load_(world.application(), actions_)) {
        *error = QStringLiteral("LoadQuorixLibrary refused to load");
        return false;
    }
    world_ = &world;
    if (!actions_.handler) {
        *error = QStringLiteral("the library registered no command handler");
        unload();
        return false;
    }
    return true;
}

void Module::run(unsigned int commandId)
{
    if (!world_ || !actions_.handler)
        return;
    LibraryManager& libraries = world_->app().libraries();
    for (std::size_t i = 0; i < libraries.libraries.size(); ++i)
        if (libraries.libraries[i]->GetName() == L"Vivev")
            libraries.current = static_cast<int>(i);
    actions_.handler(commandId, qxapi::qxRunCommandDefault);
}

void Module::unload()
{
    if (world_) {
        // As the host ends: the application's end first, while the library is still loaded; then
        // no handler of the library may be left on any event object.
        world_->app().fireDestroy();
        unload_();
        world_->checkNoHandlers("after UnloadQuorixLibrary");
        world_ = nullptr;
    }
    actions_.handler = nullptr;
    close();
}

void Module::close()
{
    if (!handle_)
        return;
    // Objects the library asked Qt to delete later go before its code does.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dlclose(handle_);
    handle_ = nullptr;
    load_ = nullptr;
    unload_ = nullptr;
}

} // namespace qxhost
