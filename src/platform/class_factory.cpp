#include "platform/class_factory.h"

ClassFactory::ClassFactory(InstanceCreator create) : m_create(std::move(create))
{
    GiveUpModuleLock();
}

HRESULT ClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    if (outer && iid != __uuidof(IUnknown))
        return CLASS_E_NOAGGREGATION;
    return ComBoundary([&] { return m_create(outer, iid, result); });
}

HRESULT ClassFactory::LockServer(BOOL lock)
{
    if (lock)
        LockModule();
    else
        UnlockModule();
    return S_OK;
}
