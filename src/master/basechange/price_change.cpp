// The changes of base prices and of current prices: every resource of the table is priced again in the
// base chosen for those prices. A rate prices its labour, machines and materials, a free resource line its
// own resource; the resource lines under a rate show the rate's entries and are not priced apart.

#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/text.h"
#include "host/database_change.h"
#include "host/host_ids.h"
#include "master/basechange/change_parameters.h"
#include "master/basechange/conflict_frame.h"
#include "master/basechange/conflict_kinds.h"
#include "master/basechange/conflict_objects.h"
#include "master/basechange/rate_lookup.h"
#include "master/expense/expense_master.h"
#include "master/resources/resource_line.h"
#include "master/expense/line_kinds.h"
#include "master/lines/resource_record.h"
#include "refdb/facade.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <span>

namespace {

/// What tells the change of base prices from that of current prices.
struct PriceChangeTwin
{
    bool current;
    int DATABASE_CHANGE_PARAMS::*workers;
    int DATABASE_CHANGE_PARAMS::*machinists;
    int DATABASE_CHANGE_PARAMS::*machines[2];
    int DATABASE_CHANGE_PARAMS::*materials[4];
    CPriceCache& (CExpenseMaster::*cache)();
};

using P = DATABASE_CHANGE_PARAMS;

constexpr PriceChangeTwin kBasePrices{.current = false,
                                      .workers = &P::fBaseWorkersLabour,
                                      .machinists = &P::fBaseMachinistsLabour,
                                      .machines = {&P::fBaseUsedMachines, &P::fBaseUnusedMachines},
                                      .materials = {&P::fBaseUsedMaterials, &P::fBaseUnusedMaterials,
                                                    &P::fBaseEquipment, &P::fBaseReturnableMaterials},
                                      .cache = &CExpenseMaster::BasePriceCache};

constexpr PriceChangeTwin kCurrentPrices{.current = true,
                                         .workers = &P::fCurrentWorkersLabour,
                                         .machinists = &P::fCurrentMachinistsLabour,
                                         .machines = {&P::fCurrentUsedMachines, &P::fCurrentUnusedMachines},
                                         .materials = {&P::fCurrentUsedMaterials, &P::fCurrentUnusedMaterials,
                                                       &P::fCurrentEquipment,
                                                       &P::fCurrentReturnableMaterials},
                                         .cache = &CExpenseMaster::PriceCache};

template <size_t N>
bool AnySet(const DATABASE_CHANGE_PARAMS& params, int DATABASE_CHANGE_PARAMS::*const (&switches)[N])
{
    return std::any_of(std::begin(switches), std::end(switches),
                       [&](int DATABASE_CHANGE_PARAMS::*which) { return params.*which != 0; });
}

HRESULT PreparePriceChange(CExpenseMaster& master, const PriceChangeTwin& twin, const BaseChangeCall& call)
{
    if (!call.params || !call.conflicts || !call.progress || !call.earlier)
        return E_INVALIDARG;
    // With a change of normative base, its set-up has dropped them already.
    if (call.params->fChangeNormativeBase)
        return S_OK;
    CPriceCache& cache = (master.*twin.cache)();
    if (call.params->*twin.workers)
        cache.RemoveCode2Entries(true);
    if (call.params->*twin.machinists)
        cache.RemoveCode2Entries(false);
    return S_OK;
}

/// The line's identity, which the conflicts of its resources take when they reach the walk's list.
struct LineIdentity
{
    int lineId;
    int masterId;
    int formId;
    std::string position;

    LineIdentity(CExpenseMaster& master, IFormLine& line)
        : lineId(line.GetLineID()), masterId(master.GetMasterID()), formId(master.FormProxy().GetFormID()),
          position(ToAnsi(GetLinePropertyText(&line, LineField::Caption)))
    {
    }

    void CopyInto(ConflictList& conflicts, const ConflictList& local) const
    {
        for (const ComPtr<IConflictInfo>& conflict : local)
            if (ComPtr<IConflictInfo> copy =
                    CreateConflictFromSource(conflict.Get(), position, lineId, masterId, formId))
                conflicts.push_back(std::move(copy));
    }
};

HRESULT ChangePricesOfRate(CExpenseMaster& master, const PriceChangeTwin& twin, const BaseChangeCall& call,
                           IFormLine* line)
{
    if (!call.params || !call.conflicts || !call.progress || !line || !call.earlier)
        return E_INVALIDARG;
    const LineIdentity identity(master, *line);
    if (call.params->fChangeNormativeBase && call.params->HasLine(AsUnknown(line))) {
        // The new rate brought the current prices of the new base; its base prices are looked up unless the
        // rate itself was not found once.
        if (twin.current)
            return S_OK;
        const std::set<int> rateConflicts{ConflictKind::RateNotFound, ConflictKind::RateSeveral};
        const ConflictCriteria criteria{.kinds = &rateConflicts,
                                        .lineId = &identity.lineId,
                                        .masterId = &identity.masterId,
                                        .formId = &identity.formId};
        if (master.ChangeWalkState().Find(*call.earlier, criteria, false))
            return S_OK;
    }
    SINGLE_EXPENSE* rate = GetLineExpenseRecord(line);
    if (!rate)
        return E_FAIL;
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    const int current = twin.current ? 1 : 0;
    ConflictList local;
    // The price steps record the conflicts of a resource in the line's own list.
    const BaseChangeCall resource{
        .params = call.params, .conflicts = &local, .progress = call.progress, .earlier = call.earlier};
    if ((call.params->*twin.workers || call.params->*twin.machinists) && facade.FindLabourCostByGrade)
        for (_EXTENDED_DATA& entry : ResourceLines::Entries(rate->iLabourCount, rate->pLabourCosts))
            if (entry.iType == RecordType::Labour)
                ThrowIfFailed(master.ChangeLabourCost(resource, call.conflicts, rate, line, &entry.Labour,
                                                      current, true));
    if (AnySet(*call.params, twin.machines) && facade.FindMachineCost)
        for (_EXTENDED_DATA& entry : ResourceLines::Entries(rate->iMachineCount, rate->pMachines))
            if (entry.iType == RecordType::Machine) {
                // The step prices a machine line's longer record, of which a rate's entry is the beginning:
                // the rest stays zero, so that the entry counts as an accounted machine.
                EXP_MACHINE2 machine{};
                std::memcpy(&machine, &entry.Machine, sizeof(EXPENSE_MACHINE));
                ThrowIfFailed(master.ChangeMachineCost(resource, rate, line, &machine, current, true));
                std::memcpy(&entry.Machine, &machine, sizeof(EXPENSE_MACHINE));
            }
    if (AnySet(*call.params, twin.materials) && facade.FindMaterialCostEx)
        for (_EXTENDED_DATA& entry : ResourceLines::Entries(rate->iMaterialCount, rate->pMaterials))
            if (entry.iType == RecordType::Material)
                ThrowIfFailed(
                    master.ChangeMaterialCost(resource, rate, line, &entry.Material, current, true));
    identity.CopyInto(*call.conflicts, local);
    return S_OK;
}

/// The step of a free line: its own resource re-priced by the price step of its kind's row, with no rate.
/// The record of the line's data reaches the step as it is when it is as long as the step's record, else,
/// where the row allows a shorter one, as a zeroed record of the step's length that the line's one begins.
template <class Row>
HRESULT ChangePricesOfFreeLine(CExpenseMaster& master, const Row& row, const PriceChangeTwin& twin,
                               const BaseChangeCall& call, IFormLine* line)
{
    using Record = typename Row::RecordType;
    if (!call.params || !call.conflicts || !call.progress || !line || !call.earlier)
        return E_INVALIDARG;
    const ComPtr<IExpenseLineData> data = QueryExpenseLine(line);
    if (!data)
        return E_FAIL;
    if (call.params->fSkipFreeResourceLines)
        return S_OK;
    const LineIdentity identity(master, *line);
    ConflictList local;
    const int current = twin.current ? 1 : 0;
    const BaseChangeCall resource{
        .params = call.params, .conflicts = &local, .progress = call.progress, .earlier = call.earlier};
    const auto price = [&](Record* record) {
        if constexpr (Row::kRated)
            return (master.*row.changeCost)(resource, nullptr, line, record, current, true);
        else
            return (master.*row.changeCost)(resource, line, record, current, true);
    };
    const CResourceRecord record(data.Get());
    if (!record)
        return E_FAIL;
    if (Record* whole = record.As<Record>()) {
        ThrowIfFailed(price(whole));
    } else {
        if (!row.freeRecordMayBeShort)
            return E_FAIL;
        Record widened{};
        std::memcpy(&widened, record.Data(), std::min(record.Size(), sizeof(Record)));
        ThrowIfFailed(price(&widened));
        record.Assign(&widened, sizeof(Record));
    }
    identity.CopyInto(*call.conflicts, local);
    return S_OK;
}

} // namespace

HRESULT CBaseChangeHooks::PrepareBasePriceChange(const BaseChangeCall& call)
{
    return PreparePriceChange(MasterOf(*this), kBasePrices, call);
}

HRESULT CBaseChangeHooks::PrepareCurrentPriceChange(const BaseChangeCall& call)
{
    return PreparePriceChange(MasterOf(*this), kCurrentPrices, call);
}

HRESULT CBaseChangeHooks::ChangeBasePricesOfExpenseLine(const BaseChangeCall& call, IFormLine* line)
{
    return ChangePricesOfRate(MasterOf(*this), kBasePrices, call, line);
}

HRESULT CBaseChangeHooks::ChangeCurrentPricesOfExpenseLine(const BaseChangeCall& call, IFormLine* line)
{
    return ChangePricesOfRate(MasterOf(*this), kCurrentPrices, call, line);
}

HRESULT CBaseChangeHooks::ChangeBasePricesOfUnusedMaterialLine(const BaseChangeCall& call, IFormLine* line)
{
    return ChangePricesOfFreeLine(MasterOf(*this), kMaterialConflicts, kBasePrices, call, line);
}

HRESULT CBaseChangeHooks::ChangeCurrentPricesOfUnusedMaterialLine(const BaseChangeCall& call, IFormLine* line)
{
    return ChangePricesOfFreeLine(MasterOf(*this), kMaterialConflicts, kCurrentPrices, call, line);
}

HRESULT CBaseChangeHooks::ChangeBasePricesOfTransportLine(const BaseChangeCall& call, IFormLine* line)
{
    return ChangePricesOfFreeLine(MasterOf(*this), kTransportConflicts, kBasePrices, call, line);
}

HRESULT CBaseChangeHooks::ChangeCurrentPricesOfTransportLine(const BaseChangeCall& call, IFormLine* line)
{
    return ChangePricesOfFreeLine(MasterOf(*this), kTransportConflicts, kCurrentPrices, call, line);
}

HRESULT CBaseChangeHooks::ChangeBasePricesOfLadingLine(const BaseChangeCall& call, IFormLine* line)
{
    return ChangePricesOfFreeLine(MasterOf(*this), kLadingConflicts, kBasePrices, call, line);
}

HRESULT CBaseChangeHooks::ChangeCurrentPricesOfLadingLine(const BaseChangeCall& call, IFormLine* line)
{
    return ChangePricesOfFreeLine(MasterOf(*this), kLadingConflicts, kCurrentPrices, call, line);
}

HRESULT CBaseChangeHooks::ChangeBasePricesOfUnloadingLine(const BaseChangeCall& call, IFormLine* line)
{
    return ChangePricesOfFreeLine(MasterOf(*this), kUnloadingConflicts, kBasePrices, call, line);
}

HRESULT CBaseChangeHooks::ChangeCurrentPricesOfUnloadingLine(const BaseChangeCall& call, IFormLine* line)
{
    return ChangePricesOfFreeLine(MasterOf(*this), kUnloadingConflicts, kCurrentPrices, call, line);
}

HRESULT CBaseChangeHooks::ChangeBasePricesOfUnusedMachineLine(const BaseChangeCall& call, IFormLine* line)
{
    return ChangePricesOfFreeLine(MasterOf(*this), kMachineConflicts, kBasePrices, call, line);
}

HRESULT CBaseChangeHooks::ChangeCurrentPricesOfUnusedMachineLine(const BaseChangeCall& call, IFormLine* line)
{
    return ChangePricesOfFreeLine(MasterOf(*this), kMachineConflicts, kCurrentPrices, call, line);
}
