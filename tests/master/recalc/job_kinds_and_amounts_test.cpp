// What a recalculation leaves in the amount table, and the reset of indexation job kinds by an option word.

#include "common/host_values.h"
#include "host/amount_types.h"
#include "host/expense_factor.h"
#include "host/host_ids.h"
#include "host/job_kind_data.h"
#include "host/jobkind_record.h"
#include "host/line_kinds.h"
#include "host/line_records.h"
#include "master/expense/expense_master.h"
#include "master/jobkinds/indexing_reset.h"
#include "master/recalc/line_amounts.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

#include <optional>

namespace {

class InProcessTableTest : public InProcessMasterTest
{
protected:
    ComPtr<IFormLine> AddRate(std::initializer_list<int> factorTypes)
    {
        const auto line = form.InsertLine(*master, -1, {kBase + LT_EXPENSE, 0, 0});
        for (const int type : factorTypes) {
            EXPENSE_FACTOR factor{};
            factor.cbSize = sizeof(factor);
            factor.iType = type;
            ThrowIfFailed(QueryAs<ICoefficient>(line)->AddFactor(&factor));
        }
        JOBKIND_RECORD jobKind{};
        jobKind.iID = 12;
        ThrowIfFailed(QueryAs<IJobKindData>(line)->SetIndexingJobKind(&jobKind));
        return line;
    }

    static int32_t IndexingJobKindOf(const ComPtr<IFormLine>& line)
    {
        JOBKIND_RECORD jobKind{};
        QueryAs<IJobKindData>(line)->GetIndexingJobKind(&jobKind);
        return jobKind.iID;
    }

    /// A total line whose keyed totals hold one entry.
    ComPtr<IFormLine> AddTotal(const AMOUNT_KEY& key, const TOTAL_VALUE& values, int32_t before = -1)
    {
        const auto line = form.InsertLine(*master, before, {kBase + LT_TOTAL, 0, 0});
        KEYED_RECORD record{};
        record.key = key;
        record.tvValue = values;
        std::vector<uint8_t> block(sizeof(KEYED_RECORD_ARRAY) + sizeof(KEYED_RECORD));
        reinterpret_cast<KEYED_RECORD_ARRAY*>(block.data())->iCount = 1;
        std::memcpy(block.data() + sizeof(KEYED_RECORD_ARRAY), &record, sizeof(KEYED_RECORD));
        _EXTENDED_DATA data{};
        data.iType = RecordType::Blocks;
        data.Blocks.pBlocks[LineBlock::TotalRecords] = block.data();
        data.Blocks.cbBlocks[LineBlock::TotalRecords] = static_cast<int>(block.size());
        ThrowIfFailed(line->SetData(&data));
        return line;
    }

    double KeyAmount(const AMOUNT_KEY& key)
    {
        double value = 0;
        master->Amounts().GetValue(key, &value);
        return value;
    }

    double TypeAmount(int type)
    {
        double value = 0;
        master->Amounts().GetValueOfType(type, &value);
        return value;
    }
};

TEST_F(InProcessTableTest, RatesWhoseCoefficientsDisagreeWithTheOptionsLoseTheirIndexation)
{
    const auto indexed = AddRate({SI_INDEXING, SI_OVERHEAD});
    const auto plain = AddRate({SI_OVERHEAD});
    const auto bare = AddRate({});

    ResetIndexingJobKindsByOptions(*master, USE_INDICIAL | USE_JOBKIND_INDIRECT);
    EXPECT_EQ(IndexingJobKindOf(indexed), 12);
    EXPECT_EQ(IndexingJobKindOf(plain), -1) << "uses indexation but has none";
    EXPECT_EQ(IndexingJobKindOf(bare), -1);

    const auto again = AddRate({SI_INDEXING});
    ResetIndexingJobKindsByOptions(*master, 0);
    EXPECT_EQ(IndexingJobKindOf(again), -1) << "has indexation the word does not use";
    const auto last = AddRate({});
    ResetIndexingJobKindsByOptions(*master, SELECT_NONE_INDICIAL);
    EXPECT_EQ(IndexingJobKindOf(last), -1);
}

// The totals are read from the last total line as the table stands at each collection, and a new rate of no
// given place goes just before it, however the table changed since the last time.
TEST_F(InProcessTableTest, TheLastTotalIsFoundAfreshAsTheTableChanges)
{
    const AMOUNT_KEY direct{0, -2, -2, AT_DIRECT};
    const auto collected = [&]() -> std::optional<double> {
        CollectLineAmounts(*master);
        double value = 0;
        if (master->Amounts().GetValue(direct, &value) != 0)
            return std::nullopt;
        return value;
    };
    const auto placedBefore = [&](const ComPtr<IFormLine>& total) {
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        const int32_t id = master->InsertExpenseLine(-1, &data);
        const CLineTree::iterator entry = master->Lines().Find(id);
        return entry != master->Lines().end() && std::next(entry) != master->Lines().end() &&
               std::next(entry)->id == total->GetLineID();
    };
    const TOTAL_VALUE none{};
    const auto first = AddTotal({0, -2, -2, AT_TOTAL_VALUE}, {.dblDir = 10});
    const auto second = AddTotal({0, -2, -2, AT_TOTAL_VALUE}, {.dblDir = 25});
    EXPECT_EQ(collected(), 25.0);
    EXPECT_TRUE(placedBefore(second));

    form.InsertLine(*master, -1, {kBase + LT_TEXT, 0, 0});
    EXPECT_EQ(collected(), 25.0) << "a line after the last total";
    EXPECT_TRUE(placedBefore(second));

    const auto third = AddTotal({0, -2, -2, AT_TOTAL_VALUE}, {.dblDir = 40});
    EXPECT_EQ(collected(), 40.0) << "a total at the end";
    EXPECT_TRUE(placedBefore(third));
    const auto between = AddTotal({0, -2, -2, AT_TOTAL_VALUE}, {.dblDir = 7}, third->GetLineID());
    EXPECT_EQ(collected(), 40.0) << "a total before the last";

    master->DeleteLine(third->GetLineID());
    EXPECT_EQ(collected(), 7.0) << "the last total removed";
    EXPECT_TRUE(placedBefore(between));
    master->MoveLine(first->GetLineID(), -1, 0);
    EXPECT_EQ(collected(), 10.0) << "the first total moved to the end";
    EXPECT_TRUE(placedBefore(first));

    for (const auto& total : {first, second, between})
        master->DeleteLine(total->GetLineID());
    EXPECT_EQ(collected(), std::nullopt) << "no total left";
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    EXPECT_EQ(master->InsertExpenseLine(-1, &data), 0) << "no place for a rate of no given place";
    AddTotal({0, -2, -2, AT_TOTAL_VALUE}, none);
    EXPECT_EQ(collected(), 0.0) << "a total again, of nothing";
}

TEST_F(InProcessTableTest, ReturnableMaterialsGoToTheCostGroupOfTheirJobKind)
{
    SetMasterPropertyInt(master, Property::CostKind, 3);
    master->JobKindState().jobKinds.emplace_back().jkIndirect = {7, 2, {}};
    KeyedAmounts amounts{
        {{0, -2, -1, AT_RESOURCE_BACK}, 5.0},  // no job kind: the estimate's group, equipment
        {{0, -2, 7, AT_RESOURCE_BACK}, 3.0},   // installation, by the job kind
        {{0, -2, 9, AT_RESOURCE_BACK}, 100.0}, // a job kind the estimate has not met
        {{4, -2, -1, AT_RESOURCE_BACK}, 50.0}, // not the whole estimate
    };

    CollectBackAmounts(*master, amounts, master->JobKindState().jobKinds);

    EXPECT_EQ(TypeAmount(48), 5.0);
    EXPECT_EQ(TypeAmount(47), 3.0);
    EXPECT_EQ(TypeAmount(46), 0.0);
    EXPECT_EQ((amounts[{0, -2, -2, 48}]), 5.0);
    EXPECT_FALSE(amounts.contains({0, -2, -2, 46})) << "a sum of 0 is stored but not added";
}

TEST_F(InProcessTableTest, OnlyTheLastTotalLineGivesTheAmounts)
{
    AddTotal({0, -2, -2, AT_TOTAL_VALUE}, {.dblDir = 10});
    AddTotal({0, -2, -2, AT_TOTAL_VALUE}, {.dblDir = 25});
    master->EngineState().resourceTotals[{0, -2, -2, AT_TRANSPORT}] = 4;

    CollectLineAmounts(*master);

    const AMOUNT_KEY direct{0, -2, -2, AT_DIRECT};
    double value = 0;
    master->Amounts().GetValue(direct, &value);
    EXPECT_EQ(value, 25.0);
    master->Amounts().GetValue({0, -2, -2, AT_TRANSPORT}, &value);
    EXPECT_EQ(value, 4.0) << "the calculation's own amounts join";
    EXPECT_EQ(TypeAmount(AT_GROUP_BUILD), 25.0);
}

TEST_F(InProcessTableTest, UnaccountedAmountsJoinTheirComponentsOnlyWhereTheFlagsSay)
{
    master->JobKindState().jobKinds.emplace_back().jkIndirect = {7, 2, {}};
    master->JobKindState().jobKinds.back().jkIndexing.iID = 3;
    AddTotal({0, 3, 7, AT_TOTAL_VALUE}, {.dblDir = 100,
                                         .dblSal = 10,
                                         .dblMach = 20,
                                         .dblMachSal = 5,
                                         .dblMat = 30,
                                         .dblLC = 2,
                                         .dblMachLC = 1});
    KeyedAmounts& gathered = master->EngineState().resourceTotals;
    const auto gather = [&] {
        gathered = {{{0, 3, 7, AT_UNUSED_MATERIALS}, 4},
                    {{0, 3, 7, AT_EQUIPMENT}, 6},
                    {{0, 3, 7, AT_UNUSED_MACHINES}, 7},
                    {{0, 3, 7, AT_UNUSED_MACH_SALARY}, 8},
                    {{0, 3, 7, AT_UNUSED_MACH_LABOUR_COST}, 9}};
    };
    const struct
    {
        uint32_t flags;
        double materials, machines, machinists, machinistHours;
    } cases[] = {{0, 30, 20, 5, 1}, {0x1, 40, 20, 5, 1}, {0x400, 30, 27, 13, 10}, {0x401, 40, 27, 13, 10}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.flags);
        master->Options().calcFlags = each.flags;
        gather();

        CollectLineAmounts(*master);

        EXPECT_EQ(KeyAmount({0, 3, 7, AT_DIRECT}), 100.0);
        EXPECT_EQ(KeyAmount({0, 3, 7, AT_MATERIALS}), each.materials);
        EXPECT_EQ(KeyAmount({0, 3, 7, AT_MACHINES}), each.machines);
        EXPECT_EQ(KeyAmount({0, 3, 7, AT_MACH_SALARY}), each.machinists);
        EXPECT_EQ(KeyAmount({0, 3, 7, AT_MACH_LABOUR_COST}), each.machinistHours);
        EXPECT_EQ(KeyAmount({0, 3, 7, AT_LABOUR_COST}), 2.0);
        EXPECT_EQ(TypeAmount(AT_JOBKIND_MONTAGE), 100.0) << "the job kind's cost group";
        EXPECT_EQ(TypeAmount(AT_JOBKIND_BUILD), 0.0);
        EXPECT_EQ((gathered[{0, -2, -2, AT_JOBKIND_MONTAGE}]), 100.0);
        EXPECT_FALSE(gathered.contains({0, -2, -2, AT_JOBKIND_BUILD}));
    }
}

} // namespace
