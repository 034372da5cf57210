#pragma once

// The steps of the changes of indices and of indirect costs, which a master class may replace. The walk
// (job_kind_change.cpp) reads the job-kind option word once and hands it, with the caches of the run, to a
// setup step and to the step of every line's kind (BaseChangeSteps, line_kind_table.h). A step takes the
// change's parameters, the vector that receives its conflicts, the progress sink, the line, the conflicts
// of the walks before it, the option word, the replacement cache and the coefficient cache of the family.

#include "host/conflicts.h"
#include "host/host_line.h"

#include <cstdint>
#include <string>

struct DATABASE_CHANGE_PARAMS;
struct JobKindChangeRun;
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
    virtual HRESULT PrepareIndexChange(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                       CProgressWnd* progress, const ConflictList* earlier, uint32_t options,
                                       IJobKindReplacementCache* replacements, IJobKindFactorCache* factors);
    /// A rate picks its job kind anew by its code. E_INVALIDARG for a null argument but the replacement
    /// cache, E_NOINTERFACE for a line without job-kind data or coefficients.
    virtual HRESULT ChangeIndicesOfExpenseLine(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                               CProgressWnd* progress, IFormLine* line,
                                               const ConflictList* earlier, uint32_t options,
                                               IJobKindReplacementCache* replacements,
                                               IJobKindFactorCache* factors);
    /// A free resource picks its job kind anew: that of the rate above it, or by its own code. `lineData`
    /// is the resource as its conflicts carry it.
    virtual HRESULT ChangeIndexJobKindOfFreeResource(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                                     CProgressWnd* progress, IFormLine* line,
                                                     const ConflictList* earlier, uint32_t options,
                                                     IJobKindReplacementCache* replacements,
                                                     IJobKindFactorCache* factors, const std::wstring& code,
                                                     const std::wstring& name,
                                                     const _EXTENDED_DATA& lineData);
    // The free lines hand their resource to ChangeIndexJobKindOfFreeResource and answer S_OK whatever it
    // answers; E_INVALIDARG for a null argument but the replacement cache, E_FAIL for a line without a
    // record.
    virtual HRESULT ChangeIndicesOfUnusedMaterialLine(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                                      CProgressWnd* progress, IFormLine* line,
                                                      const ConflictList* earlier, uint32_t options,
                                                      IJobKindReplacementCache* replacements,
                                                      IJobKindFactorCache* factors);
    virtual HRESULT ChangeIndicesOfTransportLine(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                                 CProgressWnd* progress, IFormLine* line,
                                                 const ConflictList* earlier, uint32_t options,
                                                 IJobKindReplacementCache* replacements,
                                                 IJobKindFactorCache* factors);
    virtual HRESULT ChangeIndicesOfLadingLine(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                              CProgressWnd* progress, IFormLine* line,
                                              const ConflictList* earlier, uint32_t options,
                                              IJobKindReplacementCache* replacements,
                                              IJobKindFactorCache* factors);
    virtual HRESULT ChangeIndicesOfUnloadingLine(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                                 CProgressWnd* progress, IFormLine* line,
                                                 const ConflictList* earlier, uint32_t options,
                                                 IJobKindReplacementCache* replacements,
                                                 IJobKindFactorCache* factors);
    virtual HRESULT ChangeIndicesOfUnusedMachineLine(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                                     CProgressWnd* progress, IFormLine* line,
                                                     const ConflictList* earlier, uint32_t options,
                                                     IJobKindReplacementCache* replacements,
                                                     IJobKindFactorCache* factors);
    // The resource lines of a rate follow their rate: nothing to do for them.
    virtual HRESULT ChangeIndicesOfResourceLine(DATABASE_CHANGE_PARAMS*, ConflictList*, CProgressWnd*,
                                                IFormLine*, const ConflictList*, uint32_t,
                                                IJobKindReplacementCache*, IJobKindFactorCache*, int)
    {
        return S_OK;
    }
    virtual HRESULT ChangeIndicesOfResourceBackLine(DATABASE_CHANGE_PARAMS*, ConflictList*, CProgressWnd*,
                                                    IFormLine*, const ConflictList*, uint32_t,
                                                    IJobKindReplacementCache*, IJobKindFactorCache*, int)
    {
        return S_OK;
    }
    virtual HRESULT ChangeIndicesOfLineType13(DATABASE_CHANGE_PARAMS*, ConflictList*, CProgressWnd*,
                                              IFormLine*, const ConflictList*, uint32_t,
                                              IJobKindReplacementCache*, IJobKindFactorCache*, int)
    {
        return S_OK;
    }
    virtual HRESULT ChangeIndicesOfLineType14(DATABASE_CHANGE_PARAMS*, ConflictList*, CProgressWnd*,
                                              IFormLine*, const ConflictList*, uint32_t,
                                              IJobKindReplacementCache*, IJobKindFactorCache*)
    {
        return S_OK;
    }
    virtual HRESULT ChangeIndicesOfLineType15(DATABASE_CHANGE_PARAMS*, ConflictList*, CProgressWnd*,
                                              IFormLine*, const ConflictList*, uint32_t,
                                              IJobKindReplacementCache*, IJobKindFactorCache*)
    {
        return S_OK;
    }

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
    virtual HRESULT PrepareIndirectCostChange(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                              CProgressWnd* progress, const ConflictList* earlier,
                                              uint32_t options, IJobKindReplacementCache* replacements,
                                              IJobKindFactorCache* factors, IJobKindFactorCache* corrections);
    /// A rate picks its indirect-cost job kind anew by its code, or, when only the correction factors are
    /// reloaded, takes its corrections anew; corrections are loaded only with `reserved` 0.
    virtual HRESULT ChangeIndirectCostsOfExpenseLine(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                                     CProgressWnd* progress, IFormLine* line,
                                                     const ConflictList* earlier, uint32_t options,
                                                     IJobKindReplacementCache* replacements,
                                                     IJobKindFactorCache* factors,
                                                     IJobKindFactorCache* corrections, int reserved);
    virtual HRESULT
    ChangeIndirectJobKindOfFreeResource(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                        CProgressWnd* progress, IFormLine* line, const ConflictList* earlier,
                                        uint32_t options, IJobKindReplacementCache* replacements,
                                        IJobKindFactorCache* factors, const std::wstring& code,
                                        const std::wstring& name, const _EXTENDED_DATA& lineData);
    virtual HRESULT ChangeIndirectCostsOfUnusedMaterialLine(DATABASE_CHANGE_PARAMS* params,
                                                            ConflictList* conflicts, CProgressWnd* progress,
                                                            IFormLine* line, const ConflictList* earlier,
                                                            uint32_t options,
                                                            IJobKindReplacementCache* replacements,
                                                            IJobKindFactorCache* factors);
    virtual HRESULT ChangeIndirectCostsOfTransportLine(DATABASE_CHANGE_PARAMS* params,
                                                       ConflictList* conflicts, CProgressWnd* progress,
                                                       IFormLine* line, const ConflictList* earlier,
                                                       uint32_t options,
                                                       IJobKindReplacementCache* replacements,
                                                       IJobKindFactorCache* factors);
    virtual HRESULT ChangeIndirectCostsOfLadingLine(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                                    CProgressWnd* progress, IFormLine* line,
                                                    const ConflictList* earlier, uint32_t options,
                                                    IJobKindReplacementCache* replacements,
                                                    IJobKindFactorCache* factors);
    virtual HRESULT ChangeIndirectCostsOfUnloadingLine(DATABASE_CHANGE_PARAMS* params,
                                                       ConflictList* conflicts, CProgressWnd* progress,
                                                       IFormLine* line, const ConflictList* earlier,
                                                       uint32_t options,
                                                       IJobKindReplacementCache* replacements,
                                                       IJobKindFactorCache* factors);
    virtual HRESULT ChangeIndirectCostsOfUnusedMachineLine(DATABASE_CHANGE_PARAMS* params,
                                                           ConflictList* conflicts, CProgressWnd* progress,
                                                           IFormLine* line, const ConflictList* earlier,
                                                           uint32_t options,
                                                           IJobKindReplacementCache* replacements,
                                                           IJobKindFactorCache* factors);
    virtual HRESULT ChangeIndirectCostsOfResourceLine(DATABASE_CHANGE_PARAMS*, ConflictList*, CProgressWnd*,
                                                      IFormLine*, const ConflictList*, uint32_t,
                                                      IJobKindReplacementCache*, IJobKindFactorCache*, int)
    {
        return S_OK;
    }
    virtual HRESULT ChangeIndirectCostsOfResourceBackLine(DATABASE_CHANGE_PARAMS*, ConflictList*,
                                                          CProgressWnd*, IFormLine*, const ConflictList*,
                                                          uint32_t, IJobKindReplacementCache*,
                                                          IJobKindFactorCache*, int)
    {
        return S_OK;
    }
    virtual HRESULT ChangeIndirectCostsOfLineType13(DATABASE_CHANGE_PARAMS*, ConflictList*, CProgressWnd*,
                                                    IFormLine*, const ConflictList*, uint32_t,
                                                    IJobKindReplacementCache*, IJobKindFactorCache*, int)
    {
        return S_OK;
    }
    virtual HRESULT ChangeIndirectCostsOfLineType14(DATABASE_CHANGE_PARAMS*, ConflictList*, CProgressWnd*,
                                                    IFormLine*, const ConflictList*, uint32_t,
                                                    IJobKindReplacementCache*, IJobKindFactorCache*)
    {
        return S_OK;
    }
    virtual HRESULT ChangeIndirectCostsOfLineType15(DATABASE_CHANGE_PARAMS*, ConflictList*, CProgressWnd*,
                                                    IFormLine*, const ConflictList*, uint32_t,
                                                    IJobKindReplacementCache*, IJobKindFactorCache*)
    {
        return S_OK;
    }

protected:
    CJobKindChangeHooks() = default;
    ~CJobKindChangeHooks() = default;

private:
    /// The run that the steps called with these arguments share: the walk's, else `own` filled with them.
    const JobKindChangeRun& RunOf(JobKindChangeRun& own, DATABASE_CHANGE_PARAMS* params,
                                  ConflictList* conflicts, CProgressWnd* progress,
                                  const ConflictList* earlier, uint32_t options,
                                  IJobKindReplacementCache* replacements, IJobKindFactorCache* factors,
                                  IJobKindFactorCache* corrections = nullptr, int reserved = 0) const;

    /// The run of the walk under way.
    const JobKindChangeRun* m_walkRun = nullptr;
};
