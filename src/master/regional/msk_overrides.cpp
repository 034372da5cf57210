// What the regional master does otherwise than the masters it derives from: its new lines of coefficients,
// the mark of the rates of collections 1 and 15, the amounts it reports, and the copies of its rates.

#include "common/host_log.h"
#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/amount_types.h"
#include "host/host_ids.h"
#include "master/expense/line_kinds.h"
#include "master/regional/expense_master_msk.h"
#include "platform/com_error.h"

#include <cstring>

namespace {

constexpr wchar_t kFactorLineName[] = L"Строка коэффициентов";
constexpr wchar_t kTightnessName[] = L"На стесненные условия труда";
constexpr int32_t kTightnessVariant = 1;
/// What the host's log is told when a line of coefficients is made.
constexpr int32_t kNewFactorLineLogCode = 24;
/// How the total that comes with a line of coefficients is put on the form.
constexpr int32_t kCompanionLineMode = 1;
/// State bit of the rates of collections 1 and 15.
constexpr uint32_t kMarkedRate = 0x4;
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

bool CExpenseMasterMsk::SetExpenseLineData(IFormLine* line, const _EXTENDED_DATA* data, int32_t definer,
                                           int32_t value)
{
    if (!CExpenseMasterMTSNNew::SetExpenseLineData(line, data, definer, value))
        return false;
    if (IsCollection1Or15Line(line))
        line->SetCalcFlags(0, kMarkedRate);
    else
        line->SetCalcFlags(kMarkedRate, 0);
    return true;
}

bool CExpenseMasterMsk::IsAmountReportedAsNothing(int32_t type)
{
    if (type == AT_JOBKIND_BUILD || type == AT_JOBKIND_MONTAGE)
        return true;
    return type == AT_UNUSED_MATERIALS && GetMasterPropertyInt(this, Property::SumUnusedMaterials) != 0;
}

double CExpenseMasterMsk::GetAmount(const AMOUNT_KEY* key)
{
    if (key && IsAmountReportedAsNothing(key->iType))
        return 0.0;
    return CExpenseMasterPI::GetAmount(key);
}

double CExpenseMasterMsk::GetAmountOfType(int32_t type, int32_t definer)
{
    if (IsAmountReportedAsNothing(type))
        return 0.0;
    return CExpenseMasterPI::GetAmountOfType(type, definer);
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

bool CExpenseMasterMsk::SyncExpenseLineV1(IFormLine* line, int32_t field)
{
    // Typing the code of an automatic rate loads the rate of that code with the block of its rows.
    if (field == LineField::Code)
        FillExpenseLineFromCode(line, GetLinePropertyText(line, field).c_str(), 0, nullptr, false, nullptr,
                                0);
    return true;
}

HRESULT CExpenseMasterMsk::GetComponentFactors(double* correction, double* winter, double* common,
                                               IFormLine* line)
{
    if (!correction || !winter || !common)
        return E_POINTER;
    const COMPONENT_DATA* component = line ? GetComponentData(line) : nullptr;
    if (!component)
        return E_FAIL;
    // A caller asks for a factor by handing a value other than 0.
    if (*correction != 0.0)
        *correction = component->dblCorrection;
    if (*winter != 0.0)
        *winter = component->dblWinterRise;
    if (*common != 0.0)
        *common = component->dblCommon;
    return S_OK;
}
