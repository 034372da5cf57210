// The resource lines of a regional rate: a resource of the rate that needs a line of its own gets one,
// unless one already shows it, in the place that the rate's class gives materials.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "master/resources/hidden_resources.h"
#include "master/lines/line_attributes.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/recalc/recalc_suppress_guard.h"
#include "master/resources/resource_line.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/regional/expense_master_msk.h"
#include "master/zevu/pi_mode_guards.h"
#include "platform/com_error.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

int16_t NumberOf(const _EXTENDED_DATA& entry)
{
    switch (entry.iType) {
    case RecordType::Material:
        return entry.Material.iPos;
    case RecordType::Machine:
        return entry.Machine.iPos;
    case RecordType::Labour:
        return entry.Labour.iPos;
    default:
        return 0;
    }
}

} // namespace

bool CExpenseMasterMsk::ShowsResource(IFormLine* line, const _EXTENDED_DATA& entry, int32_t rateId)
{
    const int32_t kind = LineKindOf(*this, line);
    switch (entry.iType) {
    case RecordType::Material: {
        if (LineKindRowOf(*this, line).resource != ShownResource::Material)
            return false;
        const EXP_MATERIAL* shown = GetExpMaterial(line);
        return shown && shown->iPos == entry.Material.iPos && shown->liExpenceLineID == rateId;
    }
    case RecordType::Machine: {
        const auto* shown =
            static_cast<const EXP_MACHINE2*>(LineBlockOfSize(line, LineBlock::Record, BlockSize::Machine));
        return kind == LT_MACHINE_RESOURCE && shown && shown->iPos == entry.Machine.iPos &&
               GetLinePropertyInt(line, LineField::ParentRate) == rateId;
    }
    case RecordType::Labour: {
        const auto* shown =
            static_cast<const LabourCost*>(LineBlockOfSize(line, LabourLineBlock::Record, BlockSize::Labour));
        return (kind == LT_LABOUR_RESOURCE || kind == LT_MACHINIST_LABOUR_RESOURCE) && shown &&
               shown->iPos == entry.Labour.iPos && GetLinePropertyInt(line, LineField::ParentRate) == rateId;
    }
    default:
        return false;
    }
}

void CExpenseMasterMsk::InsertResourceLine(int32_t beforeId, const _EXTENDED_DATA* entry, int32_t rateId)
{
    const CPIModeGuard mode(PriceIndexState());
    const CRecalcSuppressGuard quiet(*this);
    // After a failure the table stays as it is.
    ComVoidBoundaryWith(IgnoreCurrentException, [&] {
        if (!entry || !NeedsResourceLine(entry))
            return;
        const CLineTree& lines = Lines();
        const auto rate = lines.Find(rateId);
        if (rate == lines.end())
            return;
        int32_t position = beforeId;
        if (NumberOf(*entry) != 0) {
            const int32_t rateClass = GetRateCollectionClassById(rateId);
            const bool afterComponent =
                rateClass == RateClass::Ordinary || rateClass == RateClass::Collection16;
            for (auto other = std::next(rate); other != lines.end(); ++other) {
                IFormLine* line = other->line.Get();
                if (LineKindRowOf(*this, line).endsResourceSearch)
                    break;
                if (!QueryAs<IExpenseLineData>(line))
                    continue;
                if (ShowsResource(line, *entry, rateId))
                    return;
                if (entry->iType != RecordType::Material)
                    continue;
                // A new material goes after the materials component of its rate, or after the rate's total.
                const int32_t kind = LineKindOf(*this, line);
                const bool component =
                    kind == LT_COMPONENT && GetLineIndex(line) == ComponentVariant::Materials &&
                    GetExpMaterial(line) && GetExpMaterial(line)->liExpenceLineID == rateId;
                const bool total = LineKindRowOf(*this, line).rateRow.closesRows &&
                                   GetSpecialLineData(line) &&
                                   GetSpecialLineData(line)->iExpenseLineID == rateId;
                if ((component && afterComponent) || (total && rateClass == RateClass::MaterialsAfterTotal)) {
                    const auto next = std::next(other);
                    position = next == lines.end() ? -1 : next->id;
                }
            }
        }
        MakeResourceLine(position, *entry, rateId);
    });
}

void CExpenseMasterMsk::MakeResourceLine(int32_t position, const _EXTENDED_DATA& entry, int32_t rateId)
{
    const auto hidden = ResourceState().m_mapHiddenResources.find(rateId);
    const auto nameFromHidden = [&](IFormLine* line) {
        RESOURCE_ENTRY found{};
        if (hidden != ResourceState().m_mapHiddenResources.end() &&
            FindHiddenResource(hidden->second, NumberOf(entry), &found)) {
            SetLineBaseCode(line, ToAnsi(TextOf(found.wcBaseCode)));
            SetLineBaseName(line, ToAnsi(TextOf(found.wcBaseName)));
        }
    };
    ComPtr<IFormLine> line;
    switch (entry.iType) {
    case RecordType::Material: {
        const int32_t kind = entry.Material.fUsed == UM_BACK ? LT_RESOURCE_BACK : LT_RESOURCE;
        line = NewLine(this, position, {LineTypes().base + kind, 0, 0}, CreateMode::Prepared);
        if (!line)
            return;
        nameFromHidden(line.Get());
        if (EXP_MATERIAL* own = GetExpMaterial(line.Get())) {
            std::memcpy(own, &entry.Material, offsetof(EXPENSE_MATERIAL, fUsed));
            own->fUsed = entry.Material.fUsed;
            own->liExpenceLineID = rateId;
            if (kind == LT_RESOURCE_BACK)
                SetupReturnableMaterialResourceLine(line.Get());
            else
                SetupMaterialResourceLine(line.Get());
        }
        break;
    }
    case RecordType::Machine: {
        line = NewLine(this, position, {LineTypes().base + LT_MACHINE_RESOURCE, 0, 0}, CreateMode::Prepared);
        if (!line)
            return;
        nameFromHidden(line.Get());
        if (auto* own = static_cast<EXPENSE_MACHINE*>(
                LineBlockOfSize(line.Get(), LineBlock::Record, BlockSize::Machine))) {
            *own = entry.Machine;
            SetLinePropertyInt(line.Get(), LineField::ParentRate, rateId);
            SetupMachineResourceLine(line.Get());
        }
        break;
    }
    case RecordType::Labour: {
        const bool machinists = std::wcscmp(entry.Labour.wcCode, kMachinistsLabourCode) == 0;
        const int32_t kind = machinists ? LT_MACHINIST_LABOUR_RESOURCE : LT_LABOUR_RESOURCE;
        line = NewLine(this, position, {LineTypes().base + kind, 0, 0}, CreateMode::Prepared);
        if (!line)
            return;
        if (auto* own = static_cast<LabourCost*>(
                LineBlockOfSize(line.Get(), LabourLineBlock::Record, BlockSize::Labour))) {
            *own = entry.Labour;
            SetLinePropertyInt(line.Get(), LineField::ParentRate, rateId);
            if (machinists)
                SetupMachinistLabourResourceLine(line.Get());
            else
                SetupLabourResourceLine(line.Get());
        }
        break;
    }
    default:
        return;
    }
    OnResourceLineInserted(position, &entry, rateId, line.Get());
}

void CExpenseMasterMsk::OnResourceLineInserted(int32_t, const _EXTENDED_DATA* entry, int32_t, IFormLine* line)
{
    if (!entry || entry->iType != RecordType::Material || !QueryAs<IExpenseLineData>(line))
        return;
    const EXP_MATERIAL* material = GetExpMaterial(line);
    COMPONENT_DATA* component = GetComponentDataSecond(line);
    if (!material || !component)
        return;
    component->dblPrice = material->dblPrice;
    ApplyMaterialIndexFactors(material, component);
}

namespace {

/// Whether an entry of the list has the number.
bool IsNumberTaken(const std::vector<RESOURCE_ENTRY>& entries, int32_t number)
{
    return std::ranges::any_of(entries, [&](const RESOURCE_ENTRY& entry) { return entry.iID == number; });
}

/// Numbers the first unnumbered entry of the resource's kind and code, unless another has its number.
void NumberHiddenEntry(std::vector<RESOURCE_ENTRY>& entries, const _EXTENDED_DATA& resource)
{
    // Materials and machines keep their number and code in the same place.
    const int16_t number = resource.Machine.iPos;
    const auto entry = std::ranges::find_if(entries, [&](const RESOURCE_ENTRY& each) {
        return each.iKind == resource.iType && each.iID == -1 &&
               TextOf(each.wcCode) == TextOf(resource.Machine.wcCode);
    });
    if (entry != entries.end() && !IsNumberTaken(entries, number))
        entry->iID = number;
}

} // namespace

void CExpenseMasterMsk::AttachResourceLines()
{
    // The rate above and the number of the resource whose line came last.
    int32_t rateId = -1;
    int32_t previous = -1;
    HiddenResourceMap& hidden = ResourceState().m_mapHiddenResources;
    for (const LineEntry& entry : Lines()) {
        IFormLine* line = entry.line.Get();
        const ComPtr<IExpenseLineData> data = QueryExpenseLine(line);
        if (!data)
            continue;
        const int32_t kind = LineKindOf(*this, line);
        if (IsRateKind(kind)) {
            rateId = entry.id;
            previous = -1;
            const SINGLE_EXPENSE* rate = GetLineExpenseRecord(line);
            if (!rate) {
                rateId = -1;
                continue;
            }
            const auto list = hidden.find(rateId);
            if (list == hidden.end())
                continue;
            for (const auto resources : {ResourceLines::Entries(rate->iMaterialCount, rate->pMaterials),
                                         ResourceLines::Entries(rate->iMachineCount, rate->pMachines)})
                for (const _EXTENDED_DATA& resource : resources)
                    NumberHiddenEntry(list->second, resource);
            continue;
        }
        switch (LineKinds().Row(kind).rateRow.resourceWalk) {
        case ResourceWalk::Material: {
            EXP_MATERIAL* record = GetExpMaterial(line);
            if (!record)
                break;
            if (record->liExpenceLineID == -1) {
                // A new line under a rate becomes its resource, after the one whose line stands above it.
                record->liExpenceLineID = rateId;
                const auto rate = Lines().Find(rateId);
                const ComPtr<IExpenseLineData> rateData =
                    rate == Lines().end() ? nullptr : QueryExpenseLine(rate->line.Get());
                if (rateData) {
                    const int32_t index = previous == -1 ? 0 : rateData->GetResourcePosition(previous);
                    record->iPos =
                        static_cast<int16_t>(AddExpenseMaterial(rateId, record, index, false, nullptr));
                }
            }
            previous = record->iPos;
            if (record->liExpenceLineID == -1)
                break;
            const auto list = hidden.find(record->liExpenceLineID);
            if (list == hidden.end())
                break;
            for (RESOURCE_ENTRY& each : list->second)
                if (TextOf(each.wcCode) == TextOf(record->wcCode) && each.iID < 1 &&
                    !IsNumberTaken(list->second, record->iPos))
                    each.iID = record->iPos;
            break;
        }
        case ResourceWalk::Labour:
            if (const auto* labour = static_cast<const LabourCost*>(
                    LineBlockOfSize(line, LabourLineBlock::Record, BlockSize::Labour)))
                previous = labour->iPos;
            break;
        case ResourceWalk::PassesOver:
            // The rows and special lines of a rate leave the walk where it is.
            break;
        case ResourceWalk::Ends:
            rateId = -1;
            previous = -1;
            break;
        }
    }
}
