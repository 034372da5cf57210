#include "ui/coefficients/coefficient_values.h"

#include "ui/coefficients/coeff_sub_dialogs.h"

#include "common/numbers.h"
#include "ui/coefficients/coefficient_ids.h"
#include "ui/coefficients/coefficient_kinds.h"

#include <gmock/gmock.h>

#include <clocale>

using testing::ElementsAre;
using testing::Pair;

namespace {

EXPENSE_FACTOR Record(int type, std::uint32_t flags, std::uint8_t single)
{
    EXPENSE_FACTOR factor = MakeNewEntryFactor();
    factor.iType = type;
    factor.dwFlags = flags;
    factor.fSingle = single;
    factor.dblDir = 1.5;
    factor.dblSal = 2;
    factor.dblMach = 3;
    factor.dblMachSal = 4;
    factor.dblMat = 5;
    factor.dblLC = 6;
    factor.dblMachLC = 7;
    return factor;
}

TEST(CoefficientValuesTest, TheGeneralSubDialogShowsWhatEachKindUses)
{
    CNoneValues none;
    none.Load(Record(SI_NONE, LF_COMPONENT, 2), SI_NONE);
    EXPECT_EQ(none.values.mode, 1);
    EXPECT_TRUE(none.values.checks[IDC_COEFF_WITH_DEFINER]);
    EXPECT_TRUE(none.Enabled(0x3FF)[IDC_COEFF_DEFINER]);
    none.values.checks[IDC_COEFF_WITH_DEFINER] = false;
    EXPENSE_FACTOR saved = Record(SI_NONE, LF_COMPONENT | LF_JOBKIND_INDICIAL, 2);
    none.Save(saved, 1.0);
    EXPECT_EQ(saved.fSingle, 0);
    EXPECT_EQ(saved.dwFlags, LF_COMPONENT) << "the whole flag word is the sub-dialog's";

    none.Load(Record(SI_TECH_UNIT, LF_COMPONENT, 2), SI_TECH_UNIT);
    EXPECT_FALSE(none.values.checks[IDC_COEFF_WITH_DEFINER]);

    EXPENSE_FACTOR winter = Record(SI_WINTER, LF_COMPONENT, 0);
    none.Load(winter, SI_WINTER);
    EXPECT_EQ(none.values.texts[IDC_COEFF_KMAT], "1");
    EXPECT_FALSE(none.Enabled(0x3FF)[IDC_COEFF_KMAT]);
    EXPECT_THAT(none.LinkedEdits(IDC_COEFF_KEMM), testing::IsEmpty());
    none.Save(winter, 1.0);
    EXPECT_EQ(winter.dblMat, 1.0);

    EXPENSE_FACTOR tightness = Record(SI_TIGHTNESS, LF_COMPONENT, 0);
    none.Load(tightness, SI_TIGHTNESS);
    EXPECT_EQ(none.values.texts[IDC_COEFF_KMAT], "0");
    EXPECT_THAT(none.LinkedEdits(IDC_COEFF_KEMM), ElementsAre(IDC_COEFF_KZPM, IDC_COEFF_KTZTM));
    none.Save(tightness, 1.0);
    EXPECT_EQ(tightness.dblMat, 0.0) << "tightness keeps no materials";

    EXPENSE_FACTOR material = Record(SI_WINTER_MATERIAL, LF_COMPONENT, 0);
    none.Load(material, SI_WINTER_MATERIAL);
    const std::map<int, bool> enabled = none.Enabled(0x3FF);
    EXPECT_TRUE(enabled.at(IDC_COEFF_KMAT));
    EXPECT_FALSE(enabled.at(IDC_COEFF_KZP));
    none.Save(material, 1.0);
    EXPECT_EQ(material.dblSal, 1.0);
    EXPECT_EQ(material.dblMat, 5.0);
}

TEST(CoefficientValuesTest, OneValueInPercentMakesTheWholeRecordPercent)
{
    CNoneValues none;
    EXPENSE_FACTOR factor = Record(SI_NONE, LF_COMPONENT, 0);
    none.Load(factor, SI_NONE);
    none.values.texts[IDC_COEFF_KZP] = "15%";
    none.values.texts[IDC_COEFF_KEMM] = "2";
    none.Save(factor, 1.0);
    EXPECT_DOUBLE_EQ(factor.dblSal, 0.15);
    EXPECT_NE(factor.dwFlags & LF_PERCENT, 0u);
    none.Load(factor, SI_NONE);
    EXPECT_EQ(none.values.texts[IDC_COEFF_KZP], "15%");
    EXPECT_EQ(none.values.texts[IDC_COEFF_KEMM], "200%");
}

TEST(CoefficientValuesTest, IndexAndTerritorialSubDialogs)
{
    CIndexValues index;
    EXPENSE_FACTOR factor = Record(SI_INDEXING, LF_COMPONENT | LF_JOBKIND_INDICIAL | LF_FOT, 0);
    index.Load(factor, SI_INDEXING);
    EXPECT_EQ(index.values.mode, 1);
    index.values.texts[IDC_COEFF_KZP] = "2,5";
    index.Save(factor, 1.0);
    EXPECT_EQ(factor.dwFlags, LF_COMPONENT | LF_JOBKIND_INDICIAL) << "only the job kind's flag stays";
    EXPECT_DOUBLE_EQ(factor.dblMachSal, 2.5);
    EXPECT_EQ(factor.dblLC, 1.0);

    CTerritorialValues territorial;
    EXPENSE_FACTOR old = Record(SI_TERRITORIAL, LF_COMPONENT, 0xFF);
    territorial.Load(old, SI_OVERHEAD);
    EXPECT_EQ(territorial.values.texts[IDC_TER_KZP], WithUserDecimalPoint("1.5"));
    EXPECT_EQ(territorial.values.texts[IDC_TER_KZPM], WithUserDecimalPoint("1.5"));
    EXPECT_EQ(territorial.values.texts[IDC_TER_KEMM], "1");
    EXPECT_THAT(territorial.LinkedEdits(IDC_TER_KEMM), ElementsAre(IDC_TER_KZPM));
}

TEST(CoefficientValuesTest, ProfitAndCorrectionKeepTheirOneValue)
{
    CProfitValues profit;
    EXPENSE_FACTOR overhead = Record(SI_OVERHEAD, LF_FOT | LF_JOBKIND_INDIRECT | LF_JOBKIND_INDICIAL, 0);
    profit.Load(overhead, SI_OVERHEAD);
    EXPECT_EQ(profit.values.mode, 1);
    profit.values.texts[IDC_COEFF_PROFIT_VALUE] = "12%";
    profit.Save(overhead, 1.0);
    EXPECT_DOUBLE_EQ(overhead.dblDir, 0.12);
    EXPECT_DOUBLE_EQ(overhead.dblSal, 0.12);
    EXPECT_EQ(overhead.dblMat, 1.0);
    EXPECT_EQ(overhead.dwFlags, LF_FOT | LF_PERCENT | LF_JOBKIND_INDIRECT);

    EXPENSE_FACTOR machinists = Record(SI_MACH_SALARY_OVERHEAD, LF_FOT, 0);
    profit.Load(machinists, SI_MACH_SALARY_OVERHEAD);
    profit.Save(machinists, 1.0);
    EXPECT_EQ(machinists.dblMachSal, 1.5);
    EXPECT_EQ(machinists.dblSal, 1.0);

    EXPENSE_FACTOR regional = Record(SI_REGIONAL, LF_FOT | LF_JOBKIND_INDICIAL | LF_JOBKIND_INDIRECT, 0);
    profit.Load(regional, SI_REGIONAL);
    profit.Save(regional, 1.0);
    EXPECT_EQ(regional.dwFlags, LF_FOT | LF_JOBKIND_INDICIAL);
    EXPECT_EQ(regional.dblSal, 1.0);

    CCorrectionValues correction;
    EXPENSE_FACTOR corr = Record(SI_OVERHEAD_CORRECTION, LF_COMPONENT, 0);
    correction.Load(corr, SI_OVERHEAD_CORRECTION);
    correction.values.texts[IDC_COEFF_CORRECTION_VALUE] = "0.9";
    correction.Save(corr, 7.0);
    EXPECT_DOUBLE_EQ(corr.dblDir, 0.9);
    EXPECT_EQ(corr.dblSal, 2.0);
    EXPECT_EQ(corr.fSingle, 0);
    EXPECT_EQ(corr.dwFlags, LF_DIRECT);
}

TEST(CoefficientValuesTest, TheAppliedKindsAreListedHeaviestFirst)
{
    const std::set<int> kinds{SI_PROFIT, SI_INDEXING, SI_TERRITORIAL, SI_WINTER};
    const std::map<int, std::string> names = KindNames(CoeffPageMode::Rates, false, false);
    EXPECT_THAT(AppliedKindItems(&kinds, &names),
                ElementsAre(Pair(SI_TERRITORIAL, "территориальный"), Pair(SI_INDEXING, "индексация"),
                            Pair(SI_PROFIT, "сметная прибыль"), Pair(SI_WINTER, "нет типа")));
    EXPECT_THAT(AppliedKindItems(nullptr, &names), testing::IsEmpty());
}

TEST(CoefficientValuesTest, TheSubDialogsLeaveTheProcessLocaleAsItWas)
{
    const std::string before = std::setlocale(LC_ALL, nullptr);
    {
        const CCoeffNoneDlg none;
        const CCoeffIndexDlg index;
        const CCoeffProfitDlg profit;
        const CCoeffCorrectionDlg correction;
        const CCoeffTerDlg territorial;
        const CCoeffFakeDlg kinds(nullptr, nullptr);
    }
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
}

} // namespace
