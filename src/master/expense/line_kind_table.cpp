// The table of the expense master's line kinds.

#include "master/expense/line_kind_table.h"

#include "common/host_objects.h"
#include "host/calc_engine.h"
#include "master/basechange/job_kind_change.h"
#include "master/expense/expense_master.h"
#include "master/pages/line_page_steps.h"
#include "master/jobkinds/expense_coefficients.h"
#include "master/persist/line_upgrades.h"
#include "master/priceupdate/price_update_steps.h"
#include "master/transfer/pasted_lines.h"

#include <algorithm>
#include <stdexcept>

namespace {

using M = CExpenseMaster;
namespace Code = StoredTypeCode;
namespace Item = CalcItemKind;

/// The variants of a rate that the group of rates lists: from the base, automatic and empty.
constexpr int32_t kGroupedRateVariants = 3;
/// The variants of a material line that the group of material lines lists: a material, and one by code.
constexpr int32_t kGroupedMaterialVariants = 2;
/// The variants of a loading line that the group of machine, transport and loading lines lists: loading and
/// unloading.
constexpr int32_t kGroupedLoadingVariants = 2;
/// The places of the kinds in the group of the machine, transport and loading lines: the machine line, the
/// loading and transport lines of the alternative numbering, then those of the plain one.
namespace GroupPlace {
constexpr int32_t Machine = 0;
constexpr int32_t AlternativeLoading = 1;
constexpr int32_t AlternativeTransport = 2;
constexpr int32_t Loading = 3;
constexpr int32_t Transport = 4;
} // namespace GroupPlace

/// Whose job kinds a line's item takes.
enum class JobKinds
{
    Master,
    Own,
};

/// A kind that hands the engine an item.
LineCalcSteps ItemSteps(int32_t itemKind, JobKinds jobKinds, Numbering numbering, PrepareCalcStep prepare,
                        ApplyCalcStep apply, SetupLineStep setup, CalcContextStep context = nullptr)
{
    return {.hasItem = true,
            .itemKind = itemKind,
            .keepsJobKinds = jobKinds == JobKinds::Own,
            .numbering = numbering,
            .prepare = prepare,
            .apply = apply,
            .setup = setup,
            .context = context};
}

/// A kind that is only set up: it hands the engine no item.
LineCalcSteps SetupOnly(SetupLineStep setup)
{
    return {.setup = setup};
}

/// A kind whose variants all take the same steps.
std::array<LineVariantSteps, kMaxLineVariants> AllVariants(const LineVariantSteps& steps)
{
    return {steps};
}

/// The steps of a change that the kind's lines take, in every variant.
std::array<BaseChangeSteps, 2> ChangeOfAllVariants(const BaseChangeSteps& steps)
{
    return {steps, steps};
}

/// The selections of a kind: its steps of base indirect-cost factors and of indices and norms.
BaseChangeSteps Selections(BaseChangeStep baseIndirectFactors, BaseChangeStep indicesAndNorms)
{
    return {.baseIndirectFactors = baseIndirectFactors, .indicesAndNorms = indicesAndNorms};
}

/// The steps of the changes of indices and indirect costs: the lines that carry job kinds of their own
/// pick them anew, the resource lines of a rate follow their rate. The alternative transport and loading
/// kinds take the steps of their plain kinds.
void SetJobKindChangeSteps(CLineKindTable& table)
{
    // Variant 0 of a loading line loads, the others unload; the other kinds take one step in all variants.
    const auto set = [&](int32_t kind, JobKindChangeStep indices, JobKindChangeStep indirectCosts,
                         std::initializer_list<size_t> variants, int32_t freeRecordType = 0) {
        for (const size_t variant : variants) {
            table.Edit(kind).change[variant].indices = indices;
            table.Edit(kind).change[variant].indirectCosts = indirectCosts;
            table.Edit(kind).change[variant].freeRecordType = freeRecordType;
        }
    };
    const std::initializer_list<size_t> kAll = {0, 1};
    set(LT_EXPENSE, &RunJobKindLineStep<&M::ChangeIndicesOfExpenseLine>,
        &RunJobKindLineStep<&M::ChangeIndirectCostsOfExpenseLine>, kAll);
    set(LT_RESOURCE, &RunJobKindLineStep<&M::ChangeIndicesOfResourceLine>,
        &RunJobKindLineStep<&M::ChangeIndirectCostsOfResourceLine>, kAll);
    set(LT_RESOURCE_BACK, &RunJobKindLineStep<&M::ChangeIndicesOfResourceBackLine>,
        &RunJobKindLineStep<&M::ChangeIndirectCostsOfResourceBackLine>, kAll);
    set(LT_MACHINE_RESOURCE, &RunJobKindLineStep<&M::ChangeIndicesOfLineType13>,
        &RunJobKindLineStep<&M::ChangeIndirectCostsOfLineType13>, kAll);
    set(LT_MATERIAL, &RunJobKindLineStep<&M::ChangeIndicesOfUnusedMaterialLine>,
        &RunJobKindLineStep<&M::ChangeIndirectCostsOfUnusedMaterialLine>, kAll, RecordType::Material);
    for (const int32_t kind : {LT_TRANSPORT, LT_TRANSPORT_ALTERNATIVE})
        set(kind, &RunJobKindLineStep<&M::ChangeIndicesOfTransportLine>,
            &RunJobKindLineStep<&M::ChangeIndirectCostsOfTransportLine>, kAll, kTransportRecordType);
    for (const int32_t kind : {LT_LOAD_UNLOAD, LT_LOAD_UNLOAD_ALTERNATIVE}) {
        set(kind, &RunJobKindLineStep<&M::ChangeIndicesOfLadingLine>,
            &RunJobKindLineStep<&M::ChangeIndirectCostsOfLadingLine>, {0}, kLadingRecordType);
        set(kind, &RunJobKindLineStep<&M::ChangeIndicesOfUnloadingLine>,
            &RunJobKindLineStep<&M::ChangeIndirectCostsOfUnloadingLine>, {1}, kUnloadingRecordType);
    }
    set(LT_MACHINE, &RunJobKindLineStep<&M::ChangeIndicesOfUnusedMachineLine>,
        &RunJobKindLineStep<&M::ChangeIndirectCostsOfUnusedMachineLine>, kAll, RecordType::Machine);
    set(LT_LABOUR_RESOURCE, &RunJobKindLineStep<&M::ChangeIndicesOfLineType14>,
        &RunJobKindLineStep<&M::ChangeIndirectCostsOfLineType14>, kAll);
    set(LT_MACHINIST_LABOUR_RESOURCE, &RunJobKindLineStep<&M::ChangeIndicesOfLineType15>,
        &RunJobKindLineStep<&M::ChangeIndirectCostsOfLineType15>, kAll);
}

/// The steps of a free resource line: it prices its own resource, and takes part in the selections.
BaseChangeSteps FreeLineChange(BaseChangeStep basePrices, BaseChangeStep currentPrices,
                               BaseChangeStep baseIndirectFactors, BaseChangeStep indicesAndNorms)
{
    return {.basePrices = basePrices,
            .currentPrices = currentPrices,
            .baseIndirectFactors = baseIndirectFactors,
            .indicesAndNorms = indicesAndNorms};
}

/// The row of a kind that the master knows only while it numbers transport and loading lines apart: stored
/// as its plain kind, with its own calculation, initialisers and synchronisation; a pasted line of it is
/// left as it came, and an old document's line only takes the present form of its job kinds.
LineKindRow AlternativeOf(const LineKindRow& plain, int32_t kind, PrepareCalcStep prepare,
                          ApplyCalcStep apply, SetupLineStep setup, const LineVariantSteps& steps)
{
    LineKindRow row = plain;
    row.kind = kind;
    row.alternative = true;
    row.calc.prepare = prepare;
    row.calc.apply = apply;
    row.calc.setup = setup;
    row.paste = &PastedLines::LeftAsItCame;
    row.upgrade = &LineUpgrades::JobKinds;
    for (int32_t variant = 0; variant < row.variantCount; ++variant) {
        LineVariantSteps& own = row.variants[variant];
        own = {.init = steps.init,
               .fillFromBase = steps.fillFromBase,
               .sync = steps.sync,
               .xmlPosition = own.xmlPosition};
    }
    return row;
}

CLineKindTable MakeExpenseLineKinds()
{
    CLineKindTable table;
    // The steps of the table's header are hooks that do nothing here, for a master class; the sub-header's
    // initialiser numbers its fields 1, 2, ..., the numbers of the table's columns.
    table.Set({.kind = LT_TABLE_HEADER,
               .marksGroup = true,
               .keptBeforeListLines = true,
               .typeCode = Code::TableHeader,
               .calc = SetupOnly(&M::SetupKindZeroLine),
               .variants = AllVariants({.init = &M::InitNewLineBase0})});
    table.Set({.kind = LT_TABLE_SUBHEADER,
               .marksGroup = true,
               .keptBeforeListLines = true,
               .headsLines = true,
               .typeCode = Code::TableSubheader,
               .variants = AllVariants({.init = &M::RenumberItems})});
    // From the base, an automatic rate, an empty one; rates of other variants keep what the host gave them.
    table.Set(
        {.kind = LT_EXPENSE,
         .inFactorGroup = true,
         .lineGroup = {LineGroup::Rates, 0, kGroupedRateVariants},
         .keptBeforeListLines = true,
         .identity = IdentityRecord::Rate,
         .endsResourceSearch = true,
         .typeCode = Code::Rate,
         .writer = &M::SaveExpenseLine,
         .reader = &M::LoadExpenseLine,
         .readerTakesNumber = true,
         .calc = ItemSteps(Item::Rate, JobKinds::Own, Numbering::Position, &M::PrepareExpenseCalcItem,
                           &M::ApplyExpenseCalcItem, &M::SetupExpenseLine, &M::SetExpenseLineCalcContext),
         .coefficients = {&ListedCoefficients::ListRate, &ListedCoefficients::ChangeRate,
                          CoefficientPage::Rate},
         .pages = &LinePages::Rate,
         .paste = &PastedLines::Rate,
         .upgrade = &LineUpgrades::Rate,
         .priceUpdate = &PriceUpdates::Rate,
         .change = ChangeOfAllVariants({.normativeBase = &M::ChangeNormativeBaseOfExpenseLine,
                                        .basePrices = &M::ChangeBasePricesOfExpenseLine,
                                        .currentPrices = &M::ChangeCurrentPricesOfExpenseLine,
                                        .baseIndirectFactors = &M::SelectBaseIndirectFactorsOfExpenseLine,
                                        .indicesAndNorms = &M::SelectIndicesAndNormsOfExpenseLine}),
         .variantCount = 4,
         .variants = {{{.create = &M::CreateExpenseLine,
                        .emptyRecord = &M::InitExpenseLineData,
                        .init = &M::InitNewExpenseLine,
                        .fillFromBase = &M::FillExpenseLineFromBase,
                        .sync = &M::SyncExpenseLine,
                        .xmlPosition = L"expense"},
                       {.emptyRecord = &M::InitExpenseLineData,
                        .init = &M::InitNewEmptyExpenseLine,
                        .sync = &M::SyncExpenseLineV1,
                        .xmlPosition = L"expense"},
                       {.emptyRecord = &M::InitExpenseLineData,
                        .init = &M::InitNewExpenseLineWithLabour,
                        .sync = &M::SyncExpenseLineV2,
                        .xmlPosition = L"expense"},
                       {.xmlPosition = L"expense"}}}});
    table.Set({.kind = LT_TOTAL,
               .closesTable = true,
               .comparedWithOtherTable = true,
               .keyedRecordsBlock = LineBlock::TotalRecords,
               .endsResourceSearch = true,
               .typeCode = Code::Total,
               .writer = &M::SaveTotalLine,
               .reader = &M::LoadTotalLine,
               .calc = ItemSteps(Item::Total, JobKinds::Master, Numbering::None, nullptr,
                                 &M::ApplyTotalCalcItem, &M::SetupTotalLine),
               .pages = &LinePages::Total,
               .upgrade = &LineUpgrades::Total,
               .variants = AllVariants({.create = &M::CreateTotalLine,
                                        .emptyRecord = &M::InitTotalLineData,
                                        .init = &M::InitNewTotalLine,
                                        .sync = &M::SyncTotalLine,
                                        .xmlPosition = L"total"})});
    table.Set({.kind = LT_ADDITIONAL_SUM,
               .closesTable = true,
               .endsResourceSearch = true,
               .typeCode = Code::AdditionalSum,
               .writer = &M::SaveAdditionalSumLine,
               .reader = &M::LoadAdditionalSumLine,
               .calc = ItemSteps(Item::AdditionalSum, JobKinds::Own, Numbering::None,
                                 &M::PrepareAdditionalSumCalcItem, nullptr, &M::SetupFactorLine),
               .pages = &LinePages::AdditionalSum,
               .priceUpdate = &PriceUpdates::AdditionalSum,
               .variants = AllVariants({.create = &M::CreateAdditionalSumLine,
                                        .emptyRecord = &M::InitAdditionalSumLineData,
                                        .init = &M::InitNewAdditionalSumLine,
                                        .sync = &M::SyncAdditionalSumLine,
                                        .xmlPosition = L"additional"})});
    // Variant 1 is the tightness coefficient, which the initialiser tells apart.
    table.Set({.kind = LT_FACTOR,
               .inFactorGroup = true,
               .closesTable = true,
               .comparedWithOtherTable = true,
               .typeCode = Code::Factor,
               .writer = &M::SaveFactorLine,
               .reader = &M::LoadFactorLine,
               .calc = ItemSteps(Item::Factor, JobKinds::Master, Numbering::None, nullptr,
                                 &M::ApplyFactorCalcItem, &M::SetupFactorLineEx),
               .coefficients = {&ListedCoefficients::ListFactorLine, &ListedCoefficients::ChangeFactorLine,
                                CoefficientPage::FactorLine},
               .pages = &LinePages::Factor,
               .upgrade = &LineUpgrades::Factor,
               .priceUpdate = &PriceUpdates::Factor,
               .variantCount = 2,
               .variants = {{{.create = &M::CreateFactorLine,
                              .emptyRecord = &M::InitFactorLineData,
                              .init = &M::InitNewFactorLine,
                              .syncWhole = &M::SyncFactorLine,
                              .xmlPosition = L"factor"},
                             {.emptyRecord = &M::InitFactorLineData,
                              .init = &M::InitNewFactorLine,
                              .syncWhole = &M::SyncFactorLine,
                              .xmlPosition = L"factor"}}}});
    table.Set({.kind = LT_RESOURCE,
               .keptBeforeListLines = true,
               .resource = ShownResource::Material,
               .inRateBlock = true,
               .blockPlace = 4,
               .typeCode = Code::Resource,
               .writer = &M::SaveResourceLine,
               .reader = &M::LoadResourceLine,
               .loneTransferReader = &M::LoadResourceLineNoInstitutes,
               .calc = ItemSteps(Item::MaterialResource, JobKinds::Master, Numbering::Resource,
                                 &M::PrepareMaterialResourceCalcItem, &M::ApplyMaterialResourceCalcItem,
                                 &M::SetupMaterialResourceLine),
               .coefficients = {.page = CoefficientPage::Resource},
               .pages = &LinePages::Material,
               .paste = &PastedLines::MaterialResource,
               .upgrade = &LineUpgrades::MaterialResource,
               .priceUpdate = &PriceUpdates::MaterialResource,
               .change = ChangeOfAllVariants(Selections(&M::SelectBaseIndirectFactorsOfResourceLine,
                                                        &M::SelectIndicesAndNormsOfResourceLine)),
               .variants = AllVariants({.init = &M::InitNewResourceLine,
                                        .fillFromBase = &M::FillResourceLineFromBase,
                                        .sync = &M::SyncResourceLine})});
    table.Set(
        {.kind = LT_TEXT,
         .keptBeforeListLines = true,
         .typeCode = Code::Text,
         .variants = AllVariants(
             {.create = &M::CreateTextLine, .emptyRecord = &M::InitTextLineData, .xmlPosition = L"text"})});
    table.Set({.kind = LT_EMPTY, .closesTable = true, .typeCode = Code::Empty});
    table.Set({.kind = LT_SECTION,
               .keptBeforeListLines = true,
               .headsLines = true,
               .typeCode = Code::Section,
               .writer = &M::SaveSectionNameLine,
               .reader = &M::LoadSectionNameLine,
               .calc = SetupOnly(&M::SetupExpenseLineData),
               .variants = AllVariants({.init = &M::InitNewSectionLine})});
    table.Set({.kind = LT_SPEC_RATES,
               .typeCode = Code::SpecialRates,
               .variants = AllVariants({.init = &M::InitNewLineBase10})});
    // Variant 1 is a material by code, which takes nothing from a base position; a material of another
    // variant is only initialised.
    table.Set({.kind = LT_MATERIAL,
               .lineGroup = {LineGroup::Materials, 0, kGroupedMaterialVariants},
               .identity = IdentityRecord::Material,
               .endsResourceSearch = true,
               .typeCode = Code::Material,
               .writer = &M::SaveUnaccountedMaterialLine,
               .reader = &M::LoadUnaccountedMaterialLine,
               .readerTakesNumber = true,
               .calc = ItemSteps(Item::MaterialLine, JobKinds::Own, Numbering::MaterialLine,
                                 &M::PrepareMaterialLineCalcItem, &M::ApplyMaterialLineCalcItem,
                                 &M::SetupMaterialLine, &M::SetMaterialLineCalcContext),
               .coefficients = {.page = CoefficientPage::Resource},
               .pages = &LinePages::Material,
               .paste = &PastedLines::FreeMaterialLine,
               .upgrade = &LineUpgrades::MaterialLine,
               .priceUpdate = &PriceUpdates::MaterialLine,
               .change = ChangeOfAllVariants(FreeLineChange(&M::ChangeBasePricesOfUnusedMaterialLine,
                                                            &M::ChangeCurrentPricesOfUnusedMaterialLine,
                                                            &M::SelectBaseIndirectFactorsOfUnusedMaterialLine,
                                                            &M::SelectIndicesAndNormsOfUnusedMaterialLine)),
               .variantCount = 3,
               .variants = {{{.create = &M::CreateMaterialLine,
                              .emptyRecord = &M::InitMaterialLineData,
                              .init = &M::InitNewMaterialLine,
                              .fillFromBase = &M::FillMaterialLineFromBase,
                              .sync = &M::SyncMaterialLine,
                              .xmlPosition = L"material"},
                             {.emptyRecord = &M::InitMaterialLineData,
                              .init = &M::InitNewMaterialLine,
                              .sync = &M::SyncMaterialLineV1,
                              .xmlPosition = L"material"},
                             {.init = &M::InitNewMaterialLine, .xmlPosition = L"material"}}}});
    table.Set({.kind = LT_OLD_GRADE, .inRateBlock = true});
    // The resources of machines, labour and machinists' labour are stored with their rate, which brings them
    // back: their writers are hooks that write nothing, for a master class that stores them, and they have no
    // reader.
    LineKindRow machineResource{
        .kind = LT_MACHINE_RESOURCE,
        .resource = ShownResource::Machine,
        .inRateBlock = true,
        .blockPlace = 3,
        .typeCode = Code::MachineResource,
        .writer = &M::SaveKindHook764,
        .transferReader = &M::LoadKindHook745,
        .loneTransferReader = &M::LoadKindHook746,
        .calc = ItemSteps(Item::MachineResource, JobKinds::Master, Numbering::Resource,
                          &M::PrepareMachineResourceCalcItem, nullptr, &M::SetupMachineResourceLine),
        .pages = &LinePages::MachineResource,
        .paste = &PastedLines::MachineResource,
        .priceUpdate = &PriceUpdates::MachineResource,
        .change = ChangeOfAllVariants(
            Selections(&M::SelectBaseIndirectFactorsOfLineType13, &M::SelectIndicesAndNormsOfLineType13)),
        .variants = AllVariants({.init = &M::InitNewMachineResourceLine,
                                 .fillFromBase = &M::FillMachineResourceLineFromBase,
                                 .sync = &M::SyncMachineResourceLine})};
    machineResource.calc.carriesMachinistWage = true;
    table.Set(machineResource);
    table.Set({.kind = LT_LABOUR_RESOURCE,
               .resource = ShownResource::Labour,
               .inRateBlock = true,
               .blockPlace = 1,
               .typeCode = Code::LabourResource,
               .writer = &M::Reserved765,
               .transferReader = &M::Reserved747,
               .loneTransferReader = &M::Reserved748,
               .calc = ItemSteps(Item::LabourResource, JobKinds::Master, Numbering::Resource,
                                 &M::PrepareLabourResourceCalcItem, nullptr, &M::SetupLabourResourceLine),
               .paste = &PastedLines::LabourResource,
               .change = ChangeOfAllVariants(Selections(&M::SelectBaseIndirectFactorsOfLineType14,
                                                        &M::SelectIndicesAndNormsOfLineType14)),
               .variants = AllVariants({.init = &M::InitNewLabourResourceLine,
                                        .fillFromBase = &M::FillLabourResourceLineFromBase,
                                        .sync = &M::SyncLabourResourceLine})});
    table.Set(
        {.kind = LT_MACHINIST_LABOUR_RESOURCE,
         .resource = ShownResource::Labour,
         .inRateBlock = true,
         .blockPlace = 2,
         .typeCode = Code::MachinistLabourResource,
         .writer = &M::Reserved766,
         .transferReader = &M::Reserved749,
         .loneTransferReader = &M::LoadLineOfKind750,
         .calc = ItemSteps(Item::MachinistLabour, JobKinds::Master, Numbering::Resource,
                           &M::PrepareMachinistLabourCalcItem, nullptr, &M::SetupMachinistLabourResourceLine),
         .paste = &PastedLines::LabourResource,
         .change = ChangeOfAllVariants(
             Selections(&M::SelectBaseIndirectFactorsOfLineType15, &M::SelectIndicesAndNormsOfLineType15)),
         .variants = AllVariants({.init = &M::InitNewMachinistLabourResourceLine,
                                  .fillFromBase = &M::FillMachinistLabourResourceLineFromBase,
                                  .sync = &M::SyncMachinistLabourResourceLine})});
    table.Set({.kind = LT_RESOURCE_BACK,
               .keptBeforeListLines = true,
               .resource = ShownResource::Material,
               .inRateBlock = true,
               .blockPlace = 4,
               .typeCode = Code::ResourceBack,
               .writer = &M::SaveResourceBackLine,
               .reader = &M::LoadResourceBackLine,
               .loneTransferReader = &M::LoadResourceBackLineNoInstitutes,
               .calc = ItemSteps(Item::MaterialResource, JobKinds::Master, Numbering::ReturnableResource,
                                 &M::PrepareMaterialResourceCalcItem, nullptr,
                                 &M::SetupReturnableMaterialResourceLine),
               .coefficients = {.page = CoefficientPage::Resource},
               .pages = &LinePages::Material,
               .paste = &PastedLines::MaterialResource,
               .upgrade = &LineUpgrades::ReturnedMaterialResource,
               .priceUpdate = &PriceUpdates::ReturnedMaterialResource,
               .change = ChangeOfAllVariants(Selections(&M::SelectBaseIndirectFactorsOfResourceBackLine,
                                                        &M::SelectIndicesAndNormsOfResourceBackLine)),
               .variants = AllVariants({.init = &M::InitNewResourceBackLine,
                                        .fillFromBase = &M::FillResourceBackLineFromBase,
                                        .sync = &M::SyncResourceBackLine})});
    table.Set({.kind = LT_BACK_TOTAL,
               .closesTable = true,
               .typeCode = Code::BackTotal,
               .writer = &M::SaveBackTotalLine,
               .reader = &M::LoadBackTotalLine,
               .calc = SetupOnly(&M::SetupBackTotalLine),
               .variants = AllVariants({.init = &M::InitNewBackTotalLine, .sync = &M::SyncBackTotalLine})});
    const LineKindRow transport{
        .kind = LT_TRANSPORT,
        .lineGroup = {LineGroup::MachinesAndCarriage, GroupPlace::Transport},
        .identity = IdentityRecord::Material,
        .endsResourceSearch = true,
        .carriage = true,
        .typeCode = Code::Transport,
        .writer = &M::SaveTransportLine,
        .reader = &M::LoadTransportLine,
        .readerTakesNumber = true,
        .calc =
            ItemSteps(Item::Transport, JobKinds::Own, Numbering::Position, &M::PrepareTransportCalcItem,
                      &M::ApplyTransportCalcItem, &M::SetupTransportLine, &M::SetTransportLineCalcContext),
        .pages = &LinePages::Transport,
        .paste = &PastedLines::FreeMaterialLine,
        .upgrade = &LineUpgrades::CarriageLine,
        .priceUpdate = &PriceUpdates::Transport,
        .change = ChangeOfAllVariants(FreeLineChange(
            &M::ChangeBasePricesOfTransportLine, &M::ChangeCurrentPricesOfTransportLine,
            &M::SelectBaseIndirectFactorsOfTransportLine, &M::SelectIndicesAndNormsOfTransportLine)),
        .variants = AllVariants({.create = &M::CreateTransportLine,
                                 .emptyRecord = &M::InitTransportLineData,
                                 .init = &M::InitNewTransportLine,
                                 .fillFromBase = &M::FillTransportLineFromBase,
                                 .sync = &M::SyncTransportLine,
                                 .xmlPosition = L"transport"})};
    table.Set(transport);
    // Variant 0 loads, every other unloads.
    const LineKindRow loading{
        .kind = LT_LOAD_UNLOAD,
        .lineGroup = {LineGroup::MachinesAndCarriage, GroupPlace::Loading, kGroupedLoadingVariants},
        .identity = IdentityRecord::Material,
        .endsResourceSearch = true,
        .carriage = true,
        .typeCode = Code::LoadUnload,
        .writer = &M::SaveLoadUnloadLine,
        .reader = &M::LoadLoadUnloadLine,
        .readerTakesNumber = true,
        .calc =
            ItemSteps(Item::LoadUnload, JobKinds::Own, Numbering::Position, &M::PrepareLoadUnloadCalcItem,
                      &M::ApplyLoadUnloadCalcItem, &M::SetupLoadingLine, &M::SetLoadUnloadLineCalcContext),
        .pages = &LinePages::LoadUnload,
        .paste = &PastedLines::FreeMaterialLine,
        .upgrade = &LineUpgrades::CarriageLine,
        .priceUpdate = &PriceUpdates::LoadUnload,
        .change = {FreeLineChange(&M::ChangeBasePricesOfLadingLine, &M::ChangeCurrentPricesOfLadingLine,
                                  &M::SelectBaseIndirectFactorsOfLadingLine,
                                  &M::SelectIndicesAndNormsOfLadingLine),
                   FreeLineChange(&M::ChangeBasePricesOfUnloadingLine, &M::ChangeCurrentPricesOfUnloadingLine,
                                  &M::SelectBaseIndirectFactorsOfUnloadingLine,
                                  &M::SelectIndicesAndNormsOfUnloadingLine)},
        .variantCount = 2,
        .variants = {{{.create = &M::CreateLoadingLine,
                       .emptyRecord = &M::InitLoadingLineData,
                       .init = &M::InitNewLoadUnloadLine,
                       .fillFromBase = &M::FillLoadUnloadLineFromBase,
                       .sync = &M::SyncLoadUnloadLine,
                       .xmlPosition = L"lading"},
                      {.create = &M::CreateUnloadingLine,
                       .emptyRecord = &M::InitUnloadingLineData,
                       .init = &M::InitNewLoadUnloadLine,
                       .fillFromBase = &M::FillLoadUnloadLineFromBase,
                       .sync = &M::SyncLoadUnloadLine,
                       .xmlPosition = L"unloading"}}}};
    table.Set(loading);
    table.Set({.kind = LT_MACHINE,
               .lineGroup = {LineGroup::MachinesAndCarriage, GroupPlace::Machine},
               .identity = IdentityRecord::Machine,
               .endsResourceSearch = true,
               .typeCode = Code::Machine,
               .writer = &M::SaveUnaccountedMachineLine,
               .reader = &M::LoadUnaccountedMachineLine,
               .readerTakesNumber = true,
               .calc = ItemSteps(Item::MachineLine, JobKinds::Own, Numbering::Position,
                                 &M::PrepareMachineLineCalcItem, &M::ApplyMachineLineCalcItem,
                                 &M::SetupMachineLine, &M::SetMachineLineCalcContext),
               .coefficients = {.page = CoefficientPage::Resource},
               .pages = &LinePages::Machine,
               .paste = &PastedLines::MachineLine,
               .upgrade = &LineUpgrades::JobKinds,
               .priceUpdate = &PriceUpdates::Machine,
               .change = ChangeOfAllVariants(FreeLineChange(&M::ChangeBasePricesOfUnusedMachineLine,
                                                            &M::ChangeCurrentPricesOfUnusedMachineLine,
                                                            &M::SelectBaseIndirectFactorsOfUnusedMachineLine,
                                                            &M::SelectIndicesAndNormsOfUnusedMachineLine)),
               .variants = AllVariants({.create = &M::CreateMachineLine,
                                        .emptyRecord = &M::InitMachineLineData,
                                        .init = &M::InitNewMachineLine,
                                        .fillFromBase = &M::FillMachineLineFromBase,
                                        .sync = &M::SyncMachineLine,
                                        .xmlPosition = L"machine"})});
    table.Set(AlternativeOf(transport, LT_TRANSPORT_ALTERNATIVE, &M::PrepareTransport2CalcItem,
                            &M::ApplyTransport2CalcItem, &M::SetupTransportLine2,
                            {.init = &M::InitNewTransportLine2,
                             .fillFromBase = &M::FillTransportLine2FromBase,
                             .sync = &M::SyncTransportLine2}));
    table.Set(AlternativeOf(loading, LT_LOAD_UNLOAD_ALTERNATIVE, &M::PrepareLoadUnload2CalcItem,
                            &M::ApplyLoadUnload2CalcItem, &M::SetupUnloadingLine,
                            {.init = &M::InitNewLoadUnloadLine2,
                             .fillFromBase = &M::FillLoadUnloadLine2FromBase,
                             .sync = &M::SyncLoadUnloadLine2}));
    table.Edit(LT_TRANSPORT_ALTERNATIVE).lineGroup.place = GroupPlace::AlternativeTransport;
    table.Edit(LT_LOAD_UNLOAD_ALTERNATIVE).lineGroup.place = GroupPlace::AlternativeLoading;
    // The sub-total's synchronisation is a hook that does nothing here, for a master class.
    table.Set({.kind = LT_SUBTOTAL,
               .closesTable = true,
               .typeCode = Code::SubTotal,
               .writer = &M::SaveSubTotalLine,
               .reader = &M::LoadSubTotalLine,
               .calc = SetupOnly(&M::SetupSubTotalLine),
               .variants = AllVariants({.init = &M::InitNewSubTotalLine, .sync = &M::SyncLineType38})});
    // Not a line: initialising it inserts the records of the positions buffer.
    table.Set(
        {.kind = LT_POSITIONS_BUFFER, .variants = AllVariants({.init = &M::InsertPositionsBufferLines})});
    SetJobKindChangeSteps(table);
    return table;
}

} // namespace

const LineKindRow* CLineKindTable::RowOfStoredCode(int32_t typeCode) const
{
    if (typeCode == 0)
        return nullptr;
    const auto found = std::ranges::find(m_rows, typeCode, &LineKindRow::typeCode);
    return found == m_rows.end() ? nullptr : &*found;
}

void CLineKindTable::Set(const LineKindRow& row)
{
    m_rows.at(static_cast<std::size_t>(row.kind)) = row;
}

LineKindRow& CLineKindTable::Edit(int32_t kind)
{
    LineKindRow& row = m_rows.at(static_cast<std::size_t>(kind));
    if (row.kind != kind)
        throw std::out_of_range("no row of that line kind");
    return row;
}

const CLineKindTable& ExpenseLineKinds()
{
    static const CLineKindTable table = MakeExpenseLineKinds();
    return table;
}

const LineKindRow& LineKindRowOf(CExpenseMaster& master, IFormLine* line)
{
    return master.LineKinds().DispatchRow(LineKindOf(master, line), UsesAlternativeLineTypes(master));
}

const LineVariantSteps& LineVariantStepsOf(CExpenseMaster& master, IFormLine* line)
{
    const LINE_TYPE_KEY key = LineKeyOf(line);
    const LineKindRow& row =
        master.LineKinds().DispatchRow(master.KindOf(key.iTypeID), UsesAlternativeLineTypes(master));
    return row.Variant(key.iKey);
}

bool IsPlainKind(const LineKindRow& row)
{
    // A text has no writer or reader of its own, yet its text has a stream of its own.
    return !row.writer && !row.reader && row.kind != LT_TEXT;
}
