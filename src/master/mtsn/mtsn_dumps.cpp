// The dumps of the test regime of the rows of an MTSN rate: their blocks as the test log shows them.

#include "common/text.h"
#include "host/test_log.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "master/testregime/line_dumps.h"

#include <string>

namespace {

/// The option bits of the dumps: the line's type after its header, the blocks of overhead and profit rows,
/// and those of component and universal rows.
constexpr int32_t kLineType = 0x2000;
constexpr int32_t kCostProfitBlocks = 0x20000;
constexpr int32_t kComponentBlocks = 0x40000;

constexpr const wchar_t* kComponentNames[] = {L"Зарплата", L"Машины", L"Зарплата машинистов", L"Материалы"};

/// The name of a special line in its dump, from the row of its kind; `unknown` where the row has none.
const wchar_t* DumpCaption(const CExpenseMaster& master, IFormLine* line, const wchar_t* unknown)
{
    const wchar_t* caption = master.LineKinds().Row(LineKindOf(master, line)).rateRow.dumpCaption;
    return caption ? caption : unknown;
}

/// Writes a line of text into the master's test log, when it has one.
void WriteTestLine(CExpenseMaster& master, const std::wstring& text)
{
    if (ITestLog* log = master.RecalcState().testLog.Get())
        log->WriteText(text.c_str());
}

/// The header of a row's dump, and after it the row's type when the options ask for it.
void WriteHeader(CExpenseMaster& master, IFormLine* line, int32_t options, const std::wstring& header)
{
    WriteTestLine(master, header);
    if (options & kLineType)
        DumpLineType(master, line);
}

/// The header of a row of overhead or profit with its caption; with its option, its block too, and without it
/// a blank line where `blankWithoutBlock` asks for one.
bool DumpCostProfitRow(CExpenseMasterMTSNNew& master, IFormLine* line, int32_t options,
                       const wchar_t* caption, bool blankWithoutBlock)
{
    if (!line || !master.RecalcState().testLog)
        return false;
    WriteHeader(master, line, options, StrFormat(L"ID строки = %d. %s", line->GetLineID(), caption));
    if (!(options & kCostProfitBlocks)) {
        if (blankWithoutBlock)
            WriteTestLine(master, L" ");
        return true;
    }
    return master.TraceCostProfitData(master.GetSpecialLineData(line));
}

} // namespace

bool CExpenseMasterMTSNNew::TraceComponentData(const COMPONENT_DATA* block)
{
    if (!block || !RecalcState().testLog)
        return false;
    WriteTestLine(*this, L"\n");
    WriteTestLine(*this, L"Структура COMPONENT_DATA:");
    WriteTestLine(*this, std::wstring(TextOf(block->wcName)));
    WriteTestLine(*this, StrFormat(L"dblCorrection = %f, dblWinterRise = %f, dblCommon = %f",
                                   block->dblCorrection, block->dblWinterRise, block->dblCommon));
    WriteTestLine(*this, StrFormat(L"dblPrice = %f, dblTotal = %f", block->dblPrice, block->dblTotal));
    WriteTestLine(*this, L" ");
    return true;
}

bool CExpenseMasterMTSNNew::TraceCostProfitData(const COST_PROFIT_DATA* block)
{
    if (!block || !RecalcState().testLog)
        return false;
    WriteTestLine(*this, L"\n");
    WriteTestLine(*this, L"Структура COST_PROFIT_DATA:");
    WriteTestLine(*this, std::wstring(TextOf(block->wcName)));
    WriteTestLine(*this, StrFormat(L"iExpenseLineID = %d", block->iExpenseLineID));
    WriteTestLine(*this,
                  StrFormat(L"dblCoefficient = %f, dblTotal = %f", block->dblCoefficient, block->dblTotal));
    WriteTestLine(*this, L" ");
    return true;
}

bool CExpenseMasterMTSNNew::DumpComponentLine(IFormLine* line, int32_t options)
{
    if (!line || !RecalcState().testLog)
        return false;
    const int32_t variant = GetLineIndex(line);
    const wchar_t* name = variant >= 0 && variant < 4 ? kComponentNames[variant] : L"Неизвестный тип.";
    WriteHeader(*this, line, options,
                StrFormat(L"ID строки = %d. Ресурс компонент: %s", line->GetLineID(), name));
    if (!(options & kComponentBlocks)) {
        WriteTestLine(*this, L" ");
        return true;
    }
    return TraceComponentData(GetComponentData(line)) && DumpExpMaterial(*this, GetExpMaterial(line));
}

bool CExpenseMasterMTSNNew::DumpCostLine(IFormLine* line, int32_t options)
{
    // Of the rows of overhead and profit only this one closes its header with a blank line, as a component
    // row does; testers compare the dumps between versions.
    return DumpCostProfitRow(*this, line, options, L"Ресурс накладных.", /*blankWithoutBlock=*/true);
}

bool CExpenseMasterMTSNNew::DumpProfitLine(IFormLine* line, int32_t options)
{
    return DumpCostProfitRow(*this, line, options, L"Ресурс плановых.", /*blankWithoutBlock=*/false);
}

bool CExpenseMasterMTSNNew::DumpCostProfitLine(IFormLine* line, int32_t options)
{
    return DumpCostProfitRow(*this, line, options, L"Ресурс накладных-плановых.",
                             /*blankWithoutBlock=*/false);
}

bool CExpenseMasterMTSNNew::DumpUniversalLine(IFormLine* line, int32_t options)
{
    if (!line || !RecalcState().testLog)
        return false;
    const wchar_t* caption = DumpCaption(*this, line, L"Универсальный компонент");
    WriteHeader(*this, line, options, StrFormat(L"ID строки = %d. %s.", line->GetLineID(), caption));
    if (!(options & kComponentBlocks))
        return true;
    return DumpExpMaterial(*this, GetExpMaterial(line)) && TraceComponentData(GetComponentDataSecond(line));
}

bool CExpenseMasterMTSNNew::DumpSpecialResourceLine(IFormLine* line, int32_t options)
{
    if (!line || !RecalcState().testLog)
        return false;
    const wchar_t* caption = DumpCaption(*this, line, L"Специальный ресурс МТСН");
    WriteHeader(*this, line, options, StrFormat(L"ID строки = %d. %s.", line->GetLineID(), caption));
    if (!(options & kComponentBlocks))
        return true;
    return DumpExpMaterial(*this, GetExpMaterial(line));
}

bool CExpenseMasterMTSNNew::DumpMaterialLineDetails(IFormLine* line)
{
    return TraceComponentData(GetComponentDataSecond(line));
}

bool CExpenseMasterMTSNNew::DumpMachineLineDetails(IFormLine* line)
{
    return TraceComponentData(GetComponentDataSecond(line));
}

bool CExpenseMasterMTSNNew::DumpMaterialResourceDetails(IFormLine* line)
{
    return TraceComponentData(GetComponentData(line));
}

bool CExpenseMasterMTSNNew::DumpReturnMaterialResourceDetails(IFormLine* line)
{
    return TraceComponentData(
        static_cast<const COMPONENT_DATA*>(LineBlockOfSize(line, 2, BlockSize::Component)));
}

bool CExpenseMasterMTSNNew::DumpMachineResourceDetails(IFormLine* line)
{
    return TraceComponentData(GetComponentDataSecond(line));
}

bool CExpenseMasterMTSNNew::DumpLabourResourceDetails(IFormLine* line)
{
    const COMPONENT_DATA* component = GetComponentDataSecond(line);
    const auto* owner = static_cast<const COST_PROFIT_DATA*>(LineBlockOfSize(line, 2, BlockSize::CostProfit));
    if (!component || !owner)
        return false;
    return TraceComponentData(component) && TraceCostProfitData(owner);
}
