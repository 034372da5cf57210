// The master's external-part calculator as the host borrows it.

#include "common/host_values.h"
#include "host/expense_factor.h"
#include "host/host_ids.h"
#include "host/external_part.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "master/recalc/external_part_calculator.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

#include <type_traits>

namespace {

constexpr int32_t kBase = 4900;

class ExternalPartTest : public HostTest
{
protected:
    ExternalPartTest() { ThrowIfFailed(master.GetExternalPartCalculator(calculator.Put())); }

    ComPtr<IFormLine> AddRate()
    {
        const auto line = form.InsertLine(master, -1, {kBase + LT_EXPENSE, 0, 0});
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        ThrowIfFailed(line->SetData(&data));
        return line;
    }

    static void AddFactor(IFormLine* line, int type, uint32_t flags, double general, double wages)
    {
        EXPENSE_FACTOR factor{};
        factor.cbSize = sizeof(factor);
        factor.iType = type;
        factor.dwFlags = flags;
        factor.dblDir = general;
        factor.dblSal = wages;
        factor.dblMach = factor.dblMat = factor.dblMachSal = factor.dblLC = factor.dblMachLC =
            factor.dblMat2 = 1;
        ThrowIfFailed(QueryAs<ICoefficient>(line)->AddFactor(&factor));
    }

    CQVKMaster& master = AddCostTable();
    ComPtr<IExternalPartCalculator> calculator;
};

TEST_F(ExternalPartTest, AnswersOnlyItsOwnInterfaceAndItsFixedSlots)
{
    void* object = calculator.Get();
    EXPECT_EQ(calculator->QueryInterface(IID_IDispatch, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(calculator->Reserved11(5), 1);
    EXPECT_EQ(calculator->Reserved5(nullptr, nullptr), S_OK);
    EXPECT_EQ(calculator->Reserved7(nullptr), S_OK);
}

TEST_F(ExternalPartTest, AttachesOnlyToARateOfItsMaster)
{
    const auto total = form.InsertLine(master, -1, {kBase + LT_TOTAL, 0, 0});
    const auto rate = AddRate();

    EXPECT_EQ(calculator->SetLine(total.Get()), E_FAIL);
    EXPECT_EQ(calculator->SetLine(rate.Get()), S_OK);
    EXPECT_EQ(calculator->SetLine(rate.Get()), S_OK) << "the master's calculator attaches again";
    EXPECT_EQ(calculator->SetLine(nullptr), E_FAIL);
    double value = 2.0;
    EXPECT_EQ(calculator->ApplyFactors(&value, SI_SALARY), E_FAIL) << "detached";
}

TEST_F(ExternalPartTest, AppliesTheExternalPartCoefficientsOfTheComponent)
{
    const auto rate = AddRate();
    AddFactor(rate.Get(), kExternalPartFactorType, LF_COMPONENT, 3.0, 1.5);
    AddFactor(rate.Get(), kExternalPartFactorType, 0, 2.0, 7.0);
    AddFactor(rate.Get(), SI_SALARY, LF_COMPONENT, 9.0, 9.0);
    ASSERT_EQ(calculator->SetLine(rate.Get()), S_OK);

    double wages = 10.0;
    EXPECT_EQ(calculator->ApplyFactors(&wages, SI_SALARY), S_OK);
    EXPECT_EQ(wages, 30.0) << "1.5 for wages, then the general 2.0";
    double again = 10.0;
    EXPECT_EQ(calculator->ApplyFactors2(&again, SI_SALARY), S_OK);
    EXPECT_EQ(again, wages);
    double labour = 10.0;
    EXPECT_EQ(calculator->ApplyFactors(&labour, SI_LABOUR_COST), E_FAIL);
    EXPECT_EQ(labour, 10.0);
}

TEST_F(ExternalPartTest, AttachedAgainItTakesTheRoundingOptionsAsTheyAreNow)
{
    const auto rate = AddRate();
    AddFactor(rate.Get(), kExternalPartFactorType, LF_COMPONENT, 3.0, 1.5);
    SetMasterPropertyInt(&master, Property::RoundUnitValues, 1);
    SetMasterPropertyInt(&master, Property::RoundEachIteration, 0);
    ASSERT_EQ(calculator->SetLine(rate.Get()), S_OK);
    double value = 1.23456;
    EXPECT_EQ(calculator->RoundMoney(&value), S_OK);
    EXPECT_EQ(value, 1.23);

    SetMasterPropertyInt(&master, Property::RoundEachIteration, 1);
    ASSERT_EQ(calculator->SetLine(rate.Get()), S_OK);
    value = 1.23456;
    EXPECT_EQ(calculator->RoundMoney(&value), 1) << "rounded in every step instead";
    EXPECT_EQ(value, 1.23456);
}

TEST_F(ExternalPartTest, ARateWithoutExternalPartLeavesTheValue)
{
    const auto rate = AddRate();
    ASSERT_EQ(calculator->SetLine(rate.Get()), S_OK);
    double value = 1.2345;
    EXPECT_EQ(calculator->ApplyFactors(&value, SI_MACHINE), 1);
    EXPECT_EQ(value, 1.2345);
    EXPECT_EQ(calculator->RoundNumber(&value), S_OK);
    EXPECT_EQ(value, 1.23);
}

// The master detaches the calculator it made when it goes; one made by anything else would keep pointing at
// a master that is gone.
static_assert(!std::is_constructible_v<CBIEPC, CExpenseMaster&>);
static_assert(!std::is_constructible_v<CCommonExternalPartCalculator, CExpenseMaster&>);

TEST_F(ExternalPartTest, ACalculatorThatOutlivesItsMasterAnswersEFail)
{
    const auto rate = AddRate();
    ASSERT_EQ(calculator->SetLine(rate.Get()), S_OK);

    document->Close();

    double value = 1.0;
    EXPECT_EQ(calculator->ApplyFactors(&value, SI_SALARY), E_FAIL);
    EXPECT_EQ(calculator->RoundMoney(&value), E_FAIL);
    EXPECT_EQ(calculator->SetLine(rate.Get()), E_FAIL);
}

} // namespace
