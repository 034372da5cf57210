#include "common/guid_text.h"
#include "platform/com_error.h"

#include <gtest/gtest.h>

#include <random>

namespace {

GUID RandomGuid(std::mt19937& random)
{
    GUID guid;
    auto* bytes = reinterpret_cast<unsigned char*>(&guid);
    for (std::size_t i = 0; i < sizeof guid; ++i)
        bytes[i] = static_cast<unsigned char>(random());
    return guid;
}

TEST(GuidTextTest, EveryGuidSurvivesItsText)
{
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {
        const GUID guid = RandomGuid(random);
        const std::wstring text = GuidToText(guid);
        ASSERT_EQ(text.size(), 26u);
        EXPECT_EQ(TextToGuid(text), guid) << text;
    }
}

TEST(GuidTextTest, DigitsHoldFiveBitsFromTheLowestBitOfData1On)
{
    EXPECT_EQ(GuidToText(GUID{}), std::wstring(26, L'0'));
    EXPECT_EQ(TextToGuid(std::wstring(26, L'0')), GUID{});
    EXPECT_EQ(GuidToText(GUID{1, 0, 0, {}}), L"1" + std::wstring(25, L'0'));
    EXPECT_EQ(GuidToText(GUID{32, 0, 0, {}}), L"01" + std::wstring(24, L'0'));
    // Data2 begins at bit 32, the third bit of the seventh digit.
    EXPECT_EQ(GuidToText(GUID{0, 1, 0, {}}), L"0000004" + std::wstring(19, L'0'));

    GUID ones;
    std::memset(&ones, 0xFF, sizeof ones);
    EXPECT_EQ(GuidToText(ones), std::wstring(25, L'V') + L"7");
}

TEST(GuidTextTest, ReadingStopsWhereTheTextEnds)
{
    // 13 digits: Data1 to Data3 and the top bit of the last digit as the first byte of Data4.
    EXPECT_EQ(TextToGuid(L"000000000000V"), (GUID{0, 0, 0xF000, {1, 0, 0, 0, 0, 0, 0, 0}}));
    // 22 digits: five bytes of Data4 and six bits of the sixth.
    EXPECT_EQ(TextToGuid(std::wstring(22, L'V')),
              (GUID{0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x3F, 0, 0}}));
    // W to Z read as 0 to 3.
    EXPECT_EQ(TextToGuid(std::wstring(26, L'W')), GUID{});
    EXPECT_EQ(TextToGuid(L"Z" + std::wstring(25, L'0')), (GUID{3, 0, 0, {}}));
}

TEST(GuidTextTest, ShortOrForeignTextsThrow)
{
    for (std::size_t length = 0; length <= 12; ++length)
        EXPECT_THROW(TextToGuid(std::wstring(length, L'1')), Exception) << length;
    EXPECT_THROW(TextToGuid(L"a" + std::wstring(25, L'0')), Exception);
    EXPECT_THROW(TextToGuid(L"0000000000-000000000000000"), Exception);
    EXPECT_THROW(GuidTextDigitValue(L'v'), Exception);
    EXPECT_EQ(GuidTextDigitValue(L'V'), 31u);
    EXPECT_EQ(GuidTextDigit(42), L'A');
}

TEST(GuidTextTest, NumberedGuidsAreFoundBothWays)
{
    const GUID first = {0x24B508FF, 0xC50C, 0x492E, {0x98, 0x51, 0x4C, 0x6A, 0xF5, 0x03, 0xB3, 0x25}};
    const GUID last = {0x3ACBBC2E, 0xD317, 0x453C, {0xBC, 0x1C, 0xD5, 0x57, 0x3D, 0x00, 0xB0, 0x7D}};
    EXPECT_EQ(FindGuidOfId(1), first);
    EXPECT_EQ(FindGuidOfId(200), last);
    EXPECT_EQ(FindIdOfGuid(last), 200);
    for (const int missing : {0, 2, 36, 102, 165, 201, -1})
        EXPECT_EQ(FindGuidOfId(missing), GUID{}) << missing;
    EXPECT_EQ(FindIdOfGuid(GUID{}), 0);
}

} // namespace
