#include "exchange/xml/xml_factors.h"

#include "common/host_objects.h"
#include "exchange/xml/xml_dom.h"
#include "exchange/xml/xml_positions.h"
#include "exchange/xml_numbers.h"
#include "host/host_line.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kinds.h"
#include "master/jobkinds/factor_records.h"
#include "platform/com_error.h"

#include <algorithm>

namespace {

constexpr wchar_t kName[] = L"name";
constexpr wchar_t kValue[] = L"value";
constexpr wchar_t kNone[] = L"none";
/// The last type that a coefficient line's position names.
constexpr int kLastFactorLineType = SI_TEMP_BUILDING_BACK;

struct TypeKeyword
{
    int type;
    const wchar_t* keyword;
};

constexpr TypeKeyword kTypeKeywords[] = {
    {SI_SALARY, L"salary"},
    {SI_MACHINE, L"machine"},
    {SI_MATERIAL, L"material"},
    {SI_OVERHEAD, L"overhead"},
    {SI_PROFIT, L"profit"},
    {SI_NDS, L"vat"},
    {SI_TIGHTNESS, L"tightness"},
    {SI_ROADS, L"roads"},
    {SI_WINTER, L"winterrise"},
    {SI_MACH_SALARY, L"salarymachinist"},
    {SI_DIRECT, L"direct"},
    {SI_LABOUR_COST, L"outlayworkpeople"},
    {SI_MACH_LABOUR_COST, L"outlaymachinist"},
    {SI_WINTER_MATERIAL, L"winterrisematerial"},
    {SI_USER_DEFINED, L"user"},
    {SI_TECH_UNIT, L"techunit"},
    {SI_INDEXING, L"indexing"},
    {SI_REGIONAL, L"regional"},
    {SI_EQUIPMENT, L"equipment"},
    {SI_TEMP_BUILDING, L"temporarybuilding"},
    {SI_TEMP_BUILDING_BACK, L"temporarybuildingrestitution"},
    {SI_OVERHEAD_BASE, L"overhead_base"},
    {SI_PROFIT_BASE, L"profit_base"},
    {SI_PROFIT_CORRECTION, L"profitcorrection"},
    {SI_OVERHEAD_CORRECTION, L"overheadcorrection"},
    {SI_OVERHEAD_BASE_CORRECTION, L"overheadcorrectionbase"},
    {SI_PROFIT_BASE_CORRECTION, L"profitcorrectionbase"},
};

/// The indirect-cost norms and corrections on machinists' wages, which a job kind puts on a rate and the
/// document has no word for. Written as "none" they would come back, here and in every reader, as a plain
/// multiplier of the whole cost; they are left out of a rate's Factors.
constexpr int kUnnamedIndirectTypes[] = {
    SI_MACH_SALARY_OVERHEAD,
    SI_MACH_SALARY_PROFIT,
    SI_MACH_SALARY_OVERHEAD_BASE,
    SI_MACH_SALARY_PROFIT_BASE,
    SI_MACH_SALARY_OVERHEAD_CORRECTION,
    SI_MACH_SALARY_PROFIT_CORRECTION,
    SI_MACH_SALARY_OVERHEAD_BASE_CORRECTION,
    SI_MACH_SALARY_PROFIT_BASE_CORRECTION,
};

bool Travels(const EXPENSE_FACTOR& factor, FactorKeywords keywords)
{
    return keywords != FactorKeywords::Rate ||
           std::ranges::find(kUnnamedIndirectTypes, factor.iType) == std::end(kUnnamedIndirectTypes);
}

bool Known(const TypeKeyword& entry, FactorKeywords keywords)
{
    return keywords == FactorKeywords::Rate || entry.type <= kLastFactorLineType;
}

/// The multipliers in the order of the Factor's attributes.
struct Multiplier
{
    const wchar_t* name;
    double EXPENSE_FACTOR::*field;
};

constexpr Multiplier kMultipliers[] = {
    {L"direct", &EXPENSE_FACTOR::dblDir},
    {L"salaryworkpeople", &EXPENSE_FACTOR::dblSal},
    {L"salarymachinist", &EXPENSE_FACTOR::dblMachSal},
    {L"machine", &EXPENSE_FACTOR::dblMach},
    {L"material", &EXPENSE_FACTOR::dblMat},
    {L"outlayworkpeople", &EXPENSE_FACTOR::dblLC},
    {L"outlaymachinist", &EXPENSE_FACTOR::dblMachLC},
    {L"outlaymaterial", &EXPENSE_FACTOR::dblMat2},
};

struct FlagOption
{
    const wchar_t* name;
    uint32_t bit;
};

// LF_DIVIDE and LF_JOBKIND_INDIRECT stay with the document that owns the coefficient.
constexpr FlagOption kFlagOptions[] = {
    {L"bycomponent", LF_COMPONENT},
    {L"bydirect", LF_DIRECT},
    {L"byfot", LF_FOT},
    {L"byworktype", LF_JOBKIND_INDICIAL},
    {L"percent", LF_PERCENT},
    {L"machinewithoutsalarymachinist", LF_MACHINE_WITHOUT_MACHSALARY},
};
constexpr wchar_t kSingleOption[] = L"one4all";
constexpr wchar_t kTypeOption[] = L"type";

void AppendOption(IXMLDOMDocument* document, IXMLDOMElement* options, const wchar_t* name,
                  const wchar_t* value)
{
    const ComPtr<IXMLDOMElement> option = CreateXmlElement(document, L"Option");
    SetXmlAttribute(option.Get(), kName, name);
    SetXmlAttribute(option.Get(), kValue, value);
    AppendXmlChild(options, option.Get());
}

ComPtr<IXMLDOMElement> WriteXmlFactor(IXMLDOMDocument* document, const EXPENSE_FACTOR& factor,
                                      FactorKeywords keywords)
{
    const ComPtr<IXMLDOMElement> element = CreateXmlElement(document, L"Factor");
    SetXmlAttribute(element.Get(), L"code", TextOf(factor.wcCode));
    SetXmlAttribute(element.Get(), kName, TextOf(factor.wcName));
    SetXmlAttribute(element.Get(), L"reason", TextOf(factor.wcReason));
    for (const Multiplier& multiplier : kMultipliers)
        SetXmlAttribute(element.Get(), multiplier.name, factor.*multiplier.field);
    const ComPtr<IXMLDOMElement> options = CreateXmlElement(document, L"FactorOptions");
    AppendOption(document, options.Get(), kSingleOption, factor.fSingle == 1 ? L"Да" : L"Нет");
    AppendOption(document, options.Get(), kTypeOption, FactorTypeToKeyword(factor.iType, keywords));
    for (const FlagOption& flag : kFlagOptions)
        AppendOption(document, options.Get(), flag.name, (factor.dwFlags & flag.bit) ? L"Да" : L"Нет");
    AppendXmlChild(element.Get(), options.Get());
    return element;
}

} // namespace

const wchar_t* FactorTypeToKeyword(int type, FactorKeywords keywords)
{
    for (const TypeKeyword& entry : kTypeKeywords)
        if (entry.type == type && Known(entry, keywords))
            return entry.keyword;
    return kNone;
}

int FactorTypeFromKeyword(const wchar_t* keyword, FactorKeywords keywords)
{
    for (const TypeKeyword& entry : kTypeKeywords)
        if (keyword && WideView(keyword) == entry.keyword && Known(entry, keywords))
            return entry.type;
    return SI_NONE;
}

ComPtr<IXMLDOMElement> WriteXmlFactors(IXMLDOMDocument* document, ICoefficient* factors,
                                       FactorKeywords keywords)
{
    const ComPtr<IXMLDOMElement> element = CreateXmlElement(document, L"Factors");
    const int32_t count = factors ? factors->GetCount() : 0;
    for (int32_t index = 0; index < count; ++index) {
        EXPENSE_FACTOR factor = MakeFactorReadDefaults();
        CheckLineFactorsHr(factors->GetFactor(index, &factor), factors);
        if (Travels(factor, keywords))
            AppendXmlChild(element.Get(), WriteXmlFactor(document, factor, keywords).Get());
    }
    return element;
}

EXPENSE_FACTOR ReadXmlFactor(IXMLDOMElement* element, FactorKeywords keywords)
{
    EXPENSE_FACTOR factor = MakeFactorReadDefaults();
    CopyText(factor.wcCode, GetXmlAttributeText(element, L"code", L""));
    CopyText(factor.wcName, GetXmlAttributeText(element, kName, L""));
    CopyText(factor.wcReason, GetXmlAttributeText(element, L"reason", L""));
    // A multiplier that the document leaves out is 0, as older readers had it.
    for (const Multiplier& multiplier : kMultipliers)
        factor.*multiplier.field = ReadXmlNumberAttribute(element, multiplier.name, 0.0);
    const ComPtr<IXMLDOMElement> options = SelectXmlElement(element, L"FactorOptions");
    for (const ComPtr<IXMLDOMElement>& option : SelectXmlElements(options.Get(), L"Option")) {
        const std::wstring name = GetXmlAttributeText(option.Get(), kName, L"");
        if (name == kSingleOption) {
            factor.fSingle = GetXmlAttributeBool(option.Get(), kValue, false) ? 1 : 0;
        } else if (name == kTypeOption) {
            factor.iType =
                FactorTypeFromKeyword(GetXmlAttributeText(option.Get(), kValue, L"").c_str(), keywords);
        } else {
            for (const FlagOption& flag : kFlagOptions)
                if (name == flag.name) {
                    if (GetXmlAttributeBool(option.Get(), kValue, false))
                        factor.dwFlags |= flag.bit;
                    else
                        factor.dwFlags &= ~flag.bit;
                }
        }
    }
    return factor;
}

void ReadXmlFactors(IXMLDOMElement* factors, ICoefficient* target, FactorKeywords keywords)
{
    for (const ComPtr<IXMLDOMElement>& element : SelectXmlElements(factors, L"Factor")) {
        const EXPENSE_FACTOR factor = ReadXmlFactor(element.Get(), keywords);
        CheckLineFactorsHr(target->AddFactor(&factor), target);
    }
}

HRESULT ExportFactorPosition(CExpenseMaster& master, IFormLine* line, IXMLDOMElement* position,
                             IXMLDOMDocument* document, ISyncIdMap* context)
{
    if (!line || !position || !document || !context)
        return E_INVALIDARG;
    SetXmlAttribute(position, L"type", L"factor");
    EXPENSE_FACTOR own = MakeFactorReadDefaults();
    if (const HRESULT read = line->GetFactorRecord(&own); read == E_FAIL)
        own = MakeFactorReadDefaults();
    else
        CheckLineDataHr(read, line);
    SetXmlAttribute(position, L"description", TextOf(own.wcName));
    const auto factors = QueryCoefficientList(line);
    AppendXmlChild(position, WriteXmlFactors(document, factors.Get(), FactorKeywords::FactorLine).Get());
    const SINGLE_EXPENSE* totals = GetLineExpenseRecord(line);
    if (!totals)
        return SkipExportedLine(master, line);
    const ComPtr<IXMLDOMElement> data = CreateXmlElement(document, L"Data");
    const std::pair<const wchar_t*, double> values[] = {
        {L"direct", totals->dblDirectTotal},
        {L"salaryworkpeople", totals->dblSalaryTotal},
        {L"salarymachinist", totals->dblMachSalaryTotal},
        {L"machine", totals->dblMachinesTotal},
        {L"material", totals->dblMaterialsTotal},
        {L"outlayworkpeople", totals->dblLabourCostTotal},
        {L"outlaymachinist", totals->dblMachLabourCostTotal},
    };
    for (const auto& [name, value] : values)
        SetXmlAttribute(data.Get(), name, value);
    AppendXmlChild(position, data.Get());
    return master.WriteXmlFactorExtra(line, position, document, context);
}

HRESULT ImportFactorPosition(CExpenseMaster& master, IFormLine* line, IXMLDOMElement* position,
                             ISyncIdMap* context)
{
    if (!line || !position || !context)
        return E_INVALIDARG;
    if (const HRESULT failure = master.InitFactorLineData(line); FAILED(failure))
        return failure;
    const auto factors = QueryCoefficientList(line);
    if (!factors)
        return E_FAIL;
    if (const ComPtr<IXMLDOMElement> element = SelectXmlElement(position, L"Factors")) {
        CheckLineFactorsHr(factors->ClearFactors(), factors.Get());
        ReadXmlFactors(element.Get(), factors.Get(), FactorKeywords::FactorLine);
    }
    return master.ReadXmlFactorExtra(line, position, context);
}
