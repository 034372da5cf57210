#include "master/base/lzw_codec.h"

#include <bit>

namespace {

constexpr std::size_t kBlockSize = 30000;
/// The codes up to this one stand for a single byte.
constexpr std::uint32_t kLastByteCode = 255;
constexpr std::uint32_t kEndOfBlock = 256;
constexpr std::uint32_t kFirstString = 257;
constexpr std::uint32_t kLastString = 0xFFFF;
constexpr std::size_t kDictionarySize = 65537;
/// Bits go out and come in from the highest of each byte.
constexpr std::uint8_t kHighestBit = 0x80;

/// The width field of a code: the index of its highest set bit, 0 for 0 and 1.
int WidthField(std::uint32_t code)
{
    return code < 2 ? 0 : std::bit_width(code) - 1;
}

} // namespace

std::vector<std::byte> CLzwEncoder::Encode(std::span<const std::byte> input)
{
    m_output.clear();
    m_input = input;
    m_position = 0;
    m_limit = 0;
    m_current = 0;
    m_mask = kHighestBit;

    const auto fullBlocks = static_cast<std::uint32_t>(input.size() / kBlockSize);
    for (int shift = 24; shift >= 0; shift -= 8)
        m_output.push_back(static_cast<std::byte>(fullBlocks >> shift));
    for (std::uint32_t block = 0; block < fullBlocks; ++block) {
        m_limit += kBlockSize;
        EncodeBlock();
    }
    m_limit = input.size();
    EncodeBlock();

    // The trailer pushes every bit of the last real code into a whole byte; readers never reach it.
    WriteBits(7, 4);
    WriteBits(255, 8);
    return std::move(m_output);
}

void CLzwEncoder::EncodeBlock()
{
    m_dictionary.assign(kDictionarySize, Entry{-1, -1, 0xFF});
    std::uint32_t next = kFirstString;
    const auto nextByte = [&] { return std::to_integer<std::uint8_t>(m_input[m_position++]); };

    std::int32_t w = m_position < m_limit ? nextByte() : kEndOfBlock;
    while (m_position < m_limit) {
        const std::uint8_t k = nextByte();
        const std::size_t slot = FindSlot(w, k);
        if (m_dictionary[slot].code != -1) {
            w = m_dictionary[slot].code;
            continue;
        }
        if (next <= kLastString)
            m_dictionary[slot] = {static_cast<std::int32_t>(next++), w, k};
        WriteCode(w);
        w = k;
    }
    WriteCode(w);
    WriteCode(kEndOfBlock);
}

std::size_t CLzwEncoder::FindSlot(std::int32_t prefix, std::uint8_t byte) const
{
    const auto size = static_cast<std::int32_t>(kDictionarySize);
    std::int32_t slot = prefix ^ (byte << 8);
    const std::int32_t step = slot == 0 ? 1 : size - slot;
    while (m_dictionary[slot].code != -1 &&
           (m_dictionary[slot].prefix != prefix || m_dictionary[slot].byte != byte)) {
        slot -= step;
        if (slot < 0)
            slot += size;
    }
    return static_cast<std::size_t>(slot);
}

void CLzwEncoder::WriteCode(std::uint32_t code)
{
    const int width = WidthField(code);
    WriteBits(width, 4);
    WriteBits(code, width + 1);
}

void CLzwEncoder::WriteBits(std::uint32_t value, int count)
{
    for (int bit = count - 1; bit >= 0; --bit) {
        if (value & (1u << bit))
            m_current |= m_mask;
        m_mask >>= 1;
        if (m_mask == 0) {
            m_output.push_back(static_cast<std::byte>(m_current));
            m_current = 0;
            m_mask = kHighestBit;
        }
    }
}

CLzwDecoder::Result CLzwDecoder::Decode(std::vector<std::byte>& output, std::size_t limit,
                                        std::span<const std::byte> input)
{
    m_output = &output;
    m_limit = limit;
    m_input = input;
    m_length = 0;
    m_position = 0;
    m_current = 0;
    m_mask = 0;

    if (input.size() < 4)
        return {0, false};
    std::uint32_t fullBlocks = 0;
    for (int i = 0; i < 4; ++i)
        fullBlocks = fullBlocks << 8 | std::to_integer<std::uint8_t>(input[i]);
    m_position = 4;

    // Every block takes at least one code, so a damaged count ends with the input.
    for (std::uint32_t block = 0; block <= fullBlocks; ++block) {
        if (!DecodeBlock())
            return {m_length, false};
    }
    return {m_length, true};
}

bool CLzwDecoder::DecodeBlock()
{
    std::uint32_t w = 0;
    if (!ReadCode(w))
        return false;
    if (w == kEndOfBlock)
        return true;
    if (w > kLastByteCode)
        return false;

    m_dictionary.resize(kDictionarySize);
    m_string.resize(kDictionarySize);
    if (!Put(static_cast<std::uint8_t>(w)))
        return false;
    std::uint32_t next = kFirstString;
    std::uint8_t first = static_cast<std::uint8_t>(w);

    for (std::uint32_t k = 0;;) {
        if (!ReadCode(k))
            return false;
        if (k == kEndOfBlock)
            return true;
        if (k > next || (k == next && next > kLastString))
            return false;

        std::size_t end = 0;
        if (k < next) {
            if (!ExpandString(k, 0, end))
                return false;
        } else {
            // The string that this very step defines: the previous one followed by its own first byte.
            m_string[0] = first;
            if (!ExpandString(w, 1, end))
                return false;
        }
        first = m_string[end - 1];
        for (std::size_t i = end; i-- > 0;) {
            if (!Put(m_string[i]))
                return false;
        }
        if (next <= kLastString)
            m_dictionary[next++] = {static_cast<std::int32_t>(w), first};
        w = k;
    }
}

bool CLzwDecoder::ExpandString(std::uint32_t code, std::size_t start, std::size_t& end)
{
    std::size_t position = start;
    while (code > kLastByteCode) {
        if (position >= m_string.size())
            return false;
        m_string[position++] = m_dictionary[code].byte;
        code = static_cast<std::uint32_t>(m_dictionary[code].prefix);
    }
    if (position >= m_string.size())
        return false;
    m_string[position++] = static_cast<std::uint8_t>(code);
    end = position;
    return true;
}

bool CLzwDecoder::ReadCode(std::uint32_t& code)
{
    std::uint32_t width = 0;
    return ReadBits(4, width) && ReadBits(static_cast<int>(width) + 1, code);
}

bool CLzwDecoder::ReadBits(int count, std::uint32_t& value)
{
    value = 0;
    for (int i = 0; i < count; ++i) {
        bool bit = false;
        if (!ReadBit(bit))
            return false;
        value = value << 1 | (bit ? 1 : 0);
    }
    return true;
}

bool CLzwDecoder::ReadBit(bool& bit)
{
    m_mask >>= 1;
    if (m_mask == 0) {
        if (m_position >= m_input.size())
            return false;
        m_current = std::to_integer<std::uint8_t>(m_input[m_position++]);
        m_mask = kHighestBit;
    }
    bit = (m_current & m_mask) != 0;
    return true;
}

bool CLzwDecoder::Put(std::uint8_t byte)
{
    if (m_length >= m_limit)
        return false;
    m_output->push_back(static_cast<std::byte>(byte));
    ++m_length;
    return true;
}
