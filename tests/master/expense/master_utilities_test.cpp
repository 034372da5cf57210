#include "master/expense/master_utilities.h"

#include "common/host_values.h"
#include "devhost/host/form_line.h"
#include "host/host_ids.h"
#include "master/expense/expense_master.h"
#include "master/expense/master_object.h"
#include "master/zevu/create_master.h"
#include "master/zevu/expense_tabrelon.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

namespace {

/// The table, noting the texts its lines' job kinds are set up from.
class SetupNotingTable : public CExpenseTabrelon
{
public:
    std::vector<std::pair<std::wstring, int32_t>> setups;
    void SetupLineJobKinds(IFormLine*, const wchar_t* code, int32_t value) override
    {
        setups.emplace_back(code, value);
    }
};

TEST(MasterUtilitiesTest, ATextInTheAnsiCodePageSetsTheJobKindsUpAsUtf16)
{
    const auto table = MakeCom<CMasterObject<SetupNotingTable>>();
    const auto line = MakeCom<devhost::FormLine>();

    SetTextValue(*table, static_cast<IFormLine*>(line.Get()), "Земляные работы");

    EXPECT_THAT(table->setups, testing::ElementsAre(std::pair<std::wstring, int32_t>(L"Земляные работы", 0)));
}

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
