#pragma once

// The host's context of one XML exchange: each line identity it is asked about gets the next sync id, and
// a sync id it gave out answers its identity again.

#include "host/exchange_objects.h"
#include "platform/com_object.h"

#include <vector>

namespace devhost {

class SyncIdMap : public ComObject<ISyncIdMap>
{
public:
    HRESULT STDMETHODCALLTYPE GetSyncId(REFGUID identity, int32_t* syncId) override;
    /// E_INVALIDARG for a sync id it never gave out.
    HRESULT STDMETHODCALLTYPE GetGuid(int32_t syncId, GUID* identity) override;

private:
    std::vector<GUID> m_identities; ///< Sync id n is entry n - 1.
};

} // namespace devhost
