#pragma once

// IJobKindData of the master: the job kinds of its section, each with its coefficient list.

#include "host/job_kind_data.h"
#include "master/expense/expense_master.h"

struct JobKindSide;

class CMasterJobKindData final : public ComPart<IJobKindData>
{
public:
    CMasterJobKindData(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    /// A new job kind tells the document when the options choose it per section.
    HRESULT STDMETHODCALLTYPE SetIndexingJobKind(const JOBKIND_RECORD* jobKind) override;
    HRESULT STDMETHODCALLTYPE GetIndexingJobKind(JOBKIND_RECORD* jobKind) override;
    HRESULT STDMETHODCALLTYPE AddIndexingFactor(const EXPENSE_FACTOR* factor) override;
    HRESULT STDMETHODCALLTYPE GetIndexingFactorCount(int32_t* count) override;
    HRESULT STDMETHODCALLTYPE GetIndexingFactor(int32_t index, EXPENSE_FACTOR* factor) override;
    HRESULT STDMETHODCALLTYPE ClearIndexingFactors() override;
    HRESULT STDMETHODCALLTYPE SetIndirectJobKind(const JOBKIND_RECORD* jobKind) override;
    HRESULT STDMETHODCALLTYPE GetIndirectJobKind(JOBKIND_RECORD* jobKind) override;
    HRESULT STDMETHODCALLTYPE AddIndirectFactor(const EXPENSE_FACTOR* factor) override;
    HRESULT STDMETHODCALLTYPE GetIndirectFactorCount(int32_t* count) override;
    HRESULT STDMETHODCALLTYPE GetIndirectFactor(int32_t index, EXPENSE_FACTOR* factor) override;
    HRESULT STDMETHODCALLTYPE ClearIndirectFactors() override;
    // Only host lines keep a third list.
    HRESULT STDMETHODCALLTYPE Reserved15(const EXPENSE_FACTOR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved16(int32_t*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved17(int32_t, EXPENSE_FACTOR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved18() override { return E_NOTIMPL; }

private:
    HRESULT SetJobKind(const JobKindSide& side, const JOBKIND_RECORD* jobKind);
    HRESULT GetJobKind(const JobKindSide& side, JOBKIND_RECORD* jobKind);
    HRESULT AddFactor(const JobKindSide& side, const EXPENSE_FACTOR* factor);
    HRESULT GetFactorCount(const JobKindSide& side, int32_t* count);
    HRESULT GetFactor(const JobKindSide& side, int32_t index, EXPENSE_FACTOR* factor);
    HRESULT ClearFactors(const JobKindSide& side);

    CExpenseMaster& m_master;
};
