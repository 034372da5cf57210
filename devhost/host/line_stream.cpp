#include "devhost/host/line_stream.h"

#include "platform/com_error.h"
#include "platform/com_object.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace devhost {
namespace {

/// No line of an estimate comes near this; a bigger length is damage.
constexpr uint32_t kMaxLineBytes = 64 << 20;

void ReadExact(IStream& stream, void* buffer, ULONG size)
{
    ULONG done = 0;
    ThrowIfFailed(stream.Read(buffer, size, &done));
    if (done != size)
        throw ECOMError(E_FAIL, L"Данные строки обрываются");
}

uint64_t BytesLeft(IStream& stream)
{
    ULARGE_INTEGER here{};
    ThrowIfFailed(stream.Seek({}, STREAM_SEEK_CUR, &here));
    STATSTG status{};
    ThrowIfFailed(stream.Stat(&status, STATFLAG_NONAME));
    return status.cbSize.QuadPart > here.QuadPart ? status.cbSize.QuadPart - here.QuadPart : 0;
}

/// The buffer that the last line writer of the thread left, kept for the next.
thread_local GrowingBytes t_spareBytes;

/// Appends to a line's bytes from where it was anchored. An object that writes itself may also move about in
/// what it wrote and read it back, as in a stream of its own.
class LineBytesStream : public ComObject<WithBases<IStream, ISequentialStream>>
{
public:
    explicit LineBytesStream(GrowingBytes& bytes) : m_bytes(&bytes) { Anchor(); }

    void Anchor()
    {
        m_start = m_bytes->size();
        m_position = 0;
    }
    /// The line's bytes are gone: every call fails from now on.
    void Detach() { m_bytes = nullptr; }

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* done) override
    {
        Report(done, 0);
        if (!m_bytes)
            return E_UNEXPECTED;
        if (!buffer)
            return STG_E_INVALIDPOINTER;
        const ULONG count =
            static_cast<ULONG>(std::min<size_t>(size, Length() - std::min(m_position, Length())));
        if (count)
            std::memcpy(buffer, m_bytes->data() + m_start + m_position, count);
        m_position += count;
        Report(done, count);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Write(const void* buffer, ULONG size, ULONG* done) override
    {
        Report(done, 0);
        if (!m_bytes)
            return E_UNEXPECTED;
        if (!buffer)
            return STG_E_INVALIDPOINTER;
        return ComBoundary([&] {
            const size_t end = m_start + m_position + size;
            if (end > m_bytes->size())
                m_bytes->resize(end);
            if (size)
                std::memcpy(m_bytes->data() + m_start + m_position, buffer, size);
            m_position += size;
            Report(done, size);
        });
    }

    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override
    {
        if (!m_bytes)
            return E_UNEXPECTED;
        const size_t origins[] = {0, m_position, Length()};
        if (origin >= std::size(origins) || static_cast<LONGLONG>(origins[origin]) + move.QuadPart < 0)
            return STG_E_INVALIDFUNCTION;
        m_position = static_cast<size_t>(static_cast<LONGLONG>(origins[origin]) + move.QuadPart);
        if (position)
            position->QuadPart = m_position;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override
    {
        if (!m_bytes)
            return E_UNEXPECTED;
        return ComBoundary([&] { m_bytes->resize(m_start + static_cast<size_t>(size.QuadPart)); });
    }

    HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override
    {
        if (!m_bytes)
            return E_UNEXPECTED;
        if (!target)
            return STG_E_INVALIDPOINTER;
        const size_t left = Length() - std::min(m_position, Length());
        const auto count = static_cast<ULONG>(std::min<ULONGLONG>(size.QuadPart, left));
        ULONG given = 0;
        const HRESULT result =
            count ? target->Write(m_bytes->data() + m_start + m_position, count, &given) : S_OK;
        m_position += count;
        if (read)
            read->QuadPart = count;
        if (written)
            written->QuadPart = given;
        return result;
    }

    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return m_bytes ? S_OK : E_UNEXPECTED; }
    HRESULT STDMETHODCALLTYPE Revert() override { return m_bytes ? S_OK : E_UNEXPECTED; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override
    {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override
    {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* status, DWORD) override
    {
        if (!m_bytes)
            return E_UNEXPECTED;
        if (!status)
            return STG_E_INVALIDPOINTER;
        *status = {};
        status->type = STGTY_STREAM;
        status->cbSize.QuadPart = Length();
        status->grfMode = STGM_READWRITE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

private:
    size_t Length() const { return m_bytes->size() - m_start; }
    static void Report(ULONG* done, ULONG count)
    {
        if (done)
            *done = count;
    }

    GrowingBytes* m_bytes;
    size_t m_start = 0;
    size_t m_position = 0;
};

} // namespace

void GrowingBytes::Grow(size_t size)
{
    m_bytes.resize(std::max(size, 2 * m_bytes.size()));
}

LineWriter::LineWriter() : m_bytes(std::move(t_spareBytes))
{
    m_bytes.clear();
}

LineWriter::~LineWriter()
{
    if (m_appending)
        static_cast<LineBytesStream*>(m_appending.Get())->Detach();
    // A writer made while another was open finds no spare; the larger buffer is the one kept.
    if (m_bytes.capacity() > t_spareBytes.capacity())
        t_spareBytes = std::move(m_bytes);
}

void LineWriter::WriteText(std::wstring_view text)
{
    Write(static_cast<int32_t>(text.size()));
    WriteRaw(text.data(), text.size() * sizeof(wchar_t));
}

void LineWriter::WriteText(std::string_view text)
{
    Write(static_cast<int32_t>(text.size()));
    WriteRaw(text.data(), text.size());
}

void LineWriter::WriteBytes(const void* bytes, size_t size)
{
    Write(static_cast<int32_t>(size));
    WriteRaw(bytes, size);
}

void LineWriter::WriteRaw(const void* bytes, size_t size)
{
    m_bytes.Append(bytes, size);
}

size_t LineWriter::Reserve()
{
    const size_t at = m_bytes.size();
    Write(int32_t{0});
    return at;
}

void LineWriter::Fill(size_t at, int32_t value)
{
    if (at + sizeof value > m_bytes.size())
        throw std::out_of_range("the value lies beyond the end of the bytes");
    std::memcpy(m_bytes.data() + at, &value, sizeof value);
}

IStream& LineWriter::AppendingStream()
{
    if (!m_appending)
        m_appending = MakeCom<LineBytesStream>(m_bytes);
    else
        static_cast<LineBytesStream*>(m_appending.Get())->Anchor();
    return *m_appending.Get();
}

void LineWriter::WriteTo(IStream& stream) const
{
    const uint32_t size = static_cast<uint32_t>(m_bytes.size());
    ThrowIfFailed(stream.Write(&size, sizeof size, nullptr));
    if (size)
        ThrowIfFailed(stream.Write(m_bytes.data(), size, nullptr));
}

LineReader::LineReader(IStream& stream)
{
    uint32_t size = 0;
    ReadExact(stream, &size, sizeof size);
    if (size > kMaxLineBytes || size > BytesLeft(stream))
        throw ECOMError(E_FAIL, L"Длина данных строки больше потока");
    m_bytes.resize(size);
    if (size)
        ReadExact(stream, m_bytes.data(), size);
}

size_t LineReader::Take(size_t size)
{
    if (size > m_bytes.size() - m_position)
        throw ECOMError(E_FAIL, L"Данные строки обрываются");
    return std::exchange(m_position, m_position + size);
}

size_t LineReader::ReadCount(size_t itemSize)
{
    const int32_t count = Read<int32_t>();
    if (count < 0 || static_cast<uint64_t>(count) * itemSize > m_bytes.size() - m_position)
        throw ECOMError(E_FAIL, L"Число элементов строки больше данных");
    return static_cast<size_t>(count);
}

std::wstring LineReader::ReadWideText()
{
    const size_t length = ReadCount(sizeof(wchar_t));
    std::wstring text(length, L'\0');
    for (wchar_t& character : text)
        character = Read<wchar_t>();
    return text;
}

std::string LineReader::ReadAnsiText()
{
    const size_t length = ReadCount(1);
    std::string text(reinterpret_cast<const char*>(m_bytes.data()) + Take(length), length);
    return text;
}

void LineReader::ReadRaw(void* bytes, size_t size)
{
    const size_t at = Take(size);
    if (size)
        std::memcpy(bytes, m_bytes.data() + at, size);
}

Bytes LineReader::ReadBytes()
{
    const size_t size = ReadCount(1);
    const size_t at = Take(size);
    return Bytes(m_bytes.begin() + static_cast<std::ptrdiff_t>(at),
                 m_bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
}

} // namespace devhost
