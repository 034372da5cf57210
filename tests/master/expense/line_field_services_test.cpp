// A line's fields copied into another line, and a wide text compared with its narrow form.

#include "common/host_values.h"
#include "common/text.h"
#include "host/host_line.h"
#include "host/host_values.h"
#include "master/expense/line_field_services.h"
#include "tests/master/expense/in_process_master.h"

#include <gmock/gmock.h>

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
