#pragma once

// The two job kinds of a line, indexation and indirect costs, are one algorithm with two descriptors: the
// option bits that steer each, its notice, its coefficient flag and its half of IJobKindData.

#include "host/expense_factor.h"
#include "host/job_kind_data.h"
#include "host/jobkind_record.h"

#include <cstdint>

struct JOBKIND_FACTORS;
struct CJobKindState;

struct JobKindSide
{
    uint32_t selectNone;
    uint32_t selectExpense;
    uint32_t selectSection;
    /// Its coefficients go into the rate's coefficient list.
    uint32_t useFactors;
    uint32_t showName;
    uint32_t useDefault;
    uint32_t updateOnCopy;
    /// The document notice of a new section job kind.
    int32_t notice;
    /// The flag of the coefficients it supplies.
    uint32_t factorFlag;

    HRESULT (STDMETHODCALLTYPE IJobKindData::*setJobKind)(const JOBKIND_RECORD*);
    HRESULT (STDMETHODCALLTYPE IJobKindData::*getJobKind)(JOBKIND_RECORD*);
    HRESULT (STDMETHODCALLTYPE IJobKindData::*addFactor)(const EXPENSE_FACTOR*);
    HRESULT (STDMETHODCALLTYPE IJobKindData::*getFactorCount)(int32_t*);
    HRESULT (STDMETHODCALLTYPE IJobKindData::*getFactor)(int32_t, EXPENSE_FACTOR*);
    HRESULT (STDMETHODCALLTYPE IJobKindData::*clearFactors)();

    /// The master's own job kind of this side.
    JOBKIND_FACTORS CJobKindState::*section;

    // Calls on one side of an object's job-kind data.
    HRESULT Set(IJobKindData& data, const JOBKIND_RECORD* record) const { return (data.*setJobKind)(record); }
    HRESULT Get(IJobKindData& data, JOBKIND_RECORD* record) const { return (data.*getJobKind)(record); }
    HRESULT Add(IJobKindData& data, const EXPENSE_FACTOR* factor) const { return (data.*addFactor)(factor); }
    HRESULT Count(IJobKindData& data, int32_t* count) const { return (data.*getFactorCount)(count); }
    HRESULT Factor(IJobKindData& data, int32_t index, EXPENSE_FACTOR* factor) const
    {
        return (data.*getFactor)(index, factor);
    }
    HRESULT Clear(IJobKindData& data) const { return (data.*clearFactors)(); }
};

extern const JobKindSide kIndexingSide;
extern const JobKindSide kIndirectSide;
