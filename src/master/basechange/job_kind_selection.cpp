// The job kinds of a rate, or of a free line, chosen again in the bases selected for indices and indirect
// costs while the user settles the conflicts of a change: each side found by the option word, the base's
// default or the user's choice in the selection window, and written into the line with its coefficients.
// Each choice is reported as a conflict of its family.

#include "master/basechange/job_kind_change.h"

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/database_change.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "master/basechange/change_parameters.h"
#include "master/basechange/conflict_kinds.h"
#include "master/basechange/conflict_objects.h"
#include "master/basechange/conflict_search.h"
#include "master/basechange/rate_factor_groups.h"
#include "master/expense/expense_master.h"
#include "master/jobkinds/job_kind_assignment.h"
#include "master/jobkinds/job_kind_factors.h"
#include "master/jobkinds/job_kind_loaders.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/jobkinds/job_kind_sides.h"
#include "refdb/facade.h"
#include "refdb/facade_results.h"
#include "refdb/factor_records.h"

#include <algorithm>
#include <optional>
#include <set>

namespace {

/// One side of a rate's choice: its family, the base to choose in, and where the choice goes.
struct RateChoiceSide
{
    const JobKindChange& family;
    const std::wstring& base;
    JOBKIND_RECORD* jobKind;
    uint8_t* mode;
    uint8_t* determined;
    /// Still to be chosen in the window.
    bool open = false;
    /// The children of the parent conflict that wait for this side.
    ConflictList waiting;
};

_EXTENDED_DATA RateData(const SINGLE_EXPENSE& rate)
{
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    data.Expense = rate;
    return DetachedLineData(data);
}

ComPtr<IConflictInfo> RateConflict(int kind, const char* text, const SINGLE_EXPENSE& rate,
                                   const std::string& baseName)
{
    return CreateConflictForLine(
        kind, StrFormat(text, ToAnsi(TextOf(rate.wcCode)), ToAnsi(TextOf(rate.wcName)), baseName), -1,
        RateData(rate), {}, -1, -1, -1);
}

/// A found job kind, reported solved with its solution; the caller's solution records it too.
void ReportFound(const RateChoiceSide& side, const SINGLE_EXPENSE& rate, const std::string& baseName,
                 int mode, ConflictList& results, IConflictSolution* solution)
{
    if (solution)
        solution->SetJobKind(side.jobKind, mode, side.family.solutionSide);
    ComPtr<IConflictInfo> conflict =
        RateConflict(side.family.found, ConflictText::kRateJobKindFound, rate, baseName);
    conflict->SetAttachment(
        AsUnknown(MakeJobKindSolution(*side.jobKind, mode, side.family.solutionSide).Get()));
    conflict->SetSolved();
    results.push_back(conflict);
}

/// A side that could not be settled, reported with the conflicts that wait for it as its children.
void ReportNotFound(const RateChoiceSide& side, const SINGLE_EXPENSE& rate, const std::string& baseName,
                    ConflictList& results)
{
    ComPtr<IConflictInfo> conflict =
        RateConflict(side.family.notFound, ConflictText::kRateJobKindNotFound, rate, baseName);
    for (const ComPtr<IConflictInfo>& child : side.waiting)
        conflict->AddChild(child.Get());
    results.push_back(conflict);
}

/// The first steps of a side under the option word: the base's default, none or the table's own.
void SettleByOptions(CExpenseMaster& master, RateChoiceSide& side, const SINGLE_EXPENSE& rate,
                     uint32_t options, ConflictList& results, IConflictSolution* solution)
{
    const JobKindSide& jobKinds = side.family.side;
    side.open = false;
    if (options & jobKinds.selectExpense) {
        side.open = true;
        const std::string baseName = ReportedBaseName(side.base);
        if (options & jobKinds.useDefault) {
            std::vector<JOBKIND_RECORD> candidates;
            int defaultId = -1;
            side.family.proposals(JobKindSourcesOf(master), std::wstring(TextOf(rate.wcCode)), side.base,
                                  candidates, &defaultId);
            const auto preferred = std::ranges::find(candidates, defaultId, &JOBKIND_RECORD::iID);
            if (defaultId != -1 && preferred != candidates.end()) {
                *side.jobKind = *preferred;
                side.open = false;
                ReportFound(side, rate, baseName, *side.mode, results, solution);
            }
        }
    } else if (options & jobKinds.selectNone) {
        *side.jobKind = NoJobKind();
    } else if (options & jobKinds.selectSection) {
        *side.jobKind = (master.JobKindState().*jobKinds.section).jobKind;
    }
    *side.determined = side.open ? 0 : 1;
}

/// The coefficients a side's job kind brings to a line under the option word: none, the table's own, or
/// those of the job kind from the cache or the base.
FactorList NewJobKindFactors(CExpenseMaster& master, const JobKindSide& side, const JOBKIND_RECORD& jobKind,
                             uint32_t options, const std::wstring& base, IJobKindFactorCache* cache)
{
    FactorList factors;
    if (options & side.selectNone)
        return factors;
    if (options & side.selectSection)
        return (master.JobKindState().*side.section).factors;
    if (!(options & side.selectExpense))
        return factors;
    if (cache && cache->GetFactors(&jobKind, &factors) == S_OK)
        return factors;
    JobKindSources sources = JobKindSourcesOf(master);
    sources.indexBase = sources.indirectBase = base;
    if (!LoadSideFactors(sources, side, jobKind, factors))
        factors.clear();
    if (cache)
        cache->SetFactors(&jobKind, &factors);
    return factors;
}

} // namespace

void AddChildConflicts(IConflictInfo* conflict, const ConflictList& list)
{
    if (!conflict)
        return;
    for (const ComPtr<IConflictInfo>& child : list)
        conflict->AddChild(child.Get());
}

void CJobKindChangeHooks::SelectRateJobKinds(IConflictInfo* parent, const SINGLE_EXPENSE* rate,
                                             const std::wstring& rateBase, const std::wstring& indexBase,
                                             const std::wstring& indirectBase, JOBKIND_RECORD* indexing,
                                             uint8_t* indexingMode, JOBKIND_RECORD* indirect,
                                             uint8_t* indirectMode, ConflictList* results,
                                             uint8_t* indexingDetermined, uint8_t* indirectDetermined,
                                             IConflictSolution* solution, IConflictSolution*)
{
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (!parent || !rate || !results || !facade.GetCurrentBaseFactors || !indexing || !indexingMode ||
        !indirect || !indirectMode || !indexingDetermined || !indirectDetermined)
        return;
    CExpenseMaster& master = MasterOf(*this);
    const uint32_t options = master.GetJobKindModuleValue();
    RateChoiceSide sides[] = {{kIndexChange, indexBase, indexing, indexingMode, indexingDetermined},
                              {kIndirectChange, indirectBase, indirect, indirectMode, indirectDetermined}};
    for (RateChoiceSide& side : sides)
        SettleByOptions(master, side, *rate, options, *results, solution);
    if (!sides[0].open && !sides[1].open)
        return;

    JOBKIND_SELECT_REQUEST request{};
    CopyText(request.wcIndexBaseCode, WideView(indexBase));
    CopyText(request.wcIndirectBaseCode, WideView(indirectBase));
    CopyText(request.wcRateBaseCode, WideView(rateBase));
    CopyText(request.wcRateCode, WideView(TextOf(rate->wcCode)));
    CopyText(request.wcRateName, WideView(TextOf(rate->wcName)));
    int* results_[] = {&request.iIndexResult, &request.iIndirectResult};
    if (sides[0].open) {
        request.fIndexJobKind = 1;
        request.iIndexResult = *indexingMode == 0 ? 1 : 0;
    }
    if (sides[1].open) {
        request.fIndirectJobKind = 1;
        request.iIndirectResult = *indirectMode == 0 ? 1 : 0;
    }
    TaskPtr<BASE_FACTOR> chosen;
    const bool confirmed = facade.GetCurrentBaseFactors(&request, indexing, indirect, chosen.Put()) != 0;
    TerminateText(indexing->wcName);
    TerminateText(indirect->wcName);
    const std::set<int> waitingKinds[] = {{kIndexChange.notFound, kIndexChange.several},
                                          {kIndirectChange.notFound, kIndirectChange.several}};
    for (int i = 0; i < 2; ++i)
        CollectChildConflicts(parent, &waitingKinds[i], sides[i].waiting);

    if (confirmed) {
        for (int i = 0; i < 2; ++i) {
            RateChoiceSide& side = sides[i];
            if (!side.open)
                continue;
            const std::optional<std::wstring> name =
                facade.GetBaseInfo ? FindBaseName(side.base) : std::optional<std::wstring>(side.base);
            if (name) {
                ReportFound(side, *rate, ReportedBaseName(side.base), *results_[i] == 0 ? 1 : 0, *results,
                            solution);
                *side.determined = 1;
            } else {
                ReportNotFound(side, *rate, ToAnsi(side.base), *results);
                parent->ClearChildren();
                AddChildConflicts(parent, sides[1 - i].waiting);
            }
        }
    } else {
        parent->ClearChildren();
        for (RateChoiceSide& side : sides) {
            if (side.open) {
                *side.determined = 0;
                ReportNotFound(side, *rate, ReportedBaseName(side.base), *results);
            } else {
                AddChildConflicts(parent, side.waiting);
            }
        }
    }
    *indexingMode = request.iIndexResult == 0 ? 1 : 0;
    *indirectMode = request.iIndirectResult == 0 ? 1 : 0;
}

void CJobKindChangeHooks::ApplyJobKindsToLine(IConflictInfo* parent, IFormLine* line, int applyIndexing,
                                              const JOBKIND_RECORD* indexing, const uint8_t* indexingMode,
                                              int applyIndirect, const JOBKIND_RECORD* indirect,
                                              const uint8_t* indirectMode, const std::wstring& indexBase,
                                              const std::wstring& indirectBase, IJobKindReplacementCache*,
                                              IJobKindFactorCache* indexingFactors, IJobKindReplacementCache*,
                                              IJobKindFactorCache* indirectFactors, IJobKindFactorCache*)
{
    if (!parent || !line || !indexingMode || !indirectMode)
        return;
    const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(line);
    const ComPtr<ICoefficient> list = QueryCoefficientList(line);
    if (!data || !list)
        return;
    CExpenseMaster& master = MasterOf(*this);
    const uint32_t options = master.GetJobKindModuleValue();
    const int32_t masterId = master.GetMasterID();
    const int32_t formId = master.FormProxy().GetFormID();
    struct Side
    {
        const JobKindChange& family;
        bool apply;
        const JOBKIND_RECORD* jobKind;
        uint8_t mode;
        const std::wstring& base;
        IJobKindFactorCache* cache;
    };
    const Side sides[] = {
        {kIndexChange, applyIndexing != 0, indexing, *indexingMode, indexBase, indexingFactors},
        {kIndirectChange, applyIndirect != 0, indirect, *indirectMode, indirectBase, indirectFactors}};
    for (const Side& side : sides) {
        if (!side.apply || !side.jobKind)
            continue;
        const JobKindSide& jobKinds = side.family.side;
        jobKinds.Set(*data.Get(), side.jobKind);
        if (side.jobKind->iID == -1)
            master.NotifyDocument(jobKinds.notice, line, -1);
        jobKinds.Clear(*data.Get());
        const bool supplied = (options & jobKinds.selectExpense) && (options & jobKinds.useFactors);
        FactorList added;
        FactorList listed;
        for (EXPENSE_FACTOR factor :
             NewJobKindFactors(master, jobKinds, *side.jobKind, options, side.base, side.cache)) {
            if (!side.family.supplies(factor.iType))
                continue;
            side.family.flagChosen(factor, side.mode);
            // An index on the direct cost applies once.
            if (&side.family == &kIndexChange && !side.mode)
                factor.fSingle = 1;
            jobKinds.Add(*data.Get(), &factor);
            added.push_back(factor);
            if (supplied)
                factor.dwFlags |= jobKinds.factorFlag;
            listed.push_back(factor);
        }
        if (&side.family == &kIndirectChange && (options & USE_JOBKIND_INDIRECT)) {
            JobKindSources sources = JobKindSourcesOf(master);
            sources.indirectBase = side.base;
            const FactorList corrections = LoadUsedJobKindCorrections(master, sources, *side.jobKind);
            listed.insert(listed.end(), corrections.begin(), corrections.end());
        }
        side.family.regroupForChoice(*list.Get(), options, supplied ? &listed : nullptr);

        // The free lines that waited for this rate take the same.
        const std::set<int> waitingKinds = {side.family.notFound, side.family.several};
        ConflictList waiting;
        CollectChildConflicts(parent, &waitingKinds, waiting);
        for (const ComPtr<IConflictInfo>& child : waiting) {
            if (child->GetMasterId() != masterId || child->GetOwner() != formId)
                continue;
            const auto entry = master.Lines().Find(child->GetLineId());
            if (entry == master.Lines().end())
                continue;
            const ComPtr<IJobKindData> childData = QueryAs<IJobKindData>(entry->line.Get());
            if (!childData)
                continue;
            jobKinds.Set(*childData.Get(), side.jobKind);
            jobKinds.Clear(*childData.Get());
            for (const EXPENSE_FACTOR& factor : added)
                jobKinds.Add(*childData.Get(), &factor);
        }
    }
}

namespace {

/// A free line of either family picks its job kind anew while the conflicts are settled, as in the change
/// but without progress and without waiting for its price. A line without job-kind data or data, or of a
/// kind that the change gives no record, is left alone.
void SelectFreeLineJobKind(CExpenseMaster& master, const JobKindChange& family,
                           DATABASE_CHANGE_PARAMS* params, IFormLine* line, ConflictList* results,
                           const ConflictList* earlier, IJobKindReplacementCache* replacements,
                           IJobKindFactorCache* factors)
{
    if (!params || !line || !results || !earlier || !factors)
        return;
    const ComPtr<IExpenseLineData> lineData = QueryExpenseLine(line);
    const void* record = lineData ? lineData->GetRecord() : nullptr;
    const _EXTENDED_DATA data = FreeLineConflictData(master, line);
    if (!QueryAs<IJobKindData>(line) || !record || data.iType == 0)
        return;
    const auto& resource = *static_cast<const EXPENSE_MATERIAL*>(record);
    CProgressWndDummyImpl progress;
    const JobKindChangeRun run{
        .call = {.params = params, .conflicts = results, .progress = &progress, .earlier = earlier},
        .options = master.GetJobKindModuleValue(),
        .replacements = replacements,
        .factors = factors};
    // What the look-ups meet is reported as conflicts; a line that cannot be changed stays as it is.
    ComBoundary([&] {
        ChangeJobKindOfFreeResource(master, family, run, line, std::wstring(TextOf(resource.wcCode)),
                                    std::wstring(TextOf(resource.wcName)), data, kSelectionRules);
    });
}

} // namespace

void CJobKindChangeHooks::SelectFreeResourceIndexJobKind(DATABASE_CHANGE_PARAMS* params, IFormLine* line,
                                                         ConflictList* results, const ConflictList* earlier,
                                                         IJobKindReplacementCache* replacements,
                                                         IJobKindFactorCache* factors)
{
    SelectFreeLineJobKind(MasterOf(*this), kIndexChange, params, line, results, earlier, replacements,
                          factors);
}

void CJobKindChangeHooks::SelectFreeResourceIndirectJobKind(
    DATABASE_CHANGE_PARAMS* params, IFormLine* line, ConflictList* results, const ConflictList* earlier,
    IJobKindReplacementCache* replacements, IJobKindFactorCache* factors, IJobKindFactorCache*)
{
    SelectFreeLineJobKind(MasterOf(*this), kIndirectChange, params, line, results, earlier, replacements,
                          factors);
}

void CJobKindChangeHooks::SelectFreeTransportIndirectJobKind(
    DATABASE_CHANGE_PARAMS* params, IFormLine* line, ConflictList* results, const ConflictList* earlier,
    IJobKindReplacementCache* replacements, IJobKindFactorCache* factors, IJobKindFactorCache* callFactors,
    IConflictSolution* solution, IConflictSolution*)
{
    if (!params || !line || !results || !earlier || !replacements || !factors || !callFactors)
        return;
    CExpenseMaster& master = MasterOf(*this);
    const ComPtr<IJobKindData> data = QueryAs<IJobKindData>(line);
    const ComPtr<IExpenseLineData> lineData = QueryExpenseLine(line);
    const void* record = lineData ? lineData->GetRecord() : nullptr;
    if (!data || !record)
        return;
    const uint32_t options = master.GetJobKindModuleValue();
    if (!(options & SELECT_EXPENSE_INDIRECT) || !(options & kIndirectJobKindByOwnCode)) {
        if (params->fChangeIndirectCosts)
            SelectFreeResourceIndirectJobKind(params, line, results, earlier, replacements, factors,
                                              callFactors);
        return;
    }
    const auto& resource = *static_cast<const EXPENSE_MATERIAL*>(record);
    const std::wstring code(TextOf(resource.wcCode));
    const std::wstring name(TextOf(resource.wcName));
    const std::wstring base = ToWide(params->strIndirectCostsBase);
    const std::string baseName = ReportedBaseName(base);
    const _EXTENDED_DATA conflictData = FreeLineConflictData(master, line);
    const int32_t lineId = line->GetLineID();
    const int32_t masterId = master.GetMasterID();
    const int32_t formId = master.FormProxy().GetFormID();
    const std::string caption = ToAnsi(GetLinePropertyText(line, LineField::Caption));
    const auto report = [&](int kind, const char* text, const JOBKIND_RECORD* solved, int mode) {
        ComPtr<IConflictInfo> conflict = CreateConflictForLine(
            kind, StrFormat(text, ToAnsi(code), ToAnsi(name), baseName), -1, conflictData, {}, -1, -1, -1);
        if (solved) {
            conflict->SetAttachment(AsUnknown(MakeJobKindSolution(*solved, mode, 0).Get()));
            conflict->SetSolved();
        }
        results->push_back(CreateConflictFromSource(conflict.Get(), caption, lineId, masterId, formId));
    };

    const JobKindSources sources = JobKindSourcesOf(master);
    JOBKIND_RECORD jobKind = NoJobKind();
    int mode = 1;
    bool taken = false;
    if (options & USE_DEFAULT_JOBKIND_INDIRECT) {
        std::vector<JOBKIND_RECORD> candidates;
        int defaultId = -1;
        FindIndirectJobKindsForRate(sources.normSet, sources.normYear, code, candidates, &defaultId, base);
        const auto preferred = std::ranges::find(candidates, defaultId, &JOBKIND_RECORD::iID);
        if (defaultId != -1 && preferred != candidates.end()) {
            jobKind = *preferred;
            taken = true;
            report(ConflictKind::IndirectJobKindFound, ConflictText::kFreeJobKindFound, &jobKind, mode);
        }
    }
    if (!taken) {
        const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
        int result = 0;
        int year = sources.normYear;
        const std::string ansiCode = ToAnsi(code);
        const std::string ansiName = ToAnsi(name);
        const bool confirmed =
            facade.ChooseIndirectJobKind &&
            facade.ChooseIndirectJobKind(sources.normSet.c_str(), &year, ansiCode.c_str(), ansiName.c_str(),
                                         &jobKind, &result, base.c_str()) != 0;
        TerminateText(jobKind.wcName);
        if (!confirmed) {
            report(ConflictKind::IndirectJobKindNotFound, ConflictText::kFreeJobKindNotFound, nullptr, 0);
            return;
        }
        mode = result == 0 ? 1 : 0;
        report(ConflictKind::IndirectJobKindFound, ConflictText::kFreeJobKindFound, &jobKind, mode);
        if (solution)
            solution->SetJobKind(&jobKind, mode, 0);
    }
    data->SetIndirectJobKind(&jobKind);
    data->ClearIndirectFactors();
    // The norms of the form's own indirect-cost base; no cache, and no corrections on this road.
    FactorList norms;
    if (LoadJobKindIndirectNorms(
            sources.normSet, sources.normYear, jobKind, norms, sources.basePrices,
            ToWide(GetFormPropertyText(master.GetFormA(), FormProperty::IndirectCostBase))))
        for (EXPENSE_FACTOR& norm : norms) {
            norm.dwFlags &= ~(LF_COMPONENT | LF_DIRECT | 0x4u | LF_FOT);
            norm.dwFlags |= mode ? LF_FOT : LF_DIRECT;
            data->AddIndirectFactor(&norm);
        }
}
