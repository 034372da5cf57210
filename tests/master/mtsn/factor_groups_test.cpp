// The coefficients of an MTSN rate spread over its rows by group, as a coefficient window hands them to the
// master, and read back from the rows.

#include "common/host_records.h"
#include "common/host_values.h"
#include "common/text.h"
#include "host/expense_master.h"
#include "host/host_ids.h"
#include "tests/master/mtsn/mtsn_table.h"

#include <gmock/gmock.h>

#include <vector>

namespace {

using testing::ElementsAre;

EXPENSE_FACTOR Group(const wchar_t* name, double salary, double machines, double machinists, double materials,
                     double labour)
{
    EXPENSE_FACTOR factor = GroupFactor(name, salary, machinists);
    factor.dblMach = machines;
    factor.dblMat = materials;
    factor.dblLC = labour;
    return factor;
}

class FactorGroupsTest : public MtsnTableTest
{
protected:
    FactorGroupsTest()
    {
        rate = Insert(LT_EXPENSE, 2);
        EXPECT_EQ(master->QueryInterface(__uuidof(IExpenseMasterMTSN), groups.PutVoid()), S_OK);
    }

    /// The three coefficients of each component of the rate at `first`: winter rise, recalculation,
    /// correction.
    std::vector<std::vector<double>> Components(std::size_t first = 1) const
    {
        std::vector<std::vector<double>> values;
        for (std::size_t row = first; row < first + 4; ++row) {
            const COMPONENT_DATA* component = FindComponentData(At(row));
            values.push_back({component->dblWinterRise, component->dblCommon, component->dblCorrection});
        }
        return values;
    }

    ComPtr<IFormLine> rate;
    ComPtr<IExpenseMasterMTSN> groups;
};

TEST_F(FactorGroupsTest, EachRowTakesItsMultipliersOfItsGroups)
{
    EXPENSE_FACTOR correction = Group(L"Поправочные коэффициенты", 1.1, 1.2, 1.3, 1.4, 1.5);
    CopyText(correction.wcReason, WideView(L"п. 4.7"));
    const std::vector<EXPENSE_FACTOR> list = {
        correction,
        Group(L"Коэффициенты пересчета", 9.0, 9.0, 9.0, 9.0, 9.0),
        // A later record of a group's name replaces an earlier one.
        Group(L"Коэффициенты пересчета", 2.1, 2.2, 2.3, 2.4, 2.5),
        Group(L"Коэффициенты зимних удорожаний", 3.1, 3.2, 3.3, 3.4, 3.5),
        Group(L"Коэффициенты зимних удорожаний материалов", 4.1, 4.2, 4.3, 4.4, 4.5),
        Group(L"Коэффициенты накладных расходов", 0.8, 0.0, 0.7, 0.0, 0.0),
        Group(L"Коэффициенты сметной прибыли", 0.5, 0.0, 0.4, 0.0, 0.0),
        // A name with a trailing blank is no group's.
        Group(L"Поправочные коэффициенты ", 7.0, 7.0, 7.0, 7.0, 7.0),
    };
    EXPECT_EQ(groups->ApplyLineFactors(&list, rate.Get()), 1);

    EXPECT_THAT(Components(), ElementsAre(ElementsAre(3.1, 2.1, 1.1), ElementsAre(3.2, 2.2, 1.2),
                                          ElementsAre(3.3, 2.3, 1.3), ElementsAre(4.4, 2.4, 1.4)));
    std::vector<double> coefficients;
    for (std::size_t row = 5; row <= 8; ++row)
        coefficients.push_back(FindSpecialLineData(At(row))->dblCoefficient);
    EXPECT_THAT(coefficients, ElementsAre(0.8, 0.5, 0.7, 0.4)) << "overhead, profit; workers', machinists'";
    const COMPONENT_DATA* labour = FindComponentData(At(9));
    EXPECT_DOUBLE_EQ(labour->dblWinterRise, 3.5);
    EXPECT_DOUBLE_EQ(labour->dblCorrection, 1.5);
    EXPECT_EQ(GetLinePropertyText(rate.Get(), LineField::CorrectionReason), L"п. 4.7");

    // The rows give the groups back.
    std::vector<EXPENSE_FACTOR> read;
    ASSERT_EQ(groups->GetLineFactors(rate.Get(), &read), 1);
    ASSERT_EQ(read.size(), 6u);
    EXPECT_STREQ(read[0].wcName, L"Поправочные коэффициенты");
    EXPECT_STREQ(read[0].wcReason, L"п. 4.7");
    EXPECT_THAT(
        (std::vector{read[0].dblSal, read[0].dblMach, read[0].dblMachSal, read[0].dblMat, read[0].dblLC}),
        ElementsAre(1.1, 1.2, 1.3, 1.4, 1.5));
    EXPECT_DOUBLE_EQ(read[2].dblMat, 2.4) << "recalculation";
    EXPECT_DOUBLE_EQ(read[5].dblMat, 4.4) << "winter rise of materials";
    EXPECT_DOUBLE_EQ(read[3].dblMachSal, 0.7) << "overhead on machinists' wages";

    // An empty list makes every multiplier neutral again, and the reason empty.
    const std::vector<EXPENSE_FACTOR> none;
    EXPECT_EQ(groups->ApplyLineFactors(&none, rate.Get()), 1);
    EXPECT_THAT(Components(), ElementsAre(ElementsAre(1.0, 1.0, 1.0), ElementsAre(1.0, 1.0, 1.0),
                                          ElementsAre(1.0, 1.0, 1.0), ElementsAre(1.0, 1.0, 1.0)));
    EXPECT_EQ(FindSpecialLineData(At(7))->dblCoefficient, 1.0);
    EXPECT_EQ(GetLinePropertyText(rate.Get(), LineField::CorrectionReason), L"");

    EXPECT_EQ(groups->ApplyLineFactors(nullptr, rate.Get()), 0);
    EXPECT_EQ(groups->ApplyLineFactors(&none, nullptr), 0);
    EXPECT_EQ(groups->GetLineFactors(At(1), &read), 0) << "a row is no rate";
}

TEST_F(FactorGroupsTest, ARateThatLostItsTotalLeavesTheRowsOfTheNextRateAlone)
{
    const auto second = Insert(LT_EXPENSE, 2);
    const std::size_t secondFirstRow = 12;
    ASSERT_EQ(At(secondFirstRow - 1), second.Get());
    master->DeleteLine(At(10)->GetLineID());
    ASSERT_EQ(At(secondFirstRow - 2), second.Get());

    const std::vector<EXPENSE_FACTOR> list = {Group(L"Коэффициенты пересчета", 2.0, 2.0, 2.0, 2.0, 2.0)};
    EXPECT_EQ(groups->ApplyLineFactors(&list, rate.Get()), 1);
    EXPECT_EQ(FindComponentData(At(1))->dblCommon, 2.0);
    EXPECT_THAT(Components(secondFirstRow - 1),
                ElementsAre(ElementsAre(1.0, 1.0, 1.0), ElementsAre(1.0, 1.0, 1.0),
                            ElementsAre(1.0, 1.0, 1.0), ElementsAre(1.0, 1.0, 1.0)));
}

} // namespace
