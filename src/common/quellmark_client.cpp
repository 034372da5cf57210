#include "common/quellmark_client.h"

#include "common/paths.h"
#include "host/quellmark_storage.h"

namespace {

// Being built at load, the client outlives the process-wide host objects that are made through it later.
[[maybe_unused]] const CQuellmarkClient& g_client = CQuellmarkClient::Instance();

} // namespace

CQuellmarkClient& CQuellmarkClient::Instance()
{
    static CQuellmarkClient client;
    return client;
}

CQuellmarkClient::CQuellmarkClient()
{
    // Never undone: the storage object is used until the module is unloaded.
    CoInitialize(nullptr);
    Load("$\\System\\Quellmark.dll");
}

CQuellmarkClient::~CQuellmarkClient()
{
    Unload();
}

void CQuellmarkClient::Load(std::string path)
{
    Unload();
    ExpandHostFolderPath(path);
    if (!IsFullPath(path))
        return;
    m_library = LoadLibraryExA(path.c_str(), nullptr, 0);
    const FARPROC entry = m_library ? GetProcAddress(m_library, "DllGetClassObject") : nullptr;
    if (!entry)
        return;
    const auto getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(reinterpret_cast<void*>(entry));
    ComPtr<IClassFactory> factory;
    getClassObject(CLSID_QuellmarkStorage, IID_IClassFactory, factory.PutVoid());
    if (factory)
        factory->CreateInstance(nullptr, IID_IQuellmarkStorage, m_storage.PutVoid());
}

void CQuellmarkClient::Unload()
{
    m_storage = nullptr;
    if (m_library)
        FreeLibrary(std::exchange(m_library, nullptr));
}

void CQuellmarkClient::Shutdown()
{
    if (m_storage)
        m_storage->Shutdown();
    m_storage = nullptr;
}

bool IsQuellmarkLoaded()
{
    return CQuellmarkClient::Instance().Storage() != nullptr;
}

namespace {

thread_local CHostClassCache* g_classCache = nullptr;

/// The class object through the settings library when that is loaded, else through COM.
HRESULT GetHostClassObject(REFCLSID classId, ComPtr<IClassFactory>& factory)
{
    if (IQuellmarkStorage* storage = CQuellmarkClient::Instance().Storage())
        return storage->GetClassObject(factory.Put(), classId);
    return CoGetClassObject(classId, CLSCTX_ALL, nullptr, IID_IClassFactory, factory.PutVoid());
}

} // namespace

CHostClassCache::CHostClassCache() : m_inForce(g_classCache == nullptr)
{
    if (m_inForce)
        g_classCache = this;
}

CHostClassCache::~CHostClassCache()
{
    if (m_inForce)
        g_classCache = nullptr;
}

CHostClassCache* CHostClassCache::Current()
{
    return g_classCache;
}

HRESULT CHostClassCache::Factory(REFCLSID classId, ComPtr<IClassFactory>& factory)
{
    for (const auto& [kept, keptFactory] : m_factories)
        if (IsEqualCLSID(kept, classId)) {
            factory = keptFactory;
            return S_OK;
        }
    const HRESULT code = GetHostClassObject(classId, factory);
    if (code == S_OK && factory)
        m_factories.emplace_back(classId, factory);
    return code;
}

HRESULT CreateHostObject(REFCLSID classId, IUnknown* outer, REFIID iid, void** object)
{
    *object = nullptr;
    CHostClassCache* cache = CHostClassCache::Current();
    if (!cache && !CQuellmarkClient::Instance().Storage())
        return CoCreateInstance(classId, outer, CLSCTX_ALL, iid, object);
    ComPtr<IClassFactory> factory;
    const HRESULT code = cache ? cache->Factory(classId, factory) : GetHostClassObject(classId, factory);
    if (code != S_OK)
        return code;
    return factory ? factory->CreateInstance(outer, iid, object) : E_FAIL;
}

void ThrowUnlessCreated(HRESULT code, bool hasObject)
{
    ThrowIfFailed(code);
    if (!hasObject)
        throw EFail();
}
