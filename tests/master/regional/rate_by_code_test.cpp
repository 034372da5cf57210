// A regional rate filled from its code: typed into the rate, the rate of the base comes with the block of
// its rows; filled again, the rows of the rate are made anew and the lines of other rates are left alone.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "devhost/reference/reference_server.h"
#include "host/host_ids.h"
#include "master/mtsn/regional_line_kinds.h"
#include "tests/master/regional/regional_table.h"

#include <gmock/gmock.h>

namespace {

using namespace devhost::sample;
using testing::ElementsAre;
using testing::Pair;

/// The fill that loads the rate again even when its code did not change.
constexpr uint32_t kReload = 0x2;

class RateByCodeTest : public RegionalTableTest
{
protected:
    RateByCodeTest() { UseSampleBases(); }

    devhost::ReferenceServer server;
};

TEST_F(RateByCodeTest, ATypedCodeBringsTheRateWithTheBlockOfItsRows)
{
    const auto rate = Insert(LT_EXPENSE, 1);
    ASSERT_EQ(Kinds().size(), 1u);

    form.WriteField(*rate.Get(), LineField::Code, kExcavation);

    const SINGLE_EXPENSE* record = GetLineExpenseRecord(rate.Get());
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->wcCode, kExcavation);
    EXPECT_THAT(Kinds(), ElementsAre(Pair(LT_EXPENSE, 1), Pair(LT_COMPONENT, 0), Pair(LT_COMPONENT, 1),
                                     Pair(LT_COMPONENT, 2), Pair(LT_COMPONENT, 3), Pair(LT_COST, 0),
                                     Pair(LT_PROFIT, 0), Pair(LT_COST, 1), Pair(LT_PROFIT, 1),
                                     Pair(LT_LABOUR_RESOURCE, 0), Pair(LT_EXP_TOTAL, 0)));
    // Each row names the rate.
    EXPECT_EQ(FindExpMaterial(At(1))->liExpenceLineID, rate->GetLineID());
    EXPECT_EQ(FindSpecialLineData(At(10))->iExpenseLineID, rate->GetLineID());
}

TEST_F(RateByCodeTest, FilledAgainARateRenewsItsOwnRowsOnly)
{
    const auto rate = Insert(LT_EXPENSE, 1);
    form.WriteField(*rate.Get(), LineField::Code, kExcavation);
    const int32_t firstRow = At(1)->GetLineID();
    // A special line of another rate that stands among the rows of this one.
    const auto other = Insert(LT_EXPENSE, 1);
    const auto foreign = Insert(LT_OTHER_MACHINES, 0, At(2)->GetLineID());
    FindExpMaterial(foreign.Get())->liExpenceLineID = other->GetLineID();
    const EXP_MATERIAL kept = *FindExpMaterial(foreign.Get());

    EXPECT_TRUE(
        master->FillExpenseLineFromCode(rate.Get(), kExcavation, 0, nullptr, false, nullptr, kReload));

    // The rate's rows are new lines; the foreign line keeps its data and its place after the rate's block.
    EXPECT_NE(At(1)->GetLineID(), firstRow);
    ASSERT_NE(FindExpMaterial(foreign.Get()), nullptr);
    EXPECT_EQ(std::memcmp(FindExpMaterial(foreign.Get()), &kept, sizeof kept), 0);
    EXPECT_TRUE(master->Lines().Contains(foreign->GetLineID()));
    std::size_t rows = 0;
    for (const LineEntry& entry : master->Lines())
        if (LineKindOf(*master, entry.line.Get()) == LT_COMPONENT)
            ++rows;
    EXPECT_EQ(rows, 4u);
    EXPECT_FALSE(master->FillExpenseLineFromCode(rate.Get(), kExcavation, 0, nullptr, false, nullptr, 0));
}

TEST_F(RateByCodeTest, ARateOfCollection15IsMarked)
{
    const auto rate = Insert(LT_EXPENSE, 1);
    form.WriteField(*rate.Get(), LineField::Code, kExcavation);
    EXPECT_EQ(rate->GetCalcFlags() & 0x4, 0u);
    CopyText(GetLineExpenseRecord(rate.Get())->wcCode, WideView(L"15.1-2"));
    EXPECT_TRUE(master->IsCollection1Or15Line(rate.Get()));
    CopyText(GetLineExpenseRecord(rate.Get())->wcCode, WideView(L"150.1"));
    EXPECT_FALSE(master->IsCollection1Or15Line(rate.Get()));
}

} // namespace
