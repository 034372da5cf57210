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

HRESULT CreateHostObject(REFCLSID classId, IUnknown* outer, REFIID iid, void** object)
{
    *object = nullptr;
    IQuellmarkStorage* storage = CQuellmarkClient::Instance().Storage();
    if (!storage)
        return CoCreateInstance(classId, outer, CLSCTX_ALL, iid, object);
    ComPtr<IClassFactory> factory;
    const HRESULT code = storage->GetClassObject(factory.Put(), classId);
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
