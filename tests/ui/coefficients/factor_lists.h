#pragma once

// A coefficient list of the host, as the tests of the coefficient windows hand it to them.

#include "host/host_line.h"
#include "platform/com_object.h"

#include <set>
#include <vector>

/// Counts the rewrites; refuses to give the records whose index is in `refused`.
class FactorList : public ComObject<ICoefficient>
{
public:
    explicit FactorList(std::vector<EXPENSE_FACTOR> records = {}) : records(std::move(records)) {}

    HRESULT STDMETHODCALLTYPE AddFactor(const EXPENSE_FACTOR* factor) override
    {
        records.push_back(*factor);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ResetFactor(int32_t) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ResetAllFactors() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetFactor(int32_t index, EXPENSE_FACTOR* factor) override
    {
        if (index < 0 || static_cast<size_t>(index) >= records.size() || refused.contains(index))
            return E_INVALIDARG;
        *factor = records[index];
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetFactor(int32_t, const EXPENSE_FACTOR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteFactor(int32_t) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ClearFactors() override
    {
        records.clear();
        refused.clear();
        ++clears;
        return S_OK;
    }
    int32_t STDMETHODCALLTYPE GetCount() override { return static_cast<int32_t>(records.size()); }
    HRESULT STDMETHODCALLTYPE ReadFactor(int32_t index, EXPENSE_FACTOR* factor) override
    {
        return GetFactor(index, factor);
    }
    HRESULT STDMETHODCALLTYPE GetFactorEx2(int32_t index, EXPENSE_FACTOR* factor) override
    {
        return GetFactor(index, factor);
    }
    HRESULT STDMETHODCALLTYPE GetFactorEx3(int32_t index, EXPENSE_FACTOR* factor) override
    {
        return GetFactor(index, factor);
    }
    HRESULT STDMETHODCALLTYPE CopyFrom(ICoefficient*) override { return E_NOTIMPL; }
    int32_t STDMETHODCALLTYPE GetCapabilities() override { return 1023; }

    std::vector<EXPENSE_FACTOR> records;
    std::set<int32_t> refused;
    int clears = 0;
};
