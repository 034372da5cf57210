#include "devhost/storage/stream_content.h"

#include <algorithm>
#include <cstring>

namespace devhost {

template <class Take>
void StreamContent::ForEachPiece(size_t position, size_t count, Take&& take) const
{
    const size_t end = std::min(position + count, Size());
    if (position < m_head.size()) {
        const size_t length = std::min(end, m_head.size()) - position;
        // The bytes are this content's own; the caller decides whether it may change them.
        take(const_cast<std::uint8_t*>(m_head.data()) + position, length);
        position += length;
    }
    while (position < end) {
        const size_t offset = position - m_head.size();
        const size_t inBlock = offset % kBlockSize;
        const size_t length = std::min(end - position, kBlockSize - inBlock);
        take(m_blocks[offset / kBlockSize].get() + inBlock, length);
        position += length;
    }
}

void StreamContent::Read(size_t position, void* buffer, size_t count) const
{
    auto* target = static_cast<std::uint8_t*>(buffer);
    ForEachPiece(position, count, [&](const std::uint8_t* bytes, size_t length) {
        std::memcpy(target, bytes, length);
        target += length;
    });
}

void StreamContent::Write(size_t position, const void* buffer, size_t count)
{
    if (position > Size())
        Extend(position, true);
    if (position + count > Size())
        Extend(position + count, false);
    const auto* source = static_cast<const std::uint8_t*>(buffer);
    ForEachPiece(position, count, [&](std::uint8_t* bytes, size_t length) {
        std::memcpy(bytes, source, length);
        source += length;
    });
}

void StreamContent::Resize(size_t size)
{
    if (size >= Size()) {
        Extend(size, true);
        return;
    }
    if (size <= m_head.size()) {
        m_head.resize(size);
        m_blocks.clear();
        m_tailSize = 0;
        return;
    }
    // The bytes left in the last block past the end are made zeros again when the content grows.
    m_tailSize = size - m_head.size();
    m_blocks.resize((m_tailSize + kBlockSize - 1) / kBlockSize);
}

void StreamContent::Extend(size_t size, bool zeros)
{
    const size_t old = Size();
    if (size <= old)
        return;
    if (m_blocks.empty() && size <= kBlockSize) {
        // A vector zeros what it adds in any case.
        m_head.resize(size);
        return;
    }
    m_tailSize = size - m_head.size();
    while (m_blocks.size() * kBlockSize < m_tailSize)
        m_blocks.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(kBlockSize));
    if (zeros)
        ForEachPiece(old, size - old,
                     [](std::uint8_t* bytes, size_t length) { std::memset(bytes, 0, length); });
}

Bytes& StreamContent::Joined()
{
    if (!m_blocks.empty()) {
        m_head = Copy();
        m_blocks.clear();
        m_tailSize = 0;
    }
    return m_head;
}

Bytes StreamContent::Copy() const
{
    Bytes whole;
    whole.reserve(Size());
    ForEachPiece(0, Size(), [&](const std::uint8_t* bytes, size_t length) {
        whole.insert(whole.end(), bytes, bytes + length);
    });
    return whole;
}

} // namespace devhost
