// A cost total rounded by the master, and a wide text compared with its narrow form.

#include "common/host_values.h"
#include "common/text.h"
#include "host/host_line.h"
#include "host/host_values.h"
#include "master/expense/line_field_services.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

std::vector<double> Values(const TOTAL_VALUE& total)
{
    return {total.dblDir, total.dblSal, total.dblMach,  total.dblMachSal,
            total.dblMat, total.dblLC,  total.dblMachLC};
}

} // namespace

TEST_F(InProcessMasterTest, TotalRoundsMoneyAndLabourHoursEachToTheirDigits)
{
    const TOTAL_VALUE total{10.6, 1.4, 2.7, 0.0, 3.4, 1.234, 0.004};
    EXPECT_THAT(Values(RoundTotalValue(*master, total, 2, 0)),
                ElementsAre(11.0, 1.0, 3.0, 0.0, 3.0, 1.23, 0.0));
}

TEST(TextDiffersFromAnsiTest, ComparesInTheAnsiCodePage)
{
    EXPECT_FALSE(TextDiffersFromAnsi(L"Щебень", ToAnsi(L"Щебень")));
    EXPECT_TRUE(TextDiffersFromAnsi(L"Щебень", ToAnsi(L"щебень"))) << "letter case counts";
    EXPECT_TRUE(TextDiffersFromAnsi(L"Щебень", ToAnsi(L"Щебень ")));
}

TEST_F(HostTest, EveryFieldOfALineGoesToTheOther)
{
    const auto source = MakeCom<devhost::FormLine>();
    const auto destination = MakeCom<devhost::FormLine>();
    ASSERT_TRUE(SetLinePropertyTextW(source.Get(), 1, L"01-01-001-01"));
    ASSERT_TRUE(SetLinePropertyTextW(source.Get(), 2, L"Разработка грунта"));
    const ComPtr<IUnknown> held =
        QueryAs<IUnknown>(static_cast<IFormLine*>(MakeCom<devhost::FormLine>().Get()));
    ComPtr<IQVCellData> field;
    ASSERT_EQ(source->GetProperty(3, field.Put()), S_OK);
    ASSERT_EQ(QueryAs<ICalcContextReceiver>(field)->SetCalcContext(held.Get()), S_OK);

    CopyLineProperties(source.Get(), destination.Get());
    EXPECT_EQ(GetLinePropertyText(destination.Get(), 1), L"01-01-001-01");
    EXPECT_EQ(GetLinePropertyText(destination.Get(), 2), L"Разработка грунта");
    ComPtr<IQVCellData> copied;
    ASSERT_EQ(destination->GetProperty(3, copied.Put()), S_OK);
    ComPtr<IUnknown> object;
    QueryAs<ICalcContextReceiver>(copied)->GetCalcContext(object.Put());
    EXPECT_EQ(object.Get(), held.Get()) << "the held object is handed over";

    CopyLineProperties(nullptr, destination.Get());
    CopyLineProperties(source.Get(), nullptr);
}
