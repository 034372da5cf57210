// The resource lines of a regional rate: a resource of the rate that needs a line of its own gets one,
// unless one already shows it, in the place that the rate's class gives materials.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/host_values.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "master/expense/hidden_resources.h"
#include "master/expense/line_attributes.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/expense/recalc_suppress_guard.h"
#include "master/regional/expense_master_msk.h"
#include "master/zevu/pi_mode_guards.h"

#include <cstring>
#include <iterator>

namespace {

/// The classes of rates whose new materials go after the materials component, and after the rate's total.
constexpr int32_t kMaterialsAfterComponent[] = {0, 1};
constexpr int32_t kMaterialsAfterTotal = 2;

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
        const auto* shown = static_cast<const EXP_MACHINE2*>(LineBlockOfSize(line, 0, BlockSize::Machine));
        return kind == LT_MACHINE_RESOURCE && shown && shown->iPos == entry.Machine.iPos &&
               GetLinePropertyInt(line, LineField::ParentRate) == rateId;
    }
    case RecordType::Labour: {
        const auto* shown = static_cast<const LabourCost*>(LineBlockOfSize(line, 0, BlockSize::Labour));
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
    try {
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
                rateClass == kMaterialsAfterComponent[0] || rateClass == kMaterialsAfterComponent[1];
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
                const bool total = kind == LT_EXP_TOTAL && GetSpecialLineData(line) &&
                                   GetSpecialLineData(line)->iExpenseLineID == rateId;
                if ((component && afterComponent) || (total && rateClass == kMaterialsAfterTotal)) {
                    const auto next = std::next(other);
                    position = next == lines.end() ? -1 : next->id;
                }
            }
        }
        MakeResourceLine(position, *entry, rateId);
    } catch (...) {
        // The table stays as it is.
    }
}

void CExpenseMasterMsk::MakeResourceLine(int32_t position, const _EXTENDED_DATA& entry, int32_t rateId)
{
    const auto hidden = ResourceState().hiddenResources.find(rateId);
    const auto nameFromHidden = [&](IFormLine* line) {
        RESOURCE_ENTRY found{};
        if (hidden != ResourceState().hiddenResources.end() &&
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
        if (auto* own = static_cast<EXPENSE_MACHINE*>(LineBlockOfSize(line.Get(), 0, BlockSize::Machine))) {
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
        if (auto* own = static_cast<LabourCost*>(LineBlockOfSize(line.Get(), 0, BlockSize::Labour))) {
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
