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
    const SpecialLineKind& line;
    bool (R::*fill)(IFormLine*);
    bool (R::*save)(IStorage*, IFormLine*, void*);
    int32_t (R::*load)(IStorage*, int32_t, int32_t*, ICopyContext*);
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
        {SpecialLines::kSalaryUniversal, &R::AddSalaryWithOverheadRow, &R::SaveSalaryUniversalLine,
         &R::LoadSalaryUniversalLine},
        {SpecialLines::kMachinesUniversal, &R::AddMachinesWithOverheadRow, &R::SaveMachinesUniversalLine,
         &R::LoadMachinesUniversalLine},
        {SpecialLines::kSoilVolume, &R::AddSoilVolumeRow, &R::SaveSoilVolumeLine, &R::LoadSoilVolumeLine},
        {SpecialLines::kDebrisMass, &R::AddDebrisMassRow, &R::SaveDebrisMassLine, &R::LoadDebrisMassLine},
        {SpecialLines::kOtherMaterials, &R::AddOtherMaterialsRow, &R::SaveOtherMaterialsLine,
         &R::LoadOtherMaterialsLine},
        {SpecialLines::kOtherMachines, &R::AddOtherMachinesRow, &R::SaveOtherMachinesLine,
         &R::LoadOtherMachinesLine},
        {SpecialLines::kEquipmentMass, &R::AddEquipmentMassRow, &R::SaveEquipmentMassLine,
         &R::LoadEquipmentMassLine},
        {SpecialLines::kOthers, &R::AddOthersRow, &R::SaveOthersLine, &R::LoadOthersLine},
    };
    for (const SpecialRow& row : special)
        kinds.Set({.kind = row.line.kind,
                   .inRateBlock = true,
                   .typeCode = SpecialCode::First + row.line.kind - LT_SALARY_UNIVERSAL,
                   .writer = static_cast<LineWriter>(row.save),
                   .reader = static_cast<LineReader>(row.load),
                   .rateRow = {.rowOfRate = true,
                               .link = RateLink::MaterialRecord,
                               .resourceWalk = ResourceWalk::PassesOver},
                   .variants = {{{.init = static_cast<InitLineStep>(row.fill)}}}});

    // The tuning of the priced lines: all of them but the loading lines also when all lines are tuned.
    const auto tune = [&](int32_t kind, bool (R::*step)(IFormLine*), bool withAll) {
        RateRowSteps& row = kinds.Edit(kind).rateRow;
        row.tune = static_cast<SetupLineStep>(step);
        row.tunedWithAll = withAll;
    };
    tune(LT_EXPENSE, &R::TuneExpenseLine, true);
    tune(LT_MATERIAL, &R::TuneMaterialLine, true);
    tune(LT_MACHINE_RESOURCE, &R::TuneMachineLine, true);
    tune(LT_TRANSPORT, &R::TuneTransportLine, true);
    tune(LT_LOAD_UNLOAD, &R::TuneLoadingLine, false);

    SetRegionalTransferSteps(kinds);
    return kinds;
}

} // namespace

const CLineKindTable& RegionalLineKinds()
{
    static const CLineKindTable table = MakeRegionalLineKinds();
    return table;
}
