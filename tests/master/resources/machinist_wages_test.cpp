#include "common/extended_data.h"
#include "common/line_items.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "host/machine_aux.h"
#include "master/resources/machinist_wages.h"
#include "master/expense/resource_state.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::Field;

EXPRES_ITEM Item(int32_t position, const wchar_t* code, double wage, double second = 0.0)
{
    EXPRES_ITEM item{};
    item.iPos = position;
    wcscpy(item.wcCode, code);
    item.dblMachSalary = wage;
    item.dblValue = second;
    return item;
}

TEST(MachinistWagesTest, ItemsAreFoundByNumberAndExactCodeInTheOrderTheyCame)
{
    ExpResItems items;
    EXPECT_TRUE(AddExpResItemIfNew(items, Item(1, L"М-1", 10.0, 0.5)));
    EXPECT_TRUE(AddExpResItemIfNew(items, Item(1, L"М-1", 20.0)));
    EXPECT_FALSE(AddExpResItemIfNew(items, Item(1, L"М-1", 20.0)));
    EXPECT_TRUE(AddExpResItemIfNew(items, Item(0, L"М-0", 1.0)));

    EXPRES_ITEM wanted = Item(1, L"М-1", 0.0);
    EXPECT_TRUE(FindExpResItem(items, &wanted));
    EXPECT_EQ(wanted.dblMachSalary, 10.0);
    wanted = Item(1, L"м-1", 0.0);
    EXPECT_FALSE(FindExpResItem(items, &wanted));
    EXPECT_FALSE(FindExpResItem(items, nullptr));

    EXPRES_ITEM copy{};
    EXPECT_TRUE(GetExpResItemByPos(items, 1, &copy));
    EXPECT_EQ(copy.dblMachSalary, 10.0);
    EXPECT_EQ(copy.dblValue, 0.5);
    EXPECT_FALSE(GetExpResItemByPos(items, 9, &copy));

    const double wage = 7.0;
    EXPECT_FALSE(SetExpResItemValue(items, 0, L"М-0", &wage));
    EXPECT_FALSE(SetExpResItemValue(items, 1, nullptr, &wage));
    EXPECT_TRUE(SetExpResItemValue(items, 1, L"М-1", &wage));
    EXPECT_EQ(items[0].dblMachSalary, 7.0);
    EXPECT_EQ(items[1].dblMachSalary, 20.0);

    EXPECT_FALSE(SetExpResItemByPos(items, 0, L"X", &wage));
    EXPECT_TRUE(SetExpResItemByPos(items, 1, L"12345678901234567890", &wage));
    EXPECT_EQ(std::wstring(items[0].wcCode), L"1234567890123456789");
}

TEST(MachinistWagesTest, RemovingAnswersZeroWhenItRemoved)
{
    ExpResItems items;
    EXPECT_EQ(RemoveExpResItemsByPos(items, 1, true), 1);
    EXPECT_EQ(RemoveExpResItemsByPos(items, 1, false), 1);
    items = {Item(1, L"A", 1.0), Item(2, L"B", 2.0), Item(1, L"C", 3.0), Item(1, L"D", 4.0)};
    EXPECT_EQ(RemoveExpResItemsByPos(items, 1, false), 0);
    EXPECT_THAT(items,
                ElementsAre(Field(&EXPRES_ITEM::dblMachSalary, 2.0), Field(&EXPRES_ITEM::dblMachSalary, 3.0),
                            Field(&EXPRES_ITEM::dblMachSalary, 4.0)));
    EXPECT_EQ(RemoveExpResItemsByPos(items, 1, true), 0);
    EXPECT_THAT(items, ElementsAre(Field(&EXPRES_ITEM::iPos, 2)));
    EXPECT_EQ(RemoveExpResItemsByPos(items, 1, true), 1);
}

class MachineWageRefreshTest : public InProcessMasterTest
{
};

TEST_F(MachineWageRefreshTest, AMachineLineTakesTheWageOfItsListOnlyWithTheWholeRecord)
{
    EXP_MACHINE2 machine{};
    wcscpy(machine.wcCode, L"М-1");
    machine.iPos = 2;
    machine.dblMachSalary = 1.0;
    _EXTENDED_DATA data = MakeBlockData(machine);
    const auto line = Add(LT_MACHINE, &data);
    CResourceState& state = master->ResourceState();
    state.m_lstExpRes[50] = {Item(2, L"М-1", 9.0)};

    const int changes = line->ChangeCount();
    EXPECT_TRUE(RefreshMachineWageFromList(state, line.Get(), 50));
    EXPECT_EQ(static_cast<EXP_MACHINE2*>(line->GetRecord())->dblMachSalary, 9.0);
    EXPECT_EQ(line->ChangeCount(), changes + 1);
    EXPECT_TRUE(RefreshMachineWageFromList(state, line.Get(), 50));
    EXPECT_EQ(line->ChangeCount(), changes + 1);
    EXPECT_FALSE(RefreshMachineWageFromList(state, line.Get(), 51));

    data.Blocks.cbBlocks[LineBlock::Record] = sizeof(EXPENSE_MACHINE);
    const auto bare = Add(LT_MACHINE_RESOURCE, &data);
    EXPECT_FALSE(RefreshMachineWageFromList(state, bare.Get(), 50));
}

} // namespace

namespace {

TEST_F(MachineWageRefreshTest, APendingWageIsTakenOnceByTheMachineLineThatShowsIt)
{
    _EXTENDED_DATA rateData{};
    rateData.iType = RecordType::Expense;
    const auto rate = Add(LT_EXPENSE, &rateData);
    StorePendingMachineEntries(*master, rate.Get(), {Item(2, L"М-1", 9.0), Item(3, L"М-3", 4.0)});
    StorePendingMachineEntries(*master, rate.Get(), {Item(2, L"М-1", 1.0)});

    EXP_MACHINE2 machine{};
    wcscpy(machine.wcCode, L"М-1");
    machine.iPos = 2;
    machine.dblMachSalary = 1.5;
    _EXTENDED_DATA data = MakeBlockData(machine);
    const auto line = Add(LT_MACHINE_RESOURCE, &data);
    SetLinePropertyInt(line.Get(), LineField::ParentRate, rate->GetLineID());

    SyncMachineAux(*master, line.Get());
    EXPECT_EQ(static_cast<EXP_MACHINE2*>(line->GetRecord())->dblMachSalary, 9.0);
    ASSERT_EQ(master->ResourceState().m_lstExpRes[rate->GetLineID()].size(), 1u);
    static_cast<EXP_MACHINE2*>(line->GetRecord())->dblMachSalary = 1.5;
    SyncMachineAux(*master, line.Get());
    EXPECT_EQ(static_cast<EXP_MACHINE2*>(line->GetRecord())->dblMachSalary, 1.5);
}

class RateWagesTest : public InProcessMasterTest
{
protected:
    ComPtr<devhost::FormLine> AddRate(double quantity)
    {
        LabourCost labour[2]{};
        CopyText(labour[0].wcCode, L"1");
        CopyText(labour[1].wcCode, L"2");
        _EXTENDED_DATA entries[2]{};
        for (int i = 0; i < 2; ++i) {
            entries[i].iType = RecordType::Labour;
            entries[i].Labour = labour[i];
        }
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        data.Expense.dblQuantity = quantity;
        data.Expense.iLabourCount = 2;
        data.Expense.pLabourCosts = entries;
        return Add(LT_EXPENSE, &data);
    }
};

} // namespace

TEST_F(RateWagesTest, MachinistsGradeAndWagesOfTheRates)
{
    const auto rate = AddRate(2.0);
    SetMachinistLabourGrade(*master, -1.0, false);
    SetMachinistLabourGrade(*master, 4.2, false);
    const SINGLE_EXPENSE* expense = rate->GetExpense();
    EXPECT_EQ(expense->pLabourCosts[0].Labour.dblAverageGrade, 0.0) << "the workers keep theirs";
    EXPECT_EQ(expense->pLabourCosts[1].Labour.dblAverageGrade, 4.2);

    EXPRES_ITEM item{};
    item.iPos = 3;
    CopyText(item.wcCode, L"020101");
    master->ResourceState().m_lstExpRes[rate->GetLineID()] = {item};
    SetRateMachSalary(*master, rate->GetLineID(), 3, L"020101", 7.5);
    EXPECT_EQ(master->ResourceState().m_lstExpRes[rate->GetLineID()][0].dblMachSalary, 7.5);
    RemapRateWageLists(*master, {{rate->GetLineID(), 70}});
    ASSERT_EQ(master->ResourceState().m_lstExpRes.size(), 1u);
    EXPECT_EQ(master->ResourceState().m_lstExpRes.begin()->first, 70);
    RemapRateWageLists(*master, {});
    EXPECT_TRUE(master->ResourceState().m_lstExpRes.empty()) << "lists of rates not in the map go";
}
