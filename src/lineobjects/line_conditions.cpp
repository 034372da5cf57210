// The conditions that the host asks of a line, for the commands it offers on it. Each identifier is one row
// of a table: the rule that tells whether it holds for the line. What the rules read is read once per call.

#include "common/host_records.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/numbers.h"
#include "common/text.h"
#include "host/coefficient_interfaces.h"
#include "host/expense_factor.h"
#include "host/host_document.h"
#include "host/host_ids.h"
#include "host/host_services.h"
#include "host/job_kind_data.h"
#include "host/jobkind_interfaces.h"
#include "host/jobkind_record.h"
#include "host/line_objects.h"
#include "master/expense/expense_master.h"
#include "master/lines/resource_record.h"

#include <optional>

namespace {

/// What the rules of one call read of the line.
struct LineFacts
{
    CExpenseMaster& master;
    IExpenseMaster& model;
    IFormLine* line;
    int type;
    /// The line's own record, read no further than the line holds it.
    CResourceRecord record;
    ComPtr<IExpDataCommon> common;
    ComPtr<IExpResourceData> resource;
    ComPtr<IExpLabourCost> labour;
    ComPtr<IFormLineConditions> form;
    std::optional<std::string> packageCode;

    const std::string& PackageCode()
    {
        if (!packageCode)
            packageCode = GetLineItemPackageCode(line);
        return *packageCode;
    }

    bool IsTransport() { return model.IsTransportLine(type) != 0; }
    bool IsLoadOrUnload() { return model.IsLoadingLine(line) || model.IsUnloadingLine(line); }
    bool IsMaterialKind() { return model.IsMaterialLine(type) || model.IsMaterialResourceLine(type); }
    bool IsOfJobKinds()
    {
        return model.IsExpenseLine(type) || model.IsMaterialLine(type) || IsTransport() || IsLoadOrUnload() ||
               model.IsMachineLine(type) || model.IsAdditionalSumLine(type);
    }
    /// The material's status and base id, and the machine's status, when the record holds them.
    const std::uint8_t* MaterialStatus() const
    {
        return record.FieldOf<EXPENSE_MATERIAL>(&EXPENSE_MATERIAL::fUsed);
    }
    const int* OldId() const { return record.FieldOf<EXPENSE_MATERIAL>(&EXPENSE_MATERIAL::iOldDBID); }
    bool MaterialStatusIs(int status) const
    {
        const std::uint8_t* used = MaterialStatus();
        return used && *used == status;
    }
    /// The machine status lies only in the full record of a machine line.
    const EXP_MACHINE2* Machine() const { return record.As<EXP_MACHINE2>(); }
};

/// A rule answers the state to set, or nothing to leave it.
using Rule = std::optional<int> (*)(LineFacts& facts);

std::optional<int> SetWhen(bool condition)
{
    return condition ? std::optional<int>(1) : std::nullopt;
}

template <int32_t (STDMETHODCALLTYPE IFormLineConditions::*Condition)(IFormLine*)>
std::optional<int> FormCondition(LineFacts& facts)
{
    return SetWhen(facts.form && (facts.form.Get()->*Condition)(facts.line) == 0);
}

std::optional<int> ZeroPrice(LineFacts& facts)
{
    double price = 0;
    const HRESULT read = facts.resource ? facts.resource->GetCalcPrice(&price, 1.0)
                         : facts.common ? facts.common->GetPrice(&price)
                                        : E_FAIL;
    return SetWhen(SUCCEEDED(read) && IsNearlyEqual(price, 0.0));
}

std::optional<int> ZeroTotal(LineFacts& facts)
{
    double total = 0;
    const HRESULT read = facts.resource ? facts.resource->GetCalcTotal(&total, 1.0)
                         : facts.common ? facts.common->GetTotal(&total)
                                        : E_FAIL;
    if (FAILED(read))
        return std::nullopt;
    int32_t numberDigits = 0;
    int32_t moneyDigits = 2;
    facts.master.GetPrecision(&numberDigits, &moneyDigits);
    return SetWhen(IsNearlyEqual(facts.master.RoundValue(total, moneyDigits), 0.0));
}

std::optional<int> ZeroQuantity(LineFacts& facts)
{
    double quantity = 0;
    HRESULT read = E_FAIL;
    if (facts.resource)
        read = facts.resource->GetCalcQuantity(&quantity);
    else if (facts.labour)
        read = facts.labour->GetQuantity(&quantity);
    else if (facts.common)
        read = facts.common->GetQuantity(&quantity);
    return SetWhen(SUCCEEDED(read) && IsNearlyEqual(quantity, 0.0));
}

std::optional<int> NegativeNorm(LineFacts& facts)
{
    return SetWhen(facts.resource && facts.resource->GetRate() < -1e-12);
}

template <int (STDMETHODCALLTYPE IExpenseMaster::*Test)(int)>
std::optional<int> KindIs(LineFacts& facts)
{
    return SetWhen((facts.model.*Test)(facts.type) != 0);
}

std::optional<int> LoadOrUnload(LineFacts& facts)
{
    return SetWhen(facts.IsLoadOrUnload());
}

std::optional<int> ResourceOfRate(LineFacts& facts)
{
    return SetWhen(facts.model.IsMaterialResourceLine(facts.type) ||
                   facts.model.IsReturnableMaterialResourceLine(facts.type) ||
                   facts.model.IsMachineResourceLine(facts.type));
}

template <uint32_t Bit>
std::optional<int> TransportIncludes(LineFacts& facts)
{
    return SetWhen(facts.IsTransport() && (facts.line->GetCalcFlags() & Bit));
}

template <uint32_t Bit>
std::optional<int> LoadingIncludes(LineFacts& facts)
{
    return SetWhen(facts.IsLoadOrUnload() && (facts.line->GetCalcFlags() & Bit));
}

template <bool Indexing>
std::optional<int> NoJobKind(LineFacts& facts)
{
    const auto data = QueryAs<IJobKindData>(facts.line);
    if (!facts.IsOfJobKinds() || !data)
        return std::nullopt;
    JOBKIND_RECORD jobKind{};
    jobKind.iID = -1;
    if (FAILED(Indexing ? data->GetIndexingJobKind(&jobKind) : data->GetIndirectJobKind(&jobKind)))
        return std::nullopt;
    const uint32_t options = facts.master.Options().jobKindOptions;
    return SetWhen((jobKind.iID == -1 || jobKind.iID == 0) &&
                   !(options & (Indexing ? SELECT_NONE_INDICIAL : SELECT_NONE_INDIRECT)));
}

template <int Type>
std::optional<int> IndirectJobKindType(LineFacts& facts)
{
    return SetWhen(facts.IsOfJobKinds() && facts.master.GetEffectiveIndirectJobKindType(facts.line) == Type);
}

std::optional<int> BaseCodeDiffers(LineFacts& facts)
{
    return SetWhen(facts.model.IsExpenseLine(facts.type) &&
                   Trim(GetLineItemBaseCode(facts.line)) !=
                       GetFormPropertyText(facts.master.GetForm(), FormProperty::RateBase));
}

/// 0 while the rate has overhead and profit coefficients (and, with corrections in use, their base ones)
/// that are not 0; 1 otherwise. A rate without a coefficient list counts as one with an empty list.
std::optional<int> LacksOverheadAndProfit(LineFacts& facts)
{
    const uint32_t options = facts.master.Options().jobKindOptions;
    if (!facts.model.IsExpenseLine(facts.type) || !(options & SELECT_EXPENSE_INDIRECT) ||
        !(options & USE_JOBKIND_INDIRECT))
        return std::nullopt;
    const auto corrections = QueryAs<IFactorsKZList>(static_cast<CQVKMaster*>(&facts.master));
    const bool baseFound = corrections && corrections->Reserved5() != 0;
    bool found[4] = {false, false, baseFound, baseFound};
    const int types[4] = {SI_OVERHEAD, SI_PROFIT, SI_OVERHEAD_BASE, SI_PROFIT_BASE};
    const auto list = QueryAs<ICoefficient>(facts.line);
    if (!list || list->GetCount() == 0)
        return 1;
    for (int32_t i = 0; i < list->GetCount() && !(found[0] && found[1] && found[2] && found[3]); ++i) {
        EXPENSE_FACTOR factor = MakeNeutralFactor();
        if (FAILED(list->GetFactor(i, &factor)))
            continue;
        for (int k = 0; k < 4; ++k) {
            if (factor.iType == types[k] && !IsNearlyEqual(factor.dblDir, 0.0))
                found[k] = true;
        }
    }
    return found[0] && found[1] && found[2] && found[3] ? 0 : 1;
}

std::optional<int> PackageCodeEmpty(LineFacts& facts)
{
    return facts.PackageCode().empty() ? 1 : 0;
}

std::optional<int> PackageCodeGiven(LineFacts& facts)
{
    return facts.PackageCode().empty() ? 0 : 1;
}

std::optional<int> ItemIntGiven(LineFacts& facts)
{
    return GetLineItemInt(facts.line) != 0 ? 1 : 0;
}

// The statuses are answered only for a line with a record of its own, that holds them.

std::optional<int> UsedResource(LineFacts& facts)
{
    return SetWhen(facts.model.IsMaterialResourceLine(facts.type) && facts.MaterialStatusIs(UM_USED));
}

template <int Status>
std::optional<int> MaterialStatusIs(LineFacts& facts)
{
    return SetWhen(facts.IsMaterialKind() && facts.MaterialStatusIs(Status));
}

template <bool WithBaseId>
std::optional<int> Returnable(LineFacts& facts)
{
    const int* oldId = facts.OldId();
    if (!oldId)
        return std::nullopt;
    const bool returnable = facts.model.IsReturnableMaterialResourceLine(facts.type) ||
                            (facts.model.IsMaterialLine(facts.type) && facts.MaterialStatusIs(UM_BACK));
    return SetWhen(returnable && (*oldId != 0) == WithBaseId);
}

template <int Status>
std::optional<int> MachineStatusIs(LineFacts& facts)
{
    const EXP_MACHINE2* machine = facts.Machine();
    return SetWhen(machine && facts.model.IsMachineLine(facts.type) && machine->fUsed == Status);
}

struct Condition
{
    GUID id;
    Rule rule;
};

using EM = IExpenseMaster;

const Condition kConditions[] = {
    {MakeGuid("9C3A2978-4278-4444-9E61-88B584E6A71B"), FormCondition<&IFormLineConditions::GetCondition1>},
    {MakeGuid("6F7AA3F0-EDE6-4B02-A53D-FCD4D4ECC8BA"), FormCondition<&IFormLineConditions::GetCondition2>},
    {MakeGuid("0494D280-3A46-4091-9FE6-146729E0E9F6"), FormCondition<&IFormLineConditions::GetCondition3>},
    {MakeGuid("A0DF5A94-34D3-46B9-9CC9-1EE83F757CF8"), FormCondition<&IFormLineConditions::GetCondition4>},
    {MakeGuid("7EE16001-4530-4D57-A888-110FB74831A5"), ZeroPrice},
    {MakeGuid("E9EBDB7A-E87A-4227-9A55-25D2B2A2289A"), ZeroTotal},
    {MakeGuid("0207C161-4ACA-4754-BEF5-2E62A332B9C6"), ZeroQuantity},
    {MakeGuid("135A4046-BAB6-44DD-8850-859259B1BB08"), NegativeNorm},
    {MakeGuid("663AF74D-3749-4EA1-98DA-604343C7074A"), KindIs<&EM::IsExpenseLine>},
    {MakeGuid("299E6F0A-FEDB-4179-ACE4-E74A4D94F87B"), KindIs<&EM::IsMaterialLine>},
    {MakeGuid("2A25B3DA-4881-48A1-93B8-54A40861E9B5"), KindIs<&EM::IsMachineLine>},
    {MakeGuid("0B1C213D-C41F-4B8D-9D56-5568D153174B"), KindIs<&EM::IsTransportLine>},
    {MakeGuid("A0848D70-4144-47F3-945A-23AE07E4E996"), LoadOrUnload},
    {MakeGuid("57128B3C-FF02-4E4A-8DFE-9D529C2039E7"), KindIs<&EM::IsAdditionalSumLine>},
    {MakeGuid("AD9A0C7C-0FE2-4454-A21B-6F514B8E7A1E"), KindIs<&EM::IsTotalLine>},
    {MakeGuid("96630076-8104-4938-85BA-6B312C7ED78C"), KindIs<&EM::IsFactorLine>},
    {MakeGuid("D749C219-2585-4DA1-8DAD-EDA0154741AA"), ResourceOfRate},
    {MakeGuid("FCA81CBA-DD01-445D-8853-58884A2C89BF"), KindIs<&EM::IsLabourResourceLine>},
    {MakeGuid("0574FA8E-6E3E-403A-88F8-5A6582F49FEB"), KindIs<&EM::IsMachinistLabourResourceLine>},
    {MakeGuid("A44989DB-9C4A-492B-8162-FC5BEF0E1E45"), KindIs<&EM::IsMachineResourceLine>},
    {MakeGuid("147E97EB-4755-4BB6-B119-28891E56F9CB"), TransportIncludes<LineFlag::TransportTotal>},
    {MakeGuid("9583B81D-ED99-4308-923E-8162215FE78B"),
     TransportIncludes<LineFlag::TransportToUnusedMachines>},
    {MakeGuid("498B0F58-645E-4918-9E7F-4E3D56336ACC"), TransportIncludes<LineFlag::TransportToMachines>},
    {MakeGuid("8B7F6168-530E-41EE-A061-9F581CF71841"),
     TransportIncludes<LineFlag::TransportToUnusedMaterials>},
    {MakeGuid("FABE7E11-EBED-4F0B-947B-2DBAEA35EAD7"), TransportIncludes<LineFlag::TransportToMaterials>},
    {MakeGuid("26AFC313-21A8-43FF-8964-DDF36AD4F884"), LoadingIncludes<LineFlag::LoadingTotal>},
    {MakeGuid("5BF2E640-7C64-42E6-ACF3-EB364D832389"), LoadingIncludes<LineFlag::UnloadingTotal>},
    {MakeGuid("FA1B4AB8-DDB2-4ACE-8DC0-A339685243EE"), LoadingIncludes<LineFlag::LoadToSalary>},
    {MakeGuid("743126C7-C904-4847-B227-3498F3B1E761"), LoadingIncludes<LineFlag::LoadToMachines>},
    {MakeGuid("362BB696-E224-4558-9E2C-291707DE534D"), LoadingIncludes<LineFlag::LoadToUnusedMachines>},
    {MakeGuid("BC81E95E-648B-48BA-B2C9-93F1EC9ACA88"), LoadingIncludes<LineFlag::LoadToMaterials>},
    {MakeGuid("AEDBE088-1248-4946-89F5-139763CB4185"), LoadingIncludes<LineFlag::LoadToUnusedMaterials>},
    {MakeGuid("2D651B0E-5D7B-48CE-9E0D-F681CEC37758"), NoJobKind<true>},
    {MakeGuid("D36E958E-D195-4FF6-AB9E-AA112F082C75"), NoJobKind<false>},
    {MakeGuid("4B43CE94-4240-46FA-9082-41C7BD93E2C1"), IndirectJobKindType<1>},
    {MakeGuid("D350F578-4490-44B6-8A4D-B8905CCC8BC9"), IndirectJobKindType<2>},
    {MakeGuid("BBE5F88D-65E7-4C76-BDDB-6E1B967423A3"), IndirectJobKindType<3>},
    {MakeGuid("80AE51F2-7577-4BF0-A279-A71672F88234"), IndirectJobKindType<4>},
    {MakeGuid("A89C3FB1-2AC9-4832-91FA-1DD975FE5FCA"), BaseCodeDiffers},
    {MakeGuid("FE7E2A2E-AD13-4790-8AAB-6BE782FFA255"), LacksOverheadAndProfit},
    {MakeGuid("D3B13312-9BE0-4E00-94E5-6356E3E1A96D"), PackageCodeEmpty},
    {MakeGuid("50DE1F15-27CD-4E22-914B-189C97872EAB"), PackageCodeGiven},
    {MakeGuid("6E8A1BC7-C441-43DB-9097-15AAE802CB4A"), ItemIntGiven},
    {MakeGuid("3E0051F6-2795-4E5C-BA48-8A5FAEBCA110"), UsedResource},
    {MakeGuid("DA8DA40A-61B9-4E58-AA1D-D4D869FE223E"), MaterialStatusIs<UM_UNUSED>},
    {MakeGuid("90401BBD-7CD2-464A-80BE-EE10AB4D6C42"), MaterialStatusIs<UM_UNUSED_BASE>},
    {MakeGuid("BD58A6C3-7BDA-4A37-884E-1588F80D94B6"), MaterialStatusIs<UM_EQUIPMENT>},
    {MakeGuid("B64A84FA-3EE3-4652-B326-BF1DC83DEBD9"), MaterialStatusIs<UM_EQUIPMENT_BASE>},
    {MakeGuid("0375347D-C34C-417E-8B03-7714640CBF2C"), Returnable<true>},
    {MakeGuid("657273E4-4168-4E5B-A1B7-E5C5DC7FFC4D"), Returnable<false>},
    {MakeGuid("E82F3FA1-CC99-464F-9BE8-51A8153FD2F7"), MachineStatusIs<0>},
    {MakeGuid("CED1D119-9E5C-4813-BD9A-8791879C1238"), MachineStatusIs<2>},
};

} // namespace

HRESULT CExpenseMaster::FilterLineCommands(IFormLine* line, ILineCommandList* commands)
{
    if (const HRESULT base = CSimpleExpenseMaster::FilterLineCommands(line, commands); base != S_OK)
        return base;
    return ComBoundary([&] {
        const auto model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(this));
        if (!model)
            return;
        commands->Reset();
        LINE_TYPE_KEY key{};
        line->GetLineType(&key);
        const auto data = QueryAs<IExpenseLineData>(line);
        ComPtr<IExpDataLine> object;
        model->CreateExpDataLine(line, object.Put());
        IHostForm* form = GetForm();
        LineFacts facts{*this,
                        *model.Get(),
                        line,
                        key.iTypeID,
                        CResourceRecord(data.Get()),
                        QueryAs<IExpDataCommon>(object),
                        QueryAs<IExpResourceData>(object),
                        QueryAs<IExpLabourCost>(object),
                        form ? QueryAs<IFormLineConditions>(form) : nullptr,
                        std::nullopt};
        for (const GUID* command = commands->Next(); command; command = commands->Next()) {
            for (const Condition& condition : kConditions) {
                if (condition.id != *command)
                    continue;
                if (const std::optional<int> state = condition.rule(facts))
                    commands->SetState(*state);
                break;
            }
        }
    });
}
