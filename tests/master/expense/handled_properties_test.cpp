#include "master/expense/handled_properties.h"

#include "common/host_values.h"
#include "host/host_ids.h"
#include "master/expense/expense_master.h"
#include "master/zevu/create_master.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

namespace {

class HandledPropertiesTest : public HostTest
{
protected:
    HandledPropertiesTest()
    {
        ComPtr<IUnknown> object;
        ThrowIfFailed(CreateExpenseTabrelonInstance(nullptr, IID_IUnknown, object.PutVoid()));
        form.AddMaster(object.Get()).InitNew();
        master = &static_cast<CExpenseMaster&>(form.Master());
    }

    CExpenseMaster* master = nullptr;
};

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
