#include "master/priceupdate/resource_repricing.h"

#include "common/line_items.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "master/resources/cost_requests.h"
#include "master/resources/hidden_resources.h"
#include "master/lines/line_attributes.h"
#include "master/expense/line_kinds.h"
#include "master/lines/resource_record.h"
#include "master/expense/resource_state.h"
#include "refdb/base_records.h"
#include "refdb/cost_converters.h"
#include "refdb/facade.h"

namespace {

/// The base and period a price is looked up in.
struct PriceLookup
{
    std::wstring base;
    int month;
    int year;
};

PriceLookup BasePriceLookup(CExpenseMaster& master, const PRICE_BASE_CONTEXT& context)
{
    return {ToWide(GetFormPropertyText(master.GetFormA(), FormProperty::BasePriceBase)), context.baseMonth,
            context.baseYear};
}

PriceLookup CurrentPriceLookup(CExpenseMaster& master, const PRICE_BASE_CONTEXT& context)
{
    return {ToWide(GetFormPropertyText(master.GetFormA(), FormProperty::CurrentPriceBase)), context.month,
            context.year};
}

PriceLookup LookupByMasterKind(CExpenseMaster& master, const PRICE_BASE_CONTEXT& context)
{
    return UsesBasePriceBase(master) ? BasePriceLookup(master, context) : CurrentPriceLookup(master, context);
}

template <class Request>
void Prepare(Request& request, const PriceLookup& lookup, const PRICE_BASE_CONTEXT& context)
{
    CopyText(request.wcFormText, WideView(ToWide(context.firstBase)));
    CopyText(request.wcBaseCode, WideView(lookup.base));
    request.iYear = lookup.year;
    request.iMonth = lookup.month;
}

/// What a line that was not found gets: its base code emptied with 0x2000, the caller's mark with 0x4000.
void NotFound(IFormLine* line, int32_t flags, const int* mark)
{
    if (flags & RecalcFlag::ZeroWhenNotFound)
        SetLineBaseCode(line, "");
    if ((flags & RecalcFlag::MarkWhenNotFound) && mark)
        PropagateLineValue(line, *mark);
}

bool IsCurrentPriceGroup(int status)
{
    return status == UM_UNUSED || status == UM_BACK || status == UM_EQUIPMENT || status == UM_RESOURCE_BACK;
}

/// The status of a material found in current prices, by the base it was found in.
void AdjustMaterialStatusToBase(CExpenseMaster& master, EXPENSE_MATERIAL& material, const wchar_t* base)
{
    const bool basePrices =
        ToAnsi(base) == GetFormPropertyText(master.GetFormA(), FormProperty::BasePriceBase);
    if (basePrices) {
        if (material.fUsed == UM_UNUSED)
            material.fUsed = UM_UNUSED_BASE;
        else if (material.fUsed == UM_EQUIPMENT)
            material.fUsed = UM_EQUIPMENT_BASE;
    } else if (material.fUsed == UM_UNUSED_BASE)
        material.fUsed = UM_UNUSED;
    else if (material.fUsed == UM_EQUIPMENT_BASE)
        material.fUsed = UM_EQUIPMENT;
}

void Add(JOBKIND_UPDATE_STATE& state, const BASE_MATERIAL& request, int32_t lineId,
         EXPENSE_MATERIAL& material)
{
    (IsCurrentPriceGroup(material.fUsed) ? state.currentPrices : state.basePrices)
        .Add(request, lineId, &material);
}

} // namespace

bool CResourceItems::Before::operator()(const BASE_MATERIAL* a, const BASE_MATERIAL* b) const
{
    return CompareBaseCostRequests(*a, *b);
}

void CResourceItems::Add(const BASE_MATERIAL& request, int32_t lineId, EXPENSE_MATERIAL* record)
{
    if (const auto found = m_index.find(&request); found != m_index.end()) {
        JOBKIND_RESOURCE_ITEM& item = m_items[found->second];
        item.lineIds.push_back(lineId);
        item.records.push_back(record);
        return;
    }
    JOBKIND_RESOURCE_ITEM& item = m_items.emplace_back();
    item.request = request;
    item.lineIds.push_back(lineId);
    item.records.push_back(record);
    m_index.emplace(&item.request, m_items.size() - 1);
}

int32_t UsesBasePriceBase(CExpenseMaster& master)
{
    switch (master.MasterKind()) {
    case 1:
    case 2:
    case 4:
    case 5:
        return 0;
    default:
        return 1;
    }
}

bool RepriceMachineResource(CExpenseMaster& master, int32_t flags, IFormLine* line,
                            const PRICE_BASE_CONTEXT& context, const int* mark)
{
    const ComPtr<IExpenseLineData> data = QueryAs<IExpenseLineData>(line);
    EXPENSE_MACHINE* machine = CResourceRecord(data.Get()).As<EXPENSE_MACHINE>();
    if (!machine)
        return false;
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (!(flags & RecalcFlag::BasePrices) || !facade.FindMachineCost)
        return true;
    BASE_MACHINE request{};
    ConvertResourceToBaseMachine(request, *machine, nullptr);
    Prepare(request, LookupByMasterKind(master, context), context);
    if (facade.FindMachineCost(&request)) {
        ConvertBaseMachineToResource(request, *machine, true);
        SetLineBaseCode(line, ToAnsi(request.wcBaseCode));
    } else {
        if (flags & RecalcFlag::ZeroWhenNotFound)
            machine->dblPrice = 0.0;
        NotFound(line, flags, mark);
    }
    data->SetChanged();
    return true;
}

bool CollectRateMaterials(int32_t lineId, SINGLE_EXPENSE& rate, JOBKIND_UPDATE_STATE& state)
{
    for (int index = 0; index < rate.iMaterialCount && rate.pMaterials; ++index) {
        EXPENSE_MATERIAL& material = rate.pMaterials[index].Material;
        BASE_MATERIAL request{};
        Add(state, ConvertResourceToBaseMaterial(request, material, &rate), lineId, material);
    }
    return true;
}

bool RepriceRateMachines(CExpenseMaster& master, int32_t flags, SINGLE_EXPENSE& rate,
                         const PRICE_BASE_CONTEXT& context)
{
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (!facade.FindMachineCost)
        return true;
    const int32_t kind = master.MasterKind();
    const PriceLookup lookup = kind == 1 || kind == 2 || kind == 4 ? CurrentPriceLookup(master, context)
                                                                   : BasePriceLookup(master, context);
    for (int index = 0; index < rate.iMachineCount && rate.pMachines; ++index) {
        EXPENSE_MACHINE& machine = rate.pMachines[index].Machine;
        BASE_MACHINE request{};
        ConvertResourceToBaseMachine(request, machine, &rate);
        Prepare(request, lookup, context);
        if (facade.FindMachineCost(&request))
            ConvertBaseMachineToResource(request, machine, true);
        else if (flags & RecalcFlag::ZeroWhenNotFound)
            machine.dblPrice = 0.0;
    }
    return true;
}

bool CollectMaterial(int32_t lineId, IFormLine* line, JOBKIND_UPDATE_STATE& state)
{
    const ComPtr<IExpenseLineData> data = QueryAs<IExpenseLineData>(line);
    EXPENSE_MATERIAL* material = CResourceRecord(data.Get()).As<EXPENSE_MATERIAL>();
    if (!material)
        return false;
    BASE_MATERIAL request{};
    Add(state, ConvertResourceToBaseMaterial(request, *material, nullptr), lineId, *material);
    return true;
}

bool RepriceMachineLine(CExpenseMaster& master, int32_t flags, IFormLine* line,
                        const PRICE_BASE_CONTEXT& context, const int* mark)
{
    const ComPtr<IExpenseLineData> data = QueryAs<IExpenseLineData>(line);
    EXP_MACHINE2* machine = CResourceRecord(data.Get()).As<EXP_MACHINE2>();
    if (!machine)
        return false;
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (!facade.FindMachineCost)
        return true;
    const auto reprice = [&](const PriceLookup& lookup) {
        BASE_MACHINE request{};
        ConvertResourceToBaseMachine(request, *machine, nullptr);
        Prepare(request, lookup, context);
        if (facade.FindMachineCost(&request)) {
            ConvertBaseMachineToResource(request, *machine, true);
            machine->dblMachSalary = request.dblMachSalary;
            SetLineBaseCode(line, ToAnsi(request.wcBaseCode));
        } else {
            if (flags & RecalcFlag::ZeroWhenNotFound) {
                machine->dblPrice = 0.0;
                machine->dblMachSalary = 0.0;
            }
            NotFound(line, flags, mark);
        }
        data->SetChanged();
    };
    if ((flags & RecalcFlag::BasePrices) && machine->fUsed == UM_UNUSED_BASE)
        reprice(LookupByMasterKind(master, context));
    else if ((flags & RecalcFlag::CurrentPrices) && machine->fUsed == UM_UNUSED)
        reprice(CurrentPriceLookup(master, context));
    return true;
}

namespace {

/// A transport, loading or unloading line priced again in current prices: `makeRequest` fills the request
/// from the line's record and text, `find` asks the facade and `copyBack` takes a found record.
template <class Request, class MakeRequest, class Find, class CopyBack>
bool RepriceCurrentPriceLine(CExpenseMaster& master, int32_t flags, IFormLine* line,
                             const PRICE_BASE_CONTEXT& context, const int* mark, bool offered,
                             MakeRequest&& makeRequest, Find&& find, CopyBack&& copyBack)
{
    const ComPtr<IExpenseLineData> data = QueryAs<IExpenseLineData>(line);
    EXPENSE_MATERIAL* resource = CResourceRecord(data.Get()).As<EXPENSE_MATERIAL>();
    if (!resource)
        return false;
    if (!(flags & RecalcFlag::CurrentPrices) || !offered)
        return true;
    Request request{};
    makeRequest(request, *resource, GetLineItemDbText(line));
    Prepare(request, CurrentPriceLookup(master, context), context);
    if (find(&request)) {
        copyBack(request, *resource);
        SetLineBaseCode(line, ToAnsi(request.wcBaseCode));
        SetLineItemDbText(line, ToAnsi(TextOf(request.wcSecondText)));
    } else {
        if (flags & RecalcFlag::ZeroWhenNotFound) {
            resource->dblPrice = 0.0;
            resource->dblRate = 0.0;
            SetLineItemDbText(line, "");
        }
        NotFound(line, flags, mark);
    }
    data->SetChanged();
    return true;
}

bool RepriceLoadUnloadLine(CExpenseMaster& master, int32_t flags, IFormLine* line,
                           const PRICE_BASE_CONTEXT& context, const int* mark, bool unloading)
{
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    return RepriceCurrentPriceLine<BASE_LOADUNLOAD>(
        master, flags, line, context, mark, facade.FindLoadUnloadCost != nullptr,
        ConvertResourceToBaseLoadUnload, facade.FindLoadUnloadCost,
        [&](const BASE_LOADUNLOAD& found, EXPENSE_MATERIAL& resource) {
            if (unloading)
                ConvertBaseUnloadingToResource(found, resource, true);
            else
                ConvertBaseLoadingToResource(found, resource, true);
        });
}

} // namespace

bool RepriceLoadingLine(CExpenseMaster& master, int32_t flags, IFormLine* line,
                        const PRICE_BASE_CONTEXT& context, const int* mark)
{
    return RepriceLoadUnloadLine(master, flags, line, context, mark, false);
}

bool RepriceUnloadingLine(CExpenseMaster& master, int32_t flags, IFormLine* line,
                          const PRICE_BASE_CONTEXT& context, const int* mark)
{
    return RepriceLoadUnloadLine(master, flags, line, context, mark, true);
}

bool RepriceTransportLine(CExpenseMaster& master, int32_t flags, IFormLine* line,
                          const PRICE_BASE_CONTEXT& context, const int* mark)
{
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    return RepriceCurrentPriceLine<BASE_TRANSPORT>(
        master, flags, line, context, mark, facade.FindTransportCost != nullptr,
        ConvertResourceToBaseTransport, facade.FindTransportCost,
        [](const BASE_TRANSPORT& found, EXPENSE_MATERIAL& resource) {
            ConvertBaseTransportToResource(found, resource, true);
        });
}

namespace {

/// A material's line of a rate and the rate's hidden resource of the material name the same base: each
/// recalculation gives the line the base its entry names.
void KeepBaseOfRatesMaterial(CExpenseMaster& master, IExpenseLineData* line, const wchar_t* baseCode)
{
    if (const auto* material = CResourceRecord(line).As<EXP_MATERIAL>())
        SetHiddenResourceBaseCode(master.ResourceState(), material->liExpenceLineID, material->iPos,
                                  WideView(baseCode));
}

} // namespace

bool RepriceCollectedMaterials(CExpenseMaster& master, int32_t flags, const PRICE_BASE_CONTEXT& context,
                               JOBKIND_UPDATE_STATE& state, const int* mark)
{
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (!facade.FindMaterialCost)
        return true;
    const auto priceGroup = [&](CResourceItems& items, const PriceLookup& lookup, bool current) {
        for (JOBKIND_RESOURCE_ITEM& item : items.Items()) {
            Prepare(item.request, lookup, context);
            const bool found = facade.FindMaterialCost(&item.request) != 0;
            for (EXPENSE_MATERIAL* material : item.records)
                if (found) {
                    ConvertBaseMaterialToResource(item.request, *material, true);
                    if (current)
                        AdjustMaterialStatusToBase(master, *material, item.request.wcBaseCode);
                } else if (flags & RecalcFlag::ZeroWhenNotFound) {
                    material->dblPrice = 0.0;
                    material->dblBuyPrice = 0.0;
                }
            for (const int32_t id : item.lineIds) {
                ComPtr<IFormLine> line;
                if (FAILED(master.GetLine(id, line.Put())) || !line)
                    continue;
                const ComPtr<IExpenseLineData> data = QueryAs<IExpenseLineData>(line.Get());
                if (data)
                    data->SetChanged();
                // The lines that hold the material's record and take the base it was found in: the material
                // line and a material under its rate, and a returned material only for its current price and
                // while its line keeps its record.
                const int32_t kind = DispatchKindOf(master, line.Get());
                const bool ownRecord = kind == LT_MATERIAL || kind == LT_RESOURCE ||
                                       (current && kind == LT_RESOURCE_BACK && data && data->GetRecord());
                if (ownRecord && found) {
                    SetLineBaseCode(line.Get(), ToAnsi(item.request.wcBaseCode));
                    KeepBaseOfRatesMaterial(master, data.Get(), item.request.wcBaseCode);
                } else if (ownRecord)
                    NotFound(line.Get(), flags, mark);
                else if (!found && (flags & RecalcFlag::MarkWhenNotFound) && mark)
                    PropagateLineValue(line.Get(), *mark);
            }
        }
    };
    if (flags & RecalcFlag::BasePrices)
        priceGroup(state.basePrices, LookupByMasterKind(master, context), false);
    if (flags & RecalcFlag::CurrentPrices)
        priceGroup(state.currentPrices, CurrentPriceLookup(master, context), true);
    return true;
}

bool RefreshLineBaseCodeName(IFormLine* line, RECALC_PRICE_STATE& state)
{
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (!line || !facade.GetBaseInfo)
        return false;
    const std::wstring code = Trim(WideView(ToWide(GetLineItemBaseCode(line))));
    const std::wstring name = Trim(WideView(ToWide(GetLineItemBaseName(line))));
    if (code.empty() || state.unknownBases.contains(code))
        return false;
    auto known = state.baseNames.find(code);
    if (known == state.baseNames.end()) {
        CFacadeRequest request(code.c_str());
        CopyText(request.wcName, WideView(name));
        if (!facade.GetBaseInfo(&request)) {
            state.unknownBases.insert(code);
            return false;
        }
        known = state.baseNames
                    .emplace(code, std::make_pair(std::wstring(TextOf(request.wcCode)),
                                                  std::wstring(TextOf(request.wcName))))
                    .first;
    }
    SetLineItemBaseCode(line, ToAnsi(known->second.first));
    SetLineItemBaseName(line, ToAnsi(known->second.second));
    return true;
}
