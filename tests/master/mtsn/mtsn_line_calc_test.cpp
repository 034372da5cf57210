// The calculation object of the MTSN master bound to one rate line: its coefficients folded per cost
// component and the labour hours of the rate taken from its labour entries.

#include "common/host_records.h"
#include "host/line_kinds.h"
#include "master/mtsn/mtsn_line_calc.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

#include <cwchar>
#include <vector>

namespace {

using testing::ElementsAre;

EXPENSE_FACTOR Factor(int type, double general, uint32_t flags = LF_COMPONENT, double own = 1.0)
{
    EXPENSE_FACTOR factor = MakeNeutralFactor();
    factor.iType = type;
    factor.dwFlags = flags;
    factor.dblDir = general;
    for (double* multiplier : {&factor.dblMachLC, &factor.dblSal, &factor.dblMach, &factor.dblMat,
                               &factor.dblLC, &factor.dblMachSal, &factor.dblMat2})
        *multiplier = own;
    return factor;
}

/// The eight multipliers in the order of the record: Ктзтм, К, Кзп, Кэмм, Кмат, Ктзт, Кзпм, the eighth.
std::vector<double> Multipliers(const EXPENSE_FACTOR& set)
{
    return {set.dblMachLC, set.dblDir, set.dblSal,     set.dblMach,
            set.dblMat,    set.dblLC,  set.dblMachSal, set.dblMat2};
}

_EXTENDED_DATA Labour(const wchar_t* code, double cost)
{
    _EXTENDED_DATA entry{};
    entry.iType = RecordType::Labour;
    std::wcscpy(entry.Labour.wcCode, code);
    entry.Labour.dblCost = cost;
    return entry;
}

class MtsnLineCalcTest : public HostTest
{
protected:
    /// A host line that holds a rate of quantity 2 with these labour entries.
    ComPtr<IFormLine> RateLine(std::vector<_EXTENDED_DATA> labour = {})
    {
        ComPtr<IFormLine> line;
        ThrowIfFailed(
            CoCreateInstance(CLSID_FormLine, nullptr, CLSCTX_INPROC_SERVER, IID_IFormLine, line.PutVoid()));
        line->InitLine(100 + LT_EXPENSE, 0, 0, -1);
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        data.Expense.dblQuantity = 2;
        data.Expense.dblMachSalary = 10;
        data.Expense.dblMachLabourFactor = 0.25;
        data.Expense.iLabourCount = static_cast<int>(labour.size());
        data.Expense.pLabourCosts = labour.empty() ? nullptr : labour.data();
        ThrowIfFailed(line->SetData(&data));
        line->SetDefiner(7);
        return line;
    }

    CMTSNLineCalc calc;
};

TEST_F(MtsnLineCalcTest, TheLinesCoefficientsFoldIntoTheSetsOncePerKind)
{
    const ComPtr<IFormLine> line = RateLine();
    const auto list = QueryOrThrow<ICoefficient>(line);
    for (const EXPENSE_FACTOR& factor :
         {Factor(SI_INDEXING, 3.0, LF_COMPONENT, 2.0), Factor(SI_INDEXING, 5.0, LF_DIRECT),
          Factor(SI_TECH_UNIT, 1.2, LF_DIRECT), Factor(SI_OVERHEAD, 0.9), Factor(SI_OVERHEAD, 0.5),
          Factor(SI_PROFIT, 0.6), Factor(SI_WINTER, 1.1), Factor(SI_OVERHEAD_CORRECTION, 4.0)})
        ThrowIfFailed(list->AddFactor(&factor));

    calc.Bind(line.Get(), 0, nullptr, 0);

    ASSERT_TRUE(calc.IsBound());
    EXPECT_EQ(calc.m_definer, 7);
    EXPECT_EQ(calc.GetQuantity(), 2.0);
    // The first indexation only, each multiplier by its own value but the general one.
    EXPECT_THAT(Multipliers(calc.m_indexSet), ElementsAre(2, 3, 2, 2, 2, 2, 2, 2));
    // On the direct cost as a whole: all but the two of labour hours.
    EXPECT_THAT(Multipliers(calc.m_componentSet), ElementsAre(1, 1.2, 1.2, 1.2, 1.2, 1, 1.2, 1.2));
    EXPECT_EQ(calc.m_overheadProduct, 0.9);
    EXPECT_EQ(calc.m_profitProduct, 0.6);

    MTSN_SEEN_FACTORS seen;
    EXPECT_FALSE(calc.ApplyFactor(Factor(SI_PROFIT_CORRECTION, 2.0), &seen));
    EXPECT_FALSE(calc.ApplyFactor(Factor(SI_TECH_UNIT, 2.0), nullptr));
    EXPECT_THAT(Multipliers(calc.m_componentSet), ElementsAre(1, 1.2, 1.2, 1.2, 1.2, 1, 1.2, 1.2));

    // Another list mode takes the records given instead of the line's.
    const std::vector<EXPENSE_FACTOR> given{Factor(SI_PROFIT, 0.7), Factor(SI_NONE, 2.0, LF_COMPONENT, 3.0)};
    calc.Bind(line.Get(), 1, &given, 0);
    EXPECT_EQ(calc.m_overheadProduct, 1.0);
    EXPECT_EQ(calc.m_profitProduct, 0.7);
    EXPECT_THAT(Multipliers(calc.m_componentSet), ElementsAre(3, 2, 3, 3, 3, 3, 3, 3));
    EXPECT_THAT(Multipliers(calc.m_indexSet), ElementsAre(1, 1, 1, 1, 1, 1, 1, 1));
}

TEST_F(MtsnLineCalcTest, ALineWithoutARateStaysUnbound)
{
    const ComPtr<IFormLine> line = RateLine();
    calc.Bind(line.Get(), 0, nullptr, 0);
    ASSERT_TRUE(calc.IsBound());

    _EXTENDED_DATA blocks{};
    blocks.iType = RecordType::Blocks;
    ThrowIfFailed(line->SetData(&blocks));
    calc.Bind(line.Get(), 0, nullptr, 0);
    EXPECT_FALSE(calc.IsBound());
    EXPECT_EQ(calc.m_line, nullptr);
    EXPECT_EQ(calc.GetQuantity(), 0.0);
    EXPECT_EQ(calc.m_indexingJobKind.iID, -1);

    calc.Bind(nullptr, 0, nullptr, 0);
    EXPECT_FALSE(calc.IsBound());
}

TEST_F(MtsnLineCalcTest, TheRatesLabourHoursComeFromItsLabourEntries)
{
    struct Case
    {
        std::vector<_EXTENDED_DATA> labour;
        uint32_t options;
        double machinistsPerUnit;
        double workers;
    };
    const Case cases[] = {
        // The last machinists' entry with the option, their sum without it.
        {{Labour(L"2", 2), Labour(L"1", 4), Labour(L"2", 3)}, kMachinistLabourPerUnitOption, 3, 8},
        {{Labour(L"2", 2), Labour(L"1", 4), Labour(L"2", 3)}, 0, 5, 8},
        // Without a machinists' entry the option takes the rate's factor times its machinists' wages.
        {{Labour(L"1", 4)}, kMachinistLabourPerUnitOption, 0.25 * 10, 8},
        {{Labour(L"1", 4)}, 0, 0, 8},
    };
    for (const Case& test : cases) {
        const ComPtr<IFormLine> line = RateLine(test.labour);
        calc.Bind(line.Get(), 0, nullptr, test.options);
        const SINGLE_EXPENSE& rate = *QueryOrThrow<IExpenseLineData>(line)->GetExpense();
        EXPECT_EQ(rate.dblMachLabourCost, test.machinistsPerUnit);
        EXPECT_EQ(rate.dblMachLabourCostTotal, 2 * test.machinistsPerUnit);
        EXPECT_EQ(calc.m_workersLabour, test.workers);
        EXPECT_TRUE(calc.m_workersLabourFound);
        EXPECT_EQ(rate.dblLabourCostTotal, 0.0);
    }
}

} // namespace
