#pragma once

#include "host/summary_interfaces.h"
#include "master/expense/com_parts.h"

#include <cstdint>

class CExpenseMaster;
struct EXPENSE_FACTOR;

/// IResumptiveExpenseMaster of a master: whether another master matches it, and the gathering of the
/// lines of child estimates into it.
class CResumptiveExpenseMaster final : public ComPart<IResumptiveExpenseMaster>
{
public:
    CResumptiveExpenseMaster(ComRoot& identity, CExpenseMaster& master)
        : ComExtend(identity), m_master(master)
    {
    }

    HRESULT STDMETHODCALLTYPE GetTotalAndFactorLines(CountedArray<int>* kinds,
                                                     CountedArray<int>* ids) override;
    HRESULT STDMETHODCALLTYPE CompareTotalAndFactorLines(IUnknown* other, const CountedArray<int>* kinds,
                                                         const CountedArray<int>* ids) override;
    HRESULT STDMETHODCALLTYPE CompareSettings(IUnknown* other) override;
    HRESULT STDMETHODCALLTYPE CollectChildData(int flags,
                                               const CountedArray<CHILD_MASTER_REF>* children) override;

private:
    CExpenseMaster& m_master;
};

/// Moves the hidden resources of one rate line to another; false, and nothing moved, when the target has
/// some already or the source has none.
bool CopyHiddenResources(CExpenseMaster& master, int32_t source, int32_t target);

/// Merges the positions of the child masters into the master's groups of lines; E_INVALIDARG for no list.
HRESULT CollectChildEstimateSummaries(CExpenseMaster& master, const CountedArray<CHILD_MASTER_REF>* children);

/// Gives every rate line of the definer a copy of the coefficient record.
void SetRateFactorByDefiner(CExpenseMaster& master, const EXPENSE_FACTOR& factor, int32_t definer);
