#include "tests/ui/selection/selection_fixture.h"

#include "common/numbers.h"
#include "ui/selection/coefficient_objects.h"
#include "ui/selection/coefficient_texts.h"

namespace {

struct SameCase
{
    const char* what;
    EXPENSE_FACTOR a;
    EXPENSE_FACTOR b;
    bool mtsn;
    bool same;
};

EXPENSE_FACTOR With(EXPENSE_FACTOR factor, double EXPENSE_FACTOR::*field, double value)
{
    factor.*field = value;
    return factor;
}

EXPENSE_FACTOR WithReason(EXPENSE_FACTOR factor, const wchar_t* reason)
{
    CopyText(factor.wcReason, reason);
    return factor;
}

TEST(CoefficientIdentityTest, SameCoefficientByTheValuesOfItsKind)
{
    const EXPENSE_FACTOR profit = Factor(SI_PROFIT, L"П", L"СП", 1.0, LF_FOT);
    const EXPENSE_FACTOR regional = Factor(SI_REGIONAL, L"Р", L"Районный", 1.0, LF_FOT);
    const EXPENSE_FACTOR direct = Factor(SI_NONE, L"Д", L"Прямой", 1.0, LF_DIRECT);
    const EXPENSE_FACTOR winter = Factor(SI_WINTER, L"З", L"Зимний", 1.0, LF_COMPONENT);
    const SameCase cases[] = {
        {"within the tolerance", profit, With(profit, &EXPENSE_FACTOR::dblSal, 1.0 + 1e-13), false, true},
        {"beyond it", profit, With(profit, &EXPENSE_FACTOR::dblSal, 1.001), false, false},
        {"profit ignores К", profit, With(profit, &EXPENSE_FACTOR::dblDir, 2.0), false, true},
        {"regional compares its К too", regional, With(regional, &EXPENSE_FACTOR::dblDir, 1.15), false,
         false},
        {"direct compares only К", direct, With(direct, &EXPENSE_FACTOR::dblSal, 3.0), false, true},
        {"another kind", profit, Factor(SI_OVERHEAD, L"П", L"СП", 1.0, LF_FOT), false, false},
        {"another code", profit, Factor(SI_PROFIT, L"П2", L"СП", 1.0, LF_FOT), false, false},
        {"another reason", profit, WithReason(profit, L"другое"), false, false},
        {"MTSN profit without its reason", profit, WithReason(profit, L"другое"), true, true},
        {"MTSN winter ignores Ктзтм", winter, With(winter, &EXPENSE_FACTOR::dblMachLC, 2.0), true, true},
        {"winter compares Ктзтм", winter, With(winter, &EXPENSE_FACTOR::dblMachLC, 2.0), false, false},
        {"no common way of applying", direct, Factor(SI_NONE, L"Д", L"Прямой", 1.0, LF_FOT), false, false},
    };
    for (const SameCase& test : cases)
        EXPECT_EQ(IsSameFactorRecord(test.a, test.b, test.mtsn), test.same) << test.what;
}

TEST(CoefficientIdentityTest, ObjectComparesTheWidthsOfARecord)
{
    const std::wstring longCode(60, L'7');
    EXPENSE_FACTOR record = Factor(SI_TECH_UNIT, longCode, L"Тех.часть");
    COwnIdCounter ids;
    ComPtr<IQVExpCoeff> object;
    ASSERT_EQ(BuildCoefficientObject(record, object.Put(), 0, 0, ids), S_OK);
    BSTR code = SysAllocString(longCode.c_str());
    object->SetText(ExpText::CODE, &code);
    SysFreeString(code);

    // The record keeps 49 characters, the object all 60: they are one coefficient.
    EXPECT_TRUE(IsCoeffEqualToRecord(*object.Get(), record, false));
    EXPENSE_FACTOR shorter = record;
    shorter.wcCode[48] = L'\0';
    EXPECT_FALSE(IsSameFactorRecord(record, shorter, false));
}

TEST(CoefficientIdentityTest, SimilarIsAnotherUntypedCoefficientWithTheSameValues)
{
    const CCoeffView first = ViewOf(Factor(SI_USER_DEFINED, L"A", L"Первый", 1.2));
    EXPECT_TRUE(IsSimilarCoefficient(first, ViewOf(Factor(SI_TECH_UNIT, L"B", L"Второй", 1.2))));
    EXPECT_FALSE(IsSimilarCoefficient(first, ViewOf(Factor(SI_USER_DEFINED, L"A", L"Первый", 1.2))));
    EXPECT_FALSE(IsSimilarCoefficient(first, ViewOf(Factor(SI_TECH_UNIT, L"B", L"Второй", 1.3))));
    EXPECT_FALSE(IsSimilarCoefficient(first, ViewOf(Factor(SI_PROFIT, L"B", L"Второй", 1.2))));
}

struct TextCase
{
    EXPENSE_FACTOR factor;
    int origin;
    const char* category;
    const char* values;
};

TEST(CoefficientTextsTest, RowShowsKindAndTheValuesItAppliesBy)
{
    EXPENSE_FACTOR overhead = Factor(SI_OVERHEAD, L"Н", L"НР", 1.0, LF_FOT);
    overhead.dblSal = 1.25;
    EXPENSE_FACTOR plain = Factor(SI_OVERHEAD, L"Н", L"НР", 1.0, 0);
    plain.dblDir = 0.9;
    EXPENSE_FACTOR machinists = Factor(SI_MACH_SALARY_PROFIT, L"М", L"СП от ЗПм", 1.0, 0);
    machinists.dblDir = 0.8;
    const TextCase cases[] = {
        {overhead, 0, "НР", "Кфот=1.25; "},
        {plain, 1, "НР ВР", "К=0.9; "},
        {machinists, 2, "СП от ЗПм Польз.", "Кзпм=0.8; "},
        {Factor(SI_USER_DEFINED, L"U", L"U", 1.5), 1, "Пользовательский",
         "Кзп=1.5; Кэмм=1.5; Кзпм=1.5; Кмат=1.5; Ктзт=1.5; Ктзтм=1.5; "},
        {Factor(SI_TECH_UNIT, L"T", L"T", 2.0, LF_DIRECT), 2, "Тех.части Польз.", "К=2; "},
        {Factor(SI_FAKE, L"F", L"F"), 1, "", ""},
        {Factor(SI_INDEXING, L"I", L"I", 3.0, 0), 0, "Индексация", "Ипр=3; "},
    };
    for (const TextCase& test : cases) {
        const CCoeffView view = ViewOf(test.factor);
        EXPECT_EQ(FormatCategoryText(view.type, test.origin, ""), test.category) << test.category;
        EXPECT_EQ(FormatValueText(view, false), WithUserDecimalPoint(test.values)) << test.category;
    }
    EXPECT_EQ(FormatCategoryText(SI_TECH_UNIT, 1, "ГЭСН-2020"), "ГЭСН-2020, Тех.части");
}

TEST(CoefficientTextsTest, QuestionNamesTheCoefficientAndItsValues)
{
    EXPENSE_FACTOR profit = Factor(SI_PROFIT, L"П-1", L"Сметная прибыль", 1.0, LF_FOT);
    CopyText(profit.wcReason, L"МДС");
    profit.dblSal = 0.85;
    EXPECT_EQ(
        FormatAlreadyAppliedText(ViewOf(profit), false),
        "Коэффициент СП уже применен.\r\n\nШифр: П-1\r\nНаименование: Сметная прибыль\r\nОбоснование: МДС\r\n"
        "Значения: Кфот=" +
            WithUserDecimalPoint("0.85") + "\r\n\nЗаменить коэффициент СП?");
    EXPECT_EQ(FormatKindConflictText(SI_MACH_SALARY_OVERHEAD),
              "Такой тип коэффициента уже применен.\r\n\nЗаменить коэффициент?");
}

} // namespace
