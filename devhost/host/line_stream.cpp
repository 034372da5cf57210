#include "devhost/host/line_stream.h"

#include "platform/com_error.h"

#include <cstdint>
#include <cstring>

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

} // namespace

void LineWriter::WriteText(const std::wstring& text)
{
    Write(static_cast<int32_t>(text.size()));
    for (const wchar_t character : text)
        Write(character);
}

void LineWriter::WriteText(const std::string& text)
{
    Write(static_cast<int32_t>(text.size()));
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
}

void LineWriter::WriteBytes(const void* bytes, size_t size)
{
    Write(static_cast<int32_t>(size));
    WriteRaw(bytes, size);
}

void LineWriter::WriteRaw(const void* bytes, size_t size)
{
    const auto* first = static_cast<const uint8_t*>(bytes);
    m_bytes.insert(m_bytes.end(), first, first + size);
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
