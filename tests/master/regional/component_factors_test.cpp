// The multipliers of a regional line's component, as the line objects ask for them.

#include "host/expense_master.h"
#include "master/mtsn/mtsn_blocks.h"
#include "tests/master/regional/regional_table.h"

#include <gmock/gmock.h>

namespace {

TEST_F(RegionalTableTest, AComponentGivesTheMultipliersItIsAskedFor)
{
    Insert(LT_EXPENSE, 2);
    IFormLine* salary = At(1);
    COMPONENT_DATA& component = *FindComponentData(salary);
    component.dblCorrection = 1.1;
    component.dblWinterRise = 1.2;
    component.dblCommon = 1.3;
    const auto calc = QueryAs<ICmltSpecificCalc>(AsUnknown(master));
    ASSERT_TRUE(calc);

    double correction = 1.0;
    double winter = 0.0;
    double common = 1.0;
    EXPECT_EQ(calc->GetComponentFactors(&correction, &winter, &common, salary), S_OK);
    EXPECT_DOUBLE_EQ(correction, 1.1);
    EXPECT_DOUBLE_EQ(winter, 0.0);
    EXPECT_DOUBLE_EQ(common, 1.3);

    // Every output must be given; a line without a component has none.
    EXPECT_EQ(calc->GetComponentFactors(&correction, nullptr, &common, salary), E_POINTER);
    EXPECT_EQ(calc->GetComponentFactors(&correction, &winter, &common, At(0)), E_FAIL);
    EXPECT_EQ(calc->GetComponentFactors(&correction, &winter, &common, nullptr), E_FAIL);
}

} // namespace
