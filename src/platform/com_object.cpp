#include "platform/com_object.h"

#include <atomic>
#include <climits>

namespace {

std::atomic<long> g_moduleLocks{0};

// References taken and dropped while an object is being destroyed must not destroy it again.
constexpr LONG kCountWhileDying = LONG_MAX / 2;

} // namespace

void LockModule() noexcept
{
    ++g_moduleLocks;
}

void UnlockModule() noexcept
{
    --g_moduleLocks;
}

long ModuleLockCount() noexcept
{
    return g_moduleLocks;
}

ComRoot::ComRoot() noexcept
{
    LockModule();
}

ComRoot::~ComRoot()
{
    GiveUpModuleLock();
}

void ComRoot::GiveUpModuleLock() noexcept
{
    if (std::exchange(m_locksModule, false))
        UnlockModule();
}

HRESULT ComRoot::DelegateQuery(REFIID iid, void** result) noexcept
{
    return m_outer ? m_outer->QueryInterface(iid, result) : m_inner.QueryInterface(iid, result);
}

HRESULT ComRoot::InnerUnknown::QueryInterface(REFIID iid, void** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return ComBoundary([&] {
        IUnknown* identity = root.m_outer ? this : root.PrimaryInterface();
        IUnknown* found = iid == __uuidof(IUnknown) ? identity : root.FindInterface(iid);
        if (!found)
            return E_NOINTERFACE;
        found->AddRef();
        *result = found;
        return S_OK;
    });
}

ULONG ComRoot::InnerUnknown::AddRef()
{
    return InterlockedIncrement(&root.m_references);
}

ULONG ComRoot::InnerUnknown::Release()
{
    const LONG left = InterlockedDecrement(&root.m_references);
    if (left == 0) {
        root.m_references = kCountWhileDying;
        root.FinalRelease();
        delete &root;
    }
    return left;
}

ComPtr<IUnknown> StartComObject(ComRoot* object, IUnknown* outer)
{
    auto inner = AdoptCom<IUnknown>(&object->m_inner);
    object->m_outer = outer;
    object->FinalConstruct();
    return inner;
}
