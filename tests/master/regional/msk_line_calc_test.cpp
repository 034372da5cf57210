// The calculation context of a regional rate: its coefficients sorted into roles and sums, and its labour.

#include "common/host_records.h"
#include "common/text.h"
#include "host/host_line.h"
#include "master/regional/msk_line_calc.h"
#include "master/mtsn/regional_line_kinds.h"
#include "tests/master/regional/regional_table.h"

#include <gmock/gmock.h>

namespace {

EXPENSE_FACTOR Factor(int32_t type, uint32_t flags, double general)
{
    EXPENSE_FACTOR factor = MakeNeutralFactor();
    factor.iType = type;
    factor.dwFlags = flags;
    factor.dblDir = general;
    return factor;
}

class MskLineCalcTest : public RegionalTableTest
{
protected:
    MskLineCalcTest() : rate(Insert(LT_EXPENSE, 1)) { QueryAs<ICoefficient>(rate.Get())->ClearFactors(); }

    void Add(const EXPENSE_FACTOR& factor) { QueryAs<ICoefficient>(rate.Get())->AddFactor(&factor); }

    ComPtr<IFormLine> rate;
};

TEST_F(MskLineCalcTest, ALineThatIsNoRateLeavesTheContextUnbound)
{
    const auto total = Insert(LT_TOTAL);
    CMskLineCalc context(rate.Get());
    ASSERT_TRUE(context.IsBound());

    context.Bind(total.Get());

    EXPECT_FALSE(context.IsBound());
    EXPECT_EQ(context.Line(), nullptr);
    EXPECT_EQ(context.Rate(), nullptr);
    EXPECT_DOUBLE_EQ(context.GetQuantity(), 0.0);
}

TEST_F(MskLineCalcTest, NormsAreSummedAndCorrectionsMultiplied)
{
    Add(Factor(SI_OVERHEAD, 0, 0.8));
    Add(Factor(SI_OVERHEAD, 0, 0.7));
    Add(Factor(SI_MACH_SALARY_PROFIT_BASE, 0, 0.25));
    EXPENSE_FACTOR component = Factor(SI_TECH_UNIT, LF_COMPONENT, 1.0);
    component.dblSal = 1.2;
    component.dblMach = 1.5;
    Add(component);
    Add(Factor(SI_USER_DEFINED, 0, 2.0));
    // Indexation acts on wages, machines, machinists' wages and materials, each by its own multiplier.
    EXPENSE_FACTOR index = Factor(SI_INDEXING, 0, 3.0);
    index.dblSal = 4.0;
    Add(index);
    Add(Factor(SI_WINTER, 0, 1.1));
    Add(Factor(SI_INDEXING + 100, 0, 9.0));

    const CMskLineCalc context(rate.Get());

    EXPECT_DOUBLE_EQ(context.NormSum(CMskLineCalc::Overhead), 1.5);
    EXPECT_EQ(context.NormCountOf(CMskLineCalc::Overhead), 2);
    EXPECT_DOUBLE_EQ(context.NormSum(CMskLineCalc::BaseMachinistsProfit), 0.25);
    EXPECT_EQ(context.NormCountOf(CMskLineCalc::Profit), 0);
    EXPECT_DOUBLE_EQ(context.Correction().dblSal, 1.2 * 2.0);
    EXPECT_DOUBLE_EQ(context.Correction().dblMach, 1.5 * 2.0);
    EXPECT_DOUBLE_EQ(context.Correction().dblMat, 2.0);
    EXPECT_DOUBLE_EQ(context.Correction().dblDir, 1.0);
    EXPECT_DOUBLE_EQ(context.Indexing().dblSal, 4.0);
    EXPECT_DOUBLE_EQ(context.Indexing().dblMach, 1.0);
    EXPECT_DOUBLE_EQ(context.Indexing().dblDir, 3.0);
    EXPECT_DOUBLE_EQ(context.Winter().dblSal, 1.1);
    EXPECT_DOUBLE_EQ(context.Winter().dblMat, 1.0);
}

TEST_F(MskLineCalcTest, ADividingCorrectionOfNothingZeroesTheCorrection)
{
    Add(Factor(SI_NONE, LF_DIVIDE, 0.0));

    const CMskLineCalc context(rate.Get());

    const EXPENSE_FACTOR& correction = context.Correction();
    for (const double multiplier : {correction.dblMachLC, correction.dblSal, correction.dblMach,
                                    correction.dblMat, correction.dblLC, correction.dblMachSal})
        EXPECT_DOUBLE_EQ(multiplier, 0.0);
    EXPECT_DOUBLE_EQ(correction.dblDir, 1.0);
}

TEST_F(MskLineCalcTest, TheLabourOfTheRateIsCountedByCode)
{
    SINGLE_EXPENSE& record = *GetLineExpenseRecord(rate.Get());
    record.dblQuantity = 2.0;
    const auto data = QueryExpenseLine(AsUnknown(rate.Get()));
    while (record.iLabourCount > 0)
        ASSERT_EQ(data->DeleteResource(record.pLabourCosts[0].Labour.iPos), S_OK);
    CMskLineCalc none(rate.Get());
    EXPECT_FALSE(none.HasWorkersLabour());
    EXPECT_FALSE(none.HasMachinistsLabour());
    EXPECT_DOUBLE_EQ(record.dblLabourCostTotal, 0.0);
    EXPECT_DOUBLE_EQ(record.dblMachLabourCostTotal, 0.0);

    int32_t position = 0;
    for (const auto& [code, hours] : {std::pair{L"1", 3.0}, std::pair{L"2", 0.5}, std::pair{L"NR", 100.0}}) {
        LabourCost labour{};
        CopyText(labour.wcCode, WideView(code));
        labour.dblCost = hours;
        ASSERT_EQ(data->AddLabourCost(&labour, -1, &position), S_OK);
    }
    const CMskLineCalc context(rate.Get());

    EXPECT_DOUBLE_EQ(context.WorkersLabourPerUnit(), 3.0);
    EXPECT_DOUBLE_EQ(context.MachinistsLabourPerUnit(), 0.5);
    EXPECT_DOUBLE_EQ(record.dblLabourCostTotal, 6.0);
    EXPECT_DOUBLE_EQ(record.dblMachLabourCost, 0.5);
    EXPECT_DOUBLE_EQ(record.dblMachLabourCostTotal, 1.0);
}

TEST_F(MskLineCalcTest, AMassLineTakesTheConsumptionOfItsMaterialAndTheRatesQuantity)
{
    SINGLE_EXPENSE& record = *GetLineExpenseRecord(rate.Get());
    record.dblQuantity = 2.0;
    EXPENSE_MATERIAL other{};
    CopyText(other.wcCode, WideView(L"0000000000"));
    CopyText(other.wcUnit, WideView(L"т"));
    other.dblRate = 1.5;
    int32_t position = 0;
    QueryExpenseLine(AsUnknown(rate.Get()))->AddMaterial(&other, -1, &position);
    const auto materials = Insert(LT_OTHER_MATERIALS);
    // The rate's norm changes after the line was made.
    record.pMaterials[0].Material.dblRate = 2.125;
    CMskLineCalc context(rate.Get());

    EXPECT_EQ(master->CalcMassOrVolumeLineMsk(materials.Get(), &context, nullptr), 1);

    const EXP_MATERIAL& line = *FindExpMaterial(materials.Get());
    EXPECT_DOUBLE_EQ(line.dblPrice, 2.125);
    EXPECT_DOUBLE_EQ(line.dblQuantity, 2.0);
    EXPECT_DOUBLE_EQ(line.dblTotal, 4.25);
    EXPECT_EQ(std::wstring(line.wcUnit), L"т");
    CMskLineCalc unbound;
    EXPECT_EQ(master->CalcMassOrVolumeLineMsk(materials.Get(), &unbound, nullptr), 0);
}

} // namespace
