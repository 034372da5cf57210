#include "common/stream_reader.h"

#include <algorithm>
#include <new>

namespace {

template <class Char>
std::basic_string<Char> TextBeforeTerminator(std::span<const std::byte> bytes)
{
    std::basic_string<Char> text(bytes.size() / sizeof(Char), Char{});
    std::ranges::copy(bytes, reinterpret_cast<std::byte*>(text.data()));
    text.resize(std::char_traits<Char>::length(text.c_str()));
    return text;
}

} // namespace

CStreamReader::CStreamReader(ComPtr<IStream> stream) : m_stream(std::move(stream))
{
    if (!m_stream)
        ThrowNullObject("pStream");
    // What the stream holds is what its reads give: not every stream knows its size, and a damaged file
    // lies. Each read asks for as much as came before it, and a read that fails keeps nothing of its own.
    // A stream that fills the first chunk is asked its size all the same, so that the reads fill room of
    // that size, made once, rather than room that doubles with them and takes a copy of all that came
    // before each time; a read stops at the end of the room, and past it the room doubles.
    for (bool more = true; more;) {
        const std::size_t held = m_bytes.Size();
        if (held == kFirstChunk)
            ReserveStatedRest();
        std::size_t room = std::max(held, kFirstChunk);
        if (m_bytes.Capacity() > held)
            room = std::min(room, m_bytes.Capacity() - held);
        const ULONG wanted = static_cast<ULONG>(room);
        m_bytes.Resize(held + wanted);
        ULONG done = 0;
        m_failure = m_stream->Read(m_bytes.Data() + held, wanted, &done);
        m_bytes.Resize(held + (SUCCEEDED(m_failure) ? std::min(done, wanted) : 0));
        more = m_bytes.Size() == held + wanted;
    }
}

void CStreamReader::ReserveStatedRest()
{
    STATSTG stat{};
    const std::size_t held = m_bytes.Size();
    if (FAILED(m_stream->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize.QuadPart <= held)
        return;
    // The stated size counts from the stream's start, which may lie before the reader's. One byte more
    // than the rest, so that the read that brings the last of it shows the end.
    const std::size_t rest =
        static_cast<std::size_t>(std::min<ULONGLONG>(stat.cbSize.QuadPart - held + 1, kLargestStatedRest));
    try {
        m_bytes.Reserve(held + rest);
    } catch (const std::bad_alloc&) {
        // Room that cannot be had now grows with the reads, as for a stream that states no size.
    }
}

bool CStreamReader::CanHold(std::int64_t count, std::size_t itemSize) const
{
    return count >= 0 &&
           static_cast<std::uint64_t>(count) <= Remaining() / std::max<std::size_t>(itemSize, 1);
}

void CStreamReader::SetPosition(std::size_t position)
{
    m_position = std::min(position, m_bytes.Size());
}

std::span<const std::byte> CStreamReader::Take(std::size_t size)
{
    if (size > Remaining())
        FailShortRead(size);
    m_position += size;
    return {m_bytes.Data() + m_position - size, size};
}

void CStreamReader::ReadBytes(void* buffer, std::size_t size)
{
    std::ranges::copy(Take(size), static_cast<std::byte*>(buffer));
}

const std::byte* CStreamReader::TryTake(std::size_t size)
{
    if (size <= Remaining())
        return Take(size).data();
    m_position = m_bytes.Size();
    if (FAILED(m_failure))
        ReportReadFailure(m_stream.Get(), static_cast<ULONG>(size), ECOMError(m_failure));
    return nullptr;
}

std::size_t CStreamReader::ReadCount(std::size_t itemSize)
{
    return CheckCount(Read<std::int32_t>(), itemSize);
}

std::string CStreamReader::ReadAnsiText(std::int64_t length)
{
    return TextBeforeTerminator<char>(Take(CheckCount(length, sizeof(char))));
}

std::wstring CStreamReader::ReadWideText(std::int64_t length)
{
    return TextBeforeTerminator<wchar_t>(Take(CheckCount(length, sizeof(wchar_t)) * sizeof(wchar_t)));
}

std::size_t CStreamReader::CheckCount(std::int64_t count, std::size_t itemSize)
{
    if (!CanHold(count, itemSize))
        FailShortRead(static_cast<std::uint64_t>(count) * itemSize);
    return static_cast<std::size_t>(count);
}

bool CStreamReader::HoldsOrPost(std::int64_t count, std::size_t itemSize)
{
    if (CanHold(count, itemSize))
        return true;
    if (count >= 0)
        PostShortRead(count * static_cast<std::int64_t>(std::max<std::size_t>(itemSize, 1)));
    return false;
}

void CStreamReader::PostShortRead(std::int64_t size)
{
    m_position = m_bytes.Size();
    ReportReadFailure(m_stream.Get(), static_cast<ULONG>(size),
                      ECOMError(FAILED(m_failure) ? m_failure : E_FAIL));
}

void CStreamReader::FailShortRead(std::int64_t size)
{
    PostShortRead(size);
    throw ECOMError(FAILED(m_failure) ? m_failure : E_FAIL);
}

std::uint64_t CStreamReader::SeekStream(std::int64_t offset, DWORD from)
{
    ULARGE_INTEGER position{};
    CheckResultWithErrorInfo(m_stream->Seek(LARGE_INTEGER{.QuadPart = offset}, from, &position), m_stream);
    return position.QuadPart;
}

void CStreamReader::SeekStreamToPosition()
{
    // After a failed read there is no telling where the stream stands.
    ThrowIfFailed(m_failure);
    if (m_origin < 0)
        m_origin = SeekStream(0, STREAM_SEEK_CUR) - m_bytes.Size();
    SeekStream(m_origin + m_position, STREAM_SEEK_SET);
}

void CStreamReader::ResumeAfterStream()
{
    const std::uint64_t reached = SeekStream(0, STREAM_SEEK_CUR) - m_origin;
    m_position = static_cast<std::size_t>(std::min<std::uint64_t>(reached, m_bytes.Size()));
}
