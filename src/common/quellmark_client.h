#pragma once

#include "platform/com_ptr.h"

#include <string>

struct IQuellmarkStorage;

/// The process-wide client of the host's settings library. Without its storage object, settings, host
/// objects and categories come from the plain system services.
class CQuellmarkClient
{
public:
    /// Built while the module loads, from "System\Quellmark.dll" beside the host executable.
    static CQuellmarkClient& Instance();

    CQuellmarkClient(const CQuellmarkClient&) = delete;
    CQuellmarkClient& operator=(const CQuellmarkClient&) = delete;

    /// Null when the library or its object is missing. Adds no reference.
    IQuellmarkStorage* Storage() const { return m_storage.Get(); }

    /// Takes the storage object from the library at `path`, in place of the one held. Any failure leaves the
    /// client empty, and so does a path that is not full, as when the host's folder cannot be had.
    void Load(std::string path);

    /// Tells the storage object to shut down and lets it go.
    void Shutdown();

private:
    CQuellmarkClient();
    ~CQuellmarkClient();
    void Unload();

    HMODULE m_library = nullptr;
    ComPtr<IQuellmarkStorage> m_storage;
};

bool IsQuellmarkLoaded();

/// Creates an object of the host, through the settings library when that is loaded, else through COM.
/// The library may answer S_FALSE without an object: test the pointer, not the code.
HRESULT CreateHostObject(REFCLSID classId, IUnknown* outer, REFIID iid, void** object);

template <class Interface>
HRESULT CreateHostObject(ComPtr<Interface>& object, REFCLSID classId, IUnknown* outer = nullptr)
{
    return CreateHostObject(classId, outer, __uuidof(Interface), object.PutVoid());
}

/// The object, or null when it cannot be made.
template <class Interface>
ComPtr<Interface> CreateHostObject(REFCLSID classId)
{
    ComPtr<Interface> object;
    CreateHostObject(object, classId);
    return object;
}

/// Throws ECOMError with the code of a failed creation; E_FAIL for one that "succeeded" without an object.
void ThrowUnlessCreated(HRESULT code, bool hasObject);

/// The object; never null.
template <class Interface>
ComPtr<Interface> CreateHostObjectOrThrow(REFCLSID classId)
{
    ComPtr<Interface> object;
    const HRESULT code = CreateHostObject(object, classId);
    ThrowUnlessCreated(code, object != nullptr);
    return object;
}
