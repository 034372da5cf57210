#include "exchange/xml/xml_totals.h"

#include "common/host_records.h"
#include "exchange/xml/xml_dom.h"
#include "host/amount_types.h"
#include "host/job_kind_info.h"
#include "host/jobkind_interfaces.h"
#include "master/expense/expense_master.h"
#include "platform/com_error.h"

#include <algorithm>

namespace {

/// A value attribute of both kinds of total and the amount type it carries, in the order written.
struct TotalValue
{
    const wchar_t* name;
    int type;
};

constexpr TotalValue kTotalValues[] = {
    {L"direct", AT_DIRECT},
    {L"salaryworkpeople", AT_SALARY},
    {L"salarymachinist", AT_MACH_SALARY},
    {L"machine", AT_MACHINES},
    {L"material", AT_MATERIALS},
    {L"outlaymachinist", AT_MACH_LABOUR_COST},
    {L"outlayworkpeople", AT_LABOUR_COST},
    {L"unaccountedmaterial", AT_UNUSED_MATERIALS},
    {L"restitution", AT_RESOURCE_BACK},
    {L"equipment", AT_EQUIPMENT},
    {L"equipmentinbase", AT_EQUIPMENT_BASE},
    {L"transport", AT_TRANSPORT},
    {L"lading", AT_LOADING},
    {L"unload", AT_UNLOADING},
    {L"ladingunload", AT_LOAD_UNLOAD},
    {L"unaccountedmachine", AT_UNUSED_MACHINES},
    {L"unaccountedmachinesalary", AT_UNUSED_MACH_SALARY},
    {L"unaccountedmachineoutlaymachinist", AT_UNUSED_MACH_LABOUR_COST},
    {L"overhead", AT_OVERHEAD},
    {L"profit", AT_PROFIT},
    {L"ladingsalaryworkpeople", AT_LOADING_SALARY},
    {L"unloadsalaryworkpeople", AT_UNLOADING_SALARY},
    {L"ladingunloadsalaryworkpeople", AT_LOAD_UNLOAD_SALARY},
};

void ExportDefinerTotals(CExpenseMaster& master, IXMLDOMDocument* document, IXMLDOMElement* root)
{
    const ComPtr<IXMLDOMElement> block = CreateXmlElement(document, L"TotalByDefiner");
    TaskArray<int32_t> definers;
    // A master without stored amounts hands no ids: the block stays empty.
    master.GetAmountLineIds(definers.Put());
    for (const int32_t definer : definers) {
        const ComPtr<IXMLDOMElement> total = CreateXmlElement(document, L"DefinerTotal");
        SetXmlAttribute(total.Get(), L"definer", static_cast<int>(definer));
        for (const TotalValue& value : kTotalValues)
            SetXmlAttribute(total.Get(), value.name, master.GetAmountOfType(value.type, definer));
        AppendXmlChild(block.Get(), total.Get());
    }
    AppendXmlChild(root, block.Get());
}

void ExportWorkTypeTotals(CExpenseMaster& master, IXMLDOMDocument* document, IXMLDOMElement* root)
{
    const ComPtr<IXMLDOMElement> block = CreateXmlElement(document, L"TotalByWorkType");
    const auto module = QueryAs<IJobKindModule>(static_cast<CQVKMaster*>(&master));
    if (!module)
        throw ECOMError(E_NOINTERFACE);
    int count = 0;
    ThrowIfFailed(module->GetJobKindInfoCount(&count));
    const std::vector<JOBKIND_INFO>& pairs = master.JobKindState().jobKinds;
    const size_t written = std::min(static_cast<size_t>(std::max(count, 0)), pairs.size());
    for (size_t index = 0; index < written; ++index) {
        const JOBKIND_INFO pair = pairs[index];
        const ComPtr<IXMLDOMElement> total = CreateXmlElement(document, L"WorkTypeTotal");
        SetXmlAttribute(total.Get(), L"worktype", TextOf(pair.jkIndexing.wcName));
        SetXmlAttribute(total.Get(), L"WorkTypeIndicial", TextOf(pair.jkIndexing.wcName));
        SetXmlAttribute(total.Get(), L"WorkTypeIndirect", TextOf(pair.jkIndirect.wcName));
        for (const TotalValue& value : kTotalValues) {
            // A pair whose total cannot be had writes 0.
            double amount = 0.0;
            module->GetJobKindTotalByType(&pair.jkIndexing.iID, &pair.jkIndirect.iID, value.type, &amount,
                                          nullptr);
            SetXmlAttribute(total.Get(), value.name, amount);
        }
        AppendXmlChild(block.Get(), total.Get());
    }
    AppendXmlChild(root, block.Get());
}

} // namespace

void ExportExpenseTableTotals(CExpenseMaster& master, IXMLDOMDocument* document, IXMLDOMElement* root)
{
    ExportDefinerTotals(master, document, root);
    ExportWorkTypeTotals(master, document, root);
}
