// The table of the regional master's line kinds: the MTSN master's, with rates of five variants and the
// eight special lines of a rate at kinds 25 to 32.

#include "master/expense/line_kind_table.h"
#include "master/pages/line_page_steps.h"
#include "master/regional/expense_master_msk.h"
#include "master/regional/msk_special_lines.h"
#include "master/mtsn/regional_line_kinds.h"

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
    /// Whether the rate has the resource that the line shows; null: the line shows none.
    bool (R::*test)(IFormLine*);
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

    // The special lines of a rate: rows of the rate above them, which name it in their material record. Their
    // dumps and the names these give them are the MTSN master's rows'.
    const SpecialRow special[] = {
        {SpecialLines::kSalaryUniversal, &R::AddSalaryWithOverheadRow, &R::SaveSalaryUniversalLine,
         &R::LoadSalaryUniversalLine, nullptr},
        {SpecialLines::kMachinesUniversal, &R::AddMachinesWithOverheadRow, &R::SaveMachinesUniversalLine,
         &R::LoadMachinesUniversalLine, nullptr},
        {SpecialLines::kSoilVolume, &R::AddSoilVolumeRow, &R::SaveSoilVolumeLine, &R::LoadSoilVolumeLine,
         &R::HasMaterialOfStatus13},
        {SpecialLines::kDebrisMass, &R::AddDebrisMassRow, &R::SaveDebrisMassLine, &R::LoadDebrisMassLine,
         &R::HasDebrisMassMaterial},
        {SpecialLines::kOtherMaterials, &R::AddOtherMaterialsRow, &R::SaveOtherMaterialsLine,
         &R::LoadOtherMaterialsLine, &R::HasZeroCodeMaterial},
        {SpecialLines::kOtherMachines, &R::AddOtherMachinesRow, &R::SaveOtherMachinesLine,
         &R::LoadOtherMachinesLine, &R::HasZeroCodeMachine},
        {SpecialLines::kEquipmentMass, &R::AddEquipmentMassRow, &R::SaveEquipmentMassLine,
         &R::LoadEquipmentMassLine, &R::HasMaterialOfStatus11},
        {SpecialLines::kOthers, &R::AddOthersRow, &R::SaveOthersLine, &R::LoadOthersLine,
         &R::HasZeroCodeMaterial2},
    };
    for (const SpecialRow& row : special)
        kinds.Set({.kind = row.line.kind,
                   .inRateBlock = true,
                   .typeCode = SpecialCode::First + row.line.kind - LT_SALARY_UNIVERSAL,
                   .writer = static_cast<LineWriter>(row.save),
                   .reader = static_cast<LineReader>(row.load),
                   .rateRow = {.rowOfRate = true,
                               .link = RateLink::MaterialRecord,
                               .resourceWalk = ResourceWalk::PassesOver,
                               .dump = kinds.Row(row.line.kind).rateRow.dump,
                               .dumpCaption = kinds.Row(row.line.kind).rateRow.dumpCaption,
                               .specialLineTest = static_cast<SpecialLineTest>(row.test)},
                   .variants = {{{.init = static_cast<InitLineStep>(row.fill)}}}});

    // The wages with overhead and profit may open the rows of a rate, as a component does. It and the
    // machines with overhead and profit name their rate only together with their component.
    kinds.Edit(LT_SALARY_UNIVERSAL).rateRow.opensRows = true;
    for (const int32_t kind : {LT_SALARY_UNIVERSAL, LT_MACHINES_UNIVERSAL})
        kinds.Edit(kind).rateRow.linkNeedsComponent = true;

    // A transfer into the table leaves the rows of overhead and profit, and the rate's own rows stay those it
    // has.
    for (const int32_t kind : {LT_COST, LT_PROFIT, LT_COST_PROFIT})
        kinds.Edit(kind).rateRow.leftInTransfer = true;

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

    // The calculation of each kind in the pass over the lines, with the context of the rate above; the lines
    // of a rate only while it is bound.
    using Step = int32_t (R::*)(IFormLine*, CMskLineCalc*, CKeyedTotals*);
    const auto calc = [&](int32_t kind, Step step, bool needsRate, SetupLineStep after = nullptr) {
        RateRowSteps& row = kinds.Edit(kind).rateRow;
        row.keyedCalc = static_cast<KeyedCalcStep>(step);
        row.keyedCalcNeedsRate = needsRate;
        row.afterKeyedCalc = after;
    };
    calc(LT_EXPENSE, &R::CalcExpenseLineMsk, false);
    calc(LT_TOTAL, &R::CalcTotalLineMsk, false, &M::SetupTotalLine);
    calc(LT_ADDITIONAL_SUM, &R::CalcAdditionalSumLineMsk, false);
    calc(LT_FACTOR, &R::CalcFactorLineMsk, false);
    calc(LT_RESOURCE, &R::CalcMaterialResourceLineMsk, true);
    calc(LT_MATERIAL, &R::CalcMaterialLineMsk, false);
    calc(LT_MACHINE_RESOURCE, &R::CalcMachineResourceLineMsk, false);
    calc(LT_LABOUR_RESOURCE, &R::CalcLabourCostLineMsk, true);
    calc(LT_RESOURCE_BACK, &R::CalcResourceBackLineMsk, true, &M::SetupReturnableMaterialResourceLine);
    calc(LT_BACK_TOTAL, &R::CalcBackTotalLineMsk, false);
    calc(LT_TRANSPORT, &R::CalcTransportLineMsk, false);
    calc(LT_LOAD_UNLOAD, &R::CalcLoadUnloadLineMsk, false);
    calc(LT_COMPONENT, &R::CalcComponentLineMsk, true);
    calc(LT_COST, &R::CalcCostLineMsk, true);
    calc(LT_PROFIT, &R::CalcProfitLineMsk, true);
    calc(LT_EXP_TOTAL, &R::CalcExpTotalLineMsk, true,
         static_cast<SetupLineStep>(&R::AfterExpTotalLineChange));
    calc(LT_COST_PROFIT, &R::CalcCostProfitLineMsk, true);
    calc(LT_SALARY_UNIVERSAL, &R::CalcSalaryUniversalLineMsk, true);
    calc(LT_MACHINES_UNIVERSAL, &R::CalcMachinesUniversalLineMsk, true);
    for (const int32_t kind :
         {LT_SOIL_VOLUME, LT_DEBRIS_MASS, LT_OTHER_MATERIALS, LT_OTHER_MACHINES, LT_EQUIPMENT_MASS})
        calc(kind, &R::CalcMassOrVolumeLineMsk, true);
    calc(LT_OTHERS, &R::CalcOthersLineMsk, true);
    // The lines that a copied rate takes along.
    for (const int32_t kind : std::initializer_list<int32_t>{LT_RESOURCE, LT_LABOUR_RESOURCE,
                                                             LT_RESOURCE_BACK, LT_COMPONENT, LT_EXP_TOTAL})
        kinds.Edit(kind).rateRow.copiedWithRate = true;
    for (int32_t kind = LT_SALARY_UNIVERSAL; kind <= LT_OTHERS; ++kind)
        kinds.Edit(kind).rateRow.copiedWithRate = true;
    // The multiplier that the formula of a line's coefficients takes: the labour's hours, a component's of
    // its variant, the wages and the machines of the two universal lines.
    using Multiplier = FormulaMultiplier;
    kinds.Edit(LT_LABOUR_RESOURCE).variants[0].formulaMultiplier = Multiplier::Labour;
    const Multiplier components[] = {Multiplier::Wages, Multiplier::Machines, Multiplier::MachinistsWages,
                                     Multiplier::Materials};
    for (std::size_t variant = 0; variant < std::size(components); ++variant)
        kinds.Edit(LT_COMPONENT).variants[variant].formulaMultiplier = components[variant];
    kinds.Edit(LT_SALARY_UNIVERSAL).variants[0].formulaMultiplier = Multiplier::Wages;
    kinds.Edit(LT_MACHINES_UNIVERSAL).variants[0].formulaMultiplier = Multiplier::Machines;
    // The machine line ends the search for the resource lines of the rate above, as a priced line does.
    kinds.Edit(LT_MACHINE_RESOURCE).endsResourceSearch = true;
    // Here the kind tests take the machine line for the free machine it is, not for a machine of the rate
    // above: the changes of prices and the selections treat it as the expense master's machine line, and
    // its conflicts carry its machine.
    kinds.Edit(LT_MACHINE_RESOURCE).change = ExpenseLineKinds().Row(LT_MACHINE).change;
    // A component keeps what the pass computed: it does not take its price from the rate again.
    kinds.Edit(LT_COMPONENT).calc.setup = nullptr;

    // Where a new line may go (CanInsertLine): by the kinds of the line at the place (A) and of the line
    // before it (X), and whether the rate above already holds one of the kind.
    constexpr uint64_t kPositions =
        KindSet({LT_TABLE_HEADER, LT_TABLE_SUBHEADER, LT_EXPENSE, LT_TOTAL, LT_ADDITIONAL_SUM, LT_FACTOR,
                 LT_TEXT, LT_EMPTY, LT_SECTION, LT_MATERIAL, LT_MACHINE_RESOURCE, LT_BACK_TOTAL, LT_TRANSPORT,
                 LT_LOAD_UNLOAD});
    constexpr uint64_t kRowsOfRate =
        KindSet({LT_EXPENSE, LT_RESOURCE, LT_RESOURCE_BACK, LT_COMPONENT, LT_COST, LT_PROFIT});
    constexpr uint64_t kSpecialKinds =
        KindSet({LT_SALARY_UNIVERSAL, LT_MACHINES_UNIVERSAL, LT_SOIL_VOLUME, LT_DEBRIS_MASS,
                 LT_OTHER_MATERIALS, LT_OTHER_MACHINES, LT_EQUIPMENT_MASS, LT_OTHERS});
    const auto insert = [&](std::initializer_list<int32_t> rowKinds, const InsertionRule& rule) {
        for (const int32_t kind : rowKinds) {
            if (kinds.Row(kind).kind == kUnknownKind)
                kinds.Set({.kind = kind});
            kinds.Edit(kind).rateRow.insertion = rule;
        }
    };
    using Mode = InsertionRule::Mode;
    insert({LT_TABLE_HEADER}, {.mode = Mode::ByNeighbours});
    insert({LT_TABLE_SUBHEADER, LT_TOTAL, LT_ADDITIONAL_SUM, LT_SECTION},
           {.mode = Mode::ByNeighbours, .atPoint = kPositions});
    insert({LT_TEXT, LT_EMPTY},
           {.mode = Mode::ByNeighbours, .atPoint = kPositions & ~KindSet({LT_BACK_TOTAL})});
    insert({LT_EXPENSE, LT_FACTOR, LT_MATERIAL, LT_MACHINE_RESOURCE, LT_TRANSPORT, LT_POSITIONS_BUFFER},
           {.mode = Mode::ByNeighbours, .atPoint = kPositions | KindSet({LT_POSITIONS_BUFFER})});
    insert({LT_LABOUR_RESOURCE}, {.mode = Mode::ByNeighbours,
                                  .before = kRowsOfRate | KindSet({LT_COST_PROFIT}),
                                  .oncePerRate = true,
                                  .notAtPoint = KindSet({LT_RESOURCE, LT_RESOURCE_BACK, LT_COMPONENT, LT_COST,
                                                         LT_PROFIT, LT_COST_PROFIT}) |
                                                kSpecialKinds,
                                  .refusedRateVariant = 4});
    insert({LT_COMPONENT},
           {.mode = Mode::ByNeighbours,
            .before = KindSet({LT_EXPENSE, LT_RESOURCE, LT_LABOUR_RESOURCE, LT_RESOURCE_BACK, LT_COMPONENT}),
            .oncePerRate = true});
    insert({LT_COST, LT_PROFIT},
           {.mode = Mode::ByNeighbours, .before = kRowsOfRate, .oncePerRate = true, .refusedVariant = 1});
    insert({LT_EXP_TOTAL}, {.mode = Mode::ByNeighbours,
                            .atPoint = KindSet({LT_TABLE_SUBHEADER, LT_EXPENSE, LT_TOTAL, LT_ADDITIONAL_SUM,
                                                LT_TEXT, LT_EMPTY, LT_SECTION, LT_MATERIAL, LT_BACK_TOTAL}),
                            .before = kRowsOfRate | KindSet({LT_LABOUR_RESOURCE, LT_COST_PROFIT})});
    insert({LT_COST_PROFIT}, {.mode = Mode::ByNeighbours, .before = kRowsOfRate, .oncePerRate = true});
    insert({LT_SPEC_RATES, LT_OLD_GRADE, LT_MACHINIST_LABOUR_RESOURCE, LT_LOAD_UNLOAD}, {});
    for (int32_t kind = LT_SALARY_UNIVERSAL; kind <= LT_OTHERS; ++kind)
        kinds.Edit(kind).rateRow.insertion = {};
    // The rows of a rate and its special lines may not stand where the host asks about them.
    for (const int32_t kind :
         std::initializer_list<int32_t>{LT_LABOUR_RESOURCE, LT_COMPONENT, LT_COST, LT_PROFIT, LT_COST_PROFIT})
        kinds.Edit(kind).rateRow.refusedAsExisting = true;
    for (int32_t kind = LT_SALARY_UNIVERSAL; kind <= LT_OTHERS; ++kind)
        kinds.Edit(kind).rateRow.refusedAsExisting = true;

    // The pages of the selected lines, by the kind of the first: those of a rate, a total, a transport and
    // loading lines, and of resources and stand-alone materials and machines with their coefficients; the
    // other kinds have none.
    for (int32_t kind = 0; kind < CLineKindTable::kKindLimit; ++kind)
        if (kinds.Row(kind).kind != kUnknownKind)
            kinds.Edit(kind).pages = nullptr;
    kinds.Edit(LT_EXPENSE).pages = &LinePages::Rate;
    kinds.Edit(LT_TOTAL).pages = &LinePages::Total;
    for (const int32_t kind : {LT_RESOURCE, LT_MATERIAL, LT_RESOURCE_BACK})
        kinds.Edit(kind).pages = &RegionalPages::Material;
    kinds.Edit(LT_MACHINE_RESOURCE).pages = &RegionalPages::Machine;
    kinds.Edit(LT_TRANSPORT).pages = &LinePages::Transport;
    kinds.Edit(LT_LOAD_UNLOAD).pages = &LinePages::LoadUnload;

    SetRegionalTransferSteps(kinds);
    SetRegionalUpkeepSteps(kinds);
    return kinds;
}

} // namespace

const CLineKindTable& RegionalLineKinds()
{
    static const CLineKindTable table = MakeRegionalLineKinds();
    return table;
}
