// The job characteristics and sub-contractors of the rates, summed by name.

#include "common/host_records.h"
#include "common/text.h"
#include "host/coefficient_interfaces.h"
#include "host/line_extra_data.h"
#include "host/line_kinds.h"
#include "platform/task_memory.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

namespace {

class LineSharesTest : public InProcessMasterTest
{
protected:
    void Rate(double direct, const wchar_t* name, double value, double amount)
    {
        const auto rate = Add(LT_EXPENSE);
        master->InitExpenseLineData(rate.Get());
        rate->GetExpense()->dblDirectTotal = direct;
        LINE_EXTRA_DATA block;
        ClearLineExtraData(block);
        CopyText(block.JobCharacter.wcName, name);
        block.JobCharacter.dblValue = value;
        CopyText(block.SubContractor.wcName, name);
        block.SubContractor.dblValue = value;
        block.SubContractor.dblAmount = amount;
        QueryAs<ILineExtraData>(static_cast<IFormLine*>(rate.Get()))->SetData(&block);
    }

    ComPtr<IJobCharacters> characters = QueryAs<IJobCharacters>(static_cast<CQVKMaster*>(master));
    ComPtr<ISubContractors> contractors = QueryAs<ISubContractors>(static_cast<CQVKMaster*>(master));
};

template <class Record>
struct Held
{
    Record* records = nullptr;
    int count = -1;
    ~Held() { CoTaskMemFree(records); }
};

} // namespace

TEST_F(LineSharesTest, SharesOfTheDirectCostByName)
{
    ASSERT_TRUE(characters && contractors);
    Rate(100.0, L"Стесненные условия", 2.0, 50.0);
    Rate(400.0, L"Стесненные условия", 3.0, 25.0);
    Rate(500.0, L"<нет>", 0.0, 0.0);
    Held<JOB_CHARACTER_DATA> first;
    Held<JOB_CHARACTER_DATA> second;
    ASSERT_EQ(characters->GetJobCharacters(&first.records, &first.count, &second.records, &second.count),
              S_OK);
    ASSERT_EQ(first.count, 2);
    EXPECT_EQ(second.count, 0);
    EXPECT_STREQ(first.records[0].wcName, L"<нет>") << "in the order of the names";
    EXPECT_DOUBLE_EQ(first.records[1].dblValue, 5.0 / 1000.0);

    Held<SUBCONTRACTOR_DATA> contractorsFirst;
    Held<SUBCONTRACTOR_DATA> contractorsSecond;
    ASSERT_EQ(contractors->GetSubContractors(&contractorsFirst.records, &contractorsFirst.count,
                                             &contractorsSecond.records, &contractorsSecond.count),
              S_OK);
    ASSERT_EQ(contractorsFirst.count, 2);
    EXPECT_DOUBLE_EQ(contractorsFirst.records[1].dblValue, 75.0 / 1000.0) << "the amounts are summed";

    Held<JOB_CHARACTER_DATA> totals;
    ASSERT_EQ(characters->GetJobCharactersTotal(&totals.records, &totals.count), S_OK);
    ASSERT_EQ(totals.count, 2);
    EXPECT_DOUBLE_EQ(totals.records[1].dblValue, 0.005 * master->GetAmountOfType(1, 0));
    EXPECT_EQ(characters->GetJobCharacters(nullptr, &first.count, &second.records, &second.count),
              E_INVALIDARG);
}

TEST_F(LineSharesTest, NoDirectCostGivesZeroShares)
{
    Rate(0.0, L"Субподряд", 1.0, 10.0);
    Held<SUBCONTRACTOR_DATA> totals;
    ASSERT_EQ(contractors->GetSubContractorsTotal(&totals.records, &totals.count), S_OK);
    ASSERT_EQ(totals.count, 1);
    EXPECT_EQ(totals.records[0].dblValue, 0.0);
    EXPECT_EQ(totals.records[0].dblAmount, 0.0);
}
