#include "exchange/xml/xml_rate_position.h"

#include "common/host_objects.h"
#include "common/host_text.h"
#include "exchange/arps/arps_records.h"
#include "exchange/xml/xml_dom.h"
#include "exchange/xml/xml_factors.h"
#include "exchange/xml/xml_positions.h"
#include "exchange/xml/xml_resource_positions.h"
#include "exchange/xml_numbers.h"
#include "host/host_ids.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"
#include "master/expense/rate_resources.h"
#include "master/expense/resource_record.h"
#include "master/jobkinds/factor_lookups.h"
#include "platform/com_error.h"

namespace {

/// A number of the Expense element: a field of the rate, read back or computed again by the master.
struct RateNumber
{
    const wchar_t* name;
    double SINGLE_EXPENSE::*field; ///< Null for a value that the export works out.
    bool read;
};

// In the order of the element's attributes; the texts come first, basecode, basename and worklist apart.
constexpr RateNumber kUnitNumbers[] = {
    {L"amount", &SINGLE_EXPENSE::dblQuantity, true},
    {L"direct", &SINGLE_EXPENSE::dblDirectCost, true},
    {L"salaryworkpeople", &SINGLE_EXPENSE::dblSalary, true},
    {L"salarymachinist", &SINGLE_EXPENSE::dblMachSalary, true},
    {L"machine", &SINGLE_EXPENSE::dblMachines, true},
    {L"material", &SINGLE_EXPENSE::dblMaterials, true},
};
/// The indirect costs of the line that follow the unit values, by the coefficient type that asks for each.
constexpr std::pair<const wchar_t*, int> kIndirectValues[] = {
    {L"overhead", SI_OVERHEAD},
    {L"profit", SI_PROFIT},
    {L"overhead_base", SI_OVERHEAD_BASE},
    {L"profit_base", SI_PROFIT_BASE},
};
constexpr RateNumber kMoreNumbers[] = {
    {L"outlaymachinist", &SINGLE_EXPENSE::dblMachLabourCost, true},
};
constexpr RateNumber kLastNumbers[] = {
    {L"garbage", &SINGLE_EXPENSE::dblGarbage, true},
    {L"salarymachinistfactor", &SINGLE_EXPENSE::dblMachLabourFactor, true},
    {L"unitscale", &SINGLE_EXPENSE::dblUnitScale, true},
    {L"directtotal", &SINGLE_EXPENSE::dblDirectTotal, false},
    {L"salaryworkpeopletotal", &SINGLE_EXPENSE::dblSalaryTotal, false},
    {L"salarymachinisttotal", &SINGLE_EXPENSE::dblMachSalaryTotal, false},
    {L"machinetotal", &SINGLE_EXPENSE::dblMachinesTotal, false},
    {L"materialtotal", &SINGLE_EXPENSE::dblMaterialsTotal, false},
    {L"outlayworkpeopletotal", &SINGLE_EXPENSE::dblLabourCostTotal, false},
    {L"outlaymachinisttotal", &SINGLE_EXPENSE::dblMachLabourCostTotal, false},
};

constexpr wchar_t kRecalcDirect[] = L"recalcdirect";
constexpr wchar_t kMachinistLabourCode[] = L"2";

void WriteNumbers(IXMLDOMElement* element, const SINGLE_EXPENSE& rate, std::span<const RateNumber> numbers)
{
    for (const RateNumber& number : numbers)
        SetXmlAttribute(element, number.name, number.field ? rate.*number.field : 0.0);
}

void ReadNumbers(IXMLDOMElement* element, SINGLE_EXPENSE& rate, std::span<const RateNumber> numbers)
{
    for (const RateNumber& number : numbers)
        if (number.read && number.field)
            rate.*number.field = ReadXmlNumberAttribute(element, number.name, 0.0);
}

double WorkersLabourHours(const SINGLE_EXPENSE& rate)
{
    double hours = 0;
    for (const _EXTENDED_DATA& entry : ResourceSpan(rate.pLabourCosts, rate.iLabourCount))
        if (entry.iType == RecordType::Labour && TextOf(entry.Labour.wcCode) != kMachinistLabourCode)
            hours += entry.Labour.dblCost;
    return hours;
}

std::wstring WorkListOf(IFormLine* line)
{
    ComPtr<IHostText> text;
    if (FAILED(line->GetWorkTypeText(text.Put())) || !text)
        return {};
    return text->GetTextW();
}

/// The machinists' wage of a rate's machine: that of the line that shows it, else the master's store.
/// Reading the store adds nothing to it.
double MachinistWageOf(CExpenseMaster& master, int32_t rateId, const EXPENSE_MACHINE& machine)
{
    if (const auto* shown = FindMaterialLine(master, rateId, machine).As<EXP_MACHINE2>())
        return shown->dblMachSalary;
    const MachineAuxMap& wages = master.ResourceState().machineWages;
    const auto found = wages.find(rateId);
    if (found == wages.end())
        return 0.0;
    for (const EXPRES_ITEM& item : found->second)
        if (item.iPos == machine.iPos && TextOf(item.wcCode) == TextOf(machine.wcCode))
            return item.dblMachSalary;
    return 0.0;
}

template <class Resource>
void WriteResourceTexts(IXMLDOMElement* element, const Resource& resource)
{
    SetXmlAttribute(element, L"code", TextOf(resource.wcCode));
    SetXmlAttribute(element, L"name", TextOf(resource.wcName));
    SetXmlAttribute(element, L"unit", TextOf(resource.wcUnit));
}

template <class Resource>
void ReadResourceTexts(IXMLDOMElement* element, Resource& resource)
{
    CopyText(resource.wcCode, GetXmlAttributeText(element, L"code", L""));
    CopyText(resource.wcName, GetXmlAttributeText(element, L"name", L""));
    CopyText(resource.wcUnit, GetXmlAttributeText(element, L"unit", L""));
}

void WriteResources(CExpenseMaster& master, IFormLine* line, const SINGLE_EXPENSE& rate,
                    IXMLDOMDocument* document, IXMLDOMElement* expense)
{
    const ComPtr<IXMLDOMElement> materials = CreateXmlElement(document, L"Materials");
    for (const _EXTENDED_DATA& entry : ResourceSpan(rate.pMaterials, rate.iMaterialCount)) {
        if (entry.iType != RecordType::Material)
            continue;
        const ComPtr<IXMLDOMElement> material = CreateXmlElement(document, L"Material");
        WriteResourceTexts(material.Get(), entry.Material);
        SetXmlAttribute(material.Get(), L"price", entry.Material.dblPrice);
        SetXmlAttribute(material.Get(), L"buyprice", entry.Material.dblBuyPrice);
        SetXmlAttribute(material.Get(), L"amount", entry.Material.dblRate);
        SetXmlAttribute(material.Get(), L"type", MaterialKeyword(entry.Material));
        AppendXmlChild(materials.Get(), material.Get());
    }
    AppendXmlChild(expense, materials.Get());

    const ComPtr<IXMLDOMElement> machines = CreateXmlElement(document, L"Machines");
    for (const _EXTENDED_DATA& entry : ResourceSpan(rate.pMachines, rate.iMachineCount)) {
        if (entry.iType != RecordType::Machine)
            continue;
        const ComPtr<IXMLDOMElement> machine = CreateXmlElement(document, L"Machine");
        WriteResourceTexts(machine.Get(), entry.Machine);
        SetXmlAttribute(machine.Get(), L"price", entry.Machine.dblPrice);
        SetXmlAttribute(machine.Get(), L"amount", entry.Machine.dblRate);
        SetXmlAttribute(machine.Get(), L"salarymachinist",
                        MachinistWageOf(master, line->GetLineID(), entry.Machine));
        AppendXmlChild(machines.Get(), machine.Get());
    }
    AppendXmlChild(expense, machines.Get());

    const ComPtr<IXMLDOMElement> labour = CreateXmlElement(document, L"LabourCosts");
    for (const _EXTENDED_DATA& entry : ResourceSpan(rate.pLabourCosts, rate.iLabourCount)) {
        if (entry.iType != RecordType::Labour)
            continue;
        const ComPtr<IXMLDOMElement> cost = CreateXmlElement(document, L"LabourCost");
        WriteResourceTexts(cost.Get(), entry.Labour);
        SetXmlAttribute(cost.Get(), L"price", entry.Labour.dblPrice);
        SetXmlAttribute(cost.Get(), L"amount", entry.Labour.dblCost);
        SetXmlAttribute(cost.Get(), L"grade", entry.Labour.dblAverageGrade);
        AppendXmlChild(labour.Get(), cost.Get());
    }
    AppendXmlChild(expense, labour.Get());
}

/// Keeps the imported wage where the export looks for it: the machine's record and the master's store.
void StoreMachinistWage(CExpenseMaster& master, int32_t rateId, const EXPENSE_MACHINE& machine,
                        int32_t number, double wage)
{
    EXP_MACHINE2 record{};
    static_cast<EXPENSE_MACHINE&>(record) = machine;
    record.iPos = static_cast<int16_t>(number);
    record.dblMachSalary = wage;
    master.ChangeExpenseMachine(rateId, &record, false);
    MachineAuxMap& wages = master.ResourceState().machineWages;
    const auto found = wages.find(rateId);
    if (found == wages.end())
        return;
    for (EXPRES_ITEM& item : found->second)
        if (item.iPos == number && TextOf(item.wcCode) == TextOf(machine.wcCode)) {
            item.dblMachSalary = wage;
            return;
        }
    const std::string code = ToAnsi(TextOf(machine.wcCode));
    master.UpdateLineResourceEntry(rateId, number, code.c_str(), &wage, true);
}

void ReadResources(CExpenseMaster& master, IFormLine* line, IExpenseLineData* data, IXMLDOMElement* expense)
{
    const int32_t rateId = line->GetLineID();
    for (const auto& element : SelectXmlElements(expense, L"Materials/Material")) {
        EXPENSE_MATERIAL material{};
        ReadResourceTexts(element.Get(), material);
        material.dblPrice = ReadXmlNumberAttribute(element.Get(), L"price", 0.0);
        material.dblBuyPrice = ReadXmlNumberAttribute(element.Get(), L"buyprice", 0.0);
        material.dblRate = ReadXmlNumberAttribute(element.Get(), L"amount", 0.0);
        ReadMaterialKeyword(GetXmlAttributeText(element.Get(), L"type", L"accounted"), material);
        int32_t number = 0;
        data->AddMaterial(&material, -1, &number);
    }
    for (const auto& element : SelectXmlElements(expense, L"Machines/Machine")) {
        EXPENSE_MACHINE machine{};
        ReadResourceTexts(element.Get(), machine);
        machine.dblPrice = ReadXmlNumberAttribute(element.Get(), L"price", 0.0);
        machine.dblRate = ReadXmlNumberAttribute(element.Get(), L"amount", 0.0);
        int32_t number = 0;
        if (data->AddMachine(&machine, -1, &number) != S_OK)
            continue;
        StoreMachinistWage(master, rateId, machine, number,
                           ReadXmlNumberAttribute(element.Get(), L"salarymachinist", 0.0));
    }
    for (const auto& element : SelectXmlElements(expense, L"LabourCosts/LabourCost")) {
        LabourCost labour{};
        ReadResourceTexts(element.Get(), labour);
        labour.dblPrice = ReadXmlNumberAttribute(element.Get(), L"price", 0.0);
        labour.dblCost = ReadXmlNumberAttribute(element.Get(), L"amount", 0.0);
        labour.dblAverageGrade = ReadXmlNumberAttribute(element.Get(), L"grade", 0.0);
        int32_t number = 0;
        data->AddLabourCost(&labour, -1, &number);
    }
}

} // namespace

HRESULT ExportExpensePosition(CExpenseMaster& master, IFormLine* line, IXMLDOMElement* position,
                              IXMLDOMDocument* document, ISyncIdMap* context)
{
    if (!line || !position || !document || !context)
        return E_INVALIDARG;
    SetXmlAttribute(position, L"type", L"expense");
    const SINGLE_EXPENSE* rate = GetLineExpenseRecord(line);
    if (!rate)
        return SkipExportedLine(master, line);
    SetXmlAttribute(position, L"description", TextOf(rate->wcName));
    if (rate->wcIDFlag == IdentityMarker::First || rate->wcIDFlag == IdentityMarker::Second) {
        int32_t syncId = 0;
        CheckPositionDataHr(context->GetSyncId(rate->guidID, &syncId), context);
        SetXmlAttribute(position, L"syncId", static_cast<int>(syncId));
    }

    const ComPtr<IXMLDOMElement> expense = CreateXmlElement(document, L"Expense");
    SetXmlAttribute(expense.Get(), L"code", TextOf(rate->wcCode));
    SetXmlAttribute(expense.Get(), L"name", TextOf(rate->wcName));
    SetXmlAttribute(expense.Get(), L"shortname", TextOf(rate->wcText));
    SetXmlAttribute(expense.Get(), L"unit", TextOf(rate->wcUnit));
    WriteNumbers(expense.Get(), *rate, kUnitNumbers);
    for (const auto& [name, type] : kIndirectValues)
        SetXmlAttribute(expense.Get(), name, GetLineIndirectValue(master, line, type));
    WriteXmlBaseTexts(expense.Get(), line);
    SetXmlAttribute(expense.Get(), L"outlayworkpeople", WorkersLabourHours(*rate));
    WriteNumbers(expense.Get(), *rate, kMoreNumbers);
    SetXmlAttribute(expense.Get(), L"year", rate->iYear);
    WriteNumbers(expense.Get(), *rate, kLastNumbers);
    // A line without its work composition travels with an empty list.
    SetXmlAttribute(expense.Get(), L"worklist", WorkListOf(line));

    const ComPtr<IXMLDOMElement> options = CreateXmlElement(document, L"ExpenseOptions");
    const ComPtr<IXMLDOMElement> option = CreateXmlElement(document, L"Option");
    SetXmlAttribute(option.Get(), L"name", kRecalcDirect);
    SetXmlAttributeBool(option.Get(), L"value", (line->GetCalcFlags() & LineFlag::DirectCostOnly) == 0);
    AppendXmlChild(options.Get(), option.Get());
    AppendXmlChild(expense.Get(), options.Get());
    const auto factors = QueryCoefficientList(line);
    AppendXmlChild(expense.Get(), WriteXmlFactors(document, factors.Get(), FactorKeywords::Rate).Get());
    WriteResources(master, line, *rate, document, expense.Get());
    AppendXmlChild(position, expense.Get());
    return master.WriteXmlExpenseExtra(line, position, document, context);
}

HRESULT ImportExpensePosition(CExpenseMaster& master, IFormLine* line, IXMLDOMElement* position,
                              ISyncIdMap* context)
{
    if (!line || !position || !context)
        return E_INVALIDARG;
    if (const HRESULT failure = master.InitExpenseLineData(line); FAILED(failure))
        return failure;
    const auto data = QueryExpenseLine(line);
    SINGLE_EXPENSE* rate = data ? GetLineExpenseRecord(line) : nullptr;
    if (!rate)
        return E_FAIL;
    if (const ComPtr<IXMLDOMElement> expense = SelectXmlElement(position, L"Expense")) {
        CopyText(rate->wcCode, GetXmlAttributeText(expense.Get(), L"code", L""));
        CopyText(rate->wcName, GetXmlAttributeText(expense.Get(), L"name", L""));
        CopyText(rate->wcText, GetXmlAttributeText(expense.Get(), L"shortname", L""));
        CopyText(rate->wcUnit, GetXmlAttributeText(expense.Get(), L"unit", L""));
        ReadNumbers(expense.Get(), *rate, kUnitNumbers);
        ReadNumbers(expense.Get(), *rate, kMoreNumbers);
        rate->iYear = GetXmlAttributeInt(expense.Get(), L"year", 0);
        ReadNumbers(expense.Get(), *rate, kLastNumbers);
        ReadXmlBaseTexts(expense.Get(), line);
        line->SetWorkTypeText(
            MakeHostTextFromWString(GetXmlAttributeText(expense.Get(), L"worklist", L"")).Get());

        for (const auto& option : SelectXmlElements(expense.Get(), L"ExpenseOptions/Option"))
            if (GetXmlAttributeText(option.Get(), L"name", L"") == kRecalcDirect) {
                const bool recalc = GetXmlAttributeBool(option.Get(), L"value", false);
                CheckLineDataHr(recalc ? line->SetCalcFlags(LineFlag::DirectCostOnly, 0)
                                       : line->SetCalcFlags(0, LineFlag::DirectCostOnly),
                                line);
            }
        if (const ComPtr<IXMLDOMElement> factors = SelectXmlElement(expense.Get(), L"Factors")) {
            const auto list = QueryCoefficientList(line);
            if (list) {
                CheckLineFactorsHr(list->ClearFactors(), list.Get());
                ReadXmlFactors(factors.Get(), list.Get(), FactorKeywords::Rate);
            }
        }
        ReadResources(master, line, data.Get(), expense.Get());
    }
    // The additions may have replaced the record.
    rate = GetLineExpenseRecord(line);
    if (const int syncId = GetXmlAttributeInt(position, L"syncId", -1); syncId != -1 && rate) {
        GUID identity{};
        if (SUCCEEDED(context->GetGuid(syncId, &identity))) {
            rate->guidID = identity;
            rate->wcIDFlag = IdentityMarker::First;
        }
    }
    return master.ReadXmlExpenseExtra(line, position, context);
}
