// The default coefficients of MTSN rates and the index factors of their resources from the price base.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "tests/master/mtsn/mtsn_table.h"

#include <gmock/gmock.h>

namespace {

using namespace devhost::sample;
using testing::ElementsAre;

class FactorSetsTest : public MtsnTableTest
{
protected:
    devhost::ReferenceServer server;
};

TEST_F(FactorSetsTest, ARateListGainsTheKindsItLacksInTheirOrder)
{
    const auto rate = Insert(LT_EXPENSE, 1);
    const ComPtr<ICoefficient> coefficients = QueryCoefficientList(rate.Get());
    EXPENSE_FACTOR winter = MakeNeutralFactor();
    winter.iType = SI_WINTER;
    EXPENSE_FACTOR profit = MakeNeutralFactor();
    profit.iType = SI_PROFIT;
    profit.dblSal = 0.5;
    coefficients->AddFactor(&profit);
    coefficients->AddFactor(&winter);
    master->ApplyDefaultFactors(rate.Get(), 1);
    std::vector<int> types;
    std::vector<double> wages;
    for (int32_t i = 0; i < coefficients->GetCount(); ++i) {
        EXPENSE_FACTOR factor{};
        coefficients->GetFactor(i, &factor);
        types.push_back(factor.iType);
        wages.push_back(factor.dblSal);
    }
    EXPECT_THAT(types, ElementsAre(SI_WINTER, SI_INDEXING, SI_OVERHEAD, SI_PROFIT));
    EXPECT_THAT(wages, ElementsAre(1.0, 1.0, 0.0, 0.5)) << "the new overhead cleared, the profit kept";

    EXPENSE_FACTOR record{};
    EXPECT_STREQ(master->InitOverheadFactor(&record, 0)->wcName, L"Накладные расходы");
    EXPECT_EQ(record.dwFlags, LF_FOT);
    EXPECT_EQ(record.dblMachSal, 1.0);
    EXPECT_EQ(master->ClearFactorValues(nullptr), nullptr);
    EXPECT_EQ(master->ResetFactorValues(master->ClearFactorValues(&record))->dblMat2, 1.0);
}

TEST_F(FactorSetsTest, AMaterialTakesTheIndexOfItsCode)
{
    form.SetProperty(FormProperty::IndexBase, devhost::ValueClass::Text, kIndices2020);
    EXPENSE_MATERIAL water{};
    CopyText(water.wcCode, WideView(kWater));
    COMPONENT_DATA component = MakeComponentData(2.0);
    ASSERT_EQ(master->ApplyMaterialIndexFactors(&water, &component), 1);
    EXPECT_DOUBLE_EQ(component.dblCommon, 4.2);
    EXPECT_EQ(component.dblWinterRise, 1.0);
    EXPECT_EQ(master->ApplyMaterialIndexFactors(nullptr, &component), 0);

    // A code the base has no index for changes nothing.
    EXPENSE_MATERIAL other{};
    CopyText(other.wcCode, WideView(kForgings));
    COMPONENT_DATA untouched = MakeComponentData(2.0);
    EXPECT_EQ(master->ApplyMaterialIndexFactors(&other, &untouched), 1);
    EXPECT_EQ(untouched.dblCommon, 1.0);
}

} // namespace
