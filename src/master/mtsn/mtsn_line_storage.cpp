// The streams of the MTSN master's own lines: the rows of a rate and the material lines under it. A reader
// makes the line at the load position, which links it to the rate above it, and lays the stored blocks over
// the blocks that the creation gave it, keeping the links of the creation.

#include "common/host_log.h"
#include "common/host_objects.h"
#include "common/storage.h"
#include "common/stream_reader.h"
#include "common/stream_writer.h"
#include "common/text.h"
#include "platform/com_error.h"
#include "host/host_ids.h"
#include "host/message_log.h"
#include "master/expense/line_kinds.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "master/mtsn/mtsn_line_storage.h"
#include "master/persist/line_streams.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kComponentStream[] = L"Component";
constexpr wchar_t kCostStream[] = L"Cost";
constexpr wchar_t kProfitStream[] = L"Profit";
constexpr wchar_t kCostProfitStream[] = L"CostProfit";
constexpr wchar_t kLabourStream[] = L"LabourCost";
constexpr wchar_t kExpTotalStream[] = L"ExpTotal";
constexpr wchar_t kResourceStream[] = L"Resource";
constexpr wchar_t kResourceBackStream[] = L"ResourceBack";

constexpr wchar_t kCostVariantChanged[] = L"Изменен тип строки накладных расходов";
constexpr wchar_t kProfitVariantChanged[] = L"Изменен тип строки сметной прибыли";

/// The blocks of a line's type-5 record that a writer writes, each present with its size; empty when one is
/// missing.
std::vector<std::pair<const void*, int32_t>> BlocksToWrite(IFormLine* line,
                                                           std::initializer_list<int> indices)
{
    const LINE_BLOCKS* blocks = LineBlocksOf(line);
    std::vector<std::pair<const void*, int32_t>> found;
    if (!blocks)
        return {};
    for (const int index : indices) {
        if (!blocks->pBlocks[index] || blocks->cbBlocks[index] <= 0)
            return {};
        found.emplace_back(blocks->pBlocks[index], blocks->cbBlocks[index]);
    }
    return found;
}

/// Reads each block with the size that the created line holds for it, then the flags word; the line keeps
/// what the creation gave it unless the whole group is there.
void ReadBlocksAndFlags(CStreamReader& in, IFormLine* line, std::initializer_list<int> indices)
{
    LINE_BLOCKS* blocks = LineBlocksOf(line);
    std::vector<std::vector<uint8_t>> read;
    for (const int index : indices) {
        if (!blocks || !blocks->pBlocks[index])
            throw ECOMError(E_FAIL);
        std::vector<uint8_t>& bytes = read.emplace_back(static_cast<std::size_t>(blocks->cbBlocks[index]));
        in.ReadBytes(bytes.data(), bytes.size());
    }
    uint32_t flags = 0;
    in.Read(flags);
    std::size_t taken = 0;
    for (const int index : indices) {
        std::memcpy(blocks->pBlocks[index], read[taken].data(), read[taken].size());
        ++taken;
    }
    line->SetCalcFlags(~0u, flags);
}

/// The variant at the head of a row's stream; nothing when it cannot be read. The row is not made without
/// it, so a missing stream is posted to the host's log as a cut one is.
std::optional<int32_t> ReadVariant(IStorage* storage, const wchar_t* name)
{
    ComPtr<IStream> stream;
    try {
        stream = OpenSubStream(storage, name);
    } catch (const ECOMError&) {
        return std::nullopt;
    }
    int32_t variant = 0;
    if (!CStreamReader(stream).ReadOrPost(variant))
        return std::nullopt;
    return variant;
}

} // namespace

ComPtr<IFormLine> MakeStoredLine(CExpenseMasterMTSNNew& master, int32_t position, int32_t kind,
                                 int32_t variant)
{
    const int32_t type = master.LineTypes().base + kind;
    std::string why = "the table refused it";
    try {
        if (ComPtr<IFormLine> line = NewLine(&master, position, {type, 0, variant}, CreateMode::Prepared)) {
            // The master makes no line of overhead and profit together, so its creation gives it no block:
            // the reader gives it the block of a new row of its rate, over which the stored values are laid.
            if (kind == LT_COST_PROFIT && !master.GetSpecialLineData(line.Get())) {
                COST_PROFIT_DATA block;
                InitCostProfitData(&block);
                ComPtr<IFormLine> rate;
                if (SUCCEEDED(
                        master.FindLine(line.Get(), master.LineTypes().base + LT_EXPENSE, rate.Put())) &&
                    rate) {
                    block.iExpenseLineID = rate->GetLineID();
                    int32_t definer = 0;
                    if (SUCCEEDED(rate->GetDefiner(&definer)))
                        line->SetDefiner(definer);
                }
                SetLineBlocks(line.Get(), {BlockOf(block)});
            }
            return line;
        }
    } catch (const ECOMError& error) {
        why = StrFormat("%s(0x%08X)", error.Description(), error.Code());
    } catch (...) {
        why = "the table failed";
    }
    // A stored row that cannot be made again is lost from the table: the log says so.
    ReportToHostLogA(
        StrFormat("Can not create the stored line of type %d variant %d: %s\n", type, variant, why),
        LogKind::Failure);
    return {};
}

bool CExpenseMasterMTSNNew::SaveComponentLine(IStorage* storage, IFormLine* line, void*)
{
    const auto blocks = BlocksToWrite(line, {0, 1});
    if (!storage || blocks.empty())
        return false;
    CStreamWriter out(CreateSubStream(storage, kComponentStream));
    out.Write(static_cast<int32_t>(GetLineIndex(line)));
    for (const auto& [bytes, size] : blocks)
        out.WriteBytes(bytes, static_cast<std::size_t>(size));
    out.Write(line->GetCalcFlags());
    return true;
}

int32_t CExpenseMasterMTSNNew::LoadComponentLine(IStorage* storage, int32_t position, int32_t*, ICopyContext*)
{
    if (!storage)
        return -1;
    const std::optional<int32_t> variant = ReadVariant(storage, kComponentStream);
    if (!variant)
        return -1;
    const ComPtr<IFormLine> line = MakeStoredLine(*this, position, LT_COMPONENT, *variant);
    EXP_MATERIAL* material = GetExpMaterial(line.Get());
    if (!material || !GetComponentDataSecond(line.Get()))
        return -1;
    const int32_t rateId = material->liExpenceLineID;
    ReadWhatIsThere(storage, kComponentStream, [&](CStreamReader& in) {
        in.Skip(sizeof(int32_t));
        ReadBlocksAndFlags(in, line.Get(), {0, 1});
    });
    // The link and the name come from the creation; the price from the rate.
    material = GetExpMaterial(line.Get());
    std::memset(GetComponentDataSecond(line.Get())->wcName, 0, sizeof(COMPONENT_DATA::wcName));
    material->liExpenceLineID = rateId;
    material->iOldDBID = -rateId;
    ReadComponentPriceFromRate(line.Get());
    return line->GetLineID();
}

namespace {

/// "Cost", "Profit", "CostProfit": the variant, the 536 bytes of the row's block, the flags word.
bool SaveCostProfit(CExpenseMasterMTSNNew& master, IStorage* storage, IFormLine* line, const wchar_t* name)
{
    const COST_PROFIT_DATA* block = master.GetSpecialLineData(line);
    if (!storage || !block)
        return false;
    CStreamWriter out(CreateSubStream(storage, name));
    out.Write(static_cast<int32_t>(GetLineIndex(line)));
    // The stored form is the shorter block, whichever the line holds.
    out.WriteBytes(block, sizeof(COST_PROFIT_DATA));
    out.Write(line->GetCalcFlags());
    return true;
}

/// Reads a row of overhead or profit: only its coefficient, and a variant above 1 by its lowest bit, which
/// the host's log is told.
int32_t LoadCostProfit(CExpenseMasterMTSNNew& master, IStorage* storage, int32_t position, int32_t kind,
                       const wchar_t* name, const wchar_t* changedNote)
{
    if (!storage)
        return -1;
    const std::optional<int32_t> stored = ReadVariant(storage, name);
    if (!stored)
        return -1;
    int32_t variant = *stored;
    if (static_cast<uint32_t>(variant) > 1u) {
        variant &= 1;
        ReportToHostLog(WideView(changedNote), 0);
    }
    const ComPtr<IFormLine> line = MakeStoredLine(master, position, kind, variant);
    COST_PROFIT_DATA* block = master.GetSpecialLineData(line.Get());
    if (!block)
        return -1;
    ReadWhatIsThere(storage, name, [&](CStreamReader& in) {
        in.Skip(sizeof(int32_t));
        COST_PROFIT_DATA read;
        InitCostProfitData(&read);
        in.ReadBytes(&read, sizeof read);
        // The line keeps its rate, total and name from its creation.
        block->dblCoefficient = read.dblCoefficient;
        uint32_t flags = 0;
        in.Read(flags);
        line->SetCalcFlags(~0u, flags);
    });
    master.AfterCostProfitLineChange(line.Get());
    return line->GetLineID();
}

} // namespace

bool CExpenseMasterMTSNNew::SaveCostLine(IStorage* storage, IFormLine* line, void*)
{
    return SaveCostProfit(*this, storage, line, kCostStream);
}

bool CExpenseMasterMTSNNew::SaveProfitLine(IStorage* storage, IFormLine* line, void*)
{
    return SaveCostProfit(*this, storage, line, kProfitStream);
}

bool CExpenseMasterMTSNNew::SaveCostProfitLine(IStorage* storage, IFormLine* line, void*)
{
    return SaveCostProfit(*this, storage, line, kCostProfitStream);
}

int32_t CExpenseMasterMTSNNew::LoadCostLine(IStorage* storage, int32_t position, int32_t*, ICopyContext*)
{
    return LoadCostProfit(*this, storage, position, LT_COST, kCostStream, kCostVariantChanged);
}

int32_t CExpenseMasterMTSNNew::LoadProfitLine(IStorage* storage, int32_t position, int32_t*, ICopyContext*)
{
    return LoadCostProfit(*this, storage, position, LT_PROFIT, kProfitStream, kProfitVariantChanged);
}

int32_t CExpenseMasterMTSNNew::LoadCostProfitLine(IStorage* storage, int32_t position, int32_t*,
                                                  ICopyContext*)
{
    return LoadCostProfit(*this, storage, position, LT_COST_PROFIT, kCostProfitStream, kCostVariantChanged);
}

bool CExpenseMasterMTSNNew::SaveLabourCostLine(IStorage* storage, IFormLine* line, void*)
{
    const auto blocks = BlocksToWrite(line, {0, 1, 2});
    if (!storage || blocks.empty())
        return false;
    CStreamWriter out(CreateSubStream(storage, kLabourStream));
    for (const auto& [bytes, size] : blocks)
        out.WriteBytes(bytes, static_cast<std::size_t>(size));
    out.Write(line->GetCalcFlags());
    return true;
}

int32_t CExpenseMasterMTSNNew::LoadLabourCostLine(IStorage* storage, int32_t position, int32_t*,
                                                  ICopyContext*)
{
    if (!storage)
        return -1;
    const ComPtr<IFormLine> line = MakeStoredLine(*this, position, LT_LABOUR_RESOURCE, 0);
    auto* owner = static_cast<COST_PROFIT_DATA*>(LineBlockOfSize(line.Get(), 2, BlockSize::CostProfit));
    if (!LineBlockOfSize(line.Get(), 0, BlockSize::Labour) || !owner)
        return -1;
    const int32_t rateId = owner->iExpenseLineID;
    ReadWhatIsThere(storage, kLabourStream, [&](CStreamReader& in) {
        ReadBlocksAndFlags(in, line.Get(), {0, 1, 2});
    });
    static_cast<COST_PROFIT_DATA*>(LineBlockOfSize(line.Get(), 2, BlockSize::CostProfit))->iExpenseLineID =
        rateId;
    SetupLabourResourceLine(line.Get());
    return line->GetLineID();
}

bool CExpenseMasterMTSNNew::SaveExpTotalLine(IStorage* storage, IFormLine* line, void*)
{
    const COST_PROFIT_DATA* block = GetSpecialLineData(line);
    if (!storage || !block)
        return false;
    int32_t definer = 0;
    line->GetDefiner(&definer);
    CStreamWriter out(CreateSubStream(storage, kExpTotalStream));
    out.Write(definer);
    out.WriteBytes(block, sizeof(COST_PROFIT_DATA));
    out.Write(line->GetCalcFlags());
    return true;
}

int32_t CExpenseMasterMTSNNew::LoadExpTotalLine(IStorage* storage, int32_t position, int32_t*, ICopyContext*)
{
    if (!storage)
        return -1;
    const ComPtr<IFormLine> line = MakeStoredLine(*this, position, LT_EXP_TOTAL, 0);
    COST_PROFIT_DATA* block = GetSpecialLineData(line.Get());
    if (!block)
        return -1;
    const int32_t rateId = block->iExpenseLineID;
    ReadWhatIsThere(storage, kExpTotalStream, [&](CStreamReader& in) {
        int32_t definer = 0;
        in.Read(definer);
        line->SetDefiner(definer);
        COST_PROFIT_DATA read;
        in.ReadBytes(&read, sizeof read);
        uint32_t flags = 0;
        in.Read(flags);
        std::memcpy(block, &read, sizeof read);
        line->SetCalcFlags(~0u, flags);
    });
    GetSpecialLineData(line.Get())->iExpenseLineID = rateId;
    AfterExpTotalLineChange(line.Get());
    return line->GetLineID();
}

// The materials under a rate, with their components.

namespace {

/// A material under a rate: its record and flags word in its stream, its component of the block of the
/// index in "Component".
bool SaveMaterial(IStorage* storage, IFormLine* line, const wchar_t* name, int componentIndex)
{
    const auto record = BlocksToWrite(line, {0});
    if (!storage || record.empty())
        return false;
    {
        CStreamWriter out(CreateSubStream(storage, name));
        out.WriteBytes(record[0].first, static_cast<std::size_t>(record[0].second));
        out.Write(line->GetCalcFlags());
    }
    if (const void* component = LineBlockOfSize(line, componentIndex, BlockSize::Component))
        WriteStreamExact(CreateSubStream(storage, kComponentStream).Get(), component, BlockSize::Component);
    return true;
}

/// Reads a material under a rate and its component, and links it to the rate above it (`withInstitutes`,
/// which reads its institutes too) or to none.
int32_t LoadMaterial(CExpenseMasterMTSNNew& master, IStorage* storage, int32_t position, int32_t kind,
                     const wchar_t* name, int componentIndex, bool withInstitutes)
{
    if (!storage)
        return -1;
    const ComPtr<IFormLine> line = MakeStoredLine(master, position, kind, 0);
    if (!master.GetExpMaterial(line.Get()))
        return -1;
    // The stored link names a line of the table that was saved: the link is the creation's, or the rate's
    // found above the line.
    const int32_t createdLink = master.GetExpMaterial(line.Get())->liExpenceLineID;
    ReadWhatIsThere(storage, name, [&](CStreamReader& in) {
        EXP_MATERIAL read;
        in.ReadBytes(&read, sizeof read);
        std::memcpy(master.GetExpMaterial(line.Get()), &read, sizeof read);
        if (componentIndex == 2)
            master.LoadResourceBackExtra(storage, line.Get());
        uint32_t flags = 0;
        in.Read(flags);
        line->SetCalcFlags(~0u, flags);
    });
    ReadWhatIsThere(storage, kComponentStream, [&](CStreamReader& in) {
        if (void* component = LineBlockOfSize(line.Get(), componentIndex, BlockSize::Component)) {
            COMPONENT_DATA read;
            in.ReadBytes(&read, sizeof read);
            std::memcpy(component, &read, sizeof read);
        }
    });
    EXP_MATERIAL* material = master.GetExpMaterial(line.Get());
    const int32_t storedLink = material->liExpenceLineID;
    material->liExpenceLineID = createdLink;
    if (withInstitutes) {
        for (auto& [key, text] : ReadInstitutes(storage))
            master.SetResourceInstitute(line->GetLineID(), key, std::move(text));
        ComPtr<IFormLine> rate;
        if (SUCCEEDED(master.FindLine(line.Get(), master.LineTypes().base + LT_EXPENSE, rate.Put())) &&
            rate) {
            material->liExpenceLineID = rate->GetLineID();
            if (DropLineOfLostMaterial(master, line.Get(), rate.Get(), storedLink, material->iPos))
                return -1;
        }
    } else {
        material->liExpenceLineID = -1;
    }
    if (componentIndex == 2)
        master.SetupReturnableMaterialResourceLine(line.Get());
    else
        master.SetupMaterialResourceLine(line.Get());
    return line->GetLineID();
}

} // namespace

bool CExpenseMasterMTSNNew::SaveResourceLine(IStorage* storage, IFormLine* line, void*)
{
    return SaveMaterial(storage, line, kResourceStream, 1);
}

bool CExpenseMasterMTSNNew::SaveResourceBackLine(IStorage* storage, IFormLine* line, void*)
{
    return SaveMaterial(storage, line, kResourceBackStream, 2);
}

int32_t CExpenseMasterMTSNNew::LoadResourceLine(IStorage* storage, int32_t position, int32_t*, ICopyContext*)
{
    return LoadMaterial(*this, storage, position, LT_RESOURCE, kResourceStream, 1, true);
}

int32_t CExpenseMasterMTSNNew::LoadResourceBackLine(IStorage* storage, int32_t position, int32_t*,
                                                    ICopyContext*)
{
    return LoadMaterial(*this, storage, position, LT_RESOURCE_BACK, kResourceBackStream, 2, true);
}

int32_t CExpenseMasterMTSNNew::LoadResourceLineNoInstitutes(IStorage* storage, int32_t position, int32_t*,
                                                            ICopyContext*)
{
    return LoadMaterial(*this, storage, position, LT_RESOURCE, kResourceStream, 1, false);
}

int32_t CExpenseMasterMTSNNew::LoadResourceBackLineNoInstitutes(IStorage* storage, int32_t position, int32_t*,
                                                                ICopyContext*)
{
    return LoadMaterial(*this, storage, position, LT_RESOURCE_BACK, kResourceBackStream, 2, false);
}

namespace {

/// A material or machine line read as the expense master stores it, given its component: the stored one
/// when the line's sub-storage holds it whole, else a fresh one; either takes the price of the record, as
/// the calculation gives it.
template <class Record>
int32_t WithComponent(CExpenseMasterMTSNNew& master, IStorage* storage, int32_t id)
{
    ComPtr<IFormLine> line;
    if (id == -1 || FAILED(master.GetLine(id, line.Put())) || !line)
        return id;
    auto* record = static_cast<Record*>(LineBlockOfSize(line.Get(), 0, static_cast<int32_t>(sizeof(Record))));
    if (!record || FindComponentDataSecond(line.Get()))
        return id;
    const Record kept = *record;
    COMPONENT_DATA component = MakeComponentData(kept.dblPrice);
    ReadWhatIsThere(storage, kComponentStream, [&](CStreamReader& in) {
        COMPONENT_DATA read;
        in.ReadBytes(&read, sizeof read);
        component = read;
    });
    component.dblPrice = kept.dblPrice;
    SetLineBlocks(line.Get(), {BlockOf(kept), BlockOf(component)});
    return id;
}

/// The component of a material or machine line beside the expense master's streams of the line.
bool WithComponentWritten(IStorage* storage, IFormLine* line, bool written)
{
    if (written)
        if (const void* component = FindComponentDataSecond(line))
            WriteStreamExact(CreateSubStream(storage, kComponentStream).Get(), component,
                             BlockSize::Component);
    return written;
}

} // namespace

bool CExpenseMasterMTSNNew::SaveUnaccountedMaterialLine(IStorage* storage, IFormLine* line, void* filter)
{
    return WithComponentWritten(storage, line,
                                CExpenseMasterPI::SaveUnaccountedMaterialLine(storage, line, filter));
}

bool CExpenseMasterMTSNNew::SaveUnaccountedMachineLine(IStorage* storage, IFormLine* line, void* filter)
{
    return WithComponentWritten(storage, line,
                                CExpenseMasterPI::SaveUnaccountedMachineLine(storage, line, filter));
}

int32_t CExpenseMasterMTSNNew::LoadUnaccountedMaterialLine(IStorage* storage, int32_t position,
                                                           int32_t* number, ICopyContext* copy)
{
    return WithComponent<EXP_MATERIAL2>(
        *this, storage, LoadMaterialLine(*this, storage, position, number, copy, StoredComponent::Leave));
}

int32_t CExpenseMasterMTSNNew::LoadUnaccountedMachineLine(IStorage* storage, int32_t position,
                                                          int32_t* number, ICopyContext* copy)
{
    return WithComponent<EXP_MACHINE2>(
        *this, storage, LoadMachineLine(*this, storage, position, number, copy, StoredComponent::Leave));
}
