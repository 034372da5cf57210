#pragma once

// The two job kinds of a rate, each with its coefficient list. Host lines offer it for their own pair, and
// the master for the pair of its section.

#include "platform/guid.h"

#include <cstdint>

struct JOBKIND_RECORD;
struct EXPENSE_FACTOR;

/// Records are copied in and out: 518-byte `JOBKIND_RECORD`s and 801-byte `EXPENSE_FACTOR`s. Bad pointers and
/// indexes answer E_INVALIDARG; the list of a job kind "none" answers E_FAIL.
struct IJobKindData : IUnknown
{
    /// Null makes it "no job kind" and empties its list; another job kind keeps the list.
    virtual HRESULT STDMETHODCALLTYPE SetIndexingJobKind(const JOBKIND_RECORD* jobKind) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIndexingJobKind(JOBKIND_RECORD* jobKind) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddIndexingFactor(const EXPENSE_FACTOR* factor) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIndexingFactorCount(int32_t* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIndexingFactor(int32_t index, EXPENSE_FACTOR* factor) = 0;
    virtual HRESULT STDMETHODCALLTYPE ClearIndexingFactors() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetIndirectJobKind(const JOBKIND_RECORD* jobKind) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIndirectJobKind(JOBKIND_RECORD* jobKind) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddIndirectFactor(const EXPENSE_FACTOR* factor) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIndirectFactorCount(int32_t* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIndirectFactor(int32_t index, EXPENSE_FACTOR* factor) = 0;
    virtual HRESULT STDMETHODCALLTYPE ClearIndirectFactors() = 0;

    // A third coefficient list that only host lines keep; the master answers E_NOTIMPL to all four.

    /// Appends a copy to the third list.
    virtual HRESULT STDMETHODCALLTYPE Reserved15(const EXPENSE_FACTOR* factor) = 0;
    /// The number of records of the third list.
    virtual HRESULT STDMETHODCALLTYPE Reserved16(int32_t* count) = 0;
    /// Copies record `index` of the third list.
    virtual HRESULT STDMETHODCALLTYPE Reserved17(int32_t index, EXPENSE_FACTOR* factor) = 0;
    /// Empties the third list.
    virtual HRESULT STDMETHODCALLTYPE Reserved18() = 0;
};
DECLARE_IID(IJobKindData, "BAF446DE-D4D7-47B1-89EC-35421BD598CA")
