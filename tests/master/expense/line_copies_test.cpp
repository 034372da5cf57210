// What one host line hands to another when a line is copied.

#include "master/expense/line_copies.h"

#include "common/host_values.h"
#include "devhost/host/form_line.h"
#include "host/host_line.h"
#include "host/host_values.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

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
