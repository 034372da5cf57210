#include "master/jobkinds/master_job_kind_data.h"

#include "common/host_records.h"
#include "host/host_ids.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/jobkinds/job_kind_sides.h"

const JobKindSide kIndexingSide = {
    SELECT_NONE_INDICIAL,
    SELECT_EXPENSE_INDICIAL,
    SELECT_SECTION_INDICIAL,
    USE_INDICIAL,
    SHOW_NAME_INDICIAL,
    USE_DEFAULT_JOBKIND_INDICIAL,
    UPDATE_JOBKIND_COPY_INDICIAL,
    Notice::IndexingJobKindChanged,
    LF_JOBKIND_INDICIAL,
    &IJobKindData::SetIndexingJobKind,
    &IJobKindData::GetIndexingJobKind,
    &IJobKindData::AddIndexingFactor,
    &IJobKindData::GetIndexingFactorCount,
    &IJobKindData::GetIndexingFactor,
    &IJobKindData::ClearIndexingFactors,
    &CJobKindState::indexing,
};

const JobKindSide kIndirectSide = {
    SELECT_NONE_INDIRECT,
    SELECT_EXPENSE_INDIRECT,
    SELECT_SECTION_INDIRECT,
    USE_JOBKIND_INDIRECT,
    SHOW_NAME_INDIRECT,
    USE_DEFAULT_JOBKIND_INDIRECT,
    UPDATE_JOBKIND_COPY_INDIRECT,
    Notice::IndirectJobKindChanged,
    LF_JOBKIND_INDIRECT,
    &IJobKindData::SetIndirectJobKind,
    &IJobKindData::GetIndirectJobKind,
    &IJobKindData::AddIndirectFactor,
    &IJobKindData::GetIndirectFactorCount,
    &IJobKindData::GetIndirectFactor,
    &IJobKindData::ClearIndirectFactors,
    &CJobKindState::indirect,
};

HRESULT CMasterJobKindData::SetJobKind(const JobKindSide& side, const JOBKIND_RECORD* jobKind)
{
    JOBKIND_FACTORS& own = m_master.JobKindState().*side.section;
    if (!jobKind) {
        own.Clear();
        return S_OK;
    }
    if (SameJobKind(own.jobKind, *jobKind))
        return S_OK;
    CopyJobKindRecord(own.jobKind, *jobKind);
    if (m_master.Options().jobKindOptions & side.selectSection)
        m_master.NotifyDocument(side.notice, nullptr, own.jobKind.iID);
    return S_OK;
}

HRESULT CMasterJobKindData::GetJobKind(const JobKindSide& side, JOBKIND_RECORD* jobKind)
{
    if (!jobKind)
        return E_INVALIDARG;
    *jobKind = (m_master.JobKindState().*side.section).jobKind;
    return S_OK;
}

HRESULT CMasterJobKindData::AddFactor(const JobKindSide& side, const EXPENSE_FACTOR* factor)
{
    return ComBoundary([&] {
        JOBKIND_FACTORS& own = m_master.JobKindState().*side.section;
        if (!factor)
            return E_INVALIDARG;
        if (own.jobKind.iID == -1)
            return E_FAIL;
        own.factors.push_back(*factor);
        return S_OK;
    });
}

HRESULT CMasterJobKindData::GetFactorCount(const JobKindSide& side, int32_t* count)
{
    const JOBKIND_FACTORS& own = m_master.JobKindState().*side.section;
    if (!count)
        return E_INVALIDARG;
    if (own.jobKind.iID == -1)
        return E_FAIL;
    *count = static_cast<int32_t>(own.factors.size());
    return S_OK;
}

HRESULT CMasterJobKindData::GetFactor(const JobKindSide& side, int32_t index, EXPENSE_FACTOR* factor)
{
    const JOBKIND_FACTORS& own = m_master.JobKindState().*side.section;
    if (!factor)
        return E_INVALIDARG;
    if (own.jobKind.iID == -1)
        return E_FAIL;
    if (index < 0 || static_cast<size_t>(index) >= own.factors.size())
        return E_INVALIDARG;
    *factor = own.factors[static_cast<size_t>(index)];
    return S_OK;
}

HRESULT CMasterJobKindData::ClearFactors(const JobKindSide& side)
{
    (m_master.JobKindState().*side.section).factors.clear();
    return S_OK;
}

HRESULT CMasterJobKindData::SetIndexingJobKind(const JOBKIND_RECORD* jobKind)
{
    return SetJobKind(kIndexingSide, jobKind);
}
HRESULT CMasterJobKindData::GetIndexingJobKind(JOBKIND_RECORD* jobKind)
{
    return GetJobKind(kIndexingSide, jobKind);
}
HRESULT CMasterJobKindData::AddIndexingFactor(const EXPENSE_FACTOR* factor)
{
    return AddFactor(kIndexingSide, factor);
}
HRESULT CMasterJobKindData::GetIndexingFactorCount(int32_t* count)
{
    return GetFactorCount(kIndexingSide, count);
}
HRESULT CMasterJobKindData::GetIndexingFactor(int32_t index, EXPENSE_FACTOR* factor)
{
    return GetFactor(kIndexingSide, index, factor);
}
HRESULT CMasterJobKindData::ClearIndexingFactors()
{
    return ClearFactors(kIndexingSide);
}
HRESULT CMasterJobKindData::SetIndirectJobKind(const JOBKIND_RECORD* jobKind)
{
    return SetJobKind(kIndirectSide, jobKind);
}
HRESULT CMasterJobKindData::GetIndirectJobKind(JOBKIND_RECORD* jobKind)
{
    return GetJobKind(kIndirectSide, jobKind);
}
HRESULT CMasterJobKindData::AddIndirectFactor(const EXPENSE_FACTOR* factor)
{
    return AddFactor(kIndirectSide, factor);
}
HRESULT CMasterJobKindData::GetIndirectFactorCount(int32_t* count)
{
    return GetFactorCount(kIndirectSide, count);
}
HRESULT CMasterJobKindData::GetIndirectFactor(int32_t index, EXPENSE_FACTOR* factor)
{
    return GetFactor(kIndirectSide, index, factor);
}
HRESULT CMasterJobKindData::ClearIndirectFactors()
{
    return ClearFactors(kIndirectSide);
}
