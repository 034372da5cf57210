// The steps of the regional calculation one by one, with figures worked by hand: the rounding before or after
// the common multiplier, a rate that keeps its own direct cost, the values computed for a rate without a
// line, a material under the rate by its usage, the rounding of a material line on its own, a rate whose
// context cannot be bound, the machinists' wages that add no direct cost, a labour line of another rate, the
// overhead and profit lines with the coefficients of their hooks, the order in which the machines and the
// other components take their multipliers, and the keys of the lines on their own while the table keys no job
// kinds.

#include "common/host_records.h"
#include "common/host_values.h"
#include "common/text.h"
#include "host/amount_types.h"
#include "host/expense_factor.h"
#include "host/host_ids.h"
#include "master/mtsn/mtsn_blocks.h"
#include "master/regional/keyed_totals_pass.h"
#include "master/regional/msk_calc.h"
#include "master/regional/msk_line_calc.h"
#include "tests/master/regional/regional_table.h"

#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr double kCents = 1e-9;

// The values that the overhead, profit and overhead-and-profit steps leave on the rate's line for the host.
constexpr GUID kOverheadTotal = MakeGuid("A5ED5409-88C8-499A-A3A3-105E3470AB3E");
constexpr GUID kOverheadBaseTotal = MakeGuid("467071B9-4A11-4235-86F3-56C513001B55");
constexpr GUID kProfitTotal = MakeGuid("3634EF30-FBD5-4A8D-960A-36C8FEC54FDD");
constexpr GUID kProfitBaseTotal = MakeGuid("E46ECC73-60FB-4FDD-9C1A-994791B0EDFE");
constexpr GUID kCostProfitOverhead = MakeGuid("1BD2D4CD-6405-475A-A63E-A3236C20EE52");
constexpr GUID kCostProfitOverheadBase = MakeGuid("A0B48E6F-6E91-4A51-97E5-CED78E09409B");
constexpr GUID kCostProfitProfit = MakeGuid("782E80E5-19BD-464E-81A6-36FFAFD5EAA3");
constexpr GUID kCostProfitProfitBase = MakeGuid("5D40ED11-70B6-4C4B-9B4D-11CBC4A7F248");

/// Every rate value, with its name for the messages.
constexpr std::pair<double RateValues::*, const char*> kRateValues[] = {
    {&RateValues::wages, "wages"},
    {&RateValues::machinistsWages, "machinistsWages"},
    {&RateValues::wagesBeforeCommon, "wagesBeforeCommon"},
    {&RateValues::machinistsWagesBeforeCommon, "machinistsWagesBeforeCommon"},
    {&RateValues::unitWages, "unitWages"},
    {&RateValues::machinistsUnitWages, "machinistsUnitWages"},
    {&RateValues::materialsCorrection, "materialsCorrection"},
    {&RateValues::materialsCommon, "materialsCommon"},
    {&RateValues::materialsWinter, "materialsWinter"},
    {&RateValues::direct, "direct"},
    {&RateValues::directBeforeCommon, "directBeforeCommon"},
    {&RateValues::unitIncrease, "unitIncrease"},
};
static_assert(sizeof(RateValues) == std::size(kRateValues) * sizeof(double), "every rate value is listed");

class RegionalCalcStepsTest : public RegionalTableTest
{
protected:
    RegionalCalcStepsTest() : RegionalCalcStepsTest(std::type_identity<CTestRegionalMaster>()) {}

    /// The steps of a class that a test makes from the regional one.
    template <class Master>
    explicit RegionalCalcStepsTest(std::type_identity<Master> made)
        : RegionalTableTest(made), rate(Insert(LT_EXPENSE, 2))
    {
        master->SetPrecision(2, 2);
        QueryAs<ICoefficient>(rate.Get())->ClearFactors();
        rate->SetCalcFlags(~0u, LineFlag::InTotal);
        totals.indirectDigits = 2;
        totals.baseIndirectDigits = 2;
    }

    SINGLE_EXPENSE& Record() const { return *GetLineExpenseRecord(rate.Get()); }

    void Add(const EXPENSE_FACTOR& factor) { QueryAs<ICoefficient>(rate.Get())->AddFactor(&factor); }

    /// The rate's workers' labour a unit, on the rate and on its labour line.
    void SetWorkersLabour(double hours)
    {
        SINGLE_EXPENSE& record = Record();
        for (int32_t i = 0; i < record.iLabourCount; ++i)
            if (std::wstring(record.pLabourCosts[i].Labour.wcCode) == kWorkersLabourCode)
                record.pLabourCosts[i].Labour.dblCost = hours;
        static_cast<LabourCost*>(
            LineBlockOfSize(RowOf(LT_LABOUR_RESOURCE), LabourLineBlock::Record, BlockSize::Labour))
            ->dblCost = hours;
    }

    /// The first line of the kind and variant after the rate.
    IFormLine* RowOf(int32_t kind, int32_t variant = 0, IFormLine* of = nullptr) const
    {
        return RowAfter(of ? of : rate.Get(), kind, variant);
    }

    /// The rate's step, which binds the context.
    void CalcRate() { ASSERT_EQ(master->CalcExpenseLineMsk(rate.Get(), &context, &totals), 1); }

    AMOUNT_KEY Key(int32_t type) const { return MskCalc::ContextKey(context, type); }

    /// The open totals of the rate's key of that type; all 0 when there are none.
    TOTAL_VALUE Open(int32_t type = AT_TOTAL_VALUE) const
    {
        const auto found = totals.openTotals.find(Key(type));
        return found == totals.openTotals.end() ? TOTAL_VALUE{} : found->second;
    }

    double OpenAmount() const
    {
        const auto found = totals.openAmounts.find(Key(AT_TOTAL_VALUE));
        return found == totals.openAmounts.end() ? 0.0 : found->second;
    }

    double TableAmount(int32_t type)
    {
        const KeyedAmounts& amounts = master->EngineState().resourceTotals;
        const auto found = amounts.find(Key(type));
        return found == amounts.end() ? 0.0 : found->second;
    }

    /// The value that the steps left on the rate's line for the host under `key`; NaN for none.
    double NamedValue(const GUID& key) const
    {
        ComPtr<IUnknown> item;
        const auto value = SUCCEEDED(rate->GetAdditionalData(key, item.Put())) && item
                               ? QueryAs<IQVCellData>(item.Get())
                               : ComPtr<IQVCellData>();
        return value ? value->GetDouble() : std::nan("");
    }

    /// Every byte of every data block of the table's lines, in table order.
    std::vector<uint8_t> BlockBytes() const
    {
        std::vector<uint8_t> bytes;
        for (const LineEntry& entry : master->Lines())
            if (const LINE_BLOCKS* data = LineBlocksOf(entry.line.Get()))
                for (int32_t block = 0; block < LineBlock::Count; ++block)
                    if (const auto* raw = static_cast<const uint8_t*>(data->pBlocks[block]))
                        bytes.insert(bytes.end(), raw, raw + data->cbBlocks[block]);
        return bytes;
    }

    ComPtr<IFormLine> rate;
    CMskLineCalc context;
    CKeyedTotals totals;
};

TEST_F(RegionalCalcStepsTest, TheRoundEachStepOptionRoundsBeforeTheCommonMultiplier)
{
    // Wages 10.004 for one unit with an index of 2 on wages: a = 10.004.
    Record().dblQuantity = 1.0;
    Record().dblSalary = 10.004;
    EXPENSE_FACTOR index = NeutralFactorOf(SI_INDEXING, 1.0);
    index.dblSal = 2.0;
    Add(index);
    COMPONENT_DATA& component = *FindComponentData(RowOf(LT_COMPONENT, 0));
    component.dblWinterRise = 1.0;

    const struct
    {
        bool roundEachStep;
        double total;
        double beforeCommon;
    } cases[] = {
        // R(10.004) = 10.00, then 10.00 x 2.
        {true, 20.00, 10.00},
        // R(10.004 x 2) = R(20.008) = 20.01; before the multiplier R(10.004) = 10.00.
        {false, 20.01, 10.00},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.roundEachStep ? "round each step" : "round once");
        totals.Clear();
        totals.roundEachStep = each.roundEachStep;
        CalcRate();
        ASSERT_EQ(master->CalcSalaryComponentLineMsk(RowOf(LT_COMPONENT, 0), &context, &totals), 1);

        EXPECT_NEAR(component.dblTotal, each.total, kCents);
        EXPECT_NEAR(Record().dblSalaryTotal, each.total, kCents);
        const RateValues& d = totals.rateValues;
        EXPECT_NEAR(d.wages, each.total, kCents);
        EXPECT_NEAR(d.wagesBeforeCommon, each.beforeCommon, kCents);
        // Over the base price R(10.004 x 1) = 10.00: the direct cost 10.00 of the rate and the increment.
        EXPECT_NEAR(d.direct, 10.00 + (each.total - 10.00), kCents);
        EXPECT_NEAR(d.directBeforeCommon, 10.00 + (each.beforeCommon - 10.00), kCents);
        EXPECT_NEAR(d.unitIncrease, each.total - 10.004, kCents);
        EXPECT_NEAR(Open().dblSal, each.total, kCents);
        EXPECT_NEAR(OpenAmount(), each.beforeCommon, kCents);
    }
}

TEST_F(RegionalCalcStepsTest, ARateThatKeepsItsOwnDirectCostTakesItWithItsFactorAndNoIncrements)
{
    rate->SetCalcFlags(~0u, LineFlag::InTotal | LineFlag::DirectCostOnly);
    SINGLE_EXPENSE& record = Record();
    record.dblQuantity = 3.0;
    record.dblDirectCost = 12.349;
    record.dblSalary = 10.0;
    record.dblMachines = 4.0;
    record.dblMachSalary = 1.0;
    record.dblMaterials = 2.0;
    ASSERT_TRUE(SetLinePropertyDouble(rate.Get(), MskCalc::kOwnDirectFactorProperty, 2.0));
    EXPENSE_FACTOR correction = NeutralFactorOf(SI_TECH_UNIT, 1.0);
    correction.dwFlags = LF_COMPONENT;
    correction.dblSal = 1.1;
    Add(correction);
    FindComponentData(RowOf(LT_COMPONENT, 0))->dblWinterRise = 1.0;

    CalcRate();

    // 2 x R(3 x 12.349) = 2 x 37.05; rounded after the product it would be R(74.094) = 74.09. The direct cost
    // a unit is the rate's own, not the sum of its parts.
    EXPECT_NEAR(record.dblDirectTotal, 74.10, kCents);
    EXPECT_NEAR(record.dblDirectCost, 12.349, kCents);
    // Its parts go as a whole record under the amount type of a total: wages 30, machines 12, materials 6.
    const TOTAL_VALUE parts = Open(AT_TOTAL);
    EXPECT_NEAR(parts.dblDir, 0.0, kCents);
    EXPECT_NEAR(parts.dblSal, 30.0, kCents);
    EXPECT_NEAR(parts.dblMach, 12.0, kCents);
    EXPECT_NEAR(parts.dblMat, 6.0, kCents);
    EXPECT_NEAR(Open().dblDir, 0.0, kCents);
    EXPECT_NEAR(totals.rateValues.direct, 48.0, kCents);

    // The wages with their correction, 10 x 3 x 1.1, are the rate's; they add nothing over the base price.
    ASSERT_EQ(master->CalcSalaryComponentLineMsk(RowOf(LT_COMPONENT, 0), &context, &totals), 1);
    EXPECT_NEAR(record.dblSalaryTotal, 33.0, kCents);
    EXPECT_NEAR(totals.rateValues.direct, 48.0, kCents);
    EXPECT_NEAR(OpenAmount(), 0.0, kCents);

    // The rate's total is its own direct cost, 74.10, against R(3 x 12.349) = 37.05 before its indices;
    // 24.70 a unit.
    IFormLine* total = RowOf(LT_EXP_TOTAL);
    ASSERT_EQ(master->CalcExpTotalLineMsk(total, &context, &totals), 1);
    const COST_PROFIT_DATA& block = *FindSpecialLineData(total);
    EXPECT_NEAR(block.dblTotal, 74.10, kCents);
    EXPECT_NEAR(block.dblCoefficient, 24.70, kCents);
    EXPECT_NEAR(totals.rateValues.directBeforeCommon, 37.05, kCents);
    EXPECT_NEAR(Open().dblDir, 74.10, kCents);
    EXPECT_NEAR(OpenAmount(), 37.05, kCents);
    EXPECT_NEAR(record.dblDirectTotal, 74.10, kCents);
}

TEST_F(RegionalCalcStepsTest, TheValuesWithoutALineTakeEveryMultiplierFromTheRatesSets)
{
    // Two units of wages 100, machines 50 (machinists' wages 10) and materials 30, with 3 labour hours a
    // unit.
    SINGLE_EXPENSE& record = Record();
    record.dblQuantity = 2.0;
    record.dblSalary = 100.0;
    record.dblMachines = 50.0;
    record.dblMachSalary = 10.0;
    record.dblMaterials = 30.0;
    SetWorkersLabour(3.0);
    // Corrections of each part, a winter rise of 1.05 on all but the materials, and indices 2, 3, 4 and 5.
    EXPENSE_FACTOR correction = NeutralFactorOf(SI_TECH_UNIT, 1.0);
    correction.dwFlags = LF_COMPONENT;
    correction.dblSal = 1.1;
    correction.dblMach = 1.2;
    correction.dblMachSal = 1.5;
    correction.dblMat = 1.3;
    correction.dblLC = 1.25;
    Add(correction);
    Add(NeutralFactorOf(SI_WINTER, 1.05));
    EXPENSE_FACTOR index = NeutralFactorOf(SI_INDEXING, 1.0);
    index.dblSal = 2.0;
    index.dblMach = 3.0;
    index.dblMachSal = 4.0;
    index.dblMat = 5.0;
    Add(index);
    // Overhead and profit norms on the workers' wages and on the machinists', current and base.
    for (const auto& [type, norm] : {std::pair{SI_OVERHEAD, 0.8},
                                     {SI_OVERHEAD_BASE, 0.5},
                                     {SI_PROFIT, 0.6},
                                     {SI_PROFIT_BASE, 0.4},
                                     {SI_MACH_SALARY_OVERHEAD, 0.9},
                                     {SI_MACH_SALARY_PROFIT, 0.7},
                                     {SI_MACH_SALARY_OVERHEAD_BASE, 0.3},
                                     {SI_MACH_SALARY_PROFIT_BASE, 0.2}})
        Add(NeutralFactorOf(type, norm));

    using Step = int32_t (CExpenseMasterMsk::*)(CMskLineCalc*, CKeyedTotals*);
    using M = CExpenseMasterMsk;
    // After the rate: the wages 100 (with every multiplier, before the common one and a unit's), the
    // machinists' wages 10 each, the direct cost 360 with and before the multipliers; open totals of 360
    // direct, 200 wages, 100 machines and 60 materials, and 360 before the indices.
    const struct
    {
        const char* name;
        Step step;
        std::vector<std::pair<double RateValues::*, double>> values; // the rate values that change
        std::vector<std::pair<double SINGLE_EXPENSE::*, double>> rateTotals;
        TOTAL_VALUE open; // what the step adds to the open totals
        // and to the amounts before the indices, the table's overhead and its profit
        std::array<double, 3> amounts;
        std::vector<std::pair<GUID, double>> named = {}; // the values left on the rate's line
    } cases[] = {
        // 100 x 2 x 1.1 x 1.05 = 231, x 2 = 462; over the base 200: 31 before the index, 262 after.
        {"wages",
         &M::ComputeSalaryComponentValues,
         {{&RateValues::wages, 462},
          {&RateValues::wagesBeforeCommon, 231},
          {&RateValues::unitWages, 231},
          {&RateValues::direct, 622},
          {&RateValues::directBeforeCommon, 391},
          {&RateValues::unitIncrease, 362}},
         {{&SINGLE_EXPENSE::dblSalaryTotal, 462}},
         {262, 262, 0, 0, 0, 0, 0},
         {31, 0, 0}},
        {"wages with overhead and profit",
         &M::ComputeSalaryUniversalValues,
         {{&RateValues::wages, 462},
          {&RateValues::wagesBeforeCommon, 231},
          {&RateValues::unitWages, 231},
          {&RateValues::direct, 622},
          {&RateValues::directBeforeCommon, 391},
          {&RateValues::unitIncrease, 362}},
         {{&SINGLE_EXPENSE::dblSalaryTotal, 462}},
         {262, 262, 0, 0, 0, 0, 0},
         {31, 0, 0}},
        // 50 x 2 x 1.2 x 1.05 = 126, x 3 = 378; over the base 100: 26 and 278.
        {"machines",
         &M::ComputeMachinesComponentValues,
         {{&RateValues::direct, 638},
          {&RateValues::directBeforeCommon, 386},
          {&RateValues::unitIncrease, 328}},
         {{&SINGLE_EXPENSE::dblMachinesTotal, 378}},
         {278, 0, 278, 0, 0, 0, 0},
         {26, 0, 0}},
        // And their machinists' wages with the same multipliers: 10 x 2 x 1.2 x 1.05 = 25.2, x 3 = 75.6,
        // 55.6 over the base 20.
        {"machines with overhead and profit",
         &M::ComputeMachinesUniversalValues,
         {{&RateValues::machinistsWages, 75.6},
          {&RateValues::machinistsWagesBeforeCommon, 25.2},
          {&RateValues::machinistsUnitWages, 37.8},
          {&RateValues::direct, 638},
          {&RateValues::directBeforeCommon, 386},
          {&RateValues::unitIncrease, 328}},
         {{&SINGLE_EXPENSE::dblMachinesTotal, 378}, {&SINGLE_EXPENSE::dblMachSalaryTotal, 75.6}},
         {278, 0, 278, 55.6, 0, 0, 0},
         {26, 0, 0}},
        // 10 x 2 x 1.5 x 1.05 = 31.5, x 4 = 126: 106 over the base, in the machinists' wages alone.
        {"machinists' wages",
         &M::ComputeMachinistSalaryComponentValues,
         {{&RateValues::machinistsWages, 126},
          {&RateValues::machinistsWagesBeforeCommon, 31.5},
          {&RateValues::machinistsUnitWages, 63}},
         {{&SINGLE_EXPENSE::dblMachSalaryTotal, 126}},
         {0, 0, 0, 106, 0, 0, 0},
         {0, 0, 0}},
        // 30 x 2 x 1.3 = 78 (no winter rise on materials), x 5 = 390; over the base 60: 18 and 330.
        {"materials",
         &M::ComputeMaterialsComponentValues,
         {{&RateValues::materialsCorrection, 1.3},
          {&RateValues::materialsCommon, 5},
          {&RateValues::materialsWinter, 1},
          {&RateValues::direct, 690},
          {&RateValues::directBeforeCommon, 378},
          {&RateValues::unitIncrease, 360}},
         {{&SINGLE_EXPENSE::dblMaterialsTotal, 390}},
         {330, 0, 0, 0, 330, 0, 0},
         {18, 0, 0}},
        // 2 x 3 x 1.25.
        {"labour",
         &M::ComputeLabourCostLineValues,
         {},
         {{&SINGLE_EXPENSE::dblLabourCostTotal, 7.5}},
         {0, 0, 0, 0, 0, 7.5, 0},
         {0, 0, 0}},
        // 100 x 0.8 = 80 against a base of 100 x 0.5 = 50.
        {"overhead",
         &M::ComputeCostLineValues,
         {{&RateValues::direct, 440},
          {&RateValues::directBeforeCommon, 410},
          {&RateValues::unitIncrease, 80}},
         {},
         {80, 0, 0, 0, 0, 0, 0},
         {50, 80, 0},
         {{kOverheadTotal, 80}, {kOverheadBaseTotal, 50}}},
        // 100 x 0.6 = 60 against 100 x 0.4 = 40.
        {"profit",
         &M::ComputeProfitLineValues,
         {{&RateValues::direct, 420},
          {&RateValues::directBeforeCommon, 400},
          {&RateValues::unitIncrease, 60}},
         {},
         {60, 0, 0, 0, 0, 0, 0},
         {40, 0, 60},
         {{kProfitTotal, 60}, {kProfitBaseTotal, 40}}},
        // On the machinists' wages: 10 x (0.9 + 0.7) = 16 against 10 x (0.3 + 0.2) = 5; of it overhead 9 and
        // profit 7, against 3 and 2.
        {"overhead and profit",
         &M::ComputeCostProfitLineValues,
         {{&RateValues::direct, 376},
          {&RateValues::directBeforeCommon, 365},
          {&RateValues::unitIncrease, 16}},
         {},
         {16, 0, 0, 0, 0, 0, 0},
         {5, 9, 7},
         {{kCostProfitOverhead, 9},
          {kCostProfitOverheadBase, 3},
          {kCostProfitProfit, 7},
          {kCostProfitProfitBase, 2}}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        totals.Clear();
        totals.indirectDigits = 2;
        totals.baseIndirectDigits = 2;
        CalcRate();
        const RateValues before = totals.rateValues;
        const TOTAL_VALUE open = Open();
        const double openAmount = OpenAmount();
        const double overhead = TableAmount(AT_OVERHEAD);
        const double profit = TableAmount(AT_PROFIT);
        const std::vector<uint8_t> blocks = BlockBytes();

        ASSERT_EQ((master->*each.step)(&context, &totals), 1);

        RateValues expected = before;
        for (const auto& [field, value] : each.values)
            expected.*field = value;
        for (const auto& [field, name] : kRateValues)
            EXPECT_NEAR(totals.rateValues.*field, expected.*field, kCents) << name;
        for (const auto& [field, value] : each.rateTotals)
            EXPECT_NEAR(Record().*field, value, kCents);
        const TOTAL_VALUE after = Open();
        const double* added = TotalValueFields(each.open);
        for (std::size_t field = 0; field < 7; ++field)
            EXPECT_NEAR(TotalValueFields(after)[field] - TotalValueFields(open)[field], added[field], kCents)
                << "field " << field;
        EXPECT_NEAR(OpenAmount() - openAmount, each.amounts[0], kCents);
        EXPECT_NEAR(TableAmount(AT_OVERHEAD) - overhead, each.amounts[1], kCents);
        EXPECT_NEAR(TableAmount(AT_PROFIT) - profit, each.amounts[2], kCents);
        EXPECT_EQ(BlockBytes(), blocks) << "no line's block is written";
        for (const auto& [key, value] : each.named)
            EXPECT_NEAR(NamedValue(key), value, kCents);
    }
    CMskLineCalc unbound;
    EXPECT_EQ(master->ComputeSalaryComponentValues(&unbound, &totals), 0);
    EXPECT_EQ(master->ComputeCostProfitLineValues(&context, nullptr), 0);
}

TEST_F(RegionalCalcStepsTest, AMaterialUnderTheRateCountsByItsUsage)
{
    // A norm of 1 at 3.3336 on two units of the rate, with a common multiplier of 0.3: a = 6.6672, the total
    // R(2.00016) = 2.00 and 6.67 before the multiplier; a unit R(3.3336) = 3.33.
    Record().dblQuantity = 2.0;
    const auto line = Insert(LT_RESOURCE, 0, At(1)->GetLineID());
    EXP_MATERIAL& material = *FindExpMaterial(line.Get());
    COMPONENT_DATA& component = *FindComponentData(line.Get());

    const struct
    {
        const char* name;
        uint8_t usage;
        bool withoutCommon; // bit 0x400000 of the compatibility word of 4.0
        bool roundEachStep;
        bool unusedInDirect;
        bool lineCounts;
        double total;
        double direct; // what the rate's direct cost takes, before the multiplier, and a unit of it
        double beforeCommon;
        double unit;
        int32_t amountType; // what the table's amounts take instead (0: nothing)
    } cases[] = {
        {"a material of the base", UM_UNUSED_BASE, false, false, false, true, 2.00, 2.00, 6.67, 3.33, 0},
        {"not counted", UM_UNUSED_BASE, false, false, false, false, 2.00, 0, 0, 0, 0},
        {"a used one", UM_USED, false, false, false, true, 2.00, 0, 0, 0, 0},
        {"a returned one", UM_BACK, false, false, false, true, 2.00, 0, 0, 0, AT_RESOURCE_BACK},
        {"returned as a resource", UM_RESOURCE_BACK, false, false, false, true, 2.00, 0, 0, 0,
         AT_RESOURCE_BACK},
        {"an unaccounted one", UM_UNUSED, false, false, false, true, 2.00, 0, 0, 0, AT_UNUSED_MATERIALS},
        {"equipment", UM_EQUIPMENT, false, false, false, true, 2.00, 0, 0, 0, AT_EQUIPMENT},
        // Without the common multiplier the total is R(6.6672) = 6.67, and before it R(6.6672 / 0.3) = 22.22;
        // rounded each step, R(6.67 / 0.3) = 22.23.
        {"unaccounted, without the common multiplier", UM_UNUSED, true, false, false, true, 6.67, 0, 0, 0,
         AT_UNUSED_MATERIALS},
        {"unaccounted in the direct cost", UM_UNUSED, true, false, true, true, 6.67, 6.67, 22.22, 3.33, 0},
        {"the same, rounded each step", UM_UNUSED, true, true, true, true, 6.67, 6.67, 22.23, 3.33, 0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        material.fUsed = each.usage;
        material.dblPrice = 3.3336;
        material.dblRate = 1.0;
        component.dblCorrection = 1.0;
        // The line's own winter rise gives way to that of the rate's materials.
        component.dblWinterRise = 1.5;
        component.dblCommon = 0.3;
        line->SetCalcFlags(~0u, each.lineCounts ? uint32_t{LineFlag::InTotal} : 0u);
        master->SetCompatibility40(each.withoutCommon ? MskCalc::kUnusedWithoutCommon40 : 0);
        master->EngineState().resourceTotals.clear();
        totals.Clear();
        totals.roundEachStep = each.roundEachStep;
        totals.unusedMaterialsInDirect = each.unusedInDirect;
        CalcRate();
        // The winter rise of the materials, which the rate's materials component before the line leaves.
        totals.rateValues.materialsWinter = 1.0;
        const TOTAL_VALUE open = Open();
        const double openAmount = OpenAmount();
        const double direct = totals.rateValues.direct;

        ASSERT_EQ(master->CalcMaterialResourceLineMsk(line.Get(), &context, &totals), 1);

        EXPECT_NEAR(material.dblQuantity, 2.0, kCents);
        EXPECT_NEAR(component.dblWinterRise, 1.0, kCents);
        EXPECT_NEAR(material.dblTotal, each.total, kCents);
        EXPECT_NEAR(component.dblTotal, each.total, kCents);
        EXPECT_NEAR(Open().dblMat - open.dblMat, each.direct, kCents);
        EXPECT_NEAR(totals.rateValues.direct - direct, each.direct, kCents);
        EXPECT_NEAR(OpenAmount() - openAmount, each.beforeCommon, kCents);
        EXPECT_NEAR(totals.rateValues.unitIncrease, each.unit, kCents);
        for (const int32_t type : {AT_RESOURCE_BACK, AT_UNUSED_MATERIALS, AT_EQUIPMENT})
            EXPECT_NEAR(TableAmount(type), type == each.amountType ? each.total : 0.0, kCents)
                << "type " << type;
    }
}

TEST_F(RegionalCalcStepsTest,
       AMaterialLineRoundsEachStepWithItsBitButWithoutItsCommonMultiplierByTheOptionAlone)
{
    // A material line on its own rounds before its common multiplier only with bit 0x2 of the compatibility
    // word of 4.0 beside the option; an unaccounted one counted without that multiplier (bit 0x400000) takes
    // its share before it as a material under a rate does, by the option alone.
    const auto line = Insert(LT_MATERIAL, 1);
    EXP_MATERIAL2& material = *FindExpMaterial2(line.Get());
    COMPONENT_DATA& component = *FindComponentDataSecond(line.Get());
    line->SetCalcFlags(~0u, LineFlag::InTotal);
    // Unaccounted materials count in the direct cost, with their share before the common multiplier.
    master->SetCompatibility36(
        static_cast<int32_t>(static_cast<uint32_t>(master->Compatibility36()) | MskCalc::kRounded36));
    constexpr int32_t kEachStep = MskCalc::kRoundEachStep40;
    constexpr int32_t kWithoutCommon = MskCalc::kUnusedWithoutCommon40;

    const struct
    {
        const char* name;
        uint8_t usage;
        double price;
        double quantity;
        double common;
        int32_t compatibility40;
        bool roundEachStep;
        double total;
        double beforeCommon;
    } cases[] = {
        // 10.004 at a common multiplier of 2: rounded once R(20.008) = 20.01; rounded each step R(10.004) =
        // 10.00, then 20.00.
        {"of the base, the option without the bit", UM_UNUSED_BASE, 10.004, 1.0, 2.0, 0, true, 20.01, 10.00},
        {"of the base, the option with the bit", UM_UNUSED_BASE, 10.004, 1.0, 2.0, kEachStep, true, 20.00,
         10.00},
        // Two at 3.3336 without the common multiplier 0.3: the total R(6.6672) = 6.67; before the multiplier,
        // rounded each step R(6.67 / 0.3) = R(22.2333) = 22.23, else R(6.6672 / 0.3) = R(22.224) = 22.22.
        {"unaccounted, the option without the bit", UM_UNUSED, 3.3336, 2.0, 0.3, kWithoutCommon, true, 6.67,
         22.23},
        {"unaccounted, the option with the bit", UM_UNUSED, 3.3336, 2.0, 0.3, kWithoutCommon | kEachStep,
         true, 6.67, 22.23},
        {"unaccounted, the bit without the option", UM_UNUSED, 3.3336, 2.0, 0.3, kWithoutCommon | kEachStep,
         false, 6.67, 22.22},
    };
    const AMOUNT_KEY whole{0, MskCalc::kAllJobKinds, MskCalc::kAllJobKinds, AT_TOTAL_VALUE};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        material.fUsed = each.usage;
        material.dblPrice = each.price;
        material.dblQuantity = each.quantity;
        component.dblCorrection = 1.0;
        component.dblWinterRise = 1.0;
        component.dblCommon = each.common;
        master->SetCompatibility40(each.compatibility40);
        totals.Clear();
        totals.roundEachStep = each.roundEachStep;
        totals.unusedMaterialsInDirect = true;

        ASSERT_EQ(master->CalcMaterialLineMsk(line.Get(), &context, &totals), 1);

        EXPECT_NEAR(material.dblTotal, each.total, kCents);
        EXPECT_NEAR(component.dblTotal, each.total, kCents);
        EXPECT_NEAR(totals.openTotals[whole].dblMat, each.total, kCents);
        EXPECT_NEAR(totals.openAmounts[whole], each.beforeCommon, kCents);
    }
}

TEST_F(RegionalCalcStepsTest, ARateWithoutAContextLeavesItsValuesAtNothingAndItsLinesAlone)
{
    for (const auto& [field, name] : kRateValues)
        totals.rateValues.*field = 7.0;
    IFormLine* component = RowOf(LT_COMPONENT, 0);
    const COMPONENT_DATA kept = *FindComponentData(component);

    // A total cannot bind the context.
    EXPECT_EQ(master->CalcExpenseLineMsk(RowOf(LT_EXP_TOTAL), &context, &totals), 0);

    EXPECT_FALSE(context.IsBound());
    // Only the multipliers of the materials stay.
    for (const auto& [field, name] : kRateValues) {
        const bool cleared = field != &RateValues::materialsCorrection &&
                             field != &RateValues::materialsCommon && field != &RateValues::materialsWinter;
        EXPECT_DOUBLE_EQ(totals.rateValues.*field, cleared ? 0.0 : 7.0) << name;
    }
    EXPECT_EQ(master->CalcSalaryComponentLineMsk(component, &context, &totals), 0);
    EXPECT_EQ(std::memcmp(FindComponentData(component), &kept, sizeof kept), 0);
    EXPECT_TRUE(totals.openTotals.empty());
}

TEST_F(RegionalCalcStepsTest, TheMachinistsWagesAddNoDirectCostEvenForARateThatDoesNotCount)
{
    rate->SetCalcFlags(~0u, 0);
    Record().dblQuantity = 2.0;
    Record().dblSalary = 5.0;
    Record().dblMachSalary = 10.0;
    EXPENSE_FACTOR correction = NeutralFactorOf(SI_TECH_UNIT, 1.0);
    correction.dwFlags = LF_COMPONENT;
    correction.dblMachSal = 1.5;
    Add(correction);
    IFormLine* machinists = RowOf(LT_COMPONENT, 2);
    FindComponentData(machinists)->dblWinterRise = 1.0;
    CalcRate();
    ASSERT_TRUE(totals.openTotals.empty()) << "the rate itself counts nothing";

    ASSERT_EQ(master->CalcMachinistSalaryComponentLineMsk(machinists, &context, &totals), 1);

    // 10 x 2 x 1.5 = 30 over the base of 20: 10 of machinists' wages and nothing else.
    EXPECT_NEAR(FindComponentData(machinists)->dblTotal, 30.0, kCents);
    const TOTAL_VALUE open = Open();
    EXPECT_NEAR(open.dblMachSal, 10.0, kCents);
    EXPECT_NEAR(open.dblDir, 0.0, kCents);
    EXPECT_NEAR(OpenAmount(), 0.0, kCents);
    EXPECT_NEAR(totals.rateValues.direct, 10.0, kCents) << "the rate's direct cost R(5 x 2)";
    EXPECT_NEAR(totals.rateValues.directBeforeCommon, 10.0, kCents);
}

TEST_F(RegionalCalcStepsTest, ALabourLineOfAnotherRateIsLeftAsItIs)
{
    Record().dblQuantity = 2.0;
    SetWorkersLabour(3.333);
    EXPENSE_FACTOR correction = NeutralFactorOf(SI_TECH_UNIT, 1.0);
    correction.dwFlags = LF_COMPONENT;
    correction.dblLC = 1.5;
    Add(correction);
    IFormLine* own = RowOf(LT_LABOUR_RESOURCE);
    auto* ownComponent =
        static_cast<COMPONENT_DATA*>(LineBlockOfSize(own, LabourLineBlock::Component, BlockSize::Component));
    ownComponent->dblWinterRise = 1.0;
    ownComponent->dblCommon = 1.0;
    const auto other = Insert(LT_EXPENSE, 2);
    IFormLine* foreign = RowOf(LT_LABOUR_RESOURCE, 0, other.Get());
    const COMPONENT_DATA kept = *static_cast<COMPONENT_DATA*>(
        LineBlockOfSize(foreign, LabourLineBlock::Component, BlockSize::Component));
    CalcRate();

    EXPECT_EQ(master->CalcLabourCostLineMsk(foreign, &context, &totals), 1);
    EXPECT_EQ(std::memcmp(LineBlockOfSize(foreign, LabourLineBlock::Component, BlockSize::Component), &kept,
                          sizeof kept),
              0);
    EXPECT_NEAR(Open().dblLC, 0.0, kCents);

    // Its own: 2 x 3.333 = 6.666 hours, x 1.5 = 9.999, 10.00 to two digits.
    EXPECT_EQ(master->CalcLabourCostLineMsk(own, &context, &totals), 1);
    EXPECT_NEAR(ownComponent->dblPrice, 6.666, kCents);
    EXPECT_NEAR(ownComponent->dblTotal, 10.0, kCents);
    EXPECT_NEAR(Record().dblLabourCostTotal, 10.0, kCents);
    EXPECT_NEAR(Open().dblLC, 10.0, kCents);
}

TEST_F(RegionalCalcStepsTest, AnAdditionalSumCountsForEveryJobKindWhileTheTableKeysNone)
{
    const ComPtr<IFormLine> sum = Insert(LT_ADDITIONAL_SUM);
    sum->SetCalcFlags(~0u, LineFlag::InTotal);
    GetLineExpenseRecord(sum.Get())->dblDirectTotal = 40.0;
    master->SetCompatibility36(master->Compatibility36() | MskCalc::kJobKindKeysOff36);
    int32_t definer = -1;
    sum->GetDefiner(&definer);

    ASSERT_EQ(master->CalcAdditionalSumLineMsk(sum.Get(), &context, &totals), 1);

    // Its definer's key and the whole table's, both for every job kind, and no key of a job kind.
    ASSERT_EQ(totals.openTotals.size(), definer == 0 ? 1u : 2u);
    for (const auto& [key, value] : totals.openTotals) {
        EXPECT_EQ(key.iIndexJobKindID, MskCalc::kAllJobKinds);
        EXPECT_EQ(key.iIndirectJobKindID, MskCalc::kAllJobKinds);
        EXPECT_NEAR(value.dblDir, 40.0, kCents);
    }

    // A transport line into the materials keeps the job kinds of its key all the same: 3 x 5 = 15 under its
    // own job kinds as well.
    totals.openTotals.clear();
    const ComPtr<IFormLine> transport = Insert(LT_TRANSPORT);
    transport->SetCalcFlags(~0u, LineFlag::InTotal | LineFlag::TransportToMaterials);
    EXP_MATERIAL2* carried = master->GetExpMaterial2(transport.Get());
    ASSERT_NE(carried, nullptr);
    carried->dblQuantity = 3.0;
    carried->dblPrice = 5.0;
    ASSERT_EQ(master->CalcTransportLineMsk(transport.Get(), &context, &totals), 1);
    std::size_t ofJobKinds = 0;
    for (const auto& [key, value] : totals.openTotals) {
        EXPECT_NEAR(value.dblMat, 15.0, kCents);
        if (key.iIndexJobKindID != MskCalc::kAllJobKinds || key.iIndirectJobKindID != MskCalc::kAllJobKinds)
            ++ofJobKinds;
    }
    EXPECT_GT(ofJobKinds, 0u);
}

TEST_F(RegionalCalcStepsTest, TheMachinesComponentTakesItsMultipliersBeforeTheQuantityTheOthersAfterIt)
{
    // 487.11 a unit with a correction of 1.13 and a winter rise of 1.033, for 283.605 units: exactly
    // 161,257.4149999995, or 16,125,741.49999995 cents, half way between two figures of fifteen digits. Taken
    // as the price times its correction, its winter rise and then the quantity, as the machines take it, the
    // product lies just above that and the host's rounding gives 161,257.42; the quantity taken second, as
    // the other components take it, it lies just below, and 161,257.41.
    using Step = int32_t (CExpenseMasterMsk::*)(IFormLine*, CMskLineCalc*, CKeyedTotals*);
    using Compute = int32_t (CExpenseMasterMsk::*)(CMskLineCalc*, CKeyedTotals*);
    const struct
    {
        const char* name;
        int32_t variant;
        double SINGLE_EXPENSE::*price;
        double SINGLE_EXPENSE::*total;
        Step step;
        Compute compute;
        double expected;
    } cases[] = {
        {"machines", ComponentVariant::Machines, &SINGLE_EXPENSE::dblMachines,
         &SINGLE_EXPENSE::dblMachinesTotal, &CExpenseMasterMsk::CalcMachinesComponentLineMsk,
         &CExpenseMasterMsk::ComputeMachinesComponentValues, 161257.42},
        {"wages", ComponentVariant::Salary, &SINGLE_EXPENSE::dblSalary, &SINGLE_EXPENSE::dblSalaryTotal,
         &CExpenseMasterMsk::CalcSalaryComponentLineMsk, &CExpenseMasterMsk::ComputeSalaryComponentValues,
         161257.41},
        {"machinists' wages", ComponentVariant::MachinistSalary, &SINGLE_EXPENSE::dblMachSalary,
         &SINGLE_EXPENSE::dblMachSalaryTotal, &CExpenseMasterMsk::CalcMachinistSalaryComponentLineMsk,
         &CExpenseMasterMsk::ComputeMachinistSalaryComponentValues, 161257.41},
        {"materials", ComponentVariant::Materials, &SINGLE_EXPENSE::dblMaterials,
         &SINGLE_EXPENSE::dblMaterialsTotal, &CExpenseMasterMsk::CalcMaterialsComponentLineMsk,
         &CExpenseMasterMsk::ComputeMaterialsComponentValues, 161257.41},
    };
    Record().dblQuantity = 283.605;
    EXPENSE_FACTOR correction = NeutralFactorOf(SI_TECH_UNIT, 1.0);
    correction.dwFlags = LF_COMPONENT;
    correction.dblSal = correction.dblMach = correction.dblMachSal = correction.dblMat = 1.13;
    Add(correction);
    // The winter rise of the lines, and that of the rate's set for the values without a line: the materials
    // have a coefficient of their own.
    Add(NeutralFactorOf(SI_WINTER, 1.033));
    Add(NeutralFactorOf(SI_WINTER_MATERIAL, 1.033));
    SetMasterPropertyInt(master, Property::CommonLabourCost, 0);
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        for (const auto& other : cases)
            Record().*other.price = 0.0;
        Record().*each.price = 487.11;
        IFormLine* line = RowOf(LT_COMPONENT, each.variant);
        ASSERT_NE(line, nullptr);
        COMPONENT_DATA& component = *FindComponentData(line);
        component.dblWinterRise = 1.033;

        totals.Clear();
        CalcRate();
        ASSERT_EQ((master->*each.step)(line, &context, &totals), 1);
        EXPECT_DOUBLE_EQ(component.dblTotal, each.expected);
        EXPECT_DOUBLE_EQ(Record().*each.total, each.expected);

        totals.Clear();
        CalcRate();
        Record().*each.total = 0.0;
        ASSERT_EQ((master->*each.compute)(&context, &totals), 1);
        EXPECT_DOUBLE_EQ(Record().*each.total, each.expected);
    }
}

/// A class made from the regional one whose hooks give the overhead and the profit lines their current and
/// base coefficients, and whose machine coefficients make a unit of machines 70.
class CHookedRegionalMaster : public CTestRegionalMaster
{
public:
    double ApplyMachineFactors(double /*machines*/, double /*machinistsWages*/,
                               ICoefficient* /*coefficients*/, double* /*added*/) override
    {
        return 70.0;
    }
    int32_t CostLineCalcHook(IFormLine* /*line*/, double* current, double* base) override
    {
        *current = 0.8;
        *base = 0.5;
        return 1;
    }
    int32_t ProfitLineCalcHook(IFormLine* /*line*/, double* current, double* base) override
    {
        *current = 0.6;
        *base = 0.4;
        return 1;
    }
};

class HookedRegionalCalcStepsTest : public RegionalCalcStepsTest
{
protected:
    HookedRegionalCalcStepsTest() : RegionalCalcStepsTest(std::type_identity<CHookedRegionalMaster>()) {}
};

TEST_F(HookedRegionalCalcStepsTest, TheOverheadAndProfitLinesTakeTheCoefficientsOfTheirOwnHooks)
{
    Record().dblQuantity = 2.0;
    Record().dblSalary = 100.0;
    CalcRate();

    using Step = int32_t (CExpenseMasterMsk::*)(IFormLine*, CMskLineCalc*, CKeyedTotals*);
    // On the rate's unit wages 100: overhead 100 x 0.8 = 80 against a base of 100 x 0.5 = 50, profit
    // 100 x 0.6 = 60 against 100 x 0.4 = 40.
    const struct
    {
        const char* name;
        Step step;
        int32_t kind;
        int32_t type;
        double total;
        GUID totalKey;
        double base;
        GUID baseKey;
    } cases[] = {
        {"overhead", &CExpenseMasterMsk::CalcCostLineMsk, LT_COST, AT_OVERHEAD, 80, kOverheadTotal, 50,
         kOverheadBaseTotal},
        {"profit", &CExpenseMasterMsk::CalcProfitLineMsk, LT_PROFIT, AT_PROFIT, 60, kProfitTotal, 40,
         kProfitBaseTotal},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        IFormLine* line = RowOf(each.kind, CostVariant::Workers);
        ASSERT_NE(line, nullptr);

        ASSERT_EQ((master->*each.step)(line, &context, &totals), 1);

        EXPECT_NEAR(FindSpecialLineData(line)->dblTotal, each.total, kCents);
        EXPECT_NEAR(TableAmount(each.type), each.total, kCents);
        EXPECT_NEAR(NamedValue(each.totalKey), each.total, kCents);
        EXPECT_NEAR(NamedValue(each.baseKey), each.base, kCents);
    }
}

TEST_F(HookedRegionalCalcStepsTest,
       TheMachinesComponentTakesTheMastersMachineCoefficientsWithTheCommonLabourCost)
{
    Record().dblQuantity = 2.0;
    Record().dblMachines = 50.0;
    IFormLine* machines = RowOf(LT_COMPONENT, ComponentVariant::Machines);
    ASSERT_NE(machines, nullptr);
    FindComponentData(machines)->dblWinterRise = 1.0;

    // Two units of 70 by the master's machine coefficients while the common labour cost is on, of 50 without.
    for (const auto& [commonLabourCost, total] : {std::pair{1, 140.0}, {0, 100.0}}) {
        SCOPED_TRACE(commonLabourCost);
        SetMasterPropertyInt(master, Property::CommonLabourCost, commonLabourCost);
        totals.Clear();
        CalcRate();

        ASSERT_EQ(master->CalcMachinesComponentLineMsk(machines, &context, &totals), 1);

        EXPECT_NEAR(FindComponentData(machines)->dblTotal, total, kCents);
        EXPECT_NEAR(Record().dblMachinesTotal, total, kCents);
    }
}

} // namespace
