// The line groups, and the machinists' wages and grade of the rates.

#include "common/host_records.h"
#include "common/text.h"
#include "host/expense_master.h"
#include "host/line_kinds.h"
#include "host/machine_aux.h"
#include "master/expense/rate_line_groups.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

class RateLineGroupsTest : public InProcessMasterTest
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

TEST_F(RateLineGroupsTest, MachinistsGradeAndWagesOfTheRates)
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

namespace {

/// The line-type base of the registered class.
constexpr int32_t kTypeBase = 4900;

std::vector<std::pair<int32_t, int32_t>> KeysOf(CQVKMaster& master, int32_t group, HRESULT* result)
{
    TaskArray<LINE_TYPE_KEY> keys;
    *result = master.GetLineTypesOfGroup(group, keys.Put());
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (const LINE_TYPE_KEY& key : keys)
        pairs.emplace_back(key.iTypeID - kTypeBase, key.iKey);
    return pairs;
}

} // namespace

TEST_F(InProcessMasterTest, LineGroupsByKindAndTheGroupOfALine)
{
    HRESULT result = E_UNEXPECTED;
    const bool buffered = master->HasLineType({kBase + LT_POSITIONS_BUFFER, 0, 0});
    const int32_t rates = buffered ? 1 : 0;
    EXPECT_THAT(KeysOf(*master, rates, &result),
                ElementsAre(testing::Pair(LT_EXPENSE, 0), testing::Pair(LT_EXPENSE, 1),
                            testing::Pair(LT_EXPENSE, 2)));
    EXPECT_EQ(result, S_OK);
    const auto others = KeysOf(*master, rates + 3, &result);
    EXPECT_EQ(result, S_OK);
    EXPECT_FALSE(others.empty());
    for (const auto& [kind, variant] : others)
        EXPECT_TRUE(kind != LT_EXPENSE && kind != LT_MATERIAL && kind != LT_MACHINE) << kind;
    KeysOf(*master, rates + 4, &result);
    EXPECT_EQ(result, E_FAIL);
    EXPECT_EQ(master->GetLineTypesOfGroup(0, nullptr), E_POINTER);

    const auto rate = Add(LT_EXPENSE);
    const auto text = Add(LT_TEXT);
    TaskArray<int32_t> groups;
    EXPECT_EQ(master->GetGroupsOfLine(rate->GetLineID(), groups.Put()), S_FALSE) << "1: in the group";
    EXPECT_THAT(groups.ToVector(), ElementsAre(1));
    EXPECT_EQ(master->GetGroupsOfLine(text->GetLineID(), groups.Put()), S_OK);
    EXPECT_TRUE(groups.ToVector().empty());
}
