#pragma once

#include "platform/com_ptr.h"

#include <string>
#include <utility>
#include <vector>

struct IQuellmarkStorage;

/// The process-wide client of the host's settings library. Without its storage object, settings, host
/// objects and categories come from the plain system services.
///
/// Nothing of it runs while the module loads or unloads, under the system's loader lock: the library is
/// loaded at the first use, which comes from a call of the host, and let go when the module answers that it
/// may be unloaded. A later use loads it again.
class CQuellmarkClient
{
public:
    static CQuellmarkClient& Instance();

    CQuellmarkClient(const CQuellmarkClient&) = delete;
    CQuellmarkClient& operator=(const CQuellmarkClient&) = delete;

    /// Null when the library or its object is missing. Adds no reference. The first call loads
    /// "System\Quellmark.dll" beside the host executable.
    IQuellmarkStorage* Storage();

    /// Takes the storage object from the library at `path`, in place of the one held. Any failure leaves the
    /// client empty, and so does a path that is not full, as when the host's folder cannot be had.
    void Load(std::string path);

    /// Tells the storage object to shut down and lets it go.
    void Shutdown();

    /// Lets go of the process-wide host objects made since the library was loaded (see OnRelease), then of
    /// the storage object, then of the library. The next use loads it again.
    void Release();

    /// `release` lets go of a process-wide host object that may come from the library; it is called by
    /// Release, before the library goes. Each is registered once, by the one who keeps the object.
    void OnRelease(void (*release)());

private:
    CQuellmarkClient() = default;
    // Never destroyed: what it holds must not be let go while the module unloads.
    ~CQuellmarkClient() = default;

    bool m_started = false;
    HMODULE m_library = nullptr;
    ComPtr<IQuellmarkStorage> m_storage;
    std::vector<void (*)()> m_releases;
};

bool IsQuellmarkLoaded();

/// Creates an object of the host, through the settings library when that is loaded, else through COM.
/// The library may answer S_FALSE without an object: test the pointer, not the code.
HRESULT CreateHostObject(REFCLSID classId, IUnknown* outer, REFIID iid, void** object);

/// While one lives on a thread, the host objects made there come from class objects asked for once for each
/// class and kept until it ends: for a load, which makes the same few kinds of objects for every line and
/// would otherwise look each class up again every time. Only the outermost one on a thread keeps them.
class CHostClassCache
{
public:
    CHostClassCache();
    ~CHostClassCache();
    CHostClassCache(const CHostClassCache&) = delete;
    CHostClassCache& operator=(const CHostClassCache&) = delete;

    /// The class object, asked for the first time only; the failure of that is not kept.
    HRESULT Factory(REFCLSID classId, ComPtr<IClassFactory>& factory);
    /// The cache that is in force on this thread, or null.
    static CHostClassCache* Current();

private:
    std::vector<std::pair<CLSID, ComPtr<IClassFactory>>> m_factories;
    bool m_inForce = false;
};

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
