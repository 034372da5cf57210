// The sub-storage of a rate line: its record with the three resource lists, flags, job kinds, work type,
// definer, coefficients, institute texts, the rounding of the master that wrote it, and its own hidden
// resources.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/record_forms.h"
#include "common/stream_reader.h"
#include "common/stream_writer.h"
#include "host/job_kind_data.h"
#include "host/line_extra_data.h"
#include "host/line_kinds.h"
#include "host/price_index.h"
#include "master/expense/expense_master.h"
#include "master/lines/line_attributes.h"
#include "master/lines/line_fields.h"
#include "master/lines/line_identity.h"
#include "master/persist/line_streams.h"
#include "master/persist/rate_line_streams.h"
#include "master/persist/resource_map_streams.h"

#include <algorithm>
#include <map>
#include <set>
#include <optional>

namespace {

constexpr wchar_t kExtraStream[] = L"Add";
constexpr wchar_t kRecordStream[] = L"SE";
constexpr wchar_t kLabourStream[] = L"Lbr";
constexpr wchar_t kMachinesStream[] = L"Mach";
constexpr wchar_t kMaterialsStream[] = L"Mat";
constexpr wchar_t kCalcFlagsStream[] = L"CalcFlags";
constexpr wchar_t kIndexingStream[] = L"JobKindData";
constexpr wchar_t kIndirectStream[] = L"JobKindDataIndirect";
constexpr wchar_t kWorkTypeStream[] = L"WorkType";
constexpr wchar_t kRoundingStream[] = L"SourceRoundParameters";
constexpr wchar_t kHiddenStorage[] = L"HiddenResource";
constexpr wchar_t kHiddenStream[] = L"HiddenResourceMaterialMap";

/// One resource list of the rate: the records, each after its type word, as the record's arrays hold them.
template <class Record>
void WriteResources(IStorage* storage, const wchar_t* name, const _EXTENDED_DATA* entries, int count,
                    Record _EXTENDED_DATA::*field)
{
    if (count <= 0 || !entries)
        return;
    CStreamWriter out(CreateSubStream(storage, name));
    out.Reserve(StoredForm<int32_t>::kSize + static_cast<size_t>(count) * StoredForm<Record>::kSize);
    out.WriteCount(count);
    for (int i = 0; i < count; ++i)
        out.Write(entries[i].*field);
}

/// One resource list of a rate as its stream holds it: the type word its entries get, their member, and the
/// stream's reader once it is opened (none when the rate has no such list).
template <class Record>
struct ResourceList
{
    const wchar_t* name;
    int type;
    Record _EXTENDED_DATA::*field;
    std::optional<CStreamReader> in;

    void Open(IStorage* storage)
    {
        if (ComPtr<IStream> stream = TryOpenSubStream(storage, name))
            in.emplace(std::move(stream));
    }
    /// The most entries the stream can hold.
    size_t MostEntries() const { return in ? in->Remaining() / StoredForm<Record>::kSize : 0; }

    /// Appends the entries of the list to `entries`, as many as the stream holds in full: the count handed on
    /// never exceeds them. A list is stored only with entries, so a count below one is garbled: the list is
    /// cut before its first entry, and posted as such. Answers how many it appended.
    int AppendTo(std::vector<_EXTENDED_DATA>& entries)
    {
        int32_t count = 0;
        if (!in || !in->ReadOrPost(count))
            return 0;
        if (count <= 0) {
            in->PostShortRead(StoredForm<Record>::kSize);
            return 0;
        }
        // An entry is all zero beyond its type and its record, padding and the union's other members too.
        _EXTENDED_DATA blank;
        std::memset(&blank, 0, sizeof blank);
        blank.iType = type;
        int appended = 0;
        for (Record record{}; appended < count && in->ReadOrPost(record); ++appended) {
            entries.push_back(blank);
            entries.back().*field = record;
        }
        return appended;
    }
};

void WriteOwnHiddenResources(CExpenseMaster& master, IStorage* storage, int32_t lineId)
{
    const ComPtr<IStorage> hidden = CreateSubStorage(storage, kHiddenStorage);
    {
        CStreamWriter out(CreateSubStream(hidden.Get(), kHiddenStream));
        const HiddenResourceMap& map = master.ResourceState().m_mapHiddenResources;
        if (const auto found = map.find(lineId); found != map.end()) {
            out.Write(static_cast<int32_t>(lineId));
            out.WriteCounted(found->second);
        }
    }
    ThrowIfFailedWithErrorInfo(hidden->Commit(STGC_DEFAULT), hidden.Get());
}

/// The records of the rate's own stream: the whole ones before a cut, none for an empty stream; nothing
/// without the stream.
std::optional<std::vector<RESOURCE_ENTRY>> ReadOwnHiddenResources(IStorage* storage)
{
    const ComPtr<IStorage> hidden = TryOpenSubStorage(storage, kHiddenStorage);
    const ComPtr<IStream> stream = hidden ? TryOpenSubStream(hidden.Get(), kHiddenStream) : nullptr;
    if (!stream)
        return std::nullopt;
    CStreamReader in(stream);
    int32_t key = 0;
    int32_t count = 0;
    if (!in.TryRead(key) || !in.TryRead(count) || count <= 0)
        return std::vector<RESOURCE_ENTRY>{};
    return in.ReadAvailable<RESOURCE_ENTRY>(count);
}

/// A job kind of the rate, read whole or not at all; a failed hand-over ends the step.
bool LoadJobKind(IStorage* storage, const wchar_t* name, IJobKindData* data,
                 HRESULT (STDMETHODCALLTYPE IJobKindData::*set)(const JOBKIND_RECORD*))
{
    const ComPtr<IStream> stream = TryOpenSubStream(storage, name);
    JOBKIND_RECORD record = NoJobKind();
    return stream && CStreamReader(stream).ReadOrPost(record) && SUCCEEDED((data->*set)(&record));
}

} // namespace

SourceRounding ReadRounding(IStorage* storage)
{
    SourceRounding rounding;
    if (const ComPtr<IStream> stream = TryOpenSubStream(storage, kRoundingStream)) {
        CStreamReader in(stream);
        in.TryRead(rounding.piMode) && in.TryRead(rounding.singleNumberDigits) &&
            in.TryRead(rounding.singleMoneyDigits) && in.TryRead(rounding.numberDigits) &&
            in.TryRead(rounding.moneyDigits) && in.TryRead(rounding.compatibility40);
    }
    return rounding;
}

void WriteRounding(CExpenseMaster& master, IStorage* storage)
{
    SourceRounding rounding;
    const auto pi = QueryAs<IExpenseMasterPI>(static_cast<CQVKMaster*>(&master));
    rounding.piMode = pi ? pi->GetPIMode() : -2;
    if (FAILED(master.GetSinglePrecision(&rounding.singleNumberDigits, &rounding.singleMoneyDigits)))
        rounding.singleNumberDigits = rounding.singleMoneyDigits = -1;
    if (FAILED(master.GetPrecision(&rounding.numberDigits, &rounding.moneyDigits)))
        rounding.numberDigits = rounding.moneyDigits = -1;
    rounding.compatibility40 = master.Compatibility40();
    CStreamWriter out(CreateSubStream(storage, kRoundingStream));
    out.Write(rounding.piMode);
    out.Write(rounding.singleNumberDigits);
    out.Write(rounding.singleMoneyDigits);
    out.Write(rounding.numberDigits);
    out.Write(rounding.moneyDigits);
    out.Write(rounding.compatibility40);
    out.Write(int32_t{0});
    out.Write(int32_t{0});
}

void WriteRateRecord(CExpenseMaster& master, IStorage* storage, IFormLine* line, CLineDataFilter* filter)
{
    const _EXTENDED_DATA* data = line->GetData();
    if (filter) {
        filter->Prepare(master, data, master.GetFormPropertyText218(), GetLineBaseCode(master, line));
        data = filter->Record();
        filter->AttachHiddenResources(line, master.ResourceState().m_mapHiddenResources);
    }
    if (data && data->iType == RecordType::Expense) {
        WriteExtraData(storage, line);
        const SINGLE_EXPENSE& rate = data->Expense;
        WriteStreamValue(storage, kRecordStream, rate);
        WriteResources(storage, kLabourStream, rate.pLabourCosts, rate.iLabourCount, &_EXTENDED_DATA::Labour);
        WriteResources(storage, kMachinesStream, rate.pMachines, rate.iMachineCount,
                       &_EXTENDED_DATA::Machine);
        WriteResources(storage, kMaterialsStream, rate.pMaterials, rate.iMaterialCount,
                       &_EXTENDED_DATA::Material);
        if (filter)
            filter->ReleaseRecord();
    }
}

void WriteRateAttributes(CExpenseMaster& master, IStorage* storage, IFormLine* line)
{
    WriteStreamValue(storage, kCalcFlagsStream, line->GetCalcFlags());
    if (const auto jobKinds = QueryAs<IJobKindData>(line)) {
        JOBKIND_RECORD record = NoJobKind();
        if (SUCCEEDED(jobKinds->GetIndexingJobKind(&record)))
            WriteStreamValue(storage, kIndexingStream, record);
        record = NoJobKind();
        if (SUCCEEDED(jobKinds->GetIndirectJobKind(&record)))
            WriteStreamValue(storage, kIndirectStream, record);
    }
    ComPtr<IHostText> workType;
    if (SUCCEEDED(line->GetWorkTypeText(workType.Put())))
        CStreamWriter(CreateSubStream(storage, kWorkTypeStream)).WriteCounted(HostTextW(workType.Get()));
    WriteDefiner(storage, line);
    WriteCoefficients(storage, line);
    WriteInstitutes(storage, line->GetLineID(), [&](int32_t id, int32_t key, std::string& text) {
        return master.CanStoreExpenseInstitute(id, key, text);
    });
}

void ReadRateRecord(CExpenseMaster& master, IStorage* storage, IFormLine* line, ICopyContext* copy)
{
    _EXTENDED_DATA record{};
    record.iType = RecordType::Expense;
    ReadExtraData(storage, line);
    if (const ComPtr<IStream> stream = TryOpenSubStream(storage, kRecordStream)) {
        // Read whole into a record of its own: its resource fields come from their own streams below.
        SINGLE_EXPENSE rate{};
        if (CStreamReader(stream).ReadOrPost(rate)) {
            record.Expense = rate;
            if (copy)
                EnsureUniqueExpenseGuid(copy, record.Expense);
        }
    }
    // The three lists are read in turn into one vector, which takes room at once for as many entries as
    // their streams can hold: the entries are large.
    ResourceList<LabourCost> labour{kLabourStream, RecordType::Labour, &_EXTENDED_DATA::Labour, {}};
    ResourceList<EXPENSE_MACHINE> machines{
        kMachinesStream, RecordType::Machine, &_EXTENDED_DATA::Machine, {}};
    ResourceList<EXPENSE_MATERIAL> materials{
        kMaterialsStream, RecordType::Material, &_EXTENDED_DATA::Material, {}};
    labour.Open(storage);
    machines.Open(storage);
    materials.Open(storage);
    std::vector<_EXTENDED_DATA> entries;
    entries.reserve(labour.MostEntries() + machines.MostEntries() + materials.MostEntries());
    const int labourCount = labour.AppendTo(entries);
    for (_EXTENDED_DATA& entry : entries)
        master.OnLabourRecordLoaded(&entry.Labour);
    const int machineCount = machines.AppendTo(entries);
    const int materialCount = materials.AppendTo(entries);
    _EXTENDED_DATA* const first = entries.data();
    record.Expense.iLabourCount = labourCount;
    record.Expense.pLabourCosts = labourCount > 0 ? first : nullptr;
    record.Expense.iMachineCount = machineCount;
    record.Expense.pMachines = machineCount > 0 ? first + labourCount : nullptr;
    record.Expense.iMaterialCount = materialCount;
    record.Expense.pMaterials = materialCount > 0 ? first + labourCount + machineCount : nullptr;
    ThrowIfFailed(line->SetData(&record));
}

void ReadRateAttributes(IStorage* storage, IFormLine* line)
{
    if (uint32_t flags = 0; TryReadStreamValue(storage, kCalcFlagsStream, flags))
        line->SetCalcFlags(LineFlag::AllBits, flags);
    if (const auto jobKinds = QueryAs<IJobKindData>(line)) {
        if (LoadJobKind(storage, kIndexingStream, jobKinds.Get(), &IJobKindData::SetIndexingJobKind))
            LoadJobKind(storage, kIndirectStream, jobKinds.Get(), &IJobKindData::SetIndirectJobKind);
    }
    if (const ComPtr<IStream> stream = TryOpenSubStream(storage, kWorkTypeStream)) {
        CStreamReader in(stream);
        int32_t length = 0;
        if (in.ReadOrPost(length) && length > 0 && in.HoldsOrPost(length, sizeof(wchar_t)))
            if (const ComPtr<IHostText> text = MakeHostTextFromWString(in.ReadWideText(length)))
                line->SetWorkTypeText(text.Get());
    }
    ReadDefiner(storage, line);
}

std::set<int32_t> ReadRateInstitutes(CExpenseMaster& master, IStorage* storage, IFormLine* line,
                                     const SourceRounding& rounding)
{
    std::set<int32_t> restored;
    const int32_t id = line->GetLineID();
    try {
        for (const auto& [institute, text] : ReadInstitutes(storage)) {
            restored.insert(institute);
            master.ApplySourceInstituteText(line, institute, text, rounding.piMode,
                                            rounding.singleMoneyDigits, rounding.compatibility40);
            // A text that the master does not keep may still be a unit price to round as its writer did.
            if (!master.SetExpenseInstitute(id, institute, text))
                master.RoundRateComponent(line, institute, text.c_str(), rounding.piMode,
                                          rounding.singleMoneyDigits,
                                          static_cast<uint32_t>(rounding.compatibility40));
        }
    } catch (const ECOMError&) {
        // A text the host cannot check, such as without its parser, ends the texts; the rate is read on.
    }
    return restored;
}

void FillUnstoredInstitutes(CExpenseMaster& master, IFormLine* line, const std::set<int32_t>& stored)
{
    const int32_t id = line->GetLineID();
    for (auto institute = std::rbegin(kInstituteKeys); institute != std::rend(kInstituteKeys); ++institute) {
        std::string text;
        if (!stored.contains(*institute) && master.CanStoreExpenseInstitute(id, *institute, text))
            master.SetExpenseInstitute(id, *institute, text);
    }
}

bool CLineStorageHooks::SaveExpenseLine(IStorage* storage, IFormLine* line, void* filterObject)
{
    if (!storage || !line)
        return false;
    CExpenseMaster& master = MasterOf(*this);
    WriteRateRecord(master, storage, line, static_cast<CLineDataFilter*>(filterObject));
    WriteRateAttributes(master, storage, line);
    WriteRounding(master, storage);
    WriteLineIndex(storage, line);
    try {
        WriteOwnHiddenResources(master, storage, line->GetLineID());
    } catch (const ECOMError&) {
        // Posted; the rate is stored without them.
    }
    return true;
}

int32_t CLineStorageHooks::LoadExpenseLine(IStorage* storage, int32_t position, int32_t* number,
                                           ICopyContext* copy)
{
    if (!storage)
        return -1;
    CExpenseMaster& master = MasterOf(*this);
    const LINE_TYPE_KEY key{master.LineTypes().base + LT_EXPENSE, 0, ReadLineIndex(storage)};
    const ComPtr<IFormLine> line = NewLine(&master, position, key, LoadedLineMode(CreateMode::Filled, copy));
    if (!line)
        return -1;
    MarkLineFields(line.Get());
    const int32_t id = line->GetLineID();
    ReadLineWorkType(storage, line.Get());
    ReadRateRecord(master, storage, line.Get(), copy);
    ReadRateAttributes(storage, line.Get());
    ReadCoefficients(storage, line.Get());
    const std::set<int32_t> restored = ReadRateInstitutes(master, storage, line.Get(), ReadRounding(storage));
    // The records follow the rate to its new id, whatever key they were stored under.
    if (auto hidden = ReadOwnHiddenResources(storage))
        master.ResourceState().m_mapHiddenResources.try_emplace(id, std::move(*hidden));
    if (number && *number != -1)
        SetLinePropertyInt(line.Get(), LineField::Caption, *number);
    master.SetupExpenseLine(line.Get());
    FillUnstoredInstitutes(master, line.Get(), restored);
    return id;
}
