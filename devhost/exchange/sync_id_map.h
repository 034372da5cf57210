#pragma once

// The host's context of one XML exchange: each line identity it is asked about gets the next sync id, and
// a sync id it gave out answers its identity again.

#include "host/exchange_objects.h"
#include "platform/com_object.h"

#include <cstring>
#include <map>
#include <vector>

namespace devhost {

class SyncIdMap : public ComObject<ISyncIdMap>
{
public:
    HRESULT STDMETHODCALLTYPE GetSyncId(REFGUID identity, int32_t* syncId) override;
    /// E_INVALIDARG for a sync id it never gave out.
    HRESULT STDMETHODCALLTYPE GetGuid(int32_t syncId, GUID* identity) override;

    /// How often two identities were compared since the map was made: the work of finding them.
    size_t Comparisons() const { return m_comparisons; }

private:
    /// Orders identities by their bytes, counting each comparison.
    struct ByBytes
    {
        size_t* comparisons;
        bool operator()(const GUID& left, const GUID& right) const
        {
            ++*comparisons;
            return std::memcmp(&left, &right, sizeof(GUID)) < 0;
        }
    };

    size_t m_comparisons = 0;
    std::vector<GUID> m_identities; ///< Sync id n is entry n - 1.
    /// The sync id of each identity, so that an exchange of many lines does not search all those before for
    /// each.
    std::map<GUID, int32_t, ByBytes> m_syncIds{ByBytes{&m_comparisons}};
};

} // namespace devhost
