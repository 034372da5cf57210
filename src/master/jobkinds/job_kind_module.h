#pragma once

// IJobKindModule of the expense masters: the job-kind pairs of the estimate and the master's option word.

#include "host/job_kind_info.h"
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
    /// The pair's index of a cost component (amount types 2 to 5), and its text.
    HRESULT STDMETHODCALLTYPE GetJobKindFactor(const int* indexingKey, const int* indirectKey, int type,
                                               int unused, double* factor, IHostText** text) override;
    /// The pair's overhead (30) or profit (31) rate rounded to `digits`, and its formula with the corrections
    /// in use.
    HRESULT STDMETHODCALLTYPE GetJobKindIndirectValue(const int* indexingKey, const int* indirectKey,
                                                      int type, int digits, double* value,
                                                      IHostText** text) override;
    /// E_POINTER for a null out.
    HRESULT STDMETHODCALLTYPE GetOptions(std::uint32_t* options) override;
    /// Tells the document of a change, with the word from before it.
    HRESULT STDMETHODCALLTYPE SetOptions(std::uint32_t options) override;

private:
    const JOBKIND_INFO* FindPair(const int* indexingKey, const int* indirectKey) const;

    CExpenseMaster& m_master;
};
