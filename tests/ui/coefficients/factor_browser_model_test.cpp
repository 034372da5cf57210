#include "ui/coefficients/factor_browser_model.h"

#include "common/numbers.h"
#include "tests/ui/coefficients/factor_samples.h"
#include "ui/coefficients/coefficient_kinds.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

const std::set<int> kAllKinds = [] {
    std::set<int> kinds;
    for (int kind = 0; kind <= 38; ++kind)
        kinds.insert(kind);
    return kinds;
}();

struct Browser
{
    std::vector<EXPENSE_FACTOR> handed;
    std::vector<EXPENSE_FACTOR> applied;
    std::set<int> excluded;
    std::set<int> allowed = kAllKinds;

    CFactorBrowserModel Open(const std::vector<EXPENSE_FACTOR>& file) const
    {
        FACTOR_BROWSER_INPUT input;
        input.applied = &applied;
        input.readOnly[0] = &handed;
        input.excludedKinds = &excluded;
        input.allowedKinds = &allowed;
        return CFactorBrowserModel(input, file);
    }
};

std::vector<std::wstring> ListedNames(const CFactorBrowserModel& model, const std::string& filter,
                                      bool markedOnly = false)
{
    std::vector<std::wstring> names;
    for (const size_t index : model.ListedEntries(filter, markedOnly))
        names.push_back(NameOf(model.Entry(index).record));
    return names;
}

TEST(FactorBrowserModelTest, TheFilterFindsACoefficientByWhatItsItemShows)
{
    Browser browser;
    browser.handed = {Factor(L"Песок природный", SI_TECH_UNIT, 1.15, L"ТЧ-17", L"МДС 81-35 п.4.7")};
    const CFactorBrowserModel model =
        browser.Open({Factor(L"Зимнее удорожание", SI_NONE, 1.2, L"", L"Прил. 1 т.4")});

    EXPECT_THAT(ListedNames(model, ""), ElementsAre(L"Песок природный", L"Зимнее удорожание"));
    EXPECT_THAT(ListedNames(model, "ПЕСОК"), ElementsAre(L"Песок природный"));
    EXPECT_THAT(ListedNames(model, "мдс 81"), ElementsAre(L"Песок природный"));
    EXPECT_THAT(ListedNames(model, "зимнее%т.4"), ElementsAre(L"Зимнее удорожание"));
    EXPECT_THAT(ListedNames(model, "т.4%зимнее"), ElementsAre());
    EXPECT_THAT(ListedNames(model, WithUserDecimalPoint("кзп=1.2")), ElementsAre(L"Зимнее удорожание"));
    EXPECT_THAT(ListedNames(model, "тч-17"), ElementsAre()) << "the item does not show the code";
}

TEST(FactorBrowserModelTest, AnItemShowsItsNameValuesAndReasonByKind)
{
    EXPENSE_FACTOR perComponent = Factor(L"", SI_USER_DEFINED);
    perComponent.dblSal = 1.1;
    perComponent.dblMach = 1.2;
    perComponent.dblMachSal = 1.3;
    perComponent.dblMat = 1.4;
    perComponent.dblLC = 1.5;
    perComponent.dblMachLC = 1.6;
    EXPENSE_FACTOR indexing = perComponent;
    indexing.iType = SI_INDEXING;
    EXPENSE_FACTOR overhead = perComponent;
    overhead.iType = SI_OVERHEAD;
    overhead.dblDir = 0.85;
    EXPENSE_FACTOR single = perComponent;
    single.fSingle = 1;
    single.dblDir = 2.0;
    EXPENSE_FACTOR direct = perComponent;
    direct.dwFlags = LF_DIRECT;
    EXPENSE_FACTOR fake = Factor(L"Применены к строкам", SI_FAKE, 1.0, L"", L"разные");
    CopyText(indexing.wcReason, WideView(L"Письмо Минстроя"));

    Browser browser;
    const CFactorBrowserModel model = browser.Open({perComponent, indexing, overhead, single, direct, fake});

    EXPECT_EQ(model.FormatFactorInfo(0),
              WithUserDecimalPoint("<Нет наименования>\nКзп=1.1; Кэмм=1.2; Кзпм=1.3; "
                                   "Кмат=1.4; Ктзт=1.5; Ктзтм=1.6; "));
    EXPECT_EQ(
        model.FormatFactorInfo(1),
        WithUserDecimalPoint("<Нет наименования>\nКзп=1.1; Кэмм=1.2; Кзпм=1.3; Кмат=1.4; \nПисьмо Минстроя"));
    EXPECT_EQ(model.FormatFactorInfo(2), WithUserDecimalPoint("<Нет наименования>\nК=0.85"));
    EXPECT_EQ(model.FormatFactorInfo(3), "<Нет наименования>\nК=2");
    EXPECT_EQ(model.FormatFactorInfo(4), "<Нет наименования>\nК=1");
    EXPECT_EQ(model.FormatFactorInfo(5), "Применены к строкам\nразные");
}

TEST(FactorBrowserModelTest, OneValueIsShownForARecordOfOneValueOnlyAsOnTheCoefficientsPage)
{
    // 1 holds one value; 2 holds values per component with a definer, and 0xFF leaves it to the flags.
    const std::string components = WithUserDecimalPoint("Кзп=1.1; Кэмм=1; Кзпм=1; Кмат=1; Ктзт=1; Ктзтм=1; ");
    const struct
    {
        BYTE single;
        std::string values;
    } cases[] = {{0, components}, {1, "К=2"}, {2, components}, {0xFF, components}};
    for (const auto& c : cases) {
        EXPENSE_FACTOR factor = Factor(L"Стеснённость", SI_NONE, 1.1);
        factor.dblDir = 2;
        factor.fSingle = c.single;
        const CFactorBrowserModel model = Browser().Open({factor});
        EXPECT_EQ(model.FormatFactorInfo(0), "Стеснённость\n" + c.values) << int{c.single};
        EXPECT_EQ(BuildEntryText(factor), ToWide("Стеснённость\n" + c.values)) << int{c.single};
    }
}

TEST(FactorBrowserModelTest, OnlyAllowedKindsAreListedAndASingleInstanceKindOnceOnALine)
{
    Browser browser;
    browser.applied = {Factor(L"НР", SI_OVERHEAD)};
    browser.excluded = {SI_WINTER};
    browser.allowed = {SI_TECH_UNIT, SI_OVERHEAD, SI_PROFIT, SI_WINTER};
    const CFactorBrowserModel model =
        browser.Open({Factor(L"Техчасть", SI_TECH_UNIT), Factor(L"НР", SI_OVERHEAD), Factor(L"СП", SI_PROFIT),
                      Factor(L"Зима", SI_WINTER), Factor(L"Свой", SI_USER_DEFINED)});
    EXPECT_THAT(ListedNames(model, ""), ElementsAre(L"Техчасть", L"СП"));

    browser.allowed.clear();
    EXPECT_THAT(ListedNames(browser.Open({Factor(L"Техчасть", SI_TECH_UNIT)}), ""), ElementsAre());
}

TEST(FactorBrowserModelTest, TheOneCoefficientCoded21Or20OpensMarked)
{
    struct Case
    {
        std::vector<std::wstring> codes;
        std::vector<bool> marked;
    };
    const Case cases[] = {
        {{L"20", L"5"}, {true, false}},
        {{L"21 изм.", L"20"}, {false, false}},
        {{L"21", L"3"}, {true, false}},
        {{L"20", L"20"}, {false, false}},
        {{L"21", L"21", L"20"}, {false, false, false}},
    };
    for (const Case& c : cases) {
        std::vector<EXPENSE_FACTOR> file;
        for (const std::wstring& code : c.codes)
            file.push_back(Factor(L"К", SI_NONE, 1.0, code));
        const CFactorBrowserModel model = Browser().Open(file);
        std::vector<bool> marked;
        for (const FACTOR_BROWSER_ENTRY& entry : model.Entries())
            marked.push_back(entry.marked);
        EXPECT_EQ(marked, c.marked) << testing::PrintToString(c.codes);
    }
}

TEST(FactorBrowserModelTest, OnlyEntriesOfTheFileCanBeDeletedAndOkReturnsTheMarkedOnes)
{
    Browser browser;
    browser.handed = {Factor(L"Из техчасти", SI_TECH_UNIT)};
    CFactorBrowserModel model = browser.Open({Factor(L"Первый"), Factor(L"Второй")});

    EXPECT_FALSE(model.CanDelete(0));
    EXPECT_FALSE(model.Delete(0));
    EXPECT_FALSE(model.BaseChanged());
    model.SetMarked(0, true);
    model.SetMarked(1, true);
    ASSERT_TRUE(model.Delete(1));
    EXPECT_FALSE(model.CanDelete(1));
    EXPECT_TRUE(model.BaseChanged());

    EXPECT_THAT(ListedNames(model, ""), ElementsAre(L"Из техчасти", L"Второй"));
    EXPECT_THAT(ListedNames(model, "", /*markedOnly=*/true), ElementsAre(L"Из техчасти"));
    std::vector<std::wstring> result;
    for (const EXPENSE_FACTOR& factor : model.MarkedRecords())
        result.push_back(NameOf(factor));
    EXPECT_THAT(result, ElementsAre(L"Из техчасти"));
    ASSERT_EQ(model.UserRecords().size(), 1u);
    EXPECT_EQ(NameOf(model.UserRecords()[0]), L"Второй");
}

TEST(FactorBrowserModelTest, TheHistoryKeepsFifteenFiltersNewestFirstAndEachOnce)
{
    CFilterHistory history({"щебень", "Песок"});
    history.Add("ПЕСОК");
    history.Add("");
    EXPECT_THAT(history.Items(), ElementsAre("ПЕСОК", "щебень"));
    for (int i = 0; i < 20; ++i)
        history.Add("фильтр " + std::to_string(i));
    ASSERT_EQ(history.Items().size(), 15u);
    EXPECT_EQ(history.Items().front(), "фильтр 19");
    EXPECT_EQ(history.Items().back(), "фильтр 5");
}

TEST(FactorBrowserModelTest, EachKindHasItsPicture)
{
    EXPECT_EQ(GetFactorImageIndex(SI_NONE), 0);
    EXPECT_EQ(GetFactorImageIndex(SI_PROFIT_BASE_CORRECTION), 11);
    EXPECT_EQ(GetFactorImageIndex(SI_OVERHEAD_BASE_CORRECTION), 12);
    EXPECT_EQ(GetFactorImageIndex(SI_MACH_SALARY_PROFIT_BASE), 18);
    EXPECT_EQ(GetFactorImageIndex(SI_TIGHTNESS), 19);
    EXPECT_EQ(GetFactorImageIndex(SI_NDS), -1);
}

} // namespace
