#include "master/persist/exchange_data.h"

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/record_forms.h"
#include "host/host_ids.h"
#include "common/stream_reader.h"
#include "common/stream_writer.h"
#include "host/copy_context.h"
#include "host/line_kinds.h"
#include "master/expense/expense_master.h"
#include "master/expense/line_kind_table.h"
#include "master/lines/line_conversions.h"
#include "master/expense/line_kinds.h"
#include "master/jobkinds/correction_factors.h"
#include "master/persist/document_parts.h"
#include "master/persist/job_kind_data_stream.h"
#include "master/persist/line_design.h"
#include "master/persist/line_type_codes.h"
#include "platform/com_object.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

using namespace DocumentParts;

namespace {

constexpr wchar_t kWorkTypeStream[] = L"MasterWorkType";
constexpr wchar_t kTotalStream[] = L"Total";
constexpr wchar_t kHiddenStorage[] = L"HiddenResource";
constexpr wchar_t kHiddenStream[] = L"HiddenResourceMaterialMap";

/// The lines of the master by the ids asked for: null where there is none.
ComPtr<IFormLine> FindLine(CExpenseMaster& master, int32_t id)
{
    ComPtr<IFormLine> line;
    if (FAILED(master.GetLine(id, line.Put())))
        return nullptr;
    return line;
}

/// The rate's writer keeps a failure of the rate's own hidden resources to itself, for a table keeps them in
/// its map as well; a transfer has them there alone, so one that they did not reach whole fails.
void CheckOwnHiddenResources(CExpenseMaster& master, IStorage* lines, const LineEntry& entry)
{
    const HiddenResourceMap& hidden = master.ResourceState().m_mapHiddenResources;
    const auto found = hidden.find(entry.id);
    if (found == hidden.end() || !IsRateLine(master, entry.line.Get()))
        return;
    const ComPtr<IStorage> line = OpenSubStorage(lines, NameOf(entry.id).c_str());
    const ComPtr<IStorage> own = TryOpenSubStorage(line.Get(), kHiddenStorage);
    const ComPtr<IStream> stream = own ? TryOpenSubStream(own.Get(), kHiddenStream) : nullptr;
    const std::size_t whole = 2 * sizeof(int32_t) + found->second.size() * StoredForm<RESOURCE_ENTRY>::kSize;
    if (!stream || CStreamReader(stream).Remaining() != whole)
        throw ECOMError(E_FAIL);
}

void SaveExchange(CExpenseMaster& master, const CountedArray<int>& ids, IStorage* storage)
{
    MASTER_DATA header = MakeHeader(master);
    header.iLineCount = ids.count;
    CStreamWriter(CreateSubStream(storage, kHeaderStream)).Write(header);
    {
        CStreamWriter out(CreateSubStream(storage, kLineIdsStream));
        for (int i = 0; i < ids.count; ++i)
            out.Write(static_cast<int32_t>(ids.items[i]));
    }
    std::vector<LineEntry> present;
    present.reserve(ids.count);
    for (int i = 0; i < ids.count; ++i)
        if (ComPtr<IFormLine> line = FindLine(master, ids.items[i]))
            present.push_back({std::move(line), ids.items[i]});
    {
        const ComPtr<IStorage> designs = CreateSubStorage(storage, kDesignStorage);
        for (const LineEntry& entry : present)
            if (!LINES_DESIGN(entry.line.Get())
                     .Write(CreateSubStream(designs.Get(), NameOf(entry.id).c_str()).Get()))
                throw ECOMError(E_FAIL);
        ThrowIfFailedWithErrorInfo(designs->Commit(STGC_DEFAULT), designs.Get());
    }
    const ComPtr<IStorage> lines = CreateSubStorage(storage, kLinesStorage);
    for (const LineEntry& entry : present) {
        SaveLine(master, lines.Get(), entry, LineForm::Exchange);
        CheckOwnHiddenResources(master, lines.Get(), entry);
    }
    ThrowIfFailedWithErrorInfo(lines->Commit(STGC_DEFAULT), lines.Get());
}

/// A total of the transfer storage, with its block when the stream is there.
void LoadExchangeTotal(CExpenseMaster& master, IStorage* storage, int32_t position,
                       const CommonLineStreams& common)
{
    const ComPtr<IFormLine> line = NewPlainLine(master, position, LT_TOTAL, nullptr);
    if (!line)
        return;
    if (_EXTENDED_DATA* data = line->GetData();
        data && data->iType == RecordType::Blocks && data->Blocks.pBlocks[LineBlock::Total] &&
        data->Blocks.cbBlocks[LineBlock::Total] >= static_cast<int>(sizeof(TOTAL_BLOCK))) {
        TOTAL_BLOCK block{};
        if (const ComPtr<IStream> stream = TryOpenSubStream(storage, kTotalStream);
            stream && CStreamReader(stream).TryRead(block))
            *static_cast<TOTAL_BLOCK*>(data->Blocks.pBlocks[LineBlock::Total]) = block;
    }
    ApplyCommon(line.Get(), common);
    master.SetupTotalLine(line.Get());
}

/// Whether the master's part of a transfer makes a line of the stored code: totals, factor lines, section
/// lines and the kinds without data that the table has; every other stored line it leaves.
bool IsMasterLineCode(CExpenseMaster& master, int32_t code)
{
    switch (code) {
    case StoredTypeCode::Factor:
    case StoredTypeCode::Total:
    case StoredTypeCode::Section:
        return true;
    case StoredTypeCode::TableHeader:
    case StoredTypeCode::TableSubheader:
    case StoredTypeCode::Empty:
        return master.LineKinds().RowOfStoredCode(code) != nullptr;
    default:
        return false;
    }
}

void LoadExchangeMasterLine(CExpenseMaster& master, IStorage* lines, int32_t storedId, int32_t position)
{
    const ComPtr<IStorage> storage = OpenSubStorage(lines, NameOf(storedId).c_str());
    const CommonLineStreams common = ReadCommonStreams(storage.Get());
    if (!IsMasterLineCode(master, common.type))
        return;
    switch (common.type) {
    case StoredTypeCode::Factor:
        master.LoadFactorLine(storage.Get(), position, nullptr, nullptr);
        break;
    case StoredTypeCode::Total:
        LoadExchangeTotal(master, storage.Get(), position, common);
        break;
    case StoredTypeCode::TableHeader:
    case StoredTypeCode::TableSubheader:
    case StoredTypeCode::Empty:
        if (const ComPtr<IFormLine> line = NewPlainLine(
                master, position, master.LineKinds().RowOfStoredCode(common.type)->kind, nullptr))
            ApplyCommon(line.Get(), common);
        break;
    case StoredTypeCode::Section:
        if (const ComPtr<IFormLine> line = NewPlainLine(master, position, LT_SECTION, nullptr)) {
            ApplyCommon(line.Get(), common);
            master.SetupExpenseLineData(line.Get());
        }
        break;
    default:
        break;
    }
}

/// Of the stored lines that a damaged count leaves out, those that the master's part would have made: the
/// lines of its codes, as far as their type can be read. The others a transfer leaves to the lines read one
/// by one.
int32_t CountMasterLinesLeftOut(CExpenseMaster& master, IStorage* lines, const std::vector<int32_t>& ids)
{
    return static_cast<int32_t>(std::ranges::count_if(ids, [&](int32_t id) {
        const std::optional<int32_t> code = TryReadStoredType(lines, id);
        return code && IsMasterLineCode(master, *code);
    }));
}

void ReadMasterData(CExpenseMaster& master, IStorage* storage)
{
    int32_t count = 0;
    if (const ComPtr<IStream> stream = TryOpenSubStream(storage, kHeaderStream)) {
        MASTER_DATA header{};
        if (CStreamReader(stream).TryRead(header)) {
            master.SetSectionEx(header.iSection, true);
            master.Options().jobKindOptions = header.dwWorkTypeOptions;
            count = header.iLineCount;
        }
    }
    const int32_t position = GetFirstLineOfNextMaster(master);
    // A transfer of lines never carries the master's properties.
    LoadMasterProps(master, TryOpenSubStorage(storage, kPropertiesStorage));
    LoadFactorsKZ(master, storage);
    if (const ComPtr<IStream> stream = TryOpenSubStream(storage, kWorkTypeStream)) {
        try {
            CStreamReader in(stream);
            ReadJobKindDataStream(in, master.JobKindState().indexing, master.JobKindState().indirect);
        } catch (const ECOMError&) {
            // Posted; the master keeps what was read of its job kinds.
        }
    }
    // The ids past the count: a sound save counts every id it writes.
    std::vector<int32_t> leftOut;
    const std::vector<int32_t> ids = ReadLineIds(storage, count, leftOut);
    const ComPtr<IStorage> lines = OpenSubStorage(storage, kLinesStorage);
    for (const int32_t id : ids) {
        try {
            LoadExchangeMasterLine(master, lines.Get(), id, position);
        } catch (const ECOMError&) {
            // Posted by the storage helpers; the next line is read.
        }
    }
    if (const int32_t lost = CountMasterLinesLeftOut(master, lines.Get(), leftOut); lost > 0)
        master.ReportLostLines(lost);
    SetMasterPropertyInt(&master, Property::MachLabourCost34, 0);
}

/// The quantity of a line that arrives alone: the user gives it anew.
void ClearQuantity(CExpenseMaster& master, IFormLine* line)
{
    _EXTENDED_DATA* data = line->GetData();
    if (!data)
        return;
    // The quantity is kept where the line keeps its identity; a resource line keeps its quantity.
    const IdentityRecord identity = master.LineKinds().Row(master.KindOf(GetLineType(line))).identity;
    if (identity == IdentityRecord::Rate && data->iType == RecordType::Expense) {
        data->Expense.dblQuantity = 0.0;
        return;
    }
    if (data->iType != RecordType::Blocks || !data->Blocks.pBlocks[LineBlock::Record])
        return;
    void* record = data->Blocks.pBlocks[LineBlock::Record];
    const int size = data->Blocks.cbBlocks[LineBlock::Record];
    if (identity == IdentityRecord::Machine && size >= static_cast<int>(sizeof(EXP_MACHINE2)))
        static_cast<EXP_MACHINE2*>(record)->dblQuantity = 0.0;
    else if (identity == IdentityRecord::Material && size >= static_cast<int>(sizeof(EXP_MATERIAL)))
        static_cast<EXP_MATERIAL*>(record)->dblQuantity = 0.0;
}

ComPtr<IFormLine> ReadLine(CExpenseMaster& master, int32_t storedId, int32_t position, IStorage* storage)
{
    const ComPtr<IStorage> lines = OpenSubStorage(storage, kLinesStorage);
    const ComPtr<IStorage> sub = OpenSubStorage(lines.Get(), NameOf(storedId).c_str());
    const CommonLineStreams common = ReadCommonStreams(sub.Get());
    // Only lines that can stand alone come this way: rates, materials, machines, transport and loading with
    // no number, and resource lines.
    const LineKindRow* stored = master.LineKinds().RowOfStoredCode(common.type);
    const bool numbered = stored && stored->readerTakesNumber;
    const bool resource = stored && stored->resource == ShownResource::Material;
    if (!(numbered || resource) || !stored->reader)
        throw ECOMError(E_FAIL);
    int32_t number = -1;
    const int32_t id = (master.*stored->reader)(sub.Get(), position, numbered ? &number : nullptr, nullptr);
    if (id == -1)
        throw ECOMError(E_FAIL);
    ComPtr<IFormLine> line;
    ThrowIfFailed(master.GetLine(id, line.Put()));
    if (!line)
        throw ECOMError(E_FAIL);
    ApplyCommon(line.Get(), common);
    ThrowIfFailed(master.LoadLineAdditionalData(line.Get(), OpenSubStream(sub.Get(), L"AssignedData").Get()));
    ClearQuantity(master, line.Get());
    return line;
}

/// Every failure is E_FAIL here, once the storage helpers have posted it.
template <class Work>
HRESULT AnswerFail(Work&& work)
{
    return ComBoundaryWith(CurrentExceptionAsFail, std::forward<Work>(work));
}

class CMasterExchangeData final : public ComObject<IExpMasterExchangeData>
{
public:
    explicit CMasterExchangeData(CExpenseMaster& master) : m_master(master) {}

    HRESULT STDMETHODCALLTYPE ReadExchangeLines(int storedLineId, int insertBefore, IStorage* storage,
                                                IFormLine** line) override
    {
        if (!storage || !line)
            return E_INVALIDARG;
        *line = nullptr;
        return AnswerFail([&] {
            ComPtr<IFormLine> read = m_master.ReadExchangeLine(storedLineId, insertBefore, storage);
            if (!read)
                throw ECOMError(E_FAIL);
            *line = read.Detach();
        });
    }

    HRESULT STDMETHODCALLTYPE ReadExchangeMasterData(IStorage* storage) override
    {
        if (!storage)
            return E_INVALIDARG;
        return AnswerFail([&] { ReadMasterData(m_master, storage); });
    }

    int STDMETHODCALLTYPE FindTotalLineId() override
    {
        // The first of the closing lines in the table's order.
        for (const LineEntry& entry : m_master.Lines()) {
            if (m_master.LineKinds().Row(m_master.KindOf(GetLineType(entry.line.Get()))).closesTable)
                return entry.id;
        }
        return -1;
    }

    HRESULT STDMETHODCALLTYPE SaveExchangeData(const CountedArray<int>* lineIds, IStorage* storage) override
    {
        if (!lineIds || !storage)
            return E_INVALIDARG;
        return AnswerFail([&] { m_master.SaveExchangeLines(*lineIds, storage); });
    }

    HRESULT STDMETHODCALLTYPE LoadExchangeData(int insertBefore, IStorage* storage, int checkOnly,
                                               ICopyContext* identities) override
    {
        return m_master.LoadExchangeData(insertBefore, storage, checkOnly,
                                         static_cast<IUnknown*>(identities));
    }

private:
    CExpenseMaster& m_master;
};

} // namespace

void CLineStorageHooks::SaveExchangeLines(const CountedArray<int>& ids, IStorage* storage)
{
    SaveExchange(MasterOf(*this), ids, storage);
}

ComPtr<IFormLine> CLineStorageHooks::ReadExchangeLine(int32_t storedId, int32_t position, IStorage* storage)
{
    return ReadLine(MasterOf(*this), storedId, position, storage);
}

ComPtr<IExpMasterExchangeData> MakeMasterExchangeData(CExpenseMaster& master)
{
    return MakeCom<CMasterExchangeData>(master);
}
