// The master's named steps of the changes of indices and of indirect costs. Each family's step checks its
// arguments, finds the run it belongs to and hands the line to the one step of both families
// (job_kind_setup.cpp, job_kind_line_steps.cpp) with its family's trait.

#include "common/text.h"
#include "master/basechange/change_parameters.h"
#include "master/basechange/job_kind_change_hooks.h"

#include "host/database_change.h"
#include "master/basechange/base_change_walk.h"
#include "master/basechange/job_kind_change_step.h"
#include "master/basechange/position_contexts.h"
#include "master/expense/expense_master.h"
#include "master/jobkinds/factor_sets.h"

#include <utility>

namespace {

/// Gives a variable a value until the scope ends.
template <class Value>
class ScopedValue
{
public:
    ScopedValue(Value& variable, Value value) : m_variable(variable), m_outer(std::exchange(variable, value))
    {
    }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;
    ~ScopedValue() { m_variable = m_outer; }

private:
    Value& m_variable;
    Value m_outer;
};

/// Runs the step when its arguments are given, else answers E_INVALIDARG.
template <class Step>
HRESULT RunGiven(bool given, const Step& step)
{
    return ComBoundary([&] {
        if (!given)
            throw EInvalidArg();
        step();
    });
}

HRESULT PrepareIndexChangeOf(CExpenseMaster& master, const JobKindChangeRun& run)
{
    return master.PrepareIndexChange(run.params, run.conflicts, run.progress, run.earlier, run.options,
                                     run.replacements, run.factors);
}

HRESULT PrepareIndirectCostChangeOf(CExpenseMaster& master, const JobKindChangeRun& run)
{
    return master.PrepareIndirectCostChange(run.params, run.conflicts, run.progress, run.earlier, run.options,
                                            run.replacements, run.factors, run.corrections);
}

constexpr JobKindChangeWalk kIndexChangeWalk{.title = "Смена индексов",
                                             .enabled = &DATABASE_CHANGE_PARAMS::fChangeIndices,
                                             .setup = &PrepareIndexChangeOf,
                                             .step = &BaseChangeSteps::indices};

constexpr JobKindChangeWalk kIndirectChangeWalk{.title = "Смена косвенных затрат",
                                                .enabled = &DATABASE_CHANGE_PARAMS::fChangeIndirectCosts,
                                                .setup = &PrepareIndirectCostChangeOf,
                                                .step = &BaseChangeSteps::indirectCosts};

/// The free lines' wrapper: the line's record as its conflicts carry it, handed to the free-resource step.
HRESULT ChangeFreeLine(CExpenseMaster& master, DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                       CProgressWnd* progress, IFormLine* line, const ConflictList* earlier, uint32_t options,
                       IJobKindReplacementCache* replacements, IJobKindFactorCache* factors,
                       HRESULT (CExpenseMaster::*step)(DATABASE_CHANGE_PARAMS*, ConflictList*, CProgressWnd*,
                                                       IFormLine*, const ConflictList*, uint32_t,
                                                       IJobKindReplacementCache*, IJobKindFactorCache*,
                                                       const std::wstring&, const std::wstring&,
                                                       const _EXTENDED_DATA&))
{
    if (!params || !conflicts || !progress || !line || !earlier || !factors)
        return E_INVALIDARG;
    const _EXTENDED_DATA data = FreeLineConflictData(master, line);
    if (data.iType == 0)
        return E_FAIL;
    // Materials and machines begin alike: their code and name stand at the same places.
    const EXPENSE_MATERIAL& resource = data.Material;
    (master.*step)(params, conflicts, progress, line, earlier, options, replacements, factors,
                   std::wstring(TextOf(resource.wcCode)), std::wstring(TextOf(resource.wcName)), data);
    return S_OK;
}

constexpr auto kIndexFreeStep = &CExpenseMaster::ChangeIndexJobKindOfFreeResource;
constexpr auto kIndirectFreeStep = &CExpenseMaster::ChangeIndirectJobKindOfFreeResource;

} // namespace

const JobKindChangeRun& CJobKindChangeHooks::RunOf(JobKindChangeRun& own, DATABASE_CHANGE_PARAMS* params,
                                                   ConflictList* conflicts, CProgressWnd* progress,
                                                   const ConflictList* earlier, uint32_t options,
                                                   IJobKindReplacementCache* replacements,
                                                   IJobKindFactorCache* factors,
                                                   IJobKindFactorCache* corrections, int reserved) const
{
    if (m_walkRun && m_walkRun->Holds(params, conflicts, earlier, options, factors, corrections, reserved))
        return *m_walkRun;
    own = {.params = params,
           .conflicts = conflicts,
           .progress = progress,
           .earlier = earlier,
           .options = options,
           .replacements = replacements,
           .factors = factors,
           .corrections = corrections,
           .reserved = reserved};
    return own;
}

HRESULT CJobKindChangeHooks::WalkFamily(const JobKindChange& family, const JobKindChangeWalk& walk,
                                        DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                        CProgressWnd* progress, const ConflictList* earlier,
                                        IJobKindReplacementCache* replacements, IJobKindFactorCache* factors)
{
    return RunGiven(params && conflicts && progress && earlier && replacements && factors, [&] {
        CExpenseMaster& master = MasterOf(*this);
        // The corrections of each job kind, for this call alone.
        const ComPtr<IJobKindFactorCache> corrections =
            family.withCorrections ? CreateJobKindFactorCache() : ComPtr<IJobKindFactorCache>();
        const JobKindChangeRun run{.params = params,
                                   .conflicts = conflicts,
                                   .progress = progress,
                                   .earlier = earlier,
                                   .options = master.GetJobKindModuleValue(),
                                   .replacements = replacements,
                                   .factors = factors,
                                   .corrections = corrections.Get()};
        // The steps of the walk share its look-ups of the base's name and of the earlier conflicts.
        const ScopedValue walking(m_walkRun, &run);
        RunBaseChangeWalk(master, walk, run);
    });
}

HRESULT CJobKindChangeHooks::ChangeFamilyOfFreeResource(
    const JobKindChange& family, DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
    CProgressWnd* progress, IFormLine* line, const ConflictList* earlier, uint32_t options,
    IJobKindReplacementCache* replacements, IJobKindFactorCache* factors, const std::wstring& code,
    const std::wstring& name, const _EXTENDED_DATA& lineData)
{
    return RunGiven(params && conflicts && progress && line && earlier && factors, [&] {
        // The walk's run, for its base name, earlier conflicts and corrections; a step called alone loads
        // no corrections.
        JobKindChangeRun own;
        const JobKindChangeRun* walk = m_walkRun;
        const JobKindChangeRun& run =
            walk && walk->Holds(params, conflicts, earlier, options, factors, walk->corrections,
                                walk->reserved)
                ? *walk
                : RunOf(own, params, conflicts, progress, earlier, options, replacements, factors);
        ChangeJobKindOfFreeResource(MasterOf(*this), family, run, line, code, name, lineData, kChangeRules);
    });
}

HRESULT CJobKindChangeHooks::ChangeIndices(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                           CProgressWnd* progress, const ConflictList* earlier,
                                           IJobKindReplacementCache* replacements,
                                           IJobKindFactorCache* factors)
{
    return WalkFamily(kIndexChange, kIndexChangeWalk, params, conflicts, progress, earlier, replacements,
                      factors);
}

HRESULT CJobKindChangeHooks::ChangeIndirectCosts(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                                 CProgressWnd* progress, const ConflictList* earlier,
                                                 IJobKindReplacementCache* replacements,
                                                 IJobKindFactorCache* factors)
{
    return WalkFamily(kIndirectChange, kIndirectChangeWalk, params, conflicts, progress, earlier,
                      replacements, factors);
}

HRESULT CJobKindChangeHooks::PrepareIndexChange(DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts,
                                                CProgressWnd* progress, const ConflictList* earlier,
                                                uint32_t options, IJobKindReplacementCache* replacements,
                                                IJobKindFactorCache* factors)
{
    JobKindChangeRun own;
    return RunGiven(params && conflicts && progress && earlier && replacements && factors, [&] {
        PrepareJobKindChange(
            MasterOf(*this), kIndexChange,
            RunOf(own, params, conflicts, progress, earlier, options, replacements, factors));
    });
}

HRESULT CJobKindChangeHooks::PrepareIndirectCostChange(DATABASE_CHANGE_PARAMS* params,
                                                       ConflictList* conflicts, CProgressWnd* progress,
                                                       const ConflictList* earlier, uint32_t options,
                                                       IJobKindReplacementCache* replacements,
                                                       IJobKindFactorCache* factors,
                                                       IJobKindFactorCache* corrections)
{
    JobKindChangeRun own;
    return RunGiven(params && conflicts && progress && earlier && factors && corrections, [&] {
        PrepareJobKindChange(
            MasterOf(*this), kIndirectChange,
            RunOf(own, params, conflicts, progress, earlier, options, replacements, factors, corrections));
    });
}

HRESULT CJobKindChangeHooks::ChangeIndicesOfExpenseLine(DATABASE_CHANGE_PARAMS* params,
                                                        ConflictList* conflicts, CProgressWnd* progress,
                                                        IFormLine* line, const ConflictList* earlier,
                                                        uint32_t options,
                                                        IJobKindReplacementCache* replacements,
                                                        IJobKindFactorCache* factors)
{
    JobKindChangeRun own;
    return RunGiven(params && conflicts && progress && line && earlier && factors, [&] {
        ChangeJobKindOfRate(MasterOf(*this), kIndexChange,
                            RunOf(own, params, conflicts, progress, earlier, options, replacements, factors),
                            line);
    });
}

HRESULT CJobKindChangeHooks::ChangeIndirectCostsOfExpenseLine(
    DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts, CProgressWnd* progress, IFormLine* line,
    const ConflictList* earlier, uint32_t options, IJobKindReplacementCache* replacements,
    IJobKindFactorCache* factors, IJobKindFactorCache* corrections, int reserved)
{
    JobKindChangeRun own;
    return RunGiven(params && conflicts && progress && line && earlier && factors && corrections, [&] {
        ChangeJobKindOfRate(MasterOf(*this), kIndirectChange,
                            RunOf(own, params, conflicts, progress, earlier, options, replacements, factors,
                                  corrections, reserved),
                            line);
    });
}

HRESULT CJobKindChangeHooks::ChangeIndexJobKindOfFreeResource(
    DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts, CProgressWnd* progress, IFormLine* line,
    const ConflictList* earlier, uint32_t options, IJobKindReplacementCache* replacements,
    IJobKindFactorCache* factors, const std::wstring& code, const std::wstring& name,
    const _EXTENDED_DATA& lineData)
{
    return ChangeFamilyOfFreeResource(kIndexChange, params, conflicts, progress, line, earlier, options,
                                      replacements, factors, code, name, lineData);
}

HRESULT CJobKindChangeHooks::ChangeIndirectJobKindOfFreeResource(
    DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts, CProgressWnd* progress, IFormLine* line,
    const ConflictList* earlier, uint32_t options, IJobKindReplacementCache* replacements,
    IJobKindFactorCache* factors, const std::wstring& code, const std::wstring& name,
    const _EXTENDED_DATA& lineData)
{
    return ChangeFamilyOfFreeResource(kIndirectChange, params, conflicts, progress, line, earlier, options,
                                      replacements, factors, code, name, lineData);
}

// The free lines of either family hand their resource to the family's free-resource step.

HRESULT CJobKindChangeHooks::ChangeIndicesOfUnusedMaterialLine(DATABASE_CHANGE_PARAMS* params,
                                                               ConflictList* conflicts,
                                                               CProgressWnd* progress, IFormLine* line,
                                                               const ConflictList* earlier, uint32_t options,
                                                               IJobKindReplacementCache* replacements,
                                                               IJobKindFactorCache* factors)
{
    return ChangeFreeLine(MasterOf(*this), params, conflicts, progress, line, earlier, options, replacements,
                          factors, kIndexFreeStep);
}

HRESULT CJobKindChangeHooks::ChangeIndicesOfTransportLine(DATABASE_CHANGE_PARAMS* params,
                                                          ConflictList* conflicts, CProgressWnd* progress,
                                                          IFormLine* line, const ConflictList* earlier,
                                                          uint32_t options,
                                                          IJobKindReplacementCache* replacements,
                                                          IJobKindFactorCache* factors)
{
    return ChangeFreeLine(MasterOf(*this), params, conflicts, progress, line, earlier, options, replacements,
                          factors, kIndexFreeStep);
}

HRESULT CJobKindChangeHooks::ChangeIndicesOfLadingLine(DATABASE_CHANGE_PARAMS* params,
                                                       ConflictList* conflicts, CProgressWnd* progress,
                                                       IFormLine* line, const ConflictList* earlier,
                                                       uint32_t options,
                                                       IJobKindReplacementCache* replacements,
                                                       IJobKindFactorCache* factors)
{
    return ChangeFreeLine(MasterOf(*this), params, conflicts, progress, line, earlier, options, replacements,
                          factors, kIndexFreeStep);
}

HRESULT CJobKindChangeHooks::ChangeIndicesOfUnloadingLine(DATABASE_CHANGE_PARAMS* params,
                                                          ConflictList* conflicts, CProgressWnd* progress,
                                                          IFormLine* line, const ConflictList* earlier,
                                                          uint32_t options,
                                                          IJobKindReplacementCache* replacements,
                                                          IJobKindFactorCache* factors)
{
    return ChangeFreeLine(MasterOf(*this), params, conflicts, progress, line, earlier, options, replacements,
                          factors, kIndexFreeStep);
}

HRESULT CJobKindChangeHooks::ChangeIndicesOfUnusedMachineLine(DATABASE_CHANGE_PARAMS* params,
                                                              ConflictList* conflicts, CProgressWnd* progress,
                                                              IFormLine* line, const ConflictList* earlier,
                                                              uint32_t options,
                                                              IJobKindReplacementCache* replacements,
                                                              IJobKindFactorCache* factors)
{
    return ChangeFreeLine(MasterOf(*this), params, conflicts, progress, line, earlier, options, replacements,
                          factors, kIndexFreeStep);
}

HRESULT CJobKindChangeHooks::ChangeIndirectCostsOfUnusedMaterialLine(
    DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts, CProgressWnd* progress, IFormLine* line,
    const ConflictList* earlier, uint32_t options, IJobKindReplacementCache* replacements,
    IJobKindFactorCache* factors)
{
    return ChangeFreeLine(MasterOf(*this), params, conflicts, progress, line, earlier, options, replacements,
                          factors, kIndirectFreeStep);
}

HRESULT CJobKindChangeHooks::ChangeIndirectCostsOfTransportLine(DATABASE_CHANGE_PARAMS* params,
                                                                ConflictList* conflicts,
                                                                CProgressWnd* progress, IFormLine* line,
                                                                const ConflictList* earlier, uint32_t options,
                                                                IJobKindReplacementCache* replacements,
                                                                IJobKindFactorCache* factors)
{
    return ChangeFreeLine(MasterOf(*this), params, conflicts, progress, line, earlier, options, replacements,
                          factors, kIndirectFreeStep);
}

HRESULT CJobKindChangeHooks::ChangeIndirectCostsOfLadingLine(DATABASE_CHANGE_PARAMS* params,
                                                             ConflictList* conflicts, CProgressWnd* progress,
                                                             IFormLine* line, const ConflictList* earlier,
                                                             uint32_t options,
                                                             IJobKindReplacementCache* replacements,
                                                             IJobKindFactorCache* factors)
{
    return ChangeFreeLine(MasterOf(*this), params, conflicts, progress, line, earlier, options, replacements,
                          factors, kIndirectFreeStep);
}

HRESULT CJobKindChangeHooks::ChangeIndirectCostsOfUnloadingLine(DATABASE_CHANGE_PARAMS* params,
                                                                ConflictList* conflicts,
                                                                CProgressWnd* progress, IFormLine* line,
                                                                const ConflictList* earlier, uint32_t options,
                                                                IJobKindReplacementCache* replacements,
                                                                IJobKindFactorCache* factors)
{
    return ChangeFreeLine(MasterOf(*this), params, conflicts, progress, line, earlier, options, replacements,
                          factors, kIndirectFreeStep);
}

HRESULT CJobKindChangeHooks::ChangeIndirectCostsOfUnusedMachineLine(
    DATABASE_CHANGE_PARAMS* params, ConflictList* conflicts, CProgressWnd* progress, IFormLine* line,
    const ConflictList* earlier, uint32_t options, IJobKindReplacementCache* replacements,
    IJobKindFactorCache* factors)
{
    return ChangeFreeLine(MasterOf(*this), params, conflicts, progress, line, earlier, options, replacements,
                          factors, kIndirectFreeStep);
}
