#pragma once

// The operations of the master's secondary interfaces that a master class answers in its own way. The
// object that implements an interface forwards these to the master; everything else of the interface it
// answers itself.

#include <windows.h>

#include <cstdint>

class CInterfaceHooks
{
public:
    /// The kind of master (IExpenseMaster::Reserved3): 0 here, 6 for the MTSN masters. 7 would number
    /// transport and loading lines 21 and 22.
    virtual int32_t MasterKind() { return 0; }

    /// ISupportErrorInfo.
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID) { return S_FALSE; }

    /// ITransForm: the formula field of a transformation kind.
    virtual HRESULT MapLineType(int32_t, int32_t*) { return E_NOTIMPL; }
    virtual HRESULT MapLineTypeEx(int32_t, int32_t*, int32_t, int32_t) { return E_NOTIMPL; }

    /// IExpenseMasterCopyTune: S_FALSE for the masters of kinds 2, 4 and 8.
    virtual HRESULT CopyTuneReserved3()
    {
        const int32_t kind = MasterKind();
        return kind == 2 || kind == 4 || kind == 8 ? S_FALSE : S_OK;
    }
    virtual HRESULT CopyTuneReserved4() { return S_FALSE; }

protected:
    CInterfaceHooks() = default;
    ~CInterfaceHooks() = default;
};
