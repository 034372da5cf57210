// The retry and the solution of the conflicts of the whole estimate: the labour cost of one grade, the
// job kind of the table or of the lines that share one, and the correction factors of indirect costs. As
// for a line, a retry obtains what the conflict lacked and a solution carries it; both then write it alike.

#include "master/basechange/conflict_frame.h"

#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "common/numbers.h"
#include "host/database_change.h"
#include "host/expense_master.h"
#include "host/factor_kz.h"
#include "host/host_ids.h"
#include "master/basechange/change_parameters.h"
#include "master/basechange/conflict_kinds.h"
#include "master/basechange/conflict_objects.h"
#include "master/basechange/conflict_search.h"
#include "master/basechange/correction_choice_launcher.h"
#include "master/basechange/job_kind_change.h"
#include "master/basechange/rate_lookup.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"
#include "master/jobkinds/job_kind_loaders.h"
#include "master/jobkinds/job_kind_updates.h"
#include "refdb/cost_records.h"
#include "refdb/facade.h"
#include "refdb/facade_results.h"

#include <cmath>
#include <optional>
#include <set>

namespace {

/// The key of a labour grade among the conflicts: the grade times ten, rounded down.
int GradeKey(double grade)
{
    return static_cast<int>(std::floor(grade * 10.0));
}

/// The labour record that a labour conflict of the estimate keeps; null for another.
const LabourCost* RecordedLabour(IConflictInfo& conflict)
{
    const _EXTENDED_DATA* data = conflict.GetLineData();
    return data && data->iType == RecordType::Labour ? &data->Labour : nullptr;
}

/// The cost of the grade chosen again: the special price the change keeps for the grade, else the user's
/// pick (not found) or the base's look-up (several); none when the user or the base gives none.
std::optional<RESOURCE_COST> ObtainLabourCost(CExpenseMaster& master, const ConflictCall& call,
                                              const LabourCost& recorded)
{
    RESOURCE_COST cost;
    const std::wstring base = ToWide(call.params->strCurrentPricesBase);
    InitResourceCost(cost, &recorded, 0, 0, L"", L"", base.c_str(), nullptr);
    CPriceCache& prices = master.PriceCache();
    if (double price = 0.0; prices.FindSpecialCost(cost.dblGrade, &price)) {
        cost.dblPrice = price;
        return cost;
    }
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    int count = 0;
    const bool found =
        call.conflict->GetKind() == ConflictKind::ResourceNotFoundCurrent
            ? facade.ChooseLabourInBase && facade.ChooseLabourInBase(&cost, 0x40) != 0
            : facade.FindLabourCostEx && facade.FindLabourCostEx(&cost, 0x24, &count, nullptr) != 0;
    if (!found)
        return std::nullopt;
    prices.StoreSpecialCost(cost.dblGrade, cost.dblPrice);
    return cost;
}

/// The labour cost of a grade given to the labour entries of the rates that the conflict's children name,
/// then to the other conflicts of the grade when `solvedAlong` is kept; a grade other than the recorded
/// one leaves a solved copy of the conflict with the new grade in the results.
void GiveLabourCost(CExpenseMaster& master, const ConflictCall& call, const LabourCost& recorded,
                    const RESOURCE_COST& cost, IConflictSolution& solution)
{
    const ComPtr<IExpenseMaster> model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&master));
    const int masterId = master.GetMasterID();
    const int formId = master.FormProxy().GetFormID();
    const int kind = call.conflict->GetKind();
    const std::set<int> kinds = {ConflictKind::ResourceNotFoundCurrent, ConflictKind::ResourceSeveralCurrent};
    ConflictList children;
    CollectChildConflicts(call.conflict, &kinds, children);
    for (const ComPtr<IConflictInfo>& child : children) {
        ComPtr<IFormLine> line;
        if (FAILED(master.GetLine(child->GetLineId(), line.Put())) || !line ||
            !IsRateLine(master, line.Get()))
            continue;
        SINGLE_EXPENSE* rate = GetLineExpenseRecord(line.Get());
        LabourCost* entry = rate ? FindLabourByNumber(rate, child->GetJobKindID()) : nullptr;
        if (!entry)
            continue;
        entry->dblPrice = cost.dblPrice;
        entry->dblAverageGrade = cost.dblGrade;
        master.PriceCache().StoreCost(entry);
        double average = -1.0;
        if (model && std::wstring(TextOf(entry->wcCode)) == kMachinistsLabourCode &&
            SUCCEEDED(model->GetAverageMachinistGrade(&average)) && average >= 0.0 &&
            kind == ConflictKind::ResourceNotFoundCurrent && CheckResourceChangeMode(master))
            model->SetAverageMachinistGrade(&entry->dblAverageGrade);
        ComPtr<IFormLine> shown;
        if (FindResourceLineOfRate(master, shown.Put(), child->GetLineId(), entry->iPos) == S_OK && shown) {
            master.OnLabourCostApplied(shown.Get(), &cost);
            if (const ComPtr<IExpenseLineData> data = QueryExpenseLine(shown.Get()))
                data->SetChanged();
        }
        if (const ComPtr<IExpenseLineData> data = QueryExpenseLine(line.Get()))
            data->SetChanged();
    }

    const int gradeKey = GradeKey(cost.dblGrade);
    if (call.solvedAlong && call.earlier) {
        const int anyLine = -1;
        const int labour = RecordType::Labour;
        ConflictList sameGrade;
        SelectConflicts(sameGrade, *call.earlier,
                        {.kinds = &kinds,
                         .lineId = &anyLine,
                         .masterId = &masterId,
                         .formId = &formId,
                         .value = &gradeKey,
                         .dataKind = &labour},
                        true);
        for (const ComPtr<IConflictInfo>& other : sameGrade) {
            if (other.Get() == call.conflict)
                continue;
            // Solved along, the other conflict solves nothing along in its turn.
            const ConflictCall along = ApplyCall({.params = call.params,
                                                  .conflict = other.Get(),
                                                  .solution = &solution,
                                                  .results = call.results,
                                                  .earlier = call.earlier,
                                                  .indexing = call.indexing,
                                                  .indirect = call.indirect,
                                                  .factors = call.factors});
            if (SUCCEEDED(master.ApplySolutionToEstimate(along)))
                call.solvedAlong->push_back(other);
        }
    }

    if (IsNearlyEqual(recorded.dblAverageGrade, cost.dblGrade))
        return;
    const ComPtr<IConflictInfo> regraded = CreateConflictFromSource(
        call.conflict, call.conflict->GetMessage(), call.conflict->GetLineId(), masterId, formId);
    _EXTENDED_DATA data = *call.conflict->GetLineData();
    data.Labour.dblPrice = cost.dblPrice;
    data.Labour.dblAverageGrade = cost.dblGrade;
    regraded->SetLineData(&data);
    regraded->SetJobKindID(gradeKey);
    regraded->SetSolved();
    if (call.results)
        call.results->push_back(regraded);
    call.conflict->ClearChildren();
}

void SettleLabourOfEstimate(CExpenseMaster& master, const ConflictCall& call)
{
    const LabourCost* recorded = RecordedLabour(*call.conflict);
    if (!recorded)
        throw ECOMError(E_ABORT);
    const LabourCost kept = *recorded;
    ComPtr<IConflictSolution> solution;
    RESOURCE_COST cost{};
    if (call.Retrying()) {
        const std::optional<RESOURCE_COST> found = ObtainLabourCost(master, call, kept);
        if (!found)
            throw ECOMError(E_ABORT);
        cost = *found;
        solution = MakeResourceCostSolution(cost);
    } else {
        if (!call.solution->GetDBRecord8736(&cost))
            throw ECOMError(E_ABORT);
        solution = call.solution;
        master.PriceCache().StoreSpecialCost(cost.dblGrade, cost.dblPrice);
    }
    call.conflict->SetAttachment(AsUnknown(solution.Get()));
    GiveLabourCost(master, call, kept, cost, *solution.Get());
}

/// The correction factors of indirect costs become the master's, and every line takes its corrections
/// anew; the children of the conflict, recorded by other tables, are given the same solution.
void GiveCorrectionFactors(CExpenseMaster& master, const ConflictCall& call, IConflictSolution& solution)
{
    call.conflict->SetAttachment(AsUnknown(&solution));
    CJobKindState& state = master.JobKindState();
    state.m_mapFactorsJobKindCache.clear();
    state.m_mapBaseFactorsJobKindCache.clear();
    UpdateAllIndirectJobKindFactors(master);
    const std::set<int> kinds = {ConflictKind::CorrectionsNotUpdated};
    ConflictList children;
    CollectChildConflicts(call.conflict, &kinds, children);
    for (const ComPtr<IConflictInfo>& child : children)
        if (const ComPtr<IDatabaseChange> owner = QueryAs<IDatabaseChange>(
                ResolveConflictOwner(call.params->pDocument.Get(), child.Get()).Get()))
            owner->ApplyConflictSolution(call.params, child.Get(), AsUnknown(&solution), call.results,
                                         call.earlier, call.solvedAlong, call.indexing.replacements,
                                         call.indexing.factors, call.indirect.replacements,
                                         call.indirect.factors);
}

/// A retry: the user chooses the correction factors of the selected base again, in the sheet; a solution
/// carries them.
void SettleCorrectionFactors(CExpenseMaster& master, const ConflictCall& call)
{
    CJobKindState& state = master.JobKindState();
    if (!call.Retrying()) {
        FactorKZList current;
        FactorKZList base;
        if (!call.solution->GetLists(&current, &base))
            throw ECOMError(E_ABORT);
        state.m_lstFactorsKZ = std::move(current);
        state.m_lstBaseFactorsKZ = std::move(base);
        GiveCorrectionFactors(master, call, *call.solution);
        return;
    }
    const bool baseLists =
        GetMasterPropertyInt(&master, Property::ByDefectList) != 0 && call.params->fReuseFactorsKZ != 0;
    IHostForm* form = master.GetFormA();
    FactorKZList offered;
    // The master's own text for the load of corrections, which a master class may leave empty.
    LoadFactorsKZFromBase(master.GetFormPropertyText269(), master.GetDefaultCapacity(), offered,
                          ToWide(call.params->strIndirectCostsBase));
    const std::vector<ComPtr<IUnknown>> calculations = {QueryAs<IUnknown>(static_cast<CQVKMaster*>(&master))};
    // The sheet writes the choice into the master's lists.
    if (!ChooseCorrectionFactors(offered, form, calculations, baseLists))
        throw ECOMError(E_ABORT);
    GiveCorrectionFactors(master, call,
                          *CreateFactorsKZSolution(state.m_lstFactorsKZ, state.m_lstBaseFactorsKZ).Get());
}

} // namespace

HRESULT SettleConflictOfEstimate(CExpenseMaster& master, Settling step, const ConflictCall& call)
{
    return ComBoundary([&] {
        if (!call.params || !call.conflict || !call.Serves(step) || !call.indexing.replacements ||
            !call.indexing.factors || !call.indirect.replacements || !call.indirect.factors || !call.factors)
            throw EInvalidArg();
        if (call.Retrying() && call.progress->IsCancelled())
            throw ECOMError(E_ABORT);
        switch (call.conflict->GetKind()) {
        case ConflictKind::None:
            return;
        case ConflictKind::ResourceNotFoundCurrent:
        case ConflictKind::ResourceSeveralCurrent:
            SettleLabourOfEstimate(master, call);
            return;
        case ConflictKind::IndexingJobKindNotFound:
        case ConflictKind::IndexingJobKindSeveral:
            SettleJobKindOfEstimate(master, kIndexChange, call);
            return;
        case ConflictKind::IndirectJobKindNotFound:
        case ConflictKind::IndirectJobKindSeveral:
            SettleJobKindOfEstimate(master, kIndirectChange, call);
            return;
        case ConflictKind::CorrectionsNotUpdated:
            SettleCorrectionFactors(master, call);
            return;
        default:
            throw ECOMError(E_UNEXPECTED);
        }
    });
}
