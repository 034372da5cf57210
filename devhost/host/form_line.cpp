#include "devhost/host/form_line.h"

#include "common/expense_factors.h"
#include "common/host_records.h"
#include "common/text.h"
#include "devhost/host/line_records_stream.h"
#include "devhost/host/line_stream.h"
#include "devhost/host/rate_resources.h"
#include "host/host_ids.h"
#include "platform/task_memory.h"

#include <cstring>

namespace devhost {
namespace {

constexpr uint32_t kStreamMagic = 0x4E4C5643; // "CVLN"
/// 1: the line's own state; 2: also its data record, extra data, coefficients, job kinds and additional
/// data, which a line of version 1 lacks; no identity of its own.
constexpr int32_t kStreamVersion = 2;
/// The bits of a stored field's flag byte: its flag, and a field that a laid-out line keeps but does not
/// list.
constexpr uint8_t kFieldFlag = 0x01;
constexpr uint8_t kFieldUnlisted = 0x02;

/// The format of a field that has none of its own.
const CellFormat kPlainFormat;

// The coefficients of overhead and profit are rates of indirect costs, not multipliers of the components.
bool IsIndirectCostFactor(int type)
{
    return type == SI_OVERHEAD || type == SI_PROFIT ||
           (type >= SI_MACH_SALARY_OVERHEAD && type <= SI_MACH_SALARY_PROFIT_BASE) ||
           (type >= SI_PROFIT_CORRECTION && type <= SI_MACH_SALARY_PROFIT_BASE_CORRECTION);
}

/// The multiplier of a coefficient for one cost component, as its flags say it applies; 1.0 for a component
/// it has none for.
double MultiplierOf(const EXPENSE_FACTOR& factor, int32_t component)
{
    // One value on the direct cost acts on every component.
    if (factor.fSingle || (factor.dwFlags & LF_DIRECT))
        return factor.dblDir;
    // One value on the wage fund acts on the workers' and the machinists' wages.
    if ((factor.dwFlags & LF_FOT) && !(factor.dwFlags & LF_COMPONENT))
        return component == SI_SALARY || component == SI_MACH_SALARY ? factor.dblDir : 1.0;
    switch (component) {
    case SI_SALARY:
        return factor.dblSal;
    case SI_MACHINE:
        return factor.dblMach;
    case SI_MATERIAL:
        return factor.dblMat;
    case SI_MACH_SALARY:
        // An index gives the machinists' wages the workers' multiplier.
        return factor.iType == SI_INDEXING ? factor.dblSal : factor.dblMachSal;
    case SI_DIRECT:
        return factor.dblDir;
    case SI_LABOUR_COST:
        return factor.dblLC;
    case SI_MACH_LABOUR_COST:
        return factor.dblMachLC;
    default:
        return 1.0;
    }
}

HRESULT CopyOut(const std::vector<EXPENSE_FACTOR>& factors, int32_t index, EXPENSE_FACTOR* factor)
{
    if (!factor || index < 0 || static_cast<size_t>(index) >= factors.size())
        return E_INVALIDARG;
    *factor = factors[index];
    return S_OK;
}

HRESULT Append(std::vector<EXPENSE_FACTOR>& factors, const EXPENSE_FACTOR* factor)
{
    return ComBoundary([&] {
        if (!factor)
            return E_INVALIDARG;
        factors.push_back(*factor);
        return S_OK;
    });
}

HRESULT CountOut(const std::vector<EXPENSE_FACTOR>& factors, int32_t* count)
{
    if (!count)
        return E_INVALIDARG;
    *count = static_cast<int32_t>(factors.size());
    return S_OK;
}

} // namespace

FormLine::FormLine()
{
    m_indexing.record = m_indirect.record = NoJobKind();
    // Every line shows its number or caption: reading it must not add a field that a design taken
    // before did not list.
    Field(LineField::Caption);
}

ComPtr<FormLine> FormLine::Clone() const
{
    auto copy = MakeCom<FormLine>();
    copy->m_key = m_key;
    copy->m_lineId = m_lineId;
    copy->m_masterId = m_masterId;
    copy->m_definer = m_definer;
    copy->m_calcFlags = m_calcFlags;
    copy->m_print = m_print;
    copy->m_autoHeight = m_autoHeight;
    copy->m_lineValue = m_lineValue;
    copy->m_workType = m_workType;
    if (m_factorRecord)
        copy->m_factorRecord = std::make_unique<EXPENSE_FACTOR>(*m_factorRecord);
    copy->m_indirectFactors = m_indirectFactors;
    if (m_data)
        copy->m_data = CloneExtendedData(m_data.get());
    if (m_extra) {
        copy->m_extra = std::make_unique<LINE_EXTRA_DATA>();
        AssignLineExtraData(*copy->m_extra, *m_extra);
    }
    for (const auto& [id, field] : m_fields)
        copy->m_fields[id] = field ? MakeCom<CellValue>(*field.Get()) : nullptr;
    copy->m_laidOut = m_laidOut;
    copy->m_unlisted = m_unlisted;
    copy->m_formats = m_formats;
    copy->m_additional = m_additional;
    copy->m_coefficients = m_coefficients;
    copy->m_indexing = m_indexing;
    copy->m_indirect = m_indirect;
    copy->m_thirdFactors = m_thirdFactors;
    return copy;
}

IUnknown* FormLine::FindInterface(REFIID iid)
{
    if (IUnknown* found = m_extraPart.FindInterface(iid))
        return found;
    return ComExtend::FindInterface(iid);
}

CellValue& FormLine::Field(int32_t id)
{
    bool added = false;
    ComPtr<CellValue>& field = m_fields.Slot(id, added);
    if (!field)
        field = MakeValue(ValueClass::General);
    // A laid-out line already has every field of its type.
    if (added && m_laidOut && id != LineField::Caption)
        Unlist(id);
    return *field.Get();
}

void FormLine::Unlist(int32_t field)
{
    const auto found = std::ranges::lower_bound(m_unlisted, field);
    if (found == m_unlisted.end() || *found != field)
        m_unlisted.insert(found, field);
}

const CellFormat& FormLine::FormatOf(int32_t field) const
{
    const auto found = m_formats.find(field);
    return found == m_formats.end() ? kPlainFormat : found->second;
}

template <class Change>
void FormLine::ChangeFormat(int32_t field, bool plainPart, Change change)
{
    // A field shown plainly needs no format of its own: one that has none keeps none until a change makes
    // it differ, and one that a change makes plain again loses its own.
    const auto found = m_formats.lower_bound(field);
    if (found == m_formats.end() || found->first != field) {
        if (plainPart)
            return;
        CellFormat format = kPlainFormat;
        change(format);
        m_formats.emplace_hint(found, field, format);
        return;
    }
    change(found->second);
    if (plainPart && found->second == kPlainFormat)
        m_formats.erase(found);
}

void FormLine::LayOut(const std::vector<int32_t>& fields)
{
    m_laidOut = true;
    m_unlisted.clear();
    for (const auto& [id, field] : m_fields)
        if (id != LineField::Caption && !std::ranges::binary_search(fields, id))
            m_unlisted.push_back(id);
    // The value of a field is made when it is first used, as for any other field.
    m_fields.reserve(m_fields.size() + fields.size());
    for (const int32_t id : fields)
        m_fields[id];
}

const std::vector<int32_t>& FieldLayouts::Of(const LINE_TYPE_KEY& key)
{
    const auto [known, added] = m_known.try_emplace({key.iTypeID, key.iSubID, key.iKey});
    if (!added)
        return known->second;
    TaskArray<COLUMN_RECORD> columns;
    if (FAILED(m_master.GetLineTypeInfo(key.iTypeID, key.iSubID, key.iKey, nullptr, columns.Put())))
        return known->second;
    std::vector<int32_t>& fields = known->second;
    for (const COLUMN_RECORD& column : columns)
        fields.push_back(column.iColumn);
    std::ranges::sort(fields);
    fields.erase(std::ranges::unique(fields).begin(), fields.end());
    return fields;
}

HRESULT FormLine::GetLineType(LINE_TYPE_KEY* key)
{
    ++m_typeReads;
    return ComBoundary([&] { Deref(key) = m_key; });
}

HRESULT FormLine::SetLineID(int32_t id)
{
    m_lineId = id;
    return S_OK;
}

HRESULT FormLine::SetMasterID(int32_t id)
{
    m_masterId = id;
    return S_OK;
}

HRESULT FormLine::GetDefiner(int32_t* definer)
{
    return ComBoundary([&] { Deref(definer) = m_definer; });
}

HRESULT FormLine::SetDefiner(int32_t definer)
{
    m_definer = definer;
    return S_OK;
}

HRESULT FormLine::GetFactorRecord(EXPENSE_FACTOR* factor)
{
    return ComBoundary([&] {
        EXPENSE_FACTOR& target = Deref(factor);
        if (!m_factorRecord)
            return S_FALSE;
        target = *m_factorRecord;
        return S_OK;
    });
}

HRESULT FormLine::SetFactorRecord(const EXPENSE_FACTOR* factor)
{
    return ComBoundary([&] {
        if (factor)
            m_factorRecord = std::make_unique<EXPENSE_FACTOR>(*factor);
        else
            m_factorRecord.reset();
    });
}

HRESULT FormLine::SetData(const _EXTENDED_DATA* data)
{
    return ComBoundary([&] {
        if (!data) {
            m_data.reset();
            return S_OK;
        }
        ExtendedDataPtr copy = CloneExtendedData(data);
        if (!copy)
            return E_OUTOFMEMORY;
        if (copy->iType == RecordType::Expense)
            RateResources(copy->Expense).NumberUnnumbered();
        m_data = std::move(copy);
        return S_OK;
    });
}

HRESULT FormLine::SetIndirectCostFactors(int32_t jobKindId, double overhead, double profit,
                                         double baseOverhead, double baseProfit)
{
    m_indirectFactors = IndirectCostFactors{jobKindId, overhead, profit, baseOverhead, baseProfit};
    return S_OK;
}

double FormLine::GetFactor(int32_t component)
{
    double product = 1.0;
    for (const EXPENSE_FACTOR& factor : m_coefficients) {
        if (IsIndirectCostFactor(factor.iType))
            continue;
        const double multiplier = MultiplierOf(factor, component);
        product *= (factor.dwFlags & LF_DIVIDE) && multiplier != 0 ? 1.0 / multiplier : multiplier;
    }
    return product;
}

HRESULT FormLine::SetCalcFlags(uint32_t clearMask, uint32_t setMask)
{
    m_calcFlags = (m_calcFlags & ~clearMask) | setMask;
    return S_OK;
}

HRESULT FormLine::GetWorkTypeText(IHostText** text)
{
    return ComBoundary([&] {
        auto& target = Deref(text);
        target = MakeText(m_workType).Detach();
    });
}

HRESULT FormLine::SetWorkTypeText(IHostText* text)
{
    return ComBoundary([&] { m_workType = HostTextOf(text); });
}

HRESULT FormLine::GetPropertyIds(int32_t** ids, int32_t* count)
{
    return ComBoundary([&] {
        // Every field the line does not list is one it has.
        TaskArray<int32_t> block(m_fields.size() - m_unlisted.size());
        int32_t* next = block.items;
        for (const auto& [id, field] : m_fields)
            if (IsListed(id))
                *next++ = id;
        Deref(count) = block.count;
        auto& target = Deref(ids);
        target = block.Detach().items;
    });
}

HRESULT FormLine::GetProperty(int32_t id, IQVCellData** value)
{
    return ComBoundary([&] {
        Deref(value) = nullptr;
        CellValue& field = Field(id);
        field.AddRef();
        *value = static_cast<IQVDateCellData*>(&field);
    });
}

HRESULT FormLine::GetLineIdentity(GUID* identity)
{
    return ComBoundary([&] {
        GUID& target = Deref(identity);
        target = GUID_NULL;
        const auto marked = [&](std::uint16_t marker, const GUID& guid) {
            if (marker == IdentityMarker::First || marker == IdentityMarker::Second)
                target = guid;
        };
        if (!m_data)
            return;
        if (m_data->iType == RecordType::Expense)
            marked(m_data->Expense.wcIDFlag, m_data->Expense.guidID);
        else if (m_data->iType == RecordType::Blocks && m_data->Blocks.pBlocks[LineBlock::Record]) {
            const void* block = m_data->Blocks.pBlocks[LineBlock::Record];
            const int size = m_data->Blocks.cbBlocks[LineBlock::Record];
            if (size == sizeof(EXP_MATERIAL2)) {
                const auto* material = static_cast<const EXP_MATERIAL2*>(block);
                marked(material->wcIDFlag, material->guidID);
            } else if (size == sizeof(EXP_MACHINE2)) {
                const auto* machine = static_cast<const EXP_MACHINE2*>(block);
                marked(machine->wcIDFlag, machine->guidID);
            }
        }
    });
}

HRESULT FormLine::GetLineValue(int32_t* value)
{
    return ComBoundary([&] { Deref(value) = m_lineValue; });
}

HRESULT FormLine::SetLineValue(int32_t value)
{
    m_lineValue = value;
    return S_OK;
}

HRESULT FormLine::GetAdditionalData(REFGUID key, IUnknown** data)
{
    return ComBoundary([&] {
        Deref(data) = nullptr;
        const auto found = m_additional.find(key);
        if (found == m_additional.end())
            return S_FALSE;
        *data = ComPtr<IUnknown>(found->second).Detach();
        return S_OK;
    });
}

HRESULT FormLine::SetAdditionalData(REFGUID key, IUnknown* data)
{
    return ComBoundary([&] {
        if (data)
            m_additional[key] = data;
        else
            m_additional.erase(key);
    });
}

HRESULT FormLine::GetAdditionalDataKeys(CountedArray<GUID>* keys)
{
    return ComBoundary([&] {
        CountedArray<GUID>& target = Deref(keys);
        TaskArray<GUID> known(m_additional.size());
        GUID* next = known.items;
        for (const auto& [key, data] : m_additional)
            *next++ = key;
        target = known.Detach();
    });
}

HRESULT FormLine::GetCellShort(int32_t field, int16_t* value)
{
    return ComBoundary([&] { Deref(value) = FormatOf(field).shortValue; });
}

HRESULT FormLine::SetCellShort(int32_t field, int16_t value)
{
    return ComBoundary([&] {
        ChangeFormat(field, value == kPlainFormat.shortValue,
                     [&](CellFormat& format) { format.shortValue = value; });
    });
}

HRESULT FormLine::GetCellRecord(int32_t field, wchar_t* record)
{
    return ComBoundary(
        [&] { std::memcpy(&Deref(record), FormatOf(field).record, sizeof CellFormat::record); });
}

HRESULT FormLine::SetCellRecord(int32_t field, const wchar_t* record)
{
    return ComBoundary([&] {
        const wchar_t& given = Deref(record);
        ChangeFormat(field, std::memcmp(&given, kPlainFormat.record, sizeof kPlainFormat.record) == 0,
                     [&](CellFormat& format) { std::memcpy(format.record, &given, sizeof format.record); });
    });
}

HRESULT FormLine::GetCellAttribute1(int32_t field, int32_t* value)
{
    return ComBoundary([&] { Deref(value) = FormatOf(field).attribute1; });
}

HRESULT FormLine::SetCellAttribute1(int32_t field, int32_t value)
{
    return ComBoundary([&] {
        ChangeFormat(field, value == kPlainFormat.attribute1,
                     [&](CellFormat& format) { format.attribute1 = value; });
    });
}

HRESULT FormLine::GetCellAttribute2(int32_t field, int32_t* value)
{
    return ComBoundary([&] { Deref(value) = FormatOf(field).attribute2; });
}

HRESULT FormLine::SetCellAttribute2(int32_t field, int32_t value)
{
    return ComBoundary([&] {
        ChangeFormat(field, value == kPlainFormat.attribute2,
                     [&](CellFormat& format) { format.attribute2 = value; });
    });
}

HRESULT FormLine::GetCellQuad(int32_t field, int32_t* first, int32_t* second, int32_t* third, int32_t* fourth)
{
    return ComBoundary([&] {
        const CellFormat& format = FormatOf(field);
        Deref(first) = format.quad[0];
        Deref(second) = format.quad[1];
        Deref(third) = format.quad[2];
        Deref(fourth) = format.quad[3];
    });
}

HRESULT FormLine::SetCellQuad(int32_t field, int32_t first, int32_t second, int32_t third, int32_t fourth)
{
    return ComBoundary([&] {
        const int32_t quad[] = {first, second, third, fourth};
        ChangeFormat(field, std::ranges::equal(quad, kPlainFormat.quad),
                     [&](CellFormat& format) { std::ranges::copy(quad, format.quad); });
    });
}

HRESULT FormLine::FinishInsert(int32_t value)
{
    m_finishedInsert = value;
    return S_OK;
}

HRESULT FormLine::InitLine(int32_t typeId, int32_t subId, int32_t variant, int32_t)
{
    m_key = {typeId, subId, variant};
    return S_OK;
}

HRESULT FormLine::SetLineVariant(int32_t variant)
{
    m_key.iKey = variant;
    return S_OK;
}

HRESULT FormLine::SetAutoHeight(int32_t automatic)
{
    m_autoHeight = automatic;
    return S_OK;
}

HRESULT FormLine::SetColumnNumberLine(IFormLine* numberLine)
{
    // Kept by id: a line that held another, or itself, would never be freed.
    m_columnNumberLine = numberLine ? numberLine->GetLineID() : -1;
    return S_OK;
}

HRESULT FormLine::SetColumnNumberMark(int32_t mark)
{
    m_columnNumberMark = mark;
    return S_OK;
}

HRESULT FormLine::CopyLineNumber(IFormLine* source)
{
    return ComBoundary([&] {
        ComPtr<IQVCellData> number;
        ThrowIfFailed(Deref(source).GetProperty(LineField::Caption, number.Put()));
        ComPtr<IHostText> text;
        ThrowIfFailed(number->GetText(text.Put()));
        Field(LineField::Caption).State().SetText(HostTextOf(text.Get()));
    });
}

int32_t FormLine::GetLineFlag(int32_t index)
{
    return index >= 0 && index < 32 ? (m_calcFlags >> index) & 1 : 0;
}

HRESULT FormLine::SetLineFlag(int32_t index, int32_t value)
{
    if (index < 0 || index >= 32)
        return E_INVALIDARG;
    const uint32_t bit = uint32_t{1} << index;
    m_calcFlags = value ? m_calcFlags | bit : m_calcFlags & ~bit;
    return S_OK;
}

namespace {

/// One field's display format as the attribute block holds it.
#pragma pack(push, 1)
struct FormatEntry
{
    int32_t field;
    CellFormat format;
};
#pragma pack(pop)

} // namespace

HRESULT FormLine::GetCellAttributeBlock(int32_t, int32_t, BYTE** block, int32_t* size)
{
    return ComBoundary([&] {
        Deref(block) = nullptr;
        Deref(size) = 0;
        std::vector<FormatEntry> entries;
        for (const auto& [field, format] : m_formats)
            entries.push_back({field, format});
        TaskPtr<FormatEntry> copy = CopyToTaskMemory(std::span<const FormatEntry>(entries));
        *size = static_cast<int32_t>(entries.size() * sizeof(FormatEntry));
        *block = reinterpret_cast<BYTE*>(copy.Detach());
    });
}

HRESULT FormLine::SetCellAttributeBlock(int32_t, int32_t, const BYTE* block, int32_t size)
{
    return ComBoundary([&] {
        if (size < 0 || size % sizeof(FormatEntry) != 0 || (size > 0 && !block))
            return E_INVALIDARG;
        std::map<int32_t, CellFormat> formats;
        for (int32_t offset = 0; offset < size; offset += sizeof(FormatEntry)) {
            FormatEntry entry;
            std::memcpy(&entry, block + offset, sizeof entry);
            formats[entry.field] = entry.format;
        }
        m_formats = std::move(formats);
        return S_OK;
    });
}

HRESULT FormLine::SetPrintFlag(int32_t print)
{
    m_print = print;
    return S_OK;
}

HRESULT FormLine::AddResource(int kind, const void* record, int32_t index, int32_t* position)
{
    return ComBoundary([&] {
        if (!record)
            return E_INVALIDARG;
        SINGLE_EXPENSE* rate = GetExpense();
        if (!rate)
            return E_FAIL;
        const int given = RateResources(*rate).Add(static_cast<ResourceKind>(kind), record, index);
        if (position)
            *position = given;
        return S_OK;
    });
}

HRESULT FormLine::AddMaterial(const EXPENSE_MATERIAL* material, int32_t index, int32_t* position)
{
    return AddResource(static_cast<int>(ResourceKind::Material), material, index, position);
}

HRESULT FormLine::AddMachine(const EXPENSE_MACHINE* machine, int32_t index, int32_t* position)
{
    return AddResource(static_cast<int>(ResourceKind::Machine), machine, index, position);
}

HRESULT FormLine::AddLabourCost(const LabourCost* labour, int32_t index, int32_t* position)
{
    return AddResource(static_cast<int>(ResourceKind::Labour), labour, index, position);
}

HRESULT FormLine::DeleteResource(int32_t position)
{
    SINGLE_EXPENSE* rate = GetExpense();
    return rate && RateResources(*rate).Delete(position) ? S_OK : E_INVALIDARG;
}

HRESULT FormLine::SetChanged()
{
    ++m_changes;
    return S_OK;
}

int32_t FormLine::GetLastResourceNumber()
{
    SINGLE_EXPENSE* rate = GetExpense();
    return rate ? RateResources(*rate).LastPosition() : 0;
}

int32_t FormLine::GetResourcePosition(int32_t position)
{
    SINGLE_EXPENSE* rate = GetExpense();
    return rate ? RateResources(*rate).IndexAfter(position) : -1;
}

template <class Record>
HRESULT FormLine::GetResource(int kind, int32_t position, Record** record)
{
    return ComBoundary([&] {
        Deref(record) = nullptr;
        SINGLE_EXPENSE* rate = GetExpense();
        _EXTENDED_DATA* entry =
            rate ? RateResources(*rate).Find(static_cast<ResourceKind>(kind), position) : nullptr;
        if (!entry)
            return S_FALSE;
        *record = reinterpret_cast<Record*>(&entry->Material);
        return S_OK;
    });
}

HRESULT FormLine::GetMaterial(int32_t position, EXPENSE_MATERIAL** material)
{
    return GetResource(static_cast<int>(ResourceKind::Material), position, material);
}

HRESULT FormLine::GetMachine(int32_t position, EXPENSE_MACHINE** machine)
{
    return GetResource(static_cast<int>(ResourceKind::Machine), position, machine);
}

HRESULT FormLine::GetLabour(int32_t position, LabourCost** labour)
{
    return GetResource(static_cast<int>(ResourceKind::Labour), position, labour);
}

HRESULT FormLine::FindLabour(const LabourCost* labour, LabourCost** found)
{
    return ComBoundary([&] {
        Deref(found) = nullptr;
        SINGLE_EXPENSE* rate = GetExpense();
        _EXTENDED_DATA* entry = rate ? RateResources(*rate).FindLabourByCode(Deref(labour)) : nullptr;
        if (!entry)
            return S_FALSE;
        *found = &entry->Labour;
        return S_OK;
    });
}

SINGLE_EXPENSE* FormLine::GetExpense()
{
    return m_data && m_data->iType == RecordType::Expense ? &m_data->Expense : nullptr;
}

void* FormLine::GetRecord()
{
    if (!m_data)
        return nullptr;
    switch (m_data->iType) {
    case RecordType::Material:
    case RecordType::Machine:
    case RecordType::Labour:
        return &m_data->Material;
    case RecordType::Blocks:
        return m_data->Blocks.pBlocks[LineBlock::Record];
    default:
        return nullptr;
    }
}

int32_t* FormLine::GetValueLocation(int32_t which)
{
    // The first reserved word of a material line's record: what it means is this host's, and nothing else
    // reads it.
    void* record = GetRecord();
    if (which != 1 || !record || GetRecordSize() < static_cast<int32_t>(sizeof(EXP_MATERIAL)))
        return nullptr;
    return reinterpret_cast<int32_t*>(static_cast<EXP_MATERIAL*>(record)->bReserved);
}

int32_t FormLine::GetRecordSize()
{
    if (!m_data)
        return 0;
    switch (m_data->iType) {
    case RecordType::Material:
        return sizeof(EXPENSE_MATERIAL);
    case RecordType::Machine:
        return sizeof(EXPENSE_MACHINE);
    case RecordType::Labour:
        return sizeof(LabourCost);
    case RecordType::Blocks:
        return m_data->Blocks.pBlocks[LineBlock::Record] ? m_data->Blocks.cbBlocks[LineBlock::Record] : 0;
    default:
        return 0;
    }
}

HRESULT FormLine::ExtraData::SetData(const LINE_EXTRA_DATA* data)
{
    return ComBoundary([&] {
        if (!data) {
            m_line.m_extra.reset();
            return;
        }
        auto block = std::make_unique<LINE_EXTRA_DATA>();
        AssignLineExtraData(*block, *data);
        m_line.m_extra = std::move(block);
    });
}

// The two job kinds of the line behave alike.

HRESULT FormLine::JobKind::Set(const JOBKIND_RECORD* jobKind)
{
    record = jobKind ? *jobKind : NoJobKind();
    if (!jobKind)
        factors.clear();
    return S_OK;
}

HRESULT FormLine::JobKind::Get(JOBKIND_RECORD* jobKind) const
{
    if (!jobKind)
        return E_INVALIDARG;
    *jobKind = record;
    return S_OK;
}

HRESULT FormLine::JobKind::Add(const EXPENSE_FACTOR* factor)
{
    return record.iID == -1 ? E_FAIL : Append(factors, factor);
}

HRESULT FormLine::SetIndexingJobKind(const JOBKIND_RECORD* jobKind)
{
    return m_indexing.Set(jobKind);
}

HRESULT FormLine::GetIndexingJobKind(JOBKIND_RECORD* jobKind)
{
    return m_indexing.Get(jobKind);
}

HRESULT FormLine::AddIndexingFactor(const EXPENSE_FACTOR* factor)
{
    return m_indexing.Add(factor);
}

HRESULT FormLine::GetIndexingFactorCount(int32_t* count)
{
    return CountOut(m_indexing.factors, count);
}

HRESULT FormLine::GetIndexingFactor(int32_t index, EXPENSE_FACTOR* factor)
{
    return CopyOut(m_indexing.factors, index, factor);
}

HRESULT FormLine::ClearIndexingFactors()
{
    m_indexing.factors.clear();
    return S_OK;
}

HRESULT FormLine::SetIndirectJobKind(const JOBKIND_RECORD* jobKind)
{
    return m_indirect.Set(jobKind);
}

HRESULT FormLine::GetIndirectJobKind(JOBKIND_RECORD* jobKind)
{
    return m_indirect.Get(jobKind);
}

HRESULT FormLine::AddIndirectFactor(const EXPENSE_FACTOR* factor)
{
    return m_indirect.Add(factor);
}

HRESULT FormLine::GetIndirectFactorCount(int32_t* count)
{
    return CountOut(m_indirect.factors, count);
}

HRESULT FormLine::GetIndirectFactor(int32_t index, EXPENSE_FACTOR* factor)
{
    return CopyOut(m_indirect.factors, index, factor);
}

HRESULT FormLine::ClearIndirectFactors()
{
    m_indirect.factors.clear();
    return S_OK;
}

HRESULT FormLine::Reserved15(const EXPENSE_FACTOR* factor)
{
    return Append(m_thirdFactors, factor);
}

HRESULT FormLine::Reserved16(int32_t* count)
{
    return CountOut(m_thirdFactors, count);
}

HRESULT FormLine::Reserved17(int32_t index, EXPENSE_FACTOR* factor)
{
    return CopyOut(m_thirdFactors, index, factor);
}

HRESULT FormLine::Reserved18()
{
    m_thirdFactors.clear();
    return S_OK;
}

HRESULT FormLine::AddFactor(const EXPENSE_FACTOR* factor)
{
    return Append(m_coefficients, factor);
}

HRESULT FormLine::ResetFactor(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_coefficients.size())
        return E_INVALIDARG;
    ResetFactorMultipliers(&m_coefficients[index]);
    return S_OK;
}

HRESULT FormLine::ResetAllFactors()
{
    for (EXPENSE_FACTOR& factor : m_coefficients)
        ResetFactorMultipliers(&factor);
    return S_OK;
}

HRESULT FormLine::GetFactor(int32_t index, EXPENSE_FACTOR* factor)
{
    return CopyOut(m_coefficients, index, factor);
}

HRESULT FormLine::SetFactor(int32_t index, const EXPENSE_FACTOR* factor)
{
    if (!factor || index < 0 || static_cast<size_t>(index) >= m_coefficients.size())
        return E_INVALIDARG;
    m_coefficients[index] = *factor;
    return S_OK;
}

HRESULT FormLine::DeleteFactor(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_coefficients.size())
        return E_INVALIDARG;
    m_coefficients.erase(m_coefficients.begin() + index);
    return S_OK;
}

HRESULT FormLine::ClearFactors()
{
    m_coefficients.clear();
    return S_OK;
}

int32_t FormLine::GetCount()
{
    return static_cast<int32_t>(m_coefficients.size());
}

HRESULT FormLine::ReadFactor(int32_t index, EXPENSE_FACTOR* factor)
{
    return GetFactor(index, factor);
}

HRESULT FormLine::GetFactorEx2(int32_t index, EXPENSE_FACTOR* factor)
{
    return GetFactor(index, factor);
}

HRESULT FormLine::GetFactorEx3(int32_t index, EXPENSE_FACTOR* factor)
{
    return GetFactor(index, factor);
}

HRESULT FormLine::CopyFrom(ICoefficient* source)
{
    return ComBoundary([&] {
        std::vector<EXPENSE_FACTOR> copy(std::max(Deref(source).GetCount(), 0));
        for (size_t i = 0; i < copy.size(); ++i)
            ThrowIfFailed(source->GetFactor(static_cast<int32_t>(i), &copy[i]));
        m_coefficients = std::move(copy);
    });
}

int32_t FormLine::GetCapabilities()
{
    constexpr int32_t kEveryControl = 1023;
    return GetExpense() ? kEveryControl : 0;
}

void FormLine::WriteState(LineWriter& out) const
{
    out.Write(m_key);
    out.Write(m_lineId);
    out.Write(m_definer);
    out.Write(m_calcFlags);
    out.Write(m_print);
    out.Write(m_autoHeight);
    out.Write(m_lineValue);
    out.Write(m_columnNumberMark);
    out.WriteText(m_workType);
    out.Write(static_cast<uint8_t>(m_factorRecord != nullptr));
    if (m_factorRecord)
        out.Write(*m_factorRecord);
    out.Write(static_cast<int32_t>(m_fields.size()));
    // A field not used yet holds what a new value does.
    static const CellState unused;
    std::wstring made;
    for (const auto& [id, field] : m_fields) {
        const CellState& state = field ? field->State() : unused;
        out.Write(id);
        out.Write(state.Kind());
        out.Write(state.GetDouble());
        out.WriteText(state.TextView(made));
        out.Write(
            static_cast<uint8_t>((state.Flag() ? kFieldFlag : 0) | (IsListed(id) ? 0 : kFieldUnlisted)));
    }
    out.Write(static_cast<int32_t>(m_formats.size()));
    for (const auto& [id, format] : m_formats) {
        out.Write(id);
        out.Write(format);
    }
    WriteRecord(out, m_data.get());
    WriteExtraData(out, m_extra.get());
    WriteFactors(out, m_coefficients);
    for (const JobKind* jobKind : {&m_indexing, &m_indirect}) {
        out.Write(jobKind->record);
        WriteFactors(out, jobKind->factors);
    }
    WriteFactors(out, m_thirdFactors);
    WriteAdditionalData(out, m_additional);
}

void FormLine::ReadState(LineReader& in, int32_t version)
{
    m_key = in.Read<LINE_TYPE_KEY>();
    m_lineId = in.Read<int32_t>();
    m_definer = in.Read<int32_t>();
    m_calcFlags = in.Read<uint32_t>();
    m_print = in.Read<int32_t>();
    m_autoHeight = in.Read<int32_t>();
    m_lineValue = in.Read<int32_t>();
    m_columnNumberMark = in.Read<int32_t>();
    if (version < 2)
        in.Read<GUID>(); // an identity of the line's own, which it now takes from its record
    m_workType = in.ReadWideText();
    m_factorRecord.reset();
    if (in.Read<uint8_t>())
        m_factorRecord = std::make_unique<EXPENSE_FACTOR>(in.Read<EXPENSE_FACTOR>());
    m_fields.clear();
    m_laidOut = false;
    m_unlisted.clear();
    Field(LineField::Caption);
    for (size_t count = in.ReadCount(2 * sizeof(int32_t)); count > 0; --count) {
        const int32_t id = in.Read<int32_t>();
        const int32_t kind = in.Read<int32_t>();
        const double number = in.Read<double>();
        const std::wstring text = in.ReadWideText();
        CellState& state = Field(id).State();
        if (kind == CellKind::Text)
            state.SetText(text);
        else if (kind == CellKind::Integer)
            state.SetInt(static_cast<int>(number));
        else if (kind != CellKind::Empty)
            state.SetDouble(number);
        const auto flags = in.Read<uint8_t>();
        state.SetFlag((flags & kFieldFlag) != 0);
        if (flags & kFieldUnlisted)
            Unlist(id);
    }
    // A line that keeps fields it does not list was laid out; one that lists all it has needs no layout of
    // its own until its host lays it out again.
    m_laidOut = !m_unlisted.empty();
    m_formats.clear();
    for (size_t count = in.ReadCount(sizeof(int32_t) + sizeof(CellFormat)); count > 0; --count) {
        const int32_t id = in.Read<int32_t>();
        m_formats[id] = in.Read<CellFormat>();
    }
    if (version < 2)
        return;
    m_data = ReadRecord(in);
    m_extra = ReadExtraData(in);
    m_coefficients = ReadFactors(in);
    for (JobKind* jobKind : {&m_indexing, &m_indirect}) {
        jobKind->record = in.Read<JOBKIND_RECORD>();
        jobKind->factors = ReadFactors(in);
    }
    m_thirdFactors = ReadFactors(in);
    m_additional = ReadAdditionalData(in);
}

HRESULT FormLine::SaveToStream(IStream* stream, ILineCache*, int32_t versionClass, ILinePropertyTree*,
                               const char* key)
{
    return ComBoundary([&] {
        LineWriter out;
        out.Write(kStreamMagic);
        out.Write(kStreamVersion);
        out.Write(versionClass);
        out.WriteText(std::string_view(key ? key : ""));
        WriteState(out);
        out.WriteTo(Deref(stream));
    });
}

HRESULT FormLine::LoadFromStream(IStream* stream, ILineCache*, ILinePropertyTree*, const char* key)
{
    return ComBoundary([&] {
        LineReader in(Deref(stream));
        if (in.Read<uint32_t>() != kStreamMagic)
            return E_FAIL;
        const int32_t version = in.Read<int32_t>();
        if (version < 1 || version > kStreamVersion)
            return E_FAIL;
        in.Read<int32_t>();
        // A line stored under another key belongs elsewhere.
        if (in.ReadAnsiText() != (key ? key : ""))
            return E_FAIL;
        // Read in full before anything of this line changes.
        const ComPtr<FormLine> loaded = MakeCom<FormLine>();
        loaded->ReadState(in, version);
        m_key = loaded->m_key;
        m_lineId = loaded->m_lineId;
        m_definer = loaded->m_definer;
        m_calcFlags = loaded->m_calcFlags;
        m_print = loaded->m_print;
        m_autoHeight = loaded->m_autoHeight;
        m_lineValue = loaded->m_lineValue;
        m_columnNumberMark = loaded->m_columnNumberMark;
        m_workType = std::move(loaded->m_workType);
        m_factorRecord = std::move(loaded->m_factorRecord);
        m_fields = std::move(loaded->m_fields);
        m_laidOut = loaded->m_laidOut;
        m_unlisted = std::move(loaded->m_unlisted);
        m_formats = std::move(loaded->m_formats);
        if (version >= 2) {
            m_data = std::move(loaded->m_data);
            m_extra = std::move(loaded->m_extra);
            m_coefficients = std::move(loaded->m_coefficients);
            m_indexing = std::move(loaded->m_indexing);
            m_indirect = std::move(loaded->m_indirect);
            m_thirdFactors = std::move(loaded->m_thirdFactors);
            m_additional = std::move(loaded->m_additional);
        }
        return S_OK;
    });
}

} // namespace devhost
