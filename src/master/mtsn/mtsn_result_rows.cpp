// The result rows of a rate: their records as a new row of the rate receives them.

#include "common/host_objects.h"
#include "common/text.h"
#include "master/expense/line_kinds.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "master/mtsn/mtsn_rows.h"
#include "platform/com_error.h"

#include <cstring>
#include <iterator>
#include <vector>
#include <cwctype>

namespace {

constexpr wchar_t kDefaultLabourName[] = L"Трудозатраты";
constexpr wchar_t kLabourUnit[] = L"чел.-ч.";

/// The rate line nearest above a new line; null when there is none.
ComPtr<IFormLine> OwningRate(CExpenseMasterMTSNNew& master, IFormLine* line)
{
    ComPtr<IFormLine> rate;
    if (!line || FAILED(master.FindLine(line, master.LineTypes().base + LT_EXPENSE, rate.Put())))
        return {};
    return rate;
}

/// The new row takes the definer of its rate.
void TakeDefiner(IFormLine* row, IFormLine* rate)
{
    int32_t definer = 0;
    if (SUCCEEDED(rate->GetDefiner(&definer)))
        row->SetDefiner(definer);
}

/// A component row of the rate above: its caption in the material record that links it to the rate, and
/// the rate's unit value of the variant as its price.
bool AddComponentRow(CExpenseMasterMTSNNew& master, IFormLine* line, int32_t variant, const wchar_t* caption)
{
    const ComPtr<IFormLine> rate = OwningRate(master, line);
    if (!rate)
        return false;
    EXP_MATERIAL material;
    std::memset(&material, 0, sizeof material);
    material.iOldDBID = -line->GetLineID();
    CopyText(material.wcName, caption);
    material.liExpenceLineID = rate->GetLineID();
    double price = 0.0;
    if (SINGLE_EXPENSE* record = GetLineExpenseRecord(rate.Get()))
        if (const double* field = MtsnRows::RateFieldOfComponent(*record, variant))
            price = *field;
    const COMPONENT_DATA component = MakeComponentData(price, price);
    SetLineBlocks(line, {BlockOf(material), BlockOf(component)});
    TakeDefiner(line, rate.Get());
    return true;
}

/// An overhead, profit or total row of the rate above, with its caption and starting coefficient.
bool AddCostProfitRow(CExpenseMasterMTSNNew& master, IFormLine* line, const wchar_t* caption,
                      double coefficient)
{
    const ComPtr<IFormLine> rate = OwningRate(master, line);
    if (!rate)
        return false;
    COST_PROFIT_DATA block;
    InitCostProfitData(&block);
    block.iExpenseLineID = rate->GetLineID();
    block.dblCoefficient = coefficient;
    // One character fewer than the field holds, as the rows have always kept.
    CopyText(std::span(block.wcName, std::size(block.wcName) - 1), caption);
    SetLineBlocks(line, {BlockOf(block)});
    TakeDefiner(line, rate.Get());
    return true;
}

bool IsCode(const wchar_t* code, const wchar_t* other)
{
    for (; *code && *other; ++code, ++other)
        if (std::towlower(*code) != std::towlower(*other))
            return false;
    return *code == *other;
}

} // namespace

bool CExpenseMasterMTSNNew::AddSalaryResultRow(IFormLine* line)
{
    return AddComponentRow(*this, line, ComponentVariant::Salary, L"Зарплата");
}

bool CExpenseMasterMTSNNew::InitNewMachineResourceLine(IFormLine* line)
{
    return AddComponentRow(*this, line, ComponentVariant::Machines, L"Машины и механизмы");
}

bool CExpenseMasterMTSNNew::AddIncludedSalaryResultRow(IFormLine* line)
{
    return AddComponentRow(*this, line, ComponentVariant::MachinistSalary, L"В т.ч. зарплаты");
}

bool CExpenseMasterMTSNNew::AddMaterialsResultRow(IFormLine* line)
{
    return AddComponentRow(*this, line, ComponentVariant::Materials, L"Материалы");
}

bool CExpenseMasterMTSNNew::AddWorkerOverheadResultRow(IFormLine* line)
{
    return AddCostProfitRow(*this, line, L"НР от з.п. рабочих", 1.0);
}

bool CExpenseMasterMTSNNew::AddMachinistOverheadResultRow(IFormLine* line)
{
    return AddCostProfitRow(*this, line, L"НР от з.п. машинистов", 0.91);
}

bool CExpenseMasterMTSNNew::AddWorkerProfitResultRow(IFormLine* line)
{
    return AddCostProfitRow(*this, line, L"СП от з.п. рабочих", 1.0);
}

bool CExpenseMasterMTSNNew::AddMachinistProfitResultRow(IFormLine* line)
{
    return AddCostProfitRow(*this, line, L"СП от з.п. машинистов", 0.64);
}

bool CExpenseMasterMTSNNew::AddRateTotalResultRow(IFormLine* line)
{
    return AddCostProfitRow(*this, line, L"Итого по расценке", 0.0);
}

bool CExpenseMasterMTSNNew::InitNewLabourResourceLine(IFormLine* line)
{
    const ComPtr<IFormLine> rate = OwningRate(*this, line);
    if (!rate)
        return false;
    LabourCost labour;
    std::memset(&labour, 0, sizeof labour);
    CopyText(labour.wcCode, kWorkersLabourCode);
    CopyText(labour.wcName, kDefaultLabourName);
    CopyText(labour.wcUnit, kLabourUnit);
    labour.dblAverageGrade = 1.0;
    bool found = false;
    if (const SINGLE_EXPENSE* record = GetLineExpenseRecord(rate.Get()); record && record->pLabourCosts) {
        for (int32_t i = 0; i < record->iLabourCount && !found; ++i) {
            const _EXTENDED_DATA& entry = record->pLabourCosts[i];
            if (entry.iType == RecordType::Labour && !IsCode(entry.Labour.wcCode, kMachinistsLabourCode)) {
                labour = entry.Labour;
                found = true;
            }
        }
    }
    const COMPONENT_DATA component = MakeComponentData(0.0, 0.0, labour.wcName);
    COST_PROFIT_DATA owner;
    InitCostProfitData(&owner);
    owner.iExpenseLineID = rate->GetLineID();
    SetLineBlocks(line, {BlockOf(labour), BlockOf(component), BlockOf(owner)});
    TakeDefiner(line, rate.Get());
    if (!found)
        AddExpenseLabour(rate->GetLineID(), &labour, -1, false, nullptr);
    return true;
}

bool CExpenseMasterMTSNNew::InitNewResourceLine(IFormLine* line)
{
    if (!line)
        return false;
    EXP_MATERIAL material;
    std::memset(&material, 0, sizeof material);
    material.iOldDBID = -line->GetLineID();
    material.liExpenceLineID = -1;
    const COMPONENT_DATA component = MakeComponentData(0.0);
    SetLineBlocks(line, {BlockOf(material), BlockOf(component)});
    SetupMaterialResourceLine(line);
    return true;
}

bool CExpenseMasterMTSNNew::InitNewResourceBackLine(IFormLine* line)
{
    if (!line)
        return false;
    EXP_MATERIAL material;
    std::memset(&material, 0, sizeof material);
    material.iOldDBID = 1;
    material.dblPrice = 1.0;
    material.fUsed = UM_BACK;
    material.liExpenceLineID = -1;
    const COMPONENT_DATA component = MakeComponentData(1.0);
    SetLineBlocks(line, {BlockOf(material), {nullptr, 0}, BlockOf(component)});
    SetupReturnableMaterialResourceLine(line);
    return true;
}

bool CExpenseMasterMTSNNew::InitNewExpenseLine(IFormLine* line)
{
    if (!line)
        return false;
    // The rates picked before the last go into lines made before this one, after the line before it.
    const CLineTree& lines = Lines();
    const auto at = lines.Find(line->GetLineID());
    const int32_t before = at == lines.end() || at == lines.begin() ? -1 : std::prev(at)->id;
    if (!CExpenseMasterPI::InitNewExpenseLine(line))
        return false;
    std::vector<ComPtr<IFormLine>> picked;
    auto added = before == -1 ? lines.begin() : lines.Find(before);
    if (before != -1 && added != lines.end())
        ++added;
    for (; at != lines.end() && added != lines.end() && added->id != line->GetLineID(); ++added)
        if (IsRateKind(LineKindOf(*this, added->line.Get())) && GetLineExpenseRecord(added->line.Get()))
            picked.push_back(added->line);
    for (const ComPtr<IFormLine>& rate : picked)
        AddRateSpecialLines(rate.Get());
    return AddRateSpecialLines(line);
}

bool CExpenseMasterMTSNNew::FillExpenseLineFromBase(IFormLine* line, const BASE_POSITION* position)
{
    const bool filled = CExpenseMasterPI::FillExpenseLineFromBase(line, position);
    return filled ? AddRateSpecialLines(line) : filled;
}
