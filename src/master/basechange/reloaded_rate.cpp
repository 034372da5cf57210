#include "master/basechange/reloaded_rate.h"

#include "common/host_objects.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/jobkind_interfaces.h"
#include "master/basechange/change_parameters.h"
#include "master/basechange/change_walk_state.h"
#include "master/rates/expenses_loader.h"
#include "master/expense/expense_master.h"
#include "master/lines/line_attributes.h"
#include "master/expense/line_kinds.h"
#include "master/recalc/recalc_suppress_guard.h"
#include "lineobjects/resource_marks.h"
#include "refdb/cost_converters.h"

#include <algorithm>
#include <cstring>

namespace {

/// An old material that the user keeps: unaccounted, returnable, equipment, or a base's unaccounted one
/// that was not taken from a material line.
bool IsKeptMaterial(const EXPENSE_MATERIAL& material)
{
    switch (material.fUsed) {
    case UM_UNUSED:
    case UM_BACK:
    case UM_EQUIPMENT:
    case UM_EQUIPMENT_BASE:
    case UM_RESOURCE_BACK:
    case 14:
    case 15:
        return true;
    case UM_UNUSED_BASE:
        return lineobjects::ResourceMarkOf(material.iOldDBID) != 1;
    default:
        return false;
    }
}

template <class Visit>
void ForEachEntry(const SINGLE_EXPENSE& rate, int type, Visit visit)
{
    const auto walk = [&](const _EXTENDED_DATA* entries, int count) {
        for (int i = 0; entries && i < count; ++i)
            if (entries[i].iType == type)
                visit(entries[i]);
    };
    walk(rate.pLabourCosts, rate.iLabourCount);
    walk(rate.pMachines, rate.iMachineCount);
    walk(rate.pMaterials, rate.iMaterialCount);
}

/// The machinists' wages of the loader's rate `index`; none when it kept no list for it.
const std::vector<EXPRES_ITEM>& WagesOf(const CExpensesLoader& loader, size_t index)
{
    static const std::vector<EXPRES_ITEM> none;
    return index < loader.MachinistWages().size() ? loader.MachinistWages()[index] : none;
}

} // namespace

int32_t GetNextResourceNumber(const SINGLE_EXPENSE* rate)
{
    if (!rate)
        return 1;
    int16_t highest = 1;
    const auto take = [&](int16_t number) { highest = std::max(highest, number); };
    ForEachEntry(*rate, RecordType::Labour, [&](const _EXTENDED_DATA& entry) { take(entry.Labour.iPos); });
    ForEachEntry(*rate, RecordType::Machine, [&](const _EXTENDED_DATA& entry) { take(entry.Machine.iPos); });
    ForEachEntry(*rate, RecordType::Material,
                 [&](const _EXTENDED_DATA& entry) { take(entry.Material.iPos); });
    return highest + 1;
}

std::vector<_EXTENDED_DATA> MergeKeptMaterials(const SINGLE_EXPENSE& newRate, const SINGLE_EXPENSE& oldRate,
                                               const DATABASE_CHANGE_PARAMS& params,
                                               std::vector<_EXTENDED_DATA>* kept)
{
    std::vector<_EXTENDED_DATA> merged;
    if (!params.fKeepMaterials)
        return merged;
    for (int i = 0; oldRate.pMaterials && i < oldRate.iMaterialCount; ++i) {
        const _EXTENDED_DATA& entry = oldRate.pMaterials[i];
        if (entry.iType == RecordType::Material && IsKeptMaterial(entry.Material))
            merged.push_back(entry);
    }
    if (kept)
        *kept = merged;
    for (int i = 0; newRate.pMaterials && i < newRate.iMaterialCount; ++i) {
        const _EXTENDED_DATA& entry = newRate.pMaterials[i];
        if (entry.iType != RecordType::Material)
            continue;
        const uint8_t status = entry.Material.fUsed;
        if (status != UM_UNUSED_BASE && !IsKeptMaterial(entry.Material))
            merged.push_back(entry);
    }
    return merged;
}

_EXTENDED_DATA MergeReplacedRate(const _EXTENDED_DATA& newData, const SINGLE_EXPENSE* oldRate,
                                 const DATABASE_CHANGE_PARAMS* params, std::vector<_EXTENDED_DATA>& materials,
                                 std::vector<_EXTENDED_DATA>* kept)
{
    _EXTENDED_DATA merged = newData;
    if (!oldRate || !params || newData.iType != RecordType::Expense || !params->fKeepMaterials)
        return merged;
    materials = MergeKeptMaterials(newData.Expense, *oldRate, *params, kept);
    merged.Expense.iMaterialCount = static_cast<int>(materials.size());
    merged.Expense.pMaterials = materials.empty() ? nullptr : materials.data();
    return merged;
}

void CBaseChangeHooks::MarkReloadedRate(IFormLine* line)
{
    const bool only = !CheckRateComponents(GetLineExpenseRecord(line));
    line->SetCalcFlags(only ? 0u : LineFlag::DirectCostOnly, only ? LineFlag::DirectCostOnly : 0u);
}

void InstallReloadedRate(CExpenseMaster& master, IFormLine* line, const CExpensesLoader& loader, size_t index,
                         const SINGLE_EXPENSE& old, DATABASE_CHANGE_PARAMS& params, ConflictList& conflicts,
                         int basePrices, const std::function<void(const SINGLE_EXPENSE&)>& renewed,
                         bool offerWages)
{
    const CRecalcSuppressGuard quiet(master);
    // The old rate's arrays are the line's until the new rate replaces them: the kept materials are copied
    // out first.
    std::vector<_EXTENDED_DATA> materials;
    std::vector<_EXTENDED_DATA> kept;
    const _EXTENDED_DATA loaded = MergeReplacedRate(*loader.Record(index), &old, &params, materials, &kept);
    CChangeWalkState& walk = master.ChangeWalkState();
    SetLineBaseCode(line, ToAnsi(loader.BaseCode(index)),
                    [&](const std::wstring& code) { return walk.FoundBaseName(code); });
    ThrowIfFailed(line->SetData(&loaded));
    line->SetDefiner(loader.RateId(index));
    if (const auto setup = QueryAs<IJobKindAndWorkTypeSetup>(static_cast<CQVKMaster*>(&master)))
        setup->SetWorkTypeText(line, loader.WorkType(index).c_str());
    if (CheckResourceChangeMode(master))
        master.SetMachinistGrade(line, master.Options().averageMachinistGrade);
    if (offerWages && master.Reserved908())
        master.Reserved916(line, WagesOf(loader, index));
    if (!params.fKeepTechPartFactors)
        if (const auto coefficients = QueryAs<ICoefficient>(line))
            for (int32_t i = 0; i < coefficients->GetCount();) {
                EXPENSE_FACTOR factor{};
                if (SUCCEEDED(coefficients->GetFactor(i, &factor)) && factor.iType == SI_TECH_UNIT) {
                    coefficients->DeleteFactor(i);
                    i = 0;
                } else {
                    ++i;
                }
            }

    if (SINGLE_EXPENSE* now = GetLineExpenseRecord(line)) {
        now->dblQuantity = old.dblQuantity;
        now->wcIDFlag = old.wcIDFlag;
        now->guidID = old.guidID;
        master.MarkReloadedRate(line);
        if (params.fKeepNameOfSameCode && std::wcsncmp(now->wcCode, old.wcCode, std::size(old.wcCode)) == 0)
            CopyText(now->wcName, WideView(old.wcName));
        if (renewed)
            renewed(*now);
    }

    // The new rate's lists replace the old one's whole: the sources of all its resources, which the old
    // rate's would shadow, and its machinists' wages.
    CResourceState& state = master.ResourceState();
    const int32_t id = line->GetLineID();
    state.m_lstExpRes.erase(id);
    if (index < loader.MachinistWages().size())
        state.m_lstExpRes[id] = loader.MachinistWages()[index];
    state.m_mapHiddenResources.erase(id);
    if (index < loader.ResourceSources().size() && !loader.ResourceSources()[index].empty())
        state.m_mapHiddenResources[id] = loader.ResourceSources()[index];
    master.UpdateExpenseResourceLines(line);
    // The kept materials still have the old base's prices.
    master.RepriceCarriedMaterials(&params, &conflicts, line, kept, params.fChangeCurrentPrices, basePrices);
    master.SetupExpenseLine(line);
}
