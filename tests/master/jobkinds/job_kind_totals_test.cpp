// The pairs of job kinds of an estimate with the numbers of their lines.

#include "common/host_records.h"
#include "common/text.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "master/jobkinds/job_kind_totals.h"
#include "tests/master/expense/in_process_master.h"

#include <gtest/gtest.h>

TEST(JobKindTotalsTest, NumbersFollowingEachOtherBecomeRanges)
{
    std::string text;
    for (const char* number : {"1", "2", "3", "5", "6", "8"})
        text = AppendNumberToRangeText(text, number);
    EXPECT_EQ(text, "1-3, 5-6, 8");
}

namespace {

class JobKindPairsTest : public InProcessMasterTest
{
protected:
    ComPtr<devhost::FormLine> Rate(const wchar_t* number, int indexingId)
    {
        auto rate = Add(LT_EXPENSE);
        rate->Field(LineField::Caption).SetText(number);
        JOBKIND_RECORD jobKind = NoJobKind();
        jobKind.iID = indexingId;
        rate->SetIndexingJobKind(&jobKind);
        return rate;
    }
};

} // namespace

TEST_F(JobKindPairsTest, EachPairOnceWithTheNumbersOfItsLines)
{
    const uint32_t options = SELECT_EXPENSE_INDICIAL | SELECT_NONE_INDIRECT;
    for (const auto& [number, id] :
         std::vector<std::pair<const wchar_t*, int>>{{L"1", 5}, {L"2", 5}, {L"3", 6}}) {
        const auto rate = Rate(number, id);
        AddJobKindInfo(*master, rate.Get(), rate.Get(), rate.Get(), options);
    }
    const auto& pairs = master->JobKindState().jobKinds;
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].strIndexText, "1, 2");
    EXPECT_EQ(pairs[1].strIndexText, "3");
    EXPECT_TRUE(FillJobKindInfoTotals(*master));
    EXPECT_EQ(pairs[0].dblTotals[0], 0.0) << "no amounts yet";
    ClearJobKindInfo(*master);
    EXPECT_FALSE(FillJobKindInfoTotals(*master));
}
