// The lines that belong to a regional rate kept with it. Every line of a rate's block names its rate; a line
// whose rate is gone, or that shows what its rate no longer has, loses its data and goes to the form for
// removal, and a material resource line refreshes itself from its rate. A material that stands right under
// a rate, before the rows of its block, moves to where the rate's other lines begin.
//
// One walk over the table (or over one rate's block), in table order: a rate opens the group of its lines,
// a material line, a machine line and the rate's total close it. A rate whose materials follow its total
// (RateClass::MaterialsAfterTotal) keeps the lines of its materials that stand right after that total. Each
// line's rate is found through the id index of the line tree, never by a walk.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "master/resources/hidden_resources.h"
#include "master/lines/line_attributes.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/resources/resource_line.h"
#include "master/resources/resource_line_order.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/regional/expense_master_msk.h"
#include "master/mtsn/regional_line_kinds.h"
#include "platform/task_memory.h"

#include <cstring>
#include <map>
#include <span>
#include <vector>

namespace {

/// The data blocks of a returnable material resource line: its material, and its component as the third.
constexpr int32_t kReturnableComponentBlock = 2;
/// The overhead row whose place a moved material takes: that of the workers' wages.
constexpr int32_t kWorkersOverheadVariant = 0;

} // namespace

/// One walk over the lines of rates: what it hands to the form, the places where the lines of each rate's
/// block begin, and the materials to move there.
class CRateLineSync
{
public:
    /// `lines` holds the lines walked and what follows them; `rate`, for a walk over the block of one rate,
    /// that rate's line (null: the whole table).
    CRateLineSync(CExpenseMasterMsk& master, std::vector<ComPtr<IFormLine>> lines, IFormLine* rate)
        : m_master(master), m_lines(std::move(lines)), m_givenRate(rate)
    {
        m_kinds.reserve(m_lines.size());
        for (const ComPtr<IFormLine>& line : m_lines)
            m_kinds.push_back(LineKindOf(m_master, line.Get()));
    }

    std::size_t Size() const { return m_lines.size(); }

    /// The rate at the index opens the group of its lines.
    void OpenRate(std::size_t index)
    {
        m_currentRate = m_lines[index]->GetLineID();
        LookAhead(index);
        m_master.ResourceLineHook(m_currentRate, m_master.Lines());
    }

    /// The line at the index, by the upkeep step of its kind.
    void Visit(std::size_t index);

    /// The materials moved and the lines given up handed to the form.
    void Finish();

    // The upkeep steps of the kinds (SetRegionalUpkeepSteps).
    /// A rate opens the group of its lines and numbers its hidden entries; a rate without data goes.
    void VisitRate(std::size_t index);
    /// A material of the rate refreshed from it; one without its record goes, emptied.
    void VisitMaterialResource(std::size_t index);
    /// A returnable material, whose component is its third block; one under no rate goes, emptied.
    void VisitReturnableResource(std::size_t index);
    /// The rate's labour refreshed from it, a place where the materials of the rate may go; it goes when its
    /// rate is gone or no longer has it.
    void VisitLabour(std::size_t index);
    /// A material line with its record and its component takes its price into the component and closes the
    /// rate's group.
    void VisitMaterialLine(std::size_t index);
    /// A machine line with its record closes the rate's group; one with data but no record goes.
    void VisitMachineLine(std::size_t index);
    /// A row or special line of the rate: it goes when its rate is gone, and a special line also when its
    /// rate no longer has what it shows; the rate's total closes the group.
    void VisitRateRow(std::size_t index);

private:
    IFormLine* Line(std::size_t index) const { return m_lines[index].Get(); }
    const LineKindRow& RowAt(std::size_t index) const { return m_master.LineKinds().Row(m_kinds[index]); }
    /// A material of a rate, returned or not, under the rate: the line that the rate's materials are shown
    /// by.
    bool IsMaterialResourceLine(std::size_t index) const
    {
        return RowAt(index).resource == ShownResource::Material;
    }
    int32_t Id(std::size_t index) const { return m_lines[index]->GetLineID(); }
    /// The line of an id; null when none has it.
    IFormLine* LineOf(int32_t id) const
    {
        const auto entry = m_master.Lines().Find(id);
        return entry == m_master.Lines().end() ? nullptr : entry->line.Get();
    }

    void Remove(std::size_t index) { m_removed.push_back(Id(index)); }
    void EmptyAndRemove(std::size_t index)
    {
        Line(index)->SetData(nullptr);
        Remove(index);
    }
    /// Empty and remove a row whose rate is gone: true when it was.
    bool LostItsRate(std::size_t index, int32_t owner)
    {
        if (owner != -1 && LineOf(owner))
            return false;
        EmptyAndRemove(index);
        return true;
    }

    void LookAhead(std::size_t rateIndex);
    void VisitLine(std::size_t index);
    void VisitMaterial(std::size_t index, EXP_MATERIAL* record, COMPONENT_DATA* component);
    void RefreshMaterial(std::size_t index, EXP_MATERIAL& record, COMPONENT_DATA& component);
    void UpdateHiddenResources(IFormLine* rateLine);
    void MoveMaterials();

    CExpenseMasterMsk& m_master;
    std::vector<ComPtr<IFormLine>> m_lines;
    std::vector<int32_t> m_kinds;
    IFormLine* m_givenRate;
    int32_t m_currentRate = -1;
    /// The rate whose total came last, when the lines of its materials follow that total (-1: none).
    int32_t m_rateBeforeMaterials = -1;
    std::vector<int32_t> m_removed;
    std::vector<int32_t> m_anchors;
    std::vector<int32_t> m_moves;
};

void CRateLineSync::LookAhead(std::size_t rateIndex)
{
    // The materials of the rates before this one stay on the list whatever this rate's block holds.
    const std::size_t earlier = m_moves.size();
    for (std::size_t index = rateIndex + 1; index < m_lines.size(); ++index) {
        if (IsMaterialResourceLine(index)) {
            m_moves.push_back(Id(index));
            continue;
        }
        // The rows of the block begin here: what stood before them moves to their place. Any other line
        // leaves them where they stand.
        if (!RowAt(index).rateRow.opensRows)
            m_moves.resize(earlier);
        return;
    }
}

void CRateLineSync::Visit(std::size_t index)
{
    const bool itsMaterial = m_rateBeforeMaterials != -1 && IsMaterialResourceLine(index) &&
                             m_master.OwnerOfLine(Line(index)) == m_rateBeforeMaterials;
    if (!itsMaterial) {
        m_rateBeforeMaterials = -1;
        VisitLine(index);
        return;
    }
    // The line of a material after its rate's total is the rate's, as if it stood before the total.
    m_currentRate = m_rateBeforeMaterials;
    VisitLine(index);
    m_currentRate = -1;
}

void CRateLineSync::VisitLine(std::size_t index)
{
    if (const RateLineUpkeepStep step = RowAt(index).rateRow.upkeep)
        (this->*step)(index);
}

void CRateLineSync::VisitRate(std::size_t index)
{
    IFormLine* line = Line(index);
    if (!line->GetData()) {
        Remove(index);
        return;
    }
    OpenRate(index);
    UpdateHiddenResources(line);
}

void CRateLineSync::VisitMaterialResource(std::size_t index)
{
    IFormLine* line = Line(index);
    EXP_MATERIAL* record = m_master.GetExpMaterial(line);
    if (!record) {
        EmptyAndRemove(index);
        return;
    }
    VisitMaterial(index, record, m_master.GetComponentData(line));
}

void CRateLineSync::VisitReturnableResource(std::size_t index)
{
    IFormLine* line = Line(index);
    if (!line->GetData() || m_currentRate == -1) {
        EmptyAndRemove(index);
        return;
    }
    auto* record = static_cast<EXP_MATERIAL*>(LineBlockOfSize(line, LineBlock::Record, BlockSize::Material));
    if (!record) {
        EmptyAndRemove(index);
        return;
    }
    VisitMaterial(
        index, record,
        static_cast<COMPONENT_DATA*>(LineBlockOfSize(line, kReturnableComponentBlock, BlockSize::Component)));
}

void CRateLineSync::VisitMaterialLine(std::size_t index)
{
    IFormLine* line = Line(index);
    auto* record =
        static_cast<EXP_MATERIAL2*>(LineBlockOfSize(line, LineBlock::Record, BlockSize::Material2));
    auto* component =
        static_cast<COMPONENT_DATA*>(LineBlockOfSize(line, LineBlock::Prices, BlockSize::Component));
    if (record && component) {
        component->dblPrice = record->dblPrice;
        m_currentRate = -1;
    }
}

void CRateLineSync::VisitMachineLine(std::size_t index)
{
    IFormLine* line = Line(index);
    if (!line->GetData())
        return;
    if (LineBlockOfSize(line, LineBlock::Record, BlockSize::Machine))
        m_currentRate = -1;
    else
        Remove(index);
}

void CRateLineSync::VisitMaterial(std::size_t index, EXP_MATERIAL* record, COMPONENT_DATA* component)
{
    if (!m_master.NeedsMaterialResourceLine(record) || !component || m_currentRate == -1) {
        // A material that needs no line of its own, and that no rate holds, goes to the rate it stands under.
        if (record->liExpenceLineID == -1)
            m_master.AddExpenseMaterial(m_currentRate, record, -1, false, nullptr);
        EmptyAndRemove(index);
        return;
    }
    if (record->liExpenceLineID == -1)
        return;
    RefreshMaterial(index, *record, *component);
}

void CRateLineSync::RefreshMaterial(std::size_t index, EXP_MATERIAL& record, COMPONENT_DATA& component)
{
    IFormLine* line = Line(index);
    // Over one rate's block every material shows that rate's, whatever it names; over the table its own.
    const int32_t owner = m_givenRate ? m_givenRate->GetLineID() : record.liExpenceLineID;
    IFormLine* rateLine = m_givenRate ? m_givenRate : LineOf(owner);
    const ComPtr<IExpenseLineData> rate = QueryExpenseLine(rateLine);
    EXPENSE_MATERIAL* shown = nullptr;
    if (rate)
        rate->GetMaterial(record.iPos, &shown);
    const bool stillNeeded = shown && m_master.NeedsMaterialResourceLine(m_givenRate ? shown : &record);
    if (!stillNeeded) {
        EmptyAndRemove(index);
        return;
    }
    if (std::memcmp(&record, shown, sizeof(EXPENSE_MATERIAL)) != 0) {
        std::memcpy(static_cast<EXPENSE_MATERIAL*>(&record), shown, sizeof(EXPENSE_MATERIAL));
        component.dblPrice = record.dblPrice;
        m_master.NotifyDocument(Notice::LineChanged, line, 0);
    }
    if (m_givenRate)
        return;
    const auto hidden = m_master.ResourceState().m_mapHiddenResources.find(owner);
    RESOURCE_ENTRY found{};
    if (hidden != m_master.ResourceState().m_mapHiddenResources.end() &&
        FindHiddenResource(hidden->second, record.iPos, &found)) {
        SetLineBaseCode(line, ToAnsi(TextOf(found.wcBaseCode)));
        SetLineBaseName(line, ToAnsi(TextOf(found.wcBaseName)));
    }
}

void CRateLineSync::VisitLabour(std::size_t index)
{
    IFormLine* line = Line(index);
    auto* labour =
        static_cast<LabourCost*>(LineBlockOfSize(line, LabourLineBlock::Record, BlockSize::Labour));
    if (!line->GetData() || m_currentRate == -1 || !labour ||
        !LineBlockOfSize(line, LabourLineBlock::Owner, BlockSize::CostProfit)) {
        Remove(index);
        return;
    }
    const int32_t owner = m_master.OwnerOfLine(line);
    if (owner == -1) {
        EmptyAndRemove(index);
        return;
    }
    const ComPtr<IExpenseLineData> rate = QueryExpenseLine(LineOf(owner));
    LabourCost* own = nullptr;
    if (!rate || rate->FindLabour(labour, &own) != S_OK || !own) {
        EmptyAndRemove(index);
        return;
    }
    if (std::memcmp(labour, own, sizeof(LabourCost)) != 0) {
        *labour = *own;
        m_master.NotifyDocument(Notice::LineChanged, line, 0);
    }
    m_anchors.push_back(Id(index));
}

void CRateLineSync::VisitRateRow(std::size_t index)
{
    IFormLine* line = Line(index);
    const int32_t kind = m_kinds[index];
    const RateRowSteps& row = RowAt(index).rateRow;
    if (kind == LT_COST && GetLineIndex(line) == kWorkersOverheadVariant)
        m_anchors.push_back(Id(index));
    // The block that names the row's rate: the overhead and profit block of the rows of overhead, profit
    // and total, else the material record, with the component besides for the lines with overhead and
    // profit.
    const int32_t* named = nullptr;
    if (row.link == RateLink::SpecialBlock) {
        if (const COST_PROFIT_DATA* block = m_master.GetSpecialLineData(line))
            named = &block->iExpenseLineID;
    } else if (const EXP_MATERIAL* record =
                   kind == LT_COMPONENT ? m_master.GetExpMaterial(line) : m_master.GetLineExpMaterial(line)) {
        if (!row.linkNeedsComponent || m_master.GetComponentDataSecond(line))
            named = &record->liExpenceLineID;
    }
    if (!named || m_currentRate == -1) {
        Remove(index);
        return;
    }
    const int32_t owner = *named;
    if (LostItsRate(index, owner))
        return;
    if (row.closesRows) {
        // The first total of the table is a place where materials may go; and the rate's group ends with it,
        // but for the lines of its materials that follow it.
        if (m_anchors.empty())
            m_anchors.push_back(Id(index));
        m_currentRate = -1;
        if (m_master.GetRateCollectionClassById(owner) == RateClass::MaterialsAfterTotal)
            m_rateBeforeMaterials = owner;
        return;
    }
    if (row.specialLineTest) {
        // A special line shows one resource of its rate: without it the line goes, its data kept.
        if (m_master.RateShowsSpecialLine(kind, LineOf(owner)))
            m_anchors.push_back(Id(index));
        else
            Remove(index);
    }
}

void CRateLineSync::UpdateHiddenResources(IFormLine* rateLine)
{
    const ComPtr<IExpenseLineData> data = QueryExpenseLine(rateLine);
    const SINGLE_EXPENSE* rate = data ? data->GetExpense() : nullptr;
    HiddenResourceMap& map = m_master.ResourceState().m_mapHiddenResources;
    const auto hidden = rate ? map.find(rateLine->GetLineID()) : map.end();
    if (hidden == map.end())
        return;
    // Materials, then machines: an entry keeps its number while the rate has a resource of it before the
    // first unnumbered one, takes its code, and is unbound when the list ends without it.
    const std::pair<int32_t, std::span<_EXTENDED_DATA>> lists[] = {
        {RecordType::Material, ResourceLines::Entries(rate->iMaterialCount, rate->pMaterials)},
        {RecordType::Machine, ResourceLines::Entries(rate->iMachineCount, rate->pMachines)}};
    for (const auto& [listKind, resources] : lists) {
        for (RESOURCE_ENTRY& entry : hidden->second) {
            if (entry.iID == -1)
                continue;
            bool ended = false;
            for (const _EXTENDED_DATA& resource : resources) {
                // Materials and machines keep their number and code in the same place.
                const int16_t number = resource.Machine.iPos;
                if (number < 1) {
                    ended = true;
                    break;
                }
                if (number == entry.iID) {
                    if (TextOf(entry.wcCode) != TextOf(resource.Machine.wcCode))
                        CopyText(entry.wcCode, TextOf(resource.Machine.wcCode));
                    ended = true;
                    break;
                }
            }
            if (!ended && entry.iKind == listKind)
                entry.iID = -1;
        }
    }
}

void CRateLineSync::MoveMaterials()
{
    // The first place of each rate, in table order.
    std::map<int32_t, int32_t> placeOfRate;
    for (const int32_t anchor : m_anchors)
        if (IFormLine* line = LineOf(anchor))
            placeOfRate.emplace(m_master.OwnerOfLine(line), anchor);
    std::vector<int32_t> moved;
    for (const int32_t id : m_moves) {
        IFormLine* line = LineOf(id);
        const EXP_MATERIAL* record = line ? m_master.GetExpMaterial(line) : nullptr;
        if (!record)
            continue;
        const auto place = placeOfRate.find(record->liExpenceLineID);
        if (place == placeOfRate.end() || place->second == -1)
            continue;
        // The line keeps its kind: a returnable material stays one, with the component of its third block.
        const LINE_TYPE_KEY key{LineKeyOf(line).iTypeID, 0, 0};
        const ComPtr<IFormLine> made = NewLine(&m_master, place->second, key, CreateMode::Filled);
        if (!made)
            continue;
        made->SetData(line->GetData());
        line->SetData(nullptr);
        const auto from = QueryAs<ILineExtraData>(line);
        const auto to = QueryAs<ILineExtraData>(made);
        if (from && to && from->GetData())
            to->SetData(from->GetData());
        moved.push_back(id);
    }
    m_moves = std::move(moved);
}

void CRateLineSync::Finish()
{
    MoveMaterials();
    // Only the lines that moved go with their old places: one that found no place stays where it is.
    for (const auto& [ids, value] : {std::pair{&m_removed, 0}, std::pair{&m_moves, 1}}) {
        if (ids->empty())
            continue;
        TaskPtr<int32_t> handed = CopyToTaskMemory(std::span<const int32_t>(*ids));
        m_master.NotifyForm(static_cast<int32_t>(ids->size()), handed.Get(), value);
    }
}

void SetRegionalUpkeepSteps(CLineKindTable& kinds)
{
    // The rates open the group of their lines; the resource lines, the labour and the rows and special lines
    // of a rate are refreshed from it or go; the material and machine lines close the group.
    const auto upkeep = [&](int32_t kind, RateLineUpkeepStep step) {
        kinds.Edit(kind).rateRow.upkeep = step;
    };
    using S = CRateLineSync;
    upkeep(LT_EXPENSE, &S::VisitRate);
    upkeep(LT_RESOURCE, &S::VisitMaterialResource);
    upkeep(LT_RESOURCE_BACK, &S::VisitReturnableResource);
    upkeep(LT_LABOUR_RESOURCE, &S::VisitLabour);
    upkeep(LT_MATERIAL, &S::VisitMaterialLine);
    upkeep(LT_MACHINE_RESOURCE, &S::VisitMachineLine);
    for (int32_t kind = LT_COMPONENT; kind <= LT_OTHERS; ++kind)
        upkeep(kind, &S::VisitRateRow);
}

bool CExpenseMasterMsk::RateShowsSpecialLine(int32_t kind, IFormLine* rateLine)
{
    const SpecialLineTest test = LineKinds().Row(kind).rateRow.specialLineTest;
    return !test || (this->*test)(rateLine);
}

void CExpenseMasterMsk::SyncResourceLines()
{
    CRateLineSync sync(*this, ResourceLines::WholeTable(*this).lines, nullptr);
    for (std::size_t index = 0; index < sync.Size(); ++index)
        sync.Visit(index);
    sync.Finish();
}

void CExpenseMasterMsk::RefreshExpenseResourceLines(IFormLine* rateLine)
{
    if (!rateLine)
        return;
    const auto rate = Lines().Find(rateLine->GetLineID());
    if (rate == Lines().end() || std::next(rate) == Lines().end())
        return;
    // The rate, the lines of its block and the line after them, which ends the look for materials to move.
    std::vector<ComPtr<IFormLine>> lines{rate->line};
    std::size_t walked = 1;
    for (auto entry = std::next(rate); entry != Lines().end(); ++entry) {
        lines.push_back(entry->line);
        // The walk goes on over the lines that name their rate: its resources, labour, rows and special
        // lines.
        if (LineKindRowOf(*this, entry->line.Get()).rateRow.link == RateLink::None)
            break;
        walked = lines.size();
    }
    CRateLineSync sync(*this, std::move(lines), rateLine);
    sync.OpenRate(0);
    for (std::size_t index = 1; index < walked; ++index)
        sync.Visit(index);
    sync.Finish();
}
