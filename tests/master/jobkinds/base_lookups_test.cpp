// Names that arrive as text, resolved in the reference databases.

#include "common/host_records.h"
#include "common/text.h"
#include "devhost/reference/reference_server.h"
#include "master/jobkinds/base_lookups.h"
#include "tests/support/error_of.h"
#include "tests/support/facade_stand_in.h"

#include <gmock/gmock.h>

namespace {

using devhost::sample::kIndirect2020;
using devhost::sample::kRates2020;

class BaseLookupsTest : public testing::Test
{
protected:
    BaseLookupsTest()
    {
        for (devhost::RefBase& base : server.data.bases)
            if (base.code == kRates2020)
                base.properties = {{"BASEMODELX", L"1"}, {"BASE", L"3"}, {"BASEMODEL", L"2"}};
            else if (base.code == kIndirect2020)
                base.properties = {{"BASEMODEL", L"1"}};
    }

    devhost::ReferenceServer server;
};

int ClosedBaseInfo(FACADE_REQUEST*)
{
    throw ECOMError(E_ACCESSDENIED, L"База закрыта");
}

} // namespace

TEST_F(BaseLookupsTest, ALookUpThatFailsFindsNothingAndLeavesTheThreadsErrorInformationAsItWas)
{
    FacadeStandIn facade;
    facade->GetBaseInfo = &ClosedBaseInfo;
    ErrorToHResult(ECOMError(E_ABORT, L"Прежняя ошибка"));

    EXPECT_EQ(GetBaseNameByCode(kRates2020), L"");
    EXPECT_EQ(GetBasePropertyText(kRates2020, L"BASEMODEL"), L"");
    EXPECT_EQ(ThreadErrorText(), L"Прежняя ошибка");
}

TEST_F(BaseLookupsTest, PropertiesAreFoundByTheirWholeName)
{
    EXPECT_EQ(GetBasePropertyText(kRates2020, L"BASEMODEL"), L"2");
    EXPECT_EQ(GetBasePropertyText(kRates2020, L"BASEMOD"), L"") << "a beginning of a name is no match";
    EXPECT_TRUE(IsBaseModel2(kRates2020));
    EXPECT_FALSE(IsBaseModel2(kIndirect2020));
    EXPECT_EQ(GetBasePropertyText(L"", L"BASEMODEL"), L"");

    server.ClearCalls();
    EXPECT_EQ(GetBaseNameByCode(L""), L"");
    EXPECT_TRUE(server.Calls().empty()) << "an empty code is not asked for";
    EXPECT_EQ(GetBaseNameByCode(kRates2020), L"Сметные нормы 2020");
}

TEST_F(BaseLookupsTest, IndirectJobKindsByName)
{
    JOBKIND_RECORD found = NoJobKind();
    const std::wstring name = L"Земляные работы, выполняемые механизированным способом";
    ASSERT_TRUE(FindJobKindByName(name, L"НР", 2020, found, ToAnsi(kIndirect2020), true));
    EXPECT_EQ(found.iID, devhost::sample::kMechanisedEarthWorksId);
    found = NoJobKind();
    ASSERT_TRUE(FindJobKindByName(name, L"НР", 2020, found, ToAnsi(kIndirect2020), false));
    EXPECT_EQ(found.iID, devhost::sample::kMechanisedEarthWorksId);

    JOBKIND_RECORD untouched = NoJobKind();
    untouched.iID = 5;
    EXPECT_FALSE(FindJobKindByName(L"Кровля", L"НР", 2020, untouched, ToAnsi(kIndirect2020), true));
    EXPECT_EQ(untouched.iID, 5);
}
