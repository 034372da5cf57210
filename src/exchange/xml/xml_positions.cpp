#include "exchange/xml/xml_positions.h"

#include "common/host_log.h"
#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "exchange/xml/xml_dom.h"
#include "exchange/xml/xml_job_kinds.h"
#include "exchange/xml_numbers.h"
#include "host/job_kind_data.h"
#include "host/amount_types.h"
#include "host/host_ids.h"
#include "master/expense/expense_master.h"
#include "master/recalc/keyed_totals.h"
#include "master/recalc/line_amounts.h"
#include "master/expense/line_kinds.h"
#include "master/persist/work_type_key.h"
#include "platform/automation.h"
#include "platform/com_error.h"

#include <optional>
#include <span>

namespace {

constexpr wchar_t kName[] = L"name";
constexpr wchar_t kValue[] = L"value";
constexpr wchar_t kWorkTypeCaption[] = L"Вид работ";
/// The flags word of the skip warning in the host's log.
constexpr int kSkipWarningKind = 0x30;

/// The seven totals of the Data element, in the order written.
struct DataField
{
    const wchar_t* name;
    double SINGLE_EXPENSE::*field;
};

constexpr DataField kAdditionalSumData[] = {
    {L"direct", &SINGLE_EXPENSE::dblDirectTotal},
    {L"salaryworkpeople", &SINGLE_EXPENSE::dblSalaryTotal},
    {L"salarymachinist", &SINGLE_EXPENSE::dblMachSalaryTotal},
    {L"machine", &SINGLE_EXPENSE::dblMachinesTotal},
    {L"material", &SINGLE_EXPENSE::dblMaterialsTotal},
    {L"outlayworkpeople", &SINGLE_EXPENSE::dblLabourCostTotal},
    {L"outlaymachinist", &SINGLE_EXPENSE::dblMachLabourCostTotal},
};

/// The seven values of a total's Data element, in the order written.
struct TotalDataField
{
    const wchar_t* name;
    double TOTAL_VALUE::*field;
};

constexpr TotalDataField kTotalData[] = {
    {L"direct", &TOTAL_VALUE::dblDir},
    {L"salaryworkpeople", &TOTAL_VALUE::dblSal},
    {L"salarymachinist", &TOTAL_VALUE::dblMachSal},
    {L"machine", &TOTAL_VALUE::dblMach},
    {L"material", &TOTAL_VALUE::dblMat},
    {L"outlayworkpeople", &TOTAL_VALUE::dblLC},
    {L"outlaymachinist", &TOTAL_VALUE::dblMachLC},
};

/// The on-off options of a total and their bits.
struct TotalOption
{
    const wchar_t* name;
    uint32_t bit;
};

constexpr TotalOption kTotalOptions[] = {
    {L"includeprevtotal", TotalFlag::IncludePrevious},
    {L"bycorresponding", TotalFlag::ByCorresponding},
    {L"bydefiner", TotalFlag::ByDefiner},
};
constexpr wchar_t kTotalDefinerOption[] = L"definer";
constexpr wchar_t kDefaultTotalName[] = L"ИТОГО:";

/// The total block of a total line of this master; null when it has none.
TOTAL_BLOCK* TotalBlockOf(IFormLine* line)
{
    return QueryExpenseLine(line) ? GetLineTotalBlock(line) : nullptr;
}

void AppendNamedValue(IXMLDOMDocument* document, IXMLDOMElement* parent, const wchar_t* element,
                      const wchar_t* caption, WideView value)
{
    const ComPtr<IXMLDOMElement> child = CreateXmlElement(document, element);
    SetXmlAttribute(child.Get(), kName, caption);
    SetXmlAttribute(child.Get(), kValue, value);
    AppendXmlChild(parent, child.Get());
}

ComPtr<IXMLDOMElement> FirstChild(IXMLDOMElement* element, const wchar_t* name)
{
    return SelectXmlElement(element, name);
}

std::wstring ElementText(IXMLDOMElement* element)
{
    Bstr text;
    CheckXmlElementHr(element->get_text(text.Put()), element);
    return std::wstring(WideView(text.Get()));
}

/// The work types of a Common element, each that is there in turn: WorkType sets both job kinds, the
/// other two each their own. The master's own job kinds stay as the document level set them.
void ImportLineJobKinds(CExpenseMaster& master, IXMLDOMElement* common, IJobKindData* jobKinds)
{
    std::optional<CXmlJobKindLookup> own;
    CXmlJobKindLookup* lookup = CXmlImportLookupScope::Current(master);
    if (!lookup)
        lookup = &own.emplace(master);
    if (const auto both = FirstChild(common, L"WorkType")) {
        const JOBKIND_RECORD jobKind = lookup->Indexing(GetXmlAttributeTextA(both.Get(), kValue, ""));
        CheckJobKindDataHr(jobKinds->SetIndexingJobKind(&jobKind), jobKinds);
        CheckJobKindDataHr(jobKinds->SetIndirectJobKind(&jobKind), jobKinds);
    }
    if (const auto indexing = FirstChild(common, L"WorkTypeIndicial")) {
        const JOBKIND_RECORD jobKind = lookup->Indexing(GetXmlAttributeTextA(indexing.Get(), kValue, ""));
        CheckJobKindDataHr(jobKinds->SetIndexingJobKind(&jobKind), jobKinds);
    }
    if (const auto indirect = FirstChild(common, L"WorkTypeIndirect")) {
        const JOBKIND_RECORD jobKind = lookup->Indirect(GetXmlAttributeTextA(indirect.Get(), kValue, ""));
        CheckJobKindDataHr(jobKinds->SetIndirectJobKind(&jobKind), jobKinds);
    }
}

} // namespace

JOBKIND_RECORD JobKindOf(IJobKindData* jobKinds, bool indexing)
{
    JOBKIND_RECORD record = NoJobKind();
    if (jobKinds &&
        FAILED(indexing ? jobKinds->GetIndexingJobKind(&record) : jobKinds->GetIndirectJobKind(&record)))
        record = NoJobKind();
    return record;
}

void WriteXmlBaseTexts(IXMLDOMElement* element, IFormLine* line)
{
    SetXmlAttribute(element, L"basecode", ToWide(GetLineItemBaseCode(line)));
    SetXmlAttribute(element, L"basename", ToWide(GetLineItemBaseName(line)));
}

HRESULT SkipExportedLine(CExpenseMaster& master, IFormLine* line)
{
    const LINE_TYPE_KEY key = LineKeyOf(line);
    LINE_TYPE_RECORD type{};
    master.GetLineTypeInfo(key.iTypeID, key.iSubID, key.iKey, &type, nullptr);
    IHostForm* form = master.GetForm();
    const std::string text =
        StrFormat("Пропущена строка \"%s\" в форме \"%s\" документа \"%s\" при экспорте в QVE",
                  ToAnsi(TextOf(type.wcName)).c_str(), form ? form->GetName() : "",
                  GetLinkedObjectName(master.Site()).c_str());
    ReportToHostLogA(text, kSkipWarningKind);
    return S_FALSE;
}

HRESULT ExportPositionCommon(CExpenseMaster& master, IFormLine* line, IXMLDOMElement* position,
                             IXMLDOMDocument* document, ISyncIdMap* context)
{
    if (!line || !position || !document || !context)
        return E_INVALIDARG;
    const ComPtr<IXMLDOMElement> common = CreateXmlElement(document, L"Common");
    AppendNamedValue(document, common.Get(), L"Printable", L"Выводить на печать",
                     GetLinePrintFlag(line) ? L"Да" : L"Нет");
    AppendNamedValue(document, common.Get(), L"UseInTotal", L"Включать в вычисление итоговой суммы",
                     (line->GetCalcFlags() & LineFlag::InTotal) ? L"Да" : L"Нет");
    // A line without job kinds travels with the empty ones.
    const auto jobKinds = QueryAs<IJobKindData>(line);
    const JOBKIND_RECORD indexing = JobKindOf(jobKinds.Get(), true);
    const JOBKIND_RECORD indirect = JobKindOf(jobKinds.Get(), false);
    AppendNamedValue(document, common.Get(), L"WorkType", kWorkTypeCaption,
                     FormatWorkTypeName(indexing, indirect));
    AppendNamedValue(document, common.Get(), L"WorkTypeIndicial", kWorkTypeCaption, TextOf(indexing.wcName));
    AppendNamedValue(document, common.Get(), L"WorkTypeIndirect", kWorkTypeCaption, TextOf(indirect.wcName));
    int32_t definer = 0;
    CheckLineDataHr(line->GetDefiner(&definer), line);
    const ComPtr<IXMLDOMElement> definerElement = CreateXmlElement(document, L"Definer");
    SetXmlAttribute(definerElement.Get(), kName, L"Определитель");
    SetXmlAttribute(definerElement.Get(), kValue, static_cast<int>(definer));
    AppendXmlChild(common.Get(), definerElement.Get());
    AppendXmlChild(position, common.Get());
    return master.WriteXmlCommonPrintableExtra(line, position, document, context);
}

HRESULT ImportPositionCommon(CExpenseMaster& master, IFormLine* line, IXMLDOMElement* position,
                             ISyncIdMap* context)
{
    if (!line || !position || !context)
        return E_INVALIDARG;
    if (const ComPtr<IXMLDOMElement> common = FirstChild(position, L"Common")) {
        if (const auto printable = FirstChild(common.Get(), L"Printable"))
            SetLinePrintFlag(line, GetXmlAttributeBool(printable.Get(), kValue, false) ? 1 : 0);
        if (const auto inTotal = FirstChild(common.Get(), L"UseInTotal"))
            SetLineStateBit0(line, GetXmlAttributeBool(inTotal.Get(), kValue, false));
        if (const auto definer = FirstChild(common.Get(), L"Definer"))
            CheckLineDataHr(line->SetDefiner(GetXmlAttributeInt(definer.Get(), kValue, 0)), line);
        if (const auto jobKinds = QueryAs<IJobKindData>(line))
            ImportLineJobKinds(master, common.Get(), jobKinds.Get());
    }
    return master.ReadXmlCommonPrintableExtra(line, position, context);
}

HRESULT ExportAdditionalPosition(CExpenseMaster& master, IFormLine* line, IXMLDOMElement* position,
                                 IXMLDOMDocument* document, ISyncIdMap* context)
{
    if (!line || !position || !document || !context)
        return E_INVALIDARG;
    SetXmlAttribute(position, L"type", L"additional");
    const SINGLE_EXPENSE* sum = GetLineExpenseRecord(line);
    if (!sum)
        return SkipExportedLine(master, line);
    SetXmlAttribute(position, L"description", TextOf(sum->wcName));
    const ComPtr<IXMLDOMElement> data = CreateXmlElement(document, L"Data");
    for (const DataField& field : kAdditionalSumData)
        SetXmlAttribute(data.Get(), field.name, sum->*field.field);
    AppendXmlChild(position, data.Get());
    return master.WriteXmlAdditionalSumExtra(line, position, document, context);
}

HRESULT ImportAdditionalPosition(CExpenseMaster& master, IFormLine* line, IXMLDOMElement* position,
                                 ISyncIdMap* context)
{
    if (!line || !position || !context)
        return E_INVALIDARG;
    if (const HRESULT failure = master.InitAdditionalSumLineData(line); FAILED(failure))
        return failure;
    SINGLE_EXPENSE* sum = GetLineExpenseRecord(line);
    const ComPtr<IXMLDOMElement> data = FirstChild(position, L"Data");
    if (sum && data) {
        CopyText(sum->wcName, GetXmlAttributeText(position, L"description", L""));
        for (const DataField& field : kAdditionalSumData)
            sum->*field.field = ReadXmlNumberAttribute(data.Get(), field.name, 0.0);
    }
    return master.ReadXmlAdditionalSumDataExtra(line, position, context);
}

HRESULT ExportTextPosition(CExpenseMaster& master, IFormLine* line, IXMLDOMElement* position,
                           IXMLDOMDocument* document, ISyncIdMap* context)
{
    if (!line || !position || !document || !context)
        return E_INVALIDARG;
    SetXmlAttribute(position, L"type", L"text");
    SetXmlAttribute(position, L"description", L"Текстовая строка");
    TaskPtr<int32_t> ids;
    int32_t count = 0;
    std::wstring text;
    // A line that cannot list its fields fails the export: its text would travel as an empty one.
    CheckLineDataHr(line->GetPropertyIds(ids.Put(), &count), line);
    if (ids && count > 0)
        for (const int32_t id : std::span(ids.Get(), static_cast<size_t>(count))) {
            const std::wstring part = GetLinePropertyText(line, id);
            if (part.empty())
                continue;
            if (!text.empty())
                text += L' ';
            text += part;
        }
    const ComPtr<IXMLDOMElement> data = CreateXmlElement(document, L"Data");
    CheckXmlElementHr(data->put_text(Bstr(text).Get()), data.Get());
    AppendXmlChild(position, data.Get());
    return master.WriteXmlTextExtra(line, position, document, context);
}

HRESULT ImportTextPosition(CExpenseMaster& master, IFormLine* line, IXMLDOMElement* position,
                           ISyncIdMap* context)
{
    if (!line || !position || !context)
        return E_INVALIDARG;
    if (const ComPtr<IXMLDOMElement> data = FirstChild(position, L"Data")) {
        TaskPtr<int32_t> ids;
        int32_t count = 0;
        CheckLineDataHr(line->GetPropertyIds(ids.Put(), &count), line);
        if (ids && count > 0)
            SetLinePropertyTextW(line, ids.Get()[0], ElementText(data.Get()));
    }
    return master.ReadXmlTextExtra(line, position, context);
}

HRESULT ExportTotalPosition(CExpenseMaster& master, IFormLine* line, IXMLDOMElement* position,
                            IXMLDOMDocument* document, ISyncIdMap* context)
{
    if (!line || !position || !document || !context)
        return E_INVALIDARG;
    SetXmlAttribute(position, L"type", L"total");
    const TOTAL_BLOCK* total = TotalBlockOf(line);
    if (!total)
        return SkipExportedLine(master, line);
    SetXmlAttribute(position, L"description", TextOf(total->wcCaption));

    const ComPtr<IXMLDOMElement> options = CreateXmlElement(document, L"TotalOptions");
    for (const TotalOption& option : kTotalOptions) {
        const ComPtr<IXMLDOMElement> child = CreateXmlElement(document, L"Option");
        SetXmlAttribute(child.Get(), kName, option.name);
        SetXmlAttributeBool(child.Get(), kValue, (total->dwTotalFlags & option.bit) != 0);
        AppendXmlChild(options.Get(), child.Get());
    }
    const ComPtr<IXMLDOMElement> definer = CreateXmlElement(document, L"Option");
    SetXmlAttribute(definer.Get(), kName, kTotalDefinerOption);
    SetXmlAttribute(definer.Get(), kValue, total->iDefiner);
    AppendXmlChild(options.Get(), definer.Get());
    AppendXmlChild(position, options.Get());

    KeyedTotalValues totals;
    if (LoadTotalLineAmounts(master, line, &totals)) {
        const AMOUNT_KEY key = {total->iDefiner, -2, -2, AT_TOTAL_VALUE};
        const auto found = totals.find(key);
        const TOTAL_VALUE value = found != totals.end() ? found->second : TOTAL_VALUE{};
        const ComPtr<IXMLDOMElement> data = CreateXmlElement(document, L"Data");
        for (const TotalDataField& field : kTotalData)
            SetXmlAttribute(data.Get(), field.name, value.*field.field);
        AppendXmlChild(position, data.Get());
    }
    return master.WriteXmlTotalExtra(line, position, document, context);
}

HRESULT ImportTotalPosition(CExpenseMaster& master, IFormLine* line, IXMLDOMElement* position,
                            ISyncIdMap* context)
{
    if (!line || !position || !context)
        return E_INVALIDARG;
    if (const HRESULT failure = master.InitTotalLineData(line); FAILED(failure))
        return failure;
    TOTAL_BLOCK* total = TotalBlockOf(line);
    if (!total)
        return E_FAIL;
    CopyText(total->wcCaption, GetXmlAttributeText(position, L"description", kDefaultTotalName));
    const ComPtr<IXMLDOMElement> options = FirstChild(position, L"TotalOptions");
    for (const ComPtr<IXMLDOMElement>& option : SelectXmlElements(options.Get(), L"Option")) {
        const std::wstring name = GetXmlAttributeText(option.Get(), kName, L"");
        if (name == kTotalDefinerOption) {
            total->iDefiner = GetXmlAttributeInt(option.Get(), kValue, 0);
            continue;
        }
        for (const TotalOption& entry : kTotalOptions)
            if (name == entry.name) {
                if (GetXmlAttributeBool(option.Get(), kValue, false))
                    total->dwTotalFlags |= entry.bit;
                else
                    total->dwTotalFlags &= ~entry.bit;
            }
    }
    return master.ReadXmlTotalExtra(line, position, context);
}
