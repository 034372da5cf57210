// The block of rows that follows every rate, seeded from the indexation records of the rate's code.

#include "common/host_objects.h"
#include "common/host_values.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "master/expense/line_kind_table.h"
#include "master/expense/line_kinds.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "master/mtsn/mtsn_rows.h"
#include "refdb/facade.h"
#include "refdb/facade_results.h"
#include "refdb/factor_operations.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace {

/// The types of indexation records that the block takes.
namespace IndexType {
constexpr int Recalculation = SI_NONE;
constexpr int Overhead = SI_OVERHEAD;
constexpr int Profit = SI_PROFIT;
constexpr int Winter = SI_WINTER;
constexpr int WinterMaterials = SI_WINTER_MATERIAL;
} // namespace IndexType

/// A record whose flags say that one value holds for all parts.
constexpr int kOneValueFlags = 2;

/// The value of a record for a component of the variant. The machinists' wages take the workers' value
/// in a recalculation record, and their own in a winter record.
double ValueOfVariant(const BASE_INDEX_FACTOR& record, int32_t variant, bool winter)
{
    switch (variant) {
    case ComponentVariant::Salary:
        return record.dblKSalary;
    case ComponentVariant::Machines:
        return record.dblKMachines;
    case ComponentVariant::MachinistSalary:
        return winter ? record.dblKMachSalary : record.dblKSalary;
    default:
        return record.dblKMaterials;
    }
}

/// The indexation records of the rate's code, as the price base holds them for the document's period.
std::vector<BASE_INDEX_FACTOR> IndexRecordsOfRate(CExpenseMasterMTSNNew& master, const SINGLE_EXPENSE& rate)
{
    const QVEXP::CQVExpWrapperNew& facade = *QVEXP::GetWrapper();
    if (!facade.GetResourceIndexingFactors)
        return {};
    int32_t month = 1;
    int32_t year = 1998;
    if (!GetMasterPropertyMonthYear(&master, Property::PriceDate, &month, &year)) {
        month = 1;
        year = 1998;
    }
    const std::string code = ToAnsi(TextOf(rate.wcCode));
    const std::wstring indexBase = ToWide(master.IndexBaseText());
    return FetchRecords<BASE_INDEX_FACTOR>([&](BASE_INDEX_FACTOR** out) {
        return facade.GetResourceIndexingFactors(code.c_str(), CExpenseMasterMTSNNew::kNormsCode, year, month,
                                                 indexBase.c_str(), out);
    });
}

/// The rows of a rate's block in the order the block is made.
constexpr std::pair<int32_t, int32_t> kRowOrder[] = {{LT_COMPONENT, ComponentVariant::Salary},
                                                     {LT_COMPONENT, ComponentVariant::Machines},
                                                     {LT_COMPONENT, ComponentVariant::MachinistSalary},
                                                     {LT_COMPONENT, ComponentVariant::Materials},
                                                     {LT_COST, 0},
                                                     {LT_PROFIT, 0},
                                                     {LT_COST, 1},
                                                     {LT_PROFIT, 1},
                                                     {LT_COST, 2},
                                                     {LT_PROFIT, 2},
                                                     {LT_LABOUR_RESOURCE, 0},
                                                     {LT_EXP_TOTAL, 0}};

/// Where the rows made for a rate go. A whole block goes right after the rate. When the rate has some of
/// its rows, which stay, each row it lacks goes before the first one it has that follows in the block's
/// order, or else at the end of the rate's block.
class CRowPlaces
{
public:
    CRowPlaces(CExpenseMasterMTSNNew& master, IFormLine* rateLine, bool keepPresent)
    {
        const CLineTree& lines = master.Lines();
        const auto following = std::next(lines.Find(rateLine->GetLineID()));
        m_afterRate = following == lines.end() ? -1 : following->id;
        if (!keepPresent)
            return;
        const int32_t rateId = rateLine->GetLineID();
        bool inBlock = true;
        MtsnRows::ForEachLineAfter(master, rateLine, [&](IFormLine* line, int32_t kind, int32_t variant) {
            const LineKindRow& row = master.LineKinds().Row(kind);
            if (IsRateKind(kind) || !row.inRateBlock) {
                if (inBlock)
                    m_end = line->GetLineID();
                inBlock = false;
                return false;
            }
            const int32_t* named =
                row.rateRow.rowOfRate ? MtsnRows::RateIdFieldOf(line, row.rateRow.link) : nullptr;
            if (named && *named == rateId)
                m_present.emplace(std::pair{kind, variant}, line->GetLineID());
            return true;
        });
        if (inBlock)
            m_end = -1;
    }

    /// Whether the rate has that row already.
    bool Has(int32_t kind, int32_t variant) const { return m_present.contains({kind, variant}); }

    /// The line before which that row goes (-1: at the end of the table).
    int32_t AnchorOf(int32_t kind, int32_t variant) const
    {
        if (m_present.empty())
            return m_afterRate;
        const auto* row = std::ranges::find(kRowOrder, std::pair{kind, variant});
        for (; row != std::end(kRowOrder); ++row)
            if (const auto found = m_present.find(*row); found != m_present.end())
                return found->second;
        return m_end;
    }

private:
    std::map<std::pair<int32_t, int32_t>, int32_t> m_present;
    int32_t m_afterRate = -1;
    int32_t m_end = -1;
};

/// The materials under the rate take a winter rise of materials, and, `withFactors`, the recalculation
/// value of materials.
void ApplyWinterMaterials(CExpenseMasterMTSNNew& master, IFormLine* rateLine, double winterRise,
                          bool withFactors, double recalculation)
{
    const int32_t rateId = rateLine->GetLineID();
    MtsnRows::ForEachLineAfter(master, rateLine, [&](IFormLine* line, int32_t kind, int32_t) {
        // The materials of a rate stand under it: the next rate ends them.
        if (IsRateKind(kind))
            return false;
        // Only the materials of the rate take the winter rise of materials; returned ones do not.
        if (kind != LT_RESOURCE)
            return true;
        EXP_MATERIAL* material = master.GetExpMaterial(line);
        COMPONENT_DATA* component = master.GetComponentData(line);
        if (!material || !component)
            return true;
        if (material->liExpenceLineID != rateId)
            return false;
        component->dblWinterRise = winterRise;
        if (withFactors)
            component->dblCommon = recalculation;
        return true;
    });
}

/// The block of rows after a rate line, their coefficients seeded from the indexation records of the rate's
/// code; with `keepPresent` only the rows that the rate lacks, each in its place among those it has. True
/// when the whole block was made.
bool AddRateRows(CExpenseMasterMTSNNew& master, IFormLine* rateLine, bool keepPresent)
{
    if (!QueryExpenseLine(rateLine) || !master.Lines().Contains(rateLine->GetLineID()))
        return false;
    CRowPlaces places(master, rateLine, keepPresent);
    const bool materialsWithFactors =
        GetMasterPropertyInt(&master, Property::MaterialFactorInMaterialLine) != 0;
    const SINGLE_EXPENSE* rate = GetLineExpenseRecord(rateLine);
    if (!rate)
        return false;
    const int32_t base = master.LineTypes().base;
    auto create = [&](int32_t kind, int32_t variant) {
        return ComValueBoundaryWith(IgnoreCurrentException, ComPtr<IFormLine>(), [&] {
            return NewLine(&master, places.AnchorOf(kind, variant), {base + kind, 0, variant}, 0);
        });
    };

    double materialsRecalculation = 1.0;
    double labourWinter = 1.0;
    const double labourCorrection = 1.0;
    std::vector<BASE_INDEX_FACTOR> records = IndexRecordsOfRate(master, *rate);
    for (int32_t variant = ComponentVariant::Salary; variant <= ComponentVariant::Materials; ++variant) {
        // A component the rate has keeps its values; the records still give the labour row its own.
        const bool present = places.Has(LT_COMPONENT, variant);
        const ComPtr<IFormLine> row = present ? nullptr : create(LT_COMPONENT, variant);
        COMPONENT_DATA kept = MakeComponentData(0.0);
        COMPONENT_DATA* component = present ? &kept : master.GetComponentData(row.Get());
        if (!component)
            return false;
        bool winterMaterialsSeen = false;
        for (BASE_INDEX_FACTOR& record : records) {
            const bool spread = record.iType == IndexType::Recalculation ||
                                record.iType == IndexType::Winter ||
                                record.iType == IndexType::WinterMaterials;
            if (spread && record.dwFlags == kOneValueFlags) {
                record.dblKSalary = record.dblKMachines = record.dblKMachSalary = record.dblKMaterials =
                    record.dblKLabour = record.dblK;
            }
            if (record.iType == IndexType::Recalculation) {
                component->dblCommon = ValueOfVariant(record, variant, false);
                materialsRecalculation = record.dblKMaterials;
            } else if (record.iType == IndexType::Winter) {
                component->dblWinterRise = ValueOfVariant(record, variant, true);
                labourWinter = record.dblKLabour;
            } else if (record.iType == IndexType::WinterMaterials && !winterMaterialsSeen) {
                winterMaterialsSeen = true;
                ApplyWinterMaterials(master, rateLine, record.dblKMaterials, materialsWithFactors,
                                     materialsRecalculation);
                if (variant == ComponentVariant::Materials)
                    component->dblWinterRise = record.dblKMaterials;
            }
        }
    }

    // The overhead and profit rows take the first record of their type; a row that the line types refuse is
    // passed over.
    auto firstOfType = [&](int type) -> const BASE_INDEX_FACTOR* {
        for (const BASE_INDEX_FACTOR& record : records)
            if (record.iType == type)
                return &record;
        return nullptr;
    };
    const BASE_INDEX_FACTOR* overhead = firstOfType(IndexType::Overhead);
    const BASE_INDEX_FACTOR* profit = firstOfType(IndexType::Profit);
    for (int32_t variant = 0; variant <= 2; ++variant) {
        for (const auto& [kind, record, machinists] :
             {std::tuple{LT_COST, overhead, 0.91}, std::tuple{LT_PROFIT, profit, 0.64}}) {
            if (places.Has(kind, variant))
                continue;
            ComVoidBoundaryWith(IgnoreCurrentException, [&] {
                const ComPtr<IFormLine> row = create(kind, variant);
                COST_PROFIT_DATA* block = master.GetSpecialLineData(row.Get());
                if (!block || !record)
                    return;
                if (variant == CostVariant::Workers)
                    block->dblCoefficient = record->dblKSalary;
                else if (variant == CostVariant::Machinists)
                    block->dblCoefficient = machinists;
            });
        }
    }

    if (rate->iLabourCount > 0 && !places.Has(LT_LABOUR_RESOURCE, 0)) {
        const ComPtr<IFormLine> labour = create(LT_LABOUR_RESOURCE, 0);
        COMPONENT_DATA* component = master.GetComponentData(labour.Get());
        if (!component)
            return false;
        component->dblCorrection = labourCorrection;
        component->dblWinterRise = labourWinter;
    }
    return places.Has(LT_EXP_TOTAL, 0) || create(LT_EXP_TOTAL, 0) != nullptr;
}

} // namespace

bool CExpenseMasterMTSNNew::AddRateSpecialLines(IFormLine* rateLine)
{
    return AddRateRows(*this, rateLine, false);
}

int32_t CExpenseMasterMTSNNew::CompleteRateSpecialLines()
{
    UpdateResourceLines();
    // The rates first: the rows made for one move the lines after it.
    std::vector<ComPtr<IFormLine>> rates;
    for (const LineEntry& entry : Lines())
        if (IsRateLine(*this, entry.line.Get()))
            rates.push_back(entry.line);
    for (const ComPtr<IFormLine>& rate : rates)
        if (GetLineExpenseRecord(rate.Get()))
            AddRateRows(*this, rate.Get(), true);
    return 1;
}
