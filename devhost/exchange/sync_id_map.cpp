#include "devhost/exchange/sync_id_map.h"

#include "platform/com_error.h"

namespace devhost {

HRESULT SyncIdMap::GetSyncId(REFGUID identity, int32_t* syncId)
{
    if (!syncId)
        return E_POINTER;
    return ComBoundary([&] {
        if (const auto known = m_syncIds.find(identity); known != m_syncIds.end()) {
            *syncId = known->second;
            return;
        }
        m_identities.push_back(identity);
        const int32_t next = static_cast<int32_t>(m_identities.size());
        m_syncIds.emplace(identity, next);
        *syncId = next;
    });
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
