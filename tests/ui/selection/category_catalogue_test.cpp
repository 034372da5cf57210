#include "tests/ui/selection/selection_fixture.h"

namespace {

using namespace CategoryCaption;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

std::vector<std::wstring> Codes(const CoeffList& list)
{
    std::vector<std::wstring> codes;
    for (const ComPtr<IQVExpCoeff>& coefficient : list)
        codes.push_back(ViewOf(*coefficient.Get()).code);
    return codes;
}

int IdOf(const CoeffList& list, const std::wstring& code)
{
    for (const ComPtr<IQVExpCoeff>& coefficient : list)
        if (ViewOf(*coefficient.Get()).code == code)
            return coefficient->GetId();
    ADD_FAILURE() << "no " << ToAnsi(code);
    return 0;
}

TEST_F(SelectionTest, WithoutPositionsOrJobKindsTheListHasItsThreeRows)
{
    Open();
    EXPECT_THAT(catalogue.Rows(), ElementsAre(kTechParts, kUser, kApplied));
    EXPECT_EQ(catalogue.GridTitle(), kTechParts);
}

TEST_F(SelectionTest, UserBaseKeepsTheFirstOfEqualRecordsAndComesFirst)
{
    const EXPENSE_FACTOR profit = Factor(SI_PROFIT, L"СП", L"Прибыль", 0.9, LF_FOT);
    userBase = {profit, Factor(SI_INDEXING, L"И", L"Индекс", 4.0), profit};
    std::vector<EXPENSE_FACTOR> indexing = {Factor(SI_INDEXING, L"ВР", L"Индекс вида работ", 4.5)};
    window.m_pJobKindIndexing = &indexing;
    Open();
    EXPECT_THAT(Codes(catalogue.m_lstUser), ElementsAre(L"СП", L"И"));
    EXPECT_EQ(IdOf(catalogue.m_lstUser, L"СП"), -1);
    EXPECT_EQ(IdOf(catalogue.m_lstUser, L"И"), -2);
    EXPECT_EQ(IdOf(catalogue.m_lstIndexing, L"ВР"), -3);
    EXPECT_THAT(techparts.m_setKindIndexing, UnorderedElementsAre(-2, -3));
    EXPECT_THAT(techparts.m_setKindProfit, ElementsAre(-1));
    // A profit in the user's base brings the sub-group of the indirect costs.
    EXPECT_THAT(catalogue.Rows(),
                ElementsAre(kTechParts, kJobKindIndexing, kUser, kUserIndexing, kUserIndirect, kApplied));
}

TEST_F(SelectionTest, MtsnOverheadShowsItsWagesMultiplierAndTheBaseKeepsItsOwn)
{
    EXPENSE_FACTOR overhead = Factor(SI_OVERHEAD, L"НР", L"Накладные", 1.0, LF_FOT);
    overhead.dblDir = 2.0;
    overhead.dblSal = 3.0;
    userBase = {overhead, Factor(SI_INDEXING, L"И", L"Индекс", 2.0)};
    window.m_dwMode = SelectionMode::Mtsn;
    Open();
    EXPECT_EQ(catalogue.m_lstUser[0]->GetNumber(ExpNumber::FDIRECTCOST), 3.0);
    EXPECT_EQ(catalogue.m_lstUser[1]->GetNumber(ExpNumber::FDIRECTCOST), 2.0);
    EXPECT_EQ(catalogue.m_vecUserBase[0].dblDir, 2.0);
}

TEST_F(SelectionTest, WinterPriceRiseAppliesPerComponentAndIsListedOnce)
{
    EXPENSE_FACTOR winter = Factor(SI_WINTER, L"З", L"Зимнее удорожание", 1.02, LF_DIRECT | LF_FOT);
    std::vector<EXPENSE_FACTOR> winters = {winter, winter,
                                           Factor(SI_WINTER_MATERIAL, L"ЗМ", L"Материалы", 1.01)};
    window.m_pJobKindWinter = &winters;
    Open();
    EXPECT_EQ(winters[0].dwFlags, LF_COMPONENT);
    EXPECT_EQ(winters[0].dblMachLC, 1.0);
    EXPECT_THAT(Codes(catalogue.m_lstKzu1), ElementsAre(L"З"));
    EXPECT_THAT(Codes(catalogue.m_lstKzu2), ElementsAre(L"ЗМ"));
    EXPECT_THAT(Show(kJobKindWinter), IsEmpty()); // The window offers neither kind.
    EXPECT_EQ(catalogue.GridTitle(), "КЗУ");
}

TEST_F(SelectionTest, PositionsCarryingSomeCoefficientsEachAreSortedIntoCommonAndPartial)
{
    const EXPENSE_FACTOR a = Factor(SI_PROFIT, L"A", L"A", 0.9, LF_FOT);
    const EXPENSE_FACTOR b = Factor(SI_USER_DEFINED, L"B", L"B", 1.1);
    const EXPENSE_FACTOR c = Factor(SI_USER_DEFINED, L"C", L"C", 1.2);
    positions = {{"01", "", {a, b}}, {"02", "", {b, c}}};
    Open({Factor(SI_FAKE, L"", L"")});
    EXPECT_THAT(Codes(catalogue.m_lstAppliedDb), ElementsAre(L"A", L"B", L"C"));
    EXPECT_THAT(catalogue.m_lstAppliedOwn, IsEmpty());
    const int idB = IdOf(catalogue.m_lstAppliedDb, L"B");
    const int idA = IdOf(catalogue.m_lstAppliedDb, L"A");
    const int idC = IdOf(catalogue.m_lstAppliedDb, L"C");
    EXPECT_TRUE(techparts.m_setAppliedNeg.count(idB));
    EXPECT_TRUE(techparts.m_setPartial.count(idA));
    EXPECT_TRUE(techparts.m_setPartial.count(idC));
    EXPECT_TRUE(techparts.m_setKindProfit.count(idA));
    // A partly applied profit cannot be applied to all of them.
    EXPECT_TRUE(techparts.m_setNotForAll.count(idA));

    EXPECT_THAT(Show(kApplied), ElementsAre(idA, idB, idC));
    EXPECT_THAT(States(), ElementsAre(RowState::Mixed, RowState::Checked, RowState::Mixed));
}

TEST_F(SelectionTest, ProfitNotForAllPositionsIsRefusedAmongTheApplied)
{
    const EXPENSE_FACTOR a = Factor(SI_PROFIT, L"A", L"A", 0.9, LF_FOT);
    positions = {{"01", "", {a}}, {"02", "", {}}};
    Open({Factor(SI_FAKE, L"", L"")});
    ASSERT_EQ(Show(kApplied).size(), 1u);
    ASSERT_EQ(techparts.GetRowState(0), RowState::Mixed);
    techparts.ToggleRow(0);
    questions.answers = {IDOK};
    techparts.ToggleRow(0);
    EXPECT_THAT(questions.asked,
                ElementsAre("Коэффициент не может быть применен для всех выбранных позиций."));
    EXPECT_EQ(techparts.GetRowState(0), RowState::Unchecked);
    EXPECT_EQ(techparts.SelectedCount(), 0);
}

TEST_F(SelectionTest, OwnCoefficientOfTheRateIsAppliedFromTheStart)
{
    const EXPENSE_FACTOR own = Factor(SI_USER_DEFINED, L"С", L"Своё", 1.3);
    Open({own});
    ASSERT_EQ(catalogue.m_lstAppliedOwn.size(), 1u);
    const int id = catalogue.m_lstAppliedOwn[0]->GetId();
    EXPECT_TRUE(techparts.m_setAppliedNeg.count(id));
    EXPECT_THAT(Show(kApplied), ElementsAre(id));
    EXPECT_THAT(States(), ElementsAre(RowState::Checked));
}

} // namespace
