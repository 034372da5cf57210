#pragma once

// What a change of the normative base records when it is in doubt, how the user's choice comes back, and the
// caches of one change run. These interfaces never reach the host: the module makes the objects and hands
// them between its own operations, so they may carry the module's own types.

#include "platform/com_ptr.h"

#include <string>
#include <vector>

struct EXPENSE_FACTOR;
struct JOBKIND_RECORD;
struct SINGLE_EXPENSE;
struct _EXTENDED_DATA;
struct _FACTORKZCALC;
struct RESOURCE_COST;
struct BASE_MATERIAL;
struct BASE_MACHINE;
struct BASE_TRANSPORT;
struct BASE_LOADUNLOAD;

struct IConflictInfo;
/// The conflicts of a change, each held with a reference.
using ConflictList = std::vector<ComPtr<IConflictInfo>>;
using FactorKZList = std::vector<_FACTORKZCALC>;
using FactorList = std::vector<EXPENSE_FACTOR>;

/// One conflict, with the conflicts under it.
struct IConflictInfo : IUnknown
{
    virtual GUID STDMETHODCALLTYPE GetId() = 0;
    /// The master that recorded it.
    virtual int STDMETHODCALLTYPE GetOwner() = 0;
    virtual int STDMETHODCALLTYPE GetMasterId() = 0;
    /// -1: the estimate as a whole.
    virtual int STDMETHODCALLTYPE GetLineId() = 0;
    virtual std::string STDMETHODCALLTYPE GetMessage() = 0;
    /// The job-kind id of a job-kind conflict, the resource's number of a resource conflict.
    virtual int STDMETHODCALLTYPE GetJobKindID() = 0;
    virtual void STDMETHODCALLTYPE SetJobKindID(int value) = 0;
    virtual int STDMETHODCALLTYPE GetKind() = 0;
    /// The report sentence.
    virtual std::string STDMETHODCALLTYPE GetTitle() = 0;
    virtual int STDMETHODCALLTYPE IsSolved() = 0;
    /// There is no way back.
    virtual void STDMETHODCALLTYPE SetSolved() = 0;
    /// The conflict's own copy of the line's data; null when it has none.
    virtual _EXTENDED_DATA* STDMETHODCALLTYPE GetLineData() = 0;
    virtual void STDMETHODCALLTYPE SetLineData(const _EXTENDED_DATA* data) = 0;
    /// The record of the line data when its type is 4, resp. 3, 2, 1, 6, 7 or 8; else null.
    virtual SINGLE_EXPENSE* STDMETHODCALLTYPE GetExpenseRecord() = 0;
    virtual void* STDMETHODCALLTYPE GetRecordOfKind3() = 0;
    virtual void* STDMETHODCALLTYPE GetRecordOfKind2() = 0;
    virtual void* STDMETHODCALLTYPE GetRecordOfKind1() = 0;
    virtual void* STDMETHODCALLTYPE GetRecordOfKind6() = 0;
    virtual void* STDMETHODCALLTYPE GetRecordOfKind7() = 0;
    virtual void* STDMETHODCALLTYPE GetRecordOfKind8() = 0;
    virtual JOBKIND_RECORD* STDMETHODCALLTYPE GetJobKind() = 0;
    virtual std::string* STDMETHODCALLTYPE GetNote() = 0;
    /// Null is ignored.
    virtual void STDMETHODCALLTYPE AddChild(IConflictInfo* child) = 0;
    virtual int STDMETHODCALLTYPE GetChildCount() = 0;
    /// False for an index outside the children or a null out pointer.
    virtual bool STDMETHODCALLTYPE GetChild(int index, IConflictInfo** child) = 0;
    virtual void STDMETHODCALLTYPE ClearChildren() = 0;
    /// The correction factors of current and of base prices that the conflict carries.
    virtual FactorKZList* STDMETHODCALLTYPE GetFactorsKZ() = 0;
    virtual FactorKZList* STDMETHODCALLTYPE GetBaseFactorsKZ() = 0;
    virtual void STDMETHODCALLTYPE SetAttachment(IUnknown* attachment) = 0;
    virtual bool STDMETHODCALLTYPE GetAttachment(IUnknown** attachment) = 0;
};
DECLARE_IID(IConflictInfo, "E6CE6270-998D-4D5E-AC58-72E471FD4DAB")

/// The resolution of a conflict. The getters copy out and answer false for what was never set.
struct IConflictSolution : IUnknown
{
    virtual void STDMETHODCALLTYPE SetFactor(int key, const EXPENSE_FACTOR* factor) = 0;
    virtual void STDMETHODCALLTYPE SetLists(const FactorKZList* current, const FactorKZList* base) = 0;
    virtual void STDMETHODCALLTYPE AddPrice(int key, double price, const std::wstring& text) = 0;
    /// The job kind of current prices when `current` is set, else that of base prices.
    virtual void STDMETHODCALLTYPE SetJobKind(const JOBKIND_RECORD* jobKind, int value, int current) = 0;
    virtual void STDMETHODCALLTYPE SetDBRecord4820(const BASE_LOADUNLOAD* record) = 0;
    virtual void STDMETHODCALLTYPE SetDBRecord4752(const BASE_TRANSPORT* record) = 0;
    virtual void STDMETHODCALLTYPE SetDBRecord6948(const BASE_MACHINE* record) = 0;
    virtual void STDMETHODCALLTYPE SetDBRecord7176(const BASE_MATERIAL* record) = 0;
    virtual void STDMETHODCALLTYPE SetDBRecord8736(const RESOURCE_COST* record) = 0;
    /// Keeps the rate without its resources.
    virtual void STDMETHODCALLTYPE SetRate(const SINGLE_EXPENSE* rate, const std::wstring& code) = 0;
    virtual bool STDMETHODCALLTYPE FindFactor(int key, EXPENSE_FACTOR* factor) = 0;
    virtual bool STDMETHODCALLTYPE GetLists(FactorKZList* current, FactorKZList* base) = 0;
    virtual bool STDMETHODCALLTYPE FindPrice(int key, double* price, std::wstring* text) = 0;
    virtual bool STDMETHODCALLTYPE GetJobKind(JOBKIND_RECORD* jobKind, int* value, int current) = 0;
    virtual bool STDMETHODCALLTYPE GetDBRecord4820(BASE_LOADUNLOAD* record) = 0;
    virtual bool STDMETHODCALLTYPE GetDBRecord4752(BASE_TRANSPORT* record) = 0;
    virtual bool STDMETHODCALLTYPE GetDBRecord6948(BASE_MACHINE* record) = 0;
    virtual bool STDMETHODCALLTYPE GetDBRecord7176(BASE_MATERIAL* record) = 0;
    virtual bool STDMETHODCALLTYPE GetDBRecord8736(RESOURCE_COST* record) = 0;
    virtual bool STDMETHODCALLTYPE GetRate(SINGLE_EXPENSE* rate, std::wstring* code) = 0;
    /// The conversion factor of a unit mismatch; 1.0 until set.
    virtual void STDMETHODCALLTYPE SetValue(double value) = 0;
    virtual double STDMETHODCALLTYPE GetValue() = 0;
};
DECLARE_IID(IConflictSolution, "1DE7C200-EB27-4389-935E-72DC9B60A9C7")

/// The coefficients of a line, without those of base prices that a change replaces.
struct IFactorCollection : IUnknown
{
    virtual int STDMETHODCALLTYPE GetCount() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetItem(int index, EXPENSE_FACTOR* factor) = 0;
    /// S_OK when both hold the same records in any order.
    virtual HRESULT STDMETHODCALLTYPE IsSameAs(IFactorCollection* other) = 0;
};
DECLARE_IID(IFactorCollection, "C584667A-DE56-4EC7-BCCB-686CBE6AE6ED")

/// The job kinds and coefficients of a line before a change.
struct IConflictInfoPositionContext : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetIndexingJobKind(JOBKIND_RECORD* jobKind) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIndirectJobKind(JOBKIND_RECORD* jobKind) = 0;
    /// The line id.
    virtual int STDMETHODCALLTYPE GetId() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFactors(IFactorCollection** factors) = 0;
    virtual HRESULT STDMETHODCALLTYPE IsSameAs(IConflictInfoPositionContext* other, int compareFactors) = 0;
};
DECLARE_IID(IConflictInfoPositionContext, "007B8FE9-2938-4D35-86BB-F78C23545104")

/// Position contexts by document, master and line id.
struct IConflictInfoPositionContextStorage : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Put(int documentId, int masterId, int lineId, IUnknown* context) = 0;
    /// S_FALSE when nothing is stored under the keys.
    virtual HRESULT STDMETHODCALLTYPE Get(int documentId, int masterId, int lineId, IUnknown** context) = 0;
};
DECLARE_IID(IConflictInfoPositionContextStorage, "C3A022B8-B89E-421A-B78D-8C0EFD58F12E")

/// The job kinds that replaced others in a change run, by the id of the replaced one.
struct IJobKindReplacementCache : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE SetReplacement(const JOBKIND_RECORD* replaced,
                                                     const JOBKIND_RECORD* replacement) = 0;
    /// S_FALSE when the job kind was not replaced.
    virtual HRESULT STDMETHODCALLTYPE GetReplacement(const JOBKIND_RECORD* replaced,
                                                     JOBKIND_RECORD* replacement) = 0;
};
DECLARE_IID(IJobKindReplacementCache, "989E599F-5972-4DCE-AB79-7495CCF43FF5")

/// The coefficients of job kinds fetched in a change run, by job-kind id.
struct IJobKindFactorCache : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE SetFactors(const JOBKIND_RECORD* jobKind,
                                                 const FactorList* factors) = 0;
    /// S_FALSE when the job kind is not cached.
    virtual HRESULT STDMETHODCALLTYPE GetFactors(const JOBKIND_RECORD* jobKind, FactorList* factors) = 0;
};
DECLARE_IID(IJobKindFactorCache, "FDFB00ED-8549-467A-A6E4-29A28206CCF4")
