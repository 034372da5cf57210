#include "refdb/cost_converters.h"

#include "common/text.h"

#include <gmock/gmock.h>

namespace {

TEST(CostConverterTest, APriceBaseMaterialBecomesTheLinesResource)
{
    BASE_MATERIAL material{};
    CopyText(material.wcCode, WideView(L"101-0001"));
    const std::wstring longName(300, L'В');
    CopyText(material.wcName, WideView(longName));
    CopyText(material.wcUnit, WideView(L"м3"));
    material.dblPrice = 2.5;
    material.dblQuantity = 1.2;
    material.dblBuyPrice = 2.0;
    EXPENSE_MATERIAL line{};
    line.iPos = 7;
    ConvertBaseMaterialToResource(material, line, false);
    EXPECT_EQ(std::wstring(line.wcName), longName.substr(0, 255));
    EXPECT_DOUBLE_EQ(line.dblRate, 1.2);
    EXPECT_DOUBLE_EQ(line.dblBuyPrice, 2.0);
    EXPECT_EQ(line.iPos, 7);

    CopyText(line.wcName, WideView(L"своё"));
    material.dblPrice = 3.0;
    ConvertBaseMaterialToResource(material, line, true);
    EXPECT_EQ(std::wstring(line.wcName), L"своё");
    EXPECT_DOUBLE_EQ(line.dblPrice, 3.0);
}

TEST(CostConverterTest, LoadingAndUnloadingAreTwoLinesOfOneRecord)
{
    BASE_LOADUNLOAD record{};
    CopyText(record.wcName, WideView(L"грунт"));
    record.dblLoadPrice = 3.5;
    record.dblLoadRate = 1.0;
    record.dblUnloadPrice = 2.1;
    record.dblUnloadRate = 0.5;
    EXPENSE_MATERIAL loading{};
    ConvertBaseLoadingToResource(record, loading, false);
    EXPECT_EQ(std::wstring(loading.wcName), L"Погрузочные работы: грунт");
    EXPECT_DOUBLE_EQ(loading.dblPrice, 3.5);
    EXPECT_DOUBLE_EQ(loading.dblRate, 1.0);
    EXPENSE_MATERIAL unloading{};
    ConvertBaseUnloadingToResource(record, unloading, false);
    EXPECT_EQ(std::wstring(unloading.wcName), L"Разгрузочные работы: грунт");
    EXPECT_DOUBLE_EQ(unloading.dblRate, 0.5);

    BASE_TRANSPORT transport{};
    transport.iPos = 4;
    transport.dblPrice = 15;
    EXPENSE_MATERIAL carried{};
    carried.dblRate = 9;
    ConvertBaseTransportToResource(transport, carried, false);
    EXPECT_EQ(carried.iPos, 4);
    EXPECT_DOUBLE_EQ(carried.dblRate, 9.0);

    BASE_LABOUR worker{};
    CopyText(worker.wcCode, WideView(std::wstring(30, L'1')));
    worker.dblGrade = 3.5;
    LabourCost labour{};
    ConvertBaseLabourToResource(worker, labour, false);
    EXPECT_EQ(std::wstring(labour.wcCode), std::wstring(19, L'1'));
    EXPECT_DOUBLE_EQ(labour.dblAverageGrade, 3.5);
}

TEST(CostConverterTest, ALinesMaterialBecomesAQuery)
{
    EXPENSE_MATERIAL line{};
    CopyText(line.wcCode, WideView(L"101-0001"));
    line.dblPrice = 2.5;
    line.dblRate = 1.5;
    SINGLE_EXPENSE rate{};
    CopyText(rate.wcCode, WideView(L"01-01-001-01"));
    BASE_MATERIAL query;
    ConvertResourceToBaseMaterial(query, line, &rate);
    EXPECT_EQ(std::wstring(query.wcRateCode), L"01-01-001-01");
    EXPECT_DOUBLE_EQ(query.dblQuantity, 1.5);
    EXPECT_DOUBLE_EQ(query.dblPrice, 0.0);
    ConvertResourceToBaseMaterial(query, line, nullptr);
    EXPECT_EQ(query.wcRateCode[0], 0);
}

TEST(CostConverterTest, CostBlocksAddComponentByComponent)
{
    TOTAL_VALUE total{1, 2, 3, 4, 5, 6, 7};
    const TOTAL_VALUE added{10, 20, 30, 40, 50, 60, 70};
    AddCostComponents(total, added);
    EXPECT_DOUBLE_EQ(total.dblDir, 11.0);
    EXPECT_DOUBLE_EQ(total.dblMat, 55.0);
    EXPECT_DOUBLE_EQ(total.dblMachLC, 77.0);
}

TEST(CostConverterTest, ARateWithOnlyADirectCostLacksItsComponents)
{
    EXPECT_TRUE(CheckRateComponents(nullptr));
    SINGLE_EXPENSE rate{};
    EXPECT_TRUE(CheckRateComponents(&rate));
    rate.dblDirectCost = 100;
    EXPECT_FALSE(CheckRateComponents(&rate));
    rate.dblMachSalary = 10;
    EXPECT_FALSE(CheckRateComponents(&rate)) << "machinists' wages are not a component of their own here";
    rate.dblMaterials = 1e-300;
    EXPECT_TRUE(CheckRateComponents(&rate));
}

} // namespace
