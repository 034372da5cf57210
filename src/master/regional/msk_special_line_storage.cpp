// The streams of the special lines of a regional rate, of its overhead-and-profit line and the extra stream
// of a returnable material. A reader makes the line at the load position, which fills it from the rate
// above it, and lays the stored blocks over the blocks that the creation gave, each block only when it was
// read whole; the line keeps the link to its rate that the creation gave.

#include "common/host_objects.h"
#include "common/storage.h"
#include "common/stream_reader.h"
#include "common/stream_writer.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/mtsn/mtsn_line_storage.h"
#include "master/persist/line_streams.h"
#include "master/regional/expense_master_msk.h"
#include "master/regional/msk_special_lines.h"
#include "platform/com_error.h"

#include <cstring>

namespace {

constexpr wchar_t kCostProfitStream[] = L"CostProfit";
constexpr wchar_t kReturnableExtraStream[] = L"MO_Specific";

/// The variant of an overhead-and-profit line whose stream does not say it.
constexpr int32_t kDefaultCostProfitVariant = 0;

/// Reads the next `size` bytes into a buffer that starts as `block` is, and copies them over it only when
/// all of them were there.
template <class Block>
void ReadBlockOver(CStreamReader& in, Block& block, const Block& fresh)
{
    Block read = fresh;
    in.ReadBytes(&read, sizeof read);
    block = read;
}

} // namespace

bool CExpenseMasterMsk::SaveSpecialLine(IStorage* storage, IFormLine* line, const SpecialLineKind& special)
{
    const LINE_BLOCKS* blocks = storage ? LineBlocksOf(line) : nullptr;
    constexpr int material = SpecialLineBlock::Material;
    constexpr int component = SpecialLineBlock::Component;
    if (!blocks || !blocks->pBlocks[material] || blocks->cbBlocks[material] <= 0)
        return false;
    const bool withComponent = special.component != SpecialLineKind::Component::None;
    if (withComponent && (!blocks->pBlocks[component] || blocks->cbBlocks[component] <= 0))
        return false;
    CStreamWriter out(CreateSubStream(storage, special.stream));
    out.WriteBytes(blocks->pBlocks[material], static_cast<std::size_t>(blocks->cbBlocks[material]));
    if (withComponent)
        out.WriteBytes(blocks->pBlocks[component], static_cast<std::size_t>(blocks->cbBlocks[component]));
    out.Write(line->GetCalcFlags());
    return true;
}

int32_t CExpenseMasterMsk::LoadSpecialLine(IStorage* storage, int32_t position,
                                           const SpecialLineKind& special,
                                           bool (CExpenseMasterMTSNNew::*afterLoad)(IFormLine*))
{
    const ComPtr<IFormLine> line = MakeStoredLine(*this, position, special.kind, 0);
    EXP_MATERIAL* material = GetExpMaterial(line.Get());
    const bool withComponent = special.component != SpecialLineKind::Component::None;
    if (!material || (withComponent && !GetComponentDataSecond(line.Get())))
        return -1;
    const int32_t rateId = material->liExpenceLineID;
    ReadWhatIsThere(storage, special.stream, [&](CStreamReader& in) {
        EXP_MATERIAL zero;
        std::memset(&zero, 0, sizeof zero);
        ReadBlockOver(in, *GetExpMaterial(line.Get()), zero);
        if (withComponent)
            ReadBlockOver(in, *GetComponentDataSecond(line.Get()), MakeComponentData(0.0));
        uint32_t flags = 0;
        in.Read(flags);
        line->SetCalcFlags(~0u, flags);
    });
    GetExpMaterial(line.Get())->liExpenceLineID = rateId;
    (this->*afterLoad)(line.Get());
    // The upkeep of the rate's lines would take away unsaid, at the next recalculation, a line whose rate
    // has not what it shows, as a line that a damaged type code names a special line is.
    ComPtr<IFormLine> rateLine;
    if (rateId == -1 || FAILED(GetLine(rateId, rateLine.Put())) || !rateLine ||
        !RateShowsSpecialLine(special.kind, rateLine.Get())) {
        DeleteLine(line->GetLineID());
        ReportLostLines(1);
        return -1;
    }
    return line->GetLineID();
}

bool CExpenseMasterMsk::SaveSalaryUniversalLine(IStorage* storage, IFormLine* line, void*)
{
    return SaveSpecialLine(storage, line, SpecialLines::kSalaryUniversal);
}

bool CExpenseMasterMsk::SaveMachinesUniversalLine(IStorage* storage, IFormLine* line, void*)
{
    return SaveSpecialLine(storage, line, SpecialLines::kMachinesUniversal);
}

bool CExpenseMasterMsk::SaveSoilVolumeLine(IStorage* storage, IFormLine* line, void*)
{
    return SaveSpecialLine(storage, line, SpecialLines::kSoilVolume);
}

bool CExpenseMasterMsk::SaveDebrisMassLine(IStorage* storage, IFormLine* line, void*)
{
    return SaveSpecialLine(storage, line, SpecialLines::kDebrisMass);
}

bool CExpenseMasterMsk::SaveOtherMaterialsLine(IStorage* storage, IFormLine* line, void*)
{
    return SaveSpecialLine(storage, line, SpecialLines::kOtherMaterials);
}

bool CExpenseMasterMsk::SaveOtherMachinesLine(IStorage* storage, IFormLine* line, void*)
{
    return SaveSpecialLine(storage, line, SpecialLines::kOtherMachines);
}

bool CExpenseMasterMsk::SaveEquipmentMassLine(IStorage* storage, IFormLine* line, void*)
{
    return SaveSpecialLine(storage, line, SpecialLines::kEquipmentMass);
}

bool CExpenseMasterMsk::SaveOthersLine(IStorage* storage, IFormLine* line, void*)
{
    return SaveSpecialLine(storage, line, SpecialLines::kOthers);
}

int32_t CExpenseMasterMsk::LoadSalaryUniversalLine(IStorage* storage, int32_t position, int32_t*,
                                                   ICopyContext*)
{
    return LoadSpecialLine(storage, position, SpecialLines::kSalaryUniversal,
                           &CExpenseMasterMTSNNew::AfterLoadSalaryUniversalLine);
}

int32_t CExpenseMasterMsk::LoadMachinesUniversalLine(IStorage* storage, int32_t position, int32_t*,
                                                     ICopyContext*)
{
    return LoadSpecialLine(storage, position, SpecialLines::kMachinesUniversal,
                           &CExpenseMasterMTSNNew::AfterLoadMachinesUniversalLine);
}

int32_t CExpenseMasterMsk::LoadSoilVolumeLine(IStorage* storage, int32_t position, int32_t*, ICopyContext*)
{
    return LoadSpecialLine(storage, position, SpecialLines::kSoilVolume,
                           &CExpenseMasterMTSNNew::AfterLoadSoilVolumeLine);
}

int32_t CExpenseMasterMsk::LoadDebrisMassLine(IStorage* storage, int32_t position, int32_t*, ICopyContext*)
{
    return LoadSpecialLine(storage, position, SpecialLines::kDebrisMass,
                           &CExpenseMasterMTSNNew::AfterLoadDebrisMassLine);
}

int32_t CExpenseMasterMsk::LoadOtherMaterialsLine(IStorage* storage, int32_t position, int32_t*,
                                                  ICopyContext*)
{
    return LoadSpecialLine(storage, position, SpecialLines::kOtherMaterials,
                           &CExpenseMasterMTSNNew::AfterLoadOtherMaterialsLine);
}

int32_t CExpenseMasterMsk::LoadOtherMachinesLine(IStorage* storage, int32_t position, int32_t*, ICopyContext*)
{
    return LoadSpecialLine(storage, position, SpecialLines::kOtherMachines,
                           &CExpenseMasterMTSNNew::AfterLoadOtherMachinesLine);
}

int32_t CExpenseMasterMsk::LoadEquipmentMassLine(IStorage* storage, int32_t position, int32_t*, ICopyContext*)
{
    return LoadSpecialLine(storage, position, SpecialLines::kEquipmentMass,
                           &CExpenseMasterMTSNNew::AfterLoadEquipmentMassLine);
}

int32_t CExpenseMasterMsk::LoadOthersLine(IStorage* storage, int32_t position, int32_t*, ICopyContext*)
{
    return LoadSpecialLine(storage, position, SpecialLines::kOthers,
                           &CExpenseMasterMTSNNew::AfterLoadOthersLine);
}

int32_t CExpenseMasterMsk::LoadCostProfitLine(IStorage* storage, int32_t position, int32_t*, ICopyContext*)
{
    int32_t variant = kDefaultCostProfitVariant;
    TryReadStreamValue(storage, kCostProfitStream, variant);
    const ComPtr<IFormLine> line = MakeStoredLine(*this, position, LT_COST_PROFIT, variant);
    if (!GetSpecialLineData(line.Get()))
        return -1;
    ReadWhatIsThere(storage, kCostProfitStream, [&](CStreamReader& in) {
        in.Skip(sizeof(int32_t));
        COST_PROFIT_DATA read;
        InitCostProfitData(&read);
        in.ReadBytes(&read, sizeof read);
        // The line keeps its rate, total and name from its creation.
        GetSpecialLineData(line.Get())->dblCoefficient = read.dblCoefficient;
        uint32_t flags = 0;
        in.Read(flags);
        line->SetCalcFlags(~0u, flags);
    });
    AfterCostProfitLineChange(line.Get());
    return line->GetLineID();
}

int32_t CExpenseMasterMsk::LoadLabourCostLine(IStorage* storage, int32_t position, int32_t* number,
                                              ICopyContext* copy)
{
    const int32_t id = CExpenseMasterMTSNNew::LoadLabourCostLine(storage, position, number, copy);
    ComPtr<IFormLine> line;
    if (id == -1 || FAILED(GetLine(id, line.Put())) || !line)
        return id;
    const auto* labour = static_cast<const LabourCost*>(
        LineBlockOfSize(line.Get(), LabourLineBlock::Record, BlockSize::Labour));
    const int32_t owner = OwnerOfLine(line.Get());
    ComPtr<IFormLine> rateLine;
    const ComPtr<IExpenseLineData> rate =
        owner != -1 && SUCCEEDED(GetLine(owner, rateLine.Put())) ? QueryExpenseLine(rateLine.Get()) : nullptr;
    LabourCost* shown = nullptr;
    if (labour && rate && rate->FindLabour(labour, &shown) == S_OK && shown)
        return id;
    // The upkeep of the rate's lines would take it away unsaid at the next recalculation.
    DeleteLine(id);
    ReportLostLines(1);
    return -1;
}

void CExpenseMasterMsk::LoadResourceBackExtra(IStorage* storage, IFormLine* line)
{
    EXP_MATERIAL* material = GetExpMaterial(line);
    if (!material)
        return;
    ReadWhatIsThere(storage, kReturnableExtraStream, [&](CStreamReader& in) {
        in.Read(material->dblPrice);
        in.Read(material->dblRate);
    });
}
