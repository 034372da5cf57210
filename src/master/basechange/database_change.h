#pragma once

// IDatabaseChange: the change of an estimate's normative base, prices, indices and indirect costs, for a
// master class that offers it (CExpenseMaster::AddDatabaseChange). The registered class does not. The
// walks hand each line to the steps of its kind's row; a failure inside comes back as the operation's
// HRESULT, with error information, and what was written before it stays written.

#include "host/database_change.h"
#include "platform/com_object.h"

class CExpenseMaster;

class CDatabaseChange final : public ComPart<IDatabaseChange>
{
public:
    CDatabaseChange(ComRoot& identity, CExpenseMaster& master) : ComExtend(identity), m_master(master) {}

    /// Brings the derived lists up to date and keeps the position contexts of the lines, still untouched.
    HRESULT STDMETHODCALLTYPE BeginChange(DATABASE_CHANGE_PARAMS* params) override;
    /// Reloads every rate from the new base; the rates found no time or several times are left as they were
    /// and come back as conflicts.
    HRESULT STDMETHODCALLTYPE ChangeNormativeBase(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                                  CProgressWnd* progress,
                                                  const ConflictList* earlier) override;
    /// Moves the indexation job kinds of the table and its lines to the selected index base.
    HRESULT STDMETHODCALLTYPE ChangeIndices(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                            CProgressWnd* progress, const ConflictList* earlier,
                                            IJobKindReplacementCache* replacements,
                                            IJobKindFactorCache* factors) override;
    /// Moves the indirect-cost job kinds to the selected base and reloads the correction factors from it.
    HRESULT STDMETHODCALLTYPE ChangeIndirectCosts(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                                  CProgressWnd* progress, const ConflictList* earlier,
                                                  IJobKindReplacementCache* replacements,
                                                  IJobKindFactorCache* factors) override;
    /// Prices every resource of the table again in the base chosen for base, resp. current prices; what
    /// the base cannot price once comes back as a conflict.
    HRESULT STDMETHODCALLTYPE ChangeBasePrices(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                               CProgressWnd* progress, const ConflictList* earlier) override;
    HRESULT STDMETHODCALLTYPE ChangeCurrentPrices(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                                  CProgressWnd* progress,
                                                  const ConflictList* earlier) override;
    /// The two selections walk the lines; this master family selects nothing in them.
    HRESULT STDMETHODCALLTYPE SelectBaseIndirectCostFactors(DATABASE_CHANGE_PARAMS* params,
                                                            ConflictList* conflicts, CProgressWnd* progress,
                                                            const ConflictList* earlier) override;
    HRESULT STDMETHODCALLTYPE SelectIndicesAndCostNorms(DATABASE_CHANGE_PARAMS* params,
                                                        ConflictList* conflicts, CProgressWnd* progress,
                                                        const ConflictList* earlier) override;
    /// Looks again for what the conflict lacked, through the master's step of its line's kind; what the step
    /// records joins `results` at the position of the conflict. E_INVALIDARG for a null argument, a
    /// conflict of another master or form, or an unknown line.
    HRESULT STDMETHODCALLTYPE RetryConflict(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                            CProgressWnd* progress, ConflictList* results,
                                            const ConflictList* earlier, ConflictList* solvedAlong,
                                            IJobKindReplacementCache* indexingReplacements,
                                            IJobKindFactorCache* indexingFactors,
                                            IJobKindReplacementCache* indirectReplacements,
                                            IJobKindFactorCache* indirectFactors) override;
    /// Writes the solution through the same step; E_INVALIDARG also for a solution of another kind.
    HRESULT STDMETHODCALLTYPE ApplyConflictSolution(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                    IUnknown* solution, ConflictList* results,
                                                    const ConflictList* earlier, ConflictList* solvedAlong,
                                                    IJobKindReplacementCache* indexingReplacements,
                                                    IJobKindFactorCache* indexingFactors,
                                                    IJobKindReplacementCache* indirectReplacements,
                                                    IJobKindFactorCache* indirectFactors) override;
    /// Marks the line of the conflict, then hands each child to the master that recorded it.
    HRESULT STDMETHODCALLTYPE MarkConflictPositions(DATABASE_CHANGE_PARAMS* params, IConflictInfo* conflict,
                                                    void* passThrough) override;
    /// Drops the special entries of both labour price caches and, for the prices the change looks up
    /// again, keeps the rates' present labour prices in the cache of those prices. E_INVALIDARG without
    /// parameters, before anything changes.
    HRESULT STDMETHODCALLTYPE PrepareLabourCostCaches(DATABASE_CHANGE_PARAMS* params) override;
    /// S_FALSE for a null object.
    HRESULT STDMETHODCALLTYPE IsConflictSolution(IUnknown* object, void* unused) override;
    /// Clears the machinists' wage of a reloaded rate's machine that still has an open conflict. S_FALSE,
    /// and nothing changed, for a null argument.
    HRESULT STDMETHODCALLTYPE ProcessPriceConflicts(ConflictList* conflicts, void* second) override;
    /// Names in the hidden resources of the rates the base each resource's price now comes from. S_FALSE,
    /// and nothing changed, for a null argument.
    HRESULT STDMETHODCALLTYPE ProcessPriceConflictsEx(ConflictList* conflicts,
                                                      DATABASE_CHANGE_PARAMS* params) override;

private:
    CExpenseMaster& m_master;
};
