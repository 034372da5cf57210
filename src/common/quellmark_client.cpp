#include "common/quellmark_client.h"

#include "common/paths.h"
#include "host/quellmark_storage.h"

#include <algorithm>

CQuellmarkClient& CQuellmarkClient::Instance()
{
    // Made on first use and never destroyed, so that nothing of it runs from the module's unloading.
    static CQuellmarkClient* const client = new CQuellmarkClient;
    return *client;
}

IQuellmarkStorage* CQuellmarkClient::Storage()
{
    if (!m_started) {
        // Never undone: the storage object may be used until the module is unloaded.
        CoInitialize(nullptr);
        Load("$\\System\\Quellmark.dll");
    }
    return m_storage.Get();
}

void CQuellmarkClient::Load(std::string path)
{
    Release();
    m_started = true;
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

void CQuellmarkClient::Release()
{
    for (void (*release)() : m_releases)
        release();
    m_storage = nullptr;
    if (m_library)
        FreeLibrary(std::exchange(m_library, nullptr));
    m_started = false;
}

void CQuellmarkClient::OnRelease(void (*release)())
{
    if (std::find(m_releases.begin(), m_releases.end(), release) == m_releases.end())
        m_releases.push_back(release);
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
