#include "master/jobkinds/factor_records.h"

#include "common/text.h"
#include "refdb/factor_records.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

using testing::ElementsAre;

namespace {

EXPENSE_FACTOR Factor(int type, uint32_t flags = LF_COMPONENT, const wchar_t* name = L"")
{
    EXPENSE_FACTOR factor = MakeFactorReadDefaults();
    factor.iType = type;
    factor.dwFlags = flags;
    CopyText(factor.wcName, name);
    return factor;
}

std::vector<int> TypesOf(const std::vector<EXPENSE_FACTOR>& factors)
{
    std::vector<int> types;
    for (const EXPENSE_FACTOR& factor : factors)
        types.push_back(factor.iType);
    return types;
}

} // namespace

TEST(FactorRecordsTest, NeutralityDependsOnTheKind)
{
    EXPENSE_FACTOR tightness = Factor(SI_TIGHTNESS);
    tightness.dblMat = 2.0;
    EXPECT_TRUE(IsNeutralFactor(tightness, 1.0)) << "cramped conditions leave materials alone";
    tightness.iType = SI_NONE;
    EXPECT_FALSE(IsNeutralFactor(tightness, 1.0));

    EXPENSE_FACTOR overhead = Factor(SI_OVERHEAD, LF_FOT);
    overhead.dblDir = 0.0;
    EXPECT_TRUE(IsNeutralFactor(overhead, 1.0));
    EXPECT_TRUE(IsNeutralFactor(overhead, 0.0));
    overhead.dblDir = 1.0;
    EXPECT_FALSE(IsNeutralFactor(overhead, 1.0));

    EXPENSE_FACTOR index = Factor(SI_INDEXING);
    index.dblLC = 3.0;
    EXPECT_TRUE(IsNeutralFactor(index, 0.0)) << "an index leaves labour hours alone and is neutral at 1.0";
    index.dblMat = 1.5;
    EXPECT_FALSE(IsNeutralFactor(index, 1.0));

    EXPENSE_FACTOR user = Factor(SI_NONE, 0);
    user.dblDir = 0.0;
    EXPECT_TRUE(IsNeutralFactor(user, 0.0)) << "on a line of coefficients 0.0 changes nothing";
    EXPECT_FALSE(IsNeutralFactor(user, 1.0));

    EXPENSE_FACTOR correction = Factor(SI_PROFIT_CORRECTION, LF_DIRECT);
    correction.dblDir = 0.9;
    EXPECT_FALSE(IsNeutralFactor(correction, 1.0));
    EXPECT_TRUE(IsNeutralFactor(Factor(SI_NDS), 5.0));
}

TEST(FactorRecordsTest, OverheadAndProfitRecordsOfAJobKind)
{
    EXPENSE_FACTOR factor;
    MakeOverheadFactor(factor, false);
    EXPECT_EQ(factor.cbSize, 801);
    EXPECT_EQ(factor.iType, SI_OVERHEAD);
    EXPECT_EQ(factor.dwFlags, LF_FOT);
    EXPECT_STREQ(factor.wcName, L"Накладные расходы");
    EXPECT_EQ(factor.dblMat2, 1.0);
    MakeBaseProfitFactor(factor, true);
    EXPECT_EQ(factor.iType, SI_PROFIT_BASE);
    EXPECT_STREQ(factor.wcName, L"Сметная прибыль за базисную дату");
    EXPECT_EQ(factor.dblDir, 0.0);
    EXPECT_EQ(factor.dblMachLC, 0.0);
}

TEST(FactorRecordsTest, BaseRecordIsConvertedAndCut)
{
    BASE_FACTOR base{};
    std::strcpy(base.szCode, "К-1");
    std::strcpy(base.szName, "Стесненность");
    std::memset(base.szReason, 'x', sizeof base.szReason);
    std::strcpy(base.szText, "документ");
    base.dblK = 1.2;
    base.dblKMachSalary = 1.3;
    base.dblKMaterials2 = 1.4;
    base.iType = SI_TIGHTNESS;
    base.dwFlags = LF_DIRECT;

    EXPENSE_FACTOR factor = MakeFactorReadDefaults();
    factor.iDefiner = 7;
    ConvertFactorRecordFromAnsi(factor, base);
    EXPECT_STREQ(factor.wcCode, L"К-1");
    EXPECT_STREQ(factor.wcName, L"Стесненность");
    EXPECT_EQ(std::wstring(factor.wcReason), std::wstring(50, L'x'));
    EXPECT_EQ(factor.dblDir, 1.2);
    EXPECT_EQ(factor.dblMachSal, 1.3);
    EXPECT_EQ(factor.dblMat2, 1.4);
    EXPECT_EQ(factor.iDefiner, 7);
    EXPECT_EQ(factor.fSingle, 1);

    for (const int flags : {LF_COMPONENT, LF_COMPONENT | LF_FOT}) {
        base.dwFlags = static_cast<int>(flags);
        ConvertFactorRecordFromAnsi(factor, base);
        EXPECT_EQ(factor.fSingle, 0) << flags;
    }
}

TEST(FactorRecordsTest, CaptionNamesTheJobKindForItsKinds)
{
    EXPENSE_FACTOR overhead = Factor(SI_OVERHEAD, LF_FOT, L"НР");
    AddJobKindCaption(overhead, L"Земляные работы");
    EXPECT_STREQ(overhead.wcName, L"Накладные расходы : Земляные работы");
    EXPENSE_FACTOR base = Factor(SI_PROFIT_BASE, LF_FOT, L"СП");
    AddJobKindCaption(base, L"Бетон");
    EXPECT_STREQ(base.wcName, L"Сметная прибыль(базовая) : Бетон");
    EXPENSE_FACTOR tightness = Factor(SI_TIGHTNESS, LF_COMPONENT, L"Стесненность");
    AddJobKindCaption(tightness, L"Бетон");
    EXPECT_STREQ(tightness.wcName, L"Стесненность");
}

TEST(FactorRecordsTest, ImportedComponentsOfOneCoefficientMerge)
{
    std::vector<EXPENSE_FACTOR> factors;
    const IMPORTED_FACTOR_COMPONENT wages{4, 0, 1.1, L"Стесненность", L"п.1"};
    const IMPORTED_FACTOR_COMPONENT machines{4, 1, 1.2, L"Стесненность", L"п.1"};
    EXPECT_FALSE(MergeImportedFactorComponent(factors, wages, false, SI_NONE, 1.0));
    EXPECT_TRUE(MergeImportedFactorComponent(factors, machines, false, SI_NONE, 1.0));
    ASSERT_EQ(factors.size(), 1u);
    EXPECT_EQ(factors[0].iType, SI_TIGHTNESS);
    EXPECT_EQ(factors[0].dblSal, 1.1);
    EXPECT_EQ(factors[0].dblMach, 1.2);

    EXPECT_FALSE(MergeImportedFactorComponent(factors, machines, false, SI_NONE, 1.0))
        << "a component already set starts a new record";
    EXPECT_EQ(factors.size(), 2u);

    const IMPORTED_FACTOR_COMPONENT overhead{2, 10, 0.95, L"НР", L""};
    EXPECT_FALSE(MergeImportedFactorComponent(factors, overhead, true, SI_NONE, 1.0));
    EXPECT_EQ(factors.back().iType, SI_OVERHEAD);
    EXPECT_EQ(factors.back().dwFlags, LF_DIRECT);
    EXPECT_EQ(factors.back().dblDir, 0.95);

    const IMPORTED_FACTOR_COMPONENT hours{0, 4, 1.3, L"Индекс", L""};
    MergeImportedFactorComponent(factors, hours, false, SI_NONE, 1.0);
    EXPECT_EQ(factors.back().iType, SI_NONE) << "labour hours are no index";
}

TEST(FactorRecordsTest, ListIsOrderedByKindWeight)
{
    std::vector<EXPENSE_FACTOR> factors = {Factor(SI_OVERHEAD), Factor(SI_NONE), Factor(SI_TIGHTNESS),
                                           Factor(SI_INDEXING)};
    SortFactorsByKind(factors);
    EXPECT_THAT(TypesOf(factors), ElementsAre(SI_NONE, SI_INDEXING, SI_OVERHEAD, SI_TIGHTNESS));

    std::vector<EXPENSE_FACTOR> equal = {Factor(SI_TECH_UNIT, 0, L"a"), Factor(SI_NONE, 0, L"b"),
                                         Factor(kExternalPartFactorType)};
    SortFactorsByKind(equal);
    EXPECT_EQ(equal[0].iType, kExternalPartFactorType);
    EXPECT_STREQ(equal[1].wcName, L"a") << "equal weights keep their order";
    EXPECT_EQ(GetFactorKindBit(SI_PROFIT_BASE), 128);
    EXPECT_EQ(GetFactorKindBit(SI_PROFIT), 32);
}
