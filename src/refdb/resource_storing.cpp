// Storing resources in a price base, asking about a unit change, and the prices of a material.

#include "common/text.h"
#include "platform/message_box.h"
#include "refdb/cost_fields.h"
#include "refdb/resource_operations.h"
#include "refdb/server_access.h"
#include "refdb/unit_question.h"

#include <span>

namespace QVEXP {

int AskRecalcQuantity(const RESOURCE_TEXTS* before, const RESOURCE_TEXTS* after, double* quantity,
                      const char* question, int mode)
{
    if (!before || !after || !quantity || !question)
        return RecalcQuantityResult::NotNeeded;
    const UnitChange change{before->code, before->name, before->unit, after->code, after->name, after->unit};
    if (before->unit == after->unit)
        return RecalcQuantityResult::NotNeeded;
    std::string text;
    if (mode == UnitQuestion::Standard)
        text = UnitQuestionText(before->unit, after->unit);
    else if (mode == UnitQuestion::Given)
        text = question;
    if (!text.empty() && ShowMessageBox(text, std::string("Внимание"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return RecalcQuantityResult::Refused;
    return Guarded(RecalcQuantityResult::NotNeeded, [&] {
        const ComPtr<IQVExpServer> server = CreateServer();
        return ApplyUnitFactor(*server, change, *quantity) ? RecalcQuantityResult::Converted
                                                           : RecalcQuantityResult::Refused;
    });
}

int AskRecalcQuantity2(const BASE_POSITION* position, BASE_MATERIAL* material)
{
    if (!material)
        return 0;
    const BASE_MATERIAL before = *material;
    if (!ChooseMaterial(position, material))
        return 0;
    Guarded(0, [&] {
        const ComPtr<IQVExpServer> server = CreateServer();
        AskUnitChange(*server, before, *material);
        return 0;
    });
    return 1;
}

int QueryMaterialPrices(MATERIAL_PRICE_QUERY* query)
{
    if (!query)
        return 0;
    return AskBase<IQVExpResourceBase>(0, BaseByCodeOrCurrent(BaseKind::Prices, ToAnsi(query->wcBaseCode)),
                                       [&](const BaseAccess<IQVExpResourceBase>& access) {
                                           double price = query->dblPrice;
                                           double second = query->dblSecondPrice;
                                           access.Check(access.face.QueryPrices(ToAnsi(query->wcCode).c_str(),
                                                                                query->dblValue, 0, &price,
                                                                                &second));
                                           query->dblPrice = price;
                                           query->dblSecondPrice = second;
                                           return 1;
                                       });
}

namespace {

/// The first price base that the server lists.
ComPtr<IQVExpResourceBase> FirstPriceBase(IQVExpServer& server)
{
    BASE_QUERY query{};
    query.iFlags = BaseQueryField::Kind;
    query.iKind = BaseKind::Prices;
    return QueryAs<IQVExpResourceBase>(FindBase(server, query));
}

void Store(IQVExpResourceBase& prices, const std::vector<ComPtr<IUnknown>>& resources, int mode)
{
    const ComPtr<IEnumUnknown> items = MakeResourceEnum(resources);
    CheckResultWithErrorInfo(prices.PutResources(items.Get(), mode), &prices);
}

template <class Record>
int PutOne(const Record* record, int flags, void (CQVExpResource::*load)(const Record*, IQVExpServer*))
{
    if (!record)
        return 0;
    return Guarded(0, [&] {
        const ComPtr<IQVExpServer> server = CreateServer();
        ComPtr<CQVExpResource> resource;
        ThrowIfFailed(CreateQVExpResource(resource));
        if (!resource)
            throw ECOMError(E_NOINTERFACE);
        (resource.Get()->*load)(record, server.Get());
        ComPtr<IUnknown> owner;
        resource->GetOwner(owner.Put());
        ComPtr<IQVExpResourceBase> prices = QueryAs<IQVExpResourceBase>(owner);
        if (!prices && (flags & kStoreInAnyBase))
            prices = FirstPriceBase(*server);
        if (!prices)
            throw EFail();
        Store(*prices.Get(), {ComPtr<IUnknown>(static_cast<IQVExpResource*>(resource.Get()))}, 0);
        return 1;
    });
}

template <class Record>
void AddResources(std::vector<ComPtr<IUnknown>>& resources, const Record* records, int count,
                  IQVExpServer& server, void (CQVExpResource::*load)(const Record*, IQVExpServer*))
{
    if (!records || count <= 0)
        return;
    for (const Record& record : std::span(records, static_cast<size_t>(count))) {
        ComPtr<CQVExpResource> resource = MakeCom<CQVExpResource>();
        (resource.Get()->*load)(&record, &server);
        resources.emplace_back(static_cast<IQVExpResource*>(resource.Get()));
    }
}

void AddLabour(std::vector<ComPtr<IUnknown>>& resources, const LABOUR_LIST* labour, IUnknown* base)
{
    if (!labour || !labour->pItems || labour->iCount <= 0)
        return;
    for (const LABOUR_ITEM& item : std::span(labour->pItems, static_cast<size_t>(labour->iCount))) {
        ComPtr<CQVExpResource> resource = MakeCom<CQVExpResource>();
        resource->LoadLabourValues(&item, base);
        resources.emplace_back(static_cast<IQVExpResource*>(resource.Get()));
    }
}

struct ResourceLists
{
    const BASE_MATERIAL* materials;
    int materialCount;
    const BASE_MACHINE* machines;
    int machineCount;
    const LABOUR_LIST* labour;
    const BASE_LOADUNLOAD* loadings;
    int loadingCount;
    const BASE_TRANSPORT* transports;
    int transportCount;
};

int PutLists(const ResourceLists& lists, int flags, const char* baseCode, int mode)
{
    const std::string code(AnsiView{baseCode});
    if (code.empty() && (flags & ~kStoreInAnyBase))
        return 0;
    return Guarded(0, [&] {
        const ComPtr<IQVExpServer> server = CreateServer();
        ComPtr<IUnknown> base;
        if (!code.empty())
            base = FindBaseByCode(*server, BaseKind::Prices, code);
        if (!QueryAs<IQVExpResourceBase>(base) && (flags & kStoreInAnyBase))
            base = FindCurrentBase(*server, BaseKind::Prices);
        const auto prices = QueryAs<IQVExpResourceBase>(base);
        if (!prices)
            throw EFail();
        std::vector<ComPtr<IUnknown>> resources;
        AddResources(resources, lists.materials, lists.materialCount, *server,
                     &CQVExpResource::LoadMaterialCost);
        AddResources(resources, lists.machines, lists.machineCount, *server,
                     &CQVExpResource::LoadMachineCost);
        AddLabour(resources, lists.labour, base.Get());
        AddResources(resources, lists.loadings, lists.loadingCount, *server,
                     &CQVExpResource::LoadLoadUnloadCost);
        AddResources(resources, lists.transports, lists.transportCount, *server,
                     &CQVExpResource::LoadTransportCost);
        if (!resources.empty())
            Store(*prices.Get(), resources, mode);
        return 1;
    });
}

} // namespace

int PutMaterialToBase(const BASE_MATERIAL* material, int flags)
{
    return PutOne(material, flags, &CQVExpResource::LoadMaterialCost);
}

int PutMachineToBase(const BASE_MACHINE* machine, int flags)
{
    return PutOne(machine, flags, &CQVExpResource::LoadMachineCost);
}

int PutResourceToBase(const BASE_MATERIAL* materials, int materialCount, const BASE_MACHINE* machines,
                      int machineCount, const LABOUR_LIST* labour, int flags, const char* baseCode)
{
    return PutLists({materials, materialCount, machines, machineCount, labour, nullptr, 0, nullptr, 0}, flags,
                    baseCode, 0);
}

int PutResourceToBaseEx(const BASE_MATERIAL* materials, int materialCount, const BASE_MACHINE* machines,
                        int machineCount, const LABOUR_LIST* labour, const BASE_LOADUNLOAD* loadings,
                        int loadingCount, const BASE_TRANSPORT* transports, int transportCount, int flags,
                        const char* baseCode, int mode)
{
    return PutLists({materials, materialCount, machines, machineCount, labour, loadings, loadingCount,
                     transports, transportCount},
                    flags, baseCode, mode);
}

int PutTextToResourceBase(const LABOUR_LIST* labour)
{
    if (!labour)
        return 0;
    return AskBase<IQVExpResourceBase>(0, BaseByCodeOrCurrent(BaseKind::Prices, ToAnsi(labour->wcBaseCode)),
                                       [&](const BaseAccess<IQVExpResourceBase>& access) {
                                           std::vector<ComPtr<IUnknown>> resources;
                                           AddLabour(resources, labour, &access.base);
                                           Store(access.face, resources, 0);
                                           return 1;
                                       });
}

} // namespace QVEXP
