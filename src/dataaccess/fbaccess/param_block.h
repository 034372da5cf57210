#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fbaccess_detail {

// The engine's parameter blocks: byte strings of tagged items, numbers with the low byte first.
// An item that would not fit its length field, or take the block past 32767 bytes, throws LogicException
// and is not added. Texts end at their first zero.
class ParamBlock
{
public:
    // Null while the block is empty.
    const char* Data() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    int16_t Size() const { return static_cast<int16_t>(m_bytes.size()); }
    int32_t Capacity() const { return static_cast<int32_t>(m_bytes.capacity()); }
    void Reset() { m_bytes = std::vector<char>(); }

    void AddTag(uint8_t item);
    void AddByte(uint8_t item, uint8_t value);
    void AddBool(uint8_t item, bool flag) { AddByte(item, flag ? 1 : 0); }
    void AddShort(uint8_t item, int16_t value);

protected:
    // `version` goes before the first item.
    ParamBlock(const char* origin, std::optional<uint8_t> version) : m_origin(origin), m_version(version) {}

    static std::string Number(uint32_t value, size_t width);
    // The text behind its length, which takes one or two bytes.
    std::string CountedText(const std::string& text, size_t width) const;
    void Append(std::string_view bytes);
    void Append(uint8_t item, const std::string& bytes) { Append(Number(item, 1) + bytes); }

private:
    void Grow(size_t bytes);

    const char* m_origin;
    std::optional<uint8_t> m_version;
    std::vector<char> m_bytes;
};

class DatabaseParamBlock : public ParamBlock
{
public:
    DatabaseParamBlock();
    void AddString(uint8_t item, const std::string& text) { Append(item, CountedText(text, 1)); }
};

class TransactionParamBlock : public ParamBlock
{
public:
    TransactionParamBlock();
    void AddCountedString(const std::string& text) { Append(CountedText(text, 1)); }
};

// The block of the service manager. It has no version byte of its own.
class IISPB : public ParamBlock
{
public:
    IISPB() : ParamBlock("IISPB::IISPB", std::nullopt) {}
    void AddTagPair(uint8_t first, uint8_t second) { Append(first, Number(second, 1)); }
    // Every processor that the module runs on keeps its numbers in the engine's order.
    void AddShortRaw(uint8_t item, int16_t value) { AddShort(item, value); }
    void AddInt(uint8_t item, int32_t value) { Append(item, Number(value, sizeof value)); }
    void InsertString(uint8_t item, int lengthWidth, const std::string& text);
};

} // namespace fbaccess_detail
