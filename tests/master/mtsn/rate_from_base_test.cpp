// Rates that come from outside the table get the rows of the MTSN rates: one picked from the price base, and
// one that an exchange file brings, whose rows take its coefficients.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "tests/master/mtsn/mtsn_table.h"

#include <gmock/gmock.h>

namespace {

using namespace devhost::sample;
using testing::Pair;

class RateFromBaseTest : public MtsnTableTest
{
protected:
    RateFromBaseTest()
    {
        form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, kRates2020);
        form.SetProperty(FormProperty::CurrentPriceBase, devhost::ValueClass::Text, kPrices2024);
        form.SetProperty(FormProperty::BasePriceBase, devhost::ValueClass::Text, kPrices2024);
    }

    devhost::ReferenceServer server;
};

TEST_F(RateFromBaseTest, ARatePickedFromTheBaseIsFollowedByItsRows)
{
    server.script.chosenRates = {{kExcavation}};
    const auto rate = Insert(LT_EXPENSE, 0);
    const SINGLE_EXPENSE* record = GetLineExpenseRecord(rate.Get());
    ASSERT_NE(record, nullptr);
    ASSERT_STREQ(record->wcCode, kExcavation);
    const auto kinds = Kinds();
    ASSERT_GE(kinds.size(), 10u);
    EXPECT_THAT(kinds[1], Pair(LT_COMPONENT, 0));
    EXPECT_THAT(kinds.back(), Pair(LT_EXP_TOTAL, 0));
    // Each component shows the rate's unit value of its kind.
    EXPECT_EQ(FindComponentData(At(1))->dblPrice, record->dblSalary);
    EXPECT_EQ(FindComponentData(At(2))->dblPrice, record->dblMachines);
    EXPECT_EQ(FindComponentData(At(4))->dblPrice, record->dblMaterials);
}

TEST_F(RateFromBaseTest, EachOfTheRatesPickedAtOnceIsFollowedByItsRows)
{
    server.script.chosenRates = {{kExcavation, kBackfill}};
    const auto last = Insert(LT_EXPENSE, 0);
    ASSERT_STREQ(GetLineExpenseRecord(last.Get())->wcCode, kBackfill);
    // Each rate, then its rows, which name it, up to its total.
    std::vector<int32_t> rates;
    int32_t owner = -1;
    const auto kinds = Kinds();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        IFormLine* line = At(i);
        if (kinds[i].first == LT_EXPENSE) {
            EXPECT_TRUE(rates.empty() || kinds[i - 1].first == LT_EXP_TOTAL)
                << "a rate follows the rows before";
            rates.push_back(owner = line->GetLineID());
        } else if (kinds[i].first == LT_COMPONENT) {
            ASSERT_NE(FindExpMaterial(line), nullptr);
            EXPECT_EQ(FindExpMaterial(line)->liExpenceLineID, owner);
        }
    }
    ASSERT_EQ(rates.size(), 2u);
    EXPECT_STREQ(GetLineExpenseRecord(At(0))->wcCode, kExcavation);
    EXPECT_THAT(kinds[1], Pair(LT_COMPONENT, 0));
    EXPECT_THAT(kinds.back(), Pair(LT_EXP_TOTAL, 0));
    EXPECT_EQ(rates.back(), last->GetLineID());
}

TEST_F(RateFromBaseTest, AnImportedRateGetsRowsOfItsCoefficients)
{
    const auto rate = Insert(LT_EXPENSE, 1);
    const ComPtr<ICoefficient> coefficients = QueryCoefficientList(rate.Get());
    ASSERT_TRUE(coefficients);
    EXPENSE_FACTOR indexing = MakeNeutralFactor();
    indexing.iType = SI_INDEXING;
    indexing.dblSal = 3.0;
    indexing.dblMat = 4.0;
    EXPENSE_FACTOR winter = MakeNeutralFactor();
    winter.iType = SI_WINTER;
    winter.dblSal = 1.2;
    winter.dblMach = 1.3;
    coefficients->AddFactor(&indexing);
    coefficients->AddFactor(&winter);
    ASSERT_EQ(master->ReadXmlExpenseExtra(rate.Get(), nullptr, nullptr), S_OK);

    // The components take the index as their recalculation and the other coefficients as their correction;
    // the machinists' wages take the index of the workers'.
    const COMPONENT_DATA* wages = FindComponentData(At(1));
    ASSERT_NE(wages, nullptr);
    EXPECT_EQ(wages->dblCommon, 3.0);
    EXPECT_EQ(wages->dblCorrection, 1.2);
    EXPECT_EQ(FindComponentData(At(2))->dblCorrection, 1.3);
    EXPECT_EQ(FindComponentData(At(3))->dblCommon, 3.0);
    EXPECT_EQ(FindComponentData(At(4))->dblCommon, 4.0);
    EXPECT_THAT(Kinds().back(), Pair(LT_EXP_TOTAL, 0));
    // The list gains the overhead and profit it lacked, and no second index.
    std::vector<int> types;
    for (int32_t i = 0; i < coefficients->GetCount(); ++i) {
        EXPENSE_FACTOR factor{};
        coefficients->GetFactor(i, &factor);
        types.push_back(factor.iType);
    }
    EXPECT_THAT(types, testing::ElementsAre(SI_INDEXING, SI_WINTER, SI_OVERHEAD, SI_PROFIT));
}

TEST_F(RateFromBaseTest, AnImportedRateWhoseRowsCannotBeMadeFails)
{
    const auto rate = Insert(LT_EXPENSE, 1);
    // The host refuses the first row.
    form.SiteOf(*master).RefuseLineAt(1);
    EXPECT_EQ(master->ReadXmlExpenseExtra(rate.Get(), nullptr, nullptr), E_FAIL);
    EXPECT_EQ(master->ReadXmlExpenseExtra(nullptr, nullptr, nullptr), E_FAIL);
}

} // namespace
