#pragma once

// The coefficients of lines as the host's coefficient toolbar and dialogs reach them, and the job
// characteristics and sub-contractors of rates.

#include "platform/guid.h"
#include "platform/task_memory.h"

struct ICoefficient;
struct IHostPropertySheet;
struct EXPENSE_FACTOR;
struct FACTOR_LIST_ITEM;
struct JOB_CHARACTER_DATA;
struct SUBCONTRACTOR_DATA;
struct _FACTORKZCALC;

/// The coefficient toolbar. Lines are named by id; a line that cannot be had gives each operation's "no
/// line" answer.
struct IQVCoeffToolbarData : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE HasLineFactors(int lineId) = 0;
    virtual HRESULT STDMETHODCALLTYPE CanLineHaveFactors(int lineId) = 0;
    /// The first coefficient of a user kind.
    virtual HRESULT STDMETHODCALLTYPE GetLineUserFactor(int lineId, EXPENSE_FACTOR* factor) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetLineUserFactor(int lineId, const EXPENSE_FACTOR* factor) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLineTag(int lineId, int* tag) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetLineTag(int lineId, int tag) = 0;
    virtual HRESULT STDMETHODCALLTYPE IsFactorListLine(int lineId) = 0;
    virtual HRESULT STDMETHODCALLTYPE EditLineFactors(IHostPropertySheet* sheet, UINT count,
                                                      const int* lineIds, int value) = 0;
    /// Adds the coefficients page for the given coefficients to the host's sheet. `text2` and `text3` must
    /// not be null.
    virtual HRESULT STDMETHODCALLTYPE OpenFactorsDialog(
        IHostPropertySheet* sheet, UINT providerCount, IUnknown** providers, UINT factorCount,
        const EXPENSE_FACTOR* factors, UINT count1, const EXPENSE_FACTOR* group1, UINT count2,
        const EXPENSE_FACTOR* group2, UINT count3, const EXPENSE_FACTOR* group3, UINT count4,
        const EXPENSE_FACTOR* group4, int value14, LPCWSTR text1, int value16, int value17, LPCWSTR text2,
        int value19, LPCWSTR text3, const CountedArray<_FACTORKZCALC>* currentFactorsKZ,
        const CountedArray<_FACTORKZCALC>* baseFactorsKZ, int quickApply, void* owner) = 0;
    /// Fills a new coefficient for the line as the user is to see it first.
    virtual HRESULT STDMETHODCALLTYPE GetNewFactorTemplate(int lineId, EXPENSE_FACTOR* factor) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLineFactorList(int lineId, ICoefficient** list) = 0;
    /// A count, not an HRESULT.
    virtual int STDMETHODCALLTYPE GetLineFactorCount(int lineId) = 0;
    virtual int STDMETHODCALLTYPE IsAvailable() = 0;
    /// The index it took, or -1; the fourth argument is not read.
    virtual int STDMETHODCALLTYPE InsertLineFactor(int lineId, int position, const EXPENSE_FACTOR* factor,
                                                   int unused) = 0;
    virtual int STDMETHODCALLTYPE RemoveLineFactor(int lineId, int index) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLineFactor(int lineId, int index, EXPENSE_FACTOR* factor,
                                                    int* foundIndex) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReplaceLineFactor(int lineId, int index,
                                                        const EXPENSE_FACTOR* factor) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLineMasterID(int lineId, int* masterId) = 0;
    /// S_OK for the kinds the user may edit (SI_NONE, SI_TIGHTNESS, SI_USER_DEFINED, SI_TECH_UNIT).
    virtual HRESULT STDMETHODCALLTYPE IsUserFactorType(const EXPENSE_FACTOR* factor) = 0;
};
DECLARE_IID(IQVCoeffToolbarData, "F72775ED-2ABD-4D8B-92CB-676039BE08F2")

/// All coefficients of the table at once.
struct IExpCoeff : IUnknown
{
    /// Replaces `*list` by the list of all coefficients of the table.
    virtual HRESULT STDMETHODCALLTYPE GetAllFactors(CountedArray<FACTOR_LIST_ITEM>* list, int* hasOverhead,
                                                    int* hasProfit, int* number) = 0;
    virtual HRESULT STDMETHODCALLTYPE ChangeFactors(int count, const FACTOR_LIST_ITEM* items,
                                                    BOOL keepUsedMaterialPrices, BOOL reduceMaterials) = 0;
    virtual int STDMETHODCALLTYPE Reserved5() = 0;
};
DECLARE_IID(IExpCoeff, "BEEFD3AC-5C49-43CE-BA87-31E03E4164F7")

// The arrays handed out are task memory and belong to the caller.

struct IJobCharacters : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetJobCharactersTotal(JOB_CHARACTER_DATA** records, int* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetJobCharacters(JOB_CHARACTER_DATA** records1, int* count1,
                                                       JOB_CHARACTER_DATA** records2, int* count2) = 0;
};
DECLARE_IID(IJobCharacters, "82C2C43B-CAF3-4182-8970-EB67592008E4")

struct ISubContractors : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetSubContractors(SUBCONTRACTOR_DATA** records1, int* count1,
                                                        SUBCONTRACTOR_DATA** records2, int* count2) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSubContractorsTotal(SUBCONTRACTOR_DATA** records, int* count) = 0;
};
DECLARE_IID(ISubContractors, "9439FF4F-2808-4DC3-A2A7-0691DCB9D929")
