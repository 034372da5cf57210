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

void CStreamWriter::Reserve(std::size_t size)
{
    m_pending.Reserve(m_pending.Size() + size);
}

void CStreamWriter::Flush()
{
    // What was gathered is handed on once, whether the stream takes it or not.
    const std::size_t size = m_pending.Size();
    m_pending.Resize(0);
    WriteStreamExact(m_stream.Get(), m_pending.Data(), static_cast<ULONG>(size));
}

IStream* CStreamWriter::Stream()
{
    Flush();
    return m_stream.Get();
}
