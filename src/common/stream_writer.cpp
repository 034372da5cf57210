#include "common/stream_writer.h"

#include <algorithm>
#include <exception>
#include <utility>

CStreamWriter::CStreamWriter(ComPtr<IStream> stream)
    : m_stream(std::move(stream)), m_exceptionsAtStart(std::uncaught_exceptions())
{
    if (!m_stream)
        ThrowNullObject("pStream");
}

CStreamWriter::~CStreamWriter() noexcept(false)
{
    if (std::uncaught_exceptions() == m_exceptionsAtStart)
        Flush();
}

void CStreamWriter::WriteBytes(const void* bytes, std::size_t size)
{
    std::copy_n(static_cast<const std::byte*>(bytes), size, Extend(size));
}

void CStreamWriter::Reserve(std::size_t size)
{
    if (size > m_capacity - m_size)
        Grow(m_size + size);
}

void CStreamWriter::Flush()
{
    // What was gathered is handed on once, whether the stream takes it or not.
    const std::size_t size = std::exchange(m_size, 0);
    WriteStreamExact(m_stream.Get(), m_bytes, static_cast<ULONG>(size));
}

IStream* CStreamWriter::Stream()
{
    Flush();
    return m_stream.Get();
}

std::byte* CStreamWriter::Extend(std::size_t size)
{
    Reserve(size);
    std::byte* end = m_bytes + m_size;
    m_size += size;
    return end;
}

void CStreamWriter::Grow(std::size_t needed)
{
    const std::size_t capacity = std::max(needed, 2 * m_capacity);
    auto bytes = std::make_unique_for_overwrite<std::byte[]>(capacity);
    std::copy_n(m_bytes, m_size, bytes.get());
    m_heap = std::move(bytes);
    m_bytes = m_heap.get();
    m_capacity = capacity;
}
