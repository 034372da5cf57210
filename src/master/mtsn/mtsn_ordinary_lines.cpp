// The ordinary lines of the MTSN master as it makes them: its empty rates, with both labour entries, and
// its material, machine and total lines, whose blocks carry a component or a second value.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/coefficient_interfaces.h"
#include "host/host_ids.h"
#include "master/resources/labour_defaults.h"
#include "master/lines/line_attributes.h"
#include "master/lines/line_fields.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "platform/com_error.h"
#include "platform/task_memory.h"
#include "refdb/cost_converters.h"
#include "refdb/facade.h"
#include "refdb/rate_records.h"

#include <cstring>

namespace {

constexpr wchar_t kCodeCaption[] = L"Шифр";
constexpr wchar_t kNameCaption[] = L"Наименование";
constexpr wchar_t kUnitCaption[] = L"ед.изм.";
constexpr wchar_t kTotalCaption[] = L"ИТОГО:";
/// The flag word of a total of this master: it takes the lines of the totals before it.
constexpr uint32_t kTotalFlags = 2;

/// A rate of the two default labour entries, workers' and machinists'.
void SetEmptyRate(IFormLine* line, WideView code)
{
    _EXTENDED_DATA labour[2];
    LabourEntry(labour[0], kWorkersLabourCode, kWorkersLabourName, kWorkersDefaultGrade);
    LabourEntry(labour[1], kMachinistsLabourCode, kMachinistsLabourName, kMachinistsDefaultGrade);
    _EXTENDED_DATA data;
    std::memset(&data, 0, sizeof data);
    data.iType = RecordType::Expense;
    CopyText(std::span(data.Expense.wcCode, std::size(data.Expense.wcCode)), code);
    CopyText(data.Expense.wcName, WideView(kNameCaption));
    CopyText(data.Expense.wcUnit, WideView(kUnitCaption));
    data.Expense.iLabourCount = 2;
    data.Expense.pLabourCosts = labour;
    ThrowIfFailed(line->SetData(&data));
    line->SetDefiner(0);
}

/// What every new line of these kinds ends with: fresh extra data and the marks of its fields.
void Finish(IFormLine* line)
{
    ResetLineExtraData(line);
    MarkLineFields(line);
}

/// The request of a material or machine chosen from the price base: the current price period, the norms'
/// catalogue and the current price base.
template <class BaseRecord>
void FillRequest(CExpenseMasterMTSNNew& master, BaseRecord& request)
{
    request.iYear = master.Year();
    request.iMonth = master.Month();
    CopyText(request.wcFormText, AnsiView(master.GetFormPropertyText224()));
    CopyText(request.wcBaseCode, GetFormPropertyText(master.GetFormA(), FormProperty::CurrentPriceBase));
}

/// The five blocks of a total: its item, its caption block, two values and the count of its records.
void SetTotalBlocks(IFormLine* line)
{
    TOTAL_ITEM item{};
    TOTAL_BLOCK header{};
    header.dwTotalFlags = kTotalFlags;
    CopyText(header.wcCaption, WideView(kTotalCaption));
    const double first = 0.0;
    const double second = 0.0;
    const int32_t count = 0;
    SetLineBlocks(line, {BlockOf(item), BlockOf(header), BlockOf(first), BlockOf(second), BlockOf(count)});
}

} // namespace

bool CExpenseMasterMTSNNew::InitNewEmptyExpenseLine(IFormLine* line)
{
    if (!line)
        return false;
    SetEmptyRate(line, WideView(ToWide(m_strCodePrefix)));
    Finish(line);
    SetupExpenseLine(line);
    return true;
}

bool CExpenseMasterMTSNNew::InitNewExpenseLineWithLabour(IFormLine* line)
{
    if (!line)
        return false;
    SetEmptyRate(line, WideView(kCodeCaption));
    EXPENSE_FACTOR factor = MakeNeutralFactor();
    factor.dwFlags = LF_COMPONENT;
    if (const auto coefficients = QueryAs<ICoefficient>(line))
        coefficients->AddFactor(&factor);
    Finish(line);
    SelectLineIndexJobKind(line);
    SelectLineIndirectJobKind(line);
    SetupExpenseLine(line);
    return AddRateSpecialLines(line);
}

bool CExpenseMasterMTSNNew::InitNewMaterialLine(IFormLine* line)
{
    if (!line)
        return false;
    EXP_MATERIAL2 material;
    std::memset(&material, 0, sizeof material);
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (GetLineIndex(line) != 1 && GetMasterPropertyInt(this, Property::ChooseMaterial) != 0 &&
        facade.ReplaceMaterial) {
        BASE_MATERIAL chosen{};
        FillRequest(*this, chosen);
        if (facade.ReplaceMaterial(&chosen)) {
            SetLineBaseCode(line, ToAnsi(TextOf(chosen.wcBaseCode)));
            ConvertBaseMaterialToResource(chosen, material, false);
            CheckResourceMarks(&material, chosen.wcBaseCode);
        }
    }
    material.iOldDBID = -line->GetLineID();
    material.dblRate = 1.0;
    material.liExpenceLineID = -1;
    const COMPONENT_DATA component = MakeComponentData(material.dblPrice);
    SetLineBlocks(line, {BlockOf(material), BlockOf(component)});
    Finish(line);
    SelectLineIndexJobKind(line);
    SelectLineIndirectJobKind(line);
    SetupMaterialLine(line);
    return true;
}

bool CExpenseMasterMTSNNew::InitNewMachineLine(IFormLine* line)
{
    if (!line)
        return false;
    EXP_MACHINE2 machine;
    std::memset(&machine, 0, sizeof machine);
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (GetMasterPropertyInt(this, Property::ChooseMachine) != 0 && facade.ReplaceMachine) {
        BASE_MACHINE chosen{};
        FillRequest(*this, chosen);
        if (facade.ReplaceMachine(&chosen)) {
            SetLineBaseCode(line, ToAnsi(TextOf(chosen.wcBaseCode)));
            ConvertBaseMachineToResource(chosen, machine, false);
            CheckFactorMarks(&machine, chosen.wcBaseCode);
        }
    }
    const COMPONENT_DATA component = MakeComponentData(machine.dblPrice);
    SetLineBlocks(line, {BlockOf(machine), BlockOf(component)});
    Finish(line);
    SelectLineIndexJobKind(line);
    SelectLineIndirectJobKind(line);
    SetupMachineLine(line);
    return true;
}

bool CExpenseMasterMTSNNew::InitNewTotalLine(IFormLine* line)
{
    if (!line)
        return false;
    SetTotalBlocks(line);
    SetupTotalLine(line);
    return true;
}

HRESULT CExpenseMasterMTSNNew::InitTotalLineData(IFormLine* line)
{
    if (!line)
        return E_INVALIDARG;
    return ComBoundaryWith(CurrentExceptionCodeOrFail, [&] { SetTotalBlocks(line); });
}

HRESULT CExpenseMasterMTSNNew::InitMaterialLineData(IFormLine* line)
{
    if (!line)
        return E_FAIL;
    return ComBoundary([&] {
        EXP_MATERIAL2 material;
        std::memset(&material, 0, sizeof material);
        material.iOldDBID = -line->GetLineID();
        material.dblRate = 1.0;
        material.liExpenceLineID = -1;
        const COMPONENT_DATA component = MakeComponentData(material.dblPrice);
        SetLineBlocks(line, {BlockOf(material), BlockOf(component)});
        Finish(line);
        return S_OK;
    });
}

HRESULT CExpenseMasterMTSNNew::InitMachineLineData(IFormLine* line)
{
    if (!line)
        return E_FAIL;
    return ComBoundary([&] {
        EXP_MACHINE2 machine;
        std::memset(&machine, 0, sizeof machine);
        machine.dblMachLabourCost = 1.0;
        const COMPONENT_DATA component = MakeComponentData(0.0);
        SetLineBlocks(line, {BlockOf(machine), BlockOf(component)});
        Finish(line);
        return S_OK;
    });
}

bool CExpenseMasterMTSNNew::EnsureTotalIntBlock(IFormLine* line)
{
    CExpenseMasterPI::EnsureTotalIntBlock(line);
    LINE_BLOCKS* blocks = LineBlocksOf(line);
    if (!blocks || blocks->pBlocks[TotalLineBlock::Records])
        return false;
    // The record owns its blocks.
    TaskPtr<int32_t> count = MakeTaskMemory<int32_t>(1);
    *count = 0;
    blocks->cbBlocks[TotalLineBlock::Records] = sizeof(int32_t);
    blocks->pBlocks[TotalLineBlock::Records] = count.Detach();
    return true;
}
