// Application, library manager, system settings, dictionary and error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qxapi/fwd.h"
#include "qxapi/values.h"

namespace qxapi {

// The host's error state.
struct IQuorixError : IAPIObject {
    static constexpr char IID[37] = "8fe682e2-48c2-0288-590b-65f66d319a44";
    virtual void Clear() = 0;
};
QXAPI_DECLARE_PTR(IQuorixError)

// Translation through a library's dictionary.
struct IQuorixDictionary : IAPIObject {
    static constexpr char IID[37] = "a070516f-1d7b-cb85-d483-e321ae025070";
    virtual std::wstring Translate(const std::wstring& text) = 0;
};
QXAPI_DECLARE_PTR(IQuorixDictionary)

struct ISystemSettings : IAPIObject {
    static constexpr char IID[37] = "771ee241-2ecd-b832-9e8c-009e0da06004";
    // Host folder of a qxSystemPathTypeEnum kind; "" when the host has none.
    virtual std::wstring GetFolder(int kind) = 0;
};
QXAPI_DECLARE_PTR(ISystemSettings)

// An application library loaded by the host.
struct IProceduresLibrary : IAPIObject {
    static constexpr char IID[37] = "2b165b6d-43d9-469d-7510-94ed16de6438";
    virtual std::wstring GetName() = 0;
    virtual std::wstring GetFilePath() = 0;
    virtual IQuorixDictionaryPtr GetDictionary() = 0;
    virtual void SetLibraryFlag(bool flag) = 0;
    virtual void RunCommand(unsigned int id, int mode) = 0;
};
QXAPI_DECLARE_PTR(IProceduresLibrary)

struct ILibraryManager : IAPIObject {
    static constexpr char IID[37] = "afc35d08-1864-2409-4b1a-f1c096625762";
    virtual IProceduresLibraryPtr GetCurrentLibrary() = 0;
    virtual int GetCount() = 0;
    virtual IProceduresLibraryPtr GetItem(int index) = 0;
    virtual IProceduresLibraryPtr FindLibrary(const std::wstring& name) = 0;
};
QXAPI_DECLARE_PTR(ILibraryManager)

// The host application; the library keeps it from loading on.
struct IApplication : IAPIObject {
    static constexpr char IID[37] = "cf560886-868a-d23b-e641-6dce39399259";
    virtual IQuorixDocumentPtr GetActiveDocument() = 0;
    virtual IDocumentsPtr GetDocuments() = 0;
    virtual ILibraryManagerPtr GetLibraryManager() = 0;
    virtual ISystemSettingsPtr GetSystemSettings() = 0;
    virtual IQuorixErrorPtr GetError() = 0;
    // false locks the host's own windows while a library window is up; true unlocks them.
    virtual void SetInterfaceEnabled(bool enabled) = 0;
    virtual int MessageBox(const std::wstring& text, const std::wstring& caption, int type, int buttons, int flag) = 0;
    virtual IApplicationEventsPtr GetEvents() = 0;
    // New parameters (panel) for a process.
    virtual IProcessParamPtr CreateProcessParam() = 0;
    // A new free-standing property panel.
    virtual IPropertyManagerPtr GetPropertyManager(int flag) = 0;
    virtual IApplicationDialogsPtr GetApplicationDialogs() = 0;
    // Native handle of the main window, the parent of host dialogs.
    virtual std::uintptr_t GetMainWindow() = 0;
    // The properties of a property-library file; an empty manager for a file the host has no table of.
    virtual IPropertyMngPtr GetPropertyMng(const std::wstring& libraryPath) = 0;
};
QXAPI_DECLARE_PTR(IApplication)

} // namespace qxapi
