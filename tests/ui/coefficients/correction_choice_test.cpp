#include "ui/coefficients/correction_choice.h"

#include "common/numbers.h"
#include "common/text.h"
#include "platform/com_object.h"
#include "tests/support/host_test.h"
#include "tests/ui/coefficients/factor_samples.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

/// A calculation that keeps both lists and counts the writes.
class Calculation : public ComObject<IFactorsKZList>
{
public:
    explicit Calculation(int separateBase = 1) : m_reserved5(separateBase) {}

    HRESULT STDMETHODCALLTYPE GetFactors(CountedArray<_FACTORKZCALC>* factors, int baseList) override
    {
        TaskArray<_FACTORKZCALC> copy{std::span<const _FACTORKZCALC>(lists[baseList])};
        CoTaskMemFree(factors->items);
        *factors = copy.Detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetFactors(const CountedArray<_FACTORKZCALC>* factors, int baseList) override
    {
        lists[baseList] = factors->ToVector();
        ++writes[baseList];
        return S_OK;
    }
    int STDMETHODCALLTYPE Reserved5() override { return m_reserved5; }
    int STDMETHODCALLTYPE GetJobKindCorrections(int, double*, double*) override { return 0; }
    int STDMETHODCALLTYPE GetBaseJobKindCorrections(int, double*, double*) override { return 0; }
    int STDMETHODCALLTYPE GetCachedJobKindCorrections(int, double*, double*) override { return 0; }
    int STDMETHODCALLTYPE Reserved9(void*, void*, void*) override { return 0; }

    std::vector<_FACTORKZCALC> lists[2];
    int writes[2] = {};

private:
    int m_reserved5;
};

std::vector<std::wstring> UsedNames(const std::vector<_FACTORKZCALC>& factors)
{
    std::vector<std::wstring> names;
    for (const _FACTORKZCALC& factor : factors)
        if (factor.fUsed)
            names.push_back(std::wstring(TextOf(factor.wcCorrectFactor)));
    return names;
}

const std::vector<_FACTORKZCALC> kOffered = {Correction(L"Реконструкция", 0.9, 0.85),
                                             Correction(L"Стесненные условия", 1.1, 1.0),
                                             Correction(L"Район Крайнего Севера", 1.2, 1.15)};

std::vector<ComPtr<IUnknown>> Calculations(std::initializer_list<ComPtr<Calculation>> items)
{
    std::vector<ComPtr<IUnknown>> calculations;
    for (const ComPtr<Calculation>& item : items)
        calculations.push_back(QueryAs<IUnknown>(item));
    return calculations;
}

TEST(CorrectionChoiceTest, FinishingTheOnlyPageWritesEveryOfferedFactorWithTheMarks)
{
    const auto calculation = MakeCom<Calculation>();
    calculation->lists[0] = {Correction(L"Реконструкция", 0.9, 0.85, true), Correction(L"Старая", 1.0, 1.0)};
    CCorrectionChoiceSheet sheet(&kOffered, nullptr, Calculations({calculation}), false, false);
    CCorrectionChoicePage& page = sheet.Page(0);
    page.Initialise();

    EXPECT_FALSE(page.HasBaseTab());
    EXPECT_EQ(page.WizardButtons(), WizardButton::Finish);
    ASSERT_EQ(page.OfferedRows().size(), 3u);
    EXPECT_EQ(page.OfferedRows()[0].overhead, WithUserDecimalPoint("0.90"));
    EXPECT_EQ(page.OfferedRows()[2].profit, WithUserDecimalPoint("1.15"));
    ASSERT_EQ(page.UsedRows().size(), 1u);
    EXPECT_EQ(page.UsedRows()[0].name, "Реконструкция");

    page.StoreChoices({false, true, true});
    EXPECT_EQ(calculation->writes[0], 0) << "nothing before Finish";
    sheet.Finish();

    ASSERT_EQ(calculation->lists[0].size(), 3u);
    EXPECT_THAT(UsedNames(calculation->lists[0]),
                ElementsAre(L"Стесненные условия", L"Район Крайнего Севера"));
    EXPECT_EQ(calculation->writes[1], 0) << "no base list without the option";
}

TEST(CorrectionChoiceTest, CancellingAfterLeavingPagesWritesNothing)
{
    const auto first = MakeCom<Calculation>();
    const auto second = MakeCom<Calculation>();
    CCorrectionChoiceSheet sheet(&kOffered, nullptr, Calculations({first, second}), false, false);
    for (size_t i = 0; i < 2; ++i)
        sheet.Page(i).Initialise();
    EXPECT_EQ(sheet.Page(0).WizardButtons(), WizardButton::Next);
    EXPECT_EQ(sheet.Page(1).WizardButtons(), WizardButton::Back | WizardButton::Finish);

    sheet.Page(0).StoreChoices({true, false, false}); // Next
    sheet.Page(1).StoreChoices({false, false, true}); // Back
    // The sheet is cancelled: it goes without Finish.

    EXPECT_EQ(first->writes[0] + first->writes[1] + second->writes[0] + second->writes[1], 0);
}

TEST(CorrectionChoiceTest, EachPageWritesItsOwnCalculationAndTheLastChoiceCounts)
{
    const auto first = MakeCom<Calculation>();
    const auto second = MakeCom<Calculation>();
    CCorrectionChoiceSheet sheet(&kOffered, nullptr, Calculations({first, second}), false, false);
    for (size_t i = 0; i < 2; ++i)
        sheet.Page(i).Initialise();
    sheet.Page(0).StoreChoices({true, false, false});
    sheet.Page(1).StoreChoices({false, true, false});
    sheet.Page(0).StoreChoices({false, false, true});
    sheet.Finish();

    EXPECT_THAT(UsedNames(first->lists[0]), ElementsAre(L"Район Крайнего Севера"));
    EXPECT_THAT(UsedNames(second->lists[0]), ElementsAre(L"Стесненные условия"));
    EXPECT_EQ(first->writes[0], 1);
}

TEST(CorrectionChoiceTest, TheBaseTabKeepsItsOwnMarks)
{
    const auto calculation = MakeCom<Calculation>(/*separateBase=*/0);
    calculation->lists[1] = {Correction(L"Базовая", 1.0, 1.0, true)};
    CCorrectionChoiceSheet sheet(&kOffered, nullptr, Calculations({calculation}), false, false);
    CCorrectionChoicePage& page = sheet.Page(0);
    page.Initialise();
    ASSERT_TRUE(page.HasBaseTab()) << "the calculation keeps base prices apart";

    page.SelectTab(true, {true, false, false});
    EXPECT_TRUE(page.ShowsBaseTab());
    EXPECT_FALSE(page.OfferedRows()[0].used) << "the base choice starts from the offer";
    ASSERT_EQ(page.UsedRows().size(), 1u);
    EXPECT_EQ(page.UsedRows()[0].name, "Базовая");
    page.SelectTab(false, {false, false, true});
    EXPECT_TRUE(page.OfferedRows()[0].used);
    EXPECT_TRUE(page.UsedRows().empty()) << "the right list shows what was used on opening";
    page.StoreChoices({true, true, false});
    sheet.Finish();

    EXPECT_THAT(UsedNames(calculation->lists[0]), ElementsAre(L"Реконструкция", L"Стесненные условия"));
    EXPECT_THAT(UsedNames(calculation->lists[1]), ElementsAre(L"Район Крайнего Севера"));
}

TEST(CorrectionChoiceTest, ApplyToAllWritesTheActivePagesChoiceIntoEveryCalculation)
{
    const auto first = MakeCom<Calculation>();
    const auto second = MakeCom<Calculation>(/*separateBase=*/0);
    CCorrectionChoiceSheet sheet(&kOffered, nullptr, Calculations({first, second}), true, false);
    for (size_t i = 0; i < 2; ++i)
        sheet.Page(i).Initialise();
    CCorrectionChoicePage& page = sheet.Page(0);
    page.SetApplyToAll(true);
    EXPECT_EQ(page.WizardButtons(), WizardButton::Finish) << "finishing at once";
    page.StoreChoices({false, true, false});
    sheet.Finish();

    EXPECT_THAT(UsedNames(first->lists[0]), ElementsAre(L"Стесненные условия"));
    EXPECT_THAT(UsedNames(second->lists[0]), ElementsAre(L"Стесненные условия"));
    EXPECT_EQ(first->writes[1], 0);
    EXPECT_EQ(second->writes[1], 1) << "the second keeps base prices apart";
}

TEST(CorrectionChoiceTest, SwitchingTabsWithApplyToAllSetWritesNothingIntoTheOthers)
{
    const auto first = MakeCom<Calculation>(/*separateBase=*/0);
    const auto second = MakeCom<Calculation>();
    CCorrectionChoiceSheet sheet(&kOffered, nullptr, Calculations({first, second}), true, false);
    for (size_t i = 0; i < 2; ++i)
        sheet.Page(i).Initialise();
    CCorrectionChoicePage& page = sheet.Page(0);
    page.SetApplyToAll(true);
    page.SelectTab(true, {true, false, false});
    page.SetApplyToAll(false);
    page.StoreChoices({false, false, true});
    sheet.Finish();

    EXPECT_THAT(UsedNames(first->lists[1]), ElementsAre(L"Район Крайнего Севера"));
    EXPECT_THAT(UsedNames(first->lists[0]), ElementsAre(L"Реконструкция"));
    EXPECT_EQ(second->writes[0], 0);
}

TEST(CorrectionChoiceTest, NoOfferAndNoListGiveEmptyPages)
{
    CCorrectionChoiceSheet sheet(nullptr, nullptr, {QueryAs<IUnknown>(MakeCom<Calculation>())}, false, true);
    sheet.Page(0).Initialise();
    EXPECT_TRUE(sheet.Page(0).OfferedRows().empty());
    EXPECT_TRUE(sheet.Page(0).HasBaseTab());
}

class CorrectionChoiceOfATableTest : public HostTest
{
};

TEST_F(CorrectionChoiceOfATableTest, TheMastersOwnListsReceiveTheChoice)
{
    CQVKMaster& table = AddCostTable();
    const std::vector<ComPtr<IUnknown>> calculations = {QueryAs<IUnknown>(&table)};
    CCorrectionChoiceSheet sheet(&kOffered, static_cast<IHostForm*>(&form), calculations, false,
                                 /*baseLists=*/true);
    sheet.Page(0).Initialise();
    ASSERT_TRUE(sheet.Page(0).HasBaseTab());
    sheet.Page(0).StoreChoices({true, false, true});
    sheet.Page(0).SelectTab(true, {true, false, true});
    sheet.Page(0).StoreChoices({false, true, false});
    sheet.Finish();

    const auto list = QueryAs<IFactorsKZList>(&table);
    TaskArray<_FACTORKZCALC> current;
    ASSERT_EQ(list->GetFactors(current.Put(), 0), S_OK);
    EXPECT_THAT(UsedNames(current.ToVector()), ElementsAre(L"Реконструкция", L"Район Крайнего Севера"));
    TaskArray<_FACTORKZCALC> base;
    ASSERT_EQ(list->GetFactors(base.Put(), 1), S_OK);
    EXPECT_THAT(UsedNames(base.ToVector()), ElementsAre(L"Стесненные условия"));
}

} // namespace
