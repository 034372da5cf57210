#pragma once

// The steps of the changes of indices and of indirect costs, which a master class may replace. The walk
// (job_kind_change_hooks.cpp) reads the job-kind option word once and hands it, with the caches of the run,
// to a setup step and to the step of every line's kind (BaseChangeSteps, line_kind_table.h). A step takes the
// run (JobKindChangeRun, job_kind_change.h): the change's parameters, the vector that receives its
// conflicts, the progress sink, the conflicts of the walks before it, the option word, the replacement
// cache and the coefficient cache of the family, and what the walk learnt on its way; then the line.

#include "host/conflicts.h"
#include "host/host_line.h"

#include <cstdint>
#include <string>

struct DATABASE_CHANGE_PARAMS;
struct JobKindChange;
struct JobKindChangeRun;
struct JobKindChangeWalk;
struct SINGLE_EXPENSE;
class CProgressWnd;

class CJobKindChangeHooks
{
public:
    /// Moves the indexation job kinds of the table and its lines to the index base of the parameters, with
    /// their indexation coefficients, and records each look-up as a conflict. E_INVALIDARG for a null
    /// argument, E_ABORT when the progress sink cancels.
    virtual HRESULT ChangeIndices(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                  CProgressWnd* progress, const ConflictList* earlier,
                                  IJobKindReplacementCache* replacements, IJobKindFactorCache* factors);

    /// The table's own job kind, or, where each rate has its own, the job kinds in use mapped by name.
    virtual HRESULT PrepareIndexChange(const JobKindChangeRun& run);
    /// A rate picks its job kind anew by its code. E_INVALIDARG for a null argument but the replacement
    /// cache, E_NOINTERFACE for a line without job-kind data or coefficients.
    virtual HRESULT ChangeIndicesOfExpenseLine(const JobKindChangeRun& run, IFormLine* line);
    /// A free resource picks its job kind anew: that of the rate above it, or by its own code. `lineData`
    /// is the resource as its conflicts carry it.
    virtual HRESULT ChangeIndexJobKindOfFreeResource(const JobKindChangeRun& run, IFormLine* line,
                                                     const std::wstring& code, const std::wstring& name,
                                                     const _EXTENDED_DATA& lineData);
    // The free lines hand their resource to ChangeIndexJobKindOfFreeResource and answer S_OK whatever it
    // answers; E_INVALIDARG for a null argument but the replacement cache, E_FAIL for a line without a
    // record.
    virtual HRESULT ChangeIndicesOfUnusedMaterialLine(const JobKindChangeRun& run, IFormLine* line);
    virtual HRESULT ChangeIndicesOfTransportLine(const JobKindChangeRun& run, IFormLine* line);
    virtual HRESULT ChangeIndicesOfLadingLine(const JobKindChangeRun& run, IFormLine* line);
    virtual HRESULT ChangeIndicesOfUnloadingLine(const JobKindChangeRun& run, IFormLine* line);
    virtual HRESULT ChangeIndicesOfUnusedMachineLine(const JobKindChangeRun& run, IFormLine* line);
    // The resource lines of a rate follow their rate: nothing to do for them.
    virtual HRESULT ChangeIndicesOfResourceLine(const JobKindChangeRun&, IFormLine*) { return S_OK; }
    virtual HRESULT ChangeIndicesOfResourceBackLine(const JobKindChangeRun&, IFormLine*) { return S_OK; }
    virtual HRESULT ChangeIndicesOfLineType13(const JobKindChangeRun&, IFormLine*) { return S_OK; }
    virtual HRESULT ChangeIndicesOfLineType14(const JobKindChangeRun&, IFormLine*) { return S_OK; }
    virtual HRESULT ChangeIndicesOfLineType15(const JobKindChangeRun&, IFormLine*) { return S_OK; }

    /// Moves the indirect-cost job kinds of the table and its lines to the indirect-cost base of the
    /// parameters, with their overhead and profit norms and their corrections, and reloads the correction
    /// factors of the indirect costs from it; each look-up and the reload are recorded as conflicts. A run's
    /// cache of the corrections of each job kind lives for the call. E_INVALIDARG for a null argument,
    /// E_ABORT when the progress sink cancels.
    virtual HRESULT ChangeIndirectCosts(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                        CProgressWnd* progress, const ConflictList* earlier,
                                        IJobKindReplacementCache* replacements, IJobKindFactorCache* factors);
    /// Reloads the correction factors, then maps the table's or the lines' job kinds as PrepareIndexChange
    /// does. E_INVALIDARG for a null argument but the replacement cache.
    virtual HRESULT PrepareIndirectCostChange(const JobKindChangeRun& run);
    /// A rate picks its indirect-cost job kind anew by its code, or, when only the correction factors are
    /// reloaded, takes its corrections anew; corrections are loaded only with the run's `reserved` 0.
    virtual HRESULT ChangeIndirectCostsOfExpenseLine(const JobKindChangeRun& run, IFormLine* line);
    virtual HRESULT ChangeIndirectJobKindOfFreeResource(const JobKindChangeRun& run, IFormLine* line,
                                                        const std::wstring& code, const std::wstring& name,
                                                        const _EXTENDED_DATA& lineData);
    virtual HRESULT ChangeIndirectCostsOfUnusedMaterialLine(const JobKindChangeRun& run, IFormLine* line);
    virtual HRESULT ChangeIndirectCostsOfTransportLine(const JobKindChangeRun& run, IFormLine* line);
    virtual HRESULT ChangeIndirectCostsOfLadingLine(const JobKindChangeRun& run, IFormLine* line);
    virtual HRESULT ChangeIndirectCostsOfUnloadingLine(const JobKindChangeRun& run, IFormLine* line);
    virtual HRESULT ChangeIndirectCostsOfUnusedMachineLine(const JobKindChangeRun& run, IFormLine* line);
    virtual HRESULT ChangeIndirectCostsOfResourceLine(const JobKindChangeRun&, IFormLine*) { return S_OK; }
    virtual HRESULT ChangeIndirectCostsOfResourceBackLine(const JobKindChangeRun&, IFormLine*)
    {
        return S_OK;
    }
    virtual HRESULT ChangeIndirectCostsOfLineType13(const JobKindChangeRun&, IFormLine*) { return S_OK; }
    virtual HRESULT ChangeIndirectCostsOfLineType14(const JobKindChangeRun&, IFormLine*) { return S_OK; }
    virtual HRESULT ChangeIndirectCostsOfLineType15(const JobKindChangeRun&, IFormLine*) { return S_OK; }

    // The job kinds of one rate chosen again while its conflicts are settled.
    /// Chooses both job kinds of the rate in the bases given, each side as the option word says: none, the
    /// table's own, the base's default or the user's choice in the selection window, which opens once for
    /// the sides still open. Each choice goes to `results` as a conflict of its family, without keys; a
    /// side not settled takes the conflicts of `parent` that wait for it as children. The mode bytes say
    /// whether the coefficients act on the cost components (non-zero). `solution` (may be null) records the
    /// choices; `applied` is the solution that a solution step writes (null for a retry), which this master
    /// does not read. Does nothing without the parent, the rate, the results or the facade's choice.
    virtual void SelectRateJobKinds(IConflictInfo* parent, const SINGLE_EXPENSE* rate,
                                    const std::wstring& rateBase, const std::wstring& indexBase,
                                    const std::wstring& indirectBase, JOBKIND_RECORD* indexing,
                                    uint8_t* indexingMode, JOBKIND_RECORD* indirect, uint8_t* indirectMode,
                                    ConflictList* results, uint8_t* indexingDetermined,
                                    uint8_t* indirectDetermined, IConflictSolution* solution,
                                    IConflictSolution* applied);
    /// Writes the chosen job kinds and their coefficients into the rate line and into the lines of the
    /// parent's children that waited for it; the rate's coefficient list takes the new ones in place of the
    /// old where the option word puts them there. Of the caches it is handed it reads only the two of the
    /// coefficients.
    virtual void ApplyJobKindsToLine(IConflictInfo* parent, IFormLine* line, int applyIndexing,
                                     const JOBKIND_RECORD* indexing, const uint8_t* indexingMode,
                                     int applyIndirect, const JOBKIND_RECORD* indirect,
                                     const uint8_t* indirectMode, const std::wstring& indexBase,
                                     const std::wstring& indirectBase,
                                     IJobKindReplacementCache* indexingReplacements,
                                     IJobKindFactorCache* indexingFactors,
                                     IJobKindReplacementCache* indirectReplacements,
                                     IJobKindFactorCache* indirectFactors, IJobKindFactorCache* callFactors);
    /// A free line picks its job kind of indexation, resp. indirect costs, anew as the change's free steps
    /// do, without progress and without waiting for its price; the conflicts go to `results` with the
    /// line's keys. A line without job-kind data or a record is left alone.
    virtual void SelectFreeResourceIndexJobKind(DATABASE_CHANGE_PARAMS* params, IFormLine* line,
                                                ConflictList* results, const ConflictList* earlier,
                                                IJobKindReplacementCache* replacements,
                                                IJobKindFactorCache* factors);
    virtual void SelectFreeResourceIndirectJobKind(DATABASE_CHANGE_PARAMS* params, IFormLine* line,
                                                   ConflictList* results, const ConflictList* earlier,
                                                   IJobKindReplacementCache* replacements,
                                                   IJobKindFactorCache* factors,
                                                   IJobKindFactorCache* callFactors);
    /// A transport, loading or unloading line that chooses its own indirect-cost job kind takes the base's
    /// default for its code or the user's choice, with the norms of the form's indirect-cost base; other
    /// lines go to SelectFreeResourceIndirectJobKind while the indirect costs change. `solution` (may be
    /// null) records a choice of the user; `applied` is the solution that a solution step writes, which this
    /// master does not read.
    virtual void SelectFreeTransportIndirectJobKind(DATABASE_CHANGE_PARAMS* params, IFormLine* line,
                                                    ConflictList* results, const ConflictList* earlier,
                                                    IJobKindReplacementCache* replacements,
                                                    IJobKindFactorCache* factors,
                                                    IJobKindFactorCache* callFactors,
                                                    IConflictSolution* solution, IConflictSolution* applied);

protected:
    CJobKindChangeHooks() = default;
    ~CJobKindChangeHooks() = default;

private:
    /// Walks the table for the change of the family's job kinds.
    HRESULT WalkFamily(const JobKindChange& family, const JobKindChangeWalk& walk,
                       DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts, CProgressWnd* progress,
                       const ConflictList* earlier, IJobKindReplacementCache* replacements,
                       IJobKindFactorCache* factors);
};
