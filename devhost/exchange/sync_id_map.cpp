#include "devhost/exchange/sync_id_map.h"

#include <algorithm>

namespace devhost {

HRESULT SyncIdMap::GetSyncId(REFGUID identity, int32_t* syncId)
{
    if (!syncId)
        return E_POINTER;
    auto found = std::find(m_identities.begin(), m_identities.end(), identity);
    if (found == m_identities.end())
        found = m_identities.insert(m_identities.end(), identity);
    *syncId = static_cast<int32_t>(found - m_identities.begin()) + 1;
    return S_OK;
}

HRESULT SyncIdMap::GetGuid(int32_t syncId, GUID* identity)
{
    if (!identity)
        return E_POINTER;
    if (syncId < 1 || static_cast<size_t>(syncId) > m_identities.size())
        return E_INVALIDARG;
    *identity = m_identities[static_cast<size_t>(syncId) - 1];
    return S_OK;
}

} // namespace devhost
