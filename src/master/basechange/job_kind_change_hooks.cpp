// The master's named steps of the changes of indices and of indirect costs. Each family's step checks its
// arguments, finds the run it belongs to and hands the line to the one step of both families
// (job_kind_change_setup.cpp, job_kind_line_steps.cpp) with its family's trait.

#include "common/text.h"
#include "master/basechange/change_parameters.h"
#include "master/basechange/job_kind_change_hooks.h"

#include "host/database_change.h"
#include "master/basechange/base_change_walk.h"
#include "master/basechange/job_kind_change_step.h"
#include "master/basechange/position_contexts.h"
#include "master/expense/expense_master.h"
#include "master/jobkinds/factor_sets.h"

namespace {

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
    return master.PrepareIndexChange(run);
}

HRESULT PrepareIndirectCostChangeOf(CExpenseMaster& master, const JobKindChangeRun& run)
{
    return master.PrepareIndirectCostChange(run);
}

constexpr JobKindChangeWalk kIndexChangeWalk{.title = "Смена индексов",
                                             .enabled = &DATABASE_CHANGE_PARAMS::fChangeIndices,
                                             .setup = &PrepareIndexChangeOf,
                                             .step = &BaseChangeSteps::indices};

constexpr JobKindChangeWalk kIndirectChangeWalk{.title = "Смена косвенных затрат",
                                                .enabled = &DATABASE_CHANGE_PARAMS::fChangeIndirectCosts,
                                                .setup = &PrepareIndirectCostChangeOf,
                                                .step = &BaseChangeSteps::indirectCosts};

/// Whether the run holds what every step of a line needs.
bool GivesLineSteps(const JobKindChangeRun& run, IFormLine* line)
{
    return run.call.params && run.call.conflicts && run.call.progress && line && run.call.earlier &&
           run.factors;
}

using FreeResourceStep = HRESULT (CExpenseMaster::*)(const JobKindChangeRun&, IFormLine*, const std::wstring&,
                                                     const std::wstring&, const _EXTENDED_DATA&);

/// The free lines' wrapper: the line's record as its conflicts carry it, handed to the free-resource step
/// of the family.
HRESULT ChangeFreeLine(CExpenseMaster& master, const JobKindChangeRun& run, IFormLine* line,
                       FreeResourceStep step)
{
    if (!GivesLineSteps(run, line))
        return E_INVALIDARG;
    const _EXTENDED_DATA data = FreeLineConflictData(master, line);
    if (data.iType == 0)
        return E_FAIL;
    // Materials and machines begin alike: their code and name stand at the same places.
    const EXPENSE_MATERIAL& resource = data.Material;
    (master.*step)(run, line, std::wstring(TextOf(resource.wcCode)), std::wstring(TextOf(resource.wcName)),
                   data);
    return S_OK;
}

constexpr FreeResourceStep kIndexFreeStep = &CExpenseMaster::ChangeIndexJobKindOfFreeResource;
constexpr FreeResourceStep kIndirectFreeStep = &CExpenseMaster::ChangeIndirectJobKindOfFreeResource;

} // namespace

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
        // The steps of the walk share its look-ups of the base's name and of the earlier conflicts.
        const JobKindChangeRun run{
            .call = {.params = params, .conflicts = conflicts, .progress = progress, .earlier = earlier},
            .options = master.GetJobKindModuleValue(),
            .replacements = replacements,
            .factors = factors,
            .corrections = corrections.Get()};
        RunBaseChangeWalk(master, walk, run);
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

HRESULT CJobKindChangeHooks::PrepareIndexChange(const JobKindChangeRun& run)
{
    return RunGiven(run.call.params && run.call.conflicts && run.call.progress && run.call.earlier &&
                        run.replacements && run.factors,
                    [&] { PrepareJobKindChange(MasterOf(*this), kIndexChange, run); });
}

HRESULT CJobKindChangeHooks::PrepareIndirectCostChange(const JobKindChangeRun& run)
{
    return RunGiven(run.call.params && run.call.conflicts && run.call.progress && run.call.earlier &&
                        run.factors && run.corrections,
                    [&] { PrepareJobKindChange(MasterOf(*this), kIndirectChange, run); });
}

HRESULT CJobKindChangeHooks::ChangeIndicesOfExpenseLine(const JobKindChangeRun& run, IFormLine* line)
{
    return RunGiven(GivesLineSteps(run, line),
                    [&] { ChangeJobKindOfRate(MasterOf(*this), kIndexChange, run, line); });
}

HRESULT CJobKindChangeHooks::ChangeIndirectCostsOfExpenseLine(const JobKindChangeRun& run, IFormLine* line)
{
    return RunGiven(GivesLineSteps(run, line) && run.corrections,
                    [&] { ChangeJobKindOfRate(MasterOf(*this), kIndirectChange, run, line); });
}

HRESULT CJobKindChangeHooks::ChangeIndexJobKindOfFreeResource(const JobKindChangeRun& run, IFormLine* line,
                                                              const std::wstring& code,
                                                              const std::wstring& name,
                                                              const _EXTENDED_DATA& lineData)
{
    return RunGiven(GivesLineSteps(run, line), [&] {
        ChangeJobKindOfFreeResource(MasterOf(*this), kIndexChange, run, line, code, name, lineData,
                                    kChangeRules);
    });
}

HRESULT CJobKindChangeHooks::ChangeIndirectJobKindOfFreeResource(const JobKindChangeRun& run, IFormLine* line,
                                                                 const std::wstring& code,
                                                                 const std::wstring& name,
                                                                 const _EXTENDED_DATA& lineData)
{
    return RunGiven(GivesLineSteps(run, line), [&] {
        ChangeJobKindOfFreeResource(MasterOf(*this), kIndirectChange, run, line, code, name, lineData,
                                    kChangeRules);
    });
}

// The free lines of either family hand their resource to the family's free-resource step.

HRESULT CJobKindChangeHooks::ChangeIndicesOfUnusedMaterialLine(const JobKindChangeRun& run, IFormLine* line)
{
    return ChangeFreeLine(MasterOf(*this), run, line, kIndexFreeStep);
}

HRESULT CJobKindChangeHooks::ChangeIndicesOfTransportLine(const JobKindChangeRun& run, IFormLine* line)
{
    return ChangeFreeLine(MasterOf(*this), run, line, kIndexFreeStep);
}

HRESULT CJobKindChangeHooks::ChangeIndicesOfLadingLine(const JobKindChangeRun& run, IFormLine* line)
{
    return ChangeFreeLine(MasterOf(*this), run, line, kIndexFreeStep);
}

HRESULT CJobKindChangeHooks::ChangeIndicesOfUnloadingLine(const JobKindChangeRun& run, IFormLine* line)
{
    return ChangeFreeLine(MasterOf(*this), run, line, kIndexFreeStep);
}

HRESULT CJobKindChangeHooks::ChangeIndicesOfUnusedMachineLine(const JobKindChangeRun& run, IFormLine* line)
{
    return ChangeFreeLine(MasterOf(*this), run, line, kIndexFreeStep);
}

HRESULT CJobKindChangeHooks::ChangeIndirectCostsOfUnusedMaterialLine(const JobKindChangeRun& run,
                                                                     IFormLine* line)
{
    return ChangeFreeLine(MasterOf(*this), run, line, kIndirectFreeStep);
}

HRESULT CJobKindChangeHooks::ChangeIndirectCostsOfTransportLine(const JobKindChangeRun& run, IFormLine* line)
{
    return ChangeFreeLine(MasterOf(*this), run, line, kIndirectFreeStep);
}

HRESULT CJobKindChangeHooks::ChangeIndirectCostsOfLadingLine(const JobKindChangeRun& run, IFormLine* line)
{
    return ChangeFreeLine(MasterOf(*this), run, line, kIndirectFreeStep);
}

HRESULT CJobKindChangeHooks::ChangeIndirectCostsOfUnloadingLine(const JobKindChangeRun& run, IFormLine* line)
{
    return ChangeFreeLine(MasterOf(*this), run, line, kIndirectFreeStep);
}

HRESULT CJobKindChangeHooks::ChangeIndirectCostsOfUnusedMachineLine(const JobKindChangeRun& run,
                                                                    IFormLine* line)
{
    return ChangeFreeLine(MasterOf(*this), run, line, kIndirectFreeStep);
}
