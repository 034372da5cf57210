// The table of the MTSN master's line kinds: the expense master's, with the machine line at kind 13 and the
// rows of a rate at 14 and 20 to 24, where each kind may be inserted, and the names that the dumps give the
// regional master's special lines.

#include "master/expense/line_kind_table.h"
#include "master/mtsn/expense_master_mtsn.h"
#include "master/mtsn/mtsn_pages.h"
#include "master/mtsn/mtsn_factor_groups.h"
#include "master/mtsn/regional_line_kinds.h"

#include <utility>

namespace {

using M = CExpenseMaster;
using R = CExpenseMasterMTSNNew;
using Mode = InsertionRule::Mode;

/// The type codes of the rows of a rate.
namespace MtsnCode {
constexpr int32_t Component = 16;
constexpr int32_t Cost = 17;
constexpr int32_t Profit = 18;
constexpr int32_t ExpTotal = 21;
constexpr int32_t CostProfit = 23;
} // namespace MtsnCode

template <class Step>
InitLineStep Init(Step step)
{
    return static_cast<InitLineStep>(step);
}

/// The line kinds before which a rate, an additional sum or a material goes.
constexpr uint64_t kBeforePositions =
    KindSet({LT_EXPENSE, LT_TOTAL, LT_ADDITIONAL_SUM, LT_TEXT, LT_EMPTY, LT_MATERIAL});
/// The same, and a section name: where a sub-header, a total or the rate's total goes.
constexpr uint64_t kBeforeClosing = kBeforePositions | KindSet({LT_SECTION});
/// The rows of a rate after which its labour, overhead and profit go.
constexpr uint64_t kAfterRows =
    KindSet({LT_EXPENSE, LT_RESOURCE, LT_RESOURCE_BACK, LT_COMPONENT, LT_COST, LT_PROFIT});

InsertionRule At(uint64_t atPoint)
{
    return {.mode = Mode::ByNeighbours, .atPoint = atPoint};
}

InsertionRule OncePerRateAfter(uint64_t before)
{
    return {.mode = Mode::ByNeighbours, .before = before, .oncePerRate = true};
}

CLineKindTable MakeMtsnLineKinds()
{
    const CLineKindTable& expense = ExpenseLineKinds();
    CLineKindTable kinds = expense;

    // The machine line stands at kind 13, where the expense master keeps the machines under a rate: it is
    // the expense master's machine line, but for its synchronisation and its steps of a change of base,
    // which stay those of kind 13. No kind test of the host takes it for a machine line: it neither ends the
    // search for a rate's resources nor takes the calculation context.
    LineKindRow machine = expense.Row(LT_MACHINE);
    machine.kind = LT_MACHINE_RESOURCE;
    machine.endsResourceSearch = false;
    machine.calc.context = nullptr;
    for (LineVariantSteps& variant : machine.variants)
        variant.sync = &M::SyncMachineResourceLine;
    machine.change = expense.Row(LT_MACHINE_RESOURCE).change;
    kinds.Set(machine);

    // The workers' labour of a rate is a row of it, which the passes over resource lines leave alone.
    LineKindRow& labour = kinds.Edit(LT_LABOUR_RESOURCE);
    labour.resource = ShownResource::None;
    labour.rateRow.rowOfRate = true;
    labour.rateRow.factorGroups = &MtsnFactorGroups::Labour;

    kinds.Set({.kind = LT_COMPONENT,
               .inRateBlock = true,
               .typeCode = MtsnCode::Component,
               .calc = {.setup = static_cast<SetupLineStep>(&R::ReadComponentPriceFromRate),
                        .context = &M::SetMaterialLineCalcContext},
               .rateRow = {.factorGroups = &MtsnFactorGroups::Component, .opensRows = true},
               .variantCount = 5,
               .variants = {{{.init = Init(&R::AddSalaryResultRow)},
                             {.init = &M::InitNewMachineResourceLine},
                             {.init = Init(&R::AddIncludedSalaryResultRow)},
                             {.init = Init(&R::AddMaterialsResultRow)},
                             {}}}});
    kinds.Set(
        {.kind = LT_COST,
         .inRateBlock = true,
         .typeCode = MtsnCode::Cost,
         .calc = {.setup = static_cast<SetupLineStep>(&R::AfterCostProfitLineChange)},
         .rateRow = {.factorGroups = &MtsnFactorGroups::Overhead, .deletion = {.firstType = SI_OVERHEAD}},
         .variantCount = 3,
         .variants = {{{.init = Init(&R::AddWorkerOverheadResultRow)},
                       {.init = Init(&R::AddMachinistOverheadResultRow)},
                       {}}}});
    kinds.Set({.kind = LT_PROFIT,
               .inRateBlock = true,
               .typeCode = MtsnCode::Profit,
               .calc = {.setup = static_cast<SetupLineStep>(&R::AfterCostProfitLineChange)},
               .rateRow = {.factorGroups = &MtsnFactorGroups::Profit, .deletion = {.firstType = SI_PROFIT}},
               .variantCount = 3,
               .variants = {{{.init = Init(&R::AddWorkerProfitResultRow)},
                             {.init = Init(&R::AddMachinistProfitResultRow)},
                             {}}}});
    kinds.Set({.kind = LT_EXP_TOTAL,
               .inRateBlock = true,
               .typeCode = MtsnCode::ExpTotal,
               .calc = {.setup = static_cast<SetupLineStep>(&R::AfterExpTotalLineChange)},
               .rateRow = {.closesRows = true, .takesAnyLine = true},
               .variants = {{{.init = Init(&R::AddRateTotalResultRow)}}}});
    // Overhead and profit together, which only a stored table brings: on workers' wages (0) or on
    // machinists' wages (1), as an overhead row, whose stored variant its reader reduces alike.
    kinds.Set({.kind = LT_COST_PROFIT,
               .inRateBlock = true,
               .typeCode = MtsnCode::CostProfit,
               .calc = {.setup = static_cast<SetupLineStep>(&R::AfterCostProfitLineChange)},
               .rateRow = {.deletion = {.firstType = SI_OVERHEAD,
                                        .secondType = SI_PROFIT,
                                        .machinistsWages = true}},
               .variantCount = 2});

    for (const int32_t row : {LT_COMPONENT, LT_COST, LT_PROFIT, LT_EXP_TOTAL, LT_COST_PROFIT})
        kinds.Edit(row).rateRow.rowOfRate = true;

    // The streams of the rows of a rate, each under its type code.
    const auto writer = [](auto step) { return static_cast<LineWriter>(step); };
    const auto reader = [](auto step) { return static_cast<LineReader>(step); };
    const auto store = [&](int32_t kind, LineWriter write, LineReader read) {
        LineKindRow& row = kinds.Edit(kind);
        row.writer = write;
        row.reader = read;
        row.transferReader = nullptr;
        row.loneTransferReader = nullptr;
    };
    store(LT_COMPONENT, writer(&R::SaveComponentLine), reader(&R::LoadComponentLine));
    store(LT_COST, writer(&R::SaveCostLine), reader(&R::LoadCostLine));
    store(LT_PROFIT, writer(&R::SaveProfitLine), reader(&R::LoadProfitLine));
    store(LT_EXP_TOTAL, writer(&R::SaveExpTotalLine), reader(&R::LoadExpTotalLine));
    store(LT_COST_PROFIT, writer(&R::SaveCostProfitLine), reader(&R::LoadCostProfitLine));
    store(LT_LABOUR_RESOURCE, writer(&R::SaveLabourCostLine), reader(&R::LoadLabourCostLine));
    // The machinists' labour is stored by no one here: its lines do not come back.
    LineKindRow& machinists = kinds.Edit(LT_MACHINIST_LABOUR_RESOURCE);
    machinists.typeCode = 0;
    machinists.writer = nullptr;
    // Only transport, loading and machine lines read their stored numbers.
    kinds.Edit(LT_EXPENSE).readerTakesNumber = false;
    kinds.Edit(LT_MATERIAL).readerTakesNumber = false;

    // The coefficients of a rate and of a line of coefficients are edited in the coefficient list editor.
    kinds.Edit(LT_EXPENSE).pages = &MtsnPages::Rate;
    kinds.Edit(LT_FACTOR).pages = &MtsnPages::Factor;

    // The dumps of the test regime of the rows.
    const auto dump = [](auto step) { return static_cast<LineDumpStep>(step); };
    kinds.Edit(LT_COMPONENT).rateRow.dump = dump(&M::DumpComponentLine);
    kinds.Edit(LT_COST).rateRow.dump = dump(&M::DumpCostLine);
    kinds.Edit(LT_PROFIT).rateRow.dump = dump(&M::DumpProfitLine);
    kinds.Edit(LT_COST_PROFIT).rateRow.dump = dump(&M::DumpCostProfitLine);
    // The regional master's special lines, which this master knows but never makes: only their dumps, the
    // universal lines' and the special resources', and the names these give them. Other machines and
    // equipment mass keep the names the regional master has always given them.
    const std::pair<int32_t, const wchar_t*> specialNames[] = {
        {LT_SALARY_UNIVERSAL, L"Строка зарплата с НР и СП"},
        {LT_MACHINES_UNIVERSAL, L"Строка экспл. машин с НР и СП от ЗПМ"},
        {LT_SOIL_VOLUME, L"Выемка грунта"},
        {LT_DEBRIS_MASS, L"Масса мусора"},
        {LT_OTHER_MATERIALS, L"Прочие материалы"},
        {LT_OTHER_MACHINES, L"Прочие машины"},
        {LT_EQUIPMENT_MASS, L"Масса оборудования"},
        {LT_OTHERS, L"Строка прочие"},
    };
    for (const auto& [kind, name] : specialNames)
        kinds.Set({.kind = kind,
                   .rateRow = {.dump = kind <= LT_MACHINES_UNIVERSAL ? dump(&M::DumpUniversalLine)
                                                                     : dump(&M::DumpSpecialResourceLine),
                               .dumpCaption = name}});

    // What a transfer storage brings back of each kind.
    for (const int32_t row : std::initializer_list<int32_t>{
             LT_EXPENSE, LT_FACTOR, LT_ADDITIONAL_SUM, LT_TOTAL, LT_MATERIAL, LT_TRANSPORT, LT_LOAD_UNLOAD,
             LT_BACK_TOTAL, LT_MACHINE_RESOURCE, LT_COMPONENT, LT_COST, LT_PROFIT, LT_LABOUR_RESOURCE,
             LT_RESOURCE, LT_EXP_TOTAL, LT_RESOURCE_BACK})
        kinds.Edit(row).rateRow.exchange = ExchangeRead::Reader;
    for (const int32_t row :
         {LT_TABLE_HEADER, LT_TABLE_SUBHEADER, LT_EMPTY, LT_SPEC_RATES, LT_SECTION, LT_TEXT})
        kinds.Edit(row).rateRow.exchange = ExchangeRead::Plain;

    // What the calculation computes of each line before the lines are set up.
    const auto calc = [](auto step) { return static_cast<RateRowCalcStep>(step); };
    kinds.Edit(LT_EXPENSE).rateRow.calc = calc(&R::CalcExpenseLine);
    kinds.Edit(LT_RESOURCE).rateRow.calc = calc(&R::CalcMaterialResourceLine);
    kinds.Edit(LT_COMPONENT).rateRow.calc = calc(&R::CalcComponentLine);
    kinds.Edit(LT_COST).rateRow.calc = calc(&R::CalcCostLine);
    kinds.Edit(LT_PROFIT).rateRow.calc = calc(&R::CalcProfitLine);
    kinds.Edit(LT_EXP_TOTAL).rateRow.calc = calc(&R::CalcExpTotalLine);
    kinds.Edit(LT_COST_PROFIT).rateRow.calc = calc(&R::CalcCostProfitLine);
    kinds.Edit(LT_LABOUR_RESOURCE).rateRow.calc = calc(&R::CalcLabourCostLine);
    kinds.Edit(LT_RESOURCE_BACK).rateRow.calc = calc(&R::CalcResourceBackLine);
    kinds.Edit(LT_MATERIAL).rateRow.calc = calc(&R::CalcMaterialLine);
    kinds.Edit(LT_MACHINE_RESOURCE).rateRow.calc = calc(&R::CalcMachineResourceLine);
    kinds.Edit(LT_TRANSPORT).rateRow.calc = calc(&R::CalcTransportLine);
    kinds.Edit(LT_LOAD_UNLOAD).rateRow.calc = calc(&R::CalcLoadUnloadLine);
    kinds.Edit(LT_ADDITIONAL_SUM).rateRow.calc = calc(&R::CalcAdditionalSumLine);
    kinds.Edit(LT_FACTOR).rateRow.calc = calc(&R::CalcFactorLine);
    kinds.Edit(LT_TOTAL).rateRow.calc = calc(&R::CalcTotalLine);
    kinds.Edit(LT_TOTAL).keyedRecordsBlock = TotalLineBlock::Records;
    kinds.Edit(LT_BACK_TOTAL).rateRow.calc = calc(&R::CalcBackTotalLine);
    // The labour of a rate gets no number of its own.
    kinds.Edit(LT_LABOUR_RESOURCE).calc.numbering = Numbering::None;

    // An additional sum takes the calculation context, as a material line does.
    kinds.Edit(LT_ADDITIONAL_SUM).calc.context = &M::SetMaterialLineCalcContext;
    // The rows of a rate keep what the grid changes in them; their rate takes only a component's price.
    for (const int32_t row : {LT_COST, LT_PROFIT, LT_COST_PROFIT})
        for (LineVariantSteps& variant : kinds.Edit(row).variants)
            variant.sync = nullptr;
    for (LineVariantSteps& variant : kinds.Edit(LT_COMPONENT).variants)
        variant.sync = static_cast<SyncLineStep>(&R::WriteComponentPriceToRate);

    // Any line merges with a total, an additional sum, a coefficient or a rate's total.
    for (const int32_t closing : {LT_TOTAL, LT_ADDITIONAL_SUM, LT_FACTOR})
        kinds.Edit(closing).rateRow.takesAnyLine = true;

    // Where the lines of a rate name it, and what the walk that links resource lines does at each.
    kinds.Edit(LT_RESOURCE).rateRow.link = RateLink::MaterialRecord;
    kinds.Edit(LT_RESOURCE_BACK).rateRow.link = RateLink::MaterialRecord;
    kinds.Edit(LT_COMPONENT).rateRow.link = RateLink::MaterialRecord;
    for (const int32_t row : {LT_COST, LT_PROFIT, LT_EXP_TOTAL, LT_COST_PROFIT})
        kinds.Edit(row).rateRow.link = RateLink::SpecialBlock;
    kinds.Edit(LT_LABOUR_RESOURCE).rateRow.link = RateLink::LabourOwner;
    kinds.Edit(LT_RESOURCE).rateRow.resourceWalk = ResourceWalk::Material;
    kinds.Edit(LT_RESOURCE_BACK).rateRow.resourceWalk = ResourceWalk::Material;
    kinds.Edit(LT_LABOUR_RESOURCE).rateRow.resourceWalk = ResourceWalk::Labour;
    kinds.Edit(LT_MACHINIST_LABOUR_RESOURCE).rateRow.resourceWalk = ResourceWalk::Labour;
    for (const int32_t row : {LT_COMPONENT, LT_COST, LT_PROFIT, LT_COST_PROFIT})
        kinds.Edit(row).rateRow.resourceWalk = ResourceWalk::PassesOver;

    // Where a new line may go.
    kinds.Edit(LT_TABLE_HEADER).rateRow.insertion = At(KindSet({LT_TABLE_SUBHEADER}));
    for (const int32_t row : {LT_TABLE_SUBHEADER, LT_TOTAL})
        kinds.Edit(row).rateRow.insertion = At(kBeforeClosing);
    for (const int32_t row : {LT_EXPENSE, LT_ADDITIONAL_SUM, LT_MATERIAL})
        kinds.Edit(row).rateRow.insertion = At(kBeforePositions);
    for (const int32_t row : {LT_TEXT, LT_EMPTY})
        kinds.Edit(row).rateRow.insertion =
            At(KindSet({LT_TABLE_HEADER, LT_TABLE_SUBHEADER, LT_EXPENSE, LT_TOTAL, LT_ADDITIONAL_SUM, LT_TEXT,
                        LT_EMPTY, LT_SECTION}));
    const InsertionRule material{.mode = Mode::ByNeighbours,
                                 .atPoint = KindSet({LT_RESOURCE, LT_RESOURCE_BACK}),
                                 .before = KindSet({LT_RESOURCE, LT_RESOURCE_BACK}),
                                 .afterMaterialsComponent = true,
                                 .eitherNeighbour = true};
    kinds.Edit(LT_RESOURCE).rateRow.insertion = material;
    kinds.Edit(LT_RESOURCE_BACK).rateRow.insertion = material;
    for (const int32_t row : std::initializer_list<int32_t>{LT_LABOUR_RESOURCE, LT_COST, LT_PROFIT})
        kinds.Edit(row).rateRow.insertion = OncePerRateAfter(kAfterRows);
    kinds.Edit(LT_COMPONENT).rateRow.insertion = OncePerRateAfter(
        KindSet({LT_EXPENSE, LT_RESOURCE, LT_LABOUR_RESOURCE, LT_RESOURCE_BACK, LT_COMPONENT}));
    kinds.Edit(LT_BACK_TOTAL).rateRow.insertion = {.mode = Mode::AsExpenseMaster};
    kinds.Edit(LT_EXP_TOTAL).rateRow.insertion = {.mode = Mode::ByNeighbours,
                                                  .atPoint = kBeforeClosing,
                                                  .before = kAfterRows | KindSet({LT_LABOUR_RESOURCE})};
    return kinds;
}

} // namespace

const CLineKindTable& MtsnLineKinds()
{
    static const CLineKindTable table = MakeMtsnLineKinds();
    return table;
}
