#include "exchange/xml/xml_document.h"

#include "common/form_dates.h"
#include "common/host_log.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/registry_key.h"
#include "common/host_objects.h"
#include "common/line_items.h"
#include "exchange/xml/xml_dom.h"
#include "exchange/xml/xml_factors.h"
#include "exchange/xml/xml_job_kinds.h"
#include "exchange/xml/xml_positions.h"
#include "exchange/xml/xml_rate_position.h"
#include "exchange/xml/xml_resource_positions.h"
#include "exchange/xml/xml_totals.h"
#include "exchange/xml_numbers.h"
#include "lineobjects/line_records.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/job_kind_data.h"
#include "host/line_kinds.h"
#include "master/base/property_values.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kind_table.h"
#include "platform/automation.h"
#include "platform/com_error.h"

#include <objbase.h>

#include <array>
#include <cstdio>
#include <span>

namespace {

/// The flag of a master property's descriptor that puts it into the document.
constexpr int32_t kExchangedProperty = 0x1;
/// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" and its terminator.
constexpr int kGuidTextLength = 39;
/// Ids of job kinds that mean "none".
constexpr int32_t kNoJobKind = -1;
constexpr int32_t kUnsetJobKind = -2;

constexpr wchar_t kName[] = L"name";
constexpr wchar_t kValue[] = L"value";
constexpr wchar_t kOption[] = L"Option";
constexpr wchar_t kYes[] = L"Да";

// The bits of the work-type options in the byte of documents older than version 4.
namespace OldOption {
constexpr uint32_t None = 0x01;
constexpr uint32_t Expense = 0x02;
constexpr uint32_t Section = 0x04;
constexpr uint32_t UseIndicial = 0x08;
constexpr uint32_t UseIndirect = 0x10;
constexpr uint32_t ShowName = 0x20;
constexpr uint32_t UseDefault = 0x40;
constexpr uint32_t UpdateOnCopy = 0x80;
} // namespace OldOption

/// A yes/no option of a work-type block and its bit.
struct FlagOption
{
    const wchar_t* name;
    uint32_t bit;
};

/// A work-type block: its element, its "applyto" bits and its yes/no options, in the order written.
struct WorkTypeBlock
{
    const wchar_t* element;
    uint32_t expenseBit;
    uint32_t sectionBit;
    uint32_t noneBit;
    std::span<const FlagOption> options;
};

constexpr FlagOption kOldOptions[] = {
    {L"showworktype", OldOption::ShowName},     {L"usedefaultworktype", OldOption::UseDefault},
    {L"useindicial", OldOption::UseIndicial},   {L"useindirect", OldOption::UseIndirect},
    {L"updateoncopy", OldOption::UpdateOnCopy},
};
constexpr FlagOption kIndicialOptions[] = {
    {L"showworktype", SHOW_NAME_INDICIAL},
    {L"usedefaultworktype", USE_DEFAULT_JOBKIND_INDICIAL},
    {L"useindicial", USE_INDICIAL},
    {L"updateoncopy", UPDATE_JOBKIND_COPY_INDICIAL},
};
constexpr FlagOption kIndirectOptions[] = {
    {L"showworktype", SHOW_NAME_INDIRECT},
    {L"usedefaultworktype", USE_DEFAULT_JOBKIND_INDIRECT},
    {L"useindirect", USE_JOBKIND_INDIRECT},
    {L"updateoncopy", UPDATE_JOBKIND_COPY_INDIRECT},
};

constexpr WorkTypeBlock kWorkType = {L"WorkType", OldOption::Expense, OldOption::Section, OldOption::None,
                                     kOldOptions};
constexpr WorkTypeBlock kWorkTypeIndicial = {L"WorkTypeIndicial", SELECT_EXPENSE_INDICIAL,
                                             SELECT_SECTION_INDICIAL, SELECT_NONE_INDICIAL, kIndicialOptions};
constexpr WorkTypeBlock kWorkTypeIndirect = {L"WorkTypeIndirect", SELECT_EXPENSE_INDIRECT,
                                             SELECT_SECTION_INDIRECT, SELECT_NONE_INDIRECT, kIndirectOptions};

/// A calculation option: a master property that is on or off, or one value of the computed column.
struct CalcOption
{
    const wchar_t* name;
    int property;
    int computedColumn; ///< 0 for an on-off property; else the value of property 210 that says yes.
    const wchar_t* description;
};

constexpr CalcOption kCalcOptions[] = {
    {L"directwithunaccounted", Property::SumUnusedMaterials, 0,
     L"суммировать неучтённые материалы и оборудование"},
    {L"materialwithfactor", Property::FactorOnUnusedMaterials, 0,
     L"применять коэффициент на материалы к неучтенным материалам расценки"},
    {L"roundupsingle", Property::RoundUnitValues, 0, L"округлять единичные значения"},
    {L"computetotal", Property::ComputedColumn, 2, L"рассчитывать графу Всего на основе других составляющих"},
    {L"computematerial", Property::ComputedColumn, 1,
     L"рассчитывать графу Материал на основе других составляющих"},
    {L"directwithunaccountedmachine", Property::SumUnusedMachines, 0,
     L"суммировать неучтённые машины и механизмы"},
    {L"addindirectaftertotal", Property::TotalWithIndirect, 0,
     L"добавлять косвенные затраты после расчета итого по составляющим"},
};

std::wstring RegistryText(REFGUID guid)
{
    wchar_t text[kGuidTextLength] = {};
    StringFromGUID2(guid, text, kGuidTextLength);
    return text;
}

ComPtr<IJobKindData> MasterJobKinds(CExpenseMaster& master)
{
    return QueryAs<IJobKindData>(static_cast<CQVKMaster*>(&master));
}

/// The name that the version-3 block carries for the pair of job kinds.
std::wstring WorkTypeText(const JOBKIND_RECORD& indexing, const JOBKIND_RECORD& indirect)
{
    const auto none = [](int32_t id) { return id == kNoJobKind || id == kUnsetJobKind; };
    if (none(indexing.iID) && none(indirect.iID))
        return L"Нет вида работ";
    if (indexing.iID >= 0)
        return std::wstring(TextOf(indexing.wcName));
    if (indirect.iID >= 0)
        return std::wstring(TextOf(indirect.wcName));
    return std::wstring(TextOf(NoJobKind().wcName));
}

std::wstring PropertyValueText(IQVCellData* value)
{
    if (!value)
        return {};
    if (const auto date = QueryAs<IQVDateCellData>(value)) {
        SYSTEMTIME time{};
        if (FAILED(date->GetDate(&time)) || time.wMonth < 1 || time.wMonth > 12 || time.wDay < 1 ||
            time.wDay > 31)
            return L"Invalid DateTime";
        wchar_t text[32] = {};
        std::swprintf(text, std::size(text), L"%02u.%02u.%04u %02u:%02u:%02u", time.wDay, time.wMonth,
                      time.wYear, time.wHour, time.wMinute, time.wSecond);
        return text;
    }
    return GetValueObjectText(value);
}

void ExportProperties(CExpenseMaster& master, IXMLDOMDocument* document, IXMLDOMElement* root)
{
    const ComPtr<IXMLDOMElement> properties = CreateXmlElement(document, L"Properties");
    TaskArray<int32_t> ids;
    ThrowIfFailed(master.GetPropertyIds(ids.Put()));
    bool any = false;
    for (const int32_t id : ids) {
        ComPtr<IHostText> caption;
        int32_t flags = 0;
        if (FAILED(master.GetPropertyInfo(id, caption.Put(), &flags)) || !(flags & kExchangedProperty))
            continue;
        ComPtr<IQVCellData> value;
        master.GetProperty(id, value.Put());
        const ComPtr<IXMLDOMElement> property = CreateXmlElement(document, L"Property");
        SetXmlAttribute(property.Get(), L"id", static_cast<int>(id));
        SetXmlAttribute(property.Get(), kName, caption ? WideView(caption->GetTextW()) : WideView());
        SetXmlAttribute(property.Get(), kValue, PropertyValueText(value.Get()));
        AppendXmlChild(properties.Get(), property.Get());
        any = true;
    }
    if (any)
        AppendXmlChild(root, properties.Get());
}

void AppendOption(IXMLDOMDocument* document, IXMLDOMElement* block, const wchar_t* name, WideView value)
{
    const ComPtr<IXMLDOMElement> option = CreateXmlElement(document, kOption);
    SetXmlAttribute(option.Get(), kName, name);
    SetXmlAttribute(option.Get(), kValue, value);
    AppendXmlChild(block, option.Get());
}

void ExportWorkType(const WorkTypeBlock& block, uint32_t word, WideView name, IXMLDOMDocument* document,
                    IXMLDOMElement* root)
{
    const ComPtr<IXMLDOMElement> element = CreateXmlElement(document, block.element);
    SetXmlAttribute(element.Get(), kValue, name);
    const wchar_t* applyTo = (word & block.expenseBit)   ? L"expense"
                             : (word & block.sectionBit) ? L"section"
                                                         : L"none";
    AppendOption(document, element.Get(), L"applyto", applyTo);
    for (const FlagOption& option : block.options)
        AppendOption(document, element.Get(), option.name, (word & option.bit) ? kYes : L"Нет");
    AppendXmlChild(root, element.Get());
}

void ExportCalcOptions(CExpenseMaster& master, IXMLDOMDocument* document, IXMLDOMElement* root)
{
    const ComPtr<IXMLDOMElement> element = CreateXmlElement(document, L"CalcOptions");
    for (const CalcOption& option : kCalcOptions) {
        const int value = GetMasterPropertyInt(&master, option.property);
        const bool yes = option.computedColumn ? value == option.computedColumn : value != 0;
        const ComPtr<IXMLDOMElement> child = CreateXmlElement(document, kOption);
        SetXmlAttribute(child.Get(), kName, option.name);
        SetXmlAttributeBool(child.Get(), kValue, yes);
        SetXmlAttribute(child.Get(), L"description", option.description);
        AppendXmlChild(element.Get(), child.Get());
    }
    AppendXmlChild(root, element.Get());
}

/// The bits that the block's options set; `word` keeps its other bits.
uint32_t ImportWorkTypeOptions(const WorkTypeBlock& block, IXMLDOMElement* element)
{
    uint32_t word = 0;
    for (const ComPtr<IXMLDOMElement>& option : SelectXmlElements(element, kOption)) {
        const std::wstring name = GetXmlAttributeText(option.Get(), kName, L"");
        const std::wstring value = GetXmlAttributeText(option.Get(), kValue, L"");
        if (name == L"applyto") {
            if (value == L"expense")
                word |= block.expenseBit;
            else if (value == L"section")
                word |= block.sectionBit;
            else if (value == L"none")
                word |= block.noneBit;
            continue;
        }
        for (const FlagOption& flag : block.options)
            if (name == flag.name && value == kYes)
                word |= flag.bit;
    }
    return word;
}

void ImportProperties(CExpenseMaster& master, IXMLDOMNode* table)
{
    const ComPtr<IXMLDOMElement> properties = SelectXmlElement(table, L"Properties");
    for (const ComPtr<IXMLDOMElement>& property : SelectXmlElements(properties.Get(), L"Property")) {
        const int id = GetXmlAttributeInt(property.Get(), L"id", 0);
        ComPtr<IQVCellData> value;
        master.GetProperty(id, value.Put());
        if (const auto date = QueryAs<IQVDateCellData>(value)) {
            std::wstring text = GetXmlAttributeText(property.Get(), kValue, L"");
            DATE parsed = 0;
            SYSTEMTIME time{};
            if (SUCCEEDED(VarDateFromStr(text.data(), LOCALE_USER_DEFAULT, 0, &parsed)) &&
                VariantTimeToSystemTime(parsed, &time) && SUCCEEDED(date->SetDate(&time))) {
                master.SetProperty(id, value.Get());
            } else {
                ReportToHostLog(L"Не удалось установить свойство " + text, 0);
            }
            continue;
        }
        SetMasterPropertyText(&master, id, GetXmlAttributeText(property.Get(), kValue, L""));
    }
}

void ImportCalcOptions(CExpenseMaster& master, IXMLDOMNode* table)
{
    const ComPtr<IXMLDOMElement> options = SelectXmlElement(table, L"CalcOptions");
    if (!options)
        return;
    int computedColumn = 0;
    for (const ComPtr<IXMLDOMElement>& option : SelectXmlElements(options.Get(), kOption)) {
        const std::wstring name = GetXmlAttributeText(option.Get(), kName, L"");
        const bool yes = GetXmlAttributeText(option.Get(), kValue, L"") == kYes;
        for (const CalcOption& entry : kCalcOptions) {
            if (name != entry.name)
                continue;
            if (!entry.computedColumn)
                SetMasterPropertyInt(&master, entry.property, yes ? 1 : 0);
            else if (yes)
                computedColumn = entry.computedColumn;
        }
    }
    SetMasterPropertyInt(&master, Property::ComputedColumn, computedColumn);
}

using ExportPosition = HRESULT (*)(CExpenseMaster&, IFormLine*, IXMLDOMElement*, IXMLDOMDocument*,
                                   ISyncIdMap*);
using ImportPosition = HRESULT (*)(CExpenseMaster&, IFormLine*, IXMLDOMElement*, ISyncIdMap*);

/// A kind of Position: its keyword, which the rows of the line kinds name, and its operations in both
/// directions.
struct PositionKind
{
    const wchar_t* keyword;
    ExportPosition exportPosition;
    ImportPosition importPosition;
};

constexpr PositionKind kPositionKinds[] = {
    {L"expense", ExportExpensePosition, ImportExpensePosition},
    {L"additional", ExportAdditionalPosition, ImportAdditionalPosition},
    {L"material", ExportMaterialPosition, ImportMaterialPosition},
    {L"machine", ExportMachinePosition, ImportMachinePosition},
    {L"transport", ExportTransportPosition, ImportTransportPosition},
    {L"lading", ExportLadingPosition, ImportLadingPosition},
    {L"unloading", ExportUnloadingPosition, ImportUnloadingPosition},
    {L"factor", ExportFactorPosition, ImportFactorPosition},
    {L"total", ExportTotalPosition, ImportTotalPosition},
    {L"text", ExportTextPosition, ImportTextPosition},
};

const PositionKind* KindOfKeyword(WideView keyword)
{
    for (const PositionKind& kind : kPositionKinds)
        if (keyword == kind.keyword)
            return &kind;
    return nullptr;
}

/// The kind of Position of a line: the one its kind and variant name.
const PositionKind* KindOfLine(CExpenseMaster& master, IFormLine* line)
{
    const wchar_t* keyword = LineVariantStepsOf(master, line).xmlPosition;
    return keyword ? KindOfKeyword(keyword) : nullptr;
}

/// The creator of a new line of each kind of Position: that of the first kind and variant that names it and
/// has one.
std::array<CreateLineStep, std::size(kPositionKinds)> PositionCreators(CExpenseMaster& master)
{
    std::array<CreateLineStep, std::size(kPositionKinds)> creators{};
    const CLineKindTable& kinds = master.LineKinds();
    for (int32_t kind = 0; kind < CLineKindTable::kKindLimit; ++kind) {
        const LineKindRow& row = kinds.Row(kind);
        for (int32_t variant = 0; variant < row.variantCount; ++variant) {
            const LineVariantSteps& steps = row.variants[variant];
            const PositionKind* position = steps.xmlPosition ? KindOfKeyword(steps.xmlPosition) : nullptr;
            if (!position || !steps.create)
                continue;
            if (CreateLineStep& creator = creators[position - kPositionKinds]; !creator)
                creator = steps.create;
        }
    }
    return creators;
}

/// The Position of one line; null when the line's kind has none or its operation skipped it.
ComPtr<IXMLDOMElement> ExportPositionOf(CExpenseMaster& master, IFormLine* line, IXMLDOMDocument* document,
                                        ISyncIdMap* context)
{
    const ComPtr<IXMLDOMElement> position = CreateXmlElement(document, L"Position");
    LINE_TYPE_KEY key{};
    CheckLineDataHr(line->GetLineType(&key), line);
    SetXmlAttribute(position.Get(), L"id", static_cast<int>(line->GetLineID()));
    LINE_TYPE_RECORD type{};
    ThrowIfFailed(master.GetLineTypeInfo(key.iTypeID, key.iSubID, key.iKey, &type, nullptr));
    SetXmlAttribute(position.Get(), kName, TextOf(type.wcName));
    if (const std::string package = GetLineItemPackageCode(line); !package.empty())
        SetXmlAttribute(position.Get(), L"packagecode", ToWide(package));
    lineobjects::ExportLineBimBinding(position.Get(), &master, line);
    ThrowIfFailed(ExportPositionCommon(master, line, position.Get(), document, context));
    const PositionKind* kind = KindOfLine(master, line);
    if (!kind)
        return nullptr;
    return ThrowIfFailed(kind->exportPosition(master, line, position.Get(), document, context)) == S_OK
               ? position
               : nullptr;
}

void ExportPositions(CExpenseMaster& master, IXMLDOMDocument* document, IXMLDOMElement* root,
                     ISyncIdMap* context)
{
    // A master without a line model exports no lines.
    if (!QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&master)) || master.Lines().empty())
        return;
    const ComPtr<IXMLDOMElement> positions = CreateXmlElement(document, L"Positions");
    bool any = false;
    for (const LineEntry& entry : master.Lines())
        if (const auto position = ExportPositionOf(master, entry.line.Get(), document, context)) {
            AppendXmlChild(positions.Get(), position.Get());
            any = true;
        }
    if (any)
        AppendXmlChild(root, positions.Get());
}

void ImportPositions(CExpenseMaster& master, IXMLDOMNode* table, ISyncIdMap* context)
{
    const ComPtr<IXMLDOMElement> positions = SelectXmlElement(table, L"Positions");
    const auto creators = PositionCreators(master);
    for (const ComPtr<IXMLDOMElement>& position : SelectXmlElements(positions.Get(), L"Position")) {
        const PositionKind* kind = KindOfKeyword(GetXmlAttributeText(position.Get(), L"type", L""));
        if (!kind)
            continue;
        const CreateLineStep create = creators[kind - kPositionKinds];
        if (!create)
            continue;
        ComPtr<IFormLine> line;
        ThrowIfFailed((master.*create)(line.Put()));
        ThrowIfFailed(kind->importPosition(master, line.Get(), position.Get(), context));
        if (const std::string package = GetXmlAttributeTextA(position.Get(), L"packagecode", "");
            !package.empty())
            SetLineItemPackageCode(line.Get(), package);
        ThrowIfFailed(ImportPositionCommon(master, line.Get(), position.Get(), context));
    }
}

void AppendFrameLine(CExpenseMaster& master, int kind)
{
    ComPtr<IFormLine> line;
    ThrowIfFailed(
        master.CreateLine(-1, master.LineTypes().base + kind, 0, 0, CreateMode::Filled, line.Put()));
}

} // namespace

void ExportExpenseTable(CExpenseMaster& master, IXMLDOMElement* parent, IXMLDOMDocument* document,
                        ISyncIdMap* context)
{
    const ComPtr<IXMLDOMElement> root = CreateXmlElement(document, L"ExpenseTable");
    CLSID classId{};
    master.GetClassID(&classId);
    SetXmlAttribute(root.Get(), kName, ToWide(GetClassDisplayName(classId)));
    SetXmlAttribute(root.Get(), L"object", RegistryText(classId));

    const ComPtr<IXMLDOMElement> version = CreateXmlElement(document, L"Version");
    SetXmlAttribute(version.Get(), kValue, std::to_wstring(kExpenseTableVersion));
    AppendXmlChild(root.Get(), version.Get());

    ExportProperties(master, document, root.Get());

    const uint32_t oldWord = master.PackJobKindFlags();
    const uint32_t word = master.Options().jobKindOptions;
    const ComPtr<IJobKindData> jobKinds = MasterJobKinds(master);
    const JOBKIND_RECORD indexing = JobKindOf(jobKinds.Get(), true);
    const JOBKIND_RECORD indirect = JobKindOf(jobKinds.Get(), false);
    ExportWorkType(kWorkType, oldWord, WorkTypeText(indexing, indirect), document, root.Get());
    ExportWorkType(kWorkTypeIndicial, word, TextOf(indexing.wcName), document, root.Get());
    ExportWorkType(kWorkTypeIndirect, word, TextOf(indirect.wcName), document, root.Get());
    ExportCalcOptions(master, document, root.Get());
    ExportPositions(master, document, root.Get(), context);
    ExportExpenseTableTotals(master, document, root.Get());

    CheckXmlElementHrNoRelease(parent->appendChild(root.Get(), nullptr), parent);
}

void ImportExpenseTable(CExpenseMaster& master, IXMLDOMNode* table, ISyncIdMap* context)
{
    // The values that are no numbers are read as their fallbacks, and the user is told of each.
    const CXmlNumberReport numbers;
    const ComPtr<IXMLDOMElement> version = SelectXmlElement(table, L"Version");
    const int documentVersion = version ? GetXmlAttributeInt(version.Get(), kValue, 0) : 0;

    ImportProperties(master, table);
    const auto [month, year] =
        GetFormPropertyMonthYearOr(master.GetForm(), Property::PriceDate, kDefaultPriceDate);
    SetMasterPropertyMonthYear(&master, Property::PriceDate, month, year);

    CXmlJobKindLookup lookup(master);
    const CXmlImportLookupScope scope(lookup);
    const ComPtr<IJobKindData> jobKinds = MasterJobKinds(master);
    const auto setJobKind = [&](bool indexing, const JOBKIND_RECORD& jobKind) {
        if (jobKinds)
            CheckJobKindDataHr(indexing ? jobKinds->SetIndexingJobKind(&jobKind)
                                        : jobKinds->SetIndirectJobKind(&jobKind),
                               jobKinds.Get());
    };
    uint32_t oldWord = 0;
    if (documentVersion < kExpenseTableVersion)
        if (const ComPtr<IXMLDOMElement> block = SelectXmlElement(table, kWorkType.element)) {
            const JOBKIND_RECORD jobKind = lookup.Indexing(GetXmlAttributeTextA(block.Get(), kValue, ""));
            setJobKind(true, jobKind);
            setJobKind(false, jobKind);
            oldWord = ImportWorkTypeOptions(kWorkType, block.Get());
        }
    uint32_t word = 0;
    if (const ComPtr<IXMLDOMElement> block = SelectXmlElement(table, kWorkTypeIndicial.element)) {
        setJobKind(true, lookup.Indexing(GetXmlAttributeTextA(block.Get(), kValue, "")));
        word |= ImportWorkTypeOptions(kWorkTypeIndicial, block.Get());
    }
    if (const ComPtr<IXMLDOMElement> block = SelectXmlElement(table, kWorkTypeIndirect.element)) {
        setJobKind(false, lookup.Indirect(GetXmlAttributeTextA(block.Get(), kValue, "")));
        word |= ImportWorkTypeOptions(kWorkTypeIndirect, block.Get());
    }
    if (documentVersion < kExpenseTableVersion) {
        master.Options().jobKindOptions = oldWord;
        master.UnpackJobKindFlags();
    } else {
        master.Options().jobKindOptions = word;
    }
    master.FixJobKindOptions();

    ImportCalcOptions(master, table);
    const auto model = QueryAs<IExpenseMaster>(static_cast<CQVKMaster*>(&master));
    if (model && model->IsAverageMachinistGradeUsed())
        SetMasterPropertyInt(&master, Property::AutoLabourPrice, 0);

    for (const int kind : {LT_TABLE_HEADER, LT_SECTION, LT_TABLE_SUBHEADER})
        AppendFrameLine(master, kind);
    ImportPositions(master, table, context);
    AppendFrameLine(master, LT_EMPTY);
}

double SumExpenseXmlValues(IXMLDOMNode* node, const wchar_t* attribute)
{
    double sum = 0.0;
    for (const ComPtr<IXMLDOMElement>& section : SelectXmlElements(node, L"Section"))
        for (const ComPtr<IXMLDOMElement>& table : SelectXmlElements(section.Get(), L"ExpenseTable")) {
            const ComPtr<IXMLDOMElement> positions = SelectXmlElement(table.Get(), L"Positions");
            if (!positions)
                continue;
            for (const ComPtr<IXMLDOMElement>& position : SelectXmlElements(positions.Get(), L"Position"))
                if (const ComPtr<IXMLDOMElement> expense = SelectXmlElement(position.Get(), L"Expense"))
                    sum += ReadXmlNumberAttribute(expense.Get(), attribute, 0.0);
        }
    return sum;
}
