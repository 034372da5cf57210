#include "dataaccess/fbaccess/param_block.h"

#include "dataaccess/fbaccess/errors.h"

#include <ibase.h>

#include <climits>

namespace fbaccess_detail {
namespace {

constexpr size_t kGrowthStep = 128;
constexpr size_t kMaxBlockSize = INT16_MAX;

} // namespace

void ParamBlock::AddTag(uint8_t item)
{
    Append(Number(item, 1));
}

void ParamBlock::AddByte(uint8_t item, uint8_t value)
{
    Append(item, Number(sizeof value, 1) + Number(value, sizeof value));
}

void ParamBlock::AddShort(uint8_t item, int16_t value)
{
    Append(item, Number(sizeof value, 1) + Number(value, sizeof value));
}

std::string ParamBlock::Number(uint32_t value, size_t width)
{
    std::string bytes;
    for (; bytes.size() < width; value >>= CHAR_BIT)
        bytes += static_cast<char>(value);
    return bytes;
}

std::string ParamBlock::CountedText(const std::string& text, size_t width) const
{
    // The engine would read the rest of a text longer than its length field as further items.
    const std::string_view characters = text.c_str();
    Require(characters.size() <= (width == 1 ? UINT8_MAX : kMaxBlockSize), m_origin,
            "Text is too long for a parameter block");
    return Number(static_cast<uint32_t>(characters.size()), width).append(characters);
}

void ParamBlock::Append(std::string_view bytes)
{
    const bool versionDue = m_bytes.empty() && m_version;
    Grow(bytes.size() + (versionDue ? 1 : 0));
    if (versionDue)
        m_bytes.push_back(static_cast<char>(*m_version));
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

void ParamBlock::Grow(size_t bytes)
{
    const size_t size = m_bytes.size() + bytes;
    Require(size <= kMaxBlockSize, m_origin, "Parameter block is too long");
    if (size > m_bytes.capacity())
        m_bytes.reserve(m_bytes.capacity() + (bytes / kGrowthStep + 1) * kGrowthStep);
}

DatabaseParamBlock::DatabaseParamBlock() : ParamBlock("DatabaseParamBlock", isc_dpb_version1) {}

TransactionParamBlock::TransactionParamBlock() : ParamBlock("TransactionParamBlock", isc_tpb_version3) {}

void IISPB::InsertString(uint8_t item, int lengthWidth, const std::string& text)
{
    if (lengthWidth != 1 && lengthWidth != 2) {
        AddTag(item);
        ThrowLogic("IISPB::IISPB", "Invalid length parameter");
    }
    Append(item, CountedText(text, lengthWidth));
}

} // namespace fbaccess_detail
