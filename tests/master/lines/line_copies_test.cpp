// What one host line hands to another when a line is copied.

#include "master/lines/line_copies.h"

#include "common/host_values.h"
#include "devhost/host/form_line.h"
#include "host/host_line.h"
#include "host/host_values.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

namespace {

/// A line whose cell attributes cannot be read.
class UnreadableLine : public devhost::FormLine
{
public:
    HRESULT STDMETHODCALLTYPE GetCellAttributeBlock(int32_t, int32_t, BYTE**, int32_t*) override
    {
        return E_FAIL;
    }
};

std::vector<uint8_t> AttributesOf(IFormLine& line)
{
    TaskPtr<BYTE> block;
    int32_t size = 0;
    ThrowIfFailed(line.GetCellAttributeBlock(0, 0, block.Put(), &size));
    return std::vector<uint8_t>(block.Get(), block.Get() + size);
}

} // namespace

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

TEST(LineCopiesTest, CopiesCellAttributesAndTheLineValue)
{
    const auto source = MakeCom<devhost::FormLine>();
    const auto target = MakeCom<devhost::FormLine>();
    source->SetCellAttribute1(3, 0xFF00);
    source->SetLineValue(7);

    CopyLineCellAttributes(static_cast<IFormLine*>(source.Get()), static_cast<IFormLine*>(target.Get()));

    EXPECT_EQ(AttributesOf(*target), AttributesOf(*source));
    int32_t value = 0;
    target->GetLineValue(&value);
    EXPECT_EQ(value, 7);
}

TEST(LineCopiesTest, AnUnreadableSourceLeavesTheDestinationAsItWas)
{
    const auto source = MakeCom<UnreadableLine>();
    source->SetLineValue(7);
    const auto target = MakeCom<devhost::FormLine>();
    target->SetCellAttribute1(2, 0x00FF);
    target->SetLineValue(5);
    const std::vector<uint8_t> before = AttributesOf(*target);

    CopyLineCellAttributes(static_cast<IFormLine*>(source.Get()), static_cast<IFormLine*>(target.Get()));
    CopyLineCellAttributes(nullptr, static_cast<IFormLine*>(target.Get()));

    EXPECT_EQ(AttributesOf(*target), before);
    int32_t value = 0;
    target->GetLineValue(&value);
    EXPECT_EQ(value, 5);
}
