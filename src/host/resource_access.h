#pragma once

// Adding, editing and replacing the resources of rates.

#include "platform/guid.h"

#include <cstdint>

struct IHostText;
struct JOBKIND_RECORD;

/// The resource dialogs of a rate. Each operation answers S_OK once its dialog was confirmed and S_FALSE
/// when it was cancelled or the rate or resource was not found; none answers an error.
struct IResourceAccess : IUnknown
{
    /// A non-zero flag makes that kind of labour unavailable in the dialog.
    virtual HRESULT STDMETHODCALLTYPE AddLabour(int rateLineId, int noWorkers, int noMachinists) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddMachine(int rateLineId) = 0;
    virtual HRESULT STDMETHODCALLTYPE AddMaterial(int rateLineId) = 0;
    virtual HRESULT STDMETHODCALLTYPE EditLabour(int rateLineId, int position) = 0;
    virtual HRESULT STDMETHODCALLTYPE EditMachine(int rateLineId, int position) = 0;
    virtual HRESULT STDMETHODCALLTYPE EditMaterial(int rateLineId, int position) = 0;
    /// Kind 0 labour, 1 a machine, 2 a material; another kind deletes nothing. Always S_OK.
    virtual HRESULT STDMETHODCALLTYPE DeleteExpenseResource(int rateLineId, int position, int kind) = 0;
};
DECLARE_IID(IResourceAccess, "2A17D876-C902-4DFA-8207-0604AA1EFBB6")

struct SINGLE_EXPENSE;

/// What an object that aggregates a master may answer to hear that a material of a rate becomes accounted,
/// before the master takes its norm and price from the rate's list again. Both are called in this order with
/// (0, the rate's record, the material's number).
struct IMaterialAccountedNotify : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE BeforeAccounted(int reserved, SINGLE_EXPENSE* rate, int position) = 0;
    virtual HRESULT STDMETHODCALLTYPE Accounted(int reserved, SINGLE_EXPENSE* rate, int position) = 0;
};
DECLARE_IID(IMaterialAccountedNotify, "4BA53F78-39D8-4AC1-9A3D-EA829ADB5AAB")

/// A material picked somewhere in the estimate, to be put in place of the matching materials of other
/// masters. Texts are host text objects, of which the template keeps one reference each; an object setter
/// answers E_INVALIDARG for null, a getter E_INVALIDARG or E_POINTER for a null out pointer.
struct IMaterialTemplate : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE SetCode(IHostText* code) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetName(IHostText* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetUnit(IHostText* unit) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPrice(double price) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetBuyPrice(double price) = 0;
    /// 0 when the template accepts the status (a MaterialUsage), 1 when it refuses it.
    virtual HRESULT STDMETHODCALLTYPE SetStatus(std::uint8_t status) = 0;
    /// Keeps the low four bits.
    virtual HRESULT STDMETHODCALLTYPE SetFlags(int flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetBaseCode(IHostText* code) = 0;
    /// 1 without storing when the template has no block value.
    virtual HRESULT STDMETHODCALLTYPE SetBlockValue(double value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetIndexingJobKind(const JOBKIND_RECORD* jobKind) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetIndirectJobKind(const JOBKIND_RECORD* jobKind) = 0;
    /// Records the user's answer to the recalculation question.
    virtual HRESULT STDMETHODCALLTYPE SetRecalcAnswer(int answer) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCode(IHostText** code) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetName(IHostText** name) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetUnit(IHostText** unit) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPrice(double* price) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBuyPrice(double* price) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetStatus(std::uint8_t* status) = 0;
    /// Replaces the low four bits of `*flags` by the template's.
    virtual HRESULT STDMETHODCALLTYPE MergeFlags(int* flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBaseCode(IHostText** code) = 0;
    /// 1 without writing when the template has no block value.
    virtual HRESULT STDMETHODCALLTYPE GetBlockValue(double* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIndexingJobKind(JOBKIND_RECORD* jobKind) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIndirectJobKind(JOBKIND_RECORD* jobKind) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAskRecalc(int* ask) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRecalcAnswer(int* answer) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSearchCode(IHostText** code) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSourceStatus(std::uint8_t* status) = 0;
    /// The flavour of the master that made the template.
    virtual HRESULT STDMETHODCALLTYPE GetMode(int* mode) = 0;
    /// 2 made from a material of a rate or a material resource line, 3 from a material line.
    virtual HRESULT STDMETHODCALLTYPE GetSourceKind(int* kind) = 0;
    /// 0 when a material of this status may take the template's place, 1 when not.
    virtual HRESULT STDMETHODCALLTYPE AcceptsStatus(std::uint8_t status) = 0;
};
DECLARE_IID(IMaterialTemplate, "FDF636B9-733A-4B96-B1C7-8699C1A34D0A")
