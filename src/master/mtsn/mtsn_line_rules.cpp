// What keeps the rows and the resource lines of an MTSN rate under it: where a line may go, what deleting a
// row of overhead or profit takes from the rate, how the lines name their rate again, and how edited rows and
// resource lines write their values back into the rate.

#include "common/host_objects.h"
#include "common/host_values.h"
#include "host/coefficient_interfaces.h"
#include "host/host_ids.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "master/mtsn/mtsn_rows.h"

#include <cstring>

namespace {

bool HasKind(uint64_t kinds, int32_t kind)
{
    return kind >= 0 && kind < 64 && (kinds >> kind & 1u) != 0;
}

/// The rate nearest above `at`; the table's end when there is none.
CLineTree::iterator RateAbove(CExpenseMasterMTSNNew& master, CLineTree::iterator at)
{
    const CLineTree& lines = master.Lines();
    auto rate = at;
    while (rate != lines.begin()) {
        --rate;
        if (IsRateLine(master, rate->line.Get()))
            return rate;
    }
    return lines.end();
}

/// Whether the rate above `at` already holds a line of the kind and variant among the lines of its group,
/// from the rate to the next rate.
bool RateHolds(CExpenseMasterMTSNNew& master, CLineTree::iterator at, int32_t kind, int32_t variant)
{
    const CLineTree& lines = master.Lines();
    const auto rate = RateAbove(master, at);
    if (rate == lines.end())
        return false;
    for (auto entry = std::next(rate); entry != lines.end(); ++entry) {
        const LINE_TYPE_KEY key = LineKeyOf(entry->line.Get());
        const int32_t lineKind = master.KindOf(key.iTypeID);
        if (IsRateKind(lineKind))
            return false;
        if (lineKind == kind && key.iKey == variant)
            return true;
    }
    return false;
}

/// Takes the coefficient that deleting the row takes from its rate.
void NeutraliseRateFactor(CExpenseMasterMTSNNew& master, IFormLine* line, const RowDeletion& deletion)
{
    const COST_PROFIT_DATA* block = master.GetSpecialLineData(line);
    IFormLine* rate = block ? MtsnRows::RateLineOfId(master, block->iExpenseLineID) : nullptr;
    const ComPtr<ICoefficient> coefficients = QueryCoefficientList(rate);
    if (!coefficients)
        return;
    for (int32_t index = 0; index < coefficients->GetCount(); ++index) {
        EXPENSE_FACTOR factor{};
        if (FAILED(coefficients->GetFactor(index, &factor)))
            continue;
        if (factor.iType != deletion.firstType && factor.iType != deletion.secondType)
            continue;
        if (deletion.machinistsWages) {
            factor.dblMachSal = 0.0;
        } else {
            factor.dblDir = 0.0;
            factor.dblSal = 0.0;
        }
        coefficients->SetFactor(index, &factor);
        return;
    }
}

/// Writes a component's price into the rate's unit value of the variant; false when a block or the rate
/// is missing.
bool WriteComponentPrice(CExpenseMasterMTSNNew& master, IFormLine* line, int32_t variant)
{
    const COMPONENT_DATA* component = master.GetComponentData(line);
    const EXP_MATERIAL* material = master.GetExpMaterial(line);
    SINGLE_EXPENSE* rate =
        component && material ? MtsnRows::RateOfId(master, material->liExpenceLineID) : nullptr;
    double* field = rate ? MtsnRows::RateFieldOfComponent(*rate, variant) : nullptr;
    if (!field)
        return false;
    *field = component->dblPrice;
    return true;
}

/// The rate of an edited material under it takes the material's record; the component its price.
bool SyncMaterialBack(CExpenseMasterMTSNNew& master, IFormLine* line, COMPONENT_DATA* component)
{
    EXP_MATERIAL* material = master.GetExpMaterial(line);
    IFormLine* rate = material ? MtsnRows::RateLineOfId(master, material->liExpenceLineID) : nullptr;
    const ComPtr<IExpenseLineData> data = QueryExpenseLine(rate);
    if (!data)
        return false;
    if (component)
        component->dblPrice = material->dblPrice;
    EXPENSE_MATERIAL* own = nullptr;
    if (SUCCEEDED(data->GetMaterial(material->iPos, &own)) && own &&
        std::memcmp(own, material, sizeof(EXPENSE_MATERIAL)) != 0) {
        std::memcpy(own, material, offsetof(EXPENSE_MATERIAL, fUsed));
        own->fUsed = material->fUsed;
        data->SetChanged();
    }
    return true;
}

} // namespace

bool CExpenseMasterMTSNNew::CanInsertLine(const LINE_TYPE_KEY* key, int32_t position)
{
    if (!key)
        return false;
    const int32_t kind = KindOf(key->iTypeID);
    const InsertionRule& rule = LineKinds().Row(kind).rateRow.insertion;
    switch (rule.mode) {
    case InsertionRule::Mode::Never:
        return false;
    case InsertionRule::Mode::AsExpenseMaster:
        return CExpenseMasterPI::CanInsertLine(key, position);
    case InsertionRule::Mode::ByNeighbours:
        break;
    }
    const CLineTree& lines = Lines();
    const auto at = lines.Find(position);
    if (at == lines.end())
        return false;
    const int32_t atKind = LineKindOf(*this, at->line.Get());
    LINE_TYPE_KEY before{};
    if (at != lines.begin())
        before = LineKeyOf(std::prev(at)->line.Get());
    const int32_t beforeKind = at == lines.begin() ? kUnknownKind : KindOf(before.iTypeID);
    const bool atFits = rule.atPoint == 0 || HasKind(rule.atPoint, atKind);
    const bool beforeFits = rule.before == 0 || HasKind(rule.before, beforeKind) ||
                            (rule.afterMaterialsComponent && beforeKind == LT_COMPONENT &&
                             before.iKey == ComponentVariant::Materials);
    const bool fits = rule.eitherNeighbour ? atFits || beforeFits : atFits && beforeFits;
    if (!fits || HasKind(rule.notAtPoint, atKind) || key->iKey == rule.refusedVariant)
        return false;
    if (rule.refusedRateVariant >= 0) {
        const auto rate = RateAbove(*this, at);
        if (rate != lines.end() && GetLineIndex(rate->line.Get()) == rule.refusedRateVariant)
            return false;
    }
    return !(rule.oncePerRate && RateHolds(*this, at, kind, key->iKey));
}

void CExpenseMasterMTSNNew::DeleteLine(int32_t id)
{
    if (!AreLinesLocked()) {
        ComPtr<IFormLine> line;
        if (SUCCEEDED(GetLine(id, line.Put())) && line) {
            const RowDeletion& deletion = LineKindRowOf(*this, line.Get()).rateRow.deletion;
            if (deletion.firstType != RowDeletion::kNoType)
                NeutraliseRateFactor(*this, line.Get(), deletion);
        }
    }
    CExpenseMasterPI::DeleteLine(id);
}

bool CExpenseMasterMTSNNew::AreLinesCompatible(int32_t lineId, int32_t otherId)
{
    if (!CExpenseMasterPI::AreLinesCompatible(lineId, otherId))
        return false;
    ComPtr<IFormLine> line;
    ComPtr<IFormLine> other;
    if (FAILED(GetLine(lineId, line.Put())) || !line || FAILED(GetLine(otherId, other.Put())) || !other)
        return false;
    if (LineKindRowOf(*this, line.Get()).rateRow.takesAnyLine)
        return true;
    return !LineKindRowOf(*this, other.Get()).rateRow.takesAnyLine;
}

HRESULT CExpenseMasterMTSNNew::RenumberLines()
{
    const CLineTree& lines = Lines();
    if (lines.empty())
        return E_FAIL;
    int32_t rateId = -1;
    for (const LineEntry& entry : lines) {
        IFormLine* line = entry.line.Get();
        const int32_t kind = LineKindOf(*this, line);
        if (IsRateKind(kind)) {
            rateId = entry.id;
            continue;
        }
        const RateLink link = LineKinds().Row(kind).rateRow.link;
        if (link == RateLink::None)
            rateId = -1;
        else if (int32_t* field = MtsnRows::RateIdFieldOf(line, link))
            *field = rateId;
    }
    return S_OK;
}

// The write-back of an edited component into its rate.

bool CExpenseMasterMTSNNew::WriteComponentPriceToRate(IFormLine* line, int32_t)
{
    switch (line ? GetLineIndex(line) : 0) {
    case ComponentVariant::Salary:
        WriteComponentPriceToSalary(line);
        break;
    case ComponentVariant::Machines:
        SyncMachineResourceLine(line, -1);
        break;
    case ComponentVariant::MachinistSalary:
        WriteComponentPriceToMachinistSalary(line);
        break;
    case ComponentVariant::Materials:
        WriteComponentPriceToMaterials(line);
        break;
    default:
        break;
    }
    return true;
}

bool CExpenseMasterMTSNNew::WriteComponentPriceToSalary(IFormLine* line)
{
    return WriteComponentPrice(*this, line, ComponentVariant::Salary);
}

bool CExpenseMasterMTSNNew::SyncMachineResourceLine(IFormLine* line, int32_t)
{
    return WriteComponentPrice(*this, line, ComponentVariant::Machines);
}

bool CExpenseMasterMTSNNew::WriteComponentPriceToMachinistSalary(IFormLine* line)
{
    return WriteComponentPrice(*this, line, ComponentVariant::MachinistSalary);
}

bool CExpenseMasterMTSNNew::WriteComponentPriceToMaterials(IFormLine* line)
{
    return WriteComponentPrice(*this, line, ComponentVariant::Materials);
}

// The write-back of an edited resource line into the rate's list.

bool CExpenseMasterMTSNNew::SyncResourceLine(IFormLine* line, int32_t)
{
    return SyncMaterialBack(*this, line, FindComponentDataSecond(line));
}

bool CExpenseMasterMTSNNew::SyncResourceBackLine(IFormLine* line, int32_t)
{
    return SyncMaterialBack(*this, line,
                            static_cast<COMPONENT_DATA*>(LineBlockOfSize(line, 2, BlockSize::Component)));
}

void CExpenseMasterMTSNNew::SyncResourceLineById(int32_t, int32_t, int32_t lineId)
{
    ComPtr<IFormLine> line;
    if (SUCCEEDED(GetLine(lineId, line.Put())) && line)
        SyncMaterialBack(*this, line.Get(), GetComponentData(line.Get()));
}

bool CExpenseMasterMTSNNew::SyncLabourResourceLine(IFormLine* line, int32_t)
{
    const auto* owner = static_cast<const COST_PROFIT_DATA*>(LineBlockOfSize(line, 2, BlockSize::CostProfit));
    const auto* labour = static_cast<const LabourCost*>(LineBlockOfSize(line, 0, BlockSize::Labour));
    IFormLine* rate = owner ? MtsnRows::RateLineOfId(*this, owner->iExpenseLineID) : nullptr;
    const ComPtr<IExpenseLineData> data = QueryExpenseLine(rate);
    if (!data || !labour)
        return false;
    LabourCost workers{};
    CopyText(workers.wcCode, WideView(kWorkersLabourCode));
    LabourCost* own = nullptr;
    if (data->FindLabour(&workers, &own) == S_OK && own) {
        *own = *labour;
        data->SetChanged();
    }
    return true;
}

bool CExpenseMasterMTSNNew::ReadComponentPriceFromRate(IFormLine* line)
{
    COMPONENT_DATA* component = GetComponentData(line);
    const EXP_MATERIAL* material = GetExpMaterial(line);
    if (!component || !material)
        return false;
    SINGLE_EXPENSE* rate = MtsnRows::RateOfId(*this, material->liExpenceLineID);
    double* field = rate ? MtsnRows::RateFieldOfComponent(*rate, GetLineIndex(line)) : nullptr;
    if (!field)
        return false;
    component->dblPrice = *field;
    RecalcComponentTotal(line);
    return true;
}
