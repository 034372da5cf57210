#pragma once

// The bytes in which a line writes itself: a length, then the content. A line never reads beyond its own.

#include "devhost/storage/bytes.h"
#include "platform/com_ptr.h"

#include <objidl.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace devhost {

/// Bytes that grow at their end by a copy, without a call for each value: a line writes hundreds of small
/// values, and a table thousands of lines.
class GrowingBytes
{
public:
    GrowingBytes() = default;
    GrowingBytes(GrowingBytes&& other) noexcept
        : m_bytes(std::move(other.m_bytes)), m_size(std::exchange(other.m_size, 0))
    {
    }
    GrowingBytes& operator=(GrowingBytes&& other) noexcept
    {
        m_bytes = std::move(other.m_bytes);
        m_size = std::exchange(other.m_size, 0);
        return *this;
    }

    size_t size() const { return m_size; }
    size_t capacity() const { return m_bytes.size(); }
    uint8_t* data() { return m_bytes.data(); }
    const uint8_t* data() const { return m_bytes.data(); }
    void clear() { m_size = 0; }
    /// Bytes that it grows by are zero.
    void resize(size_t size)
    {
        Fit(size);
        if (size > m_size)
            std::memset(data() + m_size, 0, size - m_size);
        m_size = size;
    }
    void Append(const void* bytes, size_t size)
    {
        Fit(m_size + size);
        if (size)
            std::memcpy(data() + m_size, bytes, size);
        m_size += size;
    }

private:
    void Fit(size_t size)
    {
        if (size > m_bytes.size())
            Grow(size);
    }
    void Grow(size_t size);

    /// All of it is room; the bytes in use are the first m_size.
    Bytes m_bytes;
    size_t m_size = 0;
};

/// A line's bytes are gathered before they are written, since their length comes first. A writer borrows
/// the buffer that the last writer of its thread left, so that a table of lines is written without a
/// growing buffer for each line.
class LineWriter
{
public:
    LineWriter();
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    template <class T>
    requires std::is_trivially_copyable_v<T> &&(!std::is_pointer_v<T>)void Write(const T& value)
    {
        m_bytes.Append(&value, sizeof value);
    }
    void WriteText(std::wstring_view text);
    void WriteText(std::string_view text);
    /// The length, then the bytes.
    void WriteBytes(const void* bytes, size_t size);
    /// The bytes alone.
    void WriteRaw(const void* bytes, size_t size);

    /// Leaves room for an int32 whose value is known only once what follows it is written: a length or a
    /// count. Answers where it lies, for Fill.
    size_t Reserve();
    void Fill(size_t at, int32_t value);
    /// How many bytes are written so far.
    size_t Size() const { return m_bytes.size(); }
    /// A stream that appends to these bytes, for an object that writes itself into a stream: positions in it
    /// count from where it was asked for. Valid until the next call of this.
    IStream& AppendingStream();

    /// Writes the length and the content; throws ECOMError when the stream refuses.
    void WriteTo(IStream& stream) const;

private:
    GrowingBytes m_bytes;
    ComPtr<IStream> m_appending;
};

/// Reads what a LineWriter wrote. A length or count that the bytes cannot hold throws ECOMError (E_FAIL).
class LineReader
{
public:
    /// Takes the next line's bytes from the stream, and no more.
    explicit LineReader(IStream& stream);

    template <class T>
    T Read()
    {
        T value = ValueAt<T>(m_bytes, Take(sizeof(T)));
        return value;
    }
    std::wstring ReadWideText();
    std::string ReadAnsiText();
    /// A length, then that many bytes.
    Bytes ReadBytes();
    /// Exactly `size` bytes.
    void ReadRaw(void* bytes, size_t size);
    /// A count of items of at least `itemSize` bytes each.
    size_t ReadCount(size_t itemSize);

private:
    size_t Take(size_t size);

    Bytes m_bytes;
    size_t m_position = 0;
};

} // namespace devhost
