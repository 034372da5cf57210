// The streams of the line kinds without records of their own in the rate's sense: totals and section
// names.

#include "common/host_objects.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "common/stream_reader.h"
#include "common/stream_writer.h"
#include "common/text.h"
#include "host/host_document.h"
#include "host/line_kinds.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/resources/resource_links.h"
#include "master/persist/line_streams.h"
#include "common/host_records.h"
#include "common/line_items.h"
#include "common/record_forms.h"
#include "host/job_kind_data.h"
#include "host/line_extra_data.h"
#include "master/persist/job_kind_data_stream.h"

#include <map>

#include <cstring>

namespace {

constexpr wchar_t kTotalStream[] = L"Total";
constexpr wchar_t kSubTotalStream[] = L"SubTotal";
constexpr wchar_t kSubTotalIndexStream[] = L"SubTotalIndex";
constexpr wchar_t kBackTotalStream[] = L"BackTotal";
constexpr wchar_t kSectionNameStream[] = L"SectionName";

bool SaveTotal(IStorage* storage, IFormLine* line, const wchar_t* name)
{
    const TOTAL_BLOCK* block = GetLineTotalBlock(line);
    if (!storage || !block)
        return false;
    WriteStreamValue(storage, name, *block);
    return true;
}

/// Makes the total line and gives it the stored block, which is read whole or not at all; the line is set up
/// either way, so that a line whose block is missing or cut shows the block it was made with.
int32_t LoadTotal(CExpenseMaster& master, IStorage* storage, int32_t position, ICopyContext* copy,
                  int32_t kind, int32_t variant, const wchar_t* name,
                  bool (CLineSetupHooks::*setup)(IFormLine*))
{
    const LINE_TYPE_KEY key{master.LineTypes().base + kind, 0, variant};
    const ComPtr<IFormLine> line =
        NewLine(&master, position, key, LoadedLineMode(CreateMode::Prepared, copy));
    if (!line)
        return -1;
    if (TOTAL_BLOCK* block = GetLineTotalBlock(line.Get())) {
        TOTAL_BLOCK stored{};
        if (const ComPtr<IStream> stream = TryOpenSubStream(storage, name);
            stream && CStreamReader(stream).ReadOrPost(stored))
            *block = stored;
        (master.*setup)(line.Get());
    }
    return line->GetLineID();
}

constexpr wchar_t kExtraStream[] = L"Add";
constexpr wchar_t kDefinerStream[] = L"Definer";
constexpr wchar_t kLineIndexStream[] = L"LineIndex";
constexpr wchar_t kInstitutesStream[] = L"ProjectInstitutes";

} // namespace

void ReadLineWorkType(IStorage* storage, IFormLine* line)
{
    const auto jobKinds = QueryAs<IJobKindData>(line);
    if (!jobKinds)
        return;
    // Every line with job kinds is stored with them, so a missing stream is posted; the line's other
    // streams are read all the same.
    ComPtr<IStream> stream;
    try {
        stream = OpenSubStream(storage, L"LineWorkType");
    } catch (const ECOMError&) {
        return;
    }
    CStreamReader in(stream);
    ReadJobKindData(in, jobKinds.Get());
}

void WriteExtraData(IStorage* storage, IFormLine* line)
{
    CStreamWriter out(CreateSubStream(storage, kExtraStream));
    const auto extra = QueryAs<ILineExtraData>(line);
    if (!extra)
        return;
    const LINE_EXTRA_DATA* block = extra->GetData();
    if (!block || !block->pSubContractor || !block->pJobCharacter) {
        out.Write(int32_t{0});
        return;
    }
    out.Write(int32_t{1});
    out.Write(*block->pSubContractor);
    out.Write(*block->pJobCharacter);
}

void ReadSubContractorAndJobCharacteristics(LINE_EXTRA_DATA& block, CStreamReader& in)
{
    SUBCONTRACTOR_DATA subContractor{};
    JOB_CHARACTER_DATA jobCharacter{};
    in.Read(subContractor);
    in.Read(jobCharacter);
    block.SubContractor = subContractor;
    block.JobCharacter = jobCharacter;
}

void ReadSubContractorAndJobCharacteristics(LINE_EXTRA_DATA& block, IStream* stream)
{
    if (!stream)
        ThrowNullObject("pStream");
    CStreamReader in{ComPtr<IStream>(stream)};
    ReadSubContractorAndJobCharacteristics(block, in);
}

void ReadExtraData(IStorage* storage, IFormLine* line)
{
    const auto extra = QueryAs<ILineExtraData>(line);
    if (!extra)
        return;
    LINE_EXTRA_DATA block{};
    ClearLineExtraData(block);
    if (const ComPtr<IStream> stream = TryOpenSubStream(storage, kExtraStream)) {
        CStreamReader in(stream);
        int32_t flag = 0;
        if (in.TryRead(flag) && flag == 0)
            return; // the line keeps the block it was made with
        try {
            if (flag != 0)
                ReadSubContractorAndJobCharacteristics(block, in);
        } catch (const ECOMError&) {
            // Posted; the line gets the cleared block.
            ClearLineExtraData(block);
        }
    }
    InitLineExtraDataHeader(block);
    extra->SetData(&block);
}

void WriteDefiner(IStorage* storage, IFormLine* line)
{
    int32_t definer = 0;
    line->GetDefiner(&definer);
    WriteStreamValue(storage, kDefinerStream, definer);
}

void ReadDefiner(IStorage* storage, IFormLine* line)
{
    if (int32_t definer = 0; TryReadStreamValue(storage, kDefinerStream, definer))
        line->SetDefiner(definer);
}

void WriteLineIndex(IStorage* storage, IFormLine* line)
{
    CStreamWriter out(CreateSubStream(storage, kLineIndexStream));
    if (LINE_TYPE_KEY key{}; SUCCEEDED(line->GetLineType(&key)))
        out.Write(key.iKey);
}

int32_t ReadLineIndex(IStorage* storage)
{
    int32_t variant = 0;
    TryReadStreamValue(storage, kLineIndexStream, variant);
    return variant;
}

void WriteCoefficients(IStorage* storage, IFormLine* line)
{
    CStreamWriter out(CreateSubStream(storage, kCoefficientsStream));
    const ComPtr<ICoefficient> list = QueryCoefficientList(line);
    const int32_t count = list ? list->GetCount() : 0;
    out.Write(count);
    for (int32_t i = 0; i < count; ++i) {
        EXPENSE_FACTOR factor = MakeNeutralFactor();
        CheckResultWithErrorInfo(list->GetFactor(i, &factor), list);
        out.Write(factor);
    }
}

std::vector<EXPENSE_FACTOR> ReadCoefficients(IStorage* storage, IFormLine* line)
{
    std::vector<EXPENSE_FACTOR> taken;
    const ComPtr<ICoefficient> list = QueryCoefficientList(line);
    const ComPtr<IStream> stream = list ? TryOpenSubStream(storage, kCoefficientsStream) : nullptr;
    if (!stream || FAILED(list->ClearFactors()))
        return taken;
    CStreamReader in(stream);
    int32_t count = 0;
    if (!in.ReadOrPost(count))
        return taken;
    for (int32_t i = 0; i < count; ++i) {
        EXPENSE_FACTOR factor = MakeNeutralFactor();
        if (!in.ReadOrPost(factor) || FAILED(list->AddFactor(&factor)))
            break;
        taken.push_back(factor);
    }
    return taken;
}

void WriteInstitutes(IStorage* storage, int32_t lineId, const InstituteAccessor& accept)
{
    std::map<int32_t, std::string> texts;
    for (auto key = std::rbegin(kInstituteKeys); key != std::rend(kInstituteKeys); ++key) {
        std::string text;
        if (accept && accept(lineId, *key, text))
            texts[*key] = std::move(text);
    }
    CStreamWriter out(CreateSubStream(storage, kInstitutesStream));
    out.WriteCount(texts.size());
    for (const auto& [key, text] : texts) {
        out.Write(key);
        out.WriteCounted(text);
    }
}

bool DropLineOfLostMaterial(CExpenseMaster& master, IFormLine* line, IFormLine* rate, int32_t storedLink,
                            int32_t number)
{
    // Only a line of the rate that the document load read last, as stored: a line that an import brings
    // after a rate the host refused stays with the rate above.
    const CResourceState& state = master.ResourceState();
    if (storedLink == -1 || !line || !rate || rate->GetLineID() != state.lastReadRate ||
        storedLink != state.lastReadRateStoredId)
        return false;
    const ComPtr<IExpenseLineData> data = QueryExpenseLine(rate);
    EXPENSE_MATERIAL* material = nullptr;
    if (data && SUCCEEDED(data->GetMaterial(number, &material)) && material)
        return false;
    // The line names its rate by the stored id, which may be the new id of another rate: it goes without
    // touching any rate's list.
    DetachResourceLine(line, ShownResource::Material);
    master.DeleteLine(line->GetLineID());
    master.ReportLostLines(1);
    return true;
}

std::vector<std::pair<int32_t, std::string>> ReadInstitutes(IStorage* storage)
{
    std::vector<std::pair<int32_t, std::string>> entries;
    const ComPtr<IStream> stream = TryOpenSubStream(storage, kInstitutesStream);
    if (!stream)
        return entries;
    CStreamReader in(stream);
    int32_t count = 0;
    if (!in.ReadOrPost(count))
        return entries;
    for (int32_t i = 0; i < count; ++i) {
        int32_t key = 0;
        int32_t length = 0;
        if (!in.ReadOrPost(key) || !in.ReadOrPost(length) || !in.HoldsOrPost(length, 1))
            break;
        entries.emplace_back(key, in.ReadAnsiText(length));
    }
    return entries;
}

bool CLineStorageHooks::SaveTotalLine(IStorage* storage, IFormLine* line, void*)
{
    return SaveTotal(storage, line, kTotalStream);
}

bool CLineStorageHooks::SaveSubTotalLine(IStorage* storage, IFormLine* line, void*)
{
    if (!SaveTotal(storage, line, kSubTotalStream))
        return false;
    CStreamWriter(CreateSubStream(storage, kSubTotalIndexStream))
        .Write(static_cast<int32_t>(GetLineIndex(line)));
    return true;
}

bool CLineStorageHooks::SaveBackTotalLine(IStorage* storage, IFormLine* line, void*)
{
    return SaveTotal(storage, line, kBackTotalStream);
}

int32_t CLineStorageHooks::LoadTotalLine(IStorage* storage, int32_t position, int32_t*, ICopyContext* copy)
{
    return LoadTotal(MasterOf(*this), storage, position, copy, LT_TOTAL, 0, kTotalStream,
                     &CLineSetupHooks::SetupTotalLine);
}

int32_t CLineStorageHooks::LoadSubTotalLine(IStorage* storage, int32_t position, int32_t*, ICopyContext* copy)
{
    int32_t variant = 0;
    TryReadStreamValue(storage, kSubTotalIndexStream, variant);
    return LoadTotal(MasterOf(*this), storage, position, copy, LT_SUBTOTAL, variant, kSubTotalStream,
                     &CLineSetupHooks::SetupSubTotalLine);
}

int32_t CLineStorageHooks::LoadBackTotalLine(IStorage* storage, int32_t position, int32_t*,
                                             ICopyContext* copy)
{
    return LoadTotal(MasterOf(*this), storage, position, copy, LT_BACK_TOTAL, 0, kBackTotalStream,
                     &CLineSetupHooks::SetupBackTotalLine);
}

bool CLineStorageHooks::SaveSectionNameLine(IStorage* storage, IFormLine* line, void*)
{
    CExpenseMaster& master = MasterOf(*this);
    // The writer of the section's caption writes it only of a section.
    if (!storage || !line || master.KindOf(GetLineType(line)) != LT_SECTION ||
        !GetLineProperty(line, LineField::Caption))
        return false;
    CStreamWriter(CreateSubStream(storage, kSectionNameStream))
        .WriteCounted(ToAnsi(GetLinePropertyText(line, LineField::Caption)));
    return true;
}

int32_t CLineStorageHooks::LoadSectionNameLine(IStorage* storage, int32_t, int32_t*, ICopyContext*)
{
    CExpenseMaster& master = MasterOf(*this);
    const ComPtr<IStream> stream = TryOpenSubStream(storage, kSectionNameStream);
    if (!stream)
        return -1;
    CStreamReader in(stream);
    int32_t length = 0;
    if (!in.ReadOrPost(length) || length <= 0 || !in.HoldsOrPost(length, 1))
        return -1;
    const std::wstring name = ToWide(in.ReadAnsiText(length));
    const CProxiQVKForm& form = master.FormProxy();
    form.FormCall49(name.c_str());
    TaskArray<int32_t> sections;
    if (FAILED(form.FormCall47(&sections, 0)))
        return -1;
    for (const int32_t id : sections) {
        ComPtr<IHostSection> section;
        if (SUCCEEDED(form.FormCall48(id, section.Put())) && section && HostTextW(section.Get()) == name) {
            master.SetSection(id);
            break;
        }
    }
    return -1;
}
