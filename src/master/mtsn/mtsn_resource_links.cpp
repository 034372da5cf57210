// The material resource lines of an MTSN rate: linked to the rate above them as they arrive, and made for the
// rate's materials that have none. Machines and labour get no resource lines in this master.

#include "common/host_objects.h"
#include "master/lines/line_fields.h"
#include "master/lines/line_attributes.h"
#include "master/lines/line_conversions.h"
#include "common/line_items.h"
#include "common/host_records.h"
#include "host/host_ids.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/recalc/recalc_suppress_guard.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "master/mtsn/mtsn_rows.h"
#include "master/zevu/pi_mode_guards.h"

#include <cstring>

namespace {

/// The walk that links the new material lines under a rate to it: the rate met last, the last number of
/// its resources, and the position of the resource after which the next one goes.
struct LinkState
{
    int32_t rateId = -1;
    int32_t running = 0;
    int32_t previous = -1;
    ComPtr<IExpenseLineData> rate;

    /// Starts the linking of the resource lines under a rate; false for a line without a rate record.
    bool StartLinking(IFormLine* rateLine);
    /// Links a line under the rate of the walk; false where the rate's resource lines end.
    bool LinkResourceLine(CExpenseMasterMTSNNew& master, IFormLine* line, const LineKindRow& row);
};

bool LinkState::StartLinking(IFormLine* rateLine)
{
    *this = {};
    ComPtr<IExpenseLineData> data = QueryExpenseLine(rateLine);
    if (!data || !data->GetExpense())
        return false;
    rateId = rateLine->GetLineID();
    running = data->GetLastResourceNumber();
    rate = std::move(data);
    return true;
}

bool LinkState::LinkResourceLine(CExpenseMasterMTSNNew& master, IFormLine* line, const LineKindRow& row)
{
    switch (row.rateRow.resourceWalk) {
    case ResourceWalk::Material:
        if (EXP_MATERIAL* material = master.GetExpMaterial(line)) {
            if (material->liExpenceLineID == -1 && rate) {
                material->liExpenceLineID = rateId;
                material->iPos = static_cast<int16_t>(++running);
                const int32_t index = previous == -1 ? 0 : rate->GetResourcePosition(previous);
                master.AddExpenseMaterial(rateId, material, index, false, nullptr);
            }
            previous = material->iPos;
        }
        return true;
    case ResourceWalk::Labour:
        if (const auto* labour = static_cast<const LabourCost*>(LineBlockOfSize(line, 0, BlockSize::Labour)))
            previous = labour->iPos;
        return true;
    case ResourceWalk::PassesOver:
        return true;
    case ResourceWalk::Ends:
        break;
    }
    return false;
}

} // namespace

void CExpenseMasterMTSNNew::AttachResourceLines()
{
    LinkState state;
    for (const LineEntry& entry : Lines()) {
        IFormLine* line = entry.line.Get();
        if (!QueryExpenseLine(line))
            continue;
        const int32_t kind = LineKindOf(*this, line);
        if (IsRateKind(kind))
            state.StartLinking(line);
        else if (!state.LinkResourceLine(*this, line, LineKinds().Row(kind)))
            state = {};
    }
}

void CExpenseMasterMTSNNew::AddResourcesFromResourceLines(IFormLine* rateLine)
{
    LinkState state;
    if (!state.StartLinking(rateLine))
        return;
    MtsnRows::ForEachLineAfter(*this, rateLine, [&](IFormLine* line, int32_t kind, int32_t) {
        return !QueryExpenseLine(line) || state.LinkResourceLine(*this, line, LineKinds().Row(kind));
    });
}

namespace {

/// The entries of one of a rate's lists, handed over in order.
struct EntryCursor
{
    const _EXTENDED_DATA* entries;
    int32_t count;
    int32_t next = 0;

    bool Done() const { return !entries || next >= count; }
    const _EXTENDED_DATA& Current() const { return entries[next]; }
};

int32_t PositionOf(const _EXTENDED_DATA& entry)
{
    return entry.iType == RecordType::Labour ? entry.Labour.iPos : entry.Machine.iPos;
}

} // namespace

void CExpenseMasterMTSNNew::CreateMissingResourceLines(IFormLine* rateLine)
{
    const SINGLE_EXPENSE* rate = GetLineExpenseRecord(rateLine);
    if (!rate)
        return;
    const int32_t rateId = rateLine->GetLineID();
    EntryCursor labour{rate->pLabourCosts, rate->iLabourCount};
    EntryCursor machines{rate->pMachines, rate->iMachineCount};
    EntryCursor materials{rate->pMaterials, rate->iMaterialCount};
    auto handAll = [&](EntryCursor& cursor, int32_t beforeId) {
        for (; !cursor.Done(); ++cursor.next)
            InsertResourceLine(beforeId, &cursor.Current(), rateId);
    };
    // Hands the entries over up to the one the line shows, which it passes over.
    auto handUpTo = [&](EntryCursor& cursor, int32_t kind, int32_t position, int32_t beforeId) {
        for (; !cursor.Done(); ++cursor.next) {
            const _EXTENDED_DATA& entry = cursor.Current();
            if (entry.iType != kind)
                continue;
            if (PositionOf(entry) == position) {
                ++cursor.next;
                return;
            }
            InsertResourceLine(beforeId, &entry, rateId);
        }
    };
    bool ended = false;
    MtsnRows::ForEachLineAfter(*this, rateLine, [&](IFormLine* line, int32_t kind, int32_t) {
        if (!QueryExpenseLine(line))
            return true;
        const int32_t id = line->GetLineID();
        const ResourceWalk walk = LineKinds().Row(kind).rateRow.resourceWalk;
        if (walk == ResourceWalk::Material) {
            if (const EXP_MATERIAL* material = GetExpMaterial(line)) {
                handAll(labour, id);
                handAll(machines, id);
                handUpTo(materials, RecordType::Material, material->iPos, id);
                return true;
            }
        } else if (walk == ResourceWalk::Labour) {
            if (const auto* own =
                    static_cast<const LabourCost*>(LineBlockOfSize(line, 0, BlockSize::Labour))) {
                handUpTo(labour, RecordType::Labour, own->iPos, id);
                return true;
            }
        }
        handAll(labour, id);
        handAll(machines, id);
        handAll(materials, id);
        ended = true;
        return false;
    });
    if (!ended) {
        handAll(labour, -1);
        handAll(machines, -1);
        handAll(materials, -1);
    }
}

void CExpenseMasterMTSNNew::InsertResourceLine(int32_t beforeId, const _EXTENDED_DATA* entry, int32_t rateId)
{
    if (!entry || !NeedsResourceLine(entry))
        return;
    const CPIModeGuard mode(PriceIndexState());
    const CRecalcSuppressGuard quiet(*this);
    // After a failure the line stays as the host has it.
    ComVoidBoundaryWith(IgnoreCurrentException, [&] {
        const CLineTree& lines = Lines();
        const auto rate = lines.Find(rateId);
        if (rate == lines.end())
            return;
        const EXPENSE_MATERIAL& material = entry->Material;
        if (material.iPos != 0) {
            for (auto other = std::next(rate); other != lines.end(); ++other) {
                const LineKindRow& row = LineKinds().Row(LineKindOf(*this, other->line.Get()));
                if (row.endsResourceSearch)
                    break;
                const EXP_MATERIAL* shown =
                    row.resource == ShownResource::Material ? GetExpMaterial(other->line.Get()) : nullptr;
                if (shown && shown->iPos == material.iPos && shown->liExpenceLineID == rateId)
                    return;
            }
        }
        // A returnable material is shown by a line of its own kind.
        const int32_t kind = material.fUsed == UM_BACK ? LT_RESOURCE_BACK : LT_RESOURCE;
        const ComPtr<IFormLine> line =
            NewLine(this, beforeId, {LineTypes().base + kind, 0, 0}, CreateMode::Prepared);
        EXP_MATERIAL* own = line ? GetExpMaterial(line.Get()) : nullptr;
        if (!own)
            return;
        std::memcpy(own, &material, offsetof(EXPENSE_MATERIAL, fUsed));
        own->fUsed = material.fUsed;
        own->liExpenceLineID = rateId;
        if (kind == LT_RESOURCE_BACK)
            SetupReturnableMaterialResourceLine(line.Get());
        else
            SetupMaterialResourceLine(line.Get());
        OnResourceLineInserted(beforeId, entry, rateId, line.Get());
    });
}

HRESULT CExpenseMasterMTSNNew::ExtractResourceAsMaterialLine(int32_t lineId)
{
    return ComBoundaryWith(CurrentExceptionAsFail, [&] {
        ComPtr<IFormLine> line;
        if (FAILED(GetLine(lineId, line.Put())) || !line ||
            LineKinds().Row(LineKindOf(*this, line.Get())).resource != ShownResource::Material)
            return E_FAIL;
        const EXP_MATERIAL* material = GetExpMaterial(line.Get());
        const COMPONENT_DATA* component = GetComponentData(line.Get());
        ComPtr<IFormLine> rateLine;
        if (!material || !component || FAILED(GetLine(material->liExpenceLineID, rateLine.Put())) ||
            !rateLine)
            return E_FAIL;
        const SINGLE_EXPENSE* rate = GetLineExpenseRecord(rateLine.Get());
        if (!rate)
            return E_FAIL;
        const int32_t rateId = material->liExpenceLineID;
        const int32_t number = material->iPos;
        const LINE_TYPE_RECORD* type = FirstInsertableLineType(*this, LT_MATERIAL);
        if (!type)
            return E_FAIL;

        // After the materials, the labour and the rows of the rate.
        const CLineTree& lines = Lines();
        auto after = std::next(lines.Find(lineId));
        for (; after != lines.end(); ++after) {
            const LineKindRow& row = LineKindRowOf(*this, after->line.Get());
            if (row.resource != ShownResource::Material && !row.rateRow.rowOfRate)
                break;
        }
        const int32_t position = after == lines.end() ? -1 : after->id;
        const ComPtr<IFormLine> created = NewLine(this, position, type->key, CreateMode::Filled);
        if (!created)
            return E_FAIL;

        EXP_MATERIAL2 record = ExtractedMaterialRecord(*material);
        record.dblQuantity = rate->dblQuantity * material->dblRate;
        SetLineBlocks(created.Get(), {BlockOf(record), BlockOf(*component)});

        CopyExtraDataOfShare(line.Get(), created.Get(), material->dblRate);
        CopyJobKindData(line.Get(), created.Get());
        SetLineBaseCode(created.Get(), GetLineBaseCode(*this, line.Get()));
        SetLineBaseName(created.Get(), GetLineItemBaseName(line.Get()));
        MarkLineFields(created.Get());
        SetupMaterialLine(created.Get());
        DeleteExpenseMaterial(rateId, number, false);
        return S_OK;
    });
}
