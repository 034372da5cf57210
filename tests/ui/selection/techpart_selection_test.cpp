#include "tests/ui/selection/selection_fixture.h"

namespace {

using namespace CategoryCaption;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

EXPENSE_FACTOR Profit(const wchar_t* code, double value)
{
    EXPENSE_FACTOR profit = Factor(SI_PROFIT, code, L"Сметная прибыль", 1.0, LF_FOT);
    profit.dblSal = value;
    return profit;
}

TEST_F(SelectionTest, SecondProfitAsksToReplaceTheFirst)
{
    userBase = {Profit(L"СП-1", 0.8), Profit(L"СП-2", 0.9)};
    Open();
    ASSERT_THAT(Show(kUser), ElementsAre(-1, -2));

    techparts.ToggleRow(0);
    EXPECT_THAT(States(), ElementsAre(RowState::Checked, RowState::Unchecked));

    questions.answers = {IDNO};
    techparts.ToggleRow(1);
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_THAT(questions.asked[0], HasSubstr("Коэффициент СП уже применен."));
    EXPECT_THAT(questions.asked[0], HasSubstr("Шифр: СП-1"));
    EXPECT_THAT(questions.asked[0], HasSubstr("Заменить коэффициент СП?"));
    EXPECT_THAT(States(), ElementsAre(RowState::Checked, RowState::Unchecked));
    EXPECT_EQ(techparts.SelectedCountText(), "Выбрано коэффициентов: 1");

    questions.answers = {IDYES};
    techparts.ToggleRow(1);
    EXPECT_THAT(States(), ElementsAre(RowState::Unchecked, RowState::Checked));
    EXPECT_THAT(techparts.m_setAppliedNeg, ElementsAre(-2));
    EXPECT_EQ(techparts.SelectedCountText(), "Выбрано коэффициентов: 1");

    // Shown again, the choice stands.
    EXPECT_THAT(Show(kUser), ElementsAre(-1, -2));
    EXPECT_THAT(States(), ElementsAre(RowState::Unchecked, RowState::Checked));
}

TEST_F(SelectionTest, DeclinedLookAlikeKeepsItsMarksAndStaysUncheckedWhenShownAgain)
{
    const EXPENSE_FACTOR first = Factor(SI_USER_DEFINED, L"У-1", L"Первый", 1.2);
    const EXPENSE_FACTOR second = Factor(SI_USER_DEFINED, L"У-2", L"Второй", 1.2);
    userBase = {first, second};
    applyMarks = {{second, 0}};
    removeMarks = {{second, 1}};
    Open();
    Show(kUser);
    techparts.ToggleRow(0);

    for (const bool byClick : {false, true}) {
        questions.answers = {IDNO};
        if (byClick)
            Click(1, RowState::Checked);
        else
            techparts.ToggleRow(1);
        ASSERT_EQ(questions.asked.size(), byClick ? 2u : 1u);
        EXPECT_THAT(questions.asked.back(), HasSubstr("Коэффициент с такими значениями уже применен:"));
        EXPECT_EQ(techparts.GetRowState(1), RowState::Unchecked);
        EXPECT_EQ(applyMarks[0].mark, 0);
        EXPECT_EQ(removeMarks[0].mark, 1);
        Show(kUser);
        EXPECT_THAT(States(), ElementsAre(RowState::Checked, RowState::Unchecked));
    }
}

TEST_F(SelectionTest, TwinOfADeclinedCheckIsNotLeftBlocked)
{
    OneExcavationWith({TechPartItem(77, L"ТЧ-5", L"Стесненные условия", 1.15)});
    // The user's base holds the same coefficient, its twin, and another with its values.
    userBase = {Factor(SI_TECH_UNIT, L"ТЧ-5", L"Стесненные условия", 1.15),
                Factor(SI_USER_DEFINED, L"П-9", L"Похожий", 1.15)};
    Open();
    ASSERT_THAT(catalogue.m_vecTwins, ElementsAre(std::pair{77, -1}));
    Show(kUser);
    techparts.ToggleRow(RowOf(-2));

    ASSERT_THAT(Show(kTechParts), ElementsAre(77));
    questions.answers = {IDNO};
    techparts.ToggleRow(0);
    EXPECT_EQ(techparts.GetRowState(0), RowState::Unchecked);
    EXPECT_THAT(techparts.m_setBlocked, IsEmpty());
    EXPECT_FALSE(techparts.m_setRemoved.count(-1));

    questions.answers = {IDYES};
    techparts.ToggleRow(0);
    EXPECT_THAT(techparts.m_setBlocked, ElementsAre(-1));
}

TEST_F(SelectionTest, UncheckedAmongTheAppliedOnlyLeavesTheLines)
{
    const EXPENSE_FACTOR carried = Factor(SI_USER_DEFINED, L"У-1", L"На расценке", 1.3);
    userBase = {carried};
    techparts.SetFromPage(true);
    Open({carried});
    Show(kUser);
    ASSERT_THAT(States(), ElementsAre(RowState::Checked));

    techparts.ToggleAppliedOnly(true);
    appliedOnly = true;
    ASSERT_EQ(techparts.RowCount(), 1);
    Click(0, RowState::Unchecked);
    EXPECT_EQ(techparts.RowCount(), 0);
    EXPECT_EQ(techparts.SelectedCount(), 0);

    techparts.ApplySelection();
    ASSERT_EQ(removedFactors.size(), 1u);
    EXPECT_EQ(std::wstring(TextOf(removedFactors[0].wcCode)), L"У-1");
    EXPECT_THAT(ResultCodes(), IsEmpty());
}

TEST_F(SelectionTest, DeletedUserCoefficientLeavesItsSubGroupAndTheSearch)
{
    EXPENSE_FACTOR machinists = Factor(SI_MACH_SALARY_OVERHEAD, L"НР-М", L"НР от ЗПм", 1.0, LF_FOT);
    machinists.dblMachSal = 0.7;
    userBase = {machinists, Factor(SI_USER_DEFINED, L"У", L"Остаётся", 1.1)};
    window.m_setOfferedKinds.insert(SI_MACH_SALARY_OVERHEAD);
    Open();
    ASSERT_EQ(catalogue.m_lstUserIndirect.size(), 1u);
    ASSERT_THAT(Show(kUser), ElementsAre(-1, -2));

    questions.answers = {IDYES};
    techparts.DeleteFactor(0);
    EXPECT_THAT(questions.asked.back(), HasSubstr("Коэффициент будет удалён из пользовательского шаблона:"));
    ASSERT_EQ(deletedUserFactors.size(), 1u);
    EXPECT_EQ(std::wstring(TextOf(deletedUserFactors[0].wcCode)), L"НР-М");
    EXPECT_THAT(catalogue.m_lstUserIndirect, IsEmpty());
    EXPECT_FALSE(catalogue.m_bShowUserIndirect);
    EXPECT_THAT(RowIds(), ElementsAre(-2));

    // A new search over the category does not bring it back.
    techparts.RefillGrid("", false);
    EXPECT_THAT(RowIds(), ElementsAre(-2));
}

TEST_F(SelectionTest, AppliedUserCoefficientIsRecordedForDeletionButStays)
{
    userBase = {Factor(SI_USER_DEFINED, L"У", L"Выбранный", 1.1)};
    Open();
    Show(kUser);
    techparts.ToggleRow(0);
    questions.answers = {IDYES};
    techparts.DeleteFactor(0);
    EXPECT_EQ(deletedUserFactors.size(), 1u);
    EXPECT_THAT(RowIds(), ElementsAre(-1));
    EXPECT_EQ(catalogue.m_lstUser.size(), 1u);
}

TEST_F(SelectionTest, SearchFindsNamesAndPartsInTheirOrder)
{
    userBase = {Factor(SI_USER_DEFINED, L"А", L"Работы в стесненных условиях", 1.1),
                Factor(SI_USER_DEFINED, L"Ж", L"Условия стесненные", 1.2)};
    Open();
    catalogue.OnCategoryChanged(kUser);
    techparts.RefillGrid("стеснен", false);
    EXPECT_THAT(RowIds(), ElementsAre(-1, -2));
    techparts.RefillGrid("РАБОТЫ%УСЛОВ", false);
    EXPECT_THAT(RowIds(), ElementsAre(-1));
    techparts.RefillGrid("%", false);
    EXPECT_THAT(RowIds(), ElementsAre(-1, -2));
    // The code is not searched.
    techparts.RefillGrid("Ж", false);
    EXPECT_THAT(RowIds(), IsEmpty());
}

TEST_F(SelectionTest, ResultComesInFallingKindWeightWithTheBasesTwin)
{
    userBase = {Profit(L"СП", 0.9), Factor(SI_INDEXING, L"И", L"Индекс", 5.0),
                Factor(SI_USER_DEFINED, L"У", L"Свой", 1.1)};
    Open();
    Show(kUser);
    for (int row = 0; row < techparts.RowCount(); ++row)
        techparts.ToggleRow(row);
    techparts.ApplySelection();
    EXPECT_THAT(ResultCodes(), ElementsAre("У", "И", "СП"));
    EXPECT_EQ(techparts.SelectedCount(), 3);
}

TEST_F(SelectionTest, KeptCoefficientEntersTheResultOnce)
{
    const EXPENSE_FACTOR common = Factor(SI_USER_DEFINED, L"Общий", L"На обеих", 1.4);
    const EXPENSE_FACTOR added = Factor(SI_USER_DEFINED, L"Новый", L"Добавляемый", 1.5);
    positions = {{"01", "", {common}}, {"02", "", {common}}};
    userBase = {added};
    removeMarks = {{added, 0}};
    Open({Factor(SI_FAKE, L"", L"")});
    Show(kUser);
    techparts.ToggleRow(RowOf(UserId(L"Новый")));
    techparts.ApplySelection();
    EXPECT_THAT(ResultCodes(), ElementsAre("Новый"));
}

TEST_F(SelectionTest, KindsTakenOffOnThePageStayOff)
{
    const EXPENSE_FACTOR profit = Profit(L"СП", 0.9);
    const EXPENSE_FACTOR overhead = Factor(SI_OVERHEAD, L"НР", L"Накладные", 1.0, LF_FOT);
    positions = {{"01", "", {profit, overhead}}, {"02", "", {profit, overhead}}, {"03", "", {profit}}};
    std::set<int> present = {SI_PROFIT};
    window.m_pTypesPresent = &present;
    Open({Factor(SI_FAKE, L"", L"")});
    techparts.ApplySelection();
    EXPECT_THAT(present, ElementsAre(SI_PROFIT));
}

TEST_F(SelectionTest, CorrectionCarriedByThePositionsCountsOnce)
{
    const EXPENSE_FACTOR correction = Factor(SI_TECH_UNIT, L"ПК", L"Поправочный коэффициент", 1.05);
    positions = {{"01", "", {correction}}};
    Open({correction});
    ASSERT_EQ(catalogue.m_lstTechPartExtra.size(), 1u);
    const int id = catalogue.m_lstTechPartExtra[0]->GetId();
    Show(kTechParts);
    const int row = RowOf(id);
    ASSERT_EQ(techparts.GetRowState(row), RowState::Checked);

    techparts.ToggleRow(row);
    EXPECT_EQ(techparts.SelectedCountText(), "Выбрано коэффициентов: 0");
    techparts.ToggleRow(row);
    EXPECT_EQ(techparts.GetRowState(row), RowState::Checked);
    EXPECT_EQ(techparts.SelectedCountText(), "Выбрано коэффициентов: 1");
}

TEST_F(SelectionTest, IndexingPartlyAppliedOnThePositionsAsksBeforeAnotherTakesItsPlace)
{
    const EXPENSE_FACTOR carried = Factor(SI_INDEXING, L"И-1", L"Индекс строки", 4.0);
    positions = {{"01", "", {carried}}, {"02", "", {}}};
    userBase = {Factor(SI_INDEXING, L"И-2", L"Индекс пользователя", 4.5)};
    Open({Factor(SI_FAKE, L"", L"")});
    const int user = UserId(L"И-2");
    ASSERT_EQ(catalogue.m_lstAppliedDb.size(), 1u);
    const int partial = catalogue.m_lstAppliedDb[0]->GetId();
    ASSERT_TRUE(techparts.m_setPartial.count(partial));
    Show(kUser);

    for (const int answer : {IDNO, IDYES}) {
        questions.answers = {answer};
        techparts.ToggleRow(RowOf(user));
        ASSERT_EQ(questions.asked.size(), answer == IDNO ? 1u : 2u);
        EXPECT_EQ(questions.asked.back(),
                  "Применены разные коэффициенты индексации.\r\n\nЗаменить индексный коэффициент?");
        if (answer == IDNO) {
            EXPECT_EQ(techparts.GetRowState(RowOf(user)), RowState::Unchecked);
            EXPECT_FALSE(techparts.IsChosen(user));
            EXPECT_TRUE(techparts.m_setPartial.count(partial)) << "No leaves the positions' index";
        }
    }
    EXPECT_EQ(techparts.GetRowState(RowOf(user)), RowState::Checked);
    EXPECT_TRUE(techparts.IsChosen(user));
    EXPECT_FALSE(techparts.m_setPartial.count(partial));
    EXPECT_TRUE(techparts.m_setRemoved.count(partial)) << "Yes takes the positions' index off";
}

TEST_F(SelectionTest, MtsnReplacementLocksTheNewNormAgainstAnyToggle)
{
    window.m_dwMode = SelectionMode::Mtsn;
    userBase = {Profit(L"СП-1", 0.8), Profit(L"СП-2", 0.9)};
    Open();
    Show(kUser);
    techparts.ToggleRow(RowOf(-1));
    questions.answers = {IDYES};
    techparts.ToggleRow(RowOf(-2));
    EXPECT_THAT(States(), ElementsAre(RowState::Unchecked, RowState::LockedChecked));
    EXPECT_TRUE(techparts.m_setLockedApplied.count(-2));

    // A locked row does not change, whether toggled, clicked or shown again.
    techparts.ToggleRow(RowOf(-2));
    Click(RowOf(-2), RowState::LockedChecked);
    EXPECT_THAT(Show(kUser), ElementsAre(-1, -2));
    EXPECT_THAT(States(), ElementsAre(RowState::Unchecked, RowState::LockedChecked));
    EXPECT_EQ(questions.asked.size(), 1u);
    techparts.ApplySelection();
    EXPECT_THAT(ResultCodes(), ElementsAre("СП-2"));
}

TEST_F(SelectionTest, UserTwinOfAnAppliedTechnicalPartIsBlockedAndNotListedAsApplied)
{
    // The one position carries the technical part: it is applied from the start, and so is the user's twin.
    const EXPENSE_FACTOR carried = Factor(SI_TECH_UNIT, L"ТЧ-5", L"Стесненные условия", 1.15);
    OneExcavationWith({TechPartItem(77, L"ТЧ-5", L"Стесненные условия", 1.15)}, {carried});
    userBase = {carried};
    Open({Factor(SI_FAKE, L"", L"")});
    ASSERT_THAT(catalogue.m_vecTwins, ElementsAre(std::pair{77, -1}));
    EXPECT_TRUE(techparts.m_setApplied.count(77));

    EXPECT_THAT(Show(kApplied), ElementsAre(77));
    EXPECT_TRUE(techparts.m_setBlocked.count(-1));
    EXPECT_TRUE(techparts.m_setRemoved.count(-1));
    EXPECT_FALSE(techparts.IsChosen(-1));
    EXPECT_THAT(Show(kUser), ElementsAre(-1));
    EXPECT_THAT(States(), ElementsAre(RowState::Blocked));
    techparts.ToggleRow(0);
    EXPECT_THAT(States(), ElementsAre(RowState::Blocked)) << "a blocked row does not change";
}

TEST_F(SelectionTest, DocumentsOfTheTechnicalPartsHaveRowsOfTheirOwn)
{
    OneExcavationWith({TechPartItem(71, L"ТЧ-71", L"Часть 71", 1.0, L"Сборник 5"),
                       TechPartItem(72, L"ТЧ-72", L"Часть 72", 1.0, L"Методика 2020"),
                       TechPartItem(73, L"ТЧ-73", L"Часть 73")});
    Open();
    EXPECT_THAT(catalogue.Rows(),
                ElementsAre(kTechParts, "   Методика 2020", "   Сборник 5", kUser, kApplied));
    EXPECT_THAT(Show("   Методика 2020"), ElementsAre(72));
    EXPECT_EQ(catalogue.GridTitle(), "   Методика 2020");
    EXPECT_EQ(techparts.Rows()[0].texts[1], "Методика 2020, Тех.части");
    EXPECT_THAT(Show(kTechParts), ElementsAre(71, 72, 73));
    EXPECT_EQ(techparts.Rows()[2].texts[1], "Тех.части");
}

TEST_F(SelectionTest, TechnicalPartsHaveNoDocumentRowsUnlessTheirKindIsOffered)
{
    OneExcavationWith({TechPartItem(71, L"ТЧ-71", L"Часть", 1.0, L"Сборник 5")});
    window.m_setOfferedKinds.erase(SI_TECH_UNIT);
    Open();
    EXPECT_THAT(catalogue.Rows(), ElementsAre(kTechParts, kUser, kApplied));
}

} // namespace
