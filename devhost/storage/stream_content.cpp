#include "devhost/storage/stream_content.h"

#include <algorithm>
#include <cstring>

namespace devhost {

StreamContent::~StreamContent() = default;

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
        take(m_tail->blocks[offset / kBlockSize].get() + inBlock, length);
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
        m_tail.reset();
        return;
    }
    // The bytes left in the last block past the end are made zeros again when the content grows.
    m_tail->size = size - m_head.size();
    m_tail->blocks.resize((m_tail->size + kBlockSize - 1) / kBlockSize);
}

void StreamContent::Extend(size_t size, bool zeros)
{
    const size_t old = Size();
    if (size <= old)
        return;
    if (!m_tail && size <= kBlockSize) {
        // A vector zeros what it adds in any case.
        m_head.resize(size);
        return;
    }
    if (!m_tail)
        m_tail = std::make_unique<Tail>();
    m_tail->size = size - m_head.size();
    while (m_tail->blocks.size() * kBlockSize < m_tail->size)
        m_tail->blocks.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(kBlockSize));
    if (zeros)
        ForEachPiece(old, size - old,
                     [](std::uint8_t* bytes, size_t length) { std::memset(bytes, 0, length); });
}

Bytes& StreamContent::Joined()
{
    if (m_tail) {
        m_head = Copy();
        m_tail.reset();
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
