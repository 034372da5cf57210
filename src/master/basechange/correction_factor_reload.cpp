// The reload of the correction factors of indirect costs from the selected base, with which the change of
// indirect costs begins; a second table of the form may take over the lists that the first one reloaded.

#include "master/basechange/job_kind_change_step.h"

#include "common/host_objects.h"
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
#include "master/basechange/position_contexts.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kind_table.h"
#include "master/jobkinds/factor_sets.h"
#include "master/jobkinds/job_kind_loaders.h"
#include "master/jobkinds/job_kind_records.h"
#include "refdb/facade_results.h"

#include <set>

namespace {

using P = DATABASE_CHANGE_PARAMS;

/// Marks every correction of `list` whose name a used correction of `used` has, ignoring case; false when
/// some used name has none.
bool MarkUsedCorrections(FactorKZList& list, const FactorKZList& used)
{
    const CJobKindUsedFactors names(used);
    bool all = true;
    for (std::uint32_t index = 0; index < names.uCount; ++index) {
        const WideView name(names.ppwcNames[index]);
        bool found = false;
        for (_FACTORKZCALC& correction : list)
            if (EqualsNoCase(WideView(TextOf(correction.wcCorrectFactor)), name)) {
                correction.fUsed = 1;
                found = true;
            }
        all = all && found;
    }
    return all;
}

/// Takes the correction-factor lists over from the conflict that another master of the form recorded when
/// it reloaded them in this change; false when there is none.
bool TakeOverCorrectionFactors(CJobKindChangeStep& step)
{
    CExpenseMaster& master = step.Master();
    const int formId = step.FormId();
    const int anyLine = -1;
    const std::set<int> kinds = {ConflictKind::CorrectionsUpdated, ConflictKind::CorrectionsNotUpdated};
    ConflictList reloads;
    SelectConflicts(reloads, *step.Run().call.earlier,
                    {.kinds = &kinds, .lineId = &anyLine, .formId = &formId}, true);
    for (const ComPtr<IConflictInfo>& reload : reloads) {
        const ComPtr<IUnknown> owner = ResolveConflictOwner(step.Params().pDocument.Get(), reload.Get());
        const ComPtr<CQVKMaster> other = QueryAs<CQVKMaster>(owner.Get());
        if (!other || !GetMasterPropertyInt(other.Get(), Property::ByDefectList))
            continue;
        const ComPtr<IConflictInfo> child =
            CreateConflictFromSource(reload.Get(), {}, -1, step.MasterId(), formId);
        child->ClearChildren();
        reload->AddChild(child.Get());
        if (const ComPtr<IConflictSolution> solution = QueryConflictSolution(reload.Get())) {
            CJobKindState& state = master.JobKindState();
            solution->GetLists(&state.m_lstFactorsKZ, &state.m_lstBaseFactorsKZ);
        }
        return true;
    }
    return false;
}

} // namespace

// The master's caches of the corrections of job kinds are emptied first.
void ReloadCorrectionFactors(CJobKindChangeStep& step)
{
    CExpenseMaster& master = step.Master();
    const P& params = step.Params();
    CJobKindState& state = master.JobKindState();
    state.m_mapFactorsJobKindCache.clear();
    state.m_mapBaseFactorsJobKindCache.clear();
    if (!params.fUpdateFactorsKZ && !params.fUpdateFactorsKZOnly)
        return;
    const bool takingOver = GetMasterPropertyInt(&master, Property::ByDefectList) && params.fReuseFactorsKZ;
    if (takingOver && TakeOverCorrectionFactors(step))
        return;

    IHostForm* form = master.GetFormA();
    FactorKZList current;
    // A base that gives no corrections cannot be reloaded from: the lists stay as they are.
    bool correct = LoadFactorsKZFromBase(GetFormPropertyText(form, FormProperty::IndirectNormSetText2),
                                         GetFormPropertyInt(form, FormProperty::IndirectNormSet), current,
                                         ToWide(params.strIndirectCostsBase));
    FactorKZList base = current;
    correct = MarkUsedCorrections(current, state.m_lstFactorsKZ) && correct;
    if (master.FactorsKZListReserved5() == 0 || takingOver)
        correct = MarkUsedCorrections(base, state.m_lstBaseFactorsKZ) && correct;
    else
        base = current;
    const int kind = correct ? ConflictKind::CorrectionsUpdated : ConflictKind::CorrectionsNotUpdated;
    ComPtr<IConflictInfo> conflict = CreateConflictWithFactors(
        kind,
        StrFormat(correct ? ConflictText::kCorrectionsUpdated : ConflictText::kCorrectionsNotUpdated,
                  step.BaseName()),
        state.m_lstFactorsKZ, state.m_lstBaseFactorsKZ);
    if (correct) {
        conflict->SetAttachment(AsUnknown(CreateFactorsKZSolution(current, base).Get()));
        conflict->SetSolved();
        state.m_lstFactorsKZ = std::move(current);
        state.m_lstBaseFactorsKZ = std::move(base);
    }
    step.Local().push_back(conflict);
}
