#include "common/host_objects.h"
#include "common/host_values.h"
#include "host/host_ids.h"
#include "master/lines/exchange_source.h"
#include "platform/task_memory.h"
#include "tests/master/expense/in_process_master.h"
#include "tests/support/exchange_items.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

EXPENSE_MATERIAL Material(const wchar_t* code, int status)
{
    EXPENSE_MATERIAL material{};
    wcscpy(material.wcCode, code);
    material.fUsed = static_cast<uint8_t>(status);
    material.dblRate = 1.0;
    material.dblPrice = 10.0;
    return material;
}

class ExchangeSourceTest : public InProcessMasterTest
{
protected:
    std::vector<int> ItemIds(int lineId, HRESULT expected = S_OK)
    {
        return ExchangeItemIds(*master, lineId, expected);
    }
};

TEST_F(ExchangeSourceTest, ARateNamesTheLinesThatShowTheResourcesItsObjectEnumerates)
{
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    const auto rate = Add(LT_EXPENSE, &data);
    for (const EXPENSE_MATERIAL& material :
         {Material(L"A", UM_UNUSED_BASE), Material(L"B", UM_USED), Material(L"C", UM_EQUIPMENT_BASE)}) {
        int32_t position = 0;
        ASSERT_EQ(rate->AddMaterial(&material, -1, &position), S_OK);
    }
    const auto text = Add(LT_TEXT);
    master->UpdateResourceLines();
    const std::vector<int32_t> lines = master->Lines().Ids();
    ASSERT_EQ(lines.size(), 4u);

    // Unaccounted materials are enumerated only when the table sums them; B has no line of its own.
    SetMasterPropertyInt(master, Property::AddWithUnusedMaterials, 0);
    EXPECT_THAT(ItemIds(rate->GetLineID()), IsEmpty());
    SetMasterPropertyInt(master, Property::AddWithUnusedMaterials, 1);
    EXPECT_THAT(ItemIds(rate->GetLineID()), ElementsAre(lines[1], lines[2]));

    EXPECT_THAT(ItemIds(text->GetLineID(), E_INVALIDARG), IsEmpty());
    EXPECT_THAT(ItemIds(12345, E_INVALIDARG), IsEmpty());
    CMasterExchangeSource source(dynamic_cast<ComRoot&>(*master), *master);
    EXPECT_EQ(source.GetLineItemIds(rate->GetLineID(), nullptr), E_POINTER);
}

} // namespace
