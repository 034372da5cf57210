#include "common/text.h"
#include "devhost/host/host.h"
#include "devhost/reference/reference_server.h"
#include "master/resources/cost_requests.h"
#include "master/resources/rate_resources.h"

#include <gtest/gtest.h>

namespace {

TEST(CostRequestTest, AMachineIsAskedForByItsTextsNormAndRate)
{
    EXPENSE_MACHINE machine{};
    CopyText(machine.wcCode, L"91.05");
    CopyText(machine.wcName, L"Краны");
    CopyText(machine.wcUnit, L"маш.-ч");
    machine.dblRate = 1.5;
    SINGLE_EXPENSE rate{};
    CopyText(rate.wcCode, L"01-01-001");
    CopyText(rate.wcName, L"Разработка грунта");
    BASE_MACHINE request{};
    request.dblPrice = 99;

    ConvertResourceToBaseMachine(request, machine, &rate);

    EXPECT_STREQ(request.wcCode, L"91.05");
    EXPECT_STREQ(request.wcName, L"Краны");
    EXPECT_STREQ(request.wcUnit, L"маш.-ч");
    EXPECT_STREQ(request.wcRateCode, L"01-01-001");
    EXPECT_STREQ(request.wcRateName, L"Разработка грунта");
    EXPECT_EQ(request.dblQuantity, 1.5);
    EXPECT_EQ(request.dblPrice, 0.0);

    ConvertResourceToBaseMachine(request, machine, nullptr);
    EXPECT_STREQ(request.wcRateCode, L"");
}

TEST(CostRequestTest, TransportAndLoadingCarryTheCallersText)
{
    EXPENSE_MATERIAL resource{};
    CopyText(resource.wcCode, L"ТР-1");
    resource.iPos = 4;
    resource.dblRate = 2.0;
    BASE_TRANSPORT transport{};
    BASE_LOADUNLOAD loading{};

    ConvertResourceToBaseTransport(transport, resource, "Класс 1");
    ConvertResourceToBaseLoadUnload(loading, resource, "Погрузка");

    EXPECT_EQ(transport.iPos, 4);
    EXPECT_STREQ(transport.wcSecondText, L"Класс 1");
    EXPECT_EQ(transport.dblQuantity, 2.0);
    EXPECT_STREQ(loading.wcCode, L"ТР-1");
    EXPECT_STREQ(loading.wcSecondText, L"Погрузка");
    EXPECT_EQ(loading.dblQuantity, 2.0);
}

TEST(CostRequestTest, MaterialRequestsOrderByTheirTextsWithoutCaseThenByNorm)
{
    BASE_MATERIAL a{};
    BASE_MATERIAL b{};
    CopyText(a.wcCode, L"абв");
    CopyText(b.wcCode, L"АБВ");
    a.dblQuantity = 1.0;
    b.dblQuantity = 2.0;
    EXPECT_TRUE(CompareBaseCostRequests(a, b));
    EXPECT_FALSE(CompareBaseCostRequests(b, a));

    CopyText(a.wcUnit, L"т");
    EXPECT_FALSE(CompareBaseCostRequests(a, b));
    CopyText(b.wcName, L"Б");
    CopyText(a.wcName, L"а");
    EXPECT_TRUE(CompareBaseCostRequests(a, b));
}

} // namespace

namespace {

TEST(MachinistWageRateTest, ComesFromThePriceBaseOfThePeriod)
{
    const devhost::Host host;
    const devhost::ReferenceServer server;
    const std::wstring code = devhost::sample::kExcavator;
    const std::string prices2020 = ToAnsi(devhost::sample::kPrices2020);

    EXPECT_EQ(LookupMachinistWageRate(code.c_str(), 1, 2020, "", prices2020.c_str()), 450.0);
    EXPECT_EQ(
        LookupMachinistWageRate(code.c_str(), 1, 2024, "", ToAnsi(devhost::sample::kPrices2024).c_str()),
        540.0);
    EXPECT_EQ(LookupMachinistWageRate(L"НЕТ-ТАКОЙ", 1, 2020, "", prices2020.c_str()), 0.0);
    EXPECT_EQ(LookupMachinistWageRate(std::wstring(300, L'9').c_str(), 1, 2020, "", prices2020.c_str()), 0.0)
        << "a code longer than its field is cut, not overrun";
}

} // namespace
