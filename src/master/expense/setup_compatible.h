#pragma once

#include "host/expense_master.h"
#include "master/expense/expense_master.h"

/// ISetupCompatible: the master's COMPATIBLE_40 word and its calculation options, as older hosts set them.
class CSetupCompatible final : public ComPart<ISetupCompatible>
{
public:
    CSetupCompatible(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    int STDMETHODCALLTYPE TestFlags(int mask) override { return m_master.Compatibility40() & mask; }
    HRESULT STDMETHODCALLTYPE SetFlags(int bits, int mask) override
    {
        // Only bits under the mask change: a mask of 0 leaves the word as it is.
        m_master.SetCompatibility40((bits & mask) | (m_master.Compatibility40() & ~mask));
        return S_OK;
    }
    int STDMETHODCALLTYPE TestCalcFlags(int bits) override
    {
        return static_cast<int>(m_master.CompatibilitySwitches().IsActive(static_cast<uint32_t>(bits)));
    }
    HRESULT STDMETHODCALLTYPE SetCalcFlags(int bits, int mask) override
    {
        COMPAT_FLAGS& options = m_master.MutableCompatibilitySwitches();
        options.Restrict(~static_cast<uint32_t>(mask));
        options.Enable(static_cast<uint32_t>(bits));
        return S_OK;
    }

private:
    CExpenseMaster& m_master;
};
