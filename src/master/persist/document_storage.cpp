// The master's document storage: the header "MasterData", the master's properties and job kinds, the line
// list, and a sub-storage per line in "Lines". The same layout carries a whole master into another.

#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/quellmark_client.h"
#include "common/record_forms.h"
#include "common/stream_reader.h"
#include "common/stream_writer.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "host/line_kinds.h"
#include "host/master_data.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kind_table.h"
#include "master/resources/hidden_resources.h"
#include "master/expense/line_kinds.h"
#include "master/jobkinds/correction_factors.h"
#include "master/lines/line_conversions.h"
#include "master/persist/document_parts.h"
#include "master/persist/job_kind_data_stream.h"
#include "master/persist/line_design.h"
#include "master/persist/line_streams.h"
#include "master/persist/line_type_codes.h"
#include "master/persist/resource_map_streams.h"
#include "platform/task_memory.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace DocumentParts {

constexpr wchar_t kCompatibleStream[] = L"CompatibleData";
constexpr wchar_t kWorkTypeStream[] = L"MasterWorkType";
constexpr wchar_t kNumbersStream[] = L"LineNumeration";
constexpr wchar_t kHiddenStorage[] = L"HiddenResource";
constexpr wchar_t kHiddenStream[] = L"HiddenResourceMaterialMap";
constexpr wchar_t kPrintStream[] = L"Print";
constexpr wchar_t kUseInTotalStream[] = L"UseInTotal";
constexpr wchar_t kTextStream[] = L"Text";
constexpr wchar_t kAssignedDataStream[] = L"AssignedData";
constexpr wchar_t kLineWorkTypeStream[] = L"LineWorkType";
constexpr wchar_t kMachineWagesStream[] = L"ExpenseMachineAux";

/// The property that the master chooses itself and never takes from a document.
constexpr int kCalculatorProperty = Property::Calculator;

ElementName::ElementName(int32_t id)
{
    // The digits are made as the line list's keys make theirs, then widened: they are all ASCII.
    char digits[kLength - 1];
    char* const end = std::to_chars(std::begin(digits), std::end(digits), id).ptr;
    *std::copy(digits, end, m_text) = L'\0';
}

MASTER_DATA MakeHeader(CExpenseMaster& master)
{
    MASTER_DATA header{};
    if (IHostForm* form = master.FormProxy().Form()) {
        header.iFormID = master.FormProxy().GetFormID();
        CopyText(header.wcIndexBaseCode,
                 GetValueObjectText(GetFormProperty(form, FormProperty::IndexBase).Get()));
    }
    master.GetClassID(&header.clsidMaster);
    header.iMasterID = master.GetMasterID();
    header.iSection = master.GetSection();
    header.iLineCount = static_cast<int>(master.Lines().size());
    header.iFlag = 0; // no master of this family changes resources in the other mode
    header.dwWorkTypeOptions = master.Options().jobKindOptions;
    return header;
}

void SaveMasterProps(CExpenseMaster& master, IStorage* storage)
{
    const ComPtr<IStorage> properties = CreateSubStorage(storage, kPropertiesStorage);
    TaskArray<int32_t> ids;
    master.GetPropertyIds(&ids);
    for (const int32_t id : ids) {
        const ComPtr<IQVCellData> value = GetMasterProperty(&master, id);
        ComPtr<IPersistStream> persist;
        if (!value || FAILED(value->QueryInterface(IID_IPersistStream, persist.PutVoid())) || !persist)
            continue;
        CLSID classId{};
        CheckResultWithErrorInfo(persist->GetClassID(&classId), persist);
        CStreamWriter out(CreateSubStream(properties.Get(), NameOf(id).c_str()));
        out.Write(id);
        out.Write(classId);
        CheckResultWithErrorInfo(persist->Save(out.Stream(), FALSE), persist);
    }
    ThrowIfFailedWithErrorInfo(properties->Commit(STGC_DEFAULT), properties.Get());
}

void LoadProperty(CExpenseMaster& master, IStorage* properties, const wchar_t* name)
{
    CStreamReader in(OpenSubStream(properties, name));
    const int32_t id = in.Read<int32_t>();
    const CLSID classId = in.Read<CLSID>();
    const ComPtr<IQVCellData> value = CreateHostObjectOrThrow<IQVCellData>(classId);
    value->SetRounder(master.Rounder());
    ComPtr<IPersistStream> persist;
    if (FAILED(value->QueryInterface(IID_IPersistStream, persist.PutVoid())) || !persist)
        return;
    ThrowIfFailed(in.Lend([&](IStream* stream) { return persist->Load(stream); }));
    if (id != kCalculatorProperty)
        master.SetProperty(id, value.Get());
}

/// A child of the document that the load can do without; the host's log hears that it is missing.
template <class Child>
ComPtr<Child> OpenOptional(ComPtr<Child> (*open)(IStorage*, LPCWSTR), IStorage* parent, const wchar_t* name)
{
    try {
        return open(parent, name);
    } catch (const ECOMError&) {
        return nullptr;
    }
}

void LoadMasterProps(CExpenseMaster& master, const ComPtr<IStorage>& properties)
{
    if (!properties)
        return;
    ComPtr<IEnumSTATSTG> elements;
    if (FAILED(properties->EnumElements(0, nullptr, 0, elements.Put())))
        return;
    std::vector<std::wstring> names;
    for (CStatStg element; elements->Next(1, element.Reset(), nullptr) == S_OK;) {
        if (element->pwcsName)
            names.emplace_back(element->pwcsName);
    }
    for (const std::wstring& name : names) {
        try {
            LoadProperty(master, properties.Get(), name.c_str());
        } catch (const ECOMError&) {
            // That property keeps its value; the others are still read.
        }
    }
}

/// "Text": 1, the length and the UTF-16 units of the caption.
void SaveText(IStorage* storage, IFormLine* line)
{
    const std::wstring text = GetLinePropertyText(line, LineField::Caption);
    CStreamWriter out(CreateSubStream(storage, kTextStream));
    out.Write(int32_t{1});
    out.WriteCounted(text);
}

/// The caption of a text line, empty for none.
std::wstring LoadText(IStorage* storage)
{
    const ComPtr<IStream> stream = OpenOptional(&OpenSubStream, storage, kTextStream);
    if (!stream)
        return {};
    CStreamReader in(stream);
    int32_t flag = 0;
    int32_t length = 0;
    if (!in.ReadOrPost(flag) || flag < 1 || !in.ReadOrPost(length) || length < 1 ||
        !in.HoldsOrPost(length, sizeof(wchar_t)))
        return {};
    return in.ReadWideText(length);
}

void SaveLine(CExpenseMaster& master, IStorage* lines, const LineEntry& entry, LineForm form)
{
    IFormLine* line = entry.line.Get();
    const ComPtr<IStorage> storage = CreateSubStorage(lines, NameOf(entry.id).c_str());
    ThrowIfFailed(
        master.SaveLineAdditionalData(line, CreateSubStream(storage.Get(), kAssignedDataStream).Get()));
    const int32_t kind = master.KindOf(GetLineType(line));
    const LineKindRow& stored = master.LineKinds().Row(kind);
    const bool exchange = form == LineForm::Exchange;
    // A text keeps its text in a stream of its own, an exchange takes no section caption, and only a rate's
    // record may pass the master's filter.
    if (kind == LT_TEXT)
        SaveText(storage.Get(), line);
    else if (stored.writer && !(exchange && kind == LT_SECTION))
        (master.*stored.writer)(storage.Get(), line,
                                IsRateKind(kind) && !exchange ? master.GetLineDataFilter() : nullptr);
    // An exchange brings no labour lines back: their rate makes them.
    const bool labour = stored.resource == ShownResource::Labour;
    WriteStreamValue(storage.Get(), kTypeStream, exchange && labour ? 0 : stored.typeCode);
    WriteStreamValue(storage.Get(), kPrintStream, static_cast<int32_t>(GetLinePrintFlag(line)));
    WriteStreamValue(storage.Get(), kUseInTotalStream,
                     static_cast<int32_t>(IsLineStateBit0Set(line) ? 1 : 0));
    if (const auto jobKinds = QueryAs<IJobKindData>(line))
        ThrowIfFailed(master.SaveJobKindData(CreateSubStream(storage.Get(), kLineWorkTypeStream).Get(),
                                             jobKinds.Get()));
    ThrowIfFailedWithErrorInfo(storage->Commit(STGC_DEFAULT), storage.Get());
}

/// "LinesDesign": the display attributes of every line, under its id.
void SaveDesigns(CExpenseMaster& master, IStorage* storage)
{
    const ComPtr<IStorage> designs = CreateSubStorage(storage, kDesignStorage);
    for (const LineEntry& entry : master.Lines())
        if (!LINES_DESIGN(entry.line.Get())
                 .Write(CreateSubStream(designs.Get(), NameOf(entry.id).c_str()).Get()))
            throw ECOMError(E_FAIL);
    ThrowIfFailedWithErrorInfo(designs->Commit(STGC_DEFAULT), designs.Get());
}

/// The snapshots of the stored lines in order, up to the first that is missing or cut.
std::vector<LINES_DESIGN> LoadDesigns(IStorage* storage, const std::vector<int32_t>& ids)
{
    std::vector<LINES_DESIGN> designs;
    const ComPtr<IStorage> stored = OpenOptional(&OpenSubStorage, storage, kDesignStorage);
    if (!stored)
        return designs;
    designs.reserve(ids.size());
    try {
        for (const int32_t id : ids) {
            LINES_DESIGN design;
            if (!design.Read(OpenSubStream(stored.Get(), NameOf(id).c_str()).Get()))
                break;
            designs.push_back(std::move(design));
        }
    } catch (const ECOMError&) {
        // Posted; the lines after it come without their design.
    }
    return designs;
}

void SaveHidden(CExpenseMaster& master, IStorage* storage)
{
    const ComPtr<IStorage> hidden = CreateSubStorage(storage, kHiddenStorage);
    {
        CStreamWriter out(CreateSubStream(hidden.Get(), kHiddenStream));
        WriteHiddenResources(out, master.ResourceState().m_mapHiddenResources);
    }
    ThrowIfFailedWithErrorInfo(hidden->Commit(STGC_DEFAULT), hidden.Get());
}

HiddenResourceMap ReadStoredHiddenResources(IStorage* storage)
{
    HiddenResourceMap stored;
    if (const ComPtr<IStorage> hidden = OpenOptional(&OpenSubStorage, storage, kHiddenStorage)) {
        if (const ComPtr<IStream> stream = OpenOptional(&OpenSubStream, hidden.Get(), kHiddenStream)) {
            CStreamReader in(stream);
            ReadFirstHiddenResources(in, stored);
        }
    }
    return stored;
}

/// The ids of the stored lines, all `count` of them.
std::vector<int32_t> ReadLineIds(IStorage* storage, int32_t count, int32_t* beyondCount)
{
    CStreamReader in(OpenSubStream(storage, kLineIdsStream));
    std::vector<int32_t> ids = in.ReadArray<int32_t>(count);
    if (beyondCount)
        *beyondCount = static_cast<int32_t>(
            std::min<std::size_t>(in.Remaining() / sizeof(int32_t), std::numeric_limits<int32_t>::max()));
    return ids;
}

std::vector<int32_t> ReadLineIds(IStorage* storage, int32_t count, std::vector<int32_t>& beyond)
{
    CStreamReader in(OpenSubStream(storage, kLineIdsStream));
    std::vector<int32_t> ids = in.ReadArray<int32_t>(count);
    beyond = in.ReadAvailable<int32_t>(static_cast<std::int64_t>(in.Remaining() / sizeof(int32_t)));
    return ids;
}

std::optional<int32_t> TryReadStoredType(IStorage* lines, int32_t storedId)
{
    const ComPtr<IStorage> storage = TryOpenSubStorage(lines, NameOf(storedId).c_str());
    const ComPtr<IStream> type = storage ? TryOpenSubStream(storage.Get(), kTypeStream) : nullptr;
    int32_t code = 0;
    if (!type || !CStreamReader(type).TryRead(code))
        return std::nullopt;
    return code;
}

/// The numbers of the stored lines, up to the first that the stream does not hold.
std::vector<int32_t> ReadLineNumbers(IStorage* storage, int32_t count)
{
    std::vector<int32_t> numbers;
    if (const ComPtr<IStream> stream = OpenOptional(&OpenSubStream, storage, kNumbersStream)) {
        CStreamReader in(stream);
        for (int32_t number = 0; std::ssize(numbers) < count && in.ReadOrPost(number);)
            numbers.push_back(number);
    }
    return numbers;
}

CommonLineStreams ReadCommonStreams(IStorage* storage)
{
    CommonLineStreams common;
    common.type = ReadStreamValue<int32_t>(storage, kTypeStream);
    common.print = ReadStreamValue<int32_t>(storage, kPrintStream);
    common.useInTotal = ReadStreamValue<int32_t>(storage, kUseInTotalStream);
    return common;
}

void ApplyCommon(IFormLine* line, const CommonLineStreams& common)
{
    SetLinePrintFlag(line, common.print);
    SetLineStateBit0(line, common.useInTotal != 0);
}

/// The line's additional data, when the stream is there; a damaged one keeps what was read of it.
void LoadAssignedData(CExpenseMaster& master, IStorage* storage, IFormLine* line)
{
    if (const ComPtr<IStream> stream = OpenOptional(&OpenSubStream, storage, kAssignedDataStream))
        master.LoadLineAdditionalData(line, stream.Get());
}

ComPtr<IFormLine> NewPlainLine(CExpenseMaster& master, int32_t position, int32_t kind, ICopyContext* copy)
{
    return NewLine(&master, position, {master.LineTypes().base + kind, 0, 0},
                   LoadedLineMode(CreateMode::Prepared, copy));
}

void ApplyDesign(IFormLine* line, const LINES_DESIGN* design)
{
    if (design)
        design->ApplyTo(line);
}

/// The flags, the design and the additional data of a line that a reader made, or of a text line.
void FinishLine(CExpenseMaster& master, IStorage* storage, IFormLine* line, const CommonLineStreams& common,
                const LINES_DESIGN* design)
{
    ApplyCommon(line, common);
    ApplyDesign(line, design);
    LoadAssignedData(master, storage, line);
}

/// The rate read last, told to the master while the reader of one line runs: the material lines stored as its
/// resources are read against its lists.
class CLastReadRate
{
public:
    CLastReadRate(CResourceState& state, const std::vector<ArrivedRate>& rates) : m_state(state)
    {
        if (rates.empty())
            return;
        m_state.lastReadRate = rates.back().newId;
        m_state.lastReadRateStoredId = rates.back().sourceId;
    }
    CLastReadRate(const CLastReadRate&) = delete;
    CLastReadRate& operator=(const CLastReadRate&) = delete;
    ~CLastReadRate() { m_state.lastReadRate = m_state.lastReadRateStoredId = -1; }

private:
    CResourceState& m_state;
};

/// Restores one stored line; a restored rate is noted with its stored id. Answers false when the line's type
/// code names no kind of line, so that nothing can be made of it.
bool LoadStoredLine(CExpenseMaster& master, IStorage* lines, const LineLoad& load,
                    std::vector<ArrivedRate>& rates)
{
    const ComPtr<IStorage> storage = OpenSubStorage(lines, NameOf(load.storedId).c_str());
    const CommonLineStreams common = ReadCommonStreams(storage.Get());
    const LineKindRow* stored = master.LineKinds().RowOfStoredCode(common.type);
    if (!stored)
        return false;
    // A section's reader hands the form its caption and makes no line: the line is made here, as that of a
    // kind without data of its own.
    const bool section = stored->kind == LT_SECTION;
    if (IsPlainKind(*stored) || section) {
        if (section)
            master.LoadSectionNameLine(storage.Get(), load.position, nullptr, load.copy);
        const ComPtr<IFormLine> line = NewPlainLine(master, load.position, stored->kind, load.copy);
        if (!line)
            return true;
        if (section)
            master.SetupExpenseLineData(line.Get());
        // A line without data of its own still keeps the additional data stored with it.
        FinishLine(master, storage.Get(), line.Get(), common, load.design);
        return true;
    }
    if (stored->kind == LT_TEXT) {
        const ComPtr<IFormLine> line = NewPlainLine(master, load.position, LT_TEXT, load.copy);
        if (!line)
            return true;
        // An empty text line keeps no text, but its design and additional data are its own all the same.
        if (const std::wstring text = LoadText(storage.Get()); !text.empty())
            SetLinePropertyTextW(line.Get(), LineField::Caption, text);
        FinishLine(master, storage.Get(), line.Get(), common, load.design);
        return true;
    }
    // A machine resource comes back with its rate; a master class may read it here. A master class whose
    // kind 13 is a line of its own reads it as such.
    if (stored->kind == LT_MACHINE_RESOURCE && !stored->reader) {
        master.LoadKindHook745(storage.Get(), load.position, nullptr, load.copy);
        return true;
    }
    // The labour resources come back with their rate too: a known code that restores nothing loses nothing.
    if (!stored->reader)
        return true;
    // A sub-total keeps the identities it was stored with.
    ICopyContext* copy = stored->kind == LT_SUBTOTAL ? nullptr : load.copy;
    const int32_t id = [&] {
        const CLastReadRate last(master.ResourceState(), rates);
        return (master.*stored->reader)(storage.Get(), load.position,
                                        stored->readerTakesNumber ? load.number : nullptr, copy);
    }();
    if (id == -1)
        return true;
    if (IsRateKind(stored->kind))
        rates.push_back({id, load.storedId});
    ComPtr<IFormLine> line;
    if (SUCCEEDED(master.GetLine(id, line.Put())) && line)
        FinishLine(master, storage.Get(), line.Get(), common, load.design);
    return true;
}

/// The machinists' wages stored under the saved ids go to the restored rates; what a rate holds already
/// stays.
void RekeyMachineWages(CExpenseMaster& master, const MachineAuxMap& stored,
                       const std::vector<ArrivedRate>& rates)
{
    MachineAuxMap& wages = master.ResourceState().m_lstExpRes;
    for (const ArrivedRate& rate : rates)
        if (const auto found = stored.find(rate.sourceId); found != stored.end())
            wages.try_emplace(rate.newId, found->second);
}

/// Hands a restored rate what the master's own storage kept under the id the rate was saved with, in place
/// of what the rate's own streams gave it, as when the rate comes back under its saved id. The entry moves
/// whole: nothing is copied.
template <class Map>
void MoveSavedEntry(Map& saved, Map& byRate, const ArrivedRate& rate)
{
    auto node = saved.extract(rate.sourceId);
    if (node.empty())
        return;
    if (const auto held = byRate.find(rate.newId); held != byRate.end()) {
        held->second = std::move(node.mapped());
        return;
    }
    node.key() = rate.newId;
    byRate.insert(std::move(node));
}

/// Takes out of a map kept by rate id the entries of ids that name no line of the master: a load of the
/// master's own storage files them under the ids the lines were saved with, and the lines come back under
/// new ids, one of which may be the saved id of another rate.
template <class Map>
Map TakeEntriesOfNoLine(CExpenseMaster& master, Map& byRate)
{
    Map taken;
    for (auto entry = byRate.begin(); entry != byRate.end();) {
        if (master.Lines().Contains(entry->first)) {
            ++entry;
            continue;
        }
        taken.insert(byRate.extract(entry++));
    }
    return taken;
}

/// The correction factors keep their failures to themselves; the stream they write last tells whether they
/// were all written.
bool SaveCorrectionFactors(CExpenseMaster& master, IStorage* storage)
{
    storage->DestroyElement(kFactorsKZOrderedStream);
    SaveFactorsKZData(master, storage);
    // The streams are written in turn until one fails: the last one, whole, tells that all were.
    const ComPtr<IStream> last = TryOpenSubStream(storage, kFactorsKZOrderedStream);
    int32_t ordered = 0;
    return last && CStreamReader(last).TryRead(ordered);
}

/// The master saves the machinists' wages quietly, as its own storage may; the table's copy of them that
/// could not be made fails the save all the same.
bool SaveMachineWages(CExpenseMaster& master, IStorage* storage)
{
    storage->DestroyElement(kMachineWagesStream);
    master.SaveMachineAux(storage);
    return master.Options().addResources || TryOpenSubStream(storage, kMachineWagesStream);
}

} // namespace DocumentParts

using namespace DocumentParts;

bool CExpenseMaster::SaveToDocument(IStorage* storage)
{
    if (!storage)
        return false;
    try {
        CStreamWriter(CreateSubStream(storage, kHeaderStream)).Write(MakeHeader(*this));
        WriteStreamValue(storage, kCompatibleStream, Compatibility36());
        SaveMasterProps(*this, storage);
        {
            CStreamWriter out(CreateSubStream(storage, kWorkTypeStream));
            WriteJobKindDataStream(out, JobKindState().indexing, JobKindState().indirect, {});
        }
        {
            CStreamWriter ids(CreateSubStream(storage, kLineIdsStream));
            for (const LineEntry& entry : Lines())
                ids.Write(entry.id);
        }
        // Like the correction factors, the named values tell of their failure through the answer.
        const bool valuesSaved = SaveDocumentValues(storage);
        SaveDesigns(*this, storage);
        {
            CStreamWriter numbers(CreateSubStream(storage, kNumbersStream));
            for (const LineEntry& entry : Lines())
                numbers.Write(static_cast<int32_t>(GetLinePropertyInt(entry.line.Get(), LineField::Caption)));
        }
        // A failure there ends nothing: the table is written all the same, and the answer tells of it.
        const bool factorsSaved = SaveCorrectionFactors(*this, storage);
        const bool wagesSaved = SaveMachineWages(*this, storage);
        {
            const ComPtr<IStorage> lines = CreateSubStorage(storage, kLinesStorage);
            for (const LineEntry& entry : Lines())
                SaveLine(*this, lines.Get(), entry, LineForm::Document);
            ThrowIfFailedWithErrorInfo(lines->Commit(STGC_DEFAULT), lines.Get());
        }
        SaveHidden(*this, storage);
        return factorsSaved && valuesSaved && wagesSaved;
    } catch (const ECOMError&) {
        return false;
    }
}

bool CExpenseMaster::LoadFromDocument(IStorage* storage, ICopyContext* copy)
{
    if (!storage)
        return false;
    // Every line brings the same few kinds of host objects: each class is looked up once.
    const CHostClassCache classes;
    try {
        const int32_t position = GetFirstLineOfNextMaster(*this);
        const MASTER_DATA header = ReadStreamValue<MASTER_DATA>(storage, kHeaderStream);
        SetSectionEx(header.iSection, true);
        Options().jobKindOptions = header.dwWorkTypeOptions;
        LoadMasterProps(*this, OpenOptional(&OpenSubStorage, storage, kPropertiesStorage));
        if (const ComPtr<IStream> stream = OpenOptional(&OpenSubStream, storage, kWorkTypeStream)) {
            try {
                CStreamReader in(stream);
                ReadJobKindDataStream(in, JobKindState().indexing, JobKindState().indirect);
            } catch (const ECOMError&) {
                // Posted; the master keeps what was read of its job kinds.
            }
        }
        HiddenResourceMap storedHidden = ReadStoredHiddenResources(storage);
        // Lines that a damaged count leaves out are lost as those of which nothing can be made.
        int32_t lost = 0;
        const std::vector<int32_t> ids = ReadLineIds(storage, header.iLineCount, &lost);
        if (!LoadDocumentValues(storage))
            return false;
        const std::vector<LINES_DESIGN> designs = LoadDesigns(storage, ids);
        const std::vector<int32_t> numbers = ReadLineNumbers(storage, header.iLineCount);
        const bool keepNumbers = GetMasterPropertyInt(this, Property::AutoNumbering) == 0;
        LoadFactorsKZ(*this, storage);
        // The wages are filed under the stored ids; they move to the restored rates once those are made,
        // and so do those that the master's own storage brought, after the table's own. Its hidden
        // resources go to each rate as it is restored, and win over the rate's own.
        MachineAuxMap savedWages = TakeEntriesOfNoLine(*this, ResourceState().m_lstExpRes);
        HiddenResourceMap savedHidden = TakeEntriesOfNoLine(*this, ResourceState().m_mapHiddenResources);
        MachineAuxMap storedWages;
        storedWages.swap(ResourceState().m_lstExpRes);
        try {
            LoadDocumentMachineAux(storage);
        } catch (...) {
            storedWages.swap(ResourceState().m_lstExpRes);
            throw;
        }
        storedWages.swap(ResourceState().m_lstExpRes);

        const ComPtr<IStorage> lines = OpenSubStorage(storage, kLinesStorage);
        std::vector<ArrivedRate> rates;
        RunLineLoad([&] {
            for (std::size_t i = 0; i < ids.size(); ++i) {
                int32_t number = keepNumbers && i < numbers.size() ? numbers[i] : -1;
                const LINES_DESIGN* design =
                    i < designs.size() && designs[i].iLineID == ids[i] ? &designs[i] : nullptr;
                const std::size_t arrived = rates.size();
                try {
                    if (!LoadStoredLine(*this, lines.Get(), {ids[i], position, &number, copy, design}, rates))
                        ++lost;
                } catch (const ECOMError&) {
                    // Posted by the storage helpers; the line is restored as far as it came, the next one
                    // is read.
                } catch (const Exception&) {
                    // Stored values of which the master makes no line, such as a variant it does not know.
                    ++lost;
                }
                if (rates.size() > arrived)
                    MoveSavedEntry(savedHidden, ResourceState().m_mapHiddenResources, rates.back());
            }
            SetMasterPropertyInt(this, Property::MachLabourCost34, 0);
            // What the master holds for a new id already stays.
            FileArrivedHiddenResources(ResourceState(), storedHidden, rates);
            RekeyMachineWages(*this, storedWages, rates);
            for (const ArrivedRate& rate : rates)
                if (!ResourceState().m_lstExpRes.contains(rate.newId))
                    MoveSavedEntry(savedWages, ResourceState().m_lstExpRes, rate);
        });
        if (lost > 0)
            ReportLostLines(lost);
        return true;
    } catch (const ECOMError&) {
        return false;
    }
}
