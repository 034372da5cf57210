// The lines of quantity 0, with the resource lines of such rates.

#include "host/expense_master.h"
#include "host/line_kinds.h"
#include "master/lines/rate_line_groups.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

class ZeroQuantityLinesTest : public InProcessMasterTest
{
protected:
    ComPtr<devhost::FormLine> AddRate(double quantity)
    {
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        data.Expense.dblQuantity = quantity;
        return Add(LT_EXPENSE, &data);
    }

    ComPtr<IZeroQuantityLines> zero = QueryAs<IZeroQuantityLines>(static_cast<CQVKMaster*>(master));
};

} // namespace

TEST_F(ZeroQuantityLinesTest, ZeroQuantityRatesWithTheirResources)
{
    ASSERT_TRUE(zero);
    TaskArray<int> ids;
    EXPECT_EQ(zero->GetZeroQuantityLines(ids.Put()), E_FAIL) << "no lines";
    const auto empty = AddRate(0.0);
    const auto labour = Add(LT_LABOUR_RESOURCE);
    const auto machine = Add(LT_MACHINE_RESOURCE);
    const auto priced = AddRate(1e-15);
    const auto ownLabour = Add(LT_LABOUR_RESOURCE);
    ASSERT_EQ(zero->GetZeroQuantityLines(ids.Put()), S_OK);
    EXPECT_THAT(ids.ToVector(), ElementsAre(empty->GetLineID(), labour->GetLineID(), machine->GetLineID()))
        << "1e-15 is no zero, and clears the mark";
    EXPECT_THAT(GetRateResourceLineIds(*master, empty->GetLineID()),
                ElementsAre(labour->GetLineID(), machine->GetLineID()));
    EXPECT_TRUE(GetRateResourceLineIds(*master, labour->GetLineID()).empty()) << "no rate";
}
