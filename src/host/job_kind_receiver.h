#pragma once

// The host's object that hears of the job kinds that a price update changed. It is handed over as an
// IUnknown and called by slot; the unused slots are the host's.

#include "platform/guid.h"

#include <cstdint>

struct IJobKindChangeReceiver : IUnknown
{
    UNUSED_SLOT(3)
    virtual HRESULT STDMETHODCALLTYPE IndexingJobKindChanged(int32_t oldId, int32_t newId) = 0;
    UNUSED_SLOT(5)
    virtual HRESULT STDMETHODCALLTYPE IndirectJobKindChanged(int32_t oldId, int32_t newId) = 0;
};
