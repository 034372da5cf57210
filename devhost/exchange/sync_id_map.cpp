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
        // Into the map first, and out of it again should the list not take the identity, so that no sync
        // id is given out that the map does not know.
        const int32_t next = static_cast<int32_t>(m_identities.size() + 1);
        const auto added = m_syncIds.emplace(identity, next).first;
        try {
            m_identities.push_back(identity);
        } catch (...) {
            m_syncIds.erase(added);
            throw;
        }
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
