#pragma once

#include "platform/guid.h"

#include <cstdint>

struct IFormLine;
struct IHostText;
struct SINGLE_EXPENSE;

/// The price-index mode of the master.
struct IExpenseMasterPI : IUnknown
{
    /// 1 in price-index mode, else 0.
    virtual std::uint8_t STDMETHODCALLTYPE GetPIMode() = 0;
    /// Any value but 0 is the mode 1; a change recalculates the master.
    virtual HRESULT STDMETHODCALLTYPE SetPIMode(int mode) = 0;
    /// Writes a rate line's four unit values (`dblSalary`, `dblMachines`, `dblMachSalary`, `dblMaterials`) as
    /// the current mode shows them into the same fields of `values`; no other field is written. E_FAIL for
    /// a line that holds no rate.
    virtual HRESULT STDMETHODCALLTYPE GetLineValues(IFormLine* line, SINGLE_EXPENSE* values) = 0;
};
DECLARE_IID(IExpenseMasterPI, "2FA5F4E3-C148-4DF2-84A7-C00D15B7F7A7")

// Reached only through the class; their IIDs are the module's own.

struct IExpenseMasterPI2 : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Reserved3(void* first, void* second, void* third) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved4(void* first, void* second, void* third) = 0;
};
DECLARE_IID(IExpenseMasterPI2, "6B0E93D4-2F7A-4C18-9D5E-A3C1B7042E69")

/// The optional texts that the price-index layer files per line and field.
struct IOptionalDataInfo : IUnknown
{
    /// E_FAIL, with a null text, when nothing is filed there.
    virtual HRESULT STDMETHODCALLTYPE GetOptionalText(int lineId, int fieldId, IHostText** text) = 0;
    /// Called first by every recalculation.
    virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
};
DECLARE_IID(IOptionalDataInfo, "E2857C1A-0D4B-4F96-B3A8-5C71D09E6F24")
