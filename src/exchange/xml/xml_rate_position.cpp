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
#include "master/resources/rate_resources.h"
#include "master/lines/resource_record.h"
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
    const MachineAuxMap& wages = master.ResourceState().m_lstExpRes;
    const auto found = wages.find(rateId);
    if (found == wages.end())
        return 0.0;
    for (const EXPRES_ITEM& item : found->second)
        if (item.iPos == machine.iPos && TextOf(item.wcCode) == TextOf(machine.wcCode))
            return item.dblMachSalary;
    return 0.0;
}

/// A number of a resource element of the rate and its field, the same in both directions.
template <class Resource>
struct ResourceNumber
{
    const wchar_t* name;
    double Resource::*field;
};

// In the order of the elements' attributes, after the texts; a material's status and a machine's
// machinists' wage follow them.
constexpr ResourceNumber<EXPENSE_MATERIAL> kMaterialNumbers[] = {
    {L"price", &EXPENSE_MATERIAL::dblPrice},
    {L"buyprice", &EXPENSE_MATERIAL::dblBuyPrice},
    {L"amount", &EXPENSE_MATERIAL::dblRate},
};
constexpr ResourceNumber<EXPENSE_MACHINE> kMachineNumbers[] = {
    {L"price", &EXPENSE_MACHINE::dblPrice},
    {L"amount", &EXPENSE_MACHINE::dblRate},
};
constexpr ResourceNumber<LabourCost> kLabourNumbers[] = {
    {L"price", &LabourCost::dblPrice},
    {L"amount", &LabourCost::dblCost},
    {L"grade", &LabourCost::dblAverageGrade},
};

template <class Resource, size_t Count>
void WriteResource(IXMLDOMElement* element, const Resource& resource,
                   const ResourceNumber<Resource> (&numbers)[Count])
{
    WriteXmlRecordTexts(element, resource);
    for (const ResourceNumber<Resource>& number : numbers)
        SetXmlAttribute(element, number.name, resource.*number.field);
}

/// A resource of the element, zeroed first; an absent number is 0.
template <class Resource, size_t Count>
Resource ReadResource(IXMLDOMElement* element, const ResourceNumber<Resource> (&numbers)[Count])
{
    Resource resource{};
    ReadXmlRecordTexts(element, resource);
    for (const ResourceNumber<Resource>& number : numbers)
        resource.*number.field = ReadXmlNumberAttribute(element, number.name, 0.0);
    return resource;
}

/// The texts of the Expense element, in the order written; the one list that both directions walk.
template <class Rate, class Visit>
void ForEachRateText(Rate& rate, Visit visit)
{
    visit(L"code", rate.wcCode);
    visit(L"name", rate.wcName);
    visit(L"shortname", rate.wcText);
    visit(L"unit", rate.wcUnit);
}

void WriteResources(CExpenseMaster& master, IFormLine* line, const SINGLE_EXPENSE& rate,
                    IXMLDOMDocument* document, IXMLDOMElement* expense)
{
    const ComPtr<IXMLDOMElement> materials = CreateXmlElement(document, L"Materials");
    for (const _EXTENDED_DATA& entry : ResourceSpan(rate.pMaterials, rate.iMaterialCount)) {
        if (entry.iType != RecordType::Material)
            continue;
        const ComPtr<IXMLDOMElement> material = CreateXmlElement(document, L"Material");
        WriteResource(material.Get(), entry.Material, kMaterialNumbers);
        SetXmlAttribute(material.Get(), L"type", MaterialKeyword(entry.Material));
        AppendXmlChild(materials.Get(), material.Get());
    }
    AppendXmlChild(expense, materials.Get());

    const ComPtr<IXMLDOMElement> machines = CreateXmlElement(document, L"Machines");
    for (const _EXTENDED_DATA& entry : ResourceSpan(rate.pMachines, rate.iMachineCount)) {
        if (entry.iType != RecordType::Machine)
            continue;
        const ComPtr<IXMLDOMElement> machine = CreateXmlElement(document, L"Machine");
        WriteResource(machine.Get(), entry.Machine, kMachineNumbers);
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
        WriteResource(cost.Get(), entry.Labour, kLabourNumbers);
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
    MachineAuxMap& wages = master.ResourceState().m_lstExpRes;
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

/// The items of the element's first list of that name; a second list of the name is passed over, as it is
/// everywhere else in the document.
std::vector<ComPtr<IXMLDOMElement>> ChildrenOfFirst(IXMLDOMElement* element, const wchar_t* list,
                                                    const wchar_t* item)
{
    return SelectXmlElements(SelectXmlElement(element, list).Get(), item);
}

void ReadResources(CExpenseMaster& master, IFormLine* line, IExpenseLineData* data, IXMLDOMElement* expense)
{
    const int32_t rateId = line->GetLineID();
    for (const auto& element : ChildrenOfFirst(expense, L"Materials", L"Material")) {
        EXPENSE_MATERIAL material = ReadResource(element.Get(), kMaterialNumbers);
        ReadMaterialKeyword(GetXmlAttributeText(element.Get(), L"type", L"accounted"), material);
        int32_t number = 0;
        data->AddMaterial(&material, -1, &number);
    }
    for (const auto& element : ChildrenOfFirst(expense, L"Machines", L"Machine")) {
        EXPENSE_MACHINE machine = ReadResource(element.Get(), kMachineNumbers);
        int32_t number = 0;
        if (data->AddMachine(&machine, -1, &number) != S_OK)
            continue;
        StoreMachinistWage(master, rateId, machine, number,
                           ReadXmlNumberAttribute(element.Get(), L"salarymachinist", 0.0));
    }
    for (const auto& element : ChildrenOfFirst(expense, L"LabourCosts", L"LabourCost")) {
        LabourCost labour = ReadResource(element.Get(), kLabourNumbers);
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
    ForEachRateText(*rate, [&](const wchar_t* name, const auto& field) {
        SetXmlAttribute(expense.Get(), name, TextOf(field));
    });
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
        ForEachRateText(*rate, [&](const wchar_t* name, auto& field) {
            CopyXmlAttributeText(expense.Get(), name, field, L"");
        });
        ReadNumbers(expense.Get(), *rate, kUnitNumbers);
        ReadNumbers(expense.Get(), *rate, kMoreNumbers);
        rate->iYear = GetXmlAttributeInt(expense.Get(), L"year", 0);
        ReadNumbers(expense.Get(), *rate, kLastNumbers);
        line->SetWorkTypeText(
            MakeHostTextFromWString(GetXmlAttributeText(expense.Get(), L"worklist", L"")).Get());

        for (const auto& option : ChildrenOfFirst(expense.Get(), L"ExpenseOptions", L"Option"))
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
