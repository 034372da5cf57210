// Stand-alone material, machine, transport and loading lines made from the records that the reference
// database's positions buffer hands over: the record's fields go into the price-base record of the kind,
// which is converted into the line's record as when the user picks the item in the base.

#include "common/extended_data.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "host/reference_objects.h"
#include "host/reference_server.h"
#include "master/expense/expense_master.h"
#include "master/lines/line_attributes.h"
#include "master/lines/line_fields.h"
#include "master/expense/line_kinds.h"
#include "master/resources/record_lines.h"
#include "master/resources/stand_alone_lines.h"
#include "platform/automation.h"
#include "refdb/cost_converters.h"
#include "refdb/cost_fields.h"
#include "refdb/exchange_objects.h"

#include <cstring>

namespace {

/// The loading variant of a loading and unloading line; 1 is unloading.
constexpr int32_t kLoadingVariant = 0;
constexpr int32_t kUnloadingVariant = 1;

IQVExpObject& RecordOrFail(IQVExpObject* record)
{
    if (!record)
        throw ECOMError(E_POINTER);
    return *record;
}

/// The record's fields in the price-base record of its kind, with the base that holds it.
template <class BaseRecord>
BaseRecord ReadBaseRecord(IQVExpObject& record)
{
    BaseRecord base{};
    QVEXP::WriteCostFields(base, record);
    CopyText(base.wcBaseCode, RecordBaseCode(record));
    return base;
}

} // namespace

ComPtr<IFormLine> CreateRecordLine(CExpenseMaster& master, int32_t beforeId, int32_t kind, int32_t variant,
                                   bool checkPlace)
{
    const LINE_TYPE_KEY key{master.LineTypes().base + kind, 0, variant};
    if (checkPlace && !master.CanInsertLine(&key, beforeId))
        throw ECOMError(E_FAIL);
    ComPtr<IFormLine> line;
    if (FAILED(master.CreateLine(beforeId, key.iTypeID, key.iSubID, key.iKey, CreateMode::FromRecord,
                                 line.Put())) ||
        !line)
        throw ECOMError(E_FAIL);
    return line;
}

void FinishRecordLine(CExpenseMaster& master, IFormLine* line, bool (CLineSetupHooks::*setup)(IFormLine*),
                      bool jobKinds)
{
    ResetLineExtraData(line);
    MarkLineFields(line);
    if (jobKinds) {
        master.SelectLineIndexJobKind(line);
        master.SelectLineIndirectJobKind(line);
    }
    (master.*setup)(line);
}

EXP_MACHINE2 TakeRecordMachine(CExpenseMaster& master, IFormLine* line, const BASE_MACHINE& base)
{
    SetLineBaseCode(line, ToAnsi(TextOf(base.wcBaseCode)));
    EXP_MACHINE2 machine;
    std::memset(&machine, 0, sizeof machine);
    ConvertBaseMachineToResource(base, machine, false);
    machine.dblMachSalary = base.dblMachSalary;
    machine.dblMachLabourCost = 1.0;
    master.CheckFactorMarks(&machine, base.wcBaseCode);
    return machine;
}

BASE_MACHINE ReadBaseMachine(IQVExpObject* record)
{
    return ReadBaseRecord<BASE_MACHINE>(RecordOrFail(record));
}

bool InsertTransportFromRecord(CExpenseMaster& master, int32_t beforeId, IQVExpObject* given, bool jobKinds)
{
    IQVExpObject& record = RecordOrFail(given);
    const auto base = ReadBaseRecord<BASE_TRANSPORT>(record);
    const bool alternative = UsesAlternativeLineTypes(master);
    const ComPtr<IFormLine> line =
        CreateRecordLine(master, beforeId, alternative ? LT_TRANSPORT_ALTERNATIVE : LT_TRANSPORT, 0);

    EXP_MATERIAL2 transport;
    std::memset(&transport, 0, sizeof transport);
    TakeChosenTransport(line.Get(), base, transport);
    SetTransportDefaults(transport);
    SetResourceRecord(line.Get(), &transport, sizeof transport);
    FinishRecordLine(
        master, line.Get(),
        alternative ? &CLineSetupHooks::SetupTransportLine2 : &CLineSetupHooks::SetupTransportLine, jobKinds);
    return true;
}

namespace {

int32_t LoadUnloadVariantOf(IQVExpObject& record)
{
    if (const auto resource = QueryAs<IQVExpResource>(&record)) {
        const int variant = resource->GetVariant();
        if (variant == kLoadingVariant || variant == kUnloadingVariant)
            return variant;
    }
    const bool noLoading = record.GetNumber(ExpNumber::LoadPrice) == 0.0;
    const bool noUnloading = record.GetNumber(ExpNumber::UnloadPrice) == 0.0;
    return noLoading && !noUnloading ? kUnloadingVariant : kLoadingVariant;
}

} // namespace

std::wstring RecordBaseCode(IQVExpObject& record)
{
    const ComPtr<IUnknown> owner = QVEXP::OwnerOf(record);
    const auto base = QueryAs<IQVExpBase>(owner.Get());
    if (!base)
        return {};
    Bstr code;
    CheckResultWithErrorInfo(base->GetText(BaseText::Code, code.Put()), base.Get());
    return code.Text();
}

bool CLineInitHooks::InsertMaterialLineFromRecord(int32_t beforeId, IQVExpObject* given)
{
    CExpenseMaster& master = MasterOf(*this);
    IQVExpObject& record = RecordOrFail(given);
    const auto base = ReadBaseRecord<BASE_MATERIAL>(record);
    const ComPtr<IFormLine> line = CreateRecordLine(master, beforeId, LT_MATERIAL, 0);
    SetLineBaseCode(line.Get(), ToAnsi(TextOf(base.wcBaseCode)));

    EXP_MATERIAL2 material;
    std::memset(&material, 0, sizeof material);
    ConvertBaseMaterialToResource(base, material, false);
    master.CheckResourceMarks(&material, base.wcBaseCode);
    material.iOldDBID = -line->GetLineID();
    // A stand-alone line is its own quantity: the norm that the item had in its rate does not apply.
    material.dblRate = 1.0;
    material.liExpenceLineID = -1;

    COMPONENT_DATA prices{};
    prices.dblPrice = material.dblPrice;
    prices.dblCorrection = 1.0;
    prices.dblWinterRise = 1.0;
    prices.dblCommon = 1.0;
    _EXTENDED_DATA data = MakeBlockData(material);
    data.Blocks.pBlocks[LineBlock::Prices] = &prices;
    data.Blocks.cbBlocks[LineBlock::Prices] = sizeof prices;
    ThrowIfFailed(line->SetData(&data));
    FinishRecordLine(master, line.Get(), &CLineSetupHooks::SetupMaterialLine, true);
    return true;
}

bool CLineInitHooks::InsertMachineLineFromRecord(int32_t beforeId, IQVExpObject* given)
{
    CExpenseMaster& master = MasterOf(*this);
    IQVExpObject& record = RecordOrFail(given);
    const auto base = ReadBaseRecord<BASE_MACHINE>(record);
    const ComPtr<IFormLine> line = CreateRecordLine(master, beforeId, LT_MACHINE, 0);
    EXP_MACHINE2 machine = TakeRecordMachine(master, line.Get(), base);
    SetResourceRecord(line.Get(), &machine, sizeof machine);
    FinishRecordLine(master, line.Get(), &CLineSetupHooks::SetupMachineLine, true);
    return true;
}

bool CLineInitHooks::InsertTransportLineFromRecord(int32_t beforeId, IQVExpObject* given)
{
    return InsertTransportFromRecord(MasterOf(*this), beforeId, given, true);
}

bool CLineInitHooks::InsertLoadUnloadLineFromRecord(int32_t beforeId, IQVExpObject* given)
{
    CExpenseMaster& master = MasterOf(*this);
    IQVExpObject& record = RecordOrFail(given);
    const auto base = ReadBaseRecord<BASE_LOADUNLOAD>(record);
    const bool alternative = UsesAlternativeLineTypes(master);
    const int32_t variant = LoadUnloadVariantOf(record);
    const bool loading = variant == kLoadingVariant;
    const ComPtr<IFormLine> line = CreateRecordLine(
        master, beforeId, alternative ? LT_LOAD_UNLOAD_ALTERNATIVE : LT_LOAD_UNLOAD, variant);

    EXP_MATERIAL2 target;
    std::memset(&target, 0, sizeof target);
    TakeChosenLoading(line.Get(), base, loading, target);
    target.fUsed = loading ? UM_LOADING : UM_UNLOADING;
    SetResourceRecord(line.Get(), &target, sizeof target);
    line->SetCalcFlags(0, static_cast<uint32_t>(LoadUnloadBits(master, loading)));
    FinishRecordLine(master, line.Get(),
                     alternative ? &CLineSetupHooks::SetupUnloadingLine : &CLineSetupHooks::SetupLoadingLine,
                     true);
    return true;
}
