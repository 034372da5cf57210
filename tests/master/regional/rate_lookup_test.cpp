// The selections of a change of base over a regional table's rates, as a host drives them: the base
// coefficients of overhead and profit, and the indices and norms, of each rate's code in the chosen base.

#include "common/host_objects.h"
#include "common/host_records.h"
#include "common/text.h"
#include "devhost/reference/reference_data.h"
#include "devhost/reference/reference_server.h"
#include "host/database_change.h"
#include "host/reference_objects.h"
#include "master/basechange/change_parameters.h"
#include "master/jobkinds/job_kind_records.h"
#include "master/regional/regional_change.h"
#include "tests/master/basechange/change_driver.h"
#include "tests/master/regional/regional_table.h"

#include <gmock/gmock.h>

namespace {

namespace sample = devhost::sample;

constexpr wchar_t kRateCode[] = L"3.01-001";

devhost::RefItem BaseEntry(int type, double value, double machinistsWages, int flags = 0)
{
    devhost::RefItem entry =
        devhost::RefFactor(80 + type, type, L"Н-" + std::to_wstring(type), L"Норма", value);
    entry.flags = flags;
    entry.Number(ExpNumber::FMACHSALARY, machinistsWages);
    return entry;
}

EXPENSE_FACTOR Coefficient(int type, double value)
{
    EXPENSE_FACTOR factor = MakeNeutralFactor();
    factor.iType = type;
    factor.dblDir = value;
    return factor;
}

class RateLookupTest : public RegionalTableTest
{
protected:
    RateLookupTest()
    {
        rate = Insert(LT_EXPENSE, 2);
        SetCode(kRateCode);
        CopyText(GetLineExpenseRecord(rate.Get())->wcName, WideView(L"Кладка стен"));
        change = QueryOrThrow<IDatabaseChange>(static_cast<CQVKMaster*>(master));
        params.fSelectBaseIndirectFactors = 1;
        params.fSelectIndicesAndNorms = 1;
        params.strReserved16 = ToAnsi(sample::kIndices2020);
        params.strReserved18 = ToAnsi(sample::kIndices2020);
        // Base coefficients of workers' wages only.
        params.iSelectOptions1[1] = 0;
    }

    void SetCode(const wchar_t* code) { CopyText(GetLineExpenseRecord(rate.Get())->wcCode, WideView(code)); }

    std::vector<devhost::RefItem>& Entries(const wchar_t* code)
    {
        return server.data.BaseByCode(sample::kIndices2020)->resourceFactors[code];
    }

    std::vector<EXPENSE_FACTOR> Factors() const
    {
        return ReadLineFactors(*QueryCoefficientList(rate.Get()).Get());
    }

    void SetFactors(const std::vector<EXPENSE_FACTOR>& factors)
    {
        const auto list = QueryCoefficientList(rate.Get());
        list->ClearFactors();
        for (const EXPENSE_FACTOR& factor : factors)
            list->AddFactor(&factor);
    }

    static std::vector<int> TypesOf(const std::vector<EXPENSE_FACTOR>& factors)
    {
        std::vector<int> types;
        for (const EXPENSE_FACTOR& factor : factors)
            types.push_back(factor.iType);
        return types;
    }

    static EXPENSE_FACTOR SolutionOf(IConflictInfo* conflict)
    {
        EXPENSE_FACTOR factor{};
        ComPtr<IUnknown> attached;
        if (conflict->GetAttachment(attached.Put()) && attached)
            QueryAs<IConflictSolution>(attached)->FindFactor(conflict->GetJobKindID(), &factor);
        return factor;
    }

    devhost::ReferenceServer server;
    ComPtr<IFormLine> rate;
    ComPtr<IDatabaseChange> change;
    DATABASE_CHANGE_PARAMS params{AsUnknown(document.Get())};
    ConflictList conflicts;
    ConflictList earlier;
    RecordingProgress progress;
};

TEST_F(RateLookupTest, TheBaseOverheadFoundTakesItsPlaceAndTheProfitNotFoundIsReported)
{
    Entries(kRateCode) = {BaseEntry(SI_OVERHEAD, 1.2, 0.9)};
    ASSERT_EQ(change->SelectBaseIndirectCostFactors(&params, &conflicts, &progress, &earlier), S_OK);

    ASSERT_EQ(conflicts.size(), 2u) << "none for the machinists' wages, which are not selected";
    IConflictInfo* overhead = conflicts[0].Get();
    EXPECT_EQ(overhead->GetKind(), CONFLICT_BASE_FACTOR_FOUND);
    EXPECT_EQ(overhead->GetJobKindID(), SI_OVERHEAD_BASE);
    EXPECT_TRUE(overhead->IsSolved());
    EXPECT_EQ(overhead->GetTitle(), "Для расценки \"3.01-001 - Кладка стен\" удалось найти \"Коэффициент НР "
                                    "базисный\" в выбранной базе \"Индексы 2020\"");
    EXPECT_EQ(SolutionOf(overhead).dblDir, 1.2);
    EXPECT_EQ(SolutionOf(overhead).dblMachSal, 0.9);
    IConflictInfo* profit = conflicts[1].Get();
    EXPECT_EQ(profit->GetKind(), CONFLICT_BASE_FACTOR_MISSING);
    EXPECT_EQ(profit->GetJobKindID(), SI_PROFIT_BASE);
    EXPECT_FALSE(profit->IsSolved());
    EXPECT_EQ(profit->GetLineId(), rate->GetLineID());
    // No step retries a rate's own coefficient: the report line stays open and the retry says it failed.
    ConflictList again;
    EXPECT_EQ(change->RetryConflict(&params, profit, &progress, &again, &earlier, nullptr, nullptr, nullptr,
                                    nullptr, nullptr),
              E_UNEXPECTED);
    EXPECT_FALSE(profit->IsSolved());
    EXPECT_TRUE(again.empty());

    // The rate's list holds the overhead found, in its place among the rate's own.
    const std::vector<EXPENSE_FACTOR> factors = Factors();
    const auto found = std::ranges::find(factors, SI_OVERHEAD_BASE, &EXPENSE_FACTOR::iType);
    ASSERT_NE(found, factors.end());
    EXPECT_EQ(found->dblDir, 1.2);
}

TEST_F(RateLookupTest, ARateOfTheFirstCollectionIsNotLookedAtForOverheadAndProfit)
{
    SetCode(L"1.01-001");
    Entries(L"1.01-001") = {BaseEntry(SI_OVERHEAD, 1.2, 0.9)};
    SetFactors({Coefficient(SI_OVERHEAD_BASE, 0.8)});
    ASSERT_EQ(change->SelectBaseIndirectCostFactors(&params, &conflicts, &progress, &earlier), S_OK);
    EXPECT_TRUE(conflicts.empty());
    EXPECT_EQ(TypesOf(Factors()), std::vector<int>{SI_OVERHEAD_BASE});
    EXPECT_EQ(Factors()[0].dblDir, 0.8);
}

TEST_F(RateLookupTest, OnlyWhereZeroLeavesASetCoefficientAlone)
{
    Entries(kRateCode) = {BaseEntry(SI_OVERHEAD, 1.2, 0.9)};
    params.iSelectOptions1[2] = 1;
    SetFactors({Coefficient(SI_OVERHEAD_BASE, 1.1), Coefficient(SI_PROFIT_BASE, 0.0)});
    ASSERT_EQ(change->SelectBaseIndirectCostFactors(&params, &conflicts, &progress, &earlier), S_OK);
    ASSERT_EQ(conflicts.size(), 1u) << "only the profit, at 0";
    EXPECT_EQ(conflicts[0]->GetJobKindID(), SI_PROFIT_BASE);
    EXPECT_EQ(Factors()[0].dblDir, 1.1);
}

TEST_F(RateLookupTest, TheIndexLookupWritesTheListAndKeepsWhatNoGroupHolds)
{
    // A flag 0x2 index of 1.07: its general multiplier alone; a winter rise, and no other costs.
    Entries(kRateCode) = {BaseEntry(SI_INDEXING, 1.07, 1.0, 0x2), BaseEntry(SI_WINTER, 1.05, 1.0)};
    SetFactors(
        {Coefficient(SI_NONE, 1.3), Coefficient(SI_PROFIT_CORRECTION, 0.95), Coefficient(SI_OTHERS, 1.4)});
    ASSERT_EQ(change->SelectIndicesAndCostNorms(&params, &conflicts, &progress, &earlier), S_OK);

    const std::vector<EXPENSE_FACTOR> factors = Factors();
    const auto index = std::ranges::find(factors, SI_INDEXING, &EXPENSE_FACTOR::iType);
    ASSERT_NE(index, factors.end()) << "the list is written to the rate";
    EXPECT_EQ(index->dblDir, 1.07);
    EXPECT_EQ(index->dblSal, 1.0);
    EXPECT_NE(std::ranges::find(factors, SI_WINTER, &EXPENSE_FACTOR::iType), factors.end());
    EXPECT_NE(std::ranges::find(factors, SI_PROFIT_CORRECTION, &EXPENSE_FACTOR::iType), factors.end())
        << "a correction no group holds stays";
    EXPECT_EQ(std::ranges::find(factors, SI_OTHERS, &EXPENSE_FACTOR::iType), factors.end())
        << "a rate without the material of other costs keeps no other costs";
    EXPECT_EQ(factors.front().iType, SI_NONE)
        << "the rate's own coefficient before the winter rise stays first";
    const auto reported = std::ranges::find_if(conflicts, [](const ComPtr<IConflictInfo>& conflict) {
        return conflict->GetJobKindID() == SI_INDEXING;
    });
    ASSERT_NE(reported, conflicts.end());
    EXPECT_EQ((*reported)->GetKind(), CONFLICT_FACTOR_FOUND);
}

TEST_F(RateLookupTest, WithoutABaseTheReportNamesNone)
{
    params.strReserved16 = "";
    ASSERT_EQ(master->ReportRateLookupA(rate.Get(), L"", &conflicts), S_OK);
    ASSERT_FALSE(conflicts.empty());
    EXPECT_THAT(conflicts[0]->GetTitle(), testing::HasSubstr("в выбранной базе \"<Отсутствует>\""));
    EXPECT_EQ(master->ReportRateLookupA(nullptr, L"", &conflicts), E_INVALIDARG);
}

} // namespace
