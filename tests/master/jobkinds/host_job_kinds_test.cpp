// The host drives the job kinds of a cost table of Corvant.dll: a rate put into a line takes both job kinds
// with their norms and corrections, the selection window can be cancelled, and the job characteristics and
// sub-contractors of the rates come and go with them.

#include "common/host_records.h"
#include "common/host_text.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "host/coefficient_interfaces.h"
#include "host/factor_kz.h"
#include "host/host_ids.h"
#include "host/host_line.h"
#include "host/job_kind_data.h"
#include "host/jobkind_interfaces.h"
#include "host/line_extra_data.h"
#include "host/line_kinds.h"
#include "master/jobkinds/job_kind_records.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::Pair;

namespace {

constexpr int kBase = 4900;

class HostJobKindsTest : public HostTest
{
protected:
    HostJobKindsTest()
    {
        form.SetProperty(FormProperty::IndexBase, devhost::ValueClass::Text, devhost::sample::kIndices2020);
        form.SetProperty(FormProperty::IndirectCostBase, devhost::ValueClass::Text,
                         devhost::sample::kIndirect2020);
        form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, devhost::sample::kRates2020);
        document->SetCalcCode(0);
    }

    ComPtr<IFormLine> AddRate(double direct, const wchar_t* name = L"Разработка грунта")
    {
        const auto line = form.InsertLine(table, -1, {kBase + LT_EXPENSE, 0, 0});
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        CopyText(data.Expense.wcCode, devhost::sample::kExcavation);
        CopyText(data.Expense.wcName, name);
        data.Expense.dblDirectTotal = direct;
        EXPECT_EQ(line->SetData(&data), S_OK);
        return line;
    }

    static void SetCharacter(IFormLine* line, const wchar_t* name, double value)
    {
        LINE_EXTRA_DATA block;
        ClearLineExtraData(block);
        CopyText(block.JobCharacter.wcName, name);
        block.JobCharacter.dblValue = value;
        CopyText(block.SubContractor.wcName, name);
        block.SubContractor.dblAmount = value;
        ASSERT_EQ(QueryAs<ILineExtraData>(line)->SetData(&block), S_OK);
    }

    /// The job characteristics as shares of the direct cost, by name.
    std::vector<std::pair<std::wstring, double>> Characters()
    {
        TaskPtr<JOB_CHARACTER_DATA> first;
        TaskPtr<JOB_CHARACTER_DATA> second;
        int firstCount = -1;
        int secondCount = -1;
        EXPECT_EQ(QueryAs<IJobCharacters>(&table)->GetJobCharacters(first.Put(), &firstCount, second.Put(),
                                                                    &secondCount),
                  S_OK);
        std::vector<std::pair<std::wstring, double>> shares;
        for (int i = 0; i < firstCount; ++i)
            shares.emplace_back(first.Get()[i].wcName, first.Get()[i].dblValue);
        return shares;
    }

    /// Gives the rate the job kinds of the excavation's code in the bases of 2020.
    void AssignExcavationJobKinds(IFormLine* rate)
    {
        setup->AssignLineJobKinds(rate, devhost::sample::kExcavation, L"", 2020, 1, L"", 2020, 0,
                                  devhost::sample::kRates2020, devhost::sample::kIndices2020,
                                  devhost::sample::kIndirect2020);
    }

    /// The rate has the indexation and indirect-cost job kinds of the excavation's code.
    static void ExpectExcavationJobKinds(IFormLine* rate)
    {
        JOBKIND_RECORD indexing{};
        JOBKIND_RECORD indirect{};
        QueryAs<IJobKindData>(rate)->GetIndexingJobKind(&indexing);
        QueryAs<IJobKindData>(rate)->GetIndirectJobKind(&indirect);
        EXPECT_EQ(indexing.iID, devhost::sample::kEarthWorksId);
        EXPECT_EQ(indirect.iID, devhost::sample::kMechanisedEarthWorksId);
    }

    devhost::ReferenceServer server;
    CQVKMaster& table = AddCostTable();
    ComPtr<IJobKindAndWorkTypeSetup> setup = QueryAs<IJobKindAndWorkTypeSetup>(&table);
};

std::vector<std::pair<int, double>> Listed(IFormLine* line)
{
    std::vector<std::pair<int, double>> listed;
    for (const EXPENSE_FACTOR& factor : ReadLineFactors(*QueryAs<ICoefficient>(line).Get()))
        listed.emplace_back(factor.iType, factor.dblDir);
    return listed;
}

} // namespace

TEST_F(HostJobKindsTest, NewRateTakesBothJobKindsWithNormsAndCorrections)
{
    ASSERT_TRUE(setup);
    ASSERT_EQ(QueryAs<IJobKindModule>(&table)->SetOptions(
                  SELECT_EXPENSE_INDICIAL | USE_DEFAULT_JOBKIND_INDICIAL | SELECT_EXPENSE_INDIRECT |
                  USE_DEFAULT_JOBKIND_INDIRECT | USE_JOBKIND_INDIRECT),
              S_OK);
    _FACTORKZCALC north{};
    north.iID = 31;
    CopyText(north.wcCorrectFactor, L"Районы Крайнего Севера");
    north.dblOverhead = 0.9;
    north.dblProfit = 0.8;
    north.fUsed = 1;
    const CountedArray<_FACTORKZCALC> corrections{1, &north};
    ASSERT_EQ(QueryAs<IFactorsKZList>(&table)->SetFactors(&corrections, 0), S_OK);

    const auto rate = AddRate(1000.0);
    for (int time = 0; time < 2; ++time) {
        AssignExcavationJobKinds(rate.Get());
        ExpectExcavationJobKinds(rate.Get());
        // Overhead 95 % and profit 50 % of the wages, and the corrections of the north once.
        EXPECT_THAT(Listed(rate.Get()),
                    ElementsAre(Pair(SI_OVERHEAD, 0.95), Pair(SI_PROFIT, 0.5),
                                Pair(SI_OVERHEAD_CORRECTION, 0.9), Pair(SI_PROFIT_CORRECTION, 0.8)))
            << "time " << time;
    }

    // The north no longer used: the job kind gives no corrections, and none stays from before.
    north.fUsed = 0;
    ASSERT_EQ(QueryAs<IFactorsKZList>(&table)->SetFactors(&corrections, 0), S_OK);
    AssignExcavationJobKinds(rate.Get());
    EXPECT_THAT(Listed(rate.Get()), ElementsAre(Pair(SI_OVERHEAD, 0.95), Pair(SI_PROFIT, 0.5)));
}

// Each coefficient acts on the components its flags name: one value on the direct cost on all of them, one on
// the wage fund on both wages, an index's workers' multiplier on the machinists' wages too.
TEST_F(HostJobKindsTest, EachCoefficientActsOnTheComponentsItsFlagsName)
{
    const auto rate = form.InsertLine(table, -1, {kBase + LT_EXPENSE, 0, 0});
    _EXTENDED_DATA data{};
    data.iType = RecordType::Expense;
    CopyText(data.Expense.wcCode, L"ABC");
    data.Expense.dblQuantity = 1.0;
    data.Expense.dblSalary = 100.0;
    data.Expense.dblMachSalary = 50.0;
    data.Expense.dblMaterials = 200.0;
    ASSERT_EQ(rate->SetData(&data), S_OK);
    const auto add = [&](int type, uint32_t flags, double general, double wages) {
        EXPENSE_FACTOR factor{};
        factor.cbSize = sizeof factor;
        factor.iType = type;
        factor.dwFlags = flags;
        factor.dblDir = factor.dblMach = factor.dblMachSal = factor.dblMat = factor.dblLC = factor.dblMachLC =
            factor.dblMat2 = 1.0;
        factor.dblDir = general;
        factor.dblSal = wages;
        ASSERT_EQ(QueryAs<ICoefficient>(rate.Get())->AddFactor(&factor), S_OK);
    };
    add(SI_REGIONAL, LF_FOT, 1.15, 1.0);
    add(SI_INDEXING, LF_COMPONENT, 1.0, 2.0);
    add(SI_USER_DEFINED, LF_DIRECT, 1.1, 1.0);
    table.Recalculate();
    const SINGLE_EXPENSE* totals = QueryAs<IExpenseLineData>(rate.Get())->GetExpense();
    ASSERT_TRUE(totals);
    EXPECT_DOUBLE_EQ(totals->dblSalaryTotal, 253.0) << "100 x 1.15 x 2 x 1.1";
    EXPECT_DOUBLE_EQ(totals->dblMachSalaryTotal, 126.5) << "50 x 1.15 x 2 x 1.1";
    EXPECT_DOUBLE_EQ(totals->dblMaterialsTotal, 220.0) << "200 x 1.1";
}

// A rate's name is only shown in the selection window: a rate without one takes its job kinds all the same,
// when it is put into its line and when they are chosen again.
TEST_F(HostJobKindsTest, ARateWithoutANameTakesItsJobKinds)
{
    ASSERT_EQ(QueryAs<IJobKindModule>(&table)->SetOptions(
                  SELECT_EXPENSE_INDICIAL | USE_DEFAULT_JOBKIND_INDICIAL | SELECT_EXPENSE_INDIRECT |
                  USE_DEFAULT_JOBKIND_INDIRECT | USE_JOBKIND_INDIRECT),
              S_OK);
    const auto rate = AddRate(1000.0, L"");
    AssignExcavationJobKinds(rate.Get());
    ExpectExcavationJobKinds(rate.Get());
    // Overhead 95 % and profit 50 % of the wages.
    EXPECT_THAT(Listed(rate.Get()), testing::IsSupersetOf({Pair(SI_OVERHEAD, 0.95), Pair(SI_PROFIT, 0.5)}));

    // Chosen again, the only indexation job kind of the rate's code is taken without asking.
    JOBKIND_RECORD chosen = NoJobKind();
    uint8_t byComponent = 0;
    EXPECT_TRUE(setup->ChooseLineJobKinds(devhost::sample::kExcavation, L"", L"", 2020, 1, L"", 2020, 1, 0, 0,
                                          0, 0, 0, &chosen, nullptr, &byComponent, nullptr, 0));
    EXPECT_EQ(chosen.iID, devhost::sample::kEarthWorksId);
}

TEST_F(HostJobKindsTest, ARateThatKeepsItsOwnCorrectionsTakesNoneOfItsJobKind)
{
    ASSERT_EQ(QueryAs<IJobKindModule>(&table)->SetOptions(SELECT_NONE_INDICIAL | SELECT_EXPENSE_INDIRECT |
                                                          USE_DEFAULT_JOBKIND_INDIRECT |
                                                          USE_JOBKIND_INDIRECT),
              S_OK);
    _FACTORKZCALC north{};
    CopyText(north.wcCorrectFactor, L"Районы Крайнего Севера");
    north.fUsed = 1;
    const CountedArray<_FACTORKZCALC> corrections{1, &north};
    ASSERT_EQ(QueryAs<IFactorsKZList>(&table)->SetFactors(&corrections, 0), S_OK);
    const auto rate = AddRate(1000.0);
    ASSERT_EQ(rate->SetCalcFlags(0, LineFlag::OwnCorrections), S_OK);
    EXPENSE_FACTOR own{};
    own.cbSize = sizeof own;
    own.iType = SI_OVERHEAD_CORRECTION;
    own.dwFlags = LF_DIRECT | LF_JOBKIND_INDIRECT;
    own.dblDir = 0.85;
    ASSERT_EQ(QueryAs<ICoefficient>(rate.Get())->AddFactor(&own), S_OK);

    AssignExcavationJobKinds(rate.Get());
    // The norms of the job kind come; the rate's own correction of the overhead stays the only one.
    EXPECT_THAT(Listed(rate.Get()), ElementsAre(Pair(SI_OVERHEAD_CORRECTION, 0.85), Pair(SI_OVERHEAD, 0.95),
                                                Pair(SI_PROFIT, 0.5)));
}

TEST_F(HostJobKindsTest, TheCoefficientsComeFromTheBasesTheHostNames)
{
    // The form names no bases: the host names them with the rate, and the job kinds and what they bring
    // both come from those.
    form.SetProperty(FormProperty::IndexBase, devhost::ValueClass::Text, L"");
    form.SetProperty(FormProperty::IndirectCostBase, devhost::ValueClass::Text, L"");
    ASSERT_EQ(QueryAs<IJobKindModule>(&table)->SetOptions(
                  SELECT_EXPENSE_INDICIAL | USE_DEFAULT_JOBKIND_INDICIAL | USE_INDICIAL |
                  SELECT_EXPENSE_INDIRECT | USE_DEFAULT_JOBKIND_INDIRECT | USE_JOBKIND_INDIRECT),
              S_OK);
    const auto rate = AddRate(1000.0);
    AssignExcavationJobKinds(rate.Get());
    JOBKIND_RECORD indexing{};
    QueryAs<IJobKindData>(rate.Get())->GetIndexingJobKind(&indexing);
    EXPECT_EQ(indexing.iID, devhost::sample::kEarthWorksId);
    // The index of the earth works, and overhead 95 % and profit 50 % of the wages.
    EXPECT_THAT(Listed(rate.Get()),
                ElementsAre(Pair(SI_INDEXING, 7.5), Pair(SI_OVERHEAD, 0.95), Pair(SI_PROFIT, 0.5)));
}

TEST_F(HostJobKindsTest, CancelledWindowKeepsTheJobKindOrFailsTheChoice)
{
    ASSERT_EQ(QueryAs<IJobKindModule>(&table)->SetOptions(SELECT_EXPENSE_INDICIAL | SELECT_NONE_INDIRECT),
              S_OK);
    JOBKIND_RECORD indexing = NoJobKind();
    indexing.iID = 52;
    uint8_t byComponent = 1;
    // Nothing searched: the user is asked, and the window of the stand-in host is always cancelled.
    EXPECT_FALSE(setup->ChooseLineJobKinds(devhost::sample::kExcavation, L"Разработка грунта", L"Зона 1",
                                           2020, 1, L"НР", 2020, 0, 0, 0, 0, 0, 0, &indexing, nullptr,
                                           &byComponent, nullptr, 0));
    EXPECT_TRUE(setup->ChooseLineJobKinds(devhost::sample::kExcavation, L"Разработка грунта", L"Зона 1", 2020,
                                          1, L"НР", 2020, 0, 0, 0, 0, 0, 0, &indexing, nullptr, &byComponent,
                                          nullptr, 1));
    EXPECT_EQ(indexing.iID, 52);
    EXPECT_EQ(byComponent, 1);
}

TEST_F(HostJobKindsTest, JobCharactersComeAndGoWithTheirRates)
{
    const auto roofing = AddRate(100.0);
    const auto cramped = AddRate(300.0);
    SetCharacter(roofing.Get(), L"Кровля", 10.0);
    SetCharacter(cramped.Get(), L"Стесненные условия", 30.0);
    EXPECT_THAT(Characters(),
                ElementsAre(Pair(L"Кровля", 10.0 / 400.0), Pair(L"Стесненные условия", 30.0 / 400.0)));

    SetCharacter(roofing.Get(), L"Стесненные условия", 10.0);
    EXPECT_THAT(Characters(), ElementsAre(Pair(L"Стесненные условия", 40.0 / 400.0)));

    table.DeleteLine(cramped->GetLineID());
    EXPECT_THAT(Characters(), ElementsAre(Pair(L"Стесненные условия", 10.0 / 100.0)));

    TaskPtr<SUBCONTRACTOR_DATA> first;
    TaskPtr<SUBCONTRACTOR_DATA> second;
    int firstCount = -1;
    int secondCount = -1;
    ASSERT_EQ(QueryAs<ISubContractors>(&table)->GetSubContractors(first.Put(), &firstCount, second.Put(),
                                                                  &secondCount),
              S_OK);
    ASSERT_EQ(firstCount, 1);
    EXPECT_DOUBLE_EQ(first.Get()[0].dblValue, 10.0 / 100.0) << "the amount as a share of the direct cost";
    EXPECT_EQ(secondCount, 0);
}

TEST_F(HostJobKindsTest, WorkTypeIsWrittenOnlyWhileTheDocumentMayChange)
{
    const auto rate = AddRate(100.0);
    const auto workType = [&] {
        ComPtr<IHostText> text;
        rate->GetWorkTypeText(text.Put());
        return text ? HostTextW(text.Get()) : std::wstring();
    };
    document->AllowChanges(false);
    setup->SetWorkTypeText(rate.Get(), L"Земляные работы");
    EXPECT_EQ(workType(), L"");
    document->AllowChanges(true);
    setup->SetWorkTypeText(rate.Get(), L"Земляные работы");
    EXPECT_EQ(workType(), L"Земляные работы");
}
