// New lines of the regional master that it fills otherwise than the masters it derives from: its lines of
// coefficients, the copies of its rates, and the transport and resource lines filled from the base.

#include "common/host_log.h"
#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/base_position.h"
#include "host/exchange_objects.h"
#include "host/host_ids.h"
#include "master/expense/line_kinds.h"
#include "master/resources/stand_alone_lines.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/regional/expense_master_msk.h"
#include "platform/com_error.h"
#include "refdb/cost_records.h"
#include "refdb/facade.h"

#include <cstring>

namespace {

constexpr wchar_t kFactorLineName[] = L"Строка коэффициентов";
constexpr wchar_t kTightnessName[] = L"На стесненные условия труда";
constexpr int32_t kTightnessVariant = 1;
/// What the host's log is told when a line of coefficients is made.
constexpr int32_t kNewFactorLineLogCode = 24;
/// How the total that comes with a line of coefficients is put on the form.
constexpr int32_t kCompanionLineMode = 1;
/// The rate line's property that a copy of the rate takes with it.
constexpr int32_t kOwnDirectFactorProperty = 99;

/// A coefficient of a line of coefficients: every multiplier 0 until the user sets it, on the direct cost,
/// used once.
void AddLineCoefficient(IFormLine* line, const wchar_t* name, int32_t type)
{
    EXPENSE_FACTOR factor;
    std::memset(&factor, 0, sizeof factor);
    factor.cbSize = sizeof factor;
    factor.iType = type;
    factor.dwFlags = LF_DIRECT;
    factor.fSingle = 1;
    CopyText(factor.wcName, WideView(name));
    if (const auto coefficients = QueryAs<ICoefficient>(line))
        coefficients->AddFactor(&factor);
}

} // namespace

bool CExpenseMasterMsk::InitNewFactorLine(IFormLine* line)
{
    if (!line)
        return false;
    AddLineCoefficient(line, kFactorLineName, SI_NONE);
    SendHostLogCode(kNewFactorLineLogCode);
    if (GetLineIndex(line) == kTightnessVariant) {
        AddLineCoefficient(line, kTightnessName, SI_TIGHTNESS);
        ComPtr<IFormLine> total;
        CreateLine(line->GetLineID(), LineTypes().base + LT_TOTAL, 0, 0, kCompanionLineMode, total.Put());
    }
    _EXTENDED_DATA data;
    std::memset(&data, 0, sizeof data);
    data.iType = RecordType::Expense;
    ThrowIfFailed(line->SetData(&data));
    SetupFactorLineEx(line);
    return true;
}

int32_t CExpenseMasterMsk::CopyToNewExpenseLine(int32_t lineId)
{
    ComPtr<IFormLine> source;
    const double factor = SUCCEEDED(GetLine(lineId, source.Put())) && source
                              ? GetLinePropertyDouble(source.Get(), kOwnDirectFactorProperty)
                              : 0.0;
    const int32_t copy = CExpenseMasterMTSNNew::CopyToNewExpenseLine(lineId);
    ComPtr<IFormLine> made;
    if (SUCCEEDED(GetLine(copy, made.Put())) && made)
        SetLinePropertyDouble(made.Get(), kOwnDirectFactorProperty, factor);
    return copy;
}

bool CExpenseMasterMsk::FillTransportLineFromBase(IFormLine* line, const BASE_POSITION* request)
{
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (!line || !request || request->iPositionID == 0 || !facade.ChooseTransport)
        return false;
    BASE_TRANSPORT chosen{};
    if (!facade.ChooseTransport(request, &chosen))
        return false;
    EXP_MATERIAL2 transport;
    std::memset(&transport, 0, sizeof transport);
    TakeChosenTransport(line, chosen, transport);
    SetTransportDefaults(transport);
    SetResourceRecord(line, &transport, sizeof transport);
    line->SetCalcFlags(0, static_cast<uint32_t>(Options().transportDefault));
    SetupTransportLine(line);
    return true;
}

bool CExpenseMasterMsk::FillResourceLineFromBase(IFormLine* line, const BASE_POSITION* request)
{
    return line && CExpenseMasterMTSNNew::FillResourceLineFromBase(line, request) &&
           PriceComponentAsMaterial(line);
}

bool CExpenseMasterMsk::FillResourceBackLineFromBase(IFormLine* line, const BASE_POSITION* request)
{
    return line && CExpenseMasterMTSNNew::FillResourceBackLineFromBase(line, request) &&
           PriceComponentAsMaterial(line);
}

bool CExpenseMasterMsk::PriceComponentAsMaterial(IFormLine* line)
{
    const EXP_MATERIAL* material = GetExpMaterial(line);
    COMPONENT_DATA* component = GetComponentData(line);
    if (!material || !component)
        return false;
    component->dblPrice = material->dblPrice;
    ApplyMaterialIndexFactors(material, component);
    return true;
}

bool CExpenseMasterMsk::FillResourceLineFromRecord(MAIN_LINE_KINDS* kinds, IFormLine* line,
                                                   _AutoCreateAnyLineData* request)
{
    if (!CExpenseMasterMTSNNew::FillResourceLineFromRecord(kinds, line, request))
        return false;
    const auto* machine =
        QueryExpenseLine(line)
            ? static_cast<const EXP_MACHINE2*>(LineBlockOfSize(line, LineBlock::Record, BlockSize::Machine))
            : nullptr;
    if (!machine)
        return false;
    // The record carries a price when the request gave one, whether or not the base knew its code.
    const int32_t fields = request->iFieldsLoaded | request->iFieldsUnloaded;
    if (fields & AutoCreateField::Value1)
        if (COMPONENT_DATA* component = GetComponentData(line))
            component->dblPrice = machine->dblPrice;
    return true;
}
