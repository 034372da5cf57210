#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>

/// Bytes held inside the object up to `Inline`, and in memory of their own beyond that. A table's load and
/// save read and write a few dozen streams for every line, most of them a few words long: those then take
/// no memory. Bytes that Reserve adds are not initialised.
template <std::size_t Inline>
class CInlineBytes
{
public:
    CInlineBytes() = default;
    CInlineBytes(const CInlineBytes&) = delete;
    CInlineBytes& operator=(const CInlineBytes&) = delete;

    std::byte* Data() { return m_data; }
    const std::byte* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }
    /// The bytes that it can hold without taking new memory.
    std::size_t Capacity() const { return m_capacity; }

    /// Room for `size` bytes in all, keeping those held.
    void Reserve(std::size_t size)
    {
        if (size > m_capacity)
            Grow(size);
    }

    void Resize(std::size_t size)
    {
        Reserve(size);
        m_size = size;
    }

private:
    void Grow(std::size_t size)
    {
        const std::size_t capacity = std::max(size, 2 * m_capacity);
        auto bytes = std::make_unique_for_overwrite<std::byte[]>(capacity);
        std::copy_n(m_data, m_size, bytes.get());
        m_heap = std::move(bytes);
        m_data = m_heap.get();
        m_capacity = capacity;
    }

    std::byte m_inline[Inline];
    std::unique_ptr<std::byte[]> m_heap;
    std::byte* m_data = m_inline;
    std::size_t m_size = 0;
    std::size_t m_capacity = Inline;
};
