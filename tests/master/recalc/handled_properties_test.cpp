#include "master/recalc/handled_properties.h"

#include "common/host_values.h"
#include "host/host_ids.h"
#include "master/expense/expense_master.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

namespace {

using HandledPropertiesTest = InProcessMasterTest;

TEST_F(HandledPropertiesTest, UnitDigitsCountOnlyWhileUnitValuesAreRounded)
{
    SetMasterPropertyInt(master, Property::RoundUnitValues, 0);
    EXPECT_FALSE(IsMasterPropertyHandled(*master, Property::SingleMoneyDigits));
    SetMasterPropertyInt(master, Property::RoundUnitValues, 1);
    EXPECT_TRUE(IsMasterPropertyHandled(*master, Property::SingleMoneyDigits));
    EXPECT_TRUE(IsMasterPropertyHandled(*master, Property::SingleNumberDigits));
    EXPECT_TRUE(IsMasterPropertyHandled(*master, Property::ByWorkComplexes));
    EXPECT_TRUE(IsMasterPropertyHandled(*master, Property::Calculator));
    EXPECT_FALSE(IsMasterPropertyHandled(*master, 0));
    EXPECT_FALSE(IsMasterPropertyHandled(*master, Property::AutoNumbering));
}

} // namespace
