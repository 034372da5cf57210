// What a regional rate is by the collection it comes from (its variant and the prefix of its code), which
// lookups of norms apply to it, and which marker resources it carries.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "master/expense/line_kinds.h"
#include "master/regional/expense_master_msk.h"

#include <cwchar>
#include <span>
#include <string_view>

namespace {

constexpr int32_t kCollectionVariant16 = 3;
constexpr int32_t kLabourVariant = 4;

constexpr wchar_t kOtherMaterialsCode[] = L"0000000000";
constexpr wchar_t kOtherMachinesCode[] = L"000000";
constexpr wchar_t kOtherCostsCode[] = L"0.0-0-0";
constexpr uint8_t kEquipmentMassUsage = 11;

bool StartsWith(const wchar_t* code, std::wstring_view prefix)
{
    return std::wstring_view(code).starts_with(prefix);
}

/// Codes of collections 1, 2, 15 and 16, whose rates take none of the norms of overhead, profit and winter.
bool IsOfCollections1To16(const wchar_t* code)
{
    return StartsWith(code, L"1.") || StartsWith(code, L"2.") || StartsWith(code, L"15.") ||
           StartsWith(code, L"16.");
}

bool IsGiven(const wchar_t* code)
{
    return code && *code;
}

/// The rate record of a rate line; null for any other line.
const SINGLE_EXPENSE* RateOf(CExpenseMasterMsk& master, IFormLine* line)
{
    return line && IsRateLine(master, line) ? GetLineExpenseRecord(line) : nullptr;
}

template <class Match>
bool HasMaterial(CExpenseMasterMsk& master, IFormLine* line, Match match)
{
    const SINGLE_EXPENSE* rate = RateOf(master, line);
    if (!rate || !rate->pMaterials)
        return false;
    for (const _EXTENDED_DATA& entry : std::span(rate->pMaterials, rate->iMaterialCount))
        if (entry.iType == RecordType::Material && match(entry.Material))
            return true;
    return false;
}

} // namespace

int32_t CExpenseMasterMsk::GetRateCollectionClass(IFormLine* line)
{
    const SINGLE_EXPENSE* rate = RateOf(*this, line);
    if (!rate)
        return RateClass::Ordinary;
    const int32_t variant = GetLineIndex(line);
    if (variant == kCollectionVariant16)
        return RateClass::Collection16;
    if (variant == kLabourVariant)
        return RateClass::MaterialsAfterTotal;
    if (StartsWith(rate->wcCode, L"1.") || StartsWith(rate->wcCode, L"2.") ||
        StartsWith(rate->wcCode, L"15."))
        return RateClass::MaterialsAfterTotal;
    return StartsWith(rate->wcCode, L"16.") ? RateClass::Collection16 : RateClass::Ordinary;
}

int32_t CExpenseMasterMsk::GetRateCollectionClassById(int32_t lineId)
{
    ComPtr<IFormLine> line;
    if (FAILED(GetLine(lineId, line.Put())) || !line)
        return RateClass::Ordinary;
    return GetRateCollectionClass(line.Get());
}

bool CExpenseMasterMsk::UsesProfitNorm(const wchar_t* code, int32_t)
{
    return IsGiven(code) && !IsOfCollections1To16(code);
}

bool CExpenseMasterMsk::UsesOverheadNorm(const wchar_t* code, int32_t)
{
    return IsGiven(code) && !IsOfCollections1To16(code);
}

bool CExpenseMasterMsk::UsesMachSalaryProfitNorm(const wchar_t* code, int32_t)
{
    return IsGiven(code) && !StartsWith(code, L"1.") && !StartsWith(code, L"15.") &&
           !StartsWith(code, L"16.");
}

bool CExpenseMasterMsk::UsesMachSalaryOverheadNorm(const wchar_t* code, int32_t)
{
    return UsesMachSalaryProfitNorm(code, 0);
}

bool CExpenseMasterMsk::UsesIndexing(const wchar_t* code, int32_t)
{
    return IsGiven(code);
}

bool CExpenseMasterMsk::UsesWinterRise(const wchar_t* code, int32_t)
{
    return IsGiven(code) && !IsOfCollections1To16(code);
}

bool CExpenseMasterMsk::UsesWinterRiseOfMaterials(const wchar_t* code, int32_t value)
{
    return UsesWinterRise(code, value);
}

bool CExpenseMasterMsk::HasZeroCodeMaterial(IFormLine* line)
{
    return HasMaterial(*this, line, [](const EXPENSE_MATERIAL& m) {
        return std::wcscmp(m.wcCode, kOtherMaterialsCode) == 0;
    });
}

bool CExpenseMasterMsk::HasMaterialOfStatus13(IFormLine* line)
{
    return HasMaterial(*this, line, [](const EXPENSE_MATERIAL& m) { return m.fUsed == UM_GROUND_SOIL; });
}

bool CExpenseMasterMsk::HasDebrisMassMaterial(IFormLine* line)
{
    return HasMaterial(*this, line, [](const EXPENSE_MATERIAL& m) { return m.fUsed == UM_DEBRIS_MASS; });
}

bool CExpenseMasterMsk::HasMaterialOfStatus11(IFormLine* line)
{
    return HasMaterial(*this, line, [](const EXPENSE_MATERIAL& m) { return m.fUsed == kEquipmentMassUsage; });
}

bool CExpenseMasterMsk::HasZeroCodeMaterial2(IFormLine* line)
{
    return HasMaterial(*this, line,
                       [](const EXPENSE_MATERIAL& m) { return std::wcscmp(m.wcCode, kOtherCostsCode) == 0; });
}

bool CExpenseMasterMsk::HasZeroCodeMachine(IFormLine* line)
{
    const SINGLE_EXPENSE* rate = RateOf(*this, line);
    if (!rate || !rate->pMachines)
        return false;
    for (const _EXTENDED_DATA& entry : std::span(rate->pMachines, rate->iMachineCount))
        if (entry.iType == RecordType::Machine && std::wcscmp(entry.Machine.wcCode, kOtherMachinesCode) == 0)
            return true;
    return false;
}
