#pragma once

// IJobKindModule of the expense masters: the job-kind pairs of the estimate and the master's option word.

#include "host/jobkind_interfaces.h"
#include "master/expense/expense_master.h"

/// A value of the master's summary: from its amount table, else from the totals the engine gathered; 0.0
/// when the key has none.
double GetSummaryValue(CExpenseMaster& master, const AMOUNT_KEY& key, bool fromAmounts);

class CJobKindModule final : public ComPart<IJobKindModule>
{
public:
    CJobKindModule(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    /// E_INVALIDARG for a null out.
    HRESULT STDMETHODCALLTYPE GetJobKindInfoCount(int* count) override;
    /// The two job kinds and the index text of pair `index`; E_INVALIDARG for a null out or an index outside
    /// the list.
    HRESULT STDMETHODCALLTYPE GetJobKindInfo(int index, JOBKIND_RECORD* indexing, JOBKIND_RECORD* indirect,
                                             IHostText** name) override;
    HRESULT STDMETHODCALLTYPE GetJobKindTotalByType(const int* indexingKey, const int* indirectKey, int type,
                                                    double* total, const int* skip) override
    {
        return m_master.GetJobKindTotalByType(indexingKey, indirectKey, type, total, skip);
    }
    // The factors of a pair come with the job-kind summaries.
    HRESULT STDMETHODCALLTYPE GetJobKindFactor(const int*, const int*, int, int, double*,
                                               IHostText**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetJobKindIndirectValue(const int*, const int*, int, int, double*,
                                                      IHostText**) override
    {
        return E_NOTIMPL;
    }
    /// E_POINTER for a null out.
    HRESULT STDMETHODCALLTYPE GetOptions(std::uint32_t* options) override;
    /// Tells the document of a change, with the word from before it.
    HRESULT STDMETHODCALLTYPE SetOptions(std::uint32_t options) override;

private:
    CExpenseMaster& m_master;
};
