#include "ui/coefficients/coefficient_kinds.h"

#include "common/numbers.h"
#include "common/text.h"

#include <gmock/gmock.h>

#include <clocale>
#include <cstring>

using testing::ElementsAre;
using testing::Pair;

namespace {

EXPENSE_FACTOR Record(int type, std::uint32_t flags, double value)
{
    EXPENSE_FACTOR factor = MakeNewEntryFactor();
    factor.iType = type;
    factor.dwFlags = flags;
    CopyText(factor.wcName, WideView(L"Коэффициент"));
    CopyText(factor.wcReason, WideView(L"п. 3.1"));
    factor.dblDir = factor.dblSal = factor.dblMach = factor.dblMachSal = factor.dblMat = factor.dblLC =
        factor.dblMachLC = value;
    return factor;
}

TEST(CoefficientKindsTest, SameFactorComparesWhatTheKindAndModeUse)
{
    struct Case
    {
        const char* what;
        EXPENSE_FACTOR a, b;
        bool same;
    };
    const auto with = [](EXPENSE_FACTOR factor, auto change) {
        change(factor);
        return factor;
    };
    const EXPENSE_FACTOR overhead = Record(SI_OVERHEAD, LF_COMPONENT, 0.9);
    // The regional kind keeps its value in К, with Кзп 1.0.
    EXPENSE_FACTOR regional = Record(SI_REGIONAL, LF_FOT, 1.0);
    regional.dblDir = 1.15;
    const Case cases[] = {
        {"equal", overhead, overhead, true},
        {"another type", overhead, with(overhead, [](auto& f) { f.iType = SI_PROFIT; }), false},
        {"another reason", overhead, with(overhead, [](auto& f) { f.wcReason[0] = L'x'; }), false},
        {"another name", overhead, with(overhead, [](auto& f) { f.wcName[0] = L'x'; }), false},
        {"a multiplier overhead does not use", overhead, with(overhead, [](auto& f) { f.dblMat = 5; }), true},
        {"the wages of overhead", overhead, with(overhead, [](auto& f) { f.dblSal = 0.8; }), false},
        {"the general value on direct costs", Record(SI_NONE, LF_DIRECT, 1.1),
         Record(SI_NONE, LF_DIRECT, 1.2), false},
        {"direct against per component", Record(SI_NONE, LF_DIRECT, 1.1), Record(SI_NONE, LF_COMPONENT, 1.1),
         false},
        {"regional values in К", regional, with(regional, [](auto& f) { f.dblDir = 1.3; }), false},
        {"equal regional", regional, regional, true},
        {"territorial labour hours", Record(SI_TERRITORIAL, LF_COMPONENT, 1.1),
         with(Record(SI_TERRITORIAL, LF_COMPONENT, 1.1), [](auto& f) { f.dblLC = 2; }), true},
        {"nearly equal", overhead, with(overhead, [](auto& f) { f.dblSal *= 1 + 1e-14; }), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SameFactor(c.a, c.b), c.same) << c.what;
}

TEST(CoefficientKindsTest, ValuesAreShownAndReadWithTheUsersSeparatorWithoutTouchingTheLocale)
{
    const std::string before = std::setlocale(LC_ALL, nullptr);
    struct Case
    {
        const char* text;
        double value;
        bool percent;
    };
    const Case cases[] = {
        {"12,5", 12.5, false}, {"12.5", 12.5, false}, {"12abc", 12, false}, {"", 1.0, false},
        {"15%", 0.15, true},   {"%", 1.0, true},      {" 7 ", 7, false},    {"-0,5", -0.5, false},
    };
    for (const Case& c : cases) {
        double value = 0;
        EXPECT_EQ(ParseFactorValue(c.text, &value), c.percent) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
    EXPECT_FALSE(ParseFactorValue("2", nullptr));

    EXPECT_EQ(FormatFactorValue(1.15, false), WithUserDecimalPoint("1.15"));
    EXPECT_EQ(FormatFactorValue(0.15, true), "15%");
    EXPECT_EQ(FormatFactorValue(2, true), "200%");
    EXPECT_EQ(FormatFactorValue(1.0 / 3, false), WithUserDecimalPoint("0.333333"));
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
}

TEST(CoefficientKindsTest, AnEntryShowsItsNameValuesAndReason)
{
    EXPENSE_FACTOR index = Record(SI_INDEXING, LF_COMPONENT, 1.0);
    index.dblSal = 2;
    index.dblMach = 3;
    index.dblMachSal = 4;
    index.dblMat = 5;
    EXPECT_EQ(BuildEntryText(index), L"Коэффициент\nКзп=2; Кэмм=3; Кзпм=4; Кмат=5; \nп. 3.1");

    EXPENSE_FACTOR single = Record(SI_NONE, LF_DIRECT, 1.0);
    single.dblDir = 1.5;
    single.fSingle = 1;
    single.wcReason[0] = 0;
    EXPECT_EQ(BuildEntryText(single), ToWide(WithUserDecimalPoint("Коэффициент\nК=1.5")));

    EXPENSE_FACTOR percent = Record(SI_OVERHEAD, LF_FOT | LF_PERCENT, 0.12);
    percent.wcName[0] = 0;
    EXPECT_EQ(BuildEntryText(percent), L"<Нет наименования>\nК=12%\nп. 3.1");

    EXPECT_EQ(BuildEntryText(MakeAppliedFactorsEntry()), L"<Список применённых коэффициентов>");
    EXPECT_EQ(BuildEntryText(Record(SI_TIGHTNESS, LF_DIRECT, 1.0)), L"Коэффициент\nК=1; \nп. 3.1");
}

TEST(CoefficientKindsTest, TheTypeComboOffersTheKindsOfTheMode)
{
    EXPECT_THAT(KindNames(CoeffPageMode::FactorLines, false, false),
                ElementsAre(Pair(SI_NONE, "нет типа"), Pair(SI_TIGHTNESS, "на стесненность"),
                            Pair(SI_REGIONAL, "районный на з/п")));
    EXPECT_THAT(KindNames(CoeffPageMode::Resources, false, true),
                ElementsAre(Pair(SI_INDEXING, "индексация")));
    EXPECT_EQ(KindNames(CoeffPageMode::Rates, false, false).size(), 10u);
    EXPECT_EQ(KindNames(CoeffPageMode::Rates, false, true).size(), 14u);
    EXPECT_EQ(KindNames(CoeffPageMode::Rates, true, true).size(), 15u);
    EXPECT_TRUE(ShowsLineStateBox(CoeffPageMode::Rates, false));
    EXPECT_FALSE(ShowsLineStateBox(CoeffPageMode::Rates, true));
    EXPECT_FALSE(ShowsLineStateBox(CoeffPageMode::FactorLines, false));
}

TEST(CoefficientKindsTest, KindsAreCompatibleByTheirGroups)
{
    EXPECT_TRUE(AreKindsCompatible(SI_INDEXING, SI_INDEXING));
    EXPECT_FALSE(AreKindsCompatible(SI_INDEXING, SI_OVERHEAD));
    EXPECT_TRUE(AreKindsCompatible(SI_OVERHEAD, SI_PROFIT_BASE));
    EXPECT_TRUE(AreKindsCompatible(SI_PROFIT_BASE_CORRECTION, SI_EQUIPMENT));
    EXPECT_FALSE(AreKindsCompatible(SI_EQUIPMENT, SI_EQUIPMENT));
    EXPECT_TRUE(AreKindsCompatible(SI_PROFIT_CORRECTION, SI_NONE));
    EXPECT_FALSE(AreKindsCompatible(SI_NONE, SI_PROFIT_CORRECTION));
}

} // namespace
