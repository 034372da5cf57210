#include "devhost/host/copied_master.h"

namespace devhost {

void CopiedMaster::FinalConstruct()
{
    ThrowIfFailed(m_factory->CreateInstance(ControllingUnknown(), IID_IUnknown, m_inner.PutVoid()));
}

IUnknown* CopiedMaster::FindInterface(REFIID iid)
{
    if (IUnknown* own = ComObject<IHostCopiedMaster>::FindInterface(iid))
        return own;
    if (!m_inner)
        return nullptr;
    // The inner object's interfaces count on this object; the reference the query took goes again at once.
    ComPtr<IUnknown> inner;
    if (FAILED(m_inner->QueryInterface(iid, inner.PutVoid())))
        return nullptr;
    return inner.Get();
}

} // namespace devhost
