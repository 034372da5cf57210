#pragma once

// The packing of the older "Lines" layout: blocks of 30000 input bytes, each with its own dictionary of up to
// 65535 codes, written as a bit stream of codes that carry their own width.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

/// Packs data in the older layout. The module only reads that layout; packing serves its tests.
class CLzwEncoder
{
public:
    /// The packed form of `input`.
    std::vector<std::byte> Encode(std::span<const std::byte> input);

private:
    struct Entry
    {
        std::int32_t code;
        std::int32_t prefix;
        std::uint8_t byte;
    };

    void EncodeBlock();
    std::size_t FindSlot(std::int32_t prefix, std::uint8_t byte) const;
    void WriteCode(std::uint32_t code);
    void WriteBits(std::uint32_t value, int count);

    std::vector<std::byte> m_output;
    std::span<const std::byte> m_input;
    std::size_t m_position = 0;
    std::size_t m_limit = 0;
    std::uint8_t m_current = 0;
    std::uint8_t m_mask = 0x80;
    std::vector<Entry> m_dictionary;
};

/// Unpacks data of the older layout, which is stored data and so never trusted: it reads no byte past the
/// input, writes no more than it is allowed and accepts only codes that the dictionary already holds. The
/// output grows with what the input really unpacks to, so a damaged size costs no memory.
class CLzwDecoder
{
public:
    struct Result
    {
        std::size_t length; ///< The bytes appended to the output, also when the input broke off.
        bool complete; ///< False when the input ended early or broke the format, or the limit was reached.
    };

    /// Appends at most `limit` bytes to `output`.
    Result Decode(std::vector<std::byte>& output, std::size_t limit, std::span<const std::byte> input);

private:
    struct Entry
    {
        std::int32_t prefix;
        std::uint8_t byte;
    };

    bool DecodeBlock();
    bool ReadCode(std::uint32_t& code);
    bool ReadBits(int count, std::uint32_t& value);
    bool ReadBit(bool& bit);
    /// Writes the string of `code` reversed into the string buffer from `start`; answers its end.
    bool ExpandString(std::uint32_t code, std::size_t start, std::size_t& end);
    bool Put(std::uint8_t byte);

    std::vector<std::byte>* m_output = nullptr;
    std::size_t m_limit = 0;
    std::span<const std::byte> m_input;
    std::size_t m_length = 0;
    std::size_t m_position = 0;
    std::uint8_t m_current = 0;
    std::uint8_t m_mask = 0;
    std::vector<Entry> m_dictionary;
    std::vector<std::uint8_t> m_string;
};
