#pragma once

// The master's job kinds: its option word and job-kind pairs, their assignment to lines, the update run and
// the correction factors of indirect costs.

#include "platform/guid.h"
#include "platform/task_memory.h"

#include <cstdint>

struct IFormLine;
struct IHostText;
struct JOBKIND_RECORD;
struct JOBKIND_RECORD_EX;
struct _FACTORKZCALC;

struct IJobKindModule : IUnknown
{
    /// The number of job-kind pairs the recalculation found.
    virtual HRESULT STDMETHODCALLTYPE GetJobKindInfoCount(int* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetJobKindInfo(int index, JOBKIND_RECORD* indexing,
                                                     JOBKIND_RECORD* indirect, IHostText** name) = 0;
    // A key points to a job-kind id: that of a JOBKIND_RECORD, or a bare one.

    /// The total of a pair for an amount type; E_FAIL for a type that has none. 0.0 when `skip` is set.
    virtual HRESULT STDMETHODCALLTYPE GetJobKindTotalByType(const int* indexingKey, const int* indirectKey,
                                                            int type, double* total, const int* skip) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetJobKindFactor(const int* indexingKey, const int* indirectKey,
                                                       int type, int unused, double* factor,
                                                       IHostText** text) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetJobKindIndirectValue(const int* indexingKey, const int* indirectKey,
                                                              int type, int digits, double* value,
                                                              IHostText** text) = 0;
    /// The job-kind option word (SELECT_NONE_INDICIAL and the rest).
    virtual HRESULT STDMETHODCALLTYPE GetOptions(std::uint32_t* options) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetOptions(std::uint32_t options) = 0;
};
DECLARE_IID(IJobKindModule, "A42635AD-DED4-4309-A905-B0CB5E9EE7F9")

/// Choosing and assigning the job kinds of rates and resources.
struct IJobKindAndWorkTypeSetup : IUnknown
{
    virtual void STDMETHODCALLTYPE SetWorkTypeText(IFormLine* line, LPCWSTR text) = 0;
    virtual void STDMETHODCALLTYPE AssignLineJobKinds(IFormLine* line, LPCWSTR rateCode,
                                                      LPCWSTR indexCatalogue, int year, int month,
                                                      LPCWSTR indirectCatalogue, int indirectYear, int value,
                                                      LPCWSTR rateBaseCode, LPCWSTR indexBaseCode,
                                                      LPCWSTR indirectBaseCode) = 0;
    /// Picks one job kind of each sort among the candidates of a resource.
    virtual bool STDMETHODCALLTYPE
    FindJobKinds(const JOBKIND_RECORD* indexingCandidates, int indexingCount,
                 const JOBKIND_RECORD_EX* indirectCandidates, int indirectCount, LPCWSTR resourceName,
                 LPCWSTR indexCatalogue, int indexYear, int indexMonth, LPCWSTR indirectCatalogue,
                 int indirectYear, std::uint8_t takeSingleIndexing, std::uint8_t takeDefaultIndexing,
                 std::uint8_t takeSingleIndirect, std::uint8_t takeDefaultIndirect, std::uint32_t options,
                 JOBKIND_RECORD* indexing, JOBKIND_RECORD* indirect) = 0;
    /// Asks the user where the database offers no single answer; false when the user cancelled.
    virtual bool STDMETHODCALLTYPE
    ChooseLineJobKinds(LPCWSTR rateCode, LPCWSTR rateName, LPCWSTR indexCatalogue, int year, int month,
                       LPCWSTR indirectCatalogue, int indirectYear, std::uint8_t searchIndexing,
                       std::uint8_t preferGivenIndexing, std::uint8_t searchIndirect,
                       std::uint8_t preferGivenIndirect, std::uint8_t unused1, std::uint8_t unused2,
                       JOBKIND_RECORD* indexing, JOBKIND_RECORD* indirect, std::uint8_t* indexingByComponent,
                       std::uint8_t* indirectByComponent, std::uint8_t tolerateCancel) = 0;
};
DECLARE_IID(IJobKindAndWorkTypeSetup, "DDB4DD00-2616-4679-A995-447AC9612BCA")

/// A list of job kinds to choose from.
struct IEnumJobKind : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Next(ULONG count, JOBKIND_RECORD* records, ULONG* fetched) = 0;
    virtual HRESULT STDMETHODCALLTYPE Skip(ULONG count) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(IEnumJobKind** copy) = 0;
    /// S_FALSE when no record has the id; `record` may be null.
    virtual HRESULT STDMETHODCALLTYPE FindByID(int id, JOBKIND_RECORD* record) = 0;
    /// How many of the records have an id that is not among `ids`.
    virtual int STDMETHODCALLTYPE CountIDs(const int* ids, int count) = 0;
};
DECLARE_IID(IEnumJobKind, "A7C37B95-6D1C-47EE-97B6-6142CF031914")

/// The run that re-selects job kinds and re-prices resources over the whole table.
struct IRecalcPrice : IUnknown
{
    /// `receiver` is the host's object that hears of each changed job kind; `mark` may be null.
    virtual HRESULT STDMETHODCALLTYPE RecalcPrice(int flags, IUnknown* receiver, int* mark) = 0;
};
DECLARE_IID(IRecalcPrice, "DBF458AC-0C7C-43FF-A668-76F5D7B9E971")

/// The correction factors of indirect costs, for current prices (list 0) and base prices (list 1).
struct IFactorsKZList : IUnknown
{
    /// Frees what `*factors` holds and hands out a task-memory copy of the list, which the caller frees.
    virtual HRESULT STDMETHODCALLTYPE GetFactors(CountedArray<_FACTORKZCALC>* factors, int baseList) = 0;
    /// Replaces the list by a copy of the records.
    virtual HRESULT STDMETHODCALLTYPE SetFactors(const CountedArray<_FACTORKZCALC>* factors,
                                                 int baseList) = 0;
    /// 1: no separate choice for base prices is offered.
    virtual int STDMETHODCALLTYPE Reserved5() = 0;
    /// The products of the used corrections of an indirect-cost job kind; answers how many matched.
    virtual int STDMETHODCALLTYPE GetJobKindCorrections(int jobKindId, double* overhead, double* profit) = 0;
    virtual int STDMETHODCALLTYPE GetBaseJobKindCorrections(int jobKindId, double* overhead,
                                                            double* profit) = 0;
    virtual int STDMETHODCALLTYPE GetCachedJobKindCorrections(int jobKindId, double* overhead,
                                                              double* profit) = 0;
    virtual int STDMETHODCALLTYPE Reserved9(void* first, void* second, void* third) = 0;
};
DECLARE_IID(IFactorsKZList, "4564A32D-3A25-46A6-8871-8B65175C7632")
