#include "master/basechange/price_conflicts.h"

#include "common/text.h"
#include "host/machine_aux.h"
#include "host/resource_entry.h"
#include "master/basechange/change_parameters.h"
#include "master/basechange/conflict_kinds.h"
#include "master/basechange/rate_lookup.h"
#include "master/resources/hidden_resources.h"
#include "master/resources/machinist_wages.h"
#include "master/expense/resource_state.h"

#include <map>
#include <set>

namespace {

/// The resources of each line that a solved conflict priced, by their numbers.
using PricedResources = std::map<int, std::set<int>>;

bool IsRateConflict(int kind)
{
    return kind == ConflictKind::RateFound || kind == ConflictKind::RateNotFound ||
           kind == ConflictKind::RateSeveral;
}

bool IsCurrentCost(int kind)
{
    return kind == ConflictKind::ResourceFoundCurrent || kind == ConflictKind::ResourceSeveralCurrent;
}

bool IsBaseCost(int kind)
{
    return kind == ConflictKind::ResourceFound || kind == ConflictKind::ResourceSeveral;
}

bool Contains(const PricedResources& priced, int lineId, int value)
{
    const auto line = priced.find(lineId);
    return line != priced.end() && line->second.contains(value);
}

} // namespace

void ClearWagesOfOpenMachineConflicts(CResourceState& state, const ConflictList& conflicts)
{
    std::set<int> rateLines;
    PricedResources priced;
    EXPRES_ITEM item{};
    const auto machineOf = [&](IConflictInfo& conflict) -> ExpResItems* {
        const auto wages = state.m_lstExpRes.find(conflict.GetLineId());
        if (wages == state.m_lstExpRes.end() ||
            !GetExpResItemByPos(wages->second, conflict.GetJobKindID(), &item))
            return nullptr;
        return &wages->second;
    };
    for (const ComPtr<IConflictInfo>& conflict : conflicts) {
        if (!conflict)
            continue;
        const int kind = conflict->GetKind();
        if (IsRateConflict(kind))
            rateLines.insert(conflict->GetLineId());
        if (machineOf(*conflict.Get()) && conflict->IsSolved() && IsCurrentCost(kind))
            priced[conflict->GetLineId()].insert(conflict->GetJobKindID());
    }
    for (const ComPtr<IConflictInfo>& conflict : conflicts) {
        if (!conflict || conflict->IsSolved() || !rateLines.contains(conflict->GetLineId()) ||
            Contains(priced, conflict->GetLineId(), conflict->GetJobKindID()))
            continue;
        if (ExpResItems* wages = machineOf(*conflict.Get())) {
            const double none = 0.0;
            SetExpResItemValue(*wages, item.iPos, item.wcCode, &none);
        }
    }
}

void NamePricedHiddenResources(CResourceState& state, const ConflictList& conflicts,
                               const DATABASE_CHANGE_PARAMS& params)
{
    PricedResources priced;
    const auto name = [](std::vector<RESOURCE_ENTRY>& entries, int id, const std::string& first,
                         const std::string& second) {
        SetHiddenResourceTexts(entries, id, ToWide(first).c_str(), ToWide(second).c_str());
    };
    for (const ComPtr<IConflictInfo>& conflict : conflicts) {
        if (!conflict)
            continue;
        const int lineId = conflict->GetLineId();
        const int value = conflict->GetJobKindID();
        const auto hidden = state.m_mapHiddenResources.find(lineId);
        if (hidden == state.m_mapHiddenResources.end())
            continue;
        RESOURCE_ENTRY entry{};
        if (!FindHiddenResource(hidden->second, value, &entry))
            continue;
        const int kind = conflict->GetKind();
        if (conflict->IsSolved() && IsBaseCost(kind)) {
            // The first base price of a resource stands.
            if (Contains(priced, lineId, value))
                continue;
            name(hidden->second, entry.iID, params.strBasePricesBase, params.strBasePricesBaseText);
            priced[lineId].insert(value);
        } else if (conflict->IsSolved() && IsCurrentCost(kind)) {
            name(hidden->second, entry.iID, params.strCurrentPricesBase, params.strCurrentPricesBaseText);
            priced[lineId].insert(value);
        } else if (!conflict->IsSolved()) {
            const auto line = priced.find(lineId);
            if (line != priced.end() && !line->second.empty() && !line->second.contains(value))
                name(hidden->second, entry.iID, params.strUnresolvedBase, params.strUnresolvedBaseText);
        }
    }
}
