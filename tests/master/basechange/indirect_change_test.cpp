// The change of indirect costs over a table, driven as a host drives it, on the stand-in reference database:
// the rates pick their indirect-cost job kinds in the selected base with its overhead and profit norms and
// their corrections, and the correction factors of the indirect costs are reloaded from it.

#include "tests/master/basechange/job_kind_change_fixture.h"

#include "common/host_values.h"
#include "master/basechange/conflict_kinds.h"
#include "master/basechange/conflict_search.h"
#include "tests/support/scripted_selection_window.h"

#include <gmock/gmock.h>

namespace {

using namespace devhost::sample;
using testing::ElementsAre;
using testing::Pair;

constexpr wchar_t kNorthernRegions[] = L"Районы Крайнего Севера";

_FACTORKZCALC Correction(const wchar_t* name, bool used)
{
    _FACTORKZCALC correction{};
    CopyText(correction.wcCorrectFactor, WideView(name));
    correction.dblOverhead = correction.dblProfit = 1.0;
    correction.fUsed = used ? 1 : 0;
    return correction;
}

class IndirectChangeTest : public JobKindChangeTest<&EXPENSE_FACTOR::dblDir>
{
protected:
    IndirectChangeTest()
    {
        params.fChangeIndirectCosts = 1;
        params.strIndirectCostsBase = ToAnsi(kIndirect2020);
        params.fSelectIndirectJobKindsByRate = 1;
        SetOptions(SELECT_EXPENSE_INDIRECT | USE_JOBKIND_INDIRECT | SELECT_NONE_INDICIAL);
        // The table uses the correction of the northern regions, whose name the base writes otherwise.
        table->JobKindState().m_lstFactorsKZ = {Correction(L"районы крайнего севера", true),
                                                Correction(L"Горные районы", false)};
    }

    /// A rate with the indirect-cost job kind of the old base, its norms, a correction, an index and a
    /// winter coefficient of its own.
    ComPtr<devhost::FormLine> AddRate(const wchar_t* code, const wchar_t* name = L"Расценка")
    {
        _EXTENDED_DATA data{};
        data.iType = RecordType::Expense;
        CopyText(data.Expense.wcCode, WideView(code));
        CopyText(data.Expense.wcName, WideView(name));
        data.Expense.dblQuantity = 1.0;
        const auto line = Add(LT_EXPENSE, &data);
        const JOBKIND_RECORD old = JobKind(40, L"Земляные работы, выполняемые вручную");
        JobKinds(line)->SetIndirectJobKind(&old);
        for (const EXPENSE_FACTOR& norm : {Factor(SI_OVERHEAD, 0.8, LF_FOT), Factor(SI_PROFIT, 0.45, LF_FOT)})
            JobKinds(line)->AddIndirectFactor(&norm);
        for (const EXPENSE_FACTOR& factor : {Factor(SI_WINTER, 1.1), Factor(SI_OVERHEAD, 0.8, LF_FOT),
                                             Factor(SI_OVERHEAD_CORRECTION, 0.7), Factor(SI_INDEXING, 7.5)})
            QueryAs<ICoefficient>(line)->AddFactor(&factor);
        line->SetCalcFlags(0, LineFlag::OwnCorrections);
        return line;
    }

    static JOBKIND_RECORD IndirectJobKindOf(const ComPtr<devhost::FormLine>& line)
    {
        JOBKIND_RECORD jobKind = NoJobKind();
        JobKinds(line)->GetIndirectJobKind(&jobKind);
        return jobKind;
    }
    static std::vector<std::pair<int, double>> NormsOf(const ComPtr<devhost::FormLine>& line)
    {
        return Listed(ReadJobKindFactors(*JobKinds(line).Get(), kIndirectSide));
    }

    HRESULT Change()
    {
        return change->ChangeIndirectCosts(&params, &conflicts, &progress, &earlier, replacements.Get(),
                                           factors.Get());
    }

    std::vector<std::pair<int, std::string>> Reported() const
    {
        std::vector<std::pair<int, std::string>> reported;
        for (const ComPtr<IConflictInfo>& conflict : conflicts)
            reported.emplace_back(conflict->GetKind(), conflict->GetTitle());
        return reported;
    }

    const std::string base = "\"Накладные расходы и прибыль 2020\"";
};

} // namespace

TEST_F(IndirectChangeTest, ARateTakesTheNormsAndCorrectionsOfItsNewJobKind)
{
    const auto excavation = AddRate(kExcavation, L"Разработка грунта");
    const auto unknown = AddRate(L"99-99-999-99", L"Неизвестная");

    ASSERT_EQ(Change(), S_OK);

    EXPECT_THAT(
        Reported(),
        ElementsAre(
            Pair(ConflictKind::CorrectionsUpdated,
                 "Удалось корректно обновить поправочные коэффициенты косвенных затрат из базы " + base),
            Pair(ConflictKind::IndirectJobKindFound, "Для расценки \"01-01-001-01 - Разработка грунта\" "
                                                     "удалось найти вид работ в выбранной базе " +
                                                         base),
            Pair(ConflictKind::IndirectJobKindNotFound,
                 "Для расценки \"99-99-999-99 - Неизвестная\" не удалось найти вид работ в выбранной базе " +
                     base)));

    // The base's overhead of 95 % and profit of 50 % of the wages, corrected by 0.9 and 0.8 for the
    // northern regions that the table uses; the rate's own coefficients first, then its index.
    EXPECT_EQ(IndirectJobKindOf(excavation).iID, kMechanisedEarthWorksId);
    EXPECT_THAT(NormsOf(excavation), ElementsAre(Pair(SI_OVERHEAD, 0.95), Pair(SI_PROFIT, 0.5)));
    EXPECT_THAT(CoefficientsOf(excavation),
                ElementsAre(Pair(SI_WINTER, 1.1), Pair(SI_INDEXING, 7.5), Pair(SI_OVERHEAD, 0.95),
                            Pair(SI_PROFIT, 0.5), Pair(SI_OVERHEAD_CORRECTION, 0.9),
                            Pair(SI_PROFIT_CORRECTION, 0.8)));
    EXPECT_EQ(excavation->GetCalcFlags() & LineFlag::OwnCorrections, 0u);
    EXPECT_EQ(IndirectJobKindOf(unknown).iID, 40);
    EXPECT_THAT(CoefficientsOf(unknown),
                ElementsAre(Pair(SI_WINTER, 1.1), Pair(SI_OVERHEAD, 0.8), Pair(SI_OVERHEAD_CORRECTION, 0.7),
                            Pair(SI_INDEXING, 7.5)));

    // The reloaded list marks the northern regions used, whatever the case of its name.
    const FactorKZList& reloaded = table->JobKindState().m_lstFactorsKZ;
    ASSERT_EQ(reloaded.size(), 1u);
    EXPECT_EQ(TextOf(reloaded[0].wcCorrectFactor), kNorthernRegions);
    EXPECT_EQ(reloaded[0].fUsed, 1);
    EXPECT_TRUE(conflicts[0]->IsSolved());
    FactorKZList current;
    ASSERT_TRUE(QueryConflictSolution(conflicts[0].Get())->GetLists(&current, nullptr));
    EXPECT_EQ(current.size(), 1u);
    EXPECT_EQ(conflicts[0]->GetFactorsKZ()->size(), 2u) << "the conflict keeps the old lists";
}

TEST_F(IndirectChangeTest, AFailedReloadKeepsBothListsAndSaysSo)
{
    server.data.BaseById(kIndirect2020Id)->corrections.clear();
    // No correction is in use: the reload must still not pass for one that worked.
    table->JobKindState().m_lstFactorsKZ = {Correction(L"Горные районы", false)};
    table->JobKindState().m_lstBaseFactorsKZ = {Correction(L"Горные районы", false)};
    params.fUpdateFactorsKZOnly = 1;

    ASSERT_EQ(Change(), S_OK);

    EXPECT_THAT(Reported(),
                ElementsAre(Pair(ConflictKind::CorrectionsNotUpdated,
                                 "Не удалось корректно обновить поправочные коэффициенты косвенных затрат из "
                                 "базы " +
                                     base)));
    EXPECT_FALSE(conflicts[0]->IsSolved());
    EXPECT_EQ(table->JobKindState().m_lstFactorsKZ.size(), 1u);
    EXPECT_EQ(table->JobKindState().m_lstBaseFactorsKZ.size(), 1u);
}

TEST_F(IndirectChangeTest, AReloadOfTheCorrectionsAloneKeepsTheJobKindsAndRederivesTheRatesCorrections)
{
    params.fUpdateFactorsKZOnly = 1;
    const auto rate = AddRate(kExcavation);
    const JOBKIND_RECORD mechanised = JobKind(kMechanisedEarthWorksId, L"Земляные работы");
    JobKinds(rate)->SetIndirectJobKind(&mechanised);

    ASSERT_EQ(Change(), S_OK);

    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_EQ(conflicts[0]->GetKind(), ConflictKind::CorrectionsUpdated);
    EXPECT_EQ(IndirectJobKindOf(rate).iID, kMechanisedEarthWorksId);
    EXPECT_THAT(NormsOf(rate), ElementsAre(Pair(SI_OVERHEAD, 0.8), Pair(SI_PROFIT, 0.45)));
    // Its own, its index, its norms as they were, then the corrections of its job kind anew.
    EXPECT_THAT(CoefficientsOf(rate),
                ElementsAre(Pair(SI_WINTER, 1.1), Pair(SI_INDEXING, 7.5), Pair(SI_OVERHEAD, 0.8),
                            Pair(SI_OVERHEAD_CORRECTION, 0.9), Pair(SI_PROFIT_CORRECTION, 0.8)));
    EXPECT_EQ(rate->GetCalcFlags() & LineFlag::OwnCorrections, 0u);
}

TEST_F(IndirectChangeTest, AJobKindKeptForWantOfAnAnalogueKeepsItsNormsAtZeroOnEveryLine)
{
    params.fSelectIndirectJobKindsByRate = 0;
    params.fKeepIndirectJobKindNotFound = 1;
    params.fUpdateFactorsKZ = 0;
    const auto first = AddRate(kExcavation);
    const auto second = AddRate(kBackfill);

    ASSERT_EQ(Change(), S_OK);

    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_EQ(conflicts[0]->GetKind(), ConflictKind::IndirectJobKindNotFound);
    EXPECT_TRUE(conflicts[0]->IsSolved());
    EXPECT_EQ(conflicts[0]->GetChildCount(), 2);
    for (const auto& line : {first, second}) {
        EXPECT_EQ(IndirectJobKindOf(line).iID, 40);
        EXPECT_THAT(NormsOf(line), ElementsAre(Pair(SI_OVERHEAD, 0.0), Pair(SI_PROFIT, 0.0)));
    }
}

TEST_F(IndirectChangeTest, WithoutTheJobKindsNormsInTheListARateKeepsItsOwnCorrections)
{
    SetOptions(SELECT_EXPENSE_INDIRECT | SELECT_NONE_INDICIAL);
    params.fUpdateFactorsKZ = 0;
    const auto rate = AddRate(kExcavation);

    ASSERT_EQ(Change(), S_OK);

    EXPECT_THAT(NormsOf(rate), ElementsAre(Pair(SI_OVERHEAD, 0.95), Pair(SI_PROFIT, 0.5)));
    EXPECT_THAT(CoefficientsOf(rate),
                ElementsAre(Pair(SI_WINTER, 1.1), Pair(SI_OVERHEAD_CORRECTION, 0.7), Pair(SI_INDEXING, 7.5)));
}

TEST_F(IndirectChangeTest, TheSecondTableOfAFormTakesTheReloadedCorrectionsOfTheFirst)
{
    const auto object = MakeCom<CMasterObject<ChangingTable>>();
    ChangingTable* second = object.Get();
    form.AddMaster(static_cast<CQVKMaster*>(second));
    second->InitNew();
    for (ChangingTable* each : {table, second})
        SetMasterPropertyInt(static_cast<CQVKMaster*>(each), Property::ByDefectList, 1);
    params.fUpdateFactorsKZOnly = 1;
    params.fReuseFactorsKZ = 1;
    ASSERT_EQ(Change(), S_OK);
    ASSERT_EQ(conflicts.size(), 1u);
    ASSERT_EQ(conflicts[0]->GetKind(), ConflictKind::CorrectionsUpdated);

    earlier = conflicts;
    ConflictList secondConflicts;
    server.ClearCalls();
    ASSERT_EQ(QueryOrThrow<IDatabaseChange>(static_cast<CQVKMaster*>(second))
                  ->ChangeIndirectCosts(&params, &secondConflicts, &progress, &earlier, replacements.Get(),
                                        factors.Get()),
              S_OK);

    EXPECT_TRUE(secondConflicts.empty());
    EXPECT_THAT(server.Calls(), testing::Not(testing::Contains("EnumCorrectionFactors")));
    ASSERT_EQ(conflicts[0]->GetChildCount(), 1);
    ComPtr<IConflictInfo> child;
    ASSERT_TRUE(conflicts[0]->GetChild(0, child.Put()));
    EXPECT_EQ(child->GetMasterId(), second->GetMasterID());
    EXPECT_EQ(child->GetLineId(), -1);
    ASSERT_EQ(second->JobKindState().m_lstFactorsKZ.size(), 1u);
    EXPECT_EQ(TextOf(second->JobKindState().m_lstFactorsKZ[0].wcCorrectFactor), kNorthernRegions);
}

TEST_F(IndirectChangeTest, RetryOneConflictApplyItsSolutionToItsTwinAndMarkTheRest)
{
    // The bases of the form, in which a rate's own choice of job kinds opens.
    form.SetProperty(FormProperty::RateBase, devhost::ValueClass::Text, kRates2020);
    form.SetProperty(FormProperty::IndexBase, devhost::ValueClass::Text, kIndices2020);
    form.SetProperty(FormProperty::IndirectCostBase, devhost::ValueClass::Text, kIndirect2020);
    const auto first = Priced(AddRate(L"99-99-999-99", L"Неизвестная"), 100.0, 2.0);
    const auto twin = Priced(AddRate(L"99-99-999-99", L"Неизвестная"), 50.0, 3.0);
    const auto other = Priced(AddRate(L"99-99-999-98", L"Другая"), 10.0, 1.0);
    const auto total = AddTotal();
    ASSERT_EQ(Change(), S_OK);
    ComPtr<IConflictInfo> found[3];
    for (const ComPtr<IConflictInfo>& conflict : conflicts)
        for (int i = 0; i < 3; ++i)
            if (conflict->GetKind() == ConflictKind::IndirectJobKindNotFound &&
                conflict->GetLineId() == (i == 0   ? first
                                          : i == 1 ? twin
                                                   : other)
                                             ->GetLineID())
                found[i] = conflict;
    ASSERT_TRUE(found[0] && found[1] && found[2]);

    // The user chooses the mechanised earth works for the first, its norms on the wage fund.
    ScriptedSelectionWindow window;
    window.indirect = ScriptedSelectionWindow::ServerJobKind(kIndirect2020, kMechanisedEarthWorksId);
    window.indirectOption = 0;
    const ComPtr<IJobKindFactorCache> indexingFactors = CreateJobKindFactorCache();
    ConflictList results;
    ASSERT_EQ(change->RetryConflict(&params, found[0].Get(), &progress, &results, &earlier, nullptr,
                                    replacements.Get(), indexingFactors.Get(), replacements.Get(),
                                    factors.Get()),
              S_OK);
    EXPECT_EQ(window.runs, 1);
    ComPtr<IUnknown> attachment;
    ASSERT_TRUE(found[0]->GetAttachment(attachment.Put()));

    // Its twin takes the same solution.
    ASSERT_EQ(change->ApplyConflictSolution(&params, found[1].Get(), attachment.Get(), &results, &earlier,
                                            nullptr, replacements.Get(), indexingFactors.Get(),
                                            replacements.Get(), factors.Get()),
              S_OK);
    EXPECT_EQ(window.runs, 1);
    // The base's overhead of 95 % and profit of 50 %, corrected by 0.9 and 0.8 for the northern regions the
    // table uses, in place of the old 80 % and its correction of 0.7.
    for (const auto& line : {first, twin}) {
        EXPECT_EQ(IndirectJobKindOf(line).iID, kMechanisedEarthWorksId);
        EXPECT_THAT(NormsOf(line), ElementsAre(Pair(SI_OVERHEAD, 0.95), Pair(SI_PROFIT, 0.5)));
        EXPECT_THAT(CoefficientsOf(line),
                    ElementsAre(Pair(SI_WINTER, 1.1), Pair(SI_INDEXING, 7.5), Pair(SI_OVERHEAD, 0.95),
                                Pair(SI_PROFIT, 0.5), Pair(SI_OVERHEAD_CORRECTION, 0.9),
                                Pair(SI_PROFIT_CORRECTION, 0.8)));
    }

    // The rest is marked where it stands.
    ASSERT_EQ(change->MarkConflictPositions(&params, found[2].Get(), nullptr), S_OK);
    int32_t mark = 0;
    other->GetCellAttribute1(LineField::Caption, &mark);
    EXPECT_EQ(mark, params.iExpenseLineMark);

    // The total closes both under their new job kind, the other under its old one. Their direct costs take
    // the winter coefficient and the index, 1.1 x 7.5 = 8.25; the norms and their corrections charge
    // nothing of the direct cost: (100 x 2 + 50 x 3) x 8.25 = 2,887.5 and 10 x 1 x 8.25 = 82.5.
    table->Recalculate();
    EXPECT_THAT(DirectCostByJobKind(total, false),
                ElementsAre(Pair(40, 82.5), Pair(kMechanisedEarthWorksId, 2887.5)));
}
