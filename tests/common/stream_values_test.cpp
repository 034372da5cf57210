#include "common/stream_values.h"
#include "devhost/storage/memory_storage.h"
#include "platform/com_error.h"

#include <gtest/gtest.h>

namespace {

using devhost::Bytes;
using devhost::ContentOf;
using devhost::CreateMemoryStream;

TEST(StreamValuesTest, StringsKeepTheirStoredForms)
{
    const ComPtr<IStream> stream = CreateMemoryStream();
    WriteCountedString(stream.Get(), "Ab");
    WriteCountedString(stream.Get(), "");
    EXPECT_EQ(WriteStringZ(stream.Get(), "Я"), S_OK);
    EXPECT_EQ(WriteStringZ(stream.Get(), nullptr), S_OK);
    EXPECT_EQ(WriteWStringZ(stream.Get(), L"Я"), S_OK);
    WriteBool32(stream.Get(), true);
    EXPECT_EQ(ContentOf(stream.Get()),
              (Bytes{2, 0, 0, 0, 'A', 'b', 0, 0, 0, 0, 0xDF, 0, 0, 0x2F, 0x04, 0, 0, 1, 0, 0, 0}));

    const ComPtr<IStream> read = CreateMemoryStream(ContentOf(stream.Get()));
    EXPECT_EQ(ReadCountedString(read.Get()), "Ab");
    EXPECT_EQ(ReadCountedString(read.Get()), "");
    EXPECT_EQ(ReadStringZ(read.Get()), "Я");
    EXPECT_EQ(ReadStringZ(read.Get()), "");
    EXPECT_EQ(ReadWStringZ(read.Get()), L"Я");
    EXPECT_TRUE(ReadBool32(read.Get()));
}

TEST(StreamValuesTest, DamagedStringsEndTheRead)
{
    const ComPtr<IStream> negative = CreateMemoryStream({0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_THROW(ReadCountedString(negative.Get()), ECOMError);
    // A length far beyond the stream fails at its end instead of taking all memory.
    const ComPtr<IStream> huge = CreateMemoryStream({0xFF, 0xFF, 0xFF, 0x7F, 'a'});
    EXPECT_THROW(ReadCountedString(huge.Get()), ECOMError);
    const ComPtr<IStream> unterminated = CreateMemoryStream({'a', 'b'});
    EXPECT_EQ(ReadStringZ(unterminated.Get()), "ab");
    EXPECT_EQ(WriteStringZ(nullptr, "a"), E_POINTER);
}

TEST(StreamValuesTest, PercentValuesParseFormatAndStore)
{
    PercentValue percent;
    percent.Parse("15%");
    EXPECT_TRUE(percent.isPercent);
    EXPECT_EQ(percent.value, 15.0);
    percent.Parse("15");
    EXPECT_FALSE(percent.isPercent);
    EXPECT_EQ(percent.value, 15.0);

    const PercentValue stored{TRUE, 12.5};
    EXPECT_EQ(stored.Format(), "12.5%");
    EXPECT_EQ((PercentValue{FALSE, 12.5}).Format(), "12.5");

    const ComPtr<IStream> stream = CreateMemoryStream();
    stored.Write(stream.Get());
    EXPECT_EQ(ContentOf(stream.Get()).size(), 12u);
    const ComPtr<IStream> read = CreateMemoryStream(ContentOf(stream.Get()));
    PercentValue back;
    back.Read(read.Get());
    EXPECT_TRUE(back.isPercent);
    EXPECT_EQ(back.value, 12.5);
}

} // namespace
