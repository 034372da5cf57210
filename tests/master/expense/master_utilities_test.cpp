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

/// A line whose cell attributes cannot be read.
class UnreadableLine : public devhost::FormLine
{
public:
    HRESULT STDMETHODCALLTYPE GetCellAttributeBlock(int32_t, int32_t, BYTE**, int32_t*) override
    {
        return E_FAIL;
    }
};

std::vector<uint8_t> AttributesOf(IFormLine& line)
{
    TaskPtr<BYTE> block;
    int32_t size = 0;
    ThrowIfFailed(line.GetCellAttributeBlock(0, 0, block.Put(), &size));
    return std::vector<uint8_t>(block.Get(), block.Get() + size);
}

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

TEST(MasterUtilitiesTest, CopiesCellAttributesAndTheLineValue)
{
    const auto source = MakeCom<devhost::FormLine>();
    const auto target = MakeCom<devhost::FormLine>();
    source->SetCellAttribute1(3, 0xFF00);
    source->SetLineValue(7);

    CopyLineCellAttributes(static_cast<IFormLine*>(source.Get()), static_cast<IFormLine*>(target.Get()));

    EXPECT_EQ(AttributesOf(*target), AttributesOf(*source));
    int32_t value = 0;
    target->GetLineValue(&value);
    EXPECT_EQ(value, 7);
}

TEST(MasterUtilitiesTest, AnUnreadableSourceLeavesTheDestinationAsItWas)
{
    const auto source = MakeCom<UnreadableLine>();
    source->SetLineValue(7);
    const auto target = MakeCom<devhost::FormLine>();
    target->SetCellAttribute1(2, 0x00FF);
    target->SetLineValue(5);
    const std::vector<uint8_t> before = AttributesOf(*target);

    CopyLineCellAttributes(static_cast<IFormLine*>(source.Get()), static_cast<IFormLine*>(target.Get()));
    CopyLineCellAttributes(nullptr, static_cast<IFormLine*>(target.Get()));

    EXPECT_EQ(AttributesOf(*target), before);
    int32_t value = 0;
    target->GetLineValue(&value);
    EXPECT_EQ(value, 5);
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

TEST_F(HandledPropertiesTest, AJobKindCacheIsMadeOnlyWhereTheHostHasOne)
{
    EXPECT_TRUE(CreateJobKindCache());
    host.Withdraw(CLSID_JobKindCache);
    EXPECT_FALSE(CreateJobKindCache());
}

} // namespace
