#pragma once

// The change of an estimate's normative base, prices, indices and indirect costs, with the conflicts it
// records. The registered class does not offer it to the host.

#include "host/conflicts.h"

#include <cstdint>
#include <string>

struct DATABASE_CHANGE_PARAMS;

/// Where the operations of a change report their progress; called directly, on the caller's thread.
class CProgressWnd
{
public:
    virtual void SetTitle(std::string title) = 0;
    /// A second text, which the module does not set.
    virtual void SetCaption(std::string caption) = 0;
    /// The line at hand: "code - name", or empty.
    virtual void SetText(std::string text) = 0;
    virtual void SetRange(int32_t count, int32_t step) = 0;
    virtual void Step(int32_t count) = 0;
    /// Non-zero once the user cancelled.
    virtual int32_t IsCancelled() = 0;

protected:
    ~CProgressWnd() = default;
};

/// A progress sink that shows nothing and is never cancelled, for a step run outside a walk.
class CProgressWndDummyImpl final : public CProgressWnd
{
public:
    void SetTitle(std::string) override {}
    void SetCaption(std::string) override {}
    void SetText(std::string) override {}
    void SetRange(int32_t, int32_t) override {}
    void Step(int32_t) override {}
    int32_t IsCancelled() override { return 0; }
};

/// `conflicts` receives what a step records; `earlier` holds what the operations of the same change recorded
/// before, and is only searched. The caches are those of the change run.
struct IDatabaseChange : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE BeginChange(DATABASE_CHANGE_PARAMS* params) = 0;
    virtual HRESULT STDMETHODCALLTYPE ChangeNormativeBase(DATABASE_CHANGE_PARAMS* params,
                                                          ConflictList* conflicts, CProgressWnd* progress,
                                                          const ConflictList* earlier) = 0;
    virtual HRESULT STDMETHODCALLTYPE ChangeBasePrices(DATABASE_CHANGE_PARAMS* params,
                                                       ConflictList* conflicts, CProgressWnd* progress,
                                                       const ConflictList* earlier) = 0;
    virtual HRESULT STDMETHODCALLTYPE ChangeCurrentPrices(DATABASE_CHANGE_PARAMS* params,
                                                          ConflictList* conflicts, CProgressWnd* progress,
                                                          const ConflictList* earlier) = 0;
    virtual HRESULT STDMETHODCALLTYPE ChangeIndices(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                                    CProgressWnd* progress, const ConflictList* earlier,
                                                    IJobKindReplacementCache* replacements,
                                                    IJobKindFactorCache* factors) = 0;
    virtual HRESULT STDMETHODCALLTYPE ChangeIndirectCosts(DATABASE_CHANGE_PARAMS* params,
                                                          ConflictList* conflicts, CProgressWnd* progress,
                                                          const ConflictList* earlier,
                                                          IJobKindReplacementCache* replacements,
                                                          IJobKindFactorCache* factors) = 0;
    virtual HRESULT STDMETHODCALLTYPE SelectBaseIndirectCostFactors(DATABASE_CHANGE_PARAMS* params,
                                                                    ConflictList* conflicts,
                                                                    CProgressWnd* progress,
                                                                    const ConflictList* earlier) = 0;
    virtual HRESULT STDMETHODCALLTYPE SelectIndicesAndCostNorms(DATABASE_CHANGE_PARAMS* params,
                                                                ConflictList* conflicts,
                                                                CProgressWnd* progress,
                                                                const ConflictList* earlier) = 0;
    /// Searches again for what the conflict lacked. `solvedAlong` may be null; the caches are, in order,
    /// those of indexation and of indirect-cost job kinds.
    virtual HRESULT STDMETHODCALLTYPE RetryConflict(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                    CProgressWnd* progress, ConflictList* results,
                                                    const ConflictList* earlier, ConflictList* solvedAlong,
                                                    IJobKindReplacementCache* indexingReplacements,
                                                    IJobKindFactorCache* indexingFactors,
                                                    IJobKindReplacementCache* indirectReplacements,
                                                    IJobKindFactorCache* indirectFactors) = 0;
    /// Writes the user's solution; the arguments after it are those of RetryConflict.
    virtual HRESULT STDMETHODCALLTYPE ApplyConflictSolution(
        DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict, IUnknown* solution, ConflictList* results,
        const ConflictList* earlier, ConflictList* solvedAlong,
        IJobKindReplacementCache* indexingReplacements, IJobKindFactorCache* indexingFactors,
        IJobKindReplacementCache* indirectReplacements, IJobKindFactorCache* indirectFactors) = 0;
    /// `passThrough` is handed to the steps unchanged.
    virtual HRESULT STDMETHODCALLTYPE MarkConflictPositions(DATABASE_CHANGE_PARAMS* params,
                                                            IConflictInfo* conflict, void* passThrough) = 0;
    virtual HRESULT STDMETHODCALLTYPE PrepareLabourCostCaches(DATABASE_CHANGE_PARAMS* params) = 0;
    /// S_OK when the object answers IConflictSolution.
    virtual HRESULT STDMETHODCALLTYPE IsConflictSolution(IUnknown* object, void* unused) = 0;
    /// `second` is only tested for null.
    virtual HRESULT STDMETHODCALLTYPE ProcessPriceConflicts(ConflictList* conflicts, void* second) = 0;
    virtual HRESULT STDMETHODCALLTYPE ProcessPriceConflictsEx(ConflictList* conflicts,
                                                              DATABASE_CHANGE_PARAMS* params) = 0;
};
DECLARE_IID(IDatabaseChange, "6480D2BD-99AC-430D-B9BB-9FAA8354EFA9")
