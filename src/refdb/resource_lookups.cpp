// Finding the cost of a resource by its code, and taking one from a base position or from the server's
// picker. Each works on a copy of the caller's record, which it hands back only when all went well.

#include "common/numbers.h"
#include "common/text.h"
#include "platform/message_box.h"
#include "refdb/base_operations.h"
#include "refdb/cost_fields.h"
#include "refdb/resource_operations.h"
#include "refdb/server_access.h"
#include "refdb/unit_question.h"

namespace QVEXP {

namespace {

/// How the server's search knows each kind of resource.
struct SearchKinds
{
    int kind;
    int secondKind;
};

template <class Record>
SearchKinds SearchKindsOf();
template <>
SearchKinds SearchKindsOf<RESOURCE_COST>()
{
    return {ResourceKind::Labour, 4};
}
template <>
SearchKinds SearchKindsOf<BASE_MACHINE>()
{
    return {ResourceKind::Machine, 2};
}
template <>
SearchKinds SearchKindsOf<BASE_TRANSPORT>()
{
    return {ResourceKind::Transport, 7};
}
template <>
SearchKinds SearchKindsOf<BASE_LOADUNLOAD>()
{
    return {ResourceKind::LoadUnload, 6};
}

ComPtr<CInputResource> MakeInputOf(const RESOURCE_COST& record, int flags)
{
    return MakeInputLabour(record, flags);
}
ComPtr<CInputResource> MakeInputOf(const BASE_MACHINE& record, int flags)
{
    return MakeInputMachine(record, flags);
}
ComPtr<CInputResource> MakeInputOf(const BASE_TRANSPORT& record, int flags)
{
    return MakeInputTransport(record, flags);
}
ComPtr<CInputResource> MakeInputOf(const BASE_LOADUNLOAD& record, int flags)
{
    return MakeInputLoadUnload(record, flags);
}

std::string SearchKey(const RESOURCE_COST& labour, int flags)
{
    if (flags & CostFlag::ByGrade)
        return FormatNumberTrimmed(labour.dblGrade, 6);
    return ToAnsi(labour.wcCode);
}

template <class Record>
std::string SearchKey(const Record& record, int)
{
    return ToAnsi(record.wcCode);
}

template <class Record>
constexpr bool kAsksUnit = !std::is_same_v<Record, RESOURCE_COST>;

/// A key-based lookup in the price base that the record names.
template <class Record>
int FindCost(Record* record, int flags, int* count, void* out)
{
    if (!record || !record->wcBaseCode[0] || !count)
        return 0;
    return AskBase<IQVExpResourceBase>(
        0, BaseByCode(BaseKind::Prices, ToAnsi(record->wcBaseCode)),
        [&](const BaseAccess<IQVExpResourceBase>& access) {
            const SearchKinds kinds = SearchKindsOf<Record>();
            const std::string key = SearchKey(*record, flags);
            const ComPtr<CInputResource> input = MakeInputOf(*record, flags);
            ComPtr<IQVExpResource> found;
            access.Check(access.face.FindResource(key.c_str(), kinds.kind, 0, flags, input.Get(), found.Put(),
                                                  kinds.secondKind, count, out));
            if (!found)
                return 0;
            Record copy = *record;
            WriteCostFields(copy, *found.Get());
            CopyText(copy.wcBaseCode, BaseCode(&access.base));
            if constexpr (kAsksUnit<Record>)
                if (flags & CostFlag::AskUnit)
                    AskUnitChange(access.server, *record, copy);
            *record = copy;
            return 1;
        });
}

/// The resource's owner base code, or nothing when it has no owner.
std::wstring OwnerCode(IQVExpResource& resource)
{
    return BaseCode(OwnerOf(resource).Get());
}

/// Writes the fetched or picked resource into the record, with the code of its own base where the record
/// has one.
template <class Record>
void TakeResource(Record& record, IQVExpResource& resource)
{
    WriteCostFields(record, resource);
    if constexpr (requires { record.wcBaseCode; })
        CopyText(record.wcBaseCode, OwnerCode(resource));
}

template <class Record>
constexpr int kKindOf = ResourceKind::None;
template <>
constexpr int kKindOf<BASE_MATERIAL> = ResourceKind::Material;
template <>
constexpr int kKindOf<BASE_MACHINE> = ResourceKind::Machine;
template <>
constexpr int kKindOf<BASE_LABOUR> = ResourceKind::Labour;
template <>
constexpr int kKindOf<BASE_TRANSPORT> = ResourceKind::Transport;
template <>
constexpr int kKindOf<BASE_LOADUNLOAD> = ResourceKind::LoadUnload;

/// The code of the price base into which a position of a rate base is mapped.
std::wstring MappingTarget(const BASE_POSITION& position, const BASE_LABOUR&)
{
    return std::wstring(TextOf(position.wcBaseCode));
}
/// A material or machine goes into the base that its record names. The lines made from a position hand a
/// zeroed record and name the price base in the position, as for labour.
template <class Record>
std::wstring MappingTarget(const BASE_POSITION& position, const Record& record)
{
    const std::wstring_view named = TextOf(record.wcBaseCode);
    return std::wstring(named.empty() ? TextOf(position.wcBaseCode) : named);
}

/// The resource of a base position.
template <class Record, bool mapped>
int FetchPosition(const BASE_POSITION* position, Record* record)
{
    if (!position || !record)
        return 0;
    return Guarded(0, [&] {
        const ComPtr<IQVExpServer> server = CreateServer();
        ComPtr<IUnknown> base = FindBaseById(*server, position->iBaseID);
        // A base id that names no base is not a base to ask.
        if (!base)
            throw ECOMError(E_NOINTERFACE);
        int id = position->iPositionID;
        ComPtr<IQVExpResource> resource;
        if constexpr (mapped) {
            const int kind = BaseInterface<IQVExpBase>(base.Get())->GetKind();
            if (kind == BaseKind::Rates) {
                const auto info = QueryAs<IQVExpBaseInfo>(server);
                const std::wstring targetCode = MappingTarget(*position, *record);
                if (info && !targetCode.empty()) {
                    const ComPtr<IUnknown> target =
                        FindBaseByCode(*server, BaseKind::Prices, ToAnsi(targetCode));
                    int targetId = -1;
                    ComPtr<IQVExpResource> direct;
                    // The request holds no references: the interfaces it names are held here until the call.
                    const ComPtr<IQVExpBase> sourceBase = QueryAs<IQVExpBase>(base);
                    const ComPtr<IQVExpBase> targetBase = QueryAs<IQVExpBase>(target);
                    BASE_MAP_REQUEST request{};
                    request.pSourceBase = sourceBase.Get();
                    request.pTargetBase = targetBase.Get();
                    request.iPositionID = position->iPositionID;
                    request.iKind = kKindOf<Record>;
                    request.piTargetID = &targetId;
                    request.ppResource = direct.Put();
                    if (info->MapPosition(&request) == S_OK) {
                        base = target;
                    } else {
                        resource = direct;
                    }
                    id = targetId;
                }
            } else if (kind != BaseKind::Prices) {
                throw EInvalidArg();
            }
        }
        if (!resource) {
            const auto prices = BaseInterface<IQVExpResourceBase>(base.Get());
            CheckResultWithErrorInfo(prices->GetResource(id, kKindOf<Record>, resource.Put()), prices);
            if (!resource)
                return 0;
        }
        Record copy = *record;
        TakeResource(copy, *resource.Get());
        *record = copy;
        return 1;
    });
}

/// The price base of a picker: the record's, else the current one.
ComPtr<IQVExpResourceBase> PickerBase(IQVExpServer& server, const wchar_t* baseCode)
{
    ComPtr<IQVExpResourceBase> prices;
    if (baseCode[0])
        prices = QueryAs<IQVExpResourceBase>(FindBaseByCode(server, BaseKind::Prices, ToAnsi(baseCode)));
    if (!prices)
        prices = QueryAs<IQVExpResourceBase>(FindCurrentBase(server, BaseKind::Prices));
    if (!prices)
        throw EFail();
    return prices;
}

std::string Describe(const char* what, const wchar_t* code, const wchar_t* name, const wchar_t* unit,
                     double price)
{
    if (!code[0] && !name[0])
        return {};
    return StrFormat("%s: \"Шифр: %s; Наименование: %s; Ед. изм: %s; Сметная цена: %s\"", what, code, name,
                     unit, FormatNumberTrimmed(price, 6));
}

std::string DescribeReplaced(const BASE_MATERIAL& r)
{
    return Describe("Заменяемый материал", r.wcCode, r.wcName, r.wcUnit, r.dblPrice);
}
std::string DescribeReplaced(const BASE_MACHINE& r)
{
    return Describe("Заменяемая машина", r.wcCode, r.wcName, r.wcUnit, r.dblPrice);
}
std::string DescribeReplaced(const BASE_TRANSPORT& r)
{
    return Describe("Заменяемая Перевозка", r.wcCode, r.wcName, r.wcUnit, r.dblPrice);
}
std::string DescribeReplaced(const BASE_LOADUNLOAD& r)
{
    if (!IsNearlyEqual(r.dblLoadPrice, 0.0))
        return Describe("Заменяемая Погрузка", r.wcCode, r.wcName, r.wcUnit, r.dblLoadPrice);
    return Describe("Заменяемая Разгрузка", r.wcCode, r.wcName, r.wcUnit, r.dblUnloadPrice);
}

/// The user picks a replacement for the record's resource.
template <class Record>
int PickReplacement(Record* record, int flags)
{
    if (!record)
        return 0;
    return Guarded(0, [&] {
        const ComPtr<IQVExpServer> server = CreateServer();
        const ComPtr<IQVExpResourceBase> prices = PickerBase(*server, record->wcBaseCode);
        const std::string description = DescribeReplaced(*record);
        const std::string key = flags & CostFlag::NoPreselection ? std::string() : ToAnsi(record->wcCode);
        ComPtr<IQVExpResource> picked;
        CheckResultWithErrorInfo(
            prices->ChooseReplacement(kKindOf<Record>, picked.Put(), key.c_str(), description.c_str()),
            prices);
        if (!picked)
            return 0;
        Record copy = *record;
        TakeResource(copy, *picked.Get());
        if constexpr (std::is_same_v<Record, BASE_MATERIAL>)
            if (flags & CostFlag::AskUnit)
                AskUnitChange(*server, *record, copy);
        *record = copy;
        return 1;
    });
}

} // namespace

int FindLabourCostEx(RESOURCE_COST* labour, int flags, int* count, void* out)
{
    return FindCost(labour, flags, count, out);
}

int FindMachineCostEx(BASE_MACHINE* machine, int flags, int* count, void* out)
{
    return FindCost(machine, flags, count, out);
}

int FindTransportCostEx(BASE_TRANSPORT* transport, int flags, int* count, void* out)
{
    return FindCost(transport, flags, count, out);
}

int FindLoadUnloadCostEx(BASE_LOADUNLOAD* loading, int flags, int* count, void* out)
{
    return FindCost(loading, flags, count, out);
}

int FindMaterialCostEx(BASE_MATERIAL* material, int flags, int* count, void* out)
{
    if (!material || !count)
        return 0;
    return Guarded(0, [&] {
        const ComPtr<IQVExpServer> server = CreateServer();
        ComPtr<IQVExpResourceBase> prices;
        if (material->wcBaseCode[0])
            prices = QueryAs<IQVExpResourceBase>(
                FindBaseByCode(*server, BaseKind::Prices, ToAnsi(material->wcBaseCode)));
        if (!prices && (flags & CostFlag::OrCurrentBase))
            prices = QueryAs<IQVExpResourceBase>(FindCurrentBase(*server, BaseKind::Prices));
        if (!prices)
            throw ECOMError(E_NOINTERFACE);
        const ComPtr<CInputResource> input = MakeInputMaterial(*material, flags);
        ComPtr<IQVExpResource> found;
        CheckResultWithErrorInfo(prices->FindMaterial(input.Get(), found.Put(), flags, count, out), prices);
        if (!found)
            return 0;
        BASE_MATERIAL copy = *material;
        TakeResource(copy, *found.Get());
        if (flags & CostFlag::AskUnit)
            AskUnitChange(*server, *material, copy);
        *material = copy;
        return 1;
    });
}

namespace {

template <class Record>
int FindWithoutFlags(Record* record)
{
    int count = 0;
    void* out = nullptr;
    return Guarded(0, [&] { return FindCost(record, 0, &count, &out); });
}

} // namespace

int FindMachineCost(BASE_MACHINE* machine)
{
    return FindWithoutFlags(machine);
}

int FindLabourCost(RESOURCE_COST* labour)
{
    return FindWithoutFlags(labour);
}

int FindTransportCost(BASE_TRANSPORT* transport)
{
    return FindWithoutFlags(transport);
}

int FindLoadUnloadCost(BASE_LOADUNLOAD* loading)
{
    return FindWithoutFlags(loading);
}

int FindMaterialCost(BASE_MATERIAL* material)
{
    const int flags =
        GetSelectionMat(kReadSelectionMat) ? CostFlag::AskUnit | CostFlag::LetUserSelect : CostFlag::AskUnit;
    int count = 0;
    void* out = nullptr;
    return FindMaterialCostEx(material, flags, &count, &out);
}

int FindLabourCostByGrade(RESOURCE_COST* labour)
{
    if (!labour)
        return 0;
    return AskBase<IQVExpResourceBase>(0, BaseByCode(BaseKind::Prices, ToAnsi(labour->wcBaseCode)),
                                       [&](const BaseAccess<IQVExpResourceBase>& access) {
                                           ComPtr<IQVExpResource> found;
                                           access.Check(
                                               access.face.FindByGrade(labour->dblGrade, found.Put(), 0));
                                           if (!found)
                                               return 0;
                                           RESOURCE_COST copy = *labour;
                                           WriteCostFields(copy, *found.Get());
                                           CopyText(copy.wcBaseCode, BaseCode(&access.base));
                                           *labour = copy;
                                           return 1;
                                       });
}

int ChooseMaterial(const BASE_POSITION* position, BASE_MATERIAL* material)
{
    return FetchPosition<BASE_MATERIAL, true>(position, material);
}

int ChooseMachine(const BASE_POSITION* position, BASE_MACHINE* machine)
{
    return FetchPosition<BASE_MACHINE, true>(position, machine);
}

int ChooseLabour(const BASE_POSITION* position, BASE_LABOUR* labour)
{
    return FetchPosition<BASE_LABOUR, true>(position, labour);
}

int ChooseTransport(const BASE_POSITION* position, BASE_TRANSPORT* transport)
{
    return FetchPosition<BASE_TRANSPORT, false>(position, transport);
}

int ChooseLoadUnload(const BASE_POSITION* position, BASE_LOADUNLOAD* loading)
{
    return FetchPosition<BASE_LOADUNLOAD, false>(position, loading);
}

int ReplaceMaterialEx(BASE_MATERIAL* material, int flags)
{
    return PickReplacement(material, flags);
}

int ReplaceMachineEx(BASE_MACHINE* machine, int flags)
{
    return PickReplacement(machine, flags);
}

int ReplaceTransportEx(BASE_TRANSPORT* transport, int flags)
{
    return PickReplacement(transport, flags);
}

int ReplaceLoadUnloadEx(BASE_LOADUNLOAD* loading, int flags)
{
    return PickReplacement(loading, flags);
}

int ReplaceMaterial(BASE_MATERIAL* material)
{
    return ReplaceMaterialEx(material, CostFlag::AskUnit);
}

int ReplaceMachine(BASE_MACHINE* machine)
{
    return ReplaceMachineEx(machine, CostFlag::AskUnit);
}

int ReplaceTransport(BASE_TRANSPORT* transport)
{
    return ReplaceTransportEx(transport, CostFlag::AskUnit);
}

int ReplaceLoadUnload(BASE_LOADUNLOAD* loading)
{
    return ReplaceLoadUnloadEx(loading, CostFlag::AskUnit);
}

int ChooseLabourInBase(RESOURCE_COST* labour, int)
{
    if (!labour)
        return 0;
    return Guarded(0, [&] {
        const ComPtr<IQVExpServer> server = CreateServer();
        const ComPtr<IQVExpResourceBase> prices = PickerBase(*server, labour->wcBaseCode);
        ComPtr<IQVExpResource> picked;
        CheckResultWithErrorInfo(
            prices->ChooseReplacement(ResourceKind::Labour, picked.Put(), nullptr, nullptr), prices);
        if (!picked)
            return 0;
        RESOURCE_COST copy = *labour;
        TakeResource(copy, *picked.Get());
        *labour = copy;
        return 1;
    });
}

} // namespace QVEXP
