#pragma once

// The table's rates as a small read-only object model for the host: an enumeration of rates, and of each
// rate its materials and all its resources. Every object holds the rate's line and finds its record anew on
// each call, so that one that outlives its line's record answers E_FAIL instead of reading freed memory.

#include "host/oledb_output.h"
#include "platform/com_object.h"

class CExpenseMaster;

/// IExpenses and IMaster of the registered class.
class CRateModel final : public ComPart<IExpenses, IMaster>
{
public:
    CRateModel(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    HRESULT STDMETHODCALLTYPE Reserved3(void*, void*) override { return E_NOTIMPL; }
    // The four operations of IMaster share these.
    HRESULT STDMETHODCALLTYPE Reserved3(void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved4(void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved5(void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved6(void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetExpenses(IEnumUnknown** rates) override;

private:
    CExpenseMaster& m_master;
};
