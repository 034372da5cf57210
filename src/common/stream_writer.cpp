#include "common/stream_writer.h"

#include <algorithm>
#include <exception>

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

void CStreamWriter::Flush()
{
    const std::vector<std::byte> bytes = std::exchange(m_pending, {});
    WriteStreamExact(m_stream.Get(), bytes.data(), static_cast<ULONG>(bytes.size()));
}

IStream* CStreamWriter::Stream()
{
    Flush();
    return m_stream.Get();
}

std::byte* CStreamWriter::Extend(std::size_t size)
{
    m_pending.resize(m_pending.size() + size);
    return m_pending.data() + m_pending.size() - size;
}
