// The host's equipment library as the harness library sees it: the process-wide session holders of
// the reference catalogue (pick dialog and object descriptions) and of the model inserter.
//
// The classes live in libqxequip.so, which the module and the stand-in host both link: the module is
// built with hidden visibility, so an instance made inline in a header would be the module's own and
// never the one the host configured. Singleton<T>::Instance() is therefore defined in the library.
#pragma once

#include <qxapi/qxapi.h>

#include <memory>
#include <string>

#define QXEQUIP_EXPORT __attribute__((visibility("default")))

// One instance of T per process, made on first use.
template <class T>
class QXEQUIP_EXPORT Singleton {
public:
    static T& Instance();

    Singleton() = delete;
};

// The catalogue's functions (order of the virtual operations is the component's own).
class QXEQUIP_EXPORT BaseDravonFuncs {
public:
    virtual ~BaseDravonFuncs();
    // Asked before a pick; the answer carries nothing the library needs.
    virtual std::wstring QueryText() = 0;
    // The modal pick dialog opened at location: the picked object's identifier, "" on cancel.
    virtual std::wstring PickObject(const std::wstring& location) = 0;
    // The XML description of object id; "" when the object is unknown or the log-in fails.
    virtual std::wstring GetObjectDescription(const std::wstring& connection, bool integrated,
                                              const std::wstring& user, const std::wstring& password,
                                              const std::wstring& id) = 0;
};

// The options record of a model insertion; cleared it is {false, 0}.
struct InsertOptions {
    bool flag = false;
    int value = 0;
};

// The model inserter of the catalogue.
class QXEQUIP_EXPORT BaseDRIntegrator {
public:
    virtual ~BaseDRIntegrator();
    // Logs in to the catalogue.
    virtual bool Connect(const std::wstring& connection, bool integrated, const std::wstring& user,
                         const std::wstring& password) = 0;
    // Inserts the model of catalogue object objectId into the active assembly. May return an empty
    // handle even when a part was added.
    virtual qxapi::IPartPtr InsertObjectModel(const std::wstring& text, const std::wstring& objectId,
                                              const InsertOptions& options, const qxapi::IPlacement3DPtr& placement,
                                              int flags) = 0;
};

class QXEQUIP_EXPORT SessionHolder {
public:
    // A shared copy of the catalogue functions; empty when there is no catalogue.
    std::shared_ptr<BaseDravonFuncs> GetDravon() const;

    std::shared_ptr<BaseDravonFuncs> m_funcs;
};

class QXEQUIP_EXPORT DRSessionHolder {
public:
    // The integrator; a new one is made when the field is empty (after Reset), none when there is
    // no catalogue.
    std::shared_ptr<BaseDRIntegrator> GetIntegrator();
    // Drops the integrator: the next insertion starts with a fresh one.
    void Reset();

    std::shared_ptr<BaseDRIntegrator> m_integrator;
};

extern template class QXEQUIP_EXPORT Singleton<SessionHolder>;
extern template class QXEQUIP_EXPORT Singleton<DRSessionHolder>;
