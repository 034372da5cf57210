#include "master/base/lzw_codec.h"

#include <gmock/gmock.h>

#include <random>

namespace {

using testing::ElementsAreArray;

std::vector<std::byte> Bytes(std::initializer_list<int> values)
{
    std::vector<std::byte> bytes;
    for (int value : values)
        bytes.push_back(static_cast<std::byte>(value));
    return bytes;
}

std::vector<std::byte> Text(std::string_view text)
{
    return {reinterpret_cast<const std::byte*>(text.data()),
            reinterpret_cast<const std::byte*>(text.data() + text.size())};
}

std::vector<std::byte> Unpack(std::span<const std::byte> packed, std::size_t size, bool expectComplete = true)
{
    std::vector<std::byte> output;
    const CLzwDecoder::Result result = CLzwDecoder().Decode(output, size, packed);
    EXPECT_EQ(result.complete, expectComplete);
    EXPECT_EQ(result.length, output.size());
    return output;
}

TEST(LzwCodecTest, PacksAsTheStoredDocumentsWereWritten)
{
    EXPECT_THAT(CLzwEncoder().Encode({}), ElementsAreArray(Bytes({0, 0, 0, 0, 0x88, 0x04, 0x40, 0x1F})));
    EXPECT_THAT(CLzwEncoder().Encode(Text("abc")),
                ElementsAreArray(Bytes({0, 0, 0, 0, 0x6C, 0x2D, 0x89, 0xB1, 0xC4, 0x01, 0xFF})));

    // And what the stored documents hold unpacks without the packer's help.
    EXPECT_EQ(Unpack(Bytes({0, 0, 0, 0, 0x6C, 0x2D, 0x89, 0xB1, 0xC4, 0x01, 0xFF}), 3), Text("abc"));
    EXPECT_TRUE(Unpack(Bytes({0, 0, 0, 0, 0x88, 0x04, 0x40, 0x1F}), 0).empty());

    const std::vector<std::byte> block(30000, std::byte{'x'});
    const std::vector<std::byte> packed = CLzwEncoder().Encode(block);
    EXPECT_THAT(std::span(packed).first(4), ElementsAreArray(Bytes({0, 0, 0, 1})));
    EXPECT_EQ(Unpack(packed, block.size()), block);
}

TEST(LzwCodecTest, UnpackingGivesBackWhatWasPacked)
{
    std::mt19937 random(7);
    std::vector<std::byte> noise(70001);
    for (std::byte& byte : noise)
        byte = static_cast<std::byte>(random() & 0xFF);
    // Enough varied repetition to fill a block's dictionary before the block ends.
    std::vector<std::byte> words;
    for (int i = 0; words.size() < 100000; ++i) {
        const std::string word = std::to_string(i * 7919 % 1000) + ";";
        words.insert(words.end(), reinterpret_cast<const std::byte*>(word.data()),
                     reinterpret_cast<const std::byte*>(word.data() + word.size()));
    }
    const std::vector<std::byte> inputs[] = {Text("a"), Text("abababababababab"), noise, words,
                                             std::vector<std::byte>(60000, std::byte{0})};

    for (const std::vector<std::byte>& input : inputs)
        EXPECT_EQ(Unpack(CLzwEncoder().Encode(input), input.size()), input) << input.size();
}

TEST(LzwCodecTest, DamagedDataStopsAtTheFaultAndKeepsWhatCameBefore)
{
    const std::vector<std::byte> input = Text("the estimate, the estimate, the estimate");
    std::vector<std::byte> packed = CLzwEncoder().Encode(input);

    const std::vector<std::byte> cut(packed.begin(), packed.begin() + packed.size() / 2);
    const std::vector<std::byte> start = Unpack(cut, input.size(), false);
    EXPECT_FALSE(start.empty());
    EXPECT_TRUE(std::equal(start.begin(), start.end(), input.begin()));

    EXPECT_TRUE(Unpack(Bytes({0, 0}), 10, false).empty());
    // More full blocks than there are codes behind them.
    EXPECT_TRUE(Unpack(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x88, 0x04}), 10, false).empty());
}

TEST(LzwCodecTest, RefusesCodesTheDictionaryDoesNotHoldYet)
{
    // 'a', then code 300 while the next free code is 257.
    // Bits: 0110 1100001, then 1000 100101100.
    const std::vector<std::byte> packed = Bytes({0, 0, 0, 0, 0x6C, 0x31, 0x2C, 0x00});
    EXPECT_THAT(Unpack(packed, 100, false), ElementsAreArray(Text("a")));

    // A block may not begin with a string code.
    EXPECT_TRUE(Unpack(Bytes({0, 0, 0, 0, 0x88, 0x0C, 0x00}), 100, false).empty());
}

TEST(LzwCodecTest, NeverWritesMoreThanAllowed)
{
    const std::vector<std::byte> input(5000, std::byte{'z'});
    const std::vector<std::byte> packed = CLzwEncoder().Encode(input);

    std::vector<std::byte> output{std::byte{1}};
    const CLzwDecoder::Result result = CLzwDecoder().Decode(output, 100, packed);

    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.length, 100u);
    ASSERT_EQ(output.size(), 101u);
    EXPECT_EQ(output[0], std::byte{1});
    EXPECT_TRUE(
        std::all_of(output.begin() + 1, output.end(), [](std::byte b) { return b == std::byte{'z'}; }));
}

} // namespace
