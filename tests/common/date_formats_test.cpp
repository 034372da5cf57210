#include "common/host_records.h"
#include "common/host_text.h"
#include "common/host_values.h"
#include "common/date_formats.h"
#include "host/host_ids.h"
#include "host/price_index.h"
#include "tests/common/property_master.h"
#include "tests/support/host_test.h"

#include <gtest/gtest.h>

namespace {

using devhost::ValueClass;

using DateFormatsTest = HostTest;

TEST_F(DateFormatsTest, DisplayFormatsApplyToDatesOnly)
{
    const ComPtr<IQVCellData> date = Value(ValueClass::Date);
    date->SetText(L"01.06.2001");
    EXPECT_TRUE(SetValueDisplayFormat(date.Get(), L"MMMM yyyy"));
    EXPECT_TRUE(SetValueDisplayFormatA(date.Get(), "dd.MM.yyyy"));
    EXPECT_FALSE(SetValueDisplayFormat(Value(ValueClass::Number).Get(), L"MMMM yyyy"));
    EXPECT_FALSE(SetValueDisplayFormat(nullptr, L"MMMM yyyy"));

    const std::wstring plain = GetValueTextInFormat(date.Get(), nullptr);
    EXPECT_FALSE(plain.empty());
    EXPECT_EQ(GetValueTextInFormat(Value(ValueClass::Number).Get(), nullptr), L"");
    EXPECT_EQ(GetValueTextInFormat(Value(ValueClass::Number).Get(), L"yyyy"), L"");
    EXPECT_EQ(GetValueObjectText(date.Get()), plain) << "a clone takes the format";
}

} // namespace
