#pragma once

// The cost table under the ZEVU aggregated price norms: the one master the host creates from this module.

#include "master/zevu/expense_master_pi.h"

class CExpenseTabrelon : public CExpenseMasterPI
{
public:
    static constexpr int32_t kLineTypeBase = 4900;

    CExpenseTabrelon();

    // The host's protocol.
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* classId) override;
    void STDMETHODCALLTYPE GetStorageInfo(GUID* info) override;

    void AddInterfaces(ComRoot& identity) override;

    // Secondary interfaces.
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;
    HRESULT MapLineType(int32_t category, int32_t* field) override;
    HRESULT MapLineTypeEx(int32_t category, int32_t* field, int32_t unused, int32_t variant) override;
    HRESULT CopyTuneReserved3() override { return S_FALSE; }
    HRESULT CopyTuneReserved4() override { return S_FALSE; }
};
