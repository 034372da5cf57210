// The table of the regional master's line kinds: the MTSN master's, with rates of five variants and the
// eight special lines of a rate at kinds 25 to 32.

#include "master/expense/line_kind_table.h"
#include "master/regional/expense_master_msk.h"
#include "master/regional/msk_special_lines.h"

namespace {

using M = CExpenseMaster;
using R = CExpenseMasterMsk;

/// The type codes under which the special lines are stored.
namespace SpecialCode {
constexpr int32_t First = 24; ///< Of kind 25; the others follow in the order of their kinds.
} // namespace SpecialCode

struct SpecialRow
{
    const SpecialLineSpec& spec;
    bool (R::*fill)(IFormLine*);
};

CLineKindTable MakeRegionalLineKinds()
{
    CLineKindTable kinds = MtsnLineKinds();

    // Rates of variant 3 keep what the host gave them; those of variant 4 are made with their labour.
    LineKindRow& rate = kinds.Edit(LT_EXPENSE);
    rate.variantCount = 5;
    rate.variants[3] = {.xmlPosition = L"expense"};
    rate.variants[4] = {.emptyRecord = &M::InitExpenseLineData,
                        .init = &M::InitNewExpenseLineWithLabour,
                        .sync = &M::SyncExpenseLineV2,
                        .xmlPosition = L"expense"};

    // The special lines of a rate: rows of the rate above them, which name it in their material record.
    const SpecialRow special[] = {
        {SpecialLines::kSalaryUniversal, &R::AddSalaryWithOverheadRow},
        {SpecialLines::kMachinesUniversal, &R::AddMachinesWithOverheadRow},
        {SpecialLines::kSoilVolume, &R::AddSoilVolumeRow},
        {SpecialLines::kDebrisMass, &R::AddDebrisMassRow},
        {SpecialLines::kOtherMaterials, &R::AddOtherMaterialsRow},
        {SpecialLines::kOtherMachines, &R::AddOtherMachinesRow},
        {SpecialLines::kEquipmentMass, &R::AddEquipmentMassRow},
        {SpecialLines::kOthers, &R::AddOthersRow},
    };
    for (const SpecialRow& row : special)
        kinds.Set({.kind = row.spec.kind,
                   .inRateBlock = true,
                   .typeCode = SpecialCode::First + row.spec.kind - LT_SALARY_UNIVERSAL,
                   .rateRow = {.rowOfRate = true,
                               .link = RateLink::MaterialRecord,
                               .resourceWalk = ResourceWalk::PassesOver},
                   .variants = {{{.init = static_cast<InitLineStep>(row.fill)}}}});
    return kinds;
}

} // namespace

const CLineKindTable& RegionalLineKinds()
{
    static const CLineKindTable table = MakeRegionalLineKinds();
    return table;
}
