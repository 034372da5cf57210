// The pairs of job kinds of an estimate with the numbers of their lines.

#include "common/host_records.h"
#include "common/text.h"
#include "host/amount_types.h"
#include "devhost/reference/reference_server.h"
#include "host/job_kind_info.h"
#include "host/host_ids.h"
#include "host/line_kinds.h"
#include "master/jobkinds/factor_records.h"
#include "master/jobkinds/job_kind_totals.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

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

TEST_F(JobKindPairsTest, TheDocumentSaysWhetherAPairListsItsNumbersAndWhetherAsRanges)
{
    const uint32_t options = SELECT_EXPENSE_INDICIAL | SELECT_NONE_INDIRECT;
    std::vector<std::pair<std::wstring, ComPtr<devhost::FormLine>>> rates;
    for (const wchar_t* number : {L"1", L"2", L"3", L"5"})
        rates.emplace_back(number, Rate(number, 5));
    struct Case
    {
        int32_t documentFlags;
        const char* numbers;
    };
    for (const Case c : {Case{0, "1, 2, 3, 5"},
                         {DocumentFlag::JobKindNumberRanges, "1-3, 5"},
                         {DocumentFlag::NoJobKindNumbers, ""},
                         {DocumentFlag::NoJobKindNumbers | DocumentFlag::JobKindNumberRanges, ""}}) {
        document->SetCalcCode(c.documentFlags);
        // The recalculation hands in the number it has just read; a caller without one leaves it to the line.
        for (const bool numberHandedIn : {false, true}) {
            ClearJobKindInfo(*master);
            for (const auto& [number, rate] : rates)
                AddJobKindInfo(*master, rate.Get(), rate.Get(), rate.Get(), options,
                               numberHandedIn ? &number : nullptr);
            const auto& pairs = master->JobKindState().jobKinds;
            ASSERT_EQ(pairs.size(), 1u);
            EXPECT_EQ(pairs[0].strIndexText, c.numbers)
                << "flags " << c.documentFlags << (numberHandedIn ? ", number handed in" : "");
        }
    }
}

TEST_F(JobKindPairsTest, ForgettingThePairsForgetsTheAmountsGatheredForThem)
{
    const auto rate = Rate(L"1", 5);
    AddJobKindInfo(*master, rate.Get(), rate.Get(), rate.Get(),
                   SELECT_EXPENSE_INDICIAL | SELECT_NONE_INDIRECT);
    AMOUNT_KEY key{};
    key.iIndexJobKindID = 5;
    key.iIndirectJobKindID = -1;
    key.iType = AT_MATERIALS;
    master->EngineState().resourceTotals[key] = 120.0;
    master->EngineState().secondTotals[key] = 40.0;

    ClearJobKindInfo(*master);

    EXPECT_TRUE(master->JobKindState().jobKinds.empty());
    EXPECT_TRUE(master->EngineState().resourceTotals.empty()) << "no stale amount for the next reader";
    EXPECT_TRUE(master->EngineState().secondTotals.empty());
}

TEST_F(JobKindPairsTest, TheTotalsOfTheTableAsAWholeGoToThePairOfTheirJobKinds)
{
    const uint32_t options = SELECT_EXPENSE_INDICIAL | SELECT_NONE_INDIRECT;
    for (const auto& [number, id] : std::vector<std::pair<const wchar_t*, int>>{{L"1", 5}, {L"2", 6}}) {
        const auto rate = Rate(number, id);
        AddJobKindInfo(*master, rate.Get(), rate.Get(), rate.Get(), options);
    }
    master->Options().calcFlags = 0;
    const KeyedTotalValues totals = {
        {{0, 5, -1, AT_TOTAL_VALUE}, {100.0, 40.0, 30.0, 10.0, 20.0, 4.0, 1.0}},
        {{0, 5, -1, AT_DIRECT}, {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0}},
        {{3, 5, -1, AT_TOTAL_VALUE}, {1000.0, 1000.0, 1000.0, 1000.0, 1000.0, 1000.0, 1000.0}},
        {{0, 7, -1, AT_TOTAL_VALUE}, {500.0, 500.0, 500.0, 500.0, 500.0, 500.0, 500.0}},
    };

    AddJobKindTotals(*master, &totals);

    const auto& pairs = master->JobKindState().jobKinds;
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_THAT(pairs[0].dblTotals, testing::ElementsAre(101.0, 42.0, 33.0, 14.0, 25.0, 10.0, 8.0))
        << "both items of the table's own pair, none of a line's definer";
    EXPECT_THAT(pairs[1].dblTotals, testing::Each(0.0)) << "no item carries the second pair";

    // The unused materials and machines of the pair are added as the table keeps them, in the units of the
    // engine's totals; the registered table hands its money amounts out x1000.
    master->Options().calcFlags = CalcFlag::SumUnusedMaterials | CalcFlag::SumUnusedMachines;
    master->Amounts().SetValue({0, 6, -1, AT_UNUSED_MATERIALS}, 2.0);
    master->Amounts().SetValue({0, 6, -1, AT_EQUIPMENT}, 0.5);
    master->Amounts().SetValue({0, 6, -1, AT_UNUSED_MACHINES}, 3.0);
    master->Amounts().SetValue({0, 6, -1, AT_UNUSED_MACH_SALARY}, 1.0);
    master->Amounts().SetValue({0, 6, -1, AT_UNUSED_MACH_LABOUR_COST}, 4.0);
    AddJobKindTotals(*master, nullptr);
    EXPECT_THAT(pairs[1].dblTotals, testing::ElementsAre(0.0, 0.0, 3.0, 1.0, 2.5, 0.0, 4.0));
}

TEST_F(JobKindPairsTest, APairTakesTheIndicesOfItsIndexationAndTheRatesOfItsIndirectCosts)
{
    const auto rate = Rate(L"1", 5);
    JOBKIND_RECORD mechanised = NoJobKind();
    mechanised.iID = 61;
    rate->SetIndirectJobKind(&mechanised);
    const auto add = [&](int type, uint32_t flags, double direct, double component, bool indirect) {
        EXPENSE_FACTOR factor = MakeFactorReadDefaults();
        factor.iType = type;
        factor.dwFlags = flags;
        factor.dblDir = direct;
        factor.dblSal = component;
        factor.dblMach = component + 0.1;
        factor.dblMat = component + 0.2;
        factor.dblMachSal = component + 0.3;
        if (indirect)
            rate->AddIndirectFactor(&factor);
        else
            rate->AddIndexingFactor(&factor);
    };
    add(SI_INDEXING, LF_DIRECT, 1.2, 0.0, false);
    add(SI_INDEXING, LF_COMPONENT, 0.0, 2.0, false);
    add(SI_WINTER, LF_DIRECT, 9.0, 9.0, false);
    add(SI_OVERHEAD, LF_DIRECT, 95.0, 0.0, true);
    add(SI_PROFIT, LF_DIRECT, 50.0, 0.0, true);

    JOBKIND_INFO pair;
    master->GetLineIndexationFactors(rate.Get(), rate.Get(), &pair);
    EXPECT_DOUBLE_EQ(pair.dblIndices[0], 2.0) << "the later index, by component";
    EXPECT_DOUBLE_EQ(pair.dblIndices[1], 2.1);
    EXPECT_DOUBLE_EQ(pair.dblIndices[2], 2.2);
    EXPECT_DOUBLE_EQ(pair.dblIndices[3], 2.3);
    EXPECT_DOUBLE_EQ(pair.dblOverhead, 95.0);
    EXPECT_DOUBLE_EQ(pair.dblProfit, 50.0);

    JOBKIND_INFO untouched;
    untouched.dblIndices[0] = 7.0;
    master->GetLineIndexationFactors(rate.Get(), nullptr, &untouched);
    EXPECT_EQ(untouched.dblIndices[0], 7.0) << "without the indirect-cost source nothing changes";

    AddJobKindInfo(*master, rate.Get(), rate.Get(), rate.Get(), SELECT_NONE_INDICIAL | SELECT_NONE_INDIRECT);
    ASSERT_EQ(master->JobKindState().jobKinds.size(), 1u);
    EXPECT_DOUBLE_EQ(master->JobKindState().jobKinds[0].dblOverhead, 95.0);
}

TEST_F(InProcessMasterTest, PairsTakeTheIndicesAndRatesOfTheirJobKindsFromTheBases)
{
    const devhost::ReferenceServer server;
    form.SetProperty(FormProperty::IndexBase, devhost::ValueClass::Text, devhost::sample::kIndices2020);
    form.SetProperty(FormProperty::IndirectCostBase, devhost::ValueClass::Text,
                     devhost::sample::kIndirect2020);
    JOBKIND_INFO pair;
    pair.jkIndexing.iID = devhost::sample::kEarthWorksId;
    pair.jkIndirect.iID = devhost::sample::kMechanisedEarthWorksId;
    pair.dblReserved = 3.0;
    LoadIndexJobKindFactors(*master, pair);
    for (const double index : pair.dblIndices)
        EXPECT_DOUBLE_EQ(index, 7.5) << "the index of every component";
    EXPECT_EQ(pair.dblReserved, 0.0);
    LoadIndirectJobKindFactors(*master, pair);
    EXPECT_DOUBLE_EQ(pair.dblOverhead, 0.95);
    EXPECT_DOUBLE_EQ(pair.dblProfit, 0.5);

    pair.jkIndexing = NoJobKind();
    LoadIndexJobKindFactors(*master, pair);
    EXPECT_EQ(pair.dblIndices[0], 1.0) << "no job kind, no indices";
}
